#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/color.h"
#include "common/signal.h"
#include "common/variant.h"

class Services;

// The sect's own state. For now: the residences (bare houses, outer
// dormitories, inner yards and caves) and the player's operations on them.
// Ranks, promotion, the competition and the `sect` save section build on this.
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
    // Fills the default residences and raises sect_data_changed once.
    void start();

    // After every change of the sect's state and after every load.
    Signal<> sect_data_changed;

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
    // Empties the list and fills it with the default set (one bare house, two
    // outer dormitories, one inner yard, one cave). Raises nothing.
    void reset_residences();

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

    Services& _services;
    // Raised for every new uid; not saved and not reset by a load (the time in
    // the uid keeps the uids of different runs apart).
    std::int64_t _uid_seed = 0;
};
