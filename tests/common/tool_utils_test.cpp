/*
 * Checks the typed readers that fetch a value from a Variant dictionary by key and fall back to a
 * default. Many tests read one sample dictionary that holds values of different kinds, while a
 * ScopedWarningCapture collects what the readers report. A missing key falls back silently; a
 * stored value that the reader refuses falls back with a warning, whose exact text is compared.
 * The capture has to be alive before the read it is meant to observe.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "common/tool_utils.h"
#include "common/warning.h"

using namespace ToolUtils;

namespace {

// Builds a fresh dictionary on each call. The pairs 2.9/-2.9 and 1e300/-1e300 show truncation and
// clamping on both sides of zero.
Variant sample() {
    Variant d = Variant::object();
    d["int"] = 5;
    d["real"] = 3.0;
    d["neg_real"] = -2.9;
    d["pos_real"] = 2.9;
    d["text"] = "hello";
    d["flag"] = true;
    d["nil"] = nullptr;
    d["zero_real"] = 0.0;
    d["half"] = 0.5;
    d["minus_one"] = -1;
    d["seven"] = 7;
    d["list"] = Variant::array({1, 2});
    d["dict"] = Variant::object({{"a", 1}});
    d["huge"] = 1e300;
    d["minus_huge"] = -1e300;
    d["nan"] = std::numeric_limits<double>::quiet_NaN();
    d["inf"] = std::numeric_limits<double>::infinity();
    return d;
}

}  // namespace

TEST(ToolUtils, MissingKeyGivesDefaultWithoutWarning) {
    const Variant d = sample();
    ScopedWarningCapture cap;
    EXPECT_EQ(get_dict_int(d, "absent", 42), 42);
    EXPECT_EQ(get_dict_float(d, "absent", 1.5), 1.5);
    EXPECT_EQ(get_dict_string(d, "absent", "x"), "x");
    EXPECT_TRUE(get_dict_bool(d, "absent", true));
    EXPECT_TRUE(get_dict_dict(d, "absent").empty());
    EXPECT_TRUE(get_dict_array(d, "absent").empty());
    const Variant def = 9;
    EXPECT_EQ(get_dict_safe(d, "absent", def, VariantKind::number_integer), 9);
    EXPECT_TRUE(cap.warnings().empty());
}

TEST(ToolUtils, NotADictionaryReadsAsMissing) {
    ScopedWarningCapture cap;
    // An array and a null Variant count as a dictionary without the key, so there is no mismatch
    // to warn about.
    EXPECT_EQ(get_dict_int(Variant::array({1}), "k", 4), 4);
    EXPECT_EQ(get_dict_string(Variant(), "k", "d"), "d");
    EXPECT_TRUE(cap.warnings().empty());
}

TEST(ToolUtils, SafeReaderDemandsTheExactKind) {
    const Variant d = sample();
    const Variant def = "default";
    ScopedWarningCapture cap;
    // Any kind passes when no kind is expected, nil included.
    EXPECT_TRUE(get_dict_safe(d, "nil", def, std::nullopt).is_null());
    // No conversion happens here: 3.0 is refused as an integer and 5 as a float, although
    // get_dict_int and get_dict_float take both.
    EXPECT_EQ(get_dict_safe(d, "real", def, VariantKind::number_integer), def);
    EXPECT_EQ(cap.warnings().back(), "[get_dict_safe] 类型不匹配 | key:real 期望:int 实际:float");
    EXPECT_EQ(get_dict_safe(d, "int", def, VariantKind::number_float), def);
    EXPECT_EQ(cap.warnings().back(), "[get_dict_safe] 类型不匹配 | key:int 期望:float 实际:int");
    EXPECT_EQ(get_dict_safe(d, "nil", def, VariantKind::string), def);
    EXPECT_EQ(cap.warnings().back(), "[get_dict_safe] 类型不匹配 | key:nil 期望:String 实际:nil");
    EXPECT_EQ(get_dict_safe(d, "int", def, VariantKind::number_integer), 5);
    // Three refusals make three warnings; the nil read with no expected kind and the matching
    // integer read add none.
    EXPECT_EQ(cap.warnings().size(), 3u);
}

TEST(ToolUtils, IntReaderTruncatesRealsTowardZero) {
    const Variant d = sample();
    ScopedWarningCapture cap;
    EXPECT_EQ(get_dict_int(d, "real"), 3);
    EXPECT_EQ(get_dict_int(d, "pos_real"), 2);
    // Rounding down would give -3; cutting off the fraction gives -2.
    EXPECT_EQ(get_dict_int(d, "neg_real"), -2);
    EXPECT_EQ(get_dict_int(d, "int"), 5);
    EXPECT_TRUE(cap.warnings().empty());
}

TEST(ToolUtils, IntReaderClampsHugeRealsAndRejectsNonFinite) {
    const Variant d = sample();
    ScopedWarningCapture cap;
    // Casting a double outside the int64_t range is undefined behaviour, so the value must be
    // limited before the cast. Clamping counts as a successful read and stays silent.
    EXPECT_EQ(get_dict_int(d, "huge"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(get_dict_int(d, "minus_huge"), std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(cap.warnings().empty());
    EXPECT_EQ(get_dict_int(d, "nan", 7), 7);
    // The message lists float as both expected and found, because NaN is refused for its value and
    // not for its kind.
    EXPECT_EQ(cap.warnings().back(), "[get_dict_int] 类型不匹配 | key:nan 期望:int/float 实际:float");
    EXPECT_EQ(get_dict_int(d, "inf", 8), 8);
    EXPECT_EQ(get_dict_float(d, "inf", 1.0), 1.0);
    EXPECT_EQ(cap.warnings().back(), "[get_dict_float] 类型不匹配 | key:inf 期望:float/int 实际:float");
}

TEST(ToolUtils, MismatchWarningsNameTheStoredKind) {
    const Variant d = sample();
    struct Case {
        const char* key;
        const char* expected_warning;
    };
    // A bool is refused as an integer and reported as unknown, while get_dict_bool does accept
    // numbers.
    const Case int_cases[] = {
        {"flag", "[get_dict_int] 类型不匹配 | key:flag 期望:int/float 实际:unknown"},
        {"text", "[get_dict_int] 类型不匹配 | key:text 期望:int/float 实际:String"},
        {"list", "[get_dict_int] 类型不匹配 | key:list 期望:int/float 实际:Array"},
        {"dict", "[get_dict_int] 类型不匹配 | key:dict 期望:int/float 实际:Dictionary"},
    };
    for (const auto& c : int_cases) {
        // A new capture per key keeps the count at one; a shared capture would already hold two
        // warnings at the second key.
        ScopedWarningCapture cap;
        EXPECT_EQ(get_dict_int(d, c.key, -4), -4) << c.key;
        ASSERT_EQ(cap.warnings().size(), 1u) << c.key;
        EXPECT_EQ(cap.warnings()[0], c.expected_warning);
    }
    ScopedWarningCapture cap;
    EXPECT_EQ(get_dict_float(d, "text", 2.5), 2.5);
    EXPECT_EQ(cap.warnings().back(), "[get_dict_float] 类型不匹配 | key:text 期望:float/int 实际:String");
    EXPECT_EQ(get_dict_float(d, "int"), 5.0);
    EXPECT_FALSE(get_dict_bool(d, "text"));
    EXPECT_EQ(cap.warnings().back(), "[get_dict_bool] 类型不匹配 | key:text 期望:bool/int/float 实际:String");
    EXPECT_EQ(get_dict_string(d, "seven", "def"), "def");
    // The string reader's mismatch carries the get_dict_safe tag, so the message does not name the
    // reader that was called.
    EXPECT_EQ(cap.warnings().back(), "[get_dict_safe] 类型不匹配 | key:seven 期望:String 实际:int");
}

TEST(ToolUtils, BoolReaderTakesNumbers) {
    const Variant d = sample();
    ScopedWarningCapture cap;
    // The default is true here, so a false result can only come from the stored 0.0.
    EXPECT_FALSE(get_dict_bool(d, "zero_real", true));
    // Compared with zero as a real number; truncating 0.5 to an integer first would turn it into
    // false.
    EXPECT_TRUE(get_dict_bool(d, "half"));
    EXPECT_TRUE(get_dict_bool(d, "minus_one"));
    EXPECT_TRUE(get_dict_bool(d, "flag"));
    EXPECT_TRUE(cap.warnings().empty());
}

TEST(ToolUtils, ContainersAreReturnedWithoutCopying) {
    const Variant d = sample();
    // Equal addresses prove that the readers return a reference into the dictionary, so the result
    // must not be used after the dictionary is gone.
    EXPECT_EQ(&get_dict_dict(d, "dict"), &d["dict"]);
    EXPECT_EQ(&get_dict_array(d, "list"), &d["list"]);
    ScopedWarningCapture cap;
    EXPECT_TRUE(get_dict_dict(d, "list").empty());
    EXPECT_EQ(cap.warnings().back(), "[get_dict_safe] 类型不匹配 | key:list 期望:Dictionary 实际:Array");
}

TEST(ToolUtils, IntegerKeysPrintInDecimal) {
    Variant d = Variant::object();
    d["12"] = "x";
    ScopedWarningCapture cap;
    // The integer key 12 finds the entry stored under the text "12". Its value is a string, so the
    // default 1 comes back.
    EXPECT_EQ(get_dict_int(d, 12, 1), 1);
    EXPECT_EQ(cap.warnings().back(), "[get_dict_int] 类型不匹配 | key:12 期望:int/float 实际:String");
}

TEST(ToolUtils, ClampHelpers) {
    EXPECT_EQ(clamp_int(-5, 0, 4), 0);
    EXPECT_EQ(clamp_int(9, 0, 4), 4);
    EXPECT_EQ(clamp_int(3, 0, 4), 3);
    // The largest int64_t is about 9.22e18, so 9.3e18 lies just above it and is clamped.
    EXPECT_EQ(clamp_real_to_int64(9.3e18), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(as_int(Variant(std::numeric_limits<double>::quiet_NaN()), -1), -1);
    // Text is not parsed as a number: "3" gives the fallback, not 3.
    EXPECT_EQ(as_int(Variant("3"), -1), -1);
    EXPECT_EQ(as_int(Variant(4.99)), 4);
}
