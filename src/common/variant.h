#pragma once

#include <nlohmann/json.hpp>

// The game's dynamic value: result dictionaries, save sections, item stacks,
// task, mine, furnace and field records, combat data and log entries.
// An ordered dictionary keeps the order in which keys were inserted, which the
// saves and the tables rely on.
using Variant = nlohmann::ordered_json;
using VariantKind = nlohmann::json::value_t;

inline Variant make_dict() { return Variant::object(); }
inline Variant make_array() { return Variant::array(); }

// Empties a value from its leaves up. A large tree's destructor first moves
// every member onto a stack of its own; this does without, and leaves a value
// whose destruction costs nothing. For values as deep as the game's own (a
// document read from text is at most JSON_MAX_DEPTH deep).
inline void clear_tree(Variant& value) {
    if (value.is_array()) {
        auto& array = value.get_ref<Variant::array_t&>();
        for (auto& element : array) {
            if (element.is_structured()) clear_tree(element);
        }
        array.clear();
    } else if (value.is_object()) {
        auto& object = value.get_ref<Variant::object_t&>();
        for (auto& member : object) {
            if (member.second.is_structured()) clear_tree(member.second);
        }
        object.clear();
    }
}
