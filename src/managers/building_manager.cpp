/*
 * Keeps a level for each building type, sells upgrades against the resource service, and converts
 * the levels to and from their save section. The `buildings` map is the shared state: lookups,
 * bonuses, the list and the save data read it, while start, a paid upgrade and a restore write it.
 * Lookups tolerate a missing entry, but start and restore still fill in every type, so the map is
 * complete afterwards. Signals are raised only after the map has its new contents.
 */
#include "managers/building_manager.h"

#include <charconv>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_buildings.h"
#include "data/game_enums.h"
#include "managers/resource_manager.h"
#include "managers/sutra_manager.h"
#include "services.h"

namespace {

// Takes the wide integer so that the range is tested before a caller narrows it to int; a huge
// value could otherwise wrap round into a valid type.
bool is_building_type(std::int64_t building_type) {
    return building_type >= 0 && building_type < GameData::BUILDING_TYPE_COUNT;
}

// A building type written as decimal text ("6"); nothing for anything else
// ("6.0", " 6", "x", "42").
std::optional<int> parse_building_type(const std::string& key) {
    int value = 0;
    const char* first = key.data();
    const char* last = key.data() + key.size();
    auto [end, ec] = std::from_chars(first, last, value);
    // Parsing must consume the whole key: "6.0" stops at the dot, which leaves `end` short of
    // `last`. A number too large for int comes back as an error code, not as a wrapped value.
    if (ec != std::errc{} || end != last || key.empty()) return std::nullopt;
    if (!is_building_type(value)) return std::nullopt;
    return value;
}

}  // namespace

void BuildingManagerBase::start() { reset_levels(); }

// Raises no signal, so a listener is not told about the starting levels.
void BuildingManagerBase::reset_levels() {
    buildings.clear();
    for (int type = 0; type < GameData::BUILDING_TYPE_COUNT; ++type) buildings[type] = 1;
}

int BuildingManagerBase::get_building_level(std::int64_t building_type) const {
    if (!is_building_type(building_type)) return 1;
    auto it = buildings.find(static_cast<int>(building_type));
    return it != buildings.end() ? it->second : 1;
}

// Every refusal comes before the payment, so a false result from those checks leaves resources and
// levels as they were. The scripture pavilion is handed over entirely: that branch neither touches
// the map nor raises building_level_changed here.
bool BuildingManagerBase::upgrade_building(std::int64_t building_type) {
    // The pavilion sells its own upgrade; without its service it cannot be
    // raised.
    if (building_type == GameData::BUILDING_TYPE::SCRIPTURE_PAV) {
        auto* sutra = _services.SutraManager.get();
        return sutra != nullptr && ToolUtils::get_dict_bool(sutra->upgrade_sutra(), "ok");
    }
    if (!is_building_type(building_type)) return false;

    const int level = get_building_level(building_type);
    if (level >= GameData::BUILDING_MAX_LEVEL) return false;
    // Costs are looked up by the level being bought, not the present one: going from 3 to 4 asks
    // for the entry of level 4. No entry means no sale.
    const GameData::BuildingUpCost* cost = GameData::building_up_cost(level + 1);
    if (cost == nullptr) return false;

    auto* resources = _services.ResourceManager.get();
    if (resources == nullptr) return false;
    // Both balances are compared before either is reduced; otherwise a shortage of the second
    // resource would show only after the first was spent. Having exactly the cost is enough.
    if (resources->get_ling_shi() < cost->ling_shi || resources->get_ling_cao() < cost->ling_cao) return false;
    // The balance was checked above, so both takes succeed.
    if (!resources->reduce_ling_shi(cost->ling_shi)) return false;
    if (!resources->reduce_ling_cao(cost->ling_cao)) return false;

    const int type = static_cast<int>(building_type);
    // The level is stored before the signal goes out, so a listener that calls get_building_level
    // sees the new one.
    buildings[type] = level + 1;
    building_level_changed.emit(type, level + 1);
    return true;
}

// Bonuses are multipliers around 1.0, not bare increments: a main hall at level 4 gives 1.0 + 4 *
// 0.05 = 1.2. Level 1 therefore already grants 1.05.
Variant BuildingManagerBase::get_building_bonus(std::int64_t building_type) const {
    Variant bonus = make_dict();
    const double level = get_building_level(building_type);
    if (building_type == GameData::BUILDING_TYPE::MAIN_HALL) {
        bonus["resource_bonus"] = 1.0 + level * MAIN_HALL_RESOURCE_BONUS_PER_LV;
    } else if (building_type == GameData::BUILDING_TYPE::SCRIPTURE_PAV) {
        bonus["skill_speed_bonus"] = 1.0 + level * GameData::SCRIPTURE_PAV_SPEED_BONUS_PER_LV;
    }
    return bonus;
}

Variant BuildingManagerBase::get_all_buildings() const {
    Variant list = make_array();
    for (int type = 0; type < GameData::BUILDING_TYPE_COUNT; ++type) {
        const auto* name = GameData::at_or_null(GameData::BUILDING_NAMES, type);
        // A type without a name is left out of the list, though it keeps its level in the map.
        if (name == nullptr || name->empty()) continue;
        Variant entry = make_dict();
        entry["type"] = type;
        entry["name"] = std::string(*name);
        entry["level"] = get_building_level(type);
        list.push_back(std::move(entry));
    }
    return list;
}

// The keys are written as plain decimal text, the form parse_building_type reads back.
Variant BuildingManagerBase::get_save_data() const {
    Variant section = make_dict();
    for (const auto& [type, level] : buildings) section[std::to_string(type)] = level;
    return section;
}

// Old levels are dropped first, so nothing from the previous game survives a partial or unusable
// section. A bad entry costs only itself; the loop carries on with the rest.
void BuildingManagerBase::restore_data(const Variant& data) {
    buildings.clear();
    if (data.is_object()) {
        for (const auto& [key, value] : data.items()) {
            const auto type = parse_building_type(key);
            if (!type) {
                push_warning(fmt::format("[读档] 建筑类型无效，已跳过 | key:{}", key));
                continue;
            }
            const auto raw_level = ToolUtils::to_int(value);
            if (!raw_level) {
                push_warning(fmt::format("[读档] 建筑等级无效，已跳过 | key:{} 实际:{}", key,
                                         ToolUtils::_get_type_name(value)));
                continue;
            }
            // Compared with the raw value afterwards so that a correction is reported: a stored 0
            // becomes 1 with a warning, while a level already in range passes silently.
            const auto level = ToolUtils::clamp_int(*raw_level, 1, GameData::BUILDING_MAX_LEVEL);
            if (level != *raw_level) {
                push_warning(fmt::format("[读档] 建筑等级越界，已修正 | key:{} 等级:{} -> {}", key, *raw_level, level));
            }
            buildings[*type] = static_cast<int>(level);
        }
    } else if (!data.is_null()) {
        // A null section gets no warning and simply yields level 1 throughout; only data of
        // another wrong kind is reported.
        push_warning(fmt::format("[读档] 建筑存档类型不匹配 | 期望:Dictionary 实际:{}", ToolUtils::_get_type_name(data)));
    }
    // try_emplace adds only what is absent, so restored levels are not overwritten. This must come
    // before the signal, whose listeners may read any type.
    for (int type = 0; type < GameData::BUILDING_TYPE_COUNT; ++type) buildings.try_emplace(type, 1);
    building_list_changed.emit();
}
