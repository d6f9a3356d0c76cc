#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/color.h"
#include "common/signal.h"
#include "common/variant.h"

class Services;
struct DiscipleData;

// The sect's own state: its name and output flag, the residences (bare
// houses, outer dormitories, inner yards and caves) and the player's
// operations on them, the rank capacities, direct promotion, the monthly
// re-housing of inner and core disciples, the competition's queries and the
// `sect` save section.
//
// Dead records still in the roster (a disciple fallen at a mine) are never
// candidates, never counted in a rank and never promoted.
//
// A residence record is a dictionary, in this key order:
//   uid ("res_<unix seconds>_<counter>"), type ("bare_house", "outer_dorm",
//   "inner_yard" or "cave"), level (1 at creation; only caves rise),
//   max_level (1, or RESIDENCE_MAX_LEVEL for a cave), then
//   caves:       custom_name ("" for none), master_uid (the core disciple's id
//                as decimal text, "" when empty), follow_list (disciple ids)
//   inner yards: owner_uid (the inner disciple's id as decimal text, or "").
class SectManagerBase {
public:
    explicit SectManagerBase(Services& services) : _services(services) {}
    // Fills the default residences, subscribes the monthly adjustment to the
    // clock and raises sect_data_changed once.
    void start();

    // After every change of the sect's state and after every load.
    Signal<> sect_data_changed;
    // For the competition's match view; nothing here raises it.
    Signal<Variant> match_round_update;

    // --- The sect itself -----------------------------------------------------

    std::string sect_name = "青云宗";
    std::int64_t sect_level = 1;  // saved and loaded only
    std::int64_t reputation = 0;  // saved and loaded only
    bool can_collect = true;      // the monthly output is still to be taken

    // The residences in order of creation. Read and changed in place by the
    // rank rules; every reader here tolerates a malformed record.
    Variant residence_list = Variant::array();

    // --- Queries --------------------------------------------------------------

    // Deep copies of all records, in list order.
    Variant get_all_residences() const;
    // The record itself (changes to it change the sect), or nullptr when no
    // record has that uid. The pointer lives until the list next changes
    // (build, removal, load).
    Variant* get_residence_live_by_uid(std::string_view uid);
    const Variant* get_residence_live_by_uid(std::string_view uid) const;
    // The residence the disciple's residence_uid names, or null: through his
    // residence_hint first (kept up to date here), so that the month finds
    // it without searching the list.
    const Variant* residence_of(const DiscipleData& d) const;

    // "百工通舍", "青衫寮舍", "静修独院", "洞天洞府 Lv.%d" / "%s Lv.%d" (custom
    // name), or "未知居所".
    std::string get_residence_display_name(const Variant& res_data) const;
    // {"bare", "outer", "inner", "cave"}: the room every record gives, summed.
    Variant get_all_residence_capacity() const;
    // The spirit rate the residence screens show; a missing level counts as 1.
    double get_residence_spirit_rate(const Variant& res_data) const;
    // How many followers a cave of that level takes (2 .. 8).
    int get_cave_follow_capacity(const Variant& cave_data) const;
    // {"master_uid", "master_name", "follow_count", "follow_cap", "occupied"}.
    Variant get_residence_occupants(const Variant& res_data) const;

    // --- Player operations: {"ok", "reason"} (build adds "data") -------------

    Variant build_residence(std::string_view res_type);
    Variant upgrade_residence(std::string_view uid);
    Variant remove_residence(std::string_view uid);
    Variant rename_cave(std::string_view cave_uid, std::string_view new_name);
    Variant reset_cave_name(std::string_view cave_uid);

    // --- Costs: {"stone": n, <item id>: n, ...}; an absent key costs nothing --

    Variant get_build_cost_info(std::string_view res_type) const;
    // The cost of raising that record from its present level (missing: 1).
    Variant get_upgrade_cost_info(const Variant& res_data) const;
    // "灵石 %d / 高阶灵脉 %d"-style text, or "无消耗".
    std::string get_build_cost_text(std::string_view res_type) const;
    // "无需升级" (bare house), "已达最高等级", or the cost text.
    std::string get_upgrade_cost_text(const Variant& res_data) const;
    // {"stone", "vein_low", "vein_mid", "vein_high", "spirit_marrow_primal"}:
    // what the sect holds of each.
    Variant get_resource_status() const;
    bool can_afford(const Variant& cost) const;

    // --- Residences in the save (used by the sect section's save and load) ---

    // Deep copies of all records in list order, a cave's missing
    // custom_name, master_uid and follow_list filled in the copy.
    Variant get_residences_save_data() const;
    // Replaces the list from a saved `sect` section: its "residence_list"
    // array, or the default set when the key is absent (a value that is not
    // an array gives an empty list). Records are completed and checked: an
    // entry that is not a dictionary is skipped with a warning, numbers are
    // taken as whole numbers within their bounds, and a missing or repeated
    // uid gets a fresh one. Raises nothing: the section's loader raises
    // sect_data_changed once it has read everything.
    void load_residences(const Variant& sect_section);
    // After a load: a living disciple of the roster keeps the first place
    // the list gives him (master, owner or follower) and loses the others,
    // with a warning.
    void _keep_one_residence_each();
    // Empties the list and fills it with the default set (one bare house, two
    // outer dormitories, one inner yard, one cave). Raises nothing.
    void reset_residences();

