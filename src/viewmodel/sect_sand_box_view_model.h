#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/signal.h"
#include "common/variant.h"
#include "data/game_data_buildings.h"

class Services;

// The view model of the sect map: it hands the map its building table, turns a
// building tap into request_open_building for the main screen, and keeps a
// small cache of each map building's level and of four sect status values,
// refreshed by the building service's events and by the clock.
class SectSandBoxViewModelBase {
public:
    using BuildingTable = std::array<GameData::SandBoxBuilding, GameData::SAND_BOX_BUILDINGS.size()>;

    explicit SectSandBoxViewModelBase(Services& services) : _services(services) {}
    // Subscribes to the building events and the clock (each when present),
    // then fills both caches.
    void start();

    // After every refresh caused by a building or clock event.
    Signal<> sand_box_data_refresh;
    // (nav_target, building_id): the main screen opens that page or popup.
    Signal<std::string, std::string> request_open_building;
    Signal<int> request_upgrade_building;

    // The table itself; shared, never copied.
    const BuildingTable& get_all_building_configs() const { return GameData::SAND_BOX_BUILDINGS; }
    // The cached {"level", "is_upgrading"} of a map building; for an id the
    // table lacks, {"level": 1, "has_red_dot": false, "is_upgrading": false}.
    const Variant& get_building_state(std::string_view building_id) const;
    // {"disciple_capacity", "monthly_income", "pending_tasks",
    //  "array_durability"}: the cached values.
    Variant get_status_bar_data() const;
    // Below the top level, with a price for the next one that the sect can
    // pay in both currencies.
    bool can_upgrade(std::int64_t building_type) const;

    // Raise the request events with the arguments unchecked.
    void req_open_building(const std::string& nav_target, const std::string& building_id);
    void req_upgrade_building(int building_type);

    std::string cached_disciple_capacity = "0/0";
    std::int64_t cached_monthly_income = 0;
    // Nothing counts these yet; they stay at their resting values.
    std::int64_t cached_pending_tasks = 0;
    std::int64_t cached_array_durability = 100;

    void refresh_building_states();
    void refresh_status_cache();

private:
    Services& _services;
    Variant _building_states = Variant::object();
    mutable Variant _unknown_state;
    ScopedConnection _level_connection;
    ScopedConnection _list_connection;
    ScopedConnection _month_connection;
};
