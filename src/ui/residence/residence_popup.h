#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "common/signal.h"
#include "common/variant.h"

class BuildConfirmPopup;
class CaveDetailPopup;
class QLabel;
class QPushButton;
class UiContext;

// The residence popup (layout ui/residence/ResidencePopup), the screen of the
// map's 弟子居所: disciples per rank against the places the residences give,
// every residence grouped by type, three build buttons that open the build
// confirmation and cave cards that open the cave detail. It reads and
// commands SectManager directly; both sub-popups are its children, one of
// each at most.
class ResidencePopup : public QWidget {
    Q_OBJECT
public:
    explicit ResidencePopup(UiContext& ctx, QWidget* parent = nullptr);
    ~ResidencePopup() override;
    static ResidencePopup* create(UiContext& ctx, QWidget* parent);

    // Build buttons, disciple bar and residence list.
    void _refresh_all_sect_ui();
    void open_build_confirm(const QString& res_type, const QString& display_name);
    void open_cave_detail(const QString& uid);

    BuildConfirmPopup* build_confirm() const { return _build_confirm; }
    CaveDetailPopup* cave_detail() const { return _cave_detail; }

Q_SIGNALS:
    void close_requested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _setup();
    void _refresh_build_buttons();
    void _refresh_disciple_bar();
    void _refresh_list();
    QWidget* _make_card(const Variant& res, const QString& type);
    void _on_build_confirmed(const QString& res_type);

    UiContext& _ctx;
    QPointer<QWidget> _mask;
    QPointer<QWidget> _main_panel;
    QPointer<QWidget> _top_bar;
    QPointer<QWidget> _content_box;
    QPointer<QWidget> _scroll_viewport;
    QPointer<QPushButton> _build_outer;
    QPointer<QPushButton> _build_inner;
    QPointer<QPushButton> _build_cave;
    QPointer<QLabel> _status[4];
    QPointer<BuildConfirmPopup> _build_confirm;
    QPointer<CaveDetailPopup> _cave_detail;
    ScopedConnection _sect_connection;
    ScopedConnection _roster_connection;
};
