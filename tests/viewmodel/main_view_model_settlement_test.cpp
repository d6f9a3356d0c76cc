#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/json_text.h"
#include "common/platform_fakes.h"
#include "common/tool_utils.h"
#include "common/warning.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/resource_manager.h"
#include "managers/save_manager.h"
#include "services.h"
#include "viewmodel/disciple_view_model.h"
#include "viewmodel/main_view_model.h"

namespace {

using Events = std::vector<std::string>;

// A tick counter that moves on by `step` milliseconds at every reading, so
// every disciple of the cultivation seems to spend a whole frame's budget.
struct SteppingTicks final : Ticks {
    std::int64_t now_ms() override { return now += step; }
    std::int64_t now = 0;
    std::int64_t step = 0;
};

// A started game whose settlement events, change notices and months are
// recorded in one list, in the order they are raised. The recorders subscribe
// after every service, so a month's line comes after the work its settlement
// did inside the month handler.
struct SettlementTest : ::testing::Test {
    SettlementTest() {
        services.start_all();
        record(vm().settlement_active_changed, [](bool a) { return std::string(a ? "active:1" : "active:0"); });
        record(vm().month_settle_finished, [](std::int64_t m) { return "finished:" + std::to_string(m); });
        record(vm().view_data_refresh, [] { return std::string("refresh"); });
        record(services.ResourceManager->resource_changed,
               [](std::int64_t, std::int64_t) { return std::string("resources"); });
        record(roster().disciple_list_changed, [] { return std::string("roster"); });
        record(services.DiscipleViewModel->view_data_refresh, [] { return std::string("list_refresh"); });
        record(clock().month_changed, [](std::int64_t m, double) { return "month:" + std::to_string(m); });
    }

    template <typename Sig, typename F>
    void record(Sig& signal, F tag) {
        connections.emplace_back(signal.connect([this, tag](auto... args) { events.push_back(tag(args...)); }));
    }

    MainViewModelBase& vm() { return *services.MainViewModel; }
    DiscipleManagerBase& roster() { return *services.DiscipleManager; }
    GameTimeManagerBase& clock() { return *services.GameTimeManager; }
    void frame(double delta) { services.game_loop.frame(delta); }

    // Adds n disciples; returns their records. They are out cleaning the
    // grounds, a post no month handler touches, so the task hall and the
    // training (which post idle disciples) add no notices of their own to
    // what these tests record of the settlement.
    std::vector<DiscipleManagerBase::DisciplePtr> add_disciples(int n) {
        std::vector<DiscipleManagerBase::DisciplePtr> out;
        for (int i = 0; i < n; ++i) {
            auto d = roster().create_disciple();
            d->disciple_status = GameData::DISCIPLE_STATUS::CLEAN;
            roster().add_disciple(d);
            out.push_back(d);
        }
        return out;
    }
    // From now on every disciple spends a whole frame's budget, so a roster
    // of n needs n frames.
    void slow_cultivation() { ticks.step = DiscipleManagerBase::CULTIVATION_FRAME_BUDGET_MS; }

    // Nothing of a settlement is left open anywhere.
    void expect_all_closed() {
        EXPECT_FALSE(vm().is_settling());
        EXPECT_FALSE(vm().is_refresh_held());
        EXPECT_EQ(vm().waiting_settlement_count(), 0u);
        EXPECT_FALSE(clock().is_settling());
        EXPECT_FALSE(services.ResourceManager->is_batch_mode());
        EXPECT_FALSE(roster().is_bulk_settling());
        EXPECT_FALSE(services.DiscipleViewModel->is_holding());
        EXPECT_FALSE(roster().is_cultivating());
    }

    FakePlatform fake;
    SteppingTicks ticks;
    Services services{Platform{fake.files, fake.wall_clock, ticks, fake.random, fake.audio, fake.images}};
    Events events;
    std::vector<ScopedConnection> connections;
};

}  // namespace

