#include "ui/screen_fixture.h"

#include "viewmodel/sect_sand_box_view_model.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWindow>

#include <string>
#include <utility>
#include <vector>

#include "ui/sect/sect_sand_box_panel.h"
#include "ui/sect/sect_tab_root.h"

namespace {

using Opened = std::vector<std::pair<std::string, std::string>>;

class SectMapTest : public ScreenTest {
protected:
    void SetUp() override {
        page = SectTabRoot::create(ctx, &world.window);
        ASSERT_NE(page, nullptr);
        page->setGeometry(0, 0, 720, 1280);
        page->show();
        page->raise();
        panel = page->map_panel();
        ASSERT_NE(panel, nullptr);
        vp = panel->viewport();
        ASSERT_NE(vp, nullptr);
        opened_conn = world.services.SectSandBoxViewModel->request_open_building.connect(
            [this](std::string target, std::string id) { opened.emplace_back(std::move(target), std::move(id)); });
        // Real tick counters are far from 0 once the game runs.
        world.fake.ticks.advance(100000);
        frame();
    }

    // The window position of a map point at the present scale.
    QPointF at_map(double x, double y) const { return panel->map_position() + QPointF(x, y) * panel->current_scale(); }

    void mouse(QEvent::Type type, QPointF pos, Qt::MouseButtons held,
               Qt::MouseEventSource source = Qt::MouseEventNotSynthesized) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const QPointF global = QPointF(vp->mapToGlobal(QPoint(0, 0))) + pos;
        QMouseEvent ev(type, pos, pos, global, button, held, Qt::NoModifier, source);
        QCoreApplication::sendEvent(vp, &ev);
    }
    void press(QPointF p, Qt::MouseEventSource s = Qt::MouseEventNotSynthesized) {
        mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, s);
    }
    void drag(QPointF p) { mouse(QEvent::MouseMove, p, Qt::LeftButton); }
    void release(QPointF p, Qt::MouseEventSource s = Qt::MouseEventNotSynthesized) {
        mouse(QEvent::MouseButtonRelease, p, Qt::NoButton, s);
    }
    void tap(QPointF p) {
        press(p);
        release(p);
    }
    QTest::QTouchEventWidgetSequence touch() { return QTest::touchEvent(vp, device); }

    SectTabRoot* page = nullptr;
    SectSandBoxPanel* panel = nullptr;
    QWidget* vp = nullptr;
    Opened opened;
    ScopedConnection opened_conn;
    static inline QPointingDevice* device = QTest::createTouchDevice();
};

TEST_F(SectMapTest, FitCoversTheWindowCentredAndTheViewIsSaved) {
    EXPECT_TRUE(panel->is_ready());
    EXPECT_EQ(panel->map_size(), QSizeF(2048, 2048));
    // 1280 / 2048 covers both axes; x overflows and is centred.
    EXPECT_DOUBLE_EQ(panel->min_scale(), 0.625);
    EXPECT_DOUBLE_EQ(panel->current_scale(), 0.625);
    EXPECT_EQ(panel->map_position(), QPointF(-280, 0));
    save_screenshot(page, "sect_page");
}

TEST_F(SectMapTest, TapsOpenTheFirstBuildingWhoseRectangleHoldsThem) {
    struct Case {
        double x, y;
        const char* target;
        const char* id;
    };
    const std::vector<Case> cases{
        {1024, 600, "sect", "main_hall"},
        {1590, 450, "sutra", "sutra_pavilion"},
        // The task hall's and the alchemy hall's rectangles overlap: the earlier row wins.
        {1400, 1600, "task", "task_hall"},
        // The mine's right edge is the pavilion's left edge: the line is the pavilion's.
        {1425, 1100, "warehouse", "warehouse"},
        {1424.5, 1100, "mine", "mine"},
    };
    for (const Case& c : cases) {
        opened.clear();
        world.fake.ticks.advance(1000);
        tap(at_map(c.x, c.y));
        EXPECT_EQ(opened, (Opened{{c.target, c.id}})) << c.x << "," << c.y;
    }
    opened.clear();
    world.fake.ticks.advance(1000);
    tap(at_map(1000, 2040));  // open ground
    EXPECT_TRUE(opened.empty());

    // Panned to the left edge, the residence comes into view: taps are
    // tested in map positions.
    press(QPointF(100, 600));
    drag(QPointF(500, 600));
    release(QPointF(500, 600));
    ASSERT_EQ(panel->map_position(), QPointF(0, 0));
    world.fake.ticks.advance(1000);
    tap(QPointF(310 * 0.625, 1550 * 0.625));
    EXPECT_EQ(opened, (Opened{{"residence", "residence"}}));
}

