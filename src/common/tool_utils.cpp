/*
 * Reads loosely typed dictionaries without throwing on a missing key or a wrong kind. The keyed
 * readers look the value up through find_key, then either match its kind or convert it, and warn
 * only when a stored value cannot be used. Numeric conversion goes through to_int and to_float,
 * which report failure as an empty optional, so each caller decides between a silent default and a
 * warning. The whole-number helpers build on the same conversion to undo reals that stand for
 * integers.
 */
#include "common/tool_utils.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "common/warning.h"

namespace ToolUtils {
namespace {

// Gives null both for a missing key and for a dict that is not an object, so the readers treat the
// two alike and return the default without a warning. The pointer refers into dict and holds only
// as long as that entry does.
const Variant* find_key(const Variant& dict, std::string_view key) {
    if (!dict.is_object()) return nullptr;
    auto it = dict.find(key);
    if (it == dict.end()) return nullptr;
    return &*it;
}

bool is_int_kind(VariantKind kind) {
    return kind == VariantKind::number_integer || kind == VariantKind::number_unsigned;
}

// Signed and unsigned storage both count as whole numbers, so an expected number_integer accepts a
// stored number_unsigned. A real matches only a real.
bool same_kind(VariantKind stored, VariantKind expected) {
    if (is_int_kind(stored) && is_int_kind(expected)) return true;
    return stored == expected;
}

}  // namespace

std::string _get_kind_name(VariantKind kind) {
    switch (kind) {
        case VariantKind::null: return "nil";
        case VariantKind::number_integer:
        case VariantKind::number_unsigned: return "int";
        case VariantKind::number_float: return "float";
        case VariantKind::string: return "String";
        case VariantKind::array: return "Array";
        case VariantKind::object: return "Dictionary";
        default: return "unknown";
    }
}

std::string _get_type_name(const Variant& value) { return _get_kind_name(value.type()); }

std::int64_t clamp_real_to_int64(double value) {
    // 2^63 is exactly representable; anything at or above it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // NaN has to be caught first: every ordered comparison with it is false, so it would pass both
    // limit checks and reach the cast, which is undefined for values that do not fit.
    if (std::isnan(value)) return 0;
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    // Only values inside the range get here, and the cast drops the fraction: 2.9 gives 2 and -2.9
    // gives -2, while 1e19 was already turned into the maximum above.
    return static_cast<std::int64_t>(value);
}

// Expects lo <= hi.
std::int64_t clamp_int(std::int64_t value, std::int64_t lo, std::int64_t hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

std::optional<std::int64_t> to_int(const Variant& value) {
    switch (value.type()) {
        case VariantKind::number_integer: return value.get<std::int64_t>();
        case VariantKind::number_unsigned: {
            auto u = value.get<std::uint64_t>();
            // Saturates, since a plain cast would turn values above 2^63 - 1 into negative
            // numbers.
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return std::numeric_limits<std::int64_t>::max();
            }
            return static_cast<std::int64_t>(u);
        }
        case VariantKind::number_float: {
            double d = value.get<double>();
            // Checked before the clamp, which would turn NaN into 0 and infinities into the range
            // ends; here they count as no number, so callers fall back to their default.
            if (!std::isfinite(d)) return std::nullopt;
            return clamp_real_to_int64(d);
        }
        default: return std::nullopt;
    }
}

// Integers beyond 2^53 in magnitude may be rounded, as a double cannot hold them all exactly.
std::optional<double> to_float(const Variant& value) {
    switch (value.type()) {
        case VariantKind::number_integer: return static_cast<double>(value.get<std::int64_t>());
        case VariantKind::number_unsigned: return static_cast<double>(value.get<std::uint64_t>());
        case VariantKind::number_float: {
            double d = value.get<double>();
            if (!std::isfinite(d)) return std::nullopt;
            return d;
        }
        default: return std::nullopt;
    }
}

std::int64_t as_int(const Variant& value, std::int64_t default_value) {
    return to_int(value).value_or(default_value);
}

double as_float(const Variant& value, double default_value) {
    return to_float(value).value_or(default_value);
}

// Matches kinds but converts nothing: a stored 3 read with number_float expected gives the default
// and a warning, where get_dict_float would return 3.0. The result refers either into dict or to
// default_value, so it depends on the lifetime of whichever was chosen.
const Variant& get_dict_safe(const Variant& dict, std::string_view key, const Variant& default_value,
                             std::optional<VariantKind> expect_type_id) {
    const Variant* stored = find_key(dict, key);
    if (stored == nullptr) return default_value;
    if (!expect_type_id) return *stored;
    if (same_kind(stored->type(), *expect_type_id)) return *stored;
    push_warning(fmt::format("[get_dict_safe] 类型不匹配 | key:{} 期望:{} 实际:{}", key,
                             _get_kind_name(*expect_type_id), _get_type_name(*stored)));
    return default_value;
}

std::int64_t get_dict_int(const Variant& dict, std::string_view key, std::int64_t default_value) {
    const Variant* stored = find_key(dict, key);
    if (stored == nullptr) return default_value;
    // A stored 3.7 reads as 3; a text "3", a boolean or a null is no number here and ends in the
    // warning.
    if (auto v = to_int(*stored)) return *v;
    push_warning(fmt::format("[get_dict_int] 类型不匹配 | key:{} 期望:int/float 实际:{}", key,
                             _get_type_name(*stored)));
    return default_value;
}

double get_dict_float(const Variant& dict, std::string_view key, double default_value) {
    const Variant* stored = find_key(dict, key);
    if (stored == nullptr) return default_value;
    if (auto v = to_float(*stored)) return *v;
    push_warning(fmt::format("[get_dict_float] 类型不匹配 | key:{} 期望:float/int 实际:{}", key,
                             _get_type_name(*stored)));
    return default_value;
}

bool get_dict_bool(const Variant& dict, std::string_view key, bool default_value) {
    const Variant* stored = find_key(dict, key);
    if (stored == nullptr) return default_value;
    switch (stored->type()) {
        case VariantKind::boolean: return stored->get<bool>();
        case VariantKind::number_integer: return stored->get<std::int64_t>() != 0;
        case VariantKind::number_unsigned: return stored->get<std::uint64_t>() != 0;
        case VariantKind::number_float: {
            // NaN compares unequal to 0.0, but it is no truth value a save can mean.
            double d = stored->get<double>();
            // Any nonzero real counts as true, 0.5 included; NaN leaves the switch and takes the
            // warning path like a wrong kind.
            if (!std::isnan(d)) return d != 0.0;
            break;
        }
        default: break;
    }
    push_warning(fmt::format("[get_dict_bool] 类型不匹配 | key:{} 期望:bool/int/float 实际:{}", key,
                             _get_type_name(*stored)));
    return default_value;
}

// Returns a copy, unlike the dictionary and array readers, and does not turn numbers into text.
std::string get_dict_string(const Variant& dict, std::string_view key, std::string_view default_value) {
    const Variant* stored = find_key(dict, key);
    if (stored == nullptr) return std::string(default_value);
    if (stored->is_string()) return stored->get<std::string>();
    push_warning(fmt::format("[get_dict_safe] 类型不匹配 | key:{} 期望:String 实际:{}", key,
                             _get_type_name(*stored)));
    return std::string(default_value);
}

const Variant& get_dict_dict(const Variant& dict, std::string_view key, const Variant& default_value) {
    return get_dict_safe(dict, key, default_value, VariantKind::object);
}

const Variant& get_dict_array(const Variant& dict, std::string_view key, const Variant& default_value) {
    return get_dict_safe(dict, key, default_value, VariantKind::array);
}

std::int64_t get_dict_int(const Variant& dict, std::int64_t key, std::int64_t default_value) {
    // Key 7 looks up "7"; the text overload then does the conversion and the warning.
    return get_dict_int(dict, std::to_string(key), default_value);
}

double get_dict_float(const Variant& dict, std::int64_t key, double default_value) {
    return get_dict_float(dict, std::to_string(key), default_value);
}

Variant whole_number(const Variant& value) {
    if (!value.is_number_float()) return value;
    const double real = value.get<double>();
    const auto whole = to_int(value);
    // The round trip decides: 3.0 becomes 3 and compares equal, so the integer is returned; 2.5
    // truncates to 2, which differs, so the real stays. Non-finite reals give no whole and stay
    // too.
    return whole && static_cast<double>(*whole) == real ? Variant(*whole) : value;
}

// Changes record in place, only under the listed keys. Missing keys are skipped rather than
// inserted, and nested values are not visited.
void restore_whole_numbers(Variant& record, std::initializer_list<std::string_view> keys) {
    if (!record.is_object()) return;
    for (const std::string_view key : keys) {
        const auto it = record.find(key);
        if (it != record.end() && it->is_number_float()) *it = whole_number(*it);
    }
}

const Variant& empty_dict() {
    // Built on the first call and kept until the program exits, so a reader may return a reference
    // to it after its own call has ended.
    static const Variant kEmpty = Variant::object();
    return kEmpty;
}

const Variant& empty_array() {
    static const Variant kEmpty = Variant::array();
    return kEmpty;
}

}  // namespace ToolUtils
