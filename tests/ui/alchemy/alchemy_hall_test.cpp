/*
 * Clicks through the alchemy hall as a player would and checks what labels, buttons, roster and
 * stock show afterwards. A card's button opens a picker owned by the hall, the choice goes to the
 * alchemy manager, and the card then shows its new state: Empty, Staffed or Brewing. Actions are
 * usually followed by frame() before the results are read, and closed or replaced pickers are
 * expected to be gone by then. A single card and the recipe picker are also fed JSON records
 * directly. The tests delete the popup or card they made as their last step.
 */
#include "ui/alchemy/production_fixture.h"

#include "managers/alchemy_manager.h"

#include <QProgressBar>
#include <QSignalSpy>

#include "ui/alchemy/alchemy_furnace_card.h"
#include "ui/alchemy/alchemy_hall_popup.h"
#include "ui/alchemy/recipe_picker_popup.h"
#include "ui/kit/find_control.h"

namespace {

class AlchemyHallTest : public ProductionScreenTest {
protected:
    // Dereferences the service, so it must not be called in a test that has reset the manager.
    AlchemyManagerBase& am() { return *world.services.AlchemyManager; }

    // Makes the hall a child of the test window, shows it on top and lets a frame pass before the
    // caller looks anything up. The caller deletes the hall.
    AlchemyHallPopup* open_hall() {
        auto* popup = AlchemyHallPopup::create(ctx, &world.window);
        EXPECT_NE(popup, nullptr);
        popup->show();
        popup->raise();
        frame();
        return popup;
    }
    // A path that finds no label gives "<missing>", so a renamed control shows up as a failed text
    // comparison and not as a null dereference.
    static QString text(QWidget* root, const char16_t* path) {
        auto* l = find_control_quiet<QLabel>(root, path);
        return l ? l->text() : QStringLiteral("<missing>");
    }
    static QPushButton* button(QWidget* root, const char16_t* path) { return find_control_quiet<QPushButton>(root, path); }
    // The buttons of a card that show, in layout order.
    static QStringList shown_buttons(AlchemyFurnaceCard* card) {
        QStringList out;
        for (const char16_t* name : {u"AssignBtn", u"RecipeBtn", u"ReleaseBtn", u"StopBtn"}) {
            auto* b = find_control_quiet<QPushButton>(card, QStringLiteral("ButtonRow/") + QString::fromUtf16(name));
            // isVisibleTo asks whether the button would show if the card did, so the answer does
            // not depend on the card or its window being on screen.
            if (b && b->isVisibleTo(card)) out << QString::fromUtf16(name);
        }
        return out;
    }
    // Null for an index past the last card. Cards are looked up again on each call, so the result
    // reflects the hall's present list.
    AlchemyFurnaceCard* card(AlchemyHallPopup* hall, std::size_t i) {
        return i < hall->cards().size() ? hall->cards()[i].data() : nullptr;
    }
    // Posts the disciple to furnace i through the card's button and the picker.
    void staff(AlchemyHallPopup* hall, std::size_t i, std::int64_t id) {
        click(button(card(hall, i), u"ButtonRow/AssignBtn"));
        // The click opens the picker at once, so it can be used before any frame has passed. The
        // frame afterwards lets the picker go and the card take its new state.
        pick(hall->disciple_picker(), id);
        frame();
    }
};

TEST_F(AlchemyHallTest, OneEmptyFurnaceOffersOnlyTheAssignButton) {
    // More than the price of 5000, so the stones do not stand in the way of a purchase here.
    set_stones(6000);
    AlchemyHallPopup* hall = open_hall();
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(text(hall, u"MainPanel/HallRow/HallInfoLabel"), QStringLiteral("炼丹堂  丹炉：1座"));
    EXPECT_EQ(button(hall, u"MainPanel/HallRow/NewFurnaceBtn")->text(), QStringLiteral("新建丹炉（5000灵石）"));
    ASSERT_EQ(hall->cards().size(), 1u);
    AlchemyFurnaceCard* c = card(hall, 0);
    EXPECT_EQ(text(c, u"FurnaceTitle"), QStringLiteral("丹炉 1"));
    EXPECT_EQ(text(c, u"IconPanel/IconLabel"), QStringLiteral("➕"));
    EXPECT_EQ(text(c, u"NameLabel"), QStringLiteral("未派遣"));
    EXPECT_FALSE(find_control_quiet<QWidget>(c, u"DescLabel")->isVisibleTo(c));
    EXPECT_FALSE(find_control_quiet<QWidget>(c, u"ProgressBar")->isVisibleTo(c));
    EXPECT_EQ(shown_buttons(c), QStringList{"AssignBtn"});
    save_screenshot(&world.window, "alchemy_hall_empty");

    QSignalSpy closes(hall, &AlchemyHallPopup::close_requested);
    QTest::mouseClick(button(hall, u"MainPanel/TopBar/CloseBtn"), Qt::LeftButton);
    QTest::mouseClick(find_control_quiet<QWidget>(hall, u"MaskBg"), Qt::LeftButton, {}, QPoint(5, 5));
    // The close button and a click on the mask near its corner each ask for closing. The hall only
    // emits the request and stays alive, which is why it is still deleted here.
    EXPECT_EQ(closes.count(), 2);
    delete hall;
}

TEST_F(AlchemyHallTest, BuyingAFurnaceFollowsTheStonesAndAddsACardAtTheEnd) {
    // One stone short of the price, so the single stone added below tips the button over.
    set_stones(4999);
    AlchemyHallPopup* hall = open_hall();
    QPushButton* buy = button(hall, u"MainPanel/HallRow/NewFurnaceBtn");
    EXPECT_FALSE(buy->isEnabled());
    res().add_ling_shi(1);  // a currency change alone enables it
    EXPECT_TRUE(buy->isEnabled());

    const std::int64_t id = add_disciple("青玄");
    staff(hall, 0, id);
    // The guarded pointer turns null if the card is destroyed, so the comparison after the
    // purchase shows that the same card object is still in use. Staffing it first gives it content
    // that must survive as well.
    QPointer<AlchemyFurnaceCard> first = card(hall, 0);
    click(buy);
    frame();
    EXPECT_EQ(res().get_ling_shi(), 0);
    EXPECT_EQ(text(hall, u"MainPanel/HallRow/HallInfoLabel"), QStringLiteral("炼丹堂  丹炉：2座"));
    ASSERT_EQ(hall->cards().size(), 2u);
    EXPECT_EQ(card(hall, 0), first.data());  // reused, not rebuilt
    EXPECT_EQ(text(first, u"NameLabel"), QStringLiteral("青玄"));
    EXPECT_EQ(text(card(hall, 1), u"FurnaceTitle"), QStringLiteral("丹炉 2"));
    EXPECT_EQ(text(card(hall, 1), u"NameLabel"), QStringLiteral("未派遣"));
    // The purchase used up all 5000 stones, so the button has to go off again without further
    // prompting.
    EXPECT_FALSE(buy->isEnabled());
    delete hall;
}

TEST_F(AlchemyHallTest, BuyingRefusedByTheManagerShowsItsReason) {
    set_stones(5000);
    AlchemyHallPopup* hall = open_hall();
    // The stones go without a currency notice, so the button still offers.
    res().ling_shi = 10;
    click(button(hall, u"MainPanel/HallRow/NewFurnaceBtn"));
    frame();
    // The button was enabled on an outdated amount, so the refusal comes from the manager, and its
    // reason has to reach the player as a tip. The furnace count stays at 1.
    EXPECT_EQ(tip_of(hall), std::make_pair(QStringLiteral("新建失败"), QStringLiteral("灵石不足")));
    EXPECT_EQ(am().get_furnace_count(), 1);
    save_screenshot(&world.window, "alchemy_hall_tip");
    delete hall;
}

TEST_F(AlchemyHallTest, FurnaceIsStaffedSetToARecipeStoppedAndReleased) {
    const std::int64_t id = add_disciple("苏清寒", 10, 1);
    // One herb is just enough for one brew of the first recipe; the count is 0 once brewing has
    // begun.
    res().add_item("ling_cao_basic", 1);
    AlchemyHallPopup* hall = open_hall();

    click(button(card(hall, 0), u"ButtonRow/AssignBtn"));
    DisciplePickerPopup* picker = hall->disciple_picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title_text(), QStringLiteral("选择炼丹师"));
    EXPECT_EQ(picker->button_text(), QStringLiteral("派遣"));
    // As a child of the hall the picker is destroyed with it under Qt's ownership rules.
    EXPECT_EQ(picker->parentWidget(), hall);
    save_screenshot(&world.window, "alchemy_hall_alchemist_picker");
    pick(picker, id);
    frame();
    EXPECT_EQ(hall->disciple_picker(), nullptr);
    // The pointer is kept through brewing, stopping and releasing, so the card has to be refreshed
    // in place each time. A rebuilt card would leave it dangling.
    AlchemyFurnaceCard* c = card(hall, 0);
    EXPECT_EQ(c->state(), AlchemyFurnaceCard::State::Staffed);
    EXPECT_EQ(text(c, u"IconPanel/IconLabel"), QStringLiteral("⚗\uFE0F"));
    EXPECT_EQ(text(c, u"NameLabel"), QStringLiteral("苏清寒"));
    EXPECT_EQ(text(c, u"DescLabel"), QStringLiteral("筑基·1层 | 外门"));
    EXPECT_EQ(shown_buttons(c), (QStringList{"RecipeBtn", "ReleaseBtn"}));
    // Taking the post marks the disciple as busy in the roster; releasing below must set the
    // status back to IDLE.
    EXPECT_EQ(roster().get_disciple(id)->disciple_status, GameData::DISCIPLE_STATUS::FIELD_WORK);
    save_screenshot(&world.window, "alchemy_hall_staffed");

