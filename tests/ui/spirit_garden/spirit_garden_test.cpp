/*
 * Drives the spirit garden popup and its seed picker against live managers and reads back
 * captions, colours, tips and manager state. A typical test opens the garden, posts a keeper or
 * restores saved fields, presses a field card's button, lets a frame run and then looks the cards
 * up again, because a redraw replaces them and the old ones linger until they are freed. Warnings
 * and pickers are answered the same way, by a press or by emitting the picker's own signal. The
 * garden popup and the picker only ask to be closed, so the tests delete them themselves.
 */
#include "ui/alchemy/production_fixture.h"

#include "data/palette.h"
#include "managers/building_manager.h"
#include "managers/field_manager.h"
#include "managers/game_time_manager.h"

#include <QProgressBar>
#include <QSignalSpy>

#include "ui/kit/find_control.h"
#include "ui/spirit_garden/seed_picker_popup.h"
#include "ui/spirit_garden/spirit_garden_popup.h"
#include "ui/theme/style_box.h"

namespace {

using GameData::BUILDING_TYPE::LING_FIELD;

// Fixed controls are found by their path from the popup, while field cards are found by object
// name, since several cards share the same names inside.
class SpiritGardenTest : public ProductionScreenTest {
protected:
    FieldManagerBase& fm() { return *world.services.FieldManager; }
    BuildingManagerBase& bm() { return *world.services.BuildingManager; }

