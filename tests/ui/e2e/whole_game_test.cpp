// A whole game played only through the widgets, as a player plays it: the
// title screen, a new game, recruiting, a disciple's detail, every building
// of the sect map and its popup, the pavilion and the warehouse, two years
// of play, then a save, the title screen and a load that must bring back
// the same sect. The model is read to check, never called to act, except
// where a fresh sect cannot yet afford a step (said where it happens).

#include "ui/save/slot_screen_support.h"

#include "common/tool_utils.h"
#include "data/game_data_buildings.h"
#include "managers/alchemy_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/mine_manager.h"
#include "managers/resource_manager.h"
#include "managers/save_manager.h"
#include "managers/sect_manager.h"
#include "managers/sutra_manager.h"
#include "managers/task_hall_manager.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ui/alchemy/alchemy_hall_popup.h"
#include "ui/alchemy/recipe_picker_popup.h"
#include "ui/common/popup_confirm_normal.h"
#include "ui/common/disciple_picker_popup.h"
#include "ui/common/settings_popup.h"
#include "ui/competition/competition_arena_popup.h"
#include "ui/mine/mine_popup.h"
#include "ui/residence/build_confirm_popup.h"
#include "ui/residence/cave_detail_popup.h"
#include "ui/residence/residence_popup.h"
#include "ui/spirit_garden/seed_picker_popup.h"
#include "ui/spirit_garden/spirit_garden_popup.h"
#include "ui/tasks/task_card.h"
#include "ui/tasks/task_hall_popup.h"
#include "ui/warehouse/item_cell.h"
#include "ui/disciple/disciple_card.h"
#include "ui/disciple/disciple_detail_popup.h"
#include "ui/disciple/disciple_list_page.h"
#include "ui/kit/find_control.h"
#include "ui/kit/popup_layer.h"
#include "ui/main/log_scroll.h"
#include "ui/main/main_screen.h"
#include "ui/save/save_select_popup.h"
#include "ui/save/save_slot_card.h"
#include "ui/screen_registry.h"
#include "ui/sect/sect_sand_box_panel.h"
#include "ui/sect/sect_tab_root.h"
#include "ui/splash/splash_root.h"
#include "ui/sutra/sutra_add_popup.h"
#include "ui/sutra/sutra_main_panel.h"
#include "ui/warehouse/warehouse_main_panel.h"
#include "ui/warehouse/warehouse_tab_root.h"

namespace {

// What must come back from a save: the roster, the currencies and the
// store, posts and ranks, the pavilion's shelves, the fields and furnaces.
struct SectSnapshot {
    std::int64_t total_months = 0;
    std::int64_t ling_shi = 0;
    std::int64_t ling_cao = 0;
    std::vector<std::string> roster;  // "id name realm rank contribution"
    std::map<std::string, std::int64_t> store;
    std::vector<std::string> shelves;  // "tower floor book"
    std::vector<std::string> fields;
    std::vector<std::string> furnaces;
    std::vector<std::string> mines;
    std::vector<std::string> residences;
    std::int64_t keeper = -1;
    std::int64_t sutra_level = 0;

