// Every screen and popup of the game, and every state of a popup whose
// buttons change, opened over one well-filled game: the controls its layout
// promises are there, and none of the layout faults of layout_checks.h shows
// (outside the canvas, cut by a parent, text cut, controls over each other,
// labels shortened or badly wrapped, text over a card's picture, a popup's
// edge across a text beneath it, text too small, a close button unlike the
// others). Each case writes its picture to
// build/screenshots/contract_<case>.png.

#include "ui/main/main_screen_fixture.h"
#include "ui/contract/layout_checks.h"
#include "ui/picture_compare.h"

#include "data/game_const.h"
#include "data/game_data_buildings.h"
#include "data/game_data_items.h"
#include "data/game_data_skills.h"
#include "data/game_data_tasks.h"
#include "disciple/disciple_data.h"
#include "managers/alchemy_manager.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/mine_manager.h"
#include "managers/sect_manager.h"
#include "managers/sutra_manager.h"
#include "managers/task_hall_manager.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/color.h"
#include "common/tool_utils.h"
#include "ui/alchemy/alchemy_furnace_card.h"
#include "ui/alchemy/alchemy_hall_popup.h"
#include "ui/alchemy/recipe_picker_popup.h"
#include "ui/common/disciple_picker_popup.h"
#include "ui/common/popup_confirm_normal.h"
#include "ui/common/popup_confirm_warn.h"
#include "ui/common/toast_bar.h"
#include "ui/disciple/disciple_detail_popup.h"
#include "ui/residence/build_confirm_popup.h"
#include "ui/residence/cave_detail_popup.h"
#include "ui/residence/residence_popup.h"
#include "ui/save/save_select_popup.h"
#include "ui/save/save_slot_card.h"
#include "ui/spirit_garden/seed_picker_popup.h"
#include "ui/spirit_garden/spirit_garden_popup.h"
#include "ui/splash/splash_root.h"
#include "ui/sutra/sutra_add_popup.h"
#include "ui/sutra/sutra_book_card.h"
#include "ui/sutra/sutra_book_detail.h"
#include "ui/sutra/sutra_main_panel.h"
#include "ui/tasks/enemy_preview.h"
#include "ui/tasks/task_hall_popup.h"
#include "ui/ui_helper.h"
#include "ui/warehouse/item_detail_popup.h"
#include "ui/warehouse/warehouse_disciple_picker.h"
#include "ui/warehouse/warehouse_tab_root.h"

namespace {

using namespace layout_checks;

// Whether this run shows the canvas at its own size: neither Qt nor a view
// scales it.
bool at_factor_one() {
    return std::abs(test_view_scale() - 1.0) < 1e-9 && std::abs(qgetenv("QT_SCALE_FACTOR").toDouble() - 1.0) < 1e-9;
}

// Where a layout's paths start: a screen that wraps its loaded form holds it
// as a direct child of its own name.
QWidget* layout_root(QWidget* w) {
    // A widget without an object name goes by its class name, so a wrapper that was never named
    // still finds the form named after its class.
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    // The search covers direct children alone, and the first match wins. A deeper widget of the
    // same name does not move the start of the paths.
    for (QObject* child : w->children()) {
        auto* form = qobject_cast<QWidget*>(child);
        if (form && form->objectName() == name) return form;
    }
    // No such child means the widget is its own layout, and its paths start right below it.
    return w;
}

// The paths are read as UTF-8 because some object names hold Chinese, such as the navigation
// buttons'.
QStringList under(const QString& prefix, std::initializer_list<const char*> paths) {
    QStringList out;
    for (const char* p : paths) out << prefix + QString::fromUtf8(p);
    return out;
}

// The main-screen cases answer the host, not the screen, so their paths have to name MainUI first.
const QString kMain = QStringLiteral("MainUI/");
const QString kPages = QStringLiteral("MainUI/PageColumn/MainTabContainer/");

}  // namespace

// Declared ahead because the two types need each other: ContractCase's opener takes the fixture by
// reference, and the fixture's base takes ContractCase as its parameter.
class LayoutContractTest;

// Widgets made in code, one per record: every shown one of that class holds
// these paths, and there is at least one.
struct RepeatedItem {
    // Compared through QObject::inherits(), so it must be the name the class's meta-object
    // carries, and widgets of a derived class count too.
    const char* class_name;
    // Paths start below layout_root() of the single widget, not below the root of the screen.
    QStringList paths;
};

// The table fills this by position, so the order of the fields matters. `items` comes last with an
// empty default, which lets rows without repeated widgets leave it out.
struct ContractCase {
    // It becomes the test's name and part of the picture's file name, so it must be unique in the
    // table and hold nothing but letters, digits or underscores.
    const char* name;
    // Opens the screen or popup; answers the root its paths start below.
    std::function<QWidget*(LayoutContractTest&)> open;
    // An empty list, as BookDetail has, still leaves the demand that the popup opens and passes
    // the layout checks.
    QStringList paths;
    std::vector<RepeatedItem> items = {};
};

// Without this GoogleTest would print a failing parameter as raw bytes.
void PrintTo(const ContractCase& c, std::ostream* os) { *os << c.name; }

// MainScreenTest is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base. The openers are free functions,
// so what they use of the fixture has to be public here.
class LayoutContractTest : public MainScreenTest, public ::testing::WithParamInterface<ContractCase> {
public:
    // The ways in, for the table's openers.
    using MainScreenTest::clock;
    using MainScreenTest::enter_screen;
    using MainScreenTest::screen;
    using MainScreenTest::services;
    using ScreenTest::ctx;
    using ScreenTest::seconds;
    using ScreenTest::world;

    using DisciplePtr = std::shared_ptr<DiscipleData>;

    // The layout is registered at construction, before a case's opener can ask the host for the
    // title screen.
    LayoutContractTest() {
        // The real title screen, not the stand-in of the main screen's tests.
        ctx.host.register_screen(MainScreen::SPLASH_LAYOUT, [](UiContext& c, QWidget* parent) -> QWidget* {
            return new SplashRoot(c, parent);
        });
    }

    // The defaults describe a plain disciple, so fill_game() and new_recruit() write down just
    // what differs. They use designated initializers, which must keep the order in which the
    // fields are declared here.
    struct Recruit {
        std::string name;
        int realm = 0;
        int rank = 0;
        std::vector<int> roots{0};
        std::vector<TalentEntry> talents{};
        std::string physique = "凡胎";
        int physique_grade = 0;
        std::string gender = "男";
    };
    // Builds the disciple and puts it in the roster, but not in `disciples`; fill_game() does that
    // for its own recruits.
    DisciplePtr add(const Recruit& s) {
        std::int64_t id = 1;
        // The new id is one past the highest in the roster, and 1 when the roster is empty: ids 1,
        // 2 and 5 give 6. Disciples the game already holds are therefore never doubled.
        for (const auto& r : roster().get_all()) id = std::max(id, r->id + 1);
        auto d = std::make_shared<DiscipleData>(&services(), id, s.name, s.roots, s.talents, s.physique,
                                                s.physique_grade, s.gender);
        d->realm = s.realm;
        d->rank = s.rank;
        // Idle is what idle_disciple() looks for when an opener needs somebody to post.
        d->disciple_status = GameData::DISCIPLE_STATUS::IDLE;
        // A large contribution for all; new_recruit() sets its own back to 0 afterwards.
        d->contribution = 98765;
        const char* folder = s.gender == "女" ? "female" : "male";
        // The picture number runs from 1 to 60, so it has at most two digits and one or two zeros
        // pad it to three. Id 8 of a man gives male_009.png, id 59 gives male_060.png, and id 60
        // starts again at male_001.png.
        const int number = int(id % 60) + 1;
        d->avatar_full = std::string("assets/avatar/") + folder + "/" + folder + "_" + (number < 10 ? "00" : "0") +
                         std::to_string(number) + ".png";
        // Realm and rank were written straight into the fields after construction, so the
        // attribute cache is marked stale by hand before anybody reads it.
        d->mark_attr_cache_dirty();
        EXPECT_TRUE(roster().add_disciple(d));
        return d;
    }

    DiscipleManagerBase& roster() { return *services().DiscipleManager; }
    ResourceManagerBase& res() { return *services().ResourceManager; }

