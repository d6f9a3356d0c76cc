/*
 * Pins the built-in tables of cultivation techniques and martial moves, and the helpers that read
 * them, to known values. The catalogue tests walk SKILLS() and MARTIAL_SKILLS() and rebuild each
 * id from the row's grade and element, so the three cannot drift apart unnoticed. Other tests
 * spot-check single rows, the dictionary form and what the lookups give for keys outside their
 * tables. The last group combines tables: floors against ranks, elements against spirit roots, and
 * monthly gain against the experience a grade needs. The tests share only constant word lists and
 * one small helper, so they can run in any order.
 */
#include "data/game_data_skills.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace GameData;

namespace {

// The words the ids are made of, indexed by grade and by element.
constexpr std::array<std::string_view, 4> kSkillGradeWords = {"fan", "ling", "xian", "shen"};
// A word's position has to equal the element number stored in a row: element 3 gives huo, element
// 6 gives wu.
constexpr std::array<std::string_view, 7> kSkillElementWords = {"jin", "mu", "shui", "huo", "tu", "wuxing", "wu"};
// The empty word at index 5 only holds the place, so that none stays at 6; no martial row is
// expected to reach it.
constexpr std::array<std::string_view, 7> kMartialElementWords = {"metal", "wood", "water", "fire",
                                                                   "earth", "",     "none"};

// Takes the first tag with the wanted attribute. A row without it gives 0.0, the same as a tag of
// zero; the callers here expect non-zero amounts, so a missing tag still fails them.
double tag_of(const SkillRow& row, int attr) {
    for (const auto& t : row.tag_base) {
        if (t.attr == attr) return t.amount;
    }
    return 0.0;
}

}  // namespace

// Derives id and position from the row itself. Row 17, for example, has to be grade 17 / 7 = 2 and
// element 17 % 7 = 3, which spells skill_xian_huo.
TEST(SkillCatalogue, IdsAgreeWithGradeAndElementOfEveryRow) {
    const auto& rows = SKILLS();
    ASSERT_EQ(rows.size(), 28u);
    std::set<std::string_view> ids;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SkillRow& row = rows[i];
        SCOPED_TRACE(std::string(row.skill_id));
        // The bounds are fatal checks because both values index the word lists, and the grade also
        // the layer table; a bad row ends the test before it can read past an array.
        ASSERT_GE(row.grade, 0);
        ASSERT_LE(row.grade, 3);
        ASSERT_GE(row.element, 0);
        ASSERT_LE(row.element, 6);
        const std::string expected = "skill_" + std::string(kSkillGradeWords[static_cast<std::size_t>(row.grade)]) +
                                     "_" + std::string(kSkillElementWords[static_cast<std::size_t>(row.element)]);
        EXPECT_EQ(row.skill_id, expected);
        // Listed grade by grade, each in element order.
        EXPECT_EQ(row.grade, static_cast<int>(i / 7));
        EXPECT_EQ(row.element, static_cast<int>(i % 7));
        EXPECT_EQ(row.max_layer, SKILL_MAX_LAYERS[static_cast<std::size_t>(row.grade)]);
        EXPECT_EQ(row.book_type, "skill_book");
        EXPECT_FALSE(row.name.empty());
        EXPECT_FALSE(row.description.empty());
        EXPECT_FALSE(row.tag_base.empty());
        // Compares addresses, not contents: the lookup has to return the row inside the table. Two
        // rows with one id would fail here too, since a lookup can point at only one of them.
        EXPECT_EQ(find_skill(row.skill_id), &row);
        ids.insert(row.skill_id);
    }
    // The set drops duplicates, so 28 ids from 28 rows means that none repeats.
    EXPECT_EQ(ids.size(), 28u);
}

