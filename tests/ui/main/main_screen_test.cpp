// The main screen while the game runs: the status bar, the pause and speed
// buttons, the month-end report, the toasts over the pages and the look of
// the screen.

#include "ui/main/main_screen_fixture.h"

#include "data/palette.h"
#include "managers/disciple_manager.h"
#include "managers/sect_manager.h"
#include "managers/sutra_manager.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QWindow>

#include "ui/common/toast_bar.h"
#include "ui/main/global_layer.h"

namespace {

const QString kLingShi = QStringLiteral("Layer_GlobalUI/StatusBar/StatusHBox/StatusLingShi");
const QString kDate = QStringLiteral("Layer_GlobalUI/StatusBar/StatusHBox/StatusDate");
const QString kPause = QStringLiteral("Layer_GlobalUI/TopRightButtons/BtnPause");
const QString kSpeed = QStringLiteral("Layer_GlobalUI/TopRightButtons/BtnSpeed");

QString stones(std::int64_t n) { return QStringLiteral("灵石: %1").arg(n); }

// What a widget repainted since it was last cleared.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    std::int64_t area() const {
        std::int64_t sum = 0;
        for (const QRect& r : painted) sum += std::int64_t(r.width()) * r.height();
        return sum;
    }
    QRegion painted;
};

// The repaints that the frames asked for, done now.
void paint_pending() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace

TEST_F(MainScreenTest, StatusBarFollowsTheMonthsAndTheSpiritStones) {
    ASSERT_NE(enter(), nullptr);
    EXPECT_EQ(label_text(kLingShi), stones(1000));
    EXPECT_EQ(label_text(kDate), QStringLiteral("公元 1 年 01 月"));
    EXPECT_FALSE(ctx.platform.quit_on_back());
    EXPECT_TRUE(log_lines().contains(QStringLiteral("1年1月：世界重新启动。")));

    seconds(2.1);
    EXPECT_EQ(label_text(kDate), QStringLiteral("公元 1 年 02 月"));
    EXPECT_EQ(label_text(kLingShi), stones(services().ResourceManager->get_ling_shi()));

    services().ResourceManager->add_ling_shi(250);
    EXPECT_EQ(label_text(kLingShi), stones(services().ResourceManager->get_ling_shi()));
}

TEST_F(MainScreenTest, AnotherGameShowsItsOwnStonesAndDateFromTheStart) {
    ASSERT_NE(enter(0), nullptr);
    services().ResourceManager->add_ling_shi(5000);
    seconds(6.1);  // three months
    ASSERT_TRUE(services().SaveManager->auto_save_current_slot());
    const std::int64_t saved_stones = services().ResourceManager->get_ling_shi();
    screen()->request_back_to_splash();
    frame();

    // A second new game in the same run.
    ASSERT_NE(enter(1), nullptr);
    EXPECT_EQ(label_text(kLingShi), stones(1000));
    EXPECT_EQ(label_text(kDate), QStringLiteral("公元 1 年 01 月"));

    // Loading the first game again.
    screen()->request_back_to_splash();
    frame();
    ASSERT_TRUE(services().SaveManager->load_slot_save(0));
    ASSERT_NE(enter_screen(), nullptr);
    EXPECT_EQ(label_text(kLingShi), stones(saved_stones));
    EXPECT_EQ(label_text(kDate), QStringLiteral("公元 1 年 04 月"));
}

TEST_F(MainScreenTest, PauseButtonShowsTheClocksStateFromTheStartAndAfterEachPress) {
    for (const bool paused : {true, false}) {
        clock().set_paused(paused);
        ASSERT_NE(enter_screen(), nullptr);
        EXPECT_EQ(button(kPause)->text(), paused ? QStringLiteral("暂停") : QStringLiteral("继续")) << paused;
    }

    click(kPause);  // the clock ran: now paused
    EXPECT_TRUE(clock().get_is_paused());
    EXPECT_EQ(button(kPause)->text(), QStringLiteral("暂停"));
    const std::int64_t month = clock().total_months;
    seconds(4.1);
    EXPECT_EQ(clock().total_months, month);

    click(kPause);
    EXPECT_FALSE(clock().get_is_paused());
    EXPECT_EQ(button(kPause)->text(), QStringLiteral("继续"));

    // Pausing by other means (the competition does) is not shown.
    clock().set_paused(true);
    EXPECT_EQ(button(kPause)->text(), QStringLiteral("继续"));
}

