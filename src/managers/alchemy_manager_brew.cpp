// Brewing: the start test, starting and stopping, the monthly progress with
// the success draw and the repetition, and the saved `alchemy` section.

#include <cmath>
#include <string>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_production.h"
#include "data/game_enums.h"
#include "managers/alchemy_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

namespace GS = GameData::DISCIPLE_STATUS;

namespace {

// A recipe's brewing time; a row without one brews for a month.
std::int64_t brew_months(const GameData::DanRecipe& recipe) { return recipe.exp_month > 0 ? recipe.exp_month : 1; }

}  // namespace

bool AlchemyManagerBase::can_start_alchemy(std::int64_t furnace_index, std::string_view recipe_id) const {
    const Furnace* furnace = _furnace_at(furnace_index);
    if (!furnace) return false;
    const GameData::DanRecipe* recipe = GameData::find_dan_recipe(recipe_id);
    if (!recipe) return false;
    if (furnace->alchemist_id < 0 || !_is_valid_alchemist(furnace->alchemist_id)) return false;
    if (recipe->cost.empty()) return true;
    const auto* resources = _services.ResourceManager.get();
    if (!resources) return false;
    for (const GameData::RecipeAmount& need : recipe->cost) {
        if (resources->get_item_count(need.item_id) < need.amount) return false;
    }
    return true;
}

bool AlchemyManagerBase::start_alchemy(std::int64_t furnace_index, std::string_view recipe_id, bool auto_repeat) {
    if (!can_start_alchemy(furnace_index, recipe_id)) return false;
    const GameData::DanRecipe* recipe = GameData::find_dan_recipe(recipe_id);
    // The start test passed, so the recipe and, for any cost, the resource
    // service are there. Herbs taken before a refusal stay taken.
    auto* resources = _services.ResourceManager.get();
    for (const GameData::RecipeAmount& need : recipe->cost) {
        if (need.amount <= 0) continue;
        if (!resources || !resources->consume_item(need.item_id, need.amount)) return false;
    }
    Furnace* furnace = _furnace_at(furnace_index);
    if (!furnace) return false;
    furnace->current_recipe = std::string(recipe->pill_id);
    furnace->progress_months = 0.0;
    furnace->total_months = brew_months(*recipe);
    furnace->is_active = true;
    furnace->auto_repeat = auto_repeat;
    alchemy_started.emit(static_cast<int>(furnace_index), furnace->current_recipe);
    alchemy_data_changed.emit();
    return true;
}

bool AlchemyManagerBase::stop_alchemy(std::int64_t furnace_index) {
    Furnace* furnace = _furnace_at(furnace_index);
    if (!furnace || !furnace->is_active) return false;
    _end_brew(*furnace);
    alchemy_data_changed.emit();
    return true;
}

bool AlchemyManagerBase::set_auto_repeat(std::int64_t furnace_index, bool auto_repeat) {
    Furnace* furnace = _furnace_at(furnace_index);
    if (!furnace) return false;
    furnace->auto_repeat = auto_repeat;
    alchemy_data_changed.emit();
    return true;
}

double AlchemyManagerBase::get_success_rate(std::int64_t furnace_index, std::string_view recipe_id) const {
    const Furnace* furnace = _furnace_at(furnace_index);
    if (!furnace || furnace->alchemist_id < 0) return 0.0;
    const auto d = _living_disciple(furnace->alchemist_id);
    if (!d) return 0.0;
    return GameData::get_dan_success_rate(d->realm, recipe_id);
}

// ---------------------------------------------------------------------------
// Monthly progress.
// ---------------------------------------------------------------------------

