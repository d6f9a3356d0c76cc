/*
 * Checks the help popup: the wording and structure of its guide, its scrolling, and how it closes.
 * The text tests turn the rich text into plain lines first, so they match what a reader sees and
 * not the markup. The others open the popup on the test window, let a frame pass, then work its
 * scroll bar, background and close button.
 */
#include "ui/screen_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include "ui/common/help_popup.h"
#include "ui/kit/find_control.h"

namespace {

class HelpPopupTest : public ScreenTest {
protected:
    HelpPopup* open() {
        auto* popup = new HelpPopup(ctx, &world.window);
        popup->show();
        frame();
        return popup;
    }
    // The guide as the player reads it, line by line.
    static QStringList plain_lines(const QString& rich) {
        QTextDocument doc;
        doc.setHtml(rich);
        // A <br> reads back as a line separator, a new block as a newline.
        return doc.toPlainText().replace(QChar::LineSeparator, QChar('\n')).split(QChar('\n'));
    }
};

TEST_F(HelpPopupTest, TheGuideHasItsHeadingFourteenSectionsAndEightSteps) {
    HelpPopup* popup = open();
    QLabel* content = popup->content_label();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->textFormat(), Qt::RichText);
    EXPECT_EQ(content->text(), HelpPopup::compose_text());

    const QStringList lines = plain_lines(content->text());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), QStringLiteral("澄霄阁 · 新手指引"));

    // Section titles in order (indexOf matches whole lines), each after an
    // empty line.
    const QStringList numerals = QStringLiteral("一 二 三 四 五 六 七 八 九 十 十一 十二 十三 十四").split(' ');
    // Each search starts after the title found before it, so sections out of order fail.
    // Whole-line matching keeps the pattern for 一 from accepting a line that starts with 十一.
    qsizetype at = 0;
    for (const QString& n : numerals) {
        const qsizetype found = lines.indexOf(QRegularExpression(QStringLiteral("%1、\\S.*").arg(n)), at);
        ASSERT_GE(found, 0) << n.toStdString();
        EXPECT_TRUE(lines[found - 1].isEmpty()) << n.toStdString();
        at = found + 1;
        // Its lines begin with "· " (after an optional lead-in).
        EXPECT_TRUE(lines[found + 1].startsWith(QStringLiteral("· ")) || lines[found + 2].startsWith(QStringLiteral("· ")));
    }
    // The steps are looked for after the last section title. Each search starts from that same
    // place, so this proves they are present but not their order.
    for (int step = 1; step <= 8; ++step) {
        EXPECT_GE(lines.indexOf(QRegularExpression(QStringLiteral("%1\\. \\S.*").arg(step)), at), 0) << step;
    }
    // Searches from the top, so a ninth step anywhere in the guide fails the test.
    EXPECT_LT(lines.indexOf(QRegularExpression(QStringLiteral("9\\. .*"))), 0);

    // Three emphasised phrases, one of them bold.
    const QString rich = content->text();
    // Counts the colour in the markup, since the plain lines no longer carry any styling.
    EXPECT_EQ(rich.count(QStringLiteral("color:%1").arg(HelpPopup::EMPHASIS_COLOR)), 3);
    EXPECT_TRUE(rich.contains(QStringLiteral("<b><span style=\"color:%1\">1000 灵石</span></b>").arg(HelpPopup::EMPHASIS_COLOR)));

    // A second guide composes the same text.
    HelpPopup* second = open();
    EXPECT_EQ(second->content_label()->text(), content->text());
}

TEST_F(HelpPopupTest, TheGuideStatesTheRulesTheGameApplies) {
    // Joined back into one string, because the phrases below may stand anywhere within a line.
    const QString text = plain_lines(HelpPopup::compose_text()).join('\n');
    // Rules the game does not have.
    for (const char* wrong : {"拆解", "分解", "火灵根", "×1.2 的修炼", "灵气倍率"}) {
        EXPECT_FALSE(text.contains(QString::fromUtf8(wrong))) << wrong;
    }
    // A few that players plan by.
    for (const char* right : {"外门弟子 ×1.2", "外门弟子需境界练气·1层、贡献 100", "1000 灵石", "每级 +5%",
                              "第四层：核心弟子可修", "低阶灵石矿 5"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(right))) << right;
    }
}

TEST_F(HelpPopupTest, TheScrollAreaScrollsTheFullHeightText) {
    HelpPopup* popup = open();
    QScrollArea* scroll = popup->scroll();
    QLabel* content = popup->content_label();
    ASSERT_NE(scroll, nullptr);
    // The next checks read the label's y as its scroll offset, which holds only if it is the
    // scroll area's own widget.
    ASSERT_EQ(scroll->widget(), content);
    EXPECT_EQ(content->font().pixelSize(), HelpPopup::BODY_FONT_PX);
    EXPECT_EQ(content->contentsMargins(), QMargins(16, 16, 16, 16));

    // The label is as tall as its text, taller than the view.
    EXPECT_GE(content->height(), content->heightForWidth(content->width()));
    EXPECT_GT(content->height(), scroll->viewport()->height());
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // At the end of the range the label has moved up by the full maximum and its bottom edge meets
    // the view's. A label of 3000 in a view of 1000 gives a maximum of 2000, y at -2000 and a
    // bottom at 1000.
    EXPECT_EQ(content->y(), -bar->maximum());
    EXPECT_EQ(content->y() + content->height(), scroll->viewport()->height());

    bar->setValue(0);
    save_screenshot(&world.window, "help_popup");
    bar->setValue(bar->maximum());
    save_screenshot(&world.window, "help_popup_end");
}

TEST_F(HelpPopupTest, TheMaskHoldsAndTheCloseButtonFreesTheGuide) {
    // Becomes null when the popup is destroyed, so the test can look at it after the close.
    QPointer<HelpPopup> popup = open();
    int closes = 0;
    QObject::connect(popup, &HelpPopup::close_requested, popup, [&closes] { ++closes; });

    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(8, 8));
    // A frame passes before the check, so a free put off to the frame's end would show up too.
    frame();
    ASSERT_FALSE(popup.isNull());
    EXPECT_EQ(closes, 0);

    // Counted just before the click, so sounds played earlier don't matter and exactly one new one
    // is expected.
    const std::size_t clicks = world.fake.audio.sfx_played.size();
    QTest::mouseClick(find_control_quiet<QAbstractButton>(popup->panel(), u"TopBar/CloseBtn"), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(world.fake.audio.sfx_played.size(), clicks + 1);
    frame();
    // Nothing connected here frees the popup: it goes by itself once closed, unlike the disciple
    // picker, which leaves that to its host.
    EXPECT_TRUE(popup.isNull());
}

}  // namespace
