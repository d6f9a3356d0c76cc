#include "ui/platform/canvas_view.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "common/warning.h"
#include "ui/platform/display_fit.h"

namespace {

// The proxy of the canvas. Qt's own proxy paints the canvas with the
// scene's painter, and a widget with a graphics effect (a card's shadow, a
// fade) then sets its clip in the wrong place: it paints over its parents'
// edges (a card past the end of its scrolling list) or, under a scaled
// painter, loses its frame. Painted onto a picture of its own, as a window's
// backing store is, the canvas draws as it does at factor 1; the view draws
// that picture scaled, and it is the only copy of the canvas the view keeps.
class CanvasProxy final : public QGraphicsProxyWidget {
public:
    explicit CanvasProxy(QSize canvas_size) : _picture(canvas_size, QImage::Format_RGB32) {
        // The view hands over the part it draws (the bounding box of what
        // changed, its clip the parts themselves) in canvas pixels.
        setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    }

    QImage& picture() { return _picture; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
        QWidget* canvas = widget();
        if (!canvas) return;
        const QRect exposed = (option->exposedRect & rect()).toAlignedRect();
        if (exposed.isEmpty()) return;
        // A month changes the top bar, a list and the log, far apart: only
        // those parts are painted again.
        QRegion parts(exposed);
        if (painter->hasClipping()) parts &= painter->clipRegion();
        if (parts.isEmpty()) return;
        if (_picture.size() != size().toSize()) {
            _picture = QImage(size().toSize(), QImage::Format_RGB32);
        }
        // At the same place in a canvas-sized picture.
        canvas->render(&_picture, parts.boundingRect().topLeft(), parts,
                       QWidget::DrawWindowBackground | QWidget::DrawChildren);
        // The painter's clip keeps the scaling to the parts drawn again.
        painter->drawImage(QPointF(0, 0), _picture);
    }

private:
    QImage _picture;
};

}  // namespace

CanvasFit split_canvas_fit(double factor) {
    if (!(factor > 0.0)) return {};
    if (factor >= 1.0) return CanvasFit{factor, 1.0};
    return CanvasFit{1.0, factor};
}

CanvasView::CanvasView(QWidget& canvas, double scale, QWidget* parent)
    : QGraphicsView(parent), _canvas(&canvas), _scene(new QGraphicsScene(this)) {
    setWindowTitle(canvas.windowTitle());
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The view only draws the canvas's picture, scaled; the canvas paints with
    // painters of its own.
    setRenderHints(QPainter::SmoothPixmapTransform);
    // The canvas is opaque and fills the scene: nothing to paint beneath it.
    setBackgroundBrush(Qt::NoBrush);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    // Touches reach the canvas's own controls (the sect map's pinch) only
    // when the proxy takes them.
    canvas.setAttribute(Qt::WA_AcceptTouchEvents);
    _proxy = new CanvasProxy(canvas.size());
    _proxy->setWidget(&canvas);
    _scene->addItem(_proxy);
    // No item cache: the proxy's picture is the canvas's one copy. The
    // canvas's lists then scroll nothing in place either: a scroll is drawn
    // again (in place, Qt moved every waiting repaint that touched the list
    // along with it, and a popup's veil that went in the same turn stayed
    // drawn where its repaint was moved off).
    _proxy->setAcceptTouchEvents(true);
    _scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(canvas.size())));
    setScene(_scene);
    // Keys (the back action) go to the canvas's focus control.
    _scene->setFocusItem(_proxy);
    setFocusPolicy(Qt::StrongFocus);
    set_scale(scale);
}

QImage& CanvasView::canvas_picture() { return static_cast<CanvasProxy*>(_proxy)->picture(); }

CanvasView::~CanvasView() {
    // The proxy would free the canvas with the scene; it is its owner's.
    if (_canvas && _proxy->widget() == _canvas) {
        _canvas->hide();
        _proxy->setWidget(nullptr);
    }
}

void CanvasView::set_scale(double scale) {
    _scale = std::clamp(scale, 0.05, 1.0);
    const QSizeF canvas_size = _scene->sceneRect().size();
    // Whole device-independent pixels, and the canvas stretched to fill them
    // exactly: no seam of background at the right or bottom edge.
    const QSize size(std::max(1, int(std::lround(canvas_size.width() * _scale))),
                     std::max(1, int(std::lround(canvas_size.height() * _scale))));
    setTransform(QTransform::fromScale(size.width() / canvas_size.width(), size.height() / canvas_size.height()));
    setFixedSize(size);
}

QPoint CanvasView::to_view(QPointF canvas_point) const { return mapFromScene(canvas_point); }

namespace {
bool fits(QSize inner, QSize outer) { return inner.width() <= outer.width() && inner.height() <= outer.height(); }
}  // namespace

CanvasHost::CanvasHost(QWidget& canvas, double view_scale) : _canvas(canvas) {
    if (view_scale < 1.0) _view = std::make_unique<CanvasView>(canvas, view_scale);
}

CanvasHost::~CanvasHost() = default;

QWidget& CanvasHost::window() const { return _view ? static_cast<QWidget&>(*_view) : _canvas; }

double CanvasHost::view_scale() const { return _view ? _view->scale() : 1.0; }

void CanvasHost::show() {
    QWidget& top = window();
    if (const QScreen* screen = top.screen()) fit_into(screen->availableGeometry(), QMargins());
    // The window manager's frame is known once it has framed the window.
    top.installEventFilter(this);
    top.show();
    if (_view) _view->setFocus();
}

void CanvasHost::fit_into(const QRect& available, const QMargins& frame) {
    QWidget& top = window();
    // A view that fits the area by itself but not with its frame shrinks
    // (only ever shrinks: a frame that shrinks again leaves it be). A scale
    // that never fitted, chosen by hand, stays.
    const QSize room = available.size().shrunkBy(frame);
    if (_view && frame != _fitted_frame && fits(top.size(), available.size()) && !fits(top.size(), room)) {
        const double fit = canvas_fit_factor(room);
        if (fit < _view->scale()) _view->set_scale(fit);
    }
    _fitted_frame = frame;
    // move() places a window's frame: its top left at the area's.
    top.move(available.topLeft());
}

bool CanvasHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window() || (event->type() != QEvent::Move && event->type() != QEvent::Show)) return false;
    QWidget& top = window();
    const QScreen* screen = top.screen();
    if (!screen) return false;
    const QRect outer = top.frameGeometry();
    const QRect inner = top.geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    if (frame == _fitted_frame || frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0) {
        return false;
    }
    const QRect available = screen->availableGeometry();
    if (!_view && fits(top.size(), available.size()) && !fits(top.size().grownBy(frame), available.size())) {
        // Qt's own scale cannot change while the program runs.
        push_warning("[显示] 窗口连边框超出屏幕可用区域");
    }
    fit_into(available, frame);
    return false;
}

QPoint CanvasHost::to_window(QPointF canvas_point) const {
    return _view ? _view->to_view(canvas_point) : canvas_point.toPoint();
}
