/*
 * Checks that mine state survives saving and loading, and that a damaged or outdated section is
 * repaired rather than trusted as written. A section is a Variant holding mine instances keyed by
 * uid, serial counters per type and exhausted counts per type; the tests build one by hand or take
 * it from a played game, pass it to restore_data, then read the result back through the manager's
 * getters. Loading also reaches into the roster, because a guard's post is stored on the mine
 * while his status lives on the disciple. The roster therefore has to be filled before the mines
 * are restored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json_text.h"
#include "common/warning.h"
#include "managers/mine_manager_fixture.h"

namespace GS = GameData::DISCIPLE_STATUS;

namespace {

// What the save file gives back: the text read again, every number a real.
Variant through_text(const Variant& section) {
    // A failed parse is reported by the expectation below without stopping the test, and the
    // fallback to an empty object keeps the return valid, so no empty optional is read.
    auto parsed = parse_json_text(to_json_text(section));
    EXPECT_TRUE(parsed.has_value());
    return parsed.value_or(Variant::object());
}

// Builds one saved mine. The guard id and the months are doubles because a section read from text
// carries its numbers as reals, so restore_data has to accept 1.0 as disciple 1.
Variant record(const std::string& uid, const std::string& owner, double guard, double months = 10.0,
               bool guarded = true) {
    Variant r = Variant::object();
    r["mine_uid"] = uid;
    // The type is the part of the uid before the underscore: "low_0" gives "low". A uid and its
    // type therefore agree here unless a test files the record under another key.
    r["mine_type"] = uid.substr(0, uid.find('_'));
    r["owner"] = owner;
    r["guarded"] = guarded;
    r["guard_disciple_id"] = guard;
    r["months_remaining"] = months;
    r["total_months"] = 24.0;
    return r;
}

}  // namespace

// The real load path: the roster's section first (every status comes back
// idle), then the mines'.
TEST_F(MineTest, ASavedGameComesBackWithItsMinesOrderCountersAndPostedGuards) {
    explore_type("mid", 0.9);
    const std::string guarded = explore_type("low");
    explore_type("low");
    add(1, 9);
    add(2, 0);
    post(guarded, 1);
    // One settled month takes the guarded mine from 24 to 23, so the save holds a value that
    // differs from a fresh mine's.
    mines.monthly_settle();
    // No mine has worked out yet, so the counts are set by hand; 2 + 0 + 1 + 0 is the total of 3
    // expected after the load.
    mines.exhausted_counts = {{"low", 2}, {"mid", 0}, {"high", 1}, {"supreme", 0}};
    const Variant saved = mines.get_save_data();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved["mine_type_counters"], Variant::parse(R"({"low":2,"mid":1,"high":0,"supreme":0})"));

    MineGame loaded;
    loaded.roster.restore_data(through_text(roster.get_save_data()));
    ASSERT_EQ(loaded.status(1), GS::IDLE);
    loaded.mines.restore_data(through_text(saved));

    EXPECT_EQ(loaded.mines.get_save_data(), saved);  // numbers compare by value; order counts
    EXPECT_EQ(loaded.status(1), GS::MINE_GUARD);
    EXPECT_EQ(loaded.status(2), GS::IDLE);
    EXPECT_EQ(loaded.mines.get_all_guards().size(), 1u);
    EXPECT_EQ(loaded.mines.get_mine_stats()["exhausted_total"], 3);
    // The restored post has to work as well as look right: the guard yields 5 stones and the count
    // goes on from 23 to 22.
    EXPECT_EQ(loaded.mines.monthly_settle()["produced_ling_shi"], 5);
    EXPECT_EQ(loaded.months_left(guarded), 22);
    // The saved counter of 2 is the next serial, since low_0 and low_1 are taken. The new mine is
    // also appended behind the loaded ones.
    EXPECT_EQ(loaded.explore_type("low"), "low_2");
    EXPECT_EQ(loaded.mines.get_all_mines().back()["mine_uid"], "low_2");
}

TEST_F(MineTest, ALoadPostsIdleGuardsAgainAndFreesEveryOtherPost) {
    add(1, 9);
    add(3, 9);
    roster.set_disciple_status(3, GS::DEAD);
    // The injury and the healing status are set together, as a man at rest would have them; the
    // load must not pull him out of his rest to stand guard.
    add(4, 9)->injury_cooldown = 2;
    roster.set_disciple_status(4, GS::HEAL);
    add(5, 9);
    Variant section = Variant::object();
    section["mine_instances"]["low_0"] = record("low_0", "player", 1);   // idle: posted again
    section["mine_instances"]["low_1"] = record("low_1", "player", 2);   // not in the roster
    section["mine_instances"]["low_2"] = record("low_2", "player", 3);   // dead
    section["mine_instances"]["low_3"] = record("low_3", "player", 4);   // healing
    // Entries are handled in the order of the section. low_0 has already turned disciple 1 from
    // idle to guard, so this second claim on him fails and one man never holds two mines.
    section["mine_instances"]["low_4"] = record("low_4", "player", 1);   // already posted above
    section["mine_instances"]["mid_0"] = record("mid_0", "beast", 5);    // a guard on another's mine
    section["mine_instances"]["low_5"] = record("low_5", "player", 5, 10.0, false);  // half a post
    // These counters already lie above the highest serials, low_5 and mid_0, so nothing here needs
    // raising.
    section["mine_type_counters"] = Variant::parse(R"({"low":6.0,"mid":1.0})");
    std::vector<std::int64_t> updated;
    // Connected after the setup, so the status changes made above are not recorded and the list
    // shows what the load itself announces.
    roster.disciple_updated.connect([&updated](std::int64_t id) { updated.push_back(id); });

    mines.restore_data(section);
    EXPECT_EQ(mines.get_all_guards(), Variant::parse(R"([{"disciple_id":1,"mine_uid":"low_0","mine_type":"low",
        "mine_owner":"player"}])"));
    EXPECT_EQ(status(1), GS::MINE_GUARD);
    EXPECT_EQ(status(3), GS::DEAD);
    EXPECT_EQ(status(4), GS::HEAL);
    EXPECT_EQ(status(5), GS::IDLE);
    // One update, for the guard who was posted again. Clearing a post whose holder is not posted
    // there changes the mine alone and announces nobody.
    EXPECT_EQ(updated, std::vector<std::int64_t>{1});
    for (const Variant& mine : mines.get_all_mines()) {
        if (mine["mine_uid"] == "low_0") continue;
        EXPECT_EQ(mine["guarded"], false) << mine.dump();
        EXPECT_EQ(mine["guard_disciple_id"], -1) << mine.dump();
    }
    // The freed mines stay the sect's.
    EXPECT_EQ(mines.get_mine_stats()["player_owned"], 6);
}

// The counter gives the serial of the next mine, so it must exceed the serials in use or a later
// find would take an existing uid. For low the saved 1 meets low_3 and becomes 4; for mid the
// missing entry meets mid_1 and becomes 2; high has no mines and keeps its 2.
TEST_F(MineTest, StaleCountersAreRaisedAboveEverySerialInUse) {
    Variant section = Variant::object();
    section["mine_instances"]["low_0"] = record("low_0", "sect", -1, 24.0, false);
    section["mine_instances"]["low_3"] = record("low_3", "sect", -1, 24.0, false);
    section["mine_instances"]["mid_1"] = record("mid_1", "beast", -1, 48.0, false);
    section["mine_type_counters"] = Variant::parse(R"({"low":1.0,"high":2.0})");
    section["exhausted_counts"] = Variant::parse(R"({"low":2.0})");
    ScopedWarningCapture warnings;

    mines.restore_data(section);
    EXPECT_TRUE(warnings.contains("[读档]"));
    EXPECT_EQ(MineManagerBase::count_of(mines.mine_type_counters, "low"), 4);
    EXPECT_EQ(MineManagerBase::count_of(mines.mine_type_counters, "mid"), 2);
    EXPECT_EQ(MineManagerBase::count_of(mines.mine_type_counters, "high"), 2);
    EXPECT_EQ(MineManagerBase::count_of(mines.exhausted_counts, "low"), 2);

    EXPECT_EQ(explore_type("low"), "low_4");
    EXPECT_EQ(explore_type("mid"), "mid_2");
    // Three loaded mines plus two finds: a reused uid would have replaced an entry and left fewer
    // than five.
    EXPECT_EQ(mines.get_all_mines().size(), 5u);
    EXPECT_EQ(mines.get_mine("low_3")["owner"], "sect");
}

// The serial counters decide whether the saved counts are used: without them, the exhausted counts
// of 5 and 8 are dropped too and both maps start again at 0 for the four types.
TEST_F(MineTest, ASectionWithoutSerialCountersResetsBothCounterMaps) {
    mines.restore_data(Variant::parse(R"({"exhausted_counts":{"low":5.0,"mid":8.0}})"));
    EXPECT_EQ(mines.get_save_data(), Variant::parse(R"({"mine_instances":{},
        "mine_type_counters":{"low":0,"mid":0,"high":0,"supreme":0},
        "exhausted_counts":{"low":0,"mid":0,"high":0,"supreme":0}})"));

    // Only the exhausted counts missing: they start at 0 for each type.
    mines.restore_data(Variant::parse(R"({"mine_type_counters":{"low":3.0}})"));
    EXPECT_EQ(mines.get_save_data()["exhausted_counts"], Variant::parse(R"({"low":0,"mid":0,"high":0,"supreme":0})"));
    // A counter map that is present is taken as it stands; the types it lacks are not filled in
    // when saving.
    EXPECT_EQ(mines.get_save_data()["mine_type_counters"], Variant::parse(R"({"low":3})"));
}

// A new game's empty section; the guards of the state it replaces go idle.
TEST_F(MineTest, AnEmptySectionLeavesNoMinesAndReleasesTheOldGuards) {
    const std::string uid = explore_type("low");
    add(1, 9);
    post(uid, 1);
    mines.exhausted_counts = {{"low", 4}};

    mines.restore_data(Variant::object());
    EXPECT_TRUE(mines.get_all_mines().empty());
    EXPECT_EQ(mines.get_mine_stats(), Variant::parse(R"({"total":0,"player_owned":0,"sect_owned":0,
        "beast_owned":0,"exhausted_total":0})"));
    EXPECT_EQ(status(1), GS::IDLE);
    // The serials start again as well, so the first find of the new state may use low_0 again.
    EXPECT_EQ(explore_type("low"), "low_0");
}

TEST_F(MineTest, MalformedEntriesAreSkippedWithAWarning) {
    Variant section = Variant::object();
    section["mine_instances"]["low_0"] = 5;
    Variant misnamed = record("mid_9", "sect", -1, 24.0, false);
    section["mine_instances"]["low_1"] = misnamed;
    // One bad value of each kind: text counts as 0, a negative number is raised to 0, and 1e300,
    // far beyond a 64-bit integer, is held at MAX_COUNT.
    section["mine_type_counters"] = Variant::parse(R"({"low":"x","mid":-4.0,"high":1e300})");
    ScopedWarningCapture warnings;

    mines.restore_data(section);
    EXPECT_TRUE(warnings.contains("[读档]"));
    const Variant all = mines.get_all_mines();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["mine_uid"], "low_1");  // the key is the uid
    // Text gave 0, then the kept low_1 raised it to 2. The mid counter stays 0 although the record
    // calls itself mid_9, because serials are read from the key.
    EXPECT_EQ(MineManagerBase::count_of(mines.mine_type_counters, "low"), 2);
    EXPECT_EQ(MineManagerBase::count_of(mines.mine_type_counters, "mid"), 0);
    EXPECT_EQ(MineManagerBase::count_of(mines.mine_type_counters, "high"), MineManagerBase::MAX_COUNT);
    EXPECT_TRUE(mines.assign_guard("low_1", 99)["reason"] == "弟子不存在");
}
