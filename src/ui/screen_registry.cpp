#include "ui/screen_registry.h"

#include "ui/common/disciple_avatar.h"
#include "ui/common/disciple_picker_popup.h"
#include "ui/common/toast_bar.h"
#include "ui/disciple/disciple_card.h"
#include "ui/disciple/disciple_list_page.h"
#include "ui/kit/screen_host.h"
#include "ui/kit/ui_loader.h"
#include "ui/main/global_layer.h"
#include "ui/main/log_scroll.h"
#include "ui/main/main_screen.h"
#include "ui/residence/build_confirm_popup.h"
#include "ui/residence/cave_detail_popup.h"
#include "ui/residence/residence_popup.h"
#include "ui/save/save_select_popup.h"
#include "ui/sect/sand_box_map_picture.h"
#include "ui/sect/sect_sand_box_panel.h"
#include "ui/sect/sect_tab_root.h"
#include "ui/splash/splash_root.h"
#include "ui/sutra/sutra_add_popup.h"
#include "ui/sutra/sutra_main_panel.h"
#include "ui/sutra/sutra_tab_bar.h"

void register_game_screens(ScreenHost& host) {
    // One line per screen: host.register_screen("ui/<area>/<Root>", factory).
    host.register_screen(MainScreen::SPLASH_LAYOUT,
                         [](UiContext& ctx, QWidget* parent) -> QWidget* { return new SplashRoot(ctx, parent); });
    host.register_screen(MainScreen::LAYOUT, &MainScreen::create);
}

void register_game_widgets(UiLoader& loader) {
    // One line per widget class that a screen's layout names:
    // loader.register_type<Class>("Class").
    loader.register_type<DiscipleAvatar>(QStringLiteral("DiscipleAvatar"));
    loader.register_type<DisciplePickerPopup>(QStringLiteral("DisciplePickerPopup"));
    loader.register_type<MainScreen>(QStringLiteral("MainScreen"));
    loader.register_type<GlobalLayer>(QStringLiteral("GlobalLayer"));
    loader.register_type<LogScroll>(QStringLiteral("LogScroll"));
    loader.register_type<ToastBar>(QStringLiteral("ToastBar"));
    loader.register_type<DiscipleCard>(QStringLiteral("DiscipleCard"));
    loader.register_type<DiscipleListPage>(QStringLiteral("DiscipleListPage"));
    loader.register_type<SectTabRoot>(QStringLiteral("SectTabRoot"));
    loader.register_type<SectSandBoxPanel>(QStringLiteral("SectSandBoxPanel"));
    loader.register_type<SandBoxMapPicture>(QStringLiteral("SandBoxMapPicture"));
    loader.register_type<ResidencePopup>(QStringLiteral("ResidencePopup"));
    loader.register_type<BuildConfirmPopup>(QStringLiteral("BuildConfirmPopup"));
    loader.register_type<CaveDetailPopup>(QStringLiteral("CaveDetailPopup"));
    loader.register_type<SutraMainPanel>(QStringLiteral("SutraMainPanel"));
    loader.register_type<SutraAddPopup>(QStringLiteral("SutraAddPopup"));
    loader.register_type<SutraTabBar>(QStringLiteral("SutraTabBar"));
}
