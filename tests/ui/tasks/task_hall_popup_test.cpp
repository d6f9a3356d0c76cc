/*
 * Drives the task hall popup against the test world's services and checks what a player would read
 * and press. Most tests follow one path: fill the hall's pool and the stone balance, call open()
 * to show the popup and run a frame, then compare labels, cards and services, running another
 * frame after a press so the redraw can happen. The hall and the resource manager hold the state,
 * while the popup shows a copy taken at its last redraw, so the order of loading, opening and
 * running frames matters. Later tests open the enemy preview, both directly and through a card's
 * button, and the last one removes the hall service altogether.
 */
#include "ui/screen_fixture.h"

#include "common/tool_utils.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "managers/task_hall_manager.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ui/kit/find_control.h"
#include "ui/tasks/enemy_preview.h"
#include "ui/tasks/task_card.h"
#include "ui/tasks/task_hall_popup.h"
#include "ui/theme/style_box.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Path prefix from the popup down to the info row. It ends in a slash so that info_label() and
// upgrade_btn() can append a bare control name.
const QString kInfo = QStringLiteral("MainPanel/ContentMargin/ContentVBox/HallInfoRow/");

// An open chore as the pool stores it: -1 in target_disciple_id means nobody has taken it, and
// finish_month stays 0 until someone does.
Variant chore(const std::string& id, const std::string& name = "清扫山门") {
    return Variant{{"task_id", id}, {"name", name}, {"task_type", "zayi"}, {"battle", false},
                   {"target_disciple_id", -1}, {"finish_month", 0}, {"reward_shi", 20}, {"contribution", 5}};
}

// An open battle task. The three target_ tag fields are present but empty, which the preview
// treats as having no tags; tests that want tags fill them in afterwards.
Variant battle(const std::string& id, std::int64_t realm, const std::string& name = "剿灭妖狼") {
    return Variant{{"task_id", id},       {"name", name},           {"task_type", "battle"},
                   {"battle", true},      {"realm_req", realm},     {"target_disciple_id", -1},
                   {"finish_month", 0},   {"reward_shi", 300},      {"contribution", 30},
                   {"target_type", "妖兽"}, {"tag_grade", 1},         {"target_talent", ""},
                   {"target_physique", ""}, {"target_skill", ""}};
}

