#include <gtest/gtest.h>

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
    d["bad"] = std::string("\xff\xfe", 2);
    EXPECT_NO_THROW({ (void)to_json_text(d); });
}
