#pragma once

#include <string>
#include <string_view>

#include "common/variant.h"

// The answer of a service operation: {"ok", "reason"}, where the reason is the
// text shown to the player on a refusal. Operations that answer more add their
// own keys after these two.
inline Variant make_result(bool ok, std::string_view reason = "") {
    Variant result = Variant::object();
    result["ok"] = ok;
    result["reason"] = std::string(reason);
    return result;
}
