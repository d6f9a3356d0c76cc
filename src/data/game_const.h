#pragma once

#include <array>
#include <string_view>

// The pictures that the theme and the screens share: page backgrounds, button
// skins, the popup frame and small icons, named by asset path. The screens'
// side loads each of them once and keeps it for the program's life; this
// half only names them.
namespace GameConst {

inline constexpr std::string_view BG_HOME_MAIN = "assets/textures/bg/global/bg_SplashRoot.png";
inline constexpr std::string_view BG_TOP_STATUS_BAR = "assets/textures/bg/global/statusbar_bg.png";
inline constexpr std::string_view BG_POPUP_PANEL = "assets/textures/bg/popup/panel_base_9slice.png";
inline constexpr std::string_view BG_TAB_SECTOR_MAIN = "assets/textures/bg/tab/bg_tab_sector_main.png";
inline constexpr std::string_view BG_TAB_MISSION_HALL = "assets/textures/bg/tab/bg_tab_mission_hall.png";
inline constexpr std::string_view BG_TAB_SUTRA_HALL = "assets/textures/bg/tab/bg_tab_sutra_hall.png";
inline constexpr std::string_view BG_TAB_DISCIPLE = "assets/textures/bg/tab/bg_tab_disciple.png";
inline constexpr std::string_view BG_TAB_COMPETITION = "assets/textures/bg/tab/bg_tab_competition.png";
inline constexpr std::string_view BG_TAB_TREASURE_HALL = "assets/textures/bg/tab/bg_tab_treasure_hall.png";
inline constexpr std::string_view MASK_OVERLAY = "assets/textures/mask/overlay_mask.jpg";
inline constexpr std::string_view UI_BTN_NORMAL = "assets/textures/ui/button_normal.png";
inline constexpr std::string_view UI_BTN_HOVER = "assets/textures/ui/button_hover.png";
inline constexpr std::string_view UI_BTN_PRESSED = "assets/textures/ui/button_pressed.png";
inline constexpr std::string_view UI_BTN_DISABLED = "assets/textures/ui/button_disabled.png";
inline constexpr std::string_view UI_ICON_CLOSE = "assets/textures/ui/icon_close.png";
inline constexpr std::string_view UI_ICON_DOT = "assets/textures/ui/icon_dot.png";
inline constexpr std::string_view UI_ICON_RADIO = "assets/textures/ui/icon_radio.png";
inline constexpr std::string_view UI_ICON_SLIDER = "assets/textures/ui/icon_slider.png";
inline constexpr std::string_view UI_DIVIDER_LINE = "assets/textures/ui/divider_line.png";

// Nine-patch margins of BG_POPUP_PANEL in whole pixels, for popup backgrounds
// whose caller gives no margin of its own.
inline constexpr int POPUP_PANEL_PATCH_MARGIN_LEFT = 24;
inline constexpr int POPUP_PANEL_PATCH_MARGIN_TOP = 24;
inline constexpr int POPUP_PANEL_PATCH_MARGIN_RIGHT = 24;
inline constexpr int POPUP_PANEL_PATCH_MARGIN_BOTTOM = 24;

// Every picture above, in the order listed; each is decoded when first drawn.
inline constexpr std::array<std::string_view, 19> IMAGE_PATHS = {
    BG_HOME_MAIN,       BG_TOP_STATUS_BAR,    BG_POPUP_PANEL,  BG_TAB_SECTOR_MAIN, BG_TAB_MISSION_HALL,
    BG_TAB_SUTRA_HALL,  BG_TAB_DISCIPLE,      BG_TAB_COMPETITION, BG_TAB_TREASURE_HALL, MASK_OVERLAY,
    UI_BTN_NORMAL,      UI_BTN_HOVER,         UI_BTN_PRESSED,  UI_BTN_DISABLED,    UI_ICON_CLOSE,
    UI_ICON_DOT,        UI_ICON_RADIO,        UI_ICON_SLIDER,  UI_DIVIDER_LINE,
};

}  // namespace GameConst
