#pragma once

#include "common/signal.h"
#include "viewmodel/disciple_view_model.h"

#include <QByteArray>
#include <QComboBox>
#include <QLabel>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class DiscipleCard;
class UiContext;

// The disciple list page (layout "ui/disciple/DiscipleListPage"): the roster
// as a scrolling column of disciple cards, in the order and under the
// filters the disciple view model keeps, with the roster count, a recruit
// button, the realm and status filters and the sort button. It turns presses
// into its request events; the main screen passes them on.
//
// The roster grows without bound, so only the cards in view exist: as many
// as the viewport shows, moved and refilled in place as the list scrolls.
// The page keeps the list it last drew (the records are shared), so a
// disciple who leaves the roster between two draws stays readable until
// the next one. Out of sight it draws nothing (it draws when shown), and
// while a card's detail button is held it keeps the list as drawn, so the
// press opens the disciple it was made on.
class DiscipleListPage : public QWidget {
    Q_OBJECT
public:
    using DiscipleList = DiscipleViewModelBase::DiscipleList;

    // Spare cards the page may keep; it never keeps any, every card is
    // reused in place.
    static constexpr int MAX_CARD_POOL_SIZE = 50;
    // Gap between two cards and the least height of a card.
    static constexpr int CARD_GAP = 10;
    static constexpr int CARD_MIN_HEIGHT = 112;

    explicit DiscipleListPage(UiContext& ctx, QWidget* parent = nullptr);
    ~DiscipleListPage() override;

    // Made from its layout; nullptr (with a warning) when it cannot be.
    static DiscipleListPage* create(UiContext& ctx, QWidget* parent = nullptr);

    // Draws the list from the view model's filtered list.
    void _refresh_list();
    void _refresh_count_label();
    // Enables every button under node, at any depth.
    static void _reset_card_buttons(QWidget* node);

    // What the page drew, in order, and the cards that exist for it.
    const DiscipleList& listed() const { return _listed; }
    const std::vector<DiscipleCard*>& active_cards() const { return _active_cards; }
    std::size_t card_pool_size() const { return _card_pool.size(); }
    // The card showing entry `index` of listed(), or nullptr when it is out
    // of view.
    DiscipleCard* card_for(int index) const;
    int card_pitch() const { return _card_height + CARD_GAP; }
    int current_sort_order() const { return _current_sort_order; }
    int current_filter_realm() const { return _current_filter_realm; }
    int current_filter_status() const { return _current_filter_status; }
    bool listens_to_view_model() const { return _view_signal_connected; }
    bool is_in_tree() const { return _in_tree; }
    QScrollArea* scroll_area() const { return _scroll; }
    // A redraw was asked for while the page was out of sight or a card was
    // held down; it is drawn when the page shows or the press ends.
    bool redraw_pending() const { return _redraw_pending; }
    // Cards made and freed since the page was made.
    int cards_created() const { return _cards_created; }
    int cards_freed() const { return _cards_freed; }

Q_SIGNALS:
    void request_recruit_disciple();
    void request_ad_recruit_disciple();
    void request_sort_order_changed(qint64 sort_order);
    void request_filter_realm_changed(qint64 realm_group);
    void request_filter_status_changed(qint64 status_filter);
    void request_select_disciple(qint64 disciple_id);
    void request_open_detail(qint64 disciple_id);
    void disciple_selected(qint64 disciple_id);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The view model's notice: drawn at once, or in the next frame when the
    // frame itself raised it.
    void _on_view_refresh();
    void bind_controls();
    void update_tree_state(QEvent::Type why);
    void enter_tree();
    void leave_tree();
    void style_controls();
    void fill_options();
    void connect_controls();
    void disconnect_controls();
    void on_realm_chosen(int index);
    void on_status_chosen(int index);
    void on_sort_pressed();
    void update_sort_text();
    // Makes or frees cards so that there are as many as the rows in view,
    // then gives every row in view a card. With refill, every card is
    // filled again (the records changed); else only cards that moved.
    void place_cards(bool refill);
    int rows_in_view() const;
    bool card_pressed() const;
    void size_list();
    DiscipleCard* make_card();
    void free_card(DiscipleCard* card);

    UiContext& _ctx;
    bool _bound = false;
    bool _in_tree = false;
    bool _styled = false;

    QPointer<QLabel> _title;
    QPointer<QLabel> _decor_left;
    QPointer<QLabel> _decor_right;
    QPointer<QLabel> _count;
    QPointer<QPushButton> _recruit;
    QPointer<QComboBox> _realm_option;
    QPointer<QComboBox> _status_option;
    QPointer<QPushButton> _sort;
    QPointer<QScrollArea> _scroll;
    QPointer<QWidget> _list;
    QPointer<QLabel> _empty_tip;

    DiscipleList _listed;
    std::vector<DiscipleCard*> _active_cards;
    // The entry each active card shows (-1: none yet), by card position.
    std::vector<int> _card_index;
    std::vector<DiscipleCard*> _card_pool;
    std::optional<QByteArray> _card_layout;
    int _card_height = CARD_MIN_HEIGHT;
    int _cards_created = 0;
    int _cards_freed = 0;

    int _current_sort_order = DiscipleViewModelBase::SORT_REALM_ASC;
    int _current_filter_realm = -1;
    int _current_filter_status = -1;
    bool _view_signal_connected = false;
    bool _redraw_pending = false;
    // A redraw waits for the next frame.
    bool _refresh_queued = false;
    ScopedConnection _view_refresh;
    std::vector<QMetaObject::Connection> _control_connections;
};