TEST(SkillCatalogue, CoefficientsByGradeAndSpotRows) {
    // Indexed by grade. The comparison is exact, which works while the table stores these same
    // literals and does no arithmetic on them.
    constexpr std::array<double, 4> kCoeff = {1.0, 1.4, 1.9, 2.8};
    for (const auto& row : SKILLS()) EXPECT_EQ(row.base_coeff, kCoeff[static_cast<std::size_t>(row.grade)]);

    const SkillRow* jin = find_skill("skill_fan_jin");
    ASSERT_NE(jin, nullptr);
    EXPECT_EQ(jin->name, "锻金基础诀");
    // The size must be settled before the loop below indexes the tags, hence the fatal check.
    ASSERT_EQ(jin->tag_base.size(), 4u);
    const std::array<std::pair<int, double>, 4> jin_tags = {
        {{ATTR::CULTIVATION_SPEED, 0.1}, {ATTR::ATK, 0.7}, {ATTR::HIT, 2.5}, {ATTR::CRIT, 0.5}}};
    for (std::size_t i = 0; i < jin_tags.size(); ++i) {
        // Compared by position, so the order of the tags is fixed as well as their amounts.
        EXPECT_EQ(jin->tag_base[i].attr, jin_tags[i].first);
        EXPECT_EQ(jin->tag_base[i].amount, jin_tags[i].second);
    }

    const SkillRow* xian_shui = find_skill("skill_xian_shui");
    ASSERT_NE(xian_shui, nullptr);
    EXPECT_EQ(xian_shui->name, "沧海道源典");
    EXPECT_EQ(xian_shui->tag_base.size(), 8u);
    EXPECT_EQ(tag_of(*xian_shui, ATTR::CULTIVATION_SPEED), 0.3825);
    EXPECT_EQ(tag_of(*xian_shui, ATTR::COMPREHENSION), 1.5);

    const SkillRow* shen_tu = find_skill("skill_shen_tu");
    ASSERT_NE(shen_tu, nullptr);
    EXPECT_EQ(shen_tu->name, "乾坤镇世录");
    EXPECT_EQ(tag_of(*shen_tu, ATTR::HP), 40.0);
    EXPECT_EQ(tag_of(*shen_tu, ATTR::DEF), 5.2);

    const SkillRow* ling_wu = find_skill("skill_ling_wu");
    ASSERT_NE(ling_wu, nullptr);
    EXPECT_EQ(ling_wu->tag_base.size(), 6u);
    EXPECT_EQ(tag_of(*ling_wu, ATTR::MP), 4.5);

    EXPECT_EQ(find_skill("skill_fan_jin")->description, "淬炼金锐之气，主攻攻击与命中，锋锐精准、稳定高输出。");
    EXPECT_EQ(find_skill("skill_fan_wu")->description, "平心凝气，均衡微提攻防与法力，无灵根亦可修。");
    EXPECT_EQ(find_skill("skill_shen_wuxing")->description, "鸿蒙五行，诸属性尽数拉满，万法归一。");
}

TEST(SkillCatalogue, ShenWuxingAtLayerNineAddsAttack) {
    const SkillRow* row = find_skill("skill_shen_wuxing");
    ASSERT_NE(row, nullptr);
    // The attack tag is multiplied by the grade's coefficient and then by the layer: 3.0 * 2.8 * 9
    // = 75.6. The products round in binary, so this check needs a tolerance where the plain table
    // values do not.
    EXPECT_NEAR(tag_of(*row, ATTR::ATK) * row->base_coeff * 9, 75.6, 1e-9);
}

TEST(SkillCatalogue, LookupsRejectUnknownAndCrossKindIds) {
    EXPECT_EQ(find_skill(""), nullptr);
    // A near miss: the ids spell this element jin, so the English word must not resolve.
    EXPECT_EQ(find_skill("skill_fan_gold"), nullptr);
    EXPECT_EQ(find_skill("martial_metal_fan"), nullptr);
    // The two catalogues are searched separately; a valid id of one kind is unknown to the other.
    EXPECT_EQ(find_martial("skill_fan_jin"), nullptr);
    EXPECT_EQ(find_martial("martial_wuxing_fan"), nullptr);
}

