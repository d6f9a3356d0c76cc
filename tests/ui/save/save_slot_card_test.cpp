/*
 * Tests a single save card apart from the popup: the texts it builds from a slot's metadata, which
 * of its two layouts it shows, and which signal a tap raises. The metadata is a loosely typed
 * Variant, so many cases feed it values of the wrong type. A card takes its data in setup() but
 * writes its texts only on entering a widget tree, and the card() helper keeps to that order. The
 * time zone comes from the test platform, so the local times do not depend on the machine.
 */
#include "ui/save/slot_screen_support.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "ui/kit/find_control.h"
#include "ui/save/save_slot_card.h"

namespace {

class SlotCardTest : public ScreenTest {
protected:
    SlotCardTest() {
        holder = new QWidget(&world.window);
        holder->setGeometry(0, 0, 600, 300);
        // A layout constructed with a widget installs itself there, which is what lets the tests
        // add cards through holder->layout().
        new QVBoxLayout(holder);
        holder->show();
    }

    // A card set up first and then put in the tree, as the popup does.
    SaveSlotCard* card(int slot, const Variant& meta, bool damaged = false) {
        SaveSlotCard* c = SaveSlotCard::create(ctx);
        EXPECT_NE(c, nullptr);
        if (!c) return nullptr;
        c->setup(slot, meta, damaged);
        // Adding the card to the layout makes the holder its parent, so a card that a test does
        // not delete goes away with the window.
        holder->layout()->addWidget(c);
        c->show();
        QCoreApplication::processEvents();
        return c;
    }
    // A label that is not found gives "<missing>", which keeps it apart from a label that exists
    // but has no text yet.
    static QString text(SaveSlotCard* c, const char* name) {
        auto* label = c->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing>");
    }
    static QWidget* part(SaveSlotCard* c, const char* name) { return c->findChild<QWidget*>(QString::fromLatin1(name)); }

