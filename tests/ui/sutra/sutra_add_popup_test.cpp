/*
 * Exercises the add popup alone on the test window, with no page around it. Each test stocks the
 * warehouse through res(), shelves books through sutra() where it needs to, creates the popup and
 * then calls show_popup with a title, a floor and a wing. Stock and shelves are set before the
 * popup opens, since its buttons are built from them. Choices are watched with a spy on
 * item_selected, as no page is there to act on them.
 */
#include "sutra_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include "ui/kit/find_control.h"
#include "ui/theme/control_style.h"

namespace {

QStringList texts(const std::vector<QPushButton*>& buttons) {
    QStringList out;
    for (QPushButton* b : buttons) out << b->text();
    return out;
}

}  // namespace

class SutraAddPopupTest : public SutraTest {
protected:
    SutraAddPopup* make_popup() {
        popup = SutraAddPopup::create(ctx, &world.window);
        return popup;
    }
    SutraAddPopup* popup = nullptr;
};

TEST_F(SutraAddPopupTest, OffersOnlyTheWingsUnshelvedBooksInWarehouseOrder) {
    res().add_item("ling_cao_basic", 2);                // not a book
    res().add_manual_item("skill_ling_jin", 1, 1);      // master, grade 1
    res().add_manual_item("martial_metal_fan", 2, 1);   // martial
    // Added after the grade 1 book and expected after it, so a list sorted with the lowest grade
    // first would fail.
    res().add_manual_item("skill_fan_jin", 1, 2);       // master, grade 0
    res().add_manual_item("skill_fan_mu", 1, 2);        // shelved below
    res().add_manual_item("martial_fire_fan", 2, 2);    // shelved below
    // The 1 or 2 in the middle is the same number add_manual_item takes: 1 for master books, 2 for
    // martial ones. Floor 3 is none of the floors asked for below, so a book on one floor has to
    // be withheld from the others of its wing. One of its two copies stays in stock and must not
    // bring it back.
    ASSERT_TRUE(sutra().assign_to_floor("skill_fan_mu", 1, 3));
    ASSERT_TRUE(sutra().assign_to_floor("martial_fire_fan", 2, 1));
    ASSERT_NE(make_popup(), nullptr);
    EXPECT_FALSE(popup->isVisible());

    struct Case {
        bool is_master;
        int floor;
        QStringList offered;
    };
    const Case cases[] = {
        {true, 1, {"锐金破煞经  [灵品]  ×1", "锻金基础诀  [凡品]  ×2"}},
        {true, 4, {"锐金破煞经  [灵品]  ×1", "锻金基础诀  [凡品]  ×2"}},
        {false, 2, {"金锋诀  [凡品]  ×1"}},
    };
    // The popup is not hidden between rounds, so each call must replace the former buttons, not
    // add to them.
    for (const Case& c : cases) {
        popup->show_popup(QStringLiteral("t"), c.floor, c.is_master);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(texts(popup->book_buttons()), c.offered) << c.floor;
        EXPECT_FALSE(popup->empty_label()->isVisible());
        EXPECT_EQ(popup->floor(), c.floor);
        EXPECT_EQ(popup->is_master(), c.is_master);
    }
    // The grade colours the text.
    popup->show_popup(QStringLiteral("添加心法到【一层 · 全弟子可修习】"), 1, true);
    EXPECT_EQ(to_qcolor(*font_color_override(popup->book_buttons()[0], StyleSlot::Normal)), QColor("#4488ff"));
    EXPECT_EQ(to_qcolor(*font_color_override(popup->book_buttons()[1], StyleSlot::Normal)), QColor("#aaaaaa"));
    // It covers its room whole but for a margin, so its frame cuts no text
    // of the page beneath.
    const int m = SutraAddPopup::kRoomMargin;
    EXPECT_EQ(popup->geometry(), world.window.rect().adjusted(m, m, -m, -m));
    // The streamed front() runs only when the check fails, so it is not reached on an empty list.
    EXPECT_TRUE(warnings.warnings().empty()) << warnings.warnings().front();
    save_screenshot(&world.window, "sutra_add_popup");
}

TEST_F(SutraAddPopupTest, ChoiceReportsBookFloorAndWingThenHides) {
    res().add_manual_item("martial_metal_fan", 2, 1);
    make_popup();
    QSignalSpy chosen(popup, &SutraAddPopup::item_selected);
    popup->show_popup(QStringLiteral("t"), 3, false);
    QTest::mouseClick(popup->book_buttons().at(0), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "martial_metal_fan");
    EXPECT_EQ(chosen[0][1].toInt(), 3);
    EXPECT_EQ(chosen[0][2].toBool(), false);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(SutraAddPopupTest, CloseButtonAndAnOutsidePressHideWithoutAChoice) {
    res().add_manual_item("skill_fan_jin", 1, 1);
    make_popup();
    // One spy spans both openings, so the zero at the end covers the button and the outside press.
    QSignalSpy chosen(popup, &SutraAddPopup::item_selected);
    popup->show_popup(QStringLiteral("t"), 1, true);
    QTest::mouseClick(find_control<QPushButton>(popup, u"BgPanel/Margin/VBox/CloseBtn", "test"), Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible());
    popup->show_popup(QStringLiteral("t"), 1, true);
    // The point lies outside the popup only while kRoomMargin is more than 5.
    QTest::mouseClick(&world.window, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(chosen.count(), 0);
}

TEST_F(SutraAddPopupTest, EmptyWingSaysSoInGrey) {
    // The warehouse is not empty here: the hint must go by the wing asked for, not by the stock as
    // a whole.
    res().add_manual_item("martial_metal_fan", 2, 1);
    make_popup();
    popup->show_popup(QStringLiteral("添加心法到【一层 · 全弟子可修习】"), 1, true);
    EXPECT_TRUE(popup->book_buttons().empty());
    QLabel* empty = popup->empty_label();
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), "（藏宝阁中没有可添加的心法）");
    EXPECT_EQ(empty->palette().color(QPalette::WindowText), QColor::fromRgbF(0.6, 0.6, 0.6));
    save_screenshot(&world.window, "sutra_add_popup_empty");
    popup->show_popup(QStringLiteral("t"), 1, false);
    EXPECT_EQ(texts(popup->book_buttons()), QStringList{"金锋诀  [凡品]  ×1"});
    EXPECT_FALSE(empty->isVisible());
}
