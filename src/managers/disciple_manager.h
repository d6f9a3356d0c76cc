#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/signal.h"
#include "common/variant.h"
#include "disciple/disciple_data.h"

class Services;

// The disciple roster: owns every disciple record, hands out ids, keeps the
// indexes by status and by rank, announces roster changes (folded into one
// notice while the monthly settlement holds the bulk mode), logs rank changes,
// and saves and restores the "disciples" section. Recruitment, breakthroughs,
// healing, death, expulsion and recall are operations of the same service.
//
// Records are held by shared ownership: the monthly cultivation walks a copy
// of the roster over several frames, and a record removed meanwhile must stay
// valid for it. Removal always checks the record itself, not only its id.
//
// A dead record (is_dead, status DEAD) may stay in the roster (a disciple who
// fell at a mine); it is counted by get_disciple_count and saved, but never
// listed under a living status or rank.
class DiscipleManagerBase {
public:
    using DisciplePtr = std::shared_ptr<DiscipleData>;
    using DiscipleList = std::vector<DisciplePtr>;

    // Avatar pictures per gender and their folder.
    static constexpr int MALE_AVATAR_COUNT = 60;
    static constexpr int FEMALE_AVATAR_COUNT = 60;
    static constexpr std::string_view AVATAR_BASE_PATH = "assets/avatar";
    // Added to the breakthrough chance of a command backed by an advertisement.
    static constexpr int AD_BREAK_CHANCE_BONUS = 30;
    // Highest id a save may carry: ids come back from the JSON reader as
    // reals, which hold whole numbers exactly only up to 2^53.
    static constexpr std::int64_t MAX_DISCIPLE_ID = std::int64_t{1} << 53;
    // Death types of the death line.
    static constexpr int DEATH_OLD_AGE = 0;
    static constexpr int DEATH_ACCIDENT = 1;

    explicit DiscipleManagerBase(Services& services) : _services(services) {}
    // Subscribes the rank-change check, builds the (empty) indexes and takes
    // the rank snapshot.
    void start();

    // ---- Roster (disciple_manager_roster.cpp) ------------------------------

    // The roster in order of addition; read directly by other services.
    DiscipleList disciples;

    Signal<> disciple_list_changed;
    Signal<std::int64_t> disciple_added;
    Signal<std::int64_t> disciple_removed;
    Signal<std::int64_t> disciple_updated;

    // The record of that id, dead ones still in the roster included; null
    // when missing.
    DisciplePtr get_disciple(std::int64_t disciple_id) const;
    // The record of that id when it is in the roster and not fallen (a dead
    // record may stay in the roster), else nothing.
    DisciplePtr get_living_disciple(std::int64_t disciple_id) const;
    // Records in the roster, dead ones included.
    int get_disciple_count() const;
    const DiscipleList& get_all() const { return disciples; }
    const DiscipleList& get_all_disciples() const { return disciples; }
    // Living disciples of that rank by the rank index.
    int get_rank_count(int rank) const;
    // Records under that status by the status index, in index order. Ids that
    // left the roster, records whose status has since changed, and dead
    // records (unless DEAD is asked for) are skipped.
    DiscipleList get_available_disciples(int status = 0) const;
    DiscipleList get_idle_disciples() const { return get_available_disciples(0); }
    // The records get_available_disciples(status) answers, in the same order,
    // handed to visit(const DisciplePtr&) one by one without copying the
    // list: for the month's walks over the idle. The visit must leave every
    // status and the roster as they are.
    template <class Visit>
    void for_each_available(int status, Visit&& visit) const {
        _each_record_of(_status_index, status, true, visit);
    }
    // Living disciples of that rank, in index order.
    DiscipleList get_disciples_by_rank(int rank) const;
    // Living disciples of any of those ranks (each rank named once), in
    // roster order: from the rank index, without a walk over the roster.
    DiscipleList get_disciples_of_ranks(std::initializer_list<int> ranks) const;

    // False for a missing disciple. The value is not checked, but a dead
    // record keeps status DEAD (any other value is refused), and setting DEAD
    // marks the record dead, so status and is_dead always agree.
    bool set_disciple_status(std::int64_t disciple_id, int new_status);
    bool set_disciple_rank(std::int64_t disciple_id, int new_rank);

    void add_contribution(std::int64_t disciple_id, std::int64_t amount);
    bool spend_contribution(std::int64_t disciple_id, std::int64_t amount);
    // False for a missing or dead disciple (or an amount that is not a number).
    bool add_cultivation_exp_to(std::int64_t disciple_id, double amount);
    void add_cultivation_to_all(double amount);

    // Bulk mode: one flag, not a count.
    void start_bulk_settle();
    void end_bulk_settle();
    bool is_bulk_settling() const { return _bulk_mode; }

