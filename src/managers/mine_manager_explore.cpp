// Exploration, taking a mine, posting and withdrawing guards, and the queries.

#include <algorithm>
#include <array>
#include <string>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "data/game_data_production.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/mine_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

namespace GS = GameData::DISCIPLE_STATUS;

namespace {

// Draws new mines at random against the sect's strength, lets disciples fight for them and stand
// guard, and answers questions about the mines held in `_mines`. An exploration appends a mine
// whose record names its holder. `assign_guard` later hands that mine to `_seize` on a win or
// sends the disciple to `_strike` on a defeat. A posting lives in two places, the mine's record
// and the disciple's status, and the two have to change together. The counters per type outlive
// the mines: one numbers new uids, the other closes types that have been worked out often enough.
Variant explore_answer(bool ok, std::string_view reason, std::string_view mine_uid = "",
                       std::string_view mine_type = "") {
    Variant answer = Variant::object();
    answer["ok"] = ok;
    answer["reason"] = reason;
    answer["mine_uid"] = mine_uid;
    answer["mine_type"] = mine_type;
    return answer;
}

// `ok` says the attempt was carried out, `seized` whether the mine was won. A lost fight therefore
// answers ok = true with seized = false and a filled `damage_info`; in other answers `damage_info`
// is an empty object, so the key is always there.
Variant guard_answer(bool ok, std::string_view reason, bool seized = false,
                     const Variant& damage_info = Variant::object()) {
    Variant answer = Variant::object();
    answer["ok"] = ok;
    answer["reason"] = reason;
    answer["seized"] = seized;
    answer["damage_info"] = damage_info;
    return answer;
}

}  // namespace

// ---------------------------------------------------------------------------
// Counters and helpers.
// ---------------------------------------------------------------------------

void MineManagerBase::start() { _reset_counters(); }

// Both lists are rebuilt from the config table with a zero per type. `restore_data` also falls
// back on this when a save yields no serial counters.
void MineManagerBase::_reset_counters() {
    mine_type_counters.clear();
    exhausted_counts.clear();
    for (const auto& row : GameData::MINE_CONFIG()) {
        mine_type_counters.emplace_back(std::string(row.type), 0);
        exhausted_counts.emplace_back(std::string(row.type), 0);
    }
}

// A type without an entry counts as 0, so callers need not care whether it was ever recorded.
std::int64_t MineManagerBase::count_of(const TypeCounts& counts, std::string_view type) {
    for (const auto& [key, value] : counts) {
        if (key == type) return value;
    }
    return 0;
}

// Adds a zero entry for an unknown type. The reference points into the list itself, so it must not
// be kept across a later insertion, which may move the entries.
std::int64_t& MineManagerBase::_count_ref(TypeCounts& counts, std::string_view type) {
    for (auto& [key, value] : counts) {
        if (key == type) return value;
    }
    return counts.emplace_back(std::string(type), 0).second;
}

// The shared pointer keeps the mine alive for the caller even if a signal handler takes it out of
// `_mines` in the meantime.
std::shared_ptr<MineManagerBase::Mine> MineManagerBase::_find(std::string_view mine_uid) const {
    for (const auto& mine : _mines) {
        if (mine->uid == mine_uid) return mine;
    }
    return nullptr;
}

std::string MineManagerBase::_mine_name(const GameData::MineConfig* cfg) {
    if (cfg == nullptr || cfg->name.empty()) return "矿场";
    return std::string(cfg->name);
}

// The dead stay in the roster, so they are skipped here; otherwise a fallen master would go on
// improving the odds of exploration.
int MineManagerBase::_best_living_realm() const {
    const auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr) return 0;
    int best = 0;
    for (const auto& d : roster->get_all()) {
        if (!d || d->is_fallen()) continue;
        best = std::max(best, d->realm);
    }
    return best;
}

// Without a log manager the line is dropped silently; without a time manager it is filed under
// month 0.
void MineManagerBase::_log(const std::string& text, const Color& color) const {
    auto* log = _services.LogManager.get();
    if (log == nullptr) return;
    const std::int64_t months = _services.GameTimeManager ? _services.GameTimeManager->total_months : 0;
    log->add_log(months, text, color, "system");
}

