#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "common/variant.h"

// The typed readers: the one way to read a dictionary whose values' kinds are
// not certain (save sections, records, result dictionaries). They never fail:
// a missing key gives the default silently, a value of the wrong kind gives the
// default and a developer warning. Dictionaries and arrays are returned by
// reference to the stored value, never copied; a default passed in must outlive
// the use of the result.
namespace ToolUtils {

// The shared empty containers, for defaults that must outlive the call.
const Variant& empty_dict();
const Variant& empty_array();

// Kind names used in the warnings: "nil", "int", "float", "String", "Array",
// "Dictionary", "Object"; everything else (booleans included) is "unknown".
std::string _get_type_name(const Variant& value);
std::string _get_kind_name(VariantKind kind);

// The stored value when present and of exactly the expected kind (an integer
// does not pass for a real nor a real for an integer); any kind when
// expect_type_id is empty.
const Variant& get_dict_safe(const Variant& dict, std::string_view key, const Variant& default_value,
                             std::optional<VariantKind> expect_type_id);

// The three readers above return a reference, so a temporary default would
// dangle once the call's full expression ends: passing one does not compile.
const Variant& get_dict_safe(const Variant& dict, std::string_view key, Variant&& default_value,
                             std::optional<VariantKind> expect_type_id) = delete;
const Variant& get_dict_dict(const Variant& dict, std::string_view key, Variant&& default_value) = delete;
const Variant& get_dict_array(const Variant& dict, std::string_view key, Variant&& default_value) = delete;

std::int64_t get_dict_int(const Variant& dict, std::string_view key, std::int64_t default_value = 0);
double get_dict_float(const Variant& dict, std::string_view key, double default_value = 0.0);
std::string get_dict_string(const Variant& dict, std::string_view key, std::string_view default_value = "");
bool get_dict_bool(const Variant& dict, std::string_view key, bool default_value = false);
const Variant& get_dict_dict(const Variant& dict, std::string_view key, const Variant& default_value = empty_dict());
const Variant& get_dict_array(const Variant& dict, std::string_view key, const Variant& default_value = empty_array());

// Integer keys print in their decimal form (dictionary keys are texts here).
std::int64_t get_dict_int(const Variant& dict, std::int64_t key, std::int64_t default_value = 0);
double get_dict_float(const Variant& dict, std::int64_t key, double default_value = 0.0);

// The conversions of get_dict_int and get_dict_float for a value that is not
// under a key (an array element): a real is truncated toward zero after being
// clamped to the 64-bit range; a non-finite real or a value of another kind
// gives the default. No warning.
std::optional<std::int64_t> to_int(const Variant& value);
std::optional<double> to_float(const Variant& value);
std::int64_t as_int(const Variant& value, std::int64_t default_value = 0);
double as_float(const Variant& value, double default_value = 0.0);

// A real clamped to the 64-bit range, then truncated toward zero.
std::int64_t clamp_real_to_int64(double value);

// Whole numbers kept within [lo, hi]: the step between a 64-bit reading and a
// narrower record field.
std::int64_t clamp_int(std::int64_t value, std::int64_t lo, std::int64_t hi);

// A record kept as it was read from a save holds its whole numbers as reals.
// These turn a real that holds a whole number back into that integer (any
// other value is left as it is), so that the record is written back as it
// was written.
Variant whole_number(const Variant& value);
void restore_whole_numbers(Variant& record, std::initializer_list<std::string_view> keys);

}  // namespace ToolUtils
