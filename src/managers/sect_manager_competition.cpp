/*
 * Runs the sect competition, and holds the sect's name, monthly collection flag and saved section.
 * hold_competition takes an ordered candidate list from get_qualified_for_competition and a limit
 * from get_vacant_slots, then promotes from the top of that list through the disciple roster. Sect
 * state lives in plain members (name, level, reputation, can_collect) beside the residence list,
 * which is saved, loaded and reset along with them through the residence methods. Methods that
 * change this state emit sect_data_changed as their last step, so listeners see the finished
 * state. The read_node functions at the end read one key from a node that may be null or not an
 * object, and fall back to the caller's default.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_core.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "data/table.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/sect_manager.h"
#include "services.h"

namespace {

namespace RANK = GameData::DISCIPLE_RANK;

// Elders are chosen, not housed: their places are practically unbounded.
constexpr int kElderVacancies = 999;

constexpr std::string_view kDefaultSectName = "青云宗";

// "杂役" .. "长老"; a rank outside them has no name.
std::string rank_short_name(std::int64_t rank) {
    // The lookup yields null for a rank outside the table, so a caller may pass target_rank - 1
    // without checking it first.
    const auto* name = GameData::at_or_null(GameData::RANK_NAMES, rank);
    return name != nullptr ? std::string(*name) : std::string();
}

// The residences' room that bounds the competition's places of a rank.
std::string_view room_key(int rank) {
    // These keys must match the ones get_all_residence_capacity writes; a key that is not found
    // there reads as no room at all. Elders never get this far, because get_vacant_slots answers
    // for them earlier.
    if (rank == RANK::WAI_MEN) return "outer";
    if (rank == RANK::NEI_MEN) return "inner";
    if (rank == RANK::HE_XIN) return "cave";
    return "bare";
}

// Only single ASCII bytes are compared. The bytes of a multi-byte UTF-8 character are all 0x80 or
// above, so trimming cannot cut a Chinese character in half.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The result is a view into the caller's text, not a copy, and is valid only as long as that text
// is.
std::string_view trim_spaces(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// Success and refusal share the same four keys, so a caller can walk `ranking` and `promoted`
// without testing `ok`; on a refusal both are empty arrays.
Variant competition_result(bool ok, std::string reason) {
    Variant r = make_dict();
    r["ok"] = ok;
    r["reason"] = std::move(reason);
    r["ranking"] = make_array();
    r["promoted"] = make_array();
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Competition
// ---------------------------------------------------------------------------

Variant SectManagerBase::get_qualified_for_competition(int target_rank) const {
    // An empty array also stands for "no roster" and "no requirement listed for this rank";
    // hold_competition then reports that nobody qualifies.
    Variant out = make_array();
    const auto* roster = _services.DiscipleManager.get();
    const auto* req = GameData::rank_promote_req(target_rank);
    if (roster == nullptr || req == nullptr) return out;

    // The score is computed once per disciple and kept beside him, so the sort compares plain
    // numbers and the score stays out of the returned entries.
    struct Candidate {
        std::shared_ptr<DiscipleData> d;
        double score;
    };
    std::vector<Candidate> candidates;
    for (const auto& d : roster->get_all()) {
        // Promotion goes one step at a time: only living holders of the rank directly below the
        // target can enter.
        if (!d || d->is_fallen() || d->rank != target_rank - 1) continue;
        if (d->realm < req->realm || d->contribution < req->contribution) continue;
        // One realm step weighs as much as 100 contribution or 10000 experience. Contribution 300,
        // realm 2 and experience 5000 give 300 + 200 + 50 = 550, ahead of contribution 400, realm
        // 1 and experience 1000 with 400 + 100 + 10 = 510.
        double score = static_cast<double>(d->contribution) + static_cast<double>(d->realm) * 100.0 +
                       d->cultivation_exp * 0.01;
        // A damaged experience must not break the ordering; it ranks last.
        if (!std::isfinite(score)) score = std::numeric_limits<double>::lowest();
        candidates.push_back({d, score});
    }
    // Highest score first. The sort is stable, so equal scores stay in roster order and the same
    // roster gives the same winners each time.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });

    for (const Candidate& c : candidates) {
        // Entries are snapshots: they keep the values from before any promotion, which is where
        // hold_competition later reads the old rank.
        Variant entry = make_dict();
        entry["disciple_id"] = c.d->id;
        entry["name"] = c.d->name;
        entry["rank"] = c.d->rank;
        entry["contribution"] = c.d->contribution;
        entry["realm"] = c.d->realm;
        entry["cultivation_exp"] = c.d->cultivation_exp;
        out.push_back(std::move(entry));
    }
    return out;
}

int SectManagerBase::get_vacant_slots(int target_rank) const {
    if (target_rank == RANK::ZHANG_LAO) return kElderVacancies;
    const std::int64_t room = ToolUtils::get_dict_int(get_all_residence_capacity(), room_key(target_rank), 0);
    const auto* roster = _services.DiscipleManager.get();
    const std::int64_t holders = roster != nullptr ? roster->get_rank_count(target_rank) : 0;
    // A rank can have more holders than places, for example after a residence is removed; 20
    // places and 23 holders give 0 rather than -3. The upper clamp keeps the narrowing to int in
    // range.
    return static_cast<int>(ToolUtils::clamp_int(room - holders, 0, std::numeric_limits<int>::max()));
}

Variant SectManagerBase::hold_competition(int target_rank, int promote_count) {
    const Variant qualified = get_qualified_for_competition(target_rank);
    const int vacancies = get_vacant_slots(target_rank);
    const auto candidates = static_cast<std::int64_t>(qualified.size());

    // The refusals run from general to specific, and the first that applies gives the reason.
    // Nothing has been changed up to the last of them, so a refused competition leaves no trace.
    if (candidates == 0) return competition_result(false, "暂无符合条件的参赛弟子");
    if (promote_count <= 0) return competition_result(false, "晋升人数必须大于0");
    if (promote_count > vacancies) {
        return competition_result(false, fmt::sprintf("晋升人数超过空余名额（最多%d人）", vacancies));
    }
    if (promote_count > candidates) {
        return competition_result(false, fmt::sprintf("符合条件的弟子不足（仅%d人）", candidates));
    }

    Variant result = competition_result(true, "");
    result["ranking"] = qualified;
    // `ranking` is filled before this reference is taken, and no key is added to `result` while
    // the reference is in use, so it keeps pointing at the right array.
    Variant& promoted = result["promoted"];
    auto* roster = _services.DiscipleManager.get();
    for (int i = 0; i < promote_count; ++i) {
        // The index stays in range because promote_count has been checked against the number of
        // candidates.
        const Variant& entry = qualified[static_cast<std::size_t>(i)];
        const std::int64_t id = ToolUtils::get_dict_int(entry, "disciple_id", -1);
        // set_disciple_rank answers false for a disciple the roster no longer has.
        if (roster == nullptr || !roster->set_disciple_rank(id, target_rank)) continue;
        // Only disciples whose rank was really set reach `promoted`, while `ranking` lists every
        // candidate.
        Variant done = make_dict();
        done["disciple_id"] = id;
        done["name"] = ToolUtils::get_dict_string(entry, "name", "");
        done["old_rank"] = ToolUtils::get_dict_int(entry, "rank", 0);
        done["new_rank"] = target_rank;
        promoted.push_back(std::move(done));
    }

    const std::string target_name = rank_short_name(target_rank);
    log_line(fmt::sprintf("宗门大比结束：%s晋升%s共%d人", rank_short_name(target_rank - 1), target_name, promote_count),
             UiStyleManager::COLOR_LOG_GOLD);
    for (const Variant& done : promoted) {
        log_line(fmt::sprintf("%s 晋升为%s弟子", ToolUtils::get_dict_string(done, "name", ""), target_name),
                 UiStyleManager::C_SCENE_LOG_PROMOTE);
    }
    sect_data_changed.emit();
    return result;
}

// ---------------------------------------------------------------------------
// Name and output
// ---------------------------------------------------------------------------

void SectManagerBase::set_sect_name(std::string_view new_name) {
    // A name of nothing but white space is ignored: the old name stays and no signal goes out.
    const std::string_view name = trim_spaces(new_name);
    if (name.empty()) return;
    // The new string is built before it is assigned, so even a view into sect_name itself can be
    // passed in.
    sect_name = std::string(name);
    sect_data_changed.emit();
}

void SectManagerBase::collect_monthly_output() {
    // The flag makes collecting a one-time act: a second call returns without a log line or signal
    // until can_collect is true again.
    if (!can_collect) return;
    can_collect = false;
    log_line("收取宗门月度产出", UiStyleManager::COLOR_LOG_GOLD);
    sect_data_changed.emit();
}

// ---------------------------------------------------------------------------
// The `sect` section
// ---------------------------------------------------------------------------

Variant SectManagerBase::save_to_dict() const {
    Variant out = make_dict();
    out["sect_name"] = sect_name;
    out["sect_level"] = sect_level;
    out["reputation"] = reputation;
    out["can_collect"] = can_collect;
    out["residence_list"] = get_residences_save_data();
    return out;
}

void SectManagerBase::load_from_dict(const Variant& data) {
    if (!data.is_object()) {
        push_warning(fmt::sprintf("[读档] 宗门数据不是字典（%s），按空数据读取", ToolUtils::_get_type_name(data)));
    }
    const Variant& section = data.is_object() ? data : ToolUtils::empty_dict();

    // The current members serve as defaults, so a key missing from the section leaves name, level
    // and reputation as they were. can_collect differs: when missing it becomes true.
    sect_name = ToolUtils::get_dict_string(section, "sect_name", sect_name);
    const std::int64_t level = ToolUtils::get_dict_int(section, "sect_level", sect_level);
    // The sect level never loads below 1; a saved 0 or -3 becomes 1 with a warning.
    if (level < 1) {
        push_warning(fmt::sprintf("[读档] 宗门等级无效，已修正为 1: %d", level));
        sect_level = 1;
    } else {
        sect_level = level;
    }
    reputation = ToolUtils::get_dict_int(section, "reputation", reputation);
    can_collect = ToolUtils::get_dict_bool(section, "can_collect", true);
    // Runs even for an empty section, in which case the starting residences are built. The signal
    // follows it so that listeners do not see the new name with the old residences.
    load_residences(section);
    sect_data_changed.emit();
}

void SectManagerBase::reset_sect_state() {
    sect_name = std::string(kDefaultSectName);
    sect_level = 1;
    reputation = 0;
    can_collect = true;
    reset_residences();
    sect_data_changed.emit();
}

// ---------------------------------------------------------------------------
// Field readers
// ---------------------------------------------------------------------------

std::int64_t SectManagerBase::read_node_int(const Variant* node, std::string_view key, std::int64_t default_val) {
    if (node == nullptr || !node->is_object()) return default_val;
    return ToolUtils::get_dict_int(*node, key, default_val);
}

std::string SectManagerBase::read_node_string(const Variant* node, std::string_view key,
                                              std::string_view default_val) {
    if (node == nullptr || !node->is_object()) return std::string(default_val);
    return ToolUtils::get_dict_string(*node, key, default_val);
}

bool SectManagerBase::read_node_bool(const Variant* node, std::string_view key, bool default_val) {
    if (node == nullptr || !node->is_object()) return default_val;
    return ToolUtils::get_dict_bool(*node, key, default_val);
}

Variant SectManagerBase::read_node_variant(const Variant* node, std::string_view key, const Variant& default_val) {
    if (node == nullptr || !node->is_object()) return default_val;
    const auto it = node->find(key);
    // A key that is present is returned with whatever type it holds, without conversion; only a
    // missing key gives the default.
    return it != node->end() ? *it : default_val;
}
