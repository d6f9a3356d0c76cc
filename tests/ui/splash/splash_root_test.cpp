/*
 * Runs the title screen inside the window's host with fake files, a fake clock and a fake
 * platform. The usual path is to show the title, press the enter button, wait a frame for the save
 * popup and tap a slot card or one of its buttons. The save manager then acts on the fake files;
 * when a game is created or loaded, the host moves to the main screen a frame later, and after a
 * failure the title and its popup stay. Cards are fetched anew for each step, because a redraw of
 * the list replaces them.
 */
#include "ui/save/slot_screen_support.h"

#include "common/tool_utils.h"
#include "managers/game_time_manager.h"
#include "managers/resource_manager.h"
#include "managers/save_manager.h"

#include <QLabel>
#include <QPushButton>

#include "ui/common/popup_confirm_normal.h"
#include "ui/common/popup_confirm_warn.h"
#include "ui/kit/back_dispatcher.h"
#include "ui/kit/frame_end.h"
#include "ui/save/save_select_popup.h"
#include "ui/save/save_slot_card.h"
#include "ui/splash/splash_root.h"
#include "ui/ui_helper.h"

namespace {

const QString kSplash = QStringLiteral("ui/splash/SplashRoot");
const QString kMain = QStringLiteral("ui/main/main");

// The title screen shown by the window's host, with a stand-in for the main
// screen, which is not part of these tests.
class SplashTest : public ScreenTest {
protected:
    // Both factories are registered in the constructor, so they are in place before any test body
    // asks the host for a screen.
    SplashTest() {
        world.host().register_screen(kSplash, [](UiContext& c, QWidget* parent) { return new SplashRoot(c, parent); });
        world.host().register_screen(kMain, [](UiContext&, QWidget* parent) {
            auto* stand_in = new QWidget(parent);
            stand_in->setObjectName(QStringLiteral("MainStandIn"));
            return stand_in;
        });
    }
    SplashRoot* show_title() {
        // Each call builds a new title screen, even when one is already up. The result is null if
        // the host ended up with some other screen.
        EXPECT_TRUE(world.host().change_screen_now(kSplash));
        QCoreApplication::processEvents();
        return qobject_cast<SplashRoot*>(world.host().current());
    }
    // The title screen with its popup open, as after a press of the enter
    // button and the frame it waits.
    SaveSelectPopup* open_slots() {
        SplashRoot* title = show_title();
        if (!title) return nullptr;
        tap(world, title->findChild<QWidget*>(QStringLiteral("BtnEnterGame")));
        frame();
        return title->save_popup();
    }
    // Slots count from 0. The card is read from the popup on each call, so it is the one drawn
    // last. A slot out of range gives null, as does a title without a popup.
    SaveSlotCard* card(int slot) {
        auto* title = qobject_cast<SplashRoot*>(world.host().current());
        return title && title->save_popup() ? title->save_popup()->cards().value(slot) : nullptr;
    }
    QWidget* in_card(int slot, const char* name) {
        SaveSlotCard* c = card(slot);
        return c ? c->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
    }
    // An empty Variant comes back both for a missing file and for text that does not parse, so a
    // field read from it shows a default and not a crash.
    Variant slot_doc(int slot) {
        const auto& files = world.fake.files.files;
        auto it = files.find("sect_save_slot_" + std::to_string(slot) + ".dat");
        return it == files.end() ? Variant() : parse_json_text(it->second).value_or(Variant());
    }
    SaveManagerBase& save() { return *world.services.SaveManager; }
};

TEST_F(SplashTest, TheFirstTitleScreenOfARunFixesTheGridColumns) {
    struct Case {
        double width;
        int columns;
    };
    // The cases include two wide screens that both give 8 columns and two narrow ones that both
    // give 2.
    for (const Case& c : {Case{720, 6}, Case{880, 8}, Case{1080, 8}, Case{220, 2}, Case{200, 2}}) {
        SCOPED_TRACE(c.width);
        // Zero means not yet fixed, so resetting it makes each title screen in the loop work out
        // the count anew.
        world.services.GameData.global_grid_column_count = 0;
        world.platform.screen_width = c.width;
        show_title();
        EXPECT_EQ(world.services.GameData.global_grid_column_count, c.columns);
    }
    // A later title screen keeps the first value, whatever its width.
    world.platform.screen_width = 720;
    // The last case left 2 in place. Width 720 would give 6 if the count were worked out again.
    show_title();
    EXPECT_EQ(world.services.GameData.global_grid_column_count, 2);
}

TEST_F(SplashTest, TheEnterButtonMakesOnePopupAndReusesIt) {
    SplashRoot* title = show_title();
    QWidget* enter = title->findChild<QWidget*>(QStringLiteral("BtnEnterGame"));
    tap(world, enter);
    ASSERT_NE(title->save_popup(), nullptr);
    EXPECT_FALSE(title->save_popup()->isVisible());  // shown after one frame
    frame();
    SaveSelectPopup* popup = title->save_popup();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->cards().size(), 3);
    save_screenshot(&world.window, "splash_save_popup_empty");

