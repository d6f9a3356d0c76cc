/*
 * Walks a slash-separated path one object name at a time, each segment searched beneath the widget
 * the last one found. The quiet lookup does the walking; find_widget wraps it and reports a miss.
 */
#include "ui/kit/find_control.h"

#include "common/warning.h"

namespace {

bool is_qt_internal(const QObject* o) { return o->objectName().startsWith(QLatin1String("qt_")); }

// A child named `name` of parent, looking through Qt's own in-between
// widgets (a tab widget's stack, a scroll area's viewport).
QWidget* named_child(QWidget* parent, QStringView name) {
    const QObjectList& kids = parent->children();
    for (QObject* o : kids) {
        if (o->isWidgetType() && o->objectName() == name) return static_cast<QWidget*>(o);
    }
    // Runs only when no direct child matched, so a direct child wins over one inside a qt_ widget.
    // The call recurses, so nested qt_ widgets are crossed too.
    for (QObject* o : kids) {
        if (o->isWidgetType() && is_qt_internal(o)) {
            if (QWidget* w = named_child(static_cast<QWidget*>(o), name)) return w;
        }
    }
    return nullptr;
}

}  // namespace

QWidget* find_widget_quiet(QWidget* root, QStringView path) {
    QWidget* w = root;
    if (!w) return nullptr;
    // Empty segments are dropped: /A//B walks as A then B, and an empty path gives root itself.
    for (QStringView segment : path.split(u'/', Qt::SkipEmptyParts)) {
        w = named_child(w, segment);
        if (!w) return nullptr;
    }
    return w;
}

QWidget* find_widget(QWidget* root, QStringView path, const QString& owner_tag) {
    QWidget* w = find_widget_quiet(root, path);
    if (!w) push_warning("[" + owner_tag.toStdString() + "] 找不到控件: " + path.toString().toStdString());
    return w;
}

void warn_wrong_control_class(const QString& owner_tag, QStringView path, const char* wanted, const QWidget* found) {
    push_warning("[" + owner_tag.toStdString() + "] 控件类型不符: " + path.toString().toStdString() + " 应为 " +
                 wanted + "，实为 " + (found ? found->metaObject()->className() : "无"));
}
