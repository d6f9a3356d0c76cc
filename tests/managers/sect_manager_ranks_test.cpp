/*
 * Checks how the sect ties rank to housing: the places each rank has, direct promotion, and the
 * monthly adjustment that houses, moves or demotes disciples. The fixture records the sect's and
 * the roster's notices in one list, so tests can check their order as well as their absence. A
 * home is a link with two ends, the holder's id in the residence record and the record's uid in
 * the disciple, and the helpers set or read both. A typical test houses some disciples, promotes
 * one or runs the adjustment, then compares ranks, both ends of the link, and the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/platform_fakes.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/sect_manager.h"
#include "services.h"

namespace {

namespace GR = GameData::DISCIPLE_RANK;
namespace GS = GameData::DISCIPLE_STATUS;
namespace UI = UiStyleManager;

struct RankTest : ::testing::Test {
    RankTest() {
        services.start_all();
        // Both handlers append to the same vector, which is what makes the order between the two
        // signals visible.
        sect_events = sect().sect_data_changed.connect([this] { events.emplace_back("sect"); });
        list_events = roster().disciple_list_changed.connect([this] { events.emplace_back("list"); });
    }

    SectManagerBase& sect() { return *services.SectManager; }
    DiscipleManagerBase& roster() { return *services.DiscipleManager; }

    std::shared_ptr<DiscipleData> add(std::int64_t id, int rank, std::int64_t contribution = 0, int realm = 0,
                                      bool dead = false) {
        auto d = std::make_shared<DiscipleData>(&services, id, "弟子" + std::to_string(id), std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        d->rank = rank;
        d->contribution = contribution;
        d->realm = realm;
        // Both marks of death are set by hand before the record enters the roster, so no status
        // change runs and no notice of one is raised.
        if (dead) {
            d->is_dead = true;
            d->disciple_status = GS::DEAD;
        }
        EXPECT_TRUE(roster().add_disciple(d));
        return d;
    }

    // The n-th record of that kind.
    Variant& record(std::string_view type, int n = 0) {
        for (Variant& r : sect().residence_list) {
            // The count goes down only on a record of the right type, because the second test is
            // skipped otherwise. With n = 1 the first match lowers it to 0 and the second match is
            // returned.
            if (r["type"] == type && n-- == 0) return r;
        }
        ADD_FAILURE() << "no residence " << type;
        // A reference has to be returned even after the failure is noted; this fallback needs a
        // list with at least one record.
        return sect().residence_list[0];
    }

    Variant& add_record(std::string_view type) {
        // The uid comes from the present size, so the first record added to the default five is
        // test_5. It stays unique as long as no record is removed between two additions.
        Variant rec = {{"uid", "test_" + std::to_string(sect().residence_list.size())}, {"type", type}};
        if (type == "cave") {
            rec["master_uid"] = "";
            rec["follow_list"] = Variant::array();
        } else if (type == "inner_yard") {
            rec["owner_uid"] = "";
        }
        sect().residence_list.push_back(rec);
        return sect().residence_list.back();
    }

    // Makes the disciple the holder of that record, as the sect itself would.
    static void house(DiscipleData& d, Variant& rec) {
        rec[rec["type"] == "cave" ? "master_uid" : "owner_uid"] = std::to_string(d.id);
        d.residence_uid = rec["uid"].get<std::string>();
    }

    // Gives the holder's id as text, or an empty string when the place is free.
    static std::string holder(const Variant& rec) {
        return rec[rec["type"] == "cave" ? "master_uid" : "owner_uid"].get<std::string>();
    }

    void next_month() { services.GameTimeManager->month_changed.emit(1, 1.0); }

    std::vector<std::pair<std::string, Color>> log_lines() const {
        std::vector<std::pair<std::string, Color>> out;
        for (const Variant& e : services.LogManager->queued_entries()) {
            out.emplace_back(e["text"].get<std::string>(), LogManagerBase::entry_color(e));
        }
        return out;
    }

    // Compares the text alone; where the colour matters, tests look at log_lines directly.
    bool logged(const std::string& text) const {
        for (const auto& [t, c] : log_lines()) {
            if (t == text) return true;
        }
        return false;
    }

    // Direct promotion returns two challenge flags instead of lists, and a refusal must leave both
    // false.
    static void expect_refused(const Variant& result, const std::string& reason) {
        EXPECT_FALSE(result["ok"].get<bool>());
        EXPECT_EQ(result["reason"], reason);
        EXPECT_FALSE(result["need_challenge"].get<bool>());
        EXPECT_FALSE(result["challenge_success"].get<bool>());
    }

    FakePlatform fake;
    Services services{fake.platform()};
    // Declared before the two connections, so it is destroyed after them and their handlers cannot
    // write to a vector that is gone.
    std::vector<std::string> events;
    ScopedConnection sect_events;
    ScopedConnection list_events;
};

// ---------------------------------------------------------------------------
// Capacity, occupancy, weakest
// ---------------------------------------------------------------------------

TEST_F(RankTest, CapacityFollowsTheResidences) {
    // The keys are rank numbers written as text. Each dormitory gives 10 places, and the single
    // cave counts once for rank 3 and once for rank 4.
    EXPECT_EQ(sect().get_rank_capacity(), (Variant{{"0", 99999}, {"1", 20}, {"2", 1}, {"3", 1}, {"4", 1}}));
    add_record("outer_dorm");
    add_record("cave");
    add_record("bare_house");
    const Variant cap = sect().get_rank_capacity();
    EXPECT_EQ(cap["1"], 30);
    EXPECT_EQ(cap["3"], 2);
    EXPECT_EQ(cap["4"], 2);
    sect().residence_list = Variant::array();
    // The lowest rank keeps its 99999 places even without a bare house; the other four depend on
    // the residences and drop to 0.
    EXPECT_EQ(sect().get_rank_capacity(), (Variant{{"0", 99999}, {"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}}));
}

TEST_F(RankTest, FallenRecordsHoldNoRankPlace) {
    add(1, GR::NEI_MEN);
    add(2, GR::NEI_MEN, 0, 0, /*dead=*/true);
    add(3, GR::WAI_MEN);
    EXPECT_EQ(sect().get_rank_occupancy(GR::NEI_MEN), 1);
    EXPECT_EQ(sect().get_rank_occupancy(GR::WAI_MEN), 1);
    EXPECT_EQ(sect().get_rank_occupancy(GR::HE_XIN), 0);
}

