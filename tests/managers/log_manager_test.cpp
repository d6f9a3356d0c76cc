/*
 * Checks how log lines travel from the writing calls through a queue to a registered view. A line
 * gets its month, colour and channel when it is written, then waits until the frame loop has
 * counted a tenth of a second or a test calls flush. Most fixture tests read the result from a
 * recording view, while the plain tests build their own game so they can control when a view is
 * registered, replaced, detached or destroyed. The last tests compare the finished wording of
 * toasts, breakthroughs, deaths, expulsions and recruitments.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/palette.h"
#include "managers/fixtures.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"

namespace UI = UiStyleManager;

namespace {

struct LogTest : ::testing::Test {
    LogManagerBase& log() { return *game.services.LogManager; }
    GameTimeManagerBase& clock() { return *game.services.GameTimeManager; }
    void frame(double delta) { game.services.game_loop.frame(delta); }

    LoggedGame game;
    // Alias of the view inside game, so game has to stay declared above it: members are
    // initialised in declaration order, and this reference binds to a part of game.
    RecordingLogView& view = game.view;
};

}  // namespace

TEST_F(LogTest, LinesAreStampedAndRoutedToTheirChannels) {
    // The clock reads 37 so that stamped lines stand apart from the 100 and 5 handed to add_log,
    // which keeps the months it is given and does not ask the clock.
    clock().total_months = 37;
    log().add_log(100, "旧账", UI::C_SCENE_LOG_GOLD, "task");
    log().add_log(5, "默认频道", UI::C_SCENE_LOG_GOLD);
    log().log_system("系统");
    log().log_task("任务");
    log().log_disciple("弟子");
    log().log_task("染色", UI::C_SCENE_DISCIPLE_KICK);
    log().flush();

    struct Expect {
        std::int64_t months;
        const char* text;
        Color color;
        const char* type;
    };
    const std::vector<Expect> expected = {
        {100, "旧账", UI::C_SCENE_LOG_GOLD, "task"},
        {5, "默认频道", UI::C_SCENE_LOG_GOLD, "system"},
        {37, "系统", LogManagerBase::WHITE, "system"},
        {37, "任务", UI::C_SCENE_LOG_SUCCESS, "task"},
        {37, "弟子", UI::C_SCENE_DISCIPLE_LOG, "disciple"},
        {37, "染色", UI::C_SCENE_DISCIPLE_KICK, "task"},
    };
    // Must be an ASSERT, because the loop below indexes view.lines by the length of expected and
    // would read past the end if a line were lost.
    ASSERT_EQ(view.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(view.lines[i].months, expected[i].months) << i;
        EXPECT_EQ(view.lines[i].text, expected[i].text) << i;
        EXPECT_EQ(view.lines[i].color, expected[i].color) << i;
        EXPECT_EQ(view.lines[i].type, expected[i].type) << i;
    }
}

TEST(Log, StampsZeroWithoutAClock) {
    FakePlatform fake;
    Services services(fake.platform());
    // The clock is removed before the log is used, so the helper has nothing to read the month
    // from and has to fall back to 0.
    services.GameTimeManager.reset();
    LogManagerBase log(services);
    RecordingLogView view;
    log.register_view(&view);
    log.log_disciple("无钟");
    log.flush();
    ASSERT_EQ(view.lines.size(), 1u);
    EXPECT_EQ(view.lines[0].months, 0);
}

// Two steps of 0.05 make up the 0.1 second interval: after the first both lines are still queued,
// after the second they arrive in writing order, although they belong to different channels.
TEST_F(LogTest, DeliversTenTimesASecondInTheOrderWritten) {
    log().log_system("甲");
    log().log_task("乙");
    frame(0.05);
    EXPECT_TRUE(view.lines.empty());
    EXPECT_EQ(log().queued_entries().size(), 2u);
    frame(0.05);
    EXPECT_EQ(view.texts(), (std::vector<std::string>{"甲", "乙"}));
    EXPECT_TRUE(log().queued_entries().empty());

    // The timer starts over after a delivery...
    log().log_system("丙");
    frame(0.05);
    EXPECT_EQ(view.lines.size(), 2u);
    // ...but keeps growing through a quiet spell, so the first line after it
    // goes out at the next step.
    frame(0.05);
    // The quiet 5.0 stays on the timer because nothing was delivered, so the tiny 0.001 step that
    // follows is already past the interval and sends the new line.
    frame(5.0);
    log().log_system("丁");
    frame(0.001);
    EXPECT_EQ(view.texts(), (std::vector<std::string>{"甲", "乙", "丙", "丁"}));
}

TEST_F(LogTest, BrokenFrameTimeDoesNotStopDeliveries) {
    log().log_system("甲");
    frame(std::numeric_limits<double>::quiet_NaN());
    frame(-1.0);
    EXPECT_TRUE(view.lines.empty());
    frame(0.1);
    EXPECT_EQ(view.texts(), (std::vector<std::string>{"甲"}));
}

// One frame of 4.0 crosses two months, and the handler writes a line in each. They arrive in that
// same frame, so the clock has to advance before the log delivers, and each line keeps the month
// in which it was written, 1 and 2, not the final one.
TEST_F(LogTest, MonthsOfAFrameReachTheViewInThatFrame) {
    ScopedConnection c =
        clock().month_changed.connect([this](std::int64_t, double) { log().log_system("月末"); });
    frame(4.0);
    ASSERT_EQ(view.lines.size(), 2u);
    EXPECT_EQ(view.lines[0].months, 1);
    EXPECT_EQ(view.lines[1].months, 2);
}

TEST(Log, RegisteringHandsOverWhatIsQueuedAtOnce) {
    TestGame game;
    auto& log = *game.services.LogManager;
    EXPECT_FALSE(log.has_view());
    log.log_system("世界重新启动。");
    log.register_view(nullptr);  // ignored
    EXPECT_EQ(log.queued_entries().size(), 1u);

    RecordingLogView view;
    log.register_view(&view);
    EXPECT_TRUE(log.has_view());
    EXPECT_EQ(view.texts(), (std::vector<std::string>{"世界重新启动。"}));

    RecordingLogView newer;  // a later view replaces the earlier one
    log.register_view(&newer);
    log.log_system("换了");
    log.flush();
    // The replaced view still holds just the line it received on registering; the new line went to
    // the newer view alone.
    EXPECT_EQ(view.lines.size(), 1u);
    EXPECT_EQ(newer.texts(), (std::vector<std::string>{"换了"}));
}

TEST(Log, WithoutAViewLinesAreGoneAfterTheNextDelivery) {
    TestGame game;
    auto& log = *game.services.LogManager;
    log.log_system("无人");
    // 0.2 is past the interval, so a delivery takes place with nobody to receive it. The queue is
    // emptied all the same, and a view registered afterwards gets no backlog.
    game.services.game_loop.frame(0.2);
    EXPECT_TRUE(log.queued_entries().empty());
    RecordingLogView view;
    log.register_view(&view);
    EXPECT_TRUE(view.lines.empty());

    // The view object is still alive here, so its staying empty shows that unregister cut the link
    // and that flush drops the line.
    log.unregister();
    EXPECT_FALSE(log.has_view());
    log.log_system("注销后");
    log.flush();
    EXPECT_TRUE(view.lines.empty());
}

TEST(Log, DestroyedViewIsNeverCalledAndCountsAsNoView) {
    // The main screen goes away (back to the title screen) while the months
    // and their lines go on.
    TestGame game;
    auto& log = *game.services.LogManager;
    // Held by a unique_ptr so that the test can end the view's life in mid-game, without calling
    // unregister first.
    auto view = std::make_unique<RecordingLogView>();
    log.register_view(view.get());
    log.log_system("主界面");
    log.flush();
    view.reset();
    EXPECT_FALSE(log.has_view());

    log.log_system("标题画面上的月份");
    game.services.game_loop.frame(5.0);  // must not touch the freed view
    EXPECT_TRUE(log.queued_entries().empty());

    // The next main screen sees only what is written after it came.
    RecordingLogView next;
    log.register_view(&next);
    log.log_system("新的一局");
    log.flush();
    EXPECT_EQ(next.texts(), (std::vector<std::string>{"新的一局"}));
}

namespace {

// A view that goes away while it is being fed: it detaches after its first
// line, as a screen that tears itself down from inside its own handler.
struct DetachingView final : LogView {
    void add_log(std::int64_t, const std::string& text, const Color&, const std::string&) override {
        // Recorded before detaching, so the line that triggers the detachment still counts as
        // received.
        texts.push_back(text);
        detach_from_log();
    }
    std::vector<std::string> texts;
};

// A view that writes a line of its own while it is fed.
struct EchoView final : LogView {
    explicit EchoView(LogManagerBase& log) : log(log) {}
    void add_log(std::int64_t, const std::string& text, const Color&, const std::string&) override {
        texts.push_back(text);
        // Reacts to one text only; echoing whatever arrives would make the echo produce another
        // echo at each delivery.
        if (text == "原") log.log_system("回声");
    }
    LogManagerBase& log;
    std::vector<std::string> texts;
};

}  // namespace

// Detaching during the first of three lines ends the burst. The other two are dropped, not put
// back, which is why the queue is empty and no view remains.
TEST(Log, ViewGoneInTheMiddleOfABurstGetsNoMoreOfIt) {
    TestGame game;
    auto& log = *game.services.LogManager;
    DetachingView view;
    log.register_view(&view);
    log.log_system("一");
    log.log_system("二");
    log.log_system("三");
    log.flush();
    EXPECT_EQ(view.texts, (std::vector<std::string>{"一"}));
    EXPECT_FALSE(log.has_view());
    EXPECT_TRUE(log.queued_entries().empty());
}

// The echo is written while 原 is being handed over, yet 后 comes next and the echo needs a second
// flush. A delivery therefore covers just the lines queued when it began.
TEST(Log, LineWrittenByTheViewWaitsForTheNextDelivery) {
    TestGame game;
    auto& log = *game.services.LogManager;
    EchoView view(log);
    log.register_view(&view);
    log.log_system("原");
    log.log_system("后");
    log.flush();
    EXPECT_EQ(view.texts, (std::vector<std::string>{"原", "后"}));
    log.flush();
    EXPECT_EQ(view.texts, (std::vector<std::string>{"原", "后", "回声"}));
}

TEST(Log, EntryColourFallsBackToWhite) {
    EXPECT_EQ(LogManagerBase::entry_color({{"color", {0.1, 0.2, 0.3, 0.4}}}), (Color{0.1, 0.2, 0.3, 0.4}));
    // Each entry breaks the colour differently: no colour at all, a string, too few components, a
    // component that is not a number, and an entry that is not an object.
    for (const Variant& entry : {Variant::object(), Variant{{"color", "红"}}, Variant{{"color", {0.1, 0.2}}},
                                 Variant{{"color", {0.1, "绿", 0.3, 1.0}}}, Variant::array()}) {
        EXPECT_EQ(LogManagerBase::entry_color(entry), LogManagerBase::WHITE) << entry.dump();
    }
}

TEST_F(LogTest, ToastIsAlsoASystemLine) {
    std::vector<std::pair<std::string, Color>> toasts;
    ScopedConnection c = log().toast_s_shown.connect([&](std::string t, Color col) { toasts.emplace_back(t, col); });
    clock().total_months = 12;
    log().toast_s("贵客临门", UI::C_SCENE_LOG_GOLD);
    // The signal has fired before any flush: the toast is immediate, while its log line waits in
    // the queue like the others.
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].first, "贵客临门");
    EXPECT_EQ(toasts[0].second, UI::C_SCENE_LOG_GOLD);
    log().flush();
    ASSERT_EQ(view.lines.size(), 1u);
    EXPECT_EQ(view.lines[0].type, "system");
    EXPECT_EQ(view.lines[0].months, 12);
    EXPECT_EQ(view.lines[0].color, UI::C_SCENE_LOG_GOLD);
}

// Ten levels make a major realm here: 19 to 20 goes from 筑基 to 金丹 and adds a gold system line and
// a toast, while 3 to 4 stays within 练气 and gets the plain line only. A failure names the realm
// that was aimed at. Level 75 has no realm name, so the name is left blank, but the step from 69
// is still announced. That gives six lines and two toasts.
TEST_F(LogTest, BreakthroughLinesNameOnlyMajorRealms) {
    std::vector<std::string> toasts;
    ScopedConnection c = log().toast_s_shown.connect([&](std::string t, Color) { toasts.push_back(t); });

    log().log_disciple_breakthrough("林清", 19, 20, true);
    log().log_disciple_breakthrough("林清", 3, 4, true);
    log().log_disciple_breakthrough("林清", 29, 30, false);
    log().log_disciple_breakthrough("林清", 69, 75, true);
    log().flush();

    EXPECT_EQ(view.texts(), (std::vector<std::string>{
                                "[突破成功] 林清 从筑基突破至金丹",
                                "【突破喜讯】林清 成功突破至 金丹！",
                                "[突破成功] 林清 从练气突破至练气",
                                "[突破失败] 林清 冲击元婴境界失败",
                                "[突破成功] 林清 从大乘突破至",
                                "【突破喜讯】林清 成功突破至 ！",
                            }));
    EXPECT_EQ(view.lines[0].color, UI::COLOR_DISCIPLE_LOG);
    EXPECT_EQ(view.lines[0].type, "disciple");
    EXPECT_EQ(view.lines[1].color, UI::C_SCENE_LOG_GOLD);
    EXPECT_EQ(view.lines[1].type, "system");
    EXPECT_EQ(view.lines[3].color, UI::C_SCENE_DISCIPLE_BREAK_FAIL);
    EXPECT_EQ(toasts.size(), 2u);
}

// The number picks the cause: 0 is old age, 1 an accident with its detail in brackets, and 5,
// which has no wording of its own, gets the general 亡故. An expulsion without a reason leaves out
// the brackets.
TEST_F(LogTest, DeathAndExpulsionLines) {
    log().log_disciple_death("赵一", 0);
    log().log_disciple_death("赵二", 1, "误入秘境");
    log().log_disciple_death("赵三", 5);
    log().log_disciple_kick("钱四");
    log().log_disciple_kick("钱五", "屡犯门规");
    log().flush();
    EXPECT_EQ(view.texts(), (std::vector<std::string>{
                                "[弟子死亡] 赵一 寿终正寝",
                                "[弟子死亡] 赵二 意外死亡（误入秘境）",
                                "[弟子死亡] 赵三 亡故",
                                "[弟子逐出] 钱四 被逐出宗门",
                                "[弟子逐出] 钱五 被逐出宗门（屡犯门规）",
                            }));
    EXPECT_EQ(view.lines[0].color, UI::C_SCENE_DISCIPLE_DEATH);
    EXPECT_EQ(view.lines[3].color, UI::C_SCENE_DISCIPLE_KICK);
    for (const auto& line : view.lines) EXPECT_EQ(line.type, "disciple");
}

// Only the names from the talent pairs are printed, joined by 、, and the numbers are left out. An
// empty list leaves nothing between the label and the comma.
TEST_F(LogTest, RecruitmentLinesJoinTalentNames) {
    log().log_disciple_recruit_normal("孙六", {{"剑心", 2}, {"过目不忘", 1}}, "先天道体");
    log().log_disciple_recruit_ad("周七", {}, "凡体");
    log().flush();
    EXPECT_EQ(view.texts(), (std::vector<std::string>{
                                "[收徒大会] 宗门收徒大会招收弟子【孙六】，天赋：剑心、过目不忘，体质：先天道体",
                                "[天赐机缘] 天赐机缘特惠招纳奇才【周七】，天赋：，体质：凡体",
                            }));
    EXPECT_EQ(view.lines[0].color, UI::COLOR_DISCIPLE_RECRUIT);
    EXPECT_EQ(view.lines[1].color, UI::C_SCENE_DISCIPLE_LUCK);
}
