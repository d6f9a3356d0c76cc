#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QPainter;
class UiContext;
class UiTheme;

// The sect map's picture control. It is sized to the map at the current
// scale and paints only the part that is exposed, from a picture cached at
// the resting (fit) scale when it is shown at that size, otherwise straight
// from the source picture, so neither panning nor zooming ever rescales the
// whole 2048 × 2048 picture. Takes no pointer input.
class SandBoxMapPicture : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString texture READ texture_path WRITE set_texture_path)
public:
    explicit SandBoxMapPicture(UiContext& ctx, QWidget* parent = nullptr);
    SandBoxMapPicture(UiTheme& theme, QWidget* parent = nullptr);

    void set_texture_path(const QString& path);
    QString texture_path() const { return _path; }
    void set_picture(const QImage& image);
    // The source picture's pixel size; (0, 0) without a picture.
    QSize picture_size() const { return _source.size(); }

    // Scales the picture once to `size` and keeps it: drawn at that size,
    // the picture is copied, not resampled. Sizes at or above the source's
    // use the source itself.
    void cache_scaled(QSize size);
    QSize cached_size() const { return _cached.size(); }

    // Paints the part `part` (in this control's coordinates) as the control
    // shows it at its present size.
    void paint_part(QPainter& painter, const QRect& part) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UiTheme& _theme;
    QString _path;
    QImage _source;
    QImage _cached;
};
