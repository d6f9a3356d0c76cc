#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "common/signal.h"

#include "ui/kit/cover_picture.h"

#include "ui/warehouse/item_detail_popup.h"
class UiContext;
#include "ui/warehouse/warehouse_main_panel.h"

// The warehouse page (layout ui/warehouse/WarehouseTabRoot), the main
// screen's fourth page: the grid panel in MainContainer and, over it, the
// PopupRoot area in which one item detail popup at a time opens. The month
// and the store's changes ask the grid for a rebuild.
class WarehouseTabRoot : public QWidget {
    Q_OBJECT
public:
    explicit WarehouseTabRoot(UiContext& ctx, QWidget* parent = nullptr);
    ~WarehouseTabRoot() override;
    // The page from its layout with its grid panel; nullptr when the layout
    // cannot be loaded.
    static WarehouseTabRoot* create(UiContext& ctx, QWidget* parent = nullptr);

    void open_item_detail(const QString& item_uid);

    WarehouseMainPanel* main_panel() const { return _main_panel; }
    ItemDetailPopup* active_popup() const { return _active_popup; }
    QWidget* popup_root() const { return _popup_root; }

    // The page's background laid under an open popup (inside PopupRoot).
    QWidget* popup_backdrop() const { return _backdrop; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _setup();
    void _leave_tree();
    void _on_popup_closed();
    void _close_active_popup();
    void _refresh_all_pavilion_ui();
    void _place_backdrop();

    UiContext& _ctx;
    QPointer<WarehouseMainPanel> _main_panel;
    QPointer<ItemDetailPopup> _active_popup;
    QPointer<QWidget> _popup_root;
    QPointer<CoverPicture> _backdrop;
    ScopedConnection _month_connection;
    ScopedConnection _resource_connection;
};
