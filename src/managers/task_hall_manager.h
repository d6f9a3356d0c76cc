#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/color.h"
#include "common/signal.h"
#include "common/variant.h"
#include "disciple/disciple_data.h"
#include "managers/combat_system.h"

class Services;

// The task hall: one pool of posted tasks, chores for the chore rank and
// battle tasks for everybody above it. Once a month it decides the battles
// that fall due, settles finished tasks, strikes stale unassigned ones, posts
// new ones as its level allows and sends idle disciples out on what is left,
// the ones with the least contribution first. Nobody picks disciples by hand.
//
// Task records are dictionaries with text keys (task_id, template_id,
// task_type, name, desc, battle, reward_shi, contribution, base_duration,
// target_disciple_id, finish_month, generate_month, hall_lv; chores add
// task_unique_loot and rare_drop_rate, battle tasks the enemy's tags,
// realm_req, fail_rate, cooldown and drop_probs; an assignment adds
// battle_month, battle_executed, battle_result, disciple_name and
// actual_duration). Every field is read through the typed readers, since a
// record that went through a save comes back with reals.
//
// The hall keeps its own record of whom it sent: a disciple named on an
// assigned task is never given a second one (a recall makes him idle in the
// roster, but the task still names him), and a settlement or an abandon only
// touches the status of a living disciple who is still out on that task.
// Dead records count as gone.
class TaskHallManagerBase {
public:
    using DisciplePtr = std::shared_ptr<DiscipleData>;

    // Months and rewards read from a save are kept within these, so that the
    // month arithmetic and the purse can never overflow.
    static constexpr std::int64_t MAX_TASK_MONTHS = 1200;
    static constexpr std::int64_t MAX_TASK_REWARD = 1'000'000'000'000;
    static constexpr std::int64_t MAX_LOOT_WEIGHT = 1'000'000'000;
    // Id counters above this could not come back exactly through the save
    // text, which carries every number as a real.
    static constexpr std::int64_t MAX_TASK_COUNTER = std::int64_t{1} << 53;

    explicit TaskHallManagerBase(Services& services) : _services(services) {}
    // Builds the realm distribution and subscribes the monthly pass.
    void start();

    // After every change a screen shows: an upgrade, an abandon, each monthly
    // pass, each restore.
    Signal<> task_updated;
    // Once per settled task.
    Signal<std::string, bool> task_completed;

    // ---- Pool and hall level (task_hall_pool.cpp) --------------------------

    // A deep copy of the pool, in pool order.
    Variant get_task_pool() const;
    std::int64_t get_hall_level() const { return _task_hall_level; }
    // store_max of the current level; 10 without a row.
    std::int64_t get_store_max() const;
    // upgrade_cost of that level; 0 without a row.
    static std::int64_t get_upgrade_cost(std::int64_t lv);
    // Raises the level by one when the sect can pay for it.
    bool upgrade_hall();
    // Strikes a task, assigned or not, from the pool.
    bool abandon_task(std::string_view task_id);
    // Reach the pool through the context's hall: "" (or an empty dictionary)
    // for an index or id not in the pool, or without a hall.
    static std::string get_task_id_by_index(const Services& services, std::int64_t idx);
    static Variant get_task_by_id(const Services& services, std::string_view task_id);
    // [{min_realm, max_realm, count}], one entry per battle realm range.
    Variant get_realm_distribution() const;
    // The idle caches as last refreshed (before that refresh's assignments):
    // idle living disciples of the chore rank, and of the ranks above it,
    // leaving out anyone an assigned task still names.
    std::int64_t get_idle_zayi_count() const { return static_cast<std::int64_t>(_idle_zayi.size()); }
    std::int64_t get_idle_official_count() const { return static_cast<std::int64_t>(_idle_official.size()); }

    // ---- Enemies, combat data, battles, drops (task_hall_battle.cpp) -------

    // The enemy of a battle task as combat data (name, hp, mp, atk, defense,
    // hit, dodge, crit, crit_eff, martials), without moves; the same every
    // time for the same task.
    static Variant generate_enemy_from_task(const Variant& t);
    // What the task hall screen shows for a battle task: the same enemy.
    Variant get_enemy_preview_data(const Variant& t) const { return generate_enemy_from_task(t); }
    // The disciple's final attributes and moves; an empty dictionary for no
    // disciple. Moves by library id are looked up in the record's context.
    static Variant disciple_to_combat_data(const DiscipleData* d);
    // The disciple as a duel's unit: the values and moves of his combat data,
    // without the dictionary.
    static CombatSystemBase::CombatUnit disciple_to_combat_unit(const DiscipleData& d);
    // The same unit written over `unit`, reusing its storage (the name, the
    // move list and the moves' names), for a caller that fights one duel
    // after another.
    static void fill_combat_unit(const DiscipleData& d, CombatSystemBase::CombatUnit& unit);
    // atk x hp x (1 + crit x 0.01) of one side.
    static double combat_power(const Variant& combat_data);
    // The disciple's chance of winning a task battle, held in 0.1..0.95.
    static double win_chance(const Variant& disciple_data, const Variant& enemy_data);

