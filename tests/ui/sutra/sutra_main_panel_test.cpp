/*
 * Plays the pavilion page through clicks and manager calls, and checks both what it shows and what
 * becomes of the game state. A click raises a request signal, the view model passes it on, the
 * managers change and the page redraws on the next frame(), so most checks of a result come after
 * that call. Tests that write master_floors directly do so before open_page, or raise
 * sutra_data_changed themselves afterwards. The last two tests remove a service first, to see what
 * the page does without it.
 */
#include "sutra_fixture.h"

#include "data/game_data_items.h"
#include "data/game_data_skills.h"

#include <QFontInfo>
#include <QGridLayout>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <cmath>

#include "ui/common/popup_confirm_normal.h"
#include "ui/kit/find_control.h"
#include "ui/sutra/sutra_book_card.h"
#include "ui/sutra/sutra_book_detail.h"
#include "ui/sutra/sutra_style.h"
#include "ui/theme/control_style.h"
#include "ui/text_contrast.h"

namespace {

// A card without a flat panel override gives an invalid colour, which equals none of the expected
// ones, so the check fails without a null access.
QColor border_of(const QWidget* card) {
    const StyleBox* style = style_override(card, StyleSlot::Panel);
    return style && style->as_flat() ? to_qcolor(style->as_flat()->border_color) : QColor();
}

// Both sides of a comparison are brought to this one format, because QImage treats images of
// different formats as unequal. The path goes in with its size, as a string_view need not end in a
// null.
QImage resource_image(std::string_view path) {
    return QImage(QStringLiteral(":/") + QString::fromUtf8(path.data(), qsizetype(path.size())))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void press(QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }

// Maps into the card's coordinates, so that parts with different parents can be compared with each
// other.
QRect in_card(const QWidget* w, const QWidget* card) { return {w->mapTo(card, QPoint(0, 0)), w->size()}; }

}  // namespace

TEST_F(SutraTest, TopBarShowsEachLevelWithItsBonusAndUpgradeCost) {
    // Far above the dearest upgrade, 30000, so the button can only be shut because of the level.
    set_stones(1'000'000);
    ASSERT_NE(open_page(), nullptr);
    struct Row {
        int level;
        const char* bonus;
        const char* button;
    };
    const Row rows[] = {{1, "+0.00", "升级（500灵石）"},
                        {2, "+0.05", "升级（2000灵石）"},
                        {3, "+0.10", "升级（8000灵石）"},
                        {4, "+0.20", "升级（30000灵石）"},
                        {5, "+0.40", "已满级"}};
    for (const Row& row : rows) {
        // The level is restored directly, so no row depends on a paid upgrade in the row before.
        sutra().restore_data(Variant{{"sutra_level", row.level}});
        frame();
        EXPECT_EQ(title_text(), QStringLiteral("藏经阁  Lv.%1").arg(row.level));
        EXPECT_EQ(bonus_text(), QStringLiteral("当前功法经验加成：") + row.bonus) << row.level;
        EXPECT_EQ(upgrade_btn()->text(), QString::fromUtf8(row.button)) << row.level;
        // Affordable below the top; never at it, whatever the purse holds.
        EXPECT_EQ(upgrade_btn()->isEnabled(), row.level < 5) << row.level;
    }
    // Read from the raw label text, since bonus_text() drops the markup that holds the colour.
    EXPECT_TRUE(find_control<QLabel>(page, u"RootVBox/TopBar/InfoRow/BonusLabel", "test")->text().contains("#88ff88"));
}

TEST_F(SutraTest, UpgradeButtonFollowsTheSpiritStonesAlone) {
    // 499 and 500 are the two sides of the cost: a purse of exactly 500 must be enough.
    set_stones(499);
    open_page();
    EXPECT_EQ(upgrade_btn()->text(), "升级（500灵石）");
    EXPECT_FALSE(upgrade_btn()->isEnabled());
    set_stones(500);
    // Only the purse has changed, with no notice from the pavilion, so the page has to follow the
    // resource manager as well.
    frame();
    EXPECT_TRUE(upgrade_btn()->isEnabled());
    set_stones(499);
    frame();
    EXPECT_FALSE(upgrade_btn()->isEnabled());
}

TEST_F(SutraTest, UpgradeRequestRaisesTheLevelAndTheTopBarFollows) {
    // Pays the 500 and leaves 100, short of the next 2000, so the button must be shut again after
    // the upgrade.
    set_stones(600);
    open_page();
    QSignalSpy upgrade(page, &SutraMainPanel::request_upgrade_sutra);
    QTest::mouseClick(upgrade_btn(), Qt::LeftButton);
    EXPECT_EQ(upgrade.count(), 1);
    frame();
    EXPECT_EQ(sutra().get_level(), 2);
    EXPECT_EQ(title_text(), "藏经阁  Lv.2");
    EXPECT_EQ(bonus_text(), "当前功法经验加成：+0.05");
    EXPECT_EQ(upgrade_btn()->text(), "升级（2000灵石）");
    EXPECT_FALSE(upgrade_btn()->isEnabled());
    EXPECT_TRUE(logged("藏经阁升级至Lv.2，功法经验加成+0.05"));
}

TEST_F(SutraTest, FloorsShowRankNamesCountsAndSixCardsARow) {
    std::vector<std::string> seven;
    // Takes rows 0, 3, 6 and on to 18 of the catalogue: seven books, one more than a row of cards
    // holds.
    for (int i = 0; i < 7; ++i) seven.emplace_back(GameData::SKILLS()[i * 3].skill_id);
    // Written straight to the shelves before the page opens, so no stock is needed and the first
    // draw already shows them.
    sutra().master_floors[1] = seven;
    sutra().master_floors[3] = {"skill_not_in_catalogue"};
    sutra().master_floors[4] = {"skill_ling_jin"};
    open_page();

    EXPECT_EQ(page->floor_title(1)->text(), "一层 · 全弟子可修习（7本）");
    EXPECT_EQ(page->floor_title(2)->text(), "二层 · 禁止杂役（0本）");
    // An id the catalogue lacks is counted but gets no card.
    EXPECT_EQ(page->floor_title(3)->text(), "三层 · 仅内门/核心（1本）");
    EXPECT_TRUE(page->floor_cards(3).empty());
    EXPECT_EQ(page->floor_title(4)->text(), "四层 · 仅限核心弟子（1本）");

    const std::vector<SutraBookCard*> cards = page->floor_cards(1);
    ASSERT_EQ(cards.size(), 7u);
    QGridLayout* grid = page->floor_grid(1);
    for (int i = 0; i < 7; ++i) {
        // Starts at -1, because getItemPosition leaves these untouched for a card the grid does
        // not hold, and the checks below then fail.
        int row = -1, col = -1, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(cards[i]), &row, &col, &rs, &cs);
        // Card 5 belongs at row 0, column 5, and card 6 at row 1, column 0.
        EXPECT_EQ(row, i / 6) << i;
        EXPECT_EQ(col, i % 6) << i;
        EXPECT_EQ(cards[i]->item_id().toStdString(), seven[i]);
        EXPECT_GE(cards[i]->width(), SutraMainPanel::CARD_W);
        EXPECT_GE(cards[i]->height(), SutraMainPanel::CARD_H);
    }
    // The border and the name carry the grade colour; the icon is the grade's.
    SutraBookCard* ling = page->floor_cards(4).at(0);
    // A lone card is as wide as one of a full row.
    EXPECT_EQ(ling->width(), cards[0]->width());
    EXPECT_EQ(border_of(ling), QColor("#4488ff"));
    EXPECT_EQ(ling->name_label()->palette().color(QPalette::WindowText), QColor("#4488ff"));
    EXPECT_EQ(ling->name_label()->full_text(), "锐金破煞经");
    // The icon table is indexed by grade, and this book is of grade 1.
    EXPECT_EQ(ling->icon_label()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              resource_image(GameData::MASTER_GRADE_ICONS[1].value));
    // Every control of the layout was found.
    EXPECT_TRUE(warnings.warnings().empty()) << warnings.warnings().front();
    save_screenshot(&world.window, "sutra_page_master");
}

