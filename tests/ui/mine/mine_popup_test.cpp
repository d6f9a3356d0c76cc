/*
 * Drives the mine popup against real managers and checks the cards, the counters, the stones and
 * the log. A typical test pauses the clock, seeds disciples and mine records, opens the popup, and
 * then clicks its controls or calls its handlers directly. Manager changes reach the list through
 * signals and are drawn at a frame, so a frame() comes between such a change and the checks on the
 * cards. Random draws are queued before the action that uses them up, and months pass only through
 * the fixture's helper, which pauses the clock again afterwards.
 */
#include "ui/screen_fixture.h"

#include "common/tool_utils.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/mine_manager.h"
#include "managers/resource_manager.h"
#include "viewmodel/main_view_model.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ui/common/disciple_picker_popup.h"
#include "ui/kit/find_control.h"
#include "ui/mine/mine_card.h"
#include "ui/mine/mine_popup.h"
#include "ui/theme/style_box.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Ends in a slash so that a control's name can be appended directly.
const QString kInfo = QStringLiteral("MainPanel/ContentMargin/ContentVBox/HallInfoRow/");

// One mine record in the form that restore_data() reads. The guarded flag and the guard id are set
// independently, so a test can build a record in which they disagree, such as guarded with id -1.
// The tests use -1 for no guard.
Variant mine(const std::string& type, const std::string& owner, bool guarded, std::int64_t guard, std::int64_t left,
             std::int64_t total) {
    return Variant{{"mine_type", type},       {"owner", owner},          {"guarded", guarded},
                   {"guard_disciple_id", guard}, {"months_remaining", left}, {"total_months", total}};
}

class MineTest : public ScreenTest {
protected:
    MineManagerBase& mines() { return *world.services.MineManager; }
    ResourceManagerBase& res() { return *world.services.ResourceManager; }
    GameTimeManagerBase& clock() { return *world.services.GameTimeManager; }
    // The manager is driven by relative changes, so the whole balance is spent first and the
    // wanted amount added: with 1000 in hand and n = 49, it spends 1000 and adds 49.
    void set_stones(std::int64_t n) {
        res().spend_ling_shi(res().get_ling_shi());
        res().add_ling_shi(n);
    }
    // The caller picks the id so that a mine record can name the disciple as its guard. The realm
    // matters to seizures: the tests win with 12 against a low mine and lose with 0 against a mid
    // one.
    std::shared_ptr<DiscipleData> add_disciple(std::int64_t id, const std::string& name, int realm) {
        auto d = std::make_shared<DiscipleData>(&world.services, id, name, std::vector<int>{0}, std::vector<TalentEntry>{},
                                                "凡胎", 0, "男");
        d->rank = 1;
        d->realm = realm;
        world.services.DiscipleManager->add_disciple(d);
        return d;
    }
    // Goes through the manager's restore path instead of exploring, so owners, guards and months
    // can be set freely. Cards come out in the order of this list, which the checks by index rely
    // on.
    void load_mines(const std::vector<std::pair<std::string, Variant>>& list) {
        Variant instances = Variant::object();
        for (const auto& [uid, record] : list) instances[uid] = record;
        mines().restore_data(Variant{{"mine_instances", instances}});
    }
    // The closing frame() lets the first list be drawn, so cards and counters can be read as soon
    // as this returns.
    MinePopup* open() {
        auto* popup = MinePopup::create(ctx, &world.window);
        popup->show();
        popup->raise();
        frame();
        return popup;
    }
    QLabel* stats(MinePopup* p) { return find_control<QLabel>(p, kInfo + "StatsLabel", "test"); }
    QPushButton* explore(MinePopup* p) { return find_control<QPushButton>(p, kInfo + "ExploreBtn", "test"); }
    // Grade, holder, progress, guard mark and button caption of a card.
    static QStringList texts(const MineCard* c) {
        return {c->grade_label()->text(), c->owner_label()->text(), c->progress_label()->text(), c->guard_label()->text(),
                c->action_button()->text()};
    }
    // Compares the whole text of each queued entry; a line that only contains the wanted words
    // does not count.
    bool logged(const std::string& text) const {
        for (const auto& e : world.services.LogManager->queued_entries()) {
            if (ToolUtils::get_dict_string(e, "text") == text) return true;
        }
        return false;
    }
    // WindowText is the palette role a QLabel draws its text with.
    static QColor color_of(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
    // Gives nullptr when the picker has no widget for that row, as well as when the row lacks the
    // button.
    QPushButton* pick_button(DisciplePickerPopup* picker, int row) {
        QWidget* r = picker->row_for(row);
        return r ? r->findChild<QPushButton*>("PickBtn") : nullptr;
    }
    // Months pass and the monthly settlement finishes.
    void pass_month() {
        clock().set_paused(false);
        // Just over the two seconds that a month lasts at normal speed, so exactly one month
        // turns.
        seconds(2.05);
        // Settlement may spread over several frames. The limit of 30 keeps a settlement that never
        // finishes from hanging the test; the checks that follow would then fail instead.
        for (int i = 0; i < 30 && world.services.MainViewModel->is_settling(); ++i) frame();
        // Paused again so that later frames cannot start another month; the last frame draws what
        // the settlement changed.
        clock().set_paused(true);
        frame();
    }
};

TEST_F(MineTest, EmptyTableShowsTheHintAndTheExploreFee) {
    clock().set_paused(true);
    // One stone short of the fee of 50, so the button must start disabled.
    set_stones(49);
    MinePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->empty_hint()->isVisibleTo(popup));
    EXPECT_EQ(popup->empty_hint()->text(), "暂无矿场，快去探索吧！");
    EXPECT_EQ(color_of(popup->empty_hint()), to_qcolor(UiStyleManager::C_SEM_TEXT_EMPTY));
    EXPECT_EQ(popup->card_for(0), nullptr);
    EXPECT_EQ(stats(popup)->text(), "占领: 0 / 总数: 0");
    EXPECT_EQ(explore(popup)->text(), "探索（50灵石）");
    EXPECT_FALSE(explore(popup)->isEnabled());
    save_screenshot(&world.window, "mine_popup_empty");

