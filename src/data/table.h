#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "common/variant.h"

// Shapes shared by the game tables.
namespace GameData {

// One entry of an attribute map (bonus per attribute): the ATTR number and
// its amount. Attribute maps keep the order in which they are listed.
struct AttrAmount {
    int attr;
    double amount;
};

// The dictionary form of an attribute map, keyed by the attribute number as
// text ("5"), as saves and records carry it.
Variant attr_amounts_to_dict(const std::vector<AttrAmount>& attrs);

// An entry of a small constant map; the maps are arrays of entries in their
// listed order, looked up with find_entry.
template <typename K, typename V>
struct Entry {
    K key;
    V value;
};

// The value under `key`, or nullptr when the map has no such key.
template <typename Map, typename Key>
constexpr auto find_entry(const Map& map, const Key& key) -> decltype(&map.begin()->value) {
    for (const auto& e : map) {
        if (e.key == key) return &e.value;
    }
    return nullptr;
}

// The element at `index`, or nullptr when the index lies outside the list:
// tables are indexed with numbers from saves, which must never read out of
// bounds.
template <typename List>
constexpr auto at_or_null(const List& list, long long index) -> decltype(&list[0]) {
    if (index < 0 || static_cast<unsigned long long>(index) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

}  // namespace GameData
