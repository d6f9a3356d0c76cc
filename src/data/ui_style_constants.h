#pragma once

#include <array>
#include <string_view>

#include "common/color.h"
#include "data/palette.h"
#include "data/table.h"

// The numbers of the theme's style factories and the text colours of role
// keys: the data half of the theme, beside the palette. The styles themselves
// are built on the screens' side (src/ui/theme).
namespace UiStyleManager {

// The one disabled look of every button: an opaque dark slate with a faint
// edge; families that name no disabled text colour of their own show the
// grey, which keeps more than 3:1 against the slate (C_SEM_TEXT_DISABLED,
// the secondary family's, about 3.2:1).
inline constexpr Color C_BTN_DISABLED_BG{0.06, 0.07, 0.1, 1.0};
inline constexpr Color C_BTN_DISABLED_BORDER{0.25, 0.28, 0.35, 1.0};
inline constexpr Color C_BTN_DISABLED_TEXT{0.62, 0.64, 0.68, 1.0};
// On the grey disabled skin of the textured buttons: the near-white, as on
// the disabled top buttons.
inline constexpr Color C_BTN_TEXTURE_DISABLED_TEXT = C_BTN_TOP_TEXT_DISABLED;

// The selected tab of every tab row: dark gold fill, gold edge, light gold
// text.
inline constexpr Color C_TAB_SELECTED_BG{0.45, 0.33, 0.1, 0.95};
inline constexpr Color C_TAB_SELECTED_BORDER = C_BASE_GOLD;
inline constexpr Color C_TAB_SELECTED_TEXT = C_BASE_GOLD_LIGHT;

// What lies beneath a modal popup is dimmed by this veil.
inline constexpr Color C_MODAL_BACKDROP{0.0, 0.0, 0.0, 0.5};

// Flat styles of the small top-bar buttons: parchment fills, a dark brown
// border.
inline constexpr int TOP_BTN_CORNER_RADIUS = 4;
inline constexpr Color TOP_BTN_BG_NORMAL{0.92, 0.86, 0.75, 0.95};
inline constexpr Color TOP_BTN_BG_HOVER{0.96, 0.9, 0.8, 0.95};
inline constexpr Color TOP_BTN_BG_PRESSED{0.8, 0.74, 0.63, 0.95};
inline constexpr Color TOP_BTN_BG_DISABLED{0.7, 0.7, 0.7, 0.8};
inline constexpr Color TOP_BTN_BORDER{0.35, 0.22, 0.08, 0.9};
inline constexpr int TOP_BTN_BORDER_WIDTH = 2;
inline constexpr int TOP_BTN_PAD_H = 14;
inline constexpr int TOP_BTN_PAD_V = 5;
inline constexpr Color TOP_BTN_BORDER_DISABLED{0.4, 0.4, 0.4, 0.8};

// The close button of every popup ("close_button" role): its padding and
// text size.
inline constexpr int CLOSE_BTN_PAD_H = 18;
inline constexpr int CLOSE_BTN_PAD_V = 8;
inline constexpr int CLOSE_BTN_FONT_PX = 16;
// Its size where it reads "关闭": the same in every popup.
inline constexpr int CLOSE_BTN_MIN_WIDTH = 96;
inline constexpr int CLOSE_BTN_MIN_HEIGHT = 48;

// The smallest text the screens set where no size is prescribed, in pixels
// on the 720 × 1280 canvas.
inline constexpr int MIN_TEXT_PX = 14;

// Nine-patch margins of the trimmed button skins.
inline constexpr int BUTTON_TEX_MARGIN_LEFT = 20;
inline constexpr int BUTTON_TEX_MARGIN_TOP = 20;
inline constexpr int BUTTON_TEX_MARGIN_RIGHT = 20;
inline constexpr int BUTTON_TEX_MARGIN_BOTTOM = 20;

// Pixels cut from each side of a button skin before use (its transparent
// border); a skin must therefore be wider and taller than 50 pixels.
inline constexpr int BTN_TRIM_LEFT = 25;
inline constexpr int BTN_TRIM_TOP = 25;
inline constexpr int BTN_TRIM_RIGHT = 25;
inline constexpr int BTN_TRIM_BOTTOM = 25;

// Style assets of the four states of the top button.
inline constexpr std::string_view STYLE_TOP_BTN_NORMAL = "assets/styles/buttons/top_button_normal";
inline constexpr std::string_view STYLE_TOP_BTN_HOVER = "assets/styles/buttons/top_button_hover";
inline constexpr std::string_view STYLE_TOP_BTN_PRESSED = "assets/styles/buttons/top_button_pressed";
inline constexpr std::string_view STYLE_TOP_BTN_DISABLED = "assets/styles/buttons/top_button_disabled";

// Name of the nine-patch layer that the texture-button applier puts under a
// button, and of the flag that marks a button whose click sound is hooked.
inline constexpr std::string_view _TEX_BG_NODE_NAME = "_tex_bg";
inline constexpr std::string_view SFX_CONNECTED_FLAG = "sfx_connected";

// Text colour of a role key ("accent", "lingshi", ...); the primary text
// colour for any key it does not know, the empty one included.
constexpr Color get_label_color(std::string_view type) {
    constexpr std::array<GameData::Entry<std::string_view, Color>, 8> colors = {{
        {"primary", C_SEM_TEXT_PRIMARY},
        {"secondary", C_SEM_TEXT_SECONDARY},
        {"accent", C_BASE_GOLD},
        {"success", C_SEM_STATUS_SUCCESS},
        {"warning", C_SEM_STATUS_WARN},
        {"danger", C_SEM_STATUS_DANGER},
        {"lingshi", C_BASE_GOLD},
        {"lingqi", C_BASE_BLUE},
    }};
    const Color* found = GameData::find_entry(colors, type);
    return found ? *found : C_SEM_TEXT_PRIMARY;
}

}  // namespace UiStyleManager