TEST(SkillCatalogue, RowAsDictionaryHasTheRecordKeys) {
    const Variant d = skill_row_to_dict(*find_skill("skill_fan_mu"));
    std::vector<std::string> keys;
    for (auto it = d.begin(); it != d.end(); ++it) keys.push_back(it.key());
    // Comparing vectors also fixes the key order. It is not alphabetical, so a dictionary that
    // sorted its keys would fail.
    EXPECT_EQ(keys, (std::vector<std::string>{"skill_id", "name", "description", "grade", "element", "max_layer",
                                              "book_type", "tag_base", "base_coeff"}));
    EXPECT_EQ(d["skill_id"], "skill_fan_mu");
    EXPECT_EQ(d["grade"], 0);
    EXPECT_EQ(d["element"], 1);
    EXPECT_EQ(d["max_layer"], 3);
    // Attribute numbers become string keys, and 6.0 keeps its decimal part, so whole amounts are
    // still written as reals.
    EXPECT_EQ(d["tag_base"].dump(), R"({"2":0.1,"3":6.0,"6":0.8})");
    // This grade's coefficient is 1.0, a whole value that would slip through as an integer if the
    // conversion did not keep its type.
    EXPECT_TRUE(d["base_coeff"].is_number_float());
}

TEST(MartialCatalogue, IdsAgreeWithGradeAndElementInLibraryOrder) {
    const auto& rows = MARTIAL_SKILLS();
    // Five basic elements in four grades make 20 rows; the elementless moves add only a fan and a
    // shen, which gives 22.
    ASSERT_EQ(rows.size(), 22u);
    // Only the two ends fix the order here; the loop below does not look at positions.
    EXPECT_EQ(rows.front().martial_id, "martial_metal_fan");
    EXPECT_EQ(rows.back().martial_id, "martial_none_shen");
    std::set<std::string_view> ids;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.martial_id));
        ASSERT_GE(row.grade, 0);
        ASSERT_LE(row.grade, 3);
        ASSERT_GE(row.element, 0);
        ASSERT_LE(row.element, 6);
        // Without this check, such a row would be matched against an id with an empty element word
        // in the middle.
        EXPECT_NE(row.element, SKILL_ELEMENT::ALL_FIVE);
        const std::string expected = "martial_" +
                                     std::string(kMartialElementWords[static_cast<std::size_t>(row.element)]) + "_" +
                                     std::string(kSkillGradeWords[static_cast<std::size_t>(row.grade)]);
        EXPECT_EQ(row.martial_id, expected);
        EXPECT_EQ(row.max_layer, MARTIAL_MAX_LAYERS[static_cast<std::size_t>(row.grade)]);
        EXPECT_EQ(row.book_type, "martial_book");
        EXPECT_FALSE(row.description.empty());
        EXPECT_EQ(find_martial(row.martial_id), &row);
        ids.insert(row.martial_id);
    }
    EXPECT_EQ(ids.size(), 22u);
}

TEST(MartialCatalogue, NumbersOfTheMoves) {
    struct Case {
        std::string_view id, name;
        int type;
        double ratio;
        int mp, cd;
    };
    const Case cases[] = {
        {"martial_metal_fan", "金锋诀", 0, 1.3, 8, 2},   {"martial_fire_ling", "焚天掌", 2, 2.3, 20, 3},
        {"martial_wood_xian", "万象木皇", 4, 3.3, 38, 4}, {"martial_earth_shen", "乾坤地裂", 4, 5.5, 60, 6},
        {"martial_water_xian", "沧海剑", 2, 3.3, 38, 4},  {"martial_none_fan", "基础拳法", 2, 1.0, 0, 1},
        {"martial_none_shen", "太初无极", 2, 5.0, 55, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id));
        const MartialRow* row = find_martial(c.id);
        // A fatal check leaves the whole test, not just this round, so the cases after a missing
        // id are not run.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->name, c.name);
        EXPECT_EQ(row->martial_type, c.type);
        EXPECT_EQ(row->ratio, c.ratio);
        EXPECT_EQ(row->mp, c.mp);
        EXPECT_EQ(row->cd, c.cd);
    }
    EXPECT_EQ(find_martial("martial_metal_fan")->description, "锐金之气凝于招式，锋芒毕露、破敌于先。");
    EXPECT_EQ(find_martial("martial_none_fan")->description, "最朴实的拳法，无灵根弟子亦可修行，聊胜于无。");
}