// ---------------------------------------------------------------------------
// Exploration.
// ---------------------------------------------------------------------------

Variant MineManagerBase::explore_new_mine() {
    auto* resources = _services.ResourceManager.get();
    if (resources == nullptr) return explore_answer(false, "资源管理器未就绪");
    if (!resources->spend_exploration_fee()) return explore_answer(false, "灵石不足，无法探索");

    // The better the sect's best disciple, the likelier the richer veins.
    std::array<double, GameData::MINE_BASE_WEIGHT.size()> weights{};
    // Works on a copy of the base weights, so the bonuses below last for this one exploration.
    for (std::size_t i = 0; i < weights.size(); ++i) weights[i] = GameData::MINE_BASE_WEIGHT[i].value;
    auto add = [&weights](std::string_view type, double amount) {
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (GameData::MINE_BASE_WEIGHT[i].key == type) weights[i] += amount;
        }
    };
    // Integer division turns the realm into a tier, and the steps below add up instead of
    // replacing one another. Realm 45 gives group 4: MID gains 5 + 5 + 5 = 15, HIGH 5 + 10 = 15
    // and SUPREME 5. From group 6 on the totals are 25, 25 and 15.
    const int group = _best_living_realm() / 10;
    if (group >= 1) add(GameData::MINE_TYPE_MID, 5.0);
    if (group >= 2) {
        add(GameData::MINE_TYPE_HIGH, 5.0);
        add(GameData::MINE_TYPE_MID, 5.0);
    }
    if (group >= 4) {
        add(GameData::MINE_TYPE_SUPREME, 5.0);
        add(GameData::MINE_TYPE_HIGH, 10.0);
        add(GameData::MINE_TYPE_MID, 5.0);
    }
    if (group >= 6) {
        add(GameData::MINE_TYPE_SUPREME, 10.0);
        add(GameData::MINE_TYPE_HIGH, 10.0);
        add(GameData::MINE_TYPE_MID, 10.0);
    }

    // The limit is on mines worked out, not on mines held.
    std::array<bool, GameData::MINE_BASE_WEIGHT.size()> open{};
    double sum = 0.0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const std::string_view type = GameData::MINE_BASE_WEIGHT[i].key;
        const auto* cfg = GameData::mine_config(type);
        const std::int64_t limit = cfg != nullptr ? cfg->total_count : 0;
        // With a limit of 3 and 2 worked out the type can still be found; at 3 it is closed. A
        // type missing from the config has limit 0 and is never open. Closed types stay out of
        // `sum`, so their share falls to the open ones.
        open[i] = count_of(exhausted_counts, type) < limit;
        if (open[i]) sum += weights[i];
    }
    if (sum <= 0.0) return explore_answer(false, "已无可用矿场");

    // The roll lands on a line of length `sum`, on which each open type covers a stretch as long
    // as its weight. With open weights 60 and 40 a roll of 70 passes the first (60 < 70) and stops
    // at the second (100 >= 70).
    const double roll = _services.random.randf() * sum;
    std::string_view type;
    double running = 0.0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (!open[i]) continue;
        // Set before the test, so if rounding leaves `running` just short of `roll`, the last open
        // type is still chosen.
        type = GameData::MINE_BASE_WEIGHT[i].key;
        running += weights[i];
        if (running >= roll) break;
    }

    // The counter is kept above every serial in use; the loop only guards
    // against a uid that is taken all the same.
    std::int64_t& counter = _count_ref(mine_type_counters, type);
    // `_raise_counters_above_serials` parses this "<type>_<serial>" form after a load, so the two
    // must change together.
    std::string uid = fmt::sprintf("%s_%d", type, counter);
    // `counter` refers to the stored value, so the serial is used up for good. If it stands at 3
    // and both 3 and 4 are taken, the loop settles on 5 and leaves 6 for the next mine.
    ++counter;
    while (_find(uid)) {
        uid = fmt::sprintf("%s_%d", type, counter);
        ++counter;
    }

    const bool by_sect = _services.random.randf() < 0.5;
    const auto* cfg = GameData::mine_config(type);
    // A type without config gets 0 months, which `monthly_settle` treats as already worked out.
    const int total_months = cfg != nullptr ? cfg->total_months : 0;

    auto mine = std::make_shared<Mine>();
    mine->uid = uid;
    Variant& record = mine->record;
    record = Variant::object();
    record["mine_uid"] = uid;
    record["mine_type"] = type;
    record["owner"] = by_sect ? GameData::MINE_OWNER_SECT : GameData::MINE_OWNER_BEAST;
    record["guarded"] = false;
    // -1 means no guard; readers test for an id below 0, so `guarded` and this field have to be
    // set and cleared as a pair.
    record["guard_disciple_id"] = -1;
    record["months_remaining"] = total_months;
    record["total_months"] = total_months;
    _mines.push_back(mine);

    const std::string name = _mine_name(cfg);
    _log(fmt::sprintf("探索发现一座%s，目前被%s占据。", name, by_sect ? "其他宗门" : "妖兽"),
         UiStyleManager::C_SCENE_MINE_DISCOVER);
    return explore_answer(true, fmt::sprintf("发现一座%s！", name), uid, type);
}

