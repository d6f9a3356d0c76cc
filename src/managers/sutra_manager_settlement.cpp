// The pavilion's month: every living disciple's studies gain one month's
// worth, finished books are taught at their first layer, and free slots take
// up the best book within reach. No draws: a book is learned exactly when
// its study reaches the grade's requirement.

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "data/game_data_skills.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/sutra_manager.h"
#include "services.h"

namespace {

// Far beyond any requirement; keeps progress plus gain from overflowing on a
// damaged record.
constexpr std::int64_t kMaxStudyExp = 1'000'000'000'000;

// The whole part of one month's study gain, taken after the reals are
// summed in the order written.
std::int64_t monthly_gain(double comprehension, double bonus) {
    const double multiplier = 1.0 + comprehension * GameData::COMPREHENSION_EXP_BOOST_PER_POINT + bonus;
    const double raw = GameData::GLOBAL_MONTHLY_BASE_SKILL_EXP * multiplier;
    if (!(raw > 0.0)) return 0;
    return ToolUtils::clamp_int(ToolUtils::clamp_real_to_int64(std::floor(raw)), 0, kMaxStudyExp);
}

// Asks for the lines of a record that the pavilion's walk reads, and only
// those: status and rank, comprehension, and the study maps. Found by the
// fields' own addresses, so they stay right whatever the record's layout;
// where two of them share a line (status and comprehension do today, and so
// do the two maps) the second request costs an instruction, not a fetch.
[[gnu::always_inline]] inline void prefetch_study_fields(const DiscipleData* d) {
    if (d == nullptr) return;
    __builtin_prefetch(&d->disciple_status);
    __builtin_prefetch(&d->comprehension);
    __builtin_prefetch(&d->studying_master);
    __builtin_prefetch(&d->studying_martial);
}

}  // namespace

Variant SutraManagerBase::_empty_learn_result() {
    return Variant{{"masters_learned", Variant::array()}, {"martials_learned", Variant::array()}};
}

Variant SutraManagerBase::monthly_settle() {
    auto* clock = _services.GameTimeManager.get();
    auto* roster = _services.DiscipleManager.get();
    if ((clock != nullptr && clock->get_is_paused()) || roster == nullptr) {
        _last_month_learn_result = _empty_learn_result();
        return _last_month_learn_result;
    }

    const double bonus = get_current_bonus();
    _build_access_caches();
    // The two lists are filled apart and put into the result at the end: no
    // dictionary lookup per disciple.
    Variant masters = Variant::array();
    Variant martials = Variant::array();
    // The live roster, not a copy (a copy costs two reference-count writes
    // per record): nothing in the walk reaches the roster. Its log lines only
    // queue, and the learned events are raised once the walk is over.
    const DiscipleManagerBase::DiscipleList& disciples = roster->disciples;
    for (std::size_t i = 0; i < disciples.size(); ++i) {
        if (i + RECORD_PREFETCH_DISTANCE < disciples.size()) {
            prefetch_study_fields(disciples[i + RECORD_PREFETCH_DISTANCE].get());
        }
        const auto& d = disciples[i];
        if (!d || d->is_fallen()) continue;
        const std::int64_t gain = monthly_gain(d->comprehension, bonus);
        _advance_studies(Tower::master, *d, gain, masters);
        _advance_studies(Tower::martial, *d, gain, martials);
        _auto_pick_study_cached(*d);
    }
    _clear_access_caches();
    Variant result = Variant::object();
    result["masters_learned"] = std::move(masters);
    result["martials_learned"] = std::move(martials);
    const Variant& masters_learned = result["masters_learned"];
    const Variant& martials_learned = result["martials_learned"];
    for (const Variant& e : masters_learned) {
        master_learned.emit(_dict_get_int(e, "disciple_id", 0), _dict_get_str(e, "skill_id", ""));
    }
    for (const Variant& e : martials_learned) {
        martial_learned.emit(_dict_get_int(e, "disciple_id", 0), _dict_get_str(e, "martial_id", ""));
    }
    if (!masters_learned.empty() || !martials_learned.empty()) sutra_data_changed.emit();

    _last_month_learn_result = result;
    return result;
}

void SutraManagerBase::_build_access_caches() {
    for (int rank = 0; rank < ACCESS_RANK_COUNT; ++rank) {
        for (Tower tower : {Tower::master, Tower::martial}) {
            AccessCache& cache = tower == Tower::master ? _settle_master_access_cache : _settle_martial_access_cache;
            AccessSet& set = cache[static_cast<std::size_t>(rank)];
            set.ids = _accessible_ids(tower, rank, {});
            set.lookup = std::unordered_set<std::string>(set.ids.begin(), set.ids.end());
        }
    }
}

void SutraManagerBase::_clear_access_caches() {
    _settle_master_access_cache = {};
    _settle_martial_access_cache = {};
}

