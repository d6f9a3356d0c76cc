/*
 * Turns layout text into widget trees through a form builder fetched from a separately loaded
 * module. The builder calls back into make_widget for the widgets of a form, which takes
 * registered classes from their factories and leaves the others to Qt. Loading passes from the
 * resource text to create_from, which builds the tree and then attaches the style appliers.
 * Failures come back as nullptr, so callers must check the result.
 */
#include "ui/kit/ui_loader.h"

#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/ui_context.h"
#include "ui/theme/ui_style_applier.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QWidget>

#include "common/warning.h"

namespace {

// The module's entry, looked up once per process: beside the program first,
// then where the build put it. The module stays loaded for the rest of the
// run.
SectCreateFormBuilderFn form_builder_entry() {
    // The result is kept even when it is null, so a missing module is neither searched for nor
    // warned about again by later loaders.
    static const SectCreateFormBuilderFn entry = [] {
        const QString name = QFileInfo(QStringLiteral(SECT_FORM_BUILDER_MODULE)).fileName();
        QLibrary library(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
        // Only the name changes here; resolve() below loads the library itself when it isn't
        // loaded yet.
        if (!library.load()) library.setFileName(QStringLiteral(SECT_FORM_BUILDER_MODULE));
        const auto create = reinterpret_cast<SectCreateFormBuilderFn>(library.resolve(SECT_FORM_BUILDER_ENTRY));
        if (!create) push_warning("[UiLoader] 无法加载布局模块: " + library.errorString().toStdString());
        return create;
    }();
    return entry;
}

}  // namespace

UiLoader::UiLoader(UiContext& ctx, QObject* parent)
    : QObject(parent),
      _ctx(ctx),
      _make([this](const QString& class_name, QWidget* widget_parent, const QString& name,
                   const std::function<QWidget*()>& as_qt_makes_it) {
          return make_widget(class_name, widget_parent, name, as_qt_makes_it);
      }) {
    // The builder is given the address of _make, so _make must outlive it; being declared before
    // _builder, it is destroyed after it.
    if (const SectCreateFormBuilderFn create = form_builder_entry()) _builder.reset(create(&_make));
}

UiLoader::~UiLoader() = default;

void UiLoader::register_class(const QString& class_name, WidgetFactory factory) {
    _factories.insert(class_name, std::move(factory));
}

QString UiLoader::resource_path(const QString& layout_path) {
    return QStringLiteral(":/") + layout_path + QStringLiteral(".ui");
}

std::optional<QByteArray> UiLoader::read_layout(const QString& layout_path) const {
    QFile file(resource_path(layout_path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

QWidget* UiLoader::create_from(const QByteArray& ui_text, QWidget* parent) {
    // QBuffer wants a pointer to a non-const array; the copy shares its data with ui_text.
    QByteArray text = ui_text;
    QBuffer buffer(&text);
    if (!_builder || !buffer.open(QIODevice::ReadOnly)) return nullptr;
    QWidget* root = _builder->build(buffer, parent);
    // Roles named in the layout ("style_type") take the theme's look.
    attach_style_appliers(root, &_ctx.theme);
    return root;
}

QWidget* UiLoader::load_layout(const QString& layout_path, QWidget* parent) {
    const std::optional<QByteArray> text = read_layout(layout_path);
    QWidget* root = text ? create_from(*text, parent) : nullptr;
    if (!root) push_warning("[UiLoader] 加载布局失败: " + layout_path.toStdString());
    return root;
}

QWidget* UiLoader::adopt_layout_child(QWidget* host, const QString& layout_path, QStringView child_name,
                                     const QString& owner_tag) {
    QWidget* form = load_layout(layout_path, host);
    if (!form) return nullptr;
    QWidget* child = find_widget(form, child_name, owner_tag);
    if (child) {
        // Must come before the form is deleted, or the child would go with it. Reparenting also
        // hides a widget, hence the show() below.
        child->setParent(host);
        stretch_over_parent(child);
        child->show();
    }
    delete form;
    return child;
}

void UiLoader::warn_wrong_root(const QString& layout_path, const QString& owner_tag, const char* wanted) {
    push_warning("[" + owner_tag.toStdString() + "] 布局根控件类型不符: " + layout_path.toStdString() + " 应为 " +
                 wanted);
}

QWidget* UiLoader::make_widget(const QString& class_name, QWidget* parent, const QString& name,
                              const std::function<QWidget*()>& as_qt_makes_it) {
    // The registry is asked first, so a factory registered under a Qt class name takes the place
    // of Qt's own widget.
    auto it = _factories.constFind(class_name);
    QWidget* w = nullptr;
    if (it != _factories.constEnd()) {
        w = (*it)(_ctx, parent);
    } else {
        w = as_qt_makes_it();
        // A class Qt does not know either may come back as the class it
        // extends in <customwidgets>: that is still an unknown class.
        // ("Line" is Designer's name for a QFrame.)
        const bool stand_in = w && class_name != QLatin1String("Line") &&
                              QLatin1String(w->metaObject()->className()) != class_name;
        // A class "Foo" said to extend QFrame comes back with the class name "QFrame"; the names
        // differ, so it is deleted. A "Line" is also a QFrame but is kept.
        if (stand_in) {
            delete w;
            w = nullptr;
        }
        if (!w) {
            // Listed once per name, though the warning is repeated for each widget of that class.
            if (!_unknown.contains(class_name)) _unknown.push_back(class_name);
            push_warning("[UiLoader] 未知的控件类: " + class_name.toStdString());
            return nullptr;
        }
    }
    // Named here for both paths, since factories aren't given the name; find_widget in
    // adopt_layout_child looks children up by a name. A factory may return null.
    if (w) w->setObjectName(name);
    return w;
}
