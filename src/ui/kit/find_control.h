#pragma once

#include <QString>
#include <QStringView>
#include <QWidget>

// Finding a layout's controls by path. A path such as
// "ButtonVBox/BtnEnterGame" names one child per segment by its object name,
// starting below `root`. A child counts when it is a direct child of the
// widget before it; widgets Qt puts between a container and its pages
// (a tab widget's stack, a scroll area's viewport: names beginning "qt_") are
// looked through. Bare layouts have no name and are not segments.

// The widget at path, or nullptr. No warning.
QWidget* find_widget_quiet(QWidget* root, QStringView path);

// The widget at path, or nullptr with the developer warning
// "[<owner_tag>] 找不到控件: <path>".
QWidget* find_widget(QWidget* root, QStringView path, const QString& owner_tag);

// Warns "[<owner_tag>] 控件类型不符: <path> 应为 <wanted>，实为 <actual>".
void warn_wrong_control_class(const QString& owner_tag, QStringView path, const char* wanted, const QWidget* found);

// The control at path as a T: nullptr with a developer warning tagged with
// the screen when it is missing or of another class.
//   auto* btn = find_control<QPushButton>(this, u"ButtonVBox/BtnEnterGame", "SplashRoot");
template <typename T>
T* find_control(QWidget* root, QStringView path, const QString& owner_tag) {
    QWidget* w = find_widget(root, path, owner_tag);
    if (!w) return nullptr;
    T* typed = qobject_cast<T*>(w);
    if (!typed) warn_wrong_control_class(owner_tag, path, T::staticMetaObject.className(), w);
    return typed;
}

// The same without any warning, for controls a layout may leave out.
template <typename T>
T* find_control_quiet(QWidget* root, QStringView path) {
    return qobject_cast<T*>(find_widget_quiet(root, path));
}
