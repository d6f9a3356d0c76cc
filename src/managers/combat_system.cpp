#include "managers/combat_system.h"

#include <algorithm>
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

CombatSystemBase::MartialState make_martial_state(const Variant& move) {
    static const Variant kNoId = 0;
    CombatSystemBase::MartialState state;
    state.id = ToolUtils::get_dict_safe(move, "id", kNoId, std::nullopt);
    state.name = ToolUtils::get_dict_string(move, "name", state.name);
    state.ratio = ToolUtils::get_dict_float(move, "ratio", state.ratio);
    state.mp_cost = ToolUtils::get_dict_float(move, "mp", state.mp_cost);
    state.cd = ToolUtils::get_dict_int(move, "cd", state.cd);
    state.layer = ToolUtils::get_dict_int(move, "layer", state.layer);
    return state;
}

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

Variant CombatSystemBase::start_combat(const Variant& attacker_data, const Variant& defender_data, int max_rounds) {
    CombatUnit attacker = make_unit(attacker_data);
    CombatUnit defender = make_unit(defender_data);
    Variant log = Variant::array();

    int round = 0;
    while (attacker.is_alive() && defender.is_alive() && round < max_rounds) {
        ++round;
        _perform_action(attacker, defender, round, log);
        if (!defender.is_alive()) break;
        _perform_action(defender, attacker, round, log);
        if (!attacker.is_alive()) break;
    }

    Variant result = Variant::object();
    result["winner"] = defender.is_alive() ? "defender" : "attacker";
    result["rounds"] = round;
    result["log"] = std::move(log);
    result["attacker_hp_left"] = attacker.hp;
    result["defender_hp_left"] = defender.hp;
    combat_result.emit(result);
    return result;
}

void CombatSystemBase::_perform_action(CombatUnit& a, CombatUnit& b, int round, Variant& log) {
    Variant entry = Variant::object();
    entry["round"] = round;
    entry["attacker"] = a.name;

    // Only a side quicker than the striker's eye can dodge, and then half the time.
    if (b.dodge > a.hit && _services.random.randf() < 0.5) {
        entry["action"] = "闪避";
        entry["damage"] = 0;
        log.push_back(std::move(entry));
        return;
    }

    // A ready move is always preferred to a plain attack.
    std::vector<std::size_t> ready;
    for (std::size_t i = 0; i < a.martial_list.size(); ++i) {
        const MartialState& m = a.martial_list[i];
        if (m.current_cd <= 0 && m.mp_cost <= a.mp) ready.push_back(i);
    }

    const double reduction = std::clamp(b.defense / (b.defense + 600.0), 0.0, 0.7);
    double damage = 0.0;
    if (ready.empty()) {
        damage = std::max(a.atk * (1.0 - reduction), static_cast<double>(GameData::MIN_DAMAGE));
        entry["action"] = "普攻";
    } else {
        const auto pick = _services.random.randi_range(0, static_cast<std::int64_t>(ready.size()) - 1);
        const std::size_t index = ready[static_cast<std::size_t>(std::clamp<std::int64_t>(
            pick, 0, static_cast<std::int64_t>(ready.size()) - 1))];
        MartialState& move = a.martial_list[index];
        damage = std::max(move.ratio * (1.0 + static_cast<double>(move.layer) * 0.2) * a.atk * (1.0 - reduction),
                          static_cast<double>(GameData::MIN_DAMAGE));
        a.mp -= move.mp_cost;
        move.current_cd = move.cd;
        entry["action"] = move.name.empty() ? std::string(UNNAMED_MOVE_ACTION) : move.name;
    }
    entry["damage"] = whole_part(damage);

    const bool is_crit = static_cast<double>(_services.random.randi_range(0, 99)) < a.crit;
    if (is_crit) damage *= a.crit_eff / 100.0;

    b.hp -= damage;
    entry["defender_hp"] = whole_part(std::max(b.hp, 0.0));
    if (is_crit) entry["is_crit"] = true;
    log.push_back(std::move(entry));

    if (b.hp <= 0.0) {
        b.alive = false;
        Variant fall = Variant::object();
        fall["round"] = round;
        fall["event"] = fmt::sprintf("%s 战败", b.name);
        log.push_back(std::move(fall));
    }

    // The move just used counts down too: cool-down 1 is ready for the next action.
    for (MartialState& m : a.martial_list) {
        if (m.current_cd > 0) --m.current_cd;
    }
}

Variant CombatSystemBase::generate_enemy(const std::string& name, int realm, int rank, bool has_martials) const {
    (void)rank;  // a bandit is as strong as his realm, whatever rank he is met at
    const double boost = GameData::realm_boost(realm);
    const double r = static_cast<double>(realm);
    Variant enemy = Variant::object();
    enemy["name"] = name;
    enemy["hp"] = 50.0 * boost;
    enemy["mp"] = 25.0 * boost;
    enemy["atk"] = 5.0 * boost;
    enemy["defense"] = 3.0 * boost;
    enemy["hit"] = 30.0 + r * 2.0;
    enemy["dodge"] = 5.0 + r;
    enemy["crit"] = r;
    enemy["crit_eff"] = 130.0 + r;
    Variant martials = Variant::array();
    if (has_martials) {
        Variant move = Variant::object();
        move["name"] = "基础攻击";
        move["ratio"] = 1.0;
        move["mp"] = 0.0;
        move["cd"] = 0;
        move["layer"] = 0;
        martials.push_back(std::move(move));
    }
    enemy["martials"] = std::move(martials);
    return enemy;
}