// Shared helpers over the screen fixture's world. They reach the services through the world's
// pointers at each call, so a test that resets a service must not use the matching helper
// afterwards.
class TaskHallTest : public ScreenTest {
protected:
    TaskHallManagerBase& hall() { return *world.services.TaskHallManager; }
    ResourceManagerBase& res() { return *world.services.ResourceManager; }
    // Leaves exactly n stones whatever the world began with: the whole balance is spent first,
    // then n is added. The popup does not redraw for this, so call it before open() when the
    // button's state matters.
    void set_stones(std::int64_t n) {
        res().spend_ling_shi(res().get_ling_shi());
        res().add_ling_shi(n);
    }
    // Replaces the hall's whole state through the same call that loads a save, so no posting rules
    // run on the tasks. Level 1 gives a capacity of 10. The task list is taken by value because
    // its records are moved into the pool.
    void load_pool(std::vector<Variant> tasks, std::int64_t level = 1) {
        Variant pool = Variant::array();
        for (auto& t : tasks) pool.push_back(std::move(t));
        hall().restore_data(Variant{{"_task_pool", pool}, {"_task_id_counter", 100}, {"_task_hall_level", level}});
    }
    std::shared_ptr<DiscipleData> add_disciple(std::int64_t id, const std::string& name, int rank, int realm) {
        // Rank and realm are set after construction but before the manager gets the disciple, so
        // whatever looks at the roster from then on sees the final values.
        auto d = std::make_shared<DiscipleData>(&world.services, id, name, std::vector<int>{0}, std::vector<TalentEntry>{},
                                                "凡胎", 0, "男");
        d->rank = rank;
        d->realm = realm;
        world.services.DiscipleManager->add_disciple(d);
        return d;
    }
    // The window is the popup's parent and owns it. The frame at the end lets the popup settle
    // before anything is read, and it also lets the game clock move unless the test has paused it.
    TaskHallPopup* open() {
        auto* popup = TaskHallPopup::create(ctx, &world.window);
        popup->show();
        popup->raise();
        frame();
        return popup;
    }
    QLabel* info_label(TaskHallPopup* p, const char* name) { return find_control<QLabel>(p, kInfo + name, "test"); }
    QPushButton* upgrade_btn(TaskHallPopup* p) { return find_control<QPushButton>(p, kInfo + "UpgradeBtn", "test"); }
    // Reads the entries still queued in the log manager, in queue order, and keeps only their
    // text.
    std::vector<std::string> log_texts() const {
        std::vector<std::string> out;
        for (const auto& e : world.services.LogManager->queued_entries()) out.push_back(ToolUtils::get_dict_string(e, "text"));
        return out;
    }
    // Compares the full line, so a message that merely contains the text does not count.
    bool logged(const std::string& text) const {
        const auto all = log_texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // Reads the colour from the widget's palette instead of from drawn pixels, so it sees what was
    // set on the label itself.
    static QColor color_of(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
};

TEST_F(TaskHallTest, EmptyPoolShowsOnlyTheHintAndTheHallAtLevelOne) {
    world.services.GameTimeManager->set_paused(true);
    load_pool({});
    // One stone short of the 500 that the first upgrade costs, which is why the button below is
    // expected to be disabled.
    set_stones(499);
    TaskHallPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->shown_cards().isEmpty());
    ASSERT_NE(popup->empty_hint(), nullptr);
    EXPECT_TRUE(popup->empty_hint()->isVisibleTo(popup));
    EXPECT_EQ(popup->empty_hint()->text(), "暂无任务，请等待下月刷新");
    EXPECT_EQ(info_label(popup, "HallLevelLabel")->text(), "任务堂 Lv.1");
    EXPECT_EQ(info_label(popup, "StoreLabel")->text(), "0 / 10");
    EXPECT_EQ(upgrade_btn(popup)->text(), "升级（500灵石）");
    EXPECT_FALSE(upgrade_btn(popup)->isEnabled());
    save_screenshot(&world.window, "task_hall_empty");

    // Both ways out only ask to be closed: the popup is still there after the mask press, so the
    // close button can be pressed next and the spy counts two signals.
    QSignalSpy close(popup, &TaskHallPopup::close_requested);
    QTest::mouseClick(find_control<QWidget>(popup, u"MaskBg", "test"), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(find_control<QPushButton>(popup, u"MainPanel/ContentMargin/ContentVBox/TopBar/CloseBtn", "test"),
                      Qt::LeftButton);
    EXPECT_EQ(close.count(), 2);
}

TEST_F(TaskHallTest, StoreCounterTurnsFullAtCapacity) {
    world.services.GameTimeManager->set_paused(true);
    // One below the level 1 capacity and exactly at it: 9 of 10 keeps the normal colour, 10 of 10
    // must already show the full one.
    for (int held : {9, 10}) {
        std::vector<Variant> tasks;
        for (int i = 0; i < held; ++i) tasks.push_back(chore("task_" + std::to_string(i) + "_zayi"));
        load_pool(tasks);
        TaskHallPopup* popup = open();
        QLabel* store = info_label(popup, "StoreLabel");
        EXPECT_EQ(store->text(), QString("%1 / 10").arg(held));
        EXPECT_EQ(color_of(store), to_qcolor(held >= 10 ? UiStyleManager::C_SCENE_STORE_FULL : UiStyleManager::C_SCENE_STORE_NORMAL))
            << held;
        EXPECT_EQ(popup->shown_cards().size(), held);
        // Removes this round's popup at once, so that the next round opens on a window without it
        // and reads the newly loaded pool.
        delete popup;
    }
}

TEST_F(TaskHallTest, UpgradeButtonFollowsCostLevelAndHoldings) {
    world.services.GameTimeManager->set_paused(true);
    struct Case {
        std::int64_t level;
        std::int64_t stones;
        const char* text;
        bool enabled;
    };
    // The first two cases sit on either side of the cost: 499 stones are too few for 500, and
    // exactly 500 are enough. At level 9 there is no further upgrade, so the price gives way to
    // the maxed text and even 99999999 stones leave the button disabled.
    for (const Case& c : {Case{1, 499, "升级（500灵石）", false}, Case{1, 500, "升级（500灵石）", true},
                          Case{8, 10, "升级（3000000灵石）", false}, Case{9, 99999999, "已满级", false}}) {
        load_pool({}, c.level);
        set_stones(c.stones);
        TaskHallPopup* popup = open();
        EXPECT_EQ(upgrade_btn(popup)->text(), QString::fromUtf8(c.text)) << c.level << " " << c.stones;
        EXPECT_EQ(upgrade_btn(popup)->isEnabled(), c.enabled) << c.level << " " << c.stones;
        delete popup;
    }
}

TEST_F(TaskHallTest, UpgradingRaisesTheLevelThroughTheHallAndRedrawsOnce) {
    world.services.GameTimeManager->set_paused(true);
    load_pool({});
    // Enough for one upgrade with the next still affordable: 2600 - 500 = 2100, and the next step
    // costs 2000, so the button must stay enabled after the redraw.
    set_stones(2600);
    TaskHallPopup* popup = open();
    // Created after open(), so the popup's first drawing is not counted and the single redraw
    // expected below belongs to the upgrade.
    QSignalSpy redraws(popup, &TaskHallPopup::view_data_refresh);
    QTest::mouseClick(upgrade_btn(popup), Qt::LeftButton);
    frame();
    EXPECT_EQ(hall().get_hall_level(), 2);
    EXPECT_EQ(res().get_ling_shi(), 2100);
    EXPECT_TRUE(logged("任务堂升级至 Lv.2。"));
    EXPECT_EQ(info_label(popup, "HallLevelLabel")->text(), "任务堂 Lv.2");
    EXPECT_EQ(info_label(popup, "StoreLabel")->text(), "0 / 15");
    EXPECT_EQ(upgrade_btn(popup)->text(), "升级（2000灵石）");
    EXPECT_TRUE(upgrade_btn(popup)->isEnabled());
    EXPECT_EQ(redraws.count(), 1);

    // Spirit stones alone do not redraw: the button keeps its state until a
    // redraw, and the hall refuses the press silently.
    set_stones(10);
    frame();
    EXPECT_TRUE(upgrade_btn(popup)->isEnabled());
    // The refusal has to leave no trace, so the log's length is noted before the press and
    // compared after it, along with the level and the redraw count.
    const auto lines = log_texts().size();
    QTest::mouseClick(upgrade_btn(popup), Qt::LeftButton);
    frame();
    EXPECT_EQ(hall().get_hall_level(), 2);
    EXPECT_EQ(log_texts().size(), lines);
    EXPECT_EQ(redraws.count(), 1);
}

TEST_F(TaskHallTest, ListPutsBattleTasksFirstByRealmAndShowsEachField) {
    world.services.GameTimeManager->set_paused(true);
    // Loaded in the reverse of the expected order, so a popup that kept the pool's order would
    // fail. Battles come before the chore, and among them realm 30 comes before realm 5.
    load_pool({chore("task_1_zayi"), battle("task_2_wolf", 5, "驱逐山狼"), battle("task_3_demon", 30, "斩杀魔修")});
    TaskHallPopup* popup = open();
    const QList<TaskCard*> cards = popup->shown_cards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0]->task_id(), "task_3_demon");
    EXPECT_EQ(cards[1]->task_id(), "task_2_wolf");
    EXPECT_EQ(cards[2]->task_id(), "task_1_zayi");

