#pragma once

#include <map>
#include <memory>
#include <string>

#include "common/platform.h"
#include "common/variant.h"

// The few run-time fields of the game tables. They live in the services
// context (services.GameData), never in a static, so every test starts clean.
// No save holds them.
struct GameDataState {
    // Year of the last free yearly recruitment; -1 before the first one.
    int last_recruit_year = -1;
    // Columns of the warehouse grid; set once by the title screen while 0.
    int global_grid_column_count = 0;
    // Item id to its loaded icon, filled when the resource service starts.
    std::map<std::string, std::shared_ptr<const Image>> item_icon_cache;

    // Kept for the save format's sake of completeness; nothing reads or
    // writes them (the live values are on the clock and the resource service).
    double speed_multiplier = 1.0;
    double speed_buff_remaining = 0.0;
    long long ling_shi = 0;
    long long ling_cao = 0;
    Variant contribution_pool = Variant::object();
};