TEST_F(MainScreenTest, SpeedButtonDoublesTheSpeedForAnHourRestartedByEachPress) {
    ASSERT_NE(enter(), nullptr);
    // A month that never ends holds the clock's months back (the buff's time
    // runs on), so the hour passes without settling a thousand months.
    vm().settlement_active_changed.emit(true);
    clock().set_speed_multiplier(3.0);  // chosen in the settings
    click(kSpeed);
    EXPECT_DOUBLE_EQ(clock().speed_multiplier, 2.0);
    EXPECT_DOUBLE_EQ(clock().speed_buff_remaining, 3600.0);

    seconds(1000.0, 50.0);
    EXPECT_DOUBLE_EQ(clock().speed_buff_remaining, 2600.0);
    click(kSpeed);
    EXPECT_DOUBLE_EQ(clock().speed_buff_remaining, 3600.0);

    seconds(3550.0, 50.0);
    EXPECT_DOUBLE_EQ(clock().speed_multiplier, 2.0);
    seconds(100.0, 50.0);
    EXPECT_DOUBLE_EQ(clock().speed_multiplier, 1.0);
    EXPECT_DOUBLE_EQ(clock().speed_buff_remaining, 0.0);
    EXPECT_EQ(button(kSpeed)->text(), QStringLiteral("加速"));
    vm().settlement_active_changed.emit(false);
}

TEST_F(MainScreenTest, MonthEndReportNamesTheLearnerAsWritten) {
    ASSERT_NE(enter(), nullptr);
    services().SutraManager->master_floors[1] = {"skill_fan_jin"};
    // A name that looks like markup shows as it is.
    auto learner = std::make_shared<DiscipleData>(&services(), 777, "<b>沈&amp;青</b>", std::vector<int>{0},
                                                  std::vector<TalentEntry>{}, "凡体", 0, "男");
    learner->studying_master = {{"skill_fan_jin", 299}};
    ASSERT_TRUE(services().DiscipleManager->add_disciple(learner));

    seconds(2.1);
    EXPECT_TRUE(log_lines().contains(QStringLiteral("1年2月：<b>沈&amp;青</b> 参悟习得《锻金基础诀》！")))
        << log_lines().join(u'\n').toStdString();
}

TEST_F(MainScreenTest, ToastsFloatOverThePagesAndLetTapsThrough) {
    ASSERT_NE(enter(), nullptr);
    // A control of the page under the place of the toasts.
    auto* under = new QPushButton(QStringLiteral("下方"), screen()->findChild<QWidget*>(QStringLiteral("Page_Sect")));
    under->setGeometry(0, 100, 720, 200);
    under->show();
    int taps = 0;
    QObject::connect(under, &QPushButton::clicked, [&] { ++taps; });

    services().LogManager->toast_s("【稀有掉落】<林&风> 获得 灵石！", UiStyleManager::C_SCENE_LOG_GOLD);
    seconds(0.6);
    ToastBar* bar = screen()->toast_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), QStringLiteral("ToastBar"));
    EXPECT_EQ(bar->parentWidget(), control<QWidget>(u"Layer_GlobalUI"));
    // In front of everything else on the layer, the capsule made after it too.
    EXPECT_EQ(bar->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).last(), bar);
    ASSERT_EQ(bar->active_count(), 1);
    QWidget* toast = bar->active_panels().front();
    EXPECT_EQ(toast->findChild<QLabel*>()->text(), QStringLiteral("【稀有掉落】<林&风> 获得 灵石！"));

    // A tap on the toast reaches the button beneath it; a tap on the status
    // bar does not.
    QWindow* window = world.window.windowHandle();
    const QPoint on_toast = toast->mapTo(&world.window, toast->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, {}, on_toast);
    EXPECT_EQ(taps, 1);
    auto* status = control<QWidget>(u"Layer_GlobalUI/StatusBar");
    under->setGeometry(0, 0, 720, 300);
    QTest::mouseClick(window, Qt::LeftButton, {}, status->mapTo(&world.window, status->rect().center()));
    EXPECT_EQ(taps, 1);

    // The toast is also a system line of the log, in its colour.
    LogScroll* view = log_view();
    EXPECT_EQ(log_lines().filter(QStringLiteral("【稀有掉落】")).size(), 1);
    const QTextBlock last = view->document()->lastBlock();
    EXPECT_TRUE(last.text().endsWith(QStringLiteral("【稀有掉落】<林&风> 获得 灵石！")));
    EXPECT_EQ(QTextCursor(last).charFormat().foreground().color(), to_qcolor(UiStyleManager::C_SCENE_LOG_GOLD));
    view->select_tab(LogScroll::TAB_SYSTEM);
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("【稀有掉落】")));
}