    TaskCard* demon = cards[0];
    EXPECT_EQ(demon->name_label()->text(), "斩杀魔修");
    EXPECT_TRUE(demon->enemy_button()->isVisibleTo(demon));
    // The realm number packs two parts: the tens choose the realm's name, and the units plus one
    // give the layer. 30 is therefore layer 1 of its realm, and 25 in the next test is layer 6 of
    // the realm below.
    EXPECT_EQ(demon->enemy_button()->text(), "敌:元婴·1层");
    EXPECT_EQ(demon->tag_label()->text(), "[战斗]");
    EXPECT_EQ(color_of(demon->tag_label()), to_qcolor(UiStyleManager::C_GRADE_DIFFICULTY_HARD));
    EXPECT_EQ(demon->state_label()->text(), "待分配");
    EXPECT_EQ(demon->reward_label()->text(), "灵石300|贡献+30");
    EXPECT_TRUE(demon->abandon_button()->isEnabled());

    TaskCard* sweep = cards[2];
    // isVisibleTo() asks whether the button would show when its card does, so it tests the
    // button's own hidden flag and not whether the card is on screen.
    EXPECT_FALSE(sweep->enemy_button()->isVisibleTo(sweep));
    EXPECT_EQ(sweep->tag_label()->text(), "[杂役]");
    EXPECT_EQ(color_of(sweep->tag_label()), to_qcolor(UiStyleManager::C_GRADE_DIFFICULTY_NORMAL));
    EXPECT_EQ(sweep->reward_label()->text(), "灵石20|贡献+5");
    save_screenshot(&world.window, "task_hall_list");
}

