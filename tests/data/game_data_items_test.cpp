/*
 * Checks the item catalogue, the manuals built from the skill tables, the icon paths and the
 * warehouse grid. Row lookups return a pointer that is null for an unknown id, while the config
 * functions return a Variant object that is empty in that case, and text lookups return an empty
 * string. Items and manuals are separate id spaces, so a manual's id finds nothing among the
 * items. The expected texts are compared in full, which makes them sensitive to order, decimals
 * and line breaks.
 */
#include "data/game_data_items.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "data/game_data_skills.h"

using namespace GameData;

TEST(ItemCatalogue, RowsInOrderWithTheirNumbers) {
    const auto& items = ITEMS();
    ASSERT_EQ(items.size(), 20u);
    // The two functions return the same object, so a row added to ITEMS() also becomes a seed
    // item.
    EXPECT_EQ(&PAVILION_SEED_ITEMS(), &items);
    EXPECT_EQ(items.front().item_id, "ling_cao_basic");
    EXPECT_EQ(items[8].item_id, "xiu_wei_pill_small");
    EXPECT_EQ(items.back().item_id, "spirit_marrow_primal");

    struct Case {
        std::string_view id, name, type;
        int price;
        // An empty effect_type stands for a row without an effect.
        std::string_view effect_type;
        int effect_value;
    };
    const Case cases[] = {
        {"ling_cao_immortal", "仙灵灵草", "herb", 600, "cultivation", 4500},
        {"longevity_grass_crimson", "赤血长生草", "herb", 1400, "lifespan", 220},
        {"xiu_wei_pill_supreme", "极品修为丹", "pill", 800, "cultivation", 3600},
        {"longevity_pill_supreme", "极品延寿丹", "pill", 13000, "lifespan", 1500},
        {"vein_high", "高阶灵脉", "special", 3200, "", 0},
        {"spirit_marrow_primal", "混元灵髓", "special", 9500, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id));
        const ItemRow* row = find_item(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->name, c.name);
        EXPECT_EQ(row->type, c.type);
        EXPECT_EQ(row->sell_price, c.price);
        ASSERT_EQ(row->effect.has_value(), !c.effect_type.empty());
        // The optional is empty for special materials, and reading through it then would be
        // undefined behaviour.
        if (row->effect) {
            EXPECT_EQ(row->effect->type, c.effect_type);
            EXPECT_EQ(row->effect->value, c.effect_value);
        }
    }

    // Herbs and pills carry an effect, special materials none; every row has a text.
    for (const auto& row : items) {
        SCOPED_TRACE(std::string(row.item_id));
        // The row type alone decides whether an effect must be present, so a new type other than
        // special needs one to pass.
        EXPECT_EQ(row.effect.has_value(), row.type != "special");
        EXPECT_FALSE(row.desc.empty());
    }
    EXPECT_EQ(find_item("ling_cao_basic")->desc, "宗门后山采摘，直接服用可获得少量修为。");
    EXPECT_EQ(find_item("longevity_pill_low")->desc, "以黄芽延寿草为主料炼制，服用可小幅延长寿元。");
    EXPECT_EQ(find_item("vein_low")->desc, "蕴含微弱地脉灵气，建造寮舍的核心必备材料。");
    EXPECT_EQ(find_item("spirit_marrow_primal")->desc,
              "汇聚地脉本源精华，可用于升级洞天洞府的稀有材料，提升洞府聚灵效果。");
}

TEST(ItemCatalogue, ItemConfigIsTheRecordOrEmpty) {
    const Variant herb = get_item_config("ling_cao_basic");
    // Comparing the dumped text checks the key order as well as the values. The id itself is not
    // part of the record.
    EXPECT_EQ(herb.dump(),
              R"({"name":"普通灵草","type":"herb","desc":"宗门后山采摘，直接服用可获得少量修为。","sell_price":5,)"
              R"("effect":{"type":"cultivation","value":50}})");
    const Variant vein = get_item_config("vein_mid");
    EXPECT_EQ(vein["sell_price"], 750);
    // A missing effect leaves the key out altogether, so readers must test for the key and not for
    // a null value.
    EXPECT_FALSE(vein.contains("effect"));

    for (std::string_view id : {"skill_fan_jin", "martial_metal_fan", "", "unknown_item"}) {
        // An unknown id still gives an object, so callers can look up keys in the result without
        // checking its kind first.
        const Variant cfg = get_item_config(id);
        EXPECT_TRUE(cfg.is_object() && cfg.empty()) << id;
    }
}

