#include "ui/common/toast_bar.h"

#include "ui/kit/fill_parent.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/screen_platform.h"
#include "ui/kit/tween.h"
#include "ui/kit/ui_context.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_factories.h"

#include <QBoxLayout>
#include <QChildEvent>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsEffect>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

constexpr Color kWhite{1.0, 1.0, 1.0, 1.0};

bool is_colour(const Color& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Paints a toast shifted vertically and faded: its place in the stack stays
// where the container's layout put it while it slides in and out.
//
// The toast is drawn once into a picture, its label's shadow included, and
// the slide only moves and fades that picture: rendering the panel and its
// shadow anew for every frame of a slide was the dearest part of a frame.
// Each step repaints where the toast was and where it now is, not the whole
// room it may slide through. The picture is made again when the panel or a
// control in it changes its size, layout, font, palette or style.
class ToastSlideEffect final : public QGraphicsEffect {
public:
    explicit ToastSlideEffect(QWidget* panel) : QGraphicsEffect(panel), _panel(panel) { watch(panel); }

    void set_offset(double dy) {
        if (dy == _offset) return;
        const QRect before = drawn_rect();
        _offset = dy;
        repaint_between(before);
    }
    void set_opacity(double opacity) {
        // The "back" curve overshoots; opacity cannot.
        opacity = std::clamp(opacity, 0.0, 1.0);
        if (opacity == _opacity) return;
        _opacity = opacity;
        repaint_between(drawn_rect());
    }
    double offset() const { return _offset; }
    double opacity() const { return _opacity; }
    // How many times the toast has been drawn into its picture.
    int renders() const { return _renders; }

    QRectF boundingRectFor(const QRectF& rect) const override {
        return rect.adjusted(0, -ToastBar::SLIDE_DISTANCE - 4, 0, 8);
    }

protected:
    void draw(QPainter* painter) override {
        if (_opacity <= 0.0) return;
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        if (_picture.isNull() || _picture.devicePixelRatio() != ratio) {
            _picture = sourcePixmap(Qt::LogicalCoordinates, &_origin, QGraphicsEffect::NoPad);
            ++_renders;
        }
        painter->save();
        painter->setOpacity(painter->opacity() * _opacity);
        painter->drawPixmap(QPointF(_origin) + QPointF(0.0, _offset), _picture);
        painter->restore();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ChildAdded:
            case QEvent::ChildRemoved:
                // Only a control changes the picture (the panel's timers and
                // tweens are children too).
                if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) {
                    if (event->type() == QEvent::ChildAdded) watch(child);
                    forget_picture();
                }
                break;
            case QEvent::Resize:
            case QEvent::LayoutRequest:
            case QEvent::FontChange:
            case QEvent::PaletteChange:
            case QEvent::StyleChange:
            case QEvent::EnabledChange:
            case QEvent::DynamicPropertyChange:
            case QEvent::Show:
            case QEvent::Hide:
                forget_picture();
                break;
            default:
                break;
        }
        return QGraphicsEffect::eventFilter(watched, event);
    }

private:
    void watch(QObject* object) {
        if (!object || !object->isWidgetType()) return;
        object->installEventFilter(this);
        for (QObject* child : object->children()) watch(child);
    }

    void forget_picture() {
        if (_picture.isNull()) return;
        _picture = QPixmap();
        if (_panel) _panel->update();
    }

    // Where the toast paints now, in the panel's coordinates.
    QRect drawn_rect() const {
        if (!_panel) return {};
        return QRectF(QPointF(0.0, _offset), QSizeF(_panel->size())).toAlignedRect();
    }

    // Repaints what the toast covered before and covers now, in the parent
    // (an update of the panel itself would take the effect's whole room).
    void repaint_between(const QRect& before) {
        if (!_panel) return;
        QWidget* parent = _panel->parentWidget();
        if (!parent) {
            update();
            return;
        }
        QRegion region(before);
        region += drawn_rect();
        parent->update(region.translated(_panel->pos()));
    }

    QPointer<QWidget> _panel;
    QPixmap _picture;
    QPoint _origin;
    double _offset = 0.0;
    double _opacity = 1.0;
    int _renders = 0;
};

ToastSlideEffect* slide_of(const QWidget* panel) {
    return panel ? dynamic_cast<ToastSlideEffect*>(panel->graphicsEffect()) : nullptr;
}

}  // namespace

ToastBar::ToastBar(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

ToastBar::~ToastBar() {
    // The panels go with the bar; their farewells must not reach it.
    for (const auto& panel : _active_items) {
        if (panel) disconnect(panel, nullptr, this, nullptr);
    }
}

QWidget* ToastBar::container() const { return findChild<QWidget*>(QStringLiteral("ToastContainer"), Qt::FindDirectChildrenOnly); }

double ToastBar::top_offset() const {
    return BASE_TOP_OFFSET + std::max(0.0, _ctx.platform.safe_area_top_inset()) + EXTRA_TOP_MARGIN;
}

bool ToastBar::event(QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) enter_tree();
    return QWidget::event(event);
}

void ToastBar::enter_tree() {
    if (_entered || !parentWidget()) return;
    _entered = true;
    if (QWidget* box = container()) {
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The container spans the bar; the stack's offset is its top margin,
        // so a toast sliding in from above its place is never cut off.
        stretch_over_parent(box);
        if (auto* column = qobject_cast<QBoxLayout*>(box->layout())) column->setAlignment(Qt::AlignTop);
    }
    apply_placement();
    _safe_area_connection = ScopedConnection(_ctx.platform.safe_area_changed.connect([this] { apply_placement(); }));
}

