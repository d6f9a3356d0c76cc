/*
 * Checks the disciple list page in a window of its own against the roster, the view model and the
 * month signal. The page sends its filter, sort and recruit wishes out as signals, the fixture
 * passes them on, and the page redraws from the view model's state. Cards exist just for the rows
 * in view and are refilled as the list changes or scrolls. Much depends on when a redraw happens:
 * a change made between frames draws at once, while one made during a frame, under a held press or
 * out of sight waits. The frame() calls in the tests are therefore part of what is tested.
 */
#include "ui/disciple/roster_fixture.h"

#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "viewmodel/main_view_model.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QSignalSpy>
#include <QTest>

#include <set>

#include "ui/disciple/disciple_card.h"
#include "ui/disciple/disciple_list_page.h"

namespace {

namespace S = GameData::DISCIPLE_STATUS;

// Holds the steps for opening the page and reading it back. Names and counts are read from the
// widgets and not from the model, so a test sees what was really drawn.
class ListPageTest : public RosterScreenTest {
protected:
    // The page as the main screen holds it: in the window, with its
    // requests passed on the way the main screen passes them.
    DiscipleListPage* open() {
        DiscipleListPage* p = DiscipleListPage::create(ctx, host);
        EXPECT_NE(p, nullptr);
        // The page gets its size by hand because nothing here lays it out. Its height decides how
        // many rows are in view and so how many cards are made.
        p->setGeometry(host->rect());
        p->show();
        // The page is also the context object of these connections, so they end with it and cannot
        // call into the fixture on behalf of a deleted page.
        QObject::connect(p, &DiscipleListPage::request_sort_order_changed, p,
                         [this](qint64 v) { vm()._on_sort_order_changed(v); });
        QObject::connect(p, &DiscipleListPage::request_filter_realm_changed, p,
                         [this](qint64 v) { vm()._on_filter_realm_changed(v); });
        QObject::connect(p, &DiscipleListPage::request_filter_status_changed, p,
                         [this](qint64 v) { vm()._on_filter_status_changed(v); });
        QObject::connect(p, &DiscipleListPage::request_recruit_disciple, p,
                         [this] { world.services.MainViewModel->req_recruit_disciple.emit(); });
        // Runs a frame so that a test starts from a page that has been drawn.
        frame();
        return p;
    }
    // Setting the index does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is sent by hand to imitate one.
    static void choose(DiscipleListPage* p, QStringView path, int index) {
        auto* combo = find_control_quiet<QComboBox>(p, path);
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    static std::vector<std::string> shown_names(DiscipleListPage* p) {
        std::vector<std::string> names;
        // Walks from row 0 and ends at the first row without a card. The names are therefore those
        // in view at the top of the list, and a list scrolled away from row 0 gives none.
        for (int i = 0; DiscipleCard* card = p->card_for(i); ++i) names.push_back(text_of(card, u"HBox/MiddleVBox/NameLabel"));
        return names;
    }
    static std::vector<std::int64_t> listed_ids(DiscipleListPage* p) {
        std::vector<std::int64_t> ids;
        for (const auto& d : p->listed()) ids.push_back(d->id);
        return ids;
    }
    static std::string count_text(DiscipleListPage* p) { return text_of(p, u"ContentVBox/TopBar/CountLabel"); }
    // isVisible() is true only when the page and its holders are shown as well, so this can be
    // used just while the page is on screen.
    static bool tip_shown(DiscipleListPage* p) {
        return find_control_quiet<QLabel>(p, u"ContentVBox/EmptyTip")->isVisible();
    }
    static QPushButton* sort_button(DiscipleListPage* p) {
        return find_control_quiet<QPushButton>(p, u"ContentVBox/ActionBar/FilterHBox/SortOrderBtn");
    }
};

TEST_F(ListPageTest, AnEmptyRosterShowsTheTipAndNoCard) {
    DiscipleListPage* p = open();
    EXPECT_TRUE(tip_shown(p));
    EXPECT_TRUE(p->active_cards().empty());
    EXPECT_EQ(count_text(p), "当前弟子：0 人");
    EXPECT_EQ(text_of(p, u"ContentVBox/EmptyTip"), "还没有弟子，点击上方「招募新弟子（1000灵石）」按钮开始吧。");
    EXPECT_EQ(find_control_quiet<QPushButton>(p, u"ContentVBox/ActionBar/RecruitBtn")->text().toStdString(),
              "招募新弟子（1000灵石）");
    EXPECT_EQ(sort_button(p)->text(), QStringLiteral("↑境"));
    auto* realm = find_control_quiet<QComboBox>(p, u"ContentVBox/ActionBar/FilterHBox/RealmFilterOption");
    ASSERT_EQ(realm->count(), 8);
    EXPECT_EQ(realm->itemText(1), QStringLiteral("练气期"));
    // An entry's filter value is one less than its index: entry 7 carries 6. The first entry
    // stands for no filter.
    EXPECT_EQ(realm->itemData(7).toInt(), 6);
    EXPECT_EQ(find_control_quiet<QComboBox>(p, u"ContentVBox/ActionBar/FilterHBox/StatusFilterOption")->itemText(2),
              QStringLiteral("仅工作中"));
    save_screenshot(&world.window, "disciple_list_page_empty");
    EXPECT_TRUE(warnings.warnings().empty());
}

// The four realms 25, 3, 61 and 8 are added out of order, so the order of names proves the
// sorting. The count label must stay at 4 whatever the filters hide.
TEST_F(ListPageTest, FiltersAndSortRedrawTheListAndTheCountStaysTheRosters) {
    add({.name = "甲", .realm = 25});
    add({.name = "乙", .realm = 3, .status = S::TASK});
    add({.name = "丙", .realm = 61, .status = S::HEAL, .injury = 2});
    add({.name = "丁", .realm = 8});
    DiscipleListPage* p = open();
    EXPECT_EQ(shown_names(p), (std::vector<std::string>{"乙", "丁", "甲", "丙"}));
    EXPECT_EQ(count_text(p), "当前弟子：4 人");

    choose(p, u"ContentVBox/ActionBar/FilterHBox/StatusFilterOption", 2);
    // The third entry has index 2 but sets the filter to 1. A healing disciple counts as working
    // here, which is why 丙 stays listed beside 乙.
    EXPECT_EQ(p->current_filter_status(), 1);
    EXPECT_EQ(shown_names(p), (std::vector<std::string>{"乙", "丙"}));
    choose(p, u"ContentVBox/ActionBar/FilterHBox/RealmFilterOption", 7);
    // Both filters apply together: of the two working disciples, just the one at realm 61 is left.
    EXPECT_EQ(shown_names(p), (std::vector<std::string>{"丙"}));
    // Filters that leave nobody: the tip, no card, the whole roster counted.
    choose(p, u"ContentVBox/ActionBar/FilterHBox/StatusFilterOption", 1);
    EXPECT_TRUE(tip_shown(p));
    frame();
    EXPECT_TRUE(p->active_cards().empty());
    EXPECT_EQ(count_text(p), "当前弟子：4 人");
    choose(p, u"ContentVBox/ActionBar/FilterHBox/RealmFilterOption", 0);
    choose(p, u"ContentVBox/ActionBar/FilterHBox/StatusFilterOption", 0);
    EXPECT_FALSE(tip_shown(p));

    // A click flips the order between 1, ascending, and 2, descending, and redraws without a frame
    // in between.
    QTest::mouseClick(sort_button(p), Qt::LeftButton);
    EXPECT_EQ(sort_button(p)->text(), QStringLiteral("境↓"));
    EXPECT_EQ(shown_names(p), (std::vector<std::string>{"丙", "甲", "丁", "乙"}));
    QTest::mouseClick(sort_button(p), Qt::LeftButton);
    EXPECT_EQ(sort_button(p)->text(), QStringLiteral("↑境"));
    EXPECT_EQ(shown_names(p), (std::vector<std::string>{"乙", "丁", "甲", "丙"}));
    EXPECT_EQ(vm().sort_order, 1);
}

TEST_F(ListPageTest, ANewPageShowsTheListStateInForce) {
    // The state is set before the page exists, so no change signal can reach it. The page has to
    // read the filter and the order when it is made.
    vm()._on_filter_status_changed(0);
    vm()._on_sort_order_changed(2);
    DiscipleListPage* p = open();
    EXPECT_EQ(find_control_quiet<QComboBox>(p, u"ContentVBox/ActionBar/FilterHBox/StatusFilterOption")->currentText(),
              QStringLiteral("仅空闲"));
    EXPECT_EQ(sort_button(p)->text(), QStringLiteral("境↓"));
    // Starting from 2 the click must lead to 1. A button that assumed the default order at its
    // start would send 2 again.
    QTest::mouseClick(sort_button(p), Qt::LeftButton);
    EXPECT_EQ(vm().sort_order, 1);
}

// Follows a fixed set of cards through a redraw, a scroll, a shorter list and a longer one, and
// counts at each step how many were made or freed.
TEST_F(ListPageTest, OnlyTheRowsInViewHaveCardsAndTheyAreReusedInPlace) {
    add_many(300);
    // Exactly three disciples get work, so the filter for working ones later cuts the list to
    // three rows, fewer than fit in view.
    for (std::int64_t id : {5, 50, 250}) roster().set_disciple_status(id, S::TASK);
    DiscipleListPage* p = open();
    const std::size_t in_view = p->active_cards().size();
    // The exact number depends on the heights of the view and the cards. The limits only show that
    // the view is filled and that nothing near 300 cards was made.
    EXPECT_GT(in_view, 4u);
    EXPECT_LT(in_view, 15u);
    const int made = p->cards_created();
    const std::vector<DiscipleCard*> cards = p->active_cards();

    // A redraw with as many listed disciples refills the same cards.
    roster().get_all()[0]->name = "改名者";
    roster().set_disciple_rank(roster().get_all()[0]->id, 1);
    frame();
    EXPECT_EQ(p->active_cards(), cards);
    EXPECT_EQ(p->cards_created(), made);
    EXPECT_EQ(p->cards_freed(), 0);
    EXPECT_EQ(shown_names(p).front(), "改名者");

    // Scrolling to the end moves the same cards down.
    QScrollBar* bar = p->scroll_area()->verticalScrollBar();
    // The last card has no gap below it, so one gap is taken off. Three rows with a pitch of 10
    // and a gap of 2 are 28 high, and a view of 20 could scroll by 8.
    EXPECT_EQ(bar->maximum(), 300 * p->card_pitch() - DiscipleListPage::CARD_GAP - p->scroll_area()->viewport()->height());
    bar->setValue(bar->maximum());
    frame();
    // Compared as sets, because the cards may serve other rows in another order after the scroll.
    // What matters is that they are the same objects.
    EXPECT_EQ(std::set<DiscipleCard*>(p->active_cards().begin(), p->active_cards().end()),
              std::set<DiscipleCard*>(cards.begin(), cards.end()));
    EXPECT_EQ(p->cards_created(), made);
    DiscipleCard* last = p->card_for(299);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->disciple_id(), p->listed()[299]->id);
    // A row outside the view has no card, so card_for() returns null for the first row once the
    // list stands at its end.
    EXPECT_EQ(p->card_for(0), nullptr);
    save_screenshot(&world.window, "disciple_list_page_scrolled");

