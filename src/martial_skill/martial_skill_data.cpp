/*
 * Builds a martial skill, works out its damage and carries it to and from a Variant. from_dict
 * ends in the constructor, which bounds the grade and derives max_layers from it. to_dict
 * therefore leaves out max_layers, and current_layer as well, which starts at 0 in every newly
 * built skill.
 */
#include "martial_skill/martial_skill_data.h"

#include <climits>

#include "common/tool_utils.h"
#include "data/game_data_skills.h"

namespace {

// The clamp to lo..hi comes before the narrowing cast, so a huge saved number ends at the bound
// instead of wrapping.
int read_int(const Variant& data, std::string_view key, std::int64_t fallback, std::int64_t lo, std::int64_t hi) {
    return static_cast<int>(ToolUtils::clamp_int(ToolUtils::get_dict_int(data, key, fallback), lo, hi));
}

}  // namespace

MartialSkillData::MartialSkillData(std::int64_t id, std::string name, int grade, double ratio, int mp, int cd,
                                   int element)
    : id(id),
      name(std::move(name)),
      grade(GameData::clamp_grade(grade)),
      ratio(ratio),
      mp_cost(mp),
      cooldown(cd),
      element(element),
      max_layers(GameData::martial_max_layer(this->grade)),
      current_layer(0) {}

// With ratio 1.5, atk 100 and layer 2 this gives 1.5 x 100 x 1.4 = 210.
double MartialSkillData::get_damage_ratio(double atk) const { return ratio * atk * (1.0 + 0.2 * current_layer); }

Variant MartialSkillData::to_dict() const {
    Variant d = Variant::object();
    d["id"] = id;
    d["name"] = name;
    d["grade"] = grade;
    d["ratio"] = ratio;
    d["mp"] = mp_cost;
    d["cd"] = cooldown;
    d["elem"] = element;
    return d;
}

MartialSkillData MartialSkillData::from_dict(const Variant& data) {
    // A negative cost or cooldown from a damaged save would hand out mana or
    // let a move fire every turn.
    return MartialSkillData(ToolUtils::get_dict_int(data, "id", 0), ToolUtils::get_dict_string(data, "name", ""),
                            GameData::clamp_grade(ToolUtils::get_dict_int(data, "grade", 0)),
                            ToolUtils::get_dict_float(data, "ratio", 1.0), read_int(data, "mp", 0, 0, INT_MAX),
                            read_int(data, "cd", 0, 0, INT_MAX), read_int(data, "elem", -1, INT_MIN, INT_MAX));
}
