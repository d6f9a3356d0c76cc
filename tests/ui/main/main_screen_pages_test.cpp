// The main screen's four pages, the routing of their requests, and the
// building popups that the sect map's taps open.

#include "ui/main/main_screen_fixture.h"

#include "viewmodel/disciple_view_model.h"
#include "viewmodel/sect_sand_box_view_model.h"

#include <QTabWidget>

#include <string>
#include <vector>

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
#include "ui/disciple/disciple_list_page.h"
#include "ui/mine/mine_popup.h"
#include "ui/residence/residence_popup.h"
#include "ui/sect/sect_tab_root.h"
#include "ui/spirit_garden/spirit_garden_popup.h"
#include "ui/sutra/sutra_main_panel.h"
#include "ui/tasks/task_hall_popup.h"
#include "ui/ui_helper.h"
#include "ui/warehouse/warehouse_tab_root.h"

namespace {

// Entry n here and entry n of kHolders belong to the same page number, so the two arrays must keep
// one order: the loops below press kNav[n] and then expect the widget named kHolders[n] to be the
// current tab.
const QString kNav[MainScreen::PAGE_COUNT] = {
    QStringLiteral("PageColumn/NavBar/Nav宗门"), QStringLiteral("PageColumn/NavBar/Nav弟子"),
    QStringLiteral("PageColumn/NavBar/Nav藏经阁"), QStringLiteral("PageColumn/NavBar/Nav藏宝阁")};
// These are object names for findChild, not control paths like those in kNav.
const QString kHolders[MainScreen::PAGE_COUNT] = {QStringLiteral("Page_Sect"), QStringLiteral("Page_Disciple"),
                                                  QStringLiteral("Page_Sutra"), QStringLiteral("Page_Warehouse")};

}  // namespace

class MainScreenPagesTest : public MainScreenTest {
protected:
    // Emits the view model's event directly, so no tap position on the map is involved. The frame
    // that follows lets the screen's answer settle, and callers can look at the popup layer and at
    // freed pointers straight away.
    void tap_building(const std::string& target) {
        services().SectSandBoxViewModel->request_open_building.emit(target, std::string());
        frame();
    }
    // Walks the popup layer's own list instead of searching child widgets, so a popup the layer
    // has dropped is not counted. Needs an entered screen, since popups() is null without one.
    QList<QWidget*> popups_named(const QString& name) const {
        QList<QWidget*> out;
        for (QWidget* p : popups()->popups()) {
            if (p->objectName() == name) out.push_back(p);
        }
        return out;
    }
    QTabWidget* tabs() const { return screen()->findChild<QTabWidget*>(QStringLiteral("MainTabContainer")); }
};