// In the main screen the page has the room between the resource bar and the
// log, shorter than its four floors: the scroll takes the rest, and no card
// gives up the room of its icon, name or button.
TEST_F(SutraTest, CardsOfAShortPageKeepIconNameAndButtonApartAndReadable) {
    std::vector<std::string> seven;
    for (int i = 0; i < 7; ++i) seven.emplace_back(GameData::SKILLS()[i * 3].skill_id);
    sutra().master_floors[1] = seven;
    // Gives each of the upper floors one card, so the loops below measure all four floors.
    for (int floor = 2; floor <= 4; ++floor) sutra().master_floors[floor] = {seven[floor]};
    open_page();
    // Shrunk after opening, so the page must give up room it has already laid out. The page is
    // resized by hand as well, as open_page does it, because the holder has no layout to do so.
    holder->resize(720, 613);
    page->setGeometry(holder->rect());
    frame();
    // Qt posts layout requests as events, so the queue is run before any size is measured.
    QCoreApplication::processEvents();
    save_screenshot(&world.window, "sutra_page_short");

    // The card's panel: the name reads on it in every grade's colour.
    const QColor ground = to_qcolor(UiStyleManager::C_SCENE_SUTRA_DETAIL_BG);
    // Works on the colours alone, so it also covers grades that have no card on this page.
    for (std::int64_t grade = 0; grade < 4; ++grade) {
        EXPECT_GE(contrast_ratio(to_qcolor(sutra_grade_color(grade)), ground), 3.0) << grade;
    }
    for (int floor = 1; floor <= 4; ++floor) {
        for (SutraBookCard* card : page->floor_cards(floor)) {
            SCOPED_TRACE(card->item_id().toStdString());
            const QRect icon = in_card(card->icon_label(), card);
            const QRect name = in_card(card->name_label(), card);
            const QRect take = in_card(card->take_button(), card);
            EXPECT_GE(card->height(), SutraMainPanel::CARD_H);
            EXPECT_TRUE(card->rect().contains(icon) && card->rect().contains(name) && card->rect().contains(take));
            // Rectangles that merely adjoin do not intersect, but one shared pixel is enough to
            // fail.
            EXPECT_FALSE(name.intersects(icon));
            EXPECT_FALSE(name.intersects(take));
            // A label lower than one line of its font would cut the name.
            EXPECT_GE(name.height(), card->name_label()->fontMetrics().height());
            // QFontInfo reports the font really in use, which can differ from the one asked for.
            EXPECT_GE(QFontInfo(card->name_label()->font()).pixelSize(), 14);
            EXPECT_GE(QFontInfo(card->take_button()->font()).pixelSize(), 14);
        }
    }
}