    QWidget* holder;
};

// Both values are passed on untouched, so a test can hand in a double, a string or a bool where a
// whole number is expected.
Variant filled(const Variant& total_months, const Variant& last_play_time) {
    return {{"has_save", true}, {"total_months", total_months}, {"last_play_time", last_play_time}};
}

TEST_F(SlotCardTest, AFilledCardShowsItsSlotWorldTimeAndLocalLastPlayedTime) {
    struct Case {
        Variant months;
        Variant last_play;
        std::int64_t utc_offset;
        const char* year;
        const char* last;
    };
    // Months count from 0: 25 is two full years and one month, so year 3, month 2. A last played
    // time of 0 or below is unknown. In the third case the time is 20:30 UTC on 31 December 2023,
    // and eight hours more make it 04:30 on 1 January. The others cross a year backwards, the end
    // of a 29-day February and the end of March.
    const std::vector<Case> cases = {
        {0, 0, 0, "世界时间：公元1年1月", "上次游玩时间：未知"},
        {25.0, -5, 0, "世界时间：公元3年2月", "上次游玩时间：未知"},
        {11, 1704054600, 8 * 3600, "世界时间：公元1年12月", "上次游玩时间：2024-01-01 04:30"},  // a new year
        {12, 1704074400, -5 * 3600, "世界时间：公元2年1月", "上次游玩时间：2023-12-31 21:00"},  // west
        {1, 1709250600, 3600, "世界时间：公元1年2月", "上次游玩时间：2024-03-01 00:50"},        // leap February
        {1, 1711923300, 2 * 3600, "世界时间：公元1年2月", "上次游玩时间：2024-04-01 00:15"},    // a new month
        // A value of another type counts as missing.
        {"25", true, 0, "世界时间：公元1年1月", "上次游玩时间：未知"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year + std::string(" ") + c.last);
        // Must be set before the card is made, because the time text is built when the card enters
        // the tree.
        world.platform.fixed_utc_offset = c.utc_offset;
        SaveSlotCard* card_ = card(1, filled(c.months, c.last_play));
        ASSERT_NE(card_, nullptr);
        // Slots count from 0 and the label from 1, so slot 1 reads as 2.
        EXPECT_EQ(text(card_, "SlotIdLabel"), QStringLiteral("存档 2"));
        EXPECT_EQ(text(card_, "YearLabel"), QString::fromUtf8(c.year));
        EXPECT_EQ(text(card_, "LastTimeLabel"), QString::fromUtf8(c.last));
        EXPECT_TRUE(part(card_, "FilledLayout")->isVisible());
        EXPECT_FALSE(part(card_, "EmptyLayout")->isVisible());
        // Deleting the card also takes it out of the holder's layout, so the next case has the
        // space to itself.
        delete card_;
    }
}

TEST_F(SlotCardTest, DataLabelsShowTextAsPlainText) {
    SaveSlotCard* c = card(0, filled(3, 0));
    for (const char* name : {"SlotIdLabel", "YearLabel", "LastTimeLabel", "EmptyLayout"}) {
        SCOPED_TRACE(name);
        // QLabel's default format guesses whether a text is rich text, so markup in a text would
        // be interpreted; the plain format shows it literally.
        EXPECT_EQ(c->findChild<QLabel*>(QString::fromLatin1(name))->textFormat(), Qt::PlainText);
    }
}

TEST_F(SlotCardTest, HasSaveCountsOnlyTheBooleanTrue) {
    // A number, a string and a null must not be converted to true. The month count given alongside
    // must not make the card look filled either.
    for (const Variant& has : {Variant(1), Variant("true"), Variant(false), Variant()}) {
        SCOPED_TRACE(has.dump());
        SaveSlotCard* c = card(0, {{"has_save", has}, {"total_months", 5}});
        EXPECT_FALSE(c->has_save());
        EXPECT_TRUE(part(c, "EmptyLayout")->isVisible());
        EXPECT_FALSE(part(c, "FilledLayout")->isVisible());
        delete c;
    }
}

// A card set up while outside the tree fills its texts once it enters it.
TEST_F(SlotCardTest, TextsWaitForTheTree) {
    SaveSlotCard* c = SaveSlotCard::create(ctx);
    c->setup(2, filled(25, 0));
    EXPECT_EQ(text(c, "SlotIdLabel"), QString());
    holder->layout()->addWidget(c);
    // Neither show() nor event processing comes before this check, so the texts must be filled
    // during addWidget() itself.
    EXPECT_EQ(text(c, "SlotIdLabel"), QStringLiteral("存档 3"));
    EXPECT_EQ(text(c, "YearLabel"), QStringLiteral("世界时间：公元3年2月"));
}

TEST_F(SlotCardTest, ATapAnywhereOnAnEmptyCardAsksForANewGame) {
    SaveSlotCard* c = card(2, {{"has_save", false}});
    QSignalSpy new_save(c, &SaveSlotCard::request_new_save);
    // The first tap hits the card near its corner, the second the label lying on top of it. Both
    // must reach the card, so the label may not swallow the tap.
    tap(world, c, QPoint(8, 8));
    tap(world, part(c, "EmptyLayout"));
    ASSERT_EQ(new_save.count(), 2);
    EXPECT_EQ(new_save.at(0).at(0).toInt(), 2);
}

TEST_F(SlotCardTest, AFilledCardRaisesOnlyTheEventOfTheButtonPressed) {
    SaveSlotCard* c = card(1, filled(4, 0));
    QSignalSpy new_save(c, &SaveSlotCard::request_new_save);
    QSignalSpy load(c, &SaveSlotCard::request_load_slot);
    QSignalSpy del(c, &SaveSlotCard::request_delete_slot);

    // The counts are checked after each tap, so a button that raised both signals would be
    // noticed.
    tap(world, part(c, "BtnLoad"));
    EXPECT_EQ(load.count(), 1);
    EXPECT_EQ(del.count(), 0);
    tap(world, part(c, "BtnDelete"));
    EXPECT_EQ(load.count(), 1);
    ASSERT_EQ(del.count(), 1);
    EXPECT_EQ(del.at(0).at(0).toInt(), 1);

    // A tap beside the buttons only tells the developer to use the button.
    tap(world, part(c, "YearLabel"));
    EXPECT_EQ(new_save.count(), 0);
    EXPECT_TRUE(warnings.contains_note("[SaveSlotCard] 该槽位已有存档，请点击【加载】按钮"));
}

TEST_F(SlotCardTest, ADamagedCardOffersOnlyDeletion) {
    // The damaged flag decides over has_save being false. The card uses the filled layout, which
    // holds the delete button, and its year label carries the notice.
    SaveSlotCard* c = card(0, {{"has_save", false}}, /*damaged=*/true);
    QSignalSpy new_save(c, &SaveSlotCard::request_new_save);
    QSignalSpy del(c, &SaveSlotCard::request_delete_slot);

    EXPECT_TRUE(part(c, "FilledLayout")->isVisible());
    EXPECT_FALSE(part(c, "EmptyLayout")->isVisible());
    EXPECT_EQ(text(c, "SlotIdLabel"), QStringLiteral("存档 1"));
    EXPECT_EQ(text(c, "YearLabel"), QStringLiteral("存档损坏"));
    EXPECT_FALSE(part(c, "BtnLoad")->isVisible());
    EXPECT_FALSE(part(c, "LastTimeLabel")->isVisible());

    // On an empty card a tap at this spot asks for a new game; here it must not, as the slot still
    // holds the damaged save.
    tap(world, c, QPoint(8, 8));
    tap(world, part(c, "YearLabel"));
    EXPECT_EQ(new_save.count(), 0);
    tap(world, part(c, "BtnDelete"));
    EXPECT_EQ(del.count(), 1);
}

TEST_F(SlotCardTest, ACardWithoutASlotRaisesNothing) {
    // setup() is left out on purpose. The slot index stays at -1, and a tap that would otherwise
    // ask for a new game must not send that number on.
    SaveSlotCard* c = SaveSlotCard::create(ctx);
    holder->layout()->addWidget(c);
    c->show();
    QSignalSpy new_save(c, &SaveSlotCard::request_new_save);
    tap(world, c, QPoint(8, 8));
    EXPECT_EQ(c->slot_index(), -1);
    EXPECT_EQ(new_save.count(), 0);
}

}  // namespace
