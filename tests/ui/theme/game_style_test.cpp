/*
 * Checks that the application's style draws native Qt controls in the game's dark navy and gold.
 * Controls are created on a shown host window, given time to process events, rendered into an
 * image over the panel colour, and then judged by single pixels or by their palette. The colour
 * helpers at the top set how much leeway a pixel has. The later tests cover the drop-down's
 * separate list window, text contrast, colours set by a screen itself, and the overlay scroll bar.
 */
#include "ui/theme/theme_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTextBrowser>
#include <QTest>

#include <cmath>
#include <functional>

#include "data/palette.h"
#include "ui/theme/game_style.h"
#include "ui/theme/style_box.h"

using namespace UiStyleManager;
using namespace theme_test;

namespace {

// Turns one sRGB channel from 0 to 1 into linear light: a straight line for very dark values, a
// power curve above.
double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Runs from 1 for equal colours to 21 for black on white, (1 + 0.05) / (0 + 0.05), in either
// argument order.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Qt's native controls are light grey and white with a blue highlight; the
// game's are dark navy and gold.
bool is_dark(const QColor& c) { return luminance(c) < 0.08; }
// Red must be strong and well ahead of blue, with enough green to rule out plain red. (200, 160,
// 80) passes with a gap of 120; white fails because its gap is 0, and a blue highlight fails on
// red.
bool is_gold(const QColor& c) { return c.red() > 150 && c.red() - c.blue() > 70 && c.green() > 100; }

// The control drawn over the panel navy it sits on in the game.
QImage on_panel(QWidget* w) {
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(to_qcolor(C_BASE_NAVY));
    // Only DrawChildren is passed, so the widget's window background is not painted first.
    // Wherever the control leaves pixels transparent, the navy filled in above shows through.
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Creates a control that its parent owns, then shows it and handles pending events, so that
// polishing and layout are done before the caller renders it.
template <typename T>
T* placed(QWidget* parent, QRect geometry) {
    auto* w = new T(parent);
    w->setGeometry(geometry);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

// Gives each test a shown window to put controls on. Controls left on it are deleted with the host
// when the fixture goes.
class GameStyleTest : public ThemeTest {
protected:
    GameStyleTest() {
        host.setFixedSize(400, 300);
        host.show();
        // EXPECT is used because googletest's ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    template <typename T>
    T* add(QRect geometry) {
        return placed<T>(&host, geometry);
    }

    QWidget host;
};

TEST_F(GameStyleTest, TheThemeInstallsOneStyleForTheApplication) {
    // The style is already in place before make_theme() is called here. The call must leave the
    // very same object installed, so the pointers are compared and not just the types.
    auto* style = dynamic_cast<GameStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    make_theme();
    EXPECT_EQ(QApplication::style(), style);
}

// Each kind of control paints its face with the palette's colours.
TEST_F(GameStyleTest, EachControlKindPaintsFromThePalette) {
    // One row names a control, builds it on the host, picks the pixel to look at in the control's
    // own coordinates, and says what colour is acceptable there. A point of (-1, -1) asks the loop
    // to search for the pixel.
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        std::function<QPoint(const QWidget&)> where;
        std::function<bool(const QColor&)> looks;
    };
    const Case cases[] = {
        {"drop-down face", [](QWidget* host) { return placed<QComboBox>(host, {10, 10, 200, 44}); },
         [](const QWidget& w) { return QPoint(8, w.height() / 2); },
         [](const QColor& c) { return near(c, to_qcolor(C_BASE_NAVY_CARD), 6); }},
        {"drop-down mark", [](QWidget* host) { return placed<QComboBox>(host, {10, 10, 200, 44}); },
         [](const QWidget&) { return QPoint(-1, -1); }, [](const QColor& c) { return is_gold(c); }},
        {"line edit", [](QWidget* host) { return placed<QLineEdit>(host, {10, 10, 200, 44}); },
         [](const QWidget& w) { return QPoint(w.width() / 2, w.height() / 2); },
         [](const QColor& c) { return near(c, to_qcolor(C_BASE_NAVY_DARK), 6); }},
        {"line edit rim", [](QWidget* host) { return placed<QLineEdit>(host, {10, 10, 200, 44}); },
         [](const QWidget& w) { return QPoint(w.width() / 2, 0); },
         [](const QColor& c) { return c.red() > c.blue() + 30; }},
        {"slider, empty part",
         [](QWidget* host) {
             auto* s = new QSlider(Qt::Horizontal, host);
             s->setGeometry(10, 10, 300, 32);
             s->setRange(0, 100);
             // At the minimum nothing is filled, so the sample 8 pixels from the right end lies on
             // the empty part.
             s->setValue(0);
             s->show();
             return s;
         },
         [](const QWidget& w) { return QPoint(w.width() - 8, w.height() / 2); },
         [](const QColor& c) { return is_dark(c); }},
        {"slider, filled part",
         [](QWidget* host) {
             auto* s = new QSlider(Qt::Horizontal, host);
             s->setGeometry(10, 10, 300, 32);
             s->setRange(0, 100);
             // At the maximum the fill covers the whole length, so a sample 20 pixels from the
             // left lies on it.
             s->setValue(100);
             s->show();
             return s;
         },
         [](const QWidget& w) { return QPoint(20, w.height() / 2); }, [](const QColor& c) { return is_gold(c); }},
        {"scroll bar thumb",
         [](QWidget* host) {
             auto* b = new QScrollBar(Qt::Vertical, host);
             b->setGeometry(10, 10, 8, 240);
             b->setRange(0, 100);
             // The value stays at 0, so the thumb is at the top. A page of 20 on a range of 100
             // makes it about 20 / 120 of the length, some 40 of 240 pixels, and the sample at 12
             // falls inside it.
             b->setPageStep(20);
             b->show();
             return b;
         },
         [](const QWidget& w) { return QPoint(w.width() / 2, 12); }, [](const QColor& c) { return is_gold(c); }},
        {"scroll bar groove",
         [](QWidget* host) {
             auto* b = new QScrollBar(Qt::Vertical, host);
             b->setGeometry(10, 10, 8, 240);
             b->setRange(0, 100);
             // The same bar sampled 12 pixels above its bottom end, at 228, far below a thumb that
             // stays at the top.
             b->setPageStep(20);
             b->show();
             return b;
         },
         [](const QWidget& w) { return QPoint(w.width() / 2, w.height() - 12); },
         [](const QColor& c) { return is_dark(c); }},
    };
    for (const Case& c : cases) {
        QWidget* w = c.make(&host);
        QCoreApplication::processEvents();
        const QImage image = on_panel(w);
        QPoint at = c.where(*w);
        if (at.x() < 0) {
            // The mark: the goldest pixel of the drop-down's arrow box.
            auto* combo = qobject_cast<QComboBox*>(w);
            // The style is asked where it puts the arrow box, so the search follows the layout and
            // does not depend on a fixed position.
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            const QRect box = w->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, w);
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    if (is_gold(image.pixelColor(x, y))) at = QPoint(x, y);
                }
            }
            // The point is still negative if no pixel in the box was gold, and reading a colour
            // there would be meaningless.
            ASSERT_GE(at.x(), 0) << c.name << ": no gold mark";
        }
        const QColor seen = image.pixelColor(at);
        EXPECT_TRUE(c.looks(seen)) << c.name << " at " << at.x() << "," << at.y() << " is "
                                   << seen.name().toStdString();
        // The rows share nearly the same place on the host, so each control is removed before the
        // next is made.
        delete w;
    }
}

