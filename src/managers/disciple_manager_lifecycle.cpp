// Breakthrough, healing, death, expulsion and recall.

#include <algorithm>

#include "common/result.h"
#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "managers/alchemy_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/log_manager.h"
#include "managers/mine_manager.h"
#include "services.h"

namespace {

constexpr int kMaxBreakFailStack = 10;

Variant breakthrough_answer(bool ok, int new_realm, std::string_view reason) {
    Variant answer = Variant::object();
    answer["ok"] = ok;
    answer["new_realm"] = new_realm;
    answer["reason"] = reason;
    return answer;
}

}  // namespace

// ---------------------------------------------------------------------------
// Breakthrough.
// ---------------------------------------------------------------------------

bool DiscipleManagerBase::can_breakthrough(const DiscipleData* d) const {
    if (d == nullptr || d->realm >= GameData::REALM_MAX) return false;
    return d->cultivation_exp >= static_cast<double>(d->get_realm_cap());
}

void DiscipleManagerBase::_apply_break_success(DiscipleData& d) {
    const std::int64_t cap_left = d.get_realm_cap();
    d.realm += 1;
    d.cultivation_exp -= static_cast<double>(cap_left);
    d.break_fail_stack = 0;
    // A new major realm lengthens the life.
    if (d.realm % 10 == 0) d.add_lifespan_years(GameData::LIFESPAN_PER_REALM);
    d.mark_attr_cache_dirty();
}

void DiscipleManagerBase::_apply_break_failure(DiscipleData& d) {
    d.break_fail_stack = std::min(d.break_fail_stack + 1, kMaxBreakFailStack);
    const double cap = static_cast<double>(d.get_realm_cap());
    d.cultivation_exp = std::max(0.0, d.cultivation_exp - cap * GameData::BREAKTHROUGH_FAIL_EXP_LOSS_RATIO);
}

bool DiscipleManagerBase::auto_breakthrough(DiscipleData& d) {
    bool changed = false;
    // Each failure raises the next chance, and each success lowers the
    // experience by a cap, so the loop always ends.
    while (d.realm < GameData::REALM_MAX && d.cultivation_exp >= static_cast<double>(d.get_realm_cap())) {
        const int chance = d.get_break_chance();
        const int old_realm = d.realm;
        if (_services.random.randi_range(0, 99) < chance) {
            _apply_break_success(d);
            changed = true;
            // Only a new major realm is news for the log.
            if (d.realm % 10 == 0) {
                if (auto* log = _services.LogManager.get()) {
                    log->log_disciple_breakthrough(d.name, old_realm, d.realm, true);
                }
            }
        } else {
            _apply_break_failure(d);
            if ((old_realm + 1) % 10 == 0) {
                if (auto* log = _services.LogManager.get()) {
                    log->log_disciple_breakthrough(d.name, old_realm, old_realm + 1, false);
                }
            }
        }
    }
    if (changed) d.mark_attr_cache_dirty();
    return changed;
}

Variant DiscipleManagerBase::attempt_breakthrough(std::int64_t disciple_id, bool use_ad) {
    const DisciplePtr d = get_disciple(disciple_id);
    if (!d || d->is_dead) return breakthrough_answer(false, 0, "弟子不存在");
    if (d->realm >= GameData::REALM_MAX) return breakthrough_answer(false, 0, "已达最高境界");
    if (d->cultivation_exp < static_cast<double>(d->get_realm_cap())) return breakthrough_answer(false, 0, "修为不足");

    int chance = d->get_break_chance();
    if (use_ad) chance = std::min(chance + AD_BREAK_CHANCE_BONUS, 100);

    Variant answer;
    if (_services.random.randi_range(0, 99) < chance) {
        _apply_break_success(*d);
        answer = breakthrough_answer(true, d->realm, "");
    } else {
        _apply_break_failure(*d);
        answer = breakthrough_answer(false, 0, "突破失败，损失部分修为");
    }
    _raise_updated(d->id);
    _raise_list_change();
    return answer;
}

// ---------------------------------------------------------------------------
// Healing.
// ---------------------------------------------------------------------------

void DiscipleManagerBase::tick_injury_cooldown() {
    namespace GS = GameData::DISCIPLE_STATUS;
    // Only the healing are counted down: the status index lists them, so a
    // large roster's month does not read every record for the few who heal.
    // The index's list may carry records that have left the status since it
    // was rebuilt; the visit checks each record itself.
    std::vector<DisciplePtr> healed;
    for_each_available(GS::HEAL, [&healed](const DisciplePtr& d) {
        if (d->injury_cooldown <= 0) return;
        d->injury_cooldown -= 1;
        if (d->injury_cooldown > 0) return;
        d->injury_cooldown = 0;
        healed.push_back(d);
    });
    if (healed.empty()) return;
    // They come back to the idle list in roster order, as a walk over the
    // roster would bring them.
    _sort_in_roster_order(healed);
    for (const DisciplePtr& d : healed) {
        _index_move(_status_index, GS::HEAL, GS::IDLE, d);
        d->disciple_status = GS::IDLE;
    }
    _raise_list_change();
}

