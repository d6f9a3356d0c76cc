/*
 * Shows the task hall: its level, how full it is, the upgrade button and the list of tasks. Data
 * takes one path: signals from the hall or the clock ask for a refresh, which runs once at the end
 * of the frame, reads the hall into the cached fields and redraws from them. Presses go the other
 * way, straight to the hall service, and leave the fields here alone. The controls come from a
 * loaded form, so _setup has to run after loading and before any redraw that should show
 * something.
 */
#include "ui/tasks/task_hall_popup.h"

#include "common/tool_utils.h"
#include "data/game_data_tasks.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/resource_manager.h"
#include "managers/task_hall_manager.h"
#include "services.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

#include <algorithm>
#include <fmt/printf.h>

#include "ui/common/top_bar_popup.h"
#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/text_look.h"
#include "ui/kit/subscriptions.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/sect/building_popup_room.h"
#include "ui/tasks/enemy_preview.h"
#include "ui/tasks/task_card.h"
#include "ui/theme/style_box.h"
#include "ui/theme/ui_theme.h"

using ToolUtils::get_dict_int;
using ToolUtils::get_dict_string;

namespace {

const QString kTag = QStringLiteral("TaskHallPopup");

// A record without a type is taken for a chore and so sorts after the battles.
bool is_battle(const Variant& t) { return get_dict_string(t, "task_type", GameData::TASK_TYPE_ZAYI) == GameData::TASK_TYPE_BATTLE; }

}  // namespace

