// Battle tasks: the enemy of a task, a disciple's combat data, the win chance
// and the rare drops of a task that succeeded.

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "data/game_data_items.h"
#include "data/game_data_skills.h"
#include "data/game_data_tasks.h"
#include "data/palette.h"
#include "data/physique_config.h"
#include "data/talent_config.h"
#include "managers/log_manager.h"
#include "managers/martial_skill_manager.h"
#include "managers/resource_manager.h"
#include "managers/task_hall_manager.h"
#include "services.h"

namespace {

namespace A = GameData::ATTR;

// The eight fighting values, in the order of the combat data's keys.
constexpr std::array<int, 8> kCombatAttrs{A::HP, A::MP, A::ATK, A::DEF, A::HIT, A::DODGE, A::CRIT, A::CRIT_EFF};
// Runs parallel to kCombatAttrs: index i means the same value in both. The fixed indexes v[0] to
// v[7] further down rely on this order as well, so a reordering must touch all of them together.
constexpr std::array<const char*, 8> kCombatKeys{"hp", "mp", "atk", "defense", "hit", "dodge", "crit", "crit_eff"};

// The bounds of held_win_chance: even a hopeless fight is won one time in ten, and even an
// overwhelming one is lost one time in twenty.
constexpr double kMinWinChance = 0.1;
constexpr double kMaxWinChance = 0.95;
// The order in which the grades are rolled. The first hit ends the rolling, so earlier grades take
// precedence: with chances of 0.1 for shen and 0.2 for xian, xian drops in 0.9 x 0.2 = 18% of
// cases.
constexpr std::array<std::string_view, 4> kDropGrades{"shen", "xian", "ling", "fan"};

// Position of an attribute among the eight, or -1 for one that plays no part
// in a fight (comprehension, lifespan, cultivation speed).
int combat_slot(int attr) {
    for (std::size_t i = 0; i < kCombatAttrs.size(); ++i) {
        if (kCombatAttrs[i] == attr) return static_cast<int>(i);
    }
    return -1;
}

// Adds flat amounts. A null row changes nothing, so the result of a lookup can be passed in
// unchecked, and bonuses to attributes outside the eight are skipped.
void add_trait_bonuses(std::array<double, 8>& values, const TraitRow* row) {
    if (row == nullptr) return;
    for (const auto& bonus : row->attrs) {
        const int slot = combat_slot(bonus.attr);
        if (slot >= 0) values[static_cast<std::size_t>(slot)] += bonus.amount;
    }
}

Variant combat_data(const std::string& name, const std::array<double, 8>& values, Variant martials) {
    Variant out = Variant::object();
    out["name"] = name;
    for (std::size_t i = 0; i < kCombatKeys.size(); ++i) out[kCombatKeys[i]] = values[i];
    out["martials"] = std::move(martials);
    return out;
}

// The fighting values of a disciple, in the order of kCombatAttrs.
std::array<double, 8> combat_values(const DiscipleData& d) {
    std::array<double, 8> v{};
    for (std::size_t i = 0; i < kCombatAttrs.size(); ++i) v[i] = d.calc_final_attr(kCombatAttrs[i]);
    return v;
}

// The move one entry of a disciple's martial_skills gives him.
struct EntryMove {
    // A view into the catalogue row or library record, not a copy. It must be used while that
    // source is alive; move_dict and fill_combat_unit both copy the text at once.
    std::string_view name;
    double ratio = 1.0;
    std::int64_t mp = 0;
    std::int64_t cd = 0;
    std::int64_t layer = 0;
};

// Nothing for an entry whose id finds nothing.
std::optional<EntryMove> move_of_entry(const DiscipleData& d, const SkillEntry& entry) {
    // The layer is the disciple's own progress and comes from his entry in both cases, while the
    // other numbers come from the move's definition.
    const std::int64_t layer = entry.layer;
    if (!entry.from_library) {
        // A catalogue id, as the scripture pavilion writes it.
        const auto* row = entry.martial_row();
        if (row == nullptr) return std::nullopt;
        return EntryMove{row->name, row->ratio, row->mp, row->cd, layer};
    }
    if (entry.library_id() < 0) return std::nullopt;
    // A record without services, or services without a library, yields no move instead of failing,
    // so the disciple simply fights without it.
    const MartialSkillManagerBase* library = d.services ? d.services->MartialSkillManager.get() : nullptr;
    const MartialSkillData* record = library ? library->get_martial_skill(entry.library_id()) : nullptr;
    if (record == nullptr) return std::nullopt;
    return EntryMove{record->name, record->ratio, record->mp_cost, record->cooldown, layer};
}

Variant move_dict(const EntryMove& m) {
    return {{"name", std::string(m.name)}, {"ratio", m.ratio}, {"mp", m.mp}, {"cd", m.cd}, {"layer", m.layer}};
}

// A task battle compares the two sides' power only.
double power_of(double atk, double hp, double crit) { return atk * hp * (1.0 + crit * 0.01); }

// The added 1 keeps the divisor above zero when both powers are zero. Powers of 300 against 100
// give 300 / 401, about 0.75; 0 against 0 gives 0, which is raised to 0.1.
double held_win_chance(double mine, double theirs) {
    const double chance = mine / (mine + theirs + 1.0);
    // Written as a negated test because comparisons with NaN are false: a plain "less than" would
    // let NaN through, and std::min would hand it back.
    if (!(chance >= kMinWinChance)) return kMinWinChance;  // also NaN
    return std::min(chance, kMaxWinChance);
}

// The enemy's values of a battle task, in the order of kCombatAttrs.
std::array<double, 8> task_enemy_values(const Variant& t) {
    const std::int64_t realm_req = ToolUtils::get_dict_int(t, "realm_req", 0);
    const std::string talent = ToolUtils::get_dict_string(t, "target_talent");
    const std::string physique = ToolUtils::get_dict_string(t, "target_physique");
    const std::string skill = ToolUtils::get_dict_string(t, "target_skill");

    const double boost = GameData::realm_boost(realm_req);
    std::array<double, 8> v{};
    for (std::size_t i = 0; i < kCombatAttrs.size(); ++i) {
        // The base table is indexed by attribute id, while v is indexed by slot, hence the step
        // through kCombatAttrs.
        v[i] = GameData::DISCIPLE_BASE_ATTR[static_cast<std::size_t>(kCombatAttrs[i])];
    }
    // The order of the stages matters: flat trait bonuses first, then percentages, then the realm.
    // With a base of 10, a trait of +5 and a tag of 20%, the value is (10 + 5) x 1.2 = 18 before
    // the realm boost.
    add_trait_bonuses(v, TalentConfig::find(talent));
    add_trait_bonuses(v, PhysiqueConfig::find(physique));
    // Skill tags are percentages of the values so far.
    if (!skill.empty()) {
        // A tag that is not in the table leaves the values as they are.
        if (const auto* tag = GameData::find_hunt_skill_tag(skill)) {
            for (const auto& pct : tag->attrs) {
                const int slot = combat_slot(pct.attr);
                // Percentages on the same attribute compound: 10% and 20% give 1.1 x 1.2 = 1.32,
                // not 1.3.
                if (slot >= 0) v[static_cast<std::size_t>(slot)] *= (1.0 + pct.amount / 100.0);
            }
        }
    }
    // The realm multiplies the body, and sharpens the aim.
    v[0] *= boost;
    v[1] *= boost;
    v[2] *= boost;
    v[3] *= boost;
    const double r = static_cast<double>(realm_req);
    // These four grow by addition and are not touched by the boost. A realm_req of 4 adds 8 to
    // hit, 4 to dodge, 2 to crit and 4 to crit_eff.
    v[4] += r * 2.0;
    v[5] += r;
    v[6] += r * 0.5;
    v[7] += r;
    return v;
}

// The shown name of a drop: the catalogues' name first, the entry's own last.
std::string drop_name(std::string_view item_id, const std::string& entry_name) {
    // An entry with an empty name counts as not found here, so the search moves on to the next
    // catalogue.
    if (const auto* s = GameData::find_skill(item_id); s && !s->name.empty()) return std::string(s->name);
    if (const auto* m = GameData::find_martial(item_id); m && !m->name.empty()) return std::string(m->name);
    if (const auto* i = GameData::find_item(item_id); i && !i->name.empty()) return std::string(i->name);
    return entry_name;
}

// A chore's pick from its loot list, by weight; null for no drop.
const Variant* pick_chore_loot(Random& random, const Variant& loot) {
    // The result points into the loot list itself, so it is good only while that list lives
    // unchanged.
    if (!loot.is_array() || loot.empty()) return nullptr;
    auto weight_of = [](const Variant& e) {
        // Negative weights count as 0, and the upper bound keeps the sum far from overflowing
        // whatever number the record holds.
        return ToolUtils::clamp_int(ToolUtils::as_int(e[2], 0), 0, TaskHallManagerBase::MAX_LOOT_WEIGHT);
    };
    // Guards the read of e[2]: entries that are no list, or too short to carry a weight, are left
    // out of the weighted draw.
    auto weighted = [](const Variant& e) { return e.is_array() && e.size() >= 3; };
    std::int64_t total = 0;
    for (const auto& e : loot) {
        if (weighted(e)) total += weight_of(e);
    }
    // When no entry has a positive weight, all of them, including those without a weight, get an
    // even chance.
    if (total <= 0) {
        const std::int64_t pick = random.randi_range(0, static_cast<std::int64_t>(loot.size()) - 1);
        return GameData::at_or_null(loot, pick);
    }
    // Weights 5, 3 and 2 give r from 0 to 9: 0 to 4 takes the first entry, 5 to 7 the second, 8
    // and 9 the third. An entry of weight 0 is never taken, since it does not move the running sum
    // past r.
    const std::int64_t r = random.randi_range(0, total - 1);
    std::int64_t running = 0;
    for (const auto& e : loot) {
        if (!weighted(e)) continue;
        running += weight_of(e);
        if (running > r) return &e;
    }
    // The running sum ends at total, which is above r, so the loop has already returned; this line
    // only closes the function.
    return &loot.back();
}

}  // namespace

