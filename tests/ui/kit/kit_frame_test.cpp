// The end of frame, frame timers and tweens.
#include "ui/screen_fixture.h"

#include <QPointer>

#include "ui/kit/tween.h"

// Queues work on the context's end of frame and then drives the loop by hand with frame() and
// seconds(), so a test can look at the state between two frames. Deferred calls, timers and tweens
// share that one queue object, and the first two are tied to a context object whose death cancels
// them. Counters are raised by unequal steps, so a total tells which callback ran.
class FrameEndTest : public ScreenTest {};

TEST_F(FrameEndTest, DeferredCallsRunAfterTheLoopsFrameUnlessTheirContextWent) {
    std::vector<std::string> order;
    world.services.game_loop.add_frame_step("probe", [&](double) { order.push_back("frame"); });
    auto* gone = new QObject;
    QObject kept;
    ctx.frame_end().defer(&kept, [&] {
        order.push_back("deferred");
        // Deferred from a deferred call: the same end of frame.
        ctx.frame_end().defer(&kept, [&] { order.push_back("nested"); });
    });
    ctx.frame_end().defer(gone, [&] { order.push_back("gone"); });
    delete gone;
    frame();
    EXPECT_EQ(order, (std::vector<std::string>{"frame", "deferred", "nested"}));
    frame();
    // The probe step runs in each frame: three entries from the first frame and one more "frame"
    // give 4.
    EXPECT_EQ(order.size(), 4u);  // each ran once
}

TEST_F(FrameEndTest, FreeLaterIsIdempotentAndLeavesTheTree) {
    QPointer<QWidget> w = new QWidget(&world.window);
    auto* child = new QWidget(w);
    EXPECT_TRUE(ctx.frame_end().in_tree(child));
    FrameEnd::free_later(w);
    FrameEnd::free_later(w);
    // Only the parent was freed, so in_tree has to take its ancestors into account, even before
    // the delete at the end of the frame.
    EXPECT_FALSE(ctx.frame_end().in_tree(child));
    EXPECT_TRUE(w->isHidden());
    frame();
    EXPECT_TRUE(w.isNull());
    // Outside the window: not in the tree.
    QWidget stray;
    stray.show();
    EXPECT_FALSE(ctx.frame_end().in_tree(&stray));
}

TEST_F(FrameEndTest, TimersCountFrameTimeAndDieWithTheirContext) {
    int fired = 0;
    auto* owner = new QObject;
    QObject keeper;
    ctx.frame_end().after(&keeper, 1.0, [&] { ++fired; });
    // Adds 100 so that a firing after the owner's death could not pass for the keeper's single
    // step.
    ctx.frame_end().after(owner, 1.0, [&] { fired += 100; });
    delete owner;
    frame(0.4);
    frame(0.4);
    EXPECT_EQ(fired, 0);
    // 0.4 + 0.4 leaves the timer at 0.8 of 1.0; this step reaches 1.0 exactly, which is enough to
    // fire.
    frame(0.2);
    EXPECT_EQ(fired, 1);
    seconds(3.0);
    EXPECT_EQ(fired, 1);

    FrameTimer* stopped = ctx.frame_end().after(&keeper, 0.1, [&] { fired += 10; });
    stopped->stop();
    frame(1.0);
    EXPECT_EQ(fired, 1);
}

TEST_F(FrameEndTest, TweenFollowsItsCurveAndFinishesOnce) {
    auto* panel = new QWidget(&world.window);
    int finished = 0;
    ctx.frame_end()
        .tween(panel)
        ->fade(0.0, 1.0, 0.4, QEasingCurve::Linear)
        .move(QPoint(0, -30), QPoint(0, 0), 0.4, QEasingCurve::OutBack)
        .finished([&] { ++finished; });
    // The start values are in place before the first frame.
    EXPECT_DOUBLE_EQ(Tween::opacity_of(panel), 0.0);
    EXPECT_EQ(panel->pos(), QPoint(0, -30));
    frame(0.2);
    EXPECT_NEAR(Tween::opacity_of(panel), 0.5, 1e-6);
    const double back = QEasingCurve(QEasingCurve::OutBack).valueForProgress(0.5);
    // OutBack at half time is about 1.088, so y is -30 + 32.6, rounded to 3: already past the end
    // place.
    EXPECT_EQ(panel->y(), qRound(-30 + 30 * back));
    frame(0.1);
    // OutBack overshoots past the place before settling on it.
    EXPECT_GT(panel->y(), 0);
    frame(0.1);
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
    EXPECT_DOUBLE_EQ(Tween::opacity_of(panel), 1.0);
    EXPECT_EQ(finished, 1);
    frame(0.5);
    EXPECT_EQ(finished, 1);
}

TEST_F(FrameEndTest, TweenOfAFreedTargetStopsQuietly) {
    auto* panel = new QWidget(&world.window);
    int calls = 0;
    ctx.frame_end().tween(panel)->method([&](double) { ++calls; }, 0, 1, 1.0).finished([&] { calls += 100; });
    FrameEnd::free_later(panel);
    frame(0.1);  // the delete happens at the end of this frame
    // Whether the tween stepped in the frame of the delete is left open; the count just must not
    // grow from here.
    const int after_free = calls;
    seconds(2.0);
    EXPECT_EQ(calls, after_free);
    EXPECT_LT(calls, 100);
}