    // Income alone does not redraw; the next month does.
    set_stones(50);
    frame();
    EXPECT_FALSE(explore(popup)->isEnabled());
    pass_month();
    EXPECT_TRUE(explore(popup)->isEnabled());

    QSignalSpy close(popup, &MinePopup::close_requested);
    QTest::mouseClick(find_control<QWidget>(popup, u"MaskBg", "test"), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(find_control<QPushButton>(popup, u"MainPanel/ContentMargin/ContentVBox/TopBar/CloseBtn", "test"),
                      Qt::LeftButton);
    // One signal from the click on the mask and one from the close button. The popup only asks to
    // be closed, so it is still there to take the second click.
    EXPECT_EQ(close.count(), 2);
}

TEST_F(MineTest, ExploringPaysTheFeeAndListsTheNewMine) {
    clock().set_paused(true);
    // Enough for one exploration but not two: 60 - 50 leaves 10.
    set_stones(60);
    MinePopup* popup = open();
    // The grade draw lands on the first grade, the holder draw on a sect.
    world.fake.random.queue_real(0.0);
    // Queued draws are consumed in order, so the grade's must come before the holder's.
    world.fake.random.queue_real(0.0);
    QTest::mouseClick(explore(popup), Qt::LeftButton);
    frame();
    EXPECT_EQ(res().get_ling_shi(), 10);
    EXPECT_TRUE(logged("探索发现一座低阶灵石矿，目前被其他宗门占据。"));
    EXPECT_EQ(stats(popup)->text(), "占领: 0 / 总数: 1");
    MineCard* card = popup->card_for(0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->mine_uid(), "low_0");
    EXPECT_EQ(texts(card), (QStringList{"下品矿脉", "宗门占领", "剩余开采: 24 / 24 月", "未驻守", "抢占"}));
    EXPECT_FALSE(popup->empty_hint()->isVisibleTo(popup));
    EXPECT_FALSE(explore(popup)->isEnabled());

    // Too few stones: the manager refuses and nothing changes on screen.
    popup->_on_explore_btn_pressed();
    // The handler is called directly above because the disabled button would ignore a click.
    frame();
    EXPECT_EQ(res().get_ling_shi(), 10);
    EXPECT_EQ(popup->cached_mine_list().size(), 1u);
}

TEST_F(MineTest, CardsShowGradeHolderGuardAndAction) {
    clock().set_paused(true);
    add_disciple(7, "韩立", 30);
    // The first four records cover the grades, and between them and the fifth come the player,
    // beast and sect holders. The last is an empty record, which must fall back to an unknown
    // grade, no owner and 0 / 0 months.
    load_mines({
        {"low_0", mine("low", "player", true, 7, 20, 24)},
        {"mid_0", mine("mid", "player", false, -1, 48, 48)},
        {"high_0", mine("high", "player", true, -1, 72, 72)},
        {"supreme_0", mine("supreme", "beast", false, -1, 120, 120)},
        {"low_1", mine("low", "sect", false, -1, 24, 24)},
        {"odd_0", Variant::object()},
    });
    MinePopup* popup = open();
    // Expected look of each card, in the same order as the records. A mine not held by the player
    // offers Seize; one held by the player offers Recall if it has a real guard and Guard
    // otherwise.
    struct Case {
        QStringList texts;
        Color grade;
        Color holder;
        MineCard::Action action;
    } cases[] = {
        {{"下品矿脉", "我方占领", "剩余开采: 20 / 24 月", "驻守中", "撤回驻守"}, UiStyleManager::C_GRADE_DIFFICULTY_NORMAL,
         UiStyleManager::C_SEM_STATUS_SUCCESS, MineCard::Action::Recall},
        {{"中品矿脉", "我方占领", "剩余开采: 48 / 48 月", "未驻守", "派遣驻守"}, UiStyleManager::C_BASE_GREEN_EASY,
         UiStyleManager::C_SEM_STATUS_SUCCESS, MineCard::Action::Guard},
        // Guarded without a guard id counts as unguarded.
        {{"上品矿脉", "我方占领", "剩余开采: 72 / 72 月", "未驻守", "派遣驻守"}, UiStyleManager::C_GRADE_DIFFICULTY_HARD,
         UiStyleManager::C_SEM_STATUS_SUCCESS, MineCard::Action::Guard},
        {{"极品矿脉", "妖兽占据", "剩余开采: 120 / 120 月", "未驻守", "抢占"}, UiStyleManager::C_GRADE_DIFFICULTY_SUPR,
         UiStyleManager::C_SEM_STATUS_DANGER, MineCard::Action::Seize},
        {{"下品矿脉", "宗门占领", "剩余开采: 24 / 24 月", "未驻守", "抢占"}, UiStyleManager::C_GRADE_DIFFICULTY_NORMAL,
         UiStyleManager::C_SCENE_LOG_INFO, MineCard::Action::Seize},
        {{"未知矿脉", "无主", "剩余开采: 0 / 0 月", "未驻守", "抢占"}, UiStyleManager::C_SEM_TEXT_PRIMARY,
         UiStyleManager::C_SEM_TEXT_DISABLED, MineCard::Action::Seize},
    };
    // The player holds low_0, mid_0 and high_0; the other three count only towards the total.
    EXPECT_EQ(stats(popup)->text(), "占领: 3 / 总数: 6");
    for (int i = 0; i < 6; ++i) {
        // Cards exist only for rows around the view, so each row is scrolled in before its card is
        // asked for.
        popup->scroll_to(i);
        MineCard* card = popup->card_for(i);
        ASSERT_NE(card, nullptr) << i;
        EXPECT_EQ(texts(card), cases[i].texts) << i;
        EXPECT_EQ(color_of(card->grade_label()), to_qcolor(cases[i].grade)) << i;
        EXPECT_EQ(color_of(card->owner_label()), to_qcolor(cases[i].holder)) << i;
        EXPECT_EQ(card->action(), cases[i].action) << i;
    }
    popup->scroll_to(0);
    save_screenshot(&world.window, "mine_popup_list");
}

TEST_F(MineTest, SeizingThroughThePickerTakesTheMineAndRecallingFreesTheGuard) {
    clock().set_paused(true);
    add_disciple(7, "韩立", 12);
    load_mines({{"low_0", mine("low", "beast", false, -1, 24, 24)}});
    MinePopup* popup = open();
    QTest::mouseClick(popup->card_for(0)->action_button(), Qt::LeftButton);
    DisciplePickerPopup* picker = popup->disciple_picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(popup->picker_mine_uid(), "low_0");
    EXPECT_EQ(picker->title_text(), "选择弟子抢占");
    EXPECT_EQ(picker->button_text(), "抢占");
    frame();
    save_screenshot(&world.window, "mine_popup_picker");
    QPushButton* pick = pick_button(picker, 0);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->text(), "抢占");
    // The popup forgets the picker as soon as a disciple is picked, but the object is only
    // required to be gone after the next frame. The QPointer lets the test watch that without
    // touching a deleted widget.
    QPointer<DisciplePickerPopup> picked(picker);
    QTest::mouseClick(pick, Qt::LeftButton);
    EXPECT_EQ(popup->disciple_picker(), nullptr);
    frame();
    EXPECT_TRUE(picked.isNull());
    EXPECT_TRUE(logged("弟子【韩立】成功夺取低阶灵石矿！"));
    EXPECT_EQ(texts(popup->card_for(0)), (QStringList{"下品矿脉", "我方占领", "剩余开采: 24 / 24 月", "驻守中", "撤回驻守"}));
    // The winner stays on as guard, so the only disciple is no longer idle.
    EXPECT_TRUE(world.services.DiscipleManager->get_idle_disciples().empty());