// ---------------------------------------------------------------------------
// Enemies and combat data.
// ---------------------------------------------------------------------------

Variant TaskHallManagerBase::generate_enemy_from_task(const Variant& t) {
    const std::string target_type = ToolUtils::get_dict_string(t, "target_type", "妖兽");
    return combat_data(target_type, task_enemy_values(t), Variant::array());
}

Variant TaskHallManagerBase::disciple_to_combat_data(const DiscipleData* d) {
    if (d == nullptr) return Variant::object();
    Variant martials = Variant::array();
    // Entries that resolve to no move are dropped, so the result can be shorter than
    // martial_skills.
    for (const auto& entry : d->martial_skills) {
        if (const auto move = move_of_entry(*d, entry)) martials.push_back(move_dict(*move));
    }
    return combat_data(d->name, combat_values(*d), std::move(martials));
}

CombatSystemBase::CombatUnit TaskHallManagerBase::disciple_to_combat_unit(const DiscipleData& d) {
    // The zeros are placeholders; fill_combat_unit overwrites them all. Reserving for every entry
    // means the list need not grow while it is being filled.
    CombatSystemBase::CombatUnit unit(std::string(), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    unit.martial_list.reserve(d.martial_skills.size());
    fill_combat_unit(d, unit);
    return unit;
}

void TaskHallManagerBase::fill_combat_unit(const DiscipleData& d, CombatSystemBase::CombatUnit& unit) {
    const std::array<double, 8> v = combat_values(d);
    unit.name.assign(d.name);
    // Current and maximum values are set together, so a unit starts its duel at full health and
    // mana however the last one ended.
    unit.hp = unit.max_hp = v[0];
    unit.mp = unit.max_mp = v[1];
    unit.atk = v[2];
    unit.defense = v[3];
    unit.hit = v[4];
    unit.dodge = v[5];
    unit.crit = v[6];
    unit.crit_eff = v[7];
    // A reused unit may still carry the outcome of its previous duel.
    unit.alive = true;
    std::size_t count = 0;
    for (const auto& entry : d.martial_skills) {
        const auto move = move_of_entry(d, entry);
        if (!move) continue;
        // Existing slots are overwritten first, and a new one is added only when they run out. A
        // unit holding three moves, filled for a disciple with two, rewrites slots 0 and 1, and
        // the resize at the end cuts off the third.
        if (count == unit.martial_list.size()) unit.martial_list.emplace_back();
        CombatSystemBase::MartialState& state = unit.martial_list[count++];
        state.id = 0;
        state.name.assign(move->name);
        state.ratio = move->ratio;
        state.mp_cost = static_cast<double>(move->mp);
        state.cd = move->cd;
        // Every move starts ready; a count left from an earlier duel must not carry over.
        state.current_cd = 0;
        state.layer = move->layer;
    }
    unit.martial_list.resize(count);
}

// An attack of 50, 200 hp and a crit of 10 make 50 x 200 x 1.1 = 11000. A missing hp reads as 1,
// so it does not wipe out the product, while a missing atk makes the power 0.
double TaskHallManagerBase::combat_power(const Variant& combat_data) {
    const double atk = ToolUtils::get_dict_float(combat_data, "atk", 0.0);
    const double hp = ToolUtils::get_dict_float(combat_data, "hp", 1.0);
    const double crit = ToolUtils::get_dict_float(combat_data, "crit", 0.0);
    return power_of(atk, hp, crit);
}

double TaskHallManagerBase::win_chance(const Variant& disciple_data, const Variant& enemy_data) {
    return held_win_chance(combat_power(disciple_data), combat_power(enemy_data));
}

bool TaskHallManagerBase::_execute_task_battle(const Variant& t, const DiscipleData* d) {
    if (_is_chore(t) || d == nullptr || d->is_fallen()) {
        return false;
    }
    // The values of the two sides' combat data, without building them. The
    // enemy's name is read all the same, so that a damaged one is reported
    // just as the preview reports it.
    (void)ToolUtils::get_dict_string(t, "target_type", "妖兽");
    const std::array<double, 8> enemy = task_enemy_values(t);
    const std::array<double, 8> mine = combat_values(*d);
    // Slots 2, 0 and 6 are atk, hp and crit. The same two functions stand behind win_chance, so
    // both follow one formula.
    const double chance = held_win_chance(power_of(mine[2], mine[0], mine[6]), power_of(enemy[2], enemy[0], enemy[6]));
    return _services.random.randf() < chance;
}

// ---------------------------------------------------------------------------
// Rare drops.
// ---------------------------------------------------------------------------

void TaskHallManagerBase::_roll_rare_drop(const Variant& t, const DiscipleData* d) {
    const Variant* entry = nullptr;
    // Declared out here because entry points at it after the branch that fills it has ended.
    Variant picked;  // a battle pool's entry in the list form of a chore's loot
    if (_is_chore(t)) {
        if (_services.random.randf() > ToolUtils::get_dict_float(t, "rare_drop_rate", 0.0)) return;
        entry = pick_chore_loot(_services.random, ToolUtils::get_dict_array(t, "task_unique_loot"));
    } else {
        const Variant& probs = ToolUtils::get_dict_dict(t, "drop_probs");
        if (probs.empty()) return;
        const std::vector<GameData::DropEntry>* pool = nullptr;
        for (std::string_view grade : kDropGrades) {
            const double chance = ToolUtils::get_dict_float(probs, grade, 0.0);
            // Skipping a zero chance spends no random number, and keeps a roll of exactly 0 from
            // passing the "at most" test below.
            if (chance <= 0.0) continue;
            if (_services.random.randf() <= chance) {
                // The hit settles the grade for good: if its pool turns out missing or empty,
                // nothing drops and the lower grades are not tried.
                pool = GameData::battle_drop_pool(grade);
                break;
            }
        }
        if (pool == nullptr || pool->empty()) return;
        const std::int64_t pick = _services.random.randi_range(0, static_cast<std::int64_t>(pool->size()) - 1);
        const auto* hit = GameData::at_or_null(*pool, pick);
        if (hit == nullptr) return;
        // Brings the hit into the list form, with the id first and the name second, so that the
        // code below serves both kinds of task.
        picked = GameData::drop_entry_to_list(*hit);
        entry = &picked;
    }
    // An entry without a text id cannot be stored.
    if (entry == nullptr || !entry->is_array() || entry->empty() || !(*entry)[0].is_string()) return;
    const std::string item_id = (*entry)[0].get<std::string>();
    if (item_id.empty()) return;
    // An entry without a text name falls back on its id, so the messages have something to show
    // even when no catalogue knows the drop.
    const std::string entry_name =
        entry->size() >= 2 && (*entry)[1].is_string() ? (*entry)[1].get<std::string>() : item_id;
    const std::string item_name = drop_name(item_id, entry_name);

    // Without a purse nothing is stored, and nothing is announced either.
    auto* purse = _services.ResourceManager.get();
    if (purse == nullptr) return;
    // The catalogue that knows the id decides how it is stored, with items asked first. Manuals go
    // in with 1 for a skill and 2 for a martial skill.
    if (GameData::find_item(item_id) != nullptr) {
        purse->add_item(item_id, 1);
    } else if (GameData::find_skill(item_id) != nullptr) {
        purse->add_manual_item(item_id, 1, 1);
    } else if (GameData::find_martial(item_id) != nullptr) {
        purse->add_manual_item(item_id, 2, 1);
    } else {
        // An id that no catalogue knows is still kept, as a special item described on the spot.
        const Variant cfg = {{"name", item_name}, {"type", "special"}, {"desc", "任务稀有掉落"}, {"sell_price", 10}};
        purse->_add_item_internal(item_id, cfg, 1);
        // The raw add raises nothing; the warehouse must still hear of it.
        purse->notify_resource_changed();
    }

    // The drop is already stored by now, so a missing disciple only changes the name in the
    // messages.
    const std::string who = d ? d->name : std::string("未知弟子");
    std::string task_name = ToolUtils::get_dict_string(t, "name");
    // Covers a task without a name as well as one whose name is empty.
    if (task_name.empty()) task_name = "未知任务";
    if (auto* log = _services.LogManager.get()) {
        log->log_task(fmt::sprintf("[金色稀有掉落] %s 完成了任务【%s】，获得了 %s！", who, task_name, item_name),
                      UiStyleManager::C_SCENE_LOG_GOLD);
        log->toast_s(fmt::sprintf("【稀有掉落】%s 获得 %s！", who, item_name), UiStyleManager::C_SCENE_LOG_GOLD);
    }
}