TEST_F(SectMapTest, APressBecomesAPanBeyondTheThresholdAndFollowsTheWholeMove) {
    const QPointF start = at_map(1024, 600);
    press(start);
    drag(start + QPointF(8, 0));
    EXPECT_EQ(panel->map_position(), QPointF(-280, 0));
    release(start + QPointF(8, 0));
    EXPECT_EQ(opened.size(), 1u) << "8 units is still a tap";

    world.fake.ticks.advance(1000);
    press(start);
    drag(start + QPointF(9, 0));
    EXPECT_EQ(panel->map_position(), QPointF(-271, 0));
    // Vertically the picture exactly fills the window and stays put; to the
    // right the pan stops where the picture's left edge meets the window's.
    drag(start + QPointF(300, 300));
    EXPECT_EQ(panel->map_position(), QPointF(0, 0));
    drag(start + QPointF(-350, 0));
    EXPECT_EQ(panel->map_position(), QPointF(720 - 1280, 0));
    release(start + QPointF(-350, 0));
    EXPECT_EQ(opened.size(), 1u) << "a pan opens nothing";
}

TEST_F(SectMapTest, DoubleTapTogglesTheZoomAndOpensOnlyOnTheFirstTap) {
    const QPointF p = at_map(1024, 600);
    const QPointF map_point(1024, 600);
    tap(p);
    world.fake.ticks.advance(200);
    tap(p + QPointF(30, 0));
    EXPECT_EQ(opened, (Opened{{"sect", "main_hall"}}));
    EXPECT_DOUBLE_EQ(panel->current_scale(), 2.0);
    // The map point under the tap stays under it.
    const QPointF under = panel->window_to_map(p + QPointF(30, 0));
    EXPECT_NEAR(under.x(), map_point.x() + 30 / 0.625, 1e-6);
    EXPECT_NEAR(under.y(), map_point.y(), 1e-6);

    // A third quick tap is a first tap again.
    world.fake.ticks.advance(100);
    tap(p);
    EXPECT_EQ(opened.size(), 2u);
    world.fake.ticks.advance(100);
    tap(p);
    EXPECT_DOUBLE_EQ(panel->current_scale(), 0.625) << "from above 1.1 x fit it returns to the fit";

    // Too slow or too far: two first taps.
    world.fake.ticks.advance(1000);
    tap(p);
    world.fake.ticks.advance(300);
    tap(p);
    world.fake.ticks.advance(1000);
    tap(p);
    world.fake.ticks.advance(10);
    tap(p + QPointF(0, 50));
    EXPECT_DOUBLE_EQ(panel->current_scale(), 0.625);
}