TEST_F(RankTest, WeakestIsTheLowestRealmThenTheLowestCultivation) {
    EXPECT_EQ(sect().find_weakest_in_rank(GR::WAI_MEN), nullptr);
    auto strong = add(1, GR::WAI_MEN, 0, 12);
    auto low_exp = add(2, GR::WAI_MEN, 0, 5);
    auto high_exp = add(3, GR::WAI_MEN, 0, 5);
    // Two decoys at realm 0, one dead and one of another rank, would be the weakest if they were
    // not left out. Among the living outer disciples realm 5 is lowest, and 10 cultivation is less
    // than 90.
    add(4, GR::WAI_MEN, 0, 0, /*dead=*/true);
    add(5, GR::NEI_MEN, 0, 0);
    low_exp->cultivation_exp = 10.0;
    high_exp->cultivation_exp = 90.0;
    EXPECT_EQ(sect().find_weakest_in_rank(GR::WAI_MEN), low_exp);
    EXPECT_EQ(sect().find_weakest_in_rank(GR::ZHANG_LAO), nullptr);
}

TEST_F(RankTest, WithoutTheRosterNothingIsCountedOrPromoted) {
    services.DiscipleManager.reset();
    EXPECT_EQ(sect().get_rank_occupancy(GR::ZAYI), 0);
    EXPECT_EQ(sect().find_weakest_in_rank(GR::ZAYI), nullptr);
    expect_refused(sect().try_promote_rank(1), "弟子系统未就绪");
    // Nothing is compared after these two calls: it is enough that the adjustment and the month
    // handlers return when there is no roster.
    sect()._check_and_adjust_residences();
    services.GameTimeManager->month_changed.emit(1, 1.0);
}

// ---------------------------------------------------------------------------
// Direct promotion
// ---------------------------------------------------------------------------