TEST_F(SutraTest, ShelvingFromTheAddPopupTakesOneCopyAndTheBookIsNoLongerOffered) {
    // Three copies let the test tell one copy taken, which leaves 2, from the whole stack taken.
    res().add_manual_item("skill_fan_jin", 1, 3);
    open_page();
    QTest::mouseClick(page->floor_add_button(2), Qt::LeftButton);
    SutraAddPopup* popup = page->add_popup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(find_control<QLabel>(popup, u"BgPanel/Margin/VBox/TitleLabel", "test")->text(),
              "添加心法到【二层 · 禁止杂役】");
    ASSERT_EQ(popup->book_buttons().size(), 1u);
    EXPECT_EQ(popup->book_buttons()[0]->text(), "锻金基础诀  [凡品]  ×3");
    save_screenshot(&world.window, "sutra_add_popup_over_page");

    QSignalSpy assign(page, &SutraMainPanel::request_assign_master);
    QTest::mouseClick(popup->book_buttons()[0], Qt::LeftButton);
    // The signal is sent during the click, so it can be checked before the frame. The page's own
    // redraw needs the frame() further down.
    ASSERT_EQ(assign.count(), 1);
    EXPECT_EQ(assign[0][0].toString(), "skill_fan_jin");
    EXPECT_EQ(assign[0][1].toInt(), 2);
    EXPECT_FALSE(popup->isVisible());
    frame();
    EXPECT_EQ(page->floor_title(2)->text(), "二层 · 禁止杂役（1本）");
    ASSERT_EQ(page->floor_cards(2).size(), 1u);
    EXPECT_EQ(page->floor_cards(2)[0]->item_id(), "skill_fan_jin");
    EXPECT_EQ(res().get_manual_item_count("skill_fan_jin", 1), 2);
    EXPECT_TRUE(logged("【藏经阁】将心法【锻金基础诀】安置于第2层"));

    // Shelved in this wing: offered on no floor of it, though copies remain.
    QTest::mouseClick(page->floor_add_button(1), Qt::LeftButton);
    EXPECT_TRUE(popup->book_buttons().empty());
    EXPECT_EQ(popup->empty_label()->text(), "（藏宝阁中没有可添加的心法）");
}