// ---------------------------------------------------------------------------
// Guards.
// ---------------------------------------------------------------------------

Variant MineManagerBase::assign_guard(std::string_view mine_uid, std::int64_t disciple_id) {
    const MinePtr mine = _find(mine_uid);
    if (!mine) return guard_answer(false, "矿场不存在");
    auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr) return guard_answer(false, "弟子管理器未就绪");
    const DisciplePtr d = roster->get_disciple(disciple_id);
    if (!d) return guard_answer(false, "弟子不存在");
    if (d->is_fallen()) return guard_answer(false, "弟子已陨落");
    // Demanding an idle disciple also keeps a guard from being posted to a second mine while he
    // still holds the first.
    if (d->disciple_status != GS::IDLE) return guard_answer(false, "弟子正忙，无法驻守");

    const std::string type = ToolUtils::get_dict_string(mine->record, "mine_type");
    const auto* cfg = GameData::mine_config(type);
    const int realm_require = cfg != nullptr ? cfg->realm_require : 0;
    // A disciple who meets the requirement wins without a roll. One below it risks `raid_chance`:
    // at 0.3 a roll of 0.2 beats him off, while 0.5 still takes the mine.
    if (d->realm >= realm_require) {
        _seize(mine, d, cfg);
        return guard_answer(true, "成功夺取矿场！", true);
    }

    const double raid_chance = cfg != nullptr ? cfg->raid_chance : 0.0;
    if (_services.random.randf() < raid_chance) {
        // Beaten off: the mine keeps its holder (and any guard it had).
        const Variant damage_info = _strike(d, cfg);
        mine_raided.emit(mine->uid, type, disciple_id, damage_info);
        return guard_answer(true, "争夺失败，弟子受伤", false, damage_info);
    }
    _seize(mine, d, cfg);
    return guard_answer(true, "险胜夺取矿场！", true);
}

void MineManagerBase::_seize(const MinePtr& mine, const DisciplePtr& d, const GameData::MineConfig* cfg) {
    // A guard already at the post is withdrawn first, or he would stay
    // posted to a mine that names someone else.
    const std::int64_t old_guard = ToolUtils::get_dict_int(mine->record, "guard_disciple_id", -1);
    if (old_guard >= 0 && old_guard != d->id) _release_guard(*mine, true);

    // Read before it is overwritten, because the signal below reports both the old and the new
    // holder.
    const std::string old_owner = ToolUtils::get_dict_string(mine->record, "owner");
    mine->record["owner"] = GameData::MINE_OWNER_PLAYER;
    mine->record["guarded"] = true;
    mine->record["guard_disciple_id"] = d->id;
    // Record and status are both in place before the signals go out, so a handler that queries the
    // mine sees the new guard.
    if (auto* roster = _services.DiscipleManager.get()) roster->set_disciple_status(d->id, GS::MINE_GUARD);

    // Local copies give both signals the same values, whatever the first one's handlers do.
    const std::string uid = mine->uid;
    const std::int64_t disciple_id = d->id;
    mine_owner_changed.emit(uid, old_owner, std::string(GameData::MINE_OWNER_PLAYER));
    mine_guard_changed.emit(disciple_id, uid, true);
    _log(fmt::sprintf("弟子【%s】成功夺取%s！", d->name, _mine_name(cfg)), UiStyleManager::C_SCENE_MINE_CAPTURE);
}

