/*
 * Builds the full set of services on a fake platform and checks how it starts, that two sets stay
 * independent, and in which order the handlers of one month change run.
 */
#include <gtest/gtest.h>

#include "common/platform_fakes.h"
#include "managers/game_time_manager.h"
#include "managers/skill_manager.h"
#include "services.h"
#include "viewmodel/main_view_model.h"

TEST(Services, BuildsEveryServiceBeforeStartingAny) {
    FakePlatform fake;
    Services services(fake.platform());
    ASSERT_NE(services.GameTimeManager, nullptr);
    ASSERT_NE(services.SkillManager, nullptr);
    EXPECT_FALSE(services.started());
    services.start_all();
    EXPECT_TRUE(services.started());
    services.start_all();  // a second call starts nothing twice
    // Comparing addresses shows that services use the platform's own generator, not a copy.
    EXPECT_EQ(&services.random, &fake.random);
}

TEST(Services, EachContextHasItsOwnRunTimeFields) {
    FakePlatform fake_a, fake_b;
    Services a(fake_a.platform());
    Services b(fake_b.platform());
    a.GameData.last_recruit_year = 12;
    a.GameData.global_grid_column_count = 6;
    // Writing to one context must leave the other at its defaults, which shared static fields
    // would not.
    EXPECT_EQ(b.GameData.last_recruit_year, -1);
    EXPECT_EQ(b.GameData.global_grid_column_count, 0);
}

TEST(Services, TheSettlementRunsBeforeLaterMonthHandlers) {
    FakePlatform fake;
    Services services(fake.platform());
    services.start_all();
    std::vector<std::string> order;
    services.MainViewModel->month_settle_finished.connect(
        [&](std::int64_t months) { order.push_back("settled " + std::to_string(months)); });
    // Connected after start_all(), so this handler comes behind the view model's.
    services.GameTimeManager->month_changed.connect(
        [&](std::int64_t months, double) { order.push_back("screen sees " + std::to_string(months)); });
    // One frame of 2.0 brings exactly one month; a second would add more entries.
    services.game_loop.frame(2.0);
    // An empty roster settles inside the view model's own handler, which
    // subscribed first.
    EXPECT_EQ(order, (std::vector<std::string>{"settled 1", "screen sees 1"}));
}