TEST_F(SettlementTest, EmptyRosterSettlesEachMonthInsideItsHandler) {
    frame(4.0);  // two months in one frame
    EXPECT_EQ(events, (Events{"active:1", "resources", "finished:1", "active:0", "refresh", "month:1",  //
                              "active:1", "resources", "finished:2", "active:0", "refresh", "month:2"}));
    expect_all_closed();
}

TEST_F(SettlementTest, RosterNeedingThreeFramesHoldsTheClockBackUntilItEnds) {
    add_disciples(3);
    slow_cultivation();
    events.clear();

    frame(2.0);
    EXPECT_EQ(events, (Events{"active:1", "month:1"}));
    // The month's batch and bulk modes stay open between the frames.
    EXPECT_TRUE(vm().is_settling());
    EXPECT_TRUE(clock().is_settling());
    EXPECT_TRUE(services.ResourceManager->is_batch_mode());
    EXPECT_TRUE(roster().is_bulk_settling());
    EXPECT_TRUE(services.DiscipleViewModel->is_holding());
    EXPECT_TRUE(vm().is_refresh_held());

    events.clear();
    frame(2.0);  // the second disciple; the clock's month waits
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(clock().total_months, 1);

    frame(2.0);  // the last disciple: the month ends, and the held month follows in the same frame
    EXPECT_EQ(events, (Events{"resources", "finished:1", "active:0", "refresh", "active:1", "month:2"}));
    EXPECT_EQ(clock().total_months, 2);
}

TEST_F(SettlementTest, CommandsWhileTheMonthWaitsAreFoldedIntoItsOneNoticeEach) {
    add_disciples(2);
    slow_cultivation();
    frame(2.0);
    ASSERT_TRUE(vm().is_settling());
    events.clear();

    vm().req_recruit_disciple.emit();  // pays spirit stones and adds a disciple
    EXPECT_TRUE(events.empty());

    frame(0.0);
    // Roster notice, then the list's released refresh, then the resources,
    // then the closing events and the status bar's one refresh.
    EXPECT_EQ(events, (Events{"roster", "list_refresh", "resources", "finished:1", "active:0", "refresh"}));
    EXPECT_EQ(vm().cached_disciple_count, 3);
    EXPECT_EQ(vm().cached_ling_shi, services.ResourceManager->get_ling_shi());
    expect_all_closed();
}

TEST_F(SettlementTest, SkipWhileAMonthWaitsRunsAsASecondSettlementAfterTheFirst) {
    auto disciples = add_disciples(2);
    const double lifespan_before = disciples[0]->lifespan;
    slow_cultivation();
    frame(2.0);
    events.clear();

    clock().skip_months(12);
    EXPECT_EQ(vm().waiting_settlement_count(), 1u);
    EXPECT_EQ(events, (Events{"month:13"}));
    EXPECT_EQ(vm().cached_total_months, 13);

    events.clear();
    frame(0.0);  // the first month ends; the waiting one starts and waits in its cultivation
    EXPECT_EQ(events, (Events{"resources", "finished:1", "active:0", "refresh", "active:1"}));
    frame(0.0);
    EXPECT_EQ(events, (Events{"resources", "finished:1", "active:0", "refresh", "active:1",  //
                              "resources", "finished:13", "active:0", "refresh"}));
    expect_all_closed();
    // One month from the clock and one settlement of twelve skipped months.
    for (const auto& d : disciples) EXPECT_NEAR(lifespan_before - d->lifespan, 13.0 / 12.0, 1e-9);
}

TEST_F(SettlementTest, MonthThatWaitedItsTurnHoldsItsRefreshesToOneEach) {
    add_disciples(2);
    slow_cultivation();
    frame(2.0);
    clock().skip_months(12);
    frame(0.0);  // the first month ends; the skipped one begins and waits in its cultivation
    ASSERT_TRUE(vm().is_settling());
    EXPECT_TRUE(vm().is_refresh_held());
    EXPECT_TRUE(services.DiscipleViewModel->is_holding());
    events.clear();

    vm().req_recruit_disciple.emit();  // spirit stones and the roster change while it waits
    EXPECT_TRUE(events.empty());
    frame(0.0);
    EXPECT_EQ(events, (Events{"roster", "list_refresh", "resources", "finished:13", "active:0", "refresh"}));
    expect_all_closed();
}

