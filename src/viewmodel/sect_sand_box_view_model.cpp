/*
 * Keeps two caches, building states and status values, in step with the building manager and the
 * clock, and turns requests from the map into signals. start() subscribes first and then fills
 * both caches; after that, each event handler refreshes before it emits sand_box_data_refresh, so
 * a listener that calls the getters sees the new values. Service pointers are looked up at each
 * use and may be null, in which case fallback values stand in.
 */
#include "viewmodel/sect_sand_box_view_model.h"

#include <fmt/printf.h>

#include "data/game_enums.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

void SectSandBoxViewModelBase::start() {
    if (auto* buildings = _services.BuildingManager.get()) {
        _level_connection = buildings->building_level_changed.connect([this](int, int) {
            refresh_building_states();
            refresh_status_cache();
            sand_box_data_refresh.emit();
        });
        _list_connection = buildings->building_list_changed.connect([this] {
            refresh_building_states();
            refresh_status_cache();
            sand_box_data_refresh.emit();
        });
    }
    if (auto* clock = _services.GameTimeManager.get()) {
        // A new month refreshes only the status cache, because building states are built from the
        // building table and levels, which have their own two events.
        _month_connection = clock->month_changed.connect([this](std::int64_t, double) {
            refresh_status_cache();
            sand_box_data_refresh.emit();
        });
    }
    // This first fill emits nothing, so a screen has to read the getters once by itself.
    refresh_building_states();
    refresh_status_cache();
}

void SectSandBoxViewModelBase::refresh_building_states() {
    // The object is rebuilt from empty, so a reference obtained earlier from get_building_state
    // must not be kept across a refresh.
    _building_states = Variant::object();
    const BuildingManagerBase* buildings = _services.BuildingManager.get();
    for (const GameData::SandBoxBuilding& row : GameData::SAND_BOX_BUILDINGS) {
        Variant state = Variant::object();
        state["level"] = 1;
        state["is_upgrading"] = false;
        // A row with a negative building_type has no level to ask for and keeps level 1, as do all
        // rows when there is no building manager.
        if (row.building_type >= 0 && buildings) state["level"] = buildings->get_building_level(row.building_type);
        _building_states[std::string(row.id)] = std::move(state);
    }
}

void SectSandBoxViewModelBase::refresh_status_cache() {
    const DiscipleManagerBase* roster = _services.DiscipleManager.get();
    const int roster_size = roster ? roster->get_disciple_count() : 0;
    // The sect offers no maximum roster size yet.
    const int max_disciples = 0;
    // With 12 disciples this gives "12/0".
    cached_disciple_capacity = fmt::sprintf("%d/%d", roster_size, max_disciples);
    const BuildingManagerBase* buildings = _services.BuildingManager.get();
    // A level 3 main hall gives 300.
    cached_monthly_income = buildings ? 100 * static_cast<std::int64_t>(buildings->get_building_level(GameData::BUILDING_TYPE::MAIN_HALL)) : 0;
    cached_pending_tasks = 0;
    cached_array_durability = 100;
}

const Variant& SectSandBoxViewModelBase::get_building_state(std::string_view building_id) const {
    const auto it = _building_states.find(building_id);
    if (it != _building_states.end()) return *it;
    // The fallback lives in a mutable member so that a const method can return a reference to it;
    // the next lookup of an unknown id overwrites it.
    _unknown_state = Variant::object();
    _unknown_state["level"] = 1;
    _unknown_state["has_red_dot"] = false;
    _unknown_state["is_upgrading"] = false;
    return _unknown_state;
}

Variant SectSandBoxViewModelBase::get_status_bar_data() const {
    Variant out = Variant::object();
    out["disciple_capacity"] = cached_disciple_capacity;
    out["monthly_income"] = cached_monthly_income;
    out["pending_tasks"] = cached_pending_tasks;
    out["array_durability"] = cached_array_durability;
    return out;
}

bool SectSandBoxViewModelBase::can_upgrade(std::int64_t building_type) const {
    const BuildingManagerBase* buildings = _services.BuildingManager.get();
    if (!buildings) return false;
    const int level = buildings->get_building_level(building_type);
    if (level >= GameData::BUILDING_MAX_LEVEL) return false;
    // The price is looked up by the level to be reached: a level 2 building needs the entry for 3,
    // and a null entry means no upgrade.
    const GameData::BuildingUpCost* cost = GameData::building_up_cost(static_cast<std::int64_t>(level) + 1);
    if (!cost) return false;
    const ResourceManagerBase* resources = _services.ResourceManager.get();
    if (!resources) return false;
    // Holding exactly the price is enough. Nothing is spent here.
    return resources->get_ling_shi() >= cost->ling_shi && resources->get_ling_cao() >= cost->ling_cao;
}

void SectSandBoxViewModelBase::req_open_building(const std::string& nav_target, const std::string& building_id) {
    request_open_building.emit(nav_target, building_id);
}

void SectSandBoxViewModelBase::req_upgrade_building(int building_type) { request_upgrade_building.emit(building_type); }
