#pragma once

#include "common/signal.h"
#include "managers/disciple_manager.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

#include <QPushButton>
class UiContext;

// The warehouse disciple picker (layout ui/warehouse/DisciplePickerPopup):
// every living disciple, whatever the status, with realm and cultivation and
// a use button; the item detail popup opens it, listens to confirmed and
// closed and frees it. It never frees itself.
//
// The roster may be long and is drawn again every month, so only the rows in
// view exist: a few rows are kept and refilled as the list scrolls, and a
// redraw only sets the texts that changed.
class WarehouseDisciplePicker : public QWidget {
    Q_OBJECT
public:
    using DiscipleList = DiscipleManagerBase::DiscipleList;

    static constexpr int ROW_HEIGHT = 72;
    static constexpr int BUTTON_HEIGHT = 52;
    static constexpr int ROW_GAP = 8;
    static constexpr int PANEL_WIDTH = 640;
    static constexpr int PANEL_HEIGHT = 820;

    explicit WarehouseDisciplePicker(UiContext& ctx, QWidget* parent = nullptr);
    ~WarehouseDisciplePicker() override;
    // Made from its layout, stretched over parent and shown; nullptr (with a
    // warning) when it cannot be.
    static WarehouseDisciplePicker* create(UiContext& ctx, QWidget* parent);

    void _render_list();

    // What the list shows, in order.
    const DiscipleList& listed() const { return _listed; }
    bool empty_label_shown() const;
    // The row now showing entry `index` of listed(), or nullptr when that
    // entry is out of view.
    QWidget* row_for(int index) const;
    int built_row_count() const { return int(_rows.size()); }
    QScrollArea* scroll_area() const { return _scroll; }
    bool listens() const { return _roster_changed.connected() || _month_changed.connected(); }

Q_SIGNALS:
    void confirmed(qint64 disciple_id, const QString& name);
    void closed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Row;

    void _setup();
    void update_tree_state(QEvent::Type why);
    void enter_tree();
    void leave_tree();
    void place_rows(bool refill_all);
    void fit_panel();
    Row* make_row();
    void _on_row_pick_pressed(Row* row);
    bool row_pressed() const;

    UiContext& _ctx;
    bool _in_tree = false;
    // A redraw asked for out of sight or under a press, still to be drawn.
    bool _render_pending = false;
    ScopedConnection _roster_changed;
    ScopedConnection _month_changed;

    QPointer<QWidget> _panel;
    QPointer<QScrollArea> _scroll;
    QPointer<QWidget> _list_box;
    QPointer<QLabel> _empty_label;

    DiscipleList _listed;
    std::vector<Row*> _rows;
};
