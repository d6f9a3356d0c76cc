/*
 * Keeps a cached copy of the mine manager's records and shows it as a scrolling list of reused
 * cards. Core signals and the popup's own actions ask for a refresh, which at the end of the frame
 * reloads the cache, rebuilds the rows and places the cards. Scrolling and resizing skip the cache
 * and only place the cards again. A card's press either recalls the guard or opens the disciple
 * picker, whose choice goes to the manager; the result comes back through the next refresh.
 */
#include "ui/mine/mine_popup.h"

#include "common/tool_utils.h"
#include "data/game_data_production.h"
#include "data/palette.h"
#include "managers/game_time_manager.h"
#include "managers/mine_manager.h"
#include "managers/resource_manager.h"
#include "services.h"
#include "viewmodel/main_view_model.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <fmt/printf.h>

#include "ui/common/disciple_picker_popup.h"
#include "ui/common/top_bar_popup.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/text_look.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/sect/building_popup_room.h"
#include "ui/kit/visible_rows.h"
#include "ui/theme/style_box.h"
#include "ui/theme/ui_theme.h"

using ToolUtils::get_dict_int;
using ToolUtils::get_dict_string;

namespace {

const QString kTag = QStringLiteral("MinePopup");

// Height of the list box when there are no rows; the hint is given the same height, so its centred
// text sits in the middle of the box.
constexpr int kEmptyHeight = 120;

}  // namespace

MinePopup::MinePopup(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

DisciplePickerPopup* MinePopup::disciple_picker() const { return _disciple_picker_popup; }

QLabel* MinePopup::empty_hint() const { return _empty_hint; }

// The subscribed callbacks capture this, so they are dropped before the members they would reach
// are destroyed.
MinePopup::~MinePopup() {
    release_clear_scroll(_scroll);
    _subscriptions.clear();
}

// Use this rather than the constructor, which finds no controls and subscribes to nothing. _setup
// has to wait until the layout is loaded because it looks the controls up by path. Returns nullptr
// when the load gives no popup.
MinePopup* MinePopup::create(UiContext& ctx, QWidget* parent) {
    auto* popup = ctx.loader().load_as<MinePopup>(QStringLiteral("ui/mine/MinePopup"), parent, kTag);
    if (popup) popup->_setup();
    return popup;
}

void MinePopup::_setup() {
    // The close button only raises close_requested; the popup does not hide or free itself.
    const TopBarFrame frame = bind_top_bar_frame(_ctx, this, kTag, [this] { Q_EMIT close_requested(); });
    keep_building_panel_placed(this, frame.panel);
    _panel = frame.panel;
    _top_bar = find_control<QWidget>(this, top_bar_content_path(u"TopBar"), kTag);
    _stats_label = find_control<QLabel>(this, top_bar_content_path(u"HallInfoRow/StatsLabel"), kTag);
    _explore_btn = find_control<QPushButton>(this, top_bar_content_path(u"HallInfoRow/ExploreBtn"), kTag);
    set_text_look(_stats_label, UiStyleManager::C_SEM_TEXT_PRIMARY, 18);
    make_plain(_stats_label);
    _ctx.theme.apply_primary_button_styles(_explore_btn);
    if (_explore_btn) {
        QFont font = _explore_btn->font();
        font.setPixelSize(TOP_BAR_BUTTON_PX);
        _explore_btn->setFont(font);
        connect(_explore_btn, &QPushButton::clicked, this, [this] { _on_explore_btn_pressed(); });
    }

    _scroll = find_control<QScrollArea>(this, top_bar_content_path(u"MineScroll"), kTag);
    _list_box = find_control<QWidget>(this, top_bar_content_path(u"MineScroll/MineListVBox"), kTag);
    if (_scroll) {
        _scroll->setAutoFillBackground(false);
        _scroll->viewport()->setAutoFillBackground(false);
        _scroll->viewport()->installEventFilter(this);
        connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _place_cards(); });
        // Drag to scroll; a press that does not move still reaches the
        // card's button at once.
        drag_to_scroll(_scroll->viewport());
    }
    if (_list_box) {
        _list_box->setAutoFillBackground(false);
        _list_box->installEventFilter(this);
        // Cards are placed by hand, only those in view.
        if (QLayout* layout = _list_box->layout()) layout->setEnabled(false);
        // A child of the list box like the cards, and hidden until _place_cards finds no rows.
        _empty_hint = new PlainLabel(QStringLiteral("暂无矿场，快去探索吧！"), _list_box);
        _empty_hint->setObjectName(QStringLiteral("EmptyHint"));
        _empty_hint->setAlignment(Qt::AlignCenter);
        set_text_look(_empty_hint, UiStyleManager::C_SEM_TEXT_EMPTY, 17);
        _empty_hint->hide();
    }

    // Takes any arguments, so one callback fits signals with different signatures. It asks for a
    // refresh instead of doing one, so a burst of signals within a frame costs a single reload.
    auto refresh_on = [this](auto&&...) { request_refresh(); };
    if (MineManagerBase* mines = _ctx.services.MineManager.get()) {
        _subscriptions.emplace_back(mines->mine_owner_changed.connect(refresh_on));
        _subscriptions.emplace_back(mines->mine_exhausted.connect(refresh_on));
        _subscriptions.emplace_back(mines->mine_guard_changed.connect(refresh_on));
    }
    if (GameTimeManagerBase* clock = _ctx.services.GameTimeManager.get()) {
        _subscriptions.emplace_back(clock->month_changed.connect(refresh_on));
    }
    // month_changed comes before the settlement that works the mines; without
    // this the list would show the months of the month before.
    if (MainViewModelBase* vm = _ctx.services.MainViewModel.get()) {
        _subscriptions.emplace_back(vm->month_settle_finished.connect(refresh_on));
    }
    // Done at once and not at the end of the frame, so the popup that create returns is already
    // filled.
    refresh();
}

