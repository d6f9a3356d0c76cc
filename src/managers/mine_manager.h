#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/color.h"
#include "common/signal.h"
#include "common/variant.h"

class Services;
struct DiscipleData;
namespace GameData {
struct MineConfig;
}

// The sect's spirit-stone mines. The player pays a fee to explore; each
// exploration finds one mine of a drawn type, held at first by another sect or
// by beasts. A disciple sent to a mine takes it for the sect and stays as its
// guard; a guard below the mine's realm requirement risks being beaten, hurt
// or killed, at the attempt and every month after. Once a month the guarded
// mines yield, the sect's mines run down their working life, and worked-out
// mines give a last yield and disappear. Saved as the `mine` section.
//
// A mine record is a dictionary {mine_uid, mine_type, owner, guarded,
// guard_disciple_id, months_remaining, total_months}. The records keep the
// order in which they were found (after a load, the order of the saved
// section); the monthly walk and every listing follow it.
//
// Guards: every status change goes through set_disciple_status of the roster,
// and nothing here touches the status of a dead record (a guard who falls is
// marked dead through the roster's DEAD status and stays in it as a dead
// record, and the roster frees whatever else still names him). Since statuses
// are not saved, a load posts the named guards again (see restore_data).
//
// Exploration, guards and queries (mine_manager_explore.cpp); monthly
// settlement and saved state (mine_manager_settle.cpp).
class MineManagerBase {
public:
    // Type key -> whole number, in the order the keys were first set.
    using TypeCounts = std::vector<std::pair<std::string, std::int64_t>>;

    // Counters read from a save are kept within this: far beyond any game,
    // and well inside what the JSON reader's reals hold exactly.
    static constexpr std::int64_t MAX_COUNT = 1'000'000'000'000'000;

    explicit MineManagerBase(Services& services) : _services(services) {}
    // Sets both counter maps to 0 for the four mine types.
    void start();

    // ---- Events -----------------------------------------------------------
    // (mine_uid, mine_type, guard_disciple_id, loss_info {damage_level,
    // heal_months, is_dead}): a disciple was beaten off or raided.
    Signal<std::string, std::string, std::int64_t, Variant> mine_raided;
    // (mine_uid, old_owner, new_owner): on every taking (also when the sect
    // owned the mine already) and on every raid.
    Signal<std::string, std::string, std::string> mine_owner_changed;
    // (mine_uid, mine_type).
    Signal<std::string, std::string> mine_exhausted;
    // (disciple_id, mine_uid, is_guarding).
    Signal<std::int64_t, std::string, bool> mine_guard_changed;

    // ---- Counters, read directly ------------------------------------------
    // The serial number the next mine of a type gets.
    TypeCounts mine_type_counters;
    // How many mines of a type have been worked out.
    TypeCounts exhausted_counts;
    // The value under a type key; 0 when the key is absent.
    static std::int64_t count_of(const TypeCounts& counts, std::string_view type);

    // ---- Exploration and guards (mine_manager_explore.cpp) ----------------
    // Pays the fee and finds one mine: {"ok", "reason", "mine_uid",
    // "mine_type"} (uid and type empty on failure). The fee stays paid when
    // no type is left to find.
    Variant explore_new_mine();
    // Takes the mine with an idle disciple and posts him as its guard:
    // {"ok", "reason", "seized", "damage_info"} (damage_info empty unless the
    // attempt was beaten off). On a mine that already has a guard the old one
    // is withdrawn (as remove_guard does) when the new one takes the post; a
    // beaten-off attempt leaves him where he is. So no disciple is ever left
    // posted to a mine that names someone else.
    Variant assign_guard(std::string_view mine_uid, std::int64_t disciple_id);
    // Withdraws that guard from that mine; the mine stays the sect's. False
    // for an unknown mine, a mine the sect does not hold, another guard, or
    // no roster.
    bool remove_guard(std::string_view mine_uid, std::int64_t disciple_id);
    // The first mine, in order, that names the disciple as its guard; "" for
    // none.
    std::string find_guarded_mine(std::int64_t disciple_id) const;
    // Clears the mine's guard post without touching the guard's status: he
    // has died, left the roster, or holds another post. The mine stays with
    // its owner; mine_guard_changed(false) follows. False for an unknown
    // mine or one without a guard.
    bool drop_guard(std::string_view mine_uid);

    // ---- Queries ----------------------------------------------------------
    // Deep copies of every record, in order.
    Variant get_all_mines() const;
    // A deep copy of one record; an empty dictionary for an unknown uid.
    Variant get_mine(std::string_view mine_uid) const;
    // {"total", "player_owned", "sect_owned", "beast_owned", "exhausted_total"}.
    Variant get_mine_stats() const;
    // [{"disciple_id", "mine_uid", "mine_type", "mine_owner"}] for every
    // guarded mine with a guard id of 0 or more.
    Variant get_all_guards() const;
    // Idle disciples of the roster; 0 without one.
    int get_idle_disciple_count() const;

    // ---- Monthly settlement and saved state (mine_manager_settle.cpp) -----
    // One month, whatever the months of the notice: {"produced_ling_shi",
    // "produced_items" [{item_id, amount}], "raids" [{mine_uid, mine_type,
    // disciple_id, damage_info}], "exhausted" [uid]}.
    Variant monthly_settle();
    // {"mine_instances", "mine_type_counters", "exhausted_counts"}.
    Variant get_save_data() const;
    // Replaces every mine and counter. Entries that are not dictionaries are
    // skipped with a "[读档]" warning. Afterwards each counter lies above
    // every serial in use, so exploring never reuses a uid; each named guard
    // who is in the roster, alive and idle is posted again (MINE_GUARD), and
    // the post of one who is missing, dead or otherwise busy is freed. The
    // guards of the replaced state who still stand at their posts are
    // released first.
    void restore_data(const Variant& data);

private:
    using DisciplePtr = std::shared_ptr<DiscipleData>;
    // A record and the uid it is kept under (the key of the saved section).
    struct Mine {
        std::string uid;
        Variant record;
    };
    using MinePtr = std::shared_ptr<Mine>;

    std::shared_ptr<Mine> _find(std::string_view mine_uid) const;
    static std::int64_t& _count_ref(TypeCounts& counts, std::string_view type);
    void _reset_counters();

    // The type's name for the log; "矿场" for a type without a row.
    static std::string _mine_name(const GameData::MineConfig* cfg);
    // The highest realm among the living disciples, 0 with none.
    int _best_living_realm() const;

    // Posts the disciple as the mine's guard: owner "player", the events and
    // the taking line.
    void _seize(const MinePtr& mine, const DisciplePtr& d, const GameData::MineConfig* cfg);
    // A blow of the mine's damage level: the death draw (when the level has a
    // death chance), the status change and the injury or death line. A
    // disciple who neither falls nor needs rest leaves MINE_GUARD for idle.
    // Answers the damage dictionary {damage_level, heal_months, is_dead}.
    Variant _strike(const DisciplePtr& d, const GameData::MineConfig* cfg);
    // Clears the mine's guard; a guard who is in the roster, alive and still
    // in MINE_GUARD becomes idle. With `announce`, mine_guard_changed(false)
    // follows for a guard found alive in the roster.
    void _release_guard(Mine& mine, bool announce);

    // Stamped with the clock's month, type "system".
    void _log(const std::string& text, const Color& color) const;

    // restore_data's steps.
    void _release_posted_guards();
    void _raise_counters_above_serials();
    void _repost_guards();

    Services& _services;
    // Order of discovery.
    std::vector<MinePtr> _mines;
};
