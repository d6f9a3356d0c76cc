#include "ui/disciple/disciple_list_page.h"

#include "common/warning.h"
#include "data/game_data_core.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "services.h"

#include <QAbstractButton>
#include <QEvent>
#include <QScrollBar>

#include <fmt/printf.h>

#include <algorithm>

#include "ui/disciple/disciple_card.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/theme/style_box.h"
#include "ui/theme/ui_theme.h"

namespace {

const QString kTag = QStringLiteral("DiscipleListPage");
const QString kCardLayout = QStringLiteral("ui/disciple/DiscipleCard");

void set_label_look(QWidget* label, const Color* color, int pixel_size) {
    if (!label) return;
    if (color) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, to_qcolor(*color));
        label->setPalette(pal);
    }
    QFont font = label->font();
    font.setPixelSize(pixel_size);
    label->setFont(font);
}

QString recruit_cost_text(const char* format) {
    return QString::fromStdString(fmt::sprintf(format, GameData::RECRUIT_COST_LING_SHI));
}

}  // namespace

DiscipleListPage::DiscipleListPage(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

DiscipleListPage::~DiscipleListPage() {
    _view_refresh.disconnect();
    // Gives back the gesture recognizer that grabbing registered.
    if (_scroll) release_drag_scroll(_scroll->viewport());
}

DiscipleListPage* DiscipleListPage::create(UiContext& ctx, QWidget* parent) {
    auto* page = ctx.loader().load_as<DiscipleListPage>(QStringLiteral("ui/disciple/DiscipleListPage"), parent, kTag);
    if (page) page->bind_controls();
    return page;
}

void DiscipleListPage::bind_controls() {
    if (_bound) return;
    _bound = true;
    _title = find_control<QLabel>(this, u"ContentVBox/TopBar/TitleHBox/TitleLabel", kTag);
    _decor_left = find_control<QLabel>(this, u"ContentVBox/TopBar/TitleHBox/TitleDecorLeft", kTag);
    _decor_right = find_control<QLabel>(this, u"ContentVBox/TopBar/TitleHBox/TitleDecorRight", kTag);
    _count = find_control<QLabel>(this, u"ContentVBox/TopBar/CountLabel", kTag);
    _recruit = find_control<QPushButton>(this, u"ContentVBox/ActionBar/RecruitBtn", kTag);
    _realm_option = find_control<QComboBox>(this, u"ContentVBox/ActionBar/FilterHBox/RealmFilterOption", kTag);
    _status_option = find_control<QComboBox>(this, u"ContentVBox/ActionBar/FilterHBox/StatusFilterOption", kTag);
    _sort = find_control<QPushButton>(this, u"ContentVBox/ActionBar/FilterHBox/SortOrderBtn", kTag);
    _scroll = find_control<QScrollArea>(this, u"ContentVBox/DiscipleScroll", kTag);
    _list = find_widget(this, u"ContentVBox/DiscipleScroll/DiscipleList", kTag);
    _empty_tip = find_control<QLabel>(this, u"ContentVBox/EmptyTip", kTag);
    if (_empty_tip) _empty_tip->hide();

    if (_scroll) {
        // The page sizes the list itself (its height is the whole roster's),
        // so the scroll range follows each draw at once.
        _scroll->setWidgetResizable(false);
        _scroll->setAutoFillBackground(false);
        _scroll->viewport()->setAutoFillBackground(false);
        _scroll->viewport()->installEventFilter(this);
        connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place_cards(false); });
    }
    if (_list) _list->setAutoFillBackground(false);
}

// ---- Tree and visibility -------------------------------------------------------

bool DiscipleListPage::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::ParentChange:
            update_tree_state(event->type());
            break;
        case QEvent::Show:
        case QEvent::Hide: {
            const bool was_in_tree = _in_tree;
            update_tree_state(event->type());
            // Shown again, or the page holding it shown or hidden, while it
            // is not hidden itself: draw anew and make any connection that
            // went missing. Entering the tree drew it already.
            if (was_in_tree && _in_tree && !isHidden()) {
                connect_controls();
                _refresh_list();
            }
            break;
        }
        default:
            break;
    }
    return handled;
}

void DiscipleListPage::update_tree_state(QEvent::Type why) {
    // Hidden: it leaves only on its way out (free_later hides it). Asked
    // without the context, which the window's own teardown outlives.
    if (why == QEvent::Hide) {
        if (_in_tree && FrameEnd::is_freeing(this)) leave_tree();
        return;
    }
    const bool now = _ctx.frame_end().in_tree(this);
    if (now && !_in_tree) enter_tree();
    if (!now && _in_tree) leave_tree();
}

