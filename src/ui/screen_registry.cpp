#include "ui/screen_registry.h"

#include "ui/common/disciple_avatar.h"
#include "ui/common/disciple_picker_popup.h"
#include "ui/disciple/disciple_card.h"
#include "ui/disciple/disciple_list_page.h"
#include "ui/kit/screen_host.h"
#include "ui/kit/ui_loader.h"

void register_game_screens(ScreenHost& host) {
    // One line per screen: host.register_screen("ui/<area>/<Root>", factory).
    (void)host;
}

void register_game_widgets(UiLoader& loader) {
    // One line per widget class that a screen's layout names:
    // loader.register_type<Class>("Class").
    loader.register_type<DiscipleAvatar>(QStringLiteral("DiscipleAvatar"));
    loader.register_type<DisciplePickerPopup>(QStringLiteral("DisciplePickerPopup"));
    loader.register_type<DiscipleCard>(QStringLiteral("DiscipleCard"));
    loader.register_type<DiscipleListPage>(QStringLiteral("DiscipleListPage"));
}