    // The ASSERT macros work only in functions that return void, so this helper, which returns the
    // popup, checks with EXPECT. The frame lets the first layout settle before a test reads or
    // presses anything.
    SpiritGardenPopup* open_garden() {
        auto* popup = SpiritGardenPopup::create(ctx, &world.window);
        EXPECT_NE(popup, nullptr);
        popup->show();
        popup->raise();
        frame();
        return popup;
    }
    // A label that is not there yields a marker text, so the comparison fails with a readable
    // message instead of crashing on a null pointer.
    static QString text(QWidget* root, const char16_t* path) {
        auto* l = find_control_quiet<QLabel>(root, path);
        return l ? l->text() : QStringLiteral("<missing>");
    }
    static QPushButton* assign_btn(QWidget* g) {
        return find_control_quiet<QPushButton>(g, u"MainPanel/DiscipleRow/AssignBtn");
    }
    static QPushButton* upgrade_btn(QWidget* g) {
        return find_control_quiet<QPushButton>(g, u"MainPanel/GardenRow/UpgradeBtn");
    }
    // The field cards standing now, in order.
    static QList<QWidget*> cards(SpiritGardenPopup* g) {
        // A redraw leaves the replaced cards as children until their deferred deletion. Skipping
        // them keeps the list's index equal to the field's index: with one field redrawn, a plain
        // search could return two cards, the stale one first.
        QList<QWidget*> out;
        for (QWidget* c : g->field_grid()->findChildren<QWidget*>(QStringLiteral("FieldCard"))) {
            if (!FrameEnd::is_freeing(c)) out << c;
        }
        return out;
    }
    // The marker differs from the one used for path lookups, so a failed check tells which kind of
    // lookup found nothing.
    static QString card_text(QWidget* card, const char* name) {
        auto* l = card->findChild<QLabel*>(QString::fromUtf8(name));
        return l ? l->text() : QStringLiteral("<none>");
    }
    static QPushButton* action(QWidget* card) { return card->findChild<QPushButton*>(QStringLiteral("ActionBtn")); }
    // Reads the text colour the label's palette holds. The named label must exist on the card, as
    // there is no fallback here.
    static QColor colour(QWidget* card, const char* name) {
        return card->findChild<QLabel*>(QString::fromUtf8(name))->palette().color(QPalette::WindowText);
    }
    // The post must be free when this is called: with a keeper in place the same button opens the
    // recall warning and no picker appears. The returned id lets a test follow the disciple in the
    // roster and in the garden.
    std::int64_t post_keeper(SpiritGardenPopup* g, const std::string& name, int realm) {
        const std::int64_t id = add_disciple(name, realm);
        click(assign_btn(g));
        pick(g->disciple_picker(), id);
        frame();
        return id;
    }
    // A failed ASSERT here leaves only this helper, and the calling test runs on. The frame after
    // the press lets the warning go and the cards redraw before the caller looks again.
    void answer_warn(bool confirm) {
        PopupConfirmWarn* warn = UIHelper::active_warn_popup(ctx);
        ASSERT_NE(warn, nullptr);
        QTest::mouseClick(warn->findChild<QPushButton*>(confirm ? QStringLiteral("BtnConfirm") : QStringLiteral("BtnCancel")),
                          Qt::LeftButton);
        frame();
    }
    // A garden restored with the keeper and these fields.
    void restore(std::int64_t keeper, const char* fields) {
        // The keeper id -1 stands for a vacant post. The fields are a JSON array whose positions
        // are the field indexes. The tests call this before opening the garden, so the first draw
        // already shows the restored state.
        Variant data = Variant::object();
        data["current_disciple_id"] = keeper;
        data["fields"] = Variant::parse(fields);
        fm().restore_data(data);
    }
};

TEST_F(SpiritGardenTest, EmptyGardenWaitsForAKeeper) {
    // Exactly the price of the first upgrade, so the enabled button below also shows that an equal
    // balance is enough.
    set_stones(100);
    SpiritGardenPopup* g = open_garden();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(text(g, u"MainPanel/GardenRow/GardenLevelLabel"), QStringLiteral("灵药园 Lv.1"));
    EXPECT_EQ(upgrade_btn(g)->text(), QStringLiteral("升级（100灵石）"));
    EXPECT_TRUE(upgrade_btn(g)->isEnabled());
    EXPECT_EQ(text(g, u"MainPanel/DiscipleRow/DiscipleNameLabel"), QStringLiteral("未派遣弟子"));
    EXPECT_EQ(text(g, u"MainPanel/DiscipleRow/DiscipleDescLabel"), QStringLiteral("点击右侧按钮派遣弟子照料灵田"));
    EXPECT_EQ(assign_btn(g)->text(), QStringLiteral("派遣"));
    const QList<QWidget*> fields = cards(g);
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(card_text(fields[0], "TitleLabel"), QStringLiteral("灵田 1"));
    EXPECT_EQ(card_text(fields[0], "IconLabel"), QStringLiteral("➕"));
    EXPECT_EQ(card_text(fields[0], "InfoLabel"), QStringLiteral("未种植"));
    EXPECT_EQ(action(fields[0])->text(), QStringLiteral("选择种子"));
    EXPECT_FALSE(action(fields[0])->isEnabled());  // paused without a keeper
    save_screenshot(&world.window, "spirit_garden_empty");

    // The close button and the mask each emit the request once. The popup has to outlive the first
    // press for the second to reach it, which is why it is still deleted by hand afterwards.
    QSignalSpy closes(g, &SpiritGardenPopup::close_requested);
    QTest::mouseClick(find_control_quiet<QPushButton>(g, u"MainPanel/TopBar/CloseBtn"), Qt::LeftButton);
    QTest::mouseClick(find_control_quiet<QWidget>(g, u"MaskBg"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(closes.count(), 2);
    delete g;
}

// The first upgrade costs all 100 stones, so the next one, priced 200, is offered but disabled
// with a balance of 0.
TEST_F(SpiritGardenTest, UpgradeAddsAFieldAndStopsAtTheTopLevel) {
    set_stones(100);
    SpiritGardenPopup* g = open_garden();
    click(upgrade_btn(g));
    frame();
    EXPECT_EQ(text(g, u"MainPanel/GardenRow/GardenLevelLabel"), QStringLiteral("灵药园 Lv.2"));
    EXPECT_EQ(cards(g).size(), 2);
    EXPECT_EQ(upgrade_btn(g)->text(), QStringLiteral("升级（200灵石）"));
    EXPECT_FALSE(upgrade_btn(g)->isEnabled());

    // The remaining levels are bought through the manager, not the button, so the popup has to
    // follow level changes it did not start. The ASSERT in the loop ends the test at a refused
    // upgrade, where the level would otherwise never reach 9 and the loop would not end.
    set_stones(100000);
    while (bm().get_building_level(LING_FIELD) < 9) ASSERT_TRUE(bm().upgrade_building(LING_FIELD));
    frame();
    EXPECT_EQ(upgrade_btn(g)->text(), QStringLiteral("已满级"));
    EXPECT_FALSE(upgrade_btn(g)->isEnabled());
    EXPECT_EQ(cards(g).size(), 9);
    save_screenshot(&world.window, "spirit_garden_top_level");
    delete g;
}

TEST_F(SpiritGardenTest, UpgradeTheSectCanNoLongerPayShowsTheTip) {
    set_stones(100);
    SpiritGardenPopup* g = open_garden();
    set_stones(0);  // the popup does not follow the currencies
    // The button was enabled for the 100 stones present at opening and is still enabled now, so
    // the press reaches the manager. Its refusal has to come back as a tip, with the level left at
    // 1.
    click(upgrade_btn(g));
    frame();
    EXPECT_EQ(tip_of(g), std::make_pair(QStringLiteral("升级失败"), QStringLiteral("灵石或灵草不足")));
    EXPECT_EQ(bm().get_building_level(LING_FIELD), 1);
    delete g;
}

TEST_F(SpiritGardenTest, KeeperPlantsWithinHisTierAndTheFieldGrowsWhileOpen) {
    SpiritGardenPopup* g = open_garden();
    click(assign_btn(g));
    ASSERT_NE(g->disciple_picker(), nullptr);
    EXPECT_EQ(g->disciple_picker()->title_text(), QStringLiteral("选择弟子"));
    EXPECT_EQ(g->disciple_picker()->button_text(), QStringLiteral("派遣"));
    // This picker was opened only to read its captions. Freeing it and running a frame clears it
    // away before post_keeper presses the button and looks for a picker of its own.
    FrameEnd::free_later(g->disciple_picker());
    frame();
    // Realm 10 is shown as the first layer of 筑基, and that stage raises the planting limit to tier
    // 2.
    post_keeper(g, "叶青", 10);
    EXPECT_EQ(text(g, u"MainPanel/DiscipleRow/DiscipleNameLabel"), QStringLiteral("叶青（杂役）"));
    EXPECT_EQ(text(g, u"MainPanel/DiscipleRow/DiscipleDescLabel"), QStringLiteral("筑基·1层  |  可种植2阶灵草"));
    EXPECT_EQ(assign_btn(g)->text(), QStringLiteral("撤回"));
    EXPECT_TRUE(logged("叶青被派往灵药园打理灵田"));

    // Pressing an unplanted card opens the picker and records which field it serves, here index 0.
    // The pick that follows carries only a crop id, so the field must be remembered by the garden.
    click(action(cards(g)[0]));
    SeedPickerPopup* seeds = g->seed_picker();
    ASSERT_NE(seeds, nullptr);
    EXPECT_EQ(g->seed_field_index(), 0);
    frame();
    ASSERT_EQ(seeds->seeds().size(), 4u);  // tiers 1 and 2 only
    save_screenshot(&world.window, "spirit_garden_seed_picker");
    // The signal is emitted directly in place of a press on a list row. The garden plants the crop
    // and drops the picker, whose pointer reads null after the frame.
    Q_EMIT seeds->seed_picked(QStringLiteral("ling_cao_fine"));
    frame();
    EXPECT_EQ(g->seed_picker(), nullptr);
    QWidget* field = cards(g)[0];
    EXPECT_EQ(card_text(field, "IconLabel"), QStringLiteral("🌱"));
    EXPECT_EQ(card_text(field, "InfoLabel"), QStringLiteral("百年灵草"));
    // Three base months, a fifth shorter for a foundation-stage keeper: 3.
    EXPECT_EQ(card_text(field, "ProgressLabel"), QStringLiteral("0.0%（剩3月）"));
    EXPECT_EQ(action(field)->text(), QStringLiteral("铲除"));
    save_screenshot(&world.window, "spirit_garden_growing");

    // A settled month that harvests nothing still moves the card on.
    world.services.GameTimeManager->skip_months(1);
    // Five frames are given for the month to settle. The ASSERT after the loop separates a
    // settlement still running from a card that failed to update.
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_FALSE(world.services.GameTimeManager->is_settling());
    // Three base months less a fifth are 2.4, rounded up to 3. One month gone gives 1/3: the label
    // shows 33.3% with 2 months left, and the bar, which holds whole numbers, shows 33. The card
    // is looked up afresh, as the earlier pointer may belong to a replaced one.
    EXPECT_EQ(card_text(cards(g)[0], "ProgressLabel"), QStringLiteral("33.3%（剩2月）"));
    EXPECT_EQ(cards(g)[0]->findChild<QProgressBar*>()->value(), 33);
    delete g;
}

TEST_F(SpiritGardenTest, RefusedAssignAndPlantShowTheManagersReason) {
    SpiritGardenPopup* g = open_garden();
    click(assign_btn(g));
    // An id that the test gave to no disciple, sent through the signal so that the manager has to
    // refuse it.
    Q_EMIT g->disciple_picker()->disciple_picked(4242);
    frame();
    EXPECT_EQ(tip_of(g), std::make_pair(QStringLiteral("派遣失败"), QStringLiteral("弟子不存在")));

    // The refused assignment left the post vacant, so this press opens a picker again.
    post_keeper(g, "石坚", 0);
    click(action(cards(g)[0]));
    // Sending the id past the list makes the manager's own tier check answer, not the list's
    // filter.
    Q_EMIT g->seed_picker()->seed_picked(QStringLiteral("ling_cao_thousand"));  // tier 3
    frame();
    EXPECT_EQ(tip_of(g), std::make_pair(QStringLiteral("种植失败"), QStringLiteral("弟子境界不足，无法种植该等级灵草")));
    EXPECT_EQ(card_text(cards(g)[0], "InfoLabel"), QStringLiteral("未种植"));
    delete g;
}

TEST_F(SpiritGardenTest, ClearingAsksFirstAndLosesTheCrop) {
    SpiritGardenPopup* g = open_garden();
    post_keeper(g, "柳烟", 0);
    // Planted through the manager, not the picker. The open popup has to show the crop after the
    // next frame for its button to offer clearing.
    ASSERT_TRUE(ToolUtils::get_dict_bool(fm().plant_crop(0, "ling_cao_basic"), "ok"));
    frame();
    click(action(cards(g)[0]));
    PopupConfirmWarn* warn = UIHelper::active_warn_popup(ctx);
    ASSERT_NE(warn, nullptr);
    // The warning is a child of the garden popup itself, not of the window.
    EXPECT_EQ(warn->parentWidget(), g);
    EXPECT_EQ(label_text(warn, "TitleLabel"), QStringLiteral("确认铲除？"));
    EXPECT_EQ(label_text(warn, "TipContentLabel"), QStringLiteral("铲除后当前种植的灵草将消失，无法恢复。"));
    EXPECT_EQ(warn->findChild<QPushButton*>(QStringLiteral("BtnConfirm"))->text(), QStringLiteral("确认铲除"));
    EXPECT_EQ(warn->findChild<QPushButton*>(QStringLiteral("BtnCancel"))->text(), QStringLiteral("取消"));
    save_screenshot(&world.window, "spirit_garden_clear_warning");
    // Cancelling has to leave the crop standing. The second round below confirms, and only then
    // does the field become unplanted.
    answer_warn(false);
    EXPECT_EQ(card_text(cards(g)[0], "InfoLabel"), QStringLiteral("普通灵草"));

    click(action(cards(g)[0]));
    answer_warn(true);
    EXPECT_EQ(card_text(cards(g)[0], "InfoLabel"), QStringLiteral("未种植"));
    // The log counts fields from one, so index 0 is reported as field 1.
    EXPECT_TRUE(logged("第1块灵田铲除了普通灵草"));
    EXPECT_EQ(UIHelper::active_warn_popup(ctx), nullptr);
    delete g;
}

TEST_F(SpiritGardenTest, RipeFieldIsHarvestedAndSownAgain) {
    const std::int64_t id = add_disciple("云舒");
    // A crop with no months left and both flags set is ripe from the first draw. The keeper is
    // named too, because the harvest is expected to sow the same crop again.
    restore(id, R"([{"crop_id":"ling_cao_basic","growth_months_left":0,"total_growth_months":1,
                    "is_planting":true,"is_ready":true}])");
    // The stock is compared as a difference, so the test does not depend on how many of the herb a
    // new game starts with.
    const std::int64_t before = res().get_item_count("ling_cao_basic");
    SpiritGardenPopup* g = open_garden();
    QWidget* ripe = cards(g)[0];
    EXPECT_EQ(card_text(ripe, "IconLabel"), QStringLiteral("🌾"));
    EXPECT_EQ(card_text(ripe, "InfoLabel"), QStringLiteral("普通灵草（已成熟）"));
    EXPECT_EQ(colour(ripe, "InfoLabel"), to_qcolor(UiStyleManager::C_SCENE_LOG_GOLD));
    // A ripe card has no bar at all, where a growing one has a bar to read.
    EXPECT_EQ(ripe->findChild<QProgressBar*>(), nullptr);
    save_screenshot(&world.window, "spirit_garden_ripe");
    click(action(ripe));
    frame();
    EXPECT_EQ(res().get_item_count("ling_cao_basic"), before + 1);
    // The name without the ripe suffix means a fresh crop is growing. An empty field would read
    // 未种植 instead.
    EXPECT_EQ(card_text(cards(g)[0], "InfoLabel"), QStringLiteral("普通灵草"));  // sown again
    delete g;
}

TEST_F(SpiritGardenTest, PausedGardenShowsThePauseAndStillHarvests) {
    set_stones(100000);
    // Two upgrades raise the garden from level 1 to 3, which gives three fields, one for each
    // entry restored below. They must come first so that there are fields to restore into.
    bm().upgrade_building(LING_FIELD);
    bm().upgrade_building(LING_FIELD);
    // No keeper, and one field of each kind: growing, ripe and empty. Keys left out, such as
    // is_ready in the first entry, count as unset, and the bare object is an unplanted field.
    restore(-1, R"([{"crop_id":"ling_cao_fine","growth_months_left":1,"total_growth_months":3,"is_planting":true},
                    {"crop_id":"ling_cao_basic","growth_months_left":0,"total_growth_months":1,
                     "is_planting":true,"is_ready":true},
                    {}])");
    SpiritGardenPopup* g = open_garden();
    const QList<QWidget*> fields = cards(g);
    ASSERT_EQ(fields.size(), 3);
    // Two of three months are done: (3 - 1) / 3 = 66.7%. The pause prefix takes the place of the
    // remaining months and comes in the warning colour.
    EXPECT_EQ(card_text(fields[0], "ProgressLabel"), QStringLiteral("暂停中 · 66.7%"));
    EXPECT_EQ(colour(fields[0], "ProgressLabel"), to_qcolor(UiStyleManager::C_SCENE_LOG_WARN));
    EXPECT_TRUE(action(fields[0])->isEnabled());  // clearing still offered
    EXPECT_EQ(action(fields[1])->text(), QStringLiteral("收获"));
    EXPECT_TRUE(action(fields[1])->isEnabled());
    // Only choosing a seed needs a keeper. Clearing and harvesting stay enabled during the pause.
    EXPECT_FALSE(action(fields[2])->isEnabled());
    save_screenshot(&world.window, "spirit_garden_paused");
    delete g;
}

