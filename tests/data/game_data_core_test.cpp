/*
 * Checks the core tables and their accessors: realms, ranks, statuses, attributes, grade colours
 * and name pools. A realm value packs two numbers, the major realm in the tens and the layer in
 * the units, and runs from 0 to 69. The accessors differ in how they treat values off the table:
 * some clamp, some return a neutral default, and some return a null pointer. The int64_t limits
 * appear in many cases so that narrowing a value before its range check would show up as a wrong
 * result.
 */
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "data/game_data_core.h"

using namespace GameData;

namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Characters of a UTF-8 text made of CJK characters (three bytes each).
std::size_t cjk_length(std::string_view s) { return s.size() / 3; }

// Counts the names of one and two characters and catches repeats in the same pass. The set holds
// views into the pool, which outlives it.
template <std::size_t N>
void expect_pool(const std::array<std::string_view, N>& pool, std::size_t singles, std::size_t doubles) {
    std::size_t one = 0;
    std::size_t two = 0;
    std::set<std::string_view> seen;
    for (std::string_view name : pool) {
        // A size not divisible by 3 means a character outside the three-byte range, and cjk_length
        // would then miscount.
        EXPECT_EQ(name.size() % 3, 0u) << name;
        if (cjk_length(name) == 1) ++one;
        if (cjk_length(name) == 2) ++two;
        // The second member of insert's result is false when the name is already in the set.
        EXPECT_TRUE(seen.insert(name).second) << "repeated " << name;
    }
    EXPECT_EQ(one, singles);
    EXPECT_EQ(two, doubles);
}

}  // namespace

TEST(RealmExpCap, FirstMajorRealmAndTheJumpIntoTheNext) {
    // The first ten fit 100 × 1.15^stage cut to an integer; stage 9 gives 351.8 and so 351. Stage
    // 1 is 114 and not 115 because 1.15 has no exact double and the product lands just below 115.
    // Stage 10 is doubled on top: 404.56 × 2 gives 809.
    const std::int64_t expected[] = {100, 114, 132, 152, 174, 201, 231, 266, 305, 351, 809};
    for (std::int64_t stage = 0; stage <= 10; ++stage) {
        EXPECT_EQ(get_realm_exp_cap(stage), expected[stage]) << "stage " << stage;
    }
}

TEST(RealmExpCap, OutsideTheRealmsGivesTheFallback) {
    // -1 and 70 are the nearest values outside the table; the int64_t limits would expose a
    // wrapped index.
    for (std::int64_t stage : {std::int64_t{-1}, std::int64_t{70}, kInt64Min, kInt64Max}) {
        EXPECT_EQ(get_realm_exp_cap(stage), 99999) << "stage " << stage;
    }
}

TEST(RealmExpCap, TableIsFilledOnceAndGrowsEveryLayer) {
    const auto& caps = REALM_EXP_CAP();
    // Two calls must return the same object; a table returned by value would have a different
    // address each time.
    EXPECT_EQ(&caps, &REALM_EXP_CAP());
    for (std::size_t i = 1; i < caps.size(); ++i) {
        EXPECT_GT(caps[i], caps[i - 1]) << "realm " << i;
        EXPECT_EQ(get_realm_exp_cap(static_cast<std::int64_t>(i)), caps[i]);
    }
    // Each new major realm at least doubles the last layer's cap.
    for (std::size_t i = 10; i < caps.size(); i += 10) {
        // For stage 10 this reads 809 > 2 × 351 = 702.
        EXPECT_GT(caps[i], 2 * caps[i - 1]) << "realm " << i;
    }
}

TEST(RealmName, LayersAndClamping) {
    // The tens choose the realm name and the units the layer, printed one higher: 37 is 元婴 with
    // layer 8. Units of 9 print 大圆满 in place of a tenth layer. Values below 0 clamp to the first
    // name and values above 69 to the last.
    const struct {
        std::int64_t value;
        const char* name;
    } cases[] = {
        {-3, "练气·1层"},      {0, "练气·1层"},        {1, "练气·2层"},       {9, "练气·大圆满"},
        {10, "筑基·1层"},      {19, "筑基·大圆满"},    {37, "元婴·8层"},      {58, "渡劫·9层"},
        {69, "大乘·大圆满"},   {100, "大乘·大圆满"},   {kInt64Min, "练气·1层"}, {kInt64Max, "大乘·大圆满"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_realm_name(c.value), c.name) << "realm " << c.value;
    }
}