    // Down to three: the surplus goes at the end of the frame; back up to
    // the whole roster: new cards are made.
    std::vector<QPointer<DiscipleCard>> watched(cards.begin(), cards.end());
    // Filtering acts at once: the surplus cards leave the active list and are counted as freed
    // here, while the widgets themselves live until the frame ends.
    vm()._on_filter_status_changed(1);
    const std::size_t few = p->listed().size();
    ASSERT_EQ(few, 3u);
    EXPECT_EQ(p->active_cards().size(), few);
    EXPECT_EQ(p->cards_freed(), static_cast<int>(in_view - few));
    frame();
    // With 8 cards in view and 3 still needed, 5 watched pointers must have turned null.
    EXPECT_EQ(std::count_if(watched.begin(), watched.end(), [](const auto& c) { return c.isNull(); }),
              static_cast<long>(in_view - few));
    EXPECT_EQ(p->card_pool_size(), 0u);
    vm()._on_filter_status_changed(-1);
    EXPECT_EQ(p->active_cards().size(), in_view);
    // Freed cards do not come back from a pool, so the longer list keeps the few that remained and
    // makes the others anew: 5 more in the example with 8 in view.
    EXPECT_EQ(p->cards_created(), made + static_cast<int>(in_view - few));
}

TEST_F(ListPageTest, ABulkSettlementThatRemovesAShownDiscipleLeavesNoDanglingRecord) {
    add_many(40);
    DiscipleListPage* p = open();
    const std::int64_t doomed = p->listed()[1]->id;
    ASSERT_NE(p->card_for(1), nullptr);
    EXPECT_EQ(p->card_for(1)->disciple_id(), doomed);

    // While both the roster and the view model are in bulk mode the page is not redrawn. listed()
    // therefore still holds the old order, and index 2 below names the disciple it named before
    // the killing.
    roster().start_bulk_settle();
    vm().start_bulk_refresh();
    ASSERT_TRUE(roster().kill_disciple(doomed));
    ASSERT_TRUE(roster().kick_out_disciple(p->listed()[2]->id));
    // The page keeps what it drew; scrolling refills cards from it.
    QScrollBar* bar = p->scroll_area()->verticalScrollBar();
    bar->setValue(bar->maximum());
    frame();
    bar->setValue(0);
    frame();
    // Scrolling down and back refills the card from the page's own list, so the record must still
    // be readable although the roster has let it go.
    EXPECT_EQ(p->card_for(1)->disciple_id(), doomed);
    // The roster closes its settlement before the view model does, so the redraw that follows
    // starts from a roster that is up to date.
    roster().end_bulk_settle();
    vm().end_bulk_refresh();
    frame();

    // One disciple was killed and one expelled, which leaves 38 of 40. The records kept during the
    // settlement must be gone from both the list and the cards.
    EXPECT_EQ(p->listed().size(), 38u);
    for (const auto& d : p->listed()) EXPECT_NE(d->id, doomed);
    for (DiscipleCard* card : p->active_cards()) EXPECT_NE(card->disciple_id(), doomed);
    EXPECT_EQ(count_text(p), "当前弟子：38 人");
}

// The notices a month's own frame raises (the settlement's close, then the
// task hall's pass) are drawn once, in the frame after: the month's frame
// carries the month.
TEST_F(ListPageTest, TheFramesOwnChangesAreDrawnOnceInTheFrameAfter) {
    add_many(5);
    DiscipleListPage* p = open();
    int step_runs = 0;
    world.services.game_loop.add_frame_step("two roster notices", [&](double) {
        // The step runs in each frame, but the counter lets it add disciples in the first run
        // only. Setting step_runs back to 0 arms it once more.
        if (step_runs++ > 0) return;
        add({.name = "甲", .realm = 1});
        add({.name = "乙", .realm = 1});
    });
    frame();
    EXPECT_EQ(p->listed().size(), 5u) << "drawn in the month's own frame";
    EXPECT_EQ(count_text(p), "当前弟子：5 人");
    frame();
    EXPECT_EQ(p->listed().size(), 7u);
    EXPECT_EQ(count_text(p), "当前弟子：7 人");
    const std::vector<std::string> names = shown_names(p);
    EXPECT_NE(std::find(names.begin(), names.end(), "甲"), names.end());

    // A command meanwhile draws at once, and the queued redraw then has
    // nothing left to do.
    step_runs = 0;
    frame();
    // The step has added two more disciples in this frame, yet the page still lists 7, because
    // their redraw is queued for the next one.
    EXPECT_EQ(p->listed().size(), 7u);
    add({.name = "丙", .realm = 1});
    // The command's own draw also takes in the two that were waiting: 7 + 2 + 1 = 10.
    EXPECT_EQ(p->listed().size(), 10u);
    EXPECT_FALSE(p->redraw_pending());
}

TEST_F(ListPageTest, ADragOnACardIsTheScrollersAndOnlyTheDetailButtonOpensADisciple) {
    add_many(30);
    DiscipleListPage* p = open();
    QSignalSpy select(p, &DiscipleListPage::request_select_disciple);
    std::vector<std::string> events;
    QObject::connect(p, &DiscipleListPage::request_open_detail, p,
                     [&](qint64 id) { events.push_back("open " + std::to_string(id)); });
    QObject::connect(p, &DiscipleListPage::disciple_selected, p,
                     [&](qint64 id) { events.push_back("selected " + std::to_string(id)); });
    DiscipleCard* card = p->card_for(2);
    ASSERT_NE(card, nullptr);
    const std::int64_t id = card->disciple_id();

    // A click on the body of a card must do nothing. Opening is left to the detail button, so that
    // a touch meant to scroll does not open a disciple.
    QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(200, 50));
    EXPECT_EQ(select.count(), 0);
    EXPECT_TRUE(events.empty());
    QTest::mouseClick(find_control_quiet<QPushButton>(card, u"HBox/DetailBtn"), Qt::LeftButton);
    // The order counts as well: the request to open goes out before the notice that a disciple was
    // selected.
    EXPECT_EQ(events, (std::vector<std::string>{"open " + std::to_string(id), "selected " + std::to_string(id)}));

