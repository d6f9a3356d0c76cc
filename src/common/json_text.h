#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/variant.h"

// The one pair of functions for JSON text in and out.
//
// Reading gives every number back as a 64-bit real, also where an integer was
// written, as the saves expect; a text that is not JSON gives no value (never
// an exception). Writing writes integers as integers and never throws (bytes
// that are not UTF-8 are replaced).
std::optional<Variant> parse_json_text(std::string_view text);
std::string to_json_text(const Variant& value, int indent = -1);
