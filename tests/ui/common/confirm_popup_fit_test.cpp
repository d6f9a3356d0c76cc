// The confirm boxes with the game's own texts: everything inside the frame,
// no lone character on the message's last line, and a dimmed backdrop over
// the page they stand on.
#include "ui/screen_fixture.h"

#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>

#include "ui/common/confirm_popup_style.h"
#include "ui/common/popup_confirm_normal.h"
#include "ui/common/popup_confirm_warn.h"
#include "ui/kit/find_control.h"
#include "ui/kit/full_mask.h"
#include "ui/ui_helper.h"

namespace {

// The size is passed on for warn boxes only. A normal box opens at its own default size, yet is
// still compared with w and h, so a row with warn false has to keep 260 by 150.
struct Box {
    bool warn;
    QString title, tip, confirm, cancel;
    int w = 260, h = 150;
};

// The boxes the game opens, with its longest names where a name goes in.
const Box kBoxes[] = {
    {true, "删除存档", "确定要删除存档 1 吗？此操作不可恢复！", "确认删除", "取消"},
    {true, "逐出宗门", "确认要将弟子【慕容清霜】逐出宗门吗？此操作不可撤销。", "确认逐出", "取消"},
    {true, "遗忘功法", "确认要让弟子【慕容清霜】遗忘心法【九转玄天诀】吗？遗忘后功法将消失，需要重新参悟。", "确认遗忘",
     "取消"},
    {true, "确认撤回弟子？", "撤回弟子后所有灵田将暂停生长，已种植的灵草不会消失。", "确认撤回", "取消"},
    {true, "确认铲除？", "铲除后当前种植的灵草将消失，无法恢复。", "确认铲除", "取消"},
    {true, "确认放弃本次大比？", "放弃本次大比将恢复时间流速，不执行任何晋升操作。", "放弃大比", "继续大比"},
    {true, "退出游戏", "是否保存进度并退出游戏？", "保存并退出", "不保存退出", 440, 190},
    {false, "存档失败", "进度未能保存，游戏未退出。", "我知道了", ""},
    {false, "存档部分损坏", "部分内容无法读取，已按新游戏补齐；原存档已另存一份。", "我知道了", ""},
    {false, "召回弟子", "确认要将【慕容清霜】召回吗？将从当前工作岗位撤回。", "确认召回", "取消"},
    {false, "加载失败", "存档加载失败，请重试", "我知道了", ""},
};

// The characters of each line the label draws, as Qt wraps it.
QStringList wrapped_lines(const QLabel* label) {
    // QLabel does not tell where it breaks its lines, so the wrap is done again with the label's
    // text, font and inner width. A change to any of these in the label is picked up here, but a
    // different wrap mode would have to be repeated by hand.
    QTextLayout layout(label->text(), label->font());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the next createLine, which starts where this line ended.
        line.setLineWidth(label->contentsRect().width());
        lines << label->text().mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

int letters(const QString& line) {
    int n = 0;
    // Punctuation does not count, so a last line of "吗？" has one letter and is still a lone
    // character.
    for (QChar c : line) n += c.isLetterOrNumber() ? 1 : 0;
    return n;
}

// Pixels of the frame's edge and corner ornaments that nothing may cover.
constexpr int kFrameEdge = 12;

}  // namespace

// A busy page (a row of buttons across it) with the boxes opened over it.
class ConfirmPopupFitTest : public ScreenTest {
protected:
    ConfirmPopupFitTest() {
        page = new QWidget(&world.window);
        page->setGeometry(0, 0, 720, 1280);
        // A child widget does not paint its palette's window colour by itself; without this the
        // grey would not show.
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, QColor(200, 200, 200));
        page->setPalette(pal);
        page->show();
        page_button = new QPushButton(QStringLiteral("页面按钮"), page);
        page_button->setGeometry(0, 600, 720, 80);
        page_button->show();
        connect_counter();
    }
    void connect_counter() {
        // The button is also the context object, so the connection ends with it.
        QObject::connect(page_button, &QPushButton::clicked, page_button, [this] { ++page_presses; });
    }
    QWidget* open(const Box& b) {
        if (b.warn) return UIHelper::show_confirm_warn(ctx, page, b.title, b.tip, b.confirm, b.cancel, {}, {}, b.w, b.h);
        return UIHelper::show_confirm_normal(ctx, page, b.title, b.tip, b.confirm, b.cancel);
    }
    QImage picture() {
        QCoreApplication::processEvents();
        // Scaled to the page's 720 by 1280, so that a page coordinate is also a pixel coordinate,
        // whatever size the grab has.
        return world.window.grab().toImage().scaled(720, 1280);
    }
    QWidget* page;
    QPushButton* page_button;
    int page_presses = 0;
};