TEST_F(SectMapTest, PinchScalesAroundItsMidpointWithinTheLimits) {
    // Qt's touch ids are arbitrary; the panel numbers points by press order.
    const QPoint a(260, 640), b(460, 640);
    touch().press(17, a).press(42, b);
    EXPECT_TRUE(panel->is_pinching());
    touch().move(17, QPoint(160, 640)).move(42, QPoint(560, 640));
    EXPECT_DOUBLE_EQ(panel->current_scale(), 1.25);
    const QPointF centre_map = panel->window_to_map(QPointF(360, 640));
    EXPECT_NEAR(centre_map.x(), (360 + 280) / 0.625, 1e-6);
    touch().move(17, QPoint(0, 400)).move(42, QPoint(720, 1100));
    EXPECT_DOUBLE_EQ(panel->current_scale(), 3.0);
    touch().move(17, QPoint(350, 640)).move(42, QPoint(351, 640));
    EXPECT_DOUBLE_EQ(panel->current_scale(), 0.625);
    // At the fit the picture still covers the window.
    EXPECT_LE(panel->map_position().x(), 0.0);
    EXPECT_GE(panel->map_position().x() + 2048 * 0.625, 720.0);
    EXPECT_EQ(panel->map_position().y(), 0.0);

    // Lifting one finger neither ends the pinch nor starts a pan.
    touch().release(17, QPoint(350, 640)).stationary(42);
    const QPointF held = panel->map_position();
    touch().move(42, QPoint(100, 300));
    EXPECT_EQ(panel->map_position(), held);
    EXPECT_TRUE(panel->is_pinching());
    touch().release(42, QPoint(100, 300));
    EXPECT_FALSE(panel->is_pinching());
    EXPECT_TRUE(opened.empty()) << "the last lift of a pinch is no tap";
}

TEST_F(SectMapTest, AFingerPutDownAgainContinuesThePinchFromItsStart) {
    touch().press(5, QPoint(200, 600)).press(9, QPoint(400, 600));
    touch().release(5, QPoint(200, 600)).stationary(9);
    // The new finger pairs with the one still down: 400 apart from 200 is x2.
    touch().stationary(9).press(11, QPoint(0, 600));
    touch().stationary(9).move(11, QPoint(0, 600));
    EXPECT_DOUBLE_EQ(panel->current_scale(), 1.25);
}

TEST_F(SectMapTest, PinchFromOnePointDoesNotZoom) {
    touch().press(3, QPoint(300, 600)).press(4, QPoint(300, 600));
    touch().move(3, QPoint(100, 600)).move(4, QPoint(500, 600));
    EXPECT_DOUBLE_EQ(panel->current_scale(), 0.625);
}

TEST_F(SectMapTest, ATouchAlsoReportedAsAMouseIsOneTap) {
    const QPoint p = at_map(1024, 600).toPoint();
    // Touch first, then the platform's mouse copy.
    touch().press(77, p);
    press(p, Qt::MouseEventSynthesizedBySystem);
    EXPECT_EQ(panel->touch_point_count(), 1);
    touch().release(77, p);
    release(p, Qt::MouseEventSynthesizedBySystem);
    EXPECT_EQ(opened.size(), 1u);

    // Mouse copy first, then the touch.
    world.fake.ticks.advance(1000);
    press(p, Qt::MouseEventSynthesizedBySystem);
    touch().press(78, p);
    EXPECT_FALSE(panel->is_pinching());
    release(p, Qt::MouseEventSynthesizedBySystem);
    touch().release(78, p);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(panel->touch_point_count(), 0);
}

TEST_F(SectMapTest, AReleaseOutsideTheMapEndsTheGestureWithoutATap) {
    // The page lies below a strip of the window, as under the status bar.
    page->setGeometry(0, 200, 720, 1080);
    frame();
    QWindow* window = world.window.windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint on_map = vp->mapTo(&world.window, at_map(1024, 600).toPoint());
    QTest::mousePress(window, Qt::LeftButton, {}, on_map);
    ASSERT_EQ(panel->touch_point_count(), 1);
    QTest::mouseMove(window, on_map + QPoint(0, -100));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(on_map.x(), 50));
    EXPECT_EQ(panel->touch_point_count(), 0);
    EXPECT_FALSE(panel->is_dragging());
    EXPECT_TRUE(opened.empty());

    // The next press starts afresh: it is a tap, not the tail of an old pan.
    const QPointF before = panel->map_position();
    world.fake.ticks.advance(1000);
    tap(at_map(1024, 600));
    EXPECT_EQ(panel->map_position(), before);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(SectMapTest, CancelAndHidingForgetEveryPoint) {
    touch().press(21, QPoint(200, 600)).press(22, QPoint(400, 600));
    ASSERT_TRUE(panel->is_pinching());
    QTouchEvent cancel(QEvent::TouchCancel, device);
    QCoreApplication::sendEvent(vp, &cancel);
    EXPECT_EQ(panel->touch_point_count(), 0);
    EXPECT_FALSE(panel->is_pinching());

    press(QPointF(300, 600));
    page->hide();
    EXPECT_EQ(panel->touch_point_count(), 0);
    page->show();
    const double scale = panel->current_scale();
    world.fake.ticks.advance(1000);
    tap(at_map(1024, 600));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_DOUBLE_EQ(panel->current_scale(), scale);
}

