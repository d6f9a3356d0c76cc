#pragma once

#include <QWidget>

class UiContext;

// A black rectangle at 50 % opacity that takes every press, so nothing
// beneath the popup that owns it can be pressed; a press on it does nothing
// else. Kept stretched over its parent.
class FullMask : public QWidget {
    Q_OBJECT
public:
    explicit FullMask(UiContext& ctx, QWidget* parent = nullptr);
    explicit FullMask(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
};