TEST(RealmBoost, LooksUpTheMajorRealmBase) {
    // The layer does not matter, so 60 and 69 both give 250. Unlike get_realm_name, nothing is
    // clamped here: 70 drops to 1.0 and does not keep the last realm's 250.
    const struct {
        std::int64_t value;
        double boost;
    } cases[] = {
        {0, 1.0},  {9, 1.0},    {10, 2.5},   {25, 6.0},   {37, 15.0},     {40, 40.0},
        {59, 100.0}, {60, 250.0}, {69, 250.0}, {70, 1.0},  {-1, 1.0},      {-15, 1.0},
        {kInt64Max, 1.0}, {kInt64Min, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(realm_boost(c.value), c.boost) << "realm " << c.value;
    }
}

TEST(Recruitment, MainHallLevelsOutsideTheTableRecruitOne) {
    // Level 10 recruits one and not nine, because a level past the table takes the fallback and
    // not the nearest row.
    const struct {
        std::int64_t level;
        int count;
    } cases[] = {{0, 1}, {-4, 1}, {10, 1}, {kInt64Max, 1}, {1, 1}, {5, 5}, {9, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(main_hall_recruit_count(c.level), c.count) << "level " << c.level;
    }
    EXPECT_EQ(RECRUIT_COST_LING_SHI, 1000);
}

TEST(Ranks, CultivationBonusFallsBackToOne) {
    // An unknown rank gets 1.0, the same as rank 0, so a multiplication by the result leaves the
    // value unchanged.
    const struct {
        std::int64_t rank;
        double bonus;
    } cases[] = {{0, 1.0}, {1, 1.2}, {2, 1.5}, {3, 2.0}, {4, 3.0}, {-1, 1.0}, {5, 1.0}, {kInt64Min, 1.0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(rank_cultivation_bonus(c.rank), c.bonus) << "rank " << c.rank;
    }
}

TEST(Ranks, PromotionRequirementsExistOnlyForRanksOneToFour) {
    // A null result means that no requirement is on record, which callers have to tell apart from
    // a requirement of zero: rank 1 really does ask for realm 0.
    for (std::int64_t rank : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{5}, kInt64Max}) {
        EXPECT_EQ(rank_promote_req(rank), nullptr) << "rank " << rank;
    }
    const struct {
        std::int64_t rank;
        int realm;
        int contribution;
    } cases[] = {{1, 0, 100}, {2, 10, 500}, {3, 20, 2000}, {4, 30, 8000}};
    for (const auto& c : cases) {
        const RankPromoteReq* req = rank_promote_req(c.rank);
        // The assertion ends the test on a null pointer, before the next lines read through it.
        ASSERT_NE(req, nullptr) << "rank " << c.rank;
        EXPECT_EQ(req->realm, c.realm);
        EXPECT_EQ(req->contribution, c.contribution);
    }
}

TEST(Ranks, NamesAndCapacities) {
    EXPECT_EQ(RANK_NAMES[DISCIPLE_RANK::ZAYI], "杂役");
    EXPECT_EQ(RANK_NAMES[DISCIPLE_RANK::ZHANG_LAO], "长老");
    // RANK_MAX is the last valid index of RANK_NAMES, so adding a rank means raising both
    // together.
    EXPECT_EQ(RANK_MAX, static_cast<int>(RANK_NAMES.size()) - 1);
    EXPECT_EQ(*find_entry(DISCIPLE_RANK_NAMES, DISCIPLE_RANK::HE_XIN), "核心弟子");
    EXPECT_EQ(*find_entry(DISCIPLE_RANK_NAMES, DISCIPLE_RANK::ZHANG_LAO), "长老");
    EXPECT_EQ(*find_entry(RANK_BASE_CAPACITY, DISCIPLE_RANK::ZAYI), 99999);
    EXPECT_EQ(*find_entry(RANK_BASE_CAPACITY, DISCIPLE_RANK::ZHANG_LAO), 2);
}

TEST(Statuses, NamesSkipStatusSix) {
    // With a gap at 6, a status number is not a safe position in the table; names have to be
    // looked up by key.
    EXPECT_EQ(find_entry(DISCIPLE_STATUS_NAMES, 6), nullptr);
    EXPECT_EQ(*find_entry(DISCIPLE_STATUS_NAMES, DISCIPLE_STATUS::IDLE), "待命");
    EXPECT_EQ(*find_entry(DISCIPLE_STATUS_NAMES, DISCIPLE_STATUS::MINE_GUARD), "矿场驻守");
    EXPECT_EQ(*find_entry(DISCIPLE_STATUS_NAMES, DISCIPLE_STATUS::FIELD_WORK), "灵药园驻守");
    EXPECT_EQ(*find_entry(DISCIPLE_STATUS_NAMES, DISCIPLE_STATUS::DEAD), "已陨落");
    EXPECT_EQ(DISCIPLE_STATUS_NAMES.back().key, DISCIPLE_STATUS::DEAD);
}

TEST(Attributes, NamesAndBaseValuesLineUpWithAttr) {
    EXPECT_EQ(ATTR_NAMES[ATTR::COMPREHENSION], "悟性");
    EXPECT_EQ(ATTR_NAMES[ATTR::CULTIVATION_SPEED], "修炼速度");
    EXPECT_EQ(ATTR_NAMES[ATTR::CRIT_EFF], "暴击效果");
    // The base values are plain doubles found by position, so a reordered ATTR would still compile
    // and quietly pair them with the wrong attributes.
    EXPECT_DOUBLE_EQ(DISCIPLE_BASE_ATTR[ATTR::COMPREHENSION], 10.0);
    EXPECT_DOUBLE_EQ(DISCIPLE_BASE_ATTR[ATTR::LIFESPAN], 100.0);
    EXPECT_DOUBLE_EQ(DISCIPLE_BASE_ATTR[ATTR::CULTIVATION_SPEED], 5.0);
    EXPECT_DOUBLE_EQ(DISCIPLE_BASE_ATTR[ATTR::MP], 50.0);
    EXPECT_DOUBLE_EQ(DISCIPLE_BASE_ATTR[ATTR::HIT], 50.0);
    EXPECT_DOUBLE_EQ(DISCIPLE_BASE_ATTR[ATTR::CRIT_EFF], 150.0);
    EXPECT_EQ(SPIRIT_ROOT_NAMES[SPIRIT_ROOT_TYPE::FIRE], "火");
    // REALM::DU_JIE is a full realm value, so it is divided by 10 to index the table of major
    // realms.
    EXPECT_EQ(REALM_NAMES[REALM::DU_JIE / 10], "渡劫");
}

TEST(GradeColors, CheckedAccessorAndIdenticalLists) {
    EXPECT_EQ(talent_grade_color(-1), nullptr);
    EXPECT_EQ(talent_grade_color(4), nullptr);
    EXPECT_EQ(physique_grade_color(4), nullptr);
    EXPECT_EQ(physique_grade_color(kInt64Min), nullptr);
    for (std::int64_t g = 0; g < 4; ++g) {
        ASSERT_NE(talent_grade_color(g), nullptr);
        ASSERT_NE(physique_grade_color(g), nullptr);
        // Compares the colours by value, so the two grades may live in separate lists as long as
        // these agree.
        EXPECT_EQ(*talent_grade_color(g), *physique_grade_color(g));
    }
    // The extra parentheses stop the macro from splitting the braced list at its commas.
    EXPECT_EQ(*talent_grade_color(0), (Color{0.9, 0.9, 0.9, 1.0}));
    EXPECT_EQ(*talent_grade_color(2), (Color{1.0, 0.55, 0.25, 1.0}));
    EXPECT_EQ(*physique_grade_color(3), (Color{1.0, 0.35, 0.85, 1.0}));
}

TEST(NamePools, ShapesOfThePools) {
    // The arguments are the numbers of one-character and two-character names: 30 and 10 here.
    expect_pool(SURNAMES, 30, 10);
    expect_pool(MALE_GIVEN, 15, 27);
    expect_pool(FEMALE_GIVEN, 15, 24);
    EXPECT_EQ(SURNAMES.front(), "林");
    EXPECT_EQ(SURNAMES.back(), "钟离");
    EXPECT_EQ(MALE_GIVEN.back(), "慎之");
    EXPECT_EQ(FEMALE_GIVEN.back(), "晚凝");
}
