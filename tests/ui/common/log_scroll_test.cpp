// The log view in a small log panel of its own: dates, tabs, masks, clearing,
// the cache bound, literal text, its height and its registration.

#include "ui/screen_fixture.h"

#include "data/palette.h"
#include "managers/log_manager.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "ui/kit/ui_loader.h"
#include "ui/main/log_scroll.h"

namespace {

// The log panel's contract: LogVBox/LogTabBar with the seven buttons, and the
// view beside it.
class LogScrollTest : public ScreenTest {
protected:
    LogScrollTest() { build(); }

    void build() {
        panel = new QWidget(&world.window);
        panel->setGeometry(0, 0, 720, 700);
        auto* column = new QVBoxLayout(panel);
        auto* box = new QWidget(panel);
        box->setObjectName(QStringLiteral("LogVBox"));
        auto* box_layout = new QVBoxLayout(box);
        auto* tabs = new QWidget(box);
        tabs->setObjectName(QStringLiteral("LogTabBar"));
        auto* row = new QHBoxLayout(tabs);
        for (const char* name :
             {"BtnTabAll", "BtnTabSystem", "BtnTabTask", "BtnTabDisciple", "BtnMaskTask", "BtnMaskDisciple", "BtnClearLog"}) {
            auto* btn = new QPushButton(QString::fromLatin1(name), tabs);
            btn->setObjectName(QString::fromLatin1(name));
            row->addWidget(btn);
        }
        box_layout->addWidget(tabs);
        column->addWidget(box);
        view = new LogScroll(ctx, panel);
        column->addWidget(view);
        panel->show();
        panel->raise();
    }

    void press(const char* name) {
        auto* btn = panel->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(btn, nullptr) << name;
        QTest::mouseClick(btn, Qt::LeftButton);
    }
    QStringList lines() const { return view->toPlainText().split(u'\n', Qt::SkipEmptyParts); }
    void add(std::int64_t months, const char* text, const char* type) {
        view->add_log(months, text, UiStyleManager::C_SCENE_LOG_SYSTEM, type);
    }

    QWidget* panel = nullptr;
    LogScroll* view = nullptr;
};

}  // namespace

TEST_F(LogScrollTest, EachLineCarriesItsDateAndItsColourWithoutAlpha) {
    const struct {
        std::int64_t months;
        const char* prefix;
    } cases[] = {{0, "1年1月："}, {13, "2年2月："}, {23, "2年12月："}};
    for (const auto& c : cases) view->add_log(c.months, "事", Color{0.2, 0.4, 0.6, 0.3}, "system");
    EXPECT_EQ(lines(), (QStringList{"1年1月：事", "2年2月：事", "2年12月：事"}));
    const QTextBlock first = view->document()->firstBlock();
    EXPECT_EQ(QTextCursor(first).charFormat().foreground().color(), QColor::fromRgbF(0.2f, 0.4f, 0.6f, 1.0f));
}

TEST_F(LogScrollTest, NamesAndBracketsShowAsWritten) {
    // Through the log's own delivery, as the game writes them.
    LogManagerBase& log = *world.services.LogManager;
    log.log_disciple("[弟子死亡] <b>韩&立</b> 寿元耗尽");
    log.log_system("宗门<i>&nbsp;</i>");
    log.flush();
    EXPECT_EQ(lines(), (QStringList{"1年1月：[弟子死亡] <b>韩&立</b> 寿元耗尽", "1年1月：宗门<i>&nbsp;</i>"}));
}

TEST_F(LogScrollTest, ATaskResultsColourTagColoursItsLabelAndIsNotShown) {
    view->add_log(0, "[color=#5fd77a][任务成功][/color] 甲 完成了任务【挖矿】", Color{0.5, 0.5, 0.5, 1.0}, "task");
    EXPECT_EQ(lines(), QStringList{"1年1月：[任务成功] 甲 完成了任务【挖矿】"});
    QTextCursor cursor(view->document()->firstBlock());
    const auto colour_at = [&](int position) {
        cursor.setPosition(position + 1);  // the format of the character before the cursor
        return cursor.charFormat().foreground().color().name();
    };
    EXPECT_EQ(colour_at(0), QColor::fromRgbF(0.5f, 0.5f, 0.5f).name());  // the date
    EXPECT_EQ(colour_at(QStringLiteral("1年1月：").size()), QStringLiteral("#5fd77a"));
    EXPECT_EQ(colour_at(QStringLiteral("1年1月：[任务成功] ").size()), QColor::fromRgbF(0.5f, 0.5f, 0.5f).name());
}

