#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Sizes panel to at most max_width × max_height, leaving at least free_width
// across and free_height down of popup uncovered, and centres it in popup.
// Nothing for a null panel.
void fit_panel_in(const QWidget* popup, QWidget* panel, int max_width, int max_height, int free_width,
                  int free_height);

// Watches a popup made of a dimming mask and a panel over it: a press on the
// mask (left button or touch) calls on_mask_press and goes no further, and
// the panel is moved to the popup's middle whenever the popup is resized.
// Lives as a child of the popup; mask or panel may be null.
class PanelFrame : public QObject {
public:
    PanelFrame(QWidget* popup, QWidget* mask, QWidget* panel, std::function<void()> on_mask_press);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _popup;
    QPointer<QWidget> _mask;
    QPointer<QWidget> _panel;
    std::function<void()> _on_mask_press;
};
