/*
 * Drives the herb garden through a started set of services on a fake platform and checks what it
 * answers, stores, logs and announces. A test sets the building level or fills the roster, asks
 * the garden to post a keeper, plant or clear, then compares the returned dictionary, the field
 * records and the recorded signals. Garden and roster both act on a disciple's status, so the
 * keeper tests look at the two sides together. Planting needs a posted keeper, which is why tests
 * post one first; clearing does not.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/color.h"
#include "common/platform_fakes.h"
#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "data/palette.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/log_manager.h"
#include "services.h"

namespace GS = GameData::DISCIPLE_STATUS;
using GameData::BUILDING_TYPE::LING_FIELD;

namespace {

// gtest builds a new fixture for each test, so no keeper, herb or count carries over. Tests set
// data_changed back to 0 or clear released after their setup, so that an expected count covers
// just the step under test.
struct FieldKeeperTest : ::testing::Test {
    FieldKeeperTest() {
        // The signals are connected after start-up, so whatever the services raise while starting
        // is not counted.
        services.start_all();
        garden().field_data_changed.connect([this] { ++data_changed; });
        // The field index arrives zero-based here, while the log line for the same planting counts
        // from one.
        garden().field_planted.connect(
            [this](int i, const std::string& crop, int months) { planted.emplace_back(i, crop, months); });
        garden().field_disciple_released.connect([this](std::int64_t id) { released.push_back(id); });
    }

    // Dereferences the service pointer on each call, so a test that resets a manager must not use
    // its accessor afterwards.
    FieldManagerBase& garden() { return *services.FieldManager; }
    DiscipleManagerBase& roster() { return *services.DiscipleManager; }

    // Puts a disciple who can be posted at once into the roster. The shared pointer is returned so
    // that a test can still read the record's status after the roster or the garden has changed
    // it.
    std::shared_ptr<DiscipleData> add(std::int64_t id, int realm = 0, std::string name = "林宸") {
        auto d = std::make_shared<DiscipleData>(&services, id, std::move(name), std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        // The realm is written straight into the finished record, so the attribute cache has to be
        // marked stale by hand.
        d->realm = realm;
        d->mark_attr_cache_dirty();
        EXPECT_TRUE(roster().add_disciple(d));
        return d;
    }

    // The level as an upgrade leaves it: stored, then announced.
    void set_garden_level(int level) {
        // Storing comes first: a listener that looks the level up while handling the signal must
        // find the new value.
        services.BuildingManager->buildings[LING_FIELD] = level;
        services.BuildingManager->building_level_changed.emit(LING_FIELD, level);
    }

    // This fixture registers no log view; the tests read the lines from the queue and compare its
    // size before and after a step.
    const std::vector<Variant>& log() const { return services.LogManager->queued_entries(); }
    std::string last_log() const { return log().empty() ? "" : log().back()["text"].get<std::string>(); }
    // Needs at least one queued line, since back() on an empty vector is undefined. last_log() has
    // its own answer for the empty case.
    Color last_color() const { return LogManagerBase::entry_color(log().back()); }

    std::string reason_of(const Variant& answer) { return ToolUtils::get_dict_string(answer, "reason"); }
    const Variant& field(int i) { return garden().get_field_data(i); }

    // Must stay above services: members are built in order and destroyed in reverse, so the
    // platform exists before the services take it and outlives them.
    FakePlatform fake;
    Services services{fake.platform()};
    int data_changed = 0;
    std::vector<std::tuple<int, std::string, int>> planted;
    std::vector<std::int64_t> released;
};

}  // namespace

// ---------------------------------------------------------------------------
// Fields by garden level.
// ---------------------------------------------------------------------------

TEST_F(FieldKeeperTest, ANewGardenHasOneEmptyPausedField) {
    EXPECT_EQ(garden().get_field_count(), 1);
    ASSERT_EQ(garden().get_all_fields().size(), 1u);
    // Comparing the whole record also pins its set of keys; an added or renamed key fails here,
    // not just a changed value.
    EXPECT_EQ(field(0), Variant({{"field_index", 0},
                                 {"crop_id", ""},
                                 {"growth_months_left", 0},
                                 {"total_growth_months", 0},
                                 {"is_planting", false},
                                 {"is_ready", false},
                                 {"is_paused", true}}));
    EXPECT_TRUE(garden().is_paused());
    EXPECT_EQ(garden().get_current_disciple_id(), -1);
    EXPECT_EQ(garden().get_current_disciple(), nullptr);
    EXPECT_EQ(garden().get_max_crop_tier(), 0);
    // An index past either end answers an empty object instead of failing, so callers can tell a
    // missing field from an empty one, which has all its keys.
    EXPECT_EQ(field(1), Variant::object());
    EXPECT_EQ(field(-1), Variant::object());
}

TEST_F(FieldKeeperTest, UpgradesAppendEmptyFieldsAndKeepTheHerbs) {
    add(1);
    // A keeper is needed twice here: planting is refused without one, and the appended field is
    // later expected to be running.
    ASSERT_TRUE(garden().assign_disciple(1)["ok"].get<bool>());
    set_garden_level(3);
    ASSERT_EQ(garden().get_all_fields().size(), 3u);
    ASSERT_TRUE(garden().plant_crop(2, "ling_cao_basic")["ok"].get<bool>());

    // The setup raised changes of its own; from here one upgrade must raise exactly one, however
    // it rebuilds the list.
    data_changed = 0;
    set_garden_level(4);
    EXPECT_EQ(data_changed, 1);
    ASSERT_EQ(garden().get_all_fields().size(), 4u);
    // The stored index has to match the position after the list has grown, because lookups go by
    // position.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(field(i)["field_index"], i);
    EXPECT_EQ(field(2)["crop_id"], "ling_cao_basic");
    EXPECT_EQ(field(3)["is_planting"], false);
    // The new field takes the garden's running state.
    EXPECT_EQ(field(3)["is_paused"], false);

    // Shrinking drops fields from the end, herbs and all.
    set_garden_level(2);
    EXPECT_EQ(garden().get_all_fields().size(), 2u);
    set_garden_level(3);
    // Index 2 held a herb before the cut to two fields. Growing back to three makes a blank record
    // there, so a lost herb does not return.
    EXPECT_EQ(field(2)["is_planting"], false);

    // Other buildings leave the garden alone.
    data_changed = 0;
    // The level 9 is far from the garden's 3, so a handler that ignored the building type would
    // show up in the field count.
    services.BuildingManager->building_level_changed.emit(GameData::BUILDING_TYPE::MAIN_HALL, 9);
    EXPECT_EQ(garden().get_all_fields().size(), 3u);
    EXPECT_EQ(data_changed, 0);
}

TEST_F(FieldKeeperTest, ALevelOutsideTheTableStillGivesOneField) {
    // Values below and above the level table, stored without a signal: the count is asked for
    // directly and falls back to one field.
    for (int level : {0, -3, 10}) {
        services.BuildingManager->buildings[LING_FIELD] = level;
        EXPECT_EQ(garden().get_field_count(), 1) << level;
    }
    // With no building manager at all the same fallback of one field applies.
    services.BuildingManager.reset();
    EXPECT_EQ(garden().get_field_count(), 1);
}

// ---------------------------------------------------------------------------
// The keeper.
// ---------------------------------------------------------------------------

TEST_F(FieldKeeperTest, PostingRefusalsChangeNothing) {
    auto dead = add(2);
    ASSERT_TRUE(roster().set_disciple_status(2, GS::DEAD));
    add(3);
    ASSERT_TRUE(roster().set_disciple_status(3, GS::HEAL));
    add(4);
    // FIELD_WORK is also the status of disciples who work elsewhere, so it does not prove that
    // someone is this garden's keeper.
    ASSERT_TRUE(roster().set_disciple_status(4, GS::FIELD_WORK));  // an alchemist
    // Taken after the setup, so lines logged by the status changes above do not count against the
    // refusals.
    const std::size_t log_before = log().size();
    data_changed = 0;

    struct Case {
        std::int64_t id;
        const char* reason;
    };
    // The death check has to run before the idle check: disciple 2 is not idle either, and would
    // otherwise be given the vaguer reason. Id 9 was never added.
    for (const Case& c : {Case{9, "弟子不存在"}, Case{2, "弟子已陨落"}, Case{3, "弟子状态不是空闲"},
                          Case{4, "弟子状态不是空闲"}}) {
        const Variant answer = garden().assign_disciple(c.id);
        EXPECT_FALSE(answer["ok"].get<bool>()) << c.id;
        EXPECT_EQ(reason_of(answer), c.reason) << c.id;
    }
    // Four refusals must leave no trace in the post, the pause, the statuses, the log or the
    // change signal.
    EXPECT_EQ(garden().get_current_disciple_id(), -1);
    EXPECT_TRUE(garden().is_paused());
    EXPECT_EQ(dead->disciple_status, GS::DEAD);
    EXPECT_EQ(log().size(), log_before);
    EXPECT_EQ(data_changed, 0);
}

TEST_F(FieldKeeperTest, PostingAKeeperStartsTheGardenAndASecondIsRefused) {
    auto d = add(1, 0, "韩立");
    add(2);
    const Variant answer = garden().assign_disciple(1);
    // A success carries an empty reason, not a missing one, so both outcomes have the same shape.
    EXPECT_EQ(answer, Variant({{"ok", true}, {"reason", ""}}));
    EXPECT_EQ(d->disciple_status, GS::FIELD_WORK);
    EXPECT_EQ(garden().get_current_disciple_id(), 1);
    EXPECT_EQ(garden().get_current_disciple(), d);
    EXPECT_FALSE(garden().is_paused());
    EXPECT_EQ(field(0)["is_paused"], false);
    // Posting changes the keeper, the pause and the field records, yet raises a single change.
    EXPECT_EQ(data_changed, 1);
    EXPECT_EQ(last_log(), "韩立被派往灵药园打理灵田");
    EXPECT_EQ(last_color(), UiStyleManager::C_SCENE_LOG_SUCCESS);

    // Disciple 2 is idle and fit for the post, so the occupied post is the sole ground for
    // refusal. His status must not have been touched before that check.
    EXPECT_EQ(reason_of(garden().assign_disciple(2)), "已有弟子驻守");
    EXPECT_EQ(roster().get_disciple(2)->disciple_status, GS::IDLE);
}

TEST_F(FieldKeeperTest, WithoutTheRosterNoKeeperCanBePosted) {
    // Resetting the service stands for a game without a roster. Posting then answers with a
    // reason, and the idle queries answer zero and an empty list.
    services.DiscipleManager.reset();
    EXPECT_EQ(reason_of(garden().assign_disciple(1)), "弟子管理器未就绪");
    EXPECT_EQ(garden().get_idle_disciple_count(), 0);
    EXPECT_TRUE(garden().get_idle_disciples().empty());
}

TEST_F(FieldKeeperTest, SendingTheKeeperAwayPausesTheGardenAndKeepsTheHerbs) {
    // With nobody posted there is nothing to remove, and the call says so by returning false.
    EXPECT_FALSE(garden().remove_disciple());
    auto d = add(1, 0, "韩立");
    ASSERT_TRUE(garden().assign_disciple(1)["ok"].get<bool>());
    ASSERT_TRUE(garden().plant_crop(0, "longevity_grass_yellow")["ok"].get<bool>());
    data_changed = 0;

    EXPECT_TRUE(garden().remove_disciple());
    EXPECT_EQ(d->disciple_status, GS::IDLE);
    EXPECT_EQ(garden().get_current_disciple_id(), -1);
    EXPECT_TRUE(garden().is_paused());
    EXPECT_EQ(field(0)["is_paused"], true);
    EXPECT_EQ(released, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(data_changed, 1);
    EXPECT_EQ(last_log(), "韩立离开了灵药园");
    EXPECT_EQ(last_color(), UiStyleManager::C_SCENE_LOG_INFO);
    EXPECT_EQ(garden().get_max_crop_tier(), 0);

    // The herb waits: no growth while nobody tends it.
    garden().monthly_settle();
    EXPECT_EQ(field(0)["crop_id"], "longevity_grass_yellow");
    // Planted with three months to go and still at three after a settlement, because the pause
    // holds growth back.
    EXPECT_EQ(field(0)["growth_months_left"], 3);
}

TEST_F(FieldKeeperTest, ADeadKeeperHoldsThePostUntilSentAwayAndKeepsHisStatus) {
    add(1);
    add(2);
    ASSERT_TRUE(garden().assign_disciple(1)["ok"].get<bool>());
    roster().start_bulk_settle();
    // Bulk mode keeps the garden from hearing of the death, so it goes on pointing at a dead
    // keeper. Ending bulk mode does not make it catch up either.
    ASSERT_TRUE(roster().set_disciple_status(1, GS::DEAD));  // fallen, and no update raised
    roster().end_bulk_settle();
    EXPECT_FALSE(garden().is_paused());  // noticed at the next check
    // A dead keeper counts as tier 0, so even the lowest herb is refused below. The refusal names
    // the realm, not a missing keeper, because the post is still filled.
    EXPECT_EQ(garden().get_max_crop_tier(), 0);
    EXPECT_EQ(reason_of(garden().assign_disciple(2)), "已有弟子驻守");
    EXPECT_EQ(reason_of(garden().plant_crop(0, "ling_cao_basic")), "弟子境界不足，无法种植该等级灵草");

    const std::size_t log_before = log().size();
    EXPECT_TRUE(garden().remove_disciple());
    // Sending a dead keeper away frees the post and raises the release signal, but writes no
    // farewell line.
    EXPECT_EQ(log().size(), log_before);
    EXPECT_EQ(released, (std::vector<std::int64_t>{1}));
    EXPECT_TRUE(garden().assign_disciple(2)["ok"].get<bool>());
}

TEST_F(FieldKeeperTest, AKeeperWhoDiesOrIsExpelledFreesTheGardenAtOnce) {
    // The passes use ids 1 and 2, then 3 and 4, so the second never meets a disciple left over
    // from the first.
    for (bool expelled : {false, true}) {
        SCOPED_TRACE(expelled);
        const std::int64_t keeper = expelled ? 3 : 1;
        add(keeper);
        ASSERT_TRUE(garden().assign_disciple(keeper)["ok"].get<bool>());
        // Needed on the second pass, where the list still holds the releases of the first: its
        // keeper and the successor sent away at the end.
        released.clear();
        const std::size_t log_before = log().size();
        // Inside the month's bulk mode, which holds back every roster notice.
        roster().start_bulk_settle();
        ASSERT_TRUE(expelled ? roster().kick_out_disciple(keeper) : roster().kill_disciple(keeper));
        // Checked while bulk mode is still on: the release must not wait for the roster's
        // held-back notices.
        EXPECT_EQ(garden().get_current_disciple_id(), -1);
        EXPECT_TRUE(garden().is_paused());
        EXPECT_EQ(released, (std::vector<std::int64_t>{keeper}));
        roster().end_bulk_settle();
        // Only the roster's own death or expulsion line.
        EXPECT_EQ(log().size(), log_before + 1);
        // Posting a successor proves that the post is really free; removing him again empties it
        // for the next pass.
        add(keeper + 1);
        EXPECT_TRUE(garden().assign_disciple(keeper + 1)["ok"].get<bool>());
        ASSERT_TRUE(garden().remove_disciple());
    }
}

TEST_F(FieldKeeperTest, ADeadRecordLeftInTheRosterIsNeverMadeIdle) {
    auto d = add(1);
    ASSERT_TRUE(garden().assign_disciple(1)["ok"].get<bool>());
    data_changed = 0;
    // The roster announces this one: the garden stops at once.
    ASSERT_TRUE(roster().set_disciple_status(1, GS::DEAD));
    // Unlike the bulk case, the update signal reaches the garden here and pauses it, though the
    // keeper keeps the post until he is removed.
    EXPECT_TRUE(garden().is_paused());
    EXPECT_EQ(data_changed, 1);

    const std::size_t log_before = log().size();
    EXPECT_TRUE(garden().remove_disciple());
    // Removal normally sets the keeper back to idle. For a dead one that would revive the record
    // in the roster, so status and flag must both survive.
    EXPECT_EQ(d->disciple_status, GS::DEAD);
    EXPECT_TRUE(d->is_dead);
    EXPECT_EQ(log().size(), log_before);
}

TEST_F(FieldKeeperTest, AnUpdateOfTheKeeperRaisesAChangeOnlyWhenThePauseFlips) {
    add(1);
    add(2);
    ASSERT_TRUE(garden().assign_disciple(1)["ok"].get<bool>());
    data_changed = 0;
    // One update concerns the living keeper and one a stranger. Neither flips the pause, so the
    // garden stays silent and listeners are not woken for nothing.
    roster().disciple_updated.emit(1);
    roster().disciple_updated.emit(2);
    EXPECT_EQ(data_changed, 0);
}

TEST_F(FieldKeeperTest, RecallAndShutdownMakeTheKeeperIdle) {
    auto d = add(1, 0, "韩立");
    ASSERT_TRUE(garden().assign_disciple(1)["ok"].get<bool>());
    // The recall starts at the roster but must end in the garden too: post freed, release raised
    // and the usual farewell logged.
    EXPECT_TRUE(roster().recall_disciple(1)["ok"].get<bool>());
    EXPECT_EQ(d->disciple_status, GS::IDLE);
    EXPECT_EQ(garden().get_current_disciple_id(), -1);
    EXPECT_EQ(released, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(last_log(), "韩立离开了灵药园");

    ASSERT_TRUE(garden().assign_disciple(1)["ok"].get<bool>());
    // Destroying the manager while a keeper is posted must hand him back, or he would stay in
    // FIELD_WORK with no garden to release him.
    services.FieldManager.reset();
    EXPECT_EQ(d->disciple_status, GS::IDLE);
}

TEST_F(FieldKeeperTest, RecallOfAnAlchemistLeavesTheKeeperInPlace) {
    add(1);
    add(2);
    ASSERT_TRUE(garden().assign_disciple(1)["ok"].get<bool>());
    // Disciple 2 has the same status as the keeper. The recall has to compare ids, or it would
    // empty the garden's post by mistake.
    ASSERT_TRUE(roster().set_disciple_status(2, GS::FIELD_WORK));
    roster().recall_disciple(2);
    EXPECT_EQ(garden().get_current_disciple_id(), 1);
    EXPECT_TRUE(released.empty());
}

// ---------------------------------------------------------------------------
// Tiers and growing times.
// ---------------------------------------------------------------------------

TEST_F(FieldKeeperTest, GrowingTimesAndTiersFollowTheKeepersMajorRealm) {
    // Herb -> months under a keeper of 练气, 筑基, 金丹, 元婴, 合体, 渡劫, 大乘.
    struct Row {
        const char* crop;
        std::vector<int> months;
    };
    const std::vector<Row> rows = {
        {"ling_cao_basic", {1, 1, 1, 1, 1, 1, 1}},
        {"ling_cao_fine", {3, 3, 2, 2, 2, 1, 1}},
        {"ling_cao_thousand", {6, 5, 4, 3, 3, 2, 2}},
        {"ling_cao_immortal", {11, 10, 8, 6, 5, 3, 3}},
        {"longevity_grass_yellow", {3, 3, 2, 2, 2, 1, 1}},
        {"longevity_grass_green", {6, 5, 4, 3, 3, 2, 2}},
        {"longevity_grass_crimson", {11, 10, 8, 6, 5, 3, 3}},
        {"longevity_grass_celestial", {33, 29, 24, 18, 13, 8, 8}},
    };
    const std::vector<int> realms = {0, 10, 20, 30, 40, 50, 60};
    const std::vector<int> tiers = {1, 2, 3, 4, 4, 4, 4};
    // Every other realm gets 9 added, giving 0, 19, 20, 39, 40, 59 and 60. Lower and upper ends of
    // the ten-step major realms are thus both covered.
    for (std::size_t r = 0; r < realms.size(); ++r) add(static_cast<std::int64_t>(r + 1), realms[r] + 9 * (r % 2));

    for (std::size_t r = 0; r < realms.size(); ++r) {
        const auto id = static_cast<std::int64_t>(r + 1);
        // The time is worked out from the id alone, without a posting or a tier check: a realm 0
        // disciple gets 33 months for the celestial herb he may not plant.
        for (const Row& row : rows) EXPECT_EQ(garden().calc_growth_months(id, row.crop), row.months[r]) << row.crop << r;
        ASSERT_TRUE(garden().assign_disciple(id)["ok"].get<bool>());
        EXPECT_EQ(garden().get_max_crop_tier(), tiers[r]) << realms[r];
        // Without this the next pass would be refused, since the post takes one keeper at a time.
        garden().remove_disciple();
    }
    // Without a disciple the base time stands; a herb that is no crop takes none.
    EXPECT_EQ(garden().calc_growth_months(-1, "longevity_grass_celestial"), 36);
    // An id that is not in the roster is treated like no disciple. The base of 36 above differs
    // from the 33 of the lowest realm, so even that one shortens the time.
    EXPECT_EQ(garden().calc_growth_months(99, "ling_cao_thousand"), 6);
    EXPECT_EQ(garden().calc_growth_months(1, "tie_jian"), 0);
}

TEST_F(FieldKeeperTest, BoundaryRealmsOfTheTiers) {
    // The tier steps up at 10 and at 30, where 9 still gives 1 and 29 still gives 3. The ids are
    // shifted by 100 to keep them distinct and positive.
    for (const auto& [realm, tier] : std::vector<std::pair<int, int>>{{9, 1}, {10, 2}, {19, 2}, {29, 3}, {30, 4}}) {
        add(realm + 100, realm);
        ASSERT_TRUE(garden().assign_disciple(realm + 100)["ok"].get<bool>());
        EXPECT_EQ(garden().get_max_crop_tier(), tier) << realm;
        garden().remove_disciple();
    }
}

// ---------------------------------------------------------------------------
// Planting and clearing.
// ---------------------------------------------------------------------------

TEST_F(FieldKeeperTest, PlantingRefusalsInTheirOrder) {
    // Two fields make index 2 the first one past the end.
    set_garden_level(2);
    // No keeper is posted yet, so this answer also shows that the field is checked before the
    // keeper.
    EXPECT_EQ(reason_of(garden().plant_crop(-1, "ling_cao_basic")), "灵田不存在");
    EXPECT_EQ(reason_of(garden().plant_crop(2, "ling_cao_basic")), "灵田不存在");
    // No keeper comes before an unknown herb.
    EXPECT_EQ(reason_of(garden().plant_crop(0, "nothing")), "请先派遣弟子");
    add(1);
    ASSERT_TRUE(garden().assign_disciple(1)["ok"].get<bool>());
    EXPECT_EQ(reason_of(garden().plant_crop(0, "nothing")), "灵草不存在");
    EXPECT_EQ(reason_of(garden().plant_crop(0, "ling_cao_fine")), "弟子境界不足，无法种植该等级灵草");
    ASSERT_TRUE(garden().plant_crop(0, "ling_cao_basic")["ok"].get<bool>());
    // The herb is one the keeper has just been allowed to plant, so the occupied field alone can
    // be the reason.
    EXPECT_EQ(reason_of(garden().plant_crop(0, "ling_cao_basic")), "该灵田正在种植中");

    const Variant failed = garden().plant_crop(1, "ling_cao_fine");
    EXPECT_EQ(failed["ok"], false);
    // A refusal still carries growth_months, as 0, so a caller can read the key without testing
    // for it.
    EXPECT_EQ(failed["growth_months"], 0);
    EXPECT_EQ(planted.size(), 1u);
}

TEST_F(FieldKeeperTest, PlantingFillsTheFieldAnnouncesAndLogs) {
    set_garden_level(2);
    add(1);
    ASSERT_TRUE(garden().assign_disciple(1)["ok"].get<bool>());
    data_changed = 0;
    const Variant answer = garden().plant_crop(1, "longevity_grass_yellow");
    EXPECT_EQ(answer, Variant({{"ok", true}, {"reason", ""}, {"growth_months", 3}}));
    // Months left and total start out equal; the field comes out running because a keeper is
    // posted.
    EXPECT_EQ(field(1), Variant({{"field_index", 1},
                                 {"crop_id", "longevity_grass_yellow"},
                                 {"growth_months_left", 3},
                                 {"total_growth_months", 3},
                                 {"is_planting", true},
                                 {"is_ready", false},
                                 {"is_paused", false}}));
    EXPECT_EQ(planted, (std::vector<std::tuple<int, std::string, int>>{{1, "longevity_grass_yellow", 3}}));
    EXPECT_EQ(data_changed, 1);
    // Index 1 is shown to the player as field 2, with the herb's display name in place of its id.
    EXPECT_EQ(last_log(), "第2块灵田开始种植黄芽延寿草，预计3个月后成熟");
    EXPECT_EQ(last_color(), UiStyleManager::C_SCENE_LOG_SUCCESS);
}

TEST_F(FieldKeeperTest, AHighKeeperShortensTheLongestHerb) {
    add(1, 50);
    ASSERT_TRUE(garden().assign_disciple(1)["ok"].get<bool>());
    // Realm 50 brings the base of 36 months down to 8, and planting must report the same number as
    // calc_growth_months.
    EXPECT_EQ(garden().plant_crop(0, "longevity_grass_celestial")["growth_months"], 8);
}

TEST_F(FieldKeeperTest, ClearingNeedsAHerbButNoKeeper) {
    set_garden_level(2);
    add(1);
    ASSERT_TRUE(garden().assign_disciple(1)["ok"].get<bool>());
    ASSERT_TRUE(garden().plant_crop(0, "ling_cao_basic")["ok"].get<bool>());
    // The herb stays in the field when the keeper leaves, which sets up a clearing with nobody
    // posted.
    garden().remove_disciple();
    data_changed = 0;

    EXPECT_EQ(reason_of(garden().clear_field(5)), "灵田不存在");
    EXPECT_EQ(reason_of(garden().clear_field(1)), "该灵田未在种植中");
    EXPECT_EQ(garden().clear_field(0), Variant({{"ok", true}, {"reason", ""}}));
    EXPECT_EQ(field(0)["is_planting"], false);
    EXPECT_EQ(field(0)["crop_id"], "");
    // The cleared record reads as not paused although no keeper is posted, unlike the fields of a
    // new garden.
    EXPECT_EQ(field(0)["is_paused"], false);
    EXPECT_EQ(data_changed, 1);
    EXPECT_EQ(last_log(), "第1块灵田铲除了普通灵草");
    EXPECT_EQ(last_color(), UiStyleManager::C_SCENE_LOG_WARN);
}

// ---------------------------------------------------------------------------
// The screen's queries.
// ---------------------------------------------------------------------------

TEST_F(FieldKeeperTest, FieldStatusGathersWhatTheScreenDraws) {
    set_garden_level(2);
    auto d = add(1, 12, "韩立");
    add(2);
    // Only the flag is set and the status stays idle, so the count must look at both. Of three
    // disciples two remain.
    add(3)->is_dead = true;
    EXPECT_EQ(garden().get_idle_disciple_count(), 2);  // the dead one is no one's to post
    ASSERT_TRUE(garden().assign_disciple(1)["ok"].get<bool>());

    const Variant status = garden().get_field_status();
    std::vector<std::string> keys;
    for (const auto& [key, value] : status.items()) keys.push_back(key);
    // The keys are compared as a sequence, so their order matters as well: disciple_id comes
    // before disciple_data, which is not alphabetical.
    EXPECT_EQ(keys, (std::vector<std::string>{"disciple_id", "disciple_data", "max_tier", "is_paused", "field_count",
                                              "fields"}));
    EXPECT_EQ(status["disciple_id"], 1);
    EXPECT_EQ(status["disciple_data"], d->to_dict());
    // Realm 12 lies in the second major realm, hence tier 2.
    EXPECT_EQ(status["max_tier"], 2);
    EXPECT_EQ(status["is_paused"], false);
    EXPECT_EQ(status["field_count"], 2);
    EXPECT_EQ(status["fields"], garden().get_all_fields());

    garden().remove_disciple();
    // With no keeper the key is still present and holds null. The former keeper is idle again, so
    // the list below has two names.
    EXPECT_TRUE(garden().get_field_status()["disciple_data"].is_null());
    EXPECT_EQ(garden().get_idle_disciples().size(), 2u);
}