    // A game a player has played for a while: long names, big numbers,
    // several disciples at work, a full warehouse and a long log.
    // The main screen starts the game of its slot afresh, so this comes after it.
    void fill_game() {
        // 12 * 1286 + 10 is 15442 months. It is set before the rest because the battle tasks take
        // their generate_month from the clock and the signal at the end carries it.
        clock().total_months = 12 * 1286 + 10;
        // The difference is added, so the sum comes out the same whatever the new game started
        // with: from 1000 the call adds 987653321.
        res().add_ling_shi(987654321 - res().get_ling_shi());
        res().add_ling_cao(123456789 - res().get_ling_cao());
        // The order of this table is relied on: with_status() picks by index, and several openers
        // take the first entry, which has the most roots and talents and the highest realm and
        // rank. New recruits belong at the end.
        const std::vector<Recruit> recruits{
            {.name = "慕容清霜", .realm = 62, .rank = 4, .roots = {0, 1, 2, 3, 4},
             .talents = {{"灵识初醒", 1}, {"凡心苦修", 0}, {"慧根天成", 3}}, .physique = "七窍玲珑心",
             .physique_grade = 3, .gender = "女"},
            {.name = "欧阳天行", .realm = 45, .rank = 3, .roots = {1, 3}, .talents = {{"慧根天成", 3}},
             .physique = "纯阴之体", .physique_grade = 2},
            {.name = "司马长风", .realm = 33, .rank = 2, .roots = {2, 4}, .physique = "强身健体"},
            {.name = "上官婉清", .realm = 21, .rank = 1, .roots = {0, 2}, .gender = "女"},
            {.name = "诸葛流云", .realm = 12, .rank = 1, .roots = {3}},
            {.name = "东方明月", .realm = 8, .rank = 0, .roots = {4}, .gender = "女"},
            {.name = "轩辕墨白", .realm = 3, .rank = 0},
            {.name = "南宫紫萱", .realm = 0, .rank = 0, .roots = {1}, .gender = "女"},
            {.name = "白落衣", .realm = 27, .rank = 1, .roots = {0, 4}, .gender = "女"},
            {.name = "叶孤鸿", .realm = 18, .rank = 0, .roots = {2}},
            {.name = "苏沐晴", .realm = 15, .rank = 0, .roots = {1, 2}, .gender = "女"},
            {.name = "陆青崖", .realm = 11, .rank = 0, .roots = {3}},
        };
        // The shared pointers kept here are the same objects the roster was given, so an opener
        // that changes a status changes the game's disciple.
        for (const Recruit& r : recruits) disciples.push_back(add(r));
        // open_item_detail() looks this stack up by its item id. The five-digit counts try the
        // width of the count labels.
        res().add_item("xiu_wei_pill_small", 99999);
        res().add_item("ling_cao_basic", 12345);
        res().add_item("ling_cao_fine", 888);
        res().add_item("vein_low", 50);
        // open_item_detail_book() searches the store for a manual of the skill type, so at least
        // one has to stay there besides the martial one.
        res().add_manual_item("skill_fan_jin", GameData::MANUAL_TYPE_SKILL, 3);
        res().add_manual_item("martial_metal_fan", GameData::MANUAL_TYPE_MARTIAL, 2);
        // open_book_detail() presses the first card of floor 1, which exists because of this
        // shelving.
        EXPECT_TRUE(services().SutraManager->assign_to_floor("skill_fan_jin", GameData::MANUAL_TYPE_SKILL, 1));
        const std::int64_t now = clock().total_months;
        Variant pool = Variant::array();
        // The one task that is not a battle, so the hall's list shows both sorts of card.
        pool.push_back(Variant{{"task_id", "t1"}, {"name", "山门巡逻"}, {"task_type", "zayi"}, {"battle", false},
                               {"target_disciple_id", -1}, {"finish_month", 0}, {"reward_shi", 2000}, {"contribution", 50}});
        // Gives t2 and t3, asking for realms 35 and 45. open_enemy_preview() needs at least one
        // task whose type is "battle".
        for (int i = 0; i < 2; ++i) {
            pool.push_back(Variant{{"task_id", "t" + std::to_string(i + 2)}, {"name", i ? "秘境探索" : "妖兽讨伐"},
                                   {"task_type", "battle"}, {"battle", true}, {"realm_req", 35 + 10 * i},
                                   {"target_disciple_id", -1}, {"finish_month", 0}, {"reward_shi", 123456},
                                   {"contribution", 999}, {"target_type", "妖兽"}, {"tag_grade", 3},
                                   {"target_talent", ""}, {"target_physique", ""}, {"target_skill", ""},
                                   {"generate_month", now}});
        }
        // The hall takes its pool, counter and level in one restore, as from a save. The counter
        // of 100 lies above the ids t1 to t3 used here.
        services().TaskHallManager->restore_data(
            Variant{{"_task_pool", pool}, {"_task_id_counter", 100}, {"_task_hall_level", 3}});
        auto& log = *services().LogManager;
        // Long lines of three kinds, so the log panel has entries for its system, task and
        // disciple tabs.
        log.log_system("宗门大殿升至五级，弟子们士气大振，修炼速度提升");
        log.log_task("欧阳天行完成了任务【剿灭黑风山妖狼】，获得灵石 12345");
        log.log_disciple("慕容清霜闭关九九八十一日，终于突破至化神期");
        // Twelve more entries make fifteen in all.
        for (int i = 0; i < 12; ++i) log.log_system("第" + std::to_string(i + 1) + "月结算：灵石 +98765，灵草 +4321");
        log.flush();
        // The clock was set by assignment, not by running, so its signal is emitted by hand. It
        // comes last, when whoever listens can read the filled game.
        clock().month_changed.emit(clock().total_months, 0.0);
    }

    // The main screen over the filled game, its frames run until every
    // opening slide has ended.
    void enter_filled() {
        // ASSERT_NE returns from the function it stands in, which GoogleTest allows in void
        // functions alone; that is why this one answers nothing.
        ASSERT_NE(enter(), nullptr);
        fill_game();
        settle();
    }
    // The filled game in slot 0, then the title screen.
    SplashRoot* title_over_filled_slot() {
        EXPECT_TRUE(services().SaveManager->create_new_save(0));
        // Filled between making the slot and saving it, so that the slot's file holds the rich
        // game and not the fresh one.
        fill_game();
        EXPECT_TRUE(services().SaveManager->save_to_slot(0));
        EXPECT_TRUE(ctx.host.change_screen_now(MainScreen::SPLASH_LAYOUT));
        // Null when the host shows something other than the title screen; open_save_slots() tests
        // for that before it presses a button.
        return qobject_cast<SplashRoot*>(ctx.host.current());
    }
    // Pausing comes first, so that the frames run for the slides do not also move the game's
    // months on. The event loop then handles what those frames have posted.
    void settle() {
        clock().set_paused(true);
        seconds(0.8);
        QCoreApplication::processEvents();
    }

    PopupLayer* layer() { return screen()->popup_layer(); }
    // Used for popups the screen has no accessor for here, such as the settings and the guide; it
    // has to be asked after settle() and before anything else opens.
    QWidget* top() { return layer()->top_popup(); }
    template <typename T>
    T* newest(QWidget* parent) {
        // Later matches overwrite earlier ones. Qt lists siblings in the order they were added, or
        // last raised, so among popups of one parent the latest is answered; null means there is
        // none.
        T* found = nullptr;
        for (T* p : parent->findChildren<T*>()) {
            // A closed widget can still hang in the tree while it is being freed, and would
            // otherwise be taken for the one just opened.
            if (!FrameEnd::is_freeing(p)) found = p;
        }
        return found;
    }
    // Answers the popup as a plain widget; openers that need its own methods cast it and give up
    // with null when the cast fails.
    QWidget* building(MainScreen::BuildingKind kind) {
        screen()->open_building_popup(kind);
        settle();
        return screen()->building_popup(kind);
    }
    // The path starts directly below `root`, not below its layout_root(). A missing button is
    // recorded as a failure and ends this function alone: the opener runs on and usually answers
    // null.
    static void press(QWidget* root, const QString& path) {
        auto* btn = find_control_quiet<QPushButton>(root, path);
        ASSERT_NE(btn, nullptr) << path.toStdString();
        // A click on the button's centre goes through Qt's mouse handling, so a disabled button
        // does not react, just as for a player.
        QTest::mouseClick(btn, Qt::LeftButton);
    }