TEST_F(ConfirmPopupFitTest, EveryBoxKeepsItsButtonsAndTextInsideTheFrameWithNoLoneLastCharacter) {
    int n = 0;
    for (const Box& b : kBoxes) {
        SCOPED_TRACE(b.tip.toStdString());
        // The guard turns null if the box is destroyed during the frame, which the assertion below
        // then reports.
        QPointer<QWidget> popup = open(b);
        frame();
        ASSERT_FALSE(popup.isNull());
        // The sides lose 12 pixels each, top and bottom 6: a box of 260 by 150 leaves 236 by 138,
        // starting at (12, 6).
        const QRect inside = popup->rect().adjusted(kFrameEdge, kFrameEdge / 2, -kFrameEdge, -kFrameEdge / 2);
        EXPECT_EQ(popup->size(), QSize(b.w, b.h));
        ModalBackdrop* backdrop = ModalBackdrop::of(popup);
        ASSERT_NE(backdrop, nullptr);
        EXPECT_TRUE(backdrop->isVisible());
        EXPECT_EQ(backdrop->geometry(), page->rect());

        QList<QPushButton*> buttons;
        for (QPushButton* btn : popup->findChildren<QPushButton*>()) {
            if (btn->isVisibleTo(popup)) buttons << btn;
        }
        ASSERT_FALSE(buttons.isEmpty());
        for (QPushButton* btn : buttons) {
            // Buttons may lie in nested containers, so their place is mapped to the popup before
            // it is compared with the popup's inner area.
            const QRect r(btn->mapTo(popup, QPoint(0, 0)), btn->size());
            EXPECT_TRUE(inside.contains(r)) << btn->text().toStdString() << " at " << r.x() << "," << r.y() << " "
                                            << r.width() << "x" << r.height();
            EXPECT_GE(btn->fontMetrics().horizontalAdvance(btn->text()), 0);
            EXPECT_LE(btn->fontMetrics().horizontalAdvance(btn->text()), r.width()) << "text cut";
            EXPECT_GE(QFontInfo(btn->font()).pixelSize(), 14);
        }
        auto* tip = find_control_quiet<QLabel>(popup, u"ContentPanel/VBoxContainer/TipContentLabel");
        ASSERT_NE(tip, nullptr);
        const QRect tip_rect(tip->mapTo(popup, QPoint(0, 0)), tip->size());
        EXPECT_TRUE(inside.contains(tip_rect));
        // heightForWidth gives -1 for a label that does not wrap, and -1 would pass the upper
        // bound below unnoticed.
        EXPECT_GE(tip->heightForWidth(tip->width()), 0);
        EXPECT_LE(tip->heightForWidth(tip->width()), tip->height()) << "message cut";
        const QStringList lines = wrapped_lines(tip);
        ASSERT_FALSE(lines.isEmpty());
        // A message on one line has no leftover to judge, so the rule holds from two lines on.
        if (lines.size() > 1) EXPECT_GE(letters(lines.back()), 2) << lines.join('|').toStdString();
        save_screenshot(&world.window, "confirm_fit_" + std::to_string(n++));
        // Freeing is deferred, so a frame has to run before the next box opens; otherwise two
        // boxes would stand on the page at once.
        FrameEnd::free_later(popup);
        UIHelper::close_confirm_warn(ctx);
        frame();
    }
}

TEST_F(ConfirmPopupFitTest, AnOpenBoxDimsThePageAndTakesItsPresses) {
    const QPoint beside(100, 640);  // on the page's button, left of the box
    // Taken before the box opens, as the measure for both the dimmed and the restored colour.
    const QImage bare = picture();
    QPointer<QWidget> popup = open(kBoxes[0]);
    frame();
    ASSERT_FALSE(popup.isNull());
    ModalBackdrop* backdrop = ModalBackdrop::of(popup);
    ASSERT_NE(backdrop, nullptr);
    const QImage dimmed = picture();
    const QColor was = bare.pixelColor(beside);
    const QColor now = dimmed.pixelColor(beside);
    // The backdrop halves each channel, give or take 3: a channel of 200 has to come out between
    // 97 and 103.
    EXPECT_NEAR(now.red(), was.red() / 2, 3);
    EXPECT_NEAR(now.green(), was.green() / 2, 3);
    EXPECT_NEAR(now.blue(), was.blue() / 2, 3);
    save_screenshot(&world.window, "confirm_fit_backdrop");

    // The press goes to the device at a window point, not to page_button. Sent straight to the
    // button it would pass the backdrop by and prove nothing.
    QTest::mouseClick(world.device(), Qt::LeftButton, Qt::NoModifier, world.device_point(beside));
    EXPECT_EQ(page_presses, 0);

    // The box's press frees it, and its veil with it.
    QPushButton* cancel = popup->findChild<QPushButton*>(QStringLiteral("BtnCancel"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    frame();
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(picture().pixelColor(beside), was);
    // The same press now counts, which shows that the earlier zero came from the backdrop and not
    // from a point beside the button.
    QTest::mouseClick(world.device(), Qt::LeftButton, Qt::NoModifier, world.device_point(beside));
    EXPECT_EQ(page_presses, 1);
}

// The result has to be the narrowest width, within 8 pixels, that needs no more lines than the
// full width does.
TEST(BalancedWrapTest, NarrowsTheMessageUntilItsLinesAreEven) {
    QLabel label(QStringLiteral("确认要将弟子【慕容清霜】逐出宗门吗？此操作不可撤销。"));
    QFont font = label.font();
    font.setPixelSize(14);
    label.setFont(font);
    const int max = 216;
    const int w = balanced_wrap_width(&label, max);
    const QFontMetrics fm(font);
    const auto lines_at = [&](int width) {
        // Wrapped height over line spacing. The 10000 is only room to grow downwards, and the
        // counts are compared with one another, not with a fixed number.
        return fm.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, label.text()).height() / fm.lineSpacing();
    };
    EXPECT_LT(w, max);
    EXPECT_EQ(lines_at(w), lines_at(max));
    // Eight pixels less has to cost a further line; without this check a width barely under the
    // maximum would pass.
    EXPECT_GT(lines_at(w - 8), lines_at(max));
    label.setText(QStringLiteral("短"));
    // One character cannot be balanced, so just the upper bound is required.
    EXPECT_LE(balanced_wrap_width(&label, max), max);
}
