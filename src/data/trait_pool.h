#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/platform.h"
#include "common/variant.h"
#include "data/table.h"

// A special bonus of a trait: "break_bonus", "lifespan_bonus", "training_boost"
// or "damage_reduction", always a whole number.
struct TraitSpecial {
    std::string_view key;
    std::int64_t value;
};

// One row of a trait pool (physiques here, talents in talent_config.h): both
// pools share this shape. Rows keep the bonuses in the order they are listed,
// and a row carries only the special keys it names.
struct TraitRow {
    std::string_view name;
    std::string_view desc;
    int grade;
    int weight;
    std::vector<GameData::AttrAmount> attrs;
    std::vector<TraitSpecial> special;

    // The flat bonus of one attribute; 0 when the row lists none.
    double attr(int attr_index) const;
    // A special bonus; 0 when the row has no such key.
    std::int64_t special_value(std::string_view key) const;
    // The dictionary form the screens read: desc, grade, attrs (keyed by the
    // attribute number as text), special, weight.
    Variant to_dict() const;
};

// The helpers both pools draw and look up with.
namespace TraitPool {

const TraitRow* find(const std::vector<TraitRow>& pool, std::string_view name);
int grade_weight_sum(const std::vector<TraitRow>& pool, int grade);

// The weighted draw over the rows that pass `eligible`: one point from 1 to
// the eligible weight total, then the first row, in table order, whose running
// weight reaches it. Nullptr when nothing is eligible (no draw is made then).
template <typename Eligible>
const TraitRow* weighted_draw(Random& random, const std::vector<TraitRow>& pool, Eligible eligible) {
    std::int64_t total = 0;
    for (const auto& row : pool) {
        if (eligible(row)) total += row.weight;
    }
    if (total <= 0) return nullptr;
    const std::int64_t point = random.randi_range(1, total);
    std::int64_t running = 0;
    for (const auto& row : pool) {
        if (!eligible(row)) continue;
        running += row.weight;
        if (running >= point) return &row;
    }
    return nullptr;
}

}  // namespace TraitPool
