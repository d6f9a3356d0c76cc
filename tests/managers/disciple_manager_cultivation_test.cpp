#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "skill_entry_support.h"
#include "common/platform_fakes.h"
#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/log_manager.h"
#include "managers/sect_manager.h"
#include "services.h"

namespace GB = GameData::BUILDING_TYPE;
namespace GR = GameData::DISCIPLE_RANK;
namespace GS = GameData::DISCIPLE_STATUS;

namespace {

// Ticks whose every reading moves on by `step` ms first, to make any stretch
// of work look slow to the frame budget.
struct SteppingTicks final : Ticks {
    std::int64_t now_ms() override {
        ++reads;
        if (frozen > 0) {
            --frozen;
            return now;
        }
        return now += step;
    }
    std::int64_t step = 0;
    std::int64_t now = 0;
    int reads = 0;
    int frozen = 0;  // readings still to show no time passing
};

struct CultivationTest : ::testing::Test {
    CultivationTest() { services.start_all(); }

    // A new disciple without traits: speed 5.0, comprehension 10, chance 80 at 练气一层.
    std::shared_ptr<DiscipleData> add(std::int64_t id, int rank = GR::ZAYI) {
        auto d = std::make_shared<DiscipleData>(&services, id, "林宸" + std::to_string(id), std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        d->rank = rank;
        EXPECT_TRUE(roster.add_disciple(d));
        return d;
    }

    static Variant skill(Variant id, Variant layer, double exp) {
        return Variant{{"id", std::move(id)}, {"layer", std::move(layer)}, {"exp", exp}};
    }

    // One month of the running clock, all of it inside this call.
    void month(double delta = 1.0) {
        int done = 0;
        roster.process_cultivation(delta, [&done] { ++done; });
        ASSERT_EQ(done, 1);
    }

    std::vector<std::string> log_texts() const {
        std::vector<std::string> out;
        for (const auto& e : services.LogManager->queued_entries()) out.push_back(e["text"].get<std::string>());
        return out;
    }

    FakePlatform fake;
    SteppingTicks ticks;
    Services services{Platform{fake.files, fake.wall_clock, ticks, fake.random, fake.audio, fake.images}};
    DiscipleManagerBase& roster = *services.DiscipleManager;
};

std::int64_t layer_of(const SkillEntry& entry) { return entry.layer; }
double exp_of(const SkillEntry& entry) { return entry.exp; }
std::int64_t layer_of(const Variant& entry) { return ToolUtils::get_dict_int(entry, "layer", -1); }
double exp_of(const Variant& entry) { return ToolUtils::get_dict_float(entry, "exp", -1.0); }

}  // namespace

// ---------------------------------------------------------------------------
// One disciple's month.
// ---------------------------------------------------------------------------

TEST_F(CultivationTest, NewDiscipleReachesTheFirstCapInTheEighteenthMonth) {
    auto d = add(1);
    const double lifespan = d->lifespan;
    EXPECT_DOUBLE_EQ(roster.get_monthly_cultivation_gain(*d), 5.0 * 1.1 * 1.0 * 1.05);

    for (int m = 1; m <= 17; ++m) month();
    EXPECT_NEAR(d->cultivation_exp, 17 * 5.775, 1e-9);
    EXPECT_NEAR(d->lifespan, lifespan - 17.0 / 12.0, 1e-9);
    EXPECT_EQ(d->realm, 0);
    // No draw before the cap: a seeded game replays only if draws are where they belong.
    EXPECT_TRUE(fake.random.int_ranges.empty());

    fake.random.queue_int(0);
    month();
    EXPECT_EQ(d->realm, 1);
    EXPECT_NEAR(d->cultivation_exp, 18 * 5.775 - 100.0, 1e-9);
    ASSERT_EQ(fake.random.int_ranges.size(), 1u);
    EXPECT_EQ(fake.random.int_ranges[0], (std::pair<std::int64_t, std::int64_t>{0, 99}));
}

TEST_F(CultivationTest, DwellingAndRankBonuses) {
    services.BuildingManager->buildings[GB::WAI_MEN_HOUSE] = 3;
    services.BuildingManager->buildings[GB::HE_XIN_HOUSE] = 9;
    Variant& cave = services.SectManager->residence_list.back();
    cave["level"] = 4.0;  // a real, as a load gives it
    const std::string cave_uid = cave["uid"].get<std::string>();

    struct Case {
        int rank;
        std::string residence_uid;
        double dwelling;
    };
    const std::vector<Case> cases = {
        {GR::ZAYI, "", 1.05},
        {GR::WAI_MEN, "", 1.15},
        {GR::HE_XIN, "", 1.45},
        {GR::ZHANG_LAO, "", 1.0},
        // The residence counts, whatever the house buildings' levels.
        {GR::HE_XIN, cave_uid, 1.2},
        {GR::ZHANG_LAO, cave_uid, 1.2},
        // A residence that no longer exists: back to the rank's house.
        {GR::WAI_MEN, "res_0_404", 1.15},
        {GR::ZHANG_LAO, "res_0_404", 1.0},
    };
    std::int64_t id = 1;
    for (const auto& c : cases) {
        auto d = add(id++, c.rank);
        d->residence_uid = c.residence_uid;
        EXPECT_DOUBLE_EQ(roster.get_dwelling_bonus(*d), c.dwelling) << c.rank << " " << c.residence_uid;
        const double expected = 5.0 * 1.1 * GameData::rank_cultivation_bonus(c.rank) * c.dwelling;
        EXPECT_DOUBLE_EQ(roster.get_monthly_cultivation_gain(*d), expected) << c.rank << " " << c.residence_uid;
    }
}

TEST_F(CultivationTest, AResidenceIsFoundAgainAfterTheListMoves) {
    auto& sect = *services.SectManager;
    Variant& cave = sect.residence_list.back();
    cave["level"] = 4.0;
    const std::string cave_uid = cave["uid"].get<std::string>();
    auto d = add(1, GR::HE_XIN);
    d->residence_uid = cave_uid;
    EXPECT_DOUBLE_EQ(roster.get_dwelling_bonus(*d), 1.2);
    // The list shifts under the remembered place: the uid still decides.
    sect.residence_list.erase(sect.residence_list.begin());
    EXPECT_DOUBLE_EQ(roster.get_dwelling_bonus(*d), 1.2);
    sect.residence_list.insert(sect.residence_list.begin(), Variant{{"uid", "res_0_1"}, {"type", "cave"}, {"level", 9}});
    EXPECT_DOUBLE_EQ(roster.get_dwelling_bonus(*d), 1.2);
    d->residence_uid = "res_0_1";
    EXPECT_DOUBLE_EQ(roster.get_dwelling_bonus(*d), 1.45);
    sect.residence_list.erase(sect.residence_list.begin());
    EXPECT_DOUBLE_EQ(roster.get_dwelling_bonus(*d), 1.0 + 0.05 * services.BuildingManager->get_building_level(GB::HE_XIN_HOUSE));
}

TEST_F(CultivationTest, AYearInOneStepTakesAYearAndRaisesSeveralLayers) {
    auto d = add(1);
    d->learned_skills = entries_of(SkillKind::master, Variant::array({skill("skill_fan_jin", 0, 1000.0)}));
    d->martial_skills = entries_of(SkillKind::martial, Variant::array({skill("martial_metal_fan", 0, 290.0)}));
    const double lifespan = d->lifespan;
    const double gain = roster.get_monthly_cultivation_gain(*d);
    const double atk_before = d->calc_final_attr(GameData::ATTR::ATK);  // warms the cache

    month(12.0);
    EXPECT_NEAR(d->lifespan, lifespan - 1.0, 1e-9);
    EXPECT_NEAR(d->cultivation_exp, gain * 12.0, 1e-9);
    // 1000 + 72 = 1072: layer 1 takes 300, layer 2 takes 600, 172 left.
    EXPECT_EQ(layer_of(d->learned_skills[0]), 2);
    EXPECT_NEAR(exp_of(d->learned_skills[0]), 172.0, 1e-9);
    // 290 + 36 = 326: one martial layer, 26 left.
    EXPECT_EQ(layer_of(d->martial_skills[0]), 1);
    EXPECT_NEAR(exp_of(d->martial_skills[0]), 26.0, 1e-9);
    // The new layers show in the final attributes at once.
    EXPECT_GT(d->calc_final_attr(GameData::ATTR::ATK), atk_before);
    const DiscipleData fresh = DiscipleData::from_dict(&services, d->to_dict());
    EXPECT_DOUBLE_EQ(d->calc_final_attr(GameData::ATTR::ATK), fresh.calc_final_attr(GameData::ATTR::ATK));
}

TEST_F(CultivationTest, MasterSkillNeedsAHundredMonthsForItsSecondLayer) {
    auto d = add(1);
    d->learned_skills = entries_of(SkillKind::master, Variant::array({skill("skill_fan_jin", 1, 0.0)}));
    for (int m = 1; m <= 99; ++m) month();
    EXPECT_EQ(layer_of(d->learned_skills[0]), 1);
    EXPECT_NEAR(exp_of(d->learned_skills[0]), 594.0, 1e-9);
    month();
    EXPECT_EQ(layer_of(d->learned_skills[0]), 2);
    EXPECT_NEAR(exp_of(d->learned_skills[0]), 0.0, 1e-9);
}

TEST_F(CultivationTest, SkillLayersStopAtTheGradesTopAndSkipWhatIsUnknown) {
    auto d = add(1);
    d->comprehension = 35.0;  // master skills: 5 x (1 + 35/50) = 8.5 a month
    d->learned_skills = entries_of(SkillKind::master, Variant::array({
        skill("skill_fan_jin", 3, 5.0),           // grade 0 at its top: untouched
        skill("skill_shen_jin", 8, 1e9),          // grade 3 stops at 9
        skill("skill_ling_jin", 4.0, 2391.5),     // a real layer 4 trains from 4: 2400 for layer 5
        skill("skill_missing", 0, 7.0),           // not in the catalogue: untouched
        skill(6, 0, 472.0),                       // library id 6 is grade 1: 480 for layer 1
        skill(999, 0, 7.0),                       // no such library record: untouched
        skill("skill_fan_mu", -2, 0.0),           // a damaged layer trains from 0
    }));
    d->martial_skills = entries_of(SkillKind::martial, Variant::array({
        skill("martial_metal_fan", 3, 5.0),       // grade 0 at its top: untouched
        skill(1, 0, 78.0),                        // library move 1 is grade 0: 300 for layer 1
        skill("martial_none_shen", 8, 1e9),       // grade 3 stops at 9
        skill("martial_missing", 0, 7.0),
    }));
    const Variant martial_before = skill_entries_to_dict(d->martial_skills);

    month();
    const Variant m = skill_entries_to_dict(d->learned_skills);
    EXPECT_EQ(m[0], skill("skill_fan_jin", 3, 5.0));
    EXPECT_EQ(layer_of(m[1]), 9);
    EXPECT_GT(exp_of(m[1]), 1e8);
    EXPECT_EQ(layer_of(m[2]), 5);
    EXPECT_TRUE(m[2]["layer"].is_number_integer());
    EXPECT_NEAR(exp_of(m[2]), 0.0, 1e-9);
    EXPECT_EQ(m[3], skill("skill_missing", 0, 7.0));
    EXPECT_EQ(layer_of(m[4]), 1);
    EXPECT_NEAR(exp_of(m[4]), 0.5, 1e-9);
    EXPECT_EQ(m[5], skill(999, 0, 7.0));
    EXPECT_EQ(layer_of(m[6]), 0);
    EXPECT_NEAR(exp_of(m[6]), 8.5, 1e-9);

    const Variant w = skill_entries_to_dict(d->martial_skills);
    EXPECT_EQ(w[0], martial_before[0]);
    EXPECT_EQ(layer_of(w[1]), 0);
    EXPECT_NEAR(exp_of(w[1]), 81.0, 1e-9);  // no comprehension factor: 3.0 a month
    EXPECT_EQ(layer_of(w[2]), 9);
    EXPECT_EQ(w[3], martial_before[3]);
}

TEST_F(CultivationTest, ANewMajorRealmSavesADiscipleAtTheEndOfHisLife) {
    struct Case {
        std::int64_t draw;
        bool survives;
    };
    // Realm 9 (练气大圆满): chance 35; a draw of 0 succeeds, 99 fails.
    for (const Case c : {Case{0, true}, Case{99, false}}) {
        FakePlatform fake_here;
        Services game(fake_here.platform());
        game.start_all();
        DiscipleManagerBase& r = *game.DiscipleManager;
        auto d = std::make_shared<DiscipleData>(&game, 1, "林宸", std::vector<int>{0}, std::vector<TalentEntry>{},
                                                "凡胎", 0, "男");
        d->realm = 9;
        d->mark_attr_cache_dirty();
        d->lifespan = 0.05;
        d->cultivation_exp = static_cast<double>(d->get_realm_cap()) - 1.0;
        ASSERT_TRUE(r.add_disciple(d));
        fake_here.random.queue_int(c.draw);

        bool done = false;
        r.process_cultivation(1.0, [&done] { done = true; });
        EXPECT_TRUE(done);
        EXPECT_EQ(d->is_dead, !c.survives) << c.draw;
        EXPECT_EQ(r.get_disciple(1) == d, c.survives) << c.draw;
        if (c.survives) {
            EXPECT_EQ(d->realm, 10);
            EXPECT_NEAR(d->lifespan, 0.05 - 1.0 / 12.0 + 500.0, 1e-9);
        } else {
            EXPECT_EQ(d->disciple_status, GS::DEAD);
            bool death_line = false;
            for (const auto& e : game.LogManager->queued_entries()) {
                const std::string text = e["text"].get<std::string>();
                death_line |= text.find("林宸 寿终正寝") != std::string::npos;
            }
            EXPECT_TRUE(death_line);
        }
    }
}

TEST_F(CultivationTest, DeadRecordsAndBadMonthsChangeNothing) {
    auto fallen = add(1);
    ASSERT_TRUE(roster.set_disciple_status(1, GS::DEAD));  // fell at a mine, still listed
    fallen->lifespan = 40.0;
    fallen->cultivation_exp = 1e9;
    auto living = add(2);
    const double lifespan = living->lifespan;

    month();
    EXPECT_DOUBLE_EQ(fallen->lifespan, 40.0);
    EXPECT_DOUBLE_EQ(fallen->cultivation_exp, 1e9);
    EXPECT_TRUE(fake.random.int_ranges.empty());
    EXPECT_EQ(roster.get_disciple(1), fallen);

    // Months that are no number would poison every record.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -3.0}) {
        const double exp = living->cultivation_exp;
        month(bad);
        EXPECT_TRUE(std::isfinite(living->lifespan)) << bad;
        EXPECT_DOUBLE_EQ(living->cultivation_exp, exp) << bad;
    }
    EXPECT_NEAR(living->lifespan, lifespan - 1.0 / 12.0, 1e-9);
}

