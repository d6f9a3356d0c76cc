/*
 * Answers lookups on trait rows by scanning them in listed order, so the first match counts, and
 * packs a row into a dictionary.
 */
#include "data/trait_pool.h"

#include <string>

double TraitRow::attr(int attr_index) const {
    for (const auto& a : attrs) {
        if (a.attr == attr_index) return a.amount;
    }
    return 0.0;
}

std::int64_t TraitRow::special_value(std::string_view key) const {
    for (const auto& s : special) {
        if (s.key == key) return s.value;
    }
    return 0;
}

// The name is not among the keys, so a caller that needs it must keep it beside the dictionary.
Variant TraitRow::to_dict() const {
    Variant attr_dict = GameData::attr_amounts_to_dict(attrs);
    Variant special_dict = Variant::object();
    for (const auto& s : special) special_dict[std::string(s.key)] = s.value;

    Variant d = Variant::object();
    d["desc"] = std::string(desc);
    d["grade"] = grade;
    d["attrs"] = std::move(attr_dict);
    d["special"] = std::move(special_dict);
    d["weight"] = weight;
    return d;
}

namespace TraitPool {

const TraitRow* find(const std::vector<TraitRow>& pool, std::string_view name) {
    for (const auto& row : pool) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

// A grade without rows sums to 0, which a caller must rule out before using the sum as a divisor
// or as the upper end of a draw.
int grade_weight_sum(const std::vector<TraitRow>& pool, int grade) {
    int total = 0;
    for (const auto& row : pool) {
        if (row.grade == grade) total += row.weight;
    }
    return total;
}

}  // namespace TraitPool