TEST(MartialCatalogue, RowAsDictionaryHasTheRecordKeys) {
    const Variant d = martial_row_to_dict(*find_martial("martial_none_fan"));
    std::vector<std::string> keys;
    for (auto it = d.begin(); it != d.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"martial_id", "name", "martial_type", "description", "grade",
                                              "element", "ratio", "mp", "cd", "max_layer", "book_type"}));
    // The ratio of this move is 1.0, so it shows that a whole ratio stays a real in the
    // dictionary.
    EXPECT_TRUE(d["ratio"].is_number_float());
    EXPECT_EQ(d["ratio"], 1.0);
    EXPECT_EQ(d["element"], SKILL_ELEMENT::NONE_ELEMENT);
    EXPECT_EQ(d["max_layer"], 3);
}

// The fallbacks differ by helper. Layer limits land on the nearest end of the list, names and
// colours give a neutral text, and the experience lookup hands back the caller's default.
TEST(SkillGrades, CheckedLookupsFallBackOutsideTheLists) {
    EXPECT_EQ(clamp_grade(-5), 0);
    EXPECT_EQ(clamp_grade(2), 2);
    EXPECT_EQ(clamp_grade(99), 3);
    EXPECT_EQ(skill_max_layer(3), 9);
    EXPECT_EQ(skill_max_layer(-1), 3);
    EXPECT_EQ(martial_max_layer(10), 9);
    EXPECT_EQ(skill_grade_name(1), "灵品");
    EXPECT_EQ(skill_grade_name(4), "");
    EXPECT_EQ(skill_grade_color(3), "#ff3366");
    EXPECT_EQ(skill_grade_color(-1), "#ffffff");
    EXPECT_EQ(skill_element_name(5), "全属性");
    EXPECT_EQ(skill_element_name(7), "无");
    // For a listed grade the default of 300 is ignored; for grade 4 it is what comes back.
    EXPECT_EQ(grade_layer_fix_exp(2, 300), 720);
    EXPECT_EQ(grade_layer_fix_exp(4, 300), 300);
}

