// The monthly cultivation: lifespan, cultivation gain, automatic
// breakthroughs, skill layers and death by old age for every disciple, spread
// over frames so that a large roster never stalls one.

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "data/game_data_skills.h"
#include "data/table.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/martial_skill_manager.h"
#include "managers/sect_manager.h"
#include "managers/skill_manager.h"
#include "services.h"

namespace {

// Rank -> the building that houses it; an elder lives in no house.
constexpr std::array<GameData::Entry<int, int>, 4> kRankHouse{{
    {GameData::DISCIPLE_RANK::ZAYI, GameData::BUILDING_TYPE::ZAYI_HOUSE},
    {GameData::DISCIPLE_RANK::WAI_MEN, GameData::BUILDING_TYPE::WAI_MEN_HOUSE},
    {GameData::DISCIPLE_RANK::NEI_MEN, GameData::BUILDING_TYPE::NEI_MEN_HOUSE},
    {GameData::DISCIPLE_RANK::HE_XIN, GameData::BUILDING_TYPE::HE_XIN_HOUSE},
}};

constexpr double kDwellingBonusPerLevel = 0.05;

// Master-skill experience a month: base x (1 + comprehension / 50).
constexpr double kMasterExpPerMonth = 5.0;
constexpr double kMasterComprehensionDivisor = 50.0;
constexpr double kMartialExpPerMonth = 3.0;
// Layer step of a grade missing from GRADE_LAYER_FIX_EXP.
constexpr int kMasterFallbackFixExp = 100;
constexpr int kMartialFallbackFixExp = 80;

// Trains one skill entry whose technique has `grade`; true when a layer was
// gained. An entry at or above its top layer gains nothing and is left as it
// is.
bool train_layers(SkillEntry& entry, int grade, int max_layer, int fallback_fix_exp, double gain) {
    // A damaged record may hold a negative layer; it trains from layer 0, or
    // the step need below would go negative and hand out layers for nothing.
    const std::int64_t stored_layer = std::max<std::int64_t>(0, entry.layer);
    if (stored_layer >= max_layer) return false;
    std::int64_t layer = stored_layer;
    double exp = entry.exp + gain;
    const double fix_exp = static_cast<double>(GameData::grade_layer_fix_exp(grade, fallback_fix_exp));
    double need = fix_exp * static_cast<double>(layer + 1);
    while (exp >= need && layer < max_layer) {
        exp -= need;
        layer += 1;
        need = fix_exp * static_cast<double>(layer + 1);
    }
    entry.layer = layer;
    entry.exp = exp;
    return layer > stored_layer;
}

// A finite number of months, at least 0: anything else would poison every
// record it touches.
double sane_months(double delta_months) {
    return std::isfinite(delta_months) && delta_months > 0.0 ? delta_months : 0.0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The run.
// ---------------------------------------------------------------------------

void DiscipleManagerBase::LibraryGrades::take(const Services& services) {
    _master.clear();
    _martial.clear();
    if (const auto* library = services.SkillManager.get()) {
        for (const auto& s : library->skills) _master.emplace_back(s.id, s.grade);
    }
    if (const auto* library = services.MartialSkillManager.get()) {
        for (const auto& m : library->martial_skills) _martial.emplace_back(m.id, m.grade);
    }
    // The first record of an id answers, as the libraries' own lookups do.
    for (Table* table : {&_master, &_martial}) {
        std::stable_sort(table->begin(), table->end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
}

std::optional<int> DiscipleManagerBase::LibraryGrades::find(const Table& table, std::int64_t id) {
    const auto it = std::lower_bound(table.begin(), table.end(), id,
                                     [](const auto& entry, std::int64_t key) { return entry.first < key; });
    if (it == table.end() || it->first != id) return std::nullopt;
    return it->second;
}

void DiscipleManagerBase::process_cultivation(double delta_months, std::function<void()> on_done) {
    // The settlement never starts a second run while one is open; should
    // anything do it, the open month is settled in full first, so no disciple
    // is settled twice in one run or skipped by the next. Its on_done may
    // itself start a run, which is finished the same way.
    while (_cultivation.open) finish_cultivation_now();

    _cultivation.open = true;
    _cultivation.roster = disciples;
    _cultivation.next = 0;
    _cultivation.delta_months = sane_months(delta_months);
    _cultivation.on_done = std::move(on_done);
    _cultivation.grades.take(_services);
    ++_cultivation_run_id;
    _run_cultivation(true);
}

void DiscipleManagerBase::finish_cultivation_now() {
    if (_cultivation.open) _run_cultivation(false);
}

void DiscipleManagerBase::_run_cultivation(bool budgeted) {
    const std::uint64_t run_id = _cultivation_run_id;
    // A death's handlers may finish this run or start another; from then on
    // this pass has nothing more to do.
    auto still_mine = [this, run_id] { return _cultivation.open && _cultivation_run_id == run_id; };
    const std::int64_t slice_start = budgeted ? _services.ticks.now_ms() : 0;

    while (still_mine() && _cultivation.next < _cultivation.roster.size()) {
        // A copy: the record stays alive even if the snapshot is let go.
        const DisciplePtr d = _cultivation.roster[_cultivation.next++];
        // Expelled, killed or dropped by a load since the run began.
        if (d && !d->is_dead && get_disciple(d->id) == d) cultivate_disciple(d, _cultivation.delta_months);
        if (!still_mine()) return;
        // The test comes after each record, so every frame does at least one.
        if (budgeted && _cultivation.next < _cultivation.roster.size() &&
            _services.ticks.now_ms() - slice_start >= CULTIVATION_FRAME_BUDGET_MS) {
            _services.game_loop.wait_next_frame([this, run_id] {
                // A run finished early (a load, a save) or replaced leaves
                // this callback behind; it must do nothing then.
                if (_cultivation.open && _cultivation_run_id == run_id) _run_cultivation(true);
            });
            return;
        }
    }
    if (still_mine()) _complete_cultivation();
}

void DiscipleManagerBase::_complete_cultivation() {
    std::function<void()> on_done = std::move(_cultivation.on_done);
    _cultivation = CultivationRun{};
    // Closed before on_done runs, so the caller may start the next month.
    if (on_done) on_done();
}

// ---------------------------------------------------------------------------
// One disciple.
// ---------------------------------------------------------------------------

void DiscipleManagerBase::cultivate_disciple(const DisciplePtr& d, double delta_months) {
    if (!d || d->is_fallen()) return;
    // Outside a run the libraries may have changed since the last one.
    if (!_cultivation.open) _cultivation.grades.take(_services);
    const double months = sane_months(delta_months);

    d->consume_lifespan_months(months);
    d->cultivation_exp += get_monthly_cultivation_gain(*d) * months;
    auto_breakthrough(*d);
    _train_master_skills(*d, months);
    _train_martial_skills(*d, months);
    // After the breakthroughs: a new major realm's 500 years may save him.
    if (d->is_lifespan_exhausted()) handle_death(d, DEATH_OLD_AGE);
}

double DiscipleManagerBase::get_monthly_cultivation_gain(const DiscipleData& d) const {
    const double speed = d.calc_final_attr(GameData::ATTR::CULTIVATION_SPEED);
    const double comprehension = 1.0 + d.calc_final_attr(GameData::ATTR::COMPREHENSION) / 100.0;
    const double rank_bonus = GameData::rank_cultivation_bonus(d.rank);
    return speed * comprehension * rank_bonus * get_dwelling_bonus(d);
}

double DiscipleManagerBase::get_dwelling_bonus(const DiscipleData& d) const {
    if (!d.residence_uid.empty()) {
        if (const auto* sect = _services.SectManager.get()) {
            const Variant* residence = sect->residence_of(d);
            if (residence != nullptr && residence->is_object() && !residence->empty()) {
                const auto level = ToolUtils::get_dict_int(*residence, "level", 1);
                return 1.0 + static_cast<double>(level) * kDwellingBonusPerLevel;
            }
        }
    }
    const int* house = GameData::find_entry(kRankHouse, d.rank);
    if (house == nullptr) return 1.0;
    // Without the building service every house counts as never upgraded.
    const auto* buildings = _services.BuildingManager.get();
    const int level = buildings ? buildings->get_building_level(*house) : 1;
    return 1.0 + static_cast<double>(level) * kDwellingBonusPerLevel;
}

void DiscipleManagerBase::_train_master_skills(DiscipleData& d, double delta_months) {
    if (d.learned_skills.empty()) return;
    const double gain = kMasterExpPerMonth * (1.0 + d.comprehension / kMasterComprehensionDivisor) * delta_months;
    bool layer_gained = false;
    for (auto& entry : d.learned_skills) {
        int grade = 0;
        if (!entry.from_library) {
            const auto* row = entry.master_row();
            if (row == nullptr) continue;
            grade = row->grade;
        } else {
            const auto found = _cultivation.grades.master(entry.library_id);
            if (!found) continue;
            grade = *found;
        }
        layer_gained |= train_layers(entry, grade, GameData::skill_max_layer(grade), kMasterFallbackFixExp, gain);
    }
    // Master-skill layers feed the final attributes.
    if (layer_gained) d.mark_attr_cache_dirty();
}

void DiscipleManagerBase::_train_martial_skills(DiscipleData& d, double delta_months) {
    if (d.martial_skills.empty()) return;
    const double gain = kMartialExpPerMonth * delta_months;
    for (auto& entry : d.martial_skills) {
        int grade = 0;
        if (!entry.from_library) {
            const auto* row = entry.martial_row();
            if (row == nullptr) continue;
            grade = row->grade;
        } else {
            const auto found = _cultivation.grades.martial(entry.library_id);
            if (!found) continue;
            grade = *found;
        }
        // Moves do not feed the final attributes: the cache stays valid.
        train_layers(entry, grade, GameData::martial_max_layer(grade), kMartialFallbackFixExp, gain);
    }
}
