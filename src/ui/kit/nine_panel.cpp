/*
 * Paints a picture as a nine-patch over the whole widget and keeps the result as a pixmap in
 * device pixels. A change of picture or margins drops that pixmap; the next paint composes it
 * again from the picture, margins, size and pixel ratio of that moment, and later paints only copy
 * it.
 */
#include "ui/kit/nine_panel.h"

#include <QPainter>

#include "data/game_const.h"
#include "ui/kit/ui_context.h"
#include "ui/platform/qt_platform.h"
#include "ui/theme/style_box.h"
#include "ui/theme/ui_theme.h"

QImage load_texture(UiTheme& theme, const QString& path) {
    // An empty path gives a null image, which paintEvent takes as nothing to draw.
    if (path.isEmpty()) return {};
    const std::string p = path.toStdString();
    const QImage& known = theme.game_const_image(p);
    if (!known.isNull()) return known;
    return QImage(asset_resource_path(p));
}

namespace {
int margin_or_default(int m, int fallback) { return m < 0 ? fallback : m; }
}  // namespace

NinePanel::NinePanel(UiContext& ctx, QWidget* parent)
    : QWidget(parent),
      _theme(ctx.theme),
      _m{GameConst::POPUP_PANEL_PATCH_MARGIN_LEFT, GameConst::POPUP_PANEL_PATCH_MARGIN_TOP,
         GameConst::POPUP_PANEL_PATCH_MARGIN_RIGHT, GameConst::POPUP_PANEL_PATCH_MARGIN_BOTTOM} {
    set_texture_path(QString::fromUtf8(GameConst::BG_POPUP_PANEL.data(), qsizetype(GameConst::BG_POPUP_PANEL.size())));
}

void NinePanel::set_texture_path(const QString& path) {
    _path = path;
    _image = load_texture(_theme, path);
    forget_picture();
}

void NinePanel::set_texture(const QImage& image) {
    _path.clear();
    _image = image;
    forget_picture();
}

// The null pixmap is the sign to compose again. paintEvent itself compares only size and ratio, so
// without this a new picture or margin at the same size would not show.
void NinePanel::forget_picture() {
    _composed = QPixmap();
    update();
}

void NinePanel::set_patch_margins(int left, int top, int right, int bottom) {
    _m[0] = margin_or_default(left, GameConst::POPUP_PANEL_PATCH_MARGIN_LEFT);
    _m[1] = margin_or_default(top, GameConst::POPUP_PANEL_PATCH_MARGIN_TOP);
    _m[2] = margin_or_default(right, GameConst::POPUP_PANEL_PATCH_MARGIN_RIGHT);
    _m[3] = margin_or_default(bottom, GameConst::POPUP_PANEL_PATCH_MARGIN_BOTTOM);
    forget_picture();
}

// The other three margins are passed as they stand, already resolved, so only a negative m falls
// back to a default here.
void NinePanel::set_margin_left(int m) { set_patch_margins(m, _m[1], _m[2], _m[3]); }
void NinePanel::set_margin_top(int m) { set_patch_margins(_m[0], m, _m[2], _m[3]); }
void NinePanel::set_margin_right(int m) { set_patch_margins(_m[0], _m[1], m, _m[3]); }
void NinePanel::set_margin_bottom(int m) { set_patch_margins(_m[0], _m[1], _m[2], m); }

void NinePanel::paintEvent(QPaintEvent*) {
    if (_image.isNull() || size().isEmpty()) return;
    const qreal ratio = devicePixelRatio();
    // The pixmap is sized in device pixels: a 100 × 50 widget at ratio 1.5 gets 150 × 75.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (_composed.isNull() || _composed.size() != pixels || _composed.devicePixelRatio() != ratio) {
        StyleBox style = StyleBox::texture();
        TextureStyle& t = *style.as_texture();
        t.texture = ImageRegion(_image);
        t.texture_margin = {_m[0], _m[1], _m[2], _m[3]};
        t.axis_stretch_horizontal = AxisStretch::Tile;
        t.axis_stretch_vertical = AxisStretch::Tile;
        QImage composed(pixels, QImage::Format_ARGB32_Premultiplied);
        // With the ratio set on the image, the painter works in widget coordinates, so rect() fits
        // while the drawing has full resolution.
        composed.setDevicePixelRatio(ratio);
        composed.fill(Qt::transparent);
        QPainter cp(&composed);
        paint_style_box(cp, QRectF(rect()), style);
        // The painter must let go of the image before it is moved into the pixmap.
        cp.end();
        _composed = QPixmap::fromImage(std::move(composed));
    }
    QPainter p(this);
    p.drawPixmap(0, 0, _composed);
}