    // --- Ranks and promotion (sect_manager_ranks.cpp) ------------------------

    // {"0": 99999, "1": 10 per outer dormitory, "2": inner yards,
    //  "3": caves, "4": caves}.
    Variant get_rank_capacity() const;
    // Living disciples of that rank, counted from the records; 0 without the
    // roster.
    int get_rank_occupancy(int target_rank) const;
    // One rank up for contribution, within the capacity: {"ok", "reason",
    // "need_challenge", "challenge_success"} (the last two always false).
    // An inner or core rank is handed a free residence of its kind if any.
    Variant try_promote_rank(std::int64_t disciple_id);
    // The living disciple of that rank with the lowest realm, then the lowest
    // cultivation; null when none or without the roster.
    std::shared_ptr<DiscipleData> find_weakest_in_rank(int target_rank) const;
    // Gives the disciple the first free cave (rank 3) or inner yard (rank 2),
    // after releasing what does not fit that rank; false when none is free,
    // the rank is neither, or d is null (residence_uid then stays). The
    // competition screen calls it for each disciple it promotes to 2 or 3.
    bool _assign_available_residence(DiscipleData* d, int target_rank);
    // The monthly adjustment: houses inner and core disciples without their
    // own residence, demotes those for whom none is left. Raises
    // sect_data_changed and disciple_list_changed only when it changed
    // something.
    void _check_and_adjust_residences();

    // --- Competition and output (sect_manager_competition.cpp) ---------------

    // Living disciples of the rank below that reach the target's realm and
    // contribution, best score first: array of {"disciple_id", "name",
    // "rank", "contribution", "realm", "cultivation_exp"}. Empty for a rank
    // without a requirement (only 1 to 4 have one) or without the roster.
    Variant get_qualified_for_competition(int target_rank) const;
    // Free places of the rank by the residences' room (999 for elders),
    // never below 0.
    int get_vacant_slots(int target_rank) const;
    // Promotes the best promote_count candidates: {"ok", "reason", "ranking",
    // "promoted"}. Hands out no residence (the monthly adjustment does).
    Variant hold_competition(int target_rank, int promote_count);

    std::string get_sect_name() const { return sect_name; }
    // Trimmed; an empty name is ignored.
    void set_sect_name(std::string_view new_name);
    bool can_collect_output() const { return can_collect; }
    // Once only: clears the flag, logs and raises sect_data_changed. Credits
    // nothing.
    void collect_monthly_output();

    // --- The `sect` section of the save --------------------------------------

    // {"sect_name", "sect_level", "reputation", "can_collect",
    //  "residence_list"}.
    Variant save_to_dict() const;
    // Replaces the sect's state from a section. Fields of the wrong kind keep
    // the present value (can_collect: true) with a warning; the residences as
    // load_residences reads them. Raises sect_data_changed once at the end.
    void load_from_dict(const Variant& data);
    // The state of a new game: "青云宗", level 1, reputation 0, output
    // collectable, the default residences. Raises sect_data_changed once.
    void reset_sect_state();

    // A named field of a service, as the dictionary of its fields (null when
    // the service is missing), converted; the default when missing or of the
    // wrong kind. Nothing in the game calls them.
    static std::int64_t read_node_int(const Variant* node, std::string_view key, std::int64_t default_val);
    static std::string read_node_string(const Variant* node, std::string_view key, std::string_view default_val);
    static bool read_node_bool(const Variant* node, std::string_view key, bool default_val);
    static Variant read_node_variant(const Variant* node, std::string_view key, const Variant& default_val);

private:
    // A fresh record of that kind with a new uid.
    Variant make_residence(std::string_view res_type);
    // "res_%d_%d" with the counter raised; never one the list already holds.
    std::string next_residence_uid();
    bool uid_in_use(std::string_view uid) const;
    // Index of the first record with that uid, or -1.
    std::int64_t find_residence_index(std::string_view uid) const;
    // Takes a cost that can_afford has accepted.
    void pay(const Variant& cost);
    // A "system" line stamped with the clock's month.
    void log_line(const std::string& text, const Color& color);

    // Ranks (sect_manager_ranks.cpp).
    void _connect_month();
    // Owns his cave (rank 3) or his inner yard (rank 2) through residence_uid.
    bool _has_own_residence(const DiscipleData& d, int rank) const;
    // Frees every cave he masters unless he keeps rank 3, every inner yard he
    // owns unless he keeps rank 2; residence_uid is left alone.
    void _release_residences(const DiscipleData& d, int kept_rank);
    void _demote(DiscipleData& d, int new_rank, std::string_view reason);
    bool _has_free_inner_yard() const;

    Services& _services;
    ScopedConnection _month_connection;
    // Raised for every new uid; not saved and not reset by a load (the time in
    // the uid keeps the uids of different runs apart).
    std::int64_t _uid_seed = 0;
};
