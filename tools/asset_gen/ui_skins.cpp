/*
 * Paints the interface skins with QPainter and writes them as image files under textures/. Each
 * drawing helper builds one QImage from fixed sizes and colours and shares no state with the
 * others. make_ui_skins saves every result and gathers all but the overlay mask in one vector,
 * whose order matters because the demo page picks images from it by position. That page is drawn
 * only when a debug folder is given, and it comes after the saves because it reads the mask back
 * from disk.
 */
#include "ui_skins.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <vector>

#include "art_kit.h"
#include "data/palette.h"
#include "scenery.h"

namespace art {

namespace {

using namespace UiStyleManager;

QImage transparent(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so this fill is what makes the area around a shape
    // clear; without it stray memory would end up in the saved picture.
    img.fill(Qt::transparent);
    return img;
}

// ---------------------------------------------------------------------------
// Button skins: 200 x 100. The screens cut 25 pixels from every side and
// stretch what is left as a nine-patch with 20-pixel corners, so the whole
// visible button is the 150 x 50 middle; its corners carry the ornaments and
// its edges and centre change only across their own direction.

struct ButtonLook {
    // Gradient stops from the upper edge to the lower one. make_buttons fills this struct by
    // position, so moving a field here shifts the values in its braced lists.
    QColor top, mid, bottom;
    QColor border;
    QColor inner_line;
    QColor ornament;
    bool sunken = false;
};

QImage button_skin(const ButtonLook& b) {
    QImage img = transparent(200, 100);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2.4-pixel border is centred on this outline and so reaches from 24.8 to 175.2 across.
    // The face itself stays 1 pixel inside the 150 x 50 cut, and the border fills that pixel.
    const QRectF face(26, 26, 148, 48);
    QPainterPath shape;
    shape.addRoundedRect(face, 9, 9);
    QLinearGradient g(0, face.top(), 0, face.bottom());
    g.setColorAt(0.0, b.top);
    g.setColorAt(0.48, b.mid);
    g.setColorAt(1.0, b.bottom);
    p.setPen(QPen(b.border, 2.4));
    p.setBrush(g);
    p.drawPath(shape);
    // Gloss over the upper half, or shade for a pressed button.
    QLinearGradient gloss(0, face.top(), 0, face.center().y());
    gloss.setColorAt(0.0, b.sunken ? QColor(0, 0, 0, 60) : QColor(255, 255, 255, 90));
    // Both kinds of sheen reach alpha 0 at the face's centre line, y = 50, which is also where the
    // overlay rectangle ends, so no edge shows across the button.
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawRoundedRect(face.adjusted(2, 2, -2, -face.height() / 2), 7, 7);
    // A fine inner line.
    p.setPen(QPen(b.inner_line, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(face.adjusted(4, 4, -4, -4), 6, 6);
    // Corner brackets, each inside its 20-pixel corner.
    p.setPen(QPen(b.ornament, 1.8, Qt::SolidLine, Qt::RoundCap));
    // Counted from the cut at 25, a left bracket starts at 26 + 8 - 25 = 9 and its arm ends at 17.
    // The round cap adds 0.9, which still keeps it out of the stretched part that begins at 20.
    const double in = 8;
    const double arm = 8;
    for (int cx = 0; cx < 2; ++cx) {
        for (int cy = 0; cy < 2; ++cy) {
            const double x = cx == 0 ? face.left() + in : face.right() - in;
            const double y = cy == 0 ? face.top() + in : face.bottom() - in;
            // Points from the corner towards the middle, so one set of offsets serves all four
            // corners by mirroring.
            const double dx = cx == 0 ? 1 : -1;
            const double dy = cy == 0 ? 1 : -1;
            p.drawLine(QPointF(x, y), QPointF(x + dx * arm, y));
            p.drawLine(QPointF(x, y), QPointF(x, y + dy * arm));
            p.setBrush(b.ornament);
            p.drawEllipse(QPointF(x + dx * 3.5, y + dy * 3.5), 1.4, 1.4);
            p.setBrush(Qt::NoBrush);
        }
    }
    // Painting ends before the image is handed back, so no painter is still active on it when it
    // is copied or moved.
    p.end();
    return img;
}

// Appends the four states to sheet in the order of the skins table. make_ui_skins has to call this
// while the vector is empty, because its demo page reads them as sheet[0] to sheet[3].
void make_buttons(std::vector<QImage>& sheet) {
    const ButtonLook normal{qc(C_BASE_GOLD_LIGHT), qc(C_BASE_GOLD), qc(C_BASE_GOLD_DARK), qc(C_BASE_BROWN_TAB),
                            with_alpha(qc(C_BASE_GOLD_HIGHLIGHT), 0.8), qc(C_BASE_BROWN_TAB), false};
    // Starting from a copy keeps whatever is not set below, here the ornament colour and the
    // raised sheen, equal to the normal state.
    ButtonLook hover = normal;
    // Each stop moves one step lighter: the middle takes what normal has at the top, and the
    // bottom takes normal's middle.
    hover.top = qc(C_BASE_GOLD_HIGHLIGHT);
    hover.mid = qc(C_BASE_GOLD_LIGHT);
    hover.bottom = qc(C_BASE_GOLD);
    hover.border = qc(C_BASE_BROWN_TAB_HOVER);
    hover.inner_line = QColor(255, 255, 240, 230);
    ButtonLook pressed = normal;
    // The gradient runs the other way from normal, dark above and lighter below, which together
    // with the sunken shade makes the face look pushed in.
    pressed.top = qc(C_BASE_GOLD_DARK);
    pressed.mid = qc(C_BASE_GOLD);
    pressed.bottom = mix(qc(C_BASE_GOLD), qc(C_BASE_GOLD_LIGHT), 0.5);
    pressed.border = qc(C_BASE_BROWN_TAB_PRESSED);
    pressed.inner_line = with_alpha(qc(C_BASE_BROWN_TAB), 0.5);
    pressed.sunken = true;
    const ButtonLook disabled{QColor(150, 150, 150), QColor(118, 118, 120), QColor(92, 92, 96),
                              qc(C_BASE_GRAY_DISABLED), QColor(190, 190, 190, 150), QColor(80, 80, 86), false};
    const struct {
        const char* file;
        const ButtonLook* look;
    } skins[] = {{"button_normal.png", &normal}, {"button_hover.png", &hover}, {"button_pressed.png", &pressed},
                 {"button_disabled.png", &disabled}};
    for (const auto& s : skins) {
        const QImage img = button_skin(*s.look);
        save_image(img, out_path(QStringLiteral("textures/ui/") + s.file));
        sheet.push_back(img);
    }
}

// ---------------------------------------------------------------------------
// The status bar: stretched with 60-pixel ends and 4-pixel top and bottom
// edges. Lines sit inside the 4-pixel edges, ornaments inside the ends; the
// middle changes only from top to bottom.
QImage status_bar() {
    const int w = 600;
    const int h = 64;
    QImage img = transparent(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, qc(C_BASE_NAVY_LIGHT, 0.96));
    g.setColorAt(0.55, qc(C_BASE_NAVY, 0.94));
    g.setColorAt(1.0, qc(C_BASE_NAVY_DARK, 0.9));
    p.fillRect(QRectF(0, 0, w, h), g);
    p.setPen(Qt::NoPen);
    p.setBrush(qc(C_BASE_GOLD));
    // The three lines cover y = 61 to 63, 1 to 2 and 63 to 64, so a bar stretched in height keeps
    // their thickness.
    p.drawRect(QRectF(0, h - 3, w, 2));
    p.setBrush(qc(C_BASE_GOLD_DARK));
    p.drawRect(QRectF(0, 1, w, 1));
    p.setBrush(qc(C_BASE_GOLD, 0.5));
    p.drawRect(QRectF(0, h - 1, w, 1));
    // Ends: a curled cloud in gold over a faint glow.
    for (int side = 0; side < 2; ++side) {
        // The middle of a 60-pixel end: x = 30 on the left and 570 on the right.
        const double cx = side == 0 ? 30 : w - 30;
        glow(p, QPointF(cx, h / 2.0), 30, qc(C_BASE_GOLD, 0.18));
        curl_cloud(p, QPointF(cx, h / 2.0 + 2), 34, qc(C_BASE_NAVY_LIGHT, 0.9), qc(C_BASE_GOLD), side == 1);
    }
    p.end();
    return img;
}

// The popup panel: a nine-patch with 24-pixel margins.
QImage popup_panel() {
    const int s = 160;
    QImage img = transparent(s, s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the 2.5-pixel border lies outside this outline. The inset of 1.5 leaves 0.25 pixel
    // to spare, so the image edge clips nothing.
    const QRectF outer(1.5, 1.5, s - 3, s - 3);
    // Opaque and flat: the centre and the edges are tiled over panels of any
    // size, so a gradient would show as bands, and a popup over another must
    // hide what lies beneath.
    p.setPen(QPen(qc(C_BASE_GOLD_ALPHA80), 2.5));
    p.setBrush(QColor::fromRgbF(0.075f, 0.12f, 0.2f, 1.0f));
    p.drawRoundedRect(outer, 12, 12);
    p.setPen(QPen(qc(C_BASE_GOLD_DARK, 0.85), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outer.adjusted(6, 6, -6, -6), 7, 7);
    // Corner ornaments inside the 24-pixel corners.
    p.setPen(QPen(qc(C_BASE_GOLD), 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int cx = 0; cx < 2; ++cx) {
        for (int cy = 0; cy < 2; ++cy) {
            const double dx = cx == 0 ? 1 : -1;
            const double dy = cy == 0 ? 1 : -1;
            // On the left the arm runs from x = 11 to 22, or 22.8 with its cap, and the diamond
            // spans 13 to 19, so both stay short of 24.
            const QPointF o(cx == 0 ? 11 : s - 11, cy == 0 ? 11 : s - 11);
            QPainterPath curl;
            curl.moveTo(o + QPointF(dx * 11, 0));
            curl.lineTo(o);
            curl.lineTo(o + QPointF(0, dy * 11));
            p.drawPath(curl);
            p.setBrush(qc(C_BASE_GOLD_LIGHT));
            QPainterPath diamond;
            const QPointF d = o + QPointF(dx * 5, dy * 5);
            diamond.moveTo(d + QPointF(0, -3));
            diamond.lineTo(d + QPointF(3, 0));
            diamond.lineTo(d + QPointF(0, 3));
            diamond.lineTo(d + QPointF(-3, 0));
            diamond.closeSubpath();
            p.drawPath(diamond);
            // The next curl is an open path, and QPainter closes open paths when filling them.
            // With the brush still set, the other corners would get a solid triangle.
            p.setBrush(Qt::NoBrush);
        }
    }
    p.end();
    return img;
}

// The log panel: a nine-patch with 16-pixel margins and a flat centre, so
// that its edges and centre tile without seams at any size.
QImage log_panel() {
    const int s = 96;
    QImage img = transparent(s, s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(1.5, 1.5, s - 3, s - 3);
    p.setPen(QPen(qc(C_BASE_GOLD_ALPHA80), 2.0));
    // Alpha 0.94 lets a little of what lies beneath show through, unlike the opaque popup panel.
    p.setBrush(QColor::fromRgbF(0.07f, 0.11f, 0.19f, 0.94f));
    p.drawRoundedRect(outer, 10, 10);
    p.setPen(QPen(qc(C_BASE_GOLD_DARK, 0.8), 1.0));
    p.setBrush(Qt::NoBrush);
    // Both outlines finish their curves inside the corner, the outer at 1.5 + 10 = 11.5 and this
    // one at 6.5 + 6 = 12.5. Past 16 they run straight and can be tiled.
    p.drawRoundedRect(outer.adjusted(5, 5, -5, -5), 6, 6);
    // Small corner diamonds, well inside the 16-pixel corners.
    p.setPen(Qt::NoPen);
    p.setBrush(qc(C_BASE_GOLD_LIGHT));
    for (const QPointF c : {QPointF(9, 9), QPointF(s - 9, 9), QPointF(9, s - 9), QPointF(s - 9, s - 9)}) {
        QPainterPath diamond;
        diamond.moveTo(c + QPointF(0, -2.5));
        diamond.lineTo(c + QPointF(2.5, 0));
        diamond.lineTo(c + QPointF(0, 2.5));
        diamond.lineTo(c + QPointF(-2.5, 0));
        diamond.closeSubpath();
        p.drawPath(diamond);
    }
    p.end();
    return img;
}

QImage overlay_mask() {
    // The gradient covers the whole picture, so no first fill is needed. The format has no alpha,
    // and neither has the JPEG it is saved to.
    QImage img(720, 1280, QImage::Format_RGB32);
    QPainter p(&img);
    // The farthest corners lie about 769 pixels from this centre, within the radius of 820, so the
    // gradient stops just short of full black there.
    QRadialGradient g(QPointF(360, 600), 820);
    g.setColorAt(0.0, qc(C_BASE_NAVY_DARK));
    g.setColorAt(1.0, QColor(0, 0, 0));
    p.fillRect(img.rect(), g);
    p.end();
    return img;
}

QImage icon_close() {
    QImage img = transparent(64, 64);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(32, 32);
    // The light comes from the upper left, at (26, 24). The opposite rim is about 37 pixels away,
    // past the radius of 34, where Qt's default pad spread keeps the last colour.
    QRadialGradient g(c - QPointF(6, 8), 34);
    g.setColorAt(0.0, qc(C_BASE_NAVY_LIGHT));
    g.setColorAt(1.0, qc(C_BASE_NAVY_DARK));
    p.setPen(QPen(qc(C_BASE_GOLD), 3));
    p.setBrush(g);
    p.drawEllipse(c, 27, 27);
    p.setPen(QPen(qc(C_BASE_GOLD_DARK), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 22, 22);
    p.setPen(QPen(qc(C_BASE_GOLD_LIGHT), 5, Qt::SolidLine, Qt::RoundCap));
    // Each arm ends about 14 pixels from the centre, 16.6 with the cap, which leaves it clear of
    // the inner ring at 22.
    p.drawLine(c + QPointF(-10, -10), c + QPointF(10, 10));
    p.drawLine(c + QPointF(10, -10), c + QPointF(-10, 10));
    p.end();
    return img;
}

QImage icon_dot() {
    QImage img = transparent(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(16, 16);
    QRadialGradient g(c - QPointF(3, 4), 14);
    g.setColorAt(0.0, qc(C_BASE_RED_LIGHT));
    g.setColorAt(0.6, qc(C_BASE_RED));
    g.setColorAt(1.0, qc(C_BASE_RED_ROSE));
    p.setPen(QPen(qc(C_BASE_GOLD_LIGHT), 1.6));
    p.setBrush(g);
    p.drawEllipse(c, 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    // A flattened spot on the same side as the gradient's centre makes the dot look like a lit
    // bead.
    p.drawEllipse(c + QPointF(-4, -5), 3.5, 2.4);
    p.end();
    return img;
}

QImage icon_radio() {
    QImage img = transparent(48, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(24, 24);
    p.setPen(QPen(qc(C_BASE_GOLD), 3));
    p.setBrush(qc(C_BASE_NAVY_DARK, 0.9));
    p.drawEllipse(c, 19, 19);
    QRadialGradient g(c - QPointF(3, 3), 12);
    g.setColorAt(0.0, qc(C_BASE_GOLD_HIGHLIGHT));
    g.setColorAt(1.0, qc(C_BASE_GOLD_DARK));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // Leaves a dark ring 7.5 pixels wide inside the rim: 19 - 1.5 - 10.
    p.drawEllipse(c, 10, 10);
    p.end();
    return img;
}

QImage icon_slider() {
    QImage img = transparent(48, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(24, 24);
    // Comes first so that the knob covers the middle of the glow and only its outer part shows.
    glow(p, c, 24, qc(C_BASE_GOLD, 0.35));
    QRadialGradient g(c - QPointF(5, 6), 22);
    g.setColorAt(0.0, qc(C_BASE_GOLD_HIGHLIGHT));
    g.setColorAt(0.6, qc(C_BASE_GOLD));
    g.setColorAt(1.0, qc(C_BASE_GOLD_DARK));
    p.setPen(QPen(qc(C_BASE_BROWN_TAB), 2));
    p.setBrush(g);
    p.drawEllipse(c, 16, 16);
    p.setBrush(qc(C_BASE_GREEN_DEEP));
    p.setPen(QPen(qc(C_BASE_GOLD_LIGHT), 1.2));
    p.drawEllipse(c, 6, 6);
    p.end();
    return img;
}

QImage divider_line() {
    const int w = 512;
    const int h = 12;
    QImage img = transparent(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, 0);
    // Alpha 0 at both ends lets the line fade out instead of stopping hard. It reaches 0.8 at a
    // fifth of the width, about x = 102.
    g.setColorAt(0.0, qc(C_BASE_GOLD, 0.0));
    g.setColorAt(0.2, qc(C_BASE_GOLD, 0.8));
    g.setColorAt(0.5, qc(C_BASE_GOLD_LIGHT, 1.0));
    g.setColorAt(0.8, qc(C_BASE_GOLD, 0.8));
    g.setColorAt(1.0, qc(C_BASE_GOLD, 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(QRectF(0, h / 2.0 - 1, w, 2));
    QPainterPath diamond;
    const QPointF c(w / 2.0, h / 2.0);
    // The tips lie at y = 1 and y = 11, which leaves room for the half pixel of outline within the
    // height of 12.
    diamond.moveTo(c + QPointF(0, -5));
    diamond.lineTo(c + QPointF(9, 0));
    diamond.lineTo(c + QPointF(0, 5));
    diamond.lineTo(c + QPointF(-9, 0));
    diamond.closeSubpath();
    p.setBrush(qc(C_BASE_GOLD_LIGHT));
    p.setPen(QPen(qc(C_BASE_GOLD_DARK), 1));
    p.drawPath(diamond);
    // The step of 2 skips 0, giving one dot at x = 238 and one at 274. The pen set for the diamond
    // still outlines them.
    for (int side = -1; side <= 1; side += 2) {
        p.setBrush(qc(C_BASE_GOLD));
        p.drawEllipse(c + QPointF(side * 18, 0), 2.2, 2.2);
    }
    p.end();
    return img;
}

}  // namespace

void make_ui_skins(const QString& debug_dir) {
    std::vector<QImage> sheet;
    make_buttons(sheet);
    // All these images are drawn while the table is being built, before the first is saved. They
    // join sheet behind the four buttons, so the position of an entry here decides its number
    // there.
    const struct {
        const char* rel;
        QImage img;
    } parts[] = {
        {"textures/bg/global/statusbar_bg.png", status_bar()},
        {"textures/bg/popup/panel_base_9slice.png", popup_panel()},
        {"textures/bg/log/log_panel_9slice.png", log_panel()},
        {"textures/ui/icon_close.png", icon_close()},
        {"textures/ui/icon_dot.png", icon_dot()},
        {"textures/ui/icon_radio.png", icon_radio()},
        {"textures/ui/icon_slider.png", icon_slider()},
        {"textures/ui/divider_line.png", divider_line()},
    };
    for (const auto& part : parts) {
        save_image(part.img, out_path(QString::fromLatin1(part.rel)));
        sheet.push_back(part.img);
    }
    save_image(overlay_mask(), out_path(QStringLiteral("textures/mask/overlay_mask.jpg")), 88);
    // An empty folder name skips only the demo page; the skins have been saved by now.
    if (debug_dir.isEmpty()) return;

    // The skins as the screens use them: trimmed, then stretched as
    // nine-patches to a wide button, the status bar to the screen width and
    // the popup panel to a dialog.
    QImage demo(760, 560, QImage::Format_ARGB32_Premultiplied);
    demo.fill(qc(C_BASE_NAVY));
    QPainter p(&demo);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Draws src into dst as nine pieces, with i as the column and j as the row. Corners keep their
    // pixel size, edges stretch along one direction and the centre along both. The margins must
    // fit: l + r may not exceed either width, nor t + b either height, or the pieces would
    // overlap.
    const auto nine = [&](const QImage& src, const QRectF& dst, int l, int t, int r, int b) {
        const int sw = src.width();
        const int sh = src.height();
        // QRectF's right() is left plus width, without the one-pixel offset of QRect, so
        // neighbouring pieces share exact borders.
        const double xs[] = {dst.left(), dst.left() + l, dst.right() - r, dst.right()};
        const double ys[] = {dst.top(), dst.top() + t, dst.bottom() - b, dst.bottom()};
        const int sx[] = {0, l, sw - r, sw};
        const int sy[] = {0, t, sh - b, sh};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                p.drawImage(QRectF(QPointF(xs[i], ys[j]), QPointF(xs[i + 1], ys[j + 1])), src,
                            QRectF(QPointF(sx[i], sy[j]), QPointF(sx[i + 1], sy[j + 1])));
    };
    for (int k = 0; k < 4; ++k) {
        // Cuts away the clear rim first, so the 20-pixel margins count from the visible button. Of
        // the 150 x 50 left, the stretchable centre is 110 x 10.
        const QImage trimmed = sheet[static_cast<std::size_t>(k)].copy(25, 25, 150, 50);
        nine(trimmed, QRectF(20 + k * 185, 20, 170, 64), 20, 20, 20, 20);
        // The smallest height these margins allow: the row borders fall at 100, 120, 120 and 140,
        // so the middle row has no height at all.
        nine(trimmed, QRectF(20 + k * 185, 100, 110, 40), 20, 20, 20, 20);
        p.setFont(cjk_font(20, false));
        // Index 3 is the disabled button, which gets grey text.
        p.setPen(k == 3 ? qc(C_BASE_GRAY_TEXT) : qc(C_BASE_BROWN_BTN));
        p.drawText(QRectF(20 + k * 185, 20, 170, 64), Qt::AlignCenter, QStringLiteral("进入游戏"));
    }
    // The first image after the buttons. Its 480-pixel middle is stretched to 600, while the ends
    // stay 60 wide.
    nine(sheet[4], QRectF(20, 160, 720, 70), 60, 4, 60, 4);
    p.setPen(qc(C_BASE_GRAY_TEXT));
    // Starts at x = 90, past the left end, which stops at 80. The font is still the one set in the
    // button loop.
    p.drawText(QRectF(90, 160, 400, 70), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("灵石: 12800   第3年 5月"));
    nine(sheet[5], QRectF(20, 250, 420, 290), 24, 24, 24, 24);
    p.drawImage(QRectF(400, 262, 28, 28), sheet[6]);
    p.drawImage(QRectF(40, 300, 380, 10), sheet[10]);
    p.drawImage(QPointF(480, 260), sheet[6]);
    p.drawImage(QPointF(560, 276), sheet[7]);
    p.drawImage(QPointF(610, 268), sheet[8]);
    p.drawImage(QPointF(670, 268), sheet[9]);
    // Loads the mask from the file saved above, so the page shows it with its JPEG compression. If
    // it cannot be read, the image is null and nothing is drawn here.
    p.drawImage(QRectF(470, 340, 270, 190), QImage(out_path(QStringLiteral("textures/mask/overlay_mask.jpg"))));
    p.end();
    save_image(demo, debug_dir + "/ui_demo.png");
}

}  // namespace art
