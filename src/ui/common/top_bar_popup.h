#pragma once

#include <QString>
#include <QStringView>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;
class UiContext;

// Where a control of a top-bar popup's content column lies:
// "MainPanel/ContentMargin/ContentVBox/" + tail.
QString top_bar_content_path(QStringView tail);

// The frame of a building popup laid out as MaskBg under MainPanel with a
// content column whose TopBar holds TitleLabel and CloseBtn (the mines and
// the task hall): the popup and its mask are stretched over their parents,
// the title and the close button get their looks, and a press on the mask
// or the close button calls on_close. The panel is kept in the middle.
struct TopBarFrame {
    QWidget* mask = nullptr;
    QWidget* panel = nullptr;
    QLabel* title = nullptr;
    QPushButton* close = nullptr;
};
TopBarFrame bind_top_bar_frame(UiContext& ctx, QWidget* popup, const QString& owner_tag,
                               const std::function<void()>& on_close);

// The pixel size the top bar's buttons use.
inline constexpr int TOP_BAR_BUTTON_PX = 17;