void DiscipleListPage::enter_tree() {
    bind_controls();
    _in_tree = true;
    if (!_styled) {
        _styled = true;
        style_controls();
        fill_options();
    }
    connect_controls();
    _refresh_count_label();
    _refresh_list();
}

void DiscipleListPage::leave_tree() {
    _in_tree = false;
    disconnect_controls();
}

void DiscipleListPage::style_controls() {
    namespace U = UiStyleManager;
    if (_recruit) {
        _ctx.theme.apply_primary_button_styles(_recruit);
        _recruit->setMinimumHeight(52);
        set_label_look(_recruit, nullptr, 18);
        _recruit->setText(recruit_cost_text("招募新弟子（%d灵石）"));
    }
    if (_sort) {
        _ctx.theme.apply_secondary_button_styles(_sort);
        set_label_look(_sort, nullptr, 14);
    }
    if (_empty_tip) _empty_tip->setText(recruit_cost_text("还没有弟子，点击上方「招募新弟子（%d灵石）」按钮开始吧。"));
    set_label_look(_title, &U::C_SEM_TEXT_PRIMARY, 22);
    set_label_look(_decor_left, &U::C_BASE_GOLD, 20);
    set_label_look(_decor_right, &U::C_BASE_GOLD, 20);
    set_label_look(_count, &U::C_SEM_TEXT_SECONDARY, 18);
    set_label_look(_realm_option, nullptr, 14);
    set_label_look(_status_option, nullptr, 14);
    set_label_look(_empty_tip, &U::C_SEM_TEXT_SECONDARY, 16);

    // Drag to scroll, as on a phone: the cards let the pointer through, so a
    // press anywhere on the list reaches the scroller; a press that does not
    // move still reaches a card's detail button at once.
    if (_scroll) {
        drag_to_scroll(_scroll->viewport(), {.overshoot_drag_resistance = 0.3,
                                             .vertical_overshoot = QScrollerProperties::OvershootAlwaysOff});
    }
}

void DiscipleListPage::fill_options() {
    // A new page shows the list state the view model keeps for the whole
    // run, not the defaults, so its controls always match the filters in
    // force.
    const DiscipleViewModelBase* vm = _ctx.services.DiscipleViewModel.get();
    if (vm) {
        _current_sort_order = vm->sort_order;
        _current_filter_realm = vm->filter_realm_group;
        _current_filter_status = vm->filter_status;
    }
    if (_realm_option) {
        _realm_option->clear();
        _realm_option->addItem(QStringLiteral("全部境界"), -1);
        for (std::size_t i = 0; i < GameData::REALM_NAMES.size(); ++i) {
            _realm_option->addItem(QString::fromUtf8(GameData::REALM_NAMES[i].data(),
                                                     static_cast<qsizetype>(GameData::REALM_NAMES[i].size())) +
                                       QStringLiteral("期"),
                                   static_cast<int>(i));
        }
        _realm_option->setCurrentIndex(std::max(0, _realm_option->findData(_current_filter_realm)));
    }
    if (_status_option) {
        _status_option->clear();
        _status_option->addItem(QStringLiteral("全部状态"), -1);
        _status_option->addItem(QStringLiteral("仅空闲"), 0);
        _status_option->addItem(QStringLiteral("仅工作中"), 1);
        _status_option->setCurrentIndex(std::max(0, _status_option->findData(_current_filter_status)));
    }
    update_sort_text();
}

void DiscipleListPage::connect_controls() {
    if (!_view_signal_connected) {
        if (DiscipleViewModelBase* vm = _ctx.services.DiscipleViewModel.get()) {
            _view_refresh = vm->view_data_refresh.connect([this] { _on_view_refresh(); });
            _view_signal_connected = true;
        }
    }
    if (!_control_connections.empty()) return;
    if (_recruit) {
        _control_connections.push_back(
            connect(_recruit, &QPushButton::clicked, this, [this] { Q_EMIT request_recruit_disciple(); }));
    }
    if (_realm_option) {
        _control_connections.push_back(
            connect(_realm_option, &QComboBox::activated, this, [this](int index) { on_realm_chosen(index); }));
    }
    if (_status_option) {
        _control_connections.push_back(
            connect(_status_option, &QComboBox::activated, this, [this](int index) { on_status_chosen(index); }));
    }
    if (_sort) {
        _control_connections.push_back(connect(_sort, &QPushButton::clicked, this, [this] { on_sort_pressed(); }));
    }
}

