#pragma once

// The core's headers before Qt's: its Signal has members named like Qt's
// keyword macros.
#include "common/signal.h"
#include "common/variant.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "ui/disciple/disciple_detail_popup.h"
#include "ui/disciple/disciple_list_page.h"
#include "ui/kit/back_dispatcher.h"

class GlobalLayer;
class LogScroll;
class PopupConfirmWarn;
class PopupLayer;
class QLabel;
class QPushButton;
class QTabWidget;
class ToastBar;
class UiContext;

// The main screen, where the game is played (layout ui/main/main, root
// MainUI): the pages with the log view and the navigation, the global layer
// (status bar, top-right buttons, sect-name capsule, toasts) and the popup
// layer. It keeps no game state: it shows what MainViewModel and the
// services hold and turns presses into MainViewModel's requests. It handles
// the system back action itself and carries out the quit and the return to
// the title screen.
class MainScreen : public QWidget, public BackHandler {
    Q_OBJECT
public:
    static inline const QString LAYOUT = QStringLiteral("ui/main/main");
    static inline const QString SPLASH_LAYOUT = QStringLiteral("ui/splash/SplashRoot");
    static constexpr int PAGE_COUNT = 4;
    // Longest sect name the capsule shows whole, in characters.
    static constexpr int SECT_NAME_MAX_CHARS = 8;

    explicit MainScreen(UiContext& ctx, QWidget* parent = nullptr);
    ~MainScreen() override;

    // The screen host's factory (src/ui/screen_registry.cpp): the layout
    // built and set up.
    static QWidget* create(UiContext& ctx, QWidget* parent);

    // The creation steps, once, after the layout has been built.
    void setup();

    // The two top-right popups: each press adds a new one to the popup
    // layer. The settings popup's requests go to request_back_to_splash and
    // open_quit_dialog.
    void open_settings_popup();
    void open_help_popup();

    // The disciple detail, one at a time: a new one frees the one open. Its
    // requests become MainViewModel's; an expulsion that went through
    // closes it.
    void open_disciple_detail(std::int64_t disciple_id);
    // The item picker over the detail; its choice is used on that disciple.
    void open_item_picker(std::int64_t disciple_id);
    // Redraws that detail popup while it is in the tree.
    void refresh_detail_popup(DiscipleDetailPopup* popup);
    DiscipleDetailPopup* detail_popup() const { return _detail_popup; }
    DiscipleListPage* disciple_page() const { return _disciple_page; }
    // The page shown as page n (0 to 3); nullptr when it could not be made.
    QWidget* page(int n) const { return n >= 0 && n < PAGE_COUNT ? _pages[n].data() : nullptr; }

    // The building popups of the sect map, one per kind.
    enum class BuildingKind { TaskHall, Competition, SpiritGarden, Mine, Alchemy, Residence };
    static constexpr int BUILDING_KIND_COUNT = 6;
    // A sect map tap: its target opens a page or a building popup.
    void on_open_building(const std::string& nav_target);
    // Frees the open popup of that kind and opens a new one on top.
    void open_building_popup(BuildingKind kind);
    void open_task_page_from_sandbox() { open_building_popup(BuildingKind::TaskHall); }
    void open_competition_page_from_sandbox() { open_building_popup(BuildingKind::Competition); }
    // Frees all six building popups and shows the page container.
    void close_sandbox_subpage();
    QWidget* building_popup(BuildingKind kind) const { return _building_popups[int(kind)]; }

    // The system back action: nothing while a warning confirmation is open,
    // else the topmost popup is freed, else the quit dialog opens.
    void handle_back() override;
    // The quit dialog: "保存并退出", "不保存退出", "返回游戏". Nothing while a
    // warning confirmation is open.
    void open_quit_dialog();
    // The settings popup's return to the title screen.
    void request_back_to_splash();

    // Navigation: shows page n (0 to 3), freeing every popup first.
    void switch_page(int n);
    void on_nav_pressed(int n);
    int current_page() const { return _current_page; }

    // Commands offered to other controls; each raises one request of
    // MainViewModel, nothing without it.
    void ui_recruit_disciple();
    void _on_btn_recruit_pressed();
    void ui_breakthrough(std::int64_t disciple_id, bool use_ad = false);
    void ui_watch_break_ad(std::int64_t disciple_id);
    void ui_watch_speed_ad();
    void ui_upgrade_building(std::int64_t btype);
    void ui_learn_skill(std::int64_t disciple_id, std::int64_t skill_id);
    void ui_learn_martial(std::int64_t disciple_id, std::int64_t martial_id);
    Variant get_game_status() const;

    // The sect name as the capsule shows it: at most eight characters, a
    // longer name cut to eight and "…".
    static QString capsule_name(const std::string& sect_name);

    PopupLayer* popup_layer() const;
    GlobalLayer* global_layer() const;
    ToastBar* toast_bar() const;
    QWidget* sect_name_capsule() const { return _sect_name_capsule; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void find_controls();
    void build_pages();
    QWidget* create_page(int n, QWidget* holder);
    void connect_disciple_page(DiscipleListPage* page);
    void free_building_popup(BuildingKind kind);
    // All six, in the order task hall, competition, spirit garden, mines,
    // residence, alchemy hall.
    void free_building_popups();
    void connect_detail_popup(DiscipleDetailPopup* popup);
    void subscribe_view_model();
    void create_toast_bar();
    void connect_buttons();
    void style_controls();
    void create_sect_name_capsule();
    void refresh_sect_name();
    void refresh_status_bar();
    void show_pause_state(bool is_paused);
    void style_nav_buttons();
    void write_month_report(std::int64_t total_months);
    // After a load that had to mend the save: a notice once the screen shows.
    void tell_of_partial_load();
    void on_quit_confirmed();
    void cleanup();
    void quit_game();
    void return_to_splash();
    void drop_subscriptions();

    UiContext& _ctx;
    bool _set_up = false;
    int _current_page = 0;

    QPointer<GlobalLayer> _global_layer;
    QPointer<PopupLayer> _popup_layer;
    QPointer<QTabWidget> _tab_container;
    QPointer<QLabel> _status_ling_shi;
    QPointer<QLabel> _status_date;
    QPointer<QPushButton> _btn_settings;
    QPointer<QPushButton> _btn_help;
    QPointer<QPushButton> _btn_speed;
    QPointer<QPushButton> _btn_pause;
    QPointer<QPushButton> _nav_buttons[PAGE_COUNT];
    QPointer<ToastBar> _toast_bar;
    QPointer<QWidget> _sect_name_capsule;
    QPointer<QLabel> _sect_name_label;
    QPointer<DiscipleListPage> _disciple_page;
    QPointer<QWidget> _pages[PAGE_COUNT];
    QPointer<QWidget> _building_popups[BUILDING_KIND_COUNT];
    QPointer<DiscipleDetailPopup> _detail_popup;

    // Subscriptions to the core, each made once and dropped at teardown in
    // a fixed order.
    ScopedConnection _toast_connection;
    ScopedConnection _month_settle_connection;
    ScopedConnection _sync_pause_connection;
    ScopedConnection _cleanup_connection;
    ScopedConnection _navigate_connection;
    ScopedConnection _month_connection;
    ScopedConnection _resource_connection;
    ScopedConnection _sect_data_connection;
    ScopedConnection _open_building_connection;
};