    bool operator==(const SectSnapshot&) const = default;
};

// The named fields of a record, whole numbers by their whole value.
std::string fields_of(const Variant& v, std::initializer_list<const char*> ints,
                      std::initializer_list<const char*> texts = {}, std::initializer_list<const char*> flags = {}) {
    std::string out;
    for (const char* k : ints) out += std::string(k) + "=" + std::to_string(ToolUtils::get_dict_int(v, k, -999)) + " ";
    for (const char* k : texts) out += std::string(k) + "=" + ToolUtils::get_dict_string(v, k, "-") + " ";
    for (const char* k : flags) out += std::string(k) + "=" + (ToolUtils::get_dict_bool(v, k) ? "1" : "0") + " ";
    return out;
}

std::ostream& operator<<(std::ostream& os, const SectSnapshot& s) {
    os << "months " << s.total_months << " stones " << s.ling_shi << " herbs " << s.ling_cao << " keeper " << s.keeper
       << " sutra " << s.sutra_level << "\n";
    auto list = [&](const char* title, const std::vector<std::string>& rows) {
        os << title << ":";
        for (const auto& r : rows) os << " [" << r << "]";
        os << "\n";
    };
    list("roster", s.roster);
    list("shelves", s.shelves);
    list("fields", s.fields);
    list("furnaces", s.furnaces);
    list("mines", s.mines);
    list("residences", s.residences);
    os << "store:";
    for (const auto& [id, n] : s.store) os << " " << id << "=" << n;
    return os << "\n";
}

SectSnapshot snapshot(Services& s) {
    SectSnapshot out;
    out.total_months = s.GameTimeManager->total_months;
    out.ling_shi = s.ResourceManager->get_ling_shi();
    out.ling_cao = s.ResourceManager->get_ling_cao();
    for (const auto& d : s.DiscipleManager->get_all()) {
        out.roster.push_back(std::to_string(d->id) + " " + d->name + " " + std::to_string(d->realm) + " " +
                             std::to_string(d->rank) + " " + std::to_string(d->contribution) + " " +
                             std::to_string(d->disciple_status) + " " + d->residence_uid);
    }
    for (const Variant& item : s.ResourceManager->get_filter_items("all").get<Variant::array_t>()) {
        out.store[ToolUtils::get_dict_string(item, "item_id")] += ToolUtils::get_dict_int(item, "count", 0);
    }
    for (const auto& [floor, ids] : s.SutraManager->master_floors)
        for (const auto& id : ids) out.shelves.push_back("master " + std::to_string(floor) + " " + id);
    for (const auto& [floor, ids] : s.SutraManager->martial_floors)
        for (const auto& id : ids) out.shelves.push_back("martial " + std::to_string(floor) + " " + id);
    out.sutra_level = s.SutraManager->get_level();
    for (const Variant& f : s.FieldManager->get_all_fields().get<Variant::array_t>()) {
        out.fields.push_back(fields_of(f, {"growth_months_left", "total_growth_months"}, {"crop_id"}, {"is_planting", "is_ready"}));
    }
    out.keeper = s.FieldManager->get_current_disciple_id();
    for (const Variant& f : s.AlchemyManager->get_all_furnaces().get<Variant::array_t>()) {
        out.furnaces.push_back(fields_of(f, {"alchemist_id", "total_months"}, {"current_recipe"}, {"is_active", "auto_repeat"}) +
                               std::to_string(ToolUtils::get_dict_float(f, "progress_months")));
    }
    for (const Variant& m : s.MineManager->get_all_mines().get<Variant::array_t>()) {
        out.mines.push_back(fields_of(m, {"guard_disciple_id"}, {"mine_uid"}, {"guarded"}));
    }
    for (const Variant& r : s.SectManager->get_all_residences().get<Variant::array_t>()) {
        out.residences.push_back(fields_of(r, {"level"}, {"uid", "type"}));
    }
    return out;
}

class WholeGameTest : public ::testing::Test {
protected:
    WholeGameTest() {
        register_game_screens(world.host());
        EXPECT_TRUE(world.host().change_screen_now(MainScreen::SPLASH_LAYOUT));
        QCoreApplication::processEvents();
    }

    Services& services() { return world.services; }
    template <typename T>
    T* current() {
        return qobject_cast<T*>(world.host().current());
    }
    MainScreen* main() { return current<MainScreen>(); }
    PopupLayer* popups() { return main() ? main()->popup_layer() : nullptr; }

