/*
 * Checks the JSON reader and writer with small fixed cases, then against nlohmann on seeded random
 * values and damaged texts. ValueMaker supplies the values, nlohmann_text the expected bytes and
 * nlohmann_reading the expected parse. JsonRewrite, the text gathered while reading, is compared
 * with what writing the parsed value would give. The seeds are fixed, so a failing round comes
 * back on the next run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/json_text.h"

TEST(JsonText, NumbersComeBackAsReals) {
    auto v = parse_json_text(R"({"a": 3, "b": [1, 2.5], "c": {"d": -7}})");
    ASSERT_TRUE(v.has_value());
    EXPECT_TRUE((*v)["a"].is_number_float());
    EXPECT_EQ((*v)["a"].get<double>(), 3.0);
    EXPECT_TRUE((*v)["b"][0].is_number_float());
    EXPECT_TRUE((*v)["c"]["d"].is_number_float());
}

TEST(JsonText, KeepsKeyOrderAndWritesIntegersAsIntegers) {
    Variant d = Variant::object();
    d["zeta"] = 1;
    d["alpha"] = 2.5;
    d["mid"] = "文字";
    const std::string text = to_json_text(d);
    EXPECT_EQ(text, R"({"zeta":1,"alpha":2.5,"mid":"文字"})");
    auto back = parse_json_text(text);
    ASSERT_TRUE(back.has_value());
    std::vector<std::string> keys;
    for (auto it = back->begin(); it != back->end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
}

TEST(JsonText, BrokenTextGivesNoValue) {
    EXPECT_FALSE(parse_json_text("{\"a\": ").has_value());
    EXPECT_FALSE(parse_json_text("").has_value());
    EXPECT_FALSE(parse_json_text("not json").has_value());
}

TEST(JsonText, InvalidUtf8IsReplacedNotThrown) {
    Variant d = Variant::object();
    // Neither byte can occur in UTF-8, and nlohmann's default strict dump would throw on them.
    d["bad"] = std::string("\xff\xfe", 2);
    EXPECT_NO_THROW({ (void)to_json_text(d); });
}

// ---- The reader and writer against nlohmann's own ------------------------------
// Both are written by hand for speed and must agree with nlohmann byte for
// byte: the writer with Variant::dump, the reader with Variant::parse turning
// every integer into a real (what the game read before), on good texts and on
// damaged ones.

namespace {

std::optional<Variant> nlohmann_reading(std::string_view text) {
    // The callback sees each parsed value before it is stored: 3 becomes 3.0, and returning true
    // keeps the element.
    Variant::parser_callback_t as_reals = [](int, Variant::parse_event_t event, Variant& parsed) {
        if (event == Variant::parse_event_t::value && (parsed.is_number_integer() || parsed.is_number_unsigned())) {
            parsed = parsed.get<double>();
        }
        return true;
    };
    // The final false turns exceptions off, so broken text comes back as a discarded value, which
    // becomes nullopt below.
    Variant result = Variant::parse(text.begin(), text.end(), as_reals, false);
    if (result.is_discarded()) return std::nullopt;
    return result;
}

// Compact output, no escaping of non-ASCII text, and a replacement character for invalid UTF-8
// instead of an exception.
std::string nlohmann_text(const Variant& v) { return v.dump(-1, ' ', false, Variant::error_handler_t::replace); }

// A value of every kind the writer meets, from a seeded generator.
class ValueMaker {
public:
    explicit ValueMaker(unsigned seed) : _random(seed) {}

    Variant make(int depth = 0) {
        // Kinds 7 and 8 are the containers. From depth 4 on, pick(7) yields only 0 to 6, which are
        // all scalars, so the recursion ends.
        const int kind = pick(depth < 4 ? 9 : 7);
        switch (kind) {
            case 0: return nullptr;
            case 1: return pick(2) == 1;
            // The random shift spreads the magnitudes: a shift of 0 keeps a full 64-bit number,
            // while 63 leaves just 0 or -1.
            case 2: return static_cast<std::int64_t>(_random()) >> pick(64);
            case 3: return static_cast<std::uint64_t>(_random());
            case 4: return real();
            case 5:
            case 6: return text();
            case 7: {
                Variant a = Variant::array();
                for (int i = pick(5); i > 0; --i) a.push_back(make(depth + 1));
                return a;
            }
            default: {
                Variant o = Variant::object();
                // text() can return the same key twice, and the later value then replaces the
                // earlier, so the object may end up smaller than the number drawn.
                for (int i = pick(6); i > 0; --i) o[text()] = make(depth + 1);
                return o;
            }
        }
    }

private:
    // Gives 0 to n - 1; n must be above zero, since it is the divisor.
    int pick(int n) { return static_cast<int>(_random() % static_cast<unsigned>(n)); }

    double real() {
        static const double kSpecial[] = {0.0, -0.0, 1.0, -1.5, 0.1, 1e15, 1e16, 123456789012345.0, 1e-5, 1e-4,
                                          1e300, 4.9e-324, 2.2250738585072014e-308, 1767225600.0,
                                          std::numeric_limits<double>::infinity(),
                                          std::numeric_limits<double>::quiet_NaN()};
        // About a third of the reals come from the table, since random bits would hardly ever hit
        // a signed zero, an infinity or the smallest denormal.
        if (pick(3) == 0) return kSpecial[pick(static_cast<int>(std::size(kSpecial)))];
        std::uint64_t bits = _random();
        double d = 0.0;
        // Any 64-bit pattern is taken as a double, which reaches extreme exponents and NaNs.
        std::memcpy(&d, &bits, sizeof d);
        // The other half are eighths from -125000 to 124999.875, which a double holds exactly and
        // which have short decimal forms.
        return pick(2) == 0 ? d : static_cast<double>(static_cast<std::int64_t>(_random() % 2000000) - 1000000) / 8.0;
    }

    std::string text() {
        // Mixes plain text, characters that need escapes, control bytes and malformed UTF-8: a
        // lone byte, a cut sequence, a surrogate, an overlong form and a code point past the
        // Unicode limit.
        static const char* kPieces[] = {"a",  "id", "名字", "\"", "\\",   "/",    "\n", "\t", "\x01", "\x1f",
                                        "\x7f", "😀", "é",  "\xff", "\xe4\xb8", "\xed\xa0\x80", "\xc0\xaf", "\b\f\r",
                                        "\xf4\x90\x80\x80", std::string_view("\0", 1).data()};
        std::string s;
        for (int i = pick(5); i > 0; --i) {
            const int k = pick(static_cast<int>(std::size(kPieces)));
            // The last piece is a single zero byte. Appending it as a C string would add nothing,
            // so it is pushed as a character; it has to stay last in the table for this test to
            // find it.
            if (k == static_cast<int>(std::size(kPieces)) - 1) {
                s.push_back('\0');
            } else {
                s += kPieces[k];
            }
        }
        return s;
    }

    std::mt19937_64 _random;
};

}  // namespace

TEST(JsonText, WritesWhatNlohmannWrites) {
    ValueMaker maker(7);
    for (int i = 0; i < 3000; ++i) {
        const Variant v = maker.make();
        ASSERT_EQ(to_json_text(v), nlohmann_text(v)) << i;
        std::string streamed;
        // The same value also goes through the streaming writer, which must append the same bytes
        // to the string it was given.
        JsonTextWriter writer(streamed);
        writer.value(v);
        ASSERT_EQ(streamed, nlohmann_text(v)) << i;
    }
}

TEST(JsonText, ThePieceWriterMakesTheWholeValuesText) {
    const Variant member = {{"k", Variant::array({1, 2.5, "x"})}, {"e", Variant::object()}};
    std::string out;
    JsonTextWriter w(out);
    w.begin_object();
    w.key("a");
    w.value(1);
    w.key("list");
    w.begin_array();
    // The list gets one element as a value, one as ready-made text and one opened and closed by
    // hand, so the commas are checked across all three ways of adding an element.
    w.value(member);
    w.raw_value(to_json_text(member));
    w.begin_object();
    w.end_object();
    w.end_array();
    w.key("empty");
    w.begin_array();
    w.end_array();
    w.end_object();
    const Variant whole = {{"a", 1}, {"list", Variant::array({member, member, Variant::object()})}, {"empty", Variant::array()}};
    EXPECT_EQ(out, nlohmann_text(whole));
}

TEST(JsonText, ReadsWhatNlohmannReadsAndRefusesWhatItRefuses) {
    // The fixed texts cover number grammar and range, escapes, surrogates, malformed UTF-8, byte
    // order marks and trailing text. Those holding a zero byte are built with an explicit length:
    // from a plain literal, "{}\0junk" would shrink to the valid "{}".
    std::vector<std::string> texts = {
        " {\"a\" : [1 , -0, 0.5e1, 1E-2, -0.0, 123456789012345678901234567890, 18446744073709551616] } ",
        "\xEF\xBB\xBF{}", "\xEF\xBB{}", "[1e400]", "[-1e400]", "[1e-400]", "[-1e-400]", "[0.0000001e-330]",
        "[4e-320]", "[\"\\u00e9\\ud83d\\ude00\\/\\b\\f\\n\\r\\t\\\"\\\\\\u0000\"]", "[\"\\ud83d\"]",
        "[\"\\ude00\"]", "[\"\\ud83d\\u0041\"]", "[\"\\x\"]", "[\"\\u12\"]", "[\"a\nb\"]", "[\"\xff\"]",
        "[\"\xed\xa0\x80\"]", "[\"\xc0\xaf\"]", "[\"\xf4\x90\x80\x80\"]", "[\"\xe4\xb8\"]", "[\"名字\x7f\"]",
        "{\"a\":1,\"b\":2,\"a\":3}", "[01]", "[1.]", "[.5]", "[+1]", "[-]", "[1e]", "[1e+]", "[--1]", "tru",
        "true", "false", "null", "nul", "[true false]", "{\"a\" 1}", "{\"a\":1,}", "[1,]", "[,]", "{,}",
        "{1:2}", "", "   ", "{}x", "{} {}", std::string("{}\0junk", 7), std::string("\0{}", 3), "[1]\r\n\t ",
        "\"top\"", "12", "-7.25", "[[[[]]]]", "{\"\":{\"\":[]}}",
    };
    // Damaged copies of a document with every kind in it.
    ValueMaker maker(11);
    // The damage has its own generator, so changing how texts are damaged does not change the
    // values that maker produces.
    std::mt19937_64 random(3);
    for (int i = 0; i < 400; ++i) {
        std::string text = nlohmann_text(maker.make());
        texts.push_back(text);
        if (text.empty()) continue;
        // The cut length runs from 0 to size - 1, so at least one byte is lost and the result may
        // be empty.
        std::string cut = text.substr(0, random() % text.size());
        texts.push_back(cut);
        std::string flipped = text;
        // The literal has 15 characters plus its terminating zero, so index 15 is in range and
        // puts a zero byte into the text. The new byte may equal the old one, or leave the text
        // valid, so nlohmann decides what to expect.
        flipped[random() % flipped.size()] = "{}[],:\"\\0-.eE \x80"[random() % 16];
        texts.push_back(flipped);
    }
    for (const std::string& text : texts) {
        const auto expected = nlohmann_reading(text);
        const auto actual = parse_json_text(text);
        ASSERT_EQ(actual.has_value(), expected.has_value()) << text;
        if (!expected) continue;
        // Comparing dumps rather than values catches a lost sign, since -0.0 == 0.0 holds for
        // doubles.
        ASSERT_EQ(nlohmann_text(*actual), nlohmann_text(*expected)) << text;
        JsonRewrite rewrite;
        ASSERT_TRUE(parse_json_text(text, &rewrite).has_value());
        // A text can be readable and still give no rewrite, as one with a repeated key does.
        if (!rewrite.valid) continue;
        // The text made while reading is what writing the value would make.
        ASSERT_EQ(rewrite.text, nlohmann_text(*expected)) << text;
        if (expected->is_object()) {
            // The member texts must follow the order of the parsed object's keys, because they are
            // matched by index.
            ASSERT_EQ(rewrite.members.size(), expected->size());
            std::size_t i = 0;
            for (const auto& [key, member] : expected->items()) {
                ASSERT_EQ(rewrite.member(i++), nlohmann_text(member)) << text;
            }
        }
    }
}

TEST(JsonText, ATextWithARepeatedKeyReadsAsNlohmannReadsItButGivesNoRewrite) {
    JsonRewrite rewrite;
    const auto v = parse_json_text("{\"a\":1,\"b\":2,\"a\":3}", &rewrite);
    ASSERT_TRUE(v.has_value());
    // The repeated key keeps its first position but takes its last value, so "a" stays ahead of
    // "b" and holds 3.0.
    EXPECT_EQ(to_json_text(*v), "{\"a\":3.0,\"b\":2.0}");
    EXPECT_FALSE(rewrite.valid);
}

TEST(JsonText, TheRewriteNamesTheSectionsARepeatedKeyLeftInDoubt) {
    struct Case {
        const char* text;
        // Compared as a vector, so the order of the names and any name reported twice both matter.
        std::vector<std::string> repeated;
    };
    const Case cases[] = {
        {R"({"a":[1],"b":{},"a":[]})", {"a"}},
        // At a section's own top the section is named; deeper keys are the
        // section's own business.
        {R"({"s":{"x":1,"x":2},"t":{"y":{"z":1,"z":2}}})", {"s"}},
        // Named once each, a section as its own object closes, the
        // document's top keys as the document closes.
        {R"({"a":1,"a":2,"a":3,"b":{"c":1,"c":1}})", {"b", "a"}},
        {R"({"a":[{"k":1,"k":2}]})", {}},
        {R"({"a":1,"b":2})", {}},
    };
    for (const Case& c : cases) {
        JsonRewrite rewrite;
        ASSERT_TRUE(parse_json_text(c.text, &rewrite).has_value()) << c.text;
        EXPECT_EQ(rewrite.repeated_keys, c.repeated) << c.text;
    }
}

TEST(JsonText, NestingDeeperThanAnyDocumentIsRefused) {
    // nested(2) gives "[[]]". The limit is inclusive: JSON_MAX_DEPTH levels are read and one more
    // is refused.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parse_json_text(nested(JSON_MAX_DEPTH)).has_value());
    EXPECT_FALSE(parse_json_text(nested(JSON_MAX_DEPTH + 1)).has_value());
    // Deep enough to overflow the stack of any walk over the value.
    EXPECT_FALSE(parse_json_text(nested(1'000'000)).has_value());
    // The same limit for objects. The text is well formed, with as many closing braces as opening
    // ones, so depth is the only ground for refusing it.
    std::string objects;
    for (int i = 0; i < 100'000; ++i) objects += "{\"a\":";
    EXPECT_FALSE(parse_json_text(objects + "1" + std::string(100'000, '}')).has_value());
}