    // A drag on a card's body goes on to the list's viewport, where the
    // scroller takes it.
    QWidget* viewport = p->scroll_area()->viewport();
    EXPECT_TRUE(QScroller::hasScroller(viewport));
    // Counts what reaches the viewport as mouse events. The filter returns false, so it watches
    // without holding anything back from the scroller.
    struct Counter : QObject {
        int presses = 0;
        int moves = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            presses += e->type() == QEvent::MouseButtonPress;
            moves += e->type() == QEvent::MouseMove;
            return false;
        }
    } counter;
    viewport->installEventFilter(&counter);
    const QPoint start(200, 50);
    QTest::mousePress(card, Qt::LeftButton, Qt::NoModifier, start);
    // Six moves of 25 pixels upward, 20 ms apart, make a drag of 150 pixels, which the scroller
    // must recognise as dragging.
    for (int step = 1; step <= 6; ++step) QTest::mouseMove(card, start - QPoint(0, step * 25), 20);
    // The moves are the scroller's now: it drags the list.
    EXPECT_EQ(QScroller::scroller(viewport)->state(), QScroller::Dragging);
    EXPECT_EQ(counter.moves, 0);
    QTest::mouseRelease(card, Qt::LeftButton, Qt::NoModifier, start - QPoint(0, 150), 20);
    viewport->removeEventFilter(&counter);
    // The press was made on the card, so the count of one shows that the card passed it on to the
    // viewport, and did so a single time.
    EXPECT_EQ(counter.presses, 1);
    EXPECT_EQ(select.count(), 0);
}

