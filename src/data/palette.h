/*
 * Holds the interface colours as compile-time constants, with no functions and no state that can
 * change, so reading them needs no set-up and no order of calls. A value flows one way: a short
 * name copies a scene or meaning name, which copies a base colour. The layers must stand in that
 * order, because a constexpr initialiser can read only constants declared above it. An alias is a
 * copy made at compile time, not a link, so an edit reaches the program once every source that
 * includes the header is rebuilt.
 */
#pragma once

#include "common/color.h"

// The palette: every named colour of the interface, constant and public. It
// lives in the core because log lines and toasts carry colours; the screens
// read the same names.
//
// Three layers. Base colours are the only ones with values; aliases by
// meaning, grade and scene (and the top buttons' text) each stand for one
// base colour; short COLOR_ aliases stand for a scene or meaning alias. An
// alias is defined from the name it stands for, so changing a base colour
// moves everything built on it. Names that happen to share a value stay
// separate constants: changing one must not change the other.
namespace UiStyleManager {

// ---------------------------------------------------------------------------
// Base colours.
//
// An ALPHA role word gives the alpha in hundredths; it does not make the
// colour a translucent copy of the family's first one (the navy ALPHA colours
// and RED_ALPHA90 have red, green and blue of their own).

// Navy: the dark fills of panels, cards, icon wells and the detail pane.
inline constexpr Color C_BASE_NAVY{0.05, 0.11, 0.2, 1.0};
// The four numbers are red, green, blue and alpha, each from 0 to 1. In eight-bit terms this
// colour is about 28, 46, 82: 0.11, 0.18 and 0.32 times 255, rounded.
inline constexpr Color C_BASE_NAVY_LIGHT{0.11, 0.18, 0.32, 1.0};
inline constexpr Color C_BASE_NAVY_DARK{0.02, 0.05, 0.1, 1.0};
// The ordinary panel fill, through C_SEM_BG_PANEL. With usual alpha blending 8 percent of what
// lies behind shows through: over white the red channel becomes 0.92 * 0.07 + 0.08 * 1.0 = 0.1444,
// so a panel looks lighter on a light background than its own numbers suggest.
inline constexpr Color C_BASE_NAVY_ALPHA92{0.07, 0.11, 0.18, 0.92};
inline constexpr Color C_BASE_NAVY_ALPHA95{0.11, 0.16, 0.28, 0.95};
// Darker than the ALPHA92 navy in red, green and blue but more opaque, so the elevated panel
// stands out by covering more of its background, not by being brighter.
inline constexpr Color C_BASE_NAVY_ALPHA96{0.06, 0.1, 0.16, 0.96};
inline constexpr Color C_BASE_NAVY_ALPHA85{0.11, 0.14, 0.2, 0.85};
inline constexpr Color C_BASE_NAVY_CARD{0.13, 0.18, 0.3, 1.0};
inline constexpr Color C_BASE_NAVY_ICON{0.08, 0.09, 0.13, 1.0};
// Translucent without an ALPHA word in its name. The same holds for C_BASE_BLUE_LINGQU,
// C_BASE_BROWN_SUBTITLE, C_BASE_BROWN_NO_COST, C_BASE_GRAY_CARD_BORDER, the outlines and the
// admission and enemy backgrounds, so read the fourth number before using a base colour where the
// background must not show.
inline constexpr Color C_BASE_NAVY_DETAIL{0.15, 0.18, 0.25, 0.9};

// Gold: the accent, titles, highlights and the warm lines of the log.
inline constexpr Color C_BASE_GOLD{0.83, 0.66, 0.26, 1.0};
inline constexpr Color C_BASE_GOLD_LIGHT{0.95, 0.82, 0.47, 1.0};
inline constexpr Color C_BASE_GOLD_DARK{0.63, 0.49, 0.16, 1.0};
// Red, green and blue equal those of C_BASE_GOLD, but they are written out again. A change to the
// accent gold does not reach the accent outline or the admission border, which both come from
// here; edit the two lines together to keep one hue.
inline constexpr Color C_BASE_GOLD_ALPHA80{0.83, 0.66, 0.26, 0.8};
inline constexpr Color C_BASE_GOLD_TITLE{1.0, 0.9, 0.5, 1.0};
inline constexpr Color C_BASE_GOLD_SOFT{1.0, 0.85, 0.6, 1.0};
// Feeds four aliases directly: the highest difficulty, crop tier 4, the gold log line and the mine
// output line. A change here shows in all four places.
inline constexpr Color C_BASE_GOLD_RICH{1.0, 0.85, 0.15, 1.0};
inline constexpr Color C_BASE_GOLD_WARM{1.0, 0.85, 0.4, 1.0};
inline constexpr Color C_BASE_GOLD_HIGHLIGHT{1.0, 0.95, 0.5, 1.0};
// DIM is not a measure of brightness: red 1.0 and green 0.9 are above the 0.83 and 0.66 of
// C_BASE_GOLD, and the colour is opaque. It colours the gold variant of the red dot.
inline constexpr Color C_BASE_GOLD_DIM{1.0, 0.9, 0.3, 1.0};
inline constexpr Color C_BASE_GOLD_XIUWEI{1.0, 0.85, 0.55, 1.0};
inline constexpr Color C_BASE_GOLD_EXP{0.9, 0.8, 0.3, 1.0};
inline constexpr Color C_BASE_GOLD_SUTRA_BREAK{1.0, 0.85, 0.35, 1.0};
inline constexpr Color C_BASE_GOLD_MINE_DISCOVER{1.0, 0.85, 0.4, 1.0};
inline constexpr Color C_BASE_GOLD_DETAIL_TITLE{1.0, 0.9, 0.6, 1.0};
// Equal in value to C_BASE_GOLD_SUTRA_BREAK. This one moves the disciples' log line, the other the
// breakthrough colour of the scripture pavilion, so merging them would tie two screens together.
inline constexpr Color C_BASE_GOLD_DISCIPLE_LOG{1.0, 0.85, 0.35, 1.0};

// Green: success and growth, and the pale greens of tips, roots and rewards.
inline constexpr Color C_BASE_GREEN{0.3, 0.69, 0.31, 1.0};
inline constexpr Color C_BASE_GREEN_LIGHT{0.55, 0.85, 0.55, 1.0};
// The widest reaching green. Five aliases copy it directly: the success status, the success log
// line, crop tier 1, and the discovery and capture of mines. To recolour just one of them, point
// that alias at another base instead of editing this value.
inline constexpr Color C_BASE_GREEN_SOFT{0.37, 0.84, 0.48, 1.0};
inline constexpr Color C_BASE_GREEN_DEEP{0.0, 0.45, 0.353, 1.0};
inline constexpr Color C_BASE_GREEN_STATUS{0.6, 0.75, 0.6, 1.0};
inline constexpr Color C_BASE_GREEN_REWARD{0.7, 0.85, 0.6, 1.0};
inline constexpr Color C_BASE_GREEN_TIPS{0.85, 0.9, 0.7, 1.0};
inline constexpr Color C_BASE_GREEN_LINGGEN{0.7, 1.0, 0.85, 1.0};
inline constexpr Color C_BASE_GREEN_XIUWEI{0.7, 0.95, 0.85, 1.0};
inline constexpr Color C_BASE_GREEN_WAIMEN{0.72, 0.95, 0.72, 1.0};
inline constexpr Color C_BASE_GREEN_EASY{0.4, 0.75, 0.4, 1.0};
// Same numbers as C_BASE_GREEN_LIGHT, which colours the green section. This one marks a sufficient
// resource amount and is the counterpart of C_BASE_RED_RES_LOW, so judge a change against that
// red.
inline constexpr Color C_BASE_GREEN_RES_OK{0.55, 0.85, 0.55, 1.0};
inline constexpr Color C_BASE_GREEN_PROMOTE{0.85, 1.0, 0.85, 1.0};
inline constexpr Color C_BASE_GREEN_SUTRA{0.55, 1.0, 0.65, 1.0};
// Despite the name, the mine aliases do not read this colour; they take C_BASE_GREEN_SOFT. It
// reaches the screen as the colour of item use, sale and split.
inline constexpr Color C_BASE_GREEN_MINE{0.55, 1.0, 0.65, 1.0};
inline constexpr Color C_BASE_GREEN_RECRUIT{0.4, 0.9, 0.6, 1.0};
inline constexpr Color C_BASE_GREEN_COMMUNE{0.6, 0.9, 0.6, 1.0};
inline constexpr Color C_BASE_GREEN_STORE{0.6, 0.8, 0.7, 1.0};

// Orange: warnings, injuries, expulsions, luck and a full store.
inline constexpr Color C_BASE_ORANGE{1.0, 0.6, 0.2, 1.0};
// Shared by the warning status, the warning log line and the line for injuries in a mine.
// C_BASE_ORANGE_STORE_FULL has the same 1.0, 0.5, 0.3 but stays as it is when this changes.
inline constexpr Color C_BASE_ORANGE_SOFT{1.0, 0.5, 0.3, 1.0};
inline constexpr Color C_BASE_ORANGE_WARM{1.0, 0.7, 0.5, 1.0};
inline constexpr Color C_BASE_ORANGE_MINE_INJURED{1.0, 0.55, 0.4, 1.0};
inline constexpr Color C_BASE_ORANGE_DISCIPLE_KICK{1.0, 0.5, 0.35, 1.0};
inline constexpr Color C_BASE_ORANGE_LUCK{1.0, 0.72, 0.22, 1.0};
inline constexpr Color C_BASE_ORANGE_STORE_FULL{1.0, 0.5, 0.3, 1.0};

// Red: danger, death and failure, blocked tasks and the forget and
// terminate buttons.
inline constexpr Color C_BASE_RED{0.9, 0.22, 0.22, 1.0};
// Carries the death status, the failure log line and the mine death line. The danger status uses
// the stronger C_BASE_RED, so the two reds can be tuned apart.
inline constexpr Color C_BASE_RED_SOFT{0.88, 0.42, 0.42, 1.0};
inline constexpr Color C_BASE_RED_LIGHT{1.0, 0.5, 0.5, 1.0};
// Background of a blocked task. It works as a set with C_BASE_RED_BORDER around it and the pale
// C_BASE_RED_TEXT on it; darkening or lightening one of the three changes the contrast of the
// others.
inline constexpr Color C_BASE_RED_ALPHA90{0.8, 0.3, 0.3, 0.9};
inline constexpr Color C_BASE_RED_BORDER{1.0, 0.4, 0.4, 1.0};
inline constexpr Color C_BASE_RED_TEXT{1.0, 0.9, 0.9, 1.0};
inline constexpr Color C_BASE_RED_RES_LOW{0.9, 0.35, 0.35, 1.0};
inline constexpr Color C_BASE_RED_ROSE{0.741, 0.084, 0.162, 1.0};
// C_BASE_RED_LIGHT at 60 percent, with its red, green and blue repeated by value. The light red
// names enemies in the task hall, this one outlines the enemy button, and neither follows the
// other.
inline constexpr Color C_BASE_RED_ALPHA60{1.0, 0.5, 0.5, 0.6};
inline constexpr Color C_BASE_RED_MINE_DEATH{1.0, 0.3, 0.3, 1.0};
inline constexpr Color C_BASE_RED_BREAK_FAIL{1.0, 0.4, 0.4, 1.0};
inline constexpr Color C_BASE_RED_FORGET_NORMAL{1.0, 0.6, 0.6, 1.0};
inline constexpr Color C_BASE_RED_FORGET_HOVER{1.0, 0.7, 0.7, 1.0};
inline constexpr Color C_BASE_RED_FORGET_PRESSED{0.9, 0.4, 0.4, 1.0};
inline constexpr Color C_BASE_RED_TERMINATE{1.0, 0.7, 0.7, 1.0};

// Blue: information, realms, sections and the retinue of a cave.
inline constexpr Color C_BASE_BLUE{0.26, 0.65, 0.96, 1.0};
inline constexpr Color C_BASE_BLUE_INFO{0.6, 0.68, 0.8, 1.0};
inline constexpr Color C_BASE_BLUE_SOFT{0.7, 0.85, 1.0, 1.0};
inline constexpr Color C_BASE_BLUE_REALM{0.8, 0.9, 1.0, 1.0};
// Equal to C_BASE_BLUE_REALM, so realm and this text look alike on a disciple until one of the two
// lines is edited.
inline constexpr Color C_BASE_BLUE_WUXING{0.8, 0.9, 1.0, 1.0};
inline constexpr Color C_BASE_BLUE_SUICONG{0.72, 0.9, 0.95, 1.0};
// The same numbers as C_BASE_GRAY_EMPTY in another family: normal difficulty and an empty hint
// look identical, yet each is changed on its own line.
inline constexpr Color C_BASE_BLUE_NORMAL{0.55, 0.6, 0.7, 1.0};
inline constexpr Color C_BASE_BLUE_MEDIUM{0.3, 0.6, 0.85, 1.0};
inline constexpr Color C_BASE_BLUE_SECTION{0.6, 0.8, 1.0, 1.0};
inline constexpr Color C_BASE_BLUE_LINGQU{0.85, 0.88, 1.0, 0.9};
inline constexpr Color C_BASE_BLUE_BATTLE{0.7, 0.75, 0.85, 1.0};

// Purple: hard grades, conditions and breakthroughs.
inline constexpr Color C_BASE_PURPLE{0.67, 0.28, 0.74, 1.0};
// Serves two scales at once, hard difficulty and crop tier 3. C_BASE_PURPLE is a separate, redder
// colour and changing it affects neither.
inline constexpr Color C_BASE_PURPLE_HARD{0.65, 0.4, 0.85, 1.0};
inline constexpr Color C_BASE_PURPLE_CONDITION{0.9, 0.85, 1.0, 1.0};
// Filed under purple, though red is its strongest channel: 1.0 against 0.75 green and 0.85 blue
// gives a light pink.
inline constexpr Color C_BASE_PURPLE_BREAKTHROUGH{1.0, 0.75, 0.85, 1.0};

// Gray: the family of the quieter texts. The word is not always the hue:
// GRAY_TEXT is a warm near-white, GRAY_BRONZE a bronze, GRAY_SUTRA_FORGET
// a beige.
inline constexpr Color C_BASE_GRAY_TEXT{0.96, 0.94, 0.88, 1.0};
inline constexpr Color C_BASE_GRAY_SUB{0.66, 0.71, 0.78, 1.0};
inline constexpr Color C_BASE_GRAY_DISABLED{0.35, 0.4, 0.5, 1.0};
inline constexpr Color C_BASE_GRAY_HINT{0.7, 0.7, 0.7, 1.0};
// Copied by the empty text alias, the empty hint alias and the depleted mine line, so lightening
// the hints also lightens that log line.
inline constexpr Color C_BASE_GRAY_EMPTY{0.55, 0.6, 0.7, 1.0};
inline constexpr Color C_BASE_GRAY_DESC{0.9, 0.9, 0.85, 1.0};
inline constexpr Color C_BASE_GRAY_SECTION{0.6, 0.6, 0.65, 1.0};
inline constexpr Color C_BASE_GRAY_MAX{0.85, 0.85, 0.85, 1.0};
inline constexpr Color C_BASE_GRAY_COMBAT{0.75, 0.75, 0.85, 1.0};
inline constexpr Color C_BASE_GRAY_ZHAIYE{0.78, 0.78, 0.85, 1.0};
inline constexpr Color C_BASE_GRAY_SEPARATOR{0.85, 0.9, 0.9, 1.0};
inline constexpr Color C_BASE_GRAY_TIZHI{0.9, 0.85, 0.75, 1.0};
inline constexpr Color C_BASE_GRAY_TASK_NAME{0.95, 0.9, 0.8, 1.0};
inline constexpr Color C_BASE_GRAY_SILVER{0.75, 0.75, 0.8, 1.0};
inline constexpr Color C_BASE_GRAY_BRONZE{0.8, 0.6, 0.4, 1.0};
inline constexpr Color C_BASE_GRAY_SUTRA_FORGET{0.9, 0.8, 0.7, 1.0};
inline constexpr Color C_BASE_GRAY_MINE_DEPLETED{0.7, 0.7, 0.7, 1.0};
// One of three opaque grays with 0.7 in each colour channel, beside C_BASE_GRAY_HINT and
// C_BASE_GRAY_MINE_DEPLETED. Editing the hint gray leaves the death line of a disciple unchanged.
inline constexpr Color C_BASE_GRAY_DISCIPLE_DEATH{0.7, 0.7, 0.7, 1.0};
inline constexpr Color C_BASE_GRAY_CARD_BORDER{0.35, 0.45, 0.6, 0.6};

// Brown: text on the gold textures (tabs, titles, button labels) and the
// abandon and no-cost hints.
inline constexpr Color C_BASE_BROWN_BTN{0.15, 0.08, 0.04, 1.0};
inline constexpr Color C_BASE_BROWN_SUBTITLE{0.35, 0.28, 0.15, 0.88};
inline constexpr Color C_BASE_BROWN_TITLE{0.3, 0.22, 0.1, 1.0};
inline constexpr Color C_BASE_BROWN_TAB{0.35, 0.22, 0.08, 1.0};
inline constexpr Color C_BASE_BROWN_TAB_HOVER{0.5, 0.32, 0.15, 1.0};
// Completes the set of normal, hover and pressed browns for the top buttons: red goes from 0.35 up
// to 0.5 on hover and down to 0.2 when pressed. The normal brown is also the inactive tab of the
// sect's screens, so changing it alters both.
inline constexpr Color C_BASE_BROWN_TAB_PRESSED{0.2, 0.12, 0.04, 1.0};
inline constexpr Color C_BASE_BROWN_RES_NAME{0.6, 0.5, 0.35, 1.0};
inline constexpr Color C_BASE_BROWN_ABANDON{0.6, 0.45, 0.2, 1.0};
inline constexpr Color C_BASE_BROWN_ABANDON_DARK{0.4, 0.28, 0.12, 1.0};
inline constexpr Color C_BASE_BROWN_ON_GOLD{0.1, 0.08, 0.05, 1.0};
// The subtitle brown with alpha 0.85 instead of 0.88. The colour channels are repeated, so a new
// subtitle brown has to be entered here too if the hint should match it.
inline constexpr Color C_BASE_BROWN_NO_COST{0.35, 0.28, 0.15, 0.85};

// Outlines.
inline constexpr Color C_BASE_BORDER{0.16, 0.25, 0.37, 0.7};
// LIGHT describes the channels, not the result. Over black the red comes to 0.25 * 0.4 = 0.1,
// against 0.16 * 0.7 = 0.112 for C_BASE_BORDER, so this outline is the fainter one on a dark
// panel.
inline constexpr Color C_BASE_BORDER_LIGHT{0.25, 0.35, 0.5, 0.4};
inline constexpr Color C_BASE_BORDER_NO_ADMIT{0.4, 0.4, 0.5, 0.5};

// Black: opaque, and the translucent blacks of shadows and the overlay.
inline constexpr Color C_BASE_BLACK{0.0, 0.0, 0.0, 1.0};
inline constexpr Color C_BASE_BLACK_ALPHA30{0.0, 0.0, 0.0, 0.3};
// Read by both the overlay and the strong shadow. Over white it leaves 40 percent of the
// brightness, where the ALPHA30 black leaves 70 percent.
inline constexpr Color C_BASE_BLACK_ALPHA60{0.0, 0.0, 0.0, 0.6};

// White and transparent.
inline constexpr Color C_BASE_WHITE{1.0, 1.0, 1.0, 1.0};
// Zero alpha with black channels. It is invisible when drawn, but a blend of all four numbers from
// white passes through 0.5, 0.5, 0.5, 0.5 halfway, a gray. To fade a colour cleanly, keep its
// channels and lower just the alpha.
inline constexpr Color C_BASE_TRANSPARENT{0.0, 0.0, 0.0, 0.0};

// Translucent backgrounds of the admission cards and the enemy buttons.
inline constexpr Color C_BASE_ADMIT_BG{0.92, 0.86, 0.75, 0.3};
inline constexpr Color C_BASE_NO_ADMIT_BG{0.3, 0.3, 0.35, 0.3};
inline constexpr Color C_BASE_ENEMY_BTN_BG{0.2, 0.2, 0.3, 0.6};

// ---------------------------------------------------------------------------
// Aliases by meaning: what the style factories and appliers build on:
// texts, fills, outlines, outcomes and shadows.
inline constexpr Color C_SEM_TEXT_PRIMARY = C_BASE_GRAY_TEXT;
inline constexpr Color C_SEM_TEXT_SECONDARY = C_BASE_GRAY_SUB;
inline constexpr Color C_SEM_TEXT_DISABLED = C_BASE_GRAY_DISABLED;
inline constexpr Color C_SEM_TEXT_ACCENT = C_BASE_GOLD;
// Dark text meant to sit on the gold accent. If C_BASE_GOLD is made darker, check this pair again,
// because the contrast comes from the distance between them.
inline constexpr Color C_SEM_TEXT_ON_ACCENT = C_BASE_BROWN_ON_GOLD;
inline constexpr Color C_SEM_TEXT_TITLE = C_BASE_GOLD_TITLE;
inline constexpr Color C_SEM_TEXT_EMPTY = C_BASE_GRAY_EMPTY;
inline constexpr Color C_SEM_TEXT_HINT = C_BASE_GRAY_HINT;

inline constexpr Color C_SEM_BG_PANEL = C_BASE_NAVY_ALPHA92;
inline constexpr Color C_SEM_BG_PANEL_LIGHT = C_BASE_NAVY_ALPHA95;
inline constexpr Color C_SEM_BG_PANEL_ELEVATED = C_BASE_NAVY_ALPHA96;
inline constexpr Color C_SEM_BG_CARD = C_BASE_NAVY_ALPHA85;
// An opaque fill, unlike C_SEM_BG_CARD above, which lets 15 percent of its background through.
// Swapping the two changes how a row reacts to what lies under it.
inline constexpr Color C_SEM_BG_CARD_ROW = C_BASE_NAVY_CARD;
inline constexpr Color C_SEM_BG_ICON = C_BASE_NAVY_ICON;
inline constexpr Color C_SEM_BG_OVERLAY = C_BASE_BLACK_ALPHA60;
inline constexpr Color C_SEM_BG_TRANSPARENT = C_BASE_TRANSPARENT;

inline constexpr Color C_SEM_BORDER_DEFAULT = C_BASE_BORDER;
inline constexpr Color C_SEM_BORDER_LIGHT = C_BASE_BORDER_LIGHT;
inline constexpr Color C_SEM_BORDER_ACCENT = C_BASE_GOLD_ALPHA80;

inline constexpr Color C_SEM_STATUS_SUCCESS = C_BASE_GREEN_SOFT;
inline constexpr Color C_SEM_STATUS_WARN = C_BASE_ORANGE_SOFT;
inline constexpr Color C_SEM_STATUS_DANGER = C_BASE_RED;
inline constexpr Color C_SEM_STATUS_DEATH = C_BASE_RED_SOFT;

inline constexpr Color C_SEM_SHADOW = C_BASE_BLACK_ALPHA30;
// Equal to C_SEM_BG_OVERLAY through the same base. To change the shadow without dimming the
// overlay differently, give it a base colour of its own.
inline constexpr Color C_SEM_SHADOW_STRONG = C_BASE_BLACK_ALPHA60;

// ---------------------------------------------------------------------------
// Aliases by grade: the difficulty of tasks and mines.
inline constexpr Color C_GRADE_DIFFICULTY_NORMAL = C_BASE_BLUE_NORMAL;
inline constexpr Color C_GRADE_DIFFICULTY_EASY = C_BASE_GREEN_EASY;
inline constexpr Color C_GRADE_DIFFICULTY_HARD = C_BASE_PURPLE_HARD;
inline constexpr Color C_GRADE_DIFFICULTY_SUPR = C_BASE_GOLD_RICH;

// The competition ranks.
inline constexpr Color C_GRADE_RANK_BRONZE = C_BASE_GRAY_BRONZE;
// Both lower ranks take their base from the gray family, bronze included, while the gold rank
// takes C_BASE_GOLD_WARM.
inline constexpr Color C_GRADE_RANK_SILVER = C_BASE_GRAY_SILVER;
inline constexpr Color C_GRADE_RANK_GOLD = C_BASE_GOLD_WARM;

// The crop tiers.
inline constexpr Color C_GRADE_CROP_TIER1 = C_BASE_GREEN_SOFT;
inline constexpr Color C_GRADE_CROP_TIER2 = C_BASE_BLUE;
inline constexpr Color C_GRADE_CROP_TIER3 = C_BASE_PURPLE_HARD;
// The tiers climb green, blue, purple, gold. The last two share their bases with the hard and
// highest difficulty, so a crop tier 4 and a top difficulty show the same gold.
inline constexpr Color C_GRADE_CROP_TIER4 = C_BASE_GOLD_RICH;

// ---------------------------------------------------------------------------
// Aliases by scene: the colours of one screen or one kind of log line.

// The event log.
inline constexpr Color C_SCENE_LOG_SUCCESS = C_BASE_GREEN_SOFT;
inline constexpr Color C_SCENE_LOG_FAIL = C_BASE_RED_SOFT;
inline constexpr Color C_SCENE_LOG_WARN = C_BASE_ORANGE_SOFT;
inline constexpr Color C_SCENE_LOG_SYSTEM = C_BASE_GRAY_TEXT;
inline constexpr Color C_SCENE_LOG_INFO = C_BASE_BLUE_INFO;
inline constexpr Color C_SCENE_LOG_TIPS = C_BASE_GREEN_TIPS;
inline constexpr Color C_SCENE_LOG_GOLD = C_BASE_GOLD_RICH;
inline constexpr Color C_SCENE_LOG_EXP = C_BASE_GOLD_EXP;
inline constexpr Color C_SCENE_LOG_PROMOTE = C_BASE_GREEN_PROMOTE;

// Disciples.
inline constexpr Color C_SCENE_DISCIPLE_NAME = C_BASE_WHITE;
inline constexpr Color C_SCENE_DISCIPLE_REALM = C_BASE_BLUE_REALM;
inline constexpr Color C_SCENE_DISCIPLE_XIUWEI = C_BASE_GOLD_XIUWEI;
inline constexpr Color C_SCENE_DISCIPLE_BREAKTHROUGH = C_BASE_PURPLE_BREAKTHROUGH;
inline constexpr Color C_SCENE_DISCIPLE_MAX_REACHED = C_BASE_GRAY_MAX;
inline constexpr Color C_SCENE_DISCIPLE_LINGGEN = C_BASE_GREEN_LINGGEN;
inline constexpr Color C_SCENE_DISCIPLE_WUXING = C_BASE_BLUE_WUXING;
inline constexpr Color C_SCENE_DISCIPLE_COMBAT = C_BASE_GRAY_COMBAT;
inline constexpr Color C_SCENE_DISCIPLE_TIZHI_DEFAULT = C_BASE_GRAY_TIZHI;
inline constexpr Color C_SCENE_DISCIPLE_XIUWEI_GREEN = C_BASE_GREEN_XIUWEI;
inline constexpr Color C_SCENE_DISCIPLE_DEATH = C_BASE_GRAY_DISCIPLE_DEATH;
inline constexpr Color C_SCENE_DISCIPLE_KICK = C_BASE_ORANGE_DISCIPLE_KICK;
// A failed breakthrough has its own red and does not use the general C_SCENE_LOG_FAIL, so
// recolouring failures in the log leaves this line alone.
inline constexpr Color C_SCENE_DISCIPLE_BREAK_FAIL = C_BASE_RED_BREAK_FAIL;
inline constexpr Color C_SCENE_DISCIPLE_RECRUIT = C_BASE_GREEN_RECRUIT;
inline constexpr Color C_SCENE_DISCIPLE_LUCK = C_BASE_ORANGE_LUCK;
inline constexpr Color C_SCENE_DISCIPLE_LOG = C_BASE_GOLD_DISCIPLE_LOG;
inline constexpr Color C_SCENE_DISCIPLE_COMMUNE = C_BASE_GREEN_COMMUNE;

// The task hall.
inline constexpr Color C_SCENE_TASK_NAME = C_BASE_GRAY_TASK_NAME;
inline constexpr Color C_SCENE_TASK_STATUS_GREEN = C_BASE_GREEN_STATUS;
inline constexpr Color C_SCENE_TASK_REWARD = C_BASE_GREEN_REWARD;
inline constexpr Color C_SCENE_TASK_ENEMY = C_BASE_RED_LIGHT;
inline constexpr Color C_SCENE_TASK_BLOCKED_BG = C_BASE_RED_ALPHA90;
inline constexpr Color C_SCENE_TASK_BLOCKED_BORDER = C_BASE_RED_BORDER;
inline constexpr Color C_SCENE_TASK_BLOCKED_TEXT = C_BASE_RED_TEXT;

// The scripture pavilion.
inline constexpr Color C_SCENE_SUTRA_DETAIL_BG = C_BASE_NAVY_DETAIL;
inline constexpr Color C_SCENE_SUTRA_SUCCESS = C_BASE_GREEN_SUTRA;
// The beige for forgetting in the pavilion. The forget button takes its reds from the
// C_SCENE_BTN_FORGET names further down.
inline constexpr Color C_SCENE_SUTRA_FORGET = C_BASE_GRAY_SUTRA_FORGET;
inline constexpr Color C_SCENE_SUTRA_BREAKTHROUGH = C_BASE_GOLD_SUTRA_BREAK;

// Mines.
inline constexpr Color C_SCENE_MINE_FULL_HINT = C_BASE_ORANGE_WARM;
inline constexpr Color C_SCENE_MINE_DISCOVER = C_BASE_GREEN_SOFT;
inline constexpr Color C_SCENE_MINE_CAPTURE = C_BASE_GREEN_SOFT;
// Injury, death and discovery in mines reuse the general warning, failure and success bases, so
// these lines keep matching the rest of the event log when those bases change.
inline constexpr Color C_SCENE_MINE_INJURED = C_BASE_ORANGE_SOFT;
inline constexpr Color C_SCENE_MINE_DEATH = C_BASE_RED_SOFT;
inline constexpr Color C_SCENE_MINE_DEPLETED = C_BASE_GRAY_EMPTY;
inline constexpr Color C_SCENE_MINE_OUTPUT = C_BASE_GOLD_RICH;

// The sect's screens: residences and caves, building costs, the
// competition, tabs and the rest.
inline constexpr Color C_SCENE_SECT_DONGZHU = C_BASE_GOLD_SOFT;
inline constexpr Color C_SCENE_SECT_SUICONG = C_BASE_BLUE_SUICONG;
inline constexpr Color C_SCENE_SECT_OWNER = C_BASE_BLUE_SOFT;
inline constexpr Color C_SCENE_SECT_WAIMEN = C_BASE_GREEN_WAIMEN;
inline constexpr Color C_SCENE_SECT_ZHAIYE = C_BASE_GRAY_ZHAIYE;
inline constexpr Color C_SCENE_SECT_LINGQU_MULTIPLIER = C_BASE_BLUE_LINGQU;
inline constexpr Color C_SCENE_SECT_SECTION_GOLD = C_BASE_GOLD_SOFT;
inline constexpr Color C_SCENE_SECT_SECTION_BLUE = C_BASE_BLUE_SECTION;
inline constexpr Color C_SCENE_SECT_SECTION_GREEN = C_BASE_GREEN_LIGHT;
inline constexpr Color C_SCENE_SECT_SECTION_GRAY = C_BASE_GRAY_SECTION;
inline constexpr Color C_SCENE_SECT_TAB_INACTIVE = C_BASE_BROWN_TAB;
inline constexpr Color C_SCENE_SECT_TAB_ACTIVE = C_BASE_GOLD_TITLE;
// A second look for the active tab, a less bright gold than C_SCENE_SECT_TAB_ACTIVE. Both have to
// remain distinct from the brown of the inactive tab.
inline constexpr Color C_SCENE_SECT_TAB_ACTIVE_ALT = C_BASE_GOLD_LIGHT;
inline constexpr Color C_SCENE_SECT_TEXT_DESC = C_BASE_GRAY_DESC;
inline constexpr Color C_SCENE_SECT_TEXT_CONDITION = C_BASE_PURPLE_CONDITION;
inline constexpr Color C_SCENE_SECT_TEXT_HINT = C_BASE_GRAY_HINT;
inline constexpr Color C_SCENE_SECT_TEXT_SUBTITLE = C_BASE_BROWN_SUBTITLE;
inline constexpr Color C_SCENE_SECT_TEXT_TITLE_BROWN = C_BASE_BROWN_TITLE;
inline constexpr Color C_SCENE_SECT_TEXT_SEPARATOR = C_BASE_GRAY_SEPARATOR;
inline constexpr Color C_SCENE_SECT_BUTTON_BROWN = C_BASE_BROWN_BTN;
inline constexpr Color C_SCENE_SECT_ABANDON_FONT_NORMAL = C_BASE_BROWN_ABANDON;
inline constexpr Color C_SCENE_SECT_ABANDON_FONT_DARK = C_BASE_BROWN_ABANDON_DARK;
inline constexpr Color C_SCENE_SECT_SELECT_HIGHLIGHT = C_BASE_GOLD_HIGHLIGHT;
inline constexpr Color C_SCENE_SECT_RES_NAME = C_BASE_BROWN_RES_NAME;
inline constexpr Color C_SCENE_SECT_RES_AMOUNT_OK = C_BASE_GREEN_RES_OK;
inline constexpr Color C_SCENE_SECT_RES_AMOUNT_LOW = C_BASE_RED_RES_LOW;
inline constexpr Color C_SCENE_SECT_RED_DOT_GOLD = C_BASE_GOLD_DIM;
inline constexpr Color C_SCENE_SECT_RED_DOT_ROSE = C_BASE_RED_ROSE;
inline constexpr Color C_SCENE_SECT_SLIDER_LABEL = C_BASE_GREEN_DEEP;
inline constexpr Color C_SCENE_SECT_ENEMY_BTN_BG = C_BASE_ENEMY_BTN_BG;
inline constexpr Color C_SCENE_SECT_ENEMY_BTN_BORDER = C_BASE_RED_ALPHA60;
// Admission pairs this 80 percent gold outline with a 30 percent beige fill; refusal pairs a 50
// percent gray outline with a 30 percent gray fill. The fills are equally faint, so the outline
// and hue tell the cards apart.
inline constexpr Color C_SCENE_SECT_ADMISSION_BORDER = C_BASE_GOLD_ALPHA80;
inline constexpr Color C_SCENE_SECT_ADMISSION_BG = C_BASE_ADMIT_BG;
inline constexpr Color C_SCENE_SECT_NO_ADMISSION_BG = C_BASE_NO_ADMIT_BG;
inline constexpr Color C_SCENE_SECT_NO_ADMISSION_BORDER = C_BASE_BORDER_NO_ADMIT;
inline constexpr Color C_SCENE_SECT_BATTLE_RESULT = C_BASE_BLUE_BATTLE;

// Item use, sale and split.
inline constexpr Color C_SCENE_RESOURCE_USE = C_BASE_GREEN_MINE;
inline constexpr Color C_SCENE_RESOURCE_SELL = C_BASE_GREEN_MINE;
inline constexpr Color C_SCENE_RESOURCE_SPLIT = C_BASE_GREEN_MINE;

// The forget and terminate buttons.
inline constexpr Color C_SCENE_BTN_FORGET_NORMAL = C_BASE_RED_FORGET_NORMAL;
inline constexpr Color C_SCENE_BTN_FORGET_HOVER = C_BASE_RED_FORGET_HOVER;
inline constexpr Color C_SCENE_BTN_FORGET_PRESSED = C_BASE_RED_FORGET_PRESSED;
inline constexpr Color C_SCENE_BTN_TERMINATE = C_BASE_RED_TERMINATE;

// Single ones.
inline constexpr Color C_SCENE_EMPTY_HINT = C_BASE_GRAY_EMPTY;
inline constexpr Color C_SCENE_CARD_BORDER = C_BASE_GRAY_CARD_BORDER;
inline constexpr Color C_SCENE_DETAIL_TITLE = C_BASE_GOLD_DETAIL_TITLE;
inline constexpr Color C_SCENE_STORE_FULL = C_BASE_ORANGE_STORE_FULL;
inline constexpr Color C_SCENE_STORE_NORMAL = C_BASE_GREEN_STORE;
inline constexpr Color C_SCENE_NO_COST_HINT = C_BASE_BROWN_NO_COST;

// Text of the top buttons: browns on the gold texture, the near-white when
// disabled.
inline constexpr Color C_BTN_TOP_TEXT = C_BASE_BROWN_TAB;
inline constexpr Color C_BTN_TOP_TEXT_HOVER = C_BASE_BROWN_TAB_HOVER;
inline constexpr Color C_BTN_TOP_TEXT_PRESSED = C_BASE_BROWN_TAB_PRESSED;
// Disabled text turns near-white instead of a paler brown, and it does not use
// C_SEM_TEXT_DISABLED. Changing the general disabled gray therefore leaves the top buttons as they
// are.
inline constexpr Color C_BTN_TOP_TEXT_DISABLED = C_BASE_GRAY_TEXT;

// ---------------------------------------------------------------------------
// Short aliases. Each stands for a scene or meaning alias, except
// COLOR_TRANSPARENT and COLOR_TEXT_HINT_GRAY, which name a base colour.
inline constexpr Color COLOR_TRANSPARENT = C_BASE_TRANSPARENT;
// A full chain: this copies C_SCENE_LOG_SUCCESS, which copies C_BASE_GREEN_SOFT, giving 0.37,
// 0.84, 0.48, 1.0. Repointing the scene alias moves this name too; repointing this name moves
// nothing else.
inline constexpr Color COLOR_LOG_SUCCESS = C_SCENE_LOG_SUCCESS;
inline constexpr Color COLOR_LOG_FAIL = C_SCENE_LOG_FAIL;
inline constexpr Color COLOR_LOG_WARN = C_SCENE_LOG_WARN;
inline constexpr Color COLOR_LOG_SYSTEM = C_SCENE_LOG_SYSTEM;
inline constexpr Color COLOR_LOG_INFO = C_SCENE_LOG_INFO;
inline constexpr Color COLOR_LOG_GOLD = C_SCENE_LOG_GOLD;
inline constexpr Color COLOR_LOG_TIPS = C_SCENE_LOG_TIPS;
inline constexpr Color COLOR_DISCIPLE_LOG = C_SCENE_DISCIPLE_LOG;
inline constexpr Color COLOR_DISCIPLE_NAME = C_SCENE_DISCIPLE_NAME;
inline constexpr Color COLOR_DISCIPLE_REALM = C_SCENE_DISCIPLE_REALM;
inline constexpr Color COLOR_DISCIPLE_XIUWEI = C_SCENE_DISCIPLE_XIUWEI;
inline constexpr Color COLOR_DISCIPLE_BREAKTHROUGH = C_SCENE_DISCIPLE_BREAKTHROUGH;
inline constexpr Color COLOR_DISCIPLE_MAX_REACHED = C_SCENE_DISCIPLE_MAX_REACHED;
inline constexpr Color COLOR_DISCIPLE_LINGGEN = C_SCENE_DISCIPLE_LINGGEN;
inline constexpr Color COLOR_DISCIPLE_WUXING = C_SCENE_DISCIPLE_WUXING;
inline constexpr Color COLOR_DISCIPLE_COMBAT = C_SCENE_DISCIPLE_COMBAT;
inline constexpr Color COLOR_DISCIPLE_TIZHI_DEFAULT = C_SCENE_DISCIPLE_TIZHI_DEFAULT;
inline constexpr Color COLOR_DISCIPLE_DEATH = C_SCENE_DISCIPLE_DEATH;
inline constexpr Color COLOR_DISCIPLE_KICK = C_SCENE_DISCIPLE_KICK;
inline constexpr Color COLOR_DISCIPLE_RECRUIT = C_SCENE_DISCIPLE_RECRUIT;
inline constexpr Color COLOR_DISCIPLE_LUCK = C_SCENE_DISCIPLE_LUCK;
inline constexpr Color COLOR_DISCIPLE_BREAK_FAIL = C_SCENE_DISCIPLE_BREAK_FAIL;
// Not the same green as COLOR_LOG_SUCCESS: this resolves to 0.55, 1.0, 0.65, so pavilion successes
// are brighter than general ones.
inline constexpr Color COLOR_SUTRA_SUCCESS = C_SCENE_SUTRA_SUCCESS;
inline constexpr Color COLOR_SUTRA_FORGET = C_SCENE_SUTRA_FORGET;
inline constexpr Color COLOR_MINE_DISCOVER = C_SCENE_MINE_DISCOVER;
inline constexpr Color COLOR_MINE_CAPTURE = C_SCENE_MINE_CAPTURE;
inline constexpr Color COLOR_MINE_INJURED = C_SCENE_MINE_INJURED;
inline constexpr Color COLOR_MINE_DEATH = C_SCENE_MINE_DEATH;
inline constexpr Color COLOR_MINE_DEPLETED = C_SCENE_MINE_DEPLETED;
inline constexpr Color COLOR_MINE_OUTPUT = C_SCENE_MINE_OUTPUT;
inline constexpr Color COLOR_RESOURCE_USE = C_SCENE_RESOURCE_USE;
// Goes through the meaning alias, not C_SCENE_EMPTY_HINT. Both end at C_BASE_GRAY_EMPTY now, but
// repointing one of them would make the two hints differ.
inline constexpr Color COLOR_TEXT_EMPTY_HINT = C_SEM_TEXT_EMPTY;
inline constexpr Color COLOR_TEXT_TITLE_GOLD = C_SEM_TEXT_TITLE;
inline constexpr Color COLOR_TEXT_OWNER = C_SCENE_SECT_OWNER;
// Because it reads the base directly, repointing C_SEM_TEXT_HINT or C_SCENE_SECT_TEXT_HINT does
// not affect it; just an edit to C_BASE_GRAY_HINT does.
inline constexpr Color COLOR_TEXT_HINT_GRAY = C_BASE_GRAY_HINT;
inline constexpr Color COLOR_TEXT_SEPARATOR = C_SCENE_SECT_TEXT_SEPARATOR;
inline constexpr Color COLOR_TEXT_DESC = C_SCENE_SECT_TEXT_DESC;
inline constexpr Color COLOR_TEXT_CONDITION = C_SCENE_SECT_TEXT_CONDITION;
inline constexpr Color COLOR_TEXT_TITLE_BROWN = C_SCENE_SECT_TEXT_TITLE_BROWN;
inline constexpr Color COLOR_TEXT_SUBTITLE = C_SCENE_SECT_TEXT_SUBTITLE;
inline constexpr Color COLOR_TAB_ACTIVE = C_SCENE_SECT_TAB_ACTIVE;
inline constexpr Color COLOR_TAB_ACTIVE_ALT = C_SCENE_SECT_TAB_ACTIVE_ALT;
inline constexpr Color COLOR_TAB_INACTIVE = C_SCENE_SECT_TAB_INACTIVE;
inline constexpr Color COLOR_BLOCKED_BG = C_SCENE_TASK_BLOCKED_BG;
inline constexpr Color COLOR_BLOCKED_BORDER = C_SCENE_TASK_BLOCKED_BORDER;
inline constexpr Color COLOR_BLOCKED_TEXT = C_SCENE_TASK_BLOCKED_TEXT;
inline constexpr Color COLOR_CARD_ROW_BG = C_SEM_BG_CARD_ROW;
inline constexpr Color COLOR_FORGET_BTN_NORMAL = C_SCENE_BTN_FORGET_NORMAL;
inline constexpr Color COLOR_RES_NAME = C_SCENE_SECT_RES_NAME;
inline constexpr Color COLOR_RES_AMOUNT_LOW = C_SCENE_SECT_RES_AMOUNT_LOW;
inline constexpr Color COLOR_RES_AMOUNT_OK = C_SCENE_SECT_RES_AMOUNT_OK;
inline constexpr Color COLOR_NO_COST_HINT = C_SCENE_NO_COST_HINT;
// Takes its pale green from the log's scene alias, so a promotion keeps one colour wherever either
// name is used.
inline constexpr Color COLOR_PROMOTE = C_SCENE_LOG_PROMOTE;

}  // namespace UiStyleManager
