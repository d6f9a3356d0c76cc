#pragma once

#include <QPalette>
#include <QProxyStyle>

// The game's one style for Qt's own controls: drop-downs and their open
// lists, line edits, sliders and scroll bars take their look from the
// palette (data/palette.h) instead of Qt's light native one. It is a proxy
// over Fusion installed once for the application (install_game_style), so no
// screen styles these controls itself.
//
// The controls' palette roles come from control_palette(); a role a screen
// set on the control itself stays the screen's. A scroll area whose own bar
// is off (the lists dragged like a phone's) gets a slim bar drawn over its
// right edge that shows where the view is and takes no presses and no width.
class GameStyle final : public QProxyStyle {
public:
    GameStyle();

    // The roles of the themed controls: dark faces, light text, gold
    // highlight; disabled texts stay readable on the dark faces.
    static QPalette control_palette();

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

// Makes a GameStyle the application's style, once; later calls change
// nothing. Needs a QApplication.
void install_game_style();

// The thumb of a scroll bar or of the overlay bar: a rounded gold bar.
void paint_scroll_thumb(QPainter& painter, const QRectF& rect);