// The flag is cleared first: a callback still waiting for the end of the frame then finds nothing
// to do, and a request made during this refresh is queued anew.
void MinePopup::refresh() {
    _refresh_pending = false;
    ++_refresh_count;
    _refresh_cache();
    _refresh_all_ui();
}

// Three requests in one frame queue one callback and raise _refresh_count by 1. If refresh() is
// called directly before the frame ends, the callback sees the cleared flag and does not repeat
// the work.
void MinePopup::request_refresh() {
    if (_refresh_pending) return;
    _refresh_pending = true;
    _ctx.frame_end().defer(this, [this] {
        if (_refresh_pending) refresh();
    });
}

// Without the manager the previous cache stays. Anything but an array is replaced by an empty one,
// so the loops over the list can rely on its type. Replacing the list invalidates pointers
// obtained from _cached_mine.
void MinePopup::_refresh_cache() {
    MineManagerBase* mines = _ctx.services.MineManager.get();
    if (!mines) return;
    _cached_mine_list = mines->get_all_mines();
    if (!_cached_mine_list.is_array()) _cached_mine_list = Variant::array();
    _cached_stats = mines->get_mine_stats();
}

void MinePopup::_refresh_all_ui() {
    if (_stats_label) {
        _stats_label->setText(QString::fromStdString(fmt::sprintf("占领: %d / 总数: %d",
                                                                  get_dict_int(_cached_stats, "player_owned", 0),
                                                                  get_dict_int(_cached_stats, "total", 0))));
    }
    if (_explore_btn) {
        _explore_btn->setText(QString::fromStdString(fmt::sprintf("探索（%d灵石）", GameData::MINE_EXPLORE_COST)));
        ResourceManagerBase* res = _ctx.services.ResourceManager.get();
        // Without a resource manager there is no balance to compare, so the button stays enabled
        // and the outcome is left to explore_new_mine.
        _explore_btn->setEnabled(!res || res->get_ling_shi() >= GameData::MINE_EXPLORE_COST);
    }
    if (!_list_box) return;
    // Maps a row on screen to its cache index. With a null record between two others, _rows is {0,
    // 2}: row 1 shows entry 2 and no gap is left.
    _rows.clear();
    _rows.reserve(_cached_mine_list.size());
    for (std::size_t i = 0; i < _cached_mine_list.size(); ++i) {
        if (!_cached_mine_list[i].is_null()) _rows.push_back(static_cast<int>(i));
    }
    // Every card shows its entry afresh.
    for (MineCard* card : _cards) card->index = -1;
    const bool empty = _rows.empty();
    // The last row has no gap below it: three rows take 3 * 138 - 10 = 404 pixels. With no rows
    // the same sum would be -10, hence the separate height.
    const int height = empty ? kEmptyHeight : static_cast<int>(_rows.size()) * _pitch() - ROW_GAP;
    // The box's layout is disabled, so equal minimum and maximum heights fix its size, from which
    // the scroll area takes its range.
    _list_box->setMinimumHeight(height);
    _list_box->setMaximumHeight(height);
    // Called explicitly because an unchanged height sends no resize event, though the records may
    // have changed.
    _place_cards();
}

