// The detail popup as the player sees it at factor 1: the button row in
// every state of a disciple, the attribute lines, the talents, the sizes and
// contrasts of the texts, and the bars of the main screen around the panel.

#include "ui/disciple/detail_fixture.h"

#include "data/game_data_core.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

namespace S = GameData::DISCIPLE_STATUS;

// Maps w into the ancestor's coordinates, so that widgets with different parents can be compared.
// QWidget::mapTo needs ancestor to be a direct or indirect parent of w.
QRect rect_in(const QWidget* w, const QWidget* ancestor) { return {w->mapTo(ancestor, QPoint(0, 0)), w->size()}; }

// Gives the text as it was set, markup included. Widgets that are neither labels nor buttons give
// an empty string, which the callers take as "nothing to read here" and skip.
QString visible_text(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text().trimmed();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text().trimmed();
    return {};
}

// The lines a word-wrapped plain label draws, as the player reads them.
QStringList wrapped_lines(const QLabel* label) {
    QStringList out;
    const int width = label->contentsRect().width();
    // QTextLayout lays out one paragraph and does not break at a newline, so the text is split
    // first. The positions read from the lines below are therefore relative to the paragraph, not
    // to the whole label text.
    for (const QString& paragraph : label->text().split(u'\n')) {
        QTextLayout layout(paragraph, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            // The width has to be set before the line's start and length are read, because this
            // call decides where the line breaks.
            l.setLineWidth(width);
            out << detail_text::shown(paragraph.mid(l.textStart(), l.textLength())).trimmed();
        }
        layout.endLayout();
    }
    return out;
}

// Relative luminance as WCAG defines it: each channel is made linear, then weighted by how bright
// it looks. Black gives 0 and white gives 1.
double luminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The ratio runs from 1.0 for equal colours to 21 for black on white (1.05 / 0.05). The lighter
// colour is put on top, so the order of the arguments does not matter.
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// Adds measuring helpers to the shared fixture. A test opens a popup, calls settle() and only then
// measures, because sizes read before the styled layout has come to rest can still change.
class DetailLayoutTest : public DetailTest {
protected:
    // The layout after the passes a styled button needs to notice its text.
    void settle() {
        for (int pass = 0; pass < 3; ++pass) {
            world.window.grab();
            QCoreApplication::processEvents();
        }
    }
    QWidget* panel(DiscipleDetailPopup* popup) { return find_widget_quiet(popup, u"RootMargin"); }
    QList<QPushButton*> row_buttons(DiscipleDetailPopup* popup) {
        QList<QPushButton*> out;
        for (const char* name : {"CloseBtn", "UseItemBtn", "PromoteBtn", "RecallBtn", "KickBtn"}) {
            // A missing button fails the test here and is left out of the list, so the list can be
            // shorter than the names and callers must go by its size.
            QPushButton* b = btn(popup, QString::fromLatin1(name));
            EXPECT_NE(b, nullptr) << name;
            if (b) out << b;
        }
        return out;
    }
    // How much the button's text stands out from the button behind it: the
    // button drawn with and without its text, the strongest pixel of the
    // glyphs against the same pixel without them.
    double text_contrast(QPushButton* b) {
        // The rectangle is taken once, before the text is removed, and both grabs use it. That way
        // pixel (x, y) is the same place of the window in both images.
        const QRect r = rect_in(b, &world.window);
        const QImage with_text = world.window.grab(r).toImage().convertToFormat(QImage::Format_RGB32);
        const QString text = b->text();
        b->setText(QString());
        const QImage without = world.window.grab(r).toImage().convertToFormat(QImage::Format_RGB32);
        b->setText(text);
        // Equal pixels have a contrast of 1.0, so a button whose text leaves no mark ends with
        // exactly that value and fails a higher threshold.
        double best = 1.0;
        // The bounds come from the images and not from r, since a grab on a scaled screen has more
        // pixels than the widget has units.
        for (int y = 0; y < std::min(with_text.height(), without.height()); ++y) {
            for (int x = 0; x < std::min(with_text.width(), without.width()); ++x) {
                best = std::max(best, contrast(with_text.pixel(x, y), without.pixel(x, y)));
            }
        }
        return best;
    }
};

