#pragma once

#include <QImage>

#include "ui/theme/style_box.h"

// The theme's flat style factories. Every call builds a new style that the
// caller owns and may change; no two controls ever share one. The factories
// that need the theme's pictures (texture buttons, the status bar) are
// members of UiTheme.
namespace UiStyleManager {

// Buttons: primary (gold), secondary (navy with a gold border), danger (red;
// no disabled style of its own), the generic navy button, the icon button
// (the generic one with tighter margins) and the parchment top-bar button.
StyleBox create_primary_button_style_normal();
StyleBox create_primary_button_style_hover();
StyleBox create_primary_button_style_pressed();
StyleBox create_primary_button_style_disabled();
StyleBox create_secondary_button_style_normal();
StyleBox create_secondary_button_style_hover();
StyleBox create_secondary_button_style_pressed();
StyleBox create_secondary_button_style_disabled();
StyleBox create_danger_button_style_normal();
StyleBox create_danger_button_style_hover();
StyleBox create_danger_button_style_pressed();
StyleBox create_button_style_normal();
StyleBox create_button_style_hover();
StyleBox create_button_style_pressed();
StyleBox create_button_style_disabled_flat();
StyleBox create_button_style_selected();
StyleBox create_icon_button_style_normal();
StyleBox create_icon_button_style_hover();
StyleBox create_icon_button_style_pressed();
StyleBox create_top_button_style_normal();
StyleBox create_top_button_style_hover();
StyleBox create_top_button_style_pressed();
StyleBox create_top_button_style_disabled();
// The disabled look of a button whose normal look is `normal` (same shape
// and margins); every button family's disabled style is this.
StyleBox create_button_style_disabled_like(const StyleBox& normal);
// The close button of every popup.
StyleBox create_close_button_style_normal();
StyleBox create_close_button_style_hover();
StyleBox create_close_button_style_pressed();
// The selected tab of any tab row, from that row's normal tab look.
StyleBox create_tab_style_selected(const StyleBox& normal);

// Panels and list items.
StyleBox create_panel_style();
StyleBox create_main_panel_style();
StyleBox create_elevated_panel_style();
StyleBox create_popup_panel_style();
StyleBox create_list_item_style_normal();
StyleBox create_list_item_style_hover();
StyleBox create_list_item_style_selected();
StyleBox create_bottom_nav_style_normal();
StyleBox create_bottom_nav_style_selected();

// An invisible style that only pads: margin_h left and right, margin_v top
// and bottom.
StyleBox create_transparent_stylebox(int margin_h = 0, int margin_v = 0);

// Internal to the theme (UiTheme and its appliers build on them).
StyleBox _create_transparent_stylebox(int margin_h, int margin_v);
// The usable part of a button skin: the skin less BTN_TRIM_* on each side, as
// a view of the same pixels. No image gives no image. A skin too small to
// trim is used whole, with a developer warning.
ImageRegion _trim_button_texture(const QImage& image);
// The texture style of a large button from a trimmed skin: 20-pixel patches
// stretched both ways, content margins margin_h and margin_v, no tint.
StyleBox _create_tex_button_style(const ImageRegion& trimmed_skin, int margin_h, int margin_v);

}  // namespace UiStyleManager
