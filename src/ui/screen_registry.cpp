#include "ui/screen_registry.h"

#include "ui/kit/screen_host.h"
#include "ui/kit/ui_loader.h"

void register_game_screens(ScreenHost& host) {
    // One line per screen: host.register_screen("ui/<area>/<Root>", factory).
    (void)host;
}

void register_game_widgets(UiLoader& loader) {
    // One line per widget class that a screen's layout names:
    // loader.register_type<Class>("Class").
    (void)loader;
}