void AlchemyManagerBase::process_month(std::int64_t total_months, double delta_months) {
    (void)total_months;
    // A notice that carries no sane number of months moves nothing.
    if (!std::isfinite(delta_months) || delta_months < 0.0) delta_months = 0.0;
    bool advanced = false;
    // By index: the events of a finished brew may reach handlers that change
    // the furnaces.
    for (std::size_t i = 0; i < _furnaces.size(); ++i) {
        Furnace& furnace = _furnaces[i];
        if (!furnace.is_active || furnace.alchemist_id < 0 || furnace.current_recipe.empty()) continue;
        const GameData::DanRecipe* recipe = GameData::find_dan_recipe(furnace.current_recipe);
        if (!recipe) continue;
        // The alchemist is not asked for while the brew runs: a death or an
        // expulsion frees the furnace at once, and one who fell unannounced
        // fails the brew at its end.
        furnace.progress_months += delta_months;
        advanced = true;
        if (furnace.progress_months >= static_cast<double>(brew_months(*recipe))) _finish_brew(i);
    }
    if (advanced) alchemy_data_changed.emit();
}

void AlchemyManagerBase::_finish_brew(std::size_t index) {
    const std::string recipe_id = _furnaces[index].current_recipe;
    const std::int64_t alchemist_id = _furnaces[index].alchemist_id;
    const GameData::DanRecipe* recipe = GameData::find_dan_recipe(recipe_id);
    if (!recipe) return;

    double rate = 0.0;
    if (const auto d = _living_disciple(alchemist_id)) rate = GameData::get_dan_success_rate(d->realm, recipe_id);
    const bool success = _services.random.randf() < rate;
    if (success) {
        if (auto* resources = _services.ResourceManager.get()) {
            for (const GameData::RecipeAmount& out : recipe->output) {
                if (out.amount > 0) resources->add_item(out.item_id, out.amount);
            }
        }
    }
    const int furnace_index = static_cast<int>(index);
    alchemy_finished.emit(furnace_index, recipe_id, success);

    // Look the furnace up again: a handler of the notice may have released
    // or stopped it.
    Furnace* furnace = _furnace_at(furnace_index);
    if (!furnace || !furnace->is_active || furnace->current_recipe != recipe_id) return;
    furnace->progress_months = 0.0;
    if (furnace->auto_repeat && can_start_alchemy(furnace_index, recipe_id) &&
        start_alchemy(furnace_index, recipe_id, true)) {
        return;
    }
    furnace = _furnace_at(furnace_index);
    if (!furnace) return;
    // The brew stops; the repetition flag keeps its value for the player.
    furnace->is_active = false;
    furnace->current_recipe.clear();
    furnace->progress_months = 0.0;
    furnace->total_months = 0;
}

// ---------------------------------------------------------------------------
// Save section `alchemy`.
// ---------------------------------------------------------------------------

Variant AlchemyManagerBase::get_save_data() const {
    Variant out = Variant::object();
    out["furnaces"] = get_all_furnaces();
    return out;
}

