/*
 * Keeps the library of martial skills, built from the catalogue or read from a save, and uses it
 * to check grants to disciples. Two kinds of id run through the code: whole-number library ids,
 * handed out from _next_id, and text catalogue ids, which key the purchase levels. Building,
 * restoring, granting and buying each finish by raising martial_list_changed, after the state is
 * in place. Replacing the library must clear it and reset _next_id before the default build, which
 * refuses to touch a filled library.
 */
#include "managers/martial_skill_manager.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <set>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_skills.h"
#include "managers/disciple_manager.h"
#include "managers/library_restore.h"
#include "managers/resource_manager.h"
#include "services.h"

namespace {

// A whole-number field of a catalogue row, kept within the range of the
// record's int field.
int row_int(const Variant& row, std::string_view key, std::int64_t fallback) {
    // Clamped while still 64 bits wide: 3000000000 becomes INT_MAX, where a bare cast would yield
    // an unrelated number.
    return static_cast<int>(ToolUtils::clamp_int(ToolUtils::get_dict_int(row, key, fallback), INT_MIN, INT_MAX));
}

// The catalogue id at a position, with the "[工具]" warnings; `name` is the
// operation the warning names.
template <typename Rows, typename IdOf>
std::string id_by_index(const Rows& rows, std::int64_t idx, std::string_view name, IdOf id_of) {
    // Signed, so that it compares with idx without a sign conversion. In a table of 22 rows, 21 is
    // the last index accepted and 22 already warns.
    const auto count = static_cast<std::int64_t>(rows.size());
    if (idx < 0) {
        push_warning(fmt::sprintf("[工具] %s 收到负数索引: %d", std::string(name), idx));
        return {};
    }
    if (idx >= count) {
        push_warning(fmt::sprintf("[工具] %s 索引越界: %d >= %d", std::string(name), idx, count));
        return {};
    }
    // The cast to an unsigned index is valid only after both range checks above.
    return std::string(id_of(rows[static_cast<std::size_t>(idx)]));
}

}  // namespace

void MartialSkillManagerBase::start() { build_default_library(); }

void MartialSkillManagerBase::build_default_library() {
    // Makes a second start harmless: a filled library is neither appended to nor announced again.
    if (!martial_skills.empty()) return;
    for (const auto& catalogue_row : GameData::MARTIAL_SKILLS()) {
        const std::string martial_id(catalogue_row.martial_id);
        const Variant row = get_martial_cfg(martial_id);
        if (row.empty()) {
            push_warning("[武技系统] 跳过无效武技配置: " + martial_id);
            continue;
        }
        // The id is taken only for a row that is kept, so skipped rows leave no gaps in the
        // numbering.
        martial_skills.emplace_back(_next_id++, ToolUtils::get_dict_string(row, "name", ""),
                                    row_int(row, "grade", 0), ToolUtils::get_dict_float(row, "ratio", 1.0),
                                    row_int(row, "mp", 0), row_int(row, "cd", 0), row_int(row, "element", 0));
    }
    martial_list_changed.emit();
}

// All checks come before the one change, so a refused grant leaves the disciple as he was and
// raises no signal. The library lookup keeps an entry from naming a record that does not exist.
bool MartialSkillManagerBase::disciple_learn_martial(std::int64_t disciple_id, std::int64_t martial_id) {
    auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr) return false;
    const auto disciple = roster->get_disciple(disciple_id);
    if (!disciple) return false;
    if (get_martial_skill(martial_id) == nullptr) return false;
    SkillEntries& held = disciple->martial_skills;
    for (const SkillEntry& entry : held) {
        if (entry.names_library_id(martial_id)) return false;
    }
    held.push_back(SkillEntry::library(martial_id));
    martial_list_changed.emit();
    return true;
}

// Searches by id and not by position, because a restored library keeps the saved order and may
// have gaps in its ids.
const MartialSkillData* MartialSkillManagerBase::get_martial_skill(std::int64_t martial_id) const {
    for (const auto& m : martial_skills) {
        if (m.id == martial_id) return &m;
    }
    return nullptr;
}

std::vector<MartialSkillData> MartialSkillManagerBase::get_available_martial(std::int64_t rank) const {
    std::vector<MartialSkillData> out;
    for (const auto& m : martial_skills) {
        if (m.grade <= rank) out.push_back(m);
    }
    return out;
}

Variant MartialSkillManagerBase::get_martial_cfg(std::string_view martial_id) const {
    if (martial_id.empty()) {
        push_warning("[武技系统] get_martial_cfg 收到空 martial_id，返回空字典");
        return make_dict();
    }
    const GameData::MartialRow* row = GameData::find_martial(martial_id);
    if (row == nullptr) {
        push_warning("[武技系统] 未找到 martial_id: " + std::string(martial_id));
        return make_dict();
    }
    return GameData::martial_row_to_dict(*row);
}