// Each repaint of the whole window is felt on a month's frame: neither toasts
// coming and going nor a change of size inside a page may cause one.
TEST_F(MainScreenTest, ToastsAndPageChangesRepaintOnlyWhatChanged) {
    ASSERT_NE(enter(), nullptr);
    screen()->switch_page(1);
    frame();
    paint_pending();

    // Toasts come, stack and go (each reshapes the global layer's mask): the
    // page beneath repaints around them, never as a whole.
    QWidget* holder = screen()->findChild<QWidget*>(QStringLiteral("Page_Disciple"));
    ASSERT_NE(holder, nullptr);
    QWidget* background = holder->findChild<QWidget*>(QStringLiteral("TabBg"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(background, nullptr);
    const std::int64_t whole = std::int64_t(background->width()) * background->height();
    PaintRecorder page(background);
    for (const char* who : {"韩立", "厉飞雨", "南宫婉", "紫灵"})
        services().LogManager->toast_s(std::string("【突破喜讯】") + who + " 成功突破至 筑基！", UiStyleManager::C_SCENE_LOG_GOLD);
    ToastBar* bar = screen()->toast_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->active_count(), 3);
    std::int64_t most = 0;
    for (int i = 0; i < 9 * 60; ++i) {
        page.painted = QRegion();
        frame();
        paint_pending();
        most = std::max(most, page.area());
    }
    EXPECT_EQ(bar->active_count(), 0);
    EXPECT_GT(most, 0);
    EXPECT_LT(most, whole / 4);

    // A label in the page grows: the page lays itself out again, and its
    // background repaints where the label is.
    auto* count = holder->findChild<QLabel*>(QStringLiteral("CountLabel"));
    ASSERT_NE(count, nullptr);
    page.painted = QRegion();
    count->setText(count->text() + QStringLiteral("（另有三人在外游历，未归）"));
    paint_pending();
    EXPECT_GT(page.area(), 0);
    EXPECT_LT(page.area(), whole / 4);
}

TEST_F(MainScreenTest, SectNameCapsuleCutsLongNames) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"青云宗", "青云宗"},
        {"一二三四五六七八", "一二三四五六七八"},
        {"一二三四五六七八九", "一二三四五六七八…"},
    };
    for (const auto& c : cases) EXPECT_EQ(MainScreen::capsule_name(c.name), QString::fromUtf8(c.shown)) << c.name;

    ASSERT_NE(enter(), nullptr);
    auto* name = screen()->findChild<QLabel*>(QStringLiteral("SectNameLabel"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QString::fromStdString(services().SectManager->get_sect_name()));
    services().SectManager->set_sect_name("太虚玄天剑宗万古长存");
    EXPECT_EQ(name->text(), QStringLiteral("太虚玄天剑宗万古…"));
}

TEST_F(MainScreenTest, Screenshots) {
    ASSERT_NE(enter(), nullptr);
    save_screenshot(&world.window, "main_screen");

    // A long-running game: the log view full of lines of every kind.
    LogManagerBase& log = *services().LogManager;
    for (int i = 0; i < 14; ++i) {
        log.add_log(40 + i, "弟子【韩立" + std::to_string(i) + "】修为精进，突破至练气·5层", UiStyleManager::C_SCENE_DISCIPLE_LOG,
                    "disciple");
        log.add_log(40 + i, "任务【清扫山门】完成，获得灵石 120", UiStyleManager::C_SCENE_LOG_SUCCESS, "task");
        log.add_log(40 + i, "灵石不足，无法招募新弟子（需 1000 灵石）", UiStyleManager::C_SCENE_LOG_GOLD, "system");
    }
    log.toast_s("【突破喜讯】韩立 成功突破至 筑基！", UiStyleManager::C_SCENE_LOG_GOLD);
    log.toast_s("【稀有掉落】厉飞雨 获得 千年灵芝！", UiStyleManager::C_SCENE_LOG_GOLD);
    log.toast_s("【突破喜讯】南宫婉 成功突破至 金丹！", UiStyleManager::C_SCENE_LOG_GOLD);
    log.flush();
    seconds(0.2);
    save_screenshot(&world.window, "main_screen_toasts_sliding");
    seconds(0.6);
    save_screenshot(&world.window, "main_screen_log_and_toasts");
}
