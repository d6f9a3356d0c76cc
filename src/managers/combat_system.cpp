/*
 * Resolves duels by letting two typed units strike in turn, with all randomness drawn from the
 * shared random service. The public entry points prepare the units and meet in one round loop,
 * which is compiled once with logging and once without. Each action changes the units directly:
 * health, mana and cool-downs carry over from round to round. The outcome is taken from the units
 * when the loop ends, and where a log was kept it is packed into a dictionary and raised through
 * combat_result. Plain enemies are derived from their realm alone and can be had as a unit or as
 * combat data.
 */
#include "managers/combat_system.h"

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "data/game_data_tasks.h"
#include "services.h"

namespace {

// A log entry shows whole numbers; the values are bounded by the sides' own
// numbers, but a damaged side must still never make the cast undefined.
std::int64_t whole_part(double value) { return ToolUtils::clamp_real_to_int64(value); }

// Reads the keys that generate_enemy writes, plus an optional id. current_cd is not read from the
// data, so each move enters the duel ready as far as its cool-down goes.
CombatSystemBase::MartialState make_martial_state(const Variant& move) {
    static const Variant kNoId = 0;
    CombatSystemBase::MartialState state;
    // Any kind of id is accepted without a word; only a number is kept.
    state.id = ToolUtils::as_int(ToolUtils::get_dict_safe(move, "id", kNoId, std::nullopt), 0);
    state.name = ToolUtils::get_dict_string(move, "name", state.name);
    state.ratio = ToolUtils::get_dict_float(move, "ratio", state.ratio);
    state.mp_cost = ToolUtils::get_dict_float(move, "mp", state.mp_cost);
    state.cd = ToolUtils::get_dict_int(move, "cd", state.cd);
    state.layer = ToolUtils::get_dict_int(move, "layer", state.layer);
    return state;
}

// A cost equal to the remaining mana still counts as affordable, so a move may drain its user to
// exactly zero.
bool is_ready(const CombatSystemBase::MartialState& m, double mp) { return m.current_cd <= 0 && m.mp_cost <= mp; }

}  // namespace

CombatSystemBase::CombatUnit::CombatUnit(std::string name, double hp, double mp, double atk, double defense,
                                         double hit, double dodge, double crit, double crit_eff)
    : name(std::move(name)),
      hp(hp),
      max_hp(hp),
      mp(mp),
      max_mp(mp),
      atk(atk),
      defense(defense),
      hit(hit),
      dodge(dodge),
      crit(crit),
      crit_eff(crit_eff) {}

// The health and mana given become the maximum as well, so a wounded side enters with its present
// health as its max_hp. Entries of `martials` that are not dictionaries are dropped; a side left
// with no moves uses plain attacks.
CombatSystemBase::CombatUnit CombatSystemBase::make_unit(const Variant& data) {
    using namespace ToolUtils;
    CombatUnit unit(get_dict_string(data, "name", "无名"), get_dict_float(data, "hp", 100.0),
                    get_dict_float(data, "mp", 50.0), get_dict_float(data, "atk", 10.0),
                    get_dict_float(data, "defense", 5.0), get_dict_float(data, "hit", 50.0),
                    get_dict_float(data, "dodge", 10.0), get_dict_float(data, "crit", 5.0),
                    get_dict_float(data, "crit_eff", 150.0));
    for (const Variant& move : get_dict_array(data, "martials")) {
        if (move.is_object()) unit.martial_list.push_back(make_martial_state(move));
    }
    return unit;
}

// Always fights with a log, since the returned dictionary has to contain it whether or not anyone
// listens.
Variant CombatSystemBase::start_combat(const Variant& attacker_data, const Variant& defender_data, int max_rounds) {
    CombatUnit attacker = make_unit(attacker_data);
    CombatUnit defender = make_unit(defender_data);
    Variant log = Variant::array();
    const Outcome outcome = _resolve(attacker, defender, max_rounds, &log);
    Variant result = _result_of(outcome, std::move(log));
    combat_result.emit(result);
    return result;
}

// Takes both units by value, so the caller's originals keep their health, mana and cool-downs. Use
// fight_plain_enemy when the changes should stay on the attacker.
CombatSystemBase::Outcome CombatSystemBase::fight(CombatUnit attacker, CombatUnit defender, int max_rounds) {
    return _fight_in_place(attacker, defender, max_rounds);
}

// The attacker comes back as the duel left him, with health and mana spent, cool-downs running and
// `alive` false after a defeat. A caller who wants a fresh fighter for the next duel must reset
// him first.
CombatSystemBase::Outcome CombatSystemBase::fight_plain_enemy(CombatUnit& attacker, std::string_view enemy_name,
                                                              int realm, int max_rounds) {
    remake_enemy_unit(_plain_enemy, enemy_name, realm);
    return _fight_in_place(attacker, _plain_enemy, max_rounds);
}

