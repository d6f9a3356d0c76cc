// The popup layer, the mask, the screen host and the back action.
#include "ui/screen_fixture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ui/kit/back_dispatcher.h"
#include "ui/kit/find_control.h"
#include "ui/kit/full_mask.h"
#include "ui/kit/popup_layer.h"
#include "ui/kit/popup_window.h"
#include "ui/ui_helper.h"

namespace {

// A screen with a button under a full-window popup layer.
class LayerScreen : public QWidget, public BackHandler {
public:
    // The button is made before the layer. Later siblings lie on top in Qt, so the layer covers
    // the button whenever it is visible, which the press tests depend on.
    LayerScreen(UiContext& ctx, QWidget* parent) : QWidget(parent) {
        setObjectName("MainUI");
        button = new QPushButton("page", this);
        button->setGeometry(300, 600, 120, 60);
        layer = new PopupLayer(ctx, this);
        layer->setObjectName("Layer_PopupTop");
        layer->setGeometry(0, 0, 720, 1280);
    }
    void handle_back() override { ++backs; }
    QPushButton* button;
    PopupLayer* layer;
    int backs = 0;
};

// A press at a window position, hit-tested as a real one would be.
void press_window_at(QWidget& window, QPoint pos) {
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
}

}  // namespace

class KitScreenTest : public ScreenTest {
protected:
    // Registers the factory and then switches at once, so current() is already a LayerScreen when
    // a test body starts and built stands at 1.
    KitScreenTest() {
        world.host().register_screen("ui/test/Layer", [this](UiContext& c, QWidget* parent) {
            ++built;
            return new LayerScreen(c, parent);
        });
        world.host().change_screen_now("ui/test/Layer");
    }
    // The cast is unchecked and holds only while the current screen came from the factory above.
    // Ask again after a screen change, since the old screen is freed.
    LayerScreen* screen() { return static_cast<LayerScreen*>(world.host().current()); }
    int built = 0;
};

TEST_F(KitScreenTest, EmptyLayerLetsPressesThroughAndAPopupStopsThem) {
    QSignalSpy pressed(screen()->button, &QPushButton::clicked);
    EXPECT_TRUE(screen()->layer->isHidden());
    // The centre of the button, which spans 300 to 420 across and 600 to 660 down.
    press_window_at(world.window, QPoint(360, 630));
    EXPECT_EQ(pressed.count(), 1);

    auto* popup = new QWidget;
    // Kept well away from the button: the press that follows is stopped by the layer, not by the
    // popup's own area.
    popup->setGeometry(10, 10, 100, 100);
    screen()->layer->add_popup(popup);
    EXPECT_TRUE(screen()->layer->isVisible());
    press_window_at(world.window, QPoint(360, 630));
    EXPECT_EQ(pressed.count(), 1);

    screen()->layer->free_all();
    frame();
    EXPECT_TRUE(screen()->layer->popups().isEmpty());
    EXPECT_TRUE(screen()->layer->isHidden());
    press_window_at(world.window, QPoint(360, 630));
    EXPECT_EQ(pressed.count(), 2);
}

TEST_F(KitScreenTest, PopupsKeepOpeningOrderAndTheTopIsTheLastInTheTree) {
    PopupLayer* layer = screen()->layer;
    auto* a = new QWidget;
    auto* b = new QWidget;
    layer->add_popup(a);
    // A widget parented to the layer directly is a popup too.
    b->setParent(layer);
    // setParent leaves a widget hidden, so it needs an explicit show().
    b->show();
    EXPECT_EQ(layer->popups(), (QList<QWidget*>{a, b}));
    EXPECT_EQ(layer->top_popup(), b);
    FrameEnd::free_later(b);
    // b still exists until the end of the frame, but a popup waiting to be freed no longer counts
    // as the top.
    EXPECT_EQ(layer->top_popup(), a);
    frame();
    EXPECT_EQ(layer->popups(), QList<QWidget*>{a});
    EXPECT_TRUE(layer->isVisible());
    delete a;
    // A direct delete hides the layer at once, with no frame in between.
    EXPECT_TRUE(layer->isHidden());
    EXPECT_EQ(layer->top_popup(), nullptr);
}

TEST_F(KitScreenTest, MaskTakesEveryPressAndCoversItsParent) {
    // A popup that would act on a press reaching it; a plain child lets the
    // press through to it, the mask does not.
    struct Catcher : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    };
    auto* popup = new Catcher;
    screen()->layer->add_popup(popup);
    popup->setGeometry(0, 0, 720, 1280);
    auto* plain = new QWidget(popup);
    plain->setGeometry(0, 0, 100, 100);
    plain->show();
    press_window_at(world.window, QPoint(50, 50));
    EXPECT_EQ(popup->presses, 1);

    FullMask* mask = UIHelper::create_full_mask(ctx, popup);
    EXPECT_EQ(mask->geometry(), popup->rect());
    mask->raise();
    // The first press lies over the plain child, the second beside it. Both must end at the mask,
    // so the count stays at 1.
    press_window_at(world.window, QPoint(50, 50));
    press_window_at(world.window, QPoint(500, 900));
    EXPECT_EQ(popup->presses, 1);

    popup->resize(400, 500);
    // The mask follows its parent's resize immediately, without a frame.
    EXPECT_EQ(mask->geometry(), QRect(0, 0, 400, 500));
    QImage shot(mask->size(), QImage::Format_ARGB32);
    shot.fill(Qt::white);
    // DrawChildren alone leaves out the window background, so the white fill shows through the
    // mask's own painting: 255 at half black is about 127.
    mask->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_NEAR(QColor(shot.pixel(5, 5)).red(), 127, 2);  // black at half opacity
}

