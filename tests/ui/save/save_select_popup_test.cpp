/*
 * Checks the save selection popup against real slot contents: empty, filled and unreadable. Each
 * test prepares the slots, opens the popup so that it draws one card per slot, then taps a button
 * and looks at the signals, the managers and the recorded warnings. What a card shows dates from
 * its last drawing, while a load reads the slot anew, and several tests change the world between
 * the two. The popup pointer filled by open() is shared with in_card(), so open() has to come
 * first.
 */
#include "ui/save/slot_screen_support.h"

#include "managers/game_time_manager.h"
#include "managers/save_manager.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "ui/save/save_select_popup.h"
#include "ui/save/save_slot_card.h"
#include "ui/theme/control_style.h"

namespace {

// The popup over a plain page of the window, shown as the title screen
// shows it.
class SelectPopupTest : public ScreenTest {
protected:
    // The page is a child of the window, which therefore deletes it; the popup in turn is created
    // on the page.
    SelectPopupTest() {
        page = new QWidget(&world.window);
        page->setGeometry(0, 0, 720, 1280);
        page->show();
    }
    // The cards are made by show_popup(), not by create(), so the slots must be filled before this
    // call to appear on them.
    SaveSelectPopup* open() {
        popup = SaveSelectPopup::create(ctx, page);
        EXPECT_NE(popup, nullptr);
        popup->setGeometry(page->rect());
        popup->show_popup();
        QCoreApplication::processEvents();
        return popup;
    }
    // Takes the slot number as the position in cards(), and gives null when the card has no part
    // of that name.
    QWidget* in_card(int slot, const char* name) {
        return popup->cards().at(slot)->findChild<QWidget*>(QString::fromLatin1(name));
    }
    SaveManagerBase& save() { return *world.services.SaveManager; }

    QWidget* page;
    SaveSelectPopup* popup = nullptr;
};

TEST_F(SelectPopupTest, ThreeEmptySlotsGiveThreeEmptyCardsThatAskForANewGame) {
    open();
    ASSERT_TRUE(popup->isVisible());
    ASSERT_EQ(popup->cards().size(), 3);
    QSignalSpy new_save(popup, &SaveSelectPopup::request_new_save);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(popup->cards().at(slot)->slot_index(), slot);
        tap(world, popup->cards().at(slot));
    }
    ASSERT_EQ(new_save.count(), 3);
    // The first signal argument is the slot, so the taps must arrive in order as 0, 1 and 2.
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(new_save.at(slot).at(0).toInt(), slot);
    EXPECT_TRUE(warnings.contains_note("[SaveSelectPopup] 收到卡片 request_new_save 信号, slot_index=2, 转发给 SplashRoot"));
}

TEST_F(SelectPopupTest, CardsShowEachSlotAsItIs) {
    put_slot_game(world, 0, 25, 0);
    // JSON cut off after the colon cannot be parsed, so slot 2 counts as damaged. Slot 1 has
    // nothing in it, which is empty and not damaged.
    put_slot_text(world, 2, "{\"time\": ");
    open();
    const auto cards = popup->cards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_TRUE(cards[0]->has_save());
    EXPECT_FALSE(cards[1]->has_save());
    EXPECT_FALSE(cards[1]->is_damaged());
    EXPECT_TRUE(cards[2]->is_damaged());
    // Every card wears its own copy of the card style.
    EXPECT_NE(style_override(cards[0], StyleSlot::Panel), nullptr);
    // The addresses are compared, not the contents: with a shared style object, changing one card
    // would change the others too.
    EXPECT_NE(style_override(cards[0], StyleSlot::Panel), style_override(cards[1], StyleSlot::Panel));
}