// ---------------------------------------------------------------------------
// Death and expulsion.
// ---------------------------------------------------------------------------

void DiscipleManagerBase::_mark_dead(DiscipleData& d) {
    d.is_dead = true;
    d.disciple_status = GameData::DISCIPLE_STATUS::DEAD;
    d.is_working = false;
    d.lifespan = 0.0;
}

void DiscipleManagerBase::handle_death(const DisciplePtr& d, int death_type, std::string_view reason) {
    if (!d) return;
    if (auto* log = _services.LogManager.get()) log->log_disciple_death(d->name, death_type, reason);
    const int old_status = d->disciple_status;
    _mark_dead(*d);
    d->cultivation_exp = 0.0;
    if (_remove(d, old_status)) release_posts(d->id);
}

bool DiscipleManagerBase::kill_disciple(std::int64_t disciple_id, std::string_view reason) {
    const DisciplePtr d = get_disciple(disciple_id);
    if (!d || d->is_dead) return false;
    handle_death(d, DEATH_ACCIDENT, reason);
    return true;
}

bool DiscipleManagerBase::kick_out_disciple(std::int64_t disciple_id) {
    const DisciplePtr d = get_disciple(disciple_id);
    if (!d || d->is_dead) return false;
    if (auto* log = _services.LogManager.get()) log->log_disciple_kick(d->name);
    const int old_status = d->disciple_status;
    _mark_dead(*d);
    if (_remove(d, old_status)) release_posts(d->id);
    return true;
}

// ---------------------------------------------------------------------------
// Recall.
// ---------------------------------------------------------------------------

// The garden: FieldManager's keeper id (-1 when absent) names its keeper, and
// remove_disciple() makes him idle.
bool DiscipleManagerBase::_recall_from_field(const DiscipleData& d) {
    auto* field = _services.FieldManager.get();
    if (field == nullptr || field->get_current_disciple_id() != d.id) return false;
    return field->remove_disciple();
}

// The furnaces: the first of AlchemyManager's get_all_furnaces() whose
// "alchemist_id" is the disciple is freed with release_alchemist(index).
bool DiscipleManagerBase::_recall_from_furnace(const DiscipleData& d) {
    auto* alchemy = _services.AlchemyManager.get();
    if (!alchemy) return false;
    const int furnace_index = alchemy->find_alchemist_furnace(d.id);
    return furnace_index >= 0 && alchemy->release_alchemist(furnace_index);
}

// The mines: the entry of MineManager's get_all_guards() whose "disciple_id"
// is the disciple is freed with remove_guard(mine_uid, disciple_id), which
// leaves the mine the sect's but unguarded.
bool DiscipleManagerBase::_recall_from_mine(const DiscipleData& d) {
    auto* mines = _services.MineManager.get();
    if (mines == nullptr) return false;
    for (const Variant& guard : mines->get_all_guards()) {
        if (ToolUtils::get_dict_int(guard, "disciple_id", -1) != d.id) continue;
        if (mines->remove_guard(ToolUtils::get_dict_string(guard, "mine_uid"), d.id)) return true;
    }
    return false;
}

Variant DiscipleManagerBase::recall_disciple(std::int64_t disciple_id) {
    const DisciplePtr d = get_disciple(disciple_id);
    if (!d) return make_result(false, "弟子不存在");
    const int status = d->disciple_status;
    if (status == GameData::DISCIPLE_STATUS::DEAD || d->is_dead) return make_result(false, "弟子已死亡");
    if (status == GameData::DISCIPLE_STATUS::IDLE) return make_result(true, "弟子已是空闲状态");

    bool released = false;
    if (status == GameData::DISCIPLE_STATUS::FIELD_WORK) {
        // The garden keeper and the alchemists share this status.
        released = _recall_from_field(*d) || _recall_from_furnace(*d);
    } else if (status == GameData::DISCIPLE_STATUS::MINE_GUARD) {
        released = _recall_from_mine(*d);
    }
    // Any other post (tasks, training, healing) is simply left; the service
    // that sent him is not told and any healing months stay as they were.
    if (!released) set_disciple_status(d->id, GameData::DISCIPLE_STATUS::IDLE);
    return make_result(true, "");
}
