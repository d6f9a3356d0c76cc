// The furnaces and their alchemists: building furnaces, posting and releasing
// alchemists, the roster's change notices, the fire-root queries and the
// recipe list of the alchemy hall.

#include <algorithm>
#include <string>

#include "common/result.h"
#include "common/tool_utils.h"
#include "data/game_data_items.h"
#include "data/game_data_production.h"
#include "data/game_enums.h"
#include "managers/alchemy_manager.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

namespace GS = GameData::DISCIPLE_STATUS;

// restore_data reads these same keys back, so a renamed key loses its value on load. total_months
// is written for readers only: a load takes it from the recipe again.
Variant AlchemyManagerBase::Furnace::to_dict() const {
    Variant out = Variant::object();
    out["furnace_index"] = furnace_index;
    out["alchemist_id"] = alchemist_id;
    out["current_recipe"] = current_recipe;
    out["progress_months"] = progress_months;
    out["total_months"] = total_months;
    out["is_active"] = is_active;
    out["auto_repeat"] = auto_repeat;
    return out;
}

void AlchemyManagerBase::start() {
    if (auto* roster = _services.DiscipleManager.get()) {
        _disciple_connection =
            roster->disciple_updated.connect([this](std::int64_t disciple_id) { _on_disciple_updated(disciple_id); });
    }
    if (auto* clock = _services.GameTimeManager.get()) {
        _month_connection = clock->month_changed.connect(
            [this](std::int64_t total_months, double delta_months) { process_month(total_months, delta_months); });
    }
    // Furnaces that are already there, as after an earlier restore_data, are kept.
    if (_furnaces.empty()) _reset_to_initial();
}

void AlchemyManagerBase::shutdown() {
    // Disconnected first, so that the status changes made by the releases below do not come back
    // through _on_disciple_updated.
    _disciple_connection.disconnect();
    _month_connection.disconnect();
    for (std::size_t i = 0; i < _furnaces.size(); ++i) {
        if (_furnaces[i].alchemist_id >= 0) release_alchemist(static_cast<std::int64_t>(i));
    }
}

void AlchemyManagerBase::_reset_to_initial() {
    _furnaces.clear();
    for (int i = 0; i < INITIAL_FURNACE_COUNT; ++i) {
        Furnace furnace;
        furnace.furnace_index = i;
        _furnaces.push_back(furnace);
    }
}

// The pointer goes into the vector, so it dies when a furnace is added or the list is replaced;
// callers look it up again after anything that may run handlers. The range is tested on the 64-bit
// value, before any narrowing, so a huge index cannot wrap into a valid one.
AlchemyManagerBase::Furnace* AlchemyManagerBase::_furnace_at(std::int64_t furnace_index) {
    if (furnace_index < 0 || furnace_index >= static_cast<std::int64_t>(_furnaces.size())) return nullptr;
    return &_furnaces[static_cast<std::size_t>(furnace_index)];
}

const AlchemyManagerBase::Furnace* AlchemyManagerBase::_furnace_at(std::int64_t furnace_index) const {
    if (furnace_index < 0 || furnace_index >= static_cast<std::int64_t>(_furnaces.size())) return nullptr;
    return &_furnaces[static_cast<std::size_t>(furnace_index)];
}

std::shared_ptr<DiscipleData> AlchemyManagerBase::_living_disciple(std::int64_t disciple_id) const {
    const auto* roster = _services.DiscipleManager.get();
    return roster != nullptr ? roster->get_living_disciple(disciple_id) : nullptr;
}

// FIELD_WORK is also the garden keeper's status, so true does not prove that he stands at a
// furnace. Where that matters, as in _release_posted_alchemists, the keeper is ruled out
// separately.
bool AlchemyManagerBase::_is_valid_alchemist(std::int64_t disciple_id) const {
    const auto d = _living_disciple(disciple_id);
    return d && d->disciple_status == GS::FIELD_WORK;
}

// Clears auto_repeat as well, unlike the end of _finish_brew, which keeps the flag. alchemist_id
// stays as it is and nothing is emitted; both are left to the caller.
void AlchemyManagerBase::_end_brew(Furnace& furnace) {
    furnace.is_active = false;
    furnace.current_recipe.clear();
    furnace.progress_months = 0.0;
    furnace.total_months = 0;
    furnace.auto_repeat = false;
}

