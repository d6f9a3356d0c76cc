#include "ui/screen_registry.h"

#include "ui/kit/screen_host.h"
#include "ui/kit/ui_loader.h"
#include "ui/residence/build_confirm_popup.h"
#include "ui/residence/cave_detail_popup.h"
#include "ui/residence/residence_popup.h"
#include "ui/sect/sand_box_map_picture.h"
#include "ui/sect/sect_sand_box_panel.h"
#include "ui/sect/sect_tab_root.h"

void register_game_screens(ScreenHost& host) {
    // One line per screen: host.register_screen("ui/<area>/<Root>", factory).
    (void)host;
}

void register_game_widgets(UiLoader& loader) {
    // One line per widget class that a screen's layout names:
    // loader.register_type<Class>("Class").
    loader.register_type<SectTabRoot>("SectTabRoot");
    loader.register_type<SectSandBoxPanel>("SectSandBoxPanel");
    loader.register_type<SandBoxMapPicture>("SandBoxMapPicture");
    loader.register_type<ResidencePopup>("ResidencePopup");
    loader.register_type<BuildConfirmPopup>("BuildConfirmPopup");
    loader.register_type<CaveDetailPopup>("CaveDetailPopup");
}
