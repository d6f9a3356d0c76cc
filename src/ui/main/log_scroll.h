#pragma once

// The core's headers before Qt's: its Signal has members named like Qt's
// keyword macros.
#include "common/color.h"
#include "common/signal.h"
#include "managers/log_view.h"

#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QTextCursor>

#include <cstdint>
#include <deque>
#include <string>

class QPushButton;
class UiContext;

// The running chronicle at the bottom of the main screen (log_scroll in the
// main layout): every entry of the event log as one coloured line with its
// game date, filtered by a tab (all or one kind) and two masks (hide task or
// disciple lines). It registers itself with LogManager when it first shows
// and withdraws when it goes. Its buttons are found in the log panel, its
// parent: LogBg, and LogVBox/LogTabBar with the tabs, masks and clear button.
class LogScroll : public QTextBrowser, public LogView {
    Q_OBJECT
public:
    static constexpr const char* LOG_TYPE_SYSTEM = "system";
    static constexpr const char* LOG_TYPE_TASK = "task";
    static constexpr const char* LOG_TYPE_DISCIPLE = "disciple";
    enum Tab { TAB_ALL = 0, TAB_SYSTEM = 1, TAB_TASK = 2, TAB_DISCIPLE = 3 };
    static constexpr std::size_t MAX_CACHE_SIZE = 300;
    static constexpr double MAX_HEIGHT_RATIO = 0.4;
    static constexpr double MIN_HEIGHT = 120.0;
    // Lines of deliveries laid out into the text in one frame; more wait for
    // the next frames.
    // A month of a large sect brings near a hundred lines at once, and each
    // costs its shaping: spread, they keep the month's frame in budget.
    static constexpr std::size_t LINES_PER_FRAME = 16;

    struct Entry {
        std::int64_t month = 0;
        std::string text;
        Color color;
        std::string log_type;
    };

    explicit LogScroll(UiContext& ctx, QWidget* parent = nullptr);
    ~LogScroll() override;

    void add_log(std::int64_t total_months, const std::string& event_text, const Color& text_color,
                 const std::string& log_type) override;
    // A delivery's lines go into the text together: the lines that left the
    // cache in one cut, the new ones in one edit, each laid out once.
    void begin_batch() override;
    void end_batch() override;

    // Tab and mask presses, as the buttons make them.
    void select_tab(int tab);
    void toggle_mask(const std::string& log_type);
    void clear_log();

    int current_filter_tab() const { return _current_filter_tab; }
    bool task_masked() const { return log_mask.task; }
    bool disciple_masked() const { return log_mask.disciple; }
    const std::deque<Entry>& log_cache() const { return _log_cache; }
    // Whether the text holds every cached entry that passes the filter.
    bool caught_up() const { return _pending_new == 0 && _pending_drop == 0; }
    // The line of one entry: "%d年%d月：" and its text.
    static QString line_text(const Entry& entry);
    // max(MIN_HEIGHT, MAX_HEIGHT_RATIO × the visible screen height).
    int target_height() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void enter_tree();
    bool passes(const Entry& entry) const;
    // The text catches up with the cache: drops the lines of the entries
    // that left it, appends those that came (spread: LINES_PER_FRAME a frame,
    // the rest at the next frames), then scrolls at the frame's end.
    void apply_pending(bool spread = true);
    void lay_out_rest_next_frame();
    void append_line(QTextCursor& cursor, const Entry& entry);
    void redraw();
    void scroll_to_end_at_frame_end();
    void apply_height_rule();
    void style_tabs();
    void style_masks();

    UiContext& _ctx;
    std::deque<Entry> _log_cache;
    int _current_filter_tab = TAB_ALL;
    // Kinds hidden from every tab; both shown at start.
    struct LogMask {
        bool task = false;
        bool disciple = false;
    } log_mask;
    // Lines now in the document, one per entry that passed the filter.
    std::size_t _shown_lines = 0;
    // What the text still lacks: the newest cached entries not yet in it (shown
    // or not) and the lines at its top whose entries have left the cache.
    std::size_t _pending_new = 0;
    std::size_t _pending_drop = 0;
    bool _batching = false;
    bool _entered = false;
    bool _registered = false;
    bool _scroll_queued = false;
    bool _rest_queued = false;
    // The frame (by the frames ended before it) whose share is being laid
    // out, and how many lines of it are in.
    std::int64_t _share_frame = -1;
    std::size_t _share_laid = 0;
    bool _dragging = false;
    double _drag_from_y = 0.0;
    int _drag_from_value = 0;
    // The display's change notice (its size or safe area).
    ScopedConnection _display_connection;
    QPointer<QPushButton> _tabs[4];
    QPointer<QPushButton> _mask_task_button;
    QPointer<QPushButton> _mask_disciple_button;
};
