#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "common/signal.h"
#include "common/variant.h"

class EnemyPreview;
class QLabel;
class QPushButton;
class TaskCard;
class UiContext;

// The task hall popup (layout ui/tasks/TaskHallPopup): the hall's level with
// its upgrade, the pool against its capacity and the posted tasks, battle
// tasks first. It reads and commands TaskHallManager directly and assigns no
// one. Redraws asked for within one frame are done once, at its end; the
// cards are kept and bound again, never rebuilt.
class TaskHallPopup : public QWidget {
    Q_OBJECT
public:
    explicit TaskHallPopup(UiContext& ctx, QWidget* parent = nullptr);
    ~TaskHallPopup() override;
    // Made from its layout, subscribed and drawn; nullptr (with a warning)
    // when the layout cannot be loaded.
    static TaskHallPopup* create(UiContext& ctx, QWidget* parent);

    // Reads the cache and redraws now.
    void refresh();
    // One refresh at the end of this frame, however often it is asked for.
    void request_refresh();
    EnemyPreview* open_enemy_preview(const Variant& task);
    // The card's state: waiting for a disciple, under way with the months
    // left, or waiting for settlement.
    QString state_text(const Variant& task) const;

    const Variant& cached_task_pool() const { return _cached_task_pool; }
    std::int64_t cached_hall_level() const { return _cached_hall_level; }
    std::int64_t cached_store_max() const { return _cached_store_max; }
    // The cards in list order that show a task now.
    QList<TaskCard*> shown_cards() const;
    QLabel* empty_hint() const;
    bool listens_to_tasks() const { return _task_signal_connected; }
    bool listens_to_months() const { return _time_signal_connected; }

Q_SIGNALS:
    void close_requested();
    void view_data_refresh();

private:
    void _setup();
    void _read_cache();
    void _redraw();
    void _redraw_hall_info();
    void _redraw_task_list();
    void _on_upgrade_pressed();
    void _on_abandon_pressed(const QString& task_id);

    UiContext& _ctx;
    Variant _cached_task_pool = Variant::array();
    std::int64_t _cached_hall_level = 1;
    std::int64_t _cached_store_max = 10;
    bool _task_signal_connected = false;
    bool _time_signal_connected = false;
    bool _refresh_pending = false;

    // Where a preview stands: over the hall's rows, below its top bar.
    QPointer<QWidget> _panel;
    QPointer<QWidget> _top_bar;
    QPointer<QLabel> _hall_level_label;
    QPointer<QLabel> _store_label;
    QPointer<QPushButton> _upgrade_btn;
    QPointer<QWidget> _scroll_viewport;
    QPointer<QWidget> _list_box;
    QPointer<QLabel> _empty_hint;
    std::vector<TaskCard*> _cards;
    int _shown = 0;
    ScopedConnection _task_connection;
    ScopedConnection _time_connection;
};