TEST_F(SettlementTest, MonthSkippedAfterTheListWasReleasedRedrawsTheListOnce) {
    auto disciples = add_disciples(2);
    slow_cultivation();
    // A skip set off by the first month's closing event, and a later handler
    // of the skipped month that changes the roster.
    ScopedConnection skip = vm().month_settle_finished.connect([this](std::int64_t m) {
        if (m == 1) clock().skip_months(1);
    });
    ScopedConnection later = clock().month_changed.connect([this, &disciples](std::int64_t m, double) {
        if (m == 2) roster().set_disciple_status(disciples[0]->id, GameData::DISCIPLE_STATUS::TRAINING);
    });
    frame(2.0);
    events.clear();
    frame(0.0);  // the first month ends; the skipped one arrives and waits
    frame(0.0);  // it begins and waits in its cultivation
    vm().req_recruit_disciple.emit();
    frame(0.0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "list_refresh"), 1);
    EXPECT_EQ(events.back(), "refresh");
    expect_all_closed();
}

TEST_F(SettlementTest, RunsOnWithoutTheDiscipleViewModel) {
    services.DiscipleViewModel.reset();
    frame(2.0);
    EXPECT_EQ(events, (Events{"active:1", "resources", "finished:1", "active:0", "refresh", "month:1"}));
    EXPECT_FALSE(vm().is_settling());
}

TEST_F(SettlementTest, RunsOnWithoutTheRoster) {
    services.DiscipleManager.reset();
    frame(4.0);
    EXPECT_EQ(events, (Events{"active:1", "resources", "finished:1", "active:0", "refresh", "month:1",  //
                              "active:1", "resources", "finished:2", "active:0", "refresh", "month:2"}));
    EXPECT_FALSE(vm().is_settling());
}

TEST_F(SettlementTest, DirectRequestSettlesWithoutTouchingTheCachedDate) {
    clock().total_months = 41;  // not a January: no yearly recruits
    vm().req_monthly_settlement.emit(41, 1.0);
    EXPECT_EQ(events, (Events{"active:1", "resources", "finished:41", "active:0", "refresh"}));
    EXPECT_EQ(vm().cached_total_months, 0);
}

// ---- Finishing an open settlement at once -----------------------------------

