/*
 * Holds the seed rows of the skill library and turns skills into Variants and back. A skill loaded
 * by from_dict passes through the same constructor as one built from values: it bounds the grade,
 * filters the attributes and only then derives max_layers and the description. Those two are
 * therefore not saved; to_dict writes just the inputs. Amounts and attribute keys may change
 * between integer and real form on the way through a save, and the helpers absorb that.
 */
#include "skill/skill_data.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "data/game_data_skills.h"

namespace {

namespace A = GameData::ATTR;
namespace E = GameData::SKILL_ELEMENT;

// Takes 64 bits so that from_dict can test a parsed key before narrowing it to int.
bool is_known_attr(std::int64_t attr) { return attr >= 0 && attr < GameData::ATTR_COUNT; }

// Bonuses read "+3" for whole amounts and "+0.5" otherwise, the same before
// and after a save (where every number comes back as a real).
std::string amount_text(double amount) { return fmt::format("{}", amount); }

// Bonuses of 3 and 5 read as two names with "+3" and "+5", parted by a space; without bonuses that
// section stays empty. The name table is indexed without a check, so attrs must already be
// filtered, as the constructor does before calling this.
std::string build_description(int grade, int element, const std::vector<GameData::AttrAmount>& attrs,
                              bool is_custom) {
    std::string bonuses;
    for (const auto& a : attrs) {
        if (!bonuses.empty()) bonuses += ' ';
        bonuses += GameData::ATTR_NAMES[static_cast<std::size_t>(a.attr)];
        bonuses += '+';
        bonuses += amount_text(a.amount);
    }
    return fmt::format("{}｜{}｜{}｜{}", GameData::skill_grade_name(grade),
                       GameData::skill_element_name(element), bonuses,
                       is_custom ? "自创" : "基础");
}

// A saved attribute key: "5", or "5.0" from an older writer; nothing else.
std::optional<std::int64_t> parse_attr_key(std::string_view key) {
    const char* first = key.data();
    const char* last = key.data() + key.size();
    std::int64_t whole = 0;
    auto [end, ec] = std::from_chars(first, last, whole);
    // Either parse must consume the whole text. For "5.0" the integer parse stops at the dot, so
    // the real parse below takes over and yields 5, while "5.5" and "5x" give nothing.
    if (ec == std::errc() && end == last) return whole;
    double real = 0.0;
    auto [rend, rec] = std::from_chars(first, last, real);
    if (rec != std::errc() || rend != last || !std::isfinite(real) || std::trunc(real) != real) return std::nullopt;
    return ToolUtils::clamp_real_to_int64(real);
}

// Whole amounts are written as integers, as the library made them.
Variant amount_value(double amount) {
    // Below this bound (2 to the power 53) a whole double converts to an integer exactly, so 3.0
    // is written as 3. Fractions, larger values and non-finite ones stay reals, which also keeps
    // the cast within range.
    if (std::trunc(amount) == amount && std::fabs(amount) < 9007199254740992.0) {
        return static_cast<std::int64_t>(amount);
    }
    return amount;
}

}  // namespace