TEST_F(ListPageTest, APressHeldAcrossAMonthOpensTheDiscipleDrawnUnderItAtThePress) {
    add_many(30);
    DiscipleListPage* p = open();
    std::vector<std::int64_t> opened;
    QObject::connect(p, &DiscipleListPage::disciple_selected, p, [&](qint64 id) { opened.push_back(id); });
    DiscipleCard* card = p->card_for(0);
    ASSERT_NE(card, nullptr);
    const std::int64_t pressed = card->disciple_id();
    // The month lifts the pressed disciple to the top realm and brings a
    // recruit: realm ascending, the list re-sorts under the finger.
    ScopedConnection month = world.services.GameTimeManager->month_changed.connect([&](std::int64_t, double) {
        // With ascending order, the top realm sends the pressed disciple from the first row to the
        // last, so a redraw at this moment would put someone else under the finger.
        roster().get_disciple(pressed)->realm = 69;
        add({.name = "新人", .realm = 0});
    });

    auto* detail = find_control_quiet<QPushButton>(card, u"HBox/DetailBtn");
    QTest::mousePress(detail, Qt::LeftButton);
    // The month comes between press and release. The frame after it would normally carry out the
    // redraw.
    world.services.GameTimeManager->month_changed.emit(world.services.GameTimeManager->total_months + 1, 1.0);
    frame();
    // Held: the card still shows whom the finger pressed.
    EXPECT_TRUE(p->redraw_pending());
    EXPECT_EQ(card->disciple_id(), pressed);
    QTest::mouseRelease(detail, Qt::LeftButton);
    // The release opens the disciple who was pressed, not the one who would stand in that row
    // after sorting.
    EXPECT_EQ(opened, (std::vector<std::int64_t>{pressed}));

    // Let go, the list catches up: the pressed disciple now stands last.
    frame();
    EXPECT_FALSE(p->redraw_pending());
    EXPECT_EQ(p->listed().size(), roster().get_all().size());
    EXPECT_EQ(p->listed().back()->id, pressed);
    EXPECT_NE(p->card_for(0)->disciple_id(), pressed);
}

