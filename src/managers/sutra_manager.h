#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/color.h"
#include "common/signal.h"
#include "common/variant.h"
#include "disciple/skill_entry.h"

class Services;
struct DiscipleData;

// The scripture pavilion: two towers of four floors, one for master-skill
// books and one for martial-skill books, shelved from the warehouse's manuals
// and open to disciples by rank. Disciples study the books within reach; the
// monthly settlement advances every study and teaches the finished ones at
// their first layer. The pavilion's level (bought with spirit stones) adds to
// the study speed. Books are named by catalogue id (keys of GameData::SKILLS
// and GameData::MARTIAL_SKILLS); a book on a floor is the pavilion's single
// copy of that id. Saved as the `sutra` section; the studies themselves live
// in the disciple records.
//
// Floors (sutra_manager_floors.cpp), level (sutra_manager_level.cpp), monthly
// settlement (sutra_manager_settlement.cpp), studies and forgetting
// (sutra_manager_study.cpp), default layout and persistence
// (sutra_manager_persistence.cpp).
class SutraManagerBase {
public:
    static constexpr int FLOOR_COUNT = 4;
    // Manual types of the warehouse.
    static constexpr int MANUAL_MASTER = 1;
    static constexpr int MANUAL_MARTIAL = 2;
    // The settlement works out the access of ranks 0 to 5.
    static constexpr int ACCESS_RANK_COUNT = 6;

    // Floor number 1..4 -> book ids in shelving order. Always holds the four
    // keys; an id stands on at most one floor of its tower.
    using FloorMap = std::map<int, std::vector<std::string>>;
    static FloorMap empty_floors();

    explicit SutraManagerBase(Services& services) : _services(services) {}
    // Sets the default layout (level 1, empty floors) and mirrors the level
    // into the building service.
    void start();

    // ---- State, read directly by the screens ------------------------------
    int sutra_level = 1;  // 1..SUTRA_PAV_MAX_LEVEL
    FloorMap master_floors = empty_floors();
    FloorMap martial_floors = empty_floors();

    // ---- Events -----------------------------------------------------------
    // After shelving or returning a book, starting or stopping a study,
    // forgetting, a level rise, a settlement that taught anything, the
    // default layout and a restore.
    Signal<> sutra_data_changed;
    // (level, get_current_bonus()) after a level rise, the default layout and
    // a restore.
    Signal<int, double> sutra_level_changed;
    // Once per book taught by a settlement: (disciple_id, catalogue id).
    Signal<std::int64_t, std::string> master_learned;
    Signal<std::int64_t, std::string> martial_learned;

    // ---- Floors, books and access (sutra_manager_floors.cpp) --------------
    // Result dictionaries {"ok", "reason"}; "reason" is empty on success.
    // Shelving takes one manual from the warehouse unless the book already
    // stands on a floor (then it only moves, though a further copy must be in
    // the warehouse); returning puts one manual back.
    Variant assign_master_to_floor(std::string_view skill_id, std::int64_t floor);
    Variant assign_martial_to_floor(std::string_view martial_id, std::int64_t floor);
    Variant recycle_master_to_pavilion(std::string_view skill_id);
    Variant recycle_martial_to_pavilion(std::string_view martial_id);
    // By manual type (1 master, 2 martial): the "ok" of the matching
    // operation; false for any other type.
    bool assign_to_floor(std::string_view item_id, std::int64_t type, std::int64_t floor);
    bool recycle_to_pavilion(std::string_view item_id, std::int64_t type);

