#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/variant.h"
#include "data/game_enums.h"
#include "data/table.h"

// Everything the warehouse can hold: the items (herbs, pills, special
// materials) and the rules that turn a catalogue technique into a manual, with
// the icons, the warehouse filters and the sizes behind its grid.
namespace GameData {

// ---------------------------------------------------------------------------
// Effect types and the herb discount
// ---------------------------------------------------------------------------

// value = cultivation experience per piece.
inline constexpr std::string_view ITEM_EFFECT_TYPE_CULTIVATION = "cultivation";
// value = years of lifespan per piece.
inline constexpr std::string_view ITEM_EFFECT_TYPE_LIFESPAN = "lifespan";
// The effect also names a currency under "resource" ("ling_shi" when missing);
// no item of the catalogue has it.
inline constexpr std::string_view ITEM_EFFECT_TYPE_RESOURCE = "resource";

// Share of its effect that a herb gives when eaten raw (shown as a 40% discount).
inline constexpr double HERB_EFFECT_DISCOUNT = 0.4;

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

struct ItemEffect {
    std::string_view type;  // one of the effect types above
    int value;
};

struct ItemRow {
    std::string_view item_id, name;
    std::string_view type;  // "herb", "pill" or "special"
    std::string_view desc;
    int sell_price;                    // spirit stones for one piece
    std::optional<ItemEffect> effect;  // herbs and pills only
};

// 20 rows in catalogue order.
const std::vector<ItemRow>& ITEMS();

// The same table; adding items and the task hall's drops look them up under
// this name.
inline const std::vector<ItemRow>& PAVILION_SEED_ITEMS() { return ITEMS(); }

// The row of that id, or nullptr.
const ItemRow* find_item(std::string_view item_id);

// The row as a record: name, type, desc, sell_price and, for herbs and pills,
// effect {type, value}.
Variant item_row_to_dict(const ItemRow& row);

// The record of an item, or an empty record for anything else (manual ids included).
Variant get_item_config(std::string_view item_id);

// ---------------------------------------------------------------------------
// Manuals
// ---------------------------------------------------------------------------

// A manual is a catalogue technique kept in the warehouse under its catalogue id.
inline constexpr int MANUAL_TYPE_SKILL = 1;    // a master skill of SKILLS
inline constexpr int MANUAL_TYPE_MARTIAL = 2;  // a martial skill of MARTIAL_SKILLS

// Indexed by ATTR; the manual effect text names attributes with it.
inline constexpr std::array<std::string_view, 11> MANUAL_ATTR_NAMES = {
    "悟性", "寿命", "修炼速度", "血量", "法力", "攻击", "防御", "命中", "闪避", "暴击", "暴击效果",
};

// Spirit stones a manual of that grade sells for; 150 for FAN and any unknown grade.
int _get_manual_sell_price(std::int64_t grade);

// The catalogue record of the technique plus sell_price (by grade) and desc
// (its description); empty for a type other than 1 or 2 or an id not in the
// matching table.
Variant get_manual_config(std::string_view manual_id, std::int64_t manual_type);

// An attribute amount as the manual text shows it: "%.1f%%" for crit effect,
// "%.1f" for lifespan, hp, mp, attack, defence and hit, "%.2f" otherwise.
std::string format_manual_attr_value(std::int64_t attr_i, double value);

// The effect lines of a manual joined by line feeds; empty when the manual is
// not in the catalogue.
std::string get_manual_effect_text(std::string_view manual_id, std::int64_t manual_type);

// ---------------------------------------------------------------------------
// Icons
// ---------------------------------------------------------------------------

inline constexpr std::array<Entry<int, std::string_view>, 4> MASTER_GRADE_ICONS = {{
    {SKILL_GRADE::FAN, "assets/textures/icons/skills/master_fan.png"},
    {SKILL_GRADE::LING, "assets/textures/icons/skills/master_ling.png"},
    {SKILL_GRADE::XIAN, "assets/textures/icons/skills/master_xian.png"},
    {SKILL_GRADE::SHEN, "assets/textures/icons/skills/master_shen.png"},
}};

inline constexpr std::array<Entry<int, std::string_view>, 4> MARTIAL_GRADE_ICONS = {{
    {SKILL_GRADE::FAN, "assets/textures/icons/martials/martial_fan.png"},
    {SKILL_GRADE::LING, "assets/textures/icons/martials/martial_ling.png"},
    {SKILL_GRADE::XIAN, "assets/textures/icons/martials/martial_xian.png"},
    {SKILL_GRADE::SHEN, "assets/textures/icons/martials/martial_shen.png"},
}};

namespace detail {
inline constexpr std::string_view ICON_MASTER_FAN = MASTER_GRADE_ICONS[0].value;
inline constexpr std::string_view ICON_MASTER_LING = MASTER_GRADE_ICONS[1].value;
inline constexpr std::string_view ICON_MASTER_XIAN = MASTER_GRADE_ICONS[2].value;
inline constexpr std::string_view ICON_MASTER_SHEN = MASTER_GRADE_ICONS[3].value;
inline constexpr std::string_view ICON_MARTIAL_FAN = MARTIAL_GRADE_ICONS[0].value;
inline constexpr std::string_view ICON_MARTIAL_LING = MARTIAL_GRADE_ICONS[1].value;
inline constexpr std::string_view ICON_MARTIAL_XIAN = MARTIAL_GRADE_ICONS[2].value;
inline constexpr std::string_view ICON_MARTIAL_SHEN = MARTIAL_GRADE_ICONS[3].value;
}  // namespace detail

// Item or catalogue id -> image path: the 20 items, then the 28 master skills,
// then the 22 martial skills (each technique takes the icon of its grade).
inline constexpr std::array<Entry<std::string_view, std::string_view>, 70> ITEM_ICON_PATHS = {{
    {"ling_cao_basic", "assets/textures/icons/items/herb_basic.png"},
    {"ling_cao_fine", "assets/textures/icons/items/herb_fine.png"},
    {"ling_cao_thousand", "assets/textures/icons/items/herb_thousand.png"},
    {"ling_cao_immortal", "assets/textures/icons/items/herb_immortal.png"},
    {"longevity_grass_yellow", "assets/textures/icons/items/longevity_yellow.png"},
    {"longevity_grass_green", "assets/textures/icons/items/longevity_green.png"},
    {"longevity_grass_crimson", "assets/textures/icons/items/longevity_crimson.png"},
    {"longevity_grass_celestial", "assets/textures/icons/items/longevity_celestial.png"},
    {"xiu_wei_pill_small", "assets/textures/icons/items/pill_low.png"},
    {"xiu_wei_pill_mid", "assets/textures/icons/items/pill_mid.png"},
    {"xiu_wei_pill_high", "assets/textures/icons/items/pill_high.png"},
    {"xiu_wei_pill_supreme", "assets/textures/icons/items/pill_supreme.png"},
    {"longevity_pill_low", "assets/textures/icons/items/longevity_pill_low.png"},
    {"longevity_pill_mid", "assets/textures/icons/items/longevity_pill_mid.png"},
    {"longevity_pill_high", "assets/textures/icons/items/longevity_pill_high.png"},
    {"longevity_pill_supreme", "assets/textures/icons/items/longevity_pill_supreme.png"},
    {"vein_low", "assets/textures/icons/items/vein_low.png"},
    {"vein_mid", "assets/textures/icons/items/vein_mid.png"},
    {"vein_high", "assets/textures/icons/items/vein_high.png"},
    {"spirit_marrow_primal", "assets/textures/icons/items/marrow_hunyuan.png"},

    {"skill_fan_jin", detail::ICON_MASTER_FAN},
    {"skill_fan_mu", detail::ICON_MASTER_FAN},
    {"skill_fan_shui", detail::ICON_MASTER_FAN},
    {"skill_fan_huo", detail::ICON_MASTER_FAN},
    {"skill_fan_tu", detail::ICON_MASTER_FAN},
    {"skill_fan_wuxing", detail::ICON_MASTER_FAN},
    {"skill_fan_wu", detail::ICON_MASTER_FAN},
    {"skill_ling_jin", detail::ICON_MASTER_LING},
    {"skill_ling_mu", detail::ICON_MASTER_LING},
    {"skill_ling_shui", detail::ICON_MASTER_LING},
    {"skill_ling_huo", detail::ICON_MASTER_LING},
    {"skill_ling_tu", detail::ICON_MASTER_LING},
    {"skill_ling_wuxing", detail::ICON_MASTER_LING},
    {"skill_ling_wu", detail::ICON_MASTER_LING},
    {"skill_xian_jin", detail::ICON_MASTER_XIAN},
    {"skill_xian_mu", detail::ICON_MASTER_XIAN},
    {"skill_xian_shui", detail::ICON_MASTER_XIAN},
    {"skill_xian_huo", detail::ICON_MASTER_XIAN},
    {"skill_xian_tu", detail::ICON_MASTER_XIAN},
    {"skill_xian_wuxing", detail::ICON_MASTER_XIAN},
    {"skill_xian_wu", detail::ICON_MASTER_XIAN},
    {"skill_shen_jin", detail::ICON_MASTER_SHEN},
    {"skill_shen_mu", detail::ICON_MASTER_SHEN},
    {"skill_shen_shui", detail::ICON_MASTER_SHEN},
    {"skill_shen_huo", detail::ICON_MASTER_SHEN},
    {"skill_shen_tu", detail::ICON_MASTER_SHEN},
    {"skill_shen_wuxing", detail::ICON_MASTER_SHEN},
    {"skill_shen_wu", detail::ICON_MASTER_SHEN},

    {"martial_metal_fan", detail::ICON_MARTIAL_FAN},
    {"martial_metal_ling", detail::ICON_MARTIAL_LING},
    {"martial_metal_xian", detail::ICON_MARTIAL_XIAN},
    {"martial_metal_shen", detail::ICON_MARTIAL_SHEN},
    {"martial_fire_fan", detail::ICON_MARTIAL_FAN},
    {"martial_fire_ling", detail::ICON_MARTIAL_LING},
    {"martial_fire_xian", detail::ICON_MARTIAL_XIAN},
    {"martial_fire_shen", detail::ICON_MARTIAL_SHEN},
    {"martial_wood_fan", detail::ICON_MARTIAL_FAN},
    {"martial_wood_ling", detail::ICON_MARTIAL_LING},
    {"martial_wood_xian", detail::ICON_MARTIAL_XIAN},
    {"martial_wood_shen", detail::ICON_MARTIAL_SHEN},
    {"martial_earth_fan", detail::ICON_MARTIAL_FAN},
    {"martial_earth_ling", detail::ICON_MARTIAL_LING},
    {"martial_earth_xian", detail::ICON_MARTIAL_XIAN},
    {"martial_earth_shen", detail::ICON_MARTIAL_SHEN},
    {"martial_water_fan", detail::ICON_MARTIAL_FAN},
    {"martial_water_ling", detail::ICON_MARTIAL_LING},
    {"martial_water_xian", detail::ICON_MARTIAL_XIAN},
    {"martial_water_shen", detail::ICON_MARTIAL_SHEN},
    {"martial_none_fan", detail::ICON_MARTIAL_FAN},
    {"martial_none_shen", detail::ICON_MARTIAL_SHEN},
}};

// The image path of an id, or the empty text.
constexpr std::string_view item_icon_path(std::string_view id) {
    const auto* path = find_entry(ITEM_ICON_PATHS, id);
    return path != nullptr ? *path : std::string_view{};
}

// The icon of a master or martial manual's grade, or the empty text for a
// grade outside 0..3.
constexpr std::string_view master_grade_icon(std::int64_t grade) {
    for (const auto& e : MASTER_GRADE_ICONS) {
        if (e.key == grade) return e.value;
    }
    return {};
}
constexpr std::string_view martial_grade_icon(std::int64_t grade) {
    for (const auto& e : MARTIAL_GRADE_ICONS) {
        if (e.key == grade) return e.value;
    }
    return {};
}

// ---------------------------------------------------------------------------
// Warehouse filters and grid
// ---------------------------------------------------------------------------

inline constexpr std::array<std::string_view, 5> PAVILION_FILTER_KEYS = {"all", "herb", "pill", "special", "manual"};

// The item details show an item's type under this name.
inline constexpr std::array<Entry<std::string_view, std::string_view>, 5> PAVILION_FILTER_NAMES = {{
    {"all", "全部"},
    {"herb", "灵植"},
    {"pill", "丹药"},
    {"special", "特殊道具"},
    {"manual", "功法"},
}};

// The display name of a filter or item type, or the empty text.
constexpr std::string_view pavilion_filter_name(std::string_view key) {
    const auto* name = find_entry(PAVILION_FILTER_NAMES, key);
    return name != nullptr ? *name : std::string_view{};
}

inline constexpr int PAVILION_GRID_COL_COUNT = 8;
inline constexpr int PAVILION_CELL_WIDTH = 86;
inline constexpr int PAVILION_CELL_HEIGHT = 86;
inline constexpr int ITEM_NAME_MIN_LEN = 1;
inline constexpr int ITEM_NAME_MAX_LEN = 12;

// The warehouse grid's column count comes from these.
inline constexpr int UI_ITEM_CELL_WIDTH = 100;
inline constexpr int UI_ITEM_CELL_HEIGHT = 120;
inline constexpr int UI_ITEM_GRID_GAP = 10;
inline constexpr int UI_GRID_MIN_COL = 2;
inline constexpr int UI_GRID_MAX_COL = 8;

// Columns of the warehouse grid on a screen this wide: as many cells with
// their gap as fit, kept within UI_GRID_MIN_COL..UI_GRID_MAX_COL. The title
// screen stores the answer in global_grid_column_count once per run.
int grid_column_count_for_width(double width);

}  // namespace GameData