TEST_F(TaskHallTest, RecordsWithMissingOrRealFieldsShowTheDefaults) {
    world.services.GameTimeManager->set_paused(true);
    // As read back from a save every number is a real.
    Variant real_battle = battle("task_5_ghost", 0);
    // The real values must read like whole ones: 25.0 has to give layer 6 and 120.0 has to print
    // as 120, with no decimal point.
    real_battle["realm_req"] = 25.0;
    real_battle["reward_shi"] = 120.0;
    // The first record has only an id and a type, so its name, rewards and state must all come
    // from defaults. It is loaded first but is expected as the second card, since the battle is
    // sorted ahead of it.
    load_pool({Variant{{"task_id", "task_4_zayi"}, {"task_type", "zayi"}}, real_battle});
    TaskHallPopup* popup = open();
    const QList<TaskCard*> cards = popup->shown_cards();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->enemy_button()->text(), "敌:金丹·6层");
    EXPECT_EQ(cards[0]->reward_label()->text(), "灵石120|贡献+30");
    EXPECT_EQ(cards[1]->name_label()->text(), "未知任务");
    EXPECT_EQ(cards[1]->tag_label()->text(), "[杂役]");
    EXPECT_EQ(cards[1]->reward_label()->text(), "灵石0|贡献+0");
    EXPECT_EQ(cards[1]->state_label()->text(), "待分配");

    // A bare record, as a card reads it: a chore nobody has taken.
    TaskCard bare(ctx, nullptr);
    // The state text is passed in because the card does not work it out; the popup does that in
    // state_text(). Everything else has to come from the empty record.
    bare.bind(Variant::object(), QStringLiteral("待分配"));
    EXPECT_EQ(bare.name_label()->text(), "未知任务");
    EXPECT_EQ(bare.tag_label()->text(), "[杂役]");
    EXPECT_FALSE(bare.enemy_button()->isVisibleTo(&bare));
    EXPECT_TRUE(bare.abandon_button()->isEnabled());
}

TEST_F(TaskHallTest, AbandoningAnUnassignedTaskRemovesItAndLogsIt) {
    world.services.GameTimeManager->set_paused(true);
    load_pool({battle("task_2_wolf", 5, "驱逐山狼"), chore("task_1_zayi")});
    TaskHallPopup* popup = open();
    // The battle is sorted to the front, so the first card is the wolf whatever the pool's order;
    // the id is asserted before the press so that the wrong task is not given up.
    TaskCard* wolf = popup->shown_cards()[0];
    ASSERT_EQ(wolf->task_id(), "task_2_wolf");
    // Earlier steps may have played sounds already, so the press is measured as a difference of
    // one and not as a total.
    const std::size_t clicks = world.fake.audio.sfx_played.size();
    QTest::mouseClick(wolf->abandon_button(), Qt::LeftButton);
    frame();
    // Styled here, not by the theme's appliers: the button plays the click itself.
    EXPECT_EQ(world.fake.audio.sfx_played.size(), clicks + 1);
    EXPECT_TRUE(logged("任务【驱逐山狼】已被宗主放弃。"));
    const QList<TaskCard*> cards = popup->shown_cards();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0]->task_id(), "task_1_zayi");
    EXPECT_EQ(info_label(popup, "StoreLabel")->text(), "1 / 10");
    // The card was kept for the next redraw, not freed.
    EXPECT_EQ(popup->findChildren<TaskCard*>().size(), 2);
}

