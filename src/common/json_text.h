#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/variant.h"

// The one pair of functions for JSON text in and out.
//
// Reading gives every number back as a 64-bit real, also where an integer was
// written, as the saves expect; a text that is not JSON, or that nests arrays
// and objects deeper than JSON_MAX_DEPTH, gives no value (never an exception).
// Writing writes integers as integers and never throws (bytes that are not
// UTF-8 are replaced).

// No document of the game nests deeper than a handful of levels; a text that
// does is damaged, and refusing it keeps every recursive walk over a value
// read from a file (writing, copying, comparing) far from the stack's end.
inline constexpr int JSON_MAX_DEPTH = 64;

// What to_json_text would write for a value just read, made while reading so
// that a document loaded and written back unchanged costs no second walk.
struct JsonRewrite {
    // The compact text of the value read; empty when the text had a key twice
    // in one object (the value keeps one of them, so the text would not match).
    std::string text;
    // For an object: where each member's value lies in `text` (offset and
    // length), in order.
    std::vector<std::pair<std::size_t, std::size_t>> members;
    bool valid = false;
    // The top-level keys that the text had twice, or whose object had a key
    // twice at its own top: the sections a damaged document left in doubt.
    // Filled whether or not the rewrite is valid.
    std::vector<std::string> repeated_keys;

    std::string_view member(std::size_t index) const {
        const auto& [offset, length] = members[index];
        return std::string_view(text).substr(offset, length);
    }
};

std::optional<Variant> parse_json_text(std::string_view text, JsonRewrite* rewrite = nullptr);
std::string to_json_text(const Variant& value, int indent = -1);

// Writes one compact JSON text piece by piece, producing exactly the bytes
// to_json_text would write for the whole value, so that a large document can
// be written without ever being held as one Variant. The caller keeps the
// nesting right: a key before each member of an object, end_* for each begin_*.
class JsonTextWriter {
public:
    explicit JsonTextWriter(std::string& out) : _out(out) {}

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    void key(std::string_view key);
    void value(const Variant& value);
    // A value that is already JSON text in the compact form (a piece of an
    // earlier text of this writer's making).
    void raw_value(std::string_view json);

private:
    void _separate();

    std::string& _out;
    // Per open container: whether a member or element was written yet.
    std::vector<bool> _has_member;
    bool _after_key = false;
};