    // Recall: the guard goes home, the mine stays ours.
    QTest::mouseClick(popup->card_for(0)->action_button(), Qt::LeftButton);
    frame();
    EXPECT_EQ(texts(popup->card_for(0)), (QStringList{"下品矿脉", "我方占领", "剩余开采: 24 / 24 月", "未驻守", "派遣驻守"}));
    EXPECT_EQ(world.services.DiscipleManager->get_idle_disciples().size(), 1u);

    // An own mine's picker sends a guard.
    QTest::mouseClick(popup->card_for(0)->action_button(), Qt::LeftButton);
    ASSERT_NE(popup->disciple_picker(), nullptr);
    EXPECT_EQ(popup->disciple_picker()->title_text(), "选择弟子");
    EXPECT_EQ(popup->disciple_picker()->button_text(), "派遣驻守");
    // Opening it again replaces it; closing it forgets the mine.
    DisciplePickerPopup* first = popup->disciple_picker();
    popup->_open_disciple_picker("low_0");
    // Only the address of the first picker is compared; it must not be dereferenced once it has
    // been replaced.
    EXPECT_NE(popup->disciple_picker(), first);
    Q_EMIT popup->disciple_picker()->close_requested();
    EXPECT_EQ(popup->disciple_picker(), nullptr);
    EXPECT_TRUE(popup->picker_mine_uid().isEmpty());
    frame();
    // Covers both the replaced picker and the closed one: neither may linger as a child of the
    // popup.
    EXPECT_TRUE(popup->findChildren<DisciplePickerPopup*>().isEmpty());
    // A pick with no mine remembered does nothing.
    popup->_on_disciple_picked(7);
    // Disciple 7 exists and is idle, so the empty mine uid alone is what stops the pick from
    // sending him out.
    EXPECT_EQ(world.services.DiscipleManager->get_idle_disciples().size(), 1u);
}

