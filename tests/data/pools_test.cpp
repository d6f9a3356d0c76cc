/*
 * Checks the physique and talent tables and the weighted draws made from them. Most draws run on a
 * ScriptedRandom, which returns queued points and records the requested ranges, so a test can
 * check both the chosen row and the total it was drawn from. The last test uses SeededRandom
 * instead, to check frequencies and repeatability. Row order and weights are part of what is
 * tested: reordering or reweighting a table changes which row a given point picks.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/platform_fakes.h"
#include "data/physique_config.h"
#include "data/talent_config.h"

namespace {

// Returns the names in table order, in the form the exclude parameter of the talent draws takes. A
// grade without rows gives an empty list.
std::vector<std::string> names_of_grade(const std::vector<TraitRow>& pool, int grade) {
    std::vector<std::string> names;
    for (const auto& row : pool) {
        if (row.grade == grade) names.emplace_back(row.name);
    }
    return names;
}

}  // namespace

TEST(TraitPools, WeightSumsByGradeMatchTheTables) {
    EXPECT_EQ(PhysiqueConfig::PHYSIQUE_POOL().size(), 22u);
    EXPECT_EQ(TalentConfig::TALENT_POOL().size(), 21u);
    // Indexed by grade 0 to 3. The talent sums add up to 120 + 75 + 40 + 12 = 247, the total that
    // the draw over all grades relies on further down.
    const int physique[] = {40, 105, 60, 18};
    const int talent[] = {120, 75, 40, 12};
    for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(PhysiqueConfig::get_grade_weight_sum(g), physique[g]) << "grade " << g;
        EXPECT_EQ(TalentConfig::get_grade_weight_sum(g), talent[g]) << "grade " << g;
    }
    // A grade without rows sums to 0 instead of failing.
    EXPECT_EQ(PhysiqueConfig::get_grade_weight_sum(5), 0);
}

// One integer draw from 1 to the eligible total; the point picks the first row
// whose running weight reaches it.
TEST(TraitPools, DrawWalksTheTableInOrderIncludingEquality) {
    // The exclude list is passed on only for talent rows, because the physique draw is called
    // without one.
    struct Case {
        const char* what;
        bool physique;
        int grade;
        std::vector<std::string> exclude;
        std::int64_t point;
        std::int64_t total;
        std::string expected;
    };
    // The grade 3 physiques start with a weight of 3, so point 3 still picks the first row and
    // point 4 the second. Excluded rows leave the total as well as the walk: talent grade 1 drops
    // from 75 to 60, and grade 3 from 12 to 10.
    const std::vector<Case> cases = {
        {"physique grade 3, first row's weight", true, 3, {}, 3, 18, "先天道胎"},
        {"physique grade 3, one past it", true, 3, {}, 4, 18, "太古龙皇体"},
        {"physique grade 3, last point", true, 3, {}, 18, 18, "幽冥魔主体"},
        {"physique grade 0", true, 0, {}, 40, 40, "凡胎"},
        {"talent grade 0, first row's weight", false, 0, {}, 30, 120, "凡心苦修"},
        {"talent grade 0, one past it", false, 0, {}, 31, 120, "粗皮厚肉"},
        {"talent grade 1, first excluded", false, 1, {"潜心悟道者"}, 15, 60, "铁骨身躯"},
        {"talent grade 3, excluded row skipped", false, 3, {"不灭灵魂"}, 4, 10, "万法灵源"},
    };
    for (const auto& c : cases) {
        ScriptedRandom random;
        random.queue_int(c.point);
        const std::string got = c.physique ? PhysiqueConfig::random_by_grade(random, c.grade)
                                           : TalentConfig::random_by_grade(random, c.grade, c.exclude);
        EXPECT_EQ(got, c.expected) << c.what;
        // ASSERT, because the next line indexes the first range. It also proves that a draw asks
        // for exactly one number.
        ASSERT_EQ(random.int_ranges.size(), 1u) << c.what;
        EXPECT_EQ(random.int_ranges[0], std::make_pair(std::int64_t{1}, c.total)) << c.what;
    }
}

TEST(TraitPools, RandomExcludingDrawsOverEveryGrade) {
    ScriptedRandom random;
    random.queue_int(1);
    EXPECT_EQ(TalentConfig::random_excluding(random, {"凡心苦修"}), "粗皮厚肉");
    ASSERT_EQ(random.int_ranges.size(), 1u);
    // The excluded talent weighs 30, so 217 of the 247 points remain and point 1 falls on the next
    // row.
    EXPECT_EQ(random.int_ranges[0], std::make_pair(std::int64_t{1}, std::int64_t{247 - 30}));

    // With nothing excluded, the highest point must land on the last row of the table.
    random.queue_int(247);
    EXPECT_EQ(TalentConfig::random_excluding(random), "混元道种");
}

TEST(TraitPools, DrawsWithoutCandidatesFallBackWithoutDrawing) {
    ScriptedRandom random;
    EXPECT_EQ(PhysiqueConfig::random_by_grade(random, 5), "凡胎");
    EXPECT_EQ(TalentConfig::random_by_grade(random, 5), "");
    // Excluding every row of a grade must behave like a grade that has no rows.
    EXPECT_EQ(TalentConfig::random_by_grade(random, 3, names_of_grade(TalentConfig::TALENT_POOL(), 3)), "");
    std::vector<std::string> all;
    for (const auto& row : TalentConfig::TALENT_POOL()) all.emplace_back(row.name);
    EXPECT_EQ(TalentConfig::random_excluding(random, all), "");
    // None of the draws above may consume a random number: an extra one would shift every later
    // result of a seeded sequence.
    EXPECT_TRUE(random.int_ranges.empty());
}

TEST(TraitPools, GetByNameGivesTheEntryDictionary) {
    const Variant dao = PhysiqueConfig::get_by_name("先天道胎");
    std::vector<std::string> keys;
    for (const auto& item : dao.items()) keys.push_back(item.key());
    // The vector comparison also checks the order of the keys, not just their presence.
    EXPECT_EQ(keys, (std::vector<std::string>{"desc", "grade", "attrs", "special", "weight"}));
    EXPECT_EQ(dao["desc"], "万道本源所化，天生契合天地法则，修行无瓶颈");
    EXPECT_EQ(dao["grade"], 3);
    EXPECT_EQ(dao["weight"], 3);
    // Attributes are keyed by number written as text, and the dumped text shows only those the row
    // sets: there is no "1" here.
    EXPECT_EQ(dao["attrs"].dump(), R"({"0":6.0,"2":2.0,"3":30.0,"4":20.0,"5":4.0,"6":5.0})");
    EXPECT_EQ(dao["special"].dump(), R"({"break_bonus":10,"lifespan_bonus":500})");

    // Special keys keep the row's own order and only the keys it has.
    EXPECT_EQ(PhysiqueConfig::get_by_name("万古不灭体")["special"].dump(),
              R"({"lifespan_bonus":2200,"damage_reduction":20,"break_bonus":6})");
    const Variant plain = TalentConfig::get_by_name("凡心苦修");
    // A row without specials gives an empty object, not null, so callers can look up keys without
    // a check.
    EXPECT_TRUE(plain["special"].is_object() && plain["special"].empty());
    EXPECT_DOUBLE_EQ(plain["attrs"]["2"].get<double>(), 0.3);

    // An unknown name gives an empty object as well. The two pools are separate: a physique name
    // finds nothing among the talents.
    EXPECT_TRUE(PhysiqueConfig::get_by_name("不存在").is_object());
    EXPECT_TRUE(PhysiqueConfig::get_by_name("不存在").empty());
    EXPECT_TRUE(TalentConfig::get_by_name("凡胎").empty());
}

TEST(TraitPools, SeededDrawsFollowTheWeightsAndReplay) {
    // 18000 grade-3 physique draws: 先天道胎 carries 3 of the 18 weight points,
    // 鸿蒙混沌体 one, 太古龙皇体 two.
    SeededRandom random(42);
    // Expected counts are kDraws times weight over 18, so a weight of 3 gives 18000 * 3 / 18 =
    // 3000. The tolerances are close to four standard deviations, which is about 50 draws for that
    // row.
    std::map<std::string, int> counts;
    constexpr int kDraws = 18000;
    for (int i = 0; i < kDraws; ++i) ++counts[PhysiqueConfig::random_by_grade(random, 3)];
    EXPECT_NEAR(counts["先天道胎"], 3000, 200);
    EXPECT_NEAR(counts["鸿蒙混沌体"], 1000, 120);
    EXPECT_NEAR(counts["太古龙皇体"], 2000, 160);
    // Grade 3 draws must not bring in a row of another grade.
    for (const auto& [name, n] : counts) {
        EXPECT_EQ(PhysiqueConfig::find(name)->grade, 3) << name;
    }

    // Two generators with the same seed, each used for one side of the comparison, must give the
    // same sequence.
    SeededRandom first(7), second(7);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(TalentConfig::random_excluding(first), TalentConfig::random_excluding(second));
    }
}
