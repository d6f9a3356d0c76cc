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
    // A missing roster and an unknown or dead disciple both come back as null, so callers need
    // only one test before they touch the record.
    const auto* roster = _services.DiscipleManager.get();
    return roster != nullptr ? roster->get_living_disciple(disciple_id) : nullptr;
}

// The enum picks the list: master means learned_skills, anything else martial_skills. _study_map
// splits the same way, and the two must stay in step, because the slot count and the checks below
// read both for one tower.
SkillEntries& SutraManagerBase::_learned_list(Tower tower, DiscipleData& d) {
    return tower == Tower::master ? d.learned_skills : d.martial_skills;
}

const SkillEntries& SutraManagerBase::_learned_list(Tower tower, const DiscipleData& d) {
    return tower == Tower::master ? d.learned_skills : d.martial_skills;
}

StudyMap& SutraManagerBase::_study_map(Tower tower, DiscipleData& d) {
    return tower == Tower::master ? d.studying_master : d.studying_martial;
}

const StudyMap& SutraManagerBase::_study_map(Tower tower, const DiscipleData& d) {
    return tower == Tower::master ? d.studying_master : d.studying_martial;
}

// Looks at finished techniques only. A book still being studied is found by _studies, so a caller
// that wants either must ask both.
bool SutraManagerBase::_holds(Tower tower, const DiscipleData& d, std::string_view id) {
    const SkillEntries& list = _learned_list(tower, d);
    return std::any_of(list.begin(), list.end(), [id](const SkillEntry& entry) { return entry.id_text_is(id); });
}

bool SutraManagerBase::_studies(Tower tower, const DiscipleData& d, std::string_view id) {
    return _study_map(tower, d).contains(id);
}

// A study occupies a slot from the moment it starts, just as a learned technique does. Two learned
// and one in study count as three.
std::size_t SutraManagerBase::_slots_used(Tower tower, const DiscipleData& d) {
    return _learned_list(tower, d).size() + _study_map(tower, d).size();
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

// Nothing is written until every check has passed, so a refusal leaves the record as it was and
// raises no signal. The first failing check decides which message the player sees.
Variant SutraManagerBase::_start_study(Tower tower, std::int64_t disciple_id, std::string_view id) {
    const bool master = tower == Tower::master;
    auto d = _living_disciple(disciple_id);
    if (!d) return _fail("弟子不存在");
    // This has to come before the write below, which would otherwise set the progress of a running
    // study back to 0. Standing ahead of the slot check, it also tells a disciple with full slots
    // that he already has this book.
    if (_studies(tower, *d, id) || _holds(tower, *d, id)) {
        return _fail(master ? "已掌握或正在参悟此功法" : "已掌握或正在参悟此武技");
    }
    // Tested with >= so that a record already above the cap is refused too.
    if (_slots_used(tower, *d) >= _slot_cap(tower)) {
        return _fail(master ? "心法槽位已满（上限3本）" : "武技槽位已满（上限5本）");
    }
    // Rank alone here; a book on no floor is out of reach as well.
    const auto reachable = _accessible_ids(tower, d->rank, {});
    if (std::find(reachable.begin(), reachable.end(), id) == reachable.end()) return _fail("弟子身份权限不足");
    // The element is tested only when the book is found, and the message names the root it needs.
    if (const auto book = _find_book(tower, id);
        book && !GameData::element_matches_roots(book->element, d->spirit_roots)) {
        return _fail(fmt::sprintf("弟子灵根不匹配（需%s灵根）", element_name(book->element)));
    }
    // The key being present is what marks a book as under study; the value is its progress,
    // starting from zero. The signal follows the write so that listeners read the new state.
    _study_map(tower, *d)[id] = 0;
    sutra_data_changed.emit();
    return _ok();
}

Variant SutraManagerBase::_stop_study(Tower tower, std::int64_t disciple_id, std::string_view id) {
    auto d = _living_disciple(disciple_id);
    if (!d) return _fail("弟子不存在");
    if (!_studies(tower, *d, id)) return _fail(tower == Tower::master ? "未在参悟此功法" : "未在参悟此武技");
    // The progress goes with it.
    _study_map(tower, *d).erase(id);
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

// Works on learned techniques alone: a book still in study is refused here and has to go through
// _stop_study.
Variant SutraManagerBase::_forget(Tower tower, std::int64_t disciple_id, std::string_view id) {
    const bool master = tower == Tower::master;
    auto d = _living_disciple(disciple_id);
    if (!d) return _fail("弟子不存在");
    if (!_holds(tower, *d, id)) return _fail(master ? "弟子未掌握此心法" : "弟子未掌握此武技");

    SkillEntries& learned = _learned_list(tower, *d);
    // Removes a single entry, the first whose id matches, and keeps the order of the rest.
    const auto first = std::find_if(learned.begin(), learned.end(), [id](const SkillEntry& e) { return e.id_text_is(id); });
    if (first != learned.end()) learned.erase(first);
    // The cached attributes were worked out with the heart method still in the list, so they must
    // be recomputed. Forgetting a martial skill leaves the cache alone.
    if (master) d->mark_attr_cache_dirty();
    // The freed slot is filled at once from what lies within reach now.
    _auto_pick_study(*d);

    // Raised after the automatic pick, so listeners see the removal and any new study together.
    sutra_data_changed.emit();
    _log(fmt::sprintf(master ? "%s遗忘了心法【%s】" : "%s遗忘了武技【%s】", d->name, _book_name(tower, id)),
         UiStyleManager::C_SCENE_SUTRA_FORGET);
    return _ok();
}
