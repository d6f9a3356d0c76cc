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