    // Appends a record made elsewhere (a restore, a test) and announces it.
    // False for a null record, an id outside 0..MAX_DISCIPLE_ID or one already
    // in the roster; the id counter moves past the record's id so it is never
    // handed out again.
    bool add_disciple(const DisciplePtr& d);

    // The "disciples" section: to_dict() of every record in roster order.
    Variant get_save_data() const;
    // Rebuilds the roster from the section. Entries that are not dictionaries
    // are skipped with a warning. An entry whose id is negative, above
    // MAX_DISCIPLE_ID or already taken by an earlier entry keeps its data but
    // gets a fresh id above every restored one (with a warning), so no two
    // records share an id and the counter never hands out one in use.
    void restore_data(const Variant& data);

    // ---- Creation and recruitment (disciple_manager_recruit.cpp) ----------

    // Draws a new disciple (roots, gender, name, talents, physique, avatar)
    // with the next id; not yet in the roster. Custom roots replace the
    // drawn ones; values outside 0..4 and repeats are dropped with a warning.
    DisciplePtr create_disciple(const std::vector<int>& custom_roots = {});
    // Paid recruitment: 1000 spirit stones.
    void recruit_disciple(const std::vector<int>& custom_roots = {});
    void recruit_disciple_ad();
    // The main hall's free recruits in the first month of a year.
    void auto_recruit_yearly();

    // ---- Breakthrough, injury, death, expulsion, recall
    //      (disciple_manager_lifecycle.cpp) ---------------------------------

    // {"ok", "new_realm", "reason"}.
    Variant attempt_breakthrough(std::int64_t disciple_id, bool use_ad = false);
    bool can_breakthrough(const DiscipleData* d) const;
    void tick_injury_cooldown();
    bool kick_out_disciple(std::int64_t disciple_id);
    bool kill_disciple(std::int64_t disciple_id, std::string_view reason = "意外死亡");
    // {"ok", "reason"}.
    Variant recall_disciple(std::int64_t disciple_id);

    // ---- Posts (disciple_manager_posts.cpp) --------------------------------

    // Frees every post that still names a disciple who has died or left the
    // roster: the mines, the garden, the furnaces and the tasks let go of him
    // at once, inside the monthly settlement too (no notice is waited for).
    // Nothing for a disciple who is in the roster and alive. Death and
    // expulsion call it, and the mines for a guard who falls there.
    void release_posts(std::int64_t disciple_id);
    // After a save has been handed out: every disciple holds one post at
    // most, and a post's status only where that post names him. The posts
    // are taken in the order they are read (mines, the garden, the furnaces,
    // the tasks): a disciple keeps the first one that names him and is freed
    // from the others; a post naming a missing, fallen or healing disciple is
    // freed; a guard's, keeper's, alchemist's or task status that no post
    // backs goes back to idle. Each case gets a "[读档]" warning.
    void check_posts_after_load();
    // For those warnings: the post that the disciple's status stands for,
    // found by the first service list that names him (the garden before the
    // furnaces); else the status's name.
    std::string post_held_by(const DiscipleData& d) const;
    // Names of the posts and statuses in the warnings, and the warning of a
    // disciple found on two posts, shared with the services' own restores.
    static std::string status_name(int status);
    static std::string mine_post_name(std::string_view mine_uid);
    static std::string furnace_post_name(std::int64_t furnace_index);
    static std::string task_post_name(std::string_view task_id);
    static constexpr std::string_view GARDEN_POST_NAME = "灵药园看守";
    static void warn_double_post(std::int64_t disciple_id, std::string_view freed_post, std::string_view kept_post);

    // Steps of the monthly cultivation. The automatic breakthroughs while the
    // experience reaches the cap; true when the realm changed. Raises no event.
    bool auto_breakthrough(DiscipleData& d);
    // Death (DEATH_OLD_AGE from the cultivation, DEATH_ACCIDENT from
    // kill_disciple): the death line, the record marked dead and taken out of
    // the roster if it is still the roster's record under its id, and then
    // his posts freed.
    void handle_death(const DisciplePtr& d, int death_type, std::string_view reason = "");

    // ---- Monthly cultivation (disciple_manager_cultivation.cpp) -----------

    // Longest slice of one frame, in milliseconds of the tick counter.
    static constexpr std::int64_t CULTIVATION_FRAME_BUDGET_MS = 8;

