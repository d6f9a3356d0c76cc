/*
 * Gives a single widget styles, text colours and a text outline of its own, kept in a ControlStyle
 * child object that is found by name and draws from an event filter. The free functions find or
 * make that object and pass the call on. A changed style syncs the shadow and the minimum size,
 * then asks for a repaint; the paint event picks the slot for the button's state and is swallowed
 * when native painting must not follow. NinePatchLayer is a separate child object with its own
 * hover flag, drawn by ControlStyle beneath the button's style and text.
 */
#include "ui/theme/control_style.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/ui_style_constants.h"

namespace {

// The object name by which of() finds the style again among the control's children.
constexpr const char* kControlStyleName = "_control_style";
// Used both to measure and to paint a button; if the two differed, icon and text would sit off
// centre.
constexpr int kIconTextGap = 6;

QString qt_name(std::string_view name) { return QString::fromUtf8(name.data(), qsizetype(name.size())); }

// The enum's values serve as array indexes: 0 to 4 fit _styles, while _font_colors ends at 3.
std::size_t slot_index(StyleSlot slot) { return static_cast<std::size_t>(slot); }

// Panel is index 4, one past the end of _font_colors, so a slot must pass this test before it
// indexes that array.
bool is_text_slot(StyleSlot slot) { return slot != StyleSlot::Panel; }

// Text drawn with an outline: the outline is the text stamped around a
// circle of the outline's radius, then the text itself on top.
void draw_text(QPainter& p, const QRect& rect, int flags, const QString& text, const QColor& color, int outline,
               const QColor& outline_color) {
    if (outline > 0) {
        p.setPen(outline_color);
        // At least 8 stamps, and more for a wider ring to keep it dense: outline 1 gives max(8, 6)
        // = 8, outline 3 gives 18.
        const int steps = std::max(8, outline * 6);
        for (int i = 0; i < steps; ++i) {
            const double angle = 2.0 * std::numbers::pi * i / steps;
            // Rounded to whole pixels: for outline 1 at 45 degrees, 0.71 becomes 1, so the eight
            // stamps land on the eight neighbouring pixels.
            const int dx = int(std::lround(std::cos(angle) * outline));
            const int dy = int(std::lround(std::sin(angle) * outline));
            p.drawText(rect.translated(dx, dy), flags, text);
        }
    }
    // Drawn last, so that the text covers the stamps where they overlap its strokes.
    p.setPen(color);
    p.drawText(rect, flags, text);
}

// Pictures, movies and rich text stay with QLabel, since draw_text would print markup as plain
// characters. Markdown falls to the default case and counts as not plain.
bool shows_plain_text(const QLabel& label) {
    if (!label.pixmap().isNull() || label.movie()) return false;
    switch (label.textFormat()) {
        case Qt::PlainText: return true;
        case Qt::AutoText: return !Qt::mightBeRichText(label.text());
        default: return false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------

void set_style_override(QWidget* control, StyleSlot slot, StyleBox style) {
    // With a null control this does nothing, as ensure() returns nullptr. The style object is made
    // on first use.
    if (ControlStyle* cs = ControlStyle::ensure(control)) cs->set_style(slot, std::move(style));
}

void remove_style_override(QWidget* control, StyleSlot slot) {
    // Goes through of(), not ensure(), so clearing a control that was never styled makes no object
    // for it.
    if (ControlStyle* cs = ControlStyle::of(control)) cs->clear_style(slot);
}

const StyleBox* style_override(const QWidget* control, StyleSlot slot) {
    const ControlStyle* cs = ControlStyle::of(control);
    // The pointer leads into the style object's own array, so it must not be kept past the next
    // set or clear of that slot, nor past the control.
    return cs ? cs->style(slot) : nullptr;
}

void set_font_color_override(QWidget* control, StyleSlot slot, const Color& color) {
    if (ControlStyle* cs = ControlStyle::ensure(control)) cs->set_font_color(slot, color);
}

std::optional<Color> font_color_override(const QWidget* control, StyleSlot slot) {
    const ControlStyle* cs = ControlStyle::of(control);
    return cs ? cs->font_color(slot) : std::nullopt;
}

void set_outline_size_override(QWidget* control, int size, const Color& color) {
    if (ControlStyle* cs = ControlStyle::ensure(control)) cs->set_outline(size, color);
}

int outline_size_override(const QWidget* control) {
    const ControlStyle* cs = ControlStyle::of(control);
    return cs ? cs->outline_size() : 0;
}

// ---------------------------------------------------------------------------

ControlStyle* ControlStyle::of(const QWidget* control) {
    if (!control) return nullptr;
    // Direct children only: otherwise a panel would pick up the style of a widget nested inside
    // it.
    return control->findChild<ControlStyle*>(QString::fromLatin1(kControlStyleName), Qt::FindDirectChildrenOnly);
}

ControlStyle* ControlStyle::ensure(QWidget* control) {
    if (!control) return nullptr;
    // Keeps it at one ControlStyle per control; a second one would filter and paint the same
    // events again.
    if (ControlStyle* existing = of(control)) return existing;
    return new ControlStyle(control);
}

// The control becomes the QObject parent, so it owns this object and frees it with itself.
ControlStyle::ControlStyle(QWidget* control) : QObject(control) {
    setObjectName(QString::fromLatin1(kControlStyleName));
    control->installEventFilter(this);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // Press, release and toggle can change button_slot() and with it the shadow. The button
        // repaints itself then, but the shadow effect has to be synced here.
        connect(button, &QAbstractButton::pressed, this, &ControlStyle::sync_shadow);
        connect(button, &QAbstractButton::released, this, &ControlStyle::sync_shadow);
        connect(button, &QAbstractButton::toggled, this, &ControlStyle::sync_shadow);
    }
}

// The cast holds because the constructor takes a QWidget as parent; this object must not be moved
// to another kind of parent.
QWidget* ControlStyle::control() const { return static_cast<QWidget*>(parent()); }

void ControlStyle::set_style(StyleSlot slot, StyleBox style) {
    _styles[slot_index(slot)] = std::move(style);
    changed();
}

void ControlStyle::clear_style(StyleSlot slot) {
    _styles[slot_index(slot)].reset();
    changed();
}

const StyleBox* ControlStyle::style(StyleSlot slot) const {
    const auto& s = _styles[slot_index(slot)];
    return s ? &*s : nullptr;
}

void ControlStyle::set_font_color(StyleSlot slot, const Color& color) {
    if (!is_text_slot(slot)) return;
    _font_colors[slot_index(slot)] = color;
    // A palette has no hover or pressed group, so those two colours are only stored here and read
    // back by paint_button.
    if (slot == StyleSlot::Normal || slot == StyleSlot::Disabled) {
        QWidget* w = control();
        const QPalette::ColorRole role =
            qobject_cast<QAbstractButton*>(w) ? QPalette::ButtonText : QPalette::WindowText;
        QPalette pal = w->palette();
        if (slot == StyleSlot::Normal) {
            // Both groups are set, so the colour stays the same when the window loses focus.
            pal.setColor(QPalette::Active, role, to_qcolor(color));
            pal.setColor(QPalette::Inactive, role, to_qcolor(color));
        } else {
            pal.setColor(QPalette::Disabled, role, to_qcolor(color));
        }
        w->setPalette(pal);
    }
    control()->update();
}

std::optional<Color> ControlStyle::font_color(StyleSlot slot) const {
    if (!is_text_slot(slot)) return std::nullopt;
    return _font_colors[slot_index(slot)];
}

void ControlStyle::set_outline(int size, const Color& color) {
    _outline_size = std::max(0, size);
    _outline_color = color;
    control()->update();
}

StyleSlot ControlStyle::button_slot() const {
    auto* button = qobject_cast<QAbstractButton*>(control());
    if (!button) return StyleSlot::Normal;
    // The order decides: a checked button under the pointer is Pressed, not Hover, and a disabled
    // one is Disabled even while checked.
    if (!button->isEnabled()) return StyleSlot::Disabled;
    if (button->isDown() || button->isChecked()) return StyleSlot::Pressed;
    if (_hovered || button->underMouse()) return StyleSlot::Hover;
    return StyleSlot::Normal;
}

// Needed for style changes only. Colours and the outline alter neither shadow nor size, so their
// setters just repaint.
void ControlStyle::changed() {
    sync_shadow();
    sync_minimum_size();
    control()->update();
}

bool ControlStyle::eventFilter(QObject* watched, QEvent* event) {
    if (watched != parent()) return false;
    switch (event->type()) {
        // True swallows the event and the control's own painting is skipped; false lets it run
        // after ours.
        case QEvent::Paint: return paint_control();
        case QEvent::Enter:
            _hovered = true;
            sync_shadow();
            control()->update();
            break;
        case QEvent::Leave:
            _hovered = false;
            sync_shadow();
            control()->update();
            break;
        case QEvent::EnabledChange: sync_shadow(); break;
        case QEvent::FontChange: sync_minimum_size(); break;
        default: break;
    }
    return false;
}

// The shadow of a styled control falls outside the control, where the control
// itself cannot paint; a drop-shadow effect on the control draws it there. An
// effect someone else put on the control (a fade) is never replaced.
void ControlStyle::sync_shadow() {
    QWidget* w = control();
    // A button's shadow follows the style of its present state, so it can come and go with hover;
    // a Panel style on a button casts none.
    const StyleBox* current =
        qobject_cast<QAbstractButton*>(w) ? style(button_slot()) : style(StyleSlot::Panel);
    const FlatStyle* flat = current ? current->as_flat() : nullptr;
    if (!flat || !flat->has_shadow()) {
        // Taking the effect off makes Qt delete it, which empties the QPointer, so the next style
        // with a shadow makes a new one.
        if (_shadow && w->graphicsEffect() == _shadow) w->setGraphicsEffect(nullptr);
        return;
    }
    if (!_shadow) {
        // An effect without _shadow is someone else's. That also covers one that displaced ours:
        // Qt deleted ours then, and the QPointer is null.
        if (w->graphicsEffect()) return;
        _shadow = new QGraphicsDropShadowEffect();
        w->setGraphicsEffect(_shadow);
    }
    _shadow->setBlurRadius(flat->shadow_size);
    _shadow->setOffset(flat->shadow_offset_x, flat->shadow_offset_y);
    _shadow->setColor(to_qcolor(flat->shadow_color));
}

QSize ControlStyle::button_content_size(const QAbstractButton& button) const {
    const QFontMetrics fm(button.font());
    const QString text = button.text();
    // Without text the width is 0, but the height of one line stays. TextShowMnemonic keeps the &
    // marker out of the measured width.
    const QSize text_size = text.isEmpty() ? QSize(0, fm.height()) : fm.size(Qt::TextShowMnemonic, text);
    if (button.icon().isNull()) return text_size;
    const QSize icon = button.iconSize();
    // Side by side: a 24 by 24 icon and a 40 by 16 text need 24 + 6 + 40 = 70 by 24.
    return QSize(icon.width() + (text.isEmpty() ? 0 : kIconTextGap) + text_size.width(),
                 std::max(icon.height(), text_size.height()));
}

// A styled button is at least as large as its content plus the normal style's
// content margins, as a layout would size it. What the layout or the screen
// asked for as a minimum stays the floor, and a maximum is never exceeded.
void ControlStyle::sync_minimum_size() {
    _minimum_queued = false;
    auto* button = qobject_cast<QAbstractButton*>(control());
    if (!button) return;
    // A minimum other than the one applied last was set from outside and becomes the new floor.
    // The starting -1 by -1 matches no real minimum, so the first call takes over the layout's.
    if (button->minimumSize() != _applied_minimum) _base_minimum = button->minimumSize();
    // Starting from the floor lets the button shrink again. Floor 50 by 20, content 60 by 16 and
    // margins of 10 all round give 80 by 36; with a text of 20 by 16 it returns to 50 by 36.
    QSize wanted = _base_minimum;
    if (const StyleBox* normal = style(StyleSlot::Normal)) {
        const QMargins m = normal->effective_content_margins();
        wanted = wanted.expandedTo(button_content_size(*button).grownBy(m));
    }
    wanted = wanted.boundedTo(button->maximumSize());
    _sized_text = button->text();
    _applied_minimum = wanted;
    if (button->minimumSize() != wanted) button->setMinimumSize(wanted);
}

bool ControlStyle::paint_control() {
    QWidget* w = control();
    auto* button = qobject_cast<QAbstractButton*>(w);
    auto* label = qobject_cast<QLabel*>(w);
    const StyleBox* panel = style(StyleSlot::Panel);
    const StyleSlot slot = button_slot();
    const StyleBox* state = button ? style(slot) : nullptr;
    const NinePatchLayer* layer = button ? NinePatchLayer::of(button) : nullptr;
    // A texture layer is enough by itself: the state then adds no box, but icon and text are still
    // drawn here.
    const bool draws_button = button && (state || layer);
    const bool draws_label = label && _outline_size > 0 && shows_plain_text(*label);
    if (!panel && !draws_button && !draws_label) return false;

    // A text change reaches no event of the button; the next paint notices it
    // and resizes after painting, never during it.
    if (button && !_minimum_queued && button->text() != _sized_text) {
        // Several paints may come before the queued call runs; the flag makes them queue it once,
        // and sync_minimum_size clears it.
        _minimum_queued = true;
        QMetaObject::invokeMethod(this, &ControlStyle::sync_minimum_size, Qt::QueuedConnection);
    }

    // The painter ends when this function returns, before the control's own paint event opens
    // another one on the same widget.
    QPainter p(w);
    const QRectF r = w->rect();
    if (panel) paint_style_box(p, r, *panel, false);
    if (draws_button) {
        if (layer) layer->paint(p, r);
        if (state) paint_style_box(p, r, *state, false);
        paint_button(p, *button, state, slot);
        return true;
    }
    if (draws_label) {
        paint_label(p, *label);
        return true;
    }
    // At most the panel was drawn, so the control now paints itself over it.
    return false;
}

void ControlStyle::paint_button(QPainter& p, QAbstractButton& button, const StyleBox* state, StyleSlot slot) const {
    const QRect whole = button.rect();
    QRect content = state ? whole.marginsRemoved(state->effective_content_margins()) : whole;
    const QSize needed = button_content_size(button);
    // Too tight for the margins: centre on the whole button rather than clip.
    if (content.width() < needed.width() || content.height() < needed.height()) content = whole;

    // A state without a colour of its own uses the palette, where set_font_color put the Normal
    // colour; a button given only that one keeps it on hover and press.
    const std::optional<Color> own = font_color(slot);
    const QPalette::ColorGroup group = button.isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor color = own ? to_qcolor(*own) : button.palette().color(group, QPalette::ButtonText);

    // Icon and text are centred as one block: content from 10, 100 wide, with 70 needed starts at
    // 10 + 15 = 25, and the text after a 24 pixel icon at 55.
    int x = content.left() + (content.width() - needed.width()) / 2;
    const QIcon icon = button.icon();
    if (!icon.isNull()) {
        const QSize icon_size = button.iconSize();
        const QRect icon_rect(x, content.center().y() - icon_size.height() / 2, icon_size.width(), icon_size.height());
        icon.paint(&p, icon_rect, Qt::AlignCenter, button.isEnabled() ? QIcon::Normal : QIcon::Disabled,
                   button.isChecked() ? QIcon::On : QIcon::Off);
        x += icon_size.width() + (button.text().isEmpty() ? 0 : kIconTextGap);
    }
    if (button.text().isEmpty()) return;
    p.setFont(button.font());
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // QRect::right() is left + width - 1, hence the + 1: the text gets all the room up to the
    // content's right edge.
    const QRect text_rect(x, content.top(), content.right() + 1 - x, content.height());
    draw_text(p, text_rect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic), button.text(), color,
              _outline_size, to_qcolor(_outline_color));
}

void ControlStyle::paint_label(QPainter& p, QLabel& label) const {
    const QRect rect = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    int flags = int(label.alignment());
    if (label.wordWrap()) flags |= Qt::TextWordWrap;
    const QPalette::ColorGroup group = label.isEnabled() ? QPalette::Active : QPalette::Disabled;
    // A label has no hover or pressed look, so two of the four text slots are enough here.
    const std::optional<Color> own = label.isEnabled() ? font_color(StyleSlot::Normal) : font_color(StyleSlot::Disabled);
    const QColor color = own ? to_qcolor(*own) : label.palette().color(group, QPalette::WindowText);
    p.setFont(label.font());
    p.setRenderHint(QPainter::TextAntialiasing, true);
    draw_text(p, rect, flags, label.text(), color, _outline_size, to_qcolor(_outline_color));
}

// ---------------------------------------------------------------------------

NinePatchLayer::NinePatchLayer(QAbstractButton* button, ButtonSkins skins, SideInts patch_margin)
    : QObject(button), _skins(std::move(skins)) {
    setObjectName(qt_name(UiStyleManager::_TEX_BG_NODE_NAME));
    _style.texture = _skins.normal;
    _style.texture_margin = patch_margin;
    _style.axis_stretch_horizontal = AxisStretch::Stretch;
    _style.axis_stretch_vertical = AxisStretch::Stretch;
    button->installEventFilter(this);
    connect(button, &QAbstractButton::pressed, this, &NinePatchLayer::update_state);
    connect(button, &QAbstractButton::released, this, &NinePatchLayer::update_state);
}

NinePatchLayer* NinePatchLayer::of(const QAbstractButton* button) {
    if (!button) return nullptr;
    return button->findChild<NinePatchLayer*>(qt_name(UiStyleManager::_TEX_BG_NODE_NAME), Qt::FindDirectChildrenOnly);
}

QAbstractButton* NinePatchLayer::button() const { return static_cast<QAbstractButton*>(parent()); }

void NinePatchLayer::update_state() {
    QAbstractButton* b = button();
    // Disabled is asked first and overrides press and hover. Being checked plays no part, unlike
    // in ControlStyle::button_slot: the button must be held down for the pressed skin.
    if (!b->isEnabled()) {
        _style.modulate_color = Color{0.6, 0.6, 0.6, 1.0};
        _style.texture = _skins.normal;
    } else {
        _style.modulate_color = Color{1.0, 1.0, 1.0, 1.0};
        if (b->isDown()) {
            _style.texture = _skins.pressed;
        } else if (_hovered || b->underMouse()) {
            _style.texture = _skins.hover;
        } else {
            _style.texture = _skins.normal;
        }
    }
    b->update();
}

void NinePatchLayer::paint(QPainter& painter, const QRectF& rect) const {
    // The box is built anew for each paint from _style, so skin and tint are those update_state
    // chose last.
    StyleBox box = StyleBox::texture();
    *box.as_texture() = _style;
    paint_style_box(painter, rect, box);
}

// Only watches: it returns false on every path, so the event goes on to the button.
bool NinePatchLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != parent()) return false;
    switch (event->type()) {
        case QEvent::Enter:
            _hovered = true;
            update_state();
            break;
        case QEvent::Leave:
            _hovered = false;
            update_state();
            break;
        // The pointer is asked about again here, so a button enabled beneath it goes straight to
        // the hover skin.
        case QEvent::EnabledChange: update_state(); break;
        default: break;
    }
    return false;
}