TEST_F(TaskHallTest, TakenChoreCountsDownAndLeavesWhenSettled) {
    // Unlike most tests here, this one opens with the clock unpaused. By the time open() returns,
    // the chore has gone to the one disciple added and has one month left to run.
    add_disciple(7, "林青", 0, 3);
    load_pool({chore("task_1_zayi")});
    TaskHallPopup* popup = open();
    // value(0) yields a null pointer for an empty list, so a missing card fails the assertion
    // below instead of indexing out of range.
    TaskCard* card = popup->shown_cards().value(0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->state_label()->text(), "林青进行中(1月)");
    EXPECT_FALSE(card->abandon_button()->isEnabled());
    // A disabled button gives nothing up.
    QTest::mouseClick(card->abandon_button(), Qt::LeftButton);
    frame();
    EXPECT_EQ(hall().get_task_pool().size(), 1u);

    // A month: task_updated and month_changed come in the same frame and
    // make one redraw, with the settled pool.
    world.services.GameTimeManager->set_paused(true);
    // Attached only now, so the redraws from opening and from the chore being taken are left out
    // of the count.
    QSignalSpy redraws(popup, &TaskHallPopup::view_data_refresh);
    world.services.GameTimeManager->skip_months(1);
    frame();
    EXPECT_EQ(redraws.count(), 1);
    // The new month may post other tasks, so the check is that the settled id is gone and not that
    // the list is empty.
    for (TaskCard* c : popup->shown_cards()) EXPECT_NE(c->task_id(), "task_1_zayi");
    // The month's own postings, with someone out on a chore.
    save_screenshot(&world.window, "task_hall_after_month");
}

TEST_F(TaskHallTest, StateTextOfAssignedTasks) {
    world.services.GameTimeManager->set_paused(true);
    // The remaining time is finish_month minus this value: 14 - 10 leaves 4 months and 12 - 10
    // leaves 2. At 10 nothing remains and the task waits to be settled, as it does for 0, which
    // lies in the past. With nobody assigned, the finish month is ignored.
    world.services.GameTimeManager->total_months = 10;
    add_disciple(3, "周岚", 2, 15);
    load_pool({});
    TaskHallPopup* popup = open();
    struct Case {
        std::int64_t who;
        Variant finish;
        const char* state;
    } cases[] = {
        {-1, 14, "待分配"},
        {3, 14, "周岚进行中(4月)"},
        {3, 14.0, "周岚进行中(4月)"},
        // A disciple who has left the roster still holds the task.
        {99, 12, "未分配进行中(2月)"},
        {3, 10, "待结算"},
        {3, 0, "待结算"},
    };
    for (const Case& c : cases) {
        // The record is handed straight to state_text() and never enters the pool, so the hall
        // cannot assign or settle it between cases.
        Variant t = battle("task_9_x", 10);
        t["target_disciple_id"] = c.who;
        // finish is a Variant so that the table can hold both 14 and 14.0; the two must give the
        // same text.
        t["finish_month"] = c.finish;
        EXPECT_EQ(popup->state_text(t), QString::fromUtf8(c.state)) << c.who << " " << c.finish.dump();
    }
}

// ---- Enemy preview -----------------------------------------------------

QStringList preview_values(const EnemyPreview* p) {
    QStringList out;
    // Reads the rows by their label in a fixed order: health, mana, attack, defence, hit, dodge,
    // critical rate and critical effect. The expected lists in the tests below use the same order.
    for (const char* row : {"血量", "法力", "攻击", "防御", "命中", "闪避", "暴击", "暴效"}) out << p->value_of(QString::fromUtf8(row));
    return out;
}

// Collects the text of every label in the preview at any depth, so a test can ask whether a line
// is there without knowing where it sits.
QStringList preview_lines(const EnemyPreview* p) {
    QStringList out;
    for (QLabel* l : p->findChildren<QLabel*>()) out << l->text();
    return out;
}