CombatSystemBase::Outcome CombatSystemBase::_fight_in_place(CombatUnit& attacker, CombatUnit& defender,
                                                            int max_rounds) {
    // The listener count is read once, before the duel, because the log cannot be added after the
    // fact. The outcome is already a separate copy when the signal is raised, so a listener that
    // starts another duel does not alter what is returned here.
    if (combat_result.handler_count() == 0) return _resolve(attacker, defender, max_rounds, nullptr);
    Variant log = Variant::array();
    const Outcome outcome = _resolve(attacker, defender, max_rounds, &log);
    combat_result.emit(_result_of(outcome, std::move(log)));
    return outcome;
}

CombatSystemBase::Outcome CombatSystemBase::_resolve(CombatUnit& attacker, CombatUnit& defender, int max_rounds,
                                                     Variant* log) {
    // This is where the null test on `log` becomes a compile-time choice. The unlogged variant
    // never dereferences the pointer, so passing null to it is fine; the logged one needs a real
    // array.
    return log != nullptr ? _resolve_as<true>(attacker, defender, max_rounds, log)
                          : _resolve_as<false>(attacker, defender, max_rounds, nullptr);
}

template <bool Logged>
CombatSystemBase::Outcome CombatSystemBase::_resolve_as(CombatUnit& attacker, CombatUnit& defender, int max_rounds,
                                                        Variant* log) {
    int round = 0;
    // The attacker strikes first in each round. With max_rounds of 0 or less nobody acts, and the
    // result shows 0 rounds.
    while (attacker.is_alive() && defender.is_alive() && round < max_rounds) {
        ++round;
        _perform_action<Logged>(attacker, defender, round, log);
        // Leaving here denies a fallen defender his return blow, and the round in which he fell is
        // still counted.
        if (!defender.is_alive()) break;
        _perform_action<Logged>(defender, attacker, round, log);
        if (!attacker.is_alive()) break;
    }
    // Victory depends only on the defender having fallen, which is why reaching the round limit
    // counts for the defender. The health figures are raw: a side at 5 hit for 12 is reported with
    // -7.
    return {!defender.is_alive(), round, attacker.hp, defender.hp};
}

Variant CombatSystemBase::_result_of(const Outcome& outcome, Variant log) {
    Variant result = Variant::object();
    // Room for every key first: a growing dictionary would copy the log.
    result.get_ref<Variant::object_t&>().reserve(5);
    result["winner"] = outcome.attacker_won ? "attacker" : "defender";
    result["rounds"] = outcome.rounds;
    result["log"] = std::move(log);
    result["attacker_hp_left"] = outcome.attacker_hp_left;
    result["defender_hp_left"] = outcome.defender_hp_left;
    return result;
}

// One action runs in a fixed order: dodge, choice of attack, damage, critical roll, health loss,
// cool-downs. The random draws follow that order and some happen only when needed, so moving or
// adding a draw changes what a given random sequence produces.
template <bool Logged>
void CombatSystemBase::_perform_action(CombatUnit& a, CombatUnit& b, int round, Variant* log) {
    // Without a log not even an empty entry is made.
    [[maybe_unused]] std::conditional_t<Logged, Variant, char> entry{};
    if constexpr (Logged) {
        entry = Variant::object();
        // Six is the most keys an entry can get, counting the optional is_crit.
        entry.template get_ref<Variant::object_t&>().reserve(6);
        entry["round"] = round;
        entry["attacker"] = a.name;
    }

    // Only a side quicker than the striker's eye can dodge, and then half the time.
    if (b.dodge > a.hit && _services.random.randf() < 0.5) {
        if constexpr (Logged) {
            entry["action"] = "闪避";
            entry["damage"] = 0;
            log->push_back(std::move(entry));
        }
        return;
    }

    // A ready move is always preferred to a plain attack.
    std::int64_t ready = 0;
    for (const MartialState& m : a.martial_list) ready += is_ready(m, a.mp) ? 1 : 0;

    // Defense has diminishing returns: 200 takes off 200 / 800 = 25%, 600 takes off half, and from
    // 1400 on the cap of 70% holds.
    const double reduction = std::clamp(b.defense / (b.defense + 600.0), 0.0, 0.7);
    double damage = 0.0;
    if (ready == 0) {
        damage = std::max(a.atk * (1.0 - reduction), static_cast<double>(GameData::MIN_DAMAGE));
        if constexpr (Logged) entry["action"] = "普攻";
    } else {
        // The pick-th ready move, in list order.
        std::int64_t pick = std::clamp<std::int64_t>(_services.random.randi_range(0, ready - 1), 0, ready - 1);
        MartialState* chosen = nullptr;
        for (MartialState& m : a.martial_list) {
            if (!is_ready(m, a.mp)) continue;
            if (pick-- == 0) {
                chosen = &m;
                break;
            }
        }
        MartialState& move = *chosen;
        // Each layer adds a fifth of the base ratio. With ratio 1.5, layer 2, attack 100 and a
        // reduction of 0.25 this gives 1.5 * 1.4 * 100 * 0.75 = 157.5. The minimum applies before
        // any critical multiplier.
        damage = std::max(move.ratio * (1.0 + static_cast<double>(move.layer) * 0.2) * a.atk * (1.0 - reduction),
                          static_cast<double>(GameData::MIN_DAMAGE));
        a.mp -= move.mp_cost;
        move.current_cd = move.cd;
        if constexpr (Logged) entry["action"] = move.name.empty() ? std::string(UNNAMED_MOVE_ACTION) : move.name;
    }
    if constexpr (Logged) entry["damage"] = whole_part(damage);

    // The roll covers 0 to 99 and must be below crit: at 5 the values 0 to 4 succeed, at 0 none
    // does, and at 100 all do. A crit_eff of 150 multiplies the damage by 1.5.
    const bool is_crit = static_cast<double>(_services.random.randi_range(0, 99)) < a.crit;
    if (is_crit) damage *= a.crit_eff / 100.0;

    b.hp -= damage;
    if constexpr (Logged) {
        // The log floors health at zero for display, while the unit keeps its true, possibly
        // negative value.
        entry["defender_hp"] = whole_part(std::max(b.hp, 0.0));
        if (is_crit) entry["is_crit"] = true;
        log->push_back(std::move(entry));
    }

    if (b.hp <= 0.0) {
        b.alive = false;
        if constexpr (Logged) {
            // The fall is an entry of its own after the blow, with an `event` key in place of
            // `action`, so a reader of the log must expect both shapes.
            Variant fall = Variant::object();
            fall["round"] = round;
            fall["event"] = fmt::sprintf("%s 战败", b.name);
            log->push_back(std::move(fall));
        }
    }

    // The move just used counts down too: cool-down 1 is ready for the next action.
    for (MartialState& m : a.martial_list) {
        // A move with cool-down 3 is set to 3 and drops to 2 in the same action, so it sits out
        // two further completed actions before it can be picked again.
        if (m.current_cd > 0) --m.current_cd;
    }
}

