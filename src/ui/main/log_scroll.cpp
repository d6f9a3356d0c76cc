#include "ui/main/log_scroll.h"

#include "managers/log_manager.h"
#include "services.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "data/palette.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/nine_panel.h"
#include "ui/kit/screen_platform.h"
#include "ui/kit/ui_context.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_factories.h"
#include "ui/theme/ui_theme.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/text_look.h"

namespace {


// The top-bar look of a log button in its normal, hover and pressed states.
void set_three_states(QPushButton* btn, const StyleBox& normal, const StyleBox& hover, const StyleBox& pressed,
                      const Color& font_color) {
    set_style_override(btn, StyleSlot::Normal, normal);
    set_style_override(btn, StyleSlot::Hover, hover);
    set_style_override(btn, StyleSlot::Pressed, pressed);
    for (StyleSlot slot : {StyleSlot::Normal, StyleSlot::Hover, StyleSlot::Pressed}) {
        set_font_color_override(btn, slot, font_color);
    }
}

StyleBox blocked_style() {
    StyleBox style = StyleBox::flat();
    FlatStyle* flat = style.as_flat();
    flat->bg_color = UiStyleManager::COLOR_BLOCKED_BG;
    flat->set_border_width_all(2);
    flat->border_color = UiStyleManager::C_SCENE_TASK_BLOCKED_BORDER;
    flat->set_corner_radius_all(4);
    style.content_margin = {14, 5, 14, 5};
    return style;
}

}  // namespace

LogScroll::LogScroll(UiContext& ctx, QWidget* parent) : QTextBrowser(parent), _ctx(ctx) {
    setFrameShape(QFrame::NoFrame);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    // The panel's picture shows through.
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QString());
    setFocusPolicy(Qt::NoFocus);
}

LogScroll::~LogScroll() {
    // The log must stop seeing this view before any of it is gone; the
    // registration is withdrawn only when it is still this view's (a newer
    // main screen may have registered its own already).
    detach_from_log();
    if (!_registered) return;
    if (auto* log = _ctx.services.LogManager.get(); log && !log->has_view()) log->unregister();
}

bool LogScroll::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
            enter_tree();
            break;
        default:
            break;
    }
    return QTextBrowser::event(event);
}

void LogScroll::enter_tree() {
    if (_entered) return;
    _entered = true;
    QWidget* panel = parentWidget();

    if (panel) {
        if (auto* bg = find_control_quiet<NinePanel>(panel, u"LogBg")) bg->set_patch_margins(16, 16, 16, 16);
    }

    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    set_pixel_size(this, 14);
    document()->setDefaultFont(font());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, to_qcolor(UiStyleManager::C_SCENE_LOG_SYSTEM));
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    document()->setDocumentMargin(10);
    // Scrolled by dragging, as on a phone (and by the wheel); no bar over
    // the panel's picture.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    if (panel) {
        static const char16_t* const kTabs[4] = {u"LogVBox/LogTabBar/BtnTabAll", u"LogVBox/LogTabBar/BtnTabSystem",
                                                 u"LogVBox/LogTabBar/BtnTabTask",
                                                 u"LogVBox/LogTabBar/BtnTabDisciple"};
        for (int tab = 0; tab < 4; ++tab) {
            _tabs[tab] = find_control_quiet<QPushButton>(panel, kTabs[tab]);
            if (_tabs[tab]) connect(_tabs[tab], &QPushButton::clicked, this, [this, tab] { select_tab(tab); });
        }
        _mask_task_button = find_control_quiet<QPushButton>(panel, u"LogVBox/LogTabBar/BtnMaskTask");
        _mask_disciple_button = find_control_quiet<QPushButton>(panel, u"LogVBox/LogTabBar/BtnMaskDisciple");
        if (_mask_task_button) {
            connect(_mask_task_button, &QPushButton::clicked, this, [this] { toggle_mask(LOG_TYPE_TASK); });
        }
        if (_mask_disciple_button) {
            connect(_mask_disciple_button, &QPushButton::clicked, this, [this] { toggle_mask(LOG_TYPE_DISCIPLE); });
        }
        auto* clear = find_control_quiet<QPushButton>(panel, u"LogVBox/LogTabBar/BtnClearLog");
        if (clear) connect(clear, &QPushButton::clicked, this, [this] { clear_log(); });

        QList<QPushButton*> all;
        for (const auto& tab : _tabs) all.push_back(tab);
        all << _mask_task_button << _mask_disciple_button << clear;
        for (QPushButton* btn : all) {
            if (!btn) continue;
            set_style_override(btn, StyleSlot::Normal, UiStyleManager::create_top_button_style_normal());
            set_style_override(btn, StyleSlot::Hover, UiStyleManager::create_top_button_style_hover());
            set_style_override(btn, StyleSlot::Pressed, UiStyleManager::create_top_button_style_pressed());
            set_style_override(btn, StyleSlot::Disabled, UiStyleManager::create_top_button_style_disabled());
            set_pixel_size(btn, 12);
        }
    }
    style_tabs();
    style_masks();

    apply_height_rule();
    if (QWidget* top = window()) top->installEventFilter(this);
    _display_connection = ScopedConnection(_ctx.platform.safe_area_changed.connect([this] { apply_height_rule(); }));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { apply_height_rule(); });
    }

    if (auto* log = _ctx.services.LogManager.get()) {
        log->register_view(this);
        _registered = true;
    }
}