TEST_F(SpiritGardenTest, KeeperIsRecalledAfterTheWarning) {
    SpiritGardenPopup* g = open_garden();
    const std::int64_t id = post_keeper(g, "沈墨", 0);
    // With a keeper in place the button no longer opens the picker but asks before recalling him.
    click(assign_btn(g));
    PopupConfirmWarn* warn = UIHelper::active_warn_popup(ctx);
    ASSERT_NE(warn, nullptr);
    EXPECT_EQ(label_text(warn, "TitleLabel"), QStringLiteral("确认撤回弟子？"));
    EXPECT_EQ(label_text(warn, "TipContentLabel"), QStringLiteral("撤回弟子后所有灵田将暂停生长，已种植的灵草不会消失。"));
    EXPECT_EQ(warn->findChild<QPushButton*>(QStringLiteral("BtnConfirm"))->text(), QStringLiteral("确认撤回"));
    save_screenshot(&world.window, "spirit_garden_recall_warning");
    answer_warn(false);
    EXPECT_EQ(fm().get_current_disciple_id(), id);

    click(assign_btn(g));
    answer_warn(true);
    EXPECT_EQ(fm().get_current_disciple_id(), -1);
    // Recalling also has to release the disciple in the roster, or he would stay bound to a post
    // he no longer holds.
    EXPECT_EQ(roster().get_disciple(id)->disciple_status, GameData::DISCIPLE_STATUS::IDLE);
    EXPECT_TRUE(logged("沈墨离开了灵药园"));
    EXPECT_EQ(text(g, u"MainPanel/DiscipleRow/DiscipleNameLabel"), QStringLiteral("未派遣弟子"));
    EXPECT_EQ(assign_btn(g)->text(), QStringLiteral("派遣"));
    delete g;
}