    click(button(c, u"ButtonRow/RecipeBtn"));
    RecipePickerPopup* recipes = hall->recipe_picker();
    ASSERT_NE(recipes, nullptr);
    EXPECT_EQ(recipes->furnace_index(), 0);
    frame();
    // The alchemist's own chances: a foundation-stage disciple.
    QStringList infos;
    for (QLabel* l : recipes->list_box()->findChildren<QLabel*>(QStringLiteral("InfoLabel"))) infos << l->text();
    // Must hold before the entries are read by index.
    ASSERT_EQ(infos.size(), 8);
    EXPECT_EQ(infos[0], QStringLiteral("凡品 | 耗时1月 | 成功率55%"));
    EXPECT_EQ(infos[3], QStringLiteral("神品 | 耗时8月 | 成功率10%"));
    save_screenshot(&world.window, "alchemy_recipe_picker");

    // The first button belongs to the first recipe, the 1-month one whose info line was read
    // above.
    click(recipes->list_box()->findChildren<QPushButton*>(QStringLiteral("BrewBtn"))[0]);
    frame();
    EXPECT_EQ(hall->recipe_picker(), nullptr);
    EXPECT_EQ(c->state(), AlchemyFurnaceCard::State::Brewing);
    EXPECT_EQ(text(c, u"IconPanel/IconLabel"), QStringLiteral("🔥"));
    EXPECT_EQ(text(c, u"NameLabel"), QStringLiteral("低阶修为丹"));
    // 0 of 1 month is done, so the rate is 0.0% and 1.0 month remains.
    EXPECT_EQ(text(c, u"ProgressLabel"), QStringLiteral("0.0%（剩1.0月）"));
    EXPECT_EQ(shown_buttons(c), QStringList{"StopBtn"});
    EXPECT_TRUE(ToolUtils::get_dict_bool(am().get_furnace(0), "auto_repeat"));  // every brew from here repeats
    EXPECT_EQ(res().get_item_count("ling_cao_basic"), 0);
    save_screenshot(&world.window, "alchemy_hall_brewing");