// A hidden page notes that it is out of date and leaves its list alone. Showing the holder draws
// it immediately, without a frame, and clears the note.
TEST_F(ListPageTest, OutOfSightThePageDrawsNothingAndShowingItDrawsOnce) {
    add_many(5);
    DiscipleListPage* p = open();
    // The holder hidden, as the main screen hides a page it switches away
    // from.
    host->hide();
    add({.name = "新人", .realm = 1});
    EXPECT_EQ(p->listed().size(), 5u);
    EXPECT_TRUE(p->redraw_pending());
    host->show();
    EXPECT_EQ(p->listed().size(), 6u);
    EXPECT_FALSE(p->redraw_pending());
    EXPECT_EQ(count_text(p), "当前弟子：6 人");
}

TEST_F(ListPageTest, RecruitingShowsTheNewDiscipleAndTooFewStonesChangeNothing) {
    DiscipleListPage* p = open();
    auto* recruit = find_control_quiet<QPushButton>(p, u"ContentVBox/ActionBar/RecruitBtn");
    // Spends whatever the fixture starts with, so the first click meets an empty purse. The 1000
    // added later is exactly the price, the smallest amount that must succeed.
    world.services.ResourceManager->reduce_ling_shi(world.services.ResourceManager->get_ling_shi());
    QTest::mouseClick(recruit, Qt::LeftButton);
    EXPECT_EQ(count_text(p), "当前弟子：0 人");
    EXPECT_TRUE(tip_shown(p));
    world.services.ResourceManager->add_ling_shi(1000);
    QTest::mouseClick(recruit, Qt::LeftButton);
    EXPECT_EQ(count_text(p), "当前弟子：1 人");
    EXPECT_FALSE(tip_shown(p));
    EXPECT_EQ(p->active_cards().size(), 1u);
}

