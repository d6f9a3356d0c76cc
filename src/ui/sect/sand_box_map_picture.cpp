/*
 * Paints one picture stretched over the whole widget, choosing the cheapest way that fits: a copy
 * scaled beforehand by cache_scaled(), the source itself when the sizes match, or scaling while
 * painting.
 */
#include "ui/sect/sand_box_map_picture.h"

#include <QPaintEvent>
#include <QPainter>

#include "ui/kit/nine_panel.h"
#include "ui/kit/ui_context.h"

SandBoxMapPicture::SandBoxMapPicture(UiContext& ctx, QWidget* parent) : SandBoxMapPicture(ctx.theme, parent) {}

SandBoxMapPicture::SandBoxMapPicture(UiTheme& theme, QWidget* parent) : QWidget(parent), _theme(theme) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt does not clear the background for this widget, so paint_part() has to cover the whole
    // part, with black when there is no picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SandBoxMapPicture::set_texture_path(const QString& path) {
    _path = path;
    set_picture(load_texture(_theme, path));
}

void SandBoxMapPicture::set_picture(const QImage& image) {
    // The map is opaque; the opaque format blits and resamples fastest.
    _source = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    // The scaled copy belongs to the previous picture.
    _cached = QImage();
    update();
}

void SandBoxMapPicture::cache_scaled(QSize size) {
    // Only sizes smaller than the source both ways are cached; 1000x1000 from a 2000x1000 source
    // is not.
    if (_source.isNull() || size.isEmpty() || size.width() >= _source.width() || size.height() >= _source.height()) {
        _cached = QImage();
        return;
    }
    if (_cached.size() == size) return;
    _cached = _source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void SandBoxMapPicture::paint_part(QPainter& painter, const QRect& part) const {
    if (_source.isNull() || width() <= 0 || height() <= 0) {
        painter.fillRect(part, Qt::black);
        return;
    }
    if (_cached.size() == size()) {
        painter.drawImage(part.topLeft(), _cached, part);
        return;
    }
    if (size() == _source.size()) {
        painter.drawImage(part.topLeft(), _source, part);
        return;
    }
    // Source pixels per widget pixel: a 2000 wide source in a 1000 wide widget gives 2, so x 100
    // reads from 200.
    const double sx = static_cast<double>(_source.width()) / width();
    const double sy = static_cast<double>(_source.height()) / height();
    const QRectF from(part.x() * sx, part.y() * sy, part.width() * sx, part.height() * sy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(part), _source, from);
}

void SandBoxMapPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paint_part(painter, event->rect());
}
