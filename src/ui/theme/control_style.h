#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

#include "common/color.h"
#include "ui/theme/style_box.h"

class QAbstractButton;
class QGraphicsDropShadowEffect;
class QLabel;
class QPainter;
class QWidget;

// Per-control style overrides: the styles of a button's four states, the
// panel style of any control, the text colour per state and the text outline.
// What is set on one control belongs to it alone and wins over the look its
// layout gave it; a state without a style of its own keeps the layout's
// (Qt's native) look.
//
// They live in a ControlStyle, a child object of the control that filters the
// control's events and paints it. Styled panels get their panel style drawn
// behind their own painting; styled buttons are drawn whole (style, icon and
// text); labels with an outline draw their plain text with it.
enum class StyleSlot { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3, Panel = 4 };

void set_style_override(QWidget* control, StyleSlot slot, StyleBox style);
void remove_style_override(QWidget* control, StyleSlot slot);
// The control's own style in that slot, or nullptr.
const StyleBox* style_override(const QWidget* control, StyleSlot slot);

// Text colour of a button state (Panel is not a text slot). The normal and
// disabled colours also go to the control's palette, so native painting and
// plain labels show them.
void set_font_color_override(QWidget* control, StyleSlot slot, const Color& color);
std::optional<Color> font_color_override(const QWidget* control, StyleSlot slot);

// Thickness of the text outline in pixels; 0 draws none.
void set_outline_size_override(QWidget* control, int size, const Color& color = Color{0.0, 0.0, 0.0, 1.0});
int outline_size_override(const QWidget* control);

class ControlStyle final : public QObject {
    Q_OBJECT
public:
    static ControlStyle* of(const QWidget* control);
    static ControlStyle* ensure(QWidget* control);

    void set_style(StyleSlot slot, StyleBox style);
    void clear_style(StyleSlot slot);
    const StyleBox* style(StyleSlot slot) const;
    void set_font_color(StyleSlot slot, const Color& color);
    std::optional<Color> font_color(StyleSlot slot) const;
    void set_outline(int size, const Color& color);
    int outline_size() const { return _outline_size; }

    // The state a styled button is drawn in: disabled, then held down (or
    // checked), then hovered, else normal.
    StyleSlot button_slot() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ControlStyle(QWidget* control);
    QWidget* control() const;
    bool paint_control();
    void paint_button(QPainter& p, QAbstractButton& button, const StyleBox* state, StyleSlot slot) const;
    void paint_label(QPainter& p, QLabel& label) const;
    QSize button_content_size(const QAbstractButton& button) const;
    void changed();
    void sync_shadow();
    void sync_minimum_size();

    std::array<std::optional<StyleBox>, 5> _styles;
    std::array<std::optional<Color>, 4> _font_colors;
    int _outline_size = 0;
    Color _outline_color{0.0, 0.0, 0.0, 1.0};
    bool _hovered = false;
    QPointer<QGraphicsDropShadowEffect> _shadow;
    QSize _base_minimum;
    QSize _applied_minimum{-1, -1};
    QString _sized_text;
    bool _minimum_queued = false;
};

// Pictures of the texture layer for the button's enabled states.
struct ButtonSkins {
    ImageRegion normal;
    ImageRegion hover;
    ImageRegion pressed;
};

// The texture layer of a button: a nine-patch picture under the button's
// text, always filling the button, never taking input (it is no widget; the
// button's ControlStyle draws it first). It follows the button's pointer,
// press and enabled changes by itself; its hooks go with it when it is freed.
class NinePatchLayer final : public QObject {
    Q_OBJECT
public:
    NinePatchLayer(QAbstractButton* button, ButtonSkins skins, SideInts patch_margin);
    static NinePatchLayer* of(const QAbstractButton* button);

    const ImageRegion& texture() const { return _style.texture; }
    const Color& tint() const { return _style.modulate_color; }
    const TextureStyle& look() const { return _style; }

    // A disabled button shows the normal skin dimmed to 0.6; an enabled one
    // the pressed skin while held down, else the hover skin under the
    // pointer, else the normal one, untinted.
    void update_state();
    void paint(QPainter& painter, const QRectF& rect) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* button() const;
    ButtonSkins _skins;
    TextureStyle _style;
    bool _hovered = false;
};
