#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class UiTheme;

// The role-key styler: a small child object that gives its parent control the
// theme's look of a role ("primary_button", "main_panel", ...), for screens
// that want the look without code of their own. Button roles need a button
// parent (any QAbstractButton); panel roles a plain panel, a bare QWidget or
// QFrame that places its children freely (one with a layout is a container
// and does not count). A parent of the wrong kind is left alone. The
// "popup_panel" role on a NinePanel gives it the one popup edge (the popup
// panel picture at its default margins).
//
// It applies itself once, on the first turn of the event loop after it was
// made (when its parent and settings are in place), if auto_apply is on;
// later only an explicit apply_style() applies it again.
class UiStyleApplier : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString style_type READ style_type WRITE set_style_type)
    Q_PROPERTY(bool auto_apply READ auto_apply WRITE set_auto_apply)
public:
    explicit UiStyleApplier(UiTheme* theme, QObject* parent = nullptr,
                            const QString& style_type = QStringLiteral("primary_button"), bool auto_apply = true);

    QString style_type() const { return _style_type; }
    void set_style_type(const QString& key) { _style_type = key; }
    bool auto_apply() const { return _auto_apply; }
    void set_auto_apply(bool on) { _auto_apply = on; }

    void apply_style();

private:
    QPointer<UiTheme> _theme;
    QString _style_type;
    bool _auto_apply = true;
};

// Layouts name a control's role with a dynamic property "style_type" (and
// optionally "auto_apply"); this gives every such control under root, root
// included, its styler. The layout loader calls it on every layout it makes,
// so a role named in a .ui (e.g. "close_button" on a popup's close button)
// is applied after the screen's own set-up and wins over it.
void attach_style_appliers(QWidget* root, UiTheme* theme);