TEST_F(KitScreenTest, ScreenChangesAtTheEndOfTheFrameAndFreesTheOld) {
    QPointer<QWidget> old = world.host().current();
    ASSERT_TRUE(old);
    EXPECT_EQ(old->geometry(), QRect(0, 0, 720, 1280));
    // The popup layer is reached from the host by the screen's root name.
    EXPECT_EQ(find_control<PopupLayer>(&world.host(), u"MainUI/Layer_PopupTop", "Test"), screen()->layer);

    world.host().change_screen_to("ui/test/Layer");
    // A requested change waits for the end of the frame; until then the old screen stays current
    // and alive.
    EXPECT_EQ(world.host().current(), old.data());
    frame();
    EXPECT_TRUE(old.isNull());
    EXPECT_NE(world.host().current(), nullptr);
    // One build in the fixture's constructor and one for this change.
    EXPECT_EQ(built, 2);

    QWidget* kept = world.host().current();
    world.host().change_screen_to("ui/test/Missing");
    frame();
    // An unregistered path leaves the current screen in place and only warns.
    EXPECT_EQ(world.host().current(), kept);
    EXPECT_TRUE(warnings.contains("[ScreenHost] 未注册的界面: ui/test/Missing"));
}

TEST_F(KitScreenTest, BackActionQuitsOnTheSwitchElseGoesToTheScreen) {
    struct Case {
        bool quit_on_back;
        int key;
        int quits;
        int backs;
    };
    const Case cases[] = {
        {true, Qt::Key_Escape, 1, 0},
        {false, Qt::Key_Escape, 0, 1},
        {false, Qt::Key_Back, 0, 1},
    };
    for (const Case& c : cases) {
        world.platform.quit_count = 0;
        // Both counters start from zero in each case, so the table holds plain totals and not
        // running sums.
        screen()->backs = 0;
        world.platform.set_quit_on_back(c.quit_on_back);
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        // Sent to a button inside the screen, not to the screen itself, so the key has to be
        // picked up from a child.
        QApplication::sendEvent(screen()->button, &press);
        EXPECT_EQ(world.platform.quit_count, c.quits) << c.key;
        EXPECT_EQ(screen()->backs, c.backs) << c.key;
    }
    // Other keys are not the back action.
    QTest::keyClick(screen()->button, Qt::Key_A);
    // Still the 1 from the last case of the table.
    EXPECT_EQ(screen()->backs, 1);
}

TEST_F(KitScreenTest, PopupWindowCentresAndCapsItsHeight) {
    auto* popup = new PopupWindow(ctx);
    screen()->layer->add_popup(popup);
    popup->popup_centered(QSize(400, 300));
    // Centred in 720 x 1280: (720 - 400) / 2 = 160 and (1280 - 300) / 2 = 490.
    EXPECT_EQ(popup->geometry(), QRect(160, 490, 400, 300));
    popup->cap_height(260);
    // Capping centres again: (1280 - 260) / 2 = 510, so the popup shrinks from both top and
    // bottom.
    EXPECT_EQ(popup->geometry(), QRect(160, 510, 400, 260));
    popup->cap_height(280);  // not taller than the cap: unchanged
    EXPECT_EQ(popup->size(), QSize(400, 260));

    world.platform.screen_height = 1000;
    EXPECT_EQ(PopupWindow::height_cap(world.platform, 260), 260);
    world.platform.screen_height = 400;
    // On a height of 1000 the wanted 260 stands; on 400 it comes down to 240, three fifths of the
    // screen.
    EXPECT_EQ(PopupWindow::height_cap(world.platform, 260), 240);
}

TEST_F(KitScreenTest, OutsidePressIsReportedOnceAndInsideNever) {
    auto* popup = new PopupWindow(ctx);
    screen()->layer->add_popup(popup);
    popup->popup_centered(QSize(200, 200));
    popup->set_close_on_outside_press(true);
    QSignalSpy outside(popup, &PopupWindow::outside_pressed);
    // The popup covers 260 to 460 across and 540 to 740 down, so this press is inside and (20, 20)
    // is outside.
    press_window_at(world.window, QPoint(360, 640));
    EXPECT_EQ(outside.count(), 0);
    press_window_at(world.window, QPoint(20, 20));
    EXPECT_EQ(outside.count(), 1);
}
