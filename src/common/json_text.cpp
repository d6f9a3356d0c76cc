#include "common/json_text.h"

std::optional<Variant> parse_json_text(std::string_view text) {
    Variant::parser_callback_t as_reals = [](int, Variant::parse_event_t event, Variant& parsed) {
        if (event == Variant::parse_event_t::value &&
            (parsed.is_number_integer() || parsed.is_number_unsigned())) {
            parsed = parsed.get<double>();
        }
        return true;
    };
    Variant result = Variant::parse(text.begin(), text.end(), as_reals, /*allow_exceptions=*/false);
    if (result.is_discarded()) return std::nullopt;
    return result;
}

std::string to_json_text(const Variant& value, int indent) {
    return value.dump(indent, ' ', /*ensure_ascii=*/false, Variant::error_handler_t::replace);
}
