// The player's hold on a disciple's studies: starting the study of a shelved
// book, stopping one, and forgetting a learned technique to free its slot.
// The disciple record keeps the studies and the learned lists.

#include <algorithm>
#include <string>

#include <fmt/printf.h>

#include "data/game_data_skills.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/sutra_manager.h"
#include "services.h"

namespace {

// "未知" for an element outside the table.
std::string element_name(int element) {
    const auto* name = GameData::at_or_null(GameData::SKILL_ELEMENT_NAMES, element);
    return name != nullptr ? std::string(*name) : std::string("未知");
}

}  // namespace

// ---- Disciple helpers ------------------------------------------------------------

SutraManagerBase::DisciplePtr SutraManagerBase::_living_disciple(std::int64_t disciple_id) const {
    const auto* roster = _services.DiscipleManager.get();
    return roster != nullptr ? roster->get_living_disciple(disciple_id) : nullptr;
}

Variant& SutraManagerBase::_learned_list(Tower tower, DiscipleData& d) {
    Variant& list = tower == Tower::master ? d.learned_skills : d.martial_skills;
    // A list damaged into another kind is started afresh before it is written.
    if (!list.is_array()) list = Variant::array();
    return list;
}

const Variant& SutraManagerBase::_learned_list(Tower tower, const DiscipleData& d) {
    return tower == Tower::master ? d.learned_skills : d.martial_skills;
}

Variant& SutraManagerBase::_study_map(Tower tower, DiscipleData& d) {
    Variant& map = tower == Tower::master ? d.studying_master : d.studying_martial;
    if (!map.is_object()) map = Variant::object();
    return map;
}

const Variant& SutraManagerBase::_study_map(Tower tower, const DiscipleData& d) {
    return tower == Tower::master ? d.studying_master : d.studying_martial;
}

bool SutraManagerBase::_holds(Tower tower, const DiscipleData& d, std::string_view id) {
    const Variant& list = _learned_list(tower, d);
    if (!list.is_array()) return false;
    return std::any_of(list.begin(), list.end(), [&](const Variant& entry) {
        // Ids compared as text: a library skill's number never passes for a
        // catalogue id.
        return entry.is_object() && entry.contains("id") && !entry["id"].is_null() &&
               _dict_get_str(entry, "id", "") == id;
    });
}

bool SutraManagerBase::_studies(Tower tower, const DiscipleData& d, std::string_view id) {
    const Variant& map = _study_map(tower, d);
    return map.is_object() && map.contains(id);
}

std::size_t SutraManagerBase::_slots_used(Tower tower, const DiscipleData& d) {
    const Variant& list = _learned_list(tower, d);
    const Variant& map = _study_map(tower, d);
    return (list.is_array() ? list.size() : 0) + (map.is_object() ? map.size() : 0);
}

std::size_t SutraManagerBase::_slot_cap(Tower tower) {
    return static_cast<std::size_t>(tower == Tower::master ? GameData::MAX_SKILL_PER_DISCIPLE
                                                           : GameData::MAX_MARTIAL_PER_DISCIPLE);
}

// ---- Starting and stopping --------------------------------------------------------

Variant SutraManagerBase::start_study_master(std::int64_t disciple_id, std::string_view skill_id) {
    return _start_study(Tower::master, disciple_id, skill_id);
}

Variant SutraManagerBase::start_study_martial(std::int64_t disciple_id, std::string_view martial_id) {
    return _start_study(Tower::martial, disciple_id, martial_id);
}

Variant SutraManagerBase::stop_study_master(std::int64_t disciple_id, std::string_view skill_id) {
    return _stop_study(Tower::master, disciple_id, skill_id);
}

Variant SutraManagerBase::stop_study_martial(std::int64_t disciple_id, std::string_view martial_id) {
    return _stop_study(Tower::martial, disciple_id, martial_id);
}

Variant SutraManagerBase::_start_study(Tower tower, std::int64_t disciple_id, std::string_view id) {
    const bool master = tower == Tower::master;
    auto d = _living_disciple(disciple_id);
    if (!d) return _fail("弟子不存在");
    if (_studies(tower, *d, id) || _holds(tower, *d, id)) {
        return _fail(master ? "已掌握或正在参悟此功法" : "已掌握或正在参悟此武技");
    }
    if (_slots_used(tower, *d) >= _slot_cap(tower)) {
        return _fail(master ? "心法槽位已满（上限3本）" : "武技槽位已满（上限5本）");
    }
    // Rank alone here; a book on no floor is out of reach as well.
    const auto reachable = _accessible_ids(tower, d->rank, {});
    if (std::find(reachable.begin(), reachable.end(), id) == reachable.end()) return _fail("弟子身份权限不足");
    if (const auto book = _find_book(tower, id);
        book && !GameData::element_matches_roots(book->element, d->spirit_roots)) {
        return _fail(fmt::sprintf("弟子灵根不匹配（需%s灵根）", element_name(book->element)));
    }
    _study_map(tower, *d)[std::string(id)] = 0;
    sutra_data_changed.emit();
    return _ok();
}

Variant SutraManagerBase::_stop_study(Tower tower, std::int64_t disciple_id, std::string_view id) {
    auto d = _living_disciple(disciple_id);
    if (!d) return _fail("弟子不存在");
    if (!_studies(tower, *d, id)) return _fail(tower == Tower::master ? "未在参悟此功法" : "未在参悟此武技");
    // The progress goes with it.
    _study_map(tower, *d).erase(std::string(id));
    sutra_data_changed.emit();
    return _ok();
}

// ---- Forgetting --------------------------------------------------------------------

Variant SutraManagerBase::forget_master_skill(std::int64_t disciple_id, std::string_view skill_id) {
    return _forget(Tower::master, disciple_id, skill_id);
}

Variant SutraManagerBase::forget_martial_skill(std::int64_t disciple_id, std::string_view martial_id) {
    return _forget(Tower::martial, disciple_id, martial_id);
}

Variant SutraManagerBase::_forget(Tower tower, std::int64_t disciple_id, std::string_view id) {
    const bool master = tower == Tower::master;
    auto d = _living_disciple(disciple_id);
    if (!d) return _fail("弟子不存在");
    if (!_holds(tower, *d, id)) return _fail(master ? "弟子未掌握此心法" : "弟子未掌握此武技");

    Variant& learned = _learned_list(tower, *d);
    for (std::size_t i = 0; i < learned.size(); ++i) {
        const Variant& entry = learned[i];
        if (entry.is_object() && entry.contains("id") && !entry["id"].is_null() &&
            _dict_get_str(entry, "id", "") == id) {
            learned.erase(i);
            break;
        }
    }
    if (master) d->mark_attr_cache_dirty();
    // The freed slot is filled at once from what lies within reach now.
    _auto_pick_study(*d);

    sutra_data_changed.emit();
    _log(fmt::sprintf(master ? "%s遗忘了心法【%s】" : "%s遗忘了武技【%s】", d->name, _book_name(tower, id)),
         UiStyleManager::C_SCENE_SUTRA_FORGET);
    return _ok();
}
