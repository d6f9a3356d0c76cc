#pragma once

// The core's headers before Qt's: its Signal has members named like Qt's
// keyword macros.
#include "common/color.h"
#include "common/signal.h"

#include <QList>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <deque>
#include <optional>
#include <string>

class UiContext;

// Short notices floating near the top of the main screen (layout
// ui/common/ToastBar). At most MAX_VISIBLE are on screen, stacked top down in
// ToastContainer in the order they were raised; the rest wait. Each slides in,
// holds, slides out, and lets the next waiting one in. The bar takes no
// pointer input: its own layer passes presses on a toast to whatever lies
// beneath (GlobalLayer).
class ToastBar : public QWidget {
    Q_OBJECT
public:
    // Seconds a toast stays fully shown, and the length of each slide.
    static constexpr double SHOW_DURATION = 3.0;
    static constexpr double ANIM_DURATION = 0.4;
    static constexpr int MAX_VISIBLE = 3;
    // The stack's distance from the top of the safe area, plus a margin.
    static constexpr double BASE_TOP_OFFSET = 130.0;
    static constexpr double EXTRA_TOP_MARGIN = 16.0;
    // How far a toast travels while it slides in or out.
    static constexpr int SLIDE_DISTANCE = 30;

    explicit ToastBar(UiContext& ctx, QWidget* parent = nullptr);
    ~ToastBar() override;

    // Queues one notice and shows it at once while fewer than MAX_VISIBLE
    // are on screen. A colour with a component that is not a finite number
    // is no colour: the toast shows in white.
    void show_toast(const std::string& text, const std::optional<Color>& color);
    void show_toast(const QString& text, const std::optional<Color>& color);

    // The toast panels on screen, oldest first (a fading one included).
    QList<QWidget*> active_panels() const;
    int active_count() const { return int(_active_items.size()); }
    int queued_count() const { return int(_toast_queue.size()); }
    // BASE_TOP_OFFSET + the safe area's top inset (never negative) +
    // EXTRA_TOP_MARGIN.
    double top_offset() const;
    // How a toast panel shows now: its opacity (0 to 1) and how far above
    // its place it is drawn (0 in place, negative above).
    static double panel_opacity(const QWidget* panel);
    static double panel_offset(const QWidget* panel);
    // How many times a toast panel has been drawn, shadow and all, into the
    // picture that its slide moves and fades.
    static int panel_renders(const QWidget* panel);
    // Where the toasts on screen paint, with room for their slide, in the
    // bar's coordinates; empty with none.
    QRegion occupied_region() const;

Q_SIGNALS:
    // The occupied region may have changed.
    void occupied_changed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pending {
        QString text;
        std::optional<Color> color;
    };
    QWidget* container() const;
    void enter_tree();
    void apply_placement();
    void show_next();
    QWidget* build_panel(const Pending& toast);
    void hold(QWidget* panel);
    void slide_out(QWidget* panel);
    void drop(QWidget* panel);

    UiContext& _ctx;
    std::deque<Pending> _toast_queue;
    QList<QPointer<QWidget>> _active_items;
    bool _entered = false;
    ScopedConnection _safe_area_connection;
};
