#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "common/signal.h"
#include "common/variant.h"
#include "ui/mine/mine_card.h"

class DisciplePickerPopup;
class QLabel;
class QPushButton;
class QScrollArea;
class UiContext;

// The mines popup (layout ui/mine/MinePopup): every mine the sect has found,
// with its grade, holder, months left and guard; exploring for a fee, sending
// an idle disciple to guard or seize a mine (through the common picker) and
// recalling a guard. Every rule is MineManager's; the popup shows its data.
//
// The list grows with every exploration, so only the cards in view exist and
// are bound again as it scrolls. Refreshes asked for within one frame are
// done once, at its end. Besides the mine events and month_changed it
// refreshes when MainViewModel's monthly settlement has finished: the mines
// are settled inside that settlement, after month_changed.
class MinePopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int ROW_GAP = 10;

    explicit MinePopup(UiContext& ctx, QWidget* parent = nullptr);
    ~MinePopup() override;
    static MinePopup* create(UiContext& ctx, QWidget* parent);

    // _refresh_cache and _refresh_all_ui now.
    void refresh();
    // One refresh at the end of this frame, however often it is asked for.
    void request_refresh();

    void _on_explore_btn_pressed();
    void _on_withdraw_guard_pressed(const QString& mine_uid);
    void _open_disciple_picker(const QString& mine_uid);
    void _on_disciple_picked(std::int64_t disciple_id);
    void _destroy_disciple_picker();

    const Variant& cached_mine_list() const { return _cached_mine_list; }
    const Variant& cached_stats() const { return _cached_stats; }
    DisciplePickerPopup* disciple_picker() const;
    const QString& picker_mine_uid() const { return _picker_mine_uid; }
    // The cards that exist (in view or spare) and the one showing entry
    // `index` of the cache now, or nullptr when it is out of view.
    const std::vector<MineCard*>& built_cards() const { return _cards; }
    MineCard* card_for(int index) const;
    // Scrolls the list so that entry `index` is in view.
    void scroll_to(int index);
    QLabel* empty_hint() const;
    int subscription_count() const { return static_cast<int>(_subscriptions.size()); }
    // Refreshes done so far (coalesced requests count once).
    int refresh_count() const { return _refresh_count; }

Q_SIGNALS:
    void close_requested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _setup();
    void _refresh_cache();
    void _refresh_all_ui();
    void _place_cards();
    void _on_card_action(const QString& mine_uid, MineCard::Action action);
    const Variant* _cached_mine(const QString& mine_uid) const;
    int _pitch() const { return MineCard::HEIGHT + ROW_GAP; }

    UiContext& _ctx;
    Variant _cached_mine_list = Variant::array();
    Variant _cached_stats = Variant::object();
    QPointer<DisciplePickerPopup> _disciple_picker_popup;
    QString _picker_mine_uid;
    bool _refresh_pending = false;
    int _refresh_count = 0;

    QPointer<QWidget> _panel;
    QPointer<QWidget> _top_bar;
    QPointer<QLabel> _stats_label;
    QPointer<QPushButton> _explore_btn;
    QPointer<QScrollArea> _scroll;
    QPointer<QWidget> _list_box;
    QPointer<QLabel> _empty_hint;
    // Entries of the cache that are drawn (records that are null skipped).
    std::vector<int> _rows;
    std::vector<MineCard*> _cards;
    std::vector<ScopedConnection> _subscriptions;
};
