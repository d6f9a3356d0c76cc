// The popup layer's veil: what lies beneath its topmost popup is dimmed (the
// page and the popups under it), a popup with a veil of its own gets no
// second one, and the controls kept clear stay sharp and pressable.
#include "ui/screen_fixture.h"

#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "ui/kit/full_mask.h"
#include "ui/kit/popup_layer.h"

namespace {

// A popup that paints itself one flat colour.
class FlatPopup : public QWidget {
public:
    // Made without a parent; whoever adds it decides where it hangs. The geometry is set here and
    // is relative to that later parent.
    FlatPopup(const QColor& colour, const QRect& geometry) : _colour(colour) { setGeometry(geometry); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), _colour); }

private:
    QColor _colour;
};

}  // namespace

class PopupLayerVeilTest : public ScreenTest {
protected:
    // Order matters: the page goes into the window first, then the button, and the layer last, so
    // it lies above the button. The page needs show() because setParent leaves it hidden.
    PopupLayerVeilTest() {
        page = new FlatPopup(QColor(200, 180, 160), QRect(0, 0, 720, 1280));
        page->setParent(&world.window);
        page->show();
        top_button = new QPushButton(QStringLiteral("设置"), page);
        top_button->setGeometry(600, 10, 100, 40);
        top_button->show();
        QObject::connect(top_button, &QPushButton::clicked, top_button, [this] { ++presses; });
        layer = new PopupLayer(ctx, page);
        layer->setGeometry(page->rect());
    }
    // Handles pending events first so the grab shows the current state, then scales the image to
    // 720 x 1280, so that points are given in layout coordinates whatever size the grab has.
    QColor at(QPoint p) {
        QCoreApplication::processEvents();
        return world.window.grab().toImage().scaled(720, 1280).pixelColor(p);
    }
    void press(QPoint p) { QTest::mouseClick(world.device(), Qt::LeftButton, Qt::NoModifier, world.device_point(p)); }
    FlatPopup* page;
    QPushButton* top_button;
    PopupLayer* layer;
    int presses = 0;
};

TEST_F(PopupLayerVeilTest, ThePageAndEveryPopupBeneathTheTopmostAreVeiledOnce) {
    // on_page lies under no popup, on_lower only in the lower one, and on_top in both, so each
    // point tells one level of the stack apart.
    const QPoint on_page(50, 1200), on_lower(150, 300), on_top(360, 640);
    const QColor page_colour = at(on_page);
    auto* lower = new FlatPopup(Qt::white, QRect(100, 200, 520, 880));
    layer->add_popup(lower);
    frame();
    // The backdrop lives in the layer but must not be counted as a popup, or the layer would take
    // its own veil for an open one.
    EXPECT_FALSE(layer->popups().contains(layer->backdrop()));
    EXPECT_EQ(layer->popups().size(), 1);
    EXPECT_EQ(at(on_lower), QColor(Qt::white)) << "the topmost popup itself is not veiled";
    const QColor veiled_page = at(on_page);
    // One half-black veil takes red from 200 to 100; a second would take it to 50.
    EXPECT_NEAR(veiled_page.red(), page_colour.red() / 2, 3);

    auto* upper = new FlatPopup(Qt::white, QRect(260, 540, 200, 200));
    layer->add_popup(upper);
    frame();
    EXPECT_NEAR(at(on_lower).red(), 255 / 2, 3) << "the popup beneath the topmost is veiled";
    EXPECT_EQ(at(on_top), QColor(Qt::white));
    EXPECT_EQ(at(on_page), veiled_page) << "one veil, not one per popup";

    // Raising the lower one makes it the topmost: the veil follows.
    lower->raise();
    frame();
    EXPECT_EQ(at(on_lower), QColor(Qt::white));

    layer->free_all();
    frame();
    EXPECT_EQ(at(on_page), page_colour);
}

TEST_F(PopupLayerVeilTest, APopupWithAVeilOfItsOwnGetsNoSecondOne) {
    const QPoint on_page(50, 1200);
    const QColor page_colour = at(on_page);
    auto* popup = new FlatPopup(Qt::white, QRect(100, 200, 520, 880));
    auto* own = new QWidget;
    own->resize(720, 1280);
    // Added to own before the popup is, so the mask lies beneath the popup and dims only what is
    // behind it.
    new FullMask(own);
    own->findChild<FullMask*>()->setGeometry(own->rect());
    popup->setParent(own);
    layer->add_popup(own);
    frame();
    // The layer's backdrop gives way to the mask found in the popup; with both, the page would be
    // a quarter as bright instead of half.
    EXPECT_TRUE(layer->backdrop()->isHidden());
    EXPECT_NEAR(at(on_page).red(), page_colour.red() / 2, 3);
}

TEST_F(PopupLayerVeilTest, ControlsKeptClearStaySharpAndTakeTheirPresses) {
    layer->keep_clear({top_button});
    // The page sits at the window's origin, so the button's geometry in the page serves as a
    // window point too.
    const QPoint on_button = top_button->geometry().center();
    const QColor sharp = at(on_button);
    // White over the whole window: without the kept-clear area the button's pixel would turn
    // white.
    layer->add_popup(new FlatPopup(Qt::white, QRect(0, 0, 720, 1280)));
    frame();
    EXPECT_EQ(at(on_button), sharp);
    EXPECT_EQ(at(QPoint(300, 30)), QColor(Qt::white)) << "beside the kept control the popup still shows";
    press(on_button);
    EXPECT_EQ(presses, 1);
    // A control not kept clear is covered: the layer takes its press.
    auto* blocked = new QPushButton(QStringLiteral("指南"), page);
    blocked->setGeometry(480, 10, 100, 40);
    blocked->show();
    // A new child goes on top of its siblings, so it has to be put under the layer to be covered
    // at all.
    blocked->stackUnder(layer);
    int blocked_presses = 0;
    QObject::connect(blocked, &QPushButton::clicked, blocked, [&] { ++blocked_presses; });
    // The popup is still open here, so the layer is visible and stands in the way.
    press(blocked->geometry().center());
    EXPECT_EQ(blocked_presses, 0);
}
