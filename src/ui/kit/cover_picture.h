#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

class UiContext;
class UiTheme;

// A picture that covers the widget with its aspect ratio kept: scaled by the
// larger of the two factors, so both sides are filled, centred, the overflow
// cropped; never distorted. Takes no pointer input. The scaled picture is
// kept for the widget's size: a page's background repaints under every
// change on the page.
class CoverPicture : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString texture READ texture_path WRITE set_texture_path)
public:
    CoverPicture(UiContext& ctx, QWidget* parent = nullptr);

    // As NinePanel::set_texture_path.
    void set_texture_path(const QString& path);
    QString texture_path() const { return _path; }
    void set_texture(const QImage& image);
    const QImage& texture() const { return _image; }

    // The part of the picture shown in a widget of `size` (exposed for tests).
    static QRectF source_rect(QSize image_size, QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _take_image(QImage image);

    UiTheme& _theme;
    QString _path;
    QImage _image;
    // The picture as last scaled, at the widget's size and pixel ratio.
    QPixmap _scaled;
};
