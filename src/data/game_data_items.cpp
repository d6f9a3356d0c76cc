/*
 * Holds the item catalogue and turns item, skill and martial rows into dictionaries and display
 * text. Items are looked up in the one list that is built on first use, while manuals come from
 * the skill or the martial table, chosen by manual type. An id or type that is not known yields a
 * null pointer, an empty dictionary or an empty string, so callers test for emptiness. The grid
 * function at the end stands apart and only turns a width into a column count.
 */
#include "data/game_data_items.h"

#include <cmath>

#include <fmt/printf.h>

#include "data/game_data_skills.h"

namespace GameData {
namespace {

constexpr std::string_view kHerb = "herb";
constexpr std::string_view kPill = "pill";
constexpr std::string_view kSpecial = "special";

ItemRow consumable(std::string_view id, std::string_view name, std::string_view type, int sell_price,
                   std::string_view effect_type, int effect_value, std::string_view desc) {
    return ItemRow{id, name, type, desc, sell_price, ItemEffect{effect_type, effect_value}};
}

// With no effect set, item_row_to_dict leaves the "effect" key out altogether, so a reader has to
// check for the key before using it.
ItemRow special(std::string_view id, std::string_view name, int sell_price, std::string_view desc) {
    return ItemRow{id, name, kSpecial, desc, sell_price, std::nullopt};
}

std::vector<ItemRow> build_items() {
    constexpr auto kCult = ITEM_EFFECT_TYPE_CULTIVATION;
    constexpr auto kLife = ITEM_EFFECT_TYPE_LIFESPAN;
    return {
        consumable("ling_cao_basic", "普通灵草", kHerb, 5, kCult, 50, "宗门后山采摘，直接服用可获得少量修为。"),
        consumable("ling_cao_fine", "百年灵草", kHerb, 25, kCult, 200,
                   "生长百年的灵草，药力醇厚，直接服用可获得一定修为。"),
        consumable("ling_cao_thousand", "千年灵草", kHerb, 120, kCult, 900,
                   "历经千年灵气滋养，直接服用可获得大量修为。"),
        consumable("ling_cao_immortal", "仙灵灵草", kHerb, 600, kCult, 4500,
                   "沾染仙灵之气的奇草，直接服用可获得海量修为。"),
        consumable("longevity_grass_yellow", "黄芽延寿草", kHerb, 60, kLife, 15,
                   "初生黄芽蕴含勃勃生机，直接服用可略微延长寿元。"),
        consumable("longevity_grass_green", "碧纹寿芝草", kHerb, 320, kLife, 60,
                   "叶生碧纹的寿芝，直接服用可延长些许寿元。"),
        consumable("longevity_grass_crimson", "赤血长生草", kHerb, 1400, kLife, 220,
                   "赤红如血的长生灵草，直接服用可显著延长寿元。"),
        consumable("longevity_grass_celestial", "九霄不死草", kHerb, 6500, kLife, 900,
                   "相传生于九霄之上的不死神草，直接服用可大幅延长寿元。"),
        consumable("xiu_wei_pill_small", "低阶修为丹", kPill, 20, kCult, 50,
                   "以普通灵草为主料炼制，服用可获得少量修为。"),
        consumable("xiu_wei_pill_mid", "中阶修为丹", kPill, 60, kCult, 200,
                   "以百年灵草为主料炼制，服用可获得一定修为。"),
        consumable("xiu_wei_pill_high", "高阶修为丹", kPill, 200, kCult, 800,
                   "以千年灵草为主料炼制，服用可获得大量修为。"),
        consumable("xiu_wei_pill_supreme", "极品修为丹", kPill, 800, kCult, 3600,
                   "以仙灵灵草为主料炼制的极品丹药，服用可获得海量修为。"),
        consumable("longevity_pill_low", "低阶延寿丹", kPill, 200, kLife, 25,
                   "以黄芽延寿草为主料炼制，服用可小幅延长寿元。"),
        consumable("longevity_pill_mid", "中阶延寿丹", kPill, 800, kLife, 100,
                   "以碧纹寿芝草为主料炼制，服用可延长寿元。"),
        consumable("longevity_pill_high", "高阶延寿丹", kPill, 3000, kLife, 360,
                   "以赤血长生草为主料炼制，服用可大幅延长寿元。"),
        consumable("longevity_pill_supreme", "极品延寿丹", kPill, 13000, kLife, 1500,
                   "以九霄不死草为主料炼制的极品丹药，服用可极大延长寿元。"),
        special("vein_low", "低阶灵脉", 150, "蕴含微弱地脉灵气，建造寮舍的核心必备材料。"),
        special("vein_mid", "中阶灵脉", 750, "蕴含充沛地脉灵气，修建静修独院的必备材料。"),
        special("vein_high", "高阶灵脉", 3200, "地脉灵气浓郁凝实，开辟洞天洞府的珍贵材料。"),
        special("spirit_marrow_primal", "混元灵髓", 9500,
                "汇聚地脉本源精华，可用于升级洞天洞府的稀有材料，提升洞府聚灵效果。"),
    };
}

}  // namespace

// The list is a local static, so it is built on the first call and is ready even for code that
// runs while other globals are still being set up. It is const and never grows, which keeps
// pointers to its rows valid.
const std::vector<ItemRow>& ITEMS() {
    static const std::vector<ItemRow> rows = build_items();
    return rows;
}

// Scans from the front and stops at the first match, so a second row with the same id would never
// be found. The result points into the shared list; the caller doesn't own it.
const ItemRow* find_item(std::string_view item_id) {
    for (const auto& row : ITEMS()) {
        if (row.item_id == item_id) return &row;
    }
    return nullptr;
}

// Keys appear in the order they are written here, because Variant keeps insertion order. The
// item's id is not among them, so a caller that needs it later must keep it alongside.
Variant item_row_to_dict(const ItemRow& row) {
    Variant d = Variant::object();
    d["name"] = std::string(row.name);
    d["type"] = std::string(row.type);
    d["desc"] = std::string(row.desc);
    d["sell_price"] = row.sell_price;
    if (row.effect) {
        Variant effect = Variant::object();
        effect["type"] = std::string(row.effect->type);
        effect["value"] = row.effect->value;
        d["effect"] = std::move(effect);
    }
    return d;
}

Variant get_item_config(std::string_view item_id) {
    const ItemRow* row = find_item(item_id);
    return row != nullptr ? item_row_to_dict(*row) : Variant::object();
}

// A manual's price depends on its grade alone. The default covers the remaining grade values,
// including ones outside the enumeration, so a price always comes back.
int _get_manual_sell_price(std::int64_t grade) {
    switch (grade) {
        case SKILL_GRADE::SHEN: return 6000;
        case SKILL_GRADE::XIAN: return 2000;
        case SKILL_GRADE::LING: return 600;
        default: return 150;
    }
}

Variant get_manual_config(std::string_view manual_id, std::int64_t manual_type) {
    // Stays null only until a branch below assigns a row's dictionary; a missing row or another
    // manual type returns an empty object before the shared keys are added.
    Variant cfg;
    int grade = 0;
    if (manual_type == MANUAL_TYPE_SKILL) {
        const SkillRow* row = find_skill(manual_id);
        if (row == nullptr) return Variant::object();
        cfg = skill_row_to_dict(*row);
        grade = row->grade;
    } else if (manual_type == MANUAL_TYPE_MARTIAL) {
        const MartialRow* row = find_martial(manual_id);
        if (row == nullptr) return Variant::object();
        cfg = martial_row_to_dict(*row);
        grade = row->grade;
    } else {
        return Variant::object();
    }
    cfg["sell_price"] = _get_manual_sell_price(grade);
    // Catalogue rows carry a description, the warehouse reads desc.
    cfg["desc"] = cfg["description"];
    return cfg;
}

// The value is printed as it stands, with no scaling: a CRIT_EFF of 150 reads "150.0%", an HP of
// 12.34 reads "12.3", and an attribute not listed, such as CRIT, keeps two decimals and gets no
// percent sign.
std::string format_manual_attr_value(std::int64_t attr_i, double value) {
    switch (attr_i) {
        case ATTR::LIFESPAN:
        case ATTR::HP:
        case ATTR::MP:
        case ATTR::ATK:
        case ATTR::DEF:
        case ATTR::HIT: return fmt::sprintf("%.1f", value);
        case ATTR::CRIT_EFF: return fmt::sprintf("%.1f%%", value);
        default: return fmt::sprintf("%.2f", value);
    }
}

std::string get_manual_effect_text(std::string_view manual_id, std::int64_t manual_type) {
    std::vector<std::string> lines;
    if (manual_type == MANUAL_TYPE_SKILL) {
        const SkillRow* row = find_skill(manual_id);
        if (row == nullptr) return {};
        // Walking the attributes on the outside puts the lines in ATTR order, however the row
        // lists its tags. The break keeps one line per attribute, taken from its first tag. An HP
        // tag of 2.0 with a base_coeff of 1.5 shows "+3.0".
        for (int attr = 0; attr < ATTR_COUNT; ++attr) {
            for (const auto& tag : row->tag_base) {
                if (tag.attr != attr) continue;
                lines.push_back(fmt::sprintf("· %s 每层 +%s", MANUAL_ATTR_NAMES[static_cast<std::size_t>(attr)],
                                             format_manual_attr_value(attr, tag.amount * row->base_coeff)));
                break;
            }
        }
        if (lines.empty()) lines.emplace_back("（此心法无基础属性加成）");
    } else if (manual_type == MANUAL_TYPE_MARTIAL) {
        const MartialRow* row = find_martial(manual_id);
        if (row == nullptr) return {};
        lines.push_back(fmt::sprintf("· 伤害倍率：%.1f", row->ratio));
        lines.push_back(fmt::sprintf("· 耗蓝：%d", row->mp));
        lines.push_back(fmt::sprintf("· 冷却：%d回合", row->cd));
    } else {
        return {};
    }

    std::string text;
    for (const auto& line : lines) {
        // The newline goes before each line but the first, so the text never ends in an empty
        // line.
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

int grid_column_count_for_width(double width) {
    // A step is a cell plus its gap, so three columns need the room of three cells and three gaps;
    // 3.7 steps also give three.
    constexpr double kStep = UI_ITEM_CELL_WIDTH + UI_ITEM_GRID_GAP;
    // A width that is no number gives the fewest columns.
    double columns = std::isnan(width) ? 0.0 : std::floor(width / kStep);
    // Both limits are tested while the count is still a double, so a huge, infinite or negative
    // width never reaches the cast to int, where an out-of-range value would be undefined.
    if (columns < UI_GRID_MIN_COL) return UI_GRID_MIN_COL;
    if (columns > UI_GRID_MAX_COL) return UI_GRID_MAX_COL;
    return static_cast<int>(columns);
}

}  // namespace GameData