CombatSystemBase::CombatUnit CombatSystemBase::make_enemy_unit(const std::string& name, int realm, bool has_martials) {
    // The zeros are placeholders; remake_enemy_unit overwrites all of them, which keeps the enemy
    // formulas in one place.
    CombatUnit enemy(std::string(), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    remake_enemy_unit(enemy, name, realm, has_martials);
    return enemy;
}

// Has to set every field of the unit, because the same one is reused from duel to duel; a field
// added to CombatUnit needs a line here too. At realm 3 the enemy has hit 36, dodge 8, crit 3 and
// crit_eff 133, while health, mana, attack and defense scale with the realm's boost.
void CombatSystemBase::remake_enemy_unit(CombatUnit& unit, std::string_view name, int realm, bool has_martials) {
    const double boost = GameData::realm_boost(realm);
    const double r = static_cast<double>(realm);
    unit.name.assign(name);
    unit.hp = unit.max_hp = 50.0 * boost;
    unit.mp = unit.max_mp = 25.0 * boost;
    unit.atk = 5.0 * boost;
    unit.defense = 3.0 * boost;
    unit.hit = 30.0 + r * 2.0;
    unit.dodge = 5.0 + r;
    unit.crit = r;
    unit.crit_eff = 130.0 + r;
    // Without this an enemy beaten in the last duel would still count as fallen, and the next duel
    // would end in round 0.
    unit.alive = true;
    if (!has_martials) {
        unit.martial_list.clear();
        return;
    }
    // One fresh move in the list's own storage.
    unit.martial_list.resize(1);
    MartialState& move = unit.martial_list.front();
    // Resetting to the defaults leaves a move with ratio 1, no cost, no cool-down and layer 0. It
    // is therefore always ready and hits exactly as hard as a plain attack.
    move = MartialState{};
    move.name.assign(PLAIN_ENEMY_MOVE);
}

Variant CombatSystemBase::generate_enemy(const std::string& name, int realm, int rank, bool has_martials) const {
    (void)rank;  // a bandit is as strong as his realm, whatever rank he is met at
    // Goes through the unit so that both forms of the enemy share the same numbers. The keys are
    // those make_unit reads, so the dictionary can be passed to start_combat as a side.
    const CombatUnit unit = make_enemy_unit(name, realm, has_martials);
    Variant enemy = Variant::object();
    enemy["name"] = unit.name;
    enemy["hp"] = unit.max_hp;
    enemy["mp"] = unit.max_mp;
    enemy["atk"] = unit.atk;
    enemy["defense"] = unit.defense;
    enemy["hit"] = unit.hit;
    enemy["dodge"] = unit.dodge;
    enemy["crit"] = unit.crit;
    enemy["crit_eff"] = unit.crit_eff;
    Variant martials = Variant::array();
    for (const MartialState& m : unit.martial_list) {
        Variant move = Variant::object();
        move["name"] = m.name;
        move["ratio"] = m.ratio;
        move["mp"] = m.mp_cost;
        move["cd"] = m.cd;
        move["layer"] = m.layer;
        martials.push_back(std::move(move));
    }
    enemy["martials"] = std::move(martials);
    return enemy;
}