TEST_F(SpiritGardenTest, AFallenKeeperStillHoldsThePostUntilRecalled) {
    SpiritGardenPopup* g = open_garden();
    const std::int64_t id = post_keeper(g, "秦川", 0);
    // A roster read back without him while the garden still names him.
    Variant saved = roster().get_save_data();
    // Drops his entry from the saved roster by id: remove_if moves the kept entries forward and
    // erase cuts off the rest.
    saved.erase(std::remove_if(saved.begin(), saved.end(),
                               [&](const Variant& d) { return ToolUtils::get_dict_int(d, "id") == id; }),
                saved.end());
    roster().restore_data(saved);
    // The signal is emitted by hand after the restore so that the open popup redraws. No frame
    // runs before the checks below, so the redraw has to happen within the emit.
    roster().disciple_list_changed.emit();
    ASSERT_EQ(roster().get_disciple(id), nullptr);
    ASSERT_EQ(fm().get_current_disciple_id(), id);
    EXPECT_EQ(text(g, u"MainPanel/DiscipleRow/DiscipleNameLabel"), QStringLiteral("未派遣弟子"));
    // The caption says what the press does.
    EXPECT_EQ(assign_btn(g)->text(), QStringLiteral("撤回"));
    click(assign_btn(g));
    // The button goes by the id the garden holds, not by whether the roster still knows him, so
    // the recall warning comes up and no picker does.
    EXPECT_EQ(g->disciple_picker(), nullptr);
    answer_warn(true);
    EXPECT_EQ(fm().get_current_disciple_id(), -1);
    EXPECT_EQ(assign_btn(g)->text(), QStringLiteral("派遣"));
    // With the post vacant again, the same button is back to opening the picker.
    click(assign_btn(g));
    EXPECT_NE(g->disciple_picker(), nullptr);
    delete g;
}

