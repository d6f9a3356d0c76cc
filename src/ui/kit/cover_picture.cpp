#include "ui/kit/cover_picture.h"

#include <QPainter>

#include "ui/kit/nine_panel.h"
#include "ui/kit/ui_context.h"

CoverPicture::CoverPicture(UiContext& ctx, QWidget* parent) : QWidget(parent), _theme(ctx.theme) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CoverPicture::set_texture_path(const QString& path) {
    _path = path;
    _take_image(load_texture(_theme, path));
}

void CoverPicture::set_texture(const QImage& image) {
    _path.clear();
    _take_image(image);
}

void CoverPicture::_take_image(QImage image) {
    _image = std::move(image);
    _scaled = QPixmap();
    // An opaque picture covers every pixel of the widget: what lies beneath
    // (the window's fill, a page's backdrop) need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent, !_image.isNull() && !_image.hasAlphaChannel());
    update();
}

QRectF CoverPicture::source_rect(QSize image_size, QSize size) {
    if (image_size.isEmpty() || size.isEmpty()) return {};
    // Scale so that both sides are covered; the picture's overflow on the
    // other axis is cut evenly from both ends.
    const double sx = double(size.width()) / image_size.width();
    const double sy = double(size.height()) / image_size.height();
    const double scale = std::max(sx, sy);
    const double w = size.width() / scale;
    const double h = size.height() / scale;
    return QRectF((image_size.width() - w) / 2.0, (image_size.height() - h) / 2.0, w, h);
}

void CoverPicture::paintEvent(QPaintEvent*) {
    if (_image.isNull() || size().isEmpty()) return;
    const qreal ratio = devicePixelRatio();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (ratio == 1.0 && _image.size() == pixels && !_image.hasAlphaChannel()) {
        // An opaque picture of the widget's size is drawn as it is.
        QPainter p(this);
        p.drawImage(0, 0, _image);
        return;
    }
    if (_scaled.isNull() || _scaled.size() != pixels || _scaled.devicePixelRatio() != ratio) {
        // An opaque picture stays opaque: drawing it is then a plain copy.
        const bool opaque = !_image.hasAlphaChannel();
        QImage scaled(pixels, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        scaled.setDevicePixelRatio(ratio);
        scaled.fill(opaque ? Qt::black : Qt::transparent);
        QPainter sp(&scaled);
        sp.setRenderHint(QPainter::SmoothPixmapTransform);
        sp.drawImage(QRectF(rect()), _image, source_rect(_image.size(), size()));
        sp.end();
        _scaled = QPixmap::fromImage(std::move(scaled));
    }
    QPainter p(this);
    p.drawPixmap(0, 0, _scaled);
}