TEST_F(RankTest, PromotionRefusalsChangeNothing) {
    add(1, GR::WAI_MEN, 499);
    add(2, GR::NEI_MEN, 999999, 60, /*dead=*/true);
    add(3, GR::ZHANG_LAO, 999999);
    auto full = add(4, GR::WAI_MEN, 500);
    auto holder_of_the_yard = add(5, GR::NEI_MEN);
    house(*holder_of_the_yard, record("inner_yard"));
    // A record that only says DEAD is just as fallen.
    auto marked = add(6, GR::WAI_MEN, 999999);
    ASSERT_TRUE(roster().set_disciple_status(6, GS::DEAD));
    // Filling the roster and changing a status can raise notices, so the record starts anew before
    // the refusals.
    events.clear();

    // The reasons also show the order of the checks. The inner rank is full, yet disciple 1 is
    // refused for his 499 contribution and disciple 6 for being fallen; disciple 4, with exactly
    // 500, is the one who gets as far as the missing place.
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {99, "目标弟子不存在"},
        {1, "贡献不足，当前：499 / 需求：500"},
        {2, "该弟子已陨落，无法晋升"},
        {3, "已达到宗门最高职位，无法继续晋升"},
        {4, "下一职位已满员，暂无晋升名额"},
        {6, "该弟子已陨落，无法晋升"},
    };
    for (const auto& [id, reason] : cases) {
        SCOPED_TRACE(id);
        expect_refused(sect().try_promote_rank(id), reason);
    }
    EXPECT_EQ(full->rank, GR::WAI_MEN);
    EXPECT_EQ(marked->rank, GR::WAI_MEN);
    EXPECT_EQ(roster().get_disciple(2)->rank, GR::NEI_MEN);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(services.LogManager->queued_entries().empty());
}

TEST_F(RankTest, PromotionToInnerTakesTheFreeYardAtOnce) {
    auto d = add(1, GR::WAI_MEN, 500);
    events.clear();
    const Variant result = sect().try_promote_rank(1);
    EXPECT_EQ(result, (Variant{{"ok", true}, {"reason", ""}, {"need_challenge", false}, {"challenge_success", false}}));
    EXPECT_EQ(d->rank, GR::NEI_MEN);
    EXPECT_EQ(d->contribution, 500);  // not spent
    EXPECT_EQ(d->residence_uid, record("inner_yard")["uid"]);
    EXPECT_EQ(holder(record("inner_yard")), "1");
    EXPECT_EQ(roster().get_rank_count(GR::NEI_MEN), 1);
    // Guards the index below, which would wrap around with fewer than two events.
    ASSERT_GE(events.size(), 2u);
    // The roster's notice comes before the sect's, so a listener to the sect's notice finds the
    // roster already announced.
    EXPECT_EQ(events[events.size() - 2], "list");
    EXPECT_EQ(events.back(), "sect");
    // The roster's rank check writes the promotion line.
    EXPECT_TRUE(logged("弟子【弟子1】由外门弟子晋升为内门弟子"));

    // Housed: the month leaves him be and says nothing.
    events.clear();
    next_month();
    EXPECT_EQ(d->rank, GR::NEI_MEN);
    // Counts the sect's notices alone, since other month handlers may raise events of their own.
    EXPECT_EQ(std::count(events.begin(), events.end(), "sect"), 0);
}

TEST_F(RankTest, PromotionIntoAYardHeldByADepartedDiscipleIsUndoneNextMonth) {
    house(*add(1, GR::NEI_MEN), record("inner_yard"));
    // The second yard is held by someone who has left the roster.
    add_record("inner_yard")["owner_uid"] = "77";
    // Two yards give two places and one living inner disciple is counted, so there is a vacancy.
    // But both records name a holder, one of them not in the roster, so the promotion succeeds
    // without a home.
    auto d = add(2, GR::WAI_MEN, 500);

    EXPECT_TRUE(sect().try_promote_rank(2)["ok"].get<bool>());
    EXPECT_EQ(d->rank, GR::NEI_MEN);
    EXPECT_EQ(d->residence_uid, "");

    events.clear();
    // One notice for several skipped months still adjusts once.
    services.GameTimeManager->month_changed.emit(4, 3.0);
    EXPECT_EQ(d->rank, GR::WAI_MEN);
    EXPECT_EQ(d->residence_uid, "");
    const auto lines = log_lines();
    ASSERT_FALSE(lines.empty());
    const std::pair<std::string, Color> demotion{"【宗门】弟子【弟子2】静修独院不足，降级为外门弟子。",
                                                 UI::C_SCENE_LOG_WARN};
    // Exactly one line, even though the notice stands for several months.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), demotion), 1);
    EXPECT_TRUE(logged("弟子【弟子2】由内门弟子降级为外门弟子"));
    // The adjustment's sect notice is followed by the roster's (later month
    // handlers, such as the task hall, may add more of their own).
    const auto sect_notice = std::find(events.begin(), events.end(), "sect");
    ASSERT_NE(sect_notice, events.end());
    EXPECT_NE(std::find(sect_notice, events.end(), "list"), events.end());
}

