// One grammar for the main screen's popups: every close button has the one
// look, whatever lies beneath the topmost popup is veiled, and the top-right
// buttons stay live (and unveiled) over every popup.

#include "ui/disciple/detail_fixture.h"

#include "viewmodel/sect_sand_box_view_model.h"

#include <QPointer>
#include <QTest>

#include <string>

#include "data/palette.h"
#include "data/ui_style_constants.h"
#include "ui/common/help_popup.h"
#include "ui/common/settings_popup.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_factories.h"

namespace {

// The canvas as the player sees it, at factor 1 (the points are canvas
// points).
QImage canvas_picture(QWidget* window) {
    // Pending layout, style and paint work is carried out first, or the picture could show the
    // state before the last change.
    QCoreApplication::processEvents();
    // The grab may be larger or smaller than the canvas. Scaled to 720 by 1280, a point from
    // mapTo() on the window can be used directly as a pixel position.
    return window->grab().toImage().scaled(720, 1280);
}

// Plain sum of the channels, from 0 for black to 765 for white, good enough to compare one pixel
// before and after a veil.
int brightness(const QColor& c) { return c.red() + c.green() + c.blue(); }

}  // namespace

class MainScreenPopupLookTest : public DetailTest {
protected:
    void tap_building(const std::string& target) {
        services().SectSandBoxViewModel->request_open_building.emit(target, std::string());
        frame();
    }
    // A press where the player presses: at the canvas point over the middle
    // of the control.
    void press_as_player(QWidget* control) {
        // An ASSERT in a helper leaves just the helper. The calling test records the failure and
        // runs on without the press.
        ASSERT_NE(control, nullptr);
        // The press goes to a point on the device and not to the control itself, so a popup lying
        // over the button and taking the mouse would show up as a missing reaction.
        const QPoint at = control->mapTo(&world.window, control->rect().center());
        QTest::mouseClick(world.device(), Qt::LeftButton, Qt::NoModifier, world.device_point(at));
        frame();
    }
    QPushButton* top_button(const char16_t* name) {
        return button(QStringLiteral("Layer_GlobalUI/TopRightButtons/") + QString::fromUtf16(name));
    }
};

TEST_F(MainScreenPopupLookTest, EveryPopupsCloseButtonHasTheOneCloseLook) {
    ASSERT_NE(enter(), nullptr);
    const StyleBox expected = UiStyleManager::create_close_button_style_normal();
    // The name serves the failure trace alone. A null popup, also one from a failed cast at the
    // call, ends the check at its first assertion.
    auto check = [&](QWidget* popup, const QString& name) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(popup, nullptr);
        // Roles named in a layout take their look on the next turn of the
        // event loop.
        QCoreApplication::processEvents();
        // A popup may hold several buttons of this name. The last one not explicitly hidden is
        // taken; isHidden() does not ask whether the ancestors are visible.
        QPushButton* close = nullptr;
        for (QPushButton* b : popup->findChildren<QPushButton*>(QStringLiteral("CloseBtn"))) {
            if (!b->isHidden()) close = b;
        }
        ASSERT_NE(close, nullptr);
        // The look must be set on the button itself: without an override for the normal state this
        // is null. Two colours of the box and the font colour are then compared, not the whole
        // style.
        const StyleBox* normal = style_override(close, StyleSlot::Normal);
        ASSERT_NE(normal, nullptr);
        ASSERT_NE(normal->as_flat(), nullptr);
        EXPECT_EQ(normal->as_flat()->bg_color, expected.as_flat()->bg_color);
        EXPECT_EQ(normal->as_flat()->border_color, expected.as_flat()->border_color);
        EXPECT_EQ(font_color_override(close, StyleSlot::Normal), UiStyleManager::C_BASE_GOLD);
    };
    // The popups pile up during this loop, since different building kinds stay open together. The
    // one just opened is on top, so top_popup() is the one to check.
    for (const std::string target : {"task", "competition", "spirit_garden", "mine", "alchemy", "residence"}) {
        tap_building(target);
        frame();
        check(popups()->top_popup(), QString::fromStdString(target));
    }
    popups()->free_all();
    frame();

    press_as_player(top_button(u"BtnSettings"));
    check(qobject_cast<SettingsPopup*>(popups()->top_popup()), QStringLiteral("settings"));
    press_as_player(top_button(u"BtnHelp"));
    check(qobject_cast<HelpPopup*>(popups()->top_popup()), QStringLiteral("guide"));

    DisciplePtr d = add({.name = "一式"});
    check(open(d->id), QStringLiteral("detail"));
}