int LogScroll::target_height() const {
    return int(std::lround(std::max(MIN_HEIGHT, MAX_HEIGHT_RATIO * _ctx.platform.visible_screen_height())));
}

void LogScroll::apply_height_rule() {
    const int target = target_height();
    setMinimumHeight(target);
    QWidget* panel = parentWidget();
    if (!panel) return;
    if (QLayout* layout = panel->layout()) {
        layout->setAlignment(this, Qt::AlignVCenter);
    } else {
        // Anchored to the panel's bottom edge, growing upward.
        setGeometry(0, panel->height() - target, panel->width(), target);
    }
}

bool LogScroll::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window() && event->type() == QEvent::Resize) apply_height_rule();
    return QTextBrowser::eventFilter(watched, event);
}

void LogScroll::style_tabs() {
    for (int tab = 0; tab < 4; ++tab) {
        QPushButton* btn = _tabs[tab];
        if (!btn) continue;
        if (tab == _current_filter_tab) {
            // The pressed top-bar shape in the theme's one selected-tab look,
            // whose dark gold fill carries the light gold text unoutlined.
            set_outline_size_override(btn, 0);
            _ctx.theme.apply_tab_styles(btn, true, UiStyleManager::create_top_button_style_pressed());
        } else {
            set_outline_size_override(btn, 0);
            set_three_states(btn, UiStyleManager::create_top_button_style_normal(),
                             UiStyleManager::create_top_button_style_hover(),
                             UiStyleManager::create_top_button_style_pressed(),
                             UiStyleManager::C_SCENE_SECT_TAB_INACTIVE);
        }
    }
}

void LogScroll::style_masks() {
    const std::pair<QPushButton*, bool> masks[2] = {{_mask_task_button, log_mask.task},
                                                    {_mask_disciple_button, log_mask.disciple}};
    for (const auto& [btn, on] : masks) {
        if (!btn) continue;
        if (on) {
            const StyleBox blocked = blocked_style();
            set_three_states(btn, blocked, blocked, blocked, UiStyleManager::COLOR_BLOCKED_TEXT);
        } else {
            set_three_states(btn, UiStyleManager::create_top_button_style_normal(),
                             UiStyleManager::create_top_button_style_hover(),
                             UiStyleManager::create_top_button_style_pressed(),
                             UiStyleManager::C_SCENE_SECT_TAB_INACTIVE);
        }
    }
}

void LogScroll::select_tab(int tab) {
    if (tab < TAB_ALL || tab > TAB_DISCIPLE || tab == _current_filter_tab) return;
    _current_filter_tab = tab;
    style_tabs();
    redraw();
}

void LogScroll::toggle_mask(const std::string& log_type) {
    if (log_type == LOG_TYPE_TASK) {
        log_mask.task = !log_mask.task;
    } else if (log_type == LOG_TYPE_DISCIPLE) {
        log_mask.disciple = !log_mask.disciple;
    } else {
        return;
    }
    style_masks();
    redraw();
}

void LogScroll::clear_log() {
    _log_cache.clear();
    redraw();
}

bool LogScroll::passes(const Entry& entry) const {
    const std::string& kind = entry.log_type.empty() ? std::string(LOG_TYPE_SYSTEM) : entry.log_type;
    switch (_current_filter_tab) {
        case TAB_SYSTEM:
            if (kind != LOG_TYPE_SYSTEM) return false;
            break;
        case TAB_TASK:
            if (kind != LOG_TYPE_TASK) return false;
            break;
        case TAB_DISCIPLE:
            if (kind != LOG_TYPE_DISCIPLE) return false;
            break;
        default:
            break;
    }
    if (log_mask.task && kind == LOG_TYPE_TASK) return false;
    if (log_mask.disciple && kind == LOG_TYPE_DISCIPLE) return false;
    return true;
}

QString LogScroll::line_text(const Entry& entry) {
    const std::int64_t year = entry.month / 12 + 1;
    const std::int64_t month = entry.month % 12 + 1;
    return QStringLiteral("%1年%2月：").arg(year).arg(month) + QString::fromStdString(entry.text);
}

void LogScroll::add_log(std::int64_t total_months, const std::string& event_text, const Color& text_color,
                        const std::string& log_type) {
    _log_cache.push_back(Entry{total_months, event_text, text_color, log_type});
    ++_pending_new;
    if (_log_cache.size() > MAX_CACHE_SIZE) {
        // The oldest goes; its line goes with it when it is in the text. One
        // that came in this same batch never reaches the text.
        if (_pending_new == _log_cache.size()) {
            --_pending_new;
        } else if (passes(_log_cache.front())) {
            ++_pending_drop;
        }
        _log_cache.pop_front();
    }
    // A line added on its own, outside a delivery, shows at once.
    if (!_batching) apply_pending(false);
}