    click(button(c, u"ButtonRow/StopBtn"));
    frame();
    // Stopping ends the brew but not the posting: the card goes back to Staffed, and a separate
    // release is needed to empty the furnace.
    EXPECT_EQ(c->state(), AlchemyFurnaceCard::State::Staffed);
    EXPECT_EQ(res().get_item_count("ling_cao_basic"), 0);  // the herbs are not given back

    click(button(c, u"ButtonRow/ReleaseBtn"));
    frame();
    EXPECT_EQ(c->state(), AlchemyFurnaceCard::State::Empty);
    EXPECT_EQ(roster().get_disciple(id)->disciple_status, GameData::DISCIPLE_STATUS::IDLE);
    EXPECT_TRUE(hall->findChildren<PopupConfirmWarn*>().isEmpty());  // no confirmation on either
    delete hall;
}

TEST_F(AlchemyHallTest, BrewingCardAdvancesWithTheMonths) {
    const std::int64_t id = add_disciple("韩立");
    res().add_item("ling_cao_fine", 1);
    AlchemyHallPopup* hall = open_hall();
    staff(hall, 0, id);
    // The brew is started through the manager and not through the card, so the hall has to pick up
    // changes it did not cause itself.
    ASSERT_TRUE(am().start_alchemy(0, "xiu_wei_pill_mid", true));
    am().process_month(1, 1.0);
    frame();
    AlchemyFurnaceCard* c = card(hall, 0);
    // One month of two has passed: 1 / 2 = 50.0%, with 1.0 month left. The bar holds the same rate
    // as a whole number.
    EXPECT_EQ(text(c, u"ProgressLabel"), QStringLiteral("50.0%（剩1.0月）"));
    EXPECT_EQ(find_control_quiet<QProgressBar>(c, u"ProgressBar")->value(), 50);
    delete hall;
}

