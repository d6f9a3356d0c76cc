// The monthly cultivation: lifespan, cultivation gain, automatic
// breakthroughs, skill layers and death by old age for every disciple, spread
// over frames so that a large roster never stalls one.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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

// Top layer and layer step of each grade, worked out once.
struct GradeSteps {
    std::array<int, 4> max_layer;
    std::array<double, 4> fix_exp;
};

constexpr GradeSteps grade_steps(const std::array<int, 4>& max_layers, int fallback_fix_exp) {
    GradeSteps steps{};
    for (int g = 0; g < 4; ++g) {
        steps.max_layer[static_cast<std::size_t>(g)] = max_layers[static_cast<std::size_t>(g)];
        steps.fix_exp[static_cast<std::size_t>(g)] = static_cast<double>(GameData::grade_layer_fix_exp(g, fallback_fix_exp));
    }
    return steps;
}

constexpr GradeSteps kMasterSteps = grade_steps(GameData::SKILL_MAX_LAYERS, kMasterFallbackFixExp);
constexpr GradeSteps kMartialSteps = grade_steps(GameData::MARTIAL_MAX_LAYERS, kMartialFallbackFixExp);

// Trains one skill entry whose technique has `grade` (0..3); true when a
// layer was gained. An entry at or above its top layer gains nothing and is
// left as it is.
inline bool train_layers(SkillEntry& entry, const GradeSteps& steps, int grade, double gain) {
    const auto g = static_cast<std::size_t>(GameData::clamp_grade(grade));
    const int max_layer = steps.max_layer[g];
    // A damaged record may hold a negative layer; it trains from layer 0, or
    // the step need below would go negative and hand out layers for nothing.
    const std::int64_t stored_layer = std::max<std::int64_t>(0, entry.layer);
    if (stored_layer >= max_layer) return false;
    std::int64_t layer = stored_layer;
    double exp = entry.exp + gain;
    const double fix_exp = steps.fix_exp[g];
    double need = fix_exp * static_cast<double>(layer + 1);
    while (exp >= need && layer < max_layer) {
        exp -= need;
        layer += 1;
        need = fix_exp * static_cast<double>(layer + 1);
    }
    entry.layer = static_cast<std::int32_t>(layer);  // at most max_layer
    entry.exp = exp;
    return layer > stored_layer;
}

// A large roster is far larger than the cache, so a disciple's month would
// wait for memory several times over. The run then asks for the lines of the
// records some places ahead that the month reads, and for any skill list
// kept in a block of its own (a longer one) once the record itself has
// arrived, so the waits overlap with the work on the disciples in between.
// A disciple's month is short: 32 records ahead ran faster than 12, 16 or 24
// at 10,000 disciples (and than 12 at 50,000), 48 no faster.
constexpr std::size_t kRecordsAhead = 32;
constexpr std::size_t kSkillsAhead = 16;
// One whose attribute cache is to be rebuilt reads his traits (the talents,
// the physique): their lines are asked for at kSkillsAhead, his talents'
// block once those have arrived, this far ahead.
constexpr std::size_t kTalentsAhead = 8;
constexpr std::size_t kCacheLine = 64;
// A roster whose records take less than this lies in the cache after the
// month's other walks: asking ahead for it would only cost the walk its
// instructions.
constexpr std::size_t kCachedRosterBytes = std::size_t{4} << 20;

// The lines every month reads: the record from its start through the second
// entry of the moves kept inside it (three lines). Addresses only, no loads.
// One request for each line: the neighbour that the cache fetches along with
// a line goes only as far as the second level, and the walk waited there on
// the skill lists' line, a quarter of its time at 10,000 disciples.
[[gnu::always_inline]] inline void prefetch_month_fields(const DiscipleData& d) {
    const char* first = reinterpret_cast<const char*>(&d);
    const char* last = reinterpret_cast<const char*>(&d.martial_skills) + sizeof(SkillEntries) -
                       (SkillEntries::INLINE - 2) * sizeof(SkillEntry) - 1;
    for (const char* line = first; line <= last; line += kCacheLine) __builtin_prefetch(line);
}