    // The monthly pass's battle decision (true when won; a missing or dead
    // disciple loses without a draw) and its rare-drop roll for a task that
    // succeeded (the disciple may be gone).
    bool _execute_task_battle(const Variant& t, const DiscipleData* d);
    void _roll_rare_drop(const Variant& t, const DiscipleData* d);

    // ---- Monthly pass (task_hall_settle.cpp) --------------------------------

    // The handler of month_changed: one pass for the month total_months,
    // however many months the notice carries.
    void on_month_changed(std::int64_t total_months, double delta_months);

    // The ids of the tasks that name the disciple, in pool order.
    std::vector<std::string> find_tasks_of(std::int64_t disciple_id) const;
    // Takes the named disciple off the task without touching his status (he
    // has died, left the roster, or holds another post): the task is
    // unassigned again, and the next pass gives it out anew. False for an
    // unknown or unassigned task, and for a task the pass is settling right
    // now (it leaves the pool when the settling is done).
    bool drop_assignee(std::string_view task_id);

    // ---- Save section `tasks` (task_hall_save.cpp) --------------------------

    // {_task_pool, _task_id_counter, _task_hall_level}.
    Variant get_save_data() const;
    // Replaces the pool, counter and level; every entry and number is
    // checked, a malformed one skipped (or its field dropped) with a "[读档]"
    // warning. Tasks that were under way come back unassigned and are given
    // out again at once.
    void restore_data(const Variant& data);

private:
    // The task back in the pool with nobody on it.
    static void _unassign(Variant& task);
    struct RealmBucket {
        std::int64_t min_realm = 0;
        std::int64_t max_realm = 0;
        std::int64_t count = 0;
    };

    // One idle cache: its disciples in the order the roster lists them, with
    // what the assignment reads of each side by side, put in order by
    // contribution (lowest first, the roster's order among equals) only as
    // far as the assignment reads it: a month's few tasks look at the first
    // few of thousands. Records are held by plain pointer, filled and read
    // within one pass inside the roster's bulk mode, where no record leaves
    // the roster; between passes only the size is kept.
    class IdleCache {
    public:
        struct Entry {
            std::int64_t contribution;
            std::size_t at;  // place in the roster's list, for equal contributions
            DiscipleData* record;
            int realm;
            bool taken;  // given a task by this pass
        };

        // Starts a fill.
        void clear() {
            _entries.clear();
            _ordered = 0;
        }
        void add(DiscipleData& d) { _entries.push_back({d.contribution, _entries.size(), &d, d.realm, false}); }
        // Disciples of the last fill, and of those still held.
        std::size_t size() const { return _size; }
        std::size_t held() const { return _entries.size(); }
        // Ends a fill.
        void seal() { _size = _entries.size(); }
        // The k-th disciple in contribution order, k below held().
        Entry& nth(std::size_t k) {
            if (k >= _ordered) _order_through(k + 1);
            return _entries[k];
        }
        // Lets go of the records once the pass is done with them.
        void release() { clear(); }

    private:
        void _order_through(std::size_t count);
        std::vector<Entry> _entries;
        std::size_t _ordered = 0;  // entries before this are in their final place
        std::size_t _size = 0;
    };

    // A chore: task type "zayi", or a record without a type; anything else is
    // a battle task.
    static bool _is_chore(const Variant& t);

    // Pool.
    Variant _generate_zayi_task(std::int64_t cur_month);
    Variant _generate_battle_task(std::int64_t cur_month);
    void _post_monthly_tasks(std::int64_t cur_month);
    void _expire_tasks(std::int64_t cur_month);
    // Index of the first task with that id, or -1.
    std::int64_t _find_task_index(std::string_view task_id) const;

    // Pass.
    void _run_early_battles(std::int64_t month);
    void _settle_finished_tasks();
    void _refresh_idle_caches();
    void _assign_idle_disciples();
    void _give_task(Variant& task, const DiscipleData& d);
    // The roster's living record of that id, or null (dead records count as
    // gone).
    DisciplePtr _living_disciple(std::int64_t disciple_id) const;
    // True when a living disciple is still out on the task that names him.
    bool _still_on_task(const DiscipleData& d) const;
    void _log_task(const std::string& text, const Color& color) const;
    std::int64_t _clock_months() const;

    // Restore.
    bool _sanitize_restored_task(Variant& task) const;

    Services& _services;
    Variant _task_pool = Variant::array();
    std::int64_t _task_id_counter = 0;
    std::int64_t _task_hall_level = 1;
    std::vector<RealmBucket> _realm_distribution;
    // The distribution entry of each realm from 0 up, -1 for a realm no
    // entry holds: the refresh looks a realm up for every idle disciple.
    std::vector<int> _bucket_of_realm;
    IdleCache _idle_zayi;
    IdleCache _idle_official;
    // True while the finished tasks are being settled.
    bool _settling_finished = false;
    ScopedConnection _month_connection;
};