    // A press as the player makes it, then a frame for what it set going.
    void press(QWidget* target) {
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->isEnabled()) << target->objectName().toStdString();
        ASSERT_TRUE(reachable(target)) << target->objectName().toStdString() << " is covered at "
                                       << target->mapTo(&world.window, target->rect().center()).y();
        tap(world, target);
        world.frame();
    }
    // Nothing of another branch lies over the middle of it: a press there
    // reaches it or a container of it that takes presses for it.
    bool reachable(QWidget* target) {
        QWidget* under = world.window.childAt(target->mapTo(&world.window, target->rect().center()));
        return under && (under == target || target->isAncestorOf(under) || under->isAncestorOf(target));
    }
    // The first shown button of that name under root.
    static QPushButton* shown_button(QWidget* root, const QString& name) {
        if (!root) return nullptr;
        for (QPushButton* b : root->findChildren<QPushButton*>(name)) {
            if (b->isVisible()) return b;
        }
        return nullptr;
    }
    static QPushButton* button_with_text(QWidget* root, const QString& text) {
        if (!root) return nullptr;
        for (QPushButton* b : root->findChildren<QPushButton*>()) {
            if (b->isVisible() && b->text() == text) return b;
        }
        return nullptr;
    }
    // The open popup of the layer with that object name, or nullptr.
    QWidget* popup(const QString& name) {
        if (!popups()) return nullptr;
        for (QWidget* p : popups()->popups()) {
            if (p->objectName() == name) return p;
        }
        return nullptr;
    }
    // The topmost open popup of that class, or nullptr.
    template <typename T>
    T* top_popup() {
        if (!popups()) return nullptr;
        const QList<QWidget*> open = popups()->popups();
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (auto* p = qobject_cast<T*>(*it)) return p;
        }
        return nullptr;
    }
    QStringList log_lines() {
        services().LogManager->flush();
        LogScroll* view = main() ? main()->findChild<LogScroll*>() : nullptr;
        if (view) end_frames_until(world.ctx, [view] { return view->caught_up(); });
        return view ? view->toPlainText().split(u'\n', Qt::SkipEmptyParts) : QStringList{};
    }

    void nav(int page) {
        static const QString kNav[MainScreen::PAGE_COUNT] = {
            QStringLiteral("Nav宗门"), QStringLiteral("Nav弟子"), QStringLiteral("Nav藏经阁"), QStringLiteral("Nav藏宝阁")};
        press(shown_button(main(), kNav[page]));
        ASSERT_EQ(main()->current_page(), page);
    }
    void close_popup(const QString& name) {
        QWidget* p = popup(name);
        ASSERT_NE(p, nullptr) << name.toStdString();
        QPointer<QWidget> guard(p);
        press(shown_button(p, QStringLiteral("CloseBtn")));
        world.frame();
        EXPECT_TRUE(guard.isNull()) << name.toStdString();
    }

    // The title screen's slot card, its popup opened by the enter button.
    SaveSlotCard* slot_card(int slot) {
        auto* title = current<SplashRoot>();
        if (!title) return nullptr;
        if (!title->save_popup() || !title->save_popup()->isVisible()) {
            tap(world, shown_button(title, QStringLiteral("BtnEnterGame")));
            world.frame();
        }
        return title->save_popup() ? title->save_popup()->cards().value(slot) : nullptr;
    }

    // A tap on the sect map over a building, as the player finds it: the map
    // is dragged until a point that only that building answers lies in the
    // open window, then tapped there.
    void tap_building(std::string_view building_id) {
        SCOPED_TRACE(std::string(building_id));
        ASSERT_EQ(main()->current_page(), 0);
        auto* page = qobject_cast<SectTabRoot*>(main()->page(0));
        ASSERT_NE(page, nullptr);
        SectSandBoxPanel* panel = page->map_panel();
        ASSERT_NE(panel, nullptr);
        QWidget* vp = panel->viewport();
        const GameData::SandBoxBuilding* building = nullptr;
        for (const auto& b : GameData::SAND_BOX_BUILDINGS) {
            if (b.id == building_id) building = &b;
        }
        ASSERT_NE(building, nullptr);
        // The point of the rectangle nearest its middle that the hit test
        // gives to this building.
        QPointF target(-1, -1);
        double best = 1e18;
        for (int fy = 1; fy < 20; ++fy) {
            for (int fx = 1; fx < 20; ++fx) {
                const double x = building->click_x - building->click_w / 2.0 + building->click_w * fx / 20.0;
                const double y = building->click_y - building->click_h / 2.0 + building->click_h * fy / 20.0;
                const double d = std::hypot(x - building->click_x, y - building->click_y);
                if (GameData::sand_box_building_at(x, y) == building && d < best) {
                    best = d;
                    target = QPointF(x, y);
                }
            }
        }
        ASSERT_GE(target.x(), 0.0);
        auto window_point = [&] { return (panel->map_position() + target * panel->current_scale()).toPoint(); };
        // Whether the window shows the viewport itself at that point.
        auto open_at = [&](QPoint p) {
            if (!vp->rect().adjusted(4, 4, -4, -4).contains(p)) return false;
            QWidget* under = world.window.childAt(vp->mapTo(&world.window, p));
            return under == vp || (under && vp->isAncestorOf(under));
        };
        for (int attempt = 0; attempt < 3 && !open_at(window_point()); ++attempt) {
            // Drag the map so that the point comes to the window's middle.
            const QPoint from = vp->rect().center();
            const QPoint to = from + (from - window_point());
            const QPoint step = (to - from) / 8;
            QWindow* w = world.device();
            auto at = [&](QPoint p) { return world.device_point(vp->mapTo(&world.window, p)); };
            world.fake.ticks.advance(1000);
            QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at(from));
            for (int i = 1; i <= 8; ++i) QTest::mouseMove(w, at(from + step * i));
            QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at(from + step * 8));
            world.frame();
        }
        const QPoint at = window_point();
        ASSERT_TRUE(open_at(at)) << at.x() << "," << at.y() << " map at " << panel->map_position().x() << ","
                                 << panel->map_position().y();
        // Far from the last tap in time: no double tap.
        world.fake.ticks.advance(1000);
        tap(world, vp, at);
        world.frame();
    }

    // Frames at the chosen speed until `months` more months have passed.
    // A picture of the window once the log has laid out what it was handed
    // (it spreads a delivery over the frames after it).
    void shot(const char* name) {
        if (LogScroll* view = main() ? main()->findChild<LogScroll*>() : nullptr)
            end_frames_until(world.ctx, [view] { return view->caught_up(); });
        save_screenshot(&world.window, name);
    }

    void play_months(int months) {
        const std::int64_t until = services().GameTimeManager->total_months + months;
        for (int n = 0; n < 20000 && services().GameTimeManager->total_months < until; ++n) world.frame(0.1);
        ASSERT_EQ(services().GameTimeManager->total_months, until);
    }

    ScreenWorld world;
    ScopedWarningCapture warnings;
};