    // Starts the month's cultivation over the roster as it stands now (a
    // snapshot: records removed meanwhile stay valid and are skipped if no
    // longer in the roster, records added meanwhile wait for the next month).
    // Spreads the work over frames: each frame's slice runs until the budget
    // is spent, at least one disciple per slice; the next slice runs at the
    // start of the next frame. Calls on_done exactly once, when every disciple
    // is done -- synchronously, inside this call, when the whole roster fits
    // in the first slice. A run still open is finished first (its own on_done
    // included), so two runs never interleave. A delta that is not a finite
    // number of months at least 0 counts as 0.
    void process_cultivation(double delta_months, std::function<void()> on_done);
    // Runs whatever is left of an open run at once, ignoring the budget (a
    // load or a save must not leave a month half done); its on_done is
    // called. Nothing when none is open.
    void finish_cultivation_now();
    bool is_cultivating() const { return _cultivation.open; }

    // One disciple's month, in order: lifespan, cultivation gain, automatic
    // breakthroughs, master-skill layers, martial-skill layers, death by old
    // age. Dead records are left alone.
    void cultivate_disciple(const DisciplePtr& d, double delta_months);
    // The monthly gain without the months: final cultivation speed x (1 +
    // final comprehension / 100) x the rank's bonus x the dwelling bonus. The
    // detail screen shows it as the monthly speed.
    double get_monthly_cultivation_gain(const DiscipleData& d) const;
    // 1 + level x 0.05 of the residence he lives in, or else of the house of
    // his rank (ranks 0 to 3); 1.0 for an elder without a residence.
    double get_dwelling_bonus(const DiscipleData& d) const;

private:
    // Rank titles of the rank-change log, ranks 0 to 4.
    static constexpr std::array<std::string_view, 5> _rank_names{"杂役", "外门弟子", "内门弟子", "核心弟子", "长老"};
    // Status or rank -> the records under it, in the order they came there.
    // A record is listed once: a change first takes it out of its old list
    // (or, when a field was written directly, out of every list).
    using Index = std::map<int, DiscipleList>;

