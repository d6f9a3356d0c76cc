/*
 * Reads martial skills out of save dictionaries and checks the resulting fields, the values
 * derived from them and the damage ratio. JSON text goes through parse_json_text into a Variant,
 * and from_dict turns that into the record under test. The damage sums use records built directly
 * through the constructor.
 */
#include <limits>

#include <gtest/gtest.h>

#include "common/json_text.h"
#include "common/warning.h"
#include "martial_skill/martial_skill_data.h"

TEST(MartialSkillData, ReadsWholeNumbersFromReals) {
    const auto data = parse_json_text(
        R"({"id": 3.0, "name": "碎星击", "grade": 2.0, "ratio": 3.3, "mp": 20.0, "cd": 3.0, "elem": 0.0})");
    ASSERT_TRUE(data.has_value());
    const MartialSkillData m = MartialSkillData::from_dict(*data);
    EXPECT_EQ(m.id, 3);
    EXPECT_EQ(m.name, "碎星击");
    EXPECT_EQ(m.grade, 2);
    EXPECT_DOUBLE_EQ(m.ratio, 3.3);
    EXPECT_EQ(m.mp_cost, 20);
    EXPECT_EQ(m.cooldown, 3);
    EXPECT_EQ(m.element, 0);
    // The JSON has no key for the layer cap, so 9 follows from grade 2; grade 0 gives 3 in the
    // next test.
    EXPECT_EQ(m.max_layers, 9);
    EXPECT_EQ(m.current_layer, 0);
    EXPECT_EQ(MartialSkillData::from_dict(m.to_dict()).to_dict(), m.to_dict());
}

TEST(MartialSkillData, EmptyDictionaryTakesDefaults) {
    const MartialSkillData m = MartialSkillData::from_dict(Variant::object());
    EXPECT_EQ(m.name, "");
    EXPECT_DOUBLE_EQ(m.ratio, 1.0);
    EXPECT_EQ(m.element, -1);
    EXPECT_EQ(m.grade, 0);
    EXPECT_EQ(m.max_layers, 3);
}

TEST(MartialSkillData, DamageRatioGrowsWithTheLayer) {
    MartialSkillData m(1, "金锋诀", 0, 1.3, 8, 2, 0);
    EXPECT_DOUBLE_EQ(m.get_damage_ratio(100.0), 130.0);
    MartialSkillData strong(4, "鸿蒙金芒", 3, 2.0, 60, 6, 0);
    strong.current_layer = 5;
    // 50 x 2.0 = 100, and layer 5 doubles it to 200.
    EXPECT_DOUBLE_EQ(strong.get_damage_ratio(50.0), 200.0);
}

TEST(MartialSkillData, OutOfRangeSavedValuesAreContained) {
    const auto data = parse_json_text(R"({"grade": 12.0, "mp": -5.0, "cd": 1e300, "ratio": "x", "id": -1e300})");
    ASSERT_TRUE(data.has_value());
    ScopedWarningCapture quiet;
    const MartialSkillData m = MartialSkillData::from_dict(*data);
    EXPECT_EQ(m.grade, 3);
    EXPECT_EQ(m.max_layers, 9);
    EXPECT_EQ(m.mp_cost, 0);
    // Converting 1e300 straight to int is undefined behaviour in C++, so the value has to be
    // limited before the conversion.
    EXPECT_EQ(m.cooldown, std::numeric_limits<int>::max());
    EXPECT_DOUBLE_EQ(m.ratio, 1.0);
    EXPECT_EQ(m.id, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(MartialSkillData::from_dict(Variant::object({{"grade", -4}})).max_layers, 3);
}