TEST_F(RankTest, PromotionToCoreWithoutACaveFallsBackToTheOldYard) {
    // The elder lives in the only cave but does not hold a place in the core rank. That rank
    // counts 0 of 1, so the promotion below is allowed although no cave is free.
    house(*add(1, GR::ZHANG_LAO), record("cave"));
    auto d = add(2, GR::NEI_MEN, 2000);
    house(*d, record("inner_yard"));
    // A copy of the uid, to compare with after both the promotion and the month.
    const std::string yard_uid = d->residence_uid;

    EXPECT_TRUE(sect().try_promote_rank(2)["ok"].get<bool>());
    EXPECT_EQ(d->rank, GR::HE_XIN);
    EXPECT_EQ(holder(record("inner_yard")), "");  // released
    EXPECT_EQ(holder(record("cave")), "1");
    // For now the two ends of the link disagree: the yard is free while the disciple still names
    // it. The month settles this by giving him the yard again and lowering his rank to match.
    EXPECT_EQ(d->residence_uid, yard_uid);  // no cave: left as it was

    next_month();
    EXPECT_EQ(d->rank, GR::NEI_MEN);
    EXPECT_EQ(d->residence_uid, yard_uid);
    EXPECT_EQ(holder(record("inner_yard")), "2");
    EXPECT_TRUE(logged("【宗门】弟子【弟子2】洞天洞府不足，降级为内门弟子。"));
}

TEST_F(RankTest, ElderKeepsHisCave) {
    auto d = add(1, GR::HE_XIN, 8000);
    Variant& cave = record("cave");
    house(*d, cave);
    // Followers are put in so that a release and renewed assignment of the cave, which could clear
    // them, would show.
    cave["follow_list"] = Variant::array({5, 6});

    EXPECT_TRUE(sect().try_promote_rank(1)["ok"].get<bool>());
    EXPECT_EQ(d->rank, GR::ZHANG_LAO);
    next_month();
    EXPECT_EQ(d->rank, GR::ZHANG_LAO);
    EXPECT_EQ(holder(record("cave")), "1");
    EXPECT_EQ(record("cave")["follow_list"], Variant::array({5, 6}));
    EXPECT_EQ(d->residence_uid, record("cave")["uid"]);
}

TEST_F(RankTest, AssigningNeedsADiscipleAndAHousedRank) {
    // No disciple gives false instead of a crash.
    EXPECT_FALSE(sect()._assign_available_residence(nullptr, GR::NEI_MEN));
    auto d = add(1, GR::WAI_MEN);
    d->residence_uid = "somewhere";
    // The outer rank has no home of its own to assign, so the call fails and must leave the old
    // uid in place.
    EXPECT_FALSE(sect()._assign_available_residence(d.get(), GR::WAI_MEN));
    EXPECT_EQ(d->residence_uid, "somewhere");
    // The competition screen's use: a cave for the new core disciple.
    EXPECT_TRUE(sect()._assign_available_residence(d.get(), GR::HE_XIN));
    EXPECT_EQ(d->residence_uid, record("cave")["uid"]);
    EXPECT_EQ(holder(record("cave")), "1");
}

// ---------------------------------------------------------------------------
// Monthly adjustment
// ---------------------------------------------------------------------------

TEST_F(RankTest, RemovedYardSendsItsOwnerToAnotherOrDown) {
    for (const bool spare_yard : {true, false}) {
        SCOPED_TRACE(spare_yard);
        sect().reset_residences();
        // Restoring an empty list clears the roster, so the second round can use id 1 again.
        roster().restore_data(Variant::array());
        auto d = add(1, GR::NEI_MEN);
        house(*d, record("inner_yard"));
        // The spare is added before the first yard is removed. After the removal it is the one
        // inner yard left, so record finds it without an index.
        if (spare_yard) add_record("inner_yard");
        ASSERT_TRUE(sect().remove_residence(d->residence_uid)["ok"].get<bool>());

        sect()._check_and_adjust_residences();
        if (spare_yard) {
            EXPECT_EQ(d->rank, GR::NEI_MEN);
            EXPECT_EQ(d->residence_uid, record("inner_yard")["uid"]);
            EXPECT_EQ(holder(record("inner_yard")), "1");
        } else {
            EXPECT_EQ(d->rank, GR::WAI_MEN);
            EXPECT_EQ(d->residence_uid, "");
        }
    }
}