TEST(ItemCatalogue, HerbEatenRawGivesItsDiscountedEffect) {
    const int value = find_item("ling_cao_basic")->effect->value;
    // The herb's 50 becomes 20 when eaten raw, a factor of about 0.4, and the cast drops any
    // fraction.
    EXPECT_EQ(static_cast<int>(value * HERB_EFFECT_DISCOUNT), 20);
}

TEST(ManualRules, ConfigCopiesTheCatalogueRecordWithPriceAndDesc) {
    const Variant jin = get_manual_config("skill_fan_jin", MANUAL_TYPE_SKILL);
    ASSERT_FALSE(jin.empty());
    EXPECT_EQ(jin["skill_id"], "skill_fan_jin");
    EXPECT_EQ(jin["name"], "锻金基础诀");
    // The price is not the manual's own: it follows from the grade, and 150 is what
    // _get_manual_sell_price gives for grade 0.
    EXPECT_EQ(jin["sell_price"], 150);
    EXPECT_EQ(jin["desc"], jin["description"]);
    // Attribute numbers are text keys in the record, since object keys are strings. This 0.7 comes
    // back as the attack line in the effect text below.
    EXPECT_EQ(jin["tag_base"]["5"], 0.7);

    const Variant none_shen = get_manual_config("martial_none_shen", MANUAL_TYPE_MARTIAL);
    EXPECT_EQ(none_shen["sell_price"], 6000);
    EXPECT_EQ(none_shen["desc"], "返璞归真的无上拳意，不依灵根，一拳可破万法。");
    EXPECT_EQ(get_manual_config("martial_water_ling", MANUAL_TYPE_MARTIAL)["sell_price"], 600);
    EXPECT_EQ(get_manual_config("skill_xian_tu", MANUAL_TYPE_SKILL)["sell_price"], 2000);

    struct Miss {
        std::string_view id;
        std::int64_t type;
    };
    // The type selects which catalogue is searched, so a real id with the other type misses just
    // like an unknown one. Types 0 and 3 select neither catalogue.
    const Miss misses[] = {{"skill_fan_jin", 2}, {"martial_metal_fan", 1}, {"skill_fan_jin", 0},
                           {"skill_fan_jin", 3}, {"ling_cao_basic", 1},    {"", 2}};
    for (const auto& m : misses) {
        const Variant cfg = get_manual_config(m.id, m.type);
        EXPECT_TRUE(cfg.is_object() && cfg.empty()) << m.id << " type " << m.type;
        EXPECT_EQ(get_manual_effect_text(m.id, m.type), "") << m.id << " type " << m.type;
    }
}

TEST(ManualRules, SellPriceByGrade) {
    EXPECT_EQ(_get_manual_sell_price(3), 6000);
    EXPECT_EQ(_get_manual_sell_price(2), 2000);
    EXPECT_EQ(_get_manual_sell_price(1), 600);
    EXPECT_EQ(_get_manual_sell_price(0), 150);
    // A grade outside 0 to 3 gets the lowest price, not that of the nearest grade: 4 yields 150,
    // not 6000.
    EXPECT_EQ(_get_manual_sell_price(-1), 150);
    EXPECT_EQ(_get_manual_sell_price(4), 150);
}

