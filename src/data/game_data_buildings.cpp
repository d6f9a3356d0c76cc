/*
 * Answers questions about the building tables: the price of a level, a cave's followers and its
 * master's rate, and the building under a tap. The functions keep no state of their own, so the
 * same arguments give the same answer.
 */
#include "data/game_data_buildings.h"

#include <algorithm>

namespace GameData {

const BuildingUpCost* building_up_cost(std::int64_t target_level) {
    return find_entry(BUILDING_UP_COST, target_level);
}

int cave_follower_count(int level, int max_level) {
    const int top = std::max(max_level, 1);
    // The cast to double comes before the division, so fractions survive until the final cut:
    // level 5 of 10 gives 3.0 and five followers, level 1 gives 0.6 and still two.
    const double share = static_cast<double>(CAVE_FOLLOW_MAX - CAVE_FOLLOW_BASE) * level / top;
    // A damaged record may carry an absurd level; keep the cast defined.
    const double bounded = std::clamp(share, -1.0e9, 1.0e9);
    return CAVE_FOLLOW_BASE + static_cast<int>(bounded);
}

double cave_master_spirit_rate(int level) {
    return CAVE_MASTER_SPIRIT_BASE + CAVE_MASTER_SPIRIT_PER_LEVEL * (static_cast<double>(level) - 1.0);
}

const SandBoxBuilding* sand_box_building_at(double x, double y) {
    for (const SandBoxBuilding& b : SAND_BOX_BUILDINGS) {
        if (b.id.empty()) continue;
        const double half_w = b.click_w / 2.0;
        const double half_h = b.click_h / 2.0;
        if (x >= b.click_x - half_w && x < b.click_x + half_w && y >= b.click_y - half_h &&
            y < b.click_y + half_h) {
            return &b;
        }
    }
    return nullptr;
}

}  // namespace GameData
