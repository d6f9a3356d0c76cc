/*
 * Ties string keys to the C++ code that builds the matching widgets, in two separate lists. The
 * first gives ScreenHost a factory for each screen under its layout path; the second gives
 * UiLoader a class for each name that a layout may use. Neither function builds a widget in its
 * own body. The keys are the only link between layouts and classes, so a renamed class needs its
 * string here and the layouts that name it changed together.
 */
#include "ui/screen_registry.h"

#include "ui/alchemy/alchemy_furnace_card.h"
#include "ui/alchemy/alchemy_hall_popup.h"
#include "ui/alchemy/recipe_picker_popup.h"
#include "ui/common/disciple_avatar.h"
#include "ui/common/disciple_picker_popup.h"
#include "ui/common/toast_bar.h"
#include "ui/competition/competition_arena_popup.h"
#include "ui/disciple/disciple_card.h"
#include "ui/disciple/disciple_detail_popup.h"
#include "ui/disciple/disciple_list_page.h"
#include "ui/kit/screen_host.h"
#include "ui/kit/ui_loader.h"
#include "ui/main/global_layer.h"
#include "ui/main/log_scroll.h"
#include "ui/main/main_screen.h"
#include "ui/mine/mine_popup.h"
#include "ui/residence/build_confirm_popup.h"
#include "ui/residence/cave_detail_popup.h"
#include "ui/residence/residence_popup.h"
#include "ui/save/save_select_popup.h"
#include "ui/sect/sand_box_map_picture.h"
#include "ui/sect/sect_sand_box_panel.h"
#include "ui/sect/sect_tab_root.h"
#include "ui/spirit_garden/seed_picker_popup.h"
#include "ui/spirit_garden/spirit_garden_popup.h"
#include "ui/splash/splash_root.h"
#include "ui/sutra/sutra_add_popup.h"
#include "ui/sutra/sutra_main_panel.h"
#include "ui/tasks/task_hall_popup.h"
#include "ui/warehouse/grid_container.h"
#include "ui/warehouse/item_cell.h"
#include "ui/warehouse/item_detail_popup.h"
#include "ui/warehouse/item_picker_popup.h"
#include "ui/warehouse/warehouse_disciple_picker.h"
#include "ui/warehouse/warehouse_main_panel.h"
#include "ui/warehouse/warehouse_tab_root.h"

// Both keys are constants of MainScreen, so code that opens a screen through the same constants
// cannot drift from the path registered here. A factory takes the context and the parent and
// returns a QWidget pointer.
void register_game_screens(ScreenHost& host) {
    // One line per screen: host.register_screen("ui/<area>/<Root>", factory).
    host.register_screen(MainScreen::SPLASH_LAYOUT,
                         [](UiContext& ctx, QWidget* parent) -> QWidget* { return new SplashRoot(ctx, parent); });
    // MainScreen::create is handed over as a function pointer, so a change to its parameters has
    // to keep matching what the host accepts.
    host.register_screen(MainScreen::LAYOUT, &MainScreen::create);
}

// The compiler checks the class in the angle brackets but not the string beside it. A misspelt
// name still builds, and the layout that uses the right name will not find this entry. Each name
// appears once in the list, and no entry refers to another one.
void register_game_widgets(UiLoader& loader) {
    // One line per widget class that a screen's layout names:
    // loader.register_type<Class>("Class").
    loader.register_type<DiscipleAvatar>(QStringLiteral("DiscipleAvatar"));
    loader.register_type<DisciplePickerPopup>(QStringLiteral("DisciplePickerPopup"));
    // MainScreen appears in both lists under different keys: its layout path for the host, its
    // class name for the loader.
    loader.register_type<MainScreen>(QStringLiteral("MainScreen"));
    loader.register_type<GlobalLayer>(QStringLiteral("GlobalLayer"));
    loader.register_type<LogScroll>(QStringLiteral("LogScroll"));
    loader.register_type<ToastBar>(QStringLiteral("ToastBar"));
    loader.register_type<DiscipleCard>(QStringLiteral("DiscipleCard"));
    loader.register_type<DiscipleListPage>(QStringLiteral("DiscipleListPage"));
    loader.register_type<SectTabRoot>(QStringLiteral("SectTabRoot"));
    loader.register_type<SectSandBoxPanel>(QStringLiteral("SectSandBoxPanel"));
    // This class has two constructors; the one taking a UiContext and a parent has the same shape
    // as the loader's factories.
    loader.register_type<SandBoxMapPicture>(QStringLiteral("SandBoxMapPicture"));
    loader.register_type<ResidencePopup>(QStringLiteral("ResidencePopup"));
    loader.register_type<BuildConfirmPopup>(QStringLiteral("BuildConfirmPopup"));
    loader.register_type<CaveDetailPopup>(QStringLiteral("CaveDetailPopup"));
    loader.register_type<DiscipleDetailPopup>(QStringLiteral("DiscipleDetailPopup"));
    loader.register_type<ItemPickerPopup>(QStringLiteral("ItemPickerPopup"));
    loader.register_type<CompetitionArenaPopup>(QStringLiteral("CompetitionArenaPopup"));
    loader.register_type<TaskHallPopup>(QStringLiteral("TaskHallPopup"));
    loader.register_type<MinePopup>(QStringLiteral("MinePopup"));
    loader.register_type<AlchemyHallPopup>(QStringLiteral("AlchemyHallPopup"));
    // Cards and cells are entered in the same way as whole popups; the list makes no difference
    // between them.
    loader.register_type<AlchemyFurnaceCard>(QStringLiteral("AlchemyFurnaceCard"));
    loader.register_type<RecipePickerPopup>(QStringLiteral("RecipePickerPopup"));
    loader.register_type<SpiritGardenPopup>(QStringLiteral("SpiritGardenPopup"));
    loader.register_type<SeedPickerPopup>(QStringLiteral("SeedPickerPopup"));
    loader.register_type<WarehouseTabRoot>(QStringLiteral("WarehouseTabRoot"));
    loader.register_type<WarehouseMainPanel>(QStringLiteral("WarehouseMainPanel"));
    // GridContainer is constructed from its parent alone, so it is registered through a factory
    // that accepts the context and drops it.
    loader.register_class(QStringLiteral("GridContainer"),
                          [](UiContext&, QWidget* parent) -> QWidget* { return new GridContainer(parent); });
    loader.register_type<ItemCell>(QStringLiteral("ItemCell"));
    loader.register_type<ItemDetailPopup>(QStringLiteral("ItemDetailPopup"));
    loader.register_type<WarehouseDisciplePicker>(QStringLiteral("WarehouseDisciplePicker"));
    loader.register_type<SutraMainPanel>(QStringLiteral("SutraMainPanel"));
    // A new entry also needs its header included above, because the template has to see the
    // complete class to construct it.
    loader.register_type<SutraAddPopup>(QStringLiteral("SutraAddPopup"));
}