TEST_F(MineTest, FailedSeizureLeavesTheCardAndOnlyTheLogTells) {
    clock().set_paused(true);
    add_disciple(7, "韩立", 0);
    load_mines({{"mid_0", mine("mid", "sect", false, -1, 48, 48)}});
    MinePopup* popup = open();
    QTest::mouseClick(popup->card_for(0)->action_button(), Qt::LeftButton);
    // The attack strikes.
    world.fake.random.queue_real(0.0);
    // Picking runs the seizure at once, so the draw has to be queued before this click.
    QTest::mouseClick(pick_button(popup->disciple_picker(), 0), Qt::LeftButton);
    frame();
    EXPECT_TRUE(logged("弟子【韩立】在中阶灵石矿驻守时遭遇袭击，轻伤需休养1个月。"));
    EXPECT_EQ(texts(popup->card_for(0)), (QStringList{"中品矿脉", "宗门占领", "剩余开采: 48 / 48 月", "未驻守", "抢占"}));
}

TEST_F(MineTest, RecallWithoutACachedGuardCallsNothing) {
    clock().set_paused(true);
    // Marked as guarded but with no guard id, so there is nobody to recall. The unknown uid below
    // takes the other way to the same result.
    load_mines({{"low_0", mine("low", "player", true, -1, 24, 24)}});
    MinePopup* popup = open();
    int guard_events = 0;
    // Declared after the counter it captures by reference, so it is destroyed before the counter
    // is.
    ScopedConnection c(mines().mine_guard_changed.connect([&](std::int64_t, std::string, bool) { ++guard_events; }));
    popup->_on_withdraw_guard_pressed("low_0");
    popup->_on_withdraw_guard_pressed("no_such");
    frame();
    EXPECT_EQ(guard_events, 0);
}

