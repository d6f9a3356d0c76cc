#pragma once

#include <QPointF>
#include <QSize>
#include <QWidget>

class ScreenPlatform;
class UiContext;

// The toolkit's popup window: shown centred in its parent at a fixed size
// (and centred again when the parent is resized), optionally told about
// presses outside it. enter_tree() runs once, the first time the popup has a
// parent (set after construction) or is shown, whichever comes first.
class PopupWindow : public QWidget {
    Q_OBJECT
public:
    explicit PopupWindow(UiContext& ctx, QWidget* parent = nullptr);

    // Fixes minimum and maximum size to `size`, centres in the parent, shows
    // and raises.
    void popup_centered(QSize size);
    // Centres at the current size.
    void recentre();
    // Cuts a popup taller than cap to cap (its width stays) and recentres.
    void cap_height(int cap);
    // min(0.6 × the visible screen height, max_px); the platform answers 600
    // without a screen.
    static int height_cap(const ScreenPlatform& platform, int max_px);

    // When on, a press anywhere outside the shown popup raises
    // outside_pressed (the press itself goes on to its receiver).
    void set_close_on_outside_press(bool on);
    bool close_on_outside_press() const { return _outside; }
    bool entered_tree() const { return _entered; }

Q_SIGNALS:
    void outside_pressed();

protected:
    virtual void enter_tree() {}
    UiContext& ctx() const { return _ctx; }
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void maybe_enter_tree();
    void watch_parent();
    UiContext& _ctx;
    QWidget* _watched_parent = nullptr;
    bool _entered = false;
    bool _outside = false;
    quint64 _last_press_time = 0;
    QPointF _last_press_pos;
};
