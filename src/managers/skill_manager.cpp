/*
 * Fills a library of skill records from the seed table or a save, grants those records to
 * disciples and raises purchased levels of catalogue skills. Two kinds of id stay apart: numeric
 * library ids are looked up in `skills`, while text catalogue ids are looked up in the GameData
 * tables and key `skill_levels`. Start and restore share build_default_library, which numbers
 * records through `_next_id`. Successful changes emit skill_list_changed last, so listeners read
 * the finished state.
 */
#include "managers/skill_manager.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_skills.h"
#include "managers/disciple_manager.h"
#include "managers/library_restore.h"
#include "managers/resource_manager.h"
#include "services.h"

void SkillManagerBase::start() { build_default_library(); }

void SkillManagerBase::build_default_library() {
    // A library that already holds records is left alone, so a repeated start neither appends the
    // seeds again under new ids nor emits the signal.
    if (!skills.empty()) return;
    for (const auto& row : SkillData::BASE_SKILLS()) {
        // The library keeps whole bonuses.
        std::vector<GameData::AttrAmount> attrs;
        attrs.reserve(row.attrs.size());
        // Truncation goes toward zero: 2.7 becomes 2 and -2.7 becomes -2.
        for (const auto& a : row.attrs) attrs.push_back({a.attr, std::trunc(a.amount)});
        skills.emplace_back(_next_id++, std::string(row.name), row.grade, row.elem, std::move(attrs), false);
    }
    skill_list_changed.emit();
}


bool SkillManagerBase::disciple_learn_skill(std::int64_t disciple_id, std::int64_t skill_id) {
    auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr) return false;
    const auto disciple = roster->get_disciple(disciple_id);
    if (!disciple) return false;
    const SkillData* skill = get_skill(skill_id);
    if (skill == nullptr) return false;
    // Bound by reference so that the push_back below lands in the disciple's own list, not in a
    // copy.
    SkillEntries& learned = disciple->learned_skills;
    // Studies still under way in the pavilion do not count here.
    if (static_cast<std::int64_t>(learned.size()) >= GameData::MAX_SKILL_PER_DISCIPLE) return false;
    for (const SkillEntry& entry : learned) {
        if (entry.names_library_id(skill_id)) return false;
    }
    if (!GameData::element_matches_roots(skill->element_type, disciple->spirit_roots)) return false;
    learned.push_back(SkillEntry::library(skill_id));
    // A layer of 0 adds nothing, so the disciple's attributes stand as they are.
    skill_list_changed.emit();
    return true;
}

const SkillData* SkillManagerBase::get_skill(std::int64_t skill_id) const {
    for (const auto& s : skills) {
        if (s.id == skill_id) return &s;
    }
    return nullptr;
}

std::vector<SkillData> SkillManagerBase::get_skills_by_type(std::int64_t elem) const {
    std::vector<SkillData> out;
    for (const auto& s : skills) {
        if (s.element_type == elem) out.push_back(s);
    }
    return out;
}

std::int64_t SkillManagerBase::get_skills_count() const { return static_cast<std::int64_t>(skills.size()); }

std::vector<SkillData> SkillManagerBase::get_studyable_skills(std::span<const int> spirit_roots) const {
    std::vector<SkillData> out;
    for (const auto& s : skills) {
        if (GameData::element_matches_roots(s.element_type, spirit_roots)) out.push_back(s);
    }
    return out;
}

Variant SkillManagerBase::get_skill_cfg(std::string_view skill_id) const {
    if (skill_id.empty()) {
        push_warning("[功法系统] get_skill_cfg 收到空 skill_id，返回空字典");
        return make_dict();
    }
    const GameData::SkillRow* row = GameData::find_skill(skill_id);
    if (row == nullptr) {
        push_warning("[功法系统] 未找到 skill_id: " + std::string(skill_id));
        return make_dict();
    }
    return GameData::skill_row_to_dict(*row);
}

bool SkillManagerBase::learn_skill(std::string_view skill_id) {
    const Variant cfg = get_skill_cfg(skill_id);
    // get_skill_cfg has already warned by now, so a failed lookup logs two warnings.
    if (cfg.empty()) {
        push_warning("[功法系统] learn_skill 查表失败，跳过: " + std::string(skill_id));
        return false;
    }
    // An id never bought has no entry and counts as level 0; looking it up with find avoids
    // creating one when the purchase is refused.
    auto level_it = skill_levels.find(skill_id);
    const std::int64_t level = level_it != skill_levels.end() ? level_it->second : 0;
    // A row without max_layer gets a cap of 0, so none of its levels can be bought.
    if (level >= ToolUtils::get_dict_int(cfg, "max_layer", 0)) return false;
    // No catalogue row names a cost yet, so every level is free for now.
    const std::int64_t base = std::max<std::int64_t>(0, ToolUtils::get_dict_int(cfg, "cost", 0));
    // With a base of 50 and a current level of 2, the third level costs 50 x 3 = 150.
    const std::int64_t price = base * (level + 1);
    auto* res = _services.ResourceManager.get();
    // Without the resource service a free level still goes through, but a priced one is refused.
    if (res == nullptr) {
        if (price > 0) return false;
    } else {
        if (res->get_ling_shi() < price) return false;
        // Payment comes before the level is written, so a failed deduction leaves the level as it
        // was.
        if (!res->reduce_ling_shi(price)) return false;
    }
    skill_levels[std::string(skill_id)] = level + 1;
    skill_list_changed.emit();
    return true;
}

std::string SkillManagerBase::get_skill_id_by_index(std::int64_t idx) {
    const auto* row = GameData::at_or_null(GameData::SKILLS(), idx);
    return row != nullptr ? std::string(row->skill_id) : std::string();
}

Variant SkillManagerBase::get_save_data() const {
    Variant out = make_array();
    // `_next_id` is not written out; restore_data derives it again from the ids.
    for (const auto& s : skills) out.push_back(s.to_dict());
    return out;
}

void SkillManagerBase::restore_data(const Variant& data) {
    auto restored = LibraryRestore::read<SkillData>(data, "[功法系统]", "功法", MAX_LIBRARY_ID);
    // The library must be emptied and the counter reset before the fallback below, because
    // build_default_library does nothing on a filled library and numbers from `_next_id`.
    skills.clear();
    _next_id = 1;
    if (restored.records.empty()) {
        // This call emits the signal itself, hence the early return.
        build_default_library();
        return;
    }
    skills = std::move(restored.records);
    // Ids 3 and 7 give a next id of 8; gaps are not refilled.
    _next_id = restored.largest_id + 1;
    skill_list_changed.emit();
}