TEST_F(TaskHallTest, EnemyPreviewShowsTheHallsEnemyForTheRealm) {
    world.services.GameTimeManager->set_paused(true);
    // The expected figures can be checked by hand. Hit is 50 plus twice the realm, dodge 10 plus
    // the realm, critical rate 5 plus half the realm, and critical effect 150 plus the realm:
    // realm 25 gives 100, 35, 17.5% and 175%. Mana is half of health, attack a tenth and defence a
    // twentieth, so 250 health gives a defence of 12.5, shown as 12.
    struct Case {
        std::int64_t realm;
        const char* realm_name;
        QStringList values;
    } cases[] = {
        {25, "金丹·6层", {"600", "300", "60", "30", "100", "35", "17.5%", "175.0%"}},
        // Defence 12.5 drops its fraction.
        {15, "筑基·6层", {"250", "125", "25", "12", "80", "25", "12.5%", "165.0%"}},
        {0, "练气·1层", {"100", "50", "10", "5", "50", "10", "5.0%", "150.0%"}},
    };
    load_pool({});
    TaskHallPopup* popup = open();
    for (const Case& c : cases) {
        EnemyPreview* p = popup->open_enemy_preview(battle("task_1_x", c.realm));
        EXPECT_EQ(p->title_text(), "妖兽 · 属性预览");
        EXPECT_EQ(preview_values(p), c.values) << c.realm;
        const QStringList lines = preview_lines(p);
        EXPECT_TRUE(lines.contains(QString("境界：%1").arg(QString::fromUtf8(c.realm_name)))) << c.realm;
        EXPECT_TRUE(lines.contains("类型：妖兽"));
        EXPECT_TRUE(lines.contains("战斗属性"));
        // battle() leaves all three tag fields empty, so the heading for tags must be left out
        // along with the tags.
        EXPECT_FALSE(lines.contains("特性标签"));
        EXPECT_EQ(p->close_button()->text(), "关闭");
        if (c.realm == 25) save_screenshot(&world.window, "task_hall_enemy_preview");
        p->close_window();
        // Closing only hides the preview at first; it is deleted during the next frame, so this
        // keeps previews from piling up over the cases.
        frame();
    }
}

TEST_F(TaskHallTest, EnemyPreviewGradeTagsAndKind) {
    world.services.GameTimeManager->set_paused(true);
    load_pool({});
    TaskHallPopup* popup = open();
    struct Case {
        int grade;
        const char* text;
        Color color;
    } cases[] = {{3, "【绝世】", UiStyleManager::C_BASE_GOLD_RICH},
                 {2, "【稀有】", UiStyleManager::C_BASE_ORANGE},
                 {1, "【普通】", UiStyleManager::C_GRADE_DIFFICULTY_NORMAL},
                 {0, "【普通】", UiStyleManager::C_GRADE_DIFFICULTY_NORMAL},
                 {4, "【普通】", UiStyleManager::C_GRADE_DIFFICULTY_NORMAL}};
    // Only 3 and 2 have a text and colour of their own. Grade 1 and the values outside the range
    // on both sides, 0 and 4, share the ordinary look, so an odd grade in a record still gets a
    // label.
    for (const Case& c : cases) {
        Variant t = battle("task_1_x", 5);
        t["tag_grade"] = c.grade;
        EnemyPreview* p = popup->open_enemy_preview(t);
        auto* grade = p->findChild<QLabel*>("GradeLabel");
        ASSERT_NE(grade, nullptr);
        EXPECT_EQ(grade->text(), QString::fromUtf8(c.text)) << c.grade;
        EXPECT_EQ(color_of(grade), to_qcolor(c.color)) << c.grade;
        delete p;
    }

    // Without a kind the enemy is a beast; only the tags that are set are
    // listed, in the order talent, physique, skill.
    Variant t = battle("task_2_x", 5);
    // Removes the key entirely, which is a different case from an empty string: the title has to
    // fall back to the beast.
    t.erase("target_type");
    // The angle brackets look like markup. The line's text must carry them unchanged, neither
    // stripped nor escaped.
    t["target_skill"] = "<烈焰掌>";
    t["target_talent"] = "";
    EnemyPreview* p = popup->open_enemy_preview(t);
    EXPECT_EQ(p->title_text(), "妖兽 · 属性预览");
    const QStringList lines = preview_lines(p);
    EXPECT_TRUE(lines.contains("特性标签"));
    EXPECT_TRUE(lines.contains("  功法：<烈焰掌>"));
    for (const QString& l : lines) {
        EXPECT_FALSE(l.startsWith("  天赋：") || l.startsWith("  体质：")) << l.toStdString();
    }

    Variant all = battle("task_3_x", 5);
    all["target_type"] = "邪修";
    all["target_talent"] = "天生神力";
    all["target_physique"] = "金刚体";
    all["target_skill"] = "烈焰掌";
    EnemyPreview* full = popup->open_enemy_preview(all);
    QStringList tags;
    // findChildren() walks the children in order, so comparing whole lists checks the order of the
    // tags as well as their text.
    for (QLabel* l : full->findChildren<QLabel*>("TagLine")) tags << l->text();
    EXPECT_EQ(tags, (QStringList{"  天赋：天生神力", "  体质：金刚体", "  功法：烈焰掌"}));
    EXPECT_EQ(full->title_text(), "邪修 · 属性预览");
    save_screenshot(&world.window, "task_hall_enemy_preview_tags");
}

