#include "ui/kit/cover_picture.h"

#include <QPainter>

#include "ui/kit/nine_panel.h"
#include "ui/kit/ui_context.h"

CoverPicture::CoverPicture(UiContext& ctx, QWidget* parent) : QWidget(parent), _theme(ctx.theme) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CoverPicture::set_texture_path(const QString& path) {
    _path = path;
    _image = load_texture(_theme, path);
    update();
}

void CoverPicture::set_texture(const QImage& image) {
    _path.clear();
    _image = image;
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
    if (_image.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(rect()), _image, source_rect(_image.size(), size()));
}