// ---------------------------------------------------------------------------
// The run over frames.
// ---------------------------------------------------------------------------

struct CultivationRunTest : CultivationTest {
    // n disciples; `exp` tells whom a run has reached (each month adds 5.775).
    void add_many(int n) {
        for (int i = 1; i <= n; ++i) all.push_back(add(i));
    }
    int reached() const {
        int n = 0;
        for (const auto& d : all) n += d->cultivation_exp > 0.0 ? 1 : 0;
        return n;
    }
    void frame() { services.game_loop.frame(0.0); }

    std::vector<std::shared_ptr<DiscipleData>> all;
    int done = 0;
};

TEST_F(CultivationRunTest, AnEmptyRosterEndsAtOnce) {
    roster.process_cultivation(1.0, [this] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(roster.is_cultivating());
    EXPECT_EQ(services.game_loop.waiting_task_count(), 0u);
}

TEST_F(CultivationRunTest, SlicesFollowTheBudgetInRosterOrder) {
    add_many(7);
    // Every reading of the counter moves it 3 ms: the slice's first reading
    // is at 3, and the third record brings it to 12 - 3 = 9 >= 8.
    ticks.step = 3;
    roster.process_cultivation(1.0, [this] { ++done; });
    EXPECT_EQ(reached(), 3);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(roster.is_cultivating());
    EXPECT_TRUE(all[2]->cultivation_exp > 0.0 && all[3]->cultivation_exp == 0.0);

    frame();
    EXPECT_EQ(reached(), 6);
    EXPECT_EQ(done, 0);
    frame();
    EXPECT_EQ(reached(), 7);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(roster.is_cultivating());
    EXPECT_EQ(services.game_loop.waiting_task_count(), 0u);
    frame();
    EXPECT_EQ(done, 1);
    for (const auto& d : all) EXPECT_NEAR(d->cultivation_exp, 5.775, 1e-9);
}

// A roster too large for the cache is walked asking ahead for its records,
// and for the traits of those whose attribute cache is to be rebuilt: every
// record is still settled once, the rebuilt ones as the others.
TEST_F(CultivationRunTest, ARosterLargerThanTheCacheSettlesEveryRecordOnce) {
    add_many(6000);
    for (std::size_t i = 0; i < all.size(); i += 3) all[i]->mark_attr_cache_dirty();
    roster.process_cultivation(1.0, [this] { ++done; });
    roster.finish_cultivation_now();
    EXPECT_EQ(done, 1);
    for (const auto& d : all) ASSERT_NEAR(d->cultivation_exp, 5.775, 1e-9) << d->id;
}

TEST_F(CultivationRunTest, AClockThatShowsNoTimeIsReadSparinglyButStillEndsTheSlice) {
    add_many(300);
    // A clock that never moves: the month in one slice, read far less often than once a record.
    roster.process_cultivation(1.0, [this] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_LE(ticks.reads, 12);

    // Still for the slice's first four readings, then far past the share:
    // readings after records 1, 3, 7 and 15, and the slice ends at the last.
    ticks.reads = 0;
    ticks.frozen = 4;
    ticks.step = 100;
    roster.process_cultivation(1.0, [this] { ++done; });
    int twice = 0;
    for (const auto& d : all) twice += d->cultivation_exp > 1.5 * 5.775 ? 1 : 0;
    EXPECT_EQ(twice, 15);
    EXPECT_EQ(ticks.reads, 5);
    EXPECT_EQ(done, 1);
    roster.finish_cultivation_now();
    EXPECT_EQ(done, 2);
}

TEST_F(CultivationRunTest, ASlowRecordStillLetsOnePerFrameThrough) {
    add_many(3);
    ticks.step = 100;
    roster.process_cultivation(1.0, [this] { ++done; });
    EXPECT_EQ(reached(), 1);
    frame();
    EXPECT_EQ(reached(), 2);
    frame();
    EXPECT_EQ(reached(), 3);
    EXPECT_EQ(done, 1);
}

TEST_F(CultivationRunTest, ChangesBetweenFramesDoNotJoinOrBreakTheRun) {
    add_many(4);
    ticks.step = 100;
    roster.process_cultivation(1.0, [this] { ++done; });
    ASSERT_EQ(reached(), 1);

    // Between frames: one is expelled, a load drops another from the roster
    // without marking him dead, and one is recruited.
    ASSERT_TRUE(roster.kick_out_disciple(2));
    auto dropped = all[3];
    Variant section = roster.get_save_data();  // 1, 3, 4
    section.erase(2);
    roster.restore_data(section);
    ASSERT_EQ(roster.get_disciple(4), nullptr);
    auto newcomer = add(9);

    for (int i = 0; i < 5 && done == 0; ++i) frame();
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(all[1]->cultivation_exp, 0.0);  // expelled: skipped
    EXPECT_DOUBLE_EQ(dropped->cultivation_exp, 0.0);  // no longer in the roster
    EXPECT_DOUBLE_EQ(newcomer->cultivation_exp, 0.0);  // waits for next month
    // The restored record of disciple 3 is a new object; the run skipped it too.
    EXPECT_DOUBLE_EQ(roster.get_disciple(3)->cultivation_exp, 0.0);
}

TEST_F(CultivationRunTest, FinishingNowCompletesTheMonthOnceAndSilencesTheWaitingFrame) {
    add_many(5);
    ticks.step = 100;
    roster.process_cultivation(1.0, [this] { ++done; });
    frame();
    ASSERT_EQ(reached(), 2);

    roster.finish_cultivation_now();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(roster.is_cultivating());
    EXPECT_EQ(reached(), 5);
    roster.finish_cultivation_now();  // nothing open: nothing happens
    EXPECT_EQ(done, 1);

    // The frame callback left waiting by the run must not resume anything,
    // nor a later run it does not belong to.
    int second = 0;
    roster.process_cultivation(1.0, [&second] { ++second; });
    ASSERT_EQ(services.game_loop.waiting_task_count(), 2u);
    frame();
    int second_month_done = 0;
    for (const auto& d : all) second_month_done += d->cultivation_exp > 1.5 * 5.775 ? 1 : 0;
    EXPECT_EQ(second_month_done, 2);  // one slice in that frame, not two
    for (int i = 0; i < 5 && second == 0; ++i) frame();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(second, 1);
    for (const auto& d : all) EXPECT_NEAR(d->cultivation_exp, 2 * 5.775, 1e-9);
}

TEST_F(CultivationRunTest, ASecondRunFinishesTheOpenOneFirst) {
    add_many(4);
    ticks.step = 100;
    std::vector<std::string> calls;
    roster.process_cultivation(1.0, [&] { calls.push_back("first:" + std::to_string(reached())); });
    roster.process_cultivation(2.0, [&] { calls.push_back("second"); });
    // The first month was settled for all four before the second began.
    ASSERT_EQ(calls, std::vector<std::string>{"first:4"});
    for (int i = 0; i < 6 && calls.size() < 2; ++i) frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"first:4", "second"}));
    for (const auto& d : all) EXPECT_NEAR(d->cultivation_exp, 3 * 5.775, 1e-9);
}

TEST_F(CultivationRunTest, AHandlerThatFinishesTheRunFromInsideADeathCallsOnDoneOnce) {
    add_many(3);
    all[0]->lifespan = 0.01;  // dies of old age this month
    ticks.step = 100;
    ScopedConnection c = roster.disciple_removed.connect([this](std::int64_t) { roster.finish_cultivation_now(); });
    roster.process_cultivation(1.0, [this] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(roster.is_cultivating());
    EXPECT_NEAR(all[2]->cultivation_exp, 5.775, 1e-9);
    frame();
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(all[2]->cultivation_exp, 5.775, 1e-9);
}