void LogScroll::begin_batch() { _batching = true; }

// A delivery made inside a frame goes into the text from the next frame on:
// the frame it came in may well carry a month, as the disciple list's redraw
// knows too.
void LogScroll::end_batch() {
    if (!_batching) return;
    _batching = false;
    if (_ctx.services.game_loop.in_frame()) {
        lay_out_rest_next_frame();
        return;
    }
    apply_pending();
}

// Every edit of the text lays out what it touched, and a cut at the top moves
// all below it: one cut and one edit per share, rather than one of each per
// line, is what keeps a month's burst of lines cheap.
void LogScroll::apply_pending(bool spread) {
    if (_pending_drop == 0 && _pending_new == 0) return;
    const std::size_t drop = std::min(_pending_drop, _shown_lines);
    if (drop > 0) {
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::Start);
        if (drop < _shown_lines) {
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, int(drop));
        } else {
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
        _shown_lines -= drop;
    }
    _pending_drop = 0;
    if (_pending_new > 0) {
        // The oldest waiting entries first: the text stays in the cache's
        // order, and the waiting ones are always the cache's newest.
        if (_ctx.frame_end().frames_run() != _share_frame) {
            _share_frame = _ctx.frame_end().frames_run();
            _share_laid = 0;
        }
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        std::size_t i = _log_cache.size() - std::min(_pending_new, _log_cache.size());
        for (; i < _log_cache.size() && (!spread || _share_laid < LINES_PER_FRAME); ++i) {
            if (!passes(_log_cache[i])) continue;
            append_line(cursor, _log_cache[i]);
            ++_share_laid;
        }
        cursor.endEditBlock();
        _pending_new = _log_cache.size() - i;
    }
    if (_pending_new > 0) lay_out_rest_next_frame();
    scroll_to_end_at_frame_end();
}

void LogScroll::lay_out_rest_next_frame() {
    if (_rest_queued) return;
    _rest_queued = true;
    _ctx.frame_end().next_frame(this, [this] {
        _rest_queued = false;
        if (!_batching) apply_pending();
    });
}

// The entry's text goes in as text, never as markup: a name with "<" or "&"
// and bracketed words such as "[弟子死亡]" show as written. Only the colour
// tags that the managers put around a line's label (the task results'
// "[任务成功]") colour their part; the tags themselves are not shown.
void LogScroll::append_line(QTextCursor& cursor, const Entry& entry) {
    if (_shown_lines > 0) cursor.insertBlock();
    Color opaque = entry.color;
    opaque.a = 1.0;
    const QColor line_color = to_qcolor(opaque);
    for (const ColorRun& run : split_color_tags(line_text(entry))) {
        QTextCharFormat format;
        QColor color = run.color.isValid() ? run.color : line_color;
        color.setAlpha(255);
        format.setForeground(color);
        cursor.insertText(run.text, format);
    }
    // The document lays a line out once and by default drops its shaped
    // glyphs, so every repaint of the log (each month scrolls it) shaped all
    // lines in view again; a line keeps them now, and the cache is bounded.
    if (QTextLayout* layout = cursor.block().layout()) layout->setCacheEnabled(true);
    ++_shown_lines;
}

void LogScroll::redraw() {
    document()->clear();
    _shown_lines = 0;
    _pending_drop = 0;
    _pending_new = 0;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (const Entry& entry : _log_cache) {
        if (passes(entry)) append_line(cursor, entry);
    }
    cursor.endEditBlock();
    scroll_to_end_at_frame_end();
}

// A drag moves the text with the pointer. Done by hand: QScroller's gesture
// recogniser outlives every view that grabs one.
void LogScroll::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        _drag_from_y = event->position().y();
        _drag_from_value = verticalScrollBar()->value();
        _dragging = true;
    }
    event->accept();
}

void LogScroll::mouseMoveEvent(QMouseEvent* event) {
    if (_dragging && (event->buttons() & Qt::LeftButton)) {
        verticalScrollBar()->setValue(_drag_from_value - int(std::lround(event->position().y() - _drag_from_y)));
    }
    event->accept();
}

void LogScroll::mouseReleaseEvent(QMouseEvent* event) {
    _dragging = false;
    event->accept();
}

// The lines that arrive in a frame show at its end, scrolled to the end, so
// that the log scrolls once for all of them. Its repaint is never held back:
// a held viewport shows blank wherever anything over or under it repaints.
void LogScroll::scroll_to_end_at_frame_end() {
    if (_scroll_queued) return;
    _scroll_queued = true;
    _ctx.frame_end().defer(this, [this] {
        _scroll_queued = false;
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    });
}
