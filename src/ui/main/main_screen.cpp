/*
 * Builds the main screen from its layout and joins the widgets to the game's services. Player
 * input leaves as requests emitted on the view models, and answers come back through scoped
 * subscriptions that update the status bar, pause button, toasts and pages. Popups live in one
 * popup layer; the screen keeps guarded pointers to the building and disciple detail popups so
 * that each can be replaced or closed without touching a dead widget. The controls must be found
 * before anything is subscribed, connected or styled, and cleanup() runs before the screen is left
 * or the program quits.
 */
#include "ui/main/main_screen.h"

#include "common/warning.h"
#include "data/game_const.h"
#include "data/game_data_core.h"
#include "data/palette.h"
#include "managers/alchemy_manager.h"
#include "managers/audio_manager.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/month_end_report.h"
#include "managers/resource_manager.h"
#include "managers/save_manager.h"
#include "managers/sect_manager.h"
#include "services.h"
#include "viewmodel/disciple_view_model.h"
#include "viewmodel/main_view_model.h"
#include "viewmodel/sect_sand_box_view_model.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <fmt/printf.h>

#include "ui/alchemy/alchemy_hall_popup.h"
#include "ui/alchemy/recipe_picker_popup.h"
#include "ui/kit/cover_picture.h"
#include "ui/residence/build_confirm_popup.h"
#include "ui/residence/cave_detail_popup.h"
#include "ui/sect/sect_sand_box_panel.h"
#include "ui/spirit_garden/seed_picker_popup.h"
#include "ui/common/disciple_picker_popup.h"
#include "ui/common/help_popup.h"
#include "ui/competition/competition_arena_popup.h"
#include "ui/mine/mine_popup.h"
#include "ui/residence/residence_popup.h"
#include "ui/sect/sect_tab_root.h"
#include "ui/spirit_garden/spirit_garden_popup.h"
#include "ui/sutra/sutra_main_panel.h"
#include "ui/tasks/task_hall_popup.h"
#include "ui/common/popup_confirm_warn.h"
#include "ui/common/settings_popup.h"
#include "ui/common/toast_bar.h"
#include "ui/disciple/disciple_detail_popup.h"
#include "ui/disciple/disciple_list_page.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/popup_layer.h"
#include "ui/kit/screen_host.h"
#include "ui/kit/screen_platform.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/main/global_layer.h"
#include "ui/main/log_scroll.h"
#include "ui/theme/control_style.h"
#include "ui/theme/ui_theme.h"
#include "ui/ui_helper.h"
#include "ui/warehouse/item_picker_popup.h"
#include "ui/warehouse/warehouse_tab_root.h"
#include "ui/kit/text_look.h"

namespace {

const QString kTag = QStringLiteral("MainUI");

// The navigation buttons, page by page; found by name anywhere in the layout.
const QString kPageHolders[MainScreen::PAGE_COUNT] = {QStringLiteral("Page_Sect"), QStringLiteral("Page_Disciple"),
                                                      QStringLiteral("Page_Sutra"), QStringLiteral("Page_Warehouse")};
// Indexed by page number, like the two name tables around it: 0 sect, 1 disciples, 2 sutra hall, 3
// warehouse. create_page, switch_page and on_open_building use the same numbers as literals, so a
// new order here has to be carried into all of them.
const std::string_view kPageBackgrounds[MainScreen::PAGE_COUNT] = {
    GameConst::BG_TAB_SECTOR_MAIN, GameConst::BG_TAB_DISCIPLE, GameConst::BG_TAB_SUTRA_HALL,
    GameConst::BG_TAB_TREASURE_HALL};

// These must match the object names in the layout exactly, Chinese characters included. A name
// that isn't found leaves a null button, which costs a warning and that one button.
const QString kNavNames[MainScreen::PAGE_COUNT] = {QStringLiteral("Nav宗门"), QStringLiteral("Nav弟子"),
                                                   QStringLiteral("Nav藏经阁"), QStringLiteral("Nav藏宝阁")};

// Works on a copy of the label's own palette, so its other colour roles stay as they were.
void set_text_color(QLabel* label, const Color& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, to_qcolor(color));
    label->setPalette(palette);
}

}  // namespace