TEST_F(GameStyleTest, AnOpenDropDownListIsDarkWithAGoldHighlight) {
    auto* combo = add<QComboBox>({10, 10, 240, 44});
    combo->addItems(
        {QStringLiteral("关闭自动存档"), QStringLiteral("每 50 年自动存档"), QStringLiteral("每 100 年自动存档")});
    combo->setCurrentIndex(0);
    combo->showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView* rows = combo->view();
    // An open drop-down shows its rows in a window of their own, so visibility and the picture are
    // taken from that window and not from the combo.
    QWidget* list = rows->window();
    ASSERT_TRUE(list->isVisible());

    const QPalette pal = rows->palette();
    EXPECT_TRUE(is_dark(pal.color(QPalette::Base)));
    EXPECT_TRUE(is_dark(pal.color(QPalette::Window)));
    EXPECT_TRUE(is_gold(pal.color(QPalette::Highlight)));
    EXPECT_GE(contrast(pal.color(QPalette::Text), pal.color(QPalette::Base)), 3.0);

    // Makes the first row current explicitly, so the highlight does not depend on where the mouse
    // happens to be.
    rows->setCurrentIndex(combo->model()->index(0, 0));
    QCoreApplication::processEvents();
    const QImage image = list->grab().toImage();
    // Beside the text, near the list's right edge: the chosen row is gold,
    // the others and the frame dark.
    const QPoint port = rows->viewport()->mapTo(list, QPoint());
    const int x = port.x() + rows->viewport()->width() - 6;
    const int first = port.y() + rows->visualRect(combo->model()->index(0, 0)).center().y();
    const int last = port.y() + rows->visualRect(combo->model()->index(2, 0)).center().y();
    EXPECT_TRUE(is_gold(image.pixelColor(x, first))) << image.pixelColor(x, first).name().toStdString();
    EXPECT_TRUE(is_dark(image.pixelColor(x, last))) << image.pixelColor(x, last).name().toStdString();
    // Two pixels above the bottom edge, to catch a light native frame around the rows.
    EXPECT_TRUE(is_dark(image.pixelColor(image.width() / 2, image.height() - 2)));
    combo->hidePopup();
}