TEST_F(SectMapTest, NothingIsTakenBeforeTheFit) {
    SectSandBoxPanel* fresh = SectSandBoxPanel::create(ctx, &world.window);
    ASSERT_NE(fresh, nullptr);
    fresh->setGeometry(0, 0, 720, 1280);
    fresh->show();
    QWidget* fresh_vp = fresh->viewport();
    QMouseEvent ev(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10),
                   QPointF(fresh_vp->mapToGlobal(QPoint(10, 10))), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fresh_vp, &ev);
    EXPECT_EQ(fresh->touch_point_count(), 0);
    EXPECT_FALSE(fresh->is_ready());
    frame();
    EXPECT_TRUE(fresh->is_ready());
}

// The map on a 1080p monitor: shown through the scaled view, the player's
// drag, double-click and pinch arrive at the view's own points and must move
// the map as far in canvas pixels as at factor 1.
class SectMapThroughTheViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(world.shown.view(), nullptr);
        page = SectTabRoot::create(world.ctx, &world.window);
        ASSERT_NE(page, nullptr);
        page->setGeometry(0, 0, 720, 1280);
        page->show();
        panel = page->map_panel();
        ASSERT_NE(panel, nullptr);
        world.fake.ticks.advance(100000);
        world.frame();
        ASSERT_TRUE(panel->is_ready());
    }
    QPoint device(QPointF canvas_point) const { return world.device_point(canvas_point.toPoint()); }

    ScreenWorld world{0.84};
    SectTabRoot* page = nullptr;
    SectSandBoxPanel* panel = nullptr;
    static inline QPointingDevice* touch_device = QTest::createTouchDevice();
};

TEST_F(SectMapThroughTheViewTest, DragDoubleClickAndPinchMoveTheMapAsAtFactorOne) {
    QWindow* w = world.device();
    // A drag of 200 canvas pixels to the right, in steps.
    const QPointF start = panel->map_position();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, device(QPointF(200, 600)));
    for (int i = 1; i <= 10; ++i) QTest::mouseMove(w, device(QPointF(200 + 20 * i, 600)));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, device(QPointF(400, 600)));
    EXPECT_NEAR(panel->map_position().x() - start.x(), 200, 2.5);

    // A double-click zooms in around the point under it.
    world.fake.ticks.advance(1000);
    const QPointF at(360, 640);
    const QPointF map_point = panel->window_to_map(at);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, device(at));
    world.fake.ticks.advance(150);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, device(at));
    EXPECT_DOUBLE_EQ(panel->current_scale(), 2.0);
    const QPointF still = panel->window_to_map(at);
    EXPECT_NEAR(still.x(), map_point.x(), 2.0);
    EXPECT_NEAR(still.y(), map_point.y(), 2.0);
    world.fake.ticks.advance(150);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, device(at));
    world.fake.ticks.advance(150);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, device(at));
    EXPECT_DOUBLE_EQ(panel->current_scale(), panel->min_scale());

    // Two fingers 200 canvas pixels apart spread to 400: twice the scale.
    world.fake.ticks.advance(1000);
    const double before = panel->current_scale();
    QTest::touchEvent(w, touch_device).press(1, device(QPointF(260, 640))).press(2, device(QPointF(460, 640)));
    ASSERT_TRUE(panel->is_pinching());
    QTest::touchEvent(w, touch_device).move(1, device(QPointF(160, 640))).move(2, device(QPointF(560, 640)));
    EXPECT_NEAR(panel->current_scale(), before * 2.0, before * 0.02);
    QTest::touchEvent(w, touch_device).release(1, device(QPointF(160, 640))).release(2, device(QPointF(560, 640)));
    EXPECT_FALSE(panel->is_pinching());
}

}  // namespace
