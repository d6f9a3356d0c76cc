#pragma once

#include <QGraphicsView>
#include <QPoint>
#include <QPointF>
#include <QMargins>
#include <QPointer>
#include <QRect>

#include <memory>

class QGraphicsProxyWidget;
class QImage;
class QGraphicsScene;

// How a fit factor is carried out. Qt's painter does not scale below a
// device pixel ratio of 1, so QT_SCALE_FACTOR serves factors of 1 and more
// (sharp text); a smaller factor shows the canvas through CanvasView.
struct CanvasFit {
    double qt_scale = 1.0;    // QT_SCALE_FACTOR
    double view_scale = 1.0;  // the view's transform; 1: no view
};
CanvasFit split_canvas_fit(double factor);

// The 720 × 1280 canvas scaled below 1: the canvas widget inside a proxy in a
// scene, shown by a frameless view without scroll bars. The proxy paints the
// canvas at its own size into a picture that the view draws scaled:
// graphics effects (shadows, fades) paint wrong under a scaled painter and
// right this way.
// The view maps presses, the wheel and touches back to the canvas, and
// windows that canvas controls open (drop-down lists) embed as proxies of
// their own, scaled with it.
//
// The canvas stays its owner's: the view hands it back when it goes.
class CanvasView final : public QGraphicsView {
    Q_OBJECT
public:
    // canvas: a parentless widget, not yet shown.
    CanvasView(QWidget& canvas, double scale, QWidget* parent = nullptr);
    ~CanvasView() override;
    CanvasView(const CanvasView&) = delete;
    CanvasView& operator=(const CanvasView&) = delete;

    double scale() const { return _scale; }
    // Rescales and resizes the view to the canvas at that scale.
    void set_scale(double scale);

    QGraphicsProxyWidget* proxy() const { return _proxy; }
    // The canvas-sized picture the canvas paints into before the view
    // scales it; made with the view, so that the start-up can page it in.
    QImage& canvas_picture();

    // The view's own (device-independent) point over a canvas point.
    QPoint to_view(QPointF canvas_point) const;

private:
    QPointer<QWidget> _canvas;
    QGraphicsScene* _scene;
    QGraphicsProxyWidget* _proxy;
    double _scale = 1.0;
};

// The window the player sees: the canvas itself at a view scale of 1 (Qt
// scales it by QT_SCALE_FACTOR), or a CanvasView of it below. It opens at
// the top left of its screen's available area; when the window
// manager's frame then proves larger than the fit allowed for, a view
// shrinks to fit the whole window, frame included.
class CanvasHost final : public QObject {
    Q_OBJECT
public:
    CanvasHost(QWidget& canvas, double view_scale);
    ~CanvasHost() override;
    CanvasHost(const CanvasHost&) = delete;
    CanvasHost& operator=(const CanvasHost&) = delete;

    // The top-level window.
    QWidget& window() const;
    // nullptr at a view scale of 1.
    CanvasView* view() const { return _view.get(); }
    double view_scale() const;

    void show();
    // The top-level window's own point over a canvas point.
    QPoint to_window(QPointF canvas_point) const;

    // Places the window in the available area and, for a view, fits it with
    // its frame (margins in the window system's logical pixels) into it.
    void fit_into(const QRect& available, const QMargins& frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& _canvas;
    std::unique_ptr<CanvasView> _view;
    QMargins _fitted_frame;
};