void AlchemyManagerBase::restore_data(const Variant& data) {
    _release_posted_alchemists();
    const Variant& stored = data.is_object() ? ToolUtils::get_dict_array(data, "furnaces") : ToolUtils::empty_array();
    std::vector<Furnace> furnaces;
    for (std::size_t position = 0; position < stored.size(); ++position) {
        const Variant& entry = stored[position];
        if (!entry.is_object() || entry.empty()) {
            push_warning(fmt::sprintf("[读档] 炼丹炉第%d项不是有效字典，已跳过", static_cast<std::int64_t>(position)));
            continue;
        }
        Furnace furnace;
        // A furnace's number is its place in the list, so that the hall's
        // commands reach the furnace the player sees.
        furnace.furnace_index = static_cast<int>(furnaces.size());
        const std::int64_t stored_index = ToolUtils::get_dict_int(entry, "furnace_index", furnace.furnace_index);
        if (stored_index != furnace.furnace_index) {
            push_warning(fmt::sprintf("[读档] 炼丹炉编号与位置不符，已改为 %d: %d",
                                      static_cast<std::int64_t>(furnace.furnace_index), stored_index));
        }
        const std::int64_t alchemist_id = ToolUtils::get_dict_int(entry, "alchemist_id", -1);
        const bool id_in_range = alchemist_id >= 0 && alchemist_id <= DiscipleManagerBase::MAX_DISCIPLE_ID;
        furnace.alchemist_id = id_in_range ? alchemist_id : -1;
        furnace.auto_repeat = ToolUtils::get_dict_bool(entry, "auto_repeat", false);

        const bool active = ToolUtils::get_dict_bool(entry, "is_active", false);
        const std::string recipe_id = ToolUtils::get_dict_string(entry, "current_recipe", "");
        const GameData::DanRecipe* recipe = recipe_id.empty() ? nullptr : GameData::find_dan_recipe(recipe_id);
        if (active && !recipe) {
            push_warning(fmt::sprintf("[读档] 炼丹炉第%d项的丹方无效，已停炉: %s",
                                      static_cast<std::int64_t>(furnace.furnace_index), recipe_id));
        }
        if (active && recipe) {
            double progress = ToolUtils::get_dict_float(entry, "progress_months", 0.0);
            if (!std::isfinite(progress) || progress < 0.0) progress = 0.0;
            furnace.current_recipe = recipe_id;
            furnace.progress_months = progress;
            // The brewing time follows the recipe, whatever the file says.
            furnace.total_months = brew_months(*recipe);
            furnace.is_active = true;
        }
        furnaces.push_back(std::move(furnace));
    }

    if (furnaces.empty()) {
        _reset_to_initial();
    } else {
        _furnaces = std::move(furnaces);
    }
    _restore_posts();
    alchemy_data_changed.emit();
}

// Alchemists of the furnaces being replaced who still stand at their posts go
// back to idle, so that none is left at work without a furnace; on a normal
// load the roster was rebuilt first and none do. The furnaces let go of them
// before their statuses change, so the roster's notices find nothing to
// drop. A garden keeper named by a stale furnace stays the garden's.
void AlchemyManagerBase::_release_posted_alchemists() {
    std::vector<std::int64_t> alchemists;
    for (Furnace& furnace : _furnaces) {
        if (furnace.alchemist_id < 0) continue;
        alchemists.push_back(furnace.alchemist_id);
        if (furnace.is_active) _end_brew(furnace);
        furnace.alchemist_id = -1;
    }
    auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr) return;
    const auto* garden = _services.FieldManager.get();
    const std::int64_t keeper_id = garden != nullptr ? garden->get_current_disciple_id() : -1;
    for (const std::int64_t disciple_id : alchemists) {
        if (disciple_id != keeper_id && _is_valid_alchemist(disciple_id)) {
            roster->set_disciple_status(disciple_id, GS::IDLE);
        }
    }
}

void AlchemyManagerBase::_restore_posts() {
    // Statuses are not saved: after a load an alchemist is idle in the roster.
    // Each named one who is there, alive and idle takes his post again; the
    // first furnace to name him keeps him. Any other (gone, dead, healing, on
    // another post) leaves his furnace, which stops its brew; his own status
    // is not touched.
    // A brew with nobody at its furnace could never advance, so it ends too.
    auto* roster = _services.DiscipleManager.get();
    for (std::size_t i = 0; i < _furnaces.size(); ++i) {
        const std::int64_t disciple_id = _furnaces[i].alchemist_id;
        if (disciple_id >= 0) {
            const auto d = _living_disciple(disciple_id);
            if (roster && d && d->disciple_status == GS::IDLE) {
                roster->set_disciple_status(disciple_id, GS::FIELD_WORK);
                continue;
            }
            if (roster && d && d->disciple_status != GS::HEAL) {
                DiscipleManagerBase::warn_double_post(disciple_id, DiscipleManagerBase::furnace_post_name(i),
                                                      roster->post_held_by(*d));
            }
        }
        Furnace& furnace = _furnaces[i];
        if (furnace.is_active) _end_brew(furnace);
        furnace.alchemist_id = -1;
    }
}