void ToastBar::apply_placement() {
    QWidget* box = container();
    if (!box || !box->layout()) return;
    QMargins margins = box->layout()->contentsMargins();
    margins.setTop(int(std::lround(top_offset())));
    box->layout()->setContentsMargins(margins);
    // The toasts on screen move now, not when the event loop next turns.
    box->layout()->activate();
}

void ToastBar::show_toast(const std::string& text, const std::optional<Color>& color) {
    show_toast(QString::fromStdString(text), color);
}

void ToastBar::show_toast(const QString& text, const std::optional<Color>& color) {
    _toast_queue.push_back(Pending{text, color});
    show_next();
}

QList<QWidget*> ToastBar::active_panels() const {
    QList<QWidget*> out;
    for (const auto& panel : _active_items) {
        if (panel) out.push_back(panel);
    }
    return out;
}

double ToastBar::panel_opacity(const QWidget* panel) {
    const ToastSlideEffect* slide = slide_of(panel);
    return slide ? slide->opacity() : 1.0;
}

double ToastBar::panel_offset(const QWidget* panel) {
    const ToastSlideEffect* slide = slide_of(panel);
    return slide ? slide->offset() : 0.0;
}

int ToastBar::panel_renders(const QWidget* panel) {
    const ToastSlideEffect* slide = slide_of(panel);
    return slide ? slide->renders() : 0;
}

QRegion ToastBar::occupied_region() const {
    QRegion region;
    for (const auto& panel : _active_items) {
        if (!panel || panel->isHidden()) continue;
        const QRect place(panel->mapTo(this, QPoint(0, 0)), panel->size());
        region += place.adjusted(0, -SLIDE_DISTANCE - 4, 0, 8);
    }
    return region;
}

void ToastBar::show_next() {
    if (_toast_queue.empty() || int(_active_items.size()) >= MAX_VISIBLE) return;
    QWidget* box = container();
    auto* column = box ? qobject_cast<QBoxLayout*>(box->layout()) : nullptr;
    if (!column) return;
    enter_tree();
    const Pending toast = _toast_queue.front();
    _toast_queue.pop_front();

    QWidget* panel = build_panel(toast);
    column->addWidget(panel, 0, Qt::AlignHCenter);
    _active_items.push_back(panel);
    panel->installEventFilter(this);
    connect(panel, &QObject::destroyed, this, [this, panel] { drop(panel); });
    panel->show();

    auto* slide = new ToastSlideEffect(panel);
    panel->setGraphicsEffect(slide);
    slide->set_offset(-SLIDE_DISTANCE);
    slide->set_opacity(0.0);
    _ctx.frame_end()
        .tween(panel)
        ->method([slide](double v) { slide->set_offset(v); }, -SLIDE_DISTANCE, 0.0, ANIM_DURATION,
                 QEasingCurve::OutBack)
        .method([slide](double v) { slide->set_opacity(v); }, 0.0, 1.0, ANIM_DURATION, QEasingCurve::OutBack)
        .finished([this, panel] { hold(panel); });
    Q_EMIT occupied_changed();
}

QWidget* ToastBar::build_panel(const Pending& toast) {
    auto* panel = new QWidget();
    panel->setObjectName(QStringLiteral("Toast"));
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    StyleBox look = UiStyleManager::create_panel_style();
    look.content_margin = {20, 6, 20, 6};
    set_style_override(panel, StyleSlot::Panel, look);

    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(20, 6, 20, 6);
    auto* label = new QLabel(toast.text, panel);
    label->setObjectName(QStringLiteral("ToastLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = label->font();
    font.setPixelSize(18);
    label->setFont(font);
    const Color colour = toast.color && is_colour(*toast.color) ? *toast.color : kWhite;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, to_qcolor(colour));
    label->setPalette(palette);
    auto* shadow = new QGraphicsDropShadowEffect(label);
    shadow->setBlurRadius(0.0);
    shadow->setOffset(2.0, 2.0);
    shadow->setColor(QColor(0, 0, 0, 204));
    label->setGraphicsEffect(shadow);
    row->addWidget(label);
    return panel;
}

void ToastBar::hold(QWidget* panel) {
    _ctx.frame_end().after(panel, SHOW_DURATION, [this, panel] { slide_out(panel); });
}

void ToastBar::slide_out(QWidget* panel) {
    ToastSlideEffect* slide = slide_of(panel);
    if (!_ctx.frame_end().in_tree(panel) || !slide) {
        drop(panel);
        return;
    }
    _ctx.frame_end()
        .tween(panel)
        ->method([slide](double v) { slide->set_offset(v); }, 0.0, -SLIDE_DISTANCE, ANIM_DURATION,
                 QEasingCurve::InCubic)
        .method([slide](double v) { slide->set_opacity(v); }, 1.0, 0.0, ANIM_DURATION, QEasingCurve::InCubic)
        .finished([this, panel] {
            FrameEnd::free_later(panel);
            drop(panel);
        });
}

void ToastBar::drop(QWidget* panel) {
    const auto before = _active_items.size();
    _active_items.removeIf([panel](const QPointer<QWidget>& p) { return !p || p.data() == panel; });
    if (_active_items.size() == before) return;
    Q_EMIT occupied_changed();
    // Each toast that leaves lets exactly one waiting toast in.
    show_next();
}

bool ToastBar::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            Q_EMIT occupied_changed();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}