// The casts come first because the rest of the test compares pointers and class descriptions of
// these four pages, which must not be null.
TEST_F(MainScreenPagesTest, EachPageIsBuiltOnceInItsHolderAndShownByItsNavButton) {
    ASSERT_NE(enter(), nullptr);
    MainScreen* main = screen();
    ASSERT_NE(qobject_cast<SectTabRoot*>(main->page(0)), nullptr);
    ASSERT_NE(qobject_cast<DiscipleListPage*>(main->page(1)), nullptr);
    ASSERT_NE(qobject_cast<SutraMainPanel*>(main->page(2)), nullptr);
    ASSERT_NE(qobject_cast<WarehouseTabRoot*>(main->page(3)), nullptr);
    EXPECT_EQ(main->page(1), main->disciple_page());

    // The pointers from the first look are kept to the end. Comparing them after the presses shows
    // that the pages are still the same objects and not merely pages of the same class.
    QWidget* built[MainScreen::PAGE_COUNT];
    for (int n = 0; n < MainScreen::PAGE_COUNT; ++n) {
        built[n] = main->page(n);
        QWidget* holder = main->findChild<QWidget*>(kHolders[n]);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(built[n]->parentWidget(), holder) << n;
        // One background and one page per holder.
        EXPECT_EQ(holder->findChildren<QWidget*>(QStringLiteral("TabBg"), Qt::FindDirectChildrenOnly).size(), 1) << n;
        // Counts direct children whose class is exactly that of the page. The background and any
        // widget nested inside the page are left out, so a page built twice into one holder would
        // give 2.
        int pages = 0;
        for (QWidget* child : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->metaObject() == built[n]->metaObject()) ++pages;
        }
        EXPECT_EQ(pages, 1) << n;
    }
    EXPECT_EQ(main->current_page(), 0);
    EXPECT_FALSE(tabs()->tabBar()->isVisible());

    // Round the pages twice: each press shows its page, and no page is made anew.
    for (int round = 0; round < 2; ++round) {
        // The screen starts on page 0, so the order 1, 2, 3, 0 makes each press a real change of
        // page, also when the second round begins.
        for (int n : {1, 2, 3, 0}) {
            click(kNav[n]);
            frame();
            EXPECT_EQ(main->current_page(), n);
            EXPECT_EQ(tabs()->currentWidget(), main->findChild<QWidget*>(kHolders[n]));
            // isVisible() also depends on the ancestors, so this fails if the page exists but its
            // holder is not the tab being shown.
            EXPECT_TRUE(built[n]->isVisible()) << n;
        }
    }
    for (int n = 0; n < MainScreen::PAGE_COUNT; ++n) EXPECT_EQ(main->page(n), built[n]);
    // The rounds ended on page 0, so the sect page needs no further press before its picture.
    save_screenshot(&world.window, "main_screen_sect_page");
    click(kNav[2]);
    frame();
    save_screenshot(&world.window, "main_screen_sutra_page");
    click(kNav[3]);
    frame();
    save_screenshot(&world.window, "main_screen_warehouse_page");
}

// The pages' signals are emitted by hand, which tests the screen's connections without working the
// controls inside the pages.
TEST_F(MainScreenPagesTest, PageRequestsReachTheViewModels) {
    ASSERT_NE(enter(), nullptr);
    auto* list = qobject_cast<DiscipleListPage*>(screen()->page(1));
    auto* pavilion = qobject_cast<SutraMainPanel*>(screen()->page(2));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(pavilion, nullptr);

    std::vector<std::string> heard;
    // Declared after heard, so the subscriptions are destroyed before the vector that their
    // lambdas write to by reference.
    std::vector<ScopedConnection> ears;
    ears.emplace_back(vm().req_ad_recruit_disciple.connect([&] { heard.push_back("ad_recruit"); }));
    ears.emplace_back(vm().req_sutra_upgrade.connect([&] { heard.push_back("upgrade"); }));
    ears.emplace_back(vm().req_sutra_assign_master.connect(
        [&](const std::string& id, std::int64_t floor) { heard.push_back("master " + id + " " + std::to_string(floor)); }));
    ears.emplace_back(vm().req_sutra_assign_martial.connect(
        [&](const std::string& id, std::int64_t floor) { heard.push_back("martial " + id + " " + std::to_string(floor)); }));
    ears.emplace_back(vm().req_sutra_recycle_master.connect([&](const std::string& id) { heard.push_back("recycle master " + id); }));
    ears.emplace_back(
        vm().req_sutra_recycle_martial.connect([&](const std::string& id) { heard.push_back("recycle martial " + id); }));

    // The whole list is compared, order and length included. A request wired twice would add an
    // entry, and a swapped pair would change the text: id s1 with floor 2 must arrive as "master
    // s1 2".
    Q_EMIT list->request_ad_recruit_disciple();
    Q_EMIT pavilion->request_upgrade_sutra();
    Q_EMIT pavilion->request_assign_master(QStringLiteral("s1"), 2);
    Q_EMIT pavilion->request_assign_martial(QStringLiteral("m7"), 3);
    Q_EMIT pavilion->request_recycle_master(QStringLiteral("s1"));
    Q_EMIT pavilion->request_recycle_martial(QStringLiteral("m7"));
    EXPECT_EQ(heard, (std::vector<std::string>{"ad_recruit", "upgrade", "master s1 2", "martial m7 3",
                                               "recycle master s1", "recycle martial m7"}));

    // The list's sort and filters land in the disciple view model's state.
    DiscipleViewModelBase& dvm = *services().DiscipleViewModel;
    // The fields are read right after these emits with no frame between, so the handlers have to
    // run within the emit itself.
    Q_EMIT list->request_sort_order_changed(DiscipleViewModelBase::SORT_REALM_DESC);
    Q_EMIT list->request_filter_realm_changed(2);
    Q_EMIT list->request_filter_status_changed(DiscipleViewModelBase::FILTER_BUSY);
    EXPECT_EQ(dvm.sort_order, DiscipleViewModelBase::SORT_REALM_DESC);
    EXPECT_EQ(dvm.filter_realm_group, 2);
    EXPECT_EQ(dvm.filter_status, DiscipleViewModelBase::FILTER_BUSY);

    // The pavilion's tip becomes a log line.
    Q_EMIT pavilion->request_show_tip(QStringLiteral("藏经阁已满"), Qt::red);
    // The lines are joined before the search because contains() on a string list matches whole
    // entries, while the tip may be just a part of its log line.
    EXPECT_TRUE(log_lines().join(u'\n').contains(QStringLiteral("藏经阁已满")));
}

