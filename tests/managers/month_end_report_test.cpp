/*
 * Checks how a month-end result becomes log lines: the fixture puts two disciples in the roster,
 * the tests hand result Variants to the report, and the outcome is read from the view after a
 * flush or straight from the log's queue.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/palette.h"
#include "managers/disciple_manager.h"
#include "managers/fixtures.h"
#include "managers/month_end_report.h"

namespace {

struct MonthEndReportTest : ::testing::Test {
    MonthEndReportTest() {
        for (auto [id, name] : {std::pair<std::int64_t, const char*>{1, "沈青"}, {2, "顾白"}}) {
            auto d = std::make_shared<DiscipleData>(&game.services, id, name, std::vector<int>{0},
                                                    std::vector<TalentEntry>{}, "凡体", 0, "男");
            game.services.DiscipleManager->add_disciple(d);
        }
        // Flush before clearing: whatever the setup logged leaves the queue first and the view
        // second, so a test sees its own lines alone.
        game.services.LogManager->flush();
        game.view.lines.clear();
    }
    LoggedGame game;
};

}  // namespace

TEST_F(MonthEndReportTest, OneLinePerBookOfADiscipleStillInTheRoster) {
    // Five entries, two lines: id 99 is not in the roster, one book has an empty name, and the
    // last master entry is a bare string.
    const Variant result = {
        {"masters_learned",
         {{{"disciple_id", 1}, {"skill_id", "skill_a"}, {"skill_name", "太虚心经"}},
          {{"disciple_id", 99}, {"skill_id", "skill_b"}, {"skill_name", "无主心法"}},
          {{"disciple_id", 2.0}, {"skill_id", "skill_c"}, {"skill_name", ""}},
          "坏条目"}},
        {"martials_learned", {{{"disciple_id", 2}, {"martial_id", "martial_a"}, {"skill_name", "流云剑"}}}},
    };
    MonthEndReport::write_learned_lines(game.services, result);
    game.services.LogManager->flush();
    EXPECT_EQ(game.view.texts(), (std::vector<std::string>{"沈青 参悟习得《太虚心经》！", "顾白 参悟习得《流云剑》！"}));
    for (const auto& line : game.view.lines) {
        EXPECT_EQ(line.type, "disciple");
        EXPECT_EQ(line.color, UiStyleManager::C_SCENE_LOG_SUCCESS);
    }
}

TEST_F(MonthEndReportTest, MalformedOrEmptyResultWritesNothing) {
    // Wrong shapes at both levels: an array for the whole result, then a string and a number where
    // a list belongs.
    for (const Variant& result : {Variant::object(), Variant::array(), Variant{{"masters_learned", "无"}},
                                  Variant{{"masters_learned", Variant::array()}, {"martials_learned", 3}}}) {
        MonthEndReport::write_learned_lines(game.services, result);
    }
    // The pavilion is not there yet: the month's end passes without a line.
    MonthEndReport::on_month_settle_finished(game.services, 12);
    EXPECT_TRUE(game.services.LogManager->queued_entries().empty());
}