TEST_F(AlchemyHallTest, RefusedAssignAndBrewShowTheirTips) {
    const std::int64_t id = add_disciple("林默");
    AlchemyHallPopup* hall = open_hall();

    click(button(card(hall, 0), u"ButtonRow/AssignBtn"));
    ASSERT_NE(hall->disciple_picker(), nullptr);
    // Emits the signal by hand with an id that is not on the roster, which reaches the manager's
    // refusal without going through the picker's own rows.
    Q_EMIT hall->disciple_picker()->disciple_picked(id + 100);  // nobody by that id
    frame();
    EXPECT_EQ(tip_of(hall), std::make_pair(QStringLiteral("派遣失败"), QStringLiteral("弟子不可用")));
    // The picker closes even though the assignment was refused.
    EXPECT_EQ(hall->disciple_picker(), nullptr);

    staff(hall, 0, id);
    click(button(card(hall, 0), u"ButtonRow/RecipeBtn"));
    // The last of the eight recipes. No herbs were added in this test, so the manager refuses the
    // brew and the alchemist keeps the post.
    click(hall->recipe_picker()->list_box()->findChildren<QPushButton*>(QStringLiteral("BrewBtn"))[7]);
    frame();
    EXPECT_EQ(tip_of(hall), std::make_pair(QStringLiteral("炼丹失败"), QStringLiteral("材料不足或弟子不可用")));
    EXPECT_EQ(card(hall, 0)->state(), AlchemyFurnaceCard::State::Staffed);
    delete hall;
}

TEST_F(AlchemyHallTest, ASecondRequestReplacesThePickerAndServesTheNewFurnace) {
    set_stones(5000);
    // Bought through the manager before the hall opens, so the hall starts with two cards. The
    // 5000 stones pay for exactly this one.
    ASSERT_TRUE(ToolUtils::get_dict_bool(am().add_new_furnace(), "ok"));
    const std::int64_t id = add_disciple("白芷");
    AlchemyHallPopup* hall = open_hall();
    click(button(card(hall, 0), u"ButtonRow/AssignBtn"));
    // Guarded, because the second request destroys this picker while the test still holds the
    // pointer.
    QPointer<DisciplePickerPopup> first = hall->disciple_picker();
    click(button(card(hall, 1), u"ButtonRow/AssignBtn"));
    frame();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(hall->findChildren<DisciplePickerPopup*>().size(), 1);
    // The choice must go to furnace 1, whose request came last. If the hall kept the first
    // request's index, the disciple would end up at furnace 0.
    pick(hall->disciple_picker(), id);
    frame();
    EXPECT_EQ(card(hall, 0)->state(), AlchemyFurnaceCard::State::Empty);
    EXPECT_EQ(card(hall, 1)->state(), AlchemyFurnaceCard::State::Staffed);

    // Closing a picker without a choice changes nothing.
    click(button(card(hall, 1), u"ButtonRow/RecipeBtn"));
    QTest::mouseClick(find_control_quiet<QPushButton>(hall->recipe_picker(), u"MainPanel/TopBar/CloseBtn"),
                      Qt::LeftButton);
    frame();
    EXPECT_EQ(hall->recipe_picker(), nullptr);
    EXPECT_EQ(card(hall, 1)->state(), AlchemyFurnaceCard::State::Staffed);
    delete hall;
}