// Nothing is looked up here: the controls exist only once the loader has built the layout, so
// create() calls setup() after loading.
MainScreen::MainScreen(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {
    setObjectName(QStringLiteral("MainUI"));
}

// The subscribed handlers capture this screen, so they are cut off before any member they read is
// destroyed.
MainScreen::~MainScreen() { drop_subscriptions(); }

PopupLayer* MainScreen::popup_layer() const { return _popup_layer; }
GlobalLayer* MainScreen::global_layer() const { return _global_layer; }
ToastBar* MainScreen::toast_bar() const { return _toast_bar; }

// The way to make a usable screen: load the layout, then run setup() on the finished tree. Returns
// null when the loader gives no screen, so the caller has to check.
QWidget* MainScreen::create(UiContext& ctx, QWidget* parent) {
    auto* screen = ctx.loader().load_as<MainScreen>(LAYOUT, parent, kTag);
    if (screen) screen->setup();
    return screen;
}

// ---- Creation -----------------------------------------------------------------

void MainScreen::setup() {
    // A second run would connect every button twice and add a second name capsule.
    if (_set_up) return;
    _set_up = true;
    Services& services = _ctx.services;

    // The back action reaches this screen rather than ending the program.
    _ctx.platform.set_quit_on_back(false);
    // Comes before the subscriptions, whose handlers write to these controls.
    find_controls();
    // Subscribed before the saved data is handed out below, so that a signal fired meanwhile
    // already finds its handler.
    subscribe_view_model();

    if (auto* saves = services.SaveManager.get()) saves->distribute_data();
    // The status values of a game loaded or begun since the view model
    // started; no event brings the restored month count or the new stones.
    if (auto* vm = services.MainViewModel.get()) vm->refresh_caches();
    if (auto* log = services.LogManager.get()) log->log_system("世界重新启动。", UiStyleManager::C_SEM_TEXT_PRIMARY);

    // MainViewModel subscribed to both when the program started, so its
    // caches are up to date when these handlers read them.
    if (auto* clock = services.GameTimeManager.get()) {
        // Both handlers ignore the values the signals carry and read the view model's caches
        // again, so one refresh serves months and resources alike.
        _month_connection = ScopedConnection(
            clock->month_changed.connect([this](std::int64_t, double) { refresh_status_bar(); }));
    }
    if (auto* resources = services.ResourceManager.get()) {
        _resource_connection = ScopedConnection(
            resources->resource_changed.connect([this](std::int64_t, std::int64_t) { refresh_status_bar(); }));
    }

    // A missing manager counts as zero, so the start note is written in any case.
    const std::int64_t ling_shi = services.ResourceManager ? services.ResourceManager->get_ling_shi() : 0;
    const std::int64_t ling_cao = services.ResourceManager ? services.ResourceManager->get_ling_cao() : 0;
    const int disciples = services.DiscipleManager ? services.DiscipleManager->get_disciple_count() : 0;
    push_note(fmt::sprintf("=== %s 启动 ===", std::string(GameData::SECT_NAME)));
    // fmt formats by the argument's real type, so %d takes the 64-bit amounts as well as the int
    // count. With 1200 stones, 30 herbs and 5 disciples the note reads "灵石:1200  灵草:30  弟子:5".
    push_note(fmt::sprintf("灵石:%d  灵草:%d  弟子:%d", ling_shi, ling_cao, disciples));

    create_toast_bar();
    connect_buttons();
    style_controls();
    create_sect_name_capsule();

    // The navigation buttons take the tab bar's place. The shortcut in eventFilter also depends on
    // it being hidden.
    if (_tab_container) _tab_container->tabBar()->hide();
    build_pages();
    // The signals above report changes from now on, so the first values are read by hand, here for
    // the status bar and on the next line for the pause button.
    refresh_status_bar();
    if (auto* clock = services.GameTimeManager.get()) show_pause_state(clock->get_is_paused());
    // Goes through switch_page rather than setting the index alone, so that the current page
    // number and the look of the navigation buttons are set with it.
    switch_page(0);
    tell_of_partial_load();
}

// Shows a notice when the last load could recover only part of the save. It runs at the end of
// setup(), and the dialog itself waits for the frame's end, where the popup layer is checked
// again.
void MainScreen::tell_of_partial_load() {
    auto* saves = _ctx.services.SaveManager.get();
    if (!saves || !saves->last_load_partial) return;
    // Told once per load, over the screen the player now sees.
    saves->last_load_partial = false;
    _ctx.frame_end().defer(this, [this] {
        if (!_popup_layer) return;
        UIHelper::show_confirm_normal(_ctx, _popup_layer, QStringLiteral("存档部分损坏"),
                                      QStringLiteral("部分内容无法读取，已按新游戏补齐；原存档已另存一份。"),
                                      QStringLiteral("我知道了"), QString());
    });
}

// Fills the control pointers by path or name. Each may stay null when the layout lacks the
// control, which is why the rest of the code tests a pointer before using it: a missing control
// disables its own function and nothing else.
void MainScreen::find_controls() {
    _global_layer = find_control<GlobalLayer>(this, u"Layer_GlobalUI", kTag);
    _popup_layer = find_control<PopupLayer>(this, u"Layer_PopupTop", kTag);
    if (_global_layer) {
        _status_ling_shi = find_control<QLabel>(_global_layer, u"StatusBar/StatusHBox/StatusLingShi", kTag);
        _status_date = find_control<QLabel>(_global_layer, u"StatusBar/StatusHBox/StatusDate", kTag);
        _btn_settings = find_control<QPushButton>(_global_layer, u"TopRightButtons/BtnSettings", kTag);
        _btn_help = find_control<QPushButton>(_global_layer, u"TopRightButtons/BtnHelp", kTag);
        _btn_speed = find_control<QPushButton>(_global_layer, u"TopRightButtons/BtnSpeed", kTag);
        _btn_pause = find_control<QPushButton>(_global_layer, u"TopRightButtons/BtnPause", kTag);
    }
    // The top-right buttons act with popups open (settings and the guide
    // open over them), so no popup veils or covers them.
    if (_popup_layer) _popup_layer->keep_clear({_btn_settings, _btn_help, _btn_speed, _btn_pause});
    _tab_container = findChild<QTabWidget*>(QStringLiteral("MainTabContainer"));
    if (!_tab_container) push_warning("[MainUI] 找不到控件: MainTabContainer");
    // Needed for eventFilter, which answers the container's layout requests.
    if (_tab_container) _tab_container->installEventFilter(this);
    for (int n = 0; n < PAGE_COUNT; ++n) {
        // Searched through the whole tree by name rather than by path, so the buttons may move
        // within the layout without a change here.
        _nav_buttons[n] = findChild<QPushButton*>(kNavNames[n]);
        if (!_nav_buttons[n]) push_warning("[MainUI] 找不到控件: " + kNavNames[n].toStdString());
    }
}

void MainScreen::subscribe_view_model() {
    if (auto* sand_box = _ctx.services.SectSandBoxViewModel.get()) {
        // The signal's second argument isn't used; the target name alone decides what opens.
        _open_building_connection = ScopedConnection(sand_box->request_open_building.connect(
            [this](const std::string& nav_target, const std::string&) { on_open_building(nav_target); }));
    }
    auto* vm = _ctx.services.MainViewModel.get();
    if (!vm) return;
    // Each slot holds one subscription: assigning drops the one it held.
    _month_settle_connection =
        ScopedConnection(vm->month_settle_finished.connect([this](std::int64_t months) { write_month_report(months); }));
    // The pause button's text follows this signal and not the click, so it also changes when the
    // game is paused from elsewhere.
    _sync_pause_connection =
        ScopedConnection(vm->sync_pause_ui.connect([this](bool is_paused) { show_pause_state(is_paused); }));
    // Quitting and leaving for the title screen are both carried out in answer to the view model.
    // The buttons and dialogs only ask for them.
    _cleanup_connection = ScopedConnection(vm->cleanup_and_quit.connect([this] { quit_game(); }));
    _navigate_connection = ScopedConnection(vm->navigate_to_splash.connect([this] { return_to_splash(); }));
}

// Loads the toast bar into the global layer and subscribes it to the view model's toasts. Without
// the layer or the bar there is no subscription, and toasts are not shown on this screen.
void MainScreen::create_toast_bar() {
    if (!_global_layer) return;
    auto* bar = _ctx.loader().load_as<ToastBar>(QStringLiteral("ui/common/ToastBar"), _global_layer, kTag);
    if (!bar) return;
    bar->setObjectName(QStringLiteral("ToastBar"));
    // Beyond storing the bar, this stretches it over the layer and ties the layer's mask to the
    // area the toasts occupy. Without it the mask would leave the toasts out.
    _global_layer->set_toast_bar(bar);
    _toast_bar = bar;
    if (auto* vm = _ctx.services.MainViewModel.get()) {
        _toast_connection = ScopedConnection(vm->toast_s_shown.connect([this](const std::string& text, const Color& color) {
            // The pointer is guarded and tested at each toast, because the bar belongs to the
            // layer and can be gone before the subscription is.
            if (_toast_bar) _toast_bar->show_toast(text, color);
        }));
    }
}

void MainScreen::connect_buttons() {
    if (_btn_settings) {
        connect(_btn_settings, &QPushButton::clicked, this, [this] { open_settings_popup(); });
    }
    if (_btn_help) {
        connect(_btn_help, &QPushButton::clicked, this, [this] { open_help_popup(); });
    }
    if (_btn_speed) connect(_btn_speed, &QPushButton::clicked, this, [this] { ui_watch_speed_ad(); });
    if (_btn_pause) {
        connect(_btn_pause, &QPushButton::clicked, this, [this] {
            // Only a request. The button's text changes when sync_pause_ui comes back through
            // show_pause_state.
            if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_toggle_pause.emit();
        });
    }
    for (int n = 0; n < PAGE_COUNT; ++n) {
        // The page number is captured by value: the loop variable is gone by the time a button is
        // clicked.
        if (_nav_buttons[n]) connect(_nav_buttons[n], &QPushButton::clicked, this, [this, n] { on_nav_pressed(n); });
    }
}

void MainScreen::style_controls() {
    for (const auto& btn : _nav_buttons) {
        if (!btn) continue;
        // The same colour goes into all four states, so only the button's texture tells them
        // apart.
        set_font_color_override(btn, StyleSlot::Normal, UiStyleManager::C_SEM_TEXT_PRIMARY);
        set_font_color_override(btn, StyleSlot::Hover, UiStyleManager::C_SEM_TEXT_PRIMARY);
        set_font_color_override(btn, StyleSlot::Pressed, UiStyleManager::C_SEM_TEXT_PRIMARY);
        set_font_color_override(btn, StyleSlot::Disabled, UiStyleManager::C_SEM_TEXT_PRIMARY);
        set_pixel_size(btn, 24);
    }
    style_nav_buttons();
    if (_status_ling_shi) {
        set_text_color(_status_ling_shi, UiStyleManager::C_BASE_GOLD);
        set_pixel_size(_status_ling_shi, 24);
    }
    if (_status_date) {
        set_text_color(_status_date, UiStyleManager::C_SEM_TEXT_PRIMARY);
        set_pixel_size(_status_date, 24);
    }
    // A list in braces needs one plain pointer type, hence data(). Buttons missing from the layout
    // come through as null and are skipped.
    for (QPushButton* btn : {_btn_settings.data(), _btn_help.data(), _btn_speed.data(), _btn_pause.data()}) {
        if (!btn) continue;
        _ctx.theme.apply_top_button_styles(btn);
        set_pixel_size(btn, 18);
    }
}

// Marks the current page by giving its button the pressed texture as its normal look. With page 2
// current, button 2 rests on the pressed texture and the other three on the normal one. It reads
// _current_page, so it has to run after each change of that number.
void MainScreen::style_nav_buttons() {
    for (int n = 0; n < PAGE_COUNT; ++n) {
        QPushButton* btn = _nav_buttons[n];
        if (!btn) continue;
        set_style_override(btn, StyleSlot::Normal,
                           n == _current_page ? _ctx.theme.create_button_style_pressed_texture()
                                              : _ctx.theme.create_button_style_normal_texture());
        set_style_override(btn, StyleSlot::Hover, _ctx.theme.create_button_style_hover_texture());
        set_style_override(btn, StyleSlot::Pressed, _ctx.theme.create_button_style_pressed_texture());
        set_style_override(btn, StyleSlot::Disabled, _ctx.theme.create_button_style_disabled_texture());
    }
}

// Builds the small framed label with the sect's name in the global layer's top left corner. It
// joins the layer after the toast bar, yet toasts still show over it, because GlobalLayer raises
// its toast bar whenever another widget is added.
void MainScreen::create_sect_name_capsule() {
    if (!_global_layer) return;
    auto* capsule = new QWidget(_global_layer);
    capsule->setObjectName(QStringLiteral("SectNameCapsule"));
    StyleBox look = StyleBox::flat();
    FlatStyle* flat = look.as_flat();
    flat->bg_color = UiStyleManager::C_BASE_NAVY_ALPHA85;
    flat->set_border_width_all(1);
    flat->border_color = UiStyleManager::C_BASE_GOLD_ALPHA80;
    // Half of the minimum height of 36 set below, which makes the ends full half circles. A change
    // to one of the two numbers calls for the other.
    flat->set_corner_radius_all(18);
    set_style_override(capsule, StyleSlot::Panel, look);

    auto* row = new QHBoxLayout(capsule);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(6);
    auto* prefix = new QLabel(QStringLiteral("宗"), capsule);
    // The name below can hold any characters, so both labels show plain text and never read it as
    // markup.
    prefix->setTextFormat(Qt::PlainText);
    set_text_color(prefix, UiStyleManager::C_BASE_GOLD_LIGHT);
    set_pixel_size(prefix, 16);
    auto* name = new QLabel(capsule);
    name->setObjectName(QStringLiteral("SectNameLabel"));
    name->setTextFormat(Qt::PlainText);
    set_text_color(name, UiStyleManager::C_BASE_GRAY_TEXT);
    set_pixel_size(name, 16);
    row->addWidget(prefix);
    row->addWidget(name);
    capsule->setMinimumHeight(36);
    // Keeps the capsule at the size its text asks for, instead of letting the layout stretch it
    // across its cell.
    capsule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    _sect_name_capsule = capsule;
    _sect_name_label = name;
    // Filled before the capsule is placed, because adjustSize below measures the text.
    refresh_sect_name();
    if (auto* grid = qobject_cast<QGridLayout*>(_global_layer->layout())) {
        grid->addWidget(capsule, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    } else {
        // Without a grid no layout gives the capsule a size, so it takes one from its contents.
        capsule->adjustSize();
        capsule->move(0, 0);
    }
    capsule->show();

    if (auto* sect = _ctx.services.SectManager.get()) {
        _sect_data_connection = ScopedConnection(sect->sect_data_changed.connect([this] { refresh_sect_name(); }));
    }
}

// Shortens a long name for the capsule. It counts whole code points rather than UTF-16 units: a
// rare character outside the basic plane takes two units, and cutting by units could split it in
// half. A name of exactly SECT_NAME_MAX_CHARS stays whole; one character more, and the last is
// replaced by the ellipsis.
QString MainScreen::capsule_name(const std::string& sect_name) {
    const QList<uint> chars = QString::fromStdString(sect_name).toUcs4();
    if (chars.size() <= SECT_NAME_MAX_CHARS) return QString::fromStdString(sect_name);
    // The array holds 32-bit code points already, so only the pointer's type changes, and nothing
    // is converted.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), SECT_NAME_MAX_CHARS) +
           QStringLiteral("…");
}

// Runs once while the capsule is built and again at each sect_data_changed, so a renamed sect
// shows at once. Without a sect manager the label stays blank.
void MainScreen::refresh_sect_name() {
    auto* sect = _ctx.services.SectManager.get();
    if (!_sect_name_label || !sect) return;
    _sect_name_label->setText(capsule_name(sect->get_sect_name()));
}

// A change of size anywhere in a page asks the page container to lay itself
// out again, and QTabWidget answers every such request by repainting itself
// whole, the page and all over it: on a month that was the whole window once
// more. While its tab bar is hidden and the pages already fill it, there is
// nothing to lay out; only the new size hints are passed on.
bool MainScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _tab_container && event->type() == QEvent::LayoutRequest && _tab_container->tabBar()->isHidden()) {
        QWidget* page = _tab_container->currentWidget();
        QWidget* stack = page ? page->parentWidget() : nullptr;
        // The page's parent is the stacked widget inside the tab widget. Only when it covers the
        // container's full rect is the request swallowed; after a resize the two differ, and the
        // request goes through so that QTabWidget can lay itself out.
        if (stack && stack != _tab_container && stack->geometry() == _tab_container->rect()) {
            // Tells the layout above that the size hint may have changed, which the swallowed
            // event would otherwise have led to.
            _tab_container->updateGeometry();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Status bar, pause, month report ------------------------------------------

void MainScreen::refresh_status_bar() {
    auto* vm = _ctx.services.MainViewModel.get();
    if (!vm) return;
    if (_status_ling_shi) _status_ling_shi->setText(QString::fromStdString(fmt::sprintf("灵石: %d", vm->cached_ling_shi)));
    if (_status_date) _status_date->setText(QString::fromStdString(vm->get_formatted_date()));
}

void MainScreen::show_pause_state(bool is_paused) {
    if (_btn_pause) _btn_pause->setText(is_paused ? QStringLiteral("暂停") : QStringLiteral("继续"));
}

void MainScreen::write_month_report(std::int64_t total_months) {
    MonthEndReport::on_month_settle_finished(_ctx.services, total_months);
}

// ---- Pages ----------------------------------------------------------------------

void MainScreen::on_nav_pressed(int n) {
    // Pressing the current page's button does nothing, so open popups stay. A jump from the map
    // goes to switch_page directly and clears them even when the page is the same.
    if (n == _current_page) return;
    switch_page(n);
}

// Every page change passes through here. It closes the warning dialog and all popups, turns the
// container, then records the page and restyles the buttons. A number outside 0 to PAGE_COUNT - 1
// is ignored before anything is closed.
void MainScreen::switch_page(int n) {
    if (n < 0 || n >= PAGE_COUNT) return;
    // The helper keeps a record of the active warning, and that dialog may sit in the popup layer,
    // so it is closed through the helper before the layer is emptied.
    UIHelper::close_confirm_warn(_ctx);
    if (_popup_layer) _popup_layer->free_all();
    if (_tab_container) _tab_container->setCurrentIndex(n);
    if (n == 1 && _disciple_page) {
        // Deferred: the roster may still change within this frame.
        QPointer<DiscipleListPage> page = _disciple_page;
        // The deferred call holds a guarded pointer, since the page may be destroyed before the
        // frame ends.
        _ctx.frame_end().defer(page, [page] {
            if (!page) return;
            page->_refresh_list();
            page->_refresh_count_label();
        });
    }
    // Set before the restyling below, which compares each button with this number.
    _current_page = n;
    style_nav_buttons();
}

// ---- Popups, back action, quitting ------------------------------------------------

void MainScreen::open_settings_popup() {
    if (!_popup_layer) return;
    auto* popup = new SettingsPopup(_ctx);
    // Straight connections: the popup hears at once when the save on the way
    // back fails, while it still stands.
    connect(popup, &SettingsPopup::request_back_to_splash, this, &MainScreen::request_back_to_splash);
    // Quitting from the settings opens the same dialog as the back action, so the player gets the
    // same choice about saving.
    connect(popup, &SettingsPopup::request_quit_game, this, &MainScreen::open_quit_dialog);
    _popup_layer->add_popup(popup);
}

void MainScreen::open_help_popup() {
    if (_popup_layer) _popup_layer->add_popup(new HelpPopup(_ctx));
}

// ---- Disciple detail and item picker ------------------------------------------

void MainScreen::build_pages() {
    for (int n = 0; n < PAGE_COUNT; ++n) {
        QWidget* holder = findChild<QWidget*>(kPageHolders[n]);
        if (!holder) continue;
        // Only direct children count: a widget of the same name deeper inside the page must not be
        // taken for the holder's own background.
        if (!holder->findChild<QWidget*>(QStringLiteral("TabBg"), Qt::FindDirectChildrenOnly)) {
            UIHelper::create_tab_bg(_ctx, holder, kPageBackgrounds[n])->setObjectName(QStringLiteral("TabBg"));
        }
        if (_pages[n]) continue;
        QWidget* page = create_page(n, holder);
        if (!page) continue;
        // A widget can have one layout only, so an existing one is reused and a new one is made
        // just when there is none.
        auto* box = holder->layout() ? holder->layout() : new QVBoxLayout(holder);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(page);
        // The background is a sibling in the same holder, so the page is raised to stay in front
        // of it.
        page->raise();
        _pages[n] = page;
    }
}

// Makes page n as a child of its holder and connects its signals. Null means a failed load or an
// unknown number; build_pages then leaves the slot empty.
QWidget* MainScreen::create_page(int n, QWidget* holder) {
    switch (n) {
    case 0:
        return SectTabRoot::create(_ctx, holder);
    case 1: {
        DiscipleListPage* page = DiscipleListPage::create(_ctx, holder);
        if (page) connect_disciple_page(page);
        // Kept by its own type besides the entry in _pages, because switch_page calls the list's
        // refresh methods.
        _disciple_page = page;
        return page;
    }
    case 2: {
        SutraMainPanel* page = SutraMainPanel::create(_ctx, holder);
        if (!page) return nullptr;
        // The sutra page changes nothing in the game itself. Its requests are passed to the view
        // model, with Qt strings turned into UTF-8 std::string on the way, and are dropped when
        // there is no view model.
        connect(page, &SutraMainPanel::request_upgrade_sutra, this, [this] {
            if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_sutra_upgrade.emit();
        });
        connect(page, &SutraMainPanel::request_assign_master, this, [this](const QString& id, int floor) {
            if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_sutra_assign_master.emit(id.toStdString(), floor);
        });
        connect(page, &SutraMainPanel::request_assign_martial, this, [this](const QString& id, int floor) {
            if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_sutra_assign_martial.emit(id.toStdString(), floor);
        });
        connect(page, &SutraMainPanel::request_recycle_master, this, [this](const QString& id) {
            if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_sutra_recycle_master.emit(id.toStdString());
        });
        connect(page, &SutraMainPanel::request_recycle_martial, this, [this](const QString& id) {
            if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_sutra_recycle_martial.emit(id.toStdString());
        });
        // The tip goes to the log in the log's own colour.
        connect(page, &SutraMainPanel::request_show_tip, this, [this](const QString& text, const QColor&) {
            if (auto* log = _ctx.services.LogManager.get()) {
                log->log_system(text.toStdString(), UiStyleManager::C_SCENE_LOG_INFO);
            }
        });
        return page;
    }
    case 3:
        return WarehouseTabRoot::create(_ctx, holder);
    default:
        return nullptr;
    }
}

// Recruiting goes to MainViewModel as a request, while sorting and filtering go straight to
// DiscipleViewModel, because they change how the list is shown and not the game.
void MainScreen::connect_disciple_page(DiscipleListPage* page) {
    connect(page, &DiscipleListPage::disciple_selected, this, [this](qint64 id) { open_disciple_detail(id); });
    connect(page, &DiscipleListPage::request_recruit_disciple, this, [this] { ui_recruit_disciple(); });
    connect(page, &DiscipleListPage::request_ad_recruit_disciple, this, [this] {
        if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_ad_recruit_disciple.emit();
    });
    connect(page, &DiscipleListPage::request_sort_order_changed, this, [this](qint64 order) {
        if (auto* dvm = _ctx.services.DiscipleViewModel.get()) dvm->_on_sort_order_changed(order);
    });
    connect(page, &DiscipleListPage::request_filter_realm_changed, this, [this](qint64 group) {
        if (auto* dvm = _ctx.services.DiscipleViewModel.get()) dvm->_on_filter_realm_changed(group);
    });
    connect(page, &DiscipleListPage::request_filter_status_changed, this, [this](qint64 status) {
        if (auto* dvm = _ctx.services.DiscipleViewModel.get()) dvm->_on_filter_status_changed(status);
    });
}

// ---- Building popups ------------------------------------------------------------

void MainScreen::on_open_building(const std::string& nav_target) {
    static const std::pair<std::string_view, BuildingKind> kPopups[] = {
        {"task", BuildingKind::TaskHall},    {"competition", BuildingKind::Competition},
        {"spirit_garden", BuildingKind::SpiritGarden}, {"mine", BuildingKind::Mine},
        {"alchemy", BuildingKind::Alchemy},  {"residence", BuildingKind::Residence}};
    if (nav_target == "sect") {
        // Runs on page 0 as well: the main hall clears the map of popups.
        switch_page(0);
        return;
    }
    if (nav_target == "sutra") {
        switch_page(2);
        return;
    }
    if (nav_target == "warehouse") {
        switch_page(3);
        return;
    }
    for (const auto& [target, kind] : kPopups) {
        if (nav_target == target) {
            open_building_popup(kind);
            return;
        }
    }
    push_warning("[Main] 未处理的沙盘导航目标: " + nav_target);
}

// Opens the popup of one building, replacing an open one of the same kind; popups of other kinds
// stay. Each case creates the popup, connects its close signal and chooses its name, and the
// common end adds it to the layer and stores it in its slot.
void MainScreen::open_building_popup(BuildingKind kind) {
    if (!_popup_layer) {
        if (kind == BuildingKind::TaskHall) push_warning("[TaskPopup] 错误: popup_layer 为空，无法打开弹窗");
        return;
    }
    // Done before the new popup is created, so when creation fails no popup of this kind is left.
    free_building_popup(kind);
    // A close from a popup that a newer one of its kind has replaced frees
    // only itself.
    auto closer = [this](BuildingKind k, QWidget* target) {
        QPointer<QWidget> guarded(target);
        // This inner function outlives the call, so it holds copies of the kind and the guarded
        // pointer and refers to no local variable.
        return [this, k, guarded] {
            if (!guarded) return;
            if (_building_popups[int(k)] == guarded) {
                free_building_popup(k);
            } else if (_ctx.frame_end().in_tree(guarded)) {
                FrameEnd::free_later(guarded);
            }
        };
    };
    QWidget* popup = nullptr;
    QString name;
    switch (kind) {
    case BuildingKind::TaskHall: {
        auto* p = TaskHallPopup::create(_ctx, _popup_layer);
        if (!p) {
            push_warning("[TaskPopup] 错误: _task_popup_scene 预加载失败");
            return;
        }
        connect(p, &TaskHallPopup::close_requested, this, closer(BuildingKind::TaskHall, p));
        popup = p;
        name = QStringLiteral("TaskHallPopup");
        break;
    }
    case BuildingKind::Competition: {
        auto* p = CompetitionArenaPopup::create(_ctx, _popup_layer);
        if (!p) return;
        connect(p, &CompetitionArenaPopup::close_requested, this,
                closer(BuildingKind::Competition, p));
        popup = p;
        name = QStringLiteral("CompetitionArenaPopup");
        break;
    }
    case BuildingKind::SpiritGarden: {
        auto* p = SpiritGardenPopup::create(_ctx, _popup_layer);
        if (!p) return;
        connect(p, &SpiritGardenPopup::close_requested, this,
                closer(BuildingKind::SpiritGarden, p));
        popup = p;
        name = QStringLiteral("SpiritGardenPopup");
        break;
    }
    case BuildingKind::Mine: {
        auto* p = MinePopup::create(_ctx, _popup_layer);
        if (!p) return;
        connect(p, &MinePopup::close_requested, this, closer(BuildingKind::Mine, p));
        popup = p;
        name = QStringLiteral("MinePopup");
        break;
    }
    case BuildingKind::Alchemy: {
        auto* p = AlchemyHallPopup::create(_ctx, _popup_layer);
        if (!p) return;
        connect(p, &AlchemyHallPopup::close_requested, this, closer(BuildingKind::Alchemy, p));
        popup = p;
        name = QStringLiteral("AlchemyHallPopup");
        break;
    }
    case BuildingKind::Residence: {
        auto* p = ResidencePopup::create(_ctx, _popup_layer);
        if (!p) return;
        connect(p, &ResidencePopup::close_requested, this, closer(BuildingKind::Residence, p));
        popup = p;
        name = QStringLiteral("ResidencePopup");
        break;
    }
    }
    // The popup can't be null here: each case has either set it or returned.
    popup->setObjectName(name);
    _popup_layer->add_popup(popup);
    // The slot index is the kind's integer value, so the array has to be large enough for every
    // BuildingKind.
    _building_popups[int(kind)] = popup;
}

// Empties the slot first and frees the popup afterwards, so a close request that arrives in
// between no longer takes it for the current one. The freeing is put off because this often runs
// inside the popup's own close signal, and deleting the sender there would pull it away under the
// running call.
void MainScreen::free_building_popup(BuildingKind kind) {
    QPointer<QWidget>& slot = _building_popups[int(kind)];
    QWidget* popup = slot;
    if (!popup) return;
    slot = nullptr;
    if (_ctx.frame_end().in_tree(popup)) FrameEnd::free_later(popup);
}

void MainScreen::free_building_popups() {
    for (BuildingKind kind : {BuildingKind::TaskHall, BuildingKind::Competition, BuildingKind::SpiritGarden,
                              BuildingKind::Mine, BuildingKind::Residence, BuildingKind::Alchemy}) {
        free_building_popup(kind);
    }
}

// Clears all building popups and shows the page container again. Empty slots are skipped, so it
// may be called with nothing open.
void MainScreen::close_sandbox_subpage() {
    free_building_popups();
    if (_tab_container) _tab_container->show();
}

// Shows one disciple's details, with at most one such popup wanted at a time: earlier ones are
// found by object name and freed before the new one joins the layer.
void MainScreen::open_disciple_detail(std::int64_t disciple_id) {
    if (!_popup_layer) return;
    for (QWidget* popup : _popup_layer->popups()) {
        if (popup->objectName().contains(QStringLiteral("DiscipleDetailPopup"))) FrameEnd::free_later(popup);
    }
    // Cleared before the new popup is made, so a failed creation doesn't leave the pointer on one
    // that is being freed.
    _detail_popup = nullptr;
    DiscipleDetailPopup* popup = DiscipleDetailPopup::create(_ctx);
    if (!popup) return;
    popup->setObjectName(QStringLiteral("DiscipleDetailPopup"));
    _popup_layer->add_popup(popup);
    _detail_popup = popup;
    popup->set_disciple(disciple_id);
    // Only now: the refresh on entering the layer, still without a
    // disciple, asked to close unheard.
    connect_detail_popup(popup);
}

void MainScreen::connect_detail_popup(DiscipleDetailPopup* popup) {
    QPointer<DiscipleDetailPopup> guarded(popup);
    connect(popup, &DiscipleDetailPopup::close_requested, this, [this, guarded] {
        if (!guarded) return;
        // Only the popup still held as current clears the pointer. A late close from a replaced
        // one frees itself and leaves the newer one known.
        if (_detail_popup == guarded) _detail_popup = nullptr;
        FrameEnd::free_later(guarded);
    });
    connect(popup, &DiscipleDetailPopup::promote_requested, this, [this](qint64 id) {
        if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_promote_rank.emit(id);
    });
    connect(popup, &DiscipleDetailPopup::kick_requested, this, [this, guarded](qint64 id) {
        if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_kick_disciple.emit(id);
        // Closing goes through the popup's own signal, so the handler above does the clearing and
        // freeing. The guard is tested again because the kick has run first and may have taken the
        // popup away.
        if (guarded) Q_EMIT guarded->close_requested();
    });
    connect(popup, &DiscipleDetailPopup::use_item_requested, this, [this](qint64 id) { open_item_picker(id); });
    connect(popup, &DiscipleDetailPopup::start_study_requested, this, [this](qint64 id, const QString& item, bool master) {
        if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_start_study.emit(id, item.toStdString(), master);
    });
    connect(popup, &DiscipleDetailPopup::stop_study_requested, this, [this](qint64 id, const QString& item, bool master) {
        if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_stop_study.emit(id, item.toStdString(), master);
    });
    connect(popup, &DiscipleDetailPopup::forget_skill_requested, this, [this](qint64 id, const QString& item, bool master) {
        if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_forget_skill.emit(id, item.toStdString(), master);
    });
}

// Lets the player choose an item for one disciple. The id is captured when the picker opens, so
// the item goes to that disciple even if another one's details are shown by the time the choice is
// confirmed.
void MainScreen::open_item_picker(std::int64_t disciple_id) {
    if (!_popup_layer) return;
    ItemPickerPopup* picker = ItemPickerPopup::create(_ctx);
    if (!picker) return;
    _popup_layer->add_popup(picker);
    picker->raise();
    connect(picker, &ItemPickerPopup::confirmed, this, [this, disciple_id](const QString& uid, qint64 count) {
        // Emitted before the refresh below, which is to read the state after the item was used.
        // The refresh is skipped when the open detail shows a different disciple.
        if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_use_item.emit(uid.toStdString(), count, disciple_id);
        // The detail shows the pill's effect now, not a month later.
        if (_detail_popup && _detail_popup->disciple_id() == disciple_id) refresh_detail_popup(_detail_popup);
    });
}

void MainScreen::refresh_detail_popup(DiscipleDetailPopup* popup) {
    if (popup && _ctx.frame_end().in_tree(popup)) popup->refresh_view();
}

// The back action works from the top down. An active warning dialog blocks it, otherwise the top
// popup is closed, and with no popup left the quit dialog opens. With a picker over a disciple's
// details, the first back closes the picker, the second the details, and the third asks about
// quitting.
void MainScreen::handle_back() {
    if (UIHelper::is_warn_active(_ctx)) return;
    if (_popup_layer) {
        if (QWidget* top = _popup_layer->top_popup()) {
            // Freed directly, without the popup's close signal. The pointers this screen keeps are
            // guarded and turn null when the popup is deleted.
            FrameEnd::free_later(top);
            return;
        }
    }
    open_quit_dialog();
}

// Offers three ways on: save and quit, quit without saving, or return to the game. The first two
// are the warning popup's own confirm and cancel, so cancel here leaves the game unsaved; the
// third is a button added by hand. Does nothing while another warning is active, so two such
// dialogs can't stack.
void MainScreen::open_quit_dialog() {
    if (UIHelper::is_warn_active(_ctx) || !_popup_layer) return;
    PopupConfirmWarn* dialog = UIHelper::create_confirm_warn(_ctx);
    if (!dialog) return;
    dialog->setObjectName(QStringLiteral("QuitDialog"));
    dialog->setup(QStringLiteral("退出游戏"), QStringLiteral("是否保存进度并退出游戏？"), QStringLiteral("保存并退出"),
                  QStringLiteral("不保存退出"), 440, 190);
    if (auto* title = find_control_quiet<QLabel>(dialog, u"ContentPanel/VBoxContainer/TitleLabel")) set_pixel_size(title, 24);
    if (auto* tip = find_control_quiet<QLabel>(dialog, u"ContentPanel/VBoxContainer/TipContentLabel")) set_pixel_size(tip, 18);
    connect(dialog, &PopupConfirmWarn::confirm, this, [this] { on_quit_confirmed(); });
    connect(dialog, &PopupConfirmWarn::cancel, this, [this] {
        if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_quit_game_no_save.emit();
    });

    if (auto* row = find_control_quiet<QWidget>(dialog, u"ContentPanel/VBoxContainer/BtnRow")) {
        auto* back = new QPushButton(QStringLiteral("返回游戏"), row);
        back->setObjectName(QStringLiteral("BtnBack"));
        back->setMinimumSize(90, 34);
        set_pixel_size(back, 14);
        const std::pair<StyleSlot, const char*> looks[3] = {
            {StyleSlot::Normal, "assets/styles/buttons/top_button_normal"},
            {StyleSlot::Hover, "assets/styles/buttons/top_button_hover"},
            {StyleSlot::Pressed, "assets/styles/buttons/top_button_pressed"}};
        for (const auto& [slot, path] : looks) {
            // A style that can't be loaded leaves that state's look as it is; the text colour is
            // set either way.
            if (auto style = _ctx.theme.get_style_duplicate(path)) set_style_override(back, slot, *style);
            set_font_color_override(back, slot, UiStyleManager::C_SCENE_SECT_TEXT_TITLE_BROWN);
        }
        if (auto* box = qobject_cast<QBoxLayout*>(row->layout())) {
            // Index 2 places the button after the first two items of the row. A row with fewer
            // takes it at its end: with one item, min(2, 1) gives index 1.
            box->insertWidget(std::min(2, box->count()), back);
        }
        QPointer<PopupConfirmWarn> guarded = dialog;
        connect(back, &QPushButton::clicked, this, [this, guarded] {
            if (auto* audio = _ctx.services.AudioManager.get()) audio->play_ui_click();
            // The record is cleared only if it still names this dialog, so a newer warning isn't
            // forgotten. Were it left set, back and quit would go on seeing an active warning.
            if (UIHelper::active_warn_popup(_ctx) == guarded) UIHelper::set_active_warn_popup(_ctx, nullptr);
            FrameEnd::free_later(guarded);
        });
    }

    _popup_layer->add_popup(dialog);
    // From here on is_warn_active can hold the back action off until the dialog is answered.
    UIHelper::set_active_warn_popup(_ctx, dialog);
}

void MainScreen::on_quit_confirmed() {
    auto* vm = _ctx.services.MainViewModel.get();
    if (!vm) return;
    // A failed save keeps the player in the game: quitting now would lose
    // everything since the last save.
    if (vm->quit_game_if_saved()) return;
    UIHelper::show_confirm_normal(_ctx, _popup_layer, QStringLiteral("存档失败"),
                                  QStringLiteral("进度未能保存，游戏未退出。"), QStringLiteral("我知道了"), QString());
}

// Only asks. The screen is left when the view model answers with navigate_to_splash, so a save
// that fails first can keep the player here.
void MainScreen::request_back_to_splash() {
    if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_back_to_splash.emit();
}

// Shared by quitting and returning to the title screen. It may run inside a handler of one of the
// view model's signals; those subscriptions are left alone here and dropped in the destructor.
void MainScreen::cleanup() {
    // The popups that hear the managers go first, in a fixed order, before
    // the screen and its other popups; then the subscriptions that would
    // redraw a screen on its way out.
    if (QPointer<DiscipleDetailPopup> detail = _detail_popup) {
        // The local guarded copy keeps hold of the popup while the member is cleared ahead of the
        // freeing.
        _detail_popup = nullptr;
        if (_ctx.frame_end().in_tree(detail)) FrameEnd::free_later(detail);
    }
    free_building_popups();
    _month_connection.disconnect();
    _resource_connection.disconnect();
    _open_building_connection.disconnect();
}

// The order matters: popups and redrawing subscriptions go first, so the changes that the alchemy
// shutdown makes don't reach a popup or status bar that is being taken down.
void MainScreen::quit_game() {
    cleanup();
    // The furnaces let their alchemists go as the program ends.
    if (auto* alchemy = _ctx.services.AlchemyManager.get()) alchemy->shutdown();
    _ctx.platform.quit_program();
}

void MainScreen::return_to_splash() {
    cleanup();
    // On the title screen the back action ends the program.
    _ctx.platform.set_quit_on_back(true);
    // Comes last because it replaces this screen, and nothing here may rely on the screen's
    // members after that.
    _ctx.host.change_screen_to(SPLASH_LAYOUT);
}

// Drops every subscription the screen can hold, including those cleanup() has already dropped. A
// newly added connection member belongs in this list too.
void MainScreen::drop_subscriptions() {
    _toast_connection.disconnect();
    _month_settle_connection.disconnect();
    _sync_pause_connection.disconnect();
    _cleanup_connection.disconnect();
    _navigate_connection.disconnect();
    _month_connection.disconnect();
    _resource_connection.disconnect();
    _sect_data_connection.disconnect();
    _open_building_connection.disconnect();
}

// ---- Commands -----------------------------------------------------------------------

void MainScreen::ui_recruit_disciple() {
    if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_recruit_disciple.emit();
}

void MainScreen::_on_btn_recruit_pressed() { ui_recruit_disciple(); }

void MainScreen::ui_breakthrough(std::int64_t disciple_id, bool use_ad) {
    if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_breakthrough.emit(disciple_id, use_ad);
}

// The same request as an ordinary breakthrough, with the flag for the advertisement set.
void MainScreen::ui_watch_break_ad(std::int64_t disciple_id) { ui_breakthrough(disciple_id, true); }

void MainScreen::ui_watch_speed_ad() {
    if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_speed_ad.emit();
}

void MainScreen::ui_upgrade_building(std::int64_t btype) {
    if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_upgrade_building.emit(btype);
}

void MainScreen::ui_learn_skill(std::int64_t disciple_id, std::int64_t skill_id) {
    if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_learn_skill.emit(disciple_id, skill_id);
}

void MainScreen::ui_learn_martial(std::int64_t disciple_id, std::int64_t martial_id) {
    if (auto* vm = _ctx.services.MainViewModel.get()) vm->req_learn_martial.emit(disciple_id, martial_id);
}

// Without a view model the answer is an empty object, so callers can look up keys without testing
// for null first.
Variant MainScreen::get_game_status() const {
    if (auto* vm = _ctx.services.MainViewModel.get()) return vm->get_game_status_dict();
    return Variant::object();
}
