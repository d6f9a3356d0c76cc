#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/variant.h"
#include "data/game_enums.h"
#include "data/table.h"

// The catalogue of techniques: master skills (cultivation methods that raise
// attributes layer by layer) and martial skills (combat moves), with the
// elements and grades that classify both, the layer and per-disciple limits,
// and the numbers of the scripture pavilion where disciples study them.
namespace GameData {

// ---------------------------------------------------------------------------
// Elements and grades
// ---------------------------------------------------------------------------

// Indexed by SKILL_ELEMENT.
inline constexpr std::array<std::string_view, 7> SKILL_ELEMENT_NAMES = {
    "金", "木", "水", "火", "土", "全属性", "无属性",
};

// Indexed by SKILL_GRADE; master skills, martial skills and their manuals alike.
inline constexpr std::array<std::string_view, 4> SKILL_GRADE_NAMES = {"凡品", "灵品", "仙品", "神品"};

// "#rrggbb" texts the screens turn into colours; white for a grade outside the list.
inline constexpr std::array<std::string_view, 4> SKILL_GRADE_COLORS = {
    "#aaaaaa", "#4488ff", "#ff8800", "#ff3366",
};

// Highest layer by grade; clamp the grade into 0..3 before indexing.
inline constexpr std::array<int, 4> SKILL_MAX_LAYERS = {3, 6, 9, 9};
inline constexpr std::array<int, 4> MARTIAL_MAX_LAYERS = {3, 6, 9, 9};

// Study experience the pavilion needs to teach a technique of a grade; also the
// experience of one layer step of a held technique.
inline constexpr std::array<Entry<int, int>, 4> GRADE_LAYER_FIX_EXP = {{
    {SKILL_GRADE::FAN, 300},
    {SKILL_GRADE::LING, 480},
    {SKILL_GRADE::XIAN, 720},
    {SKILL_GRADE::SHEN, 800},
}};

inline constexpr std::array<Entry<int, int>, 4> GRADE_AUTO_WEIGHT = {{
    {SKILL_GRADE::FAN, 100},
    {SKILL_GRADE::LING, 70},
    {SKILL_GRADE::XIAN, 30},
    {SKILL_GRADE::SHEN, 5},
}};

// ---------------------------------------------------------------------------
// Attribute tags
// ---------------------------------------------------------------------------

inline constexpr std::array<int, 11> SKILL_TAGS = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Bonus of one layer of a library master skill, by ATTR; catalogue skills use
// their own tag_base instead.
inline constexpr std::array<double, 11> SKILL_TAG_BONUS_PER_LAYER = {
    1.0, 3.0, 0.1, 10.0, 5.0, 1.0, 0.5, 2.0, 1.0, 0.5, 3.0,
};

// ---------------------------------------------------------------------------
// Limits and pavilion numbers
// ---------------------------------------------------------------------------

inline constexpr int MAX_SKILL_LIBRARY_TOTAL = 80;
// Held plus studied in the pavilion.
inline constexpr int MAX_SKILL_PER_DISCIPLE = 3;
inline constexpr int MAX_MARTIAL_PER_DISCIPLE = 5;

// Names of the martial_type numbers 0 to 4.
inline constexpr std::array<std::string_view, 5> MARTIAL_TYPE_NAMES = {"剑法", "刀法", "拳法", "腿法", "掌法"};

// The pavilion starts at level 1.
inline constexpr int SUTRA_PAV_MAX_LEVEL = 5;

// Target level -> spirit stones; level 1 is the start and costs nothing.
inline constexpr std::array<Entry<int, int>, 4> SUTRA_PAV_UPGRADE_COST = {{
    {2, 500},
    {3, 2000},
    {4, 8000},
    {5, 30000},
}};

// Level -> added to every disciple's monthly study multiplier.
inline constexpr std::array<Entry<int, double>, 5> SUTRA_PAV_BONUS = {{
    {1, 0.0},
    {2, 0.05},
    {3, 0.1},
    {4, 0.2},
    {5, 0.4},
}};

namespace detail {
inline constexpr std::array<int, 4> FLOOR_1_RANKS = {0, 1, 2, 3};
inline constexpr std::array<int, 3> FLOOR_2_RANKS = {1, 2, 3};
inline constexpr std::array<int, 2> FLOOR_3_RANKS = {2, 3};
inline constexpr std::array<int, 1> FLOOR_4_RANKS = {3};
}  // namespace detail

// Floor -> ranks that may study its books. Elders (rank 4) are on no list.
inline constexpr std::array<Entry<int, std::span<const int>>, 4> SUTRA_FLOOR_ALLOWED_RANKS = {{
    {1, detail::FLOOR_1_RANKS},
    {2, detail::FLOOR_2_RANKS},
    {3, detail::FLOOR_3_RANKS},
    {4, detail::FLOOR_4_RANKS},
}};

inline constexpr std::array<Entry<int, std::string_view>, 4> SUTRA_FLOOR_NAMES = {{
    {1, "一层 · 全弟子可修习"},
    {2, "二层 · 禁止杂役"},
    {3, "三层 · 仅内门/核心"},
    {4, "四层 · 仅限核心弟子"},
}};

inline constexpr int STUDY_SPEEDUP_SHI = 150;
inline constexpr int STUDY_SPEEDUP_CAO = 40;

// One pavilion month gives floor(100 x (1 + comprehension x 0.02 + level bonus)).
inline constexpr int GLOBAL_MONTHLY_BASE_SKILL_EXP = 100;
inline constexpr double COMPREHENSION_EXP_BOOST_PER_POINT = 0.02;

// ---------------------------------------------------------------------------
// Checked lookups: grades, elements, levels and floors come from saves.
// ---------------------------------------------------------------------------

// A grade pulled into 0..3, for indexing the lists by grade.
constexpr int clamp_grade(std::int64_t grade) {
    if (grade < SKILL_GRADE::FAN) return SKILL_GRADE::FAN;
    if (grade > SKILL_GRADE::SHEN) return SKILL_GRADE::SHEN;
    return static_cast<int>(grade);
}

constexpr int skill_max_layer(std::int64_t grade) {
    return SKILL_MAX_LAYERS[static_cast<std::size_t>(clamp_grade(grade))];
}
constexpr int martial_max_layer(std::int64_t grade) {
    return MARTIAL_MAX_LAYERS[static_cast<std::size_t>(clamp_grade(grade))];
}

// The empty text for a grade outside 0..3.
constexpr std::string_view skill_grade_name(std::int64_t grade) {
    const auto* name = at_or_null(SKILL_GRADE_NAMES, grade);
    return name != nullptr ? *name : std::string_view{};
}

// White for a grade outside 0..3.
constexpr std::string_view skill_grade_color(std::int64_t grade) {
    const auto* color = at_or_null(SKILL_GRADE_COLORS, grade);
    return color != nullptr ? *color : std::string_view{"#ffffff"};
}

// "无" for an element outside 0..6 (a damaged save).
constexpr std::string_view skill_element_name(std::int64_t element) {
    const auto* name = at_or_null(SKILL_ELEMENT_NAMES, element);
    return name != nullptr ? *name : std::string_view{"无"};
}

// The layer-step experience of a grade, or `fallback` when the grade has no entry.
constexpr int grade_layer_fix_exp(std::int64_t grade, int fallback) {
    for (const auto& e : GRADE_LAYER_FIX_EXP) {
        if (e.key == grade) return e.value;
    }
    return fallback;
}

// The price of raising the pavilion to `target_level`; 0 when the table has no
// such level (the start level, or beyond the top).
constexpr int sutra_pav_upgrade_cost(std::int64_t target_level) {
    for (const auto& e : SUTRA_PAV_UPGRADE_COST) {
        if (e.key == target_level) return e.value;
    }
    return 0;
}

// The study bonus of a pavilion level; 0.0 for a level outside the table.
constexpr double sutra_pav_bonus(std::int64_t level) {
    for (const auto& e : SUTRA_PAV_BONUS) {
        if (e.key == level) return e.value;
    }
    return 0.0;
}

// Whether a disciple of `rank` may study the books of `floor`; false for a
// floor outside 1..4 or a rank on none of its lists.
constexpr bool sutra_floor_allows_rank(std::int64_t floor, std::int64_t rank) {
    for (const auto& e : SUTRA_FLOOR_ALLOWED_RANKS) {
        if (e.key != floor) continue;
        for (int r : e.value) {
            if (r == rank) return true;
        }
        return false;
    }
    return false;
}

// The empty text for a floor outside 1..4.
constexpr std::string_view sutra_floor_name(std::int64_t floor) {
    for (const auto& e : SUTRA_FLOOR_NAMES) {
        if (e.key == floor) return e.value;
    }
    return {};
}

// Whether a disciple with these spirit roots may take up a technique of
// `element`: a five-element technique needs exactly five roots, a technique of
// no element suits everyone, any other needs its own root among them.
constexpr bool element_matches_roots(std::int64_t element, std::span<const int> spirit_roots) {
    if (element == SKILL_ELEMENT::ALL_FIVE) return spirit_roots.size() == 5;
    if (element == SKILL_ELEMENT::NONE_ELEMENT) return true;
    for (int root : spirit_roots) {
        if (root == element) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Master skills
// ---------------------------------------------------------------------------

// A master skill of the catalogue. Holding it at layer L adds
// tag_base[a] x base_coeff x L to attribute a before the realm multiplier.
struct SkillRow {
    std::string_view skill_id, name, description;
    int grade;
    int element;
    int max_layer;
    std::string_view book_type;
    std::vector<AttrAmount> tag_base;
    double base_coeff;
};

// 28 rows, one per grade and element, in catalogue order.
const std::vector<SkillRow>& SKILLS();

// The row of that id, or nullptr.
const SkillRow* find_skill(std::string_view skill_id);

// The row as a record: skill_id, name, description, grade, element, max_layer,
// book_type, tag_base (keyed by the attribute number as text) and base_coeff.
Variant skill_row_to_dict(const SkillRow& row);

// ---------------------------------------------------------------------------
// Martial skills
// ---------------------------------------------------------------------------

struct MartialRow {
    std::string_view martial_id, name;
    int martial_type;
    std::string_view description;
    int grade;
    int element;
    double ratio;  // damage multiplier of the move
    int mp;        // mana one use costs
    int cd;        // turns of cooldown after a use
    int max_layer;
    std::string_view book_type;
};

// 22 rows; the martial library numbers them 1 to 22 in this order.
const std::vector<MartialRow>& MARTIAL_SKILLS();

// The row of that id, or nullptr.
const MartialRow* find_martial(std::string_view martial_id);

// The row as a record: martial_id, name, martial_type, description, grade,
// element, ratio, mp, cd, max_layer, book_type.
Variant martial_row_to_dict(const MartialRow& row);

}  // namespace GameData