    // A second press while it is shown only redraws the cards.
    const QList<SaveSlotCard*> before = popup->cards();
    // The list taken just before holds the old card pointers, which are only compared and never
    // read. The button is pressed through click(), which does not depend on the pointer reaching
    // it past the open popup.
    qobject_cast<QPushButton*>(enter)->click();
    EXPECT_EQ(title->save_popup(), popup);
    EXPECT_EQ(title->findChildren<SaveSelectPopup*>().size(), 1);
    // A different first card shows that the list was rebuilt, although the popup itself is the
    // same object.
    EXPECT_NE(popup->cards().first(), before.first());

    // The return button hides it; the next press shows the same popup.
    tap(world, popup->findChild<QWidget*>(QStringLiteral("BtnReturn")));
    EXPECT_FALSE(popup->isVisible());
    // No frame is run before the check: only the first opening waits one, and a popup that already
    // exists shows at once.
    tap(world, enter);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(title->save_popup(), popup);
}

TEST_F(SplashTest, ANewGameInAnEmptySlotStartsTheGameAndSwitchesToTheMainScreen) {
    world.fake.wall_clock.now = 1800000000;
    SaveSelectPopup* popup = open_slots();
    ASSERT_NE(popup, nullptr);
    // A QPointer turns null when the card is destroyed, so the test can tell a card marked for
    // freeing from one already gone.
    QPointer<SaveSlotCard> pressed = card(1);
    // Runs after the popup's handler: the card is still there, since its
    // own press led to its being freed.
    bool alive_after_handlers = false;
    bool marked_for_freeing = false;
    // Slots run in the order they were connected, and the popup connected its handler when it made
    // the card. This lambda therefore sees the state that handler left. A card deleted at once
    // inside its own press would be a dangling sender here.
    QObject::connect(pressed, &SaveSlotCard::request_new_save, pressed, [&] {
        alive_after_handlers = !pressed.isNull();
        marked_for_freeing = FrameEnd::is_freeing(pressed);
    });
    tap(world, pressed);
    EXPECT_TRUE(alive_after_handlers);
    EXPECT_TRUE(marked_for_freeing);

    EXPECT_TRUE(warnings.contains_note("[SplashRoot] 收到 request_new_save 信号, slot_index=1, 开始创建存档"));
    EXPECT_EQ(save().current_slot_index, 1);
    // The creation time has to come from the wall clock, which the test set to this value at the
    // start.
    EXPECT_EQ(ToolUtils::get_dict_int(slot_doc(1), "create_time"), 1800000000);
    // The popup hides at once, but the title is still the current screen. The switch waits for the
    // next frame, and the pressed card is gone by then as well.
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(world.host().current_path(), kSplash);
    frame();
    EXPECT_TRUE(pressed.isNull());
    EXPECT_EQ(world.host().current_path(), kMain);
    EXPECT_EQ(world.host().current()->objectName(), QStringLiteral("MainStandIn"));
}

TEST_F(SplashTest, AFailedNewGameLeavesThePopupAsItWas) {
    SaveSelectPopup* popup = open_slots();
    world.fake.files.set_fail_all_writes(true);
    tap(world, card(0));
    EXPECT_TRUE(warnings.contains("[SplashRoot] 新建存档失败，slot_index=0"));
    EXPECT_TRUE(popup->isVisible());
    // The frame gives a wrongly queued switch the chance to happen, so the check on the path
    // afterwards means something.
    frame();
    EXPECT_EQ(world.host().current_path(), kSplash);
    EXPECT_FALSE(card(0)->has_save());
}

