/*
 * Computes the growth and the bonuses of catalogue skills from two kinds of record: the skill's
 * row (skill_cfg) and a disciple's saved progress in it. get_skill_cfg supplies the row, and
 * add_skill_exp combines it with the progress into a new record that the caller has to store,
 * since the inputs are not changed. The bonus side works from the layer reached:
 * calc_all_skill_total_bonus looks up the row of each owned skill itself and merges what
 * calc_single_skill_bonus returns. No progress is kept here between calls.
 */
#include "skill/skill_system.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "common/tool_utils.h"
#include "data/game_data_skills.h"

namespace skill_system {
namespace {

using GameData::AttrAmount;

// Readers of these rules stay silent on a value of the wrong kind: a
// malformed record only falls back to the default.
const Variant& value_at(const Variant& dict, std::string_view key) {
    // Static because a reference to it may be returned: a local would be gone before the caller
    // reads it.
    static const Variant kMissing;
    return ToolUtils::get_dict_safe(dict, key, kMissing, std::nullopt);
}

std::int64_t read_int(const Variant& dict, std::string_view key, std::int64_t default_value) {
    return ToolUtils::as_int(value_at(dict, key), default_value);
}

double read_float(const Variant& dict, std::string_view key, double default_value) {
    return ToolUtils::as_float(value_at(dict, key), default_value);
}

std::string read_text(const Variant& dict, std::string_view key) {
    const Variant& v = value_at(dict, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

bool is_empty_row(const Variant& skill_cfg) { return !skill_cfg.is_object() || skill_cfg.empty(); }

// The highest layer of a row: 3 when it names none, never below 1.
std::int64_t layer_cap(const Variant& skill_cfg) {
    return std::max<std::int64_t>(read_int(skill_cfg, "max_layer", 3), 1);
}

// The experience of one layer step of a row's grade.
double layer_exp(const Variant& skill_cfg) {
    constexpr int kFallback = 300;
    // A step below 1 is replaced as well, so the divisions by it in add_skill_exp and
    // get_skill_exp_progress never meet a zero.
    int exp = GameData::grade_layer_fix_exp(read_int(skill_cfg, "grade", 0), kFallback);
    return exp < 1 ? kFallback : exp;
}

// The attribute number of a tag_base key ("5"), or nothing for a key that is
// not one of 0..10.
std::optional<int> attr_of_key(const std::string& key) {
    int attr = 0;
    const char* end = key.data() + key.size();
    auto [ptr, ec] = std::from_chars(key.data(), end, attr);
    // The parse must reach the end of the key, so "5x" and "5.0" are both refused here.
    if (ec != std::errc() || ptr != end || key.empty()) return std::nullopt;
    if (attr < 0 || attr >= GameData::ATTR_COUNT) return std::nullopt;
    return attr;
}

// Sums into the entry of the same attribute or appends a new one, so total holds each attribute
// once, in the order first met.
void add_into(std::vector<AttrAmount>& total, const AttrAmount& part) {
    for (auto& t : total) {
        if (t.attr == part.attr) {
            t.amount += part.amount;
            return;
        }
    }
    total.push_back(part);
}

}  // namespace

Variant get_skill_cfg(std::string_view skill_id) {
    // An empty or unknown id gives an empty object, which the functions below take as no skill:
    // add_skill_exp hands the progress back as it came and calc_single_skill_bonus gives no bonus.
    const GameData::SkillRow* row = skill_id.empty() ? nullptr : GameData::find_skill(skill_id);
    return row != nullptr ? GameData::skill_row_to_dict(*row) : Variant::object();
}

std::vector<std::string> get_random_skill_pool(std::int64_t target_grade) {
    std::vector<std::string> pool;
    for (const auto& row : GameData::SKILLS()) {
        // A negative target_grade takes every row; a grade that no row has gives an empty pool.
        if (target_grade < 0 || row.grade == target_grade) pool.emplace_back(row.skill_id);
    }
    return pool;
}

std::int64_t calc_month_skill_exp(double disciple_cmp) {
    // Negative comprehension, and a value that is no number, count as none.
    const double cmp = disciple_cmp > 0.0 ? disciple_cmp : 0.0;
    const double gain = GameData::GLOBAL_MONTHLY_BASE_SKILL_EXP *
                        (1.0 + cmp * GameData::COMPREHENSION_EXP_BOOST_PER_POINT);
    return ToolUtils::clamp_real_to_int64(gain);
}

// Adds one month's experience and turns what is there into layers. The result is a fresh record of
// three keys, so other keys of the saved one are not carried over. At the cap the layer stays put
// while the experience goes on adding up.
Variant add_skill_exp(const Variant& skill_cfg, const Variant& skill_save_data, double disciple_cmp) {
    if (is_empty_row(skill_cfg)) return skill_save_data;

    std::int64_t layer = read_int(skill_save_data, "current_layer", 0);
    double exp = read_float(skill_save_data, "current_exp", 0.0);
    const std::string skill_id = read_text(skill_save_data, "skill_id");
    const std::int64_t cap = layer_cap(skill_cfg);
    const double per_layer = layer_exp(skill_cfg);

    exp += static_cast<double>(calc_month_skill_exp(disciple_cmp));

    if (layer < cap && exp >= per_layer) {
        // Every layer costs the same, so the steps are counted in one go: the
        // same as taking them one by one, but a damaged record with a far
        // negative layer cannot spin here.
        const double room = static_cast<double>(cap) - static_cast<double>(layer);
        // The room above is a difference of doubles, because an integer subtraction could overflow
        // for a layer far below zero.
        double steps = std::floor(exp / per_layer);
        // The division rounds, so the floored quotient can land one step too high or too low. The
        // remainder shows which: negative means too many steps, a full layer or more means too
        // few.
        if (exp - steps * per_layer < 0.0) {
            steps -= 1.0;
        } else if (exp - steps * per_layer >= per_layer) {
            steps += 1.0;
        }
        // With 300 per layer, layer 0 and cap 3, a total of 750 gives 2 steps and leaves 150 at
        // layer 2. A total of 1000 gives 3 steps, which fills the room, and leaves 100 at layer 3.
        if (steps >= room) {
            exp -= room * per_layer;
            layer = cap;
        } else {
            exp -= steps * per_layer;
            layer += ToolUtils::clamp_real_to_int64(steps);
        }
    }

    Variant result = Variant::object();
    result["skill_id"] = skill_id;
    result["current_exp"] = exp;
    result["current_layer"] = layer;
    return result;
}

std::vector<AttrAmount> calc_single_skill_bonus(const Variant& skill_cfg, std::int64_t current_layer,
                                                double realm_mult) {
    std::vector<AttrAmount> bonus;
    // The form !(x > 0.0) refuses NaN along with zero and negative values; the test of base below
    // does the same.
    if (is_empty_row(skill_cfg) || current_layer <= 0 || !(realm_mult > 0.0)) return bonus;
    const Variant& tags = value_at(skill_cfg, "tag_base");
    if (!tags.is_object()) return bonus;

    double coeff = read_float(skill_cfg, "base_coeff", 1.0);
    // Only a negative coefficient is replaced; a zero stays and makes the amounts zero.
    if (coeff < 0.0) coeff = 1.0;
    const double layer = static_cast<double>(current_layer);

    for (auto it = tags.begin(); it != tags.end(); ++it) {
        const auto attr = attr_of_key(it.key());
        if (!attr) continue;
        const double base = ToolUtils::as_float(it.value(), 0.0);
        if (!(base > 0.0)) continue;
        // A base of 4 with coefficient 1.5, layer 2 and realm multiplier 1.5 gives 4 x 1.5 x 2 x
        // 1.5 = 18.
        bonus.push_back({*attr, base * coeff * layer * realm_mult});
    }
    return bonus;
}

// An entry that is no object, names no known skill or has no layer yet is skipped without stopping
// the rest. Entries are not compared with each other, so a skill listed twice counts twice.
std::vector<AttrAmount> calc_all_skill_total_bonus(const Variant& owned_skill_list, double disciple_realm_mult) {
    std::vector<AttrAmount> total;
    if (!owned_skill_list.is_array()) return total;
    for (const Variant& entry : owned_skill_list) {
        if (!entry.is_object()) continue;
        const std::string skill_id = read_text(entry, "skill_id");
        if (skill_id.empty()) continue;
        const GameData::SkillRow* row = GameData::find_skill(skill_id);
        if (row == nullptr) continue;
        const std::int64_t layer = read_int(entry, "current_layer", 0);
        if (layer <= 0) continue;
        const Variant skill_cfg = GameData::skill_row_to_dict(*row);
        // Two skills that give 6 and 4 to the same attribute end as one entry of 10.
        for (const auto& part : calc_single_skill_bonus(skill_cfg, layer, disciple_realm_mult)) add_into(total, part);
    }
    return total;
}

std::string get_skill_name(std::string_view skill_id) {
    // An unknown id gives an empty text here and in get_skill_grade_name, so a caller can test for
    // it.
    const GameData::SkillRow* row = GameData::find_skill(skill_id);
    return row != nullptr ? std::string(row->name) : std::string();
}

std::string get_skill_grade_name(std::string_view skill_id) {
    const GameData::SkillRow* row = GameData::find_skill(skill_id);
    return row != nullptr ? std::string(GameData::skill_grade_name(row->grade)) : std::string();
}

Variant get_skill_exp_progress(const Variant& skill_cfg, const Variant& skill_save_data) {
    const std::int64_t layer = read_int(skill_save_data, "current_layer", 0);
    const double exp = read_float(skill_save_data, "current_exp", 0.0);
    const std::int64_t cap = layer_cap(skill_cfg);
    const double per_layer = layer_exp(skill_cfg);

    Variant progress = Variant::object();
    // At the cap the stored experience is not shown: the result reads 0 of 0 with a rate of 1.0, a
    // finished skill rather than an empty one.
    if (layer >= cap) {
        progress["current_exp"] = 0.0;
        progress["exp_needed"] = 0;
        progress["current_layer"] = layer;
        progress["max_layer"] = cap;
        progress["progress_rate"] = 1.0;
    } else {
        progress["current_exp"] = exp;
        progress["exp_needed"] = static_cast<std::int64_t>(per_layer);
        progress["current_layer"] = layer;
        progress["max_layer"] = cap;
        // Experience 150 of 300 gives 0.5. The rate is not limited to 1: a record with 450 that
        // add_skill_exp has not yet turned into layers reads 1.5.
        progress["progress_rate"] = exp / per_layer;
    }
    return progress;
}

}  // namespace skill_system
