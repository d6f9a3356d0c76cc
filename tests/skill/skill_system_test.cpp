/*
 * Checks the rules that turn catalogue rows and saved progress records into monthly experience,
 * layers, attribute bonuses and the figures of the progress bar. A test fetches a row with
 * get_skill_cfg, or writes one by hand, and passes it on together with a progress record or a
 * layer. The calls return new values, which are compared with sums worked out from the row's
 * grade, cap and tags. Damaged rows and records are mixed in to show which input is skipped and
 * which falls back to a default.
 */
#include "skill/skill_system.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "common/warning.h"
#include "data/game_data_skills.h"

namespace {

// Stores the experience as a real and the layer as a whole number; tests that need other kinds
// write them in by hand.
Variant progress(std::string_view id, double exp, std::int64_t layer) {
    Variant p = Variant::object();
    p["skill_id"] = std::string(id);
    p["current_exp"] = exp;
    p["current_layer"] = layer;
    return p;
}

// Gives lookup by tag for the amounts. It loses the order, and a repeated tag would overwrite the
// earlier amount, so tests that care about either look at attrs_of as well.
std::map<int, double> as_map(const std::vector<GameData::AttrAmount>& bonus) {
    std::map<int, double> m;
    for (const auto& b : bonus) m[b.attr] = b.amount;
    return m;
}

std::vector<int> attrs_of(const std::vector<GameData::AttrAmount>& bonus) {
    std::vector<int> attrs;
    for (const auto& b : bonus) attrs.push_back(b.attr);
    return attrs;
}

}  // namespace

TEST(SkillSystem, SkillCfgIsTheCatalogueRecordOrEmpty) {
    EXPECT_EQ(skill_system::get_skill_cfg("skill_fan_jin"),
              GameData::skill_row_to_dict(*GameData::find_skill("skill_fan_jin")));
    EXPECT_TRUE(skill_system::get_skill_cfg("").empty());
    EXPECT_TRUE(skill_system::get_skill_cfg("martial_metal_fan").empty());
    // An unknown id gives an empty object, not null.
    EXPECT_TRUE(skill_system::get_skill_cfg("skill_none").is_object());

    EXPECT_EQ(skill_system::get_skill_name("skill_ling_huo"), "焚阳破阵经");
    EXPECT_EQ(skill_system::get_skill_grade_name("skill_ling_huo"), "灵品");
    EXPECT_EQ(skill_system::get_skill_grade_name("skill_shen_wu"), "神品");
    EXPECT_EQ(skill_system::get_skill_name("nope"), "");
    EXPECT_EQ(skill_system::get_skill_grade_name("nope"), "");
}

TEST(SkillSystem, RandomPoolListsIdsOfTheGradeInTableOrder) {
    EXPECT_EQ(skill_system::get_random_skill_pool(3),
              (std::vector<std::string>{"skill_shen_jin", "skill_shen_mu", "skill_shen_shui", "skill_shen_huo",
                                        "skill_shen_tu", "skill_shen_wuxing", "skill_shen_wu"}));
    const auto all = skill_system::get_random_skill_pool();
    // Has to hold before the loop, which uses the same index for the table.
    ASSERT_EQ(all.size(), 28u);
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], GameData::SKILLS()[i].skill_id);
    // -7 acts like a call without a grade and lists the whole table, while 4, a grade with no
    // rows, lists nothing.
    EXPECT_EQ(skill_system::get_random_skill_pool(-7).size(), 28u);
    EXPECT_TRUE(skill_system::get_random_skill_pool(4).empty());
}

TEST(SkillSystem, MonthExpFromComprehension) {
    // The gain is 100 + 2 x comprehension: 10 gives 120 and 250 gives 600. Negative comprehension
    // and NaN count as 0, which leaves 100.
    const std::pair<double, std::int64_t> cases[] = {
        {10.0, 120}, {20.0, 140},  {-5.0, 100},
        {0.0, 100},  {250.0, 600}, {std::numeric_limits<double>::quiet_NaN(), 100},
    };
    for (const auto& [cmp, exp] : cases) EXPECT_EQ(skill_system::calc_month_skill_exp(cmp), exp) << cmp;
}