// Once the record's first line is in: the residence uid's text of one who
// lives in a residence (longer than the text a string keeps inside itself).
[[gnu::always_inline]] inline void prefetch_residence(const DiscipleData& d) {
    if (!d.residence_uid.empty()) __builtin_prefetch(d.residence_uid.data());
}

// What the training reads of the first entries of a list kept in a block of
// its own (a disciple holds a handful). Always inlined: g++ takes a function
// that only prefetches for one without effects and drops the call.
[[gnu::always_inline]] inline void prefetch_skills(const SkillEntries& entries) {
    if (entries.capacity() <= SkillEntries::INLINE) return;  // inside the record
    const std::size_t n = entries.size();
    const SkillEntry* e = entries.data();
    if (n > 0) __builtin_prefetch(&e[0]);
    if (n > 3) __builtin_prefetch(&e[3]);
}

// The clock of a slice. Reading it costs about as much as a disciple's
// month, so while it shows no time passed since the slice began the reads
// space out, doubling up to every 64th record: a slice then runs at most 63
// records past its share. Once time shows, every read counts alike.
class SliceClock {
public:
    SliceClock(Ticks& ticks, std::int64_t start) : _ticks(ticks), _start(start) {}

    // Called after each record: whether the frame's share is spent.
    bool spent() {
        if (--_until > 0) return false;
        const std::int64_t elapsed = _ticks.now_ms() - _start;
        if (elapsed >= DiscipleManagerBase::CULTIVATION_FRAME_BUDGET_MS) return true;
        if (elapsed <= 0 && _stride < kMaxStride) _stride *= 2;
        _until = _stride;
        return false;
    }

private:
    static constexpr std::uint32_t kMaxStride = 64;
    Ticks& _ticks;
    const std::int64_t _start;
    std::uint32_t _stride = 1;
    std::uint32_t _until = 1;
};

