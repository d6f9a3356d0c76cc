#pragma once

#include <QPointer>
#include <QWidget>

class UiContext;

// A black veil at 50 % opacity (C_MODAL_BACKDROP) that takes every press, so
// nothing beneath the popup that owns it can be pressed; a press on it does
// nothing else. Kept stretched over its parent.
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

// The dimmed backdrop of a modal popup that does not cover its parent (a
// confirm box): a FullMask over the popup's parent, kept directly beneath the
// popup, shown while the popup is shown and gone with it. The page, and any
// popup beneath, is veiled and cannot be pressed.
class ModalBackdrop : public FullMask {
    Q_OBJECT
public:
    // The popup's backdrop, made on the first call. Nothing (nullptr) for a
    // popup without a parent, and for one in a PopupLayer: the layer veils
    // what lies beneath its top popup itself.
    static ModalBackdrop* attach(QWidget* popup);
    static ModalBackdrop* of(const QWidget* popup);
    QWidget* popup() const { return _popup; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ModalBackdrop(QWidget* popup);
    void follow();
    QPointer<QWidget> _popup;
};
