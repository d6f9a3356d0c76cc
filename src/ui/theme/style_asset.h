#pragma once

#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/theme/style_box.h"

// Style assets: a style written down as a small JSON object, one file per
// asset path (assets/styles/...). A flat style:
//   {"type": "flat", "bg_color": [r, g, b, a], "border_width": [l, t, r, b],
//    "border_color": [r, g, b, a], "corner_radius": [tl, tr, br, bl],
//    "content_margin": [l, t, r, b], "shadow_color": [r, g, b, a],
//    "shadow_size": n, "shadow_offset": [x, y], "anti_aliasing": true,
//    "anti_aliasing_size": 1.0, "draw_center": true}
// A texture style:
//   {"type": "texture", "texture": "assets/textures/...", "region": [x, y, w, h],
//    "texture_margin": [l, t, r, b], "axis_stretch": ["stretch", "tile"],
//    "draw_center": true, "modulate_color": [r, g, b, a], "content_margin": [...]}
// Every key but "type" may be left out and keeps the style's default; a
// content margin of -1 is one never set.
using ImageLoadFn = std::function<QImage(const std::string& path)>;

// The style the text describes, or none when it is not a style.
std::optional<StyleBox> parse_style_asset(std::string_view text, const ImageLoadFn& load_image);
