#include "ui/theme/style_factories.h"

#include <fmt/format.h>

#include "common/warning.h"
#include "data/palette.h"
#include "data/ui_style_constants.h"

namespace UiStyleManager {

namespace {

constexpr Color with_alpha(Color c, double alpha) {
    c.a = alpha;
    return c;
}

// A flat style with the settings every factory of a family shares.
StyleBox flat(const Color& fill, int radius, SideInts margins, bool anti_aliased = true) {
    StyleBox box = StyleBox::flat();
    FlatStyle& f = *box.as_flat();
    f.bg_color = fill;
    f.set_corner_radius_all(radius);
    box.content_margin = margins;
    if (anti_aliased) {
        f.anti_aliasing = true;
        f.anti_aliasing_size = 1.0;
    }
    return box;
}

StyleBox& border(StyleBox& box, int width, const Color& color) {
    box.as_flat()->set_border_width_all(width);
    box.as_flat()->border_color = color;
    return box;
}

StyleBox& shadow(StyleBox& box, const Color& color, int size, double x, double y) {
    FlatStyle& f = *box.as_flat();
    f.shadow_color = color;
    f.shadow_size = size;
    f.shadow_offset_x = x;
    f.shadow_offset_y = y;
    return box;
}

StyleBox& fill(StyleBox& box, const Color& color) {
    box.as_flat()->bg_color = color;
    return box;
}

// The one disabled look of every button family: the family's own shape and
// margins (so nothing moves when a button turns off), an opaque dark slate
// fill and a faint edge. Opaque, so the text contrast does not depend on what
// lies beneath.
StyleBox disabled_look(StyleBox box) {
    if (FlatStyle* f = box.as_flat()) {
        const FlatStyle plain;
        f->bg_color = C_BTN_DISABLED_BG;
        if (f->border_width != plain.border_width) f->border_color = C_BTN_DISABLED_BORDER;
        // No glow or lift: nothing there invites a press.
        f->shadow_color = plain.shadow_color;
        f->shadow_size = plain.shadow_size;
        f->shadow_offset_x = plain.shadow_offset_x;
        f->shadow_offset_y = plain.shadow_offset_y;
    }
    return box;
}

StyleBox list_item(const Color& fill_color, const Color& bottom_border, int radius) {
    StyleBox box = flat(fill_color, radius, {16, 12, MARGIN_UNSET, 12});
    box.as_flat()->border_width = {0, 0, 0, 1};
    box.as_flat()->border_color = bottom_border;
    return box;
}

}  // namespace

// Primary: gold, with a soft shadow; only hover glows gold.
StyleBox create_primary_button_style_normal() {
    StyleBox box = flat(C_BASE_GOLD, 8, {28, 12, 28, 12});
    return shadow(box, C_SEM_SHADOW, 4, 0, 2);
}
StyleBox create_primary_button_style_hover() {
    StyleBox box = create_primary_button_style_normal();
    fill(box, C_BASE_GOLD_LIGHT);
    return shadow(box, with_alpha(C_BASE_GOLD, 0.5), 8, 0, 4);
}
StyleBox create_primary_button_style_pressed() {
    StyleBox box = create_primary_button_style_normal();
    return fill(box, C_BASE_GOLD_DARK);
}
StyleBox create_primary_button_style_disabled() { return disabled_look(create_primary_button_style_normal()); }

// Secondary: navy with a gold border.
StyleBox create_secondary_button_style_normal() {
    StyleBox box = flat(with_alpha(C_BASE_NAVY_LIGHT, 0.9), 8, {28, 10, 28, 10});
    return border(box, 2, C_SEM_BORDER_ACCENT);
}
StyleBox create_secondary_button_style_hover() {
    StyleBox box = create_secondary_button_style_normal();
    fill(box, C_BASE_NAVY_ALPHA95);
    return border(box, 2, C_BASE_GOLD_LIGHT);
}
StyleBox create_secondary_button_style_pressed() {
    StyleBox box = create_secondary_button_style_normal();
    fill(box, with_alpha(C_BASE_NAVY_DARK, 0.95));
    return border(box, 2, C_BASE_GOLD_DARK);
}
StyleBox create_secondary_button_style_disabled() { return disabled_look(create_secondary_button_style_normal()); }

// Danger: plain reds for destructive actions.
StyleBox create_danger_button_style_normal() { return flat(C_SEM_STATUS_DANGER, 8, {28, 12, 28, 12}); }
StyleBox create_danger_button_style_hover() {
    StyleBox box = create_danger_button_style_normal();
    return fill(box, Color{1.0, 0.45, 0.45, 1.0});
}
StyleBox create_danger_button_style_pressed() {
    StyleBox box = create_danger_button_style_normal();
    return fill(box, Color{0.7, 0.18, 0.18, 1.0});
}

// Generic: navy with a thin border that turns gold under the pointer.
StyleBox create_button_style_normal() {
    StyleBox box = flat(Color{0.12, 0.18, 0.3, 0.95}, 8, {14, 8, 14, 8});
    return border(box, 1, Color{0.35, 0.45, 0.65, 0.7});
}
StyleBox create_button_style_hover() {
    StyleBox box = flat(Color{0.18, 0.25, 0.4, 0.95}, 8, {14, 8, 14, 8});
    return border(box, 1, Color{0.95, 0.78, 0.35, 0.8});
}
StyleBox create_button_style_pressed() {
    StyleBox box = flat(Color{0.08, 0.12, 0.22, 0.95}, 8, {14, 8, 14, 8});
    return border(box, 1, Color{0.95, 0.78, 0.35, 0.6});
}
StyleBox create_button_style_disabled_flat() { return disabled_look(create_button_style_normal()); }
StyleBox create_button_style_disabled_like(const StyleBox& normal) { return disabled_look(normal); }
StyleBox create_button_style_selected() {
    StyleBox box = flat(Color{0.2, 0.28, 0.45, 0.95}, 8, {14, 8, 14, 8});
    return border(box, 1, C_BASE_GOLD);
}

// Icon buttons: the generic looks with tighter margins.
StyleBox create_icon_button_style_normal() {
    StyleBox box = create_button_style_normal();
    box.content_margin = {8, 6, 8, 6};
    return box;
}
StyleBox create_icon_button_style_hover() {
    StyleBox box = create_button_style_hover();
    box.content_margin = {8, 6, 8, 6};
    return box;
}
StyleBox create_icon_button_style_pressed() {
    StyleBox box = create_button_style_pressed();
    box.content_margin = {8, 6, 8, 6};
    return box;
}

// Top-bar buttons: parchment with a dark brown border; edge smoothing as the
// toolkit has it.
StyleBox create_top_button_style_normal() {
    StyleBox box = flat(TOP_BTN_BG_NORMAL, TOP_BTN_CORNER_RADIUS,
                        {TOP_BTN_PAD_H, TOP_BTN_PAD_V, TOP_BTN_PAD_H, TOP_BTN_PAD_V}, false);
    return border(box, TOP_BTN_BORDER_WIDTH, TOP_BTN_BORDER);
}
StyleBox create_top_button_style_hover() {
    StyleBox box = create_top_button_style_normal();
    return fill(box, TOP_BTN_BG_HOVER);
}
StyleBox create_top_button_style_pressed() {
    StyleBox box = create_top_button_style_normal();
    return fill(box, TOP_BTN_BG_PRESSED);
}
StyleBox create_top_button_style_disabled() {
    StyleBox box = create_top_button_style_normal();
    fill(box, TOP_BTN_BG_DISABLED);
    return border(box, TOP_BTN_BORDER_WIDTH, TOP_BTN_BORDER_DISABLED);
}

// The close button of every popup: navy with a gold edge, like the panels
// it sits on, so that no popup's close button stands out from another's.
StyleBox create_close_button_style_normal() {
    StyleBox box = flat(with_alpha(C_BASE_NAVY_LIGHT, 0.95), 8,
                        {CLOSE_BTN_PAD_H, CLOSE_BTN_PAD_V, CLOSE_BTN_PAD_H, CLOSE_BTN_PAD_V});
    return border(box, 2, C_SEM_BORDER_ACCENT);
}
StyleBox create_close_button_style_hover() {
    StyleBox box = create_close_button_style_normal();
    fill(box, C_BASE_NAVY_ALPHA95);
    return border(box, 2, C_BASE_GOLD_LIGHT);
}
StyleBox create_close_button_style_pressed() {
    StyleBox box = create_close_button_style_normal();
    fill(box, with_alpha(C_BASE_NAVY_DARK, 0.95));
    return border(box, 2, C_BASE_GOLD_DARK);
}

// Tabs of a tab row: the selected one is filled gold-dark with a 1-pixel
// gold edge, the others keep their own look; the same for every tab row.
StyleBox create_tab_style_selected(const StyleBox& normal) {
    StyleBox box = normal;
    if (FlatStyle* f = box.as_flat()) {
        f->bg_color = C_TAB_SELECTED_BG;
        f->set_border_width_all(1);
        f->border_color = C_TAB_SELECTED_BORDER;
    }
    return box;
}

// Panels.
StyleBox create_panel_style() {
    StyleBox box = flat(C_SEM_BG_PANEL, 12, {16, 12, 16, 12});
    return border(box, 1, C_SEM_BORDER_DEFAULT);
}
StyleBox create_main_panel_style() {
    StyleBox box = create_panel_style();
    return shadow(box, C_SEM_SHADOW, 8, 0, 4);
}
StyleBox create_elevated_panel_style() {
    StyleBox box = flat(C_SEM_BG_PANEL_ELEVATED, 16, {20, 16, 20, 16});
    border(box, 2, C_SEM_BORDER_ACCENT);
    return shadow(box, C_SEM_SHADOW_STRONG, 20, 0, 8);
}
StyleBox create_popup_panel_style() {
    // Written out: the same value as C_SEM_BG_PANEL_ELEVATED.
    StyleBox box = flat(Color{0.06, 0.1, 0.16, 0.96}, 16, {24, 20, 24, 20});
    border(box, 2, C_SEM_BORDER_ACCENT);
    return shadow(box, C_SEM_SHADOW_STRONG, 32, 0, 16);
}

// List rows: a hairline under each row; no right margin of their own.
StyleBox create_list_item_style_normal() {
    return list_item(Color{0.0, 0.0, 0.0, 0.0}, with_alpha(C_SEM_BORDER_DEFAULT, 0.4), 0);
}
StyleBox create_list_item_style_hover() {
    return list_item(with_alpha(C_BASE_NAVY_ALPHA95, 0.7), with_alpha(C_SEM_BORDER_DEFAULT, 0.4), 0);
}
StyleBox create_list_item_style_selected() {
    return list_item(with_alpha(C_BASE_NAVY_ALPHA95, 0.9), with_alpha(C_SEM_BORDER_ACCENT, 0.6), 8);
}

// Bottom navigation: bare when idle, a navy tab with a gold underline when
// selected.
StyleBox create_bottom_nav_style_normal() { return flat(Color{0.0, 0.0, 0.0, 0.0}, 0, {8, 8, 8, 8}); }
StyleBox create_bottom_nav_style_selected() {
    StyleBox box = flat(with_alpha(C_BASE_NAVY_ALPHA95, 0.9), 0, {8, 8, 8, 8});
    FlatStyle& f = *box.as_flat();
    f.border_width = {0, 0, 0, 3};
    f.border_color = C_BASE_GOLD;
    f.corner_radius = {8, 8, 0, 0};
    return box;
}

StyleBox create_transparent_stylebox(int margin_h, int margin_v) {
    return _create_transparent_stylebox(margin_h, margin_v);
}

StyleBox _create_transparent_stylebox(int margin_h, int margin_v) {
    return flat(Color{0.0, 0.0, 0.0, 0.0}, 0, {margin_h, margin_v, margin_h, margin_v}, false);
}

ImageRegion _trim_button_texture(const QImage& image) {
    if (image.isNull()) return {};
    const int w = image.width() - BTN_TRIM_LEFT - BTN_TRIM_RIGHT;
    const int h = image.height() - BTN_TRIM_TOP - BTN_TRIM_BOTTOM;
    if (w <= 0 || h <= 0) {
        push_warning(fmt::format("[UiStyleManager] 按钮贴图 {}×{} 像素太小，宽须大于 {}、高须大于 {} 才能裁边，按原图使用",
                                 image.width(), image.height(), BTN_TRIM_LEFT + BTN_TRIM_RIGHT,
                                 BTN_TRIM_TOP + BTN_TRIM_BOTTOM));
        return ImageRegion(image);
    }
    return ImageRegion(image, QRect(BTN_TRIM_LEFT, BTN_TRIM_TOP, w, h));
}

StyleBox _create_tex_button_style(const ImageRegion& trimmed_skin, int margin_h, int margin_v) {
    StyleBox box = StyleBox::texture();
    TextureStyle& t = *box.as_texture();
    t.texture = trimmed_skin;
    t.texture_margin = {BUTTON_TEX_MARGIN_LEFT, BUTTON_TEX_MARGIN_TOP, BUTTON_TEX_MARGIN_RIGHT, BUTTON_TEX_MARGIN_BOTTOM};
    t.axis_stretch_horizontal = AxisStretch::Stretch;
    t.axis_stretch_vertical = AxisStretch::Stretch;
    t.draw_center = true;
    t.modulate_color = Color{1.0, 1.0, 1.0, 1.0};
    box.content_margin = {margin_h, margin_v, margin_h, margin_v};
    return box;
}

}  // namespace UiStyleManager