TEST_F(MineTest, MonthShowsTheSettledMonthsAndDropsExhaustedMines) {
    // Slow enough that the settlement spans several frames: the list must
    // follow its end, not month_changed, also in a month in which no mine
    // raises an event of its own.
    world.fake.ticks.auto_advance_ms = 20;
    for (int i = 1; i <= 4; ++i) add_disciple(i, "弟子" + std::to_string(i), 30);
    clock().set_paused(true);
    load_mines({{"low_0", mine("low", "player", true, 1, 24, 24)}});
    MinePopup* popup = open();
    int settled = 0;
    ScopedConnection c(world.services.MainViewModel->month_settle_finished.connect([&](std::int64_t) { ++settled; }));
    pass_month();
    // Exactly one settlement ran, which is why the card below shows 24 - 1 = 23 months.
    ASSERT_EQ(settled, 1);
    EXPECT_EQ(texts(popup->card_for(0)), (QStringList{"下品矿脉", "我方占领", "剩余开采: 23 / 24 月", "驻守中", "撤回驻守"}));

    // A worked-out mine goes at the end of its settlement.
    load_mines({{"low_0", mine("low", "player", true, 1, 23, 24)}, {"low_1", mine("low", "player", false, -1, 0, 24)}});
    pass_month();
    ASSERT_EQ(popup->cached_mine_list().size(), 1u);
    EXPECT_EQ(texts(popup->card_for(0)), (QStringList{"下品矿脉", "我方占领", "剩余开采: 22 / 24 月", "驻守中", "撤回驻守"}));
    EXPECT_EQ(stats(popup)->text(), "占领: 1 / 总数: 1");
    EXPECT_EQ(popup->card_for(1), nullptr);
}

TEST_F(MineTest, LongListBuildsOnlyTheCardsInViewAndReusesThem) {
    clock().set_paused(true);
    std::vector<std::pair<std::string, Variant>> list;
    // The months differ from row to row, so a reused card that kept its old text would show: row
    // 250 has 250 % 24 = 10 months left.
    for (int i = 0; i < 300; ++i) list.emplace_back("low_" + std::to_string(i), mine("low", "sect", false, -1, i % 24, 24));
    load_mines(list);
    MinePopup* popup = open();
    const std::size_t built = popup->built_cards().size();
    // Loose bounds, since the exact number depends on the sizes of the view and the cards; what
    // matters is that it stays far below 300.
    EXPECT_GT(built, 3u);
    EXPECT_LT(built, 15u);
    popup->scroll_to(250);
    frame();
    MineCard* far = popup->card_for(250);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->mine_uid(), "low_250");
    EXPECT_EQ(far->progress_label()->text(), "剩余开采: 10 / 24 月");
    // Scrolling may leave a row cut off at both edges, which takes one card more than a list
    // resting at its top.
    EXPECT_LE(popup->built_cards().size(), built + 1);

    // Several notices in one frame: one refresh at its end, on the same cards.
    const std::vector<MineCard*> before = popup->built_cards();
    const int at = popup->refresh_count();
    // The four signals are emitted by hand with no change to the data behind them, so the refresh
    // count depends on the notices alone.
    mines().mine_owner_changed.emit("low_0", "sect", "beast");
    mines().mine_guard_changed.emit(1, "low_0", false);
    clock().month_changed.emit(clock().total_months, 1.0);
    world.services.MainViewModel->month_settle_finished.emit(clock().total_months);
    frame();
    EXPECT_EQ(popup->refresh_count(), at + 1);
    EXPECT_EQ(popup->built_cards(), before);
}

TEST_F(MineTest, WithoutTheManagerTheListStaysEmptyAndExploreDoesNothing) {
    clock().set_paused(true);
    // Must come before open(), so that the popup is built with no manager to subscribe to. From
    // here on mines() and load_mines() may not be used, as they dereference the manager.
    world.services.MineManager.reset();
    set_stones(10);
    MinePopup* popup = open();
    // The two subscriptions left are those that do not need the mine manager.
    EXPECT_EQ(popup->subscription_count(), 2);
    EXPECT_TRUE(popup->empty_hint()->isVisibleTo(popup));
    EXPECT_EQ(stats(popup)->text(), "占领: 0 / 总数: 0");
    popup->_on_explore_btn_pressed();
    frame();
    EXPECT_EQ(res().get_ling_shi(), 10);
    EXPECT_TRUE(popup->cached_mine_list().empty());
}

}  // namespace
