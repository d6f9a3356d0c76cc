/*
 * Draws line edits, menus, drop-downs, sliders and scroll bars as dark faces with gold rims and
 * marks, and leaves the rest to Fusion, the style it wraps. install_game_style sets it on the
 * application; Qt then passes widgets through polish, which gives the input controls the theme's
 * palette and each scroll area a slim overlay bar. Drawing takes its geometry from subControlRect.
 * The overlay and the real scroll bar both place their thumb with thumb_span and paint it with
 * paint_scroll_thumb, so the two look and move alike.
 */
#include "ui/theme/game_style.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

#include "data/palette.h"
#include "ui/theme/style_box.h"

using namespace UiStyleManager;

namespace {

constexpr int kScrollBarExtent = 8;
// Shared by thumb_span and PM_ScrollBarSliderMin, so code that asks the metric agrees with the
// thumb that is drawn.
constexpr int kScrollThumbMin = 32;
constexpr int kOverlayWidth = 6;
// Kept free on the right of the overlay bar and at both its ends.
constexpr int kOverlayInset = 3;
constexpr qreal kFaceRadius = 6.0;
// Marks the overlay among an area's children, so that polish can tell whether it is already there.
constexpr const char* kOverlayName = "_overlay_scroll_bar";

QColor qc(const Color& c) { return to_qcolor(c); }

// The alpha is set outright, not multiplied, so one already in the colour is lost.
QColor faded(const Color& c, double alpha) {
    QColor q = to_qcolor(c);
    q.setAlphaF(float(alpha));
    return q;
}

bool enabled(const QStyleOption* option) { return option->state & QStyle::State_Enabled; }

// A face: a rounded dark fill inside a one-pixel rim, gold when the control
// is in use (focused, hovered, open), a darker gold otherwise.
void paint_face(QPainter* p, const QRectF& rect, const QColor& fill, bool active, bool on) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel, the one-pixel pen covers whole pixels and the rim stays inside the
    // rect instead of being cut at its edge.
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    p->setBrush(fill);
    // Being disabled wins over being active: such a control gets the faint rim even if it is
    // passed as in use.
    p->setPen(QPen(!on ? faded(C_BASE_GOLD_DARK, 0.5) : active ? qc(C_BASE_GOLD) : qc(C_BASE_GOLD_DARK), 1.0));
    p->drawRoundedRect(r, kFaceRadius, kFaceRadius);
    p->restore();
}

// The drop-down's mark: a gold chevron pointing down.
void paint_chevron(QPainter* p, const QRectF& box, const QColor& color) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Half the box, at most 10 pixels: a box 16 wide gives a mark 8 wide and 4 high, one 30 wide
    // gives 10 by 5.
    const qreal w = std::min<qreal>(10.0, box.width() * 0.5);
    const QPointF c = box.center();
    QPainterPath path;
    path.moveTo(c.x() - w / 2, c.y() - w / 4);
    path.lineTo(c.x(), c.y() + w / 4);
    path.lineTo(c.x() + w / 2, c.y() - w / 4);
    p->setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    p->drawPath(path);
    p->restore();
}