TEST_F(RankTest, EarlierInTheRosterIsHousedFirst) {
    auto first = add(1, GR::NEI_MEN);
    auto second = add(2, GR::NEI_MEN);
    // Neither disciple has a home and there is one yard. Roster order settles it: the first gets
    // the yard, the second is demoted.
    sect()._check_and_adjust_residences();
    EXPECT_EQ(first->rank, GR::NEI_MEN);
    EXPECT_EQ(holder(record("inner_yard")), "1");
    EXPECT_EQ(second->rank, GR::WAI_MEN);
}

TEST_F(RankTest, CoreDiscipleMovesIntoAFreeCaveAndLeavesHisYard) {
    auto d = add(1, GR::HE_XIN);
    house(*d, record("inner_yard"));  // left over from his inner days
    sect()._check_and_adjust_residences();
    EXPECT_EQ(d->rank, GR::HE_XIN);
    EXPECT_EQ(d->residence_uid, record("cave")["uid"]);
    EXPECT_EQ(holder(record("cave")), "1");
    // The old yard must be released as he moves, or it would stay blocked for the next inner
    // disciple.
    EXPECT_EQ(holder(record("inner_yard")), "");
}

TEST_F(RankTest, CoreDiscipleWithNowhereToGoStaysAsHeIs) {
    house(*add(1, GR::ZHANG_LAO), record("cave"));
    house(*add(2, GR::NEI_MEN), record("inner_yard"));
    auto d = add(3, GR::HE_XIN);
    events.clear();
    // Called directly and not through a month notice, because other month handlers could add
    // events and spoil the check for none.
    sect()._check_and_adjust_residences();
    // Demotion from the core rank needs a free yard to go to. With both cave and yard taken he
    // keeps his rank, has no home, and nothing is announced.
    EXPECT_EQ(d->rank, GR::HE_XIN);
    EXPECT_EQ(d->residence_uid, "");
    EXPECT_TRUE(events.empty());
}

TEST_F(RankTest, InnerDisciplesAreHousedBeforeCoreOnesFallBack) {
    // Pass 2 gives the only yard to the homeless inner disciple, so the core
    // disciple without a cave finds no yard to fall back to.
    house(*add(1, GR::ZHANG_LAO), record("cave"));
    // The core disciple stands before the inner one in the roster, so a single pass in roster
    // order would offer him the yard first.
    auto core = add(2, GR::HE_XIN);
    auto inner = add(3, GR::NEI_MEN);
    sect()._check_and_adjust_residences();
    EXPECT_EQ(inner->rank, GR::NEI_MEN);
    EXPECT_EQ(holder(record("inner_yard")), "3");
    EXPECT_EQ(core->rank, GR::HE_XIN);
}

TEST_F(RankTest, AHousedSectRaisesNothing) {
    house(*add(1, GR::HE_XIN), record("cave"));
    house(*add(2, GR::NEI_MEN), record("inner_yard"));
    add(3, GR::WAI_MEN);
    add(4, GR::ZAYI);
    // An elder without a cave is not housed or demoted by the adjustment, and the outer and lowest
    // ranks need no home of their own, so there is nothing to announce.
    add(5, GR::ZHANG_LAO);
    events.clear();
    sect()._check_and_adjust_residences();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(services.LogManager->queued_entries().empty());
}

TEST_F(RankTest, FallenRecordsAreLeftOutOfTheAdjustment) {
    // The dead inner disciple comes first in the roster and would take the yard if he were
    // counted; it must go to number 3.
    auto dead_inner = add(1, GR::NEI_MEN, 0, 0, /*dead=*/true);
    auto dead_core = add(2, GR::HE_XIN, 0, 0, /*dead=*/true);
    auto living = add(3, GR::NEI_MEN);
    events.clear();
    sect()._check_and_adjust_residences();
    EXPECT_EQ(dead_inner->rank, GR::NEI_MEN);
    EXPECT_EQ(dead_core->rank, GR::HE_XIN);
    // The cave stays free although a dead core disciple has no home.
    EXPECT_EQ(holder(record("cave")), "");
    EXPECT_EQ(holder(record("inner_yard")), "3");
    EXPECT_EQ(living->residence_uid, record("inner_yard")["uid"]);
}

}  // namespace
