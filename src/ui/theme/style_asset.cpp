/*
 * Builds a StyleBox from JSON text. The type picks a flat or a texture reader, each of which
 * starts from that kind's default box and overwrites fields through small helpers that take the
 * current value as fallback. Content margins are read last, the same way for both kinds. Only text
 * that is no JSON object or has another type gives no style; a missing field does not.
 */
#include "ui/theme/style_asset.h"

#include "common/json_text.h"
#include "common/tool_utils.h"

namespace {

using ToolUtils::as_float;
using ToolUtils::as_int;

// Fewer than three numbers keep the whole fallback. With exactly three the alpha becomes 1.0, not
// the fallback's, so [1, 0, 0] is opaque red even over a translucent default.
Color read_color(const Variant& dict, std::string_view key, const Color& fallback) {
    const Variant& a = ToolUtils::get_dict_array(dict, key);
    if (a.size() < 3) return fallback;
    return Color{as_float(a[0], fallback.r), as_float(a[1], fallback.g), as_float(a[2], fallback.b),
                 a.size() > 3 ? as_float(a[3], fallback.a) : 1.0};
}

SideInts read_sides(const Variant& dict, std::string_view key, const SideInts& fallback) {
    const Variant& a = ToolUtils::get_dict_array(dict, key);
    if (a.size() < 4) return fallback;
    SideInts out = fallback;
    for (std::size_t i = 0; i < 4; ++i) {
        // The lower bound lets the unset mark through, which content margins need: -5 ends as -1,
        // and 9000 as 4096.
        out[i] = int(ToolUtils::clamp_int(as_int(a[i], fallback[i]), MARGIN_UNSET, 4096));
    }
    return out;
}

AxisStretch read_stretch(const Variant& value) {
    return value.is_string() && value.get<std::string>() == "tile" ? AxisStretch::Tile : AxisStretch::Stretch;
}

StyleBox read_flat(const Variant& d) {
    StyleBox box = StyleBox::flat();
    FlatStyle& f = *box.as_flat();
    f.bg_color = read_color(d, "bg_color", f.bg_color);
    f.draw_center = ToolUtils::get_dict_bool(d, "draw_center", f.draw_center);
    f.border_width = read_sides(d, "border_width", f.border_width);
    // A border has no unset state, so a -1 that read_sides lets through becomes 0. The corner
    // radii below and the texture margins are treated likewise.
    for (int& w : f.border_width) w = std::max(0, w);
    f.border_color = read_color(d, "border_color", f.border_color);
    f.corner_radius = read_sides(d, "corner_radius", f.corner_radius);
    for (int& r : f.corner_radius) r = std::max(0, r);
    f.shadow_color = read_color(d, "shadow_color", f.shadow_color);
    f.shadow_size = int(ToolUtils::clamp_int(ToolUtils::get_dict_int(d, "shadow_size", f.shadow_size), 0, 256));
    const Variant& offset = ToolUtils::get_dict_array(d, "shadow_offset");
    // The offset is taken as a pair; a single number leaves both defaults in place.
    if (offset.size() >= 2) {
        f.shadow_offset_x = as_float(offset[0]);
        f.shadow_offset_y = as_float(offset[1]);
    }
    f.anti_aliasing = ToolUtils::get_dict_bool(d, "anti_aliasing", f.anti_aliasing);
    f.anti_aliasing_size = ToolUtils::get_dict_float(d, "anti_aliasing_size", f.anti_aliasing_size);
    return box;
}

StyleBox read_texture(const Variant& d, const ImageLoadFn& load_image) {
    StyleBox box = StyleBox::texture();
    TextureStyle& t = *box.as_texture();
    const std::string path = ToolUtils::get_dict_string(d, "texture");
    // With no path or no loader the picture is null, yet the box is still returned with its
    // margins and other fields.
    const QImage image = path.empty() || !load_image ? QImage() : load_image(path);
    t.texture = ImageRegion(image);
    const Variant& region = ToolUtils::get_dict_array(d, "region");
    if (!image.isNull() && region.size() >= 4) {
        const QRect wanted(int(as_int(region[0])), int(as_int(region[1])), int(as_int(region[2])),
                           int(as_int(region[3])));
        // Clipping keeps the source inside the picture: [200, 0, 100, 50] on a 256x64 picture
        // becomes 56 wide.
        t.texture.rect = wanted.intersected(image.rect());
    }
    t.texture_margin = read_sides(d, "texture_margin", t.texture_margin);
    for (int& m : t.texture_margin) m = std::max(0, m);
    const Variant& stretch = ToolUtils::get_dict_array(d, "axis_stretch");
    if (stretch.size() >= 2) {
        t.axis_stretch_horizontal = read_stretch(stretch[0]);
        t.axis_stretch_vertical = read_stretch(stretch[1]);
    }
    t.draw_center = ToolUtils::get_dict_bool(d, "draw_center", t.draw_center);
    t.modulate_color = read_color(d, "modulate_color", t.modulate_color);
    return box;
}

}  // namespace

std::optional<StyleBox> parse_style_asset(std::string_view text, const ImageLoadFn& load_image) {
    const std::optional<Variant> parsed = parse_json_text(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const std::string type = ToolUtils::get_dict_string(*parsed, "type");
    std::optional<StyleBox> box;
    if (type == "flat") {
        box = read_flat(*parsed);
    } else if (type == "texture") {
        box = read_texture(*parsed, load_image);
    } else {
        return std::nullopt;
    }
    // A side left unset here later takes its border width or texture margin in
    // effective_content_margin, so a border of 2 gives a margin of 2.
    box->content_margin = read_sides(*parsed, "content_margin", box->content_margin);
    return box;
}