    // One of the filled game's idle disciples, other than those in `taken`:
    // the months that pass send some of them on tasks.
    std::int64_t idle_disciple(std::initializer_list<std::int64_t> taken = {}) {
        // Searches in the order of the recruits, so the same game gives the same disciple. `taken`
        // keeps a disciple out whatever status the last posting left it with.
        for (const auto& d : disciples) {
            if (d->disciple_status == GameData::DISCIPLE_STATUS::IDLE &&
                std::find(taken.begin(), taken.end(), d->id) == taken.end())
                return d->id;
        }
        // FAIL() would not compile in a function that returns a value, so the failure is recorded
        // and -1, no disciple's id, goes back to the caller.
        ADD_FAILURE() << "no idle disciple left";
        return -1;
    }

    // The recruits of fill_game() in the order of its table; empty until that has run. The recruit
    // of new_recruit() is not among them.
    std::vector<DisciplePtr> disciples;
};

// ---- How each screen is reached ---------------------------------------------

namespace {

// Where the building popups' panels put their rows.
const QString kResidence = QStringLiteral("MainPanel/ContentMargin/ContentVBox/");

// The title screen itself is answered; the test then finds the paths below the form inside it.
QWidget* open_title(LayoutContractTest& t) {
    QWidget* title = t.title_over_filled_slot();
    t.settle();
    return title;
}

// Slot 0 holds the filled game, slot 1 a file that is no game, the rest are empty.
QWidget* open_save_slots(LayoutContractTest& t) {
    SplashRoot* title = t.title_over_filled_slot();
    // JSON broken off in the middle, with neither brace closed. It is written before the button
    // opens the slots, so that the list meets it when it is first shown.
    t.world.fake.files.files["sect_save_slot_1.dat"] = "{\"time\": {\"total_months\": 3";
    if (!title) return nullptr;
    // The press starts at the wrapper, so the path names the inner SplashRoot too, while the
    // TitleScreen row, which starts at layout_root(), leaves it out.
    LayoutContractTest::press(title, QStringLiteral("SplashRoot/ButtonVBox/BtnEnterGame"));
    t.settle();
    return title->save_popup();
}

// The deletion warning of the filled slot.
QWidget* open_slot_deletion(LayoutContractTest& t) {
    // Builds on the SaveSlots opener, so the first card is slot 0 with the filled game; the broken
    // and the empty slots follow it.
    auto* popup = qobject_cast<SaveSelectPopup*>(open_save_slots(t));
    if (!popup || popup->cards().isEmpty()) return nullptr;
    LayoutContractTest::press(layout_root(popup->cards().front()),
                              QStringLiteral("CardContainer/FilledLayout/ButtonHBox/BtnDelete"));
    t.settle();
    // The warning is searched for under the whole current screen, so it does not matter which
    // widget it was opened in.
    return t.newest<PopupConfirmWarn>(t.ctx.host.current());
}

// A page of the filled game after `prepare` has changed it.
std::function<QWidget*(LayoutContractTest&)> main_page_after(int n, std::function<void(LayoutContractTest&)> prepare) {
    // Both arguments are captured by value: the function answered here is kept in the case table
    // and runs long after this call has returned.
    return [n, prepare](LayoutContractTest& t) -> QWidget* {
        t.enter_filled();
        // The change comes after the filled game and before the page is switched to, so that the
        // page is shown with it.
        prepare(t);
        t.screen()->switch_page(n);
        t.settle();
        return &t.ctx.host;
    };
}

// The pavilion at its top level: its upgrade button says so.
void sutra_top_level(LayoutContractTest& t) {
    // The whole save data is taken, one key is changed and all of it is put back, so the book that
    // fill_game() shelved stays on its floor.
    Variant data = t.services().SutraManager->get_save_data();
    data["sutra_level"] = GameData::SUTRA_PAV_MAX_LEVEL;
    t.services().SutraManager->restore_data(data);
}

std::function<QWidget*(LayoutContractTest&)> main_page(int n) {
    return [n](LayoutContractTest& t) -> QWidget* {
        t.enter_filled();
        t.screen()->switch_page(n);
        t.settle();
        // Answering the host brings the status bar, the navigation and the log under the checks
        // together with the page.
        return &t.ctx.host;
    };
}

QWidget* open_quit_dialog(LayoutContractTest& t) {
    t.enter_filled();
    t.screen()->open_quit_dialog();
    t.settle();
    // Found by its object name, since the same class also serves the deletion and expulsion
    // warnings.
    return t.screen()->findChild<PopupConfirmWarn*>(QStringLiteral("QuitDialog"));
}

QWidget* open_confirm_normal(LayoutContractTest& t) {
    t.enter_filled();
    // The nine-digit price makes the sentence long, which tries the wrapping of the body text.
    QWidget* p = UIHelper::show_confirm_normal(t.ctx, t.layer(), QStringLiteral("升级失败"),
                                               QStringLiteral("灵石不足，升级宗门大殿需要 987654321 灵石"),
                                               QStringLiteral("我知道了"), QString());
    t.settle();
    return p;
}

QWidget* open_confirm_warn(LayoutContractTest& t) {
    t.enter_filled();
    // The callback does nothing because the case never presses a button; it looks at the dialog as
    // it opens.
    QWidget* p = UIHelper::show_confirm_warn(t.ctx, t.layer(), QStringLiteral("逐出师门"),
                                             QStringLiteral("确定将慕容清霜逐出宗门吗？此举不可撤回。"),
                                             QStringLiteral("确认"), QStringLiteral("取消"), [] {});
    t.settle();
    return p;
}

QWidget* open_settings(LayoutContractTest& t) {
    t.enter_filled();
    t.screen()->open_settings_popup();
    t.settle();
    // The settings are the last popup opened, so they are on top of the layer.
    return t.top();
}

QWidget* open_guide(LayoutContractTest& t) {
    t.enter_filled();
    t.screen()->open_help_popup();
    t.settle();
    // The guide, too, is read off the top of the popup layer.
    return t.top();
}

QWidget* open_toasts(LayoutContractTest& t) {
    t.enter_filled();
    // The bar belongs to the screen and is answered itself, so the case looks at the three
    // messages together.
    ToastBar* bar = t.screen()->toast_bar();
    bar->show_toast(QStringLiteral("慕容清霜突破至化神期！"), std::nullopt);
    // One message carries a colour of its own, the others none, so both ways of drawing a toast
    // are in the picture.
    bar->show_toast(QStringLiteral("获得灵石 987654321"), Color{1.0, 0.85, 0.3, 1.0});
    bar->show_toast(QStringLiteral("欧阳天行完成了任务【剿灭黑风山妖狼】"), std::nullopt);
    // A shorter wait than settle()'s 0.8 seconds; the bar still has to be visible when the test
    // looks at it.
    t.seconds(0.6);
    QCoreApplication::processEvents();
    return bar;
}

QWidget* open_disciple_picker(LayoutContractTest& t) {
    t.enter_filled();
    // The picker has no direct way in here: it is opened by the assign button of a furnace card,
    // so the alchemy hall must open and hold at least one card.
    auto* hall = qobject_cast<AlchemyHallPopup*>(t.building(MainScreen::BuildingKind::Alchemy));
    if (!hall || hall->cards().empty()) return nullptr;
    LayoutContractTest::press(hall->cards().front(), QStringLiteral("ButtonRow/AssignBtn"));
    t.settle();
    // The picker is asked of the hall after the press, and is null if the press opened nothing.
    return hall->disciple_picker();
}

// Tab 0 leaves the popup as it opens; a higher number switches its tab bar to that page.
std::function<QWidget*(LayoutContractTest&)> disciple_detail(int tab) {
    return [tab](LayoutContractTest& t) -> QWidget* {
        t.enter_filled();
        t.screen()->open_disciple_detail(t.disciples.front()->id);
        t.settle();
        DiscipleDetailPopup* popup = t.screen()->detail_popup();
        if (popup && tab > 0) {
            // The full path is tried first, and any tab bar in the popup serves if that fails. A
            // popup without one is a failure, but the popup is still answered, so the other checks
            // run.
            auto* bar = find_control_quiet<QTabBar>(popup, u"RootMargin/Content/SutraArea/SutraMargin/SutraVBox/SutraTab");
            if (!bar) bar = popup->findChild<QTabBar*>();
            EXPECT_NE(bar, nullptr);
            if (bar) bar->setCurrentIndex(tab);
            // The new tab's content needs its own frames to be laid out before the checks read
            // sizes.
            t.settle();
        }
        return popup;
    };
}

// The detail of the disciple that `prepare` readies in the filled game: its
// button row reads differently for each status and rank.
std::function<QWidget*(LayoutContractTest&)> detail_of(std::function<std::int64_t(LayoutContractTest&)> prepare) {
    // `prepare` answers the id of the disciple it made ready. It runs before the detail is opened,
    // so the button row is built for the final status and rank.
    return [prepare](LayoutContractTest& t) -> QWidget* {
        t.enter_filled();
        const std::int64_t id = prepare(t);
        t.settle();
        // The game is settled once more before this, so that changes made by `prepare` have been
        // handled when the popup opens.
        t.screen()->open_disciple_detail(id);
        t.settle();
        return t.screen()->detail_popup();
    };
}

// The n-th disciple of the filled game, set to `status`.
std::function<std::int64_t(LayoutContractTest&)> with_status(std::size_t n, int status) {
    // `n` and `status` are copied into the lambda because it runs later than this call. A place
    // past the end of the list makes at() throw, which GoogleTest reports as a failure of the
    // case.
    return [n, status](LayoutContractTest& t) {
        const auto& d = t.disciples.at(n);
        // Just the field is set: there is no real task behind TASK, and none is needed for the
        // button row.
        d->disciple_status = status;
        return d->id;
    };
}

// Just recruited: no contribution yet, so the promotion shows what it lacks.
std::int64_t new_recruit(LayoutContractTest& t) {
    auto d = t.add({.name = "钟离若雪", .realm = 0, .rank = 0, .roots = {0, 3}, .gender = "女"});
    // add() gives everybody 98765, so the contribution is taken away after it. Left as it was, the
    // promotion would not lack any.
    d->contribution = 0;
    return d->id;
}

// The kick-out warning of a disciple's detail.
QWidget* open_expulsion(LayoutContractTest& t) {
    // The second recruit is set to idle outright, because the months that pass may have sent it on
    // a task. detail_of() answers an opener, which is called here at once.
    QWidget* popup = detail_of(with_status(1, GameData::DISCIPLE_STATUS::IDLE))(t);
    if (!popup) return nullptr;
    LayoutContractTest::press(popup, QStringLiteral("RootMargin/Content/BtnRow/KickBtn"));
    t.settle();
    // Searched under the detail popup, so a warning opened elsewhere would not be taken for this
    // one.
    return t.newest<PopupConfirmWarn>(popup);
}

// Opened straight by the disciple's id, without going through the detail popup.
QWidget* open_item_picker(LayoutContractTest& t) {
    t.enter_filled();
    t.screen()->open_item_picker(t.disciples.front()->id);
    t.settle();
    return t.top();
}

// Also the first step of open_build_confirm(), which therefore starts from the same filled game.
QWidget* open_residence(LayoutContractTest& t) {
    t.enter_filled();
    return t.building(MainScreen::BuildingKind::Residence);
}

QWidget* open_build_confirm(LayoutContractTest& t) {
    auto* popup = qobject_cast<ResidencePopup*>(open_residence(t));
    if (!popup) return nullptr;
    // The outer dwelling's button stands for all three in the build row; the dialog it opens is
    // asked of the popup afterwards.
    LayoutContractTest::press(popup, QStringLiteral("MainPanel/ContentMargin/ContentVBox/BuildRowPanel/BuildRow/BuildOuterBtn"));
    t.settle();
    return popup->build_confirm();
}

// The first cave's detail, the cave changed by `edit` before the residences open.
QWidget* cave_detail_with(LayoutContractTest& t, const std::function<void(Variant&)>& edit) {
    // The filled game comes first, since entering the screen starts the slot afresh and would undo
    // an edit made earlier.
    t.enter_filled();
    // The record is taken by reference, so `edit` changes the game's own list. The loop stops at
    // the first cave, leaving any others as they are.
    for (Variant& r : t.services().SectManager->residence_list) {
        if (ToolUtils::get_dict_string(r, "type") == "cave") {
            edit(r);
            break;
        }
    }
    auto* popup = qobject_cast<ResidencePopup*>(t.building(MainScreen::BuildingKind::Residence));
    if (!popup) return nullptr;
    // The list is searched again instead of keeping a reference from the first loop, because
    // building() runs frames in between. Both loops take the first cave, so the one shown is the
    // one edited.
    for (const auto& r : t.services().SectManager->residence_list) {
        if (ToolUtils::get_dict_string(r, "type") == "cave") {
            popup->open_cave_detail(QString::fromStdString(ToolUtils::get_dict_string(r, "uid")));
            break;
        }
    }
    t.settle();
    // With no cave in the list nothing is opened, and the case fails as not opened unless the
    // popup has a detail.
    return popup->cave_detail();
}

QWidget* open_cave_detail(LayoutContractTest& t) {
    // The empty edit shows the cave as the game made it, with its upgrade still to come.
    return cave_detail_with(t, [](Variant&) {});
}

// A named cave at its top level with a master: no upgrade left, the longest title.
QWidget* open_cave_detail_top(LayoutContractTest& t) {
    // Capturing `t` by reference is fine here, unlike in the openers' factories: the edit is
    // called before cave_detail_with() returns.
    return cave_detail_with(t, [&t](Variant& cave) {
        // A cave's own max_level counts where it has one; the game's constant is the fallback.
        cave["level"] = ToolUtils::get_dict_int(cave, "max_level", GameData::RESIDENCE_MAX_LEVEL);
        cave["custom_name"] = "紫霄凌云洞";
        // The record keeps its master as text, so the id is turned into a string: id 7 becomes
        // "7".
        cave["master_uid"] = std::to_string(t.disciples.front()->id);
    });
}

QWidget* open_competition(LayoutContractTest& t) {
    // Opened without a contest held; open_competition_round() goes on from this state.
    t.enter_filled();
    return t.building(MainScreen::BuildingKind::Competition);
}

// The outer disciples' contest held with every place filled: its ranking.
QWidget* open_competition_round(LayoutContractTest& t) {
    QWidget* popup = open_competition(t);
    if (!popup) return nullptr;
    // The first rank's button opens the admission popup, where the entrants are chosen.
    LayoutContractTest::press(popup, kResidence + "TabRowPanel/TabRow/Rank1Col/Rank1Btn");
    t.settle();
    // The admission opens in the main screen's popup layer.
    auto* admission = t.screen()->findChild<QWidget*>(QStringLiteral("AdmissionPopup"));
    EXPECT_NE(admission, nullptr);
    if (!admission) return nullptr;
    auto* fill = admission->findChild<QPushButton*>(QStringLiteral("QuickBtn3"));
    auto* confirm = admission->findChild<QPushButton*>(QStringLiteral("BtnConfirm"));
    // The places are filled before the confirm button is pressed: confirming first would hold the
    // contest without the entrants that QuickBtn3 brings.
    if (fill) QTest::mouseClick(fill, Qt::LeftButton);
    if (confirm) QTest::mouseClick(confirm, Qt::LeftButton);
    t.settle();
    // The contest popup is answered, not the admission, because the ranking appears in its result
    // panel.
    return popup;
}

QWidget* open_task_hall(LayoutContractTest& t) {
    t.enter_filled();
    // The cards come from the three tasks that fill_game() restored.
    return t.building(MainScreen::BuildingKind::TaskHall);
}

// The hall at its top level: its upgrade button says so.
QWidget* open_task_hall_top(LayoutContractTest& t) {
    t.enter_filled();
    // Taking the present data and changing the level alone keeps the task pool, so the hall at its
    // top level still lists cards, as the row copied from TaskHall demands.
    Variant data = t.services().TaskHallManager->get_save_data();
    data["_task_hall_level"] = GameData::TASK_HALL_MAX_LEVEL;
    t.services().TaskHallManager->restore_data(data);
    return t.building(MainScreen::BuildingKind::TaskHall);
}

QWidget* open_enemy_preview(LayoutContractTest& t) {
    auto* hall = qobject_cast<TaskHallPopup*>(open_task_hall(t));
    if (!hall) return nullptr;
    // The task is taken from the hall's own cached pool, so the preview is given a task the hall
    // really lists. The first battle is enough.
    for (const Variant& task : hall->cached_task_pool()) {
        if (ToolUtils::get_dict_string(task, "task_type") == "battle") {
            QWidget* preview = hall->open_enemy_preview(task);
            t.settle();
            return preview;
        }
    }
    // Says why there is no preview, where the null alone would read as a popup that did not open.
    ADD_FAILURE() << "no battle task in the hall's pool";
    return nullptr;
}

QWidget* open_mines(LayoutContractTest& t) {
    t.enter_filled();
    auto& mines = *t.services().MineManager;
    // Explored twice, and just the first mine gets a guard, so the list can show a mine in each of
    // the two states.
    mines.explore_new_mine();
    mines.explore_new_mine();
    const Variant all = mines.get_all_mines();
    // A guard is posted when there is a mine to guard. With an empty list the popup still opens,
    // and its controls are checked.
    if (all.is_array() && !all.empty()) {
        const Variant guarded = mines.assign_guard(ToolUtils::get_dict_string(all.front(), "mine_uid"), t.idle_disciple());
        // The manager answers an object; a missing "ok" counts as false, and the whole answer is
        // printed because it is all there is to tell why the posting failed.
        EXPECT_TRUE(guarded.value("ok", false)) << guarded.dump();
    }
    return t.building(MainScreen::BuildingKind::Mine);
}

// Three furnaces: one brewing, one staffed, one empty.
QWidget* open_alchemy(LayoutContractTest& t) {
    t.enter_filled();
    auto& alchemy = *t.services().AlchemyManager;
    alchemy.add_new_furnace();
    alchemy.add_new_furnace();
    // The first alchemist's id is kept so that the second furnace can be told to leave that one
    // out.
    const std::int64_t brewer = t.idle_disciple();
    EXPECT_TRUE(alchemy.assign_alchemist(0, brewer));
    EXPECT_TRUE(alchemy.assign_alchemist(1, t.idle_disciple({brewer})));
    const Variant recipes = alchemy.get_all_recipes();
    if (recipes.is_array() && !recipes.empty()) {
        // Furnace 0 is started after its alchemist has been posted, with the first recipe in the
        // list. Furnace 1 has an alchemist and no brew, furnace 2 neither.
        EXPECT_TRUE(alchemy.start_alchemy(0, ToolUtils::get_dict_string(recipes.front(), "recipe_id"), true));
    }
    return t.building(MainScreen::BuildingKind::Alchemy);
}

QWidget* open_recipe_picker(LayoutContractTest& t) {
    t.enter_filled();
    auto& alchemy = *t.services().AlchemyManager;
    // The first furnace is staffed before the hall opens, so that its card is past the step of
    // choosing an alchemist when RecipeBtn is pressed.
    EXPECT_TRUE(alchemy.assign_alchemist(0, t.idle_disciple()));
    auto* hall = qobject_cast<AlchemyHallPopup*>(t.building(MainScreen::BuildingKind::Alchemy));
    if (!hall || hall->cards().empty()) return nullptr;
    // The front card is the first one in the hall's list; no furnace was added here, unlike in
    // open_alchemy().
    LayoutContractTest::press(hall->cards().front(), QStringLiteral("ButtonRow/RecipeBtn"));
    t.settle();
    return hall->recipe_picker();
}

QWidget* open_garden(LayoutContractTest& t) {
    t.enter_filled();
    // Posting somebody before the garden opens gives the name and description in its disciple row
    // something to show.
    const Variant posted = t.services().FieldManager->assign_disciple(t.idle_disciple());
    EXPECT_TRUE(posted.value("ok", false)) << posted.dump();
    return t.building(MainScreen::BuildingKind::SpiritGarden);
}

// The garden at its top level, with all its fields: its upgrade button says so.
QWidget* open_garden_top(LayoutContractTest& t) {
    t.enter_filled();
    auto& buildings = *t.services().BuildingManager;
    // The level is written straight into the map, so the signal with the same building and level
    // is emitted by hand on the next line. Without it, whoever follows the level would keep the
    // old one.
    buildings.buildings[GameData::BUILDING_TYPE::LING_FIELD] = GameData::BUILDING_MAX_LEVEL;
    buildings.building_level_changed.emit(GameData::BUILDING_TYPE::LING_FIELD, GameData::BUILDING_MAX_LEVEL);
    // The gardener is posted after the level is raised and before the popup opens, so the popup is
    // built once, in its final state.
    const Variant posted = t.services().FieldManager->assign_disciple(t.idle_disciple());
    EXPECT_TRUE(posted.value("ok", false)) << posted.dump();
    return t.building(MainScreen::BuildingKind::SpiritGarden);
}

QWidget* open_seed_picker(LayoutContractTest& t) {
    auto* garden = qobject_cast<SpiritGardenPopup*>(open_garden(t));
    if (!garden) return nullptr;
    // The grid may be null, so it is tested before its children are searched; either way a missing
    // button is reported below.
    auto* action = garden->field_grid() ? garden->field_grid()->findChild<QPushButton*>(QStringLiteral("ActionBtn")) : nullptr;
    EXPECT_NE(action, nullptr);
    if (action) QTest::mouseClick(action, Qt::LeftButton);
    t.settle();
    // The picker belongs to the garden popup and stays null when no button was pressed.
    return garden->seed_picker();
}

QWidget* open_add_book(LayoutContractTest& t) {
    t.enter_filled();
    t.screen()->switch_page(2);
    t.settle();
    // Page 2 is the pavilion's. It is switched to and settled first, because the button to press
    // is on that page.
    auto* page = qobject_cast<SutraMainPanel*>(t.screen()->page(2));
    // Floor 1 is used here as in open_book_detail(); it must still offer its add button though a
    // book already stands on it.
    if (!page || !page->floor_add_button(1)) return nullptr;
    QTest::mouseClick(page->floor_add_button(1), Qt::LeftButton);
    t.settle();
    return page->add_popup();
}

// The shelved book of the first floor, pressed.
QWidget* open_book_detail(LayoutContractTest& t) {
    t.enter_filled();
    t.screen()->switch_page(2);
    t.settle();
    auto* page = qobject_cast<SutraMainPanel*>(t.screen()->page(2));
    // The floor has a card because fill_game() shelved a manual there; without one the case fails
    // as not opened.
    if (!page || page->floor_cards(1).empty()) return nullptr;
    // The click lands 8 px from the card's top left corner, not at its centre, where QTest would
    // otherwise aim.
    QTest::mouseClick(page->floor_cards(1).front(), Qt::LeftButton, {}, QPoint(8, 8));
    t.settle();
    return page->detail_popup();
}

// The way into the warehouse for the item cases; they take their popups from the root answered
// here.
WarehouseTabRoot* warehouse(LayoutContractTest& t) {
    t.enter_filled();
    t.screen()->switch_page(3);
    t.settle();
    QWidget* page = t.screen()->page(3);
    auto* root = qobject_cast<WarehouseTabRoot*>(page);
    // The page may be the warehouse root itself or hold it somewhere below, and both are accepted.
    // Without a page the answer is null, which the callers test.
    return root ? root : (page ? page->findChild<WarehouseTabRoot*>() : nullptr);
}

// The store is keyed by the uid of a stack, while the openers know item ids, so this searches for
// the first stack of the item. An empty string means there is none.
std::string uid_of(LayoutContractTest& t, const std::string& item_id) {
    for (const auto& [uid, stack] : t.services().ResourceManager->pavilion_items.items())
        if (ToolUtils::get_dict_string(stack, "item_id") == item_id) return uid;
    return {};
}

QWidget* open_item_detail(LayoutContractTest& t) {
    WarehouseTabRoot* root = warehouse(t);
    if (!root) return nullptr;
    // The detail is opened by the stack's uid, not by the item's id.
    root->open_item_detail(QString::fromStdString(uid_of(t, "xiu_wei_pill_small")));
    t.settle();
    return root->active_popup();
}

// A book's detail, with its effects: the tallest the item detail gets.
QWidget* open_item_detail_book(LayoutContractTest& t) {
    WarehouseTabRoot* root = warehouse(t);
    if (!root) return nullptr;
    for (const auto& [uid, stack] : t.services().ResourceManager->pavilion_items.items()) {
        // Both conditions are needed: the store also holds a martial manual and plain items, and
        // the type of a stack without the key reads as 0.
        if (ToolUtils::get_dict_bool(stack, "is_manual") &&
            ToolUtils::get_dict_int(stack, "manual_type", 0) == GameData::MANUAL_TYPE_SKILL) {
            root->open_item_detail(QString::fromStdString(uid));
            break;
        }
    }
    t.settle();
    return root->active_popup();
}

QWidget* open_warehouse_picker(LayoutContractTest& t) {
    // Goes on from the pill's detail, since its use button is the way to this picker.
    auto* detail = qobject_cast<ItemDetailPopup*>(open_item_detail(t));
    if (!detail) return nullptr;
    LayoutContractTest::press(detail, QStringLiteral("OuterVBox/ContentHBox/RightPanel/RightVBox/BottomRow/UseBtn"));
    t.settle();
    // The last picker in the list is the one just opened; an empty list means the press opened
    // none.
    return detail->pickers().isEmpty() ? nullptr : detail->pickers().back();
}

// Shared by all the main pages, so each of them also proves that the frame around it is whole. It
// is built from kMain, which must stay defined above it.
const QStringList kStatusAndNav = under(kMain, {
    "Layer_GlobalUI/StatusBar/StatusHBox/StatusLingShi",
    "Layer_GlobalUI/StatusBar/StatusHBox/StatusDate",
    "Layer_GlobalUI/TopRightButtons/BtnSettings",
    "Layer_GlobalUI/TopRightButtons/BtnHelp",
    "Layer_GlobalUI/TopRightButtons/BtnSpeed",
    "Layer_GlobalUI/TopRightButtons/BtnPause",
    "Layer_PopupTop",
    "PageColumn/MainTabContainer",
    "PageColumn/NavBar/Nav宗门",
    "PageColumn/NavBar/Nav弟子",
    "PageColumn/NavBar/Nav藏经阁",
    "PageColumn/NavBar/Nav藏宝阁",
});

// Joins the frame's paths with those of one page, written from the page's own name on.
QStringList main_paths(std::initializer_list<const char*> page_paths) {
    return kStatusAndNav + under(kPages, page_paths);
}

// The left and right halves of the item detail. ItemDetailBook asks for the right half alone, and
// there for fewer controls than ItemDetail.
const QString kItemLeft = QStringLiteral("OuterVBox/ContentHBox/LeftPanel/LeftVBox/");
const QString kItemRight = QStringLiteral("OuterVBox/ContentHBox/RightPanel/RightVBox/");
const QString kInfo = QStringLiteral("RootMargin/Content/InfoSection/InfoLabels/InfoVBox/");
const QString kStudy = QStringLiteral("RootMargin/Content/SutraArea/SutraMargin/SutraVBox/");

// One list for the six detail cases, so a change of status, rank or tab must not take a control
// out of the popup; a button that does not apply may read differently but has to be found.
const QStringList kDetailPaths =
    under(kInfo, {"NameLabel", "RealmLabel", "CultivationLabel", "BreakthroughInfoLabel", "SpiritRootLabel",
                  "ComprehensionLabel", "CombatLabel", "PhysiqueLabel", "TalentLabel", "RankLabel"}) +
    under(QStringLiteral("RootMargin/Content/"),
          {"InfoSection/AvatarBox/AvatarContainer", "BtnRow/CloseBtn", "BtnRow/UseItemBtn", "BtnRow/PromoteBtn",
           "BtnRow/RecallBtn", "BtnRow/KickBtn", "SutraArea"}) +
    under(kStudy, {"TitleHBox/TipLabel", "SutraTab", "SutraScroll/SutraList"});

// Shared by ConfirmWarn, SlotDeletion and Expulsion. The quit dialog has a third button and lists
// its own paths.
const QStringList kWarnPaths = {"ContentPanel/VBoxContainer/TitleLabel", "ContentPanel/VBoxContainer/TipContentLabel",
                                 "ContentPanel/VBoxContainer/BtnRow/BtnCancel",
                                 "ContentPanel/VBoxContainer/BtnRow/BtnConfirm"};

// The head that the pickers share with the alchemy hall and the garden; each row adds what stands
// below it.
const QStringList kPickerTop = {"MaskBg", "MainPanel/TopBar/TitleLabel", "MainPanel/TopBar/CloseBtn"};

// A row holds the name, the opener, the paths and, where a screen repeats a widget, the paths
// inside it. LogView opens the same page as MainSectPage but asks for the log panel's controls.
std::vector<ContractCase> contract_cases() {
    std::vector<ContractCase> cases = {
        {"TitleScreen", open_title, {"ButtonVBox/BtnEnterGame", "ButtonVBox/BtnQuitGame"}},
        {"SaveSlots",
         open_save_slots,
         {"SavePanel/MainVBox/SlotScrollContainer/SlotVBox", "SavePanel/MainVBox/BottomButtonHBox/BtnReturn"},
         {{"SaveSlotCard",
           {"CardContainer/EmptyLayout", "CardContainer/FilledLayout/InfoVBox/SlotIdLabel",
            "CardContainer/FilledLayout/InfoVBox/YearLabel", "CardContainer/FilledLayout/InfoVBox/LastTimeLabel",
            "CardContainer/FilledLayout/ButtonHBox/BtnLoad", "CardContainer/FilledLayout/ButtonHBox/BtnDelete"}}}},
        {"MainSectPage",
         main_page(0),
         main_paths({"Page_Sect/SectTabRoot/MainContainer", "Page_Sect/SectTabRoot/PopupRoot"}) +
             QStringList{kPages + "Page_Sect/SectTabRoot/MainContainer/SectSandBoxPanel/MapViewport/MapContainer/"
                                  "MapBackground"}},
        {"MainDisciplePage",
         main_page(1),
         main_paths({"Page_Disciple/DiscipleListPage/ContentVBox/TopBar/TitleHBox/TitleLabel",
                     "Page_Disciple/DiscipleListPage/ContentVBox/TopBar/TitleHBox/TitleDecorLeft",
                     "Page_Disciple/DiscipleListPage/ContentVBox/TopBar/TitleHBox/TitleDecorRight",
                     "Page_Disciple/DiscipleListPage/ContentVBox/TopBar/CountLabel",
                     "Page_Disciple/DiscipleListPage/ContentVBox/ActionBar/RecruitBtn",
                     "Page_Disciple/DiscipleListPage/ContentVBox/ActionBar/FilterHBox/RealmFilterOption",
                     "Page_Disciple/DiscipleListPage/ContentVBox/ActionBar/FilterHBox/StatusFilterOption",
                     "Page_Disciple/DiscipleListPage/ContentVBox/ActionBar/FilterHBox/SortOrderBtn",
                     "Page_Disciple/DiscipleListPage/ContentVBox/DiscipleScroll/DiscipleList",
                     "Page_Disciple/DiscipleListPage/ContentVBox/EmptyTip"}),
         {{"DiscipleCard",
           {"HBox/Avatar", "HBox/MiddleVBox/NameLabel", "HBox/MiddleVBox/RealmHBox/RealmLabel",
            "HBox/MiddleVBox/RealmHBox/RankLabel", "HBox/MiddleVBox/RealmHBox/StatusLabel",
            "HBox/MiddleVBox/TalentHBox/RootLabel", "HBox/MiddleVBox/TalentHBox/PhysiqueLabel",
            "HBox/MiddleVBox/TalentHBox/TalentLabel", "HBox/DetailBtn"}}}},
        {"MainSutraPage",
         main_page(2),
         main_paths({"Page_Sutra/SutraMainPanel/RootVBox/TopBar",
                     "Page_Sutra/SutraMainPanel/RootVBox/TopBar/TitleRow/TitleLabel",
                     "Page_Sutra/SutraMainPanel/RootVBox/TopBar/InfoRow/BonusLabel",
                     "Page_Sutra/SutraMainPanel/RootVBox/TopBar/InfoRow/UpgradeBtn",
                     "Page_Sutra/SutraMainPanel/RootVBox/SutraTabBar",
                     "Page_Sutra/SutraMainPanel/RootVBox/ContentScroll/ContentVBox"})},
        {"MainWarehousePage",
         main_page(3),
         main_paths({"Page_Warehouse/WarehouseTabRoot/PopupRoot",
                     "Page_Warehouse/WarehouseTabRoot/MainContainer/WarehouseMainPanel/FilterBar/FilterRow/BtnAll",
                     "Page_Warehouse/WarehouseTabRoot/MainContainer/WarehouseMainPanel/FilterBar/FilterRow/BtnHerb",
                     "Page_Warehouse/WarehouseTabRoot/MainContainer/WarehouseMainPanel/FilterBar/FilterRow/BtnPill",
                     "Page_Warehouse/WarehouseTabRoot/MainContainer/WarehouseMainPanel/FilterBar/FilterRow/BtnSpecial",
                     "Page_Warehouse/WarehouseTabRoot/MainContainer/WarehouseMainPanel/FilterBar/FilterRow/BtnManual",
                     "Page_Warehouse/WarehouseTabRoot/MainContainer/WarehouseMainPanel/ItemsGridScroll/GridCenterHBox/"
                     "ItemsGrid"}),
         {{"ItemCell",
           {"InnerVBox/IconArea/Icon", "InnerVBox/IconArea/CountLabel", "InnerVBox/IconArea/MaskBtn",
            "InnerVBox/NameLabel"}}}},
        {"LogView",
         main_page(0),
         under(kMain, {"PageColumn/LogPanel/LogBg", "PageColumn/LogPanel/LogVBox/LogTabBar/BtnTabAll",
                       "PageColumn/LogPanel/LogVBox/LogTabBar/BtnTabSystem",
                       "PageColumn/LogPanel/LogVBox/LogTabBar/BtnTabTask",
                       "PageColumn/LogPanel/LogVBox/LogTabBar/BtnTabDisciple",
                       "PageColumn/LogPanel/LogVBox/LogTabBar/BtnMaskTask",
                       "PageColumn/LogPanel/LogVBox/LogTabBar/BtnMaskDisciple",
                       "PageColumn/LogPanel/LogVBox/LogTabBar/BtnClearLog"})},
        {"QuitDialog",
         open_quit_dialog,
         {"ContentPanel/VBoxContainer/TitleLabel", "ContentPanel/VBoxContainer/TipContentLabel",
          "ContentPanel/VBoxContainer/BtnRow/BtnCancel", "ContentPanel/VBoxContainer/BtnRow/BtnConfirm",
          "ContentPanel/VBoxContainer/BtnRow/BtnBack"}},
        {"ConfirmNormal",
         open_confirm_normal,
         {"ContentPanel/VBoxContainer/TitleLabel", "ContentPanel/VBoxContainer/TipContentLabel",
          "ContentPanel/VBoxContainer/Control"}},
        {"ConfirmWarn", open_confirm_warn, kWarnPaths},
        {"SlotDeletion", open_slot_deletion, kWarnPaths},
        {"Settings",
         open_settings,
         under(QStringLiteral("RootMargin/ContentVBox/Panel/"),
               {"TopBar/TitleLabel", "TopBar/CloseBtn", "AudioTitle", "MusicRow/MusicSlider", "MusicRow/MusicPctLabel",
                "SFXRow/SFXSlider", "SFXRow/SFXPctLabel", "SaveTitle", "AutoSaveRow/AutoSaveOption", "ManualSaveBtn",
                "SaveStatus", "SpeedTitle", "SpeedBtnRow/SpeedNormalBtn", "SpeedBtnRow/SpeedSlowBtn",
                "SpeedBtnRow/SpeedFast2Btn", "SpeedBtnRow/SpeedFast3Btn", "BottomBtnRow/BackHomeBtn",
                "BottomBtnRow/QuitGameBtn"})},
        {"Guide",
         open_guide,
         under(QStringLiteral("RootMargin/ContentVBox/Panel/"),
               {"TopBar/TitleLabel", "TopBar/CloseBtn", "Scroll/ContentLabel"})},
        {"Toasts", open_toasts, {"ToastContainer"}},
        {"DisciplePicker", open_disciple_picker, kPickerTop + QStringList{"MainPanel/DiscipleScroll/DiscipleListVBox"}},
        {"DiscipleDetailInfo", disciple_detail(0), kDetailPaths},
        {"DiscipleDetailStudy", disciple_detail(1), kDetailPaths},
        // The detail's button row in each state (DiscipleDetailInfo is the top rank).
        {"DiscipleDetailInTask", detail_of(with_status(2, GameData::DISCIPLE_STATUS::TASK)), kDetailPaths},
        {"DiscipleDetailPromotable", detail_of(with_status(5, GameData::DISCIPLE_STATUS::IDLE)), kDetailPaths},
        {"DiscipleDetailInjured", detail_of(with_status(3, GameData::DISCIPLE_STATUS::HEAL)), kDetailPaths},
        {"DiscipleDetailRecruit", detail_of(new_recruit), kDetailPaths},
        {"Expulsion", open_expulsion, kWarnPaths},
        {"ItemPicker", open_item_picker, {"OuterVBox/TopRow/BackBtn", "OuterVBox/TopRow/TitleLabel", "OuterVBox/Scroll/ListVBox"}},
        {"Residence",
         open_residence,
         QStringList{"MaskBg"} +
             under(kResidence, {"TopBar/TitleLabel", "TopBar/CloseBtn", "BuildRowPanel/BuildRow/BuildOuterBtn",
                                "BuildRowPanel/BuildRow/BuildInnerBtn", "BuildRowPanel/BuildRow/BuildCaveBtn",
                                "DiscipleBarPanel/DiscipleBar/StatusZhaoYi", "DiscipleBarPanel/DiscipleBar/StatusWaiMen",
                                "DiscipleBarPanel/DiscipleBar/StatusNeiMen", "DiscipleBarPanel/DiscipleBar/StatusHeXin",
                                "ContentScroll/ContentBox"})},
        {"BuildConfirm",
         open_build_confirm,
         under(QStringLiteral("MidRow/DialogPanel/DialogVBox/"),
               {"TitleLabel", "SubtitleLabel", "CostBox", "WarningLabel", "BtnRow/CancelBtn", "BtnRow/ConfirmBtn"})},
        {"CaveDetail",
         open_cave_detail,
         under(QStringLiteral("OuterVBox/"),
               {"TopBar/BackBtn", "TopBar/TitleLabel", "DetailScroll/DetailBox", "RenamePanel/RenameVBox/RenameTitle",
                "RenamePanel/RenameVBox/NameLineEdit", "RenamePanel/RenameVBox/RenameBtnRow/ConfirmRenameBtn",
                "RenamePanel/RenameVBox/RenameBtnRow/ResetNameBtn", "BottomRow/UpgradeBtn"})},
        {"Competition",
         open_competition,
         QStringList{"MaskBg"} +
             under(kResidence,
                   {"TopBar/TitleLabel", "TopBar/CloseBtn", "TabRowPanel/TabRow/Rank1Col/Rank1Btn",
                    "TabRowPanel/TabRow/Rank2Col/Rank2Btn", "TabRowPanel/TabRow/Rank3Col/Rank3Btn",
                    "TabRowPanel/TabRow/Rank4Col/Rank4Btn", "TabRowPanel/TabRow/Rank1Col/Rank1Count",
                    "TabRowPanel/TabRow/Rank4Col/Rank4Count", "ContentScroll/ContentBox",
                    "ResultPanel/ResultVBox/ResultTitle", "ResultPanel/ResultVBox/ResultHint",
                    "ResultPanel/ResultVBox/ResultScroll/ResultList", "ResultPanel/ResultVBox/ConfirmPromoteBtn"})},
        {"CompetitionRound",
         open_competition_round,
         QStringList{"MaskBg"} +
             under(kResidence,
                   {"TopBar/TitleLabel", "TopBar/CloseBtn", "TabRowPanel/TabRow/Rank1Col/Rank1Btn",
                    "TabRowPanel/TabRow/Rank2Col/Rank2Btn", "TabRowPanel/TabRow/Rank3Col/Rank3Btn",
                    "TabRowPanel/TabRow/Rank4Col/Rank4Btn", "TabRowPanel/TabRow/Rank1Col/Rank1Count",
                    "TabRowPanel/TabRow/Rank4Col/Rank4Count", "ContentScroll/ContentBox",
                    "ResultPanel/ResultVBox/ResultTitle", "ResultPanel/ResultVBox/ResultHint",
                    "ResultPanel/ResultVBox/ResultScroll/ResultList", "ResultPanel/ResultVBox/ConfirmPromoteBtn"})},
        {"TaskHall",
         open_task_hall,
         QStringList{"MaskBg"} + under(kResidence, {"TopBar/TitleLabel", "TopBar/CloseBtn", "HallInfoRow/HallLevelLabel",
                                                    "HallInfoRow/StoreLabel", "HallInfoRow/UpgradeBtn",
                                                    "TaskScroll/TaskListVBox"}),
         {{"TaskCard", {"EnemyBtn", "AbandonBtn"}}}},
        {"EnemyPreview", open_enemy_preview, {"PreviewMask", "PreviewPanel"}},
        {"Mines",
         open_mines,
         QStringList{"MaskBg"} + under(kResidence, {"TopBar/TitleLabel", "TopBar/CloseBtn", "HallInfoRow/StatsLabel",
                                                    "HallInfoRow/ExploreBtn", "MineScroll/MineListVBox"})},
        {"AlchemyHall",
         open_alchemy,
         kPickerTop + QStringList{"MainPanel/HallRow/HallInfoLabel", "MainPanel/HallRow/NewFurnaceBtn",
                                  "MainPanel/FurnaceScroll/FurnaceGrid"},
         {{"AlchemyFurnaceCard",
           {"FurnaceTitle", "IconPanel/IconLabel", "NameLabel", "DescLabel", "ProgressBar", "ProgressLabel",
            "ButtonRow/AssignBtn", "ButtonRow/RecipeBtn", "ButtonRow/ReleaseBtn", "ButtonRow/StopBtn"}}}},
        {"RecipePicker", open_recipe_picker, kPickerTop + QStringList{"MainPanel/RecipeScroll/RecipeVBox"}},
        {"SpiritGarden",
         open_garden,
         kPickerTop + QStringList{"MainPanel/GardenRow/GardenLevelLabel", "MainPanel/GardenRow/UpgradeBtn",
                                  "MainPanel/DiscipleRow/DiscipleNameLabel", "MainPanel/DiscipleRow/DiscipleDescLabel",
                                  "MainPanel/DiscipleRow/AssignBtn", "MainPanel/FieldScroll/FieldGrid"}},
        {"SeedPicker", open_seed_picker, kPickerTop + QStringList{"MainPanel/ContentScroll/ListBox"}},
        {"AddBook",
         open_add_book,
         {"BgPanel/Margin/VBox/TitleLabel", "BgPanel/Margin/VBox/ScrollContainer/ListVBox", "BgPanel/Margin/VBox/CloseBtn"}},
        {"BookDetail", open_book_detail, {}},
        {"ItemDetail",
         open_item_detail,
         QStringList{"MaskBg"} +
             under(kItemLeft, {"BackBtn", "IconContainer/ItemIconRect", "IconContainer/ItemIconFallback",
                               "ItemNameLabel", "ItemCountLabel", "ItemTypeLabel"}) +
             under(kItemRight, {"DescTitle", "DescLabel", "EffectTitle", "EffectLabel", "LimitInfo",
                                "BatchRow/BatchLineEdit", "BottomRow/UseBtn", "BottomRow/SellBtn", "BottomRow/SplitBtn"})},
        {"ItemDetailBook",
         open_item_detail_book,
         under(kItemRight, {"DescLabel", "EffectTitle", "EffectLabel", "LimitInfo", "BatchRow/BatchLineEdit",
                            "BottomRow/SellBtn"})},
        {"WarehouseDisciplePicker",
         open_warehouse_picker,
         {"MaskBg", "OuterVBox/TopRow/BackBtn", "OuterVBox/TopRow/TitleLabel", "OuterVBox/Scroll/ListVBox"}},
    };
    // The same screen in another state, with the same controls.
    const auto again = [&cases](const char* base, const char* name, std::function<QWidget*(LayoutContractTest&)> open) {
        // Searches the rows added so far, so the base must already be in the table when a copy of
        // it is asked for.
        for (const ContractCase& c : cases) {
            if (std::string(c.name) == base) {
                // The copy is made first because push_back() may move the vector's storage, which
                // would leave `c` and the loop dangling. Returning right after it keeps the loop
                // from going on.
                ContractCase copy = c;
                copy.name = name;
                copy.open = std::move(open);
                cases.push_back(std::move(copy));
                return;
            }
        }
        // Reached when `base` is misspelt or was renamed; without this the extra state would
        // silently go untested.
        ADD_FAILURE() << "no case " << base;
    };
    // Where a building's top level changes its button row.
    again("CaveDetail", "CaveDetailTopLevel", open_cave_detail_top);
    again("TaskHall", "TaskHallTopLevel", open_task_hall_top);
    again("SpiritGarden", "SpiritGardenTopLevel", open_garden_top);
    // The change of level is handed in as `prepare`, so the copy keeps the paths of the
    // MainSutraPage row and differs in its opener alone.
    again("MainSutraPage", "MainSutraPageTopLevel", main_page_after(2, sutra_top_level));
    return cases;
}

}  // namespace