TEST_F(SplashTest, ALoadCountsThePlayStampsTheTimeRunsTheClockAndSwitches) {
    put_slot_game(world, 2, 30, 1767225600);
    // Paused beforehand, so that the running clock found below can only be the work of the load.
    world.services.GameTimeManager->set_paused(true);
    world.fake.wall_clock.now = 1800000123;
    open_slots();
    save_screenshot(&world.window, "splash_save_popup_filled");
    tap(world, in_card(2, "BtnLoad"));

    EXPECT_EQ(save().current_slot_index, 2);
    EXPECT_EQ(ToolUtils::get_dict_int(save().raw_save_data, "play_duration"), 4);
    // The time is the fake clock's present value, not the older stamp the slot was written with.
    EXPECT_EQ(ToolUtils::get_dict_int(save().raw_save_data, "last_play_time"), 1800000123);
    EXPECT_FALSE(world.services.GameTimeManager->is_paused);
    EXPECT_EQ(world.services.GameTimeManager->total_months, 30);
    EXPECT_EQ(world.services.ResourceManager->get_ling_shi(), 4321);
    frame();
    EXPECT_EQ(world.host().current_path(), kMain);
}

TEST_F(SplashTest, AFailedLoadIsToldToThePlayer) {
    put_slot_game(world, 0, 30, 1767225600);
    SplashRoot* title = show_title();
    tap(world, title->findChild<QWidget*>(QStringLiteral("BtnEnterGame")));
    frame();
    world.fake.files.files.erase("sect_save_slot_0.dat");  // gone since the cards were drawn
    tap(world, in_card(0, "BtnLoad"));

    // The tip is made as a child of the title screen during the press, but it is only expected to
    // be visible after a frame.
    auto* tip = title->findChild<PopupConfirmNormal*>();
    ASSERT_NE(tip, nullptr);
    frame();
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->findChild<QLabel*>(QStringLiteral("TipContentLabel"))->text(), QStringLiteral("存档加载失败，请重试"));
    EXPECT_EQ(tip->get_confirm_text(), QStringLiteral("我知道了"));
    save_screenshot(&world.window, "splash_load_failed_tip");
    // The save popup stays open behind the tip, so the player can choose another slot.
    EXPECT_TRUE(title->save_popup()->isVisible());
    EXPECT_EQ(world.host().current_path(), kSplash);
}

TEST_F(SplashTest, ADeletionAsksFirstAndNamesTheSlotFromOne) {
    put_slot_game(world, 0, 30, 1767225600);
    SaveSelectPopup* popup = open_slots();
    tap(world, in_card(0, "BtnDelete"));
    frame();

    PopupConfirmWarn* warn = UIHelper::active_warn_popup(ctx);
    ASSERT_NE(warn, nullptr);
    EXPECT_EQ(warn->parentWidget(), world.host().current());
    EXPECT_EQ(warn->window_size, QSize(260, 150));
    EXPECT_EQ(warn->findChild<QLabel*>(QStringLiteral("TitleLabel"))->text(), QStringLiteral("删除存档"));
    // Slot index 0 is called 1 in the text, since players count from one while files and code
    // count from zero.
    EXPECT_EQ(warn->findChild<QLabel*>(QStringLiteral("TipContentLabel"))->text(),
              QStringLiteral("确定要删除存档 1 吗？此操作不可恢复！"));
    EXPECT_EQ(warn->findChild<QPushButton*>(QStringLiteral("BtnConfirm"))->text(), QStringLiteral("确认删除"));
    EXPECT_EQ(warn->findChild<QPushButton*>(QStringLiteral("BtnCancel"))->text(), QStringLiteral("取消"));
    save_screenshot(&world.window, "splash_delete_warning");

    // Cancel: nothing else happens.
    tap(world, warn->findChild<QWidget*>(QStringLiteral("BtnCancel")));
    frame();
    EXPECT_TRUE(world.fake.files.files.count("sect_save_slot_0.dat"));
    EXPECT_TRUE(card(0)->has_save());

    // Confirm: the slot goes and the popup stays, its card now empty.
    tap(world, in_card(0, "BtnDelete"));
    frame();
    // The warning is fetched again: the cancelled one is finished, and the second press on delete
    // brings up its own.
    warn = UIHelper::active_warn_popup(ctx);
    ASSERT_NE(warn, nullptr);
    tap(world, warn->findChild<QWidget*>(QStringLiteral("BtnConfirm")));
    frame();
    EXPECT_FALSE(world.fake.files.files.count("sect_save_slot_0.dat"));
    // After a confirmed deletion the popup stays up with a redrawn card, and no warning is left
    // active.
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FALSE(card(0)->has_save());
    EXPECT_EQ(UIHelper::active_warn_popup(ctx), nullptr);
    EXPECT_EQ(world.host().current_path(), kSplash);
}