TEST_F(MainScreenPagesTest, EachBuildingOpensOnePopupOfItsKindUntilItAsksToClose) {
    ASSERT_NE(enter(), nullptr);
    struct Case {
        std::string target;
        QString name;
        const QMetaObject* type;
    };
    // Each row ties a map target to the object name by which the popup is found and to the exact
    // class it must have.
    const Case cases[] = {
        {"task", QStringLiteral("TaskHallPopup"), &TaskHallPopup::staticMetaObject},
        {"competition", QStringLiteral("CompetitionArenaPopup"), &CompetitionArenaPopup::staticMetaObject},
        {"spirit_garden", QStringLiteral("SpiritGardenPopup"), &SpiritGardenPopup::staticMetaObject},
        {"mine", QStringLiteral("MinePopup"), &MinePopup::staticMetaObject},
        {"alchemy", QStringLiteral("AlchemyHallPopup"), &AlchemyHallPopup::staticMetaObject},
        {"residence", QStringLiteral("ResidencePopup"), &ResidencePopup::staticMetaObject},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        tap_building(c.target);
        ASSERT_EQ(popups_named(c.name).size(), 1);
        // A QPointer turns null when its widget is deleted, which is how the checks below tell a
        // freed popup from one merely hidden or taken off the layer.
        QPointer<QWidget> first = popups_named(c.name).front();
        EXPECT_EQ(first->metaObject(), c.type);
        EXPECT_EQ(popups()->top_popup(), first.data());
        save_screenshot(&world.window, "main_screen_building_" + c.target);

        // A second tap keeps one, the newer.
        tap_building(c.target);
        // The count alone would also be 1 if the second tap did nothing. The null check on the
        // first popup proves that it was replaced.
        ASSERT_EQ(popups_named(c.name).size(), 1);
        QPointer<QWidget> second = popups_named(c.name).front();
        EXPECT_TRUE(first.isNull());
        EXPECT_EQ(popups()->top_popup(), second.data());

        // The signal is invoked by name because the popup is held as a plain QWidget, which spares
        // a cast for each of the six classes. Without such a signal the popup would stay and the
        // next check would fail.
        QMetaObject::invokeMethod(second, "close_requested");
        frame();
        EXPECT_TRUE(second.isNull());
        EXPECT_TRUE(popups()->popups().isEmpty());
    }
    EXPECT_EQ(screen()->current_page(), 0);
}

TEST_F(MainScreenPagesTest, PopupsOfOtherKindsStayAndTheBackActionTakesTheTopmost) {
    ASSERT_NE(enter(), nullptr);
    tap_building("alchemy");
    tap_building("mine");
    ASSERT_EQ(popups()->popups().size(), 2);
    EXPECT_EQ(popups()->top_popup()->objectName(), QStringLiteral("MinePopup"));
    save_screenshot(&world.window, "main_screen_mine_over_alchemy");

    // One call frees one popup: with the mines over the alchemy hall, the count goes from 2 to 1
    // and the hall is on top again.
    screen()->handle_back();
    frame();
    ASSERT_EQ(popups()->popups().size(), 1);
    EXPECT_EQ(popups()->top_popup()->objectName(), QStringLiteral("AlchemyHallPopup"));
    // The mines were not closed through their close_requested signal here, yet the screen must
    // stop reporting them. A stale pointer would outlive the popup.
    EXPECT_EQ(screen()->building_popup(MainScreen::BuildingKind::Mine), nullptr);
    // The mines freed by the back action count as closed: a new tap opens one.
    tap_building("mine");
    EXPECT_EQ(popups_named(QStringLiteral("MinePopup")).size(), 1);
}