TEST_F(AlchemyHallTest, CardShowsEachRecordByItsState) {
    struct Case {
        const char* record;
        AlchemyFurnaceCard::State state;
        const char* name;
        const char* progress;  // nullptr: the progress is hidden
    };
    // The rate is progress / total: 1.0 of 2 gives 50.0%. A total of 0 gives 0.0%, and a missing
    // total counts as 1, so 0.5 gives 50.0% with 0.5 left. Progress of 3.0 out of 2 shows 150.0%,
    // but the months left stop at 0.0. An active brew wins over the alchemist when the state is
    // chosen, and without a recipe name it reads 炼丹中. An id of -1 or none at all means an empty
    // furnace.
    const Case cases[] = {
        {R"({"is_active":true,"recipe_name":"中阶修为丹","progress_months":1.0,"total_months":2,"alchemist_id":3})",
         AlchemyFurnaceCard::State::Brewing, "中阶修为丹", "50.0%（剩1.0月）"},
        {R"({"is_active":true,"total_months":0})", AlchemyFurnaceCard::State::Brewing, "炼丹中", "0.0%（剩0.0月）"},
        {R"({"is_active":true,"progress_months":3.0,"total_months":2})", AlchemyFurnaceCard::State::Brewing, "炼丹中",
         "150.0%（剩0.0月）"},
        {R"({"is_active":true,"progress_months":0.5})", AlchemyFurnaceCard::State::Brewing, "炼丹中",
         "50.0%（剩0.5月）"},
        {R"({"is_active":false,"alchemist_id":2.0,"alchemist_name":"青玄"})", AlchemyFurnaceCard::State::Staffed,
         "青玄", nullptr},
        // An alchemist gone from the roster leaves the post staffed, nameless.
        {R"({"alchemist_id":5})", AlchemyFurnaceCard::State::Staffed, "", nullptr},
        {R"({"alchemist_id":-1})", AlchemyFurnaceCard::State::Empty, "未派遣", nullptr},
        {R"({})", AlchemyFurnaceCard::State::Empty, "未派遣", nullptr},
    };
    AlchemyFurnaceCard* c = AlchemyFurnaceCard::create(ctx, &world.window);
    ASSERT_NE(c, nullptr);
    // The index counts from 0 and the title from 1, so 4 shows as 丹炉 5. The stop signal below must
    // carry the plain index 4.
    c->setup(4);
    EXPECT_EQ(text(c, u"FurnaceTitle"), QStringLiteral("丹炉 5"));
    // One card goes through all records in turn, so each refresh also has to undo what the
    // previous state showed.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.record);
        c->refresh(Variant::parse(k.record));
        EXPECT_EQ(c->state(), k.state);
        EXPECT_EQ(text(c, u"NameLabel"), QString::fromUtf8(k.name));
        auto* label = find_control_quiet<QLabel>(c, u"ProgressLabel");
        EXPECT_EQ(label->isVisibleTo(c), k.progress != nullptr);
        if (k.progress) EXPECT_EQ(label->text(), QString::fromUtf8(k.progress));
        EXPECT_EQ(find_control_quiet<QLabel>(c, u"DescLabel")->isVisibleTo(c),
                  k.state == AlchemyFurnaceCard::State::Staffed);
    }
    c->refresh(Variant::parse(R"({"alchemist_id":5})"));
    // Nobody on the roster has id 5, so both halves are blank and just the separator remains.
    EXPECT_EQ(text(c, u"DescLabel"), QStringLiteral(" | "));
    QSignalSpy stops(c, &AlchemyFurnaceCard::request_stop);
    c->refresh(Variant::parse(R"({"is_active":true})"));
    QTest::mouseClick(find_control_quiet<QPushButton>(c, u"ButtonRow/StopBtn"), Qt::LeftButton);
    ASSERT_EQ(stops.count(), 1);
    EXPECT_EQ(stops[0][0].toInt(), 4);
    delete c;
}