TEST_F(LogScrollTest, TabsAndMasksFilterWithoutLosingLines) {
    add(0, "系统", "system");
    add(0, "任务", "task");
    add(0, "弟子", "disciple");
    add(0, "其他", "other");
    add(0, "无类", "");
    const QStringList all{"1年1月：系统", "1年1月：任务", "1年1月：弟子", "1年1月：其他", "1年1月：无类"};
    EXPECT_EQ(lines(), all);

    press("BtnTabTask");
    EXPECT_EQ(lines(), QStringList{"1年1月：任务"});
    press("BtnMaskTask");
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(view->task_masked());
    press("BtnMaskTask");
    EXPECT_EQ(lines(), QStringList{"1年1月：任务"});

    press("BtnTabSystem");  // an entry without a kind counts as a system one
    EXPECT_EQ(lines(), (QStringList{"1年1月：系统", "1年1月：无类"}));
    press("BtnTabSystem");  // the selected tab again: nothing changes
    EXPECT_EQ(view->current_filter_tab(), LogScroll::TAB_SYSTEM);
    EXPECT_EQ(lines(), (QStringList{"1年1月：系统", "1年1月：无类"}));

    press("BtnMaskDisciple");
    press("BtnTabAll");
    EXPECT_EQ(lines(), (QStringList{"1年1月：系统", "1年1月：任务", "1年1月：其他", "1年1月：无类"}));
    add(1, "又一弟子", "disciple");  // hidden under the mask as it arrives
    EXPECT_EQ(lines().size(), 4);
    press("BtnMaskDisciple");
    EXPECT_EQ(lines().size(), 6);
}

TEST_F(LogScrollTest, ClearedLinesAreGoneForEveryTab) {
    add(0, "旧事", "system");
    add(0, "旧任务", "task");
    press("BtnTabTask");
    press("BtnClearLog");
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(view->current_filter_tab(), LogScroll::TAB_TASK);
    press("BtnTabAll");
    EXPECT_TRUE(lines().isEmpty());
    add(2, "新事", "system");
    EXPECT_EQ(lines(), QStringList{"1年3月：新事"});
}

TEST_F(LogScrollTest, TheCacheKeepsTheLatestThreeHundred) {
    press("BtnMaskTask");
    for (int i = 1; i <= 301; ++i) add(0, std::to_string(i).c_str(), i % 2 ? "system" : "task");
    EXPECT_EQ(view->log_cache().size(), 300u);
    EXPECT_EQ(view->log_cache().front().text, "2");
    // The first shown line is now the third entry (the second is masked).
    EXPECT_EQ(lines().size(), 150);
    EXPECT_EQ(lines().front(), QStringLiteral("1年1月：3"));
    press("BtnMaskTask");
    EXPECT_EQ(lines().size(), 300);
    EXPECT_EQ(lines().front(), QStringLiteral("1年1月：2"));
    EXPECT_EQ(lines().back(), QStringLiteral("1年1月：301"));
    // A frame later the view shows the last line.
    frame();
    QScrollBar* bar = view->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Dragging the text down shows earlier lines.
    QWidget* area = view->viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(area, QPoint(100, 180));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(100, 180));
    EXPECT_EQ(bar->value(), bar->maximum() - 80);
}

// A line that came in the frame that is still running shows in any repaint of
// the panel (a popup opening over it, a toast): the log never goes blank
// while it waits to scroll.
TEST_F(LogScrollTest, ALineThatJustCameShowsInAnyRepaintBeforeTheFrameEnds) {
    panel->show();
    add(0, "宗门大比开始", "system");
    const QImage during = panel->grab().toImage();
    frame();
    const QImage after = panel->grab().toImage();
    EXPECT_EQ(during, after);
    QImage blank = after;
    blank.fill(Qt::black);
    EXPECT_NE(after, blank);
}

// The log hands a month's lines over in one delivery, which the view puts
// into its text over a few frames: the text must end up as line-by-line
// additions leave it, also when the delivery alone overflows the cache.
TEST_F(LogScrollTest, ADeliveryShowsWhatLineByLineAdditionsWould) {
    LogManagerBase& log = *world.services.LogManager;
    press("BtnMaskTask");
    const auto expected = [&] {
        QStringList shown;
        for (const LogScroll::Entry& e : view->log_cache())
            if (e.log_type != LogScroll::LOG_TYPE_TASK) shown << LogScroll::line_text(e);
        return shown;
    };
    const int batches[] = {120, 250, 340, 1};
    int n = 0;
    for (const int size : batches) {
        for (int i = 0; i < size; ++i, ++n) {
            const std::string text = std::to_string(n);
            if (n % 3 == 0) log.log_task(text);
            else if (n % 3 == 1) log.log_disciple(text);
            else log.log_system(text);
        }
        log.flush();
        end_frames_until(ctx, [this] { return view->caught_up(); });
        EXPECT_EQ(view->log_cache().size(), std::min<std::size_t>(std::size_t(n), LogScroll::MAX_CACHE_SIZE)) << size;
        EXPECT_EQ(lines(), expected()) << size;
    }
    EXPECT_EQ(view->log_cache().back().text, std::to_string(n - 1));
    press("BtnMaskTask");
    EXPECT_EQ(lines().size(), 300);
}

