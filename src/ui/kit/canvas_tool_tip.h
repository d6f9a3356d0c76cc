#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// Tool tips of the canvas's controls, drawn inside the canvas: Qt's own tip
// is a window of its own, which a scaled view of the canvas cannot embed (it
// would show unscaled beside the canvas) and which wears the light native
// look. One per canvas, owned by the UI context.
class CanvasToolTip : public QObject {
    Q_OBJECT
public:
    explicit CanvasToolTip(QWidget& canvas);
    ~CanvasToolTip() override;

    // The tip shown now, or nullptr.
    QWidget* shown_tip() const;
    // Shows text with its top left near canvas_point, inside the canvas.
    void show_text(const QString& text, QPoint canvas_point);
    void hide_tip();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> _canvas;
    QPointer<QWidget> _tip;
    QPointer<QWidget> _owner;  // whose tip is shown
};