// ---------------------------------------------------------------------------
// Building furnaces.
// ---------------------------------------------------------------------------

bool AlchemyManagerBase::can_add_furnace() const {
    const auto* resources = _services.ResourceManager.get();
    return resources && resources->get_ling_shi() >= NEW_FURNACE_COST;
}

Variant AlchemyManagerBase::add_new_furnace() {
    if (!can_add_furnace()) return make_result(false, "灵石不足");
    // The stones are paid before the list is touched, so a refusal here leaves the furnaces as
    // they were.
    if (!_services.ResourceManager->reduce_ling_shi(NEW_FURNACE_COST)) return make_result(false, "扣除灵石失败");
    Furnace furnace;
    // The size before the push is the new position: with one furnace standing, the new one gets
    // index 1.
    furnace.furnace_index = static_cast<int>(_furnaces.size());
    _furnaces.push_back(furnace);
    Variant out = make_result(true, "");
    out["furnace_index"] = furnace.furnace_index;
    alchemy_data_changed.emit();
    return out;
}

Variant AlchemyManagerBase::get_all_furnaces() const {
    Variant out = Variant::array();
    for (const Furnace& furnace : _furnaces) out.push_back(furnace.to_dict());
    return out;
}

Variant AlchemyManagerBase::get_furnace(std::int64_t furnace_index) const {
    const Furnace* furnace = _furnace_at(furnace_index);
    return furnace ? furnace->to_dict() : Variant::object();
}

// ---------------------------------------------------------------------------
// Alchemists.
// ---------------------------------------------------------------------------

bool AlchemyManagerBase::assign_alchemist(std::int64_t furnace_index, std::int64_t disciple_id) {
    Furnace* furnace = _furnace_at(furnace_index);
    if (!furnace || disciple_id < 0) return false;
    auto* roster = _services.DiscipleManager.get();
    if (!roster) return false;
    const auto d = _living_disciple(disciple_id);
    if (!d || d->disciple_status != GS::IDLE) return false;
    if (furnace->alchemist_id == disciple_id) return false;

    // The former alchemist goes first, while the furnace still names him; overwriting the id would
    // leave him in FIELD_WORK with no furnace to release him from.
    if (furnace->alchemist_id >= 0) release_alchemist(furnace_index);
    // An idle disciple should be named by no furnace; one that still is (his
    // post was lost without a notice) is taken off it, so no disciple ever
    // serves two furnaces.
    _drop_other_claims(disciple_id, static_cast<std::size_t>(furnace_index));
    // The status changes before the furnace names him. In the other order, a roster notice
    // arriving while he was still idle would make _on_disciple_updated take him off again.
    roster->set_disciple_status(disciple_id, GS::FIELD_WORK);

    // The handlers above may have changed the furnaces; look the furnace up again.
    furnace = _furnace_at(furnace_index);
    if (!furnace) return false;
    furnace->alchemist_id = disciple_id;
    alchemist_changed.emit(static_cast<int>(furnace_index), disciple_id);
    alchemy_data_changed.emit();
    return true;
}

bool AlchemyManagerBase::release_alchemist(std::int64_t furnace_index) {
    Furnace* furnace = _furnace_at(furnace_index);
    if (!furnace || furnace->alchemist_id < 0) return false;
    const std::int64_t disciple_id = furnace->alchemist_id;
    // Only a running brew is ended, so a furnace standing still keeps its auto_repeat flag;
    // drop_alchemist clears it in either case.
    if (furnace->is_active) _end_brew(*furnace);
    // Cleared before the status changes, so that _on_disciple_updated finds no furnace naming him
    // and does not announce the same release a second time.
    furnace->alchemist_id = -1;
    // Only the post we gave is taken back: a disciple who has left, died or
    // moved on to another status is left as he is.
    if (_is_valid_alchemist(disciple_id)) _services.DiscipleManager->set_disciple_status(disciple_id, GS::IDLE);
    alchemist_changed.emit(static_cast<int>(furnace_index), -1);
    alchemy_data_changed.emit();
    return true;
}

