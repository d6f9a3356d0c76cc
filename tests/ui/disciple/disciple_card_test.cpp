/*
 * Checks the disciple card widget on its own: the texts and colours it derives from a record, when
 * a record handed to it reaches the labels, which clicks it reports, and how selection changes its
 * frame. The static text helpers are called directly on records, while the other tests create a
 * card, give it a record through setup and read the result back from child widgets found by object
 * path. Those paths are part of what is tested, so renaming or re-nesting a child of the card
 * breaks the lookups here.
 */
#include "ui/disciple/roster_fixture.h"

#include "data/palette.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "ui/common/disciple_avatar.h"
#include "ui/disciple/disciple_card.h"
#include "ui/theme/control_style.h"

namespace {

namespace S = GameData::DISCIPLE_STATUS;

class CardTest : public RosterScreenTest {
protected:
    // A card in the host, shown, as the list makes one.
    DiscipleCard* card_in_host(int y = 0) {
        // The host becomes the parent and so owns the card; tests never delete it. The card is
        // shown before setup runs, so a record given later meets a card already on screen.
        DiscipleCard* card = DiscipleCard::create(ctx, host);
        EXPECT_NE(card, nullptr);
        card->setGeometry(20, y, 680, 112);
        card->show();
        return card;
    }
    // Reads the colour from the label's own palette rather than from rendered pixels. The lookup
    // result is dereferenced unchecked, so the path must name an existing label.
    QColor color_of(DiscipleCard* card, QStringView path) {
        return find_control_quiet<QLabel>(card, path)->palette().color(QPalette::WindowText);
    }
};

TEST_F(CardTest, SpiritRootsAndTalentsTakeTheirGradesColour) {
    struct Case {
        std::vector<int> roots;
        std::string text;
        int grade;
    };
    // The grade grows with the number of roots beyond two: five give 3, four give 2, three give 1,
    // and two or fewer give 0. Names follow the order in the record, as {4, 2, 0} shows.
    for (const Case& c : std::vector<Case>{{{0, 1, 2, 3, 4}, "金木水火土灵根", 3},
                                           {{0, 1, 2, 3}, "金木水火灵根", 2},
                                           {{4, 2, 0}, "土水金灵根", 1},
                                           {{0, 1}, "金木灵根", 0},
                                           {{3}, "火灵根", 0},
                                           // An unknown value names nothing but still counts.
                                           {{0, 1, 9}, "金木灵根", 1},
                                           {{}, "无灵根", 0}}) {
        Recruit s;
        s.roots = c.roots;
        const auto text = DiscipleCard::spirit_root_text(*make(s));
        EXPECT_EQ(text.text, c.text);
        EXPECT_EQ(text.color, DiscipleCard::quality_color(c.grade)) << c.text;
    }

    Recruit three;
    // Only the first two talents are named, yet the colour is that of grade 3, which belongs to
    // the third. A strong talent left out of the text still shows through the colour.
    three.talents = {{"灵识初醒", 1}, {"凡心苦修", 0}, {"慧根天成", 3}};
    const auto talents = DiscipleCard::talent_text(*make(three));
    EXPECT_EQ(talents.text, "灵识初醒、凡心苦修");
    EXPECT_EQ(talents.color, DiscipleCard::quality_color(3));
    // Without talents the placeholder takes the disabled text colour, unlike an empty root list,
    // which keeps the colour of grade 0.
    const auto none = DiscipleCard::talent_text(*make(Recruit{}));
    EXPECT_EQ(none.text, "无");
    EXPECT_EQ(none.color, UiStyleManager::C_SEM_TEXT_DISABLED);

    // Grades outside the usual range, above or below, must still yield a defined colour.
    EXPECT_EQ(DiscipleCard::quality_color(7), (Color{1.0, 0.35, 0.25, 1.0}));
    EXPECT_EQ(DiscipleCard::quality_color(-2), (Color{0.9, 0.9, 0.9, 1.0}));
    EXPECT_EQ(DiscipleCard::quality_color(3), (Color{0.75, 0.45, 0.95, 1.0}));
}

TEST_F(CardTest, ShowsTheRecordWithItsColours) {
    Recruit s;
    s.name = "苏婉清";
    s.gender = "女";
    s.realm = 19;
    s.rank = 2;
    s.status = S::HEAL;
    // The injury value comes back as the months left in the status text, so 3 reads as 剩3月.
    s.injury = 3;
    s.roots = {0, 1, 2, 3, 4};
    s.physique = "七窍玲珑心";
    // A physique grade of 9 is expected in the colour of grade 5.
    s.physique_grade = 9;
    DiscipleCard* card = card_in_host();
    card->setup(add(s));
    EXPECT_EQ(text_of(card, u"HBox/MiddleVBox/NameLabel"), "苏婉清");
    EXPECT_EQ(text_of(card, u"HBox/MiddleVBox/RealmHBox/RealmLabel"), "筑基·大圆满");
    EXPECT_EQ(text_of(card, u"HBox/MiddleVBox/RealmHBox/RankLabel"), "内门");
    EXPECT_EQ(text_of(card, u"HBox/MiddleVBox/RealmHBox/StatusLabel"), "养伤中（剩3月）");
    EXPECT_EQ(color_of(card, u"HBox/MiddleVBox/RealmHBox/StatusLabel"), to_qcolor(UiStyleManager::C_SCENE_LOG_FAIL));
    EXPECT_EQ(text_of(card, u"HBox/MiddleVBox/TalentHBox/RootLabel"), "金木水火土灵根");
    EXPECT_EQ(color_of(card, u"HBox/MiddleVBox/TalentHBox/RootLabel"), to_qcolor(DiscipleCard::quality_color(3)));
    EXPECT_EQ(text_of(card, u"HBox/MiddleVBox/TalentHBox/PhysiqueLabel"), "七窍玲珑心");
    EXPECT_EQ(color_of(card, u"HBox/MiddleVBox/TalentHBox/PhysiqueLabel"), to_qcolor(DiscipleCard::quality_color(5)));
    auto* avatar = find_control_quiet<DiscipleAvatar>(card, u"HBox/Avatar");
    ASSERT_NE(avatar, nullptr);
    EXPECT_FALSE(avatar->avatar_texture().isNull());
    // A name is never read as markup.
    EXPECT_EQ(find_control_quiet<QLabel>(card, u"HBox/MiddleVBox/NameLabel")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(warnings.warnings().empty());
}

TEST_F(CardTest, ARecordHandedOverBeforeTheTreeShowsOnEntryAndNoneKeepsTheCard) {
    // With no parent the card is outside the tree, so setup can only hold the record as pending;
    // the labels are filled once the card enters the host.
    DiscipleCard* card = DiscipleCard::create(ctx, nullptr);
    ASSERT_NE(card, nullptr);
    Recruit s;
    s.name = "韩立";
    s.realm = 42;
    card->setup(add(s));
    EXPECT_FALSE(card->is_in_tree());
    EXPECT_TRUE(card->has_pending());
    // Kept so the null setup at the end can be shown to leave the id unchanged.
    const std::int64_t id = card->disciple_id();
    card->setParent(host);
    // Qt hides a widget when its parent changes, so it has to be shown again after setParent.
    card->show();
    EXPECT_TRUE(card->is_in_tree());
    EXPECT_FALSE(card->has_pending());
    EXPECT_EQ(text_of(card, u"HBox/MiddleVBox/NameLabel"), "韩立");
    EXPECT_EQ(text_of(card, u"HBox/MiddleVBox/RealmHBox/RealmLabel"), "合体·3层");

    // A null record is ignored rather than clearing the card: both the id and the name stay.
    card->setup(nullptr);
    EXPECT_EQ(card->disciple_id(), id);
    EXPECT_EQ(text_of(card, u"HBox/MiddleVBox/NameLabel"), "韩立");
}

TEST_F(CardTest, OnlyTheDetailButtonTakesThePointer) {
    DiscipleCard* card = card_in_host();
    // The spies must exist before the first click, since they record only signals emitted after
    // they are attached.
    QSignalSpy clicked(card, &DiscipleCard::card_clicked);
    QSignalSpy detail(card, &DiscipleCard::detail_clicked);
    auto* button = find_control_quiet<QPushButton>(card, u"HBox/DetailBtn");
    ASSERT_NE(button, nullptr);

    // Before any setup there is no disciple to open.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(detail.count(), 0);

    const auto d = add(Recruit{});
    card->setup(d);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(detail.count(), 1);
    // The signal's first argument is the disciple's id, which is how a listener knows whose
    // details to open.
    EXPECT_EQ(detail.at(0).at(0).toLongLong(), d->id);

    // Presses on the body go on to whatever lies beneath.
    const QPoint on_name = card->mapFromGlobal(
        find_control_quiet<QLabel>(card, u"HBox/MiddleVBox/NameLabel")->mapToGlobal(QPoint(2, 2)));
    EXPECT_NE(card->childAt(on_name), nullptr) << "the name label lies under the point";
    // childAt skips widgets that are transparent for mouse events, so a point on the label
    // resolves to the container around it.
    EXPECT_EQ(card->childAt(on_name)->objectName(), QStringLiteral("HBox"));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(on_name), card->mapToGlobal(QPointF(on_name)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The event starts out accepted, so finding it unaccepted afterwards proves that handling it
    // cleared the flag.
    press.setAccepted(true);
    QCoreApplication::sendEvent(card, &press);
    EXPECT_FALSE(press.isAccepted());
    EXPECT_EQ(clicked.count(), 0);
    // The avatar and labels are not even found under the pointer.
    EXPECT_TRUE(find_control_quiet<QWidget>(card, u"HBox/Avatar")->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The style is looked up again after each set_selected, so the test holds whether the card
// replaces the box or edits it. Deselecting must bring back the one-pixel border.
TEST_F(CardTest, SelectionSwapsThePanelLook) {
    DiscipleCard* card = card_in_host();
    const StyleBox* normal = style_override(card, StyleSlot::Panel);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->as_flat()->border_width[0], 1);
    card->set_selected(true);
    const StyleBox* selected = style_override(card, StyleSlot::Panel);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->as_flat()->border_width, (SideInts{2, 2, 2, 2}));
    EXPECT_EQ(selected->as_flat()->border_color, UiStyleManager::C_SEM_BORDER_ACCENT);
    EXPECT_EQ(selected->as_flat()->bg_color, UiStyleManager::C_BASE_NAVY_ALPHA95);
    card->set_selected(false);
    EXPECT_EQ(style_override(card, StyleSlot::Panel)->as_flat()->border_width[0], 1);
}

TEST_F(CardTest, CardsOfSeveralKindsScreenshot) {
    std::vector<Recruit> recruits(6);
    recruits[0].name = "林宸";
    recruits[0].talents = {{"灵识初醒", 1}, {"凡心苦修", 0}, {"慧根天成", 3}};
    // These rows are filled by position, so they depend on the field order of Recruit; swapping
    // two neighbouring integers such as realm and rank would still compile but change the cards.
    recruits[1] = {"苏婉清", 19, 2, S::HEAL, {0, 1, 2, 3, 4}, {{"潜心悟道者", 2}}, "七窍玲珑心", 3, "女", 3};
    recruits[2] = {"韩立", 42, 4, S::MINE_GUARD, {3}, {}, "纯阴之体", 2, "男", 0};
    recruits[3] = {"慕容雪", 60, 3, S::TASK, {1, 2}, {{"先天灵脉", 3}, {"铁骨身躯", 2}}, "凡胎", 0, "女", 0};
    recruits[4] = {"赵铁柱", 5, 1, S::DEAD, {0, 1, 2}, {}, "强身健体", 1, "男", 0};
    recruits[5] = {"白芷", 33, 0, S::FIELD_WORK, {}, {{"粗皮厚肉", 1}}, "凡胎", 0, "女", 0};
    for (std::size_t i = 0; i < recruits.size(); ++i) {
        // A step of 124 with cards 112 high leaves a gap of 12 between them; the sixth card starts
        // at 660 and ends at 772.
        DiscipleCard* card = card_in_host(40 + static_cast<int>(i) * 124);
        card->setup(add(recruits[i]));
        // Only the second card is selected, so both frame styles appear in one picture.
        card->set_selected(i == 1);
    }
    frame();
    save_screenshot(&world.window, "disciple_cards");
    EXPECT_TRUE(warnings.warnings().empty());
}

}  // namespace
