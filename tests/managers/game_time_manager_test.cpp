/*
 * Steps the game clock through the game loop and checks how real seconds become months. Frame time
 * is scaled by the speed and gathered in an accumulator, and two scaled seconds make one month,
 * announced through month_changed. Pausing stops the gathering, while a running settlement lets it
 * go on and holds the months back. The speed buff, month skipping, restoring from a save and the
 * date text are checked against the same clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "common/warning.h"
#include "managers/fixtures.h"
#include "disciple/disciple_data.h"
#include "managers/game_time_manager.h"
#include "viewmodel/main_view_model.h"

namespace {

// A started game whose clock's announcements are recorded.
struct ClockTest : ::testing::Test {
    ClockTest() {
        month_conn = clock().month_changed.connect([this](std::int64_t m, double d) { months.emplace_back(m, d); });
        buff_conn = clock().buff_time_updated.connect([this](double r) { buffs.push_back(r); });
    }
    GameTimeManagerBase& clock() { return *game.services.GameTimeManager; }
    // Goes through the game loop rather than straight to the clock, so the clock's registration
    // with the loop is tested too.
    void frame(double delta) { game.services.game_loop.frame(delta); }
    // Raises just the view model's signal; no settlement really runs, so a test decides when one
    // begins and ends.
    void settlement(bool active) { game.services.MainViewModel->settlement_active_changed.emit(active); }

    TestGame game;
    std::vector<std::pair<std::int64_t, double>> months;
    std::vector<double> buffs;
    // Declared last and so destroyed first: the handlers are disconnected while the lists they
    // write to and the game still exist.
    ScopedConnection month_conn, buff_conn;
};

using Months = std::vector<std::pair<std::int64_t, double>>;

}  // namespace

TEST_F(ClockTest, FrameTurnsEveryWholeTwoSecondsIntoOneMonth) {
    clock().total_months = 40;
    frame(5.0);
    // Five seconds hold two whole months and leave one second. Each month gets its own notice with
    // a step of 1.0, not one notice for both.
    EXPECT_EQ(months, (Months{{41, 1.0}, {42, 1.0}}));
    EXPECT_EQ(clock().total_months, 42);
    EXPECT_DOUBLE_EQ(clock().accumulator(), 1.0);

    frame(1.0);  // the carried second completes the next month
    EXPECT_EQ(months.back(), std::make_pair(std::int64_t{43}, 1.0));
    EXPECT_DOUBLE_EQ(clock().accumulator(), 0.0);
}

TEST_F(ClockTest, SpeedScalesRealSeconds) {
    clock().set_speed_multiplier(3.0);
    // Times 3 this is a hair over two seconds; the tiny addition keeps rounding from leaving it
    // just short.
    frame(2.0 / 3.0 + 1e-9);
    EXPECT_EQ(months.size(), 1u);
    clock().set_speed_multiplier(0.5);
    // At half speed 3.9 seconds count as 1.95, just under a month. The next 0.2 adds 0.1 and
    // crosses the line.
    frame(3.9);
    EXPECT_EQ(months.size(), 1u);
    frame(0.2);
    EXPECT_EQ(months.size(), 2u);
}

TEST_F(ClockTest, RunningSettlementHoldsMonthsBackWithoutLosingThem) {
    settlement(true);
    EXPECT_TRUE(clock().is_settling());
    for (int i = 0; i < 10; ++i) frame(1.5);
    EXPECT_TRUE(months.empty());
    // Ten frames of 1.5 seconds are still gathered in full while the settlement runs.
    EXPECT_DOUBLE_EQ(clock().accumulator(), 15.0);

    settlement(false);
    EXPECT_TRUE(months.empty());  // nothing until the clock's next step
    frame(0.0001);
    // The 15 stored seconds pay out seven months in one frame and leave one second plus the
    // frame's own 0.0001.
    ASSERT_EQ(months.size(), 7u);
    EXPECT_EQ(months.front().first, 1);
    EXPECT_EQ(months.back().first, 7);
    EXPECT_NEAR(clock().accumulator(), 1.0001, 1e-9);
}

TEST_F(ClockTest, FrameWithoutUsableTimeStillReleasesTheHeldMonths) {
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        // A new game for each value, so neither held months nor the buff carry over.
        TestGame g;
        auto& c = *g.services.GameTimeManager;
        Months seen;
        ScopedConnection rec = c.month_changed.connect([&seen](std::int64_t m, double d) { seen.emplace_back(m, d); });
        c.activate_speed_buff();
        g.services.MainViewModel->settlement_active_changed.emit(true);
        g.services.game_loop.frame(2.5);  // 5.0 scaled seconds at the buff's speed
        g.services.MainViewModel->settlement_active_changed.emit(false);
        // Noted before the bad frame, which must release the held months without taking anything
        // off the buff.
        const double buff_left = c.speed_buff_remaining;

        g.services.game_loop.frame(bad);
        EXPECT_EQ(seen, (Months{{1, 1.0}, {2, 1.0}})) << bad;
        // The frame itself counted for nothing.
        EXPECT_DOUBLE_EQ(c.accumulator(), 1.0) << bad;
        EXPECT_DOUBLE_EQ(c.speed_buff_remaining, buff_left) << bad;
    }
}

TEST_F(ClockTest, SettlementThatEndsInsideTheHandlerLetsTheNextMonthFollowInTheSameFrame) {
    // A settlement that runs to its end inside month_changed.
    ScopedConnection quick = clock().month_changed.connect([this](std::int64_t, double) {
        settlement(true);
        settlement(false);
    });
    frame(6.5);
    // The loop tests the settling state again before each month. It is already over by then, so
    // 6.5 seconds give all three months at once.
    EXPECT_EQ(months.size(), 3u);
}

TEST_F(ClockTest, SettlementThatOutlastsTheFrameStopsTheLoopAtTheNextTest) {
    ScopedConnection slow = clock().month_changed.connect([this](std::int64_t, double) { settlement(true); });
    frame(6.5);
    EXPECT_EQ(months, (Months{{1, 1.0}}));
    // One month has been paid for, so 6.5 minus 2 is left over and not lost.
    EXPECT_DOUBLE_EQ(clock().accumulator(), 4.5);
    // Without disconnecting, the next month would start a settlement again and stop the loop after
    // one.
    slow.disconnect();
    settlement(false);
    // 4.5 plus 0.5 makes 5 seconds: two more months, three in total.
    frame(0.5);
    EXPECT_EQ(months.size(), 3u);
}

TEST_F(ClockTest, SkipRaisesOneNoticeEvenWhilePausedOrSettling) {
    clock().total_months = 5;
    clock().set_paused(true);
    settlement(true);
    clock().skip_months(12);
    // From 5 to 17 in one notice whose second value is the number of months passed. Listeners have
    // to use it, since they are not called twelve times.
    EXPECT_EQ(months, (Months{{17, 12.0}}));

    // Zero and negative skips change nothing and stay silent, so a skip cannot turn time back.
    for (std::int64_t nothing : {0, -3}) {
        clock().skip_months(nothing);
        EXPECT_EQ(clock().total_months, 17) << nothing;
    }
    EXPECT_EQ(months.size(), 1u);
}

TEST_F(ClockTest, PausedFramesAdvanceNeitherTimeNorTheBuff) {
    clock().activate_speed_buff();
    EXPECT_TRUE(clock().toggle_pause());
    EXPECT_TRUE(clock().get_is_paused());
    frame(100.0);
    EXPECT_TRUE(months.empty());
    EXPECT_DOUBLE_EQ(clock().accumulator(), 0.0);
    EXPECT_DOUBLE_EQ(clock().speed_buff_remaining, 3600.0);
    EXPECT_FALSE(clock().toggle_pause());
    frame(1.0);
    // The buff runs down in real seconds, although the same frame counts double for the month.
    EXPECT_DOUBLE_EQ(clock().speed_buff_remaining, 3599.0);
    EXPECT_EQ(months.size(), 1u);  // one second at the doubled speed
}

TEST_F(ClockTest, BuffRestartsRatherThanExtends) {
    clock().activate_speed_buff();
    frame(100.0);
    clock().activate_speed_buff();
    EXPECT_DOUBLE_EQ(clock().speed_buff_remaining, 3600.0);
    EXPECT_DOUBLE_EQ(clock().speed_multiplier, 2.0);
    // One notice for each activation; the 100 seconds in between raised none. The second sets the
    // time back to 3600 instead of adding to the 3500 left.
    EXPECT_EQ(buffs, (std::vector<double>{3600.0, 3600.0}));
}

TEST_F(ClockTest, BuffEndingMidFrameCountsTheWholeFrameAtNormalSpeed) {
    clock().activate_speed_buff();
    clock().speed_buff_remaining = 0.5;
    frame(1.0);
    EXPECT_DOUBLE_EQ(clock().speed_buff_remaining, 0.0);
    EXPECT_DOUBLE_EQ(clock().speed_multiplier, 1.0);
    EXPECT_EQ(buffs, (std::vector<double>{3600.0, 0.0}));
    // The frame is not split at the moment the buff ends: 1.0 is gathered, not 1.5. The buff must
    // therefore be counted down before the speed is applied.
    EXPECT_DOUBLE_EQ(clock().accumulator(), 1.0);
    frame(1.0);
    EXPECT_EQ(buffs.size(), 2u);  // the end is announced once, not every frame
}

TEST_F(ClockTest, SpeedChosenDuringTheBuffReplacesItAndFallsToOneWhenItEnds) {
    clock().activate_speed_buff();
    clock().set_speed_multiplier(3.0);
    EXPECT_DOUBLE_EQ(clock().speed_multiplier, 3.0);
    clock().speed_buff_remaining = 0.1;
    frame(0.2);
    // The chosen 3.0 is not kept beyond the buff, because its end sets the speed to one whatever
    // it was.
    EXPECT_DOUBLE_EQ(clock().speed_multiplier, 1.0);
}

TEST_F(ClockTest, UnusableSpeedsAndFramesCannotFreezeOrReverseTime) {
    for (double bad : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        clock().set_speed_multiplier(bad);
        EXPECT_DOUBLE_EQ(clock().speed_multiplier, 1.0) << bad;
    }
    // Positive finite speeds outside the range are pulled to the nearest limit, whereas the
    // unusable ones above leave the speed at 1.0.
    clock().set_speed_multiplier(1e9);
    EXPECT_DOUBLE_EQ(clock().speed_multiplier, GameTimeManagerBase::MAX_SPEED_MULTIPLIER);
    clock().set_speed_multiplier(1e-9);
    EXPECT_DOUBLE_EQ(clock().speed_multiplier, GameTimeManagerBase::MIN_SPEED_MULTIPLIER);

    clock().set_speed_multiplier(1.0);
    frame(1.0);
    for (double bad : {-5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        frame(bad);
    }
    // The second gathered before the bad frames is neither lost nor added to.
    EXPECT_DOUBLE_EQ(clock().accumulator(), 1.0);
    EXPECT_TRUE(months.empty());
}

TEST_F(ClockTest, RestoreReadsTheTimeSection) {
    // One saved section and what the clock must hold after reading it; warns tells whether at
    // least one warning is expected.
    struct Case {
        Variant data;
        std::int64_t months;
        double speed;
        double buff;
        bool warns;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {{{"total_months", 27.0}, {"speed_multiplier", 2}, {"speed_buff_remaining", 100}}, 27, 2.0, 100.0, false},
        {{{"total_months", 27.9}}, 27, 1.0, 0.0, false},
        {Variant::object(), 0, 1.0, 0.0, false},
        {{{"total_months", "三年"}, {"speed_multiplier", "快"}, {"speed_buff_remaining", Variant::array()}},
         0, 1.0, 0.0, true},
        {{{"speed_multiplier", nan}, {"speed_buff_remaining", nan}}, 0, 1.0, 0.0, true},
        // A month count out of its range moves the game in time: it warns.
        {{{"total_months", -40}, {"speed_multiplier", 0.0}, {"speed_buff_remaining", -3.0}}, 0, 1.0, 0.0, true},
        {{{"total_months", -1.0}}, 0, 1.0, 0.0, true},
        {{{"total_months", -1e300}}, 0, 1.0, 0.0, true},
        {{{"total_months", 1e300}, {"speed_multiplier", 500.0}, {"speed_buff_remaining", 1e9}},
         DiscipleData::MAX_MONTH_COUNT, GameTimeManagerBase::MAX_SPEED_MULTIPLIER, 3600.0, true},
        {{{"speed_multiplier", -1.5}}, 0, 1.0, 0.0, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ScopedWarningCapture warnings;
        // A month count that no case expects, so a restore that skips a missing or bad value is
        // noticed. Speed and buff carry over from the case before: the second case has to clear
        // the first one's 2.0 and 100.
        clock().total_months = 99;
        clock().restore_data(cases[i].data);
        EXPECT_EQ(clock().total_months, cases[i].months) << i;
        EXPECT_DOUBLE_EQ(clock().speed_multiplier, cases[i].speed) << i;
        EXPECT_DOUBLE_EQ(clock().speed_buff_remaining, cases[i].buff) << i;
        EXPECT_EQ(!warnings.warnings().empty(), cases[i].warns) << i;
    }
}

TEST_F(ClockTest, RestoreKeepsTheRunningStateAndRaisesNothing) {
    clock().set_paused(true);
    clock().set_paused(false);
    // Leaves 1.5 seconds gathered, short of a month, to show that restoring does not touch the
    // accumulator.
    frame(1.5);
    clock().set_paused(true);
    settlement(true);
    clock().restore_data({{"total_months", 30}, {"speed_buff_remaining", 50.0}});
    EXPECT_TRUE(clock().is_paused);
    EXPECT_TRUE(clock().is_settling());
    EXPECT_DOUBLE_EQ(clock().accumulator(), 1.5);
    EXPECT_TRUE(months.empty());
    EXPECT_TRUE(buffs.empty());
}

TEST_F(ClockTest, DateOfTheMonthCount) {
    struct Case {
        std::int64_t months;
        std::int64_t year, month;
        const char* text;
    };
    // The count starts at zero while years and months start at one. 1205 is 100 times 12 plus 5,
    // so year 101, month 6; 23 is still December of year 2.
    for (const Case& c : {Case{0, 1, 1, "第1年1月"}, Case{23, 2, 12, "第2年12月"}, Case{24, 3, 1, "第3年1月"},
                          Case{1205, 101, 6, "第101年6月"}}) {
        clock().total_months = c.months;
        EXPECT_EQ(clock().get_current_year(), c.year) << c.months;
        EXPECT_EQ(clock().get_current_month(), c.month) << c.months;
        EXPECT_EQ(clock().get_time_string(), c.text) << c.months;
        EXPECT_EQ(clock().is_january(), c.month == 1) << c.months;
    }
}

TEST(Clock, RunsWithoutAMainViewModel) {
    FakePlatform fake;
    Services services(fake.platform());
    // Removed before the clock is built and started, so it must cope with having no settlement
    // signal to listen to.
    services.MainViewModel.reset();
    GameTimeManagerBase clock(services);
    clock.start();
    int raised = 0;
    ScopedConnection c = clock.month_changed.connect([&](std::int64_t, double) { ++raised; });
    clock.process_frame(4.0);
    EXPECT_EQ(raised, 2);
    EXPECT_FALSE(clock.is_settling());
}

// The month count of a save is held within what the records' age arithmetic
// takes; the clock stops there rather than run past it.
TEST_F(ClockTest, TheMonthCountStopsAtTheTopOfItsRange) {
    // The huge value does not fit a 64-bit integer, so it has to be limited before it is
    // converted.
    clock().restore_data({{"total_months", 1e300}});
    EXPECT_EQ(clock().total_months, DiscipleData::MAX_MONTH_COUNT);
    // Ten seconds would be five months. At the top neither the frame nor the skip may move the
    // count or raise a notice.
    frame(10.0);
    clock().skip_months(5);
    EXPECT_EQ(clock().total_months, DiscipleData::MAX_MONTH_COUNT);
    EXPECT_TRUE(months.empty());
}
