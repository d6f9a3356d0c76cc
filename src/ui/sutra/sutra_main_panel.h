#pragma once

#include "common/signal.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTabBar>
#include <QWidget>

#include <array>
#include <vector>

#include "ui/sutra/sutra_add_popup.h"
#include "ui/sutra/sutra_book_detail.h"

class QGridLayout;
class QLabel;
class QPushButton;
class SutraBookCard;
class UiContext;

// The scripture pavilion page (layout ui/sutra/SutraMainPanel): the
// pavilion's level, study bonus and upgrade button over two wings, the
// master-skill wing and the martial-skill wing, each of four floors of
// shelved books. It keeps no game state: it reads the pavilion and the
// purse and turns presses into request events that the main screen passes
// on. Refusals show nothing here; the pavilion writes its own log line.
//
// The floors are drawn again after every change of the pavilion, which the
// monthly study settlement raises too: the four floor panels and their book
// cards are kept and refilled, and the notices of one frame are drawn once,
// at its end.
class SutraMainPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int CARD_W = 90;
    static constexpr int CARD_H = 110;
    static constexpr int ICON_SIZE = 64;
    static constexpr int GRID_COLUMNS = 6;
    static constexpr int FLOOR_COUNT = 4;

    explicit SutraMainPanel(UiContext& ctx, QWidget* parent = nullptr);
    ~SutraMainPanel() override;
    // The page from its layout, connected and drawn; nullptr when the layout
    // cannot be loaded.
    static SutraMainPanel* create(UiContext& ctx, QWidget* parent = nullptr);

    int cur_tab() const { return _cur_tab; }
    SutraAddPopup* add_popup() const { return _add_popup; }
    SutraBookDetail* detail_popup() const { return _detail_popup; }
    QTabBar* tab_bar() const { return _tab_bar; }
    // Floor 1..4 of the open tab: its title, its add button and the cards
    // now shown, in order.
    QLabel* floor_title(int floor) const;
    QPushButton* floor_add_button(int floor) const;
    std::vector<SutraBookCard*> floor_cards(int floor) const;
    QGridLayout* floor_grid(int floor) const;
    // Book cards made since the page was made, and floor draws done.
    int cards_created() const { return _cards_created; }
    int floor_draws() const { return _floor_draws; }

Q_SIGNALS:
    void request_upgrade_sutra();
    void request_assign_master(const QString& skill_id, int floor);
    void request_assign_martial(const QString& martial_id, int floor);
    void request_recycle_master(const QString& skill_id);
    void request_recycle_martial(const QString& martial_id);
    // Raised by no path of the page itself; the main screen logs the text.
    void request_show_tip(const QString& text, const QColor& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Floor {
        QWidget* panel = nullptr;
        QLabel* title = nullptr;
        QPushButton* add = nullptr;
        QWidget* grid_box = nullptr;
        QGridLayout* grid = nullptr;
        std::vector<SutraBookCard*> cards;
        int shown = 0;
        int card_width = CARD_W;
    };

    void _setup();
    void _build_floor_panels();
    // Six equal columns, whether or not a row is full.
    void _size_columns(Floor& floor);
    void _subscribe();
    void _draw_top_bar();
    void _draw_floors();
    // The redraws asked for by the services' notices, once at the end of
    // the frame.
    void _queue_redraw(bool floors);
    void _flush_redraw();
    void _on_tab_chosen(int index);
    void _on_add_pressed(int floor);
    void _on_card_pressed(const QString& item_id);
    void _on_take_out(const QString& item_id);
    void _on_item_selected(const QString& item_id, int floor, bool is_master);
    bool _is_master() const { return _cur_tab == 0; }
    SutraBookCard* _card_at(Floor& floor, int index);
    // The grade's book icon of the open tab; null when it cannot be loaded.
    QPixmap _grade_icon(std::int64_t grade);

    UiContext& _ctx;
    int _cur_tab = 0;
    bool _set_up = false;
    QPointer<SutraAddPopup> _add_popup;
    QPointer<SutraBookDetail> _detail_popup;

    QPointer<QWidget> _top_bar;
    QPointer<QLabel> _title;
    QPointer<QLabel> _bonus;
    QPointer<QPushButton> _upgrade;
    QPointer<QTabBar> _tab_bar;
    QPointer<QWidget> _content;
    std::array<Floor, FLOOR_COUNT> _floors{};

    bool _redraw_queued = false;
    bool _top_dirty = false;
    bool _floors_dirty = false;
    int _cards_created = 0;
    int _floor_draws = 0;
    QHash<QString, QPixmap> _icons;

    ScopedConnection _sutra_changed;
    ScopedConnection _level_changed;
    ScopedConnection _resource_changed;
};