// Works from the furnace record alone and never asks the roster, so it also serves when the
// disciple's record is already gone.
bool AlchemyManagerBase::drop_alchemist(std::int64_t furnace_index) {
    Furnace* furnace = _furnace_at(furnace_index);
    if (!furnace || furnace->alchemist_id < 0) return false;
    _end_brew(*furnace);
    furnace->alchemist_id = -1;
    alchemist_changed.emit(static_cast<int>(furnace_index), -1);
    alchemy_data_changed.emit();
    return true;
}

int AlchemyManagerBase::find_alchemist_furnace(std::int64_t disciple_id) const {
    // Free furnaces hold -1, so without this test a search for -1 would answer the first free
    // furnace as somebody's post.
    if (disciple_id < 0) return -1;
    for (std::size_t i = 0; i < _furnaces.size(); ++i) {
        if (_furnaces[i].alchemist_id == disciple_id) return static_cast<int>(i);
    }
    return -1;
}

void AlchemyManagerBase::_drop_other_claims(std::int64_t disciple_id, std::size_t except_index) {
    // Walks by index and reads the size anew at each step, because handlers of alchemist_changed
    // may alter the list. alchemy_data_changed is left to assign_alchemist, which emits it once
    // the new post stands.
    for (std::size_t i = 0; i < _furnaces.size(); ++i) {
        if (i == except_index || _furnaces[i].alchemist_id != disciple_id) continue;
        _end_brew(_furnaces[i]);
        _furnaces[i].alchemist_id = -1;
        alchemist_changed.emit(static_cast<int>(i), -1);
    }
}

void AlchemyManagerBase::_on_disciple_updated(std::int64_t disciple_id) {
    // A negative id would match the free furnaces, which hold -1. A living disciple in FIELD_WORK
    // needs no change, which also covers the notice caused by his own posting.
    if (disciple_id < 0 || _is_valid_alchemist(disciple_id)) return;
    bool changed = false;
    // Nothing is emitted inside this loop, so the references stay good; the single notice after it
    // covers all the furnaces freed.
    for (Furnace& furnace : _furnaces) {
        if (furnace.alchemist_id != disciple_id) continue;
        _end_brew(furnace);
        furnace.alchemist_id = -1;
        changed = true;
    }
    if (changed) alchemy_data_changed.emit();
}

// ---------------------------------------------------------------------------
// Fire roots and recipes.
// ---------------------------------------------------------------------------

namespace {

bool roots_hold_fire(const DiscipleData& d) {
    return std::find(d.spirit_roots.begin(), d.spirit_roots.end(), GameData::SPIRIT_ROOT_TYPE::FIRE) !=
           d.spirit_roots.end();
}

}  // namespace

bool AlchemyManagerBase::has_fire_root(std::int64_t disciple_id) const {
    const auto* roster = _services.DiscipleManager.get();
    if (!roster) return false;
    // Asks get_disciple and not _living_disciple: this query makes no test of life or status.
    const auto d = roster->get_disciple(disciple_id);
    return d && roots_hold_fire(*d);
}

AlchemyManagerBase::DiscipleList AlchemyManagerBase::get_available_alchemists() const {
    DiscipleList out;
    const auto* roster = _services.DiscipleManager.get();
    if (!roster) return out;
    // Narrower than what assign_alchemist accepts, since that asks for no fire root; a disciple
    // absent from this list can still be posted.
    for (const auto& d : roster->get_idle_disciples()) {
        if (d && roots_hold_fire(*d)) out.push_back(d);
    }
    return out;
}

Variant AlchemyManagerBase::get_all_recipes() const {
    Variant out = Variant::array();
    for (const GameData::DanRecipe& recipe : GameData::DAN_RECIPES()) {
        // The recipe's own dictionary is the base, and the three keys below are added to it for
        // the hall.
        Variant entry = GameData::get_dan_recipe(recipe.pill_id);
        const std::string recipe_id(recipe.pill_id);
        entry["recipe_id"] = recipe_id;
        const Variant item = GameData::get_item_config(recipe.pill_id);
        // A pill without a catalogue entry, or whose entry has no name, is shown under its recipe
        // id, so the name falls back to something the player can tell apart; a missing desc
        // becomes empty text.
        entry["name"] = item.empty() ? recipe_id : ToolUtils::get_dict_string(item, "name", recipe_id);
        entry["desc"] = item.empty() ? std::string() : ToolUtils::get_dict_string(item, "desc", "");
        out.push_back(std::move(entry));
    }
    return out;
}
