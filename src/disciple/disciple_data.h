#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/variant.h"
#include "data/game_enums.h"
#include "disciple/skill_entry.h"

class JsonTextWriter;
class Services;
struct TraitRow;

// One talent of a disciple: a name of TalentConfig::TALENT_POOL and its grade.
// The saved form writes it as the list [name, grade].
struct TalentEntry {
    std::string name;
    int grade = 0;
    // The pool row last found for `name`; a hint only, checked against the
    // name on every use (the name may be rewritten), never saved or compared.
    mutable const TraitRow* row_hint = nullptr;
    bool operator==(const TalentEntry& other) const { return name == other.name && grade == other.grade; }
};

// The record of one disciple. Every activity reads and writes its fields
// directly; it computes the values derived from them (age, lifespan,
// breakthrough chance, the eleven final attributes) and converts itself to and
// from the saved form. The roster holds records by shared ownership, so a
// record is a self-contained value: the services it reads are reached through
// a non-owning pointer, and a null pointer (or a null service) means the
// service is absent.
struct alignas(64) DiscipleData {
    // The fields the month reads lie first, in the order it reads them, on
    // the record's first three cache lines: the roster is far larger than the
    // cache, and a disciple's month then reads one short run of memory (the
    // fields, the residence uid, both skill lists with their first entries
    // inside them) instead of lines scattered over the record.

    // ---- What the month reads ----
    int rank = GameData::DISCIPLE_RANK::ZAYI;  // 0..4
    int realm = 0;                             // major realm base plus layer, 0..69
    int disciple_status = GameData::DISCIPLE_STATUS::IDLE;
    bool is_dead = false;

private:
    mutable bool _attr_cache_valid = false;

public:
    // Where residence_uid last stood in the sect's residence list, or -1:
    // the month reads the residence through it and checks the uid, so a list
    // that changed is searched once more. Sixteen bits fill the room before
    // the next field; a place beyond them is noted as none (note_residence_place).
    mutable std::int16_t residence_hint = -1;

private:
    // Final cultivation speed x (1 + final comprehension / 100), the first
    // factor of the monthly gain, taken with the attribute cache: the month
    // reads it instead of two entries of the cache further on.
    mutable double _speed_x_comprehension = 0.0;

public:
    double comprehension = 10.0;
    double lifespan = 100.0;  // remaining years
    double cultivation_exp = 0.0;
    std::string residence_uid;
    // ---- The skill lists, their first entries inside them ----
    SkillEntries learned_skills;  // master skills
    SkillEntries martial_skills;
    // ---- What the month's other walks read (the indexes and the rank check,
    // the task hall, the healing, the pavilion), on the line after ----
    std::int64_t id = 0;
    std::int64_t contribution = 0;
    std::int64_t injury_cooldown = 0;  // months of healing left
    StudyMap studying_master;   // catalogue id -> study experience
    StudyMap studying_martial;  // catalogue id -> study experience

    // Longest healing a save may ask for; anything above is a damaged file.
    static constexpr std::int64_t MAX_INJURY_COOLDOWN = 1200;
    // Month counts read from a save are kept within this, so that the age
    // arithmetic can never overflow (it is far beyond any game).
    static constexpr std::int64_t MAX_MONTH_COUNT = 1'000'000'000'000;
    // Avatar pictures live below this folder of the assets.
    static constexpr std::string_view AVATAR_FOLDER = "assets/avatar/";

    // Sets identity, roots, traits and the join month (the clock's current
    // month), then the base attributes and the lifespan they give.
    DiscipleData(const Services* services, std::int64_t d_id, std::string d_name, std::vector<int> roots,
                 std::vector<TalentEntry> t_list, std::string p_name, int p_grade, std::string d_gender);

    // ---- The rest of the record ----
    // The clock (total_months) and the master-skill library (get_skill).
    const Services* services = nullptr;

    std::string name;
    std::string gender;
    std::vector<int> spirit_roots;  // distinct SPIRIT_ROOT_TYPE values
    int assigned_peak = -1;
    double base_lifespan = 100.0;
    double cultivation_speed = 5.0;
    double hp = 100.0;
    double mp = 50.0;
    double atk = 10.0;
    double defense = 5.0;
    double hit = 50.0;
    double dodge = 10.0;
    double crit = 5.0;
    double crit_eff = 150.0;
    int break_fail_stack = 0;                         // 0..10
    Variant lifespan_use_counts = Variant::object();  // item id -> effective uses
    std::vector<TalentEntry> talents;
    std::string physique_name;
    int physique_grade = 0;
    bool is_working = false;
    std::int64_t join_month = 0;
    std::int64_t join_age_months = 192;
    bool is_focus_train = false;
    std::string avatar_full;  // "assets/avatar/<gender>/<file>", or empty
    std::string head_frame;
    std::string eye_nose;
    std::string mouth;

private:
    mutable std::array<double, GameData::ATTR_COUNT> _attr_cache{};

public:
    // Dead or expelled: is_dead set or the status DEAD. Such a record may stay
    // in the roster (a guard fallen at a mine) but counts as gone everywhere.
    bool is_fallen() const { return is_dead || disciple_status == GameData::DISCIPLE_STATUS::DEAD; }

    // Notes where the residence uid stands in the residence list (-1: nowhere).
    void note_residence_place(std::int64_t place) const {
        residence_hint = place >= 0 && place <= INT16_MAX ? static_cast<std::int16_t>(place) : -1;
    }