// Runs on each scroll step, on resizes and at the end of a refresh, so it reads only the cache and
// asks the manager for nothing.
void MinePopup::_place_cards() {
    if (!_list_box || !_scroll) return;
    const int width = _list_box->width();
    if (_rows.empty()) {
        visible_rows::hide_all(_cards);
        _empty_hint->setGeometry(0, 0, width, kEmptyHeight);
        _empty_hint->show();
        return;
    }
    _empty_hint->hide();
    const int pitch = _pitch();
    const visible_rows::Range range = visible_rows::in_view(static_cast<int>(_rows.size()), pitch,
                                                            _scroll->verticalScrollBar()->value(), _scroll->viewport()->height());
    visible_rows::bind(
        _cards, range,
        [this] {
            // Owned by the list box as its parent; _cards holds plain pointers to the cards.
            auto* card = new MineCard(_ctx.theme, _list_box);
            connect(card, &MineCard::action_pressed, this,
                    [this](const QString& uid, MineCard::Action action) { _on_card_action(uid, action); });
            return card;
        },
        [this](MineCard* card, int i) {
            // i is a row, not a cache index, so it has to go through _rows.
            card->bind(_cached_mine_list[static_cast<std::size_t>(_rows[static_cast<std::size_t>(i)])]);
        },
        [&](MineCard* card) {
            // The place follows from the row alone: row 3 starts at 3 * 138 = 414 and ends at 542,
            // and row 4 starts at 552 after the gap of 10.
            card->setGeometry(0, card->index * pitch, width, MineCard::HEIGHT);
            card->show();
        });
}

// isVisibleTo ignores whether the popup itself is on screen, so a card can be found before the
// popup is shown, while hidden spare cards are passed over.
MineCard* MinePopup::card_for(int index) const {
    for (MineCard* card : _cards) {
        if (card->index == index && card->isVisibleTo(_list_box)) return card;
    }
    return nullptr;
}

// Row 5 asks for 5 * 138 = 690. The scroll bar clamps the value to its range, so a row near the
// end comes into view without reaching the top.
void MinePopup::scroll_to(int index) {
    if (_scroll) _scroll->verticalScrollBar()->setValue(index * _pitch());
}

// The result points into the cache: use it before the next _refresh_cache and do not store it.
// Returns nullptr when no record has that id.
const Variant* MinePopup::_cached_mine(const QString& mine_uid) const {
    const std::string uid = mine_uid.toStdString();
    for (const Variant& m : _cached_mine_list) {
        if (m.is_object() && get_dict_string(m, "mine_uid", "") == uid) return &m;
    }
    return nullptr;
}

// Guard and Seize take the same path; the picker's captions are chosen there from the mine's
// owner.
void MinePopup::_on_card_action(const QString& mine_uid, MineCard::Action action) {
    if (action == MineCard::Action::Recall) {
        _on_withdraw_guard_pressed(mine_uid);
    } else {
        _open_disciple_picker(mine_uid);
    }
}