// Shared by a failed attempt in `assign_guard` and the monthly raid. It changes only the disciple;
// the mine's record is left to the caller. A damage level without a table row means no healing
// time and no risk of death.
Variant MineManagerBase::_strike(const DisciplePtr& d, const GameData::MineConfig* cfg) {
    const int level = cfg != nullptr ? cfg->raid_damage : 0;
    const auto* damage = GameData::mine_raid_damage(level);
    const int heal_months = damage != nullptr ? damage->heal_months : 0;
    const double death_chance = damage != nullptr ? damage->death_chance : 0.0;
    const std::string name = _mine_name(cfg);
    auto* roster = _services.DiscipleManager.get();

    bool died = false;
    // With a death chance of 0 the test stops early and no random number is drawn.
    if (death_chance > 0.0 && _services.random.randf() < death_chance) {
        // He stays in the roster as a dead record; the roster's own death
        // line is not used for a fall at a mine.
        died = true;
        if (roster != nullptr) {
            roster->set_disciple_status(d->id, GS::DEAD);
            // Whatever else still names him lets go of him now.
            roster->release_posts(d->id);
        }
        _log(fmt::sprintf("弟子【%s】在%s激战中不幸陨落……", d->name, name), UiStyleManager::C_SCENE_MINE_DEATH);
    } else {
        if (roster != nullptr) {
            if (heal_months > 0) {
                // The cooldown is set only if the roster accepted the change to healing, so the
                // two do not drift apart.
                if (roster->set_disciple_status(d->id, GS::HEAL)) d->injury_cooldown = heal_months;
            } else if (d->disciple_status == GS::MINE_GUARD) {
                // A raided guard arrives here still marked as on guard, since `monthly_settle`
                // clears only the mine's record beforehand. With no months to heal he must be set
                // idle, or he would stay bound to a post he has lost. A beaten challenger is idle
                // already.
                roster->set_disciple_status(d->id, GS::IDLE);
            }
        }
        // Up to 1 month reads as a light injury, 2 or more as a serious one.
        _log(fmt::sprintf("弟子【%s】在%s驻守时遭遇袭击，%s需休养%d个月。", d->name, name,
                          heal_months <= 1 ? "轻伤" : "重伤", heal_months),
             UiStyleManager::C_SCENE_MINE_INJURED);
    }

    Variant damage_info = Variant::object();
    damage_info["damage_level"] = level;
    damage_info["heal_months"] = heal_months;
    damage_info["is_dead"] = died;
    return damage_info;
}

// The record is cleared first, so the post becomes free even when there is no roster or the guard
// is gone; in those cases no signal is sent.
void MineManagerBase::_release_guard(Mine& mine, bool announce) {
    const std::int64_t guard_id = ToolUtils::get_dict_int(mine.record, "guard_disciple_id", -1);
    mine.record["guarded"] = false;
    mine.record["guard_disciple_id"] = -1;
    auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr || guard_id < 0) return;
    const DisciplePtr d = roster->get_disciple(guard_id);
    // A guard who died or left the roster is simply dropped.
    if (!d || d->is_fallen()) return;
    // Only a disciple still marked as guard goes back to idle; one who is healing, for instance,
    // keeps that status.
    if (d->disciple_status == GS::MINE_GUARD) roster->set_disciple_status(guard_id, GS::IDLE);
    if (announce) mine_guard_changed.emit(guard_id, mine.uid, false);
}

bool MineManagerBase::remove_guard(std::string_view mine_uid, std::int64_t disciple_id) {
    const MinePtr mine = _find(mine_uid);
    if (!mine) return false;
    // Only a mine the player holds can be relieved, and only of the disciple it actually names. It
    // stays the player's afterwards, but `monthly_settle` yields nothing from it while it keeps
    // running down.
    if (ToolUtils::get_dict_string(mine->record, "owner") != GameData::MINE_OWNER_PLAYER) return false;
    if (ToolUtils::get_dict_int(mine->record, "guard_disciple_id", -1) != disciple_id) return false;
    // Checked up front because `_release_guard` would otherwise empty the post without being able
    // to set the disciple idle.
    if (_services.DiscipleManager == nullptr) return false;
    _release_guard(*mine, true);
    return true;
}