// A month raises the notice twice in its frame (the settlement's close, then
// the task hall's pass), and that frame already carries the month: what the
// frame itself changed is drawn once, in the frame after it. A player's
// command is drawn at once.
void DiscipleListPage::_on_view_refresh() {
    if (!_ctx.services.game_loop.in_frame()) {
        _refresh_list();
        return;
    }
    if (_refresh_queued) return;
    _refresh_queued = true;
    QPointer<DiscipleListPage> self(this);
    _ctx.services.game_loop.wait_next_frame([self] {
        if (self && self->_refresh_queued) self->_refresh_list();
    });
}

void DiscipleListPage::disconnect_controls() {
    _view_refresh.disconnect();
    _view_signal_connected = false;
    for (const QMetaObject::Connection& c : _control_connections) disconnect(c);
    _control_connections.clear();
}

// ---- The player's choices ------------------------------------------------------

void DiscipleListPage::on_realm_chosen(int index) {
    if (!_realm_option) return;
    _current_filter_realm = _realm_option->itemData(index).toInt();
    Q_EMIT request_filter_realm_changed(_current_filter_realm);
    _refresh_list();
}

void DiscipleListPage::on_status_chosen(int index) {
    if (!_status_option) return;
    _current_filter_status = _status_option->itemData(index).toInt();
    Q_EMIT request_filter_status_changed(_current_filter_status);
    _refresh_list();
}

void DiscipleListPage::on_sort_pressed() {
    _current_sort_order = _current_sort_order == DiscipleViewModelBase::SORT_REALM_ASC
                              ? DiscipleViewModelBase::SORT_REALM_DESC
                              : DiscipleViewModelBase::SORT_REALM_ASC;
    update_sort_text();
    Q_EMIT request_sort_order_changed(_current_sort_order);
    _refresh_list();
}

void DiscipleListPage::update_sort_text() {
    if (!_sort) return;
    _sort->setText(_current_sort_order == DiscipleViewModelBase::SORT_REALM_ASC ? QStringLiteral("↑境")
                                                                                : QStringLiteral("境↓"));
}

// ---- Drawing -------------------------------------------------------------------

void DiscipleListPage::_refresh_count_label() {
    const DiscipleViewModelBase* vm = _ctx.services.DiscipleViewModel.get();
    if (!_count || !vm) return;
    _count->setText(QString::fromStdString(fmt::sprintf("当前弟子：%d 人", vm->get_disciple_count())));
}

bool DiscipleListPage::card_pressed() const {
    return std::any_of(_active_cards.begin(), _active_cards.end(), [](const DiscipleCard* c) { return c->is_pressed(); });
}

void DiscipleListPage::_refresh_list() {
    // Whatever this draws, a redraw still queued for the next frame would
    // draw again.
    _refresh_queued = false;
    DiscipleViewModelBase* vm = _ctx.services.DiscipleViewModel.get();
    if (!_list || !vm) return;
    // Out of sight (another page is shown): nothing to draw; showing the
    // page again draws it.
    if (!isVisible()) {
        _redraw_pending = true;
        return;
    }
    // A finger on a card's detail button: the list stays as drawn under it
    // until it lets go, so the card does not change hands mid-press.
    if (card_pressed()) {
        _redraw_pending = true;
        return;
    }
    _redraw_pending = false;
    // A copy of the pointers: the records stay valid for the cards until the
    // next draw, whatever the roster does meanwhile.
    _listed = vm->get_filtered_disciples();
    if (_listed.empty()) {
        for (DiscipleCard* card : _active_cards) free_card(card);
        _active_cards.clear();
        _card_index.clear();
        _card_pool.clear();
        size_list();
        if (_empty_tip) _empty_tip->show();
        _refresh_count_label();
        return;
    }
    if (_empty_tip) _empty_tip->hide();
    size_list();
    place_cards(true);
    _refresh_count_label();
}

int DiscipleListPage::rows_in_view() const {
    if (!_scroll) return 0;
    const int view = std::max(_scroll->viewport()->height(), card_pitch());
    // One more for a row shown in part at each end.
    return view / card_pitch() + 2;
}

void DiscipleListPage::size_list() {
    if (!_list || !_scroll) return;
    const int count = static_cast<int>(_listed.size());
    const int height = count == 0 ? 0 : count * card_pitch() - CARD_GAP;
    const QSize wanted(_scroll->viewport()->width(), height);
    if (_list->size() != wanted) _list->resize(wanted);
}

