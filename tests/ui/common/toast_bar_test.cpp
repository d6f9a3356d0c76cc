// The toast bar on its own: queueing, stacking, sliding out and placement.

#include "ui/screen_fixture.h"

#include "data/palette.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPaintEvent>

#include <cmath>
#include <limits>

#include "ui/common/toast_bar.h"
#include "ui/kit/fill_parent.h"
#include "ui/kit/ui_loader.h"

namespace {

// Loads the bar from its layout into a layer that covers the window and lies above its other
// children. A failed load leaves `bar` null; a constructor cannot use ASSERT to stop, so each test
// begins by checking the pointer.
class ToastBarTest : public ScreenTest {
protected:
    ToastBarTest() {
        layer = new QWidget(&world.window);
        stretch_over_parent(layer);
        layer->show();
        layer->raise();
        bar = ctx.loader().load_as<ToastBar>(QStringLiteral("ui/common/ToastBar"), layer, QStringLiteral("test"));
        if (bar) {
            stretch_over_parent(bar);
            bar->show();
        }
        frame();
    }

    // Texts in the order of `active_panels()`, oldest first. Queued toasts are not included.
    QStringList shown_texts() const {
        QStringList texts;
        for (QWidget* panel : bar->active_panels()) texts << panel->findChild<QLabel*>()->text();
        return texts;
    }

    QWidget* layer = nullptr;
    ToastBar* bar = nullptr;
};

// What a widget repainted since it was last cleared.
class PaintRecorder : public QObject {
public:
    // Watches through an event filter, so the widget needs no subclass. Regions of several paints
    // add up until `painted` is cleared.
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        // False lets the event go on to the widget, which still paints as usual.
        return false;
    }
    QRegion painted;
};

// The repaints that the frames asked for, done now.
void paint_pending() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace

TEST_F(ToastBarTest, FiveInOneFrameShowThreeAndLetOneInForEachThatLeaves) {
    ASSERT_NE(bar, nullptr);
    // All five are raised before a frame runs. Three get a panel at once and numbers 4 and 5 wait
    // in the queue, which is checked before any time passes.
    for (int i = 1; i <= 5; ++i) bar->show_toast(QStringLiteral("消息%1").arg(i), UiStyleManager::C_SCENE_LOG_GOLD);
    EXPECT_EQ(shown_texts(), (QStringList{"消息1", "消息2", "消息3"}));
    EXPECT_EQ(bar->queued_count(), 2);
    frame();
    // Stacked top down in the order they were raised.
    const QList<QWidget*> panels = bar->active_panels();
    ASSERT_EQ(panels.size(), 3);
    EXPECT_LT(panels[0]->y(), panels[1]->y());
    EXPECT_LT(panels[1]->y(), panels[2]->y());

    seconds(3.7);
    EXPECT_EQ(shown_texts(), (QStringList{"消息1", "消息2", "消息3"}));
    seconds(0.2);  // 3.8 s after they came: the first three have left
    EXPECT_EQ(shown_texts(), (QStringList{"消息4", "消息5"}));
    EXPECT_EQ(bar->queued_count(), 0);
    // Longer than the 3.8 s a toast lives, so the two that moved up from the queue are gone too.
    seconds(4.0);
    EXPECT_EQ(bar->active_count(), 0);
    EXPECT_TRUE(bar->findChildren<QLabel*>().isEmpty());  // the panels were freed
}

TEST_F(ToastBarTest, AToastSlidesInThenFadesUpwardsBeforeItGoes) {
    ASSERT_NE(bar, nullptr);
    bar->show_toast(QStringLiteral("突破"), UiStyleManager::C_SCENE_LOG_GOLD);
    QWidget* panel = bar->active_panels().front();
    // Before the first frame the toast is fully transparent and a whole slide distance above its
    // place. Negative offsets are upwards.
    EXPECT_EQ(ToastBar::panel_opacity(panel), 0.0);
    EXPECT_EQ(ToastBar::panel_offset(panel), -ToastBar::SLIDE_DISTANCE);

    seconds(0.5);
    EXPECT_EQ(ToastBar::panel_opacity(panel), 1.0);
    EXPECT_NEAR(ToastBar::panel_offset(panel), 0.0, 1e-9);

    // With the 0.5 s above this is 3.7 s into a life of 3.8 s: the toast is fading and moving up,
    // but still counts as active.
    seconds(3.0 + 0.2);  // half way out
    const double opacity = ToastBar::panel_opacity(panel);
    EXPECT_GT(opacity, 0.0);
    EXPECT_LT(opacity, 1.0);
    EXPECT_LT(ToastBar::panel_offset(panel), 0.0);
    EXPECT_EQ(bar->active_count(), 1);
}