TEST_F(WholeGameTest, ASectBuiltThroughTheScreensComesBackWholeAfterSaveAndLoad) {
    // 1. The title screen; an empty slot starts a new game.
    ASSERT_NE(current<SplashRoot>(), nullptr);
    shot("e2e_01_title");
    SaveSlotCard* empty = slot_card(0);
    ASSERT_NE(empty, nullptr);
    press(empty);
    world.frame();
    ASSERT_NE(main(), nullptr);
    EXPECT_EQ(services().SaveManager->current_slot_index, 0);

    // 2. Recruiting on the disciple page. A fresh sect's 1000 stones pay for
    // one recruit; the later steps (more recruits, building, exploring)
    // need more than a fresh sect has, so the treasury is filled first.
    services().ResourceManager->add_ling_shi(200000);
    nav(1);
    auto* list = qobject_cast<DiscipleListPage*>(main()->page(1));
    ASSERT_NE(list, nullptr);
    QPushButton* recruit = find_control_quiet<QPushButton>(list, u"ContentVBox/ActionBar/RecruitBtn");
    ASSERT_NE(recruit, nullptr);
    for (int n = 0; n < 12; ++n) press(recruit);
    world.frame();
    ASSERT_EQ(services().DiscipleManager->get_all().size(), 12u);
    ASSERT_FALSE(list->active_cards().empty());
    shot("e2e_02_disciples");

    // The residences first: a promotion needs a free place of the next
    // rank, and an outer dorm gives ten. Its spirit vein comes from months
    // of mining; one is put in the warehouse.
    services().ResourceManager->add_item("vein_low", 1);
    nav(0);
    tap_building("residence");
    auto* residence = qobject_cast<ResidencePopup*>(popup(QStringLiteral("ResidencePopup")));
    ASSERT_NE(residence, nullptr);
    const std::size_t homes_before = services().SectManager->get_all_residences().get<Variant::array_t>().size();
    press(shown_button(residence, QStringLiteral("BuildOuterBtn")));
    ASSERT_NE(residence->build_confirm(), nullptr);
    shot("e2e_03_build_confirm");
    press(shown_button(residence->build_confirm(), QStringLiteral("ConfirmBtn")));
    world.frame();
    EXPECT_EQ(services().SectManager->get_all_residences().get<Variant::array_t>().size(), homes_before + 1)
        << log_lines().join(u'\n').toStdString();
    close_popup(QStringLiteral("ResidencePopup"));

    // The pavilion first: a study needs a book on a floor the disciple may
    // enter. The warehouse's starter books all go to the first floor.
    nav(2);
    auto* pavilion = qobject_cast<SutraMainPanel*>(main()->page(2));
    ASSERT_NE(pavilion, nullptr);
    for (int n = 0; n < 10; ++n) {
        press(pavilion->floor_add_button(1));
        ASSERT_NE(pavilion->add_popup(), nullptr);
        ASSERT_TRUE(pavilion->add_popup()->isVisible());
        QPushButton* book = shown_button(pavilion->add_popup(), QStringLiteral("BookBtn"));
        if (!book) break;
        press(book);
        world.frame();
    }
    // Five starter books of the master wing; the popup then offers none.
    EXPECT_EQ(services().SutraManager->master_floors[1].size(), 5u) << log_lines().join(u'\n').toStdString();
    world.frame();
    EXPECT_EQ(pavilion->floor_cards(1).size(), 5u);
    shot("e2e_03_pavilion_add");
    press(shown_button(pavilion->add_popup(), QStringLiteral("CloseBtn")));
    EXPECT_FALSE(pavilion->add_popup()->isVisible());
    shot("e2e_03_pavilion");

    // 3. A disciple's detail from its card: a promotion and a study.
    // Contribution comes from months of tasks; every disciple is given what
    // the first promotion asks.
    for (const auto& d : services().DiscipleManager->get_all()) d->contribution = 150;
    nav(1);
    QPushButton* detail_button = nullptr;
    for (DiscipleCard* card : list->active_cards()) {
        QPushButton* b = shown_button(card, QStringLiteral("DetailBtn"));
        if (!detail_button && b && reachable(b)) detail_button = b;
    }
    press(detail_button);
    DiscipleDetailPopup* detail = main()->detail_popup();
    ASSERT_NE(detail, nullptr);
    const std::int64_t chosen = detail->disciple_id();
    auto chosen_record = services().DiscipleManager->get_disciple(chosen);
    ASSERT_NE(chosen_record, nullptr);
    const int rank_before = chosen_record->rank;
    press(shown_button(detail, QStringLiteral("PromoteBtn")));
    world.frame();
    EXPECT_EQ(chosen_record->rank, rank_before + 1) << log_lines().join(u'\n').toStdString();
    // The study section's first tab lists the pavilion's books.
    detail = main()->detail_popup();
    ASSERT_NE(detail, nullptr);
    shot("e2e_04_detail");
    QPushButton* study = shown_button(detail, QStringLiteral("StudyBtn"));
    ASSERT_NE(study, nullptr);
    press(study);
    world.frame();
    EXPECT_EQ(chosen_record->studying_master.size(), 1u);
    shot("e2e_05_detail_studying");
    close_popup(QStringLiteral("DiscipleDetailPopup"));

    // A few months, for the task hall to post its first tasks.
    play_months(3);

    // 4. Every building of the sect map.
    nav(0);
    tap_building("task_hall");
    auto* hall = qobject_cast<TaskHallPopup*>(popup(QStringLiteral("TaskHallPopup")));
    ASSERT_NE(hall, nullptr);
    shot("e2e_06_task_hall");
    {
        const std::size_t tasks_before = services().TaskHallManager->get_task_pool().get<Variant::array_t>().size();
        ASSERT_GT(tasks_before, 0u);
        TaskCard* open_task = nullptr;
        for (TaskCard* c : hall->shown_cards()) {
            if (c->abandon_button() && c->abandon_button()->isVisible() && c->abandon_button()->isEnabled()) open_task = c;
        }
        if (open_task) {
            press(open_task->abandon_button());
            world.frame();
            EXPECT_EQ(services().TaskHallManager->get_task_pool().get<Variant::array_t>().size(), tasks_before - 1);
        }
    }
    close_popup(QStringLiteral("TaskHallPopup"));

    tap_building("arena");
    auto* arena = qobject_cast<CompetitionArenaPopup*>(popup(QStringLiteral("CompetitionArenaPopup")));
    ASSERT_NE(arena, nullptr);
    {
        const std::int64_t outer_before = services().DiscipleManager->get_rank_count(1);
        press(shown_button(arena, QStringLiteral("Rank1Btn")));
        ASSERT_NE(arena->admission_popup(), nullptr) << log_lines().join(u'\n').toStdString();
        press(button_with_text(arena->admission_popup(), QStringLiteral("确认晋升")));
        ASSERT_TRUE(arena->is_showing_ranking());
        EXPECT_GE(arena->ranking_list().size(), 2u);
        shot("e2e_07_competition_ranking");
        press(shown_button(arena, QStringLiteral("ConfirmPromoteBtn")));
        EXPECT_FALSE(arena->is_showing_ranking());
        // The slider starts at one admission.
        EXPECT_EQ(services().DiscipleManager->get_rank_count(1), outer_before + 1);
    }
    close_popup(QStringLiteral("CompetitionArenaPopup"));

    tap_building("spirit_garden");
    auto* garden = qobject_cast<SpiritGardenPopup*>(popup(QStringLiteral("SpiritGardenPopup")));
    ASSERT_NE(garden, nullptr);
    press(shown_button(garden, QStringLiteral("AssignBtn")));
    ASSERT_NE(garden->disciple_picker(), nullptr);
    press(shown_button(garden->disciple_picker(), QStringLiteral("PickBtn")));
    world.frame();
    EXPECT_GE(services().FieldManager->get_current_disciple_id(), 0);
    press(button_with_text(garden, QStringLiteral("选择种子")));
    ASSERT_NE(garden->seed_picker(), nullptr);
    shot("e2e_08_seed_picker");
    press(shown_button(garden->seed_picker(), QStringLiteral("PickBtn")));
    world.frame();
    EXPECT_TRUE(ToolUtils::get_dict_bool(services().FieldManager->get_field_data(0), "is_planting"))
        << log_lines().join(u'\n').toStdString();
    shot("e2e_09_spirit_garden");
    close_popup(QStringLiteral("SpiritGardenPopup"));
    // The herb ripens; the harvest is what the alchemy hall brews from.
    play_months(2);
    tap_building("spirit_garden");
    garden = qobject_cast<SpiritGardenPopup*>(popup(QStringLiteral("SpiritGardenPopup")));
    ASSERT_NE(garden, nullptr);
    if (QPushButton* harvest = button_with_text(garden, QStringLiteral("收获"))) press(harvest);
    EXPECT_GT(services().ResourceManager->get_item_count("ling_cao_basic"), 0) << log_lines().join(u'\n').toStdString();
    close_popup(QStringLiteral("SpiritGardenPopup"));

    tap_building("mine");
    auto* mines = qobject_cast<MinePopup*>(popup(QStringLiteral("MinePopup")));
    ASSERT_NE(mines, nullptr);
    for (int n = 0; n < 5 && services().MineManager->get_all_mines().get<Variant::array_t>().empty(); ++n) {
        press(shown_button(mines, QStringLiteral("ExploreBtn")));
        world.frame();
    }
    ASSERT_FALSE(services().MineManager->get_all_mines().get<Variant::array_t>().empty())
        << log_lines().join(u'\n').toStdString();
    press(shown_button(mines, QStringLiteral("ActionBtn")));
    ASSERT_NE(mines->disciple_picker(), nullptr);
    press(shown_button(mines->disciple_picker(), QStringLiteral("PickBtn")));
    world.frame();
    EXPECT_FALSE(services().MineManager->get_all_guards().get<Variant::array_t>().empty())
        << log_lines().join(u'\n').toStdString();
    shot("e2e_10_mines");
    close_popup(QStringLiteral("MinePopup"));

    tap_building("alchemy");
    auto* alchemy = qobject_cast<AlchemyHallPopup*>(popup(QStringLiteral("AlchemyHallPopup")));
    ASSERT_NE(alchemy, nullptr);
    if (services().AlchemyManager->get_furnace_count() == 0) press(shown_button(alchemy, QStringLiteral("NewFurnaceBtn")));
    ASSERT_GT(services().AlchemyManager->get_furnace_count(), 0);
    press(shown_button(alchemy, QStringLiteral("AssignBtn")));
    ASSERT_NE(alchemy->disciple_picker(), nullptr);
    press(shown_button(alchemy->disciple_picker(), QStringLiteral("PickBtn")));
    world.frame();
    EXPECT_GE(ToolUtils::get_dict_int(services().AlchemyManager->get_furnace(0), "alchemist_id", -1), 0);
    press(shown_button(alchemy, QStringLiteral("RecipeBtn")));
    ASSERT_NE(alchemy->recipe_picker(), nullptr);
    shot("e2e_11_recipe_picker");
    press(shown_button(alchemy->recipe_picker(), QStringLiteral("BrewBtn")));
    world.frame();
    EXPECT_FALSE(ToolUtils::get_dict_string(services().AlchemyManager->get_furnace(0), "current_recipe").empty())
        << log_lines().join(u'\n').toStdString();
    shot("e2e_12_alchemy");
    close_popup(QStringLiteral("AlchemyHallPopup"));

    // The three buildings that lead to pages.
    tap_building("main_hall");
    EXPECT_EQ(main()->current_page(), 0);
    tap_building("sutra_pavilion");
    EXPECT_EQ(main()->current_page(), 2);
    nav(0);
    tap_building("warehouse");
    EXPECT_EQ(main()->current_page(), 3);

    // The warehouse page: an item's detail.
    auto* warehouse = qobject_cast<WarehouseTabRoot*>(main()->page(3));
    ASSERT_NE(warehouse, nullptr);
    ASSERT_NE(warehouse->main_panel(), nullptr);
    world.frame();
    ASSERT_FALSE(warehouse->main_panel()->cells().isEmpty());
    ItemCell* cell = warehouse->main_panel()->cells().front();
    press(shown_button(cell, QStringLiteral("MaskBtn")));
    ASSERT_NE(warehouse->active_popup(), nullptr);
    shot("e2e_13_item_detail");
    press(shown_button(warehouse->active_popup(), QStringLiteral("BackBtn")));
    world.frame();
    EXPECT_EQ(warehouse->active_popup(), nullptr);
    nav(0);

    // 5. Two years at the fastest speed the settings offer.
    press(shown_button(main(), QStringLiteral("BtnSettings")));
    QWidget* settings = top_popup<SettingsPopup>();
    ASSERT_NE(settings, nullptr);
    press(shown_button(settings, QStringLiteral("SpeedFast3Btn")));
    EXPECT_DOUBLE_EQ(services().GameTimeManager->speed_multiplier, 3.0);
    press(shown_button(settings, QStringLiteral("CloseBtn")));
    world.frame();
    play_months(24);
    shot("e2e_14_two_years_later");

    // 6. Paused, saved from the settings, back to the title screen.
    press(shown_button(main(), QStringLiteral("BtnPause")));
    ASSERT_TRUE(services().GameTimeManager->get_is_paused());
    press(shown_button(main(), QStringLiteral("BtnSettings")));
    settings = top_popup<SettingsPopup>();
    ASSERT_NE(settings, nullptr);
    press(shown_button(settings, QStringLiteral("ManualSaveBtn")));
    auto* save_status = settings->findChild<QLabel*>(QStringLiteral("SaveStatus"));
    ASSERT_NE(save_status, nullptr);
    EXPECT_EQ(save_status->text(), QStringLiteral("保存成功！"));
    EXPECT_TRUE(world.fake.files.files.count(SaveManagerBase::get_slot_path(0)));
    shot("e2e_15_saved");
    const SectSnapshot before = snapshot(services());
    // What was built above is there to be lost.
    EXPECT_GE(before.roster.size(), 12u);
    EXPECT_EQ(before.shelves.size(), 5u);
    EXPECT_FALSE(before.furnaces.empty());
    EXPECT_FALSE(before.fields.empty());
    EXPECT_FALSE(before.mines.empty());
    EXPECT_GE(before.keeper, 0);
    press(shown_button(settings, QStringLiteral("BackHomeBtn")));
    world.frame();
    ASSERT_NE(current<SplashRoot>(), nullptr);

    // Another game in slot 1 puts a fresh sect in memory, so that what
    // comes back below comes from slot 0's file.
    press(slot_card(1));
    world.frame();
    ASSERT_NE(main(), nullptr);
    EXPECT_TRUE(services().DiscipleManager->get_all().empty());
    press(shown_button(main(), QStringLiteral("BtnSettings")));
    press(shown_button(top_popup<SettingsPopup>(), QStringLiteral("BackHomeBtn")));
    world.frame();
    ASSERT_NE(current<SplashRoot>(), nullptr);

    SaveSlotCard* saved = slot_card(0);
    ASSERT_NE(saved, nullptr);
    press(shown_button(saved, QStringLiteral("BtnLoad")));
    world.frame();
    ASSERT_NE(main(), nullptr);
    const SectSnapshot after = snapshot(services());
    EXPECT_EQ(after, before) << "before:\n" << before << "after:\n" << after;
    shot("e2e_16_loaded");

    // The game goes on from the loaded sect.
    nav(1);
    list = qobject_cast<DiscipleListPage*>(main()->page(1));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->active_cards().empty());
    play_months(1);
    // A whole game's road raises no developer warning.
    EXPECT_TRUE(warnings.warnings().empty()) << warnings.warnings().front();
}

}  // namespace