std::string MineManagerBase::find_guarded_mine(std::int64_t disciple_id) const {
    // An empty post holds -1, so a negative id would match the first unguarded mine.
    if (disciple_id < 0) return {};
    for (const auto& mine : _mines) {
        if (ToolUtils::get_dict_int(mine->record, "guard_disciple_id", -1) == disciple_id) return mine->uid;
    }
    return {};
}

// Frees the post without touching the disciple's status, unlike `_release_guard`; setting that is
// up to the caller.
bool MineManagerBase::drop_guard(std::string_view mine_uid) {
    const MinePtr mine = _find(mine_uid);
    if (!mine) return false;
    const std::int64_t guard_id = ToolUtils::get_dict_int(mine->record, "guard_disciple_id", -1);
    // Either half of a posting is enough to go on, so a record marked guarded without an id is
    // tidied too. That returns true but sends no signal, as there is no disciple to name.
    if (guard_id < 0 && !ToolUtils::get_dict_bool(mine->record, "guarded")) return false;
    mine->record["guarded"] = false;
    mine->record["guard_disciple_id"] = -1;
    if (guard_id >= 0) mine_guard_changed.emit(guard_id, mine->uid, false);
    return true;
}

// ---------------------------------------------------------------------------
// Queries.
// ---------------------------------------------------------------------------

Variant MineManagerBase::get_all_mines() const {
    Variant out = Variant::array();
    for (const auto& mine : _mines) out.push_back(mine->record);
    return out;
}

Variant MineManagerBase::get_mine(std::string_view mine_uid) const {
    const MinePtr mine = _find(mine_uid);
    // An unknown uid gives an empty object, not null.
    return mine ? mine->record : Variant::object();
}

Variant MineManagerBase::get_mine_stats() const {
    std::int64_t player = 0, sect = 0, beast = 0;
    for (const auto& mine : _mines) {
        const std::string owner = ToolUtils::get_dict_string(mine->record, "owner");
        if (owner == GameData::MINE_OWNER_PLAYER) ++player;
        else if (owner == GameData::MINE_OWNER_SECT) ++sect;
        else if (owner == GameData::MINE_OWNER_BEAST) ++beast;
    }
    std::int64_t exhausted_total = 0;
    // Worked-out mines are removed from `_mines`, so this total comes from the counters and is not
    // part of `total`.
    for (const auto& entry : exhausted_counts) exhausted_total += entry.second;

    Variant stats = Variant::object();
    stats["total"] = static_cast<std::int64_t>(_mines.size());
    stats["player_owned"] = player;
    stats["sect_owned"] = sect;
    stats["beast_owned"] = beast;
    stats["exhausted_total"] = exhausted_total;
    return stats;
}

Variant MineManagerBase::get_all_guards() const {
    Variant out = Variant::array();
    for (const auto& mine : _mines) {
        const Variant& record = mine->record;
        if (!ToolUtils::get_dict_bool(record, "guarded")) continue;
        const std::int64_t guard_id = ToolUtils::get_dict_int(record, "guard_disciple_id", -1);
        // Both the flag and a valid id are needed, so half a posting is not listed. The roster is
        // not consulted: the list shows what the records say.
        if (guard_id < 0) continue;
        Variant entry = Variant::object();
        entry["disciple_id"] = guard_id;
        entry["mine_uid"] = mine->uid;
        entry["mine_type"] = ToolUtils::get_dict_string(record, "mine_type");
        entry["mine_owner"] = ToolUtils::get_dict_string(record, "owner");
        out.push_back(std::move(entry));
    }
    return out;
}

int MineManagerBase::get_idle_disciple_count() const {
    const auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr) return 0;
    return static_cast<int>(roster->get_available_disciples(GS::IDLE).size());
}
