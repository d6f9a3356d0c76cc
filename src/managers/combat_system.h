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
class CombatSystemBase {
public:
    // One move of a side during a duel.
    struct MartialState {
        Variant id = 0;
        std::string name = "基础剑法";
        double ratio = 1.0;
        double mp_cost = 0.0;
        std::int64_t cd = 0;
        std::int64_t current_cd = 0;
        std::int64_t layer = 0;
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
    };

    // Shown for a move that has no name.
    static constexpr std::string_view UNNAMED_MOVE_ACTION = "武技";

    explicit CombatSystemBase(Services& services) : _services(services) {}
    void start() {}

    // Fights the duel out within the call and answers {"winner" ("attacker" or
    // "defender"), "rounds", "log", "attacker_hp_left", "defender_hp_left"};
    // raises combat_result with the same dictionary. With both sides standing
    // at the round limit the defender wins.
    Variant start_combat(const Variant& attacker_data, const Variant& defender_data, int max_rounds = 50);

    // The combat data of a plain enemy of that realm, with the one move
    // "基础攻击" when has_martials. The rank does not change the enemy.
    Variant generate_enemy(const std::string& name, int realm, int rank, bool has_martials = true) const;

    // A side made from its combat data; missing values take the defaults.
    static CombatUnit make_unit(const Variant& data);

    // Raised once at the end of every duel.
    Signal<const Variant&> combat_result;

private:
    // Side `a` acts on side `b` in round `round`; appends its log entries.
    void _perform_action(CombatUnit& a, CombatUnit& b, int round, Variant& log);

    Services& _services;
};