void DiscipleListPage::place_cards(bool refill) {
    if (!_list || !_scroll) return;
    const int count = static_cast<int>(_listed.size());
    if (count == 0) return;
    const int needed = std::min(count, rows_in_view());

    // Grow or shrink by as many cards as the rows in view changed; the
    // cards that stay are refilled in place.
    while (static_cast<int>(_active_cards.size()) < needed) {
        DiscipleCard* card = nullptr;
        if (!_card_pool.empty()) {
            card = _card_pool.back();
            _card_pool.pop_back();
            card->show();
        } else {
            card = make_card();
        }
        if (!card) return;
        _active_cards.push_back(card);
        _card_index.push_back(-1);
    }
    if (static_cast<int>(_active_cards.size()) > needed) {
        for (std::size_t i = static_cast<std::size_t>(needed); i < _active_cards.size(); ++i) free_card(_active_cards[i]);
        _active_cards.resize(static_cast<std::size_t>(needed));
        _card_index.resize(static_cast<std::size_t>(needed));
        _card_pool.clear();
    }

    const int pitch = card_pitch();
    const int top = _scroll->verticalScrollBar()->value();
    // The scroll range may still be catching up with a shorter list.
    const int first = std::clamp(top / pitch, 0, count - needed);
    const int last = first + needed - 1;

    // Cards that still show an entry in view keep it (unless the records
    // changed); the others take the entries that have no card yet.
    std::vector<char> has_card(static_cast<std::size_t>(needed), 0);
    std::vector<std::size_t> spare;
    for (std::size_t c = 0; c < _active_cards.size(); ++c) {
        const int index = _card_index[c];
        if (!refill && index >= first && index <= last && !has_card[static_cast<std::size_t>(index - first)]) {
            has_card[static_cast<std::size_t>(index - first)] = 1;
        } else {
            _card_index[c] = -1;
            spare.push_back(c);
        }
    }
    const int width = _list->width();
    for (int i = first; i <= last; ++i) {
        if (has_card[static_cast<std::size_t>(i - first)]) continue;
        const std::size_t c = spare.back();
        spare.pop_back();
        _card_index[c] = i;
        DiscipleCard* card = _active_cards[c];
        card->setup(_listed[static_cast<std::size_t>(i)]);
        card->set_selected(false);
    }
    for (std::size_t c = 0; c < _active_cards.size(); ++c) {
        const QRect where(0, _card_index[c] * pitch, width, _card_height);
        DiscipleCard* card = _active_cards[c];
        if (card->geometry() != where) card->setGeometry(where);
        if (card->isHidden()) card->show();
    }
}

DiscipleCard* DiscipleListPage::make_card() {
    // The layout's text is read once; each card is built from it.
    if (!_card_layout) {
        _card_layout = _ctx.loader().read_layout(kCardLayout);
        if (!_card_layout) {
            push_warning("[DiscipleListPage] 加载布局失败: " + kCardLayout.toStdString());
            _card_layout = QByteArray();
        }
    }
    if (_card_layout->isEmpty()) return nullptr;
    DiscipleCard* card = DiscipleCard::create_from_layout(_ctx, *_card_layout, _list);
    if (!card) {
        // Not tried again for every row.
        _card_layout = QByteArray();
        return nullptr;
    }
    ++_cards_created;
    connect(card, &DiscipleCard::card_clicked, this, [this](qint64 id) { Q_EMIT request_select_disciple(id); });
    connect(card, &DiscipleCard::press_released, this, [this] {
        // The redraw held back during the press, once the click it ends has
        // been handled.
        if (_redraw_pending) _ctx.frame_end().defer(this, [this] {
            if (_redraw_pending) _refresh_list();
        });
    });
    connect(card, &DiscipleCard::detail_clicked, this, [this](qint64 id) {
        // The main screen may rebuild the page's list on the first event.
        QPointer<DiscipleListPage> alive(this);
        Q_EMIT request_open_detail(id);
        if (alive) Q_EMIT disciple_selected(id);
    });
    if (_active_cards.empty() && _cards_created == 1) {
        _card_height = std::max(CARD_MIN_HEIGHT, card->sizeHint().height());
    }
    return card;
}

void DiscipleListPage::free_card(DiscipleCard* card) {
    if (!card) return;
    ++_cards_freed;
    FrameEnd::free_later(card);
}

DiscipleCard* DiscipleListPage::card_for(int index) const {
    for (std::size_t c = 0; c < _active_cards.size(); ++c)
        if (_card_index[c] == index) return _active_cards[c];
    return nullptr;
}

void DiscipleListPage::_reset_card_buttons(QWidget* node) {
    if (!node) return;
    for (QAbstractButton* button : node->findChildren<QAbstractButton*>()) button->setEnabled(true);
    if (auto* button = qobject_cast<QAbstractButton*>(node)) button->setEnabled(true);
}

bool DiscipleListPage::eventFilter(QObject* watched, QEvent* event) {
    if (_scroll && watched == _scroll->viewport() && event->type() == QEvent::Resize) {
        size_list();
        place_cards(false);
    }
    return QWidget::eventFilter(watched, event);
}
