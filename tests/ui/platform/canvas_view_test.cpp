// The canvas below factor 1: shown whole through the scaled view, every
// press, key, wheel and touch landing on the control drawn under it, the
// windows the canvas opens (drop-down lists, tips) scaled in place over it,
// and the sizes the screens read given in canvas pixels.
#include "ui/screen_fixture.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/kit/canvas_tool_tip.h"
#include "ui/picture_compare.h"

namespace {

TEST(CanvasFit, QtScalesFromOneUpAndTheViewBelow) {
    struct Case {
        double factor, qt_scale, view_scale;
    };
    const Case cases[] = {
        {0.5, 1.0, 0.5}, {0.62, 1.0, 0.62}, {0.84, 1.0, 0.84}, {0.93, 1.0, 0.93}, {0.999, 1.0, 0.999},
        {1.0, 1.0, 1.0}, {1.25, 1.25, 1.0}, {1.5, 1.5, 1.0},    {2.0, 2.0, 1.0},
        // Nothing sensible: Qt's own size.
        {0.0, 1.0, 1.0}, {-0.84, 1.0, 1.0}, {std::numeric_limits<double>::quiet_NaN(), 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        const CanvasFit fit = split_canvas_fit(c.factor);
        EXPECT_DOUBLE_EQ(fit.qt_scale, c.qt_scale);
        EXPECT_DOUBLE_EQ(fit.view_scale, c.view_scale);
    }
}

// A bare 720 × 1280 canvas with a button in two corners, shown through a
// view of the given scale.
struct BareCanvas {
    explicit BareCanvas(double scale) {
        canvas.setFixedSize(720, 1280);
        top_left->setGeometry(0, 0, 120, 60);
        bottom_right->setGeometry(600, 1220, 120, 60);
        view = std::make_unique<CanvasView>(canvas, scale);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    QWidget canvas;
    QPushButton* top_left = new QPushButton(QStringLiteral("左上"), &canvas);
    QPushButton* bottom_right = new QPushButton(QStringLiteral("右下"), &canvas);
    std::unique_ptr<CanvasView> view;

    void click(QPoint canvas_point) {
        QTest::mouseClick(view->windowHandle(), Qt::LeftButton, Qt::NoModifier, view->to_view(canvas_point));
    }
};

TEST(CanvasView, EveryFactorShowsTheWholeCanvasAndPressesLandOnWhatIsDrawnThere) {
    for (double scale : {0.5, 0.62, 0.84, 0.93, 0.99}) {
        SCOPED_TRACE(scale);
        BareCanvas b(scale);
        const QSize size(int(std::lround(720 * scale)), int(std::lround(1280 * scale)));
        EXPECT_EQ(b.view->size(), size);
        EXPECT_EQ(b.view->to_view(QPointF(720, 1280)), QPoint(size.width(), size.height()));
        // No scroll bar, no frame: the viewport is the whole view.
        EXPECT_EQ(b.view->viewport()->geometry(), QRect(QPoint(0, 0), size));
        int pressed_tl = 0, pressed_br = 0;
        QObject::connect(b.top_left, &QPushButton::clicked, [&] { ++pressed_tl; });
        QObject::connect(b.bottom_right, &QPushButton::clicked, [&] { ++pressed_br; });
        // The corners themselves, one pixel in, and the middles.
        b.click(QPoint(3, 3));
        b.click(QPoint(60, 30));
        b.click(QPoint(716, 1276));
        b.click(QPoint(660, 1250));
        EXPECT_EQ(pressed_tl, 2);
        EXPECT_EQ(pressed_br, 2);
        // Just outside a button: nothing.
        b.click(QPoint(130, 70));
        b.click(QPoint(590, 1210));
        EXPECT_EQ(pressed_tl + pressed_br, 4);
    }
}

TEST(CanvasView, TheCanvasStaysItsOwnersWhenTheViewGoes) {
    auto canvas = std::make_unique<QWidget>();
    QPointer<QWidget> guard(canvas.get());
    canvas->setFixedSize(720, 1280);
    {
        CanvasView view(*canvas, 0.84);
        view.show();
        EXPECT_EQ(canvas->graphicsProxyWidget(), view.proxy());
    }
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(canvas->graphicsProxyWidget(), nullptr);
    EXPECT_FALSE(canvas->isVisible()) << "given back hidden, not as a window of its own";
    canvas.reset();
    EXPECT_TRUE(guard.isNull());
}

TEST(CanvasView, AWidgetWithAShadowPaintsAsAtFactorOneAlsoWhereAParentCutsIt) {
    // Cards with a drop shadow in a list whose edge cuts them.
    for (double scale : {0.62, 0.84}) {
        SCOPED_TRACE(scale);
        QWidget canvas;
        canvas.setFixedSize(720, 1280);
        canvas.setAutoFillBackground(true);
        canvas.setPalette(QPalette(QColor(20, 30, 50)));
        auto* list = new QScrollArea(&canvas);
        list->setGeometry(40, 300, 640, 400);
        list->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        content->setFixedSize(620, 1200);
        auto* box = new QVBoxLayout(content);
        for (int i = 0; i < 8; ++i) {
            auto* card = new QLabel(QStringLiteral("弟子 %1").arg(i), content);
            card->setAutoFillBackground(true);
            card->setPalette(QPalette(QColor(200, 170, 80)));
            card->setFixedHeight(130);
            auto* shadow = new QGraphicsDropShadowEffect(card);
            shadow->setBlurRadius(16);
            shadow->setOffset(0, 6);
            card->setGraphicsEffect(shadow);
            box->addWidget(card);
        }
        list->setWidget(content);
        CanvasView view(canvas, scale);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Scrolled once shown, and a part of the canvas round the list
        // painted again (as a page's refresh does): Qt's proxy set the
        // shadow's clip off by that part's corner.
        list->verticalScrollBar()->setValue(70);
        canvas.update(QRect(20, 250, 700, 700));
        QCoreApplication::processEvents();
        const PictureDifference d = scaled_picture_difference(canvas.grab().toImage(), view.grab().toImage());
        EXPECT_LE(d.mean, 0.015);
        EXPECT_LE(d.worst_block, 0.08);
    }
}

TEST(CanvasView, WhatChangedOnTheCanvasShowsAsAWholeRepaintWouldShowIt) {
    // A canvas of fine detail, so that a part drawn again from stale
    // neighbours (or not at all) shows; two labels far apart change in one
    // frame, and a third part changes in the next.
    for (double scale : {0.62, 0.84}) {
        SCOPED_TRACE(scale);
        QWidget canvas;
        canvas.setFixedSize(720, 1280);
        QImage stripes(720, 1280, QImage::Format_RGB32);
        for (int y = 0; y < stripes.height(); ++y) {
            for (int x = 0; x < stripes.width(); ++x) stripes.setPixel(x, y, (x + y) % 3 ? 0xff203050 : 0xffe0c070);
        }
        QPalette stripes_palette;
        stripes_palette.setBrush(QPalette::Window, QBrush(stripes));
        canvas.setPalette(stripes_palette);
        canvas.setAutoFillBackground(true);
        QLabel* labels[3];
        const QRect places[3] = {{37, 41, 201, 53}, {413, 1103, 187, 61}, {301, 601, 97, 33}};
        for (int i = 0; i < 3; ++i) {
            labels[i] = new QLabel(QStringLiteral("旧 %1").arg(i), &canvas);
            labels[i]->setGeometry(places[i]);
            labels[i]->setAutoFillBackground(true);
            labels[i]->setPalette(QPalette(QColor(90, 40, 40)));
        }
        CanvasView view(canvas, scale);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();

        // What the window shows once the scene and the view have handled
        // the changes (each takes a turn of the event loop).
        const auto shown = [&view] {
            for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
            return view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        // Drawn whole, the same picture; where the view repaints only a
        // part, Qt's scaling may round a column a level the other way.
        const auto off_whole = [&view](const QImage& got) {
            const QImage want = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (got.size() != want.size()) return 255;
            int worst = 0;
            for (int y = 0; y < got.height(); ++y) {
                for (int x = 0; x < got.width(); ++x) {
                    const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
                }
            }
            return worst;
        };
        labels[0]->setText(QStringLiteral("新的文字"));
        labels[1]->setPalette(QPalette(QColor(30, 140, 60)));
        EXPECT_LE(off_whole(shown()), 1) << "after two parts changed";
        labels[2]->move(311, 611);
        EXPECT_LE(off_whole(shown()), 1) << "after a label moved";
    }
}

TEST(CanvasView, ADropDownListOpensScaledOverItsControlAndItsPickCounts) {
    QWidget canvas;
    canvas.setFixedSize(720, 1280);
    auto* combo = new QComboBox(&canvas);
    combo->addItems({QStringLiteral("关闭自动存档"), QStringLiteral("每 50 年自动存档"), QStringLiteral("每 100 年自动存档")});
    combo->setGeometry(300, 900, 300, 48);
    CanvasView view(canvas, 0.84);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QTest::mouseClick(view.windowHandle(), Qt::LeftButton, Qt::NoModifier, view.to_view(QPointF(450, 924)));
    QCoreApplication::processEvents();
    QWidget* list = combo->view() ? combo->view()->window() : nullptr;
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    // Not a window of its own beside the canvas: a proxy in the view's scene.
    QGraphicsProxyWidget* list_proxy = list->graphicsProxyWidget();
    ASSERT_NE(list_proxy, nullptr);
    EXPECT_EQ(list_proxy->scene(), view.scene());
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w != &view && !w->graphicsProxyWidget()) ADD_FAILURE() << "a window beside the view";
    }
    // Over its control, in the canvas, and drawn at the view's scale.
    const QRectF placed = list_proxy->sceneBoundingRect();
    EXPECT_TRUE(QRectF(0, 0, 720, 1280).contains(placed));
    EXPECT_TRUE(placed.intersects(QRectF(300, 900, 300, 48)) || std::abs(placed.top() - 948) < 4);
    EXPECT_NEAR(placed.left(), 300, 2);
    EXPECT_NEAR(view.mapFromScene(placed).boundingRect().width(), placed.width() * 0.84, 2);

    // Picking the second row changes the value.
    QAbstractItemView* rows = combo->view();
    const QRect row = rows->visualRect(combo->model()->index(1, 0));
    const QPointF row_in_scene = list_proxy->mapToScene(QPointF(rows->viewport()->mapTo(list, row.center())));
    QTest::mouseClick(view.windowHandle(), Qt::LeftButton, Qt::NoModifier, view.mapFromScene(row_in_scene));
    QCoreApplication::processEvents();
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_FALSE(list->isVisible());
}

TEST(CanvasView, TheWheelScrollsTheListUnderThePointer) {
    QWidget canvas;
    canvas.setFixedSize(720, 1280);
    auto* list = new QScrollArea(&canvas);
    list->setGeometry(0, 200, 720, 600);
    auto* content = new QWidget;
    content->setFixedSize(700, 3000);
    list->setWidget(content);
    CanvasView view(canvas, 0.84);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QPoint at = view.to_view(QPointF(360, 500));
    QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
}

TEST(CanvasHost, TheWindowOpensInsideTheAvailableAreaAndAViewShrinksForItsFrame) {
    QWidget canvas;
    canvas.setFixedSize(720, 1280);
    CanvasHost host(canvas, 0.84);
    ASSERT_NE(host.view(), nullptr);
    const QRect desktop(0, 0, 1920, 1080);
    host.fit_into(desktop, QMargins());
    // Without a frame the fit the app was given stands, at the area's top
    // left.
    EXPECT_DOUBLE_EQ(host.view_scale(), 0.84);
    EXPECT_EQ(host.window().pos(), QPoint(0, 0));
    // A 37-pixel title bar and 1-pixel edges: 1042 / 1280, floored.
    host.fit_into(desktop, QMargins(1, 37, 1, 1));
    EXPECT_DOUBLE_EQ(host.view_scale(), 0.81);
    const QSize size = host.window().size();
    EXPECT_EQ(size, QSize(583, 1037));
    EXPECT_LE(size.height() + 38, desktop.height());
    EXPECT_EQ(host.window().pos(), QPoint(0, 0));
    // On a desktop with a panel the frame's top left is the area's.
    host.fit_into(QRect(0, 27, 1920, 1053), QMargins(1, 37, 1, 1));
    EXPECT_EQ(host.window().pos(), QPoint(0, 27));
    // A frame that shrinks again leaves the window as it is.
    host.fit_into(desktop, QMargins(0, 20, 0, 0));
    EXPECT_DOUBLE_EQ(host.view_scale(), 0.81);
    // A scale that never fitted the area (chosen by hand) is kept.
    host.fit_into(QRect(0, 0, 800, 800), QMargins(2, 2, 2, 2));
    EXPECT_DOUBLE_EQ(host.view_scale(), 0.81);

    // At factor 1 and above the window is the canvas; it is only placed.
    QWidget direct_canvas;
    direct_canvas.setFixedSize(720, 1280);
    CanvasHost direct(direct_canvas, 1.0);
    EXPECT_EQ(direct.view(), nullptr);
    EXPECT_EQ(&direct.window(), &direct_canvas);
    direct.fit_into(QRect(10, 20, 1000, 1400), QMargins(0, 30, 0, 0));
    EXPECT_EQ(direct_canvas.pos(), QPoint(10, 20));
    EXPECT_EQ(direct_canvas.size(), QSize(720, 1280));
}

// The game's own window, screen context and back action through a view.
class GameCanvasViewTest : public ::testing::Test {
protected:
    ScreenWorld world{0.84};
    ScopedWarningCapture warnings;
};

TEST_F(GameCanvasViewTest, TheBackKeyReachesTheGameThroughTheView) {
    CanvasView* view = world.shown.view();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    world.platform.quit_on_back_on = true;
    QTest::keyClick(view->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(world.platform.quit_count, 1);
}

TEST_F(GameCanvasViewTest, TipsShowInsideTheCanvasNotAsWindowsOfTheirOwn) {
    auto* label = new QLabel(QStringLiteral("体质：凡胎"), &world.window);
    label->setGeometry(560, 1200, 150, 40);
    label->setToolTip(QStringLiteral("凡胎：资质平平，无特殊加成。修炼速度与常人无异。"));
    label->show();
    const QPoint at(70, 20);
    QHelpEvent help(QEvent::ToolTip, at, label->mapToGlobal(at));
    QCoreApplication::sendEvent(label, &help);
    QWidget* tip = world.ctx.tool_tip().shown_tip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->parentWidget(), &world.window);
    EXPECT_FALSE(QToolTip::isVisible());
    // Near the pointer, kept inside the canvas though the label is in its
    // bottom-right corner.
    EXPECT_TRUE(QRect(0, 0, 720, 1280).contains(tip->geometry())) << tip->geometry().x() << "," << tip->geometry().y();
    const QLabel* text = tip->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), label->toolTip());
    save_screenshot(&world.window, "canvas_tool_tip");
    // A press anywhere takes it away.
    QTest::mouseClick(world.device(), Qt::LeftButton, Qt::NoModifier, world.device_point(QPoint(100, 100)));
    EXPECT_EQ(world.ctx.tool_tip().shown_tip(), nullptr);
}