TEST_F(TaskHallTest, EnemyButtonOpensAModalPreviewThatOutlivesRedraws) {
    load_pool({battle("task_2_wolf", 25, "驱逐山狼"), chore("task_1_zayi")});
    // Far more than the 500 an upgrade costs, so the button is live. The level staying at 1 after
    // the press below then shows that the mask took it, and not that the hall refused it.
    set_stones(100000);
    TaskHallPopup* popup = open();
    TaskCard* wolf = popup->shown_cards()[0];
    QTest::mouseClick(wolf->enemy_button(), Qt::LeftButton);
    auto* preview = popup->findChild<EnemyPreview*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->value_of("血量"), "600");
    auto* mask = preview->findChild<QWidget*>("PreviewMask");
    ASSERT_NE(mask, nullptr);
    // The mask must start at the popup's corner and match its size; a gap anywhere would let
    // presses through to the hall.
    EXPECT_EQ(mask->mapTo(popup, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(mask->size(), popup->size());

    // Presses meant for the hall land on the preview's mask.
    QPushButton* upgrade = upgrade_btn(popup);
    const QPoint at = upgrade->mapTo(popup, upgrade->rect().center());
    // QTest delivers a click to the widget it is given without looking at what lies on top. The
    // test therefore asks childAt() for the topmost child at the button's centre and clicks that,
    // as a real press would.
    QWidget* hit = popup->childAt(at);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(preview->isAncestorOf(hit));
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(popup, at));
    EXPECT_EQ(hall().get_hall_level(), 1);

    // The clock runs on while it is open; the hall redraws, the preview
    // keeps what it was opened with.
    seconds(2.2);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->value_of("血量"), "600");

    QTest::mouseClick(preview->close_button(), Qt::LeftButton);
    EXPECT_FALSE(preview->isVisible());
    // Closing hides the preview at once but deletes it later, so the pointer is still valid here.
    // The guarded pointer turns null when the object goes, which has to happen within the next
    // frame.
    QPointer<EnemyPreview> gone(preview);
    frame();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(TaskHallTest, WithoutTheHallThePopupShowsItsInitialCache) {
    world.services.GameTimeManager->set_paused(true);
    // Must come before open(), so that the popup is built without a hall. From here on hall() and
    // load_pool() would dereference a null pointer.
    world.services.TaskHallManager.reset();
    TaskHallPopup* popup = open();
    EXPECT_FALSE(popup->listens_to_tasks());
    EXPECT_TRUE(popup->listens_to_months());
    EXPECT_TRUE(popup->empty_hint()->isVisibleTo(popup));
    EXPECT_EQ(info_label(popup, "HallLevelLabel")->text(), "任务堂 Lv.1");
    EXPECT_EQ(info_label(popup, "StoreLabel")->text(), "0 / 10");
    // With no hall to ask, the cached cost stays 0, and a cost of 0 leaves the button enabled.
    EXPECT_EQ(upgrade_btn(popup)->text(), "升级（0灵石）");
    EXPECT_TRUE(upgrade_btn(popup)->isEnabled());
    // The button is live but has no hall behind it, so the press must pass without touching the
    // missing service.
    QTest::mouseClick(upgrade_btn(popup), Qt::LeftButton);
    frame();
    // The preview falls back to the base values.
    EnemyPreview* p = popup->open_enemy_preview(battle("task_1_x", 25));
    // The task asks for realm 25, which gives 600 health when the hall is there. Without it the
    // figures are the same as those for realm 0.
    EXPECT_EQ(preview_values(p), (QStringList{"100", "50", "10", "5", "50", "10", "5.0%", "150.0%"}));
}

}  // namespace