TEST_F(SpiritGardenTest, ClosedSeedPickerPlantsNothingAndANewOneServesItsField) {
    set_stones(100);
    ASSERT_TRUE(bm().upgrade_building(LING_FIELD));
    SpiritGardenPopup* g = open_garden();
    post_keeper(g, "顾言", 0);
    click(action(cards(g)[0]));
    // Closing by the mask has to reset the remembered field to -1 as well as free the picker.
    QTest::mouseClick(find_control_quiet<QWidget>(g->seed_picker(), u"MaskBg"), Qt::LeftButton, {}, QPoint(5, 5));
    frame();
    EXPECT_EQ(g->seed_picker(), nullptr);
    EXPECT_EQ(g->seed_field_index(), -1);
    EXPECT_EQ(card_text(cards(g)[0], "InfoLabel"), QStringLiteral("未种植"));

    // The second field is used on purpose: an index left over from the closed picker would plant
    // in the first one, and the two checks below would both fail.
    click(action(cards(g)[1]));
    frame();
    // A real press on the first row, which is ling_cao_basic, shown on the card as 普通灵草.
    click(g->seed_picker()->list_box()->findChildren<QPushButton*>(QStringLiteral("PickBtn"))[0]);
    frame();
    EXPECT_EQ(card_text(cards(g)[0], "InfoLabel"), QStringLiteral("未种植"));
    EXPECT_EQ(card_text(cards(g)[1], "InfoLabel"), QStringLiteral("普通灵草"));
    delete g;
}