const std::vector<SkillData::BaseSkill>& SkillData::BASE_SKILLS() {
    // Built once, on the first call, and shared by reference afterwards. The row order is data
    // too: the library numbers by it, so inserting or moving a row shifts the ids of other skills.
    static const std::vector<BaseSkill> rows = {
        {"金锋诀", 0, E::METAL, {{A::ATK, 3}, {A::HIT, 5}}},
        {"青木诀", 0, E::WOOD, {{A::HP, 15}, {A::DEF, 3}}},
        {"沧水诀", 0, E::WATER, {{A::MP, 10}, {A::DODGE, 3}}},
        {"赤火诀", 0, E::FIRE, {{A::ATK, 4}, {A::CRIT, 2}}},
        {"厚土诀", 0, E::EARTH, {{A::HP, 20}, {A::DEF, 5}}},
        {"金灵真经", 1, E::METAL, {{A::ATK, 8}, {A::HIT, 10}, {A::CRIT, 3}}},
        {"青木长生诀", 1, E::WOOD, {{A::LIFESPAN, 20}, {A::HP, 30}, {A::DEF, 5}}},
        {"沧浪心经", 1, E::WATER, {{A::CULTIVATION_SPEED, 3}, {A::MP, 20}, {A::DODGE, 5}}},
        {"焚天功", 1, E::FIRE, {{A::ATK, 10}, {A::CRIT, 5}, {A::CRIT_EFF, 8}}},
        {"厚土镇岳诀", 1, E::EARTH, {{A::HP, 40}, {A::DEF, 10}, {A::HIT, 5}}},
        {"五行归元诀", 2, E::ALL_FIVE,
         {{A::COMPREHENSION, 10}, {A::CULTIVATION_SPEED, 5}, {A::HP, 30}, {A::MP, 20}, {A::ATK, 10}}},
        {"无相心经", 2, E::NONE_ELEMENT, {{A::CULTIVATION_SPEED, 5}, {A::DODGE, 8}, {A::CRIT, 5}, {A::CRIT_EFF, 10}}},
        {"太初鸿蒙诀", 3, E::ALL_FIVE,
         {{A::COMPREHENSION, 20},
          {A::CULTIVATION_SPEED, 10},
          {A::HP, 50},
          {A::MP, 30},
          {A::ATK, 20},
          {A::DEF, 10},
          {A::CRIT, 8}}},
        {"无极天道诀", 3, E::NONE_ELEMENT,
         {{A::COMPREHENSION, 15},
          {A::CULTIVATION_SPEED, 10},
          {A::LIFESPAN, 50},
          {A::ATK, 15},
          {A::DODGE, 10},
          {A::CRIT, 10},
          {A::CRIT_EFF, 15}}},
    };
    return rows;
}

SkillData::SkillData(std::int64_t id, std::string name, int grade, int element,
                     std::vector<GameData::AttrAmount> attrs, bool is_custom)
    : id(id),
      name(std::move(name)),
      grade(GameData::clamp_grade(grade)),
      element_type(element),
      is_custom(is_custom) {
    for (const auto& a : attrs) {
        if (is_known_attr(a.attr)) this->attrs.push_back(a);
    }
    // From here on this-> matters: the parameters hide the members of the same name, and only the
    // members hold the clamped grade and the filtered attributes that the derived fields rely on.
    max_layers = GameData::skill_max_layer(this->grade);
    description = build_description(this->grade, element_type, this->attrs, is_custom);
}

Variant SkillData::to_dict() const {
    Variant attr_dict = Variant::object();
    for (const auto& a : attrs) attr_dict[std::to_string(a.attr)] = amount_value(a.amount);

    Variant d = Variant::object();
    d["id"] = id;
    d["name"] = name;
    d["grade"] = grade;
    d["element_type"] = element_type;
    d["attrs"] = std::move(attr_dict);
    d["is_custom"] = is_custom;
    return d;
}

SkillData SkillData::from_dict(const Variant& data) {
    std::vector<GameData::AttrAmount> attrs;
    for (const auto& item : ToolUtils::get_dict_dict(data, "attrs").items()) {
        const auto attr = parse_attr_key(item.key());
        const auto amount = ToolUtils::to_float(item.value());
        // The order of the tests counts: attr must hold a value before it is read, and its range
        // must be known before the cast to int below.
        if (!attr || !is_known_attr(*attr) || !amount) continue;
        // Keys "5" and "5.0" both name attribute 5; the first one met is kept, and later ones are
        // ignored rather than summed.
        bool seen = false;
        for (const auto& a : attrs) seen = seen || a.attr == *attr;
        if (!seen) attrs.push_back({static_cast<int>(*attr), *amount});
    }
    return SkillData(ToolUtils::get_dict_int(data, "id", 0), ToolUtils::get_dict_string(data, "name", "无名功法"),
                     GameData::clamp_grade(ToolUtils::get_dict_int(data, "grade", 0)),
                     static_cast<int>(ToolUtils::clamp_int(ToolUtils::get_dict_int(data, "element_type", 0), INT_MIN,
                                                           INT_MAX)),
                     std::move(attrs), ToolUtils::get_dict_bool(data, "is_custom", false));
}