    double get_realm_boost() const;
    std::int64_t get_realm_cap() const;
    int get_root_count() const;
    double get_root_efficiency() const;
    std::int64_t get_age_total_months() const;
    std::int64_t get_age_years() const;
    std::int64_t get_age_months_remainder() const;
    // Base lifespan plus the lifespan attribute above its zero point plus the
    // physique's lifespan bonus: the age limit the screens show.
    double get_total_lifespan_years() const;
    double get_remaining_lifespan_years() const { return lifespan < 0.0 ? 0.0 : lifespan; }
    std::int64_t get_remaining_lifespan_months() const;
    bool is_lifespan_exhausted() const { return get_remaining_lifespan_years() <= 0.001; }
    void add_lifespan_years(double years);
    void consume_lifespan_months(double months) { lifespan -= months / 12.0; }
    // In whole percent, 0..100.
    int get_break_chance() const;
    // The final value of attribute 0..10 from the cache; 0 for any other index.
    double calc_final_attr(int attr_index) const {
        if (!_attr_cache_valid) rebuild_attr_cache();
        if (attr_index < 0 || attr_index >= GameData::ATTR_COUNT) return 0.0;
        return _attr_cache[static_cast<std::size_t>(attr_index)];
    }
    // Final cultivation speed x (1 + final comprehension / 100), from the
    // cache: the first factor of the monthly cultivation gain.
    double speed_x_comprehension() const {
        if (!_attr_cache_valid) rebuild_attr_cache();
        return _speed_x_comprehension;
    }
    // Call after changing the realm or the master skills.
    void mark_attr_cache_dirty() { _attr_cache_valid = false; }
    // Whether the next read of a final attribute rebuilds the cache, which
    // reads the talents, the physique and the master skills.
    bool attr_cache_stale() const { return !_attr_cache_valid; }

    // Ask the cache ahead for what a rebuild of the attribute cache reads of
    // the traits: first the record's lines that hold the talents' list, the
    // physique's name and its row, then, once those have arrived, the
    // talents' own block. Addresses only.
    void prefetch_trait_fields() const {
        __builtin_prefetch(&talents);
        __builtin_prefetch(reinterpret_cast<const char*>(&physique_name + 1) - 1);
        __builtin_prefetch(&_physique_hint);
    }
    void prefetch_talents() const {
        if (talents.empty()) return;
        const char* first = reinterpret_cast<const char*>(talents.data());
        __builtin_prefetch(first);
        __builtin_prefetch(first + talents.size() * sizeof(TalentEntry) - 1);
    }

    // The saved form: 40 keys in their fixed order.
    Variant to_dict() const;
    // The same saved form written straight into a save's text, byte for byte
    // what the writer would make of to_dict(): the save writes the roster so.
    void write_json(JsonTextWriter& out) const;
    // Every key is optional. Values are pulled back into their ranges, so a
    // damaged save can never make a record index a table out of bounds.
    static DiscipleData from_dict(const Services* services, const Variant& data);

    // Empty (no picture), or a relative path inside the avatar folder: no
    // backslash, no empty, "." or ".." segment, no drive or scheme colon and
    // no control character.
    static bool is_valid_avatar_path(std::string_view path);

private:
    std::int64_t current_total_months() const;
    void rebuild_attr_cache() const;
    // The pool rows of the physique and the talents, by the hints: a pointer
    // compare and a name compare instead of a hashed lookup each month.
    const TraitRow* physique_row() const;
    static const TraitRow* talent_row(const TalentEntry& t);

    // The physique row last found for physique_name; a hint as TalentEntry's.
    mutable const TraitRow* _physique_hint = nullptr;
};

// Memory for the one block that holds the records of a loaded roster. The
// month's walks touch a few lines of every record, so over small pages
// nearly every few records would cost a walk of the page tables; a block of
// some megabytes therefore asks the system for huge pages where it has them.
void* allocate_record_block(std::size_t bytes, std::size_t alignment);
void free_record_block(void* block, std::size_t bytes, std::size_t alignment) noexcept;

template <class T>
struct RecordBlockAllocator {
    using value_type = T;
    RecordBlockAllocator() = default;
    template <class U>
    RecordBlockAllocator(const RecordBlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocate_record_block(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { free_record_block(p, n * sizeof(T), alignof(T)); }
    template <class U>
    bool operator==(const RecordBlockAllocator<U>&) const noexcept {
        return true;
    }
};

// The records of a loaded roster, side by side in roster order.
using DiscipleBlock = std::vector<DiscipleData, RecordBlockAllocator<DiscipleData>>;

// Asks for the fields of a record that the month's walks read ahead of a
// walk over the roster: a large roster is far bigger than the cache, so a walk
// that fetches a few places ahead overlaps the waits instead of taking them
// one after another. Always inlined: g++ drops a call to a function that only
// prefetches.
[[gnu::always_inline]] inline void prefetch_record(const DiscipleData* d) {
    if (d == nullptr) return;
    // The first line (ranks, status, realm, comprehension) and the line of
    // id, contribution, healing and studies, after the skill lists.
    __builtin_prefetch(d);
    __builtin_prefetch(&d->id);
}

// Records this many places ahead of the one in hand.
inline constexpr std::size_t RECORD_PREFETCH_DISTANCE = 6;