TEST(ManualRules, AttrValueFormatByAttribute) {
    struct Case {
        std::int64_t attr;
        double value;
        std::string_view text;
    };
    // The attribute number decides the format, not the size of the value. Attribute 10 is printed
    // as a percentage without scaling, so 8 becomes 8.0% and not 800%. An unknown number such as
    // -1 gets two decimals.
    const Case cases[] = {
        {10, 8, "8.0%"},   {2, 0.1, "0.10"}, {11, 12, "12.00"}, {-1, 3, "3.00"},  {0, 0.3, "0.30"},
        {8, 0.45, "0.45"}, {9, 1.5, "1.50"}, {1, 20, "20.0"},   {3, 16.8, "16.8"}, {7, 2.5, "2.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_manual_attr_value(c.attr, c.value), c.text) << "attr " << c.attr;
    }
}

TEST(ManualRules, EffectTextOfMasterAndMartialManuals) {
    // Lines are joined with a line break between them and none at the end. The decimals are those
    // of format_manual_attr_value, which is why attack shows +0.7 but crit +0.50.
    EXPECT_EQ(get_manual_effect_text("skill_fan_jin", MANUAL_TYPE_SKILL),
              "· 修炼速度 每层 +0.10\n· 攻击 每层 +0.7\n· 命中 每层 +2.5\n· 暴击 每层 +0.50");
    EXPECT_EQ(get_manual_effect_text("martial_metal_fan", MANUAL_TYPE_MARTIAL),
              "· 伤害倍率：1.3\n· 耗蓝：8\n· 冷却：2回合");
    // The per-layer values carry the grade factor, and lines go by attribute number.
    EXPECT_EQ(get_manual_effect_text("skill_ling_huo", MANUAL_TYPE_SKILL),
              "· 修炼速度 每层 +0.28\n· 攻击 每层 +2.0\n· 暴击 每层 +2.10\n· 暴击效果 每层 +21.0%");
    // A mana cost of 0 still gets its line, so a martial manual's text has the same three lines
    // whatever its values.
    EXPECT_EQ(get_manual_effect_text("martial_none_fan", MANUAL_TYPE_MARTIAL),
              "· 伤害倍率：1.0\n· 耗蓝：0\n· 冷却：1回合");
}

TEST(ItemIcons, PathsForItemsThenMasterThenMartialSkills) {
    ASSERT_EQ(ITEM_ICON_PATHS.size(), 70u);
    // One counter runs through all three loops, so the table must list items, then skills, then
    // martial skills, each in its catalogue's order. A row inserted in one catalogue shifts the
    // entries after it.
    std::size_t i = 0;
    for (const auto& row : ITEMS()) {
        EXPECT_EQ(ITEM_ICON_PATHS[i].key, row.item_id);
        EXPECT_TRUE(ITEM_ICON_PATHS[i].value.starts_with("assets/textures/icons/items/")) << row.item_id;
        ++i;
    }
    for (const auto& row : SKILLS()) {
        EXPECT_EQ(ITEM_ICON_PATHS[i].key, row.skill_id);
        // A manual's picture depends on its grade alone, so manuals of equal grade share one file.
        EXPECT_EQ(ITEM_ICON_PATHS[i].value, master_grade_icon(row.grade)) << row.skill_id;
        ++i;
    }
    for (const auto& row : MARTIAL_SKILLS()) {
        EXPECT_EQ(ITEM_ICON_PATHS[i].key, row.martial_id);
        EXPECT_EQ(ITEM_ICON_PATHS[i].value, martial_grade_icon(row.grade)) << row.martial_id;
        ++i;
    }

    EXPECT_EQ(item_icon_path("spirit_marrow_primal"), "assets/textures/icons/items/marrow_hunyuan.png");
    EXPECT_EQ(item_icon_path("longevity_grass_celestial"), "assets/textures/icons/items/longevity_celestial.png");
    EXPECT_EQ(item_icon_path("xiu_wei_pill_small"), "assets/textures/icons/items/pill_low.png");
    EXPECT_EQ(item_icon_path("skill_shen_wu"), "assets/textures/icons/skills/master_shen.png");
    EXPECT_EQ(item_icon_path("martial_fire_ling"), "assets/textures/icons/martials/martial_ling.png");
    EXPECT_EQ(item_icon_path("no_such_item"), "");
    // Grades outside the table give an empty path, so callers have to handle an icon that is not
    // there.
    EXPECT_EQ(master_grade_icon(4), "");
    EXPECT_EQ(martial_grade_icon(-1), "");
}

TEST(WarehouseGrid, ColumnCountFromScreenWidth) {
    struct Case {
        double width;
        int columns;
    };
    // The counts fit one column per 110 units of width, cut down and held between 2 and 8. So 880
    // / 110 gives 8, 879.9 falls just short and gives 7, and 150 would give 1 but is raised to 2.
    // NaN and infinity cannot be cast to int without undefined behaviour, so they have to be
    // settled before the cast.
    const Case cases[] = {
        {1000, 8}, {150, 2}, {720, 6}, {880, 8}, {879.9, 7}, {330, 3}, {0, 2}, {-500, 2},
        {std::numeric_limits<double>::quiet_NaN(), 2}, {std::numeric_limits<double>::infinity(), 8},
    };
    for (const auto& c : cases) EXPECT_EQ(grid_column_count_for_width(c.width), c.columns) << c.width;
}

TEST(WarehouseGrid, FilterNames) {
    EXPECT_EQ(PAVILION_FILTER_KEYS.size(), PAVILION_FILTER_NAMES.size());
    for (std::size_t i = 0; i < PAVILION_FILTER_KEYS.size(); ++i) {
        // The two lists are matched by position, so a filter added to one needs its partner at the
        // same place in the other.
        EXPECT_EQ(PAVILION_FILTER_NAMES[i].key, PAVILION_FILTER_KEYS[i]);
    }
    EXPECT_EQ(pavilion_filter_name("special"), "特殊道具");
    EXPECT_EQ(pavilion_filter_name("manual"), "功法");
    EXPECT_EQ(pavilion_filter_name("unknown"), "");
}
