#pragma once

#include <cstdint>
#include <map>

#include "common/signal.h"
#include "common/variant.h"

class Services;

// The levels of the sect's ten building types (BUILDING_TYPE 0 to 9) and the
// sale of their upgrades. The levels feed other rules (recruits per year,
// cultivation speed by rank, number of field plots). The scripture pavilion
// is the exception: its level belongs to the pavilion service, which writes it
// straight into `buildings` and sells its own upgrade.
class BuildingManagerBase {
public:
    // The main hall's resource bonus per level.
    static constexpr double MAIN_HALL_RESOURCE_BONUS_PER_LV = 0.05;

    explicit BuildingManagerBase(Services& services) : _services(services) {}
    // Every type starts at level 1.
    void start();

    // After a paid upgrade: (building_type, new level).
    Signal<int, int> building_level_changed;
    // After a restore.
    Signal<> building_list_changed;

    // The stored level; 1 for a type without entry (any type outside 0..9).
    int get_building_level(std::int64_t building_type) const;
    // Buys the next level; false with no change when the type is unknown, at
    // the top level or short of money. No log line: the screens check the
    // level and the cost themselves.
    bool upgrade_building(std::int64_t building_type);
    // Main hall: {resource_bonus}; scripture pavilion: {skill_speed_bonus};
    // any other type: an empty dictionary.
    Variant get_building_bonus(std::int64_t building_type) const;
    // [{type, name, level}] for the types 0 to 9, in type order.
    Variant get_all_buildings() const;

    // Save section `buildings`: {"0": level, ..., "9": level}.
    Variant get_save_data() const;
    // Replaces the levels; keys that are no building type and levels that are
    // not numbers are skipped with a "[读档]" warning, levels are kept within
    // 1..BUILDING_MAX_LEVEL, and every type left without entry gets level 1.
    void restore_data(const Variant& data);

    // Building type -> level. The pavilion service writes its own level here.
    std::map<int, int> buildings;

private:
    void reset_levels();

    Services& _services;
};
