/*
 * Turns an attribute map into a text-keyed dictionary, where a repeated attribute keeps its last
 * amount.
 */
#include "data/table.h"

#include <string>

namespace GameData {

Variant attr_amounts_to_dict(const std::vector<AttrAmount>& attrs) {
    Variant dict = Variant::object();
    for (const auto& a : attrs) dict[std::to_string(a.attr)] = a.amount;
    return dict;
}

}  // namespace GameData