// A month of a large sect delivers near a hundred lines: the view lays out at
// most a share a frame, oldest first, follows the end after each, and a
// redraw in between (a tab press) shows everything at once.
TEST_F(LogScrollTest, ABigDeliveryIsLaidOutAShareAFrameInOrder) {
    LogManagerBase& log = *world.services.LogManager;
    const std::size_t share = LogScroll::LINES_PER_FRAME;
    const int total = int(share * 5 + 3);
    for (int i = 0; i < total; ++i) log.log_system(std::to_string(i));
    log.flush();
    const auto expected = [&](std::size_t n) {
        QStringList first;
        for (std::size_t i = 0; i < n; ++i) first << LogScroll::line_text(view->log_cache()[i]);
        return first;
    };
    EXPECT_EQ(view->log_cache().size(), std::size_t(total));
    EXPECT_TRUE(lines() == expected(share));
    // The frame the delivery came in ends with its first share in view.
    ctx.frame_end().run(0.0);
    QScrollBar* bar = view->verticalScrollBar();
    EXPECT_TRUE(lines() == expected(share));
    EXPECT_EQ(bar->value(), bar->maximum());
    for (std::size_t shown = share * 2; !view->caught_up(); shown += share) {
        ctx.frame_end().run(0.0);
        EXPECT_TRUE(lines() == expected(std::min(shown, std::size_t(total)))) << shown;
        EXPECT_EQ(bar->value(), bar->maximum());
    }
    EXPECT_EQ(lines().size(), total);

    // Two deliveries in one frame share its lines and keep their order; a tab
    // press shows all that passes at once and ends the spreading.
    for (int i = 0; i < total; ++i) log.log_task("t" + std::to_string(i));
    log.flush();
    for (int i = 0; i < total; ++i) log.log_system("s" + std::to_string(i));
    log.flush();
    ctx.frame_end().run(0.0);
    ctx.frame_end().run(0.0);
    EXPECT_TRUE(lines() == expected(std::size_t(total) + share * 2));
    press("BtnTabSystem");
    EXPECT_TRUE(view->caught_up());
    EXPECT_EQ(lines().size(), total * 2);
    EXPECT_EQ(lines().back(), QStringLiteral("1年1月：s%1").arg(total - 1));
    end_frames_until(ctx, [] { return false; }, 8);
    EXPECT_EQ(lines().size(), total * 2);
}

// The frame a delivery comes in may carry a month: its lines go into the text
// from the next frame on.
TEST_F(LogScrollTest, ADeliveryInsideAFrameShowsFromTheNextFrame) {
    LogManagerBase& log = *world.services.LogManager;
    const int before = int(lines().size());
    log.log_system("宗门大比开始");
    frame(0.2);  // long enough for the log to deliver
    EXPECT_EQ(lines().size(), before);
    frame();
    ASSERT_EQ(lines().size(), before + 1);
    EXPECT_EQ(lines().back(), QStringLiteral("1年1月：宗门大比开始"));
}

TEST_F(LogScrollTest, HeightFollowsTheVisibleScreen) {
    const struct {
        double screen;
        int height;
    } cases[] = {{1000.0, 400}, {250.0, 120}, {1280.0, 512}};
    for (const auto& c : cases) {
        world.platform.screen_height = c.screen;
        world.platform.change_safe_area(0.0);  // the display's change notice
        EXPECT_EQ(view->minimumHeight(), c.height) << c.screen;
    }
}

TEST_F(LogScrollTest, TheViewRegistersWhenShownAndWithdrawsWhenItGoes) {
    LogManagerBase& log = *world.services.LogManager;
    EXPECT_TRUE(log.has_view());
    log.log_system("一");
    log.flush();
    EXPECT_EQ(lines(), QStringList{"1年1月：一"});

    // A newer view took over: the old one's going leaves it registered.
    QWidget* old_panel = panel;
    build();
    delete old_panel;
    EXPECT_TRUE(log.has_view());
    log.log_system("二");
    log.flush();
    EXPECT_EQ(lines(), QStringList{"1年1月：二"});

    delete panel;
    EXPECT_FALSE(log.has_view());
    log.log_system("三");
    log.flush();  // reaches no one, and nothing breaks
    EXPECT_TRUE(log.queued_entries().empty());
}