// The opener brings up the screen, a few passes let it come to rest, the picture is saved, and
// then the paths and the layout checks are gone through. A null or hidden root ends the case;
// later faults are all collected, so one run tells everything wrong with a screen.
TEST_P(LayoutContractTest, ControlsAreThereInsideTheCanvasAndTextsFit) {
    const ContractCase& c = GetParam();
    QWidget* root = c.open(*this);
    ASSERT_NE(root, nullptr) << c.name << " did not open";
    ASSERT_TRUE(root->isVisible()) << c.name;
    // A styled button notices a new text when it paints and resizes a pass
    // later: what the player sees is the layout after those passes.
    for (int pass = 0; pass < 3; ++pass) {
        // grab() paints at once, and the layout requests that painting posts are handled by
        // processEvents().
        world.window.grab();
        QCoreApplication::processEvents();
    }
    // Saved after the layout has come to rest and before the comparisons, so a case that fails
    // them has its picture too.
    save_screenshot(&world.window, std::string("contract_") + c.name);
    // Through the scaled view the player sees the canvas as it is at factor
    // 1, only smaller: nothing missing, cut or moved.
    if (CanvasView* view = world.shown.view()) {
        // A run without a view skips this. The window is grabbed as the canvas and the view as
        // what is shown of it, both at the same moment, so a difference comes from the view.
        const PictureDifference d = scaled_picture_difference(world.window.grab().toImage(), view->grab().toImage());
        // Smooth scaling moves the mean by a few thousandths and a block by a
        // few hundredths; a card painted past its list's edge was 0.19.
        EXPECT_LE(d.mean, 0.015) << "the view's picture is not the canvas scaled";
        // The mean alone would hide a small fault: among a hundred equal blocks, one that is off
        // by 0.19 moves the mean by just 0.0019, far under its limit, but it is over this one.
        EXPECT_LE(d.worst_block, 0.08) << "a part of the view's picture is not the canvas scaled";
    }

    for (const QString& path : c.paths) {
        // An EXPECT and not an ASSERT, so one run names all the missing controls.
        EXPECT_NE(find_widget_quiet(layout_root(root), path), nullptr) << "missing control: " << path.toStdString();
    }
    for (const RepeatedItem& item : c.items) {
        int shown = 0;
        // The class is known by name alone, so all widgets below the root are listed and then
        // sifted through the meta-object.
        for (QWidget* w : root->findChildren<QWidget*>()) {
            // Hidden widgets and those being freed are left out: they are not what the player
            // sees, and a closing one may already be half emptied.
            if (!w->inherits(item.class_name) || !w->isVisible() || FrameEnd::is_freeing(w)) continue;
            ++shown;
            for (const QString& path : item.paths) {
                // The paths are followed from the form inside the widget, so they read the same
                // whether or not it wraps one.
                EXPECT_NE(find_widget_quiet(layout_root(w), path), nullptr)
                    << "missing control in " << item.class_name << ": " << path.toStdString();
            }
        }
        // With no such widget on the screen the loop above would check nothing and pass, so at
        // least one is demanded.
        EXPECT_GT(shown, 0) << "no " << item.class_name << " shown";
    }
    // Puts all faults of one check into one message, a line for each, and lets the next check run.
    const auto expect_none = [](const QStringList& faults, const char* what) {
        EXPECT_TRUE(faults.isEmpty()) << what << ":\n  " << faults.join(u"\n  ").toStdString();
    };
    // The window is passed along with the root because the canvas belongs to the window, while the
    // root may be a popup somewhere inside it.
    expect_none(outside_canvas(root, &world.window), "outside the canvas");
    expect_none(cut_by_parents(root), "cut short by a parent");
    expect_none(cut_texts(root), "text cut off");
    expect_none(overlapping_siblings(root), "controls over each other");
    expect_none(broken_label_lines(root), "label text shortened or badly wrapped");
    expect_none(texts_over_card_pictures(root), "text over its card's picture");
    // Given the window and not the root: the texts beneath a popup lie outside the popup's own
    // tree.
    expect_none(popup_edges_over_texts(&world.window), "a popup's edge across a text beneath it");
    expect_none(odd_close_buttons(root), "a close button unlike the others");
    // Text sizes are the canvas's pixels: read them where a pixel is one.
    if (at_factor_one()) expect_none(small_texts(root), "text under 14 px");
}

// The name of a case is used as it stands, so a copy made by `again` must bring a new one;
// GoogleTest refuses two tests of the same name.
INSTANTIATE_TEST_SUITE_P(EveryScreen, LayoutContractTest, ::testing::ValuesIn(contract_cases()),
                         [](const ::testing::TestParamInfo<ContractCase>& info) { return std::string(info.param.name); });