void MinePopup::_on_explore_btn_pressed() {
    MineManagerBase* mines = _ctx.services.MineManager.get();
    if (!mines) return;
    // A refusal shows nothing; the manager's log tells the rest.
    const Variant result = mines->explore_new_mine();
    if (ToolUtils::get_dict_bool(result, "ok", false)) request_refresh();
}

// The guard's id is taken from the cache, since the card passes only the mine's id. A mine that is
// no longer listed or has no guard ends the call without a request to the manager.
void MinePopup::_on_withdraw_guard_pressed(const QString& mine_uid) {
    const Variant* mine = _cached_mine(mine_uid);
    if (!mine) return;
    const std::int64_t guard_id = get_dict_int(*mine, "guard_disciple_id", -1);
    if (guard_id < 0) return;
    MineManagerBase* mines = _ctx.services.MineManager.get();
    if (!mines) return;
    mines->remove_guard(mine_uid.toStdString(), guard_id);
    request_refresh();
}

void MinePopup::_open_disciple_picker(const QString& mine_uid) {
    // Must come before the new id is stored, because it clears _picker_mine_uid.
    _destroy_disciple_picker();
    _picker_mine_uid = mine_uid;
    DisciplePickerPopup* picker = DisciplePickerPopup::create(_ctx, this);
    if (!picker) {
        _picker_mine_uid.clear();
        return;
    }
    _disciple_picker_popup = picker;
    const Variant* mine = _cached_mine(mine_uid);
    // This changes only the captions: a pick ends in assign_guard either way. A mine missing from
    // the cache gets the captions for seizing.
    const bool own = mine && get_dict_string(*mine, "owner", "") == GameData::MINE_OWNER_PLAYER;
    picker->setGeometry(rect());
    stretch_over_parent(picker);
    picker->show();
    // Drawn above the popup's own controls, over the list below the title
    // bar so that its frame cuts no text of the rows.
    picker->raise();
    keep_over_building_panel(find_widget_quiet(picker, u"MainPanel"), _panel, _top_bar);
    if (own) {
        picker->setup(QStringLiteral("选择弟子"), QStringLiteral("派遣驻守"));
    } else {
        picker->setup(QStringLiteral("选择弟子抢占"), QStringLiteral("抢占"));
    }
    connect(picker, &DisciplePickerPopup::disciple_picked, this,
            [this](qint64 disciple_id) { _on_disciple_picked(disciple_id); });
    connect(picker, &DisciplePickerPopup::close_requested, this, [this, picker] {
        // Only the current picker may close itself this way; a late signal from a replaced one
        // must not take down its successor.
        if (_disciple_picker_popup == picker) _destroy_disciple_picker();
    });
}

// The mine's id is set only while a picker is open, so a second pick after the first has been
// handled finds it empty and is ignored.
void MinePopup::_on_disciple_picked(std::int64_t disciple_id) {
    if (_picker_mine_uid.isEmpty()) return;
    if (MineManagerBase* mines = _ctx.services.MineManager.get()) {
        mines->assign_guard(_picker_mine_uid.toStdString(), disciple_id);
    }
    // Comes after assign_guard because it clears the mine's id. The picker closes whatever the
    // manager answered, and the refresh shows the outcome.
    _destroy_disciple_picker();
    request_refresh();
}

// Runs inside the picker's own signals, so the picker is handed over to be freed later and not
// deleted on the spot. The members are cleared first, so the popup already counts as having no
// picker. With none open, only the mine's id is cleared.
void MinePopup::_destroy_disciple_picker() {
    DisciplePickerPopup* picker = _disciple_picker_popup;
    _disciple_picker_popup = nullptr;
    _picker_mine_uid.clear();
    if (picker) FrameEnd::free_later(picker);
}

// A viewport resize changes which rows are in view, and a list box resize changes the width of the
// cards. The event is only observed and still passes to the base class.
bool MinePopup::eventFilter(QObject* watched, QEvent* event) {
    if ((_scroll && watched == _scroll->viewport()) || watched == _list_box) {
        if (event->type() == QEvent::Resize) _place_cards();
    }
    return QWidget::eventFilter(watched, event);
}