TEST(QtScreenPlatformInCanvasPixels, TheScreenIsMeasuredInCanvasPixelsOfTheView) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QSize available = screen->availableGeometry().size();
    QWidget top;
    for (double scale : {1.0, 0.84, 0.62}) {
        SCOPED_TRACE(scale);
        QtScreenPlatform platform(&top, scale);
        EXPECT_DOUBLE_EQ(platform.visible_screen_height(), available.height() / scale);
        EXPECT_DOUBLE_EQ(platform.visible_screen_width(), available.width() / scale);
    }
}

}  // namespace

TEST(CanvasView, AVeilThatGoesWhileAListScrollsLeavesNothingOfItBehind) {
    // A popup's veil over the whole canvas goes, and a scrolling list (the
    // log following its end) scrolls several times before the view draws
    // again: everything the veil covered shows as the canvas paints it, also
    // outside the list.
    QWidget canvas;
    canvas.setFixedSize(720, 1280);
    canvas.setAutoFillBackground(true);
    canvas.setPalette(QPalette(QColor(200, 180, 120)));
    auto* list = new QPlainTextEdit(&canvas);
    list->setGeometry(20, 600, 680, 480);
    for (int n = 0; n < 200; ++n) list->appendPlainText(QStringLiteral("第 %1 行").arg(n));
    list->verticalScrollBar()->setValue(0);
    auto* nav = new QPushButton(QStringLiteral("宗门"), &canvas);
    nav->setGeometry(10, 1190, 160, 80);
    auto* veil = new QLabel(&canvas);
    veil->setGeometry(canvas.rect());
    veil->setAutoFillBackground(true);
    veil->setPalette(QPalette(QColor(0, 0, 0, 160)));
    CanvasView view(canvas, 0.84);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto settle = [] {
        for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
    };
    settle();
    veil->hide();
    // What the veil leaves is handed to the view's cache before the list
    // scrolls, as a frame's end of deferred deletions can hand it.
    QCoreApplication::sendPostedEvents(&canvas, QEvent::UpdateRequest);
    for (int step = 1; step <= 12; ++step) list->verticalScrollBar()->setValue(step);
    settle();
    // The view's picture first: a grab of the canvas repaints all of it.
    const QImage shown = view.grab().toImage();
    const PictureDifference d = scaled_picture_difference(canvas.grab().toImage(), shown);
    EXPECT_LE(d.worst_block, 0.08) << d.mean;
}