// A slot damaged after the list was drawn: the failed load redraws the list,
// so the card shows the damage and offers no second load that must fail.
TEST_F(SplashTest, ASlotDamagedAfterTheListWasDrawnShowsAsDamagedAfterTheFailedLoad) {
    put_slot_game(world, 0, 30, 1767225600);
    open_slots();
    ASSERT_TRUE(card(0)->has_save());
    // The text breaks off with two braces still open, so it cannot be parsed. The card on screen
    // was drawn from the good file and still offers a load.
    put_slot_text(world, 0, "{\"time\": {\"total_months\": 3");
    tap(world, in_card(0, "BtnLoad"));
    frame();

    EXPECT_EQ(world.host().current_path(), kSplash);
    ASSERT_NE(card(0), nullptr);
    EXPECT_TRUE(card(0)->is_damaged());
    EXPECT_FALSE(card(0)->has_save());
    QWidget* load = in_card(0, "BtnLoad");
    // The load button may be absent or merely hidden; either way the player cannot press it.
    // Deletion has to remain on offer.
    EXPECT_TRUE(load == nullptr || !load->isVisible());
    QWidget* del = in_card(0, "BtnDelete");
    ASSERT_NE(del, nullptr);
    EXPECT_TRUE(del->isVisible());
    // The failed load must not write to the slot, so the damaged text is still there word for
    // word.
    EXPECT_EQ(world.fake.files.files.at("sect_save_slot_0.dat"), "{\"time\": {\"total_months\": 3");
}

// A file that cannot be read as a game is shown as damaged: a tap does not
// overwrite it with a new game; it can only be deleted after the warning.
TEST_F(SplashTest, ADamagedSlotIsNeverOverwrittenOnlyDeleted) {
    put_slot_text(world, 1, "{\"time\": {\"total_months\": 3");
    open_slots();
    save_screenshot(&world.window, "splash_save_popup_damaged");
    ASSERT_TRUE(card(1)->is_damaged());
    // One tap goes to the card's own area and one to a label on it, because either could reach the
    // handler that starts a new game.
    tap(world, card(1), QPoint(10, 10));
    tap(world, in_card(1, "YearLabel"));
    frame();
    EXPECT_EQ(world.fake.files.files.at("sect_save_slot_1.dat"), "{\"time\": {\"total_months\": 3");
    // The index -1 means no slot was taken into use, so neither tap created or loaded a game.
    EXPECT_EQ(save().current_slot_index, -1);
    EXPECT_EQ(world.host().current_path(), kSplash);

    tap(world, in_card(1, "BtnDelete"));
    frame();
    PopupConfirmWarn* warn = UIHelper::active_warn_popup(ctx);
    ASSERT_NE(warn, nullptr);
    EXPECT_EQ(warn->findChild<QLabel*>(QStringLiteral("TipContentLabel"))->text(),
              QStringLiteral("确定要删除存档 2 吗？此操作不可恢复！"));
    tap(world, warn->findChild<QWidget*>(QStringLiteral("BtnConfirm")));
    frame();
    EXPECT_FALSE(world.fake.files.files.count("sect_save_slot_1.dat"));
    // With the file gone the slot counts as empty again, not as damaged.
    EXPECT_FALSE(card(1)->is_damaged());
}

TEST_F(SplashTest, AFailedDeletionIsWarnedAboutAndChangesNothing) {
    put_slot_game(world, 0, 30, 1767225600);
    open_slots();
    tap(world, in_card(0, "BtnDelete"));
    frame();
    // The warning is already open when the file disappears, so the confirmed deletion finds
    // nothing to remove and has to report it in the log.
    world.fake.files.files.erase("sect_save_slot_0.dat");  // gone meanwhile
    tap(world, UIHelper::active_warn_popup(ctx)->findChild<QWidget*>(QStringLiteral("BtnConfirm")));
    frame();
    EXPECT_TRUE(warnings.contains("[SplashRoot] 删除存档失败，slot_index=0"));
}

TEST_F(SplashTest, TheBackActionAndTheQuitButtonEndTheProgram) {
    // Starting from false shows that the title screen itself turns quitting on back on again when
    // it appears.
    world.platform.quit_on_back_on = false;  // as the main screen leaves it on its way back
    SplashRoot* title = show_title();
    save_screenshot(&world.window, "splash_title");
    EXPECT_TRUE(world.platform.quit_on_back());
    // Escape on the window acts as the back action and raises the fake platform's quit count to 1.
    // The quit button then adds the second, and the test goes on because the fake only counts.
    QTest::keyClick(&world.window, Qt::Key_Escape);
    EXPECT_EQ(world.platform.quit_count, 1);
    tap(world, title->findChild<QWidget*>(QStringLiteral("BtnQuitGame")));
    EXPECT_EQ(world.platform.quit_count, 2);
}

}  // namespace