TEST_F(SutraTest, RefusedShelvingChangesNothingAndShowsNothing) {
    res().add_manual_item("skill_fan_jin", 1, 1);
    open_page();
    QTest::mouseClick(page->floor_add_button(1), Qt::LeftButton);
    // The last copy goes while the popup is open; the choice is then refused.
    res().remove_manual_item("skill_fan_jin", 1, 1);
    // Counted after the removal, so that a line logged by the removal itself could not upset the
    // comparison.
    const std::size_t lines = log_texts().size();
    QTest::mouseClick(page->add_popup()->book_buttons().at(0), Qt::LeftButton);
    frame();
    EXPECT_EQ(page->floor_title(1)->text(), "一层 · 全弟子可修习（0本）");
    EXPECT_TRUE(sutra().master_floors[1].empty());
    EXPECT_EQ(log_texts().size(), lines);
    // Searches the window at all depths, so a message box counts wherever it was attached.
    EXPECT_TRUE(world.window.findChildren<PopupConfirmNormal*>().isEmpty());
}

TEST_F(SutraTest, TakingOutTheOnlyBookReturnsItAtOnce) {
    res().add_manual_item("skill_fan_jin", 1, 1);
    // Moves the single copy from stock to shelf, leaving 0, so the count of 1 at the end proves
    // that it came back.
    ASSERT_TRUE(sutra().assign_to_floor("skill_fan_jin", 1, 3));
    open_page();
    ASSERT_EQ(page->floor_cards(3).size(), 1u);
    QSignalSpy master(page, &SutraMainPanel::request_recycle_master);
    // Both wings' signals are watched, since the page has to pick the one that fits the open tab.
    QSignalSpy martial(page, &SutraMainPanel::request_recycle_martial);
    QTest::mouseClick(page->floor_cards(3)[0]->take_button(), Qt::LeftButton);
    ASSERT_EQ(master.count(), 1);
    EXPECT_EQ(master[0][0].toString(), "skill_fan_jin");
    EXPECT_EQ(martial.count(), 0);
    // The button press is no card press: no detail.
    EXPECT_FALSE(page->detail_popup()->isVisible());
    frame();
    EXPECT_EQ(page->floor_title(3)->text(), "三层 · 仅内门/核心（0本）");
    EXPECT_TRUE(page->floor_cards(3).empty());
    EXPECT_EQ(res().get_manual_item_count("skill_fan_jin", 1), 1);
    EXPECT_TRUE(logged("【藏经阁】将心法【锻金基础诀】送回藏宝阁"));
}

