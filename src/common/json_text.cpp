#include "common/json_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

// Both directions are written here rather than left to nlohmann's own parser
// and serializer: those walk the text one character at a time through a
// general lexer and cost several times what a save of a large sect can
// spare. The bytes are nlohmann's all the same: texts are written exactly as
// Variant::dump writes them (its number formatting is called directly), and
// whatever a string holds that is not plain UTF-8 is handed to nlohmann's own
// serializer.

namespace {

using ObjectStorage = Variant::object_t;
using ArrayStorage = Variant::array_t;

// ---- UTF-8 ----------------------------------------------------------------------

// The length of the well-formed UTF-8 sequence starting at p (its lead byte at
// 0x80 or above), or 0: no overlong forms, no surrogates, nothing above
// U+10FFFF, as RFC 3629 has it.
std::size_t utf8_sequence(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = p[0];
    auto cont = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return p + i < end && p[i] >= lo && p[i] <= hi;
    };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// ---- Writing ----------------------------------------------------------------------

// Escapes as Variant::dump does without ensure_ascii: the two-letter escapes,
// \u00xx for the other control characters, everything else as it is. False,
// with nothing written, for a string that is not well-formed UTF-8.
bool append_escaped(std::string& out, std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    // Check first, so that a string handed on to nlohmann leaves no half.
    for (const auto* q = p; q < end;) {
        if (*q < 0x80) {
            ++q;
            continue;
        }
        const std::size_t n = utf8_sequence(q, end);
        if (n == 0) return false;
        q += n;
    }
    out.push_back('"');
    const auto* run = p;
    for (; p < end; ++p) {
        const unsigned char c = *p;
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        run = p + 1;
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\b': out.append("\\b"); break;
            case '\f': out.append("\\f"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            default: {
                static constexpr char kHex[] = "0123456789abcdef";
                const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                out.append(esc, 6);
            }
        }
    }
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    out.push_back('"');
    return true;
}

// nlohmann's own serializer, for what it alone decides (the replacement of
// bytes that are not UTF-8, binary values).
void append_by_nlohmann(std::string& out, const Variant& value) {
    nlohmann::detail::serializer<Variant> s(nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                                            Variant::error_handler_t::replace);
    s.dump(value, false, false, 0);
}

void append_string(std::string& out, std::string_view s) {
    if (!append_escaped(out, s)) append_by_nlohmann(out, Variant(std::string(s)));
}

void append_integer(std::string& out, auto n) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

// A real as Variant::dump writes it: shortest digits, ".0" on whole numbers,
// null for what JSON cannot hold.
void append_real(std::string& out, double x) {
    if (!std::isfinite(x)) {
        out.append("null");
        return;
    }
    char buf[64];
    char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, x);
    out.append(buf, static_cast<std::size_t>(end - buf));
}

void append_value(std::string& out, const Variant& v) {
    switch (v.type()) {
        case VariantKind::object: {
            const auto& object = v.get_ref<const ObjectStorage&>();
            out.push_back('{');
            bool first = true;
            for (const auto& [key, member] : object) {
                if (!first) out.push_back(',');
                first = false;
                append_string(out, key);
                out.push_back(':');
                append_value(out, member);
            }
            out.push_back('}');
            return;
        }
        case VariantKind::array: {
            const auto& array = v.get_ref<const ArrayStorage&>();
            out.push_back('[');
            bool first = true;
            for (const auto& element : array) {
                if (!first) out.push_back(',');
                first = false;
                append_value(out, element);
            }
            out.push_back(']');
            return;
        }
        case VariantKind::string:
            if (!append_escaped(out, v.get_ref<const std::string&>())) append_by_nlohmann(out, v);
            return;
        case VariantKind::boolean: out.append(v.get<bool>() ? "true" : "false"); return;
        case VariantKind::number_integer: append_integer(out, v.get<std::int64_t>()); return;
        case VariantKind::number_unsigned: append_integer(out, v.get<std::uint64_t>()); return;
        case VariantKind::number_float: append_real(out, v.get<double>()); return;
        case VariantKind::null: out.append("null"); return;
        default: append_by_nlohmann(out, v); return;
    }
}

// ---- Reading ----------------------------------------------------------------------

class Reader {
public:
    Reader(std::string_view text, std::string* rewrite)
        : _p(reinterpret_cast<const unsigned char*>(text.data())), _end(_p + text.size()), _out(rewrite) {
        // One list of pending members per level, reused by every object of
        // that level; never resized while a level above holds a reference.
        _members.resize(JSON_MAX_DEPTH + 1);
    }