bool MartialSkillManagerBase::learn_skill(std::string_view skill_idx) {
    const Variant cfg = get_martial_cfg(skill_idx);
    if (cfg.empty()) {
        push_warning("[武技系统] learn_skill 查表失败，跳过: " + std::string(skill_idx));
        return false;
    }
    auto level_it = skill_levels.find(skill_idx);
    // A skill never bought has no map entry and counts as level 0; a refused purchase does not
    // create one.
    const std::int64_t level = level_it != skill_levels.end() ? level_it->second : 0;
    // A row without max_layer gives 0 here, so it can never be bought.
    if (level >= ToolUtils::get_dict_int(cfg, "max_layer", 0)) return false;
    // [spirit stones, spirit herbs]; no catalogue row names one yet.
    static const Variant kNoCost = Variant::array({0, 0});
    const Variant& base = ToolUtils::get_dict_array(cfg, "cost", kNoCost);
    if (base.size() < 2) return false;
    // The price grows with the level being bought: a base of [100, 5] at level 2 costs 300 stones
    // and 15 herbs and leads to level 3. A negative base counts as 0, so a purchase never pays
    // anything out.
    const std::int64_t stone_price = std::max<std::int64_t>(0, ToolUtils::as_int(base[0])) * (level + 1);
    const std::int64_t herb_price = std::max<std::int64_t>(0, ToolUtils::as_int(base[1])) * (level + 1);
    auto* res = _services.ResourceManager.get();
    if (res == nullptr) {
        // Without a resource service only a free level can be bought.
        if (stone_price > 0 || herb_price > 0) return false;
    } else {
        // Both balances are checked before either is reduced, so a shortage of herbs does not cost
        // the player stones.
        if (res->get_ling_shi() < stone_price || res->get_ling_cao() < herb_price) return false;
        if (!res->reduce_ling_shi(stone_price)) return false;
        if (!res->reduce_ling_cao(herb_price)) return false;
    }
    skill_levels[std::string(skill_idx)] = level + 1;
    martial_list_changed.emit();
    return true;
}

std::string MartialSkillManagerBase::get_skill_id_by_index(std::int64_t idx) {
    return id_by_index(GameData::SKILLS(), idx, "get_skill_id_by_index",
                       [](const GameData::SkillRow& r) { return r.skill_id; });
}

std::string MartialSkillManagerBase::get_martial_id_by_index(std::int64_t idx) {
    return id_by_index(GameData::MARTIAL_SKILLS(), idx, "get_martial_id_by_index",
                       [](const GameData::MartialRow& r) { return r.martial_id; });
}

Variant MartialSkillManagerBase::get_skill_cfg_by_index(std::int64_t idx) {
    const std::string id = get_skill_id_by_index(idx);
    // The failed lookup has already warned, so the empty answer adds no second message.
    if (id.empty()) return make_dict();
    const GameData::SkillRow* row = GameData::find_skill(id);
    return row != nullptr ? GameData::skill_row_to_dict(*row) : make_dict();
}

Variant MartialSkillManagerBase::get_martial_cfg_by_index(std::int64_t idx) {
    const std::string id = get_martial_id_by_index(idx);
    if (id.empty()) return make_dict();
    const GameData::MartialRow* row = GameData::find_martial(id);
    return row != nullptr ? GameData::martial_row_to_dict(*row) : make_dict();
}

Variant MartialSkillManagerBase::get_save_data() const {
    Variant out = make_array();
    for (const auto& m : martial_skills) out.push_back(m.to_dict());
    return out;
}

void MartialSkillManagerBase::restore_data(const Variant& data) {
    // The saved list is read completely before the old library is cleared, and the reader answers
    // bad data with an empty result and a warning.
    auto restored = LibraryRestore::read<MartialSkillData>(data, "[武技系统]", "武技", MAX_LIBRARY_ID);
    martial_skills.clear();
    // The default build numbers from _next_id; without this reset a rebuilt library would continue
    // after the old ids instead of starting at 1.
    _next_id = 1;
    if (restored.records.empty()) {
        // Raises martial_list_changed itself, so returning here still gives one notice per
        // restore.
        build_default_library();
        return;
    }
    martial_skills = std::move(restored.records);
    // Based on the largest id and not on the count: saved ids 3, 7 and 5 give 8, whereas counting
    // would give 4 and run into 5 on the following record.
    _next_id = restored.largest_id + 1;
    martial_list_changed.emit();
}