TEST_F(SutraTest, MartialWingHasItsOwnBooksIconsPopupAndRequests) {
    res().add_manual_item("martial_metal_fan", 2, 1);
    res().add_manual_item("skill_fan_jin", 1, 1);
    // Both books stand on floor 4 of their own wings, so a page that went by the floor alone would
    // show two cards.
    ASSERT_TRUE(sutra().assign_to_floor("martial_metal_fan", 2, 4));
    ASSERT_TRUE(sutra().assign_to_floor("skill_fan_jin", 1, 4));
    open_page();
    ASSERT_EQ(page->floor_cards(4).size(), 1u);
    EXPECT_EQ(page->floor_cards(4)[0]->item_id(), "skill_fan_jin");

    QTabBar* tabs = page->tab_bar();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "心法楼");
    EXPECT_EQ(tabs->tabText(1), "武技楼");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(page->cur_tab(), 1);
    // Read with no frame() after the tab click: switching tabs has to refill the floors at once,
    // unlike a notice from a manager.
    ASSERT_EQ(page->floor_cards(4).size(), 1u);
    SutraBookCard* card = page->floor_cards(4)[0];
    EXPECT_EQ(card->item_id(), "martial_metal_fan");
    EXPECT_EQ(card->icon_label()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              resource_image(GameData::MARTIAL_GRADE_ICONS[0].value));
    save_screenshot(&world.window, "sutra_page_martial");

    QSignalSpy martial(page, &SutraMainPanel::request_recycle_martial);
    QSignalSpy master(page, &SutraMainPanel::request_recycle_master);
    QTest::mouseClick(card->take_button(), Qt::LeftButton);
    EXPECT_EQ(martial.count(), 1);
    EXPECT_EQ(master.count(), 0);
    frame();
    EXPECT_TRUE(logged("【藏经阁】将武技【金锋诀】送回藏宝阁"));

    // The popup can offer the book only because the step before sent it back to the warehouse, so
    // these two steps must keep their order.
    QTest::mouseClick(page->floor_add_button(1), Qt::LeftButton);
    EXPECT_EQ(find_control<QLabel>(page->add_popup(), u"BgPanel/Margin/VBox/TitleLabel", "test")->text(),
              "添加武技到【一层 · 全弟子可修习】");
    QSignalSpy assign(page, &SutraMainPanel::request_assign_martial);
    ASSERT_EQ(page->add_popup()->book_buttons().size(), 1u);
    QTest::mouseClick(page->add_popup()->book_buttons()[0], Qt::LeftButton);
    ASSERT_EQ(assign.count(), 1);
    EXPECT_EQ(assign[0][0].toString(), "martial_metal_fan");
    EXPECT_EQ(assign[0][1].toInt(), 1);
}

TEST_F(SutraTest, BookDetailShowsGradeElementEffectAndDescription) {
    sutra().master_floors[1] = {"skill_fan_wuxing"};
    open_page();
    SutraBookCard* card = page->floor_cards(1).at(0);
    SutraBookDetail* detail = page->detail_popup();
    EXPECT_FALSE(detail->isVisible());
    // The point has to miss the take button, since a press on that opens no detail.
    press(card, QPoint(card->width() / 2, 12));
    ASSERT_TRUE(detail->isVisible());

    const GameData::SkillRow* row = GameData::find_skill("skill_fan_wuxing");
    EXPECT_EQ(plain(detail->title_label()->text()), "五行初融诀  凡品·全属性");
    EXPECT_TRUE(detail->title_label()->text().contains("<b>"));
    // The expected wording is taken from the game data, here and for the description, so an edit
    // of those texts does not break the test.
    EXPECT_EQ(plain(detail->attrs_label()->text()),
              QStringLiteral("功法效果：\n") +
                  QString::fromStdString(GameData::get_manual_effect_text("skill_fan_wuxing", 1)));
    EXPECT_TRUE(detail->attrs_label()->text().contains("#88ccff"));
    EXPECT_EQ(plain(detail->desc_label()->text()),
              QStringLiteral("功法描述：\n") + QString::fromUtf8(row->description.data(), row->description.size()));
    EXPECT_FALSE(detail->icon_label()->pixmap().isNull());
    save_screenshot(&world.window, "sutra_book_detail");

    // A press on the card itself keeps it; so does a redraw of the floors.
    press(detail->card(), QPoint(10, 10));
    // Raised by hand with nothing changed, which makes the floors redraw underneath the open
    // detail.
    sutra().sutra_data_changed();
    frame();
    EXPECT_TRUE(detail->isVisible());
    // Sent to the detail widget itself, at a point that has to lie outside its inner card, as only
    // there does a press close it.
    press(detail, QPoint(5, 5));
    EXPECT_FALSE(detail->isVisible());
}