// Tests the picker alone, without a garden around it, so the tier limit is set directly and not
// derived from a keeper.
class SeedPickerTest : public ProductionScreenTest {
protected:
    // Takes the ids from the picker's own list, while labels() reads the widgets drawn from it.
    // Checking both shows that the rows match the list.
    static std::vector<std::string> ids(const SeedPickerPopup* p) {
        std::vector<std::string> out;
        for (const auto& s : p->seeds()) out.push_back(s.crop_id);
        return out;
    }
    static QStringList labels(SeedPickerPopup* p, const char* name) {
        QStringList out;
        for (QLabel* l : p->list_box()->findChildren<QLabel*>(QString::fromUtf8(name))) {
            // set_max_tier redraws the rows, and the counts are checked before any frame runs.
            // Rows waiting to be freed must not be counted, or the 4 new ones would be mixed with
            // the 8 old.
            if (!FrameEnd::is_freeing(l)) out << l->text();
        }
        return out;
    }
};

TEST_F(SeedPickerTest, ListsTheCropsUpToTheTierLimit) {
    auto* picker = SeedPickerPopup::create(ctx, &world.window);
    ASSERT_NE(picker, nullptr);
    picker->show();
    frame();
    // Before a limit is set the picker lists all eight crops, grouped by kind, not sorted by tier
    // across kinds.
    EXPECT_EQ(ids(picker), (std::vector<std::string>{"ling_cao_basic", "ling_cao_fine", "ling_cao_thousand",
                                                     "ling_cao_immortal", "longevity_grass_yellow",
                                                     "longevity_grass_green", "longevity_grass_crimson",
                                                     "longevity_grass_celestial"}));
    const QStringList infos = labels(picker, "InfoLabel");
    ASSERT_EQ(infos.size(), 8);
    EXPECT_EQ(infos[0], QStringLiteral("修为+50  |  基础1月成熟  |  售价5灵石/株"));
    EXPECT_EQ(infos[7], QStringLiteral("寿命+900年  |  基础36月成熟  |  售价6500灵石/株"));
    const QStringList icons = labels(picker, "IconLabel");
    EXPECT_EQ(icons[0], QStringLiteral("🌿"));
    EXPECT_EQ(icons[4], QStringLiteral("🍀"));
    EXPECT_TRUE(labels(picker, "NameLabel")[1].contains(QStringLiteral("百年灵草")));
    EXPECT_TRUE(labels(picker, "NameLabel")[1].contains(QStringLiteral("2阶")));
    save_screenshot(&world.window, "seed_picker_all");

    picker->set_max_tier(2);
    // The filter keeps the order of the full list: two crops of each kind remain.
    EXPECT_EQ(ids(picker), (std::vector<std::string>{"ling_cao_basic", "ling_cao_fine", "longevity_grass_yellow",
                                                     "longevity_grass_green"}));
    EXPECT_EQ(labels(picker, "InfoLabel").size(), 4);

    // No crop has a tier as low as 0, so the list is empty and the notice label takes its place.
    picker->set_max_tier(0);
    EXPECT_TRUE(ids(picker).empty());
    EXPECT_EQ(labels(picker, "EmptyLabel"), QStringList{"暂无可种植的灵草"});
    frame();
    save_screenshot(&world.window, "seed_picker_empty");

    QSignalSpy closes(picker, &SeedPickerPopup::close_requested);
    QTest::mouseClick(find_control_quiet<QPushButton>(picker, u"MainPanel/TopBar/CloseBtn"), Qt::LeftButton);
    EXPECT_EQ(closes.count(), 1);
    // The press only emits the request. Freeing the picker is left to whoever opened it, here the
    // test.
    EXPECT_FALSE(FrameEnd::is_freeing(picker));
    delete picker;
}

}  // namespace
