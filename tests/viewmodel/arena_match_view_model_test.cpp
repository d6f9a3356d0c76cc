/*
 * Sends rounds of battles through the sect manager's `match_round_update` and checks what the
 * arena view model stores, reports and answers. Battles are reduced to three integer ids in
 * `match_round_list`, which goes out again as the payload of `view_data_refresh`. The fixture
 * records those notices so that their number and content can be compared with the stored list. The
 * last two tests do without the fixture, because their view model must be built after the manager
 * is gone or destroyed before it emits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/json_text.h"
#include "common/platform_fakes.h"
#include "common/warning.h"
#include "managers/sect_manager.h"
#include "services.h"
#include "viewmodel/arena_match_view_model.h"

namespace {

// A null argument leaves its key out, so `battle(1, Variant(), 7)` has no right side at all, while
// `battle(1, -1, Variant())` has one that holds -1. Expected values must spell out all three ids.
Variant battle(Variant left, Variant right, Variant winner) {
    Variant b = make_dict();
    if (!left.is_null()) b["left_disciple_id"] = std::move(left);
    if (!right.is_null()) b["right_disciple_id"] = std::move(right);
    if (!winner.is_null()) b["winner_id"] = std::move(winner);
    return b;
}

struct ArenaMatchTest : ::testing::Test {
    ArenaMatchTest() {
        services.start_all();
        refresh_conn = vm.view_data_refresh.connect([this](const Variant& list) { refreshes.push_back(list); });
    }
    void announce(const Variant& round) { services.SectManager->match_round_update.emit(round); }

    FakePlatform fake;
    Services services{fake.platform()};
    MatchArenaViewModel vm{services};
    std::vector<Variant> refreshes;
    // Declared after `refreshes`, so it is destroyed before it: the handler writes into that
    // vector.
    ScopedConnection refresh_conn;
};

TEST_F(ArenaMatchTest, AnnouncementReplacesTheListAndTellsTheView) {
    Variant first = make_array();
    first.push_back(battle(1, 2, 2));
    first.push_back(battle(3, 4, -1));
    first.push_back(battle(5, 6, 5));
    announce(first);
    ASSERT_EQ(vm.get_match_count(), 3);
    EXPECT_EQ(vm.get_match_at(1), battle(3, 4, -1));
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(refreshes[0], vm.match_round_list);

    Variant second = make_array();
    second.push_back(battle(7, -1, Variant()));
    announce(second);
    ASSERT_EQ(vm.get_match_count(), 1);
    EXPECT_EQ(vm.get_match_at(0), battle(7, -1, -1));
    EXPECT_EQ(refreshes.size(), 2u);

    // Zero battles still empty the list and tell the view.
    announce(make_array());
    EXPECT_EQ(vm.get_match_count(), 0);
    ASSERT_EQ(refreshes.size(), 3u);
    EXPECT_TRUE(refreshes[2].is_array() && refreshes[2].empty());
}

TEST_F(ArenaMatchTest, IdsThatAreNotWholeNumbersBecomeMinusOne) {
    ScopedWarningCapture warnings;
    Variant round = make_array();
    Variant extra = battle(1, 2, 1);
    extra["note"] = "kept out";
    round.push_back(extra);
    // A real, a string and an array, three wrong types in one battle. None is converted, not even
    // 1.0 or "2", so all three ids come out as -1.
    round.push_back(battle(1.0, "2", Variant::array()));
    round.push_back(42);  // not a battle dictionary at all
    announce(round);

    ASSERT_EQ(vm.get_match_count(), 3);
    // Exactly the three keys, whatever else the battle carried.
    EXPECT_EQ(vm.get_match_at(0), battle(1, 2, 1));
    EXPECT_EQ(vm.get_match_at(1), battle(-1, -1, -1));
    EXPECT_EQ(vm.get_match_at(2), battle(-1, -1, -1));
    EXPECT_TRUE(warnings.contains("[get_dict_safe] 类型不匹配 | key:left_disciple_id 期望:int 实际:float"));

    // Ids read back from a save text are reals; a whole real is still no id.
    warnings.clear();
    announce(*parse_json_text(R"([{"left_disciple_id": 3, "right_disciple_id": 4, "winner_id": 4}])"));
    EXPECT_EQ(vm.get_match_at(0), battle(-1, -1, -1));
    EXPECT_FALSE(warnings.warnings().empty());
}

// A missing or negative right side gives slot 0 even against a winner such as 7, who is on neither
// side. Otherwise the winner is matched to left (0) or right (1), and a stranger like 9 gives -1.
TEST_F(ArenaMatchTest, WinnerSlot) {
    struct Case {
        Variant match;
        int slot;
    };
    const std::vector<Case> cases = {
        {battle(1, 2, 1), 0},
        {battle(1, 2, 2), 1},
        {battle(1, 2, 9), -1},
        {battle(1, 2, Variant()), -1},  // undecided
        {battle(1, -1, Variant()), 0},  // a bye goes on, winner or not
        {battle(1, Variant(), 7), 0},   // no right side at all
        {battle(1, -5, 1), 0},
        {make_dict(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchArenaViewModel::get_winner_slot(c.match), c.slot) << c.match.dump();
}

TEST_F(ArenaMatchTest, MatchAtOutsideTheListAndClearAll) {
    Variant round = make_array();
    round.push_back(battle(1, 2, 1));
    announce(round);
    // The indexes on both sides of the one valid index, 0, yield an empty dictionary.
    EXPECT_EQ(vm.get_match_at(-1), make_dict());
    EXPECT_EQ(vm.get_match_at(1), make_dict());
    EXPECT_EQ(vm.get_match_at(0), battle(1, 2, 1));

    vm.clear_all();
    EXPECT_EQ(vm.get_match_count(), 0);
    EXPECT_EQ(vm.get_match_at(0), make_dict());
    ASSERT_EQ(refreshes.size(), 2u);
    EXPECT_TRUE(refreshes[1].is_array() && refreshes[1].empty());
}

TEST(ArenaMatchWithoutSect, StandsAloneWithAWarning) {
    FakePlatform fake;
    Services services{fake.platform()};
    // The manager has to go, and the capture has to start, before the view model is built: its
    // constructor raises the warning.
    services.SectManager.reset();
    ScopedWarningCapture warnings;
    MatchArenaViewModel vm{services};
    EXPECT_TRUE(warnings.contains("[MatchArenaViewModel] SectManager 未就绪"));
    EXPECT_EQ(vm.get_match_count(), 0);
    vm.clear_all();
    EXPECT_EQ(vm.get_match_count(), 0);
}

TEST(ArenaMatchLifetime, AGoneViewModelHearsNoMore) {
    FakePlatform fake;
    Services services{fake.platform()};
    services.start_all();
    {
        MatchArenaViewModel vm{services};
        // Proves the constructor subscribed; otherwise the emit below would also pass for a view
        // model that had never listened.
        EXPECT_EQ(services.SectManager->match_round_update.handler_count(), 1u);
    }
    Variant round = make_array();
    round.push_back(battle(1, 2, 1));
    services.SectManager->match_round_update.emit(round);  // must not reach the freed one
    SUCCEED();
}

}  // namespace