TEST_F(SutraTest, NoticesOfOneFrameRedrawOnceAndKeepTheCards) {
    sutra().master_floors[1] = {"skill_fan_jin", "skill_fan_mu", "skill_fan_shui"};
    open_page();
    // Both counters are read after open_page, so the first draw and the cards it made are not
    // counted below.
    const int draws = page->floor_draws();
    const int created = page->cards_created();
    // Four notices from two managers arrive with no frame() in between.
    sutra().sutra_data_changed();
    sutra().sutra_data_changed();
    sutra().sutra_level_changed(1, 0.0);
    res().add_ling_shi(5);
    // Notices must not draw by themselves. If the count stood at 1, it stays 1 here and goes to 2
    // after the frame, not to 5.
    EXPECT_EQ(page->floor_draws(), draws);
    frame();
    EXPECT_EQ(page->floor_draws(), draws + 1);
    // A different set of books on the floor refills the same cards.
    sutra().master_floors[1] = {"skill_ling_mu", "skill_fan_jin"};
    sutra().sutra_data_changed();
    frame();
    EXPECT_EQ(page->cards_created(), created);
    ASSERT_EQ(page->floor_cards(1).size(), 2u);
    EXPECT_EQ(page->floor_cards(1)[0]->name_label()->full_text(), "苍木长生经");
    // This card held a grade 0 book before, so its border must change from grey to blue when it is
    // refilled.
    EXPECT_EQ(border_of(page->floor_cards(1)[0]), QColor("#4488ff"));
    EXPECT_EQ(border_of(page->floor_cards(1)[1]), QColor("#aaaaaa"));
}

TEST_F(SutraTest, WithoutThePurseTheUpgradeStaysShut) {
    // Removed before the page is built, so res() and set_stones() cannot be used in this test.
    world.services.ResourceManager.reset();
    open_page(false);
    // The price still shows without a purse, as it goes by the pavilion's level. Only the check
    // for enough stones has nothing to go by, and the button then stays shut.
    EXPECT_EQ(upgrade_btn()->text(), "升级（500灵石）");
    EXPECT_FALSE(upgrade_btn()->isEnabled());
    // The popup lists nothing and gives no hint.
    QTest::mouseClick(page->floor_add_button(1), Qt::LeftButton);
    EXPECT_TRUE(page->add_popup()->book_buttons().empty());
    EXPECT_FALSE(page->add_popup()->empty_label()->isVisible());
}

TEST_F(SutraTest, WithoutThePavilionNothingIsDrawn) {
    // From here sutra() has nothing to return, so the checks below read only the page.
    world.services.SutraManager.reset();
    open_page(false);
    EXPECT_EQ(title_text(), "藏经阁  Lv.1");  // the layout's own text
    // Floor titles get their text when the floors are drawn, so an empty one shows that no draw
    // took place.
    EXPECT_TRUE(page->floor_title(1)->text().isEmpty());
    EXPECT_TRUE(page->floor_cards(1).empty());
}