TEST_F(MainScreenPopupLookTest, TopRightButtonsActOverTheDetailAndOverABuildingPopup) {
    ASSERT_NE(enter(), nullptr);
    DisciplePtr d = add({.name = "顶栏"});
    // Held weakly so that the presses below can show whether the detail was freed: the pointer
    // would turn null.
    QPointer<DiscipleDetailPopup> detail = open(d->id);
    ASSERT_FALSE(detail.isNull());

    press_as_player(top_button(u"BtnSettings"));
    EXPECT_NE(qobject_cast<SettingsPopup*>(popups()->top_popup()), nullptr);
    EXPECT_FALSE(detail.isNull());
    press_as_player(top_button(u"BtnHelp"));
    EXPECT_NE(qobject_cast<HelpPopup*>(popups()->top_popup()), nullptr);
    // Again over the guide: a further settings popup.
    press_as_player(top_button(u"BtnSettings"));
    // Two settings popups, with the guide between them, now lie over the detail: a press adds a
    // popup and does not bring the old one forward.
    EXPECT_EQ(popups()->findChildren<SettingsPopup*>().size(), 2);
    save_screenshot(&world.window, "main_screen_settings_over_detail");

    popups()->free_all();
    frame();
    tap_building("mine");
    QPointer<QWidget> mine = popups()->top_popup();
    ASSERT_FALSE(mine.isNull());
    // The state is read first and compared for a change, so the check holds whether the clock was
    // running or paused.
    const bool paused = clock().get_is_paused();
    press_as_player(top_button(u"BtnPause"));
    EXPECT_NE(clock().get_is_paused(), paused);
    EXPECT_FALSE(mine.isNull()) << "a press on the top bar no longer closes the popup beneath it";
    press_as_player(top_button(u"BtnSettings"));
    EXPECT_FALSE(mine.isNull());
    EXPECT_NE(qobject_cast<SettingsPopup*>(popups()->top_popup()), nullptr);
    save_screenshot(&world.window, "main_screen_settings_over_mine");
}

TEST_F(MainScreenPopupLookTest, TheTopmostPopupVeilsWhatLiesBeneathButNotTheTopButtons) {
    ASSERT_NE(enter(), nullptr);
    QPushButton* settings = top_button(u"BtnSettings");
    ASSERT_NE(settings, nullptr);
    // A spot 6 pixels in from the button's left edge at half its height. Its colour is compared
    // for exact equality later, so the same point must serve for all pictures.
    const QPoint on_button = settings->mapTo(&world.window, QPoint(6, settings->height() / 2));
    // A point of the page beside the popups' panels (they leave the canvas's
    // left 20 pixels free).
    const QPoint on_page(8, 700);
    // Taken with no popup open, this is the reference for both the veiled page and the unveiled
    // buttons.
    const QImage before = canvas_picture(&world.window);

    DisciplePtr d = add({.name = "遮罩"});
    ASSERT_NE(open(d->id), nullptr);
    QImage shown = canvas_picture(&world.window);
    // The veil must take away more than a quarter of the brightness: a page pixel with the sum 600
    // has to fall below 450.
    EXPECT_LT(brightness(shown.pixelColor(on_page)), brightness(before.pixelColor(on_page)) * 3 / 4)
        << "the page under the detail is veiled";
    EXPECT_EQ(shown.pixelColor(on_button), before.pixelColor(on_button)) << "the top buttons are not";

    // The mines over the alchemy hall: the building popups share one room,
    // so the hall lies wholly under the mines and one frame shows, not two.
    popups()->free_all();
    frame();
    tap_building("alchemy");
    QWidget* hall = popups()->top_popup();
    ASSERT_NE(hall, nullptr);
    QWidget* hall_panel = hall->findChild<QWidget*>(QStringLiteral("MainPanel"));
    ASSERT_NE(hall_panel, nullptr);
    tap_building("mine");
    QWidget* mines = popups()->top_popup();
    ASSERT_NE(mines, hall);
    QWidget* mines_panel = mines->findChild<QWidget*>(QStringLiteral("MainPanel"));
    ASSERT_NE(mines_panel, nullptr);
    const QImage stacked = canvas_picture(&world.window);
    save_screenshot(&world.window, "main_screen_mine_over_alchemy");
    // Both panels are mapped to the window first, since each position is relative to its own
    // popup. Equal rectangles also pass, as contains() accepts shared edges.
    EXPECT_TRUE(QRect(mines_panel->mapTo(&world.window, QPoint(0, 0)), mines_panel->size())
                    .contains(QRect(hall_panel->mapTo(&world.window, QPoint(0, 0)), hall_panel->size())));
    EXPECT_EQ(stacked.pixelColor(on_button), before.pixelColor(on_button));
}

TEST_F(MainScreenPopupLookTest, AFullLogShowsItsSlimBarAndTheSelectedTabHasTheOneTabLook) {
    ASSERT_NE(enter(), nullptr);
    for (int i = 0; i < 80; ++i) services().LogManager->log_system("第" + std::to_string(i) + "条记录");
    // Called for its effect and not its result: it flushes the queued lines and runs frames until
    // the view has caught up. The scroll bar is looked at after that.
    log_lines();
    frame();
    LogScroll* log = log_view();
    ASSERT_NE(log, nullptr);
    QCoreApplication::processEvents();
    QWidget* bar = log->findChild<QWidget*>(QStringLiteral("_overlay_scroll_bar"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible()) << "a full log shows that it scrolls";

    QPushButton* all = button(u"PageColumn/LogPanel/LogVBox/LogTabBar/BtnTabAll");
    ASSERT_NE(all, nullptr);
    // No tab was pressed, so this also expects the tab for all lines to be the selected one on
    // entry.
    const StyleBox* selected = style_override(all, StyleSlot::Normal);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->as_flat()->bg_color, UiStyleManager::C_TAB_SELECTED_BG);
    EXPECT_EQ(font_color_override(all, StyleSlot::Normal), UiStyleManager::C_TAB_SELECTED_TEXT);
    save_screenshot(&world.window, "main_screen_full_log");
}
