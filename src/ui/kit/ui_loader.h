#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "ui/kit/forms/form_builder.h"

class UiContext;

// Loads the game's layouts (Qt Designer .ui files compiled into the resources
// under ":/ui/...") and creates our own widget classes by class name from a
// registry of factories. A layout is named by its path without the suffix:
// "ui/common/PopupConfirmNormal" is ":/ui/common/PopupConfirmNormal.ui".
// In a .ui our classes are listed in <customwidgets> (with the Qt class they
// extend), so the file opens in Qt Designer.
//
// The kit registers PopupLayer, NinePanel, CoverPicture, FullMask, TitledTabBar,
// PlainLabel, PopupConfirmNormal and PopupConfirmWarn; screens add theirs in
// register_game_widgets (src/ui/screen_registry.h).
//
// The forms are read by Qt's own loader, in a module loaded with the first
// UiLoader (ui/kit/forms/form_builder.h); without it no layout loads, with
// one developer warning.
class UiLoader : public QObject {
    Q_OBJECT
public:
    using WidgetFactory = std::function<QWidget*(UiContext& ctx, QWidget* parent)>;

    explicit UiLoader(UiContext& ctx, QObject* parent = nullptr);

    // Adds or replaces the factory of a class name.
    void register_class(const QString& class_name, WidgetFactory factory);
    // The factory `new T(ctx, parent)`.
    template <typename T>
    void register_type(const QString& class_name) {
        register_class(class_name, [](UiContext& ctx, QWidget* parent) -> QWidget* { return new T(ctx, parent); });
    }
    bool has_class(const QString& class_name) const { return _factories.contains(class_name); }

    static QString resource_path(const QString& layout_path);
    // The .ui text of a layout; none when there is no such resource.
    std::optional<QByteArray> read_layout(const QString& layout_path) const;
    // A widget tree from .ui text; nullptr when it cannot be built.
    QWidget* create_from(const QByteArray& ui_text, QWidget* parent = nullptr);
    // read_layout + create_from; nullptr with the developer warning
    // "[UiLoader] 加载布局失败: <path>" when either fails.
    QWidget* load_layout(const QString& layout_path, QWidget* parent = nullptr);
    // load_layout, and the root must be a T: otherwise nullptr with a warning
    // tagged owner_tag, and the wrong root is deleted.
    template <typename T>
    T* load_as(const QString& layout_path, QWidget* parent, const QString& owner_tag);
    // Loads a layout and moves its top child `child_name` into `host`,
    // stretched over it, so the layout's control paths start at the host;
    // the rest of the form goes. nullptr, with warnings, when either is
    // missing.
    QWidget* adopt_layout_child(QWidget* host, const QString& layout_path, QStringView child_name,
                                const QString& owner_tag);

    // Class names met in loads that neither the registry nor Qt knows; each
    // also warned about when met. The registry test reads this.
    const QStringList& unknown_classes() const { return _unknown; }
    void clear_unknown_classes() { _unknown.clear(); }

    ~UiLoader() override;

private:
    // Each widget of a form: ours from the registry, Qt's classes as Qt
    // makes them.
    QWidget* make_widget(const QString& class_name, QWidget* parent, const QString& name,
                         const std::function<QWidget*()>& as_qt_makes_it);
    void warn_wrong_root(const QString& layout_path, const QString& owner_tag, const char* wanted);
    UiContext& _ctx;
    QHash<QString, WidgetFactory> _factories;
    QStringList _unknown;
    FormBuilder::MakeWidget _make;
    std::unique_ptr<FormBuilder> _builder;  // nullptr without the module
};

template <typename T>
T* UiLoader::load_as(const QString& layout_path, QWidget* parent, const QString& owner_tag) {
    QWidget* root = load_layout(layout_path, parent);
    if (!root) return nullptr;
    if (auto* typed = qobject_cast<T*>(root)) return typed;
    warn_wrong_root(layout_path, owner_tag, T::staticMetaObject.className());
    delete root;
    return nullptr;
}
