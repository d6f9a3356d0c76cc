#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/variant.h"
#include "data/table.h"

// Rules of skill progression over the master-skill catalogue: a month's skill
// experience from comprehension, layers from experience, attribute bonuses
// from layers, and the values of a progress bar. The rules work on catalogue
// rows as records (skill_cfg, see get_skill_cfg) and on a progress record of
// their own: {"skill_id" text, "current_exp" real, "current_layer" whole
// number}. They keep no state and never change their arguments; nothing is
// reported, an unknown row or a malformed entry just gives an empty or
// unchanged result.
namespace skill_system {

// The catalogue row of a master skill as a record; empty for an empty id or
// an id not in the catalogue.
Variant get_skill_cfg(std::string_view skill_id);

// Catalogue ids in table order: all of them for a negative grade, else those
// of that grade. The whole pool; no draw is made.
std::vector<std::string> get_random_skill_pool(std::int64_t target_grade = -1);

// One month's skill experience: the whole part of 100 x (1 + comprehension x
// 0.02); a negative comprehension counts as 0.
std::int64_t calc_month_skill_exp(double disciple_cmp);

// The progress record after one month of study: the month's experience is
// added and spent on layers, one layer step at a time, up to the row's cap.
// An empty row gives an unchanged copy of the progress record.
Variant add_skill_exp(const Variant& skill_cfg, const Variant& skill_save_data, double disciple_cmp);

// Bonus of one skill held at a layer: base x coefficient x layer x realm
// multiplier for each tag of the row, in the row's order.
std::vector<GameData::AttrAmount> calc_single_skill_bonus(const Variant& skill_cfg, std::int64_t current_layer,
                                                          double realm_mult);

// The bonuses of every progress record of the list summed tag by tag, tags in
// order of first appearance.
std::vector<GameData::AttrAmount> calc_all_skill_total_bonus(const Variant& owned_skill_list,
                                                             double disciple_realm_mult);

// The row's name, or the empty text.
std::string get_skill_name(std::string_view skill_id);

// The name of the row's grade, or the empty text.
std::string get_skill_grade_name(std::string_view skill_id);

// {"current_exp", "exp_needed", "current_layer", "max_layer", "progress_rate"};
// at or above the cap the bar is full (0.0, 0, rate 1.0).
Variant get_skill_exp_progress(const Variant& skill_cfg, const Variant& skill_save_data);

}  // namespace skill_system