TEST(PavilionTables, FloorAccessByRank) {
    struct Case {
        int rank;
        std::array<bool, 4> floors;  // floors 1 to 4
    };
    // Ranks 0 to 3 each open one floor more than the rank before, but rank 4 opens none, so access
    // cannot be reduced to comparing rank with floor.
    const Case cases[] = {
        {0, {true, false, false, false}}, {1, {true, true, false, false}}, {2, {true, true, true, false}},
        {3, {true, true, true, true}},    {4, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        for (int floor = 1; floor <= 4; ++floor) {
            EXPECT_EQ(sutra_floor_allows_rank(floor, c.rank), c.floors[static_cast<std::size_t>(floor - 1)])
                << "rank " << c.rank << " floor " << floor;
        }
    }
    // Rank 3 opens all four real floors, so a refusal here can only come from the floor number.
    EXPECT_FALSE(sutra_floor_allows_rank(0, 3));
    EXPECT_FALSE(sutra_floor_allows_rank(5, 3));
    EXPECT_EQ(sutra_floor_name(2), "二层 · 禁止杂役");
    EXPECT_EQ(sutra_floor_name(4), "四层 · 仅限核心弟子");
    EXPECT_EQ(sutra_floor_name(5), "");
}

TEST(PavilionTables, ElementAccessBySpiritRoots) {
    const std::vector<int> metal = {SPIRIT_ROOT_TYPE::METAL};
    const std::vector<int> four = {0, 1, 2, 3};
    const std::vector<int> five = {0, 1, 2, 3, 4};
    const std::vector<int> none;

    EXPECT_TRUE(element_matches_roots(find_skill("skill_fan_jin")->element, metal));
    EXPECT_FALSE(element_matches_roots(find_skill("skill_fan_mu")->element, metal));
    // The wuxing element needs all five roots; four of them are not enough.
    EXPECT_FALSE(element_matches_roots(find_skill("skill_ling_wuxing")->element, four));
    EXPECT_TRUE(element_matches_roots(find_skill("skill_ling_wuxing")->element, five));
    EXPECT_TRUE(element_matches_roots(find_skill("skill_fan_tu")->element, five));
    // An element number outside the list matches nobody, even with every root present.
    EXPECT_FALSE(element_matches_roots(99, five));

    // The techniques of no element are open to everyone, rootless disciples included.
    std::set<std::string_view> open_to_all;
    for (const auto& row : SKILLS()) {
        if (element_matches_roots(row.element, none)) open_to_all.insert(row.skill_id);
    }
    for (const auto& row : MARTIAL_SKILLS()) {
        if (element_matches_roots(row.element, none)) open_to_all.insert(row.martial_id);
    }
    EXPECT_EQ(open_to_all, (std::set<std::string_view>{"skill_fan_wu", "skill_ling_wu", "skill_xian_wu",
                                                       "skill_shen_wu", "martial_none_fan", "martial_none_shen"}));
}

TEST(PavilionTables, LevelsCostsAndStudyGain) {
    // Level 1 has a bonus of zero, while level 6 gets the same number as a fallback; the result
    // alone does not tell them apart.
    EXPECT_EQ(sutra_pav_bonus(1), 0.0);
    EXPECT_EQ(sutra_pav_bonus(5), 0.4);
    EXPECT_EQ(sutra_pav_bonus(6), 0.0);
    // The cost is looked up by the level being reached, so 500 buys level 2 and level 1 has no
    // price.
    EXPECT_EQ(sutra_pav_upgrade_cost(2), 500);
    EXPECT_EQ(sutra_pav_upgrade_cost(5), 30000);
    // The top level has no next level to buy.
    EXPECT_EQ(find_entry(SUTRA_PAV_UPGRADE_COST, SUTRA_PAV_MAX_LEVEL + 1), nullptr);
    EXPECT_EQ(sutra_pav_upgrade_cost(SUTRA_PAV_MAX_LEVEL + 1), 0);
    EXPECT_EQ(sutra_pav_upgrade_cost(1), 0);

    auto month_gain = [](double comprehension, int level) {
        // Comprehension and pavilion bonus are added into one multiplier, not multiplied with each
        // other. The product is floored, so a value just under a whole number loses a full point,
        // and regrouping the additions can change the result.
        const double multiplier = 1 + comprehension * COMPREHENSION_EXP_BOOST_PER_POINT + sutra_pav_bonus(level);
        return static_cast<int>(std::floor(GLOBAL_MONTHLY_BASE_SKILL_EXP * multiplier));
    };
    EXPECT_EQ(month_gain(10, 1), 120);
    EXPECT_EQ(month_gain(20, 5), 179);
    auto months_to_learn = [&](int grade) {
        // The default of 0 would make an unlisted grade take no months at all.
        int need = grade_layer_fix_exp(grade, 0);
        int months = 0;
        // Counts started months at 120 points each, so the result rounds up: a need of 240 takes
        // two months, 241 takes three.
        for (int gathered = 0; gathered < need; gathered += month_gain(10, 1)) ++months;
        return months;
    };
    EXPECT_EQ(months_to_learn(SKILL_GRADE::FAN), 3);
    EXPECT_EQ(months_to_learn(SKILL_GRADE::SHEN), 7);
}
