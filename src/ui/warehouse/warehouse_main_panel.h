#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include "common/signal.h"

#include "ui/warehouse/grid_container.h"
class ItemCell;
#include <QPushButton>
class UiContext;

// The warehouse grid panel (layout ui/warehouse/WarehouseMainPanel): five
// filter buttons over a scrolled grid of item cells, one per stack of the
// current filter, padded with empty cells to a full last row.
//
// Rebuilds are coalesced: every request of a frame (the store's change
// notices, a filter press, the detail popup closing) marks the grid dirty,
// and the grid is rebuilt once at the end of that frame from the state the
// frame left. Nothing the player pressed is dropped, and a change late in
// the frame is shown all the same. A panel out of sight is rebuilt once
// when it shows again. A rebuild refills the cells in place and makes or
// frees only as many as the grid grew or shrank.
class WarehouseMainPanel : public QWidget {
    Q_OBJECT
public:
    explicit WarehouseMainPanel(UiContext& ctx, QWidget* parent = nullptr);
    ~WarehouseMainPanel() override;
    // Made from its layout, with its buttons and subscription hooked up and
    // its first rebuild asked for; nullptr (with a warning) when it cannot be.
    static WarehouseMainPanel* create(UiContext& ctx, QWidget* parent = nullptr);

    // Both ask for one rebuild at the end of the frame.
    void _refresh_all_pavilion_ui();
    void _refresh_all_warehouse_ui() { _refresh_all_pavilion_ui(); }

    void _on_tab_click(const QString& key);
    void _on_single_cell_click(const QString& item_id, const QString& batch_uid);

    QString current_filter() const { return _current_filter; }
    bool grid_dirty() const { return _grid_dirty; }
    // Rebuilds done so far, and cells made for them.
    int rebuild_count() const { return _rebuild_count; }
    int cells_created() const { return _cells_created; }
    GridContainer* grid() const { return _grid; }
    // The cells of the last rebuild, in grid order.
    QList<ItemCell*> cells() const;
    QPushButton* filter_button(const QString& key) const;

Q_SIGNALS:
    void open_item_detail(const QString& item_batch_uid);

protected:
    bool event(QEvent* event) override;

private:
    void _setup();
    void _refresh_grid();
    ItemCell* make_cell();

    UiContext& _ctx;
    QString _current_filter = QStringLiteral("all");
    bool _grid_dirty = false;
    bool _rebuild_queued = false;
    int _rebuild_count = 0;
    int _cells_created = 0;
    std::optional<QByteArray> _cell_layout;
    QPointer<GridContainer> _grid;
    QList<QPair<QString, QPointer<QPushButton>>> _filter_buttons;
    ScopedConnection _resource_connection;
};