void paint_slider(QPainter* p, const QStyleOptionSlider& opt, const QRect& groove, const QRect& handle) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const bool horizontal = opt.orientation == Qt::Horizontal;
    const bool on = enabled(&opt);
    constexpr qreal kTrack = 6.0;
    // The track keeps its 6 pixels however thick the groove is and runs along the groove's middle;
    // the 0.5 goes from the centre pixel's edge to its middle.
    const QRectF track =
        horizontal ? QRectF(groove.left(), groove.center().y() - kTrack / 2 + 0.5, groove.width(), kTrack)
                   : QRectF(groove.center().x() - kTrack / 2 + 0.5, groove.top(), kTrack, groove.height());
    p->setPen(QPen(faded(C_BASE_GOLD_DARK, 0.6), 1.0));
    p->setBrush(qc(C_BASE_NAVY_DARK));
    p->drawRoundedRect(track, kTrack / 2, kTrack / 2);
    // The part up to the handle is filled, as a level is.
    QRectF filled = track;
    if (horizontal) {
        // Ends at the handle's centre, so the knob painted later covers the rounded end of the
        // fill.
        filled.setRight(handle.center().x());
    } else {
        // y grows downwards, so moving the top edge leaves the part from the handle down to the
        // bottom filled.
        filled.setTop(handle.center().y());
    }
    p->setPen(Qt::NoPen);
    p->setBrush(on ? qc(C_BASE_GOLD) : faded(C_BASE_GOLD_DARK, 0.7));
    p->drawRoundedRect(filled, kTrack / 2, kTrack / 2);
    // The handle: a round gold knob with a dark rim.
    const qreal d = std::min(handle.width(), handle.height()) - 2.0;
    // The diameter is 2 less than the handle's shorter side, which leaves room for the 1.5 pixel
    // rim: a 20 by 20 handle gets a knob of 18.
    const QRectF knob(QPointF(handle.center()) - QPointF(d / 2, d / 2) + QPointF(0.5, 0.5), QSizeF(d, d));
    p->setPen(QPen(on ? qc(C_BASE_GOLD_DARK) : faded(C_BASE_GOLD_DARK, 0.6), 1.5));
    p->setBrush(on ? qc((opt.state & QStyle::State_Sunken) ? C_BASE_GOLD : C_BASE_GOLD_LIGHT)
                   : faded(C_BASE_GOLD_DARK, 0.8));
    p->drawEllipse(knob);
    p->restore();
}

// The thumb's place in a bar of `length` pixels: start and size.
std::pair<int, int> thumb_span(int minimum, int maximum, int page, int position, int length, bool upside_down) {
    const int range = maximum - minimum;
    // With nothing to scroll the thumb fills the whole bar; a negative length counts as 0.
    if (range <= 0 || length <= 0) return {0, std::max(0, length)};
    // The thumb is to the bar as the page is to the whole content: range 300, page 100 and length
    // 200 give 200 * 100 / 400 = 50. The product is taken in 64 bits as it can exceed an int, and
    // a page below 1 counts as 1.
    const qint64 size64 = qint64(length) * std::max(page, 1) / (qint64(range) + std::max(page, 1));
    // A long list would leave a sliver: range 9900 and page 100 on 200 pixels give 2, raised to
    // 32. In a bar shorter than 32 the lower bound drops to its length, as std::clamp needs bounds
    // in order.
    const int size = std::clamp(int(size64), std::min(kScrollThumbMin, length), length);
    // The thumb travels over what it leaves free: with size 50 of 200, position 150 of 0 to 300
    // starts at 75, and 300 at 150, flush with the end.
    const int start = QStyle::sliderPositionFromValue(minimum, maximum, position, length - size, upside_down);
    return {start, size};
}