TEST_F(DetailLayoutTest, TheButtonRowFitsEveryStateOfTheDisciple) {
    // Rank, status and contribution vary together because the captions of the promote and recall
    // buttons are built from them, and the width of a caption decides whether it fits.
    struct Case {
        const char* what;
        int rank;
        int status;
        std::int64_t contribution;
    };
    const Case cases[] = {
        {"task_short_of_contribution", 0, S::TASK, 35},
        {"promotable_idle", 0, S::IDLE, 150},
        {"core_short_of_contribution_on_guard", 3, S::MINE_GUARD, 7999},
        {"top_rank_in_garden", 4, S::FIELD_WORK, 12345},
        {"injured", 2, S::HEAL, 2500},
        {"dead", 1, S::DEAD, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisciplePtr d = add({.name = "欧阳天行", .realm = 45, .rank = c.rank, .status = c.status, .contribution = c.contribution});
        DiscipleDetailPopup* popup = open(d->id);
        ASSERT_NE(popup, nullptr);
        settle();
        save_screenshot(&world.window, std::string("disciple_detail_state_") + c.what);

        const QList<QPushButton*> buttons = row_buttons(popup);
        QWidget* row = find_widget_quiet(popup, u"RootMargin/Content/BtnRow");
        ASSERT_NE(row, nullptr);
        // Starting the inner loop at i + 1 compares each pair of buttons once and spares a button
        // the comparison with itself.
        for (int i = 0; i < buttons.size(); ++i) {
            QPushButton* b = buttons[i];
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_TRUE(b->isVisible());
            // geometry() is relative to the button's parent, so the row is represented by its own
            // size placed at the origin rather than by its place in the popup.
            EXPECT_TRUE(QRect(QPoint(0, 0), row->size()).contains(b->geometry()));
            for (int j = i + 1; j < buttons.size(); ++j) {
                EXPECT_FALSE(b->geometry().intersects(buttons[j]->geometry())) << buttons[j]->text().toStdString();
            }
            // Asks the style how much room is left inside the button after borders and padding. A
            // caption can be narrower than the button and still be cut off by the padding.
            // initFrom() does not know about captions, so the text is set by hand.
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), room.width());
            EXPECT_LE(b->fontMetrics().height(), room.height());
        }
        EXPECT_TRUE(rect_in(panel(popup), popup).contains(rect_in(row, popup)));
    }
}

TEST_F(DetailLayoutTest, ThePanelLeavesTheBarsWholeUnderItsMask) {
    DisciplePtr d = add({.status = S::TASK, .contribution = 35});
    DiscipleDetailPopup* popup = open(d->id);
    ASSERT_NE(popup, nullptr);
    settle();
    // The mask dims the whole window and takes its presses.
    EXPECT_EQ(rect_in(popup, &world.window), world.window.rect());
    const QRect frame_rect = rect_in(panel(popup), &world.window);
    EXPECT_GE(frame_rect.width(), DiscipleDetailPopup::MIN_WIDTH);

    int bar_texts = 0;
    for (QStringView bar : {u"PageColumn/NavBar", u"Layer_GlobalUI/TopRightButtons", u"Layer_GlobalUI/StatusBar"}) {
        QWidget* holder = control<QWidget>(bar);
        ASSERT_NE(holder, nullptr) << bar.toString().toStdString();
        for (QWidget* w : holder->findChildren<QWidget*>()) {
            // Containers and hidden widgets are passed over: a container may well reach under the
            // panel while the texts in it stay clear, and only the texts matter to the player.
            if (!w->isVisible() || visible_text(w).isEmpty()) continue;
            ++bar_texts;
            EXPECT_FALSE(frame_rect.intersects(rect_in(w, &world.window)))
                << "the panel runs over \"" << visible_text(w).toStdString() << "\"";
        }
    }
    // Keeps the loop honest: if the paths led to empty holders, no overlap would be found and the
    // test would pass without having looked at anything.
    EXPECT_GE(bar_texts, 8);
}