// A finite number of months, at least 0: anything else would poison every
// record it touches.
double sane_months(double delta_months) {
    return std::isfinite(delta_months) && delta_months > 0.0 ? delta_months : 0.0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The run.
// ---------------------------------------------------------------------------

void DiscipleManagerBase::LibraryGrades::Table::clear() {
    by_id.clear();
    far_ids.clear();
}

void DiscipleManagerBase::LibraryGrades::Table::add(std::int64_t id, int grade) {
    if (id >= 0 && id < DIRECT_IDS) {
        const auto at = static_cast<std::size_t>(id);
        if (by_id.size() <= at) by_id.resize(at + 1, -1);
        // The first record of an id answers, as the libraries' own lookups do.
        if (by_id[at] < 0) by_id[at] = static_cast<std::int8_t>(GameData::clamp_grade(grade));
        return;
    }
    // Clamped as the training clamps it, so that -1 only ever means "absent".
    far_ids.emplace_back(id, GameData::clamp_grade(grade));
}

void DiscipleManagerBase::LibraryGrades::Table::finish() {
    std::stable_sort(far_ids.begin(), far_ids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

int DiscipleManagerBase::LibraryGrades::Table::find_far(std::int64_t id) const {
    const auto it = std::lower_bound(far_ids.begin(), far_ids.end(), id,
                                     [](const auto& entry, std::int64_t key) { return entry.first < key; });
    if (it == far_ids.end() || it->first != id) return -1;
    return it->second;
}

void DiscipleManagerBase::LibraryGrades::take(const Services& services) {
    _master.clear();
    _martial.clear();
    if (const auto* library = services.SkillManager.get()) {
        for (const auto& s : library->skills) _master.add(s.id, s.grade);
    }
    if (const auto* library = services.MartialSkillManager.get()) {
        for (const auto& m : library->martial_skills) _martial.add(m.id, m.grade);
    }
    _master.finish();
    _martial.finish();
}

void DiscipleManagerBase::process_cultivation(double delta_months, std::function<void()> on_done) {
    // The settlement never starts a second run while one is open; should
    // anything do it, the open month is settled in full first, so no disciple
    // is settled twice in one run or skipped by the next. Its on_done may
    // itself start a run, which is finished the same way.
    while (_cultivation.open) finish_cultivation_now();

    _cultivation.open = true;
    _cultivation.roster = std::move(_snapshot_spare);
    // Sized first, then filled: a push per record would store the list's
    // end and test its room on every step.
    std::vector<DiscipleData*>& snapshot = _cultivation.roster;
    snapshot.resize(disciples.size());
    for (std::size_t i = 0; i < snapshot.size(); ++i) snapshot[i] = disciples[i].get();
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

// What every disciple of a slice needs from the other services, read once
// when the slice starts: nothing a slice does upgrades a building, and the
// residences are read again after anything that runs other services' code
// (a death, a breakthrough's news).
struct DiscipleManagerBase::Slice {
    explicit Slice(const DiscipleManagerBase& roster)
        : months(roster._cultivation.delta_months),
          years(months / 12.0),
          sect(roster._services.SectManager.get()),
          caps(GameData::REALM_EXP_CAP()) {
        const HouseLevels levels = roster._house_levels();
        for (std::size_t rank = 0; rank < by_rank.size(); ++rank) {
            by_rank[rank].cultivation = GameData::rank_cultivation_bonus(static_cast<std::int64_t>(rank));
            // An elder lives in no house.
            by_rank[rank].house = rank < levels.size()
                                      ? 1.0 + static_cast<double>(levels[rank]) * kDwellingBonusPerLevel
                                      : 1.0;
        }
    }

    // A rank's cultivation bonus and the dwelling bonus of its house, side
    // by side: the month reads both for nearly every disciple.
    struct RankFactors {
        double cultivation;
        double house;
    };

    [[gnu::always_inline]] RankFactors rank_factors(int rank) const {
        if (static_cast<unsigned>(rank) < by_rank.size()) return by_rank[static_cast<std::size_t>(rank)];
        return {GameData::rank_cultivation_bonus(rank), 1.0};
    }

    std::int64_t realm_cap(int realm) const {
        if (realm >= 0 && static_cast<std::size_t>(realm) < caps.size()) return caps[static_cast<std::size_t>(realm)];
        return GameData::get_realm_exp_cap(realm);
    }

    // As _dwelling_bonus with the slice's house levels, `house` being the
    // bonus of the disciple's rank's house. Inlined into the month's loop:
    // most disciples live in their rank's house.
    [[gnu::always_inline]] double dwelling_bonus(const DiscipleData& d, double house) {
        if (d.residence_uid.empty() || sect == nullptr) return house;
        // A resident whose hint still holds: the residence it names.
        const auto hint = static_cast<std::size_t>(d.residence_hint);
        if (hint < residences.size() && same_text(residences[hint].uid, d.residence_uid)) {
            return residences[hint].bonus;
        }
        return resident_bonus(d, house);
    }

    void forget_residences() {
        residences_taken = false;
        residences.clear();
    }

    // The months of the run and the lifespan they take, in years.
    const double months;
    const double years;

private:
    // One who lives in a residence, the slice's residences not yet read or
    // his hint stale.
    [[gnu::noinline]] double resident_bonus(const DiscipleData& d, double house) {
        if (!residences_taken) {
            take_residences();
            const auto hint = static_cast<std::size_t>(d.residence_hint);
            if (hint < residences.size() && same_text(residences[hint].uid, d.residence_uid)) {
                return residences[hint].bonus;
            }
        }
        // The list changed since the hint was taken: the full search,
        // which mends the hint for the next month.
        const Variant* residence = sect->residence_of(d);
        if (residence != nullptr && residence->is_object() && !residence->empty()) {
            return 1.0 + static_cast<double>(ToolUtils::get_dict_int(*residence, "level", 1)) * kDwellingBonusPerLevel;
        }
        return house;
    }

    // A residence record's uid (empty when it has none) and the bonus of its
    // level. A disciple's uid is never empty when it is compared.
    struct Residence {
        std::string_view uid;
        double bonus;
    };

    // Equality of two short texts without a library call, whose saved
    // registers would cost more than the comparison of a uid.
    static bool same_text(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        std::size_t n = a.size();
        const char* p = a.data();
        const char* q = b.data();
        for (; n >= 8; n -= 8, p += 8, q += 8) {
            std::uint64_t x = 0;
            std::uint64_t y = 0;
            std::memcpy(&x, p, 8);
            std::memcpy(&y, q, 8);
            if (x != y) return false;
        }
        for (; n > 0; --n, ++p, ++q) {
            if (*p != *q) return false;
        }
        return true;
    }

    void take_residences() {
        residences_taken = true;
        const Variant& list = sect->residence_list;
        if (!list.is_array()) return;
        residences.reserve(list.size());
        for (const Variant& rec : list) {
            Residence r{{}, 1.0};
            if (rec.is_object()) {
                const auto uid = rec.find("uid");
                if (uid != rec.end() && uid->is_string()) r.uid = uid->get_ref<const std::string&>();
                r.bonus = 1.0 + static_cast<double>(ToolUtils::get_dict_int(rec, "level", 1)) * kDwellingBonusPerLevel;
            }
            residences.push_back(r);
        }
    }

    const SectManagerBase* sect;
    const std::array<std::int64_t, GameData::REALM_MAX + 1>& caps;
    std::array<RankFactors, GameData::RANK_CULTIVATION_BONUS.size()> by_rank{};
    bool residences_taken = false;
    std::vector<Residence> residences;
};

void DiscipleManagerBase::_complete_cultivation() {
    std::function<void()> on_done = std::move(_cultivation.on_done);
    _snapshot_spare = std::move(_cultivation.roster);
    _cultivation = CultivationRun{};
    // Closed before on_done runs, so the caller may start the next month.
    if (on_done) on_done();
}

void DiscipleManagerBase::_keep_while_cultivating(const DisciplePtr& d) {
    if (d && (_cultivation.open || _cultivation_passes > 0)) _kept_alive.push_back(d);
}

DiscipleManagerBase::DisciplePtr DiscipleManagerBase::_owner_of(const DiscipleData& d) const {
    const auto it = _disciple_id_map.find(d.id);
    if (it != _disciple_id_map.end() && it->second.get() == &d) return it->second;
    for (const auto* list : {&disciples, &_kept_alive}) {
        for (const auto& p : *list) {
            if (p.get() == &d) return p;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// One disciple.
// ---------------------------------------------------------------------------

void DiscipleManagerBase::cultivate_disciple(const DisciplePtr& d, double delta_months) {
    // Outside a run the libraries may have changed since the last one.
    if (!_cultivation.open) _cultivation.grades.take(_services);
    _cultivate(d, delta_months, nullptr);
}

// Inlined into the month's loop, as is the martial training: only this file calls them.
[[gnu::always_inline]] inline void DiscipleManagerBase::_train_master_skills(DiscipleData& d, double delta_months) {
    if (d.learned_skills.empty()) return;
    const double gain = kMasterExpPerMonth * (1.0 + d.comprehension / kMasterComprehensionDivisor) * delta_months;
    bool layer_gained = false;
    for (auto& entry : d.learned_skills) {
        int grade = entry.grade;
        if (!entry.from_library) {
            if (grade < 0) continue;  // not in the catalogue
        } else {
            grade = _cultivation.grades.master(entry.library_id());
            if (grade < 0) continue;  // in neither library
        }
        layer_gained |= train_layers(entry, kMasterSteps, grade, gain);
    }
    // Master-skill layers feed the final attributes.
    if (layer_gained) d.mark_attr_cache_dirty();
}

[[gnu::always_inline]] inline void DiscipleManagerBase::_train_martial_skills(DiscipleData& d, double delta_months) {
    if (d.martial_skills.empty()) return;
    const double gain = kMartialExpPerMonth * delta_months;
    for (auto& entry : d.martial_skills) {
        int grade = entry.grade;
        if (!entry.from_library) {
            if (grade < 0) continue;  // not in the catalogue
        } else {
            grade = _cultivation.grades.martial(entry.library_id());
            if (grade < 0) continue;  // in neither library
        }
        // Moves do not feed the final attributes: the cache stays valid.
        train_layers(entry, kMartialSteps, grade, gain);
    }
}

// The same steps as _cultivate, with what the slice has read beforehand;
// true when the disciple's month ran other code (a breakthrough or a death,
// whose listeners may change the roster or the run). Inlined into the
// month's loop, so one disciple's work overlaps the next's.
[[gnu::always_inline]] inline bool DiscipleManagerBase::_cultivate_in_slice(DiscipleData& d, Slice& slice) {
    if (d.is_fallen()) return false;
    // First, while only the rank's factors are live across a resident's
    // lookup call.
    const Slice::RankFactors rank = slice.rank_factors(d.rank);
    const double dwelling = slice.dwelling_bonus(d, rank.house);
    const double months = slice.months;
    d.lifespan -= slice.years;  // consume_lifespan_months, its division taken once
    const double gain = d.speed_x_comprehension() * rank.cultivation * dwelling;
    d.cultivation_exp += gain * months;
    bool called_out = false;
    if (d.realm < GameData::REALM_MAX && d.cultivation_exp >= static_cast<double>(slice.realm_cap(d.realm))) {
        auto_breakthrough(d);
        // The news of a breakthrough reaches listeners that may change the sect.
        slice.forget_residences();
        called_out = true;
    }
    _train_master_skills(d, months);
    _train_martial_skills(d, months);
    if (d.is_lifespan_exhausted()) {
        slice.forget_residences();
        handle_death(_owner_of(d), DEATH_OLD_AGE);
        called_out = true;
    }
    return called_out;
}

// ---------------------------------------------------------------------------
// The slices of a run: after the steps of one disciple, so that they inline.
// ---------------------------------------------------------------------------

// Inlined into the month's loop: only this file calls it.
[[gnu::always_inline]] inline bool DiscipleManagerBase::_still_in_run(const DiscipleData& d) const {
    if (_cultivation.roster_replaced) return false;
    const auto& removed = _cultivation.removed;
    return removed.empty() || !std::binary_search(removed.begin(), removed.end(), &d, std::less<>());
}

void DiscipleManagerBase::_run_cultivation(bool budgeted) {
    const std::uint64_t run_id = _cultivation_run_id;
    // A death's handlers may finish this run or start another; from then on
    // this pass has nothing more to do.
    auto still_mine = [this, run_id] { return _cultivation.open && _cultivation_run_id == run_id; };
    const std::int64_t slice_start = budgeted ? _services.ticks.now_ms() : 0;
    Slice slice(*this);
    // Records that leave the roster meanwhile are kept alive until no pass
    // is under way and no run is open, so the record in hand stays valid.
    struct Pass {
        DiscipleManagerBase& self;
        explicit Pass(DiscipleManagerBase& s) : self(s) { ++self._cultivation_passes; }
        ~Pass() {
            if (--self._cultivation_passes == 0 && !self._cultivation.open) self._kept_alive.clear();
        }
    } pass(*this);

    SliceClock clock(_services.ticks, slice_start);
    // Whether the frame's share is spent: tested after each record, so every
    // frame does at least one.
    auto spent = [&] {
        if (!budgeted || _cultivation.next >= _cultivation.roster.size() || !clock.spent()) return false;
        _services.game_loop.wait_next_frame([this, run_id] {
            // A run finished early (a load, a save) or replaced leaves this
            // callback behind; it must do nothing then.
            if (_cultivation.open && _cultivation_run_id == run_id) _run_cultivation(true);
        });
        return true;
    };

    // Between two records that run other code the snapshot, its place and
    // what left the roster stay as they are: the walk keeps them at hand.
    while (still_mine() && _cultivation.next < _cultivation.roster.size()) {
        DiscipleData* const* const roster = _cultivation.roster.data();
        const std::size_t count = _cultivation.roster.size();
        const bool some_left = _cultivation.roster_replaced || !_cultivation.removed.empty();
        std::size_t next = _cultivation.next;
        bool called_out = false;
        // Walks on from `next`; true once the frame's share is spent. Always
        // inlined: as a call, the walk's place and flags would live in memory.
        const auto walk = [&](auto ask_ahead) __attribute__((always_inline)) {
            while (next < count && !called_out) {
                if constexpr (ask_ahead) {
                    if (const std::size_t ahead = next + kRecordsAhead; ahead < count && roster[ahead]) {
                        prefetch_month_fields(*roster[ahead]);
                    }
                    if (const std::size_t ahead = next + kSkillsAhead; ahead < count && roster[ahead]) {
                        const DiscipleData& r = *roster[ahead];
                        prefetch_residence(r);
                        prefetch_skills(r.learned_skills);
                        prefetch_skills(r.martial_skills);
                        if (r.attr_cache_stale()) r.prefetch_trait_fields();
                    }
                    if (const std::size_t ahead = next + kTalentsAhead; ahead < count && roster[ahead]) {
                        if (const DiscipleData& r = *roster[ahead]; r.attr_cache_stale()) r.prefetch_talents();
                    }
                }
                DiscipleData* d = roster[next++];
                // Set before the record: what it runs may settle the rest of the run.
                _cultivation.next = next;
                // Expelled, killed or dropped by a load since the run began.
                if (d != nullptr && !d->is_dead && (!some_left || _still_in_run(*d))) {
                    called_out = _cultivate_in_slice(*d, slice);
                }
                if (!called_out && spent()) return true;
            }
            return false;
        };
        if (count * sizeof(DiscipleData) > kCachedRosterBytes ? walk(std::true_type{}) : walk(std::false_type{})) return;
        if (called_out && (!still_mine() || spent())) return;
    }
    if (still_mine()) _complete_cultivation();
}

void DiscipleManagerBase::_cultivate(const DisciplePtr& d, double delta_months, const HouseLevels* levels) {
    if (!d || d->is_fallen()) return;
    const double months = sane_months(delta_months);

    d->consume_lifespan_months(months);
    d->cultivation_exp += _monthly_gain(*d, levels) * months;
    // Most months reach no cap: the test alone, before the call.
    if (d->realm < GameData::REALM_MAX && d->cultivation_exp >= static_cast<double>(d->get_realm_cap())) {
        auto_breakthrough(*d);
    }
    _train_master_skills(*d, months);
    _train_martial_skills(*d, months);
    // After the breakthroughs: a new major realm's 500 years may save him.
    if (d->is_lifespan_exhausted()) handle_death(d, DEATH_OLD_AGE);
}

double DiscipleManagerBase::get_monthly_cultivation_gain(const DiscipleData& d) const {
    return _monthly_gain(d, nullptr);
}

double DiscipleManagerBase::get_dwelling_bonus(const DiscipleData& d) const { return _dwelling_bonus(d, nullptr); }

DiscipleManagerBase::HouseLevels DiscipleManagerBase::_house_levels() const {
    HouseLevels levels{};
    const auto* buildings = _services.BuildingManager.get();
    for (const auto& [rank, house] : kRankHouse) {
        // Without the building service every house counts as never upgraded.
        levels[static_cast<std::size_t>(rank)] = buildings ? buildings->get_building_level(house) : 1;
    }
    return levels;
}

double DiscipleManagerBase::_monthly_gain(const DiscipleData& d, const HouseLevels* levels) const {
    const double rank_bonus = GameData::rank_cultivation_bonus(d.rank);
    return d.speed_x_comprehension() * rank_bonus * _dwelling_bonus(d, levels);
}

double DiscipleManagerBase::_dwelling_bonus(const DiscipleData& d, const HouseLevels* levels) const {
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
    int level = 1;
    if (levels != nullptr) {
        level = (*levels)[static_cast<std::size_t>(d.rank)];
    } else if (const auto* buildings = _services.BuildingManager.get()) {
        // Without the building service every house counts as never upgraded.
        level = buildings->get_building_level(*house);
    }
    return 1.0 + static_cast<double>(level) * kDwellingBonusPerLevel;
}