// The slim bar over a scroll area whose own bar is off: drawn over the
// viewport's right edge, never taking presses (the drag and the wheel go to
// the list beneath), shown only while there is something to scroll.
class OverlayScrollBar final : public QWidget {
public:
    // A child of the area, not of its viewport, so it does not move with the scrolled content, and
    // it is freed with the area.
    explicit OverlayScrollBar(QAbstractScrollArea* area) : QWidget(area), _area(area) {
        setObjectName(QString::fromLatin1(kOverlayName));
        // Presses and the wheel pass through to the widget beneath, so the bar is purely a
        // display.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        // Hidden explicitly, so that it does not appear along with its parent; from here on sync()
        // decides.
        hide();
        area->installEventFilter(this);
        QScrollBar* bar = area->verticalScrollBar();
        // The range decides whether the bar is wanted at all, the value where its thumb stands;
        // sync() handles both.
        connect(bar, &QScrollBar::rangeChanged, this, [this] { sync(); });
        connect(bar, &QScrollBar::valueChanged, this, [this] { sync(); });
        sync();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _area) {
            switch (event->type()) {
                // The viewport may have moved or changed size, or the policy may have been set
                // since. The area still gets the event, as false is returned.
                case QEvent::Resize:
                case QEvent::Show:
                case QEvent::LayoutRequest: sync(); break;
                default: break;
            }
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        const QScrollBar* bar = _area->verticalScrollBar();
        // Reads the area's own bar at paint time, so no copy of its values can go stale. The
        // overlay's height takes the place of the bar's length.
        const auto [start, size] = thumb_span(bar->minimum(), bar->maximum(), bar->pageStep(), bar->value(), height(),
                                              false);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(faded(C_BASE_NAVY_DARK, 0.45));
        p.drawRoundedRect(QRectF(rect()), width() / 2.0, width() / 2.0);
        paint_scroll_thumb(p, QRectF(0, start, width(), size));
    }

private:
    // The area's own bar may be turned off after the style met the area
    // (a screen sets its policy when it is first shown), so each change asks
    // again.
    void sync() {
        const QScrollBar* bar = _area->verticalScrollBar();
        // A bar the area shows itself needs no overlay, and an empty range has nothing to scroll.
        const bool wanted =
            _area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && bar->maximum() > bar->minimum();
        if (wanted) {
            const QRect port = _area->viewport()->geometry();
            // right() is the last pixel inside, hence the + 1. A viewport from 0, 300 wide and 400
            // high, puts the bar at 300 - 3 - 6 = 291 with a height of 394; a tiny viewport gives
            // height 0, not a negative one.
            setGeometry(port.right() + 1 - kOverlayInset - kOverlayWidth, port.top() + kOverlayInset, kOverlayWidth,
                        std::max(0, port.height() - 2 * kOverlayInset));
            // The viewport is a sibling that could lie on top, so the bar is put back in front.
            raise();
            update();
        }
        if (wanted != isVisible()) setVisible(wanted);
    }

    // Not owned. The area is this widget's parent and so outlives it.
    QAbstractScrollArea* _area;
};

// Roles a screen set on the control itself are the screen's; the theme's
// fill in the rest.
void apply_control_palette(QWidget* widget) {
    // Taken before the theme's palette is set, as the widget's own roles could not be told apart
    // afterwards.
    const QPalette own = widget->palette();
    QPalette pal = GameStyle::control_palette();
    for (int g = 0; g < int(QPalette::NColorGroups); ++g) {
        const auto group = QPalette::ColorGroup(g);
        for (int r = 0; r < int(QPalette::NColorRoles); ++r) {
            const auto role = QPalette::ColorRole(r);
            // isBrushSet tells a role that was set from one that merely has a default, for each
            // colour group by itself, so a screen may override a single state.
            if (own.isBrushSet(group, role)) pal.setBrush(group, role, own.brush(group, role));
        }
    }
    widget->setPalette(pal);
}

// The container of a drop-down's list is a private Qt class, so it can only be known by its class
// name. Walking up the parents also catches the view, its viewport and its scroll bars.
bool is_combo_list(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->inherits("QComboBoxPrivateContainer")) return true;
    }
    return false;
}

}  // namespace

void paint_scroll_thumb(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(C_BASE_GOLD, 0.85));
    // Half the shorter side rounds the ends fully in either direction: a thumb of 8 by 50 gets
    // radius 4.
    const qreal radius = std::min(rect.width(), rect.height()) / 2.0;
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