TEST_F(SettlementTest, FinishEndsAMonthWaitingBetweenFramesAndLeavesNothingBehind) {
    auto disciples = add_disciples(3);
    std::vector<double> before;
    for (const auto& d : disciples) before.push_back(d->lifespan);
    slow_cultivation();
    frame(2.0);
    events.clear();

    vm().finish_open_settlement();
    EXPECT_EQ(events, (Events{"resources", "finished:1", "active:0", "refresh"}));
    expect_all_closed();
    for (std::size_t i = 0; i < disciples.size(); ++i) {
        EXPECT_NEAR(before[i] - disciples[i]->lifespan, 1.0 / 12.0, 1e-9) << "disciple " << i;
    }

    // The tasks the month had left waiting for later frames do nothing now.
    events.clear();
    frame(0.0);
    frame(0.0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(services.game_loop.waiting_task_count(), 0u);
    for (std::size_t i = 0; i < disciples.size(); ++i) {
        EXPECT_NEAR(before[i] - disciples[i]->lifespan, 1.0 / 12.0, 1e-9) << "disciple " << i;
    }
}

TEST_F(SettlementTest, FinishAlsoSettlesTheSettlementWaitingForItsTurn) {
    add_disciples(2);
    slow_cultivation();
    frame(2.0);
    clock().skip_months(12);
    events.clear();

    vm().finish_open_settlement();
    EXPECT_EQ(events, (Events{"resources", "finished:1", "active:0", "refresh",  //
                              "active:1", "resources", "finished:13", "active:0", "refresh"}));
    expect_all_closed();

    events.clear();
    frame(0.0);
    frame(0.0);
    EXPECT_TRUE(events.empty());
}

TEST_F(SettlementTest, FinishFromInsideAClosingEventRepeatsNoStep) {
    add_disciples(2);
    slow_cultivation();
    frame(2.0);
    clock().skip_months(12);
    // A save that a closing event sets off finishes what is left, once.
    ScopedConnection saver = vm().month_settle_finished.connect([this](std::int64_t) { vm().finish_open_settlement(); });
    events.clear();

    frame(0.0);
    EXPECT_EQ(events, (Events{"resources", "finished:1", "active:0", "refresh",  //
                              "active:1", "resources", "finished:13", "active:0", "refresh"}));
    expect_all_closed();
}

TEST_F(SettlementTest, FinishWithNothingOpenDoesNothing) {
    vm().finish_open_settlement();
    EXPECT_TRUE(events.empty());
    // The next month is settled as usual afterwards.
    frame(2.0);
    EXPECT_EQ(events, (Events{"active:1", "resources", "finished:1", "active:0", "refresh", "month:1"}));
}

TEST_F(SettlementTest, SaveDuringTheWaitStoresTheWholeMonth) {
    ScopedWarningCapture quiet;
    auto disciples = add_disciples(3);
    slow_cultivation();
    frame(2.0);
    ASSERT_TRUE(vm().is_settling());

    ASSERT_TRUE(services.SaveManager->save_game());
    EXPECT_FALSE(vm().is_settling());

    const auto it = fake.files.files.find(std::string(SaveManagerBase::SAVE_PATH));
    ASSERT_NE(it, fake.files.files.end());
    const auto doc = parse_json_text(it->second);
    ASSERT_TRUE(doc.has_value());
    const Variant& saved = (*doc)["disciples"];
    ASSERT_EQ(saved.size(), disciples.size());
    // Every disciple of the month is stored as settled, the last ones too.
    for (std::size_t i = 0; i < disciples.size(); ++i) {
        EXPECT_DOUBLE_EQ(ToolUtils::get_dict_float(saved[i], "lifespan"), disciples[i]->lifespan) << "disciple " << i;
        EXPECT_LT(disciples[i]->lifespan, 100.0);
    }
}

TEST_F(SettlementTest, LoadDuringTheWaitEndsTheOldMonthBeforeTheNewGameArrives) {
    ScopedWarningCapture quiet;
    add_disciples(3);
    ASSERT_TRUE(services.SaveManager->save_to_slot(0));
    slow_cultivation();
    frame(2.0);
    ASSERT_TRUE(vm().is_settling());
    events.clear();

    ASSERT_TRUE(services.SaveManager->load_slot_save(0));
    // The old month ended on the old data, before the save was handed out.
    ASSERT_FALSE(events.empty());
    const auto finished = std::find(events.begin(), events.end(), "finished:1");
    ASSERT_NE(finished, events.end());
    EXPECT_LT(finished - events.begin(), std::find(events.begin(), events.end(), "roster") - events.begin());
    expect_all_closed();

    // The loaded disciples are not touched by what the old month left behind.
    std::vector<double> loaded;
    for (const auto& d : roster().disciples) loaded.push_back(d->lifespan);
    events.clear();
    frame(0.0);
    frame(0.0);
    frame(0.0);
    EXPECT_TRUE(events.empty());
    std::vector<double> after;
    for (const auto& d : roster().disciples) after.push_back(d->lifespan);
    EXPECT_EQ(after, loaded);
}

TEST_F(SettlementTest, RefreshingTheCachesWhileAMonthIsOpenKeepsTheSpiritStonesUntilItsBatchEnds) {
    add_disciples(2);
    slow_cultivation();
    frame(2.0);
    ASSERT_TRUE(services.ResourceManager->is_batch_mode());
    const std::int64_t shown = vm().cached_ling_shi;
    services.ResourceManager->add_ling_shi(500);

    vm().refresh_caches();
    EXPECT_EQ(vm().cached_ling_shi, shown);
    EXPECT_EQ(vm().cached_total_months, 1);

    frame(1.0);  // the month ends (no new one yet); its batch brings the new amount
    EXPECT_FALSE(vm().is_settling());
    EXPECT_EQ(vm().cached_ling_shi, services.ResourceManager->get_ling_shi());
}