TEST(SkillSystem, AddExpRaisesLayersUpToTheCap) {
    const Variant fan_jin = skill_system::get_skill_cfg("skill_fan_jin");  // grade 0, cap 3, 300 a layer
    struct Case {
        const char* what;
        double exp;
        std::int64_t layer;
        double cmp;
        double want_exp;
        std::int64_t want_layer;
    };
    // The month's gain is added first, then 300 is taken off for each layer gained. 250 + 120 =
    // 370 leaves 70 at layer 1; 100 + 600 = 700 pays for two layers and leaves 100. Nothing is
    // taken off once the cap is reached: the gain of 2000100 pays for three layers, 900 in all,
    // and the rest is kept. A layer already above the cap is not pulled down.
    const Case cases[] = {
        {"one layer", 250, 0, 10, 70.0, 1},
        {"below one layer", 100, 1, 10, 220.0, 1},
        {"two layers in one month", 100, 0, 250, 100.0, 2},
        {"reaching the cap", 250, 2, 10, 70.0, 3},
        {"at the cap experience keeps growing", 40, 3, 10, 160.0, 3},
        {"above the cap the layer stays", 500, 5, 0, 600.0, 5},
        {"a huge gain stops at the cap", 0, 0, 1e6, 2000100.0 - 900.0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Variant out = skill_system::add_skill_exp(fan_jin, progress("skill_fan_jin", c.exp, c.layer), c.cmp);
        EXPECT_EQ(out["skill_id"], "skill_fan_jin");
        // The experience must stay a real even when its value is whole, such as 70.0.
        EXPECT_TRUE(out["current_exp"].is_number_float());
        EXPECT_DOUBLE_EQ(out["current_exp"].get<double>(), c.want_exp);
        EXPECT_EQ(out["current_layer"], c.want_layer);
    }
}

TEST(SkillSystem, AddExpTakesLayerCostAndCapFromTheRow) {
    // A grade-1 row: 480 a layer, cap 6.
    const Variant ling = skill_system::get_skill_cfg("skill_ling_mu");
    // 400 + 120 = 520, less 480, leaves 40 at the cap of 6.
    Variant out = skill_system::add_skill_exp(ling, progress("skill_ling_mu", 400, 5), 10);
    EXPECT_EQ(out["current_layer"], 6);
    EXPECT_DOUBLE_EQ(out["current_exp"].get<double>(), 40.0);

    // A row without grade or cap counts 300 a layer and a cap of 3; a cap below 1 counts 1.
    Variant bare = Variant::object();
    bare["name"] = "x";
    // 590 + 100 = 690 pays for one layer of 300. The 390 left would pay for another, but the cap
    // of 3 is already reached.
    out = skill_system::add_skill_exp(bare, progress("x", 590, 2), 0);
    EXPECT_EQ(out["current_layer"], 3);
    EXPECT_DOUBLE_EQ(out["current_exp"].get<double>(), 390.0);
    bare["max_layer"] = 0;
    bare["grade"] = 9;
    // With grade 9 a layer still costs 300, and the cap of 0 counts as 1, so one layer is paid for
    // out of 690 and 390 stays.
    out = skill_system::add_skill_exp(bare, progress("x", 590, 0), 0);
    EXPECT_EQ(out["current_layer"], 1);
    EXPECT_DOUBLE_EQ(out["current_exp"].get<double>(), 390.0);
}

TEST(SkillSystem, AddExpWithEmptyRowOrDamagedRecord) {
    Variant saved = progress("skill_fan_jin", 250, 1);
    saved["extra"] = "kept";
    // Without a row the record comes back as it was, with its extra key and without the month's
    // gain. An empty object and a null row are treated alike.
    EXPECT_EQ(skill_system::add_skill_exp(Variant::object(), saved, 10), saved);
    EXPECT_EQ(skill_system::add_skill_exp(Variant(), saved, 10), saved);

    const Variant fan_jin = skill_system::get_skill_cfg("skill_fan_jin");
    // Missing keys read as empty text, 0.0 and 0; wrong kinds fall back without a word.
    ScopedWarningCapture capture;
    Variant out = skill_system::add_skill_exp(fan_jin, Variant::object(), 10);
    // 0.0 + 120 stays below the 300 of a layer, so the layer remains 0.
    EXPECT_EQ(out, Variant::parse(R"({"skill_id":"","current_exp":120.0,"current_layer":0})"));
    Variant odd = Variant::object();
    odd["skill_id"] = 5;
    odd["current_exp"] = "a lot";
    odd["current_layer"] = 1.0;  // reals from the save text count as whole numbers
    out = skill_system::add_skill_exp(fan_jin, odd, 10);
    EXPECT_EQ(out["skill_id"], "");
    EXPECT_EQ(out["current_layer"], 1);
    EXPECT_DOUBLE_EQ(out["current_exp"].get<double>(), 120.0);
    EXPECT_TRUE(capture.warnings().empty());

    // A far negative layer with a vast store of experience ends at the cap at once.
    out = skill_system::add_skill_exp(fan_jin, progress("skill_fan_jin", 1e20, -1'000'000'000'000), 0);
    EXPECT_EQ(out["current_layer"], 3);
    // Climbing from layer -1e12 to 3 costs about 3e14, which 1e20 covers. Doubles near 1e20 lie
    // 16384 apart, so taking off 300 at a time would not change the value at all; the check asks
    // just for a rest that is not negative.
    EXPECT_GE(out["current_exp"].get<double>(), 0.0);
}

TEST(SkillSystem, SingleSkillBonus) {
    const Variant fan_mu = skill_system::get_skill_cfg("skill_fan_mu");
    const auto bonus = skill_system::calc_single_skill_bonus(fan_mu, 2, 1.0);
    EXPECT_EQ(attrs_of(bonus), (std::vector<int>{2, 3, 6}));  // the row's order
    const auto m = as_map(bonus);
    // Per layer the row gives 6, 0.8 and 0.1 for these tags, doubled here by layer 2.
    EXPECT_DOUBLE_EQ(m.at(3), 12.0);
    EXPECT_DOUBLE_EQ(m.at(6), 1.6);
    EXPECT_DOUBLE_EQ(m.at(2), 0.2);

    // A layer of 0 or less, a multiplier of 0 or an empty row gives an empty list, not entries
    // that hold 0.
    EXPECT_TRUE(skill_system::calc_single_skill_bonus(fan_mu, 0, 1.0).empty());
    EXPECT_TRUE(skill_system::calc_single_skill_bonus(fan_mu, -1, 1.0).empty());
    EXPECT_TRUE(skill_system::calc_single_skill_bonus(fan_mu, 2, 0.0).empty());
    EXPECT_TRUE(skill_system::calc_single_skill_bonus(Variant::object(), 2, 1.0).empty());

    // Coefficient and realm multiplier both scale: 3 x 2.8 x 9 x 2.5.
    const Variant shen_wuxing = skill_system::get_skill_cfg("skill_shen_wuxing");
    const auto shen = as_map(skill_system::calc_single_skill_bonus(shen_wuxing, 9, 2.5));
    EXPECT_NEAR(shen.at(GameData::ATTR::ATK), 189.0, 1e-9);

    // Tags outside 0..10, non-numeric keys and amounts of 0 or less are skipped;
    // a negative coefficient counts as 1.
    const Variant odd =
        Variant::parse(R"({"tag_base":{"11":5,"-1":5,"x":5,"4":0,"8":-2,"9":"3","5":2},"base_coeff":-3})");
    // Tag 5 alone is left: 2 x 1 x layer 3 x 1.0 = 6.0. Tag 9 drops out because its amount is
    // text, even though the text reads as a number.
    EXPECT_EQ(as_map(skill_system::calc_single_skill_bonus(odd, 3, 1.0)), (std::map<int, double>{{5, 6.0}}));
    EXPECT_TRUE(skill_system::calc_single_skill_bonus(Variant::parse(R"({"tag_base":{}})"), 3, 1.0).empty());
}

TEST(SkillSystem, TotalBonusSumsValidEntries) {
    // Two entries count: skill_fan_mu at layer 2 and skill_fan_tu, whose layer 1.0 reads as 1. The
    // others drop out, in order, for not being a dictionary, an empty id, an unknown id, layer 0
    // and an id that is a number.
    const Variant owned = Variant::parse(R"([
        {"skill_id": "skill_fan_mu", "current_exp": 0.0, "current_layer": 2},
        5,
        {"skill_id": "", "current_layer": 3},
        {"skill_id": "skill_unknown", "current_layer": 3},
        {"skill_id": "skill_fan_jin", "current_layer": 0},
        {"skill_id": 7, "current_layer": 3},
        {"skill_id": "skill_fan_tu", "current_layer": 1.0}
    ])");
    const auto total = skill_system::calc_all_skill_total_bonus(owned, 2.0);
    // Both skills add to the same three tags, so three entries show that amounts are merged by tag
    // and not appended.
    EXPECT_EQ(attrs_of(total), (std::vector<int>{2, 3, 6}));
    const auto m = as_map(total);
    EXPECT_DOUBLE_EQ(m.at(2), 0.1 * 2 * 2 + 0.1 * 1 * 2);
    // 24 from skill_fan_mu plus 10 from skill_fan_tu makes 34.
    EXPECT_DOUBLE_EQ(m.at(3), 6.0 * 2 * 2 + 5.0 * 1 * 2);
    EXPECT_DOUBLE_EQ(m.at(6), 0.8 * 2 * 2 + 0.8 * 1 * 2);

    EXPECT_TRUE(skill_system::calc_all_skill_total_bonus(Variant::array(), 1.0).empty());
    EXPECT_TRUE(skill_system::calc_all_skill_total_bonus(Variant::object(), 1.0).empty());
}

TEST(SkillSystem, ExpProgressOfTheBar) {
    const Variant ling = skill_system::get_skill_cfg("skill_ling_jin");  // grade 1, cap 6
    const Variant mid = skill_system::get_skill_exp_progress(ling, progress("skill_ling_jin", 240, 1));
    // Comparing the dumped text also fixes the key order and the number kinds: 240.0 is a real,
    // 480 a whole number. The rate is 240 / 480 = 0.5.
    EXPECT_EQ(mid.dump(), R"({"current_exp":240.0,"exp_needed":480,"current_layer":1,"max_layer":6,)"
                          R"("progress_rate":0.5})");
    // At the cap the stored 300 is not shown. The bar reads 0.0 of 0 with a rate of 1.0, a fixed
    // value that dividing by the needed 0 could not give.
    const Variant full = skill_system::get_skill_exp_progress(ling, progress("skill_ling_jin", 300, 6));
    EXPECT_EQ(full.dump(), R"({"current_exp":0.0,"exp_needed":0,"current_layer":6,"max_layer":6,)"
                           R"("progress_rate":1.0})");
}
