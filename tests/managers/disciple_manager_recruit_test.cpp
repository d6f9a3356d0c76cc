/*
 * Checks how disciples are created and recruited, using a scripted random source in place of
 * chance. Tests queue numbers in the order creation uses them, then compare the traits that come
 * out and the ranges that were asked for. Recruitment tests go through the paid, advertised and
 * yearly routes and check their effect on spirit stones, log, signals and the year of the last
 * recruitment. Queued numbers depend on that order, so a draw added to creation or moved within it
 * shifts the meaning of those behind it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/platform_fakes.h"
#include "common/warning.h"
#include "data/game_data_core.h"
#include "data/palette.h"
#include "data/talent_config.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

namespace {

// Upper end of the draws that creation reduces itself, by parity for the gender and by remainder
// for the picture.
constexpr std::int64_t kWholeMax = 0xFFFFFFFFLL;

// The references roster and random are bound before the constructor body starts the services, so
// fake and services must stay declared above them.
struct RecruitTest : ::testing::Test {
    RecruitTest() { services.start_all(); }

    std::vector<std::string> log_texts() const {
        std::vector<std::string> out;
        for (const auto& e : services.LogManager->queued_entries()) out.push_back(e["text"].get<std::string>());
        return out;
    }

    FakePlatform fake;
    Services services{fake.platform()};
    DiscipleManagerBase& roster = *services.DiscipleManager;
    ScriptedRandom& random = fake.random;
};

}  // namespace

TEST_F(RecruitTest, CreationDrawsEveryTraitInItsOrder) {
    services.GameTimeManager->total_months = 30;
    // The real draws are compared with cumulative limits: 0.5 lies between 0.35 and 0.70, which
    // gives two roots.
    random.queue_real(0.5);   // roots: 2
    random.queue_real(0.5);   // talents: 1
    random.queue_real(0.5);   // talent grade 0 (g = 50)
    random.queue_real(0.6);   // physique grade 1 (p = 60)
    // A shuffle from the back: each draw picks the place to swap with the last open one, and the
    // first two places, 1 and 4, become the roots.
    for (int j : {0, 3, 2, 0}) random.queue_int(j);  // [0..4] -> [4,1,2,3,0] -> [1,4,2,3,0]
    random.queue_int(7);      // odd: 女
    random.queue_int(0);      // surname 林
    random.queue_int(1);      // given name 禾
    random.queue_int(31);     // grade-0 talent point 31: past 凡心苦修 (30), so 粗皮厚肉
    random.queue_int(26);     // grade-1 physique point 26: past 强身健体 (25), so 心境平和
    // The picture number is the draw's remainder plus one, padded to three digits in the file
    // name.
    random.queue_int(6);      // picture 7

    const auto d = roster.create_disciple();
    EXPECT_EQ(d->id, 1);
    EXPECT_EQ(d->spirit_roots, (std::vector<int>{1, 4}));
    EXPECT_EQ(d->gender, "女");
    EXPECT_EQ(d->name, "林禾");
    EXPECT_EQ(d->talents, (std::vector<TalentEntry>{{"粗皮厚肉", 0}}));
    EXPECT_EQ(d->physique_name, "心境平和");
    EXPECT_EQ(d->physique_grade, 1);
    EXPECT_EQ(d->avatar_full, "assets/avatar/female/female_007.png");
    EXPECT_TRUE(DiscipleData::is_valid_avatar_path(d->avatar_full));
    EXPECT_EQ(d->rank, 0);
    EXPECT_EQ(d->realm, 0);
    EXPECT_EQ(d->disciple_status, GameData::DISCIPLE_STATUS::IDLE);
    EXPECT_EQ(d->join_month, 30);
    EXPECT_EQ(d->get_age_years(), 16);

    // In order: four shuffle draws, gender, surname, given name, talent point, physique point and
    // picture. Talent and physique points start at 1 and run to the total weight of their grade;
    // the others start at 0.
    const std::vector<std::pair<std::int64_t, std::int64_t>> ranges{
        {0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, kWholeMax}, {0, 39}, {0, 38}, {1, 120}, {1, 105}, {0, kWholeMax}};
    EXPECT_EQ(random.int_ranges, ranges);
    EXPECT_EQ(random.real_draws, 4);
    // Creation alone does not touch the roster, but the id is used up.
    EXPECT_EQ(roster.get_disciple_count(), 0);
    // Ids are given out on creation, so the first disciple keeps 1 although it was never added.
    EXPECT_EQ(roster.create_disciple()->id, 2);
}

TEST_F(RecruitTest, AManGetsAMaleNameAndPicture) {
    random.queue_real(0.9);  // one root
    random.queue_real(0.1);  // one talent
    random.queue_real(0.1);  // grade 0
    random.queue_real(0.1);  // 凡胎: no physique pick
    // Each place is swapped with itself, so the order stays 0 to 4 and the single root is 0.
    for (int j : {4, 3, 2, 1}) random.queue_int(j);  // no swaps
    random.queue_int(kWholeMax - 1);                 // even: 男
    random.queue_int(39);                            // 钟离
    random.queue_int(41);                            // 慎之
    random.queue_int(1);                             // 凡心苦修
    random.queue_int(kWholeMax);                     // 4294967295 % 60 = 15: picture 16

    const auto d = roster.create_disciple();
    EXPECT_EQ(d->spirit_roots, std::vector<int>{0});
    EXPECT_EQ(d->name, "钟离慎之");
    EXPECT_EQ(d->physique_name, "凡胎");
    EXPECT_EQ(d->physique_grade, 0);
    EXPECT_EQ(d->avatar_full, "assets/avatar/male/male_016.png");
    // One fewer than in the test above: grade 0 has a fixed physique name and needs no point.
    EXPECT_EQ(random.int_ranges.size(), 9u);
}

TEST_F(RecruitTest, DrawThresholdsGiveTheListedCounts) {
    // The first two inputs are raw draws from 0 to 1, the next two are percentages; the rest are
    // the expected counts and grades.
    struct Case {
        double root_r, talent_r, grade_g, physique_p;
        std::size_t roots, talents;
        int talent_grade, physique_grade;
    };
    // Rows sit on both sides of the limits. Root limits belong to the next band: 0.0199 gives five
    // roots, 0.02 gives four. Talent and grade limits belong to the lower band: 0.8 gives one
    // talent and 0.8001 two, while 70.0 is grade 0 and 70.01 grade 1.
    const std::vector<Case> cases{
        {0.0, 0.0, 0.0, 0.0, 5, 1, 0, 0},           {0.0199, 0.8, 70.0, 54.999, 5, 1, 0, 0},
        {0.02, 0.8001, 70.01, 55.01, 4, 2, 1, 1},   {0.0799, 0.98, 90.0, 85.0, 4, 2, 1, 1},
        {0.08, 0.9801, 90.01, 85.01, 3, 3, 2, 2},   {0.3499, 0.5, 98.0, 97.0, 3, 1, 2, 2},
        {0.35, 0.5, 98.01, 97.01, 2, 1, 3, 3},      {0.6999, 0.5, 99.99, 99.99, 2, 1, 3, 3},
        {0.70, 0.5, 0.0, 0.0, 1, 1, 0, 0},          {0.9999, 0.5, 0.0, 0.0, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        ScriptedRandom& r = random;
        r.queue_real(c.root_r);
        r.queue_real(c.talent_r);
        // Creation draws a grade for each talent, so the queue needs exactly that many; one too
        // few or too many would shift the physique draw behind them.
        for (std::size_t i = 0; i < c.talents; ++i) r.queue_real(c.grade_g / 100.0);
        r.queue_real(c.physique_p / 100.0);
        const auto d = roster.create_disciple();
        SCOPED_TRACE(testing::Message() << "root r " << c.root_r << " grade g " << c.grade_g);
        EXPECT_EQ(d->spirit_roots.size(), c.roots);
        // Guards against a repeated root, which the size check alone would miss.
        std::set<int> distinct(d->spirit_roots.begin(), d->spirit_roots.end());
        EXPECT_EQ(distinct.size(), c.roots);
        ASSERT_EQ(d->talents.size(), c.talents);
        for (const auto& t : d->talents) EXPECT_EQ(t.grade, c.talent_grade);
        EXPECT_EQ(d->physique_grade, c.physique_grade);
        if (c.physique_grade == 0) {
            EXPECT_EQ(d->physique_name, "凡胎");
        }
    }
}

TEST_F(RecruitTest, ADiscipleNeverHasTheSameTalentTwice) {
    random.queue_real(0.5);   // roots
    random.queue_real(0.99);  // three talents
    for (int i = 0; i < 3; ++i) random.queue_real(0.0);  // all grade 0
    for (int j : {4, 3, 2, 1}) random.queue_int(j);
    // Gender, surname and given name; 0 is even, so this is a man.
    random.queue_int(0);
    random.queue_int(0);
    random.queue_int(0);
    // The same first point each time: the names already given drop out.
    for (int i = 0; i < 3; ++i) random.queue_int(1);

    const auto d = roster.create_disciple();
    EXPECT_EQ(d->talents, (std::vector<TalentEntry>{{"凡心苦修", 0}, {"粗皮厚肉", 0}, {"灵识初醒", 0}}));
    // Skips the four shuffle draws, the gender and the two names to reach the three talent picks.
    const std::vector<std::pair<std::int64_t, std::int64_t>> picks(random.int_ranges.begin() + 7,
                                                                   random.int_ranges.begin() + 10);
    // The range shrinks by the weight of each name already given: 120 - 30 = 90, then 90 - 25 =
    // 65. Point 1 therefore lands on the next name left.
    EXPECT_EQ(picks, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 120}, {1, 90}, {1, 65}}));
}

TEST_F(RecruitTest, CustomRootsReplaceTheDraw) {
    ScopedWarningCapture warnings;
    // The second 3 and the 9, which is no root, are dropped with a warning each; the others keep
    // their given order.
    const auto d = roster.create_disciple({3, 3, 9, 1});
    EXPECT_EQ(d->spirit_roots, (std::vector<int>{3, 1}));
    EXPECT_EQ(warnings.warnings().size(), 2u);
    // No root draws: the first whole draw is the gender.
    ASSERT_FALSE(random.int_ranges.empty());
    EXPECT_EQ(random.int_ranges[0], (std::pair<std::int64_t, std::int64_t>{0, kWholeMax}));
}

TEST_F(RecruitTest, PaidRecruitmentTakesTheCostAndLogsTheRecruit) {
    auto& resources = *services.ResourceManager;
    // Exactly the cost, so this also shows that a balance equal to it is enough.
    resources.ling_shi = 1000;
    int added = 0;
    roster.disciple_added.connect([&](std::int64_t) { ++added; });

    roster.recruit_disciple();
    EXPECT_EQ(resources.get_ling_shi(), 0);
    ASSERT_EQ(roster.get_disciple_count(), 1);
    EXPECT_EQ(added, 1);
    const auto& d = *roster.get_all()[0];
    EXPECT_EQ(roster.get_idle_disciples().size(), 1u);

    std::string talents;
    // Nothing is scripted here, so the expected line is built from the disciple that was actually
    // drawn.
    for (const auto& t : d.talents) talents += (talents.empty() ? "" : "、") + t.name;
    ASSERT_EQ(log_texts().size(), 1u);
    EXPECT_EQ(log_texts()[0], "[收徒大会] 宗门收徒大会招收弟子【" + d.name + "】，天赋：" + talents + "，体质：" +
                                  d.physique_name);
    EXPECT_EQ(LogManagerBase::entry_color(services.LogManager->queued_entries()[0]),
              UiStyleManager::COLOR_DISCIPLE_RECRUIT);
}

TEST_F(RecruitTest, TooFewSpiritStonesOnlyWriteTheShortageLine) {
    // One stone below the cost.
    services.ResourceManager->ling_shi = 999;
    roster.recruit_disciple();
    EXPECT_EQ(services.ResourceManager->get_ling_shi(), 999);
    EXPECT_EQ(roster.get_disciple_count(), 0);
    EXPECT_EQ(log_texts(), std::vector<std::string>{"灵石不足，无法招募新弟子（需 1000 灵石）"});
    EXPECT_EQ(LogManagerBase::entry_color(services.LogManager->queued_entries()[0]),
              UiStyleManager::C_SCENE_LOG_GOLD);
    // The balance is checked before creation starts, so a refusal uses up no random numbers.
    EXPECT_EQ(random.real_draws, 0);
    EXPECT_TRUE(random.int_ranges.empty());
}

TEST_F(RecruitTest, AdvertisementRecruitmentIsClosed) {
    roster.recruit_disciple_ad();
    EXPECT_EQ(roster.get_disciple_count(), 0);
    EXPECT_EQ(log_texts(), std::vector<std::string>{"广告招募暂未开放"});
    EXPECT_EQ(LogManagerBase::entry_color(services.LogManager->queued_entries()[0]),
              UiStyleManager::C_SCENE_LOG_GOLD);
    EXPECT_EQ(services.ResourceManager->get_ling_shi(), ResourceManagerBase::INITIAL_LING_SHI);
}

TEST_F(RecruitTest, YearlyRecruitmentFollowsTheMainHallOncePerYear) {
    services.BuildingManager->buildings[GameData::BUILDING_TYPE::MAIN_HALL] = 3;
    // 48 / 12 + 1 = 5 with remainder 0, so it is the first month of year 5.
    services.GameTimeManager->total_months = 48;  // year 5, month 1
    const auto stones = services.ResourceManager->get_ling_shi();

    roster.auto_recruit_yearly();
    EXPECT_EQ(roster.get_disciple_count(), 3);
    EXPECT_EQ(log_texts().size(), 3u);
    EXPECT_EQ(services.GameData.last_recruit_year, 5);
    EXPECT_EQ(services.ResourceManager->get_ling_shi(), stones);

    // A second call in the same month does nothing, because the year was noted by the first.
    roster.auto_recruit_yearly();
    EXPECT_EQ(roster.get_disciple_count(), 3);

    services.GameTimeManager->total_months = 61;  // year 6, month 2
    roster.auto_recruit_yearly();
    EXPECT_EQ(roster.get_disciple_count(), 3);
    // Outside the first month the year is not marked as used either, so year 6 still has its
    // recruitment open.
    EXPECT_EQ(services.GameData.last_recruit_year, 5);
}

TEST_F(RecruitTest, AMainHallLevelOutsideTheTableRecruitsOne) {
    // Level 0 has no entry in the table, and the count falls back to one instead of none.
    services.BuildingManager->buildings[GameData::BUILDING_TYPE::MAIN_HALL] = 0;
    roster.auto_recruit_yearly();  // month 0 is January of year 1
    EXPECT_EQ(roster.get_disciple_count(), 1);
    EXPECT_EQ(services.GameData.last_recruit_year, 1);
}

TEST_F(RecruitTest, YearlyRecruitsInTheSettlementJoinTheOneHeldBackNotice) {
    services.BuildingManager->buildings[GameData::BUILDING_TYPE::MAIN_HALL] = 2;
    std::vector<std::int64_t> added;
    int list_changed = 0;
    roster.disciple_added.connect([&](std::int64_t id) { added.push_back(id); });
    roster.disciple_list_changed.connect([&] { ++list_changed; });

    roster.start_bulk_settle();
    roster.auto_recruit_yearly();
    // Each recruit is announced at once even during the settlement; only the list notice waits for
    // its end, where two recruits cause a single one.
    EXPECT_EQ(added, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(list_changed, 0);
    roster.end_bulk_settle();
    EXPECT_EQ(list_changed, 1);
    EXPECT_EQ(roster.get_idle_disciples().size(), 2u);
}

TEST_F(RecruitTest, RecruitsAfterARestoreNeverReuseAnId) {
    Variant a = Variant::object({{"id", 3}});
    Variant b = Variant::object({{"id", 7}});
    roster.restore_data(Variant::array({a, b}));
    // Pays for exactly two recruits.
    services.ResourceManager->ling_shi = 2000;
    roster.recruit_disciple();
    roster.recruit_disciple();
    std::vector<std::int64_t> ids;
    for (const auto& d : roster.get_all()) ids.push_back(d->id);
    // Numbering goes on from the highest restored id, 7, and leaves the gap between 3 and 7
    // unfilled.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{3, 7, 8, 9}));
}
