#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/signal.h"
#include "common/variant.h"

class Services;

// The turn-based duel resolver. Two sides, given as combat data (name, hp,
// mp, atk, defense, hit, dodge, crit, crit_eff, martials), strike in turn
// until one falls or the round limit is reached. It keeps nothing between
// duels and writes nothing back: health lost in a duel goes nowhere.
//
// The duel itself works on typed units. The dictionary forms (start_combat,
// generate_enemy, make_unit) are made on top of it for the callers that hand
// sides over as combat data; a caller that already has the numbers (the
// monthly training) makes its units directly and fights them with `fight`,
// which builds the log and the result dictionary only for a listener of
// combat_result.
class CombatSystemBase {
public:
    // One move of a side during a duel. The id is carried along for the
    // caller; the duel never reads it.
    struct MartialState {
        std::int64_t id = 0;
        std::string name = "基础剑法";
        double ratio = 1.0;
        double mp_cost = 0.0;
        std::int64_t cd = 0;
        std::int64_t current_cd = 0;
        std::int64_t layer = 0;

        bool operator==(const MartialState&) const = default;
    };

    // One side during a duel. Health and mana fill both the current and the
    // start field.
    struct CombatUnit {
        CombatUnit(std::string name, double hp, double mp, double atk, double defense, double hit, double dodge,
                   double crit, double crit_eff);

        std::string name;
        double hp = 0.0;
        double max_hp = 0.0;
        double mp = 0.0;
        double max_mp = 0.0;
        double atk = 0.0;
        double defense = 0.0;
        double hit = 0.0;
        double dodge = 0.0;
        double crit = 0.0;
        double crit_eff = 0.0;
        std::vector<MartialState> martial_list;
        bool alive = true;

        bool is_alive() const { return hp > 0.0 && alive; }
        bool operator==(const CombatUnit&) const = default;
    };

    // What a duel comes to, without its log.
    struct Outcome {
        bool attacker_won = false;
        int rounds = 0;
        double attacker_hp_left = 0.0;
        double defender_hp_left = 0.0;
    };

    // Shown for a move that has no name.
    static constexpr std::string_view UNNAMED_MOVE_ACTION = "武技";
    // The one move of a plain enemy.
    static constexpr std::string_view PLAIN_ENEMY_MOVE = "基础攻击";

    explicit CombatSystemBase(Services& services) : _services(services) {}
    void start() {}

    // Fights the duel out within the call and answers {"winner" ("attacker" or
    // "defender"), "rounds", "log", "attacker_hp_left", "defender_hp_left"};
    // raises combat_result with the same dictionary. With both sides standing
    // at the round limit the defender wins.
    Variant start_combat(const Variant& attacker_data, const Variant& defender_data, int max_rounds = 50);

    // The same duel between two units made by the caller. The result
    // dictionary, log included, is built and raised with combat_result only
    // when someone listens; nobody else could see it.
    Outcome fight(CombatUnit attacker, CombatUnit defender, int max_rounds = 50);
    // The same duel of the caller's unit, as the attacker, against the plain
    // enemy of that realm with his one move. The caller's unit is fought in
    // place, and the enemy is remade each time in a unit kept for it, so a
    // month of such duels makes no enemy from scratch.
    Outcome fight_plain_enemy(CombatUnit& attacker, std::string_view enemy_name, int realm, int max_rounds = 50);

    // The combat data of a plain enemy of that realm, with the one move
    // "基础攻击" when has_martials. The rank does not change the enemy.
    Variant generate_enemy(const std::string& name, int realm, int rank, bool has_martials = true) const;
    // The same enemy as a unit.
    static CombatUnit make_enemy_unit(const std::string& name, int realm, bool has_martials = true);
    // Remakes `unit` as that enemy, reusing its storage.
    static void remake_enemy_unit(CombatUnit& unit, std::string_view name, int realm, bool has_martials = true);

    // A side made from its combat data; missing values take the defaults.
    static CombatUnit make_unit(const Variant& data);

    // Raised once at the end of every duel.
    Signal<const Variant&> combat_result;

private:
    // The duel proper; appends the log entries to `log` unless it is null.
    Outcome _resolve(CombatUnit& attacker, CombatUnit& defender, int max_rounds, Variant* log);
    // The duel with the logging decided at compile time: a duel nobody
    // watches builds no entry at all.
    template <bool Logged>
    Outcome _resolve_as(CombatUnit& attacker, CombatUnit& defender, int max_rounds, Variant* log);
    // Side `a` acts on side `b` in round `round`; with Logged, appends its log
    // entries to `log`.
    template <bool Logged>
    void _perform_action(CombatUnit& a, CombatUnit& b, int round, Variant* log);
    // fight() of two units the caller keeps.
    Outcome _fight_in_place(CombatUnit& attacker, CombatUnit& defender, int max_rounds);
    // The result dictionary of a duel that was fought with a log.
    static Variant _result_of(const Outcome& outcome, Variant log);

    Services& _services;
    // The enemy of fight_plain_enemy, remade before every duel; nothing of
    // one duel is left in it for the next.
    CombatUnit _plain_enemy{std::string(), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
};