// QProxyStyle takes ownership of the Fusion style, which answers for whatever is not overridden
// below.
GameStyle::GameStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QPalette GameStyle::control_palette() {
    QPalette pal;
    // Writes all three groups, Disabled included, so a disabled colour of its own must be set
    // after this call or it is overwritten.
    auto all = [&pal](QPalette::ColorRole role, const QColor& color) {
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) pal.setColor(group, role, color);
    };
    all(QPalette::Window, qc(C_BASE_NAVY));
    all(QPalette::Base, qc(C_BASE_NAVY_DARK));
    all(QPalette::AlternateBase, qc(C_BASE_NAVY_CARD));
    all(QPalette::Button, qc(C_BASE_NAVY_CARD));
    all(QPalette::ToolTipBase, qc(C_BASE_NAVY));
    all(QPalette::Light, qc(C_BASE_NAVY_LIGHT));
    all(QPalette::Midlight, qc(C_BASE_NAVY_LIGHT));
    all(QPalette::Mid, qc(C_BASE_GOLD_DARK));
    all(QPalette::Dark, qc(C_BASE_NAVY_DARK));
    all(QPalette::Shadow, qc(C_BASE_BLACK));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText,
                      QPalette::BrightText}) {
        all(role, qc(C_SEM_TEXT_PRIMARY));
        // Dimmer when disabled, yet readable on the dark faces.
        pal.setColor(QPalette::Disabled, role, qc(C_SEM_TEXT_EMPTY));
    }
    all(QPalette::PlaceholderText, qc(C_SEM_TEXT_EMPTY));
    all(QPalette::Highlight, qc(C_BASE_GOLD));
    all(QPalette::HighlightedText, qc(C_SEM_TEXT_ON_ACCENT));
    // After the call for Highlight above, which had given the disabled group the bright gold as
    // well.
    pal.setColor(QPalette::Disabled, QPalette::Highlight, qc(C_BASE_GOLD_DARK));
    all(QPalette::Link, qc(C_BASE_GOLD_LIGHT));
    all(QPalette::LinkVisited, qc(C_BASE_GOLD));
    return pal;
}

void GameStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (!widget) return;
    // Only these kinds get the theme's palette; other widgets keep the one they have. The list of
    // a drop-down is a window of its own and is covered by is_combo_list.
    if (qobject_cast<QComboBox*>(widget) || qobject_cast<QLineEdit*>(widget) || qobject_cast<QSlider*>(widget) ||
        qobject_cast<QScrollBar*>(widget) || qobject_cast<QMenu*>(widget) || is_combo_list(widget)) {
        apply_control_palette(widget);
    }
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        // A widget can be polished more than once, for instance after a style change; without this
        // test the bars would pile up.
        if (!area->findChild<QWidget*>(QString::fromLatin1(kOverlayName), Qt::FindDirectChildrenOnly)) {
            new OverlayScrollBar(area);
        }
    }
}

void GameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    switch (element) {
        // Draws fill and rim in one go. The fill comes from the option's palette, so a Base colour
        // set by a screen shows.
        case PE_PanelLineEdit: {
            // A line edit inside a drop-down is part of the drop-down's face.
            if (widget && qobject_cast<const QComboBox*>(widget->parentWidget())) return;
            const bool on = enabled(option);
            const QColor base = option->palette.color(on ? QPalette::Active : QPalette::Disabled, QPalette::Base);
            paint_face(painter, option->rect, base, option->state & State_HasFocus, on);
            return;
        }
        // Fusion's frame would be drawn over the rounded rim.
        case PE_FrameLineEdit: return;  // the panel draws the rim
        case PE_PanelMenu:
        case PE_FrameMenu: {
            painter->save();
            painter->setPen(QPen(qc(C_BASE_GOLD_DARK), 1.0));
            // The frame is a rim without fill, so it cannot cover menu items that are already
            // painted.
            painter->setBrush(element == PE_PanelMenu ? QBrush(qc(C_BASE_NAVY)) : QBrush(Qt::NoBrush));
            painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
            painter->restore();
            return;
        }
        default: break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void GameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                   const QWidget* widget) const {
    switch (control) {
        case CC_ComboBox:
            // The cast gives nullptr for an option of another type; the case then breaks out and
            // Fusion draws the control.
            if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
                const bool on = enabled(option);
                // Focus, hover or an open list (State_On) turns the rim gold, but only while the
                // control is enabled.
                const bool active = on && (option->state & (State_HasFocus | State_MouseOver | State_On));
                const QColor fill = on ? option->palette.color(QPalette::Active, QPalette::Button) : qc(C_BASE_NAVY);
                paint_face(painter, option->rect, fill, active, on);
                // Asked through subControlRect, so the chevron stands where Qt takes the arrow to
                // be.
                const QRect arrow = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
                paint_chevron(painter, arrow, on ? qc(C_BASE_GOLD) : qc(C_BASE_GOLD_DARK));
                return;
            }
            break;
        case CC_Slider:
            if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
                const QRect groove = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
                const QRect handle = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
                paint_slider(painter, *slider, groove, handle);
                return;
            }
            break;
        case CC_ScrollBar:
            if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(Qt::NoPen);
                painter->setBrush(faded(C_BASE_NAVY_DARK, 0.45));
                const qreal radius = std::min(option->rect.width(), option->rect.height()) / 2.0;
                painter->drawRoundedRect(QRectF(option->rect), radius, radius);
                painter->restore();
                // With nothing to scroll just the groove is painted; thumb_span would otherwise
                // give a thumb as long as the bar.
                if (bar->maximum > bar->minimum) {
                    paint_scroll_thumb(*painter, subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget));
                }
                return;
            }
            break;
        default: break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// A scroll bar is a groove and its thumb: no arrow buttons on a slim bar.
QRect GameStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                const QWidget* widget) const {
    if (control == CC_ScrollBar) {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const QRect r = bar->rect;
            const bool horizontal = bar->orientation == Qt::Horizontal;
            const int length = horizontal ? r.width() : r.height();
            // Uses sliderPosition rather than the value, so the thumb follows a drag even when the
            // value is only updated on release.
            const auto [start, size] = thumb_span(bar->minimum, bar->maximum, bar->pageStep, bar->sliderPosition,
                                                  length, bar->upsideDown);
            // Turns a stretch along the bar into a rect across its full thickness, for either
            // orientation.
            auto span = [&](int from, int count) {
                return horizontal ? QRect(r.left() + from, r.top(), count, r.height())
                                  : QRect(r.left(), r.top() + from, r.width(), count);
            };
            QRect out;
            switch (sub) {
                case SC_ScrollBarGroove: out = r; break;
                case SC_ScrollBarSlider: out = span(start, size); break;
                case SC_ScrollBarSubPage: out = span(0, start); break;
                // Page areas and thumb tile the bar without gap or overlap: start 75 and size 50
                // of 200 give 0 to 75, 75 to 125 and 125 to 200. Qt's hit testing uses these rects
                // too, so a gap would be a dead spot.
                case SC_ScrollBarAddPage: out = span(start + size, length - start - size); break;
                // An empty rect for the arrow buttons and the rest: they take no room and no press
                // can hit them.
                default: return QRect();
            }
            // The rects above are worked out left to right; this mirrors them inside the bar for
            // right-to-left layouts.
            return visualRect(bar->direction, r, out);
        }
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

int GameStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
        // The thickness a layout reserves for a real scroll bar; the overlay reserves none.
        case PM_ScrollBarExtent: return kScrollBarExtent;
        case PM_ScrollBarSliderMin: return kScrollThumbMin;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int GameStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
    switch (hint) {
        // A press beside the thumb moves the view there, as a phone's does.
        case SH_ScrollBar_LeftClickAbsolutePosition: return 1;
        default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

void install_game_style() {
    // Without an application object, or with one that has no widgets, there is no style to set.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // Makes repeated calls harmless: a second style would have every widget polished again for
    // nothing.
    if (dynamic_cast<GameStyle*>(QApplication::style())) return;
    // QApplication takes ownership of the style, so it is not kept or freed here.
    QApplication::setStyle(new GameStyle);
}