    bool can_access_floor(std::int64_t rank, std::int64_t floor) const;
    // The ids on the floors open to the rank, floors 1 to 4 in shelving
    // order, each once. With roots given, catalogue books whose element the
    // roots do not suit are left out; empty roots filter nothing.
    std::vector<std::string> get_accessible_master_ids(std::int64_t rank,
                                                       const std::vector<int>& spirit_roots = {}) const;
    std::vector<std::string> get_accessible_martial_ids(std::int64_t rank,
                                                        const std::vector<int>& spirit_roots = {}) const;
    // By the disciple's rank and roots.
    bool can_access_master(const DiscipleData& d, std::string_view skill_id) const;
    bool can_access_martial(const DiscipleData& d, std::string_view martial_id) const;
    // The floor 1..4 holding the id, or 0.
    int get_master_floor_of(std::string_view skill_id) const;
    int get_martial_floor_of(std::string_view martial_id) const;

    // ---- Level, bonus and upgrade (sutra_manager_level.cpp) ---------------
    int get_level() const { return sutra_level; }
    // The study bonus of the current level.
    double get_current_bonus() const;
    // Spirit stones for the next level; 0 at the top.
    int get_upgrade_cost() const;
    // {"ok", "reason"}; pays, raises the level by one and logs it.
    Variant upgrade_sutra();

    // ---- Monthly study settlement (sutra_manager_settlement.cpp) ----------
    // Advances every living disciple's studies by one month's gain, teaches
    // the finished books and lets free slots take up the best book in reach.
    // Nothing happens while the clock is paused. Answers a copy of the
    // result {"masters_learned": [{"disciple_id", "skill_id", "skill_name"}],
    // "martials_learned": [{"disciple_id", "martial_id", "skill_name"}]}.
    Variant monthly_settle();
    // A copy of the latest settlement's result; empty lists before the first.
    Variant get_last_month_learn_result() const { return _last_month_learn_result; }

    // ---- Studies and forgetting (sutra_manager_study.cpp) -----------------
    // Result dictionaries {"ok", "reason"}. Dead disciples count as missing.
    Variant start_study_master(std::int64_t disciple_id, std::string_view skill_id);
    Variant start_study_martial(std::int64_t disciple_id, std::string_view martial_id);
    Variant stop_study_master(std::int64_t disciple_id, std::string_view skill_id);
    Variant stop_study_martial(std::int64_t disciple_id, std::string_view martial_id);
    // Frees the slot and at once lets the disciple take up the best book in
    // reach; logs the loss.
    Variant forget_master_skill(std::int64_t disciple_id, std::string_view skill_id);
    Variant forget_martial_skill(std::int64_t disciple_id, std::string_view martial_id);

    // ---- Save section `sutra` (sutra_manager_persistence.cpp) -------------
    // {"sutra_level", "master_floors": {"1": [...], ..., "4": [...]},
    // "martial_floors": {...}}.
    Variant get_save_data() const;
    // An empty section gives the default layout. Otherwise the level is kept
    // within 1..SUTRA_PAV_MAX_LEVEL, entries that are not ids are skipped and
    // an id already shelved in its tower is kept only where it first stands,
    // each with a "[读档]" warning.
    void restore_data(const Variant& data);

private:
    enum class Tower { master, martial };

    // What the pavilion needs of a catalogue row.
    struct BookInfo {
        std::string name;  // the id when the row has no name
        int grade = 0;
        int element = 0;
    };

    // The ids a rank may reach, in order, with a lookup beside them.
    struct AccessSet {
        std::vector<std::string> ids;
        std::unordered_set<std::string> lookup;
    };
    using AccessCache = std::array<AccessSet, ACCESS_RANK_COUNT>;

    using DisciplePtr = std::shared_ptr<DiscipleData>;

    // Floors.
    FloorMap& _floors(Tower tower) { return tower == Tower::master ? master_floors : martial_floors; }
    const FloorMap& _floors(Tower tower) const { return tower == Tower::master ? master_floors : martial_floors; }
    static std::optional<BookInfo> _find_book(Tower tower, std::string_view id);
    // Grade and element of a catalogue row, without copying its name: what
    // the month asks of every study.
    struct BookRow {
        bool found = false;
        int grade = 0;
        int element = 0;
    };
    static BookRow _book_row(Tower tower, std::string_view id);
    static std::string _book_name(Tower tower, std::string_view id);
    Variant _assign(Tower tower, std::string_view id, std::int64_t floor);
    Variant _recycle(Tower tower, std::string_view id);
    int _floor_of(Tower tower, std::string_view id) const;
    std::vector<std::string> _accessible_ids(Tower tower, std::int64_t rank,
                                             const std::vector<int>& spirit_roots) const;
    // A catalogue book passes when its element suits the roots; an id the
    // catalogue lacks passes.
    static bool _roots_match(Tower tower, std::string_view id, const std::vector<int>& spirit_roots);