TaskHallPopup::TaskHallPopup(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

QLabel* TaskHallPopup::empty_hint() const { return _empty_hint; }

TaskHallPopup::~TaskHallPopup() {
    // The viewport still exists here, because QWidget deletes its children only after this body
    // has run.
    if (_scroll_viewport) QScroller::ungrabGesture(_scroll_viewport);
    // The connected lambdas hold this popup's bare pointer; a signal arriving after its death
    // would call into freed memory.
    _task_connection.disconnect();
    _time_connection.disconnect();
}

TaskHallPopup* TaskHallPopup::create(UiContext& ctx, QWidget* parent) {
    auto* popup = ctx.loader().load_as<TaskHallPopup>(QStringLiteral("ui/tasks/TaskHallPopup"), parent, kTag);
    // _setup looks up controls that the loader creates, so it can't run in the constructor. If
    // loading fails, the caller gets null.
    if (popup) popup->_setup();
    return popup;
}

void TaskHallPopup::_setup() {
    const TopBarFrame frame = bind_top_bar_frame(_ctx, this, kTag, [this] { Q_EMIT close_requested(); });
    keep_building_panel_placed(this, frame.panel);
    _panel = frame.panel;
    _top_bar = find_control<QWidget>(this, top_bar_content_path(u"TopBar"), kTag);
    _hall_level_label = find_control<QLabel>(this, top_bar_content_path(u"HallInfoRow/HallLevelLabel"), kTag);
    _store_label = find_control<QLabel>(this, top_bar_content_path(u"HallInfoRow/StoreLabel"), kTag);
    _upgrade_btn = find_control<QPushButton>(this, top_bar_content_path(u"HallInfoRow/UpgradeBtn"), kTag);
    set_text_look(_hall_level_label, UiStyleManager::C_SEM_TEXT_TITLE, 19);
    set_text_look(_store_label, UiStyleManager::C_SCENE_STORE_NORMAL, 18);
    make_plain(_hall_level_label);
    make_plain(_store_label);
    _ctx.theme.apply_top_button_styles(_upgrade_btn);
    if (_upgrade_btn) {
        QFont font = _upgrade_btn->font();
        font.setPixelSize(TOP_BAR_BUTTON_PX);
        _upgrade_btn->setFont(font);
        connect(_upgrade_btn, &QPushButton::clicked, this, [this] { _on_upgrade_pressed(); });
    }

    if (auto* scroll = find_control<QScrollArea>(this, top_bar_content_path(u"TaskScroll"), kTag)) {
        scroll->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        // Kept for the destructor, which has to release the gesture grabbed here.
        _scroll_viewport = scroll->viewport();
        QScroller::grabGesture(_scroll_viewport, QScroller::TouchGesture);
    }
    _list_box = find_control<QWidget>(this, top_bar_content_path(u"TaskScroll/TaskListVBox"), kTag);
    if (_list_box) {
        _list_box->setAutoFillBackground(false);
        // The casts to QVBoxLayout below and in _redraw_task_list rely on this: a layout that
        // comes with the form must be a vertical box.
        if (!_list_box->layout()) new QVBoxLayout(_list_box);
        _empty_hint = new PlainLabel(QStringLiteral("暂无任务，请等待下月刷新"), _list_box);
        _empty_hint->setObjectName(QStringLiteral("EmptyHint"));
        _empty_hint->setAlignment(Qt::AlignCenter);
        _empty_hint->setMinimumHeight(80);
        set_text_look(_empty_hint, UiStyleManager::C_SCENE_EMPTY_HINT, 17);
        _list_box->layout()->addWidget(_empty_hint);
        // The stretch at the end takes up the spare height, so a few cards stay at the top instead
        // of spreading out.
        static_cast<QVBoxLayout*>(_list_box->layout())->addStretch(1);
    }

    if (TaskHallManagerBase* hall = _ctx.services.TaskHallManager.get(); hall && !_task_signal_connected) {
        subscribe_once(_task_connection, hall->task_updated.connect([this] { request_refresh(); }));
        _task_signal_connected = true;
    }
    if (GameTimeManagerBase* clock = _ctx.services.GameTimeManager.get(); clock && !_time_signal_connected) {
        subscribe_once(_time_connection,
                       clock->month_changed.connect([this](std::int64_t, double) { request_refresh(); }));
        _time_signal_connected = true;
    }
    // Called directly and not deferred, so the popup is already filled when create returns.
    refresh();
}

void TaskHallPopup::refresh() {
    // Cleared before the work, so a change reported while redrawing can ask for another refresh
    // instead of being dropped.
    _refresh_pending = false;
    _read_cache();
    _redraw();
}

void TaskHallPopup::request_refresh() {
    // Merges the signals of one frame: a month change with three task updates leads to one redraw,
    // not four.
    if (_refresh_pending) return;
    _refresh_pending = true;
    _ctx.frame_end().defer(this, [this] {
        // If refresh was called directly in the meantime, the flag is down and the deferred call
        // has nothing left to do.
        if (_refresh_pending) refresh();
    });
}

void TaskHallPopup::_read_cache() {
    TaskHallManagerBase* hall = _ctx.services.TaskHallManager.get();
    // Without the service the cached values stay as they were, and the redraw shows those.
    if (!hall) return;
    _cached_task_pool = hall->get_task_pool();
    // Anything but an array becomes an empty one, so the size and the loops below can rely on it.
    if (!_cached_task_pool.is_array()) _cached_task_pool = Variant::array();
    _cached_hall_level = hall->get_hall_level();
    _cached_store_max = hall->get_store_max();
}

void TaskHallPopup::_redraw() {
    _redraw_hall_info();
    _redraw_task_list();
    Q_EMIT view_data_refresh();
}

void TaskHallPopup::_redraw_hall_info() {
    if (_hall_level_label) {
        _hall_level_label->setText(QString::fromStdString(fmt::sprintf("任务堂 Lv.%d", _cached_hall_level)));
    }
    if (_store_label) {
        const auto held = static_cast<std::int64_t>(_cached_task_pool.size());
        _store_label->setText(QString::fromStdString(fmt::sprintf("%d / %d", held, _cached_store_max)));
        // A hall holding as many tasks as its limit, say 10 of 10, already shows the full colour.
        set_text_look(_store_label, held >= _cached_store_max ? UiStyleManager::C_SCENE_STORE_FULL : UiStyleManager::C_SCENE_STORE_NORMAL,
                 18);
    }
    if (!_upgrade_btn) return;
    // Stops here at the top level, so the hall isn't asked for the cost of a level beyond it.
    if (_cached_hall_level >= GameData::TASK_HALL_MAX_LEVEL) {
        _upgrade_btn->setText(QStringLiteral("已满级"));
        _upgrade_btn->setEnabled(false);
        return;
    }
    TaskHallManagerBase* hall = _ctx.services.TaskHallManager.get();
    // The cost is that of the next level: at level 3 it asks for level 4.
    const std::int64_t cost = hall ? hall->get_upgrade_cost(_cached_hall_level + 1) : 0;
    _upgrade_btn->setText(QString::fromStdString(fmt::sprintf("升级（%d灵石）", cost)));
    ResourceManagerBase* res = _ctx.services.ResourceManager.get();
    // Without a resource service the button stays enabled, and the decision is left to
    // upgrade_hall.
    _upgrade_btn->setEnabled(!res || res->get_ling_shi() >= cost);
}

void TaskHallPopup::_redraw_task_list() {
    if (!_list_box) return;
    // Pointers into the cached pool, which spare copying the records. They hold only while the
    // pool isn't replaced, so they must not outlive this call.
    std::vector<const Variant*> order;
    order.reserve(_cached_task_pool.size());
    for (const Variant& t : _cached_task_pool) {
        if (t.is_object() && !t.empty()) order.push_back(&t);
    }
    // Battle tasks first; within each group the higher realm first.
    std::stable_sort(order.begin(), order.end(), [](const Variant* a, const Variant* b) {
        const bool ba = is_battle(*a), bb = is_battle(*b);
        // A chore of realm 5 and battles of realm 1 and 3 come out as battle 3, battle 1, chore 5.
        // The sort is stable, so equal tasks keep the pool's order.
        if (ba != bb) return ba;
        return get_dict_int(*a, "realm_req", 0) > get_dict_int(*b, "realm_req", 0);
    });

    auto* box = static_cast<QVBoxLayout*>(_list_box->layout());
    // Cards are added when there are too few and never removed. Going from five tasks to three
    // makes no widget: the first three cards are bound again and the other two hidden.
    while (_cards.size() < order.size()) {
        auto* card = new TaskCard(_ctx, _list_box);
        // Connected once, when the card is made. The signals carry the task bound at that moment,
        // so reuse needs no reconnecting.
        connect(card, &TaskCard::abandon_pressed, this, [this](const QString& id) { _on_abandon_pressed(id); });
        connect(card, &TaskCard::enemy_pressed, this, [this](const Variant& t) { open_enemy_preview(t); });
        // Before the hint and the closing stretch.
        box->insertWidget(static_cast<int>(_cards.size()), card);
        _cards.push_back(card);
    }
    for (std::size_t i = 0; i < _cards.size(); ++i) {
        TaskCard* card = _cards[i];
        if (i < order.size()) {
            card->bind(*order[i], state_text(*order[i]));
            card->show();
        } else {
            card->hide();
        }
    }
    // shown_cards needs this count, since _cards also holds the hidden spares at its end.
    _shown = static_cast<int>(order.size());
    if (_empty_hint) _empty_hint->setVisible(_cached_task_pool.empty());
}

QString TaskHallPopup::state_text(const Variant& task) const {
    const std::int64_t disciple_id = get_dict_int(task, "target_disciple_id", -1);
    // A missing disciple id reads as -1, the same rule by which the card enables its abandon
    // button.
    if (disciple_id < 0) return QStringLiteral("待分配");
    const std::int64_t now = _ctx.services.GameTimeManager ? _ctx.services.GameTimeManager->total_months : 0;
    const std::int64_t finish = get_dict_int(task, "finish_month", 0);
    // With finish month 15, month 12 shows 3 months left and month 15 already waits for settling.
    // A finish month of 0 or less is never shown as running.
    if (finish > 0 && now < finish) {
        // Stays as the shown name when there is no roster or it doesn't know the id.
        std::string name = "未分配";
        if (DiscipleManagerBase* roster = _ctx.services.DiscipleManager.get()) {
            if (auto d = roster->get_disciple(disciple_id)) name = d->name;
        }
        return QString::fromStdString(fmt::sprintf("%s进行中(%d月)", name, finish - now));
    }
    return QStringLiteral("待结算");
}

QList<TaskCard*> TaskHallPopup::shown_cards() const {
    QList<TaskCard*> out;
    for (int i = 0; i < _shown && i < static_cast<int>(_cards.size()); ++i) out.push_back(_cards[static_cast<std::size_t>(i)]);
    return out;
}

void TaskHallPopup::_on_upgrade_pressed() {
    // A refusal is silent; a success raises task_updated, which redraws.
    if (TaskHallManagerBase* hall = _ctx.services.TaskHallManager.get()) hall->upgrade_hall();
}

void TaskHallPopup::_on_abandon_pressed(const QString& task_id) {
    // Asks for no redraw itself; the list changes with the next signal that requests one.
    if (TaskHallManagerBase* hall = _ctx.services.TaskHallManager.get()) hall->abandon_task(task_id.toStdString());
}

EnemyPreview* TaskHallPopup::open_enemy_preview(const Variant& task) {
    // The window shows itself in its constructor and frees itself after closing, so a caller must
    // not keep the returned pointer beyond that. Its panel exists once the constructor is done,
    // which is why it is placed over the list afterwards.
    auto* preview = new EnemyPreview(_ctx, task, this);
    // Over the whole list below the title bar, as every popup over a
    // building stands: a window centred on the rows would cut the texts of
    // the rows its edges fall on.
    keep_over_building_panel(preview->panel(), _panel, _top_bar);
    return preview;
}

