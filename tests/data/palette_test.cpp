/*
 * Pins the colour constants of data/palette.h, partly against literal values and partly against
 * each other. The tests pass rows of a constant's name, its value and the expected value to
 * expect_all, which compares them one by one. Literal expectations catch a changed value, while
 * expectations written as another constant catch an alias that has been pointed elsewhere. The
 * tests share no mutable state, so they can run in any order. The name travels with each value
 * because a failed comparison would otherwise print only four numbers.
 */
#include "data/palette.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string_view>

// Readable failures: gtest finds this by argument-dependent lookup.
void PrintTo(const Color& c, std::ostream* os) {
    *os << "Color{" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << "}";
}

namespace {

using namespace UiStyleManager;

// Pairs a value with the spelling of its constant, which cannot be recovered from the value at run
// time. The view does not own its text, which is fine for the string literals used here but not
// for a temporary string.
struct NamedColor {
    std::string_view name;
    Color actual;
};

// A table row for expect_all. Both colours have the same type, so swapping them would still
// compile and pass or fail alike, but the failure message would then show the two the wrong way
// round.
struct ExpectedColor {
    std::string_view name;
    Color actual;
    Color expected;
};

// Uses EXPECT rather than ASSERT, so one wrong row does not hide the rows after it. The list only
// refers to an array that lives until the call ends, so it must not be stored.
void expect_all(std::initializer_list<ExpectedColor> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
}

// The success colour reaches the log through three names; all must land on
// the same green.
TEST(Palette, SuccessChainEndsOnSoftGreen) {
    // Written out as numbers instead of taken from C_BASE_GREEN_SOFT: if the base changed, its
    // aliases would follow it, and a comparison among them alone would still pass.
    constexpr Color soft_green{0.37, 0.84, 0.48, 1.0};
    expect_all({
        {"C_BASE_GREEN_SOFT", C_BASE_GREEN_SOFT, soft_green},
        {"C_SEM_STATUS_SUCCESS", C_SEM_STATUS_SUCCESS, soft_green},
        {"C_SCENE_LOG_SUCCESS", C_SCENE_LOG_SUCCESS, soft_green},
        {"COLOR_LOG_SUCCESS", COLOR_LOG_SUCCESS, soft_green},
    });
}

TEST(Palette, TopButtonTextIsBrownExceptDisabled) {
    // This equality holds even if both constants change together, so the next check pins the
    // number as well. The parentheses around Color{...} there keep the preprocessor from splitting
    // the macro argument at the commas inside the braces.
    EXPECT_EQ(C_BTN_TOP_TEXT_DISABLED, C_BASE_GRAY_TEXT);
    EXPECT_EQ(C_BTN_TOP_TEXT_DISABLED, (Color{0.96, 0.94, 0.88, 1.0}));

    expect_all({
        {"C_BTN_TOP_TEXT", C_BTN_TOP_TEXT, {0.35, 0.22, 0.08, 1.0}},
        {"C_BTN_TOP_TEXT_HOVER", C_BTN_TOP_TEXT_HOVER, {0.5, 0.32, 0.15, 1.0}},
        {"C_BTN_TOP_TEXT_PRESSED", C_BTN_TOP_TEXT_PRESSED, {0.2, 0.12, 0.04, 1.0}},
    });
    // The exact values are checked above; this loop states the rule they follow, so whoever picks
    // new numbers still has to pick a brown. The disabled colour is left out because its red of
    // 0.96 would break the 0.6 limit.
    for (const NamedColor& c : {NamedColor{"C_BTN_TOP_TEXT", C_BTN_TOP_TEXT},
                                NamedColor{"C_BTN_TOP_TEXT_HOVER", C_BTN_TOP_TEXT_HOVER},
                                NamedColor{"C_BTN_TOP_TEXT_PRESSED", C_BTN_TOP_TEXT_PRESSED}}) {
        // A brown: dark, red over green over blue.
        EXPECT_LT(c.actual.r, 0.6) << c.name;
        // For the hover colour this reads 0.5 > 0.32, and the next check 0.32 > 0.15. Equal
        // channels fail too, so a grey does not pass.
        EXPECT_GT(c.actual.r, c.actual.g) << c.name;
        EXPECT_GT(c.actual.g, c.actual.b) << c.name;
    }
}

TEST(Palette, DiscipleNameIsPureWhiteNotPrimaryText) {
    EXPECT_EQ(C_SCENE_DISCIPLE_NAME, (Color{1.0, 1.0, 1.0, 1.0}));
    EXPECT_EQ(COLOR_DISCIPLE_NAME, C_BASE_WHITE);
    // Fails if the name colour is redirected to the primary text colour, and also if the primary
    // text colour itself becomes pure white.
    EXPECT_NE(C_SCENE_DISCIPLE_NAME, C_SEM_TEXT_PRIMARY);
}

// Base colours that were given the same value, each by its own name.
TEST(Palette, EqualValueGroups) {
    // The member list refers to its array without owning it. The braces that initialize groups
    // keep those arrays alive as long as groups itself, so a Group must not be copied out of this
    // test.
    struct Group {
        Color value;
        std::initializer_list<NamedColor> members;
    };
    // Members are compared with the group's literal and not with each other, so changing a whole
    // group together is noticed too. Neighbouring groups can be close: the first two differ only
    // in blue, 0.4 against 0.35.
    const Group groups[] = {
        {{1.0, 0.85, 0.4, 1.0},
         {{"C_BASE_GOLD_WARM", C_BASE_GOLD_WARM},
          {"C_BASE_GOLD_MINE_DISCOVER", C_BASE_GOLD_MINE_DISCOVER}}},
        {{1.0, 0.85, 0.35, 1.0},
         {{"C_BASE_GOLD_SUTRA_BREAK", C_BASE_GOLD_SUTRA_BREAK},
          {"C_BASE_GOLD_DISCIPLE_LOG", C_BASE_GOLD_DISCIPLE_LOG}}},
        {{0.55, 0.85, 0.55, 1.0},
         {{"C_BASE_GREEN_LIGHT", C_BASE_GREEN_LIGHT}, {"C_BASE_GREEN_RES_OK", C_BASE_GREEN_RES_OK}}},
        {{0.55, 1.0, 0.65, 1.0},
         {{"C_BASE_GREEN_SUTRA", C_BASE_GREEN_SUTRA}, {"C_BASE_GREEN_MINE", C_BASE_GREEN_MINE}}},
        {{1.0, 0.5, 0.3, 1.0},
         {{"C_BASE_ORANGE_SOFT", C_BASE_ORANGE_SOFT},
          {"C_BASE_ORANGE_STORE_FULL", C_BASE_ORANGE_STORE_FULL}}},
        {{1.0, 0.4, 0.4, 1.0},
         {{"C_BASE_RED_BORDER", C_BASE_RED_BORDER}, {"C_BASE_RED_BREAK_FAIL", C_BASE_RED_BREAK_FAIL}}},
        {{1.0, 0.7, 0.7, 1.0},
         {{"C_BASE_RED_FORGET_HOVER", C_BASE_RED_FORGET_HOVER},
          {"C_BASE_RED_TERMINATE", C_BASE_RED_TERMINATE}}},
        {{0.8, 0.9, 1.0, 1.0},
         {{"C_BASE_BLUE_REALM", C_BASE_BLUE_REALM}, {"C_BASE_BLUE_WUXING", C_BASE_BLUE_WUXING}}},
        {{0.55, 0.6, 0.7, 1.0},
         {{"C_BASE_BLUE_NORMAL", C_BASE_BLUE_NORMAL}, {"C_BASE_GRAY_EMPTY", C_BASE_GRAY_EMPTY}}},
        {{0.7, 0.7, 0.7, 1.0},
         {{"C_BASE_GRAY_HINT", C_BASE_GRAY_HINT},
          {"C_BASE_GRAY_MINE_DEPLETED", C_BASE_GRAY_MINE_DEPLETED},
          {"C_BASE_GRAY_DISCIPLE_DEATH", C_BASE_GRAY_DISCIPLE_DEATH}}},
    };
    for (const Group& g : groups) {
        for (const NamedColor& m : g.members) {
            EXPECT_EQ(m.actual, g.value) << m.name;
        }
    }
}

// One or two values of every family, including those whose family word is
// not their hue.
TEST(Palette, BaseValuesPerFamily) {
    // Alpha is part of each expected value and is not 1.0 everywhere: C_BASE_NAVY_DETAIL has 0.9
    // and C_BASE_TRANSPARENT has 0.0.
    expect_all({
        {"C_BASE_NAVY", C_BASE_NAVY, {0.05, 0.11, 0.2, 1.0}},
        {"C_BASE_NAVY_DETAIL", C_BASE_NAVY_DETAIL, {0.15, 0.18, 0.25, 0.9}},
        {"C_BASE_GOLD", C_BASE_GOLD, {0.83, 0.66, 0.26, 1.0}},
        {"C_BASE_GOLD_RICH", C_BASE_GOLD_RICH, {1.0, 0.85, 0.15, 1.0}},
        {"C_BASE_GREEN_DEEP", C_BASE_GREEN_DEEP, {0.0, 0.45, 0.353, 1.0}},
        {"C_BASE_GREEN_STORE", C_BASE_GREEN_STORE, {0.6, 0.8, 0.7, 1.0}},
        {"C_BASE_ORANGE_LUCK", C_BASE_ORANGE_LUCK, {1.0, 0.72, 0.22, 1.0}},
        {"C_BASE_RED", C_BASE_RED, {0.9, 0.22, 0.22, 1.0}},
        {"C_BASE_RED_ROSE", C_BASE_RED_ROSE, {0.741, 0.084, 0.162, 1.0}},
        {"C_BASE_BLUE", C_BASE_BLUE, {0.26, 0.65, 0.96, 1.0}},
        {"C_BASE_BLUE_LINGQU", C_BASE_BLUE_LINGQU, {0.85, 0.88, 1.0, 0.9}},
        {"C_BASE_PURPLE_HARD", C_BASE_PURPLE_HARD, {0.65, 0.4, 0.85, 1.0}},
        {"C_BASE_GRAY_BRONZE", C_BASE_GRAY_BRONZE, {0.8, 0.6, 0.4, 1.0}},
        {"C_BASE_GRAY_SUTRA_FORGET", C_BASE_GRAY_SUTRA_FORGET, {0.9, 0.8, 0.7, 1.0}},
        {"C_BASE_GRAY_CARD_BORDER", C_BASE_GRAY_CARD_BORDER, {0.35, 0.45, 0.6, 0.6}},
        {"C_BASE_BROWN_ON_GOLD", C_BASE_BROWN_ON_GOLD, {0.1, 0.08, 0.05, 1.0}},
        {"C_BASE_BROWN_NO_COST", C_BASE_BROWN_NO_COST, {0.35, 0.28, 0.15, 0.85}},
        {"C_BASE_BORDER_LIGHT", C_BASE_BORDER_LIGHT, {0.25, 0.35, 0.5, 0.4}},
        {"C_BASE_BLACK", C_BASE_BLACK, {0.0, 0.0, 0.0, 1.0}},
        {"C_BASE_WHITE", C_BASE_WHITE, {1.0, 1.0, 1.0, 1.0}},
        {"C_BASE_TRANSPARENT", C_BASE_TRANSPARENT, {0.0, 0.0, 0.0, 0.0}},
        {"C_BASE_ADMIT_BG", C_BASE_ADMIT_BG, {0.92, 0.86, 0.75, 0.3}},
        {"C_BASE_ENEMY_BTN_BG", C_BASE_ENEMY_BTN_BG, {0.2, 0.2, 0.3, 0.6}},
    });
}

// The ALPHA digits give the alpha; the red, green and blue are the colour's
// own, and only four of them repeat another colour's.
TEST(Palette, AlphaNames) {
    // The gold and red repeats take their channels from the colour they copy, so changing that
    // colour alone breaks the row. Note that C_BASE_RED_ALPHA60 follows C_BASE_RED_LIGHT and not
    // C_BASE_RED.
    expect_all({
        {"C_BASE_NAVY_ALPHA92", C_BASE_NAVY_ALPHA92, {0.07, 0.11, 0.18, 0.92}},
        {"C_BASE_NAVY_ALPHA95", C_BASE_NAVY_ALPHA95, {0.11, 0.16, 0.28, 0.95}},
        {"C_BASE_NAVY_ALPHA96", C_BASE_NAVY_ALPHA96, {0.06, 0.1, 0.16, 0.96}},
        {"C_BASE_NAVY_ALPHA85", C_BASE_NAVY_ALPHA85, {0.11, 0.14, 0.2, 0.85}},
        {"C_BASE_RED_ALPHA90", C_BASE_RED_ALPHA90, {0.8, 0.3, 0.3, 0.9}},
        // The four that repeat another colour at a lower alpha.
        {"C_BASE_GOLD_ALPHA80", C_BASE_GOLD_ALPHA80,
         {C_BASE_GOLD.r, C_BASE_GOLD.g, C_BASE_GOLD.b, 0.8}},
        {"C_BASE_RED_ALPHA60", C_BASE_RED_ALPHA60,
         {C_BASE_RED_LIGHT.r, C_BASE_RED_LIGHT.g, C_BASE_RED_LIGHT.b, 0.6}},
        {"C_BASE_BLACK_ALPHA30", C_BASE_BLACK_ALPHA30, {0.0, 0.0, 0.0, 0.3}},
        {"C_BASE_BLACK_ALPHA60", C_BASE_BLACK_ALPHA60, {0.0, 0.0, 0.0, 0.6}},
    });
    // Not translucent copies of the family's first colour.
    EXPECT_NE(C_BASE_NAVY_ALPHA92.b, C_BASE_NAVY.b);
    // One differing channel is enough to show this: red is 0.8 here and 0.9 in C_BASE_RED.
    EXPECT_NE(C_BASE_RED_ALPHA90.r, C_BASE_RED.r);
}

// Aliases the game systems colour their log lines with, and the two short
// aliases that skip the middle layer: each must end on its base colour.
TEST(Palette, AliasesEndOnTheirBaseColour) {
    // The expected side is a constant, so a new base value passes and only an alias that lands on
    // a different value fails. A redirect between two colours of equal value goes unnoticed.
    // C_SCENE_MINE_DEPLETED ends on C_BASE_GRAY_EMPTY (0.55, 0.6, 0.7), not on
    // C_BASE_GRAY_MINE_DEPLETED, which is 0.7 in all three channels.
    expect_all({
        {"C_SCENE_LOG_FAIL", C_SCENE_LOG_FAIL, C_BASE_RED_SOFT},
        {"C_SCENE_LOG_WARN", C_SCENE_LOG_WARN, C_BASE_ORANGE_SOFT},
        {"C_SCENE_LOG_GOLD", C_SCENE_LOG_GOLD, C_BASE_GOLD_RICH},
        {"C_SCENE_DISCIPLE_LOG", C_SCENE_DISCIPLE_LOG, C_BASE_GOLD_DISCIPLE_LOG},
        {"C_SCENE_DISCIPLE_DEATH", C_SCENE_DISCIPLE_DEATH, C_BASE_GRAY_DISCIPLE_DEATH},
        {"C_SCENE_SECT_RED_DOT_GOLD", C_SCENE_SECT_RED_DOT_GOLD, C_BASE_GOLD_DIM},
        {"C_SCENE_SECT_RED_DOT_ROSE", C_SCENE_SECT_RED_DOT_ROSE, C_BASE_RED_ROSE},
        {"C_SCENE_MINE_DEPLETED", C_SCENE_MINE_DEPLETED, C_BASE_GRAY_EMPTY},
        {"C_SCENE_RESOURCE_SPLIT", C_SCENE_RESOURCE_SPLIT, C_BASE_GREEN_MINE},
        {"C_SCENE_SUTRA_FORGET", C_SCENE_SUTRA_FORGET, C_BASE_GRAY_SUTRA_FORGET},
        {"C_SEM_BORDER_ACCENT", C_SEM_BORDER_ACCENT, C_BASE_GOLD_ALPHA80},
        {"C_GRADE_RANK_GOLD", C_GRADE_RANK_GOLD, C_BASE_GOLD_WARM},
        {"COLOR_DISCIPLE_RECRUIT", COLOR_DISCIPLE_RECRUIT, C_BASE_GREEN_RECRUIT},
        {"COLOR_RESOURCE_USE", COLOR_RESOURCE_USE, C_BASE_GREEN_MINE},
        {"COLOR_CARD_ROW_BG", COLOR_CARD_ROW_BG, C_BASE_NAVY_CARD},
        {"COLOR_TEXT_HINT_GRAY", COLOR_TEXT_HINT_GRAY, C_BASE_GRAY_HINT},
        {"COLOR_TRANSPARENT", COLOR_TRANSPARENT, C_BASE_TRANSPARENT},
    });
}

}  // namespace
