/*
 * Drives the disciple detail popup inside the main screen and checks its lines, its buttons and
 * what they change in the game. A test adds a disciple, opens the popup, presses buttons and then
 * reads both the labels and the disciple's own data. Actions that ask first raise a warning popup,
 * so their tests press, run a frame and answer by caption. The roster, clock and stock are shared
 * with the screen, which lets a test change them behind the popup's back and see how it follows.
 * The study tests build on a second fixture that first puts one skill on offer.
 */
#include "ui/disciple/detail_fixture.h"

#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "managers/sutra_manager.h"

#include <QLineEdit>
#include <QTabBar>

#include <fmt/printf.h>

#include "ui/common/popup_confirm_warn.h"
#include "ui/disciple/disciple_list_page.h"
#include "ui/disciple/disciple_sutra_logic.h"
#include "ui/kit/popup_layer.h"
#include "ui/warehouse/item_picker_popup.h"

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// ---- Information section ------------------------------------------------------

TEST_F(DetailTest, LinesAndButtonsFollowTheDisciplesState) {
    namespace S = GameData::DISCIPLE_STATUS;
    // recall is the caption expected on the recall button and recall_enabled its state. The two
    // are separate because idle and dead both disable the button but say different things. alive
    // decides the expel and item buttons.
    struct Case {
        const char* what;
        int status;
        const char* recall;
        bool recall_enabled;
        bool alive;
    };
    const Case cases[] = {
        {"idle", S::IDLE, "空闲中", false, true},
        {"healing", S::HEAL, "召回（养伤中）", true, true},
        {"posted", S::MINE_GUARD, "召回（矿场驻守）", true, true},
        {"dead", S::DEAD, "已死亡", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisciplePtr d = add({.name = std::string("弟子") + c.what, .status = c.status, .contribution = 40});
        DiscipleDetailPopup* popup = open(d->id);
        ASSERT_NE(popup, nullptr);

        // The capacity is a dictionary keyed by the rank as text, so "1" is the outer rank, the
        // one a servant of rank 0 is promoted to.
        const Variant capacity = sect().get_rank_capacity();
        // Worked out from the live sect instead of a fixed number, so the expected line does not
        // depend on how many outer disciples the fixture starts with.
        const std::int64_t free = ToolUtils::get_dict_int(capacity, "1") - sect().get_rank_occupancy(1);
        EXPECT_EQ(line(popup, "NameLabel"),
                  qs(fmt::sprintf("弟子：%s\n男 · %d岁%d月 / %d岁", d->name, d->get_age_years(),
                                  d->get_age_months_remainder(), static_cast<std::int64_t>(d->get_total_lifespan_years()))));
        EXPECT_EQ(line(popup, "RealmLabel"), QStringLiteral("境界：练气·1层"));
        EXPECT_TRUE(line(popup, "BreakthroughInfoLabel").startsWith(QStringLiteral("下一境界：练气·2层  |  突破概率：")));
        EXPECT_EQ(line(popup, "SpiritRootLabel"), QStringLiteral("灵根属性：金"));
        EXPECT_TRUE(line(popup, "ComprehensionLabel").contains(QStringLiteral("  |  每月修炼增速：")));
        EXPECT_TRUE(line(popup, "CombatLabel").startsWith(QStringLiteral("攻击：")));
        EXPECT_TRUE(line(popup, "PhysiqueLabel").startsWith(QStringLiteral("体质：凡胎")));
        EXPECT_EQ(line(popup, "TalentLabel"), QStringLiteral("天赋：无"));
        // More outer disciples than places would make free negative, but the line shows 0 at the
        // lowest, hence the max. With 10 places and 12 disciples it is 0 and not -2.
        EXPECT_EQ(line(popup, "RankLabel"),
                  qs(fmt::sprintf("职位：杂役（当前贡献 40 / 晋升外门需贡献 100，剩余空位 %d）", std::max<std::int64_t>(free, 0))));

        // With 40 of 100 contribution the caption names the contribution and not the places. The
        // button is off in all four states for that reason.
        EXPECT_EQ(btn(popup, "PromoteBtn")->text(), QStringLiteral("晋升为外门（贡献40/100）"));
        EXPECT_FALSE(btn(popup, "PromoteBtn")->isEnabled());
        EXPECT_EQ(btn(popup, "RecallBtn")->text(), QString::fromUtf8(c.recall));
        EXPECT_EQ(btn(popup, "RecallBtn")->isEnabled(), c.recall_enabled);
        EXPECT_EQ(btn(popup, "KickBtn")->isEnabled(), c.alive);
        EXPECT_EQ(btn(popup, "UseItemBtn")->isEnabled(), c.alive);
        EXPECT_TRUE(btn(popup, "CloseBtn")->isEnabled());
        if (c.status == S::IDLE) save_screenshot(screen(), "disciple_detail_info_live");
        if (c.status == S::DEAD) save_screenshot(screen(), "disciple_detail_info_dead");
    }
}

// Covers the last step before the top realm and the top realm itself. Realm 68 still names a next
// realm, while 69 replaces the whole line with a fixed sentence that has no chance of success in
// it.
TEST_F(DetailTest, RealmAndCultivationLinesAtTheirLimits) {
    struct Case {
        int realm;
        double exp_of_cap;
        const char* breakthrough_prefix;
    };
    const Case cases[] = {{68, 0.5, "下一境界：大乘·大圆满  |  突破概率："}, {69, 1.5, "已达最高境界，无需突破"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.realm);
        DisciplePtr d = add({.realm = c.realm});
        // Experience is set as a share of the realm's cap, so the expected percentage follows from
        // the case. A share of 1.5 expects "150.0%": the line does not stop at 100 when experience
        // runs past the cap.
        d->cultivation_exp = static_cast<double>(d->get_realm_cap()) * c.exp_of_cap;
        DiscipleDetailPopup* popup = open(d->id);
        EXPECT_TRUE(line(popup, "BreakthroughInfoLabel").startsWith(QString::fromUtf8(c.breakthrough_prefix)));
        EXPECT_EQ(line(popup, "CultivationLabel"),
                  qs(fmt::sprintf("修为：%d / %d （进度 %.1f%%）", static_cast<std::int64_t>(d->cultivation_exp),
                                  d->get_realm_cap(), c.exp_of_cap * 100.0)));
    }
}

TEST_F(DetailTest, PromoteButtonByRankContributionAndPlaces) {
    // The outer rank over-full: more outer disciples than its places.
    const std::int64_t outer_places = ToolUtils::get_dict_int(sect().get_rank_capacity(), "1");
    // The <= adds one disciple more than there are places. With 10 places and 2 taken, i runs from
    // 2 to 10, nine are added and 11 stand in the rank.
    for (std::int64_t i = sect().get_rank_occupancy(1); i <= outer_places; ++i) add({.name = "外门弟子", .rank = 1});
    ASSERT_GT(sect().get_rank_occupancy(1), outer_places);

    // A contribution of 200 is above the 100 needed, so the lack of a place is the one thing that
    // holds this disciple back.
    DisciplePtr full = add({.rank = 0, .contribution = 200});
    DiscipleDetailPopup* popup = open(full->id);
    EXPECT_EQ(line(popup, "RankLabel"), QStringLiteral("职位：杂役（当前贡献 200 / 晋升外门需贡献 100，剩余空位 0）"));
    // Here the caption names the places instead of the contribution, and it shows 0 although the
    // rank is over-full.
    EXPECT_EQ(btn(popup, "PromoteBtn")->text(), QStringLiteral("晋升为外门（空位0）"));
    EXPECT_FALSE(btn(popup, "PromoteBtn")->isEnabled());

    // Rank 4 has no rank above it, so the line drops its promotion part and the button stays off
    // however large the contribution is.
    DisciplePtr elder = add({.rank = 4, .contribution = 9000});
    popup = open(elder->id);
    EXPECT_EQ(line(popup, "RankLabel"), QStringLiteral("职位：长老（当前贡献 9000）"));
    EXPECT_EQ(btn(popup, "PromoteBtn")->text(), QStringLiteral("已达最高职位"));
    EXPECT_FALSE(btn(popup, "PromoteBtn")->isEnabled());
}

// Promotion asks for no confirmation: the press changes the rank and redraws the popup before it
// returns, which is why no frame is run before the checks.
TEST_F(DetailTest, PromotionRedrawsThePopupSoTheButtonTellsTheNextStep) {
    DisciplePtr d = add({.rank = 0, .contribution = 150});
    DiscipleDetailPopup* popup = open(d->id);
    ASSERT_TRUE(btn(popup, "PromoteBtn")->text().startsWith(QStringLiteral("晋升为外门")));

    press(btn(popup, "PromoteBtn"));
    ASSERT_EQ(d->rank, 1);
    EXPECT_TRUE(line(popup, "RankLabel").startsWith(QStringLiteral("职位：外门")));
    // The contribution is read from the disciple after the promotion, so the check holds whether
    // or not promoting uses some of it up.
    EXPECT_EQ(btn(popup, "PromoteBtn")->text(), qs(fmt::sprintf("晋升为内门（贡献%d/500）", d->contribution)));
    // A second press can no longer promote past what the button said.
    EXPECT_FALSE(btn(popup, "PromoteBtn")->isEnabled());
    EXPECT_EQ(d->rank, 1);
}

// Goes through the question twice. The first answer cancels and must leave the task alone, the
// second confirms. Pressing again after a refusal also shows that the popup can raise the question
// a second time.
TEST_F(DetailTest, RecallAfterConfirmationFreesTheDiscipleAndRedraws) {
    DisciplePtr d = add({.status = GameData::DISCIPLE_STATUS::TASK});
    DiscipleDetailPopup* popup = open(d->id);
    ASSERT_EQ(btn(popup, "RecallBtn")->text(), QStringLiteral("召回（任务中）"));

    press(btn(popup, "RecallBtn"));
    frame();
    answer(QStringLiteral("取消"));
    EXPECT_EQ(d->disciple_status, GameData::DISCIPLE_STATUS::TASK);

    press(btn(popup, "RecallBtn"));
    frame();
    answer(QStringLiteral("确认召回"));
    EXPECT_EQ(d->disciple_status, GameData::DISCIPLE_STATUS::IDLE);
    EXPECT_EQ(btn(popup, "RecallBtn")->text(), QStringLiteral("空闲中"));
    // A recall that succeeds must leave no notice behind for the player to dismiss, so no button
    // with that caption may be on the screen.
    EXPECT_EQ(button_with_text(screen(), QStringLiteral("我知道了")), nullptr);
}

// ---- Hosting ----------------------------------------------------------------------

TEST_F(DetailTest, ListSelectionOpensOneDetailAtATime) {
    DisciplePtr first = add({.name = "甲"});
    DisciplePtr second = add({.name = "乙"});
    ASSERT_NE(screen()->disciple_page(), nullptr);
    // The list's signal is emitted directly, so this covers the way from the signal to the popup
    // and not the click on a card.
    Q_EMIT screen()->disciple_page()->disciple_selected(first->id);
    frame();
    ASSERT_NE(screen()->detail_popup(), nullptr);
    EXPECT_EQ(screen()->detail_popup()->disciple_id(), first->id);

    // The second choice is made while the first popup is still open. The frame after it gives the
    // first one time to go.
    Q_EMIT screen()->disciple_page()->disciple_selected(second->id);
    frame();
    int details = 0;
    // Counted by type over the whole popup layer, because detail_popup() names a single popup and
    // could not show that a second one was left behind.
    for (QWidget* p : popups()->popups()) details += qobject_cast<DiscipleDetailPopup*>(p) ? 1 : 0;
    EXPECT_EQ(details, 1);
    EXPECT_TRUE(line(screen()->detail_popup(), "NameLabel").startsWith(QStringLiteral("弟子：乙")));

    press(btn(screen()->detail_popup(), "CloseBtn"));
    frame();
    EXPECT_EQ(screen()->detail_popup(), nullptr);
    EXPECT_TRUE(popups()->popups().isEmpty());
}

TEST_F(DetailTest, ConfirmedExpulsionClosesThePopupAndWritesItsLines) {
    DisciplePtr d = add({.name = "逐客"});
    DiscipleDetailPopup* popup = open(d->id);
    press(btn(popup, "KickBtn"));
    frame();
    PopupConfirmWarn* warn = UIHelper::active_warn_popup(ctx);
    ASSERT_NE(warn, nullptr);
    EXPECT_EQ(find_control_quiet<QLabel>(warn, u"ContentPanel/VBoxContainer/TipContentLabel")->text(),
              QStringLiteral("确认要将弟子【逐客】逐出宗门吗？此操作不可撤销。"));
    answer(QStringLiteral("取消"));
    EXPECT_NE(roster().get_disciple(d->id), nullptr);
    // Cancelling has to leave the very same popup in place, not close it and build another, so the
    // pointers are compared.
    EXPECT_EQ(screen()->detail_popup(), popup);

    press(btn(popup, "KickBtn"));
    frame();
    answer(QStringLiteral("确认逐出"));
    // The answer alone carries out the expulsion and closes the popup; no further frame is needed
    // before the checks.
    EXPECT_EQ(roster().get_disciple(d->id), nullptr);
    EXPECT_EQ(screen()->detail_popup(), nullptr);
    EXPECT_TRUE(log_lines().filter(QStringLiteral("被驱逐出宗门")).size() == 1);
}

TEST_F(DetailTest, RefusedExpulsionOfAFallenRecordClosesThePopupAndWritesNothing) {
    DisciplePtr d = add({.name = "亡者", .status = GameData::DISCIPLE_STATUS::DEAD});
    // The popup is expected to be destroyed, and a QPointer turns null when that happens. A plain
    // pointer could not be checked afterwards.
    QPointer<DiscipleDetailPopup> popup = open(d->id);
    log_lines();
    // A press that got through some other way: the roster refuses, and the
    // popup closes all the same, as after every expulsion request.
    Q_EMIT popup->kick_requested(d->id);
    frame();
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(screen()->detail_popup(), nullptr);
    // The refusal keeps the dead disciple's record in the roster, so the closing of the popup says
    // nothing about whether an expulsion took place.
    EXPECT_NE(roster().get_disciple(d->id), nullptr);
    EXPECT_TRUE(log_lines().filter(QStringLiteral("逐出宗门")).isEmpty());
}

TEST_F(DetailTest, ItemPickerLiesAboveTheDetailAndItsUseRedrawsIt) {
    // Three pills with two used leave one, so the count below tells a use of the typed amount from
    // a use of one pill or of the whole stock.
    services().ResourceManager->add_item("xiu_wei_pill_small", 3);
    DisciplePtr d = add({});
    DiscipleDetailPopup* popup = open(d->id);
    const QString before = line(popup, "CultivationLabel");

    press(btn(popup, "UseItemBtn"));
    frame();
    auto* picker = qobject_cast<ItemPickerPopup*>(popups()->top_popup());
    ASSERT_NE(picker, nullptr);
    // With a single field in the picker, begin() is certain to be the pill's amount. More fields
    // would make the choice below depend on their order.
    ASSERT_EQ(picker->line_edits().size(), 1);
    picker->line_edits().begin().value()->setText(QStringLiteral("2"));
    save_screenshot(screen(), "item_picker_over_detail");
    press(button_with_text(picker, QStringLiteral("使用")));
    frame();

    EXPECT_EQ(services().ResourceManager->get_item_count("xiu_wei_pill_small"), 1);
    EXPECT_NE(line(popup, "CultivationLabel"), before);
    // Once the items are used the picker is gone, and the same detail popup is on top again with
    // its cultivation line redrawn.
    EXPECT_EQ(popups()->top_popup(), popup);

    // A page change frees the detail and any picker with it.
    press(btn(popup, "UseItemBtn"));
    frame();
    screen()->switch_page(2);
    frame();
    EXPECT_TRUE(popups()->popups().isEmpty());
    EXPECT_EQ(screen()->detail_popup(), nullptr);
}

TEST_F(DetailTest, MonthRefreshesAndALostDiscipleClosesThePopup) {
    DisciplePtr d = add({});
    DiscipleDetailPopup* popup = open(d->id);
    // The field is written directly, without a notice to the popup, so the new value can be
    // expected on the line only after the month signal.
    d->contribution = 77;
    clock().month_changed.emit(clock().total_months, 1.0);
    // Checked without running a frame: the popup refreshes inside the month signal itself.
    EXPECT_TRUE(line(popup, "RankLabel").contains(QStringLiteral("当前贡献 77")));

    // The disciple is removed through the roster and not by the popup's button. After the next
    // month signal and a frame, the popup must have closed instead of showing someone who is gone.
    ASSERT_TRUE(roster().kick_out_disciple(d->id));
    clock().month_changed.emit(clock().total_months, 1.0);
    frame();
    EXPECT_EQ(screen()->detail_popup(), nullptr);
}

// ---- Study section --------------------------------------------------------------

class StudyTest : public DetailTest {
protected:
    static constexpr const char* kMetal = "skill_fan_jin";  // 凡品, metal

    // The base goes first because the services used here belong to its world. The manual is then
    // put into stock and placed on a floor, which gives the tests one skill to study.
    void SetUp() override {
        DetailTest::SetUp();
        services().ResourceManager->add_manual_item(kMetal, 1, 1);
        ASSERT_TRUE(services().SutraManager->assign_to_floor(kMetal, 1, 1));
    }
    // A redraw replaces the rows, and the old ones can stay children of the list until they are
    // freed. They are left out, otherwise a test would read the state before its press as well.
    static QStringList rows(DiscipleDetailPopup* popup) {
        QStringList out;
        QWidget* list = popup->sutra_logic()->sutra_list();
        for (QLabel* label : list->findChildren<QLabel*>()) {
            if (!FrameEnd::is_freeing(label)) out << detail_text::shown(label->text());
        }
        return out;
    }
    // Searches the study list alone, so a caption elsewhere in the popup cannot match. The result
    // is null when no row offers that action, which some tests expect.
    static QPushButton* row_button(DiscipleDetailPopup* popup, const QString& caption) {
        return button_with_text(popup->sutra_logic()->sutra_list(), caption);
    }
};

TEST_F(StudyTest, StudyStartAndStopMoveTheSkillBetweenParts) {
    DisciplePtr d = add({.roots = {0}});
    DiscipleDetailPopup* popup = open(d->id);
    EXPECT_TRUE(rows(popup).contains(QStringLiteral("  暂无正在参悟的功法")));
    EXPECT_TRUE(rows(popup).contains(QStringLiteral("可参悟（心法楼）：")));
    save_screenshot(screen(), "disciple_detail_study_live");

    press(row_button(popup, QStringLiteral("参悟")));
    // The disciple's data changes during the press, but the rows are read after a frame. The same
    // order holds for stopping below.
    EXPECT_TRUE(d->studying_master.contains(kMetal));
    frame();
    EXPECT_TRUE(rows(popup).contains(QStringLiteral("正在参悟：1")));
    EXPECT_NE(row_button(popup, QStringLiteral("终止")), nullptr);
    EXPECT_EQ(row_button(popup, QStringLiteral("参悟")), nullptr);
    // The fixture offers a single skill, so as soon as it is being studied nothing is left to
    // choose and the list says so.
    EXPECT_TRUE(rows(popup).contains(QStringLiteral("  当前权限下所有功法均已掌握或正在参悟")));

    press(row_button(popup, QStringLiteral("终止")));
    EXPECT_FALSE(d->studying_master.contains(kMetal));
    frame();
    EXPECT_NE(row_button(popup, QStringLiteral("参悟")), nullptr);
}

TEST_F(StudyTest, ForgetAsksFirstThenRemovesTheSkill) {
    DisciplePtr d = add({.name = "忘川", .roots = {1}});
    // Level 3 is the highest for this skill, which is why its row is expected to carry the
    // full-level mark rather than a progress figure.
    d->learned_skills.push_back(SkillEntry::catalogue(SkillKind::master, kMetal, 3, 0.0));
    DiscipleDetailPopup* popup = open(d->id);
    EXPECT_TRUE(rows(popup).contains(QStringLiteral("已掌握：1/3")));
    const QStringList mastered = rows(popup);
    EXPECT_TRUE(std::any_of(mastered.begin(), mastered.end(),
                            [](const QString& t) { return t.contains(QStringLiteral("第3层（满级）")); }));

    press(row_button(popup, QStringLiteral("遗忘")));
    frame();
    PopupConfirmWarn* warn = UIHelper::active_warn_popup(ctx);
    ASSERT_NE(warn, nullptr);
    // The question must sit in the popup layer itself and not inside the detail popup.
    EXPECT_EQ(warn->parentWidget(), popups());
    EXPECT_EQ(find_control_quiet<QLabel>(warn, u"ContentPanel/VBoxContainer/TipContentLabel")->text(),
              QStringLiteral("确认要让弟子【忘川】遗忘心法【%1】吗？遗忘后功法将消失，需要重新参悟。")
                  .arg(DiscipleSutraLogic::get_skill_name(kMetal, true)));
    answer(QStringLiteral("取消"));
    // Cancelling keeps the skill. It is removed only after the second press and the confirming
    // answer.
    EXPECT_EQ(d->learned_skills.size(), 1u);

    press(row_button(popup, QStringLiteral("遗忘")));
    frame();
    answer(QStringLiteral("确认遗忘"));
    EXPECT_TRUE(d->learned_skills.empty());
    EXPECT_TRUE(rows(popup).contains(QStringLiteral("  尚未掌握任何心法")));
}

// Two learned skills and one under study take up the three slots together, so the list announces
// full slots although the mastered count reads 2/3.
TEST_F(StudyTest, FullSlotsAndTheMartialTab) {
    DisciplePtr d = add({.roots = {0}});
    d->learned_skills.push_back(SkillEntry::catalogue(SkillKind::master, kMetal, 1, 120.0));
    d->learned_skills.push_back(SkillEntry::catalogue(SkillKind::master, "no_such_skill", 1, 0.0));
    // Progress of 150 out of the 300 this skill needs gives the 50% expected in its row.
    d->studying_master["skill_fan_mu"] = 150;
    DiscipleDetailPopup* popup = open(d->id);
    const QStringList master = rows(popup);
    // The unknown skill is counted but has no row.
    EXPECT_TRUE(master.contains(QStringLiteral("已掌握：2/3")));
    EXPECT_TRUE(master.contains(QStringLiteral("  功法槽位已满，无法新增参悟")));
    EXPECT_TRUE(std::any_of(master.begin(), master.end(),
                            [](const QString& t) { return t.contains(QStringLiteral("第1层  120 / 600")); }));
    EXPECT_TRUE(std::any_of(master.begin(), master.end(),
                            [](const QString& t) { return t.contains(QStringLiteral("参悟中  150/300（50%）")); }));

    auto* tab = find_control_quiet<QTabBar>(popup, u"RootMargin/Content/SutraArea/SutraMargin/SutraVBox/SutraTab");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->tabText(1), QStringLiteral("武技"));
    // Changing the tab swaps the list to the martial skills. The two master skills must not appear
    // there, and the full master slots do not replace the heading for skills on offer.
    tab->setCurrentIndex(1);
    frame();
    EXPECT_TRUE(rows(popup).contains(QStringLiteral("  尚未掌握任何武技")));
    EXPECT_TRUE(rows(popup).contains(QStringLiteral("可参悟（武技楼）：")));
}