TEST_F(ToastBarTest, AColourThatIsNoColourShowsWhite) {
    ASSERT_NE(bar, nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::optional<Color> color;
        QColor shown;
    } cases[] = {
        {UiStyleManager::C_SCENE_LOG_GOLD, to_qcolor(UiStyleManager::C_SCENE_LOG_GOLD)},
        {std::nullopt, Qt::white},
        {Color{nan, 0.5, 0.5, 1.0}, Qt::white},
    };
    // The three cases just fill the three places of the bar, so each toast is shown at once and
    // `back()` is the newest. A fourth case would be queued, and `back()` would then return the
    // toast before it.
    for (const auto& c : cases) {
        bar->show_toast(QStringLiteral("消息"), c.color);
        QLabel* label = bar->active_panels().back()->findChild<QLabel*>();
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.shown) << c.shown.name().toStdString();
    }
}

TEST_F(ToastBarTest, TheStackBeginsBelowTheSafeArea) {
    ASSERT_NE(bar, nullptr);
    bar->show_toast(QStringLiteral("第一条"), UiStyleManager::C_SCENE_LOG_GOLD);
    frame();
    QWidget* panel = bar->active_panels().front();
    EXPECT_EQ(panel->mapTo(&world.window, QPoint(0, 0)).y(), 146);

    // The inset moves the stack by its full amount: 146 + 40 = 186. The toast is already showing,
    // so the change has to reach open panels too.
    world.platform.change_safe_area(40.0);
    frame();
    EXPECT_EQ(panel->mapTo(&world.window, QPoint(0, 0)).y(), 186);
    // Centred, as wide as its text.
    EXPECT_NEAR(panel->mapTo(&world.window, panel->rect().center()).x(), 360, 1);
    EXPECT_LT(panel->width(), 360);
}

TEST_F(ToastBarTest, ASlideDrawsTheToastOnceAndRepaintsOnlyWhereItWasAndIs) {
    ASSERT_NE(bar, nullptr);
    // The page beneath the toasts.
    auto* ground = new QWidget(&world.window);
    stretch_over_parent(ground);
    ground->show();
    ground->lower();
    PaintRecorder beneath(ground);
    // Gets the ground's own first paint done before the measuring starts.
    paint_pending();

    bar->show_toast(QStringLiteral("【突破喜讯】韩立 成功突破至 筑基！"), UiStyleManager::C_SCENE_LOG_GOLD);
    QWidget* panel = bar->active_panels().front();
    frame();
    paint_pending();
    const QRect place(ground->mapFrom(&world.window, panel->mapTo(&world.window, QPoint(0, 0))), panel->size());
    // The slide comes from above, so the allowed area reaches a slide distance upwards from the
    // panel's place, with a few pixels to spare at both ends.
    const QRect room = place.adjusted(0, -ToastBar::SLIDE_DISTANCE - 4, 0, 8);
    int frames_painted = 0;
    for (int i = 0; i < 30; ++i) {  // the slide in, then part of the hold
        beneath.painted = QRegion();
        frame();
        paint_pending();
        // Frames in the hold move nothing and may paint nothing, so they are skipped.
        if (beneath.painted.isEmpty()) continue;
        ++frames_painted;
        const QRect step = beneath.painted.boundingRect();
        EXPECT_TRUE(room.contains(step)) << i;
        // One step of the slide, never the whole room it slides through.
        EXPECT_LT(step.height(), place.height() + 12) << i;
    }
    // Guards the checks in the loop, which would pass unseen if no frame had painted at all.
    EXPECT_GT(frames_painted, 10);
    EXPECT_NEAR(ToastBar::panel_offset(panel), 0.0, 1e-9);
    // The offset changed over many frames, yet the content was rendered a single time. Only the
    // new text below raises the count to 2.
    EXPECT_EQ(ToastBar::panel_renders(panel), 1);

    // A change to what the toast shows draws it anew.
    panel->findChild<QLabel*>()->setText(QStringLiteral("【突破喜讯】韩立 成功突破至 金丹！"));
    frame();
    paint_pending();
    EXPECT_EQ(ToastBar::panel_renders(panel), 2);
}