TEST_F(ListPageTest, LeavingTheTreeDropsTheConnectionsAndComingBackRedraws) {
    add_many(3);
    DiscipleListPage* p = open();
    EXPECT_TRUE(p->listens_to_view_model());
    // Without a parent the page lets go of the view model, so the disciple added next reaches
    // neither its list nor a pending redraw.
    p->setParent(nullptr);
    EXPECT_FALSE(p->is_in_tree());
    EXPECT_FALSE(p->listens_to_view_model());
    add({.name = "新人", .realm = 1});
    EXPECT_EQ(p->listed().size(), 3u);
    p->setParent(host);
    // setParent() hides a widget in Qt, so the page has to be shown explicitly before it is
    // visible in its holder again.
    p->show();
    EXPECT_TRUE(p->listens_to_view_model());
    EXPECT_EQ(p->listed().size(), 4u);
    // Hidden and shown again (its page switched away and back): drawn anew.
    p->hide();
    add({.name = "又一人", .realm = 2});
    p->show();
    EXPECT_EQ(p->listed().size(), 5u);
    // The page is deleted while it is still connected and in the tree. The frame after it must get
    // by without touching the page.
    delete p;
    frame();
}

TEST_F(ListPageTest, SeveralDisciplesScreenshot) {
    add({.name = "林宸", .realm = 5, .talents = {{"灵识初醒", 1}, {"凡心苦修", 0}}});
    add({.name = "苏婉清", .realm = 19, .rank = 2, .status = S::HEAL, .roots = {0, 1, 2, 3, 4},
         .physique = "七窍玲珑心", .physique_grade = 3, .gender = "女", .injury = 3});
    add({.name = "韩立", .realm = 42, .rank = 4, .status = S::MINE_GUARD, .roots = {3}, .physique = "纯阴之体",
         .physique_grade = 2});
    add({.name = "慕容雪", .realm = 60, .rank = 3, .status = S::TASK, .roots = {1, 2},
         .talents = {{"先天灵脉", 3}, {"铁骨身躯", 2}}, .gender = "女"});
    add({.name = "赵铁柱", .realm = 8, .rank = 1, .status = S::TRAINING, .roots = {0, 1, 2}, .physique = "强身健体",
         .physique_grade = 1});
    add({.name = "白芷", .realm = 33, .status = S::FIELD_WORK, .roots = {}, .talents = {{"粗皮厚肉", 1}},
         .gender = "女"});
    // Realm 0 is the lowest of the seven, so this name comes first in ascending order and can be
    // read from the front of the list.
    add({.name = "<b>王</b>", .realm = 0});
    DiscipleListPage* p = open();
    EXPECT_EQ(p->active_cards().size(), 7u);
    // A name with markup shows as written.
    EXPECT_EQ(shown_names(p).front(), "<b>王</b>");
    save_screenshot(&world.window, "disciple_list_page");
    EXPECT_TRUE(warnings.warnings().empty());
}

}  // namespace