TEST_F(SelectPopupTest, ALoadRunsTheGameAndHidesThePopup) {
    put_slot_game(world, 1, 40, 0);
    // Paused beforehand so that the running clock at the end can only come from the load.
    world.services.GameTimeManager->set_paused(true);
    open();
    QSignalSpy loaded(popup, &SaveSelectPopup::save_loaded);
    QSignalSpy tip(popup, &SaveSelectPopup::show_tip);
    tap(world, in_card(1, "BtnLoad"));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(tip.count(), 0);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(save().current_slot_index, 1);
    EXPECT_EQ(world.services.GameTimeManager->total_months, 40);
    EXPECT_FALSE(world.services.GameTimeManager->is_paused);
}

// The slot's file went bad after the cards were drawn.
TEST_F(SelectPopupTest, AFailedLoadRaisesTheTipAndStaysOpen) {
    put_slot_game(world, 0, 40, 0);
    open();
    // The card was drawn from a good slot and still offers its load button, so the failure shows
    // up only when the slot is read again.
    put_slot_text(world, 0, "not a game");
    QSignalSpy loaded(popup, &SaveSelectPopup::save_loaded);
    QSignalSpy tip(popup, &SaveSelectPopup::show_tip);
    tap(world, in_card(0, "BtnLoad"));
    EXPECT_EQ(loaded.count(), 0);
    ASSERT_EQ(tip.count(), 1);
    EXPECT_EQ(tip.at(0).at(0).toString(), QStringLiteral("存档加载失败，请重试"));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->cards().size(), 3);
}

TEST_F(SelectPopupTest, TheSlotNoticeRedrawsTheCardsAlsoWhileHidden) {
    open();
    // Hidden first, to show that the redraw follows the save manager's notice and neither needs
    // the popup on screen nor brings it back.
    popup->hide_popup();
    ASSERT_TRUE(save().create_new_save(2));
    ASSERT_EQ(popup->cards().size(), 3);
    EXPECT_TRUE(popup->cards().at(2)->has_save());
    EXPECT_FALSE(popup->isVisible());
    // The old cards go at the end of the frame, not at once.
    EXPECT_EQ(popup->findChildren<SaveSlotCard*>().size(), 6);
    frame();
    EXPECT_EQ(popup->findChildren<SaveSlotCard*>().size(), 3);
}

TEST_F(SelectPopupTest, TheReturnButtonHidesAndSaysSo) {
    open();
    QSignalSpy closed(popup, &SaveSelectPopup::close_requested);
    tap(world, popup->findChild<QWidget*>(QStringLiteral("BtnReturn")));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(SelectPopupTest, WithoutTheCardLayoutNoCardIsMade) {
    // Created by hand instead of through open(), because the layout path must be changed before
    // show_popup() makes the cards.
    popup = SaveSelectPopup::create(ctx, page);
    popup->card_layout_path = QStringLiteral("ui/save/NoSuchCard");
    popup->show_popup();
    EXPECT_TRUE(popup->cards().isEmpty());
    EXPECT_TRUE(warnings.contains("[SaveSelectPopup] 存档卡片预制体加载失败"));
}

TEST_F(SelectPopupTest, WithoutSaveManagerTheColumnStaysEmptyAndALoadFails) {
    put_slot_game(world, 0, 40, 0);
    open();
    QSignalSpy tip(popup, &SaveSelectPopup::show_tip);
    // Looked up while the cards exist; the button stays usable after the manager is taken away, as
    // nothing redraws the popup until it is shown again.
    QWidget* load = in_card(0, "BtnLoad");
    // Moving the manager out leaves the service empty, while the local variable keeps the object
    // alive until it is put back at the end.
    auto keep = std::move(world.services.SaveManager);
    tap(world, load);
    EXPECT_EQ(tip.count(), 1);
    EXPECT_TRUE(warnings.contains("[SaveSelectPopup] SaveManager 为空，无法加载存档"));
    // Showing it again rebuilds the column, and without a manager there are no slots to draw.
    popup->show_popup();
    EXPECT_TRUE(popup->cards().isEmpty());
    world.services.SaveManager = std::move(keep);
}

}  // namespace