    // Roster upkeep.
    void _append(const DisciplePtr& d);
    // Takes the record (marked dead, `old_status` its status before) out of
    // the roster and the id map and announces it; false (and nothing done)
    // when the roster holds another record, or none, under its id.
    bool _remove(const DisciplePtr& d, int old_status);
    // The record's place in the roster, or end(): by its id while the roster
    // is in order of id (as recruitment and a clean load leave it).
    DiscipleList::iterator _roster_place(const DisciplePtr& d);
    // Puts records of the roster in roster order.
    void _sort_in_roster_order(DiscipleList& records) const;
    static void _index_add(Index& index, int key, const DisciplePtr& d);
    // True when the record was listed under `key`.
    static bool _index_remove(Index& index, int key, const DisciplePtr& d);
    static void _index_drop(Index& index, const DisciplePtr& d);
    // Takes the record from under `old_key` (from wherever it stands when the
    // index lags a direct write) and lists it under `new_key`.
    static void _index_move(Index& index, int old_key, int new_key, const DisciplePtr& d);
    void _rebuild_indexes();
    void _take_rank_snapshot();
    void _check_rank_changes();
    // A list change: rebuild and raise disciple_list_changed, or only note it
    // while bulk mode is open.
    void _raise_list_change();
    void _raise_updated(std::int64_t disciple_id);
    // Listed under `key` of an index and still the living (or, for DEAD, the
    // dead) record it claims to be.
    DiscipleList _records_of(const Index& index, int key, bool by_status) const;
    template <class Visit>
    void _each_record_of(const Index& index, int key, bool by_status, Visit& visit) const {
        const auto list = index.find(key);
        if (list == index.end()) return;
        const bool want_dead = by_status && key == GameData::DISCIPLE_STATUS::DEAD;
        const DiscipleList& records = list->second;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (i + RECORD_PREFETCH_DISTANCE < records.size()) prefetch_record(records[i + RECORD_PREFETCH_DISTANCE].get());
            const DisciplePtr& d = records[i];
            // The index may lag behind a field written directly; answer only
            // what the record itself still says.
            if ((by_status ? d->disciple_status : d->rank) != key) continue;
            if (d->is_dead != want_dead) continue;
            visit(d);
        }
    }

    // Creation.
    std::vector<int> _draw_spirit_roots(const std::vector<int>& custom_roots);
    std::vector<TalentEntry> _draw_talents();
    std::int64_t _draw_whole();
    void _log_recruit(const DiscipleData& d);

    // Lifecycle.
    void _apply_break_success(DiscipleData& d);
    void _apply_break_failure(DiscipleData& d);
    static void _mark_dead(DiscipleData& d);
    // The posts a recall frees, one per service; each answers true when its
    // service was there and released the disciple. The garden, the furnaces
    // and the mines come with their services; until then each answers false
    // and the recall falls back to the plain status change.
    bool _recall_from_field(const DiscipleData& d);
    bool _recall_from_furnace(const DiscipleData& d);
    bool _recall_from_mine(const DiscipleData& d);

    // Cultivation.
    // The grades of the skill libraries' records by id, taken when a run
    // starts: the month looks up every library entry, and the libraries only
    // change when a game is loaded, which finishes the open run first.
    class LibraryGrades {
    public:
        void take(const Services& services);
        // The grade (0..3), or -1 for an id neither library holds. A plain
        // int: an optional read back whole after its parts were stored stalls
        // the month's loop on every library entry.
        int master(std::int64_t id) const { return _master.find(id); }
        int martial(std::int64_t id) const { return _martial.find(id); }

    private:
        // Library ids are handed out from 1 upwards, so a list indexed by id
        // answers; a damaged save's far-off ids go to a sorted list instead.
        struct Table {
            static constexpr std::int64_t DIRECT_IDS = 4096;
            std::vector<std::int8_t> by_id;                        // grade, or -1
            std::vector<std::pair<std::int64_t, int>> far_ids;  // sorted by id
            void clear();
            void add(std::int64_t id, int grade);
            void finish();
            int find(std::int64_t id) const {
                if (id >= 0 && id < static_cast<std::int64_t>(by_id.size())) return by_id[static_cast<std::size_t>(id)];
                return far_ids.empty() ? -1 : find_far(id);
            }
            int find_far(std::int64_t id) const;
        };
        Table _master;
        Table _martial;
    };
    // The levels of the four houses by rank.
    using HouseLevels = std::array<int, 4>;
    struct CultivationRun {
        bool open = false;
        // The snapshot taken at the start. Plain pointers: a record that
        // leaves the roster meanwhile is kept alive by _kept_alive.
        std::vector<DiscipleData*> roster;
        std::size_t next = 0;
        double delta_months = 0.0;
        std::function<void()> on_done;
        LibraryGrades grades;
        // Records taken out of the roster since the snapshot, and whether the
        // whole roster was replaced (a load): neither is settled any more.
        std::vector<const DiscipleData*> removed;
        bool roster_replaced = false;
    };
    bool _still_in_run(const DiscipleData& d) const;
    HouseLevels _house_levels() const;
    double _dwelling_bonus(const DiscipleData& d, const HouseLevels* levels) const;
    double _monthly_gain(const DiscipleData& d, const HouseLevels* levels) const;
    void _cultivate(const DisciplePtr& d, double delta_months, const HouseLevels* levels);
    // What a slice of a run reads for every disciple, taken once at its start
    // (see disciple_manager_cultivation.cpp).
    struct Slice;
    bool _cultivate_in_slice(DiscipleData& d, Slice& slice);
    // The owning pointer of a record of the open run's snapshot: the roster's,
    // or the one kept since it left.
    DisciplePtr _owner_of(const DiscipleData& d) const;
    // A record leaves the roster: while a run is open or a pass is under way
    // it is kept alive, so that the snapshot's pointers stay valid.
    void _keep_while_cultivating(const DisciplePtr& d);
    // Works through the open run; with the budget, stops after the disciple
    // that spends it and resumes next frame.
    void _run_cultivation(bool budgeted);
    void _complete_cultivation();
    void _train_master_skills(DiscipleData& d, double delta_months);
    void _train_martial_skills(DiscipleData& d, double delta_months);

    Services& _services;
    std::unordered_map<std::int64_t, DisciplePtr> _disciple_id_map;
    std::int64_t _next_id = 1;
    // True while every record's id is above the one before it in the roster,
    // so that the roster's order is the order of ids.
    bool _ids_ascending = true;
    Index _status_index;
    Index _rank_index;
    // Ranks as the last rank check saw them, in roster order; the second
    // buffer is reused by the next check.
    struct RankSeen {
        std::int64_t id;
        int rank;
    };
    std::vector<RankSeen> _rank_seen;
    std::vector<RankSeen> _rank_seen_next;
    // Taken by the last index rebuild for the rank check of the notice that
    // follows it: _rank_seen_next then holds the ranks as they stand, and
    // _rank_changed_at the places of living records whose id or rank differ
    // from _rank_seen. Cleared by that check and by a new snapshot.
    std::vector<std::size_t> _rank_changed_at;
    bool _rank_walk_taken = false;
    bool _bulk_mode = false;
    bool _bulk_pending = false;
    ScopedConnection _rank_check_connection;
    CultivationRun _cultivation;
    // Passes of _run_cultivation under way (a death's handlers may start
    // one inside another), and the records that left the roster while a run
    // was open or a pass under way; freed once neither is.
    int _cultivation_passes = 0;
    DiscipleList _kept_alive;
    // The last snapshot's buffer, reused by the next run.
    std::vector<DiscipleData*> _snapshot_spare;
    // Tells each run (and the frame callback it left waiting) from the next.
    std::uint64_t _cultivation_run_id = 0;
};