const SutraManagerBase::AccessSet* SutraManagerBase::_access_set(Tower tower, std::int64_t rank) const {
    const AccessCache& cache = tower == Tower::master ? _settle_master_access_cache : _settle_martial_access_cache;
    return GameData::at_or_null(cache, rank);
}

void SutraManagerBase::_advance_studies(Tower tower, DiscipleData& d, std::int64_t gain, Variant& learned) {
    StudyMap& studies = _study_map(tower, d);
    if (studies.empty()) return;
    const AccessSet* access = _access_set(tower, d.rank);
    // In place: granting a book writes the learned list and the log, never
    // the studies.
    studies.retain([&](const std::string& id, std::int64_t& value) {
        const BookRow book = _book_row(tower, id);
        // A book the catalogue no longer knows cannot be taught: its study ends.
        if (!book.found) return false;
        const std::int64_t progress = ToolUtils::clamp_int(value, 0, kMaxStudyExp);
        const bool in_reach = access != nullptr && access->lookup.contains(id) &&
                              GameData::element_matches_roots(book.element, d.spirit_roots);
        // Out of reach (returned, moved up, roots not suited): it waits.
        if (!in_reach) {
            value = progress;
            return true;
        }
        const std::int64_t need = GameData::grade_layer_fix_exp(book.grade, GameData::GRADE_LAYER_FIX_EXP[0].value);
        if (progress + gain < need) {
            value = progress + gain;
            return true;
        }
        // Finished: the study ends whatever the grant says, but only a book
        // actually taught is reported (the surplus is lost).
        const bool taught = tower == Tower::master ? _learn_master_skill(d, id) : _learn_martial_skill(d, id);
        if (!taught) return false;
        Variant entry = Variant::object();
        entry["disciple_id"] = d.id;
        entry[tower == Tower::master ? "skill_id" : "martial_id"] = id;
        entry["skill_name"] = _book_name(tower, id);
        learned.push_back(std::move(entry));
        return false;
    });
}

bool SutraManagerBase::_learn_master_skill(DiscipleData& d, const std::string& skill_id) {
    SkillEntries& learned = _learned_list(Tower::master, d);
    if (learned.size() >= static_cast<std::size_t>(GameData::MAX_SKILL_PER_DISCIPLE)) return false;
    if (_holds(Tower::master, d, skill_id)) return false;
    learned.push_back(SkillEntry::catalogue(SkillKind::master, skill_id, 1, 0.0));
    d.mark_attr_cache_dirty();
    _log(fmt::sprintf("%s参悟【%s】有成，掌握入门！", d.name, _book_name(Tower::master, skill_id)),
         UiStyleManager::C_SCENE_SUTRA_SUCCESS);
    return true;
}

bool SutraManagerBase::_learn_martial_skill(DiscipleData& d, const std::string& martial_id) {
    SkillEntries& learned = _learned_list(Tower::martial, d);
    if (learned.size() >= static_cast<std::size_t>(GameData::MAX_MARTIAL_PER_DISCIPLE)) return false;
    if (_holds(Tower::martial, d, martial_id)) return false;
    learned.push_back(SkillEntry::catalogue(SkillKind::martial, martial_id, 1, 0.0));
    _log(fmt::sprintf("%s参悟武技【%s】有成，掌握入门！", d.name, _book_name(Tower::martial, martial_id)),
         UiStyleManager::C_SCENE_SUTRA_SUCCESS);
    return true;
}

void SutraManagerBase::_auto_pick_study_cached(DiscipleData& d) {
    // A rank without an access set, or with an empty one, has no candidates.
    const AccessSet* master = _access_set(Tower::master, d.rank);
    if (master != nullptr && !master->ids.empty()) _pick_from(Tower::master, d, master->ids);
    const AccessSet* martial = _access_set(Tower::martial, d.rank);
    if (martial != nullptr && !martial->ids.empty()) _pick_from(Tower::martial, d, martial->ids);
}

void SutraManagerBase::_auto_pick_study(DiscipleData& d) {
    _pick_from(Tower::master, d, get_accessible_master_ids(d.rank, d.spirit_roots));
    _pick_from(Tower::martial, d, get_accessible_martial_ids(d.rank, d.spirit_roots));
}

void SutraManagerBase::_pick_from(Tower tower, DiscipleData& d, const std::vector<std::string>& candidates) {
    if (_slots_used(tower, d) >= _slot_cap(tower)) return;
    const std::string* best = nullptr;
    int best_grade = -1;
    for (const std::string& id : candidates) {
        if (_studies(tower, d, id) || _holds(tower, d, id)) continue;
        int grade = 0;
        // An id the catalogue lacks counts as the lowest grade and skips the
        // root test.
        if (const BookRow book = _book_row(tower, id); book.found) {
            if (!GameData::element_matches_roots(book.element, d.spirit_roots)) continue;
            grade = book.grade;
        }
        // Strictly higher: among equal grades the first in order stays.
        if (grade > best_grade) {
            best = &id;
            best_grade = grade;
        }
    }
    if (best != nullptr) _study_map(tower, d)[*best] = 0;
}
