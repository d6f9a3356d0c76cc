/*
 * Builds skill records from the seed table, from literal attribute lists and from save
 * dictionaries, then checks what they derive: the layer cap from the grade, and a description that
 * joins grade, element, bonuses and origin with ｜. One record travels through to_dict, JSON text
 * and from_dict and must come back equal. Damaged saves run through a table of cases that pins
 * down how each bad value is replaced or dropped.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/json_text.h"
#include "common/warning.h"
#include "skill/skill_data.h"

namespace {

SkillData seed(std::size_t index, std::int64_t id, bool is_custom) {
    const auto& row = SkillData::BASE_SKILLS().at(index);
    return SkillData(id, std::string(row.name), row.grade, row.elem, row.attrs, is_custom);
}

// Puts tags, amounts and their order into one string, so a single comparison covers all three and
// a mismatch prints readably.
std::string attrs_text(const SkillData& s) {
    std::string out;
    for (const auto& a : s.attrs) out += std::to_string(a.attr) + ":" + std::to_string(a.amount) + " ";
    return out;
}

}  // namespace

TEST(SkillData, SeedRowsDeriveLayersAndDescription) {
    // Stops the test if the table has another size, as the rows below are picked by index up to
    // 13.
    ASSERT_EQ(SkillData::BASE_SKILLS().size(), 14u);
    const SkillData first = seed(0, 1, false);
    EXPECT_EQ(first.max_layers, 3);
    EXPECT_EQ(first.description, "凡品｜金｜攻击+3 命中+5｜基础");
    EXPECT_EQ(seed(0, 1, true).description, "凡品｜金｜攻击+3 命中+5｜自创");

    EXPECT_EQ(seed(5, 6, false).max_layers, 6);
    EXPECT_EQ(seed(10, 11, false).max_layers, 9);
    const SkillData top = seed(13, 14, false);
    EXPECT_EQ(top.max_layers, 9);
    EXPECT_EQ(top.description,
              "神品｜无属性｜悟性+15 修炼速度+10 寿命+50 攻击+15 闪避+10 暴击+10 暴击效果+15｜基础");

    const SkillData real_amount(20, "自创心法", 1, 2, {{4, 2.5}}, true);
    EXPECT_EQ(real_amount.description, "灵品｜水｜法力+2.5｜自创");
    // With no bonuses the third part is empty but its separators stay, which leaves ｜｜.
    const SkillData no_bonus(21, "空", 0, 6, {}, false);
    EXPECT_EQ(no_bonus.description, "凡品｜无属性｜｜基础");
}

TEST(SkillData, RoundTripThroughSaveText) {
    const SkillData original(7, "青木长生诀", 1, 1, {{1, 20}, {3, 30}, {6, 5}}, true);
    const auto parsed = parse_json_text(to_json_text(original.to_dict()));
    ASSERT_TRUE(parsed.has_value());
    const SkillData back = SkillData::from_dict(*parsed);
    EXPECT_EQ(back.id, 7);
    EXPECT_EQ(back.name, "青木长生诀");
    EXPECT_EQ(back.grade, 1);
    EXPECT_EQ(back.element_type, 1);
    EXPECT_EQ(attrs_text(back), attrs_text(original));
    EXPECT_TRUE(back.is_custom);
    EXPECT_EQ(back.max_layers, 6);
    // Reals from the save text describe the same as the whole numbers did.
    EXPECT_EQ(back.description, original.description);
    EXPECT_EQ(back.to_dict(), original.to_dict());
}

TEST(SkillData, EmptyDictionaryGivesANamelessBasicSkill) {
    const SkillData s = SkillData::from_dict(Variant::object());
    EXPECT_EQ(s.id, 0);
    EXPECT_EQ(s.name, "无名功法");
    EXPECT_EQ(s.grade, 0);
    EXPECT_EQ(s.element_type, 0);
    EXPECT_TRUE(s.attrs.empty());
    EXPECT_FALSE(s.is_custom);
    EXPECT_EQ(s.max_layers, 3);
}

// A damaged save must never make the record index its tables out of bounds.
TEST(SkillData, OutOfRangeSavedValuesAreContained) {
    struct Case {
        const char* what;
        const char* json;
        int grade;
        int max_layers;
        std::string description;
    };
    // A grade past either end moves to the nearest one, 7 to 3 and -2 to 0, and the layer cap
    // follows it. Elements 9 and -1 read 无, unlike element 6 above, which reads 无属性. Of the
    // attribute keys two survive: "5" gives 攻击+4, and "7.0" counts as 7 and gives 命中+6. The keys
    // "11", "-1", "abc", "7.5" and "" are dropped, and so is "9", whose amount is text.
    const std::vector<Case> cases = {
        {"grade above", R"({"grade": 7.0, "element_type": 0.0})", 3, 9, "神品｜金｜｜基础"},
        {"grade below", R"({"grade": -2.0})", 0, 3, "凡品｜金｜｜基础"},
        {"huge grade", R"({"grade": 1e300})", 3, 9, "神品｜金｜｜基础"},
        {"unknown element", R"({"element_type": 9.0})", 0, 3, "凡品｜无｜｜基础"},
        {"negative element", R"({"element_type": -1.0})", 0, 3, "凡品｜无｜｜基础"},
        {"bad attribute keys",
         R"({"attrs": {"11": 1.0, "-1": 2.0, "abc": 3.0, "5": 4.0, "7.0": 6.0, "7.5": 7.0, "": 8.0, "9": "x"}})", 0, 3,
         "凡品｜金｜攻击+4 命中+6｜基础"},
    };
    for (const auto& c : cases) {
        const auto data = parse_json_text(c.json);
        ASSERT_TRUE(data.has_value()) << c.what;
        ScopedWarningCapture quiet;
        const SkillData s = SkillData::from_dict(*data);
        EXPECT_EQ(s.grade, c.grade) << c.what;
        EXPECT_EQ(s.max_layers, c.max_layers) << c.what;
        EXPECT_EQ(s.description, c.description) << c.what;
    }
}