    // Level.
    void _mirror_level();

    // Settlement.
    void _build_access_caches();
    void _clear_access_caches();
    const AccessSet* _access_set(Tower tower, std::int64_t rank) const;
    // Advances one tower's studies of a disciple; appends the books taught.
    void _advance_studies(Tower tower, DiscipleData& d, std::int64_t gain, Variant& learned);
    // False (nothing changes) when the disciple's list is full or already
    // holds the book.
    bool _learn_master_skill(DiscipleData& d, const std::string& skill_id);
    bool _learn_martial_skill(DiscipleData& d, const std::string& martial_id);
    // The settlement's pick over the access sets.
    void _auto_pick_study_cached(DiscipleData& d);
    // The pick after forgetting, over the accessible ids as they stand now.
    void _auto_pick_study(DiscipleData& d);
    // Takes up the candidate of the highest grade (the first among equals)
    // the disciple neither studies nor holds and whose element his roots
    // suit, while his slots of that tower are not full.
    void _pick_from(Tower tower, DiscipleData& d, const std::vector<std::string>& candidates);

    // Studies.
    Variant _start_study(Tower tower, std::int64_t disciple_id, std::string_view id);
    Variant _stop_study(Tower tower, std::int64_t disciple_id, std::string_view id);
    Variant _forget(Tower tower, std::int64_t disciple_id, std::string_view id);
    // The living record of that id, or null.
    DisciplePtr _living_disciple(std::int64_t disciple_id) const;

    // Persistence.
    void _set_default_layout();
    // One tower's floors from the save, checked entry by entry.
    FloorMap _read_floors(const Variant& data, std::string_view key) const;

    // Shared helpers.
    static Variant _ok();
    static Variant _fail(std::string_view reason);
    static SkillEntries& _learned_list(Tower tower, DiscipleData& d);
    static const SkillEntries& _learned_list(Tower tower, const DiscipleData& d);
    static StudyMap& _study_map(Tower tower, DiscipleData& d);
    static const StudyMap& _study_map(Tower tower, const DiscipleData& d);
    static bool _holds(Tower tower, const DiscipleData& d, std::string_view id);
    static bool _studies(Tower tower, const DiscipleData& d, std::string_view id);
    static std::size_t _slots_used(Tower tower, const DiscipleData& d);
    static std::size_t _slot_cap(Tower tower);
    std::int64_t _months() const;
    void _log(const std::string& text, const Color& color) const;

    // The service's own dictionary readers for records, results and the
    // save: no kind test, no warning.
    static std::int64_t _dict_get_int(const Variant& d, std::string_view key, std::int64_t default_val);
    static double _dict_get_float(const Variant& d, std::string_view key, double default_val);
    static std::string _dict_get_str(const Variant& d, std::string_view key, std::string_view default_val);
    static bool _dict_get_bool(const Variant& d, std::string_view key, bool default_val);
    static Variant _dict_get_dict(const Variant& d, std::string_view key);
    static Variant _dict_get_array(const Variant& d, std::string_view key);
    // A value as text: texts as they are, whole numbers in decimal form.
    static std::string _to_text(const Variant& value);

    static Variant _empty_learn_result();

    Services& _services;
    Variant _last_month_learn_result = _empty_learn_result();
    // Alive only while a settlement runs.
    AccessCache _settle_master_access_cache;
    AccessCache _settle_martial_access_cache;
};
