#pragma once

#include <QPointer>
#include <QWidget>

#include "common/signal.h"

class SectSandBoxPanel;
class UiContext;

// The sect page (layout ui/sect/SectTabRoot), the first of the main screen's
// pages: the map panel in MainContainer and an empty PopupRoot over it. The
// page draws nothing of its own; the main screen's background shows through.
class SectTabRoot : public QWidget {
    Q_OBJECT
public:
    SectTabRoot(UiContext& ctx, QWidget* parent = nullptr);
    ~SectTabRoot() override;
    // The page from its layout with its map panel; nullptr when the layout
    // cannot be loaded.
    static SectTabRoot* create(UiContext& ctx, QWidget* parent);

    SectSandBoxPanel* map_panel() const { return _panel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _setup();
    void _subscribe();
    // The map panel keeps no sect view to refresh; the page's notices stop here.
    void _refresh_sect_view();

    UiContext& _ctx;
    QPointer<SectSandBoxPanel> _panel;
    ScopedConnection _month_connection;
    ScopedConnection _sect_connection;
};
