#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

class UiContext;
class UiTheme;

// The picture at an "assets/..." path: a GameConst texture through the theme
// (decoded once, shared), any other from the resources; null when missing.
QImage load_texture(UiTheme& theme, const QString& path);

// A nine-patch panel: corners kept, edges and centre tiled (not stretched) on
// both axes, from a picture and four margins. The picture is a GameConst
// texture of the theme (BG_POPUP_PANEL by default) or any resource picture;
// margins left at -1 take the popup panel's defaults (24 each). Painted, no
// style sheet; the tiled picture is composed once for each size and kept, as
// panels repaint often under what changes over them.
class NinePanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString texture READ texture_path WRITE set_texture_path)
    Q_PROPERTY(int marginLeft READ margin_left WRITE set_margin_left)
    Q_PROPERTY(int marginTop READ margin_top WRITE set_margin_top)
    Q_PROPERTY(int marginRight READ margin_right WRITE set_margin_right)
    Q_PROPERTY(int marginBottom READ margin_bottom WRITE set_margin_bottom)
public:
    NinePanel(UiContext& ctx, QWidget* parent = nullptr);

    // "assets/textures/..." path: a GameConst picture through the theme, any
    // other through the resources. A missing picture paints nothing.
    void set_texture_path(const QString& path);
    QString texture_path() const { return _path; }
    void set_texture(const QImage& image);
    const QImage& texture() const { return _image; }

    // A negative margin means the default (24).
    void set_patch_margins(int left, int top, int right, int bottom);
    int margin_left() const { return _m[0]; }
    int margin_top() const { return _m[1]; }
    int margin_right() const { return _m[2]; }
    int margin_bottom() const { return _m[3]; }
    void set_margin_left(int m);
    void set_margin_top(int m);
    void set_margin_right(int m);
    void set_margin_bottom(int m);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void forget_picture();

    UiTheme& _theme;
    QString _path;
    QImage _image;
    int _m[4];
    // The panel as last composed, at its size and pixel ratio.
    QPixmap _composed;
};