TEST_F(DetailLayoutTest, AttributeLinesKeepEachLabelWithItsValue) {
    const std::vector<TalentEntry> talents{{"不灭灵魂", 3}, {"混元道种", 3}, {"无上道心", 3}};
    DisciplePtr d = add({.name = "慕容清霜", .realm = 65, .rank = 0, .contribution = 40, .talents = talents,
                         .physique = "万古不灭体"});
    DiscipleDetailPopup* popup = open(d->id);
    ASSERT_NE(popup, nullptr);
    settle();
    save_screenshot(&world.window, "disciple_detail_long_lines");

    for (const char* name : {"NameLabel", "RealmLabel", "CultivationLabel", "BreakthroughInfoLabel", "SpiritRootLabel",
                             "ComprehensionLabel", "CombatLabel", "PhysiqueLabel", "RankLabel"}) {
        SCOPED_TRACE(name);
        QLabel* label = info_label(popup, QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        const QStringList lines = wrapped_lines(label);
        const QString joined = lines.join(u'\n');
        // Every "label：value" cell is whole on one line.
        for (const QString& cell : detail_text::shown(label->text()).split(QRegularExpression(QStringLiteral("\\n|  \\|  ")))) {
            // A cell is the part between line breaks or "  |  " separators, so "下一境界：练气·2层  |
            // 突破概率：…" yields two. Parts without a full-width colon are not label and value pairs,
            // and parts with a full-width bracket are allowed to wrap, so neither is checked.
            if (!cell.contains(u'：') || cell.contains(u'（')) continue;
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(cell.trimmed()); }))
                << "\"" << cell.toStdString() << "\" split in:\n" << joined.toStdString();
        }
        // No line holds a lone character or a bracket left over.
        for (const QString& l : lines) EXPECT_GE(l.size(), 4) << joined.toStdString();
    }

    // The second and third talents start where the first one's name does.
    QLabel* talent = info_label(popup, QStringLiteral("TalentLabel"));
    ASSERT_NE(talent, nullptr);
    // The label's rich text is laid out again in a document of our own, with the label's font and
    // width and no margin, so that positions inside the text can be measured.
    QTextDocument doc;
    doc.setDefaultFont(talent->font());
    doc.setDocumentMargin(0);
    doc.setHtml(talent->text());
    doc.setTextWidth(talent->contentsRect().width());
    // Asking for the size makes the document lay itself out. Without that the blocks below could
    // have no lines to look up.
    ASSERT_GT(doc.size().height(), 0.0);  // laid out
    std::vector<qreal> starts;
    for (const TalentEntry& t : talents) {
        // The name goes through unbroken() before the search, so that it is looked for in the form
        // the label text holds.
        const QTextCursor at = doc.find(detail_text::unbroken(QString::fromStdString(t.name)));
        ASSERT_FALSE(at.isNull()) << t.name;
        const QTextBlock block = at.block();
        // A block's layout counts characters from the start of the block, while the cursor counts
        // from the start of the document.
        const int pos = at.selectionStart() - block.position();
        const QTextLine l = block.layout()->lineForTextPosition(pos);
        ASSERT_TRUE(l.isValid()) << t.name;
        // The block's own left edge is added because cursorToX() is relative to the block's
        // layout. Talents standing in different blocks become comparable this way.
        starts.push_back(doc.documentLayout()->blockBoundingRect(block).x() + l.cursorToX(pos));
    }
    const QTextCursor title = doc.find(QStringLiteral("天赋："));
    ASSERT_FALSE(title.isNull());
    const QTextBlock title_block = title.block();
    // The first talent has to stand to the right of where the title's block begins. The next two
    // checks then tie the other talents to that same column.
    EXPECT_GT(starts[0], doc.documentLayout()->blockBoundingRect(title_block).x());
    EXPECT_DOUBLE_EQ(starts[1], starts[0]);
    EXPECT_DOUBLE_EQ(starts[2], starts[0]);
}

TEST_F(DetailLayoutTest, TextsAreLargeEnoughAndStandOutFromTheirButtons) {
    DisciplePtr d = add({.status = S::IDLE, .contribution = 35});
    DiscipleDetailPopup* popup = open(d->id);
    ASSERT_NE(popup, nullptr);
    settle();

    for (QWidget* w : popup->findChildren<QWidget*>()) {
        // Widgets already handed over for freeing can still be children of the popup, but they are
        // no longer part of what the player sees.
        if (!w->isVisible() || FrameEnd::is_freeing(w)) continue;
        // A tab bar is neither a label nor a button, so visible_text() gives nothing for it
        // although it draws captions. It is let through by type.
        const bool text = !visible_text(w).isEmpty() || qobject_cast<QTabBar*>(w);
        if (!text) continue;
        // QFontInfo reports the font really in use, in pixels, even where the widget's font was
        // set in points or replaced by another.
        EXPECT_GE(QFontInfo(w->font()).pixelSize(), 14) << "\"" << visible_text(w).toStdString() << "\"";
    }

    // The expel button enabled, promote and recall disabled (too little
    // contribution, an idle disciple): every one readable.
    QPushButton* kick = btn(popup, QStringLiteral("KickBtn"));
    QPushButton* promote = btn(popup, QStringLiteral("PromoteBtn"));
    QPushButton* recall = btn(popup, QStringLiteral("RecallBtn"));
    ASSERT_TRUE(kick && promote && recall);
    // These are ASSERTs because the contrast check below is meant to cover both enabled and
    // disabled looks. With 35 contribution of the 100 needed promotion is off, and an idle
    // disciple has nothing to be recalled from.
    ASSERT_TRUE(kick->isEnabled());
    ASSERT_FALSE(promote->isEnabled());
    ASSERT_FALSE(recall->isEnabled());
    for (QPushButton* b : {kick, promote, recall, btn(popup, QStringLiteral("CloseBtn"))}) {
        // The strongest pixel is compared, not an average, because the smoothed edges of glyphs
        // lie between the text and button colours and would pull the figure down.
        EXPECT_GE(text_contrast(b), 3.0) << b->text().toStdString();
    }
}