// Every text role stays readable on the face it is drawn on, disabled ones
// included.
TEST(GameStylePalette, TextsHaveAtLeastThreeToOneContrast) {
    const QPalette pal = GameStyle::control_palette();
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},   {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},   {QPalette::HighlightedText, QPalette::Highlight},
        {QPalette::PlaceholderText, QPalette::Base}, {QPalette::Text, QPalette::AlternateBase},
    };
    // Disabled colours are a separate group in the palette and can fail on their own, so each pair
    // is checked in both groups.
    for (auto group : {QPalette::Active, QPalette::Disabled}) {
        for (const auto& [text, back] : pairs) {
            EXPECT_GE(contrast(pal.color(group, text), pal.color(group, back)), 3.0)
                << "group " << group << ", role " << text << " on " << back;
        }
    }
    // A disabled drop-down's face is the darker navy.
    EXPECT_GE(contrast(pal.color(QPalette::Disabled, QPalette::ButtonText), to_qcolor(C_BASE_NAVY)), 3.0);
}

TEST_F(GameStyleTest, AScreensOwnRoleOnAControlIsKept) {
    auto* edit = new QLineEdit(&host);
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, QColor(255, 0, 0));
    // Set before the control is first shown, so the style is applied afterwards and has to respect
    // it. Only the Text role was changed; Base must still come from the game's palette.
    edit->setPalette(pal);
    edit->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(edit->palette().color(QPalette::Base), to_qcolor(C_BASE_NAVY_DARK));
}

// A list whose own bar is off (dragged like a phone's) shows a slim bar over
// its edge while it has more than fits; the bar takes no width and no press.
TEST_F(GameStyleTest, AListWithItsBarOffShowsAnOverlayBarWhileItScrolls) {
    auto* area = add<QScrollArea>({0, 0, 300, 240});
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    // Shorter than the 240 pixel view, so there is nothing to scroll yet; the overlay must exist
    // but stay hidden.
    content->setFixedSize(300, 120);
    area->setWidget(content);
    QCoreApplication::processEvents();
    QWidget* overlay = area->findChild<QWidget*>(QStringLiteral("_overlay_scroll_bar"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible()) << "nothing to scroll";

    // Now 1200 pixels in a 240 pixel view. The overlay has to react to the change in range without
    // the list being created again.
    content->setFixedSize(300, 1200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The full width shows that the bar floats over the content and does not push it aside. Its
    // left edge must lie within the last 12 pixels.
    EXPECT_EQ(area->viewport()->width(), 300);
    EXPECT_GE(overlay->geometry().left(), 300 - 12);
    EXPECT_LE(overlay->width(), 8);

    // The thumb follows the view: at the top first, at the bottom after.
    auto gold_at = [&](double fraction) {
        // Renders the bar afresh on each call, so the same helper can be used before and after
        // scrolling. The fraction runs from the top row at 0 to the bottom row at 1.
        const QImage image = on_panel(overlay);
        return is_gold(image.pixelColor(overlay->width() / 2, int(fraction * (image.height() - 1))));
    };
    EXPECT_TRUE(gold_at(0.02));
    EXPECT_FALSE(gold_at(0.98));
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_FALSE(gold_at(0.02));
    EXPECT_TRUE(gold_at(0.98));
}

// The log is a text view whose bar is turned off when it is first shown: a
// full log shows the bar too.
TEST_F(GameStyleTest, AFullTextViewShowsTheOverlayBar) {
    auto* log = add<QTextBrowser>({0, 0, 300, 200});
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget* overlay = log->findChild<QWidget*>(QStringLiteral("_overlay_scroll_bar"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(overlay, nullptr);
    // Sixty lines are far more than 200 pixels can hold, so the view has to scroll. The overlay
    // was already found while the log was empty.
    for (int i = 0; i < 60; ++i) log->append(QStringLiteral("第%1月结算：灵石 +98765").arg(i));
    QCoreApplication::processEvents();
    EXPECT_TRUE(overlay->isVisible());
    // This view keeps its default frame, unlike the scroll area above, so the frame is subtracted
    // on both sides; beyond that no width may be lost to the bar.
    EXPECT_EQ(log->viewport()->width(), 300 - 2 * log->frameWidth());
}

}  // namespace
