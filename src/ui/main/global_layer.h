#pragma once

#include <QPointer>
#include <QRegion>
#include <QWidget>

class ToastBar;
class UiContext;

// The main screen's global layer (Layer_GlobalUI): the status bar, the
// top-right buttons, the sect-name capsule and the toast bar, drawn above the
// pages across the whole screen. It must not take the presses meant for the
// pages: its mask keeps only its controls and the toasts on screen, and a
// press on a toast (which takes no input) goes on to whatever lies beneath.
class GlobalLayer : public QWidget {
    Q_OBJECT
public:
    explicit GlobalLayer(UiContext& ctx, QWidget* parent = nullptr);

    // The bar whose toasts the mask follows; it is stretched over the layer
    // in front of everything else on it.
    void set_toast_bar(ToastBar* bar);
    // The region the layer keeps (its mask), in its own coordinates.
    QRegion kept_region() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void watch(QObject* child);
    void update_mask();
    // The widget under the global point once this layer is looked through.
    QWidget* widget_beneath(const QPointF& global) const;
    void forward(QMouseEvent* event, QWidget* target);

    QPointer<ToastBar> _toast_bar;
    // The widget a forwarded press went to; its move and release follow it.
    QPointer<QWidget> _press_target;
};