    bool read_document(Variant& result) {
        // A byte order mark is allowed before the text, as nlohmann allows it.
        if (_end - _p >= 3 && _p[0] == 0xEF && _p[1] == 0xBB && _p[2] == 0xBF) _p += 3;
        _skip_space();
        if (!_read_value(result)) return false;
        _skip_space();
        // nlohmann takes a NUL byte for the end of the text, and so does this.
        return _p == _end || *_p == '\0';
    }

    bool duplicate_keys = false;
    // Top-level keys read twice, or whose object read a key twice, each
    // once: a section's when its object closes, the top's when the document
    // closes.
    std::vector<std::string> repeated_keys;
    // Offsets in the rewritten text of each top-level member's value.
    std::vector<std::pair<std::size_t, std::size_t>> top_members;

private:
    void _emit(char c) {
        if (_out) _out->push_back(c);
    }
    void _emit(const unsigned char* from, const unsigned char* to) {
        if (_out) _out->append(reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from));
    }

    void _skip_space() {
        while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
    }

    bool _literal(const char* word, std::size_t n) {
        if (static_cast<std::size_t>(_end - _p) < n || std::memcmp(_p, word, n) != 0) return false;
        _emit(_p, _p + n);
        _p += n;
        return true;
    }

    bool _read_value(Variant& v) {
        if (_p == _end) return false;
        switch (*_p) {
            case '{': return _read_object(v);
            case '[': return _read_array(v);
            case '"': {
                std::string s;
                if (!_read_string(s)) return false;
                v = std::move(s);
                return true;
            }
            case 't':
                v = true;
                return _literal("true", 4);
            case 'f':
                v = false;
                return _literal("false", 5);
            case 'n':
                v = nullptr;
                return _literal("null", 4);
            default: {
                double d = 0.0;
                if (!_read_number(d)) return false;
                v = d;
                return true;
            }
        }
    }

    // Steps past the opening character of an object or array; false when
    // that nests too deep. more tells whether an item follows before close.
    bool _open_container(char open, char close, bool& more) {
        ++_p;
        if (++_depth > JSON_MAX_DEPTH) return false;
        _emit(open);
        _skip_space();
        more = !(_p < _end && *_p == close);
        if (!more) ++_p;
        return true;
    }

    // After an item: steps past the comma (more) or the close; false for
    // anything else.
    bool _after_item(char close, bool& more) {
        _skip_space();
        if (_p == _end) return false;
        if (*_p == ',') {
            ++_p;
            _emit(',');
            _skip_space();
            more = true;
            return true;
        }
        if (*_p != close) return false;
        ++_p;
        more = false;
        return true;
    }

    bool _read_object(Variant& v) {
        bool more = false;
        if (!_open_container('{', '}', more)) return false;
        auto& members = _members[static_cast<std::size_t>(_depth)];
        members.clear();
        while (more) {
            if (_p == _end || *_p != '"') return false;
            std::string key;
            if (!_read_string(key)) return false;
            _skip_space();
            if (_p == _end || *_p != ':') return false;
            ++_p;
            _emit(':');
            _skip_space();
            if (_depth == 1) _top_key = key;
            members.emplace_back(std::move(key), Variant());
            const std::size_t begin = _out ? _out->size() : 0;
            if (!_read_value(members.back().second)) return false;
            if (_depth == 1) top_members.emplace_back(begin, _out ? _out->size() : 0);
            if (!_after_item('}', more)) return false;
        }
        _emit('}');
        v = Variant::object();
        auto& object = v.get_ref<ObjectStorage&>();
        if (_has_duplicate(members)) {
            // As nlohmann keeps a repeated key: the first place, the last value.
            duplicate_keys = true;
            if (_depth == 2) _note_repeated(_top_key);
            for (auto& [key, value] : members) {
                if (_depth == 1 && object.find(key) != object.end()) _note_repeated(key);
                object[key] = std::move(value);
            }
        } else {
            object.reserve(members.size());
            for (auto& [key, value] : members) object.emplace_back(std::move(key), std::move(value));
        }
        members.clear();
        --_depth;
        return true;
    }

    void _note_repeated(const std::string& key) {
        if (std::find(repeated_keys.begin(), repeated_keys.end(), key) == repeated_keys.end()) {
            repeated_keys.push_back(key);
        }
    }

    // Whether two members share a key. Keys go into a small open hash table
    // by a hash of their bytes; only keys that meet in it are compared.
    bool _has_duplicate(const std::vector<std::pair<std::string, Variant>>& members) {
        const std::size_t n = members.size();
        if (n < 2) return false;
        std::size_t size = 16;
        while (size < 2 * n) size *= 2;
        _slots.assign(size, kEmptySlot);
        for (std::size_t i = 0; i < n; ++i) {
            const std::string& key = members[i].first;
            std::uint32_t h = 2166136261u;
            for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
            for (std::size_t slot = h & (size - 1);; slot = (slot + 1) & (size - 1)) {
                if (_slots[slot] == kEmptySlot) {
                    _slots[slot] = static_cast<std::uint32_t>(i);
                    break;
                }
                if (members[_slots[slot]].first == key) return true;
            }
        }
        return false;
    }

    bool _read_array(Variant& v) {
        bool more = false;
        if (!_open_container('[', ']', more)) return false;
        v = Variant::array();
        auto& array = v.get_ref<ArrayStorage&>();
        while (more) {
            array.emplace_back();
            if (!_read_value(array.back())) return false;
            if (!_after_item(']', more)) return false;
        }
        _emit(']');
        --_depth;
        return true;
    }

    static int _hex(unsigned char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool _read_hex4(std::uint32_t& cp) {
        if (_end - _p < 4) return false;
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = _hex(_p[i]);
            if (h < 0) return false;
            cp = cp * 16 + static_cast<std::uint32_t>(h);
        }
        _p += 4;
        return true;
    }

    // A string token, _p at its opening quote. Without escapes the token is
    // already what the writer would write; with them it is written anew.
    bool _read_string(std::string& s) {
        ++_p;
        const unsigned char* start = _p;
        while (_p < _end) {
            const unsigned char c = *_p;
            if (c == '"') {
                s.assign(reinterpret_cast<const char*>(start), static_cast<std::size_t>(_p - start));
                _emit(start - 1, _p + 1);
                ++_p;
                return true;
            }
            if (c == '\\') break;
            if (c < 0x20) return false;
            if (c < 0x80) {
                ++_p;
                continue;
            }
            const std::size_t n = utf8_sequence(_p, _end);
            if (n == 0) return false;
            _p += n;
        }
        if (_p == _end) return false;
        s.assign(reinterpret_cast<const char*>(start), static_cast<std::size_t>(_p - start));
        while (_p < _end) {
            const unsigned char c = *_p;
            if (c == '"') {
                ++_p;
                if (_out) append_escaped(*_out, s);
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const std::size_t n = utf8_sequence(_p, _end);
                if (n == 0) return false;
                s.append(reinterpret_cast<const char*>(_p), n);
                _p += n;
                continue;
            }
            if (c != '\\') {
                s.push_back(static_cast<char>(c));
                ++_p;
                continue;
            }
            if (++_p == _end) return false;
            const unsigned char e = *_p++;
            switch (e) {
                case '"': s.push_back('"'); break;
                case '\\': s.push_back('\\'); break;
                case '/': s.push_back('/'); break;
                case 'b': s.push_back('\b'); break;
                case 'f': s.push_back('\f'); break;
                case 'n': s.push_back('\n'); break;
                case 'r': s.push_back('\r'); break;
                case 't': s.push_back('\t'); break;
                case 'u': {
                    std::uint32_t cp = 0;
                    if (!_read_hex4(cp)) return false;
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        std::uint32_t low = 0;
                        if (_end - _p < 2 || _p[0] != '\\' || _p[1] != 'u') return false;
                        _p += 2;
                        if (!_read_hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    append_utf8(s, cp);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }

    static bool _digit(unsigned char c) { return c >= '0' && c <= '9'; }

    // A number token as a real. A whole number of up to 15 digits is summed
    // directly (and written back as its digits with ".0", which is what the
    // writer makes of such a real); anything else goes through from_chars,
    // which rounds as the C library's strtod does but knows no locale.
    bool _read_number(double& out) {
        const unsigned char* start = _p;
        const bool negative = _p < _end && *_p == '-';
        if (negative) ++_p;
        if (_p == _end || !_digit(*_p)) return false;
        const unsigned char* int_start = _p;
        if (*_p == '0') {
            ++_p;
        } else {
            while (_p < _end && _digit(*_p)) ++_p;
        }
        const unsigned char* int_end = _p;
        bool whole = true;
        if (_p < _end && *_p == '.') {
            whole = false;
            ++_p;
            if (_p == _end || !_digit(*_p)) return false;
            while (_p < _end && _digit(*_p)) ++_p;
        }
        const unsigned char* exp_start = nullptr;
        if (_p < _end && (*_p == 'e' || *_p == 'E')) {
            whole = false;
            ++_p;
            if (_p < _end && (*_p == '+' || *_p == '-')) ++_p;
            exp_start = _p;
            if (_p == _end || !_digit(*_p)) return false;
            while (_p < _end && _digit(*_p)) ++_p;
        }

        if (whole && int_end - int_start <= 15) {
            std::int64_t n = 0;
            for (const auto* q = int_start; q < int_end; ++q) n = n * 10 + (*q - '0');
            // "-0" is the integer 0, and so the real +0.0.
            out = n == 0 ? 0.0 : static_cast<double>(negative ? -n : n);
            if (_out) {
                if (n == 0) {
                    _out->append("0.0");
                } else {
                    _emit(start, int_end);
                    _out->append(".0");
                }
            }
            return true;
        }

        const char* first = reinterpret_cast<const char*>(start);
        const auto r = std::from_chars(first, reinterpret_cast<const char*>(_p), out);
        if (r.ec == std::errc::result_out_of_range) {
            // Too large is an error, as it is to nlohmann; too small is zero.
            if (whole || _magnitude(int_start, int_end, exp_start) > 0) return false;
            out = negative ? -0.0 : 0.0;
        } else if (r.ec != std::errc()) {
            return false;
        }
        if (_out) append_real(*_out, out);
        return true;
    }

    // Roughly the decimal exponent of a number token's leading digit: above
    // zero for numbers of 1 or more, at or below it for smaller ones.
    std::int64_t _magnitude(const unsigned char* int_start, const unsigned char* int_end,
                            const unsigned char* exp_start) const {
        std::int64_t magnitude = 0;
        if (!(int_end - int_start == 1 && *int_start == '0')) {
            magnitude = int_end - int_start;
        } else {
            const unsigned char* q = int_end + 1;  // past the point
            while (q < _p && *q == '0') {
                --magnitude;
                ++q;
            }
        }
        if (exp_start != nullptr) {
            const bool exp_negative = exp_start[-1] == '-';
            std::int64_t e = 0;
            for (const auto* q = exp_start; q < _p && _digit(*q); ++q) e = std::min<std::int64_t>(e * 10 + (*q - '0'), 1'000'000);
            magnitude += exp_negative ? -e : e;
        }
        return magnitude;
    }

    const unsigned char* _p;
    const unsigned char* _end;
    std::string* _out;
    int _depth = 0;
    // The key of the top-level member being read.
    std::string _top_key;
    std::vector<std::vector<std::pair<std::string, Variant>>> _members;
    static constexpr std::uint32_t kEmptySlot = 0xFFFFFFFFu;
    std::vector<std::uint32_t> _slots;
};

}  // namespace

std::optional<Variant> parse_json_text(std::string_view text, JsonRewrite* rewrite) {
    std::string* out = nullptr;
    if (rewrite != nullptr) {
        *rewrite = JsonRewrite{};
        // Whole numbers come back longer by their ".0".
        rewrite->text.reserve(text.size() + text.size() / 8);
        out = &rewrite->text;
    }
    Reader reader(text, out);
    Variant result;
    if (!reader.read_document(result)) {
        if (rewrite != nullptr) *rewrite = JsonRewrite{};
        return std::nullopt;
    }
    if (rewrite != nullptr) {
        if (reader.duplicate_keys) {
            *rewrite = JsonRewrite{};
            rewrite->repeated_keys = std::move(reader.repeated_keys);
        } else {
            rewrite->valid = true;
            rewrite->members.reserve(reader.top_members.size());
            for (const auto& [begin, end] : reader.top_members) rewrite->members.emplace_back(begin, end - begin);
        }
    }
    return result;
}

std::string to_json_text(const Variant& value, int indent) {
    if (indent >= 0) return value.dump(indent, ' ', /*ensure_ascii=*/false, Variant::error_handler_t::replace);
    std::string out;
    append_value(out, value);
    return out;
}

// ---- JsonTextWriter ---------------------------------------------------------------

void JsonTextWriter::_separate() {
    if (_after_key) {
        _after_key = false;
        return;
    }
    if (!_has_member.empty()) {
        if (_has_member.back()) _out.push_back(',');
        _has_member.back() = true;
    }
}

void JsonTextWriter::begin_object() {
    _separate();
    _out.push_back('{');
    _has_member.push_back(false);
}

void JsonTextWriter::end_object() {
    _out.push_back('}');
    if (!_has_member.empty()) _has_member.pop_back();
}

void JsonTextWriter::begin_array() {
    _separate();
    _out.push_back('[');
    _has_member.push_back(false);
}

void JsonTextWriter::end_array() {
    _out.push_back(']');
    if (!_has_member.empty()) _has_member.pop_back();
}

void JsonTextWriter::key(std::string_view key) {
    _separate();
    append_string(_out, key);
    _out.push_back(':');
    _after_key = true;
}

void JsonTextWriter::value(const Variant& value) {
    _separate();
    append_value(_out, value);
}

void JsonTextWriter::raw_value(std::string_view json) {
    _separate();
    _out.append(json);
}