TEST_F(AlchemyHallTest, WithoutTheAlchemyServiceTheHallIsEmptyAndWarns) {
    // The service has to be gone before the hall is made. The 9000 stones would cover the price,
    // so the disabled button below comes from the missing manager and not from a lack of money.
    world.services.AlchemyManager.reset();
    set_stones(9000);
    AlchemyHallPopup* hall = open_hall();
    EXPECT_EQ(text(hall, u"MainPanel/HallRow/HallInfoLabel"), QStringLiteral("炼丹堂  丹炉：0座"));
    QPushButton* buy = button(hall, u"MainPanel/HallRow/NewFurnaceBtn");
    EXPECT_EQ(buy->text(), QStringLiteral("新建丹炉（5000灵石）"));
    EXPECT_FALSE(buy->isEnabled());
    EXPECT_TRUE(hall->cards().empty());
    EXPECT_TRUE(warnings.contains("[AlchemyHallPopup] AlchemyManager is null!"));
    delete hall;
}

// Feeds the picker hand-written recipes and rates, so the results do not depend on the game's
// recipe table or on a disciple.
class RecipePickerTest : public ProductionScreenTest {
protected:
    RecipePickerPopup* open_picker(const char* recipes, const RecipePickerPopup::RateMap& rates) {
        auto* picker = RecipePickerPopup::create(ctx, &world.window);
        picker->show();
        // The recipes arrive after the picker is shown, and the frame that follows lets the list
        // settle before a test reads it.
        picker->setup(2, Variant::parse(recipes), rates);
        frame();
        return picker;
    }
    static QStringList labels(RecipePickerPopup* p, const char* name) {
        QStringList out;
        for (QLabel* l : p->list_box()->findChildren<QLabel*>(QString::fromUtf8(name))) {
            // A label already due to be freed can still be found among the children, so it is left
            // out to keep old rows from mixing with current ones.
            if (!FrameEnd::is_freeing(l)) out << l->text();
        }
        return out;
    }
};

TEST_F(RecipePickerTest, CardsShowGradeMonthsAndTheCutRate) {
    // Recipe a shows that 0.999 is cut to 99%, not rounded to 100%. Recipe b has no name and shows
    // its id; its unknown grade reads 凡品 and its missing month count reads 1. The record without
    // an id gets no card. Recipe c has no entry in the rates and shows 0%.
    RecipePickerPopup* picker = open_picker(R"([
        {"recipe_id":"a","name":"甲丹","grade":"high","exp_month":4},
        {"recipe_id":"b","grade":"odd"},
        {"name":"无号丹"},
        {"recipe_id":"c","name":"丙丹","grade":"supreme","exp_month":12}
    ])", {{"a", 0.999}, {"b", 0.55}});
    EXPECT_EQ(labels(picker, "NameLabel"), (QStringList{"甲丹", "b", "丙丹"}));
    EXPECT_EQ(labels(picker, "InfoLabel"), (QStringList{"仙品 | 耗时4月 | 成功率99%", "凡品 | 耗时1月 | 成功率55%",
                                                        "神品 | 耗时12月 | 成功率0%"}));
    QSignalSpy chosen(picker, &RecipePickerPopup::recipe_selected);
    // Index 2 is the third card, which belongs to the fourth record, as the one without an id was
    // dropped.
    QTest::mouseClick(picker->list_box()->findChildren<QPushButton*>(QStringLiteral("BrewBtn"))[2], Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), QStringLiteral("c"));
    // The second argument is the repeat flag, sent as true with the choice.
    EXPECT_TRUE(chosen[0][1].toBool());
    EXPECT_FALSE(FrameEnd::is_freeing(picker));  // the hall frees it, not itself
    delete picker;
}

TEST_F(RecipePickerTest, EmptyListShowsOnlyTheHint) {
    // An empty list must leave the hint and no buttons, so there is nothing to brew by accident.
    RecipePickerPopup* picker = open_picker("[]", {});
    EXPECT_EQ(labels(picker, "EmptyLabel"), QStringList{"暂无可用丹方"});
    EXPECT_TRUE(picker->list_box()->findChildren<QPushButton*>().isEmpty());
    save_screenshot(&world.window, "alchemy_recipe_picker_empty");
    delete picker;
}

}  // namespace