TEST_F(MainScreenPagesTest, PageTargetsSwitchPagesAndFreeEveryPopup) {
    ASSERT_NE(enter(), nullptr);
    struct Case {
        std::string target;
        int page;
    };
    // "sect" last: from page 3 back to 0, then once more while 0 is shown.
    for (const Case& c : {Case{"sutra", 2}, Case{"warehouse", 3}, Case{"sect", 0}, Case{"sect", 0}}) {
        SCOPED_TRACE(c.target);
        // Every round starts with a building popup and an open warning, so the empty layer found
        // afterwards is the result of the page target and not of an earlier round.
        tap_building("residence");
        UIHelper::show_confirm_warn(ctx, popups(), QStringLiteral("逐出弟子"), QStringLiteral("确定吗？"));
        tap_building(c.target);
        EXPECT_EQ(screen()->current_page(), c.page);
        // This holds in the last round too, where page 0 is already shown. A press on the nav
        // button of the shown page differs: it leaves the popups alone.
        EXPECT_TRUE(popups()->popups().isEmpty());
        EXPECT_FALSE(UIHelper::is_warn_active(ctx));
        EXPECT_EQ(screen()->building_popup(MainScreen::BuildingKind::Residence), nullptr);
    }

    // Drops what the earlier rounds may have logged, so the message below can come from this tap
    // alone. An unknown target warns, opens nothing and keeps the page.
    warnings.clear();
    tap_building("moon_gate");
    EXPECT_TRUE(warnings.contains("[Main] 未处理的沙盘导航目标: moon_gate"));
    EXPECT_TRUE(popups()->popups().isEmpty());
    EXPECT_EQ(screen()->current_page(), 0);
}

TEST_F(MainScreenPagesTest, CloseSandboxSubpageFreesOnlyTheBuildingPopups) {
    ASSERT_NE(enter(), nullptr);
    tap_building("task");
    tap_building("competition");
    // The guide is opened by the screen itself and not by a map target, so it must survive. Of
    // three popups, the two building popups go and one is left.
    screen()->open_help_popup();
    screen()->close_sandbox_subpage();
    frame();
    ASSERT_EQ(popups()->popups().size(), 1);
    EXPECT_NE(qobject_cast<HelpPopup*>(popups()->popups().front()), nullptr);
    EXPECT_TRUE(tabs()->isVisible());
}

TEST_F(MainScreenPagesTest, APageThatCannotBeMadeLeavesItsHolderEmptyAndTheOthersBuilt) {
    // The pavilion's layout no longer yields a pavilion.
    ctx.loader().register_class(QStringLiteral("SutraMainPanel"),
                                [](UiContext&, QWidget* parent) -> QWidget* { return new QWidget(parent); });
    // The replacement class has to be registered before this call, because entering the screen
    // builds the pages. The loader then yields a plain QWidget, which is no SutraMainPanel, and
    // page(2) stays null.
    ASSERT_NE(enter(), nullptr);
    EXPECT_EQ(screen()->page(2), nullptr);
    for (int n : {0, 1, 3}) EXPECT_NE(screen()->page(n), nullptr) << n;
    QWidget* holder = screen()->findChild<QWidget*>(kHolders[2]);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->findChild<SutraMainPanel*>(), nullptr);
    // Its background stays, and its nav button still shows it.
    EXPECT_NE(holder->findChild<QWidget*>(QStringLiteral("TabBg")), nullptr);
    click(kNav[2]);
    frame();
    // The page number follows the tab shown and not the existence of a page: it is 2 here although
    // page(2) is null.
    EXPECT_EQ(screen()->current_page(), 2);
}
