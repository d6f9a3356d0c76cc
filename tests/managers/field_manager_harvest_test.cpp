/*
 * Runs the herb garden inside a started game and follows its monthly settlement from growth
 * through harvest to replanting, then its saving and loading. Growth needs a keeper from the
 * roster who can serve, and the building level decides how many fields there are, so the tests set
 * the level first, then post the keeper, then plant. Results are checked in several places at
 * once: the returned dictionary, the stock of herbs, the queued log lines and the garden's
 * signals.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/json_text.h"
#include "common/platform_fakes.h"
#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_core.h"
#include "data/palette.h"
#include "managers/alchemy_manager.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

namespace GS = GameData::DISCIPLE_STATUS;
using GameData::BUILDING_TYPE::LING_FIELD;

namespace {

// A started game with its own garden and roster.
struct Game {
    // Kept apart from the test fixture so that one test can run two independent games side by
    // side.
    Game() { services.start_all(); }

    FieldManagerBase& garden() { return *services.FieldManager; }
    DiscipleManagerBase& roster() { return *services.DiscipleManager; }

    std::shared_ptr<DiscipleData> add(std::int64_t id, int realm = 0, std::string name = "林宸") {
        auto d = std::make_shared<DiscipleData>(&services, id, std::move(name), std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        d->realm = realm;
        // The realm was written directly after construction, so attributes worked out earlier are
        // marked stale before the roster gets the record.
        d->mark_attr_cache_dirty();
        EXPECT_TRUE(roster().add_disciple(d));
        return d;
    }

    void set_garden_level(int level) {
        // Writing the level into the table tells nobody, so the signal is raised by hand for the
        // garden to hear of it.
        services.BuildingManager->buildings[LING_FIELD] = level;
        services.BuildingManager->building_level_changed.emit(LING_FIELD, level);
    }

    // Posts a keeper of that realm and plants each herb in its field.
    std::shared_ptr<DiscipleData> tend(int realm, const std::vector<std::string>& crops) {
        // The keeper always takes id 1, so a test that calls this must not add a record 1 of its
        // own. The garden must already have a field for each herb, or the planting below fails.
        auto d = add(1, realm, "韩立");
        EXPECT_TRUE(garden().assign_disciple(1)["ok"].get<bool>());
        for (std::size_t i = 0; i < crops.size(); ++i) {
            EXPECT_TRUE(garden().plant_crop(static_cast<int>(i), crops[i])["ok"].get<bool>()) << crops[i];
        }
        return d;
    }

    std::int64_t months_left(int i) { return ToolUtils::get_dict_int(garden().get_field_data(i), "growth_months_left"); }
    std::int64_t herbs(const char* id) { return services.ResourceManager->get_item_count(id); }
    // Give it a size taken from log_size before the step under test; what comes back is what that
    // step logged.
    std::vector<std::string> log_since(std::size_t from) const {
        std::vector<std::string> out;
        const auto& q = services.LogManager->queued_entries();
        for (std::size_t i = from; i < q.size(); ++i) out.push_back(q[i]["text"].get<std::string>());
        return out;
    }
    std::size_t log_size() const { return services.LogManager->queued_entries().size(); }

    // The services are built from the fake platform, so it has to be declared before them.
    FakePlatform fake;
    Services services{fake.platform()};
};

struct FieldHarvestTest : ::testing::Test, Game {
    // Game is a base class and is built before this body runs, so the services are already started
    // when the signals are connected.
    FieldHarvestTest() {
        garden().field_data_changed.connect([this] { ++data_changed; });
        garden().field_harvested.connect(
            [this](int i, const std::string& crop, int n) { harvested.emplace_back(i, crop, n); });
        garden().field_planted.connect([this](int i, const std::string&, int) { planted.push_back(i); });
    }
    int data_changed = 0;
    std::vector<std::tuple<int, std::string, int>> harvested;
    std::vector<int> planted;
};

// The numbers are passed as variants so that a test can give them as integers or as reals. The
// paused flag is always saved as true, which lets a test see whether a load works out the pause
// anew.
Variant saved_field(Variant index, const char* crop, Variant left, Variant total, bool planting, bool ready) {
    return Variant({{"field_index", std::move(index)},
                    {"crop_id", crop},
                    {"growth_months_left", std::move(left)},
                    {"total_growth_months", std::move(total)},
                    {"is_planting", planting},
                    {"is_ready", ready},
                    {"is_paused", true}});
}

}  // namespace

// ---------------------------------------------------------------------------
// Harvest and replanting.
// ---------------------------------------------------------------------------

TEST_F(FieldHarvestTest, AOneMonthHerbYieldsAtEverySettlementAndIsReplanted) {
    tend(0, {"ling_cao_basic"});
    for (int month = 1; month <= 3; ++month) {
        const std::size_t log_from = log_size();
        const Variant result = garden().monthly_settle();
        // The whole dictionary is compared, so an extra or missing key fails as well. Each
        // harvested item has the same shape as the answer of a single harvest.
        EXPECT_EQ(result, Variant({{"harvested_count", 1},
                                   {"harvested_items", Variant::array({Variant({{"ok", true},
                                                                                {"reason", ""},
                                                                                {"crop_id", "ling_cao_basic"},
                                                                                {"amount", 1}})})}}));
        // Every settlement yields one herb, so the stock equals the number of months passed.
        EXPECT_EQ(herbs("ling_cao_basic"), month);
        // Harvest and replanting happen in the same settlement, in this order, which is why no
        // month is lost between two crops.
        EXPECT_EQ(log_since(log_from), (std::vector<std::string>{"第1块灵田的普通灵草成熟了，收获×1",
                                                                 "第1块灵田开始种植普通灵草，预计1个月后成熟"}));
        EXPECT_EQ(LogManagerBase::entry_color(services.LogManager->queued_entries()[log_from]),
                  UiStyleManager::C_SCENE_LOG_GOLD);
    }
    EXPECT_EQ(harvested.size(), 3u);
    EXPECT_EQ(harvested.back(), std::make_tuple(0, std::string("ling_cao_basic"), 1));
    EXPECT_EQ(garden().get_field_data(0)["is_planting"], true);
    EXPECT_EQ(garden().get_field_data(0)["is_ready"], false);
}

TEST_F(FieldHarvestTest, AThreeMonthHerbCountsDownAndRipensAtTheThirdSettlement) {
    // The second herb needs a second field, so the level is raised before anything is planted.
    set_garden_level(2);
    tend(0, {"longevity_grass_yellow", "ling_cao_basic"});
    data_changed = 0;
    harvested.clear();

    // Field 0 counts 3, 2, 1 over two settlements and ripens at the third, while field 1 needs one
    // month and ripens each time.
    garden().monthly_settle();
    EXPECT_EQ(months_left(0), 2);
    garden().monthly_settle();
    EXPECT_EQ(months_left(0), 1);
    // Field 1 ripened each time; field 0 only grew.
    EXPECT_EQ(harvested.size(), 2u);

    harvested.clear();
    data_changed = 0;
    const Variant third = garden().monthly_settle();
    EXPECT_EQ(third["harvested_count"], 2);
    // The harvest goes through the fields in order, so field 0 is reported first.
    EXPECT_EQ(std::get<1>(harvested.at(0)), "longevity_grass_yellow");
    // Back at the full three months: the field was replanted in the settlement that harvested it.
    EXPECT_EQ(months_left(0), 3);
    EXPECT_EQ(herbs("longevity_grass_yellow"), 1);
    // Per field: the harvest's and the replanting's notices; then one closing.
    EXPECT_EQ(data_changed, 2 * 2 + 1);
}

TEST_F(FieldHarvestTest, FieldsThatOnlyGrowRaiseNoEvent) {
    tend(0, {"longevity_grass_yellow"});
    data_changed = 0;
    EXPECT_EQ(garden().monthly_settle(), Variant({{"harvested_count", 0}, {"harvested_items", Variant::array()}}));
    // The count did fall from 3 to 2, but without a signal, so a listener cannot learn of plain
    // growth from this event.
    EXPECT_EQ(data_changed, 0);
}

TEST_F(FieldHarvestTest, APausedGardenStandsStill) {
    tend(0, {"longevity_grass_yellow"});
    garden().remove_disciple();
    // Taking the keeper away may raise notices of its own, so the count starts after it. Four
    // settlements would have been enough to ripen a three-month herb, yet the months left stay at
    // 3.
    data_changed = 0;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(garden().monthly_settle()["harvested_count"], 0);
    EXPECT_EQ(months_left(0), 3);
    EXPECT_EQ(data_changed, 0);
}

TEST_F(FieldHarvestTest, AKeeperWhoDiedUnnoticedStopsGrowthAtTheSettlement) {
    auto d = tend(0, {"ling_cao_basic"});
    d->is_dead = true;  // nothing told the garden
    // The flag was written directly, so the garden still believes it has a keeper. The settlement
    // has to look at him again before anything grows.
    EXPECT_FALSE(garden().is_paused());
    data_changed = 0;

    EXPECT_EQ(garden().monthly_settle()["harvested_count"], 0);
    EXPECT_TRUE(garden().is_paused());
    EXPECT_EQ(garden().get_field_data(0)["is_paused"], true);
    // The check comes before growth: with one month left, the herb would otherwise have been
    // harvested in this settlement.
    EXPECT_EQ(months_left(0), 1);
    EXPECT_EQ(herbs("ling_cao_basic"), 0);
    EXPECT_EQ(data_changed, 1);  // the pause shows
    // The dead keeper keeps his status: the garden set none.
    EXPECT_EQ(d->disciple_status, GS::FIELD_WORK);
}

TEST_F(FieldHarvestTest, ASkipOfSeveralMonthsGrowsTheHerbsOneMonth) {
    tend(0, {"longevity_grass_yellow"});
    services.GameTimeManager->skip_months(5);
    // The frames have zero length, so no game time is added beyond the skip itself. The count goes
    // from 3 to 2 and not down by five.
    for (int i = 0; i < 4; ++i) services.game_loop.frame(0.0);
    EXPECT_EQ(months_left(0), 2);
}

TEST_F(FieldHarvestTest, HarvestRefusals) {
    tend(0, {"longevity_grass_yellow"});
    const Variant refused = garden().harvest_field(0);
    // A refusal has the same four keys as a success, with an empty herb and an amount of zero, so
    // callers can read them without checking first.
    EXPECT_EQ(refused, Variant({{"ok", false}, {"reason", "灵草尚未成熟"}, {"crop_id", ""}, {"amount", 0}}));
    // There is a single field here, so index 1 is just past the end, and a negative index gets the
    // same answer.
    EXPECT_EQ(ToolUtils::get_dict_string(garden().harvest_field(1), "reason"), "灵田不存在");
    EXPECT_EQ(ToolUtils::get_dict_string(garden().harvest_field(-1), "reason"), "灵田不存在");
    EXPECT_TRUE(harvested.empty());
    EXPECT_EQ(herbs("longevity_grass_yellow"), 0);
}

TEST_F(FieldHarvestTest, ARipeFieldIsHarvestedWithoutAKeeperAndStaysEmpty) {
    // Restores a ripe herb with no keeper, a state the settlement would not leave behind in a
    // tended garden, since it harvests what ripens.
    garden().restore_data(Variant({{"current_disciple_id", -1},
                                   {"fields", Variant::array({saved_field(0, "ling_cao_fine", 0, 3, true, true)})}}));
    ASSERT_TRUE(garden().is_paused());
    planted.clear();
    const std::size_t log_from = log_size();

    const Variant answer = garden().harvest_field(0);
    EXPECT_EQ(answer, Variant({{"ok", true}, {"reason", ""}, {"crop_id", "ling_cao_fine"}, {"amount", 1}}));
    EXPECT_EQ(herbs("ling_cao_fine"), 1);
    // Replanting needs a keeper, harvesting does not. The field is therefore cleared and stays
    // clear, with neither a planting signal nor a second log line.
    EXPECT_EQ(garden().get_field_data(0)["is_planting"], false);
    EXPECT_TRUE(planted.empty());
    EXPECT_EQ(log_since(log_from), (std::vector<std::string>{"第1块灵田的百年灵草成熟了，收获×1"}));
}

// ---------------------------------------------------------------------------
// Saved state.
// ---------------------------------------------------------------------------

TEST(FieldSaveTest, ARoundTripThroughTheSaveTextRestoresKeeperAndFields) {
    Game before;
    before.set_garden_level(3);
    before.tend(10, {"ling_cao_fine", "ling_cao_basic"});
    // One settlement moves the garden off its starting state, so the save holds growth in
    // progress.
    before.garden().monthly_settle();
    const Variant doc = {{"buildings", before.services.BuildingManager->get_save_data()},
                         {"disciples", before.roster().get_save_data()},
                         {"field", before.garden().get_save_data()}};
    EXPECT_EQ(doc["field"]["current_disciple_id"], 1);
    ASSERT_EQ(doc["field"]["fields"].size(), 3u);
    // Going through real text matters, because numbers can come back in another form than they
    // were written, and the loads have to accept that.
    const auto text = parse_json_text(to_json_text(doc));
    ASSERT_TRUE(text.has_value());

    Game after;
    ScopedWarningCapture capture;
    // The order is needed: the building level gives the number of fields, and the keeper must be
    // in the roster before the garden can look for him.
    after.services.BuildingManager->restore_data((*text)["buildings"]);
    after.roster().restore_data((*text)["disciples"]);
    ASSERT_EQ(after.roster().get_disciple(1)->disciple_status, GS::IDLE);  // statuses are not saved
    after.garden().restore_data((*text)["field"]);

    EXPECT_TRUE(capture.warnings().empty());
    EXPECT_EQ(after.garden().get_current_disciple_id(), 1);
    // The roster loaded him as idle, so it is the garden's load that puts him back to work.
    EXPECT_EQ(after.roster().get_disciple(1)->disciple_status, GS::FIELD_WORK);
    EXPECT_FALSE(after.garden().is_paused());
    EXPECT_EQ(after.garden().get_save_data(), before.garden().get_save_data());
    // And it grows on from where it was.
    after.garden().monthly_settle();
    // Both games take one more month. Equal saves afterwards show that nothing that matters for
    // growth was lost on the way.
    before.garden().monthly_settle();
    EXPECT_EQ(after.garden().get_save_data(), before.garden().get_save_data());
}

TEST_F(FieldHarvestTest, RestoringPutsTheKeeperBackOnlyWhenHeCanServe) {
    add(1);
    add(2);
    ASSERT_TRUE(roster().set_disciple_status(2, GS::DEAD));
    add(3);
    ASSERT_TRUE(roster().set_disciple_status(3, GS::HEAL));
    add(4);
    ASSERT_TRUE(roster().set_disciple_status(4, GS::MINE_GUARD));
    add(5);  // an alchemist: the same status as a keeper, another post
    // He has the same status a keeper would have, so a check of the status alone cannot tell
    // whether he already serves elsewhere.
    ASSERT_TRUE(services.AlchemyManager->assign_alchemist(0, 5));

    struct Case {
        double saved_id;
        std::int64_t keeper;
        int status_after;  // of the saved disciple; -1 when he is not in the roster
    };
    // The cases run on one garden, one after another. The first fills the post, and the second
    // names nobody in the roster and must send that keeper back to idle. The others name a dead, a
    // healing, a guarding and an otherwise employed disciple and then a negative id; all of them
    // leave the post empty.
    for (const Case& c : {Case{1.0, 1, GS::FIELD_WORK}, Case{9.0, -1, -1}, Case{2.0, -1, GS::DEAD},
                          Case{3.0, -1, GS::HEAL}, Case{4.0, -1, GS::MINE_GUARD}, Case{5.0, -1, GS::FIELD_WORK},
                          Case{-5.0, -1, -1}}) {
        garden().restore_data(Variant({{"current_disciple_id", c.saved_id}, {"fields", Variant::array()}}));
        EXPECT_EQ(garden().get_current_disciple_id(), c.keeper) << c.saved_id;
        EXPECT_EQ(garden().is_paused(), c.keeper < 0) << c.saved_id;
        const auto d = roster().get_disciple(static_cast<std::int64_t>(c.saved_id));
        // A disciple who is turned down keeps the status he had; the load may not change it.
        EXPECT_EQ(d ? d->disciple_status : -1, c.status_after) << c.saved_id;
    }
    // The keeper of the garden that was replaced went back to idle, and a
    // freed post is open again.
    EXPECT_EQ(roster().get_disciple(1)->disciple_status, GS::IDLE);
    EXPECT_TRUE(garden().assign_disciple(1)["ok"].get<bool>());
    // The alchemist still has his furnace, so the refused load did not pull him off his post.
    EXPECT_EQ(services.AlchemyManager->find_alchemist_furnace(5), 0);
}

TEST_F(FieldHarvestTest, SavedFieldsAreRenumberedByPositionAndCheckedEntryByEntry) {
    set_garden_level(3);
    add(1);
    // Four entries for three fields. The first carries number 7 at position 0, the second is no
    // dictionary, the third names a herb that is refused, and the fourth lies beyond the garden.
    const Variant saved = Variant::array({
        saved_field(7.0, "ling_cao_basic", 1.0, 1.0, true, false),
        "junk",
        saved_field(2.0, "poison_weed", 2.0, 3.0, true, false),
        saved_field(3.0, "ling_cao_basic", 1.0, 1.0, true, false),
    });
    ScopedWarningCapture capture;
    garden().restore_data(Variant({{"current_disciple_id", 1.0}, {"fields", saved}}));

    ASSERT_EQ(garden().get_all_fields().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(garden().get_field_data(i)["field_index"], i);
    EXPECT_EQ(garden().get_field_data(0)["crop_id"], "ling_cao_basic");
    // Saved as paused, but the keeper was put back to work, so the pause follows from him and not
    // from the saved flag.
    EXPECT_EQ(garden().get_field_data(0)["is_paused"], false);
    EXPECT_EQ(garden().get_field_data(1)["is_planting"], false);
    EXPECT_EQ(garden().get_field_data(2)["is_planting"], false);
    EXPECT_TRUE(capture.contains("[读档] 灵田编号与位置不符"));
    EXPECT_TRUE(capture.contains("[读档] 第2块灵田条目不是字典"));
    EXPECT_TRUE(capture.contains("[读档] 灵田种植的灵草无效"));
    // One warning for each of the first three entries; the surplus fourth is dropped silently.
    EXPECT_EQ(capture.warnings().size(), 3u);

    // Commands reach the field the player sees.
    const std::size_t log_from = log_size();
    EXPECT_TRUE(garden().plant_crop(1, "ling_cao_basic")["ok"].get<bool>());
    EXPECT_EQ(log_since(log_from), (std::vector<std::string>{"第2块灵田开始种植普通灵草，预计1个月后成熟"}));
    // Field 0 came from the save with one month left and field 1 was just planted with a one-month
    // herb, so both ripen now. Field 2 is empty.
    EXPECT_EQ(garden().monthly_settle()["harvested_count"], 2);
}

TEST_F(FieldHarvestTest, ASaveOfABiggerGardenKeepsTheFirstFields) {
    set_garden_level(3);
    const std::vector<const char*> crops = {"ling_cao_basic", "ling_cao_fine", "ling_cao_thousand",
                                            "ling_cao_immortal", "longevity_grass_yellow"};
    Variant saved = Variant::array();
    // The saved numbers match the positions here, so cutting the list from five to three is the
    // only thing the load has to do, and that gives no warning.
    for (std::size_t i = 0; i < crops.size(); ++i) saved.push_back(saved_field(i, crops[i], 2, 3, true, false));
    ScopedWarningCapture capture;
    garden().restore_data(Variant({{"current_disciple_id", -1}, {"fields", saved}}));
    ASSERT_EQ(garden().get_all_fields().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(garden().get_field_data(i)["crop_id"], crops[i]);
    EXPECT_TRUE(capture.warnings().empty());
}

TEST_F(FieldHarvestTest, AnEmptySectionGivesAnEmptyGardenOfTheLevelsSize) {
    set_garden_level(2);
    // Starts from a garden with a keeper and a crop, so the load has something to clear away.
    tend(0, {"ling_cao_basic"});
    data_changed = 0;
    garden().restore_data(Variant::object());
    // A missing keeper entry counts as no keeper, and missing fields give empty ones, as many as
    // the building level allows.
    EXPECT_EQ(garden().get_current_disciple_id(), -1);
    EXPECT_TRUE(garden().is_paused());
    ASSERT_EQ(garden().get_all_fields().size(), 2u);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(garden().get_field_data(i)["is_planting"], false);
    // The whole load is announced by one notice, however many fields it resets.
    EXPECT_EQ(data_changed, 1);
    EXPECT_EQ(garden().get_save_data()["current_disciple_id"], -1);
}
