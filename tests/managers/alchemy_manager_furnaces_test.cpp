/*
 * Drives the alchemy furnaces through a fully started set of services on a fake platform, with the
 * real roster and purse in place of mocks. A test adds disciples, posts or removes them through
 * the alchemy manager or the roster, then compares the furnace dictionary, the disciple's status
 * and the recorded signals. The furnace and the roster each hold a part of the same fact, so most
 * tests check both sides after one call. Signals are recorded from the end of the start on; a test
 * whose own preparation raises some must clear the record before the step it checks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/platform_fakes.h"
#include "data/game_data_items.h"
#include "data/game_data_production.h"
#include "data/game_enums.h"
#include "managers/alchemy_manager.h"
#include "managers/disciple_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

namespace GS = GameData::DISCIPLE_STATUS;
namespace ROOT = GameData::SPIRIT_ROOT_TYPE;

namespace {

// A started game whose furnace events are recorded.
struct FurnaceTest : ::testing::Test {
    // The recorders are connected only after start_all, so whatever the start itself raises is not
    // counted and data_events begins at 0 for the test body.
    FurnaceTest() {
        services.start_all();
        _alchemist_conn = alchemy.alchemist_changed.connect(
            [this](int furnace, std::int64_t id) { alchemist_events.emplace_back(furnace, id); });
        _data_conn = alchemy.alchemy_data_changed.connect([this] { ++data_events; });
    }

    // The disciple joins the roster first and gets a busy status through the roster's own setter
    // afterwards. The returned pointer shares the object the roster holds, so tests can read later
    // status changes from it or write to it directly to bypass the setters.
    std::shared_ptr<DiscipleData> add(std::int64_t id, std::vector<int> roots = {ROOT::FIRE}, int status = GS::IDLE) {
        auto d = std::make_shared<DiscipleData>(&services, id, "丹童", std::move(roots), std::vector<TalentEntry>{},
                                                "凡胎", 0, "男");
        EXPECT_TRUE(roster.add_disciple(d));
        if (status != GS::IDLE) roster.set_disciple_status(id, status);
        return d;
    }

    // Furnace 0 staffed by disciple `id` and brewing the one-month pill.
    void staff_and_brew(std::int64_t id) {
        add(id);
        // A failed ASSERT here leaves only this helper, not the calling test, which then runs on
        // with a half-prepared furnace; read the first failure of the log first.
        ASSERT_TRUE(alchemy.assign_alchemist(0, id));
        // The recipe costs one basic herb, so the stock is back at 0 once the brew runs. A later
        // count of 0 therefore means that ending the brew gave nothing back.
        res.add_item("ling_cao_basic", 1);
        ASSERT_TRUE(alchemy.start_alchemy(0, "xiu_wei_pill_small"));
        clear_events();
    }

    void clear_events() {
        alchemist_events.clear();
        data_events = 0;
    }

    // Declaration order matters: the fake must exist before the services that take its platform,
    // and the services before the references bound to their managers.
    FakePlatform fake;
    Services services{fake.platform()};
    // These references are bound before the constructor body calls start_all, so the managers must
    // already exist when Services is built and must not be replaced by the start.
    AlchemyManagerBase& alchemy = *services.AlchemyManager;
    DiscipleManagerBase& roster = *services.DiscipleManager;
    ResourceManagerBase& res = *services.ResourceManager;
    std::vector<std::pair<int, std::int64_t>> alchemist_events;
    int data_events = 0;

private:
    // Declared last and so destroyed first, while the services and the two records that the
    // callbacks write to are still alive.
    ScopedConnection _alchemist_conn;
    ScopedConnection _data_conn;
};

}  // namespace

// ---------------------------------------------------------------------------
// Furnaces and their cost.
// ---------------------------------------------------------------------------

TEST_F(FurnaceTest, TheSectStartsWithOneEmptyFurnace) {
    ASSERT_EQ(alchemy.get_furnace_count(), 1);
    const Variant expected = Variant::parse(
        R"({"furnace_index":0,"alchemist_id":-1,"current_recipe":"","progress_months":0.0,)"
        R"("total_months":0,"is_active":false,"auto_repeat":false})");
    // Comparing the whole dictionary pins the exact set of keys as well as the values: an added or
    // renamed key fails here. An alchemist_id of -1 means that nobody is posted.
    EXPECT_EQ(alchemy.get_furnace(0), expected);
    EXPECT_EQ(alchemy.get_all_furnaces(), Variant::array({expected}));
    // One past the end and below zero both answer with an empty object, so a caller can tell a
    // missing furnace from an empty one.
    EXPECT_EQ(alchemy.get_furnace(1), Variant::object());
    EXPECT_EQ(alchemy.get_furnace(-1), Variant::object());
    EXPECT_EQ(alchemy.get_new_furnace_cost(), 5000);
}

TEST_F(FurnaceTest, ANewFurnaceCostsExactlyFiveThousandStones) {
    // The purse is written directly, one stone short of the price. The refusal must leave stones,
    // furnace count and signals as they were, so the price may not be taken before the check.
    res.ling_shi = 4999;
    EXPECT_FALSE(alchemy.can_add_furnace());
    Variant answer = alchemy.add_new_furnace();
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_EQ(answer["reason"], "灵石不足");
    EXPECT_EQ(res.get_ling_shi(), 4999);
    EXPECT_EQ(alchemy.get_furnace_count(), 1);
    EXPECT_EQ(data_events, 0);

    // With the exact price the check passes and the purse ends at 0. The new furnace takes the
    // next index, 1, starts without an alchemist and is announced once.
    res.ling_shi = 5000;
    EXPECT_TRUE(alchemy.can_add_furnace());
    answer = alchemy.add_new_furnace();
    EXPECT_TRUE(answer["ok"].get<bool>());
    EXPECT_EQ(answer["furnace_index"], 1);
    EXPECT_EQ(res.get_ling_shi(), 0);
    EXPECT_EQ(alchemy.get_furnace_count(), 2);
    EXPECT_EQ(alchemy.get_furnace(1)["furnace_index"], 1);
    EXPECT_EQ(alchemy.get_furnace(1)["alchemist_id"], -1);
    EXPECT_EQ(data_events, 1);
}

// ---------------------------------------------------------------------------
// Posting and releasing.
// ---------------------------------------------------------------------------

TEST_F(FurnaceTest, OnlyAnIdleLivingDiscipleOfTheRosterCanBePosted) {
    // Four living disciples with a fire root, so that their status alone can be the reason for the
    // refusal.
    add(1, {ROOT::FIRE}, GS::TASK);
    add(2, {ROOT::FIRE}, GS::HEAL);
    add(3, {ROOT::FIRE}, GS::MINE_GUARD);
    add(4, {ROOT::FIRE}, GS::FIELD_WORK);
    auto dead = add(5);
    // Both marks of death are set straight on the record, since add() could set the status but
    // would leave is_dead false.
    dead->is_dead = true;
    dead->disciple_status = GS::DEAD;
    // Disciple 6 is fit for posting, so the cases {1, 6} and {-1, 6} can fail only on the furnace
    // index.
    add(6);
    struct Case {
        std::int64_t furnace, id;
    };
    // Cases 1 to 4 are busy, 5 is dead, 99 and -1 are not on the roster. They share one furnace,
    // which works because a refusal must change nothing; a wrongly accepted one would also show in
    // the checks after the loop.
    for (const Case c : {Case{0, 1}, Case{0, 2}, Case{0, 3}, Case{0, 4}, Case{0, 5}, Case{0, 99}, Case{0, -1},
                         Case{1, 6}, Case{-1, 6}}) {
        EXPECT_FALSE(alchemy.assign_alchemist(c.furnace, c.id)) << c.furnace << "/" << c.id;
    }
    EXPECT_EQ(alchemy.get_furnace(0)["alchemist_id"], -1);
    EXPECT_EQ(dead->disciple_status, GS::DEAD);
    EXPECT_TRUE(alchemist_events.empty());
    EXPECT_EQ(data_events, 0);
}

TEST_F(FurnaceTest, PostingSetsFieldWorkAndPostingHimAgainChangesNothing) {
    auto d = add(1);
    ASSERT_TRUE(alchemy.assign_alchemist(0, 1));
    EXPECT_EQ(d->disciple_status, GS::FIELD_WORK);
    EXPECT_EQ(alchemy.get_furnace(0)["alchemist_id"], 1);
    EXPECT_EQ(alchemist_events, (std::vector<std::pair<int, std::int64_t>>{{0, 1}}));
    EXPECT_EQ(data_events, 1);

    clear_events();
    // The repeated posting answers false although he holds this very furnace. It must not release
    // and repost him, which would raise {0, -1} and {0, 1} again.
    EXPECT_FALSE(alchemy.assign_alchemist(0, 1));
    EXPECT_EQ(d->disciple_status, GS::FIELD_WORK);
    EXPECT_TRUE(alchemist_events.empty());
    EXPECT_EQ(data_events, 0);
}

TEST_F(FurnaceTest, PostingANewAlchemistToABrewingFurnaceEndsTheBrewAndFreesTheOldOne) {
    staff_and_brew(1);
    auto newcomer = add(2);
    ASSERT_TRUE(alchemy.assign_alchemist(0, 2));
    const Variant f = alchemy.get_furnace(0);
    EXPECT_EQ(f["alchemist_id"], 2);
    EXPECT_FALSE(f["is_active"].get<bool>());
    EXPECT_EQ(f["current_recipe"], "");
    // The herb went into the brew that was cut short, and the new alchemist starts with an idle
    // furnace, not with the old brew.
    EXPECT_EQ(res.get_item_count("ling_cao_basic"), 0);  // the herb is lost
    EXPECT_EQ(roster.get_disciple(1)->disciple_status, GS::IDLE);
    EXPECT_EQ(newcomer->disciple_status, GS::FIELD_WORK);
    // The order is part of the contract: listeners hear the furnace emptied (-1) before they hear
    // the newcomer's id, so both changes can be followed one by one.
    EXPECT_EQ(alchemist_events, (std::vector<std::pair<int, std::int64_t>>{{0, -1}, {0, 2}}));
}

TEST_F(FurnaceTest, ReleasingEndsTheBrewAndSendsTheAlchemistHome) {
    // Nothing to release is answered with false and without a signal, for an empty furnace as for
    // an index that does not exist.
    EXPECT_FALSE(alchemy.release_alchemist(0));  // empty
    EXPECT_FALSE(alchemy.release_alchemist(3));  // no such furnace
    EXPECT_TRUE(alchemist_events.empty());

    staff_and_brew(1);
    ASSERT_TRUE(alchemy.release_alchemist(0));
    const Variant f = alchemy.get_furnace(0);
    EXPECT_EQ(f["alchemist_id"], -1);
    EXPECT_FALSE(f["is_active"].get<bool>());
    // The brew is wiped and not paused: its length goes back to 0 together with the active flag.
    EXPECT_EQ(f["total_months"], 0);
    EXPECT_EQ(roster.get_disciple(1)->disciple_status, GS::IDLE);
    EXPECT_EQ(res.get_item_count("ling_cao_basic"), 0);
    EXPECT_EQ(alchemist_events, (std::vector<std::pair<int, std::int64_t>>{{0, -1}}));
    // Only a lower bound, so releasing may announce the data change more than once.
    EXPECT_GE(data_events, 1);
}

TEST_F(FurnaceTest, ReleasingAFallenAlchemistLeavesHisRecordDead) {
    auto d = add(1);
    ASSERT_TRUE(alchemy.assign_alchemist(0, 1));
    // Fallen without a notice to the furnaces, as at a mine.
    d->is_dead = true;
    d->disciple_status = GS::DEAD;
    // The release succeeds, since the furnace did hold him, but must not apply its usual return to
    // IDLE: that would put a dead disciple back among the idle ones.
    ASSERT_TRUE(alchemy.release_alchemist(0));
    EXPECT_EQ(d->disciple_status, GS::DEAD);
    EXPECT_TRUE(d->is_dead);
}

TEST_F(FurnaceTest, TheRostersRecallFreesTheFurnace) {
    staff_and_brew(1);
    // The call goes to the roster, yet the furnace must end up as after its own release: emptied,
    // brew ended, one signal with -1. The lookup by disciple must forget him too.
    const Variant answer = roster.recall_disciple(1);
    EXPECT_TRUE(answer["ok"].get<bool>());
    EXPECT_EQ(alchemy.get_furnace(0)["alchemist_id"], -1);
    EXPECT_FALSE(alchemy.get_furnace(0)["is_active"].get<bool>());
    EXPECT_EQ(roster.get_disciple(1)->disciple_status, GS::IDLE);
    EXPECT_EQ(alchemist_events, (std::vector<std::pair<int, std::int64_t>>{{0, -1}}));
    EXPECT_EQ(alchemy.find_alchemist_furnace(1), -1);
}

// ---------------------------------------------------------------------------
// The roster's change notices.
// ---------------------------------------------------------------------------

TEST_F(FurnaceTest, AnAlchemistWhoLeavesHisPostIsDroppedWithoutTouchingHisStatus) {
    staff_and_brew(1);
    // Here the status change comes first and the furnace only reacts to the notice. Setting him to
    // IDLE as a release does would overwrite the HEAL that caused the notice.
    roster.set_disciple_status(1, GS::HEAL);
    const Variant f = alchemy.get_furnace(0);
    EXPECT_EQ(f["alchemist_id"], -1);
    EXPECT_FALSE(f["is_active"].get<bool>());
    EXPECT_EQ(roster.get_disciple(1)->disciple_status, GS::HEAL);
    // Unlike a release, this path raises no alchemist_changed; listeners learn of it through the
    // single data change.
    EXPECT_TRUE(alchemist_events.empty());
    EXPECT_EQ(data_events, 1);
}

TEST_F(FurnaceTest, ChangesThatKeepHimAtWorkOrComeUnannouncedLeaveThePost) {
    staff_and_brew(1);
    // The rank change leaves his status at FIELD_WORK, so a notice about him is no reason by
    // itself to empty the furnace.
    roster.set_disciple_rank(1, GameData::DISCIPLE_RANK::WAI_MEN);  // still FIELD_WORK
    EXPECT_EQ(alchemy.get_furnace(0)["alchemist_id"], 1);
    EXPECT_TRUE(alchemy.get_furnace(0)["is_active"].get<bool>());

    roster.start_bulk_settle();
    roster.set_disciple_status(1, GS::HEAL);  // no notice in bulk mode
    roster.end_bulk_settle();
    // The claim is now stale: the roster says HEAL while the furnace still names him. The count of
    // 0 covers the rank change as well.
    EXPECT_EQ(alchemy.get_furnace(0)["alchemist_id"], 1);
    EXPECT_EQ(data_events, 0);

    // Leaving the sect needs no notice: the furnace lets him go at once.
    roster.set_disciple_status(1, GS::FIELD_WORK);
    ASSERT_TRUE(roster.kick_out_disciple(1));
    EXPECT_EQ(alchemy.get_furnace(0)["alchemist_id"], -1);
    EXPECT_FALSE(alchemy.get_furnace(0)["is_active"].get<bool>());
    EXPECT_EQ(alchemist_events, (std::vector<std::pair<int, std::int64_t>>{{0, -1}}));
}

TEST_F(FurnaceTest, AStaleClaimIsDroppedWhenTheDiscipleIsPostedElsewhere) {
    res.ling_shi = 5000;
    ASSERT_TRUE(alchemy.add_new_furnace()["ok"].get<bool>());
    add(1);
    ASSERT_TRUE(alchemy.assign_alchemist(0, 1));
    // Sent home while the roster held its notices.
    roster.start_bulk_settle();
    // He is idle for the roster but furnace 0 still names him, which is the state the next posting
    // has to cope with.
    roster.set_disciple_status(1, GS::IDLE);
    roster.end_bulk_settle();
    clear_events();

    // Posting is allowed because his status is IDLE. The old claim has to go, or one disciple
    // would hold two furnaces; it is announced first, as {0, -1}, then {1, 1}.
    ASSERT_TRUE(alchemy.assign_alchemist(1, 1));
    EXPECT_EQ(alchemy.get_furnace(0)["alchemist_id"], -1);
    EXPECT_EQ(alchemy.get_furnace(1)["alchemist_id"], 1);
    EXPECT_EQ(alchemist_events, (std::vector<std::pair<int, std::int64_t>>{{0, -1}, {1, 1}}));
}

// ---------------------------------------------------------------------------
// Fire roots and recipes.
// ---------------------------------------------------------------------------

TEST_F(FurnaceTest, FireRootsAreOfferedButNotRequired) {
    add(1, {ROOT::FIRE, ROOT::WOOD});
    add(2, {ROOT::WATER});
    add(3, {ROOT::FIRE}, GS::TASK);
    add(4, {ROOT::FIRE});
    EXPECT_TRUE(alchemy.has_fire_root(1));
    EXPECT_FALSE(alchemy.has_fire_root(2));
    EXPECT_FALSE(alchemy.has_fire_root(99));

    ASSERT_TRUE(alchemy.assign_alchemist(0, 2));  // no fire root, posted all the same
    ASSERT_TRUE(alchemy.assign_alchemist(0, 4));  // takes furnace 0 over; 2 goes home
    std::vector<std::int64_t> offered;
    // Only 1 is left: 2 is idle again but lacks the root, 3 is on a task, and 4 has the root but
    // now stands at furnace 0.
    for (const auto& d : alchemy.get_available_alchemists()) offered.push_back(d->id);
    EXPECT_EQ(offered, (std::vector<std::int64_t>{1}));
}

TEST_F(FurnaceTest, TheRecipeListFollowsTheTableWithCatalogueNames) {
    const Variant recipes = alchemy.get_all_recipes();
    const auto& table = GameData::DAN_RECIPES();
    // Sizes are asserted first because the loop indexes both lists by the same position.
    ASSERT_EQ(recipes.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Variant& entry = recipes[i];
        EXPECT_EQ(entry["recipe_id"], std::string(table[i].pill_id));
        // Name and description come from the item catalogue, not from the recipe table. The lookup
        // is dereferenced at once, so a recipe added to the table needs a catalogue entry for its
        // pill.
        EXPECT_EQ(entry["name"], std::string(GameData::find_item(table[i].pill_id)->name));
        EXPECT_EQ(entry["desc"], std::string(GameData::find_item(table[i].pill_id)->desc));
    }
    const Variant expected = Variant::parse(
        R"({"grade":"low","cost":{"ling_cao_basic":1},"output":{"xiu_wei_pill_small":1},"exp_month":1,)"
        R"("recipe_id":"xiu_wei_pill_small","name":"低阶修为丹"})");
    // A copy, so that the description, already compared in the loop, can be removed and the
    // remaining keys matched exactly.
    Variant first = recipes[0];
    first.erase("desc");
    EXPECT_EQ(first, expected);
}
