/*
 * Drives the competition popup through its whole course: counting candidates, refusing or offering
 * admission, showing the ranking, and then promoting, giving up or being freed. Each test builds
 * its own roster through the fixture and checks the widgets together with the state behind them,
 * such as ranks, residences, log lines and the clock. Time is paused from the moment the ranking
 * appears until it ends, so many tests check the clock next to the ranking. Freed widgets are
 * checked after frame(), since popups are released at the end of a frame.
 */
#include "ui/competition/arena_fixture.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "ui/common/disciple_avatar.h"
#include "ui/common/popup_confirm_warn.h"
#include "ui/kit/popup_layer.h"
#include "ui/kit/ui_context.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_box.h"

namespace {

// Reads the colour from the palette role that labels draw their text with, so a colour set in any
// other way would not be seen here.
QColor text_color(QWidget* w) { return w->palette().color(QPalette::WindowText); }

QString qs(const char* s) { return QString::fromUtf8(s); }

// ---------------------------------------------------------------------------
// Combat power
// ---------------------------------------------------------------------------

TEST_F(ArenaTest, CombatPowerSumsTheStoredFields) {
    // The expected sums imply the weights: 1000 per realm step, 5 per contribution point, 0.1 per
    // point of cultivation, 200 per talent level and 150 per physique grade. For example, talents
    // of level 3 and 1 give 4 * 200 = 800. Most cases set contribution to 0, because the default
    // of 100 would add 500.
    struct Case {
        const char* what;
        Recruit recruit;
        double power;
    };
    // A recruit's stored fields: atk 10, defense 5, hp 100, mp 50, crit 5
    // → 20 + 7.5 + 50 + 15 + 5 = 97.5.
    const std::vector<Case> cases = {
        {"recruit", {.contribution = 0}, 97.5},
        {"realm and contribution", {.realm = 12, .contribution = 300}, 12000 + 1500 + 97.5},
        {"cultivation", {.contribution = 0, .cultivation_exp = 455.0}, 45.5 + 97.5},
        {"talents and physique",
         {.contribution = 0, .talents = {{"剑心", 3}, {"慧根", 1}}, .physique_grade = 2},
         800 + 300 + 97.5},
    };
    for (const Case& c : cases) {
        DisciplePtr d = add(c.recruit);
        EXPECT_DOUBLE_EQ(CompetitionArenaPopup::combat_power(*d), c.power) << c.what;
    }
    // The final attributes (with talent and realm bonuses) play no part.
    DisciplePtr d = add({.realm = 30});
    // Attack counts double, so lowering it from 10 to 1 takes away 9 * 2 = 18, which is the amount
    // subtracted below. The 500 comes from the default contribution of 100.
    d->atk = 1.0;
    EXPECT_DOUBLE_EQ(CompetitionArenaPopup::combat_power(*d), 30000 + 500 + 97.5 - 18.0);
}

// ---------------------------------------------------------------------------
// Counting and the opening state
// ---------------------------------------------------------------------------

TEST_F(ArenaTest, OpeningStateCountsQualifiedDisciplesAndFollowsTheRoster) {
    add({.name = "甲", .rank = 0, .contribution = 100});
    add({.name = "乙", .rank = 0, .contribution = 99});  // below the threshold
    add({.name = "丙", .rank = 1, .realm = 10, .contribution = 500});
    add({.name = "丁", .rank = 3, .realm = 30, .contribution = 8000});
    open();
    EXPECT_TRUE(popup->is_in_tree());
    // Column n counts the disciples of rank n - 1 who meet its thresholds: 甲 for column 1, 丙 for
    // column 2 and 丁 for column 4. Nobody holds rank 2, so column 3 shows 0.
    EXPECT_EQ(count_text(1), qs("可晋升：1人"));
    EXPECT_EQ(count_text(2), qs("可晋升：1人"));
    EXPECT_EQ(count_text(3), qs("可晋升：0人"));
    EXPECT_EQ(count_text(4), qs("可晋升：1人"));
    // Column 3 is pressable with no candidate too; the refusal comes only when the competition is
    // opened.
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(rank_button(n)->isEnabled());

    auto* box = find_widget_quiet(popup, u"MainPanel/ContentMargin/ContentVBox/ContentScroll/ContentBox");
    ASSERT_NE(box, nullptr);
    QStringList lines;
    // Only direct children are taken, so a label nested deeper in the box would not show up in
    // this list.
    for (QLabel* l : box->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) lines << l->text();
    EXPECT_EQ(lines, (QStringList{qs("点击上方按钮开启对应职位的宗门大比，将按战力排名录取弟子晋升。"),
                                  qs("晋升规则：满足贡献门槛的弟子按战力降序排列，前N名获得晋升。")}));
    EXPECT_FALSE(find_widget_quiet(popup, u"MainPanel/ContentMargin/ContentVBox/ResultPanel")->isVisible());
    shot("competition_opening");

    // A recruit or a changed record with its change event redraws the counts.
    add({.name = "戊", .rank = 0, .contribution = 150});
    EXPECT_EQ(count_text(1), qs("可晋升：2人"));
    // Entry 1 is 乙, raised from 99 to exactly the threshold of 100. The test emits the sect signal
    // itself after writing the field, and the count must follow without a frame passing.
    roster().get_all()[1]->contribution = 100;
    sect().sect_data_changed.emit();
    EXPECT_EQ(count_text(1), qs("可晋升：3人"));

    // Out of the tree it listens no more.
    FrameEnd::free_later(popup);
    // Checked before frame(), while the popup object still exists: listening has to end when the
    // popup is given up for freeing, not only when it is destroyed.
    EXPECT_FALSE(popup->listens_to_changes());
    frame();
}

// ---------------------------------------------------------------------------
// Refusals
// ---------------------------------------------------------------------------

TEST_F(ArenaTest, RefusalsAreLoggedAndShownInATip) {
    struct Case {
        const char* what;
        int target;
        std::vector<Recruit> disciples;
        int outer_holders;  // rank-1 disciples filling the outer dormitories
        const char* message;
    };
    const std::vector<Case> cases = {
        {"nobody qualifies", 2, {}, 0, "外门升内门：暂无符合贡献门槛的弟子"},
        {"no place", 1, {{.rank = 0, .contribution = 300}}, 20, "外门职位暂无空余名额"},
        // No disciple is tested before the places.
        {"neither", 1, {}, 20, "杂役升外门：暂无符合贡献门槛的弟子"},
    };
    for (const Case& c : cases) {
        // Walks a copy of the roster, so that removing disciples cannot disturb the loop.
        for (const auto& d : std::vector(roster().get_all())) roster().kick_out_disciple(d->id);
        for (const Recruit& s : c.disciples) add(s);
        // Twenty rank-1 holders use up the 20 outer places. Their contribution of 0 keeps them
        // from being candidates themselves.
        for (int i = 0; i < c.outer_holders; ++i) add({.name = "守舍", .rank = 1, .contribution = 0});
        open();
        // In the last case both refusals apply, and the message expected is the one about
        // candidates, so that check has to come before the one for places.
        popup->open_competition(c.target);
        EXPECT_EQ(popup->admission_popup(), nullptr) << c.what;
        EXPECT_FALSE(popup->is_showing_ranking()) << c.what;
        // The recorded log is not cleared between cases. This works because the three messages
        // differ, so a line from an earlier case cannot match.
        const auto* line = log_line(c.message);
        ASSERT_NE(line, nullptr) << c.what;
        EXPECT_EQ(line->color, UiStyleManager::C_SCENE_LOG_FAIL);
        EXPECT_EQ(line->type, "system");

        // The tip has the same class as the admission popup, but admission_popup() does not report
        // it, hence the search by type.
        auto* tip = popup->findChild<PopupConfirmNormal*>();
        ASSERT_NE(tip, nullptr) << c.what;
        EXPECT_EQ(tip->findChild<QLabel*>("TitleLabel")->text(), qs("无法开启大比"));
        EXPECT_EQ(tip->findChild<QLabel*>("TipContentLabel")->text(), qs(c.message));
        EXPECT_EQ(tip->findChild<QPushButton*>("BtnConfirm")->text(), qs("我知道了"));
        EXPECT_FALSE(tip->findChild<QPushButton*>("BtnCancel")->isVisible());
        if (std::string(c.what) == "no place") shot("competition_refusal");
        tip->findChild<QPushButton*>("BtnConfirm")->click();
        // The tip is still there right after the click; it is gone once the frame has ended.
        frame();
        EXPECT_EQ(popup->findChild<PopupConfirmNormal*>(), nullptr);
        delete popup;
        // open() sets the pointer again in the next case. Until then null keeps helpers such as
        // admission_control() off the deleted popup.
        popup = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Admission
// ---------------------------------------------------------------------------

TEST_F(ArenaTest, AdmissionPopupOffersAtMostThePlacesOrTheQualified) {
    add({.name = "甲", .contribution = 200});
    add({.name = "乙", .contribution = 300});
    open();
    // Opening only offers a choice. No ranking appears and the clock keeps running until the
    // choice is confirmed, which the checks at the end rely on.
    popup->open_competition(1);
    frame();
    PopupConfirmNormal* a = popup->admission_popup();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->size(), QSize(420, 400));
    EXPECT_EQ(a->findChild<QLabel*>("TitleLabel")->text(), qs("外门晋升录取"));
    // Two outer dormitories give 20 places; two qualify, so at most 2.
    EXPECT_EQ(a->findChild<QLabel*>("TipContentLabel")->text(), qs("外门职位剩余空位20，符合门槛弟子2人，最大可录取2人"));
    QSlider* slider = admission_control<QSlider>("CountSlider");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 2);
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(admission_control<QLabel>("CountCaption")->text(), qs("录取人数："));
    EXPECT_EQ(text_color(admission_control<QLabel>("CountCaption")), to_qcolor(UiStyleManager::C_SCENE_SECT_SLIDER_LABEL));
    EXPECT_EQ(admission_control<QLabel>("CountValue")->text(), "1");

    auto* top3 = admission_control<QPushButton>("QuickBtn1");
    auto* top5 = admission_control<QPushButton>("QuickBtn2");
    auto* fill = admission_control<QPushButton>("QuickBtn3");
    EXPECT_EQ(top3->text(), qs("录前3"));
    // A quick button is disabled when its number exceeds the maximum, here 3 and 5 against 2.
    // Filling the places stays possible and jumps to that maximum.
    EXPECT_FALSE(top3->isEnabled());
    EXPECT_FALSE(top5->isEnabled());
    EXPECT_EQ(fill->text(), qs("填满空位"));
    EXPECT_TRUE(fill->isEnabled());
    fill->click();
    EXPECT_EQ(slider->value(), 2);
    EXPECT_EQ(admission_control<QLabel>("CountValue")->text(), "2");
    // promote_count() follows the slider at once, before anything is confirmed.
    EXPECT_EQ(popup->promote_count(), 2);
    EXPECT_EQ(admission_control<QPushButton>("BtnCancel")->text(), qs("取消"));
    EXPECT_EQ(admission_control<QPushButton>("BtnConfirm")->text(), qs("确认晋升"));
    shot("competition_admission");

    // At most one: a second opening replaces the first.
    QPointer<PopupConfirmNormal> first = a;
    popup->open_competition(1);
    frame();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(popup->admission_popup(), nullptr);
    // The new popup starts at 1 again; the 2 chosen in the first one is not carried over.
    EXPECT_EQ(admission_control<QSlider>("CountSlider")->value(), 1);

    // Cancel frees it and leaves the opening state as it was.
    QPointer<PopupConfirmNormal> second = popup->admission_popup();
    admission_control<QPushButton>("BtnCancel")->click();
    frame();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(popup->admission_popup(), nullptr);
    EXPECT_FALSE(popup->is_showing_ranking());
    EXPECT_FALSE(clock().is_paused);
}

TEST_F(ArenaTest, QuickButtonsByPlacesAndTheElderCompetition) {
    struct Case {
        const char* what;
        int target;
        Recruit recruit;
        int qualified;
        int most;
        bool top3, top5;
    };
    // The maximum is the smaller of places and candidates: min(20, 6) = 6, min(1, 4) = 1 and
    // min(999, 4) = 4. The last allows the first 3 but not the first 5.
    const std::vector<Case> cases = {
        {"outer, six qualify", 1, {.contribution = 100}, 6, 6, true, true},
        // One inner yard: one place whoever qualifies.
        {"inner, one yard", 2, {.rank = 1, .realm = 10, .contribution = 500}, 4, 1, false, false},
        // Elders always have 999 places: the qualified bound it.
        {"elder", 4, {.rank = 3, .realm = 30, .contribution = 8000}, 4, 4, true, false},
    };
    for (const Case& c : cases) {
        for (const auto& d : std::vector(roster().get_all())) roster().kick_out_disciple(d->id);
        for (int i = 0; i < c.qualified; ++i) add(c.recruit);
        open();
        popup->open_competition(c.target);
        ASSERT_NE(popup->admission_popup(), nullptr) << c.what;
        EXPECT_EQ(admission_control<QSlider>("CountSlider")->maximum(), c.most) << c.what;
        EXPECT_EQ(admission_control<QPushButton>("QuickBtn1")->isEnabled(), c.top3) << c.what;
        EXPECT_EQ(admission_control<QPushButton>("QuickBtn2")->isEnabled(), c.top5) << c.what;
        // Filling first puts the count at the maximum, so the press on the first quick button
        // below has to lower it, from 6 or 4 down to 3.
        admission_control<QPushButton>("QuickBtn3")->click();
        EXPECT_EQ(popup->promote_count(), c.most) << c.what;
        if (c.top3) {
            admission_control<QPushButton>("QuickBtn1")->click();
            EXPECT_EQ(popup->promote_count(), 3) << c.what;
        }
        // Frees this popup before the next pass, since open() overwrites the pointer without
        // releasing the old one.
        FrameEnd::free_later(popup);
        frame();
    }
}

TEST_F(ArenaTest, AdmissionGoesToTheMainScreensTopLayerAndLeavesWithThePopup) {
    // A stand-in of the main screen: its root MainUI with the top layer.
    auto* main_ui = new QWidget(&ctx.host);
    main_ui->setObjectName("MainUI");
    main_ui->setGeometry(0, 0, 720, 1280);
    // The layer is found by its place under MainUI and its object name, so both names have to
    // match what the popup looks for.
    auto* layer = new PopupLayer(ctx, main_ui);
    layer->setObjectName("Layer_PopupTop");
    main_ui->show();
    ctx.host.show();

    add({.contribution = 100});
    open();
    popup->open_competition(1);
    QPointer<PopupConfirmNormal> a = popup->admission_popup();
    ASSERT_NE(a, nullptr);
    // Belonging to the layer means that Qt's parent ownership alone would not free the admission
    // popup along with the competition popup.
    EXPECT_EQ(a->parentWidget(), layer);
    EXPECT_TRUE(layer->popups().contains(a.data()));

    // Freed with the competition popup, though it lives elsewhere.
    FrameEnd::free_later(popup);
    frame();
    // The layer is still alive here, so the null pointer shows that the competition popup released
    // it. Deleting main_ui earlier would hide a leak.
    EXPECT_TRUE(a.isNull());
    delete main_ui;
}

TEST_F(ArenaTest, AdmissionThatCannotBeMadeOpensNothing) {
    add({.contribution = 100});
    open();
    // Puts malformed layout text in the cache, so that building the admission popup fails after
    // the competition popup has already opened.
    ctx.ui_helper()._layout_cache[UiHelperState::NORMAL] = QByteArray("<ui>broken");
    popup->open_competition(1);
    EXPECT_EQ(popup->admission_popup(), nullptr);
    EXPECT_TRUE(warnings.contains("[ArenaPopup] 错误: 弹窗实例化失败"));
    EXPECT_FALSE(popup->is_showing_ranking());
    // Empties the cache entry, so the broken text is not what a later popup is built from.
    ctx.ui_helper()._layout_cache[UiHelperState::NORMAL].reset();
}

// ---------------------------------------------------------------------------
// The ranking
// ---------------------------------------------------------------------------

TEST_F(ArenaTest, RankingListsByPowerAndMarksTheAdmitted) {
    add({.name = "青禾", .contribution = 120});
    add({.name = "玄夜", .realm = 5, .contribution = 400});
    add({.name = "白芷", .realm = 2, .contribution = 100, .talents = {{"剑心", 3}}});
    add({.name = "墨言", .realm = 1, .contribution = 200});
    add({.name = "离尘", .realm = 9, .contribution = 900});
    open();
    // Five candidates compete for two chosen places, so the list holds both admitted and rejected
    // rows for comparison.
    rank_with(1, 2);
    ASSERT_TRUE(popup->is_showing_ranking());

    auto* title = find_control_quiet<QLabel>(popup, u"MainPanel/ContentMargin/ContentVBox/ResultPanel/ResultVBox/ResultTitle");
    auto* hint = find_control_quiet<QLabel>(popup, u"MainPanel/ContentMargin/ContentVBox/ResultPanel/ResultVBox/ResultHint");
    EXPECT_EQ(title->text(), qs("外门晋升·战力排行榜"));
    EXPECT_EQ(hint->text(), qs("共5名弟子参选，将录取前2名（金色高亮为拟录取）"));
    EXPECT_EQ(text_color(hint), to_qcolor(UiStyleManager::C_SCENE_SECT_BATTLE_RESULT));
    EXPECT_FALSE(find_widget_quiet(popup, u"MainPanel/ContentMargin/ContentVBox/ContentScroll")->isVisible());
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(rank_button(n)->isEnabled());
    // The running competition stays held down, drawn unlike the greyed others.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(rank_button(n)->isChecked(), n == 1) << n;
    const ControlStyle* chosen = ControlStyle::of(rank_button(1));
    const ControlStyle* other = ControlStyle::of(rank_button(2));
    ASSERT_TRUE(chosen && other);
    // The Disabled slot is compared because all four buttons are disabled during a ranking, the
    // chosen one included.
    EXPECT_EQ(chosen->font_color(StyleSlot::Disabled), UiStyleManager::C_BASE_GOLD);
    EXPECT_NE(chosen->font_color(StyleSlot::Disabled), other->font_color(StyleSlot::Disabled));

    // 离尘 9000+4500, 玄夜 5000+2000, 白芷 2000+500+600, 墨言 1000+1000, 青禾 600 (each + 97.5).
    const std::vector<QWidget*> r = rows();
    ASSERT_EQ(r.size(), 5u);
    const QStringList names{qs("离尘  ★录取"), qs("玄夜  ★录取"), qs("白芷"), qs("墨言"), qs("青禾")};
    // Power is shown rounded to a whole number: 离尘 has 13597.5 and reads 13598, where cutting off
    // the fraction would read 13597.
    const QStringList powers{qs("战力：13598"), qs("战力：7098"), qs("战力：3198"), qs("战力：2098"), qs("战力：698")};
    // The colour of the place number depends on the place, not on admission: third is bronze
    // although only two are admitted, and places from the fourth on fall back to silver.
    const Color places[5] = {UiStyleManager::C_GRADE_RANK_GOLD, UiStyleManager::C_GRADE_RANK_SILVER,
                             UiStyleManager::C_GRADE_RANK_BRONZE, UiStyleManager::C_GRADE_RANK_SILVER,
                             UiStyleManager::C_GRADE_RANK_SILVER};
    for (int i = 0; i < 5; ++i) {
        const bool admitted = i < 2;
        SCOPED_TRACE(i);
        EXPECT_EQ(row_text(r[i], "PlaceLabel"), QStringLiteral("#%1").arg(i + 1));
        EXPECT_EQ(text_color(r[i]->findChild<QLabel*>("PlaceLabel")), to_qcolor(places[i]));
        EXPECT_EQ(row_text(r[i], "NameLabel"), names[i]);
        EXPECT_EQ(text_color(r[i]->findChild<QLabel*>("NameLabel")),
                  to_qcolor(admitted ? UiStyleManager::C_GRADE_RANK_GOLD : UiStyleManager::C_SEM_TEXT_PRIMARY));
        EXPECT_EQ(row_text(r[i], "PowerLabel"), powers[i]);
        EXPECT_EQ(text_color(r[i]->findChild<QLabel*>("PowerLabel")),
                  to_qcolor(admitted ? UiStyleManager::C_GRADE_RANK_GOLD : UiStyleManager::C_SEM_TEXT_SECONDARY));
        // The background is an override on the row itself, which lets each row be marked as
        // admitted or not on its own.
        const StyleBox* panel = style_override(r[i], StyleSlot::Panel);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->as_flat()->bg_color, admitted ? UiStyleManager::C_SCENE_SECT_ADMISSION_BG
                                                       : UiStyleManager::C_SCENE_SECT_NO_ADMISSION_BG);
        EXPECT_EQ(panel->as_flat()->border_color, admitted ? UiStyleManager::C_SCENE_SECT_ADMISSION_BORDER
                                                           : UiStyleManager::C_SCENE_SECT_NO_ADMISSION_BORDER);

        auto* avatar = r[i]->findChild<DiscipleAvatar*>("Avatar");
        ASSERT_NE(avatar, nullptr);
        EXPECT_EQ(avatar->size(), QSize(44, 44));
    }
    // Realm counts from 0, so realm 1 reads as layer 2, while realm 9 has a name of its own
    // instead of a layer number.
    EXPECT_EQ(row_text(r[0], "DetailLabel"), qs("境界：练气·大圆满  |  职位：杂役  |  贡献：900"));
    EXPECT_EQ(row_text(r[3], "DetailLabel"), qs("境界：练气·2层  |  职位：杂役  |  贡献：200"));
    // The portraits are checked only after a frame has run, which gives the avatars the chance to
    // load their pictures.
    frame();
    // Each avatar shows its own disciple's portrait, not the placeholder.
    auto* first = r[0]->findChild<DiscipleAvatar*>("Avatar");
    ASSERT_TRUE(first->is_ready());
    EXPECT_FALSE(AvatarPictureCache::of(ctx).is_placeholder(first->texture_rect()->picture()));
    shot("competition_ranking");
}

TEST_F(ArenaTest, ALongRankingBuildsOnlyTheRowsInView) {
    roster().start_bulk_settle();
    // Contribution rises by 1 per disciple and each point is worth 5 power, so there are no ties.
    // The order is exactly reversed: 弟子400 with 499 points leads and 弟子1 with 100 comes last.
    for (int i = 0; i < 400; ++i) add({.name = "弟子" + std::to_string(i + 1), .contribution = 100 + i});
    roster().end_bulk_settle();
    open();
    rank_with(1, 5);
    ASSERT_EQ(popup->ranking_list().size(), 400u);
    const int built = popup->built_ranking_rows();
    // Far fewer row widgets than the 400 entries may exist, because rows are reused for whatever
    // places are in view.
    EXPECT_LT(built, 30);
    ASSERT_NE(popup->ranking_row_for(0), nullptr);
    EXPECT_EQ(row_text(popup->ranking_row_for(0), "NameLabel"), qs("弟子400  ★录取"));
    EXPECT_EQ(popup->ranking_row_for(399), nullptr);

    // Scrolled to the end: the last places show, marked as not admitted,
    // in the rows that already existed.
    QScrollBar* bar = popup->ranking_scroll()->verticalScrollBar();
    // Moving the bar refills the rows at once; no frame is needed before the lookups below. A row
    // pointer taken before the scroll may now show another disciple.
    bar->setValue(bar->maximum());
    QWidget* last = popup->ranking_row_for(399);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(row_text(last, "PlaceLabel"), qs("#400"));
    EXPECT_EQ(row_text(last, "NameLabel"), qs("弟子1"));
    EXPECT_EQ(style_override(last, StyleSlot::Panel)->as_flat()->bg_color, UiStyleManager::C_SCENE_SECT_NO_ADMISSION_BG);
    EXPECT_EQ(popup->ranking_row_for(0), nullptr);
    // One more row is allowed, since a scroll position that does not line up with a row can leave
    // a partial row at both ends of the view.
    EXPECT_LE(popup->built_ranking_rows(), built + 1);
    shot("competition_ranking_scrolled");

    // Back at the top the admitted rows are marked again.
    bar->setValue(0);
    // Five are admitted, so place index 4 is the last one marked and index 5 the first without the
    // mark. A reused row has to lose and regain the star correctly.
    EXPECT_EQ(row_text(popup->ranking_row_for(4), "NameLabel"), qs("弟子396  ★录取"));
    EXPECT_EQ(row_text(popup->ranking_row_for(5), "NameLabel"), qs("弟子395"));
}

TEST_F(ArenaTest, PromotionsSetRanksLogAndReturnToTheOpeningState) {
    // Both qualify for the inner rank, and 玄夜 leads with 12000 + 4500 against 10000 + 2500 before
    // the shared base, so the single place goes to him.
    DisciplePtr a = add({.name = "玄夜", .rank = 1, .realm = 12, .contribution = 900});
    DisciplePtr b = add({.name = "白芷", .rank = 1, .realm = 10, .contribution = 500});
    int sect_events = 0, roster_events = 0;
    // Connected after the recruits were added, so only events from the competition are counted.
    // The connections end with the test, before the counters they refer to.
    ScopedConnection s1 = sect().sect_data_changed.connect([&] { ++sect_events; });
    ScopedConnection s2 = roster().disciple_list_changed.connect([&] { ++roster_events; });
    // Set before the promotion, so the month stamped on the log line can be told from a default
    // value.
    clock().total_months = 27;
    open();
    rank_with(2, 1);
    ASSERT_TRUE(clock().is_paused);
    popup->findChild<QPushButton*>("ConfirmPromoteBtn")->click();
    frame();

    EXPECT_EQ(a->rank, 2);
    EXPECT_EQ(b->rank, 1);
    // The inner disciple moves into the free inner yard.
    Variant* yard = residence_of_type("inner_yard");
    ASSERT_NE(yard, nullptr);
    // The link is kept on both sides: the yard stores the disciple's id as text and the disciple
    // stores the yard's uid. Changing one without the other would break it.
    EXPECT_EQ((*yard)["owner_uid"], std::to_string(a->id));
    EXPECT_EQ(a->residence_uid, (*yard)["uid"].get<std::string>());

    const auto* summary = log_line("外门晋升内门：共录取1人");
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->color, UiStyleManager::C_SCENE_LOG_GOLD);
    EXPECT_EQ(summary->months, 27);
    const auto* each = log_line("玄夜 晋升为内门弟子");
    ASSERT_NE(each, nullptr);
    EXPECT_EQ(each->color, UiStyleManager::C_SCENE_LOG_PROMOTE);
    EXPECT_GE(sect_events, 1);
    EXPECT_GE(roster_events, 2);  // the rank change, then the popup's own

    EXPECT_FALSE(popup->is_showing_ranking());
    EXPECT_FALSE(clock().is_paused);
    EXPECT_TRUE(rank_button(2)->isEnabled());
    EXPECT_FALSE(rank_button(2)->isChecked());
    // 白芷 still holds rank 1 and meets the thresholds, so she stays counted. The place is what is
    // missing, and therefore the refusal below is about places.
    EXPECT_EQ(count_text(2), qs("可晋升：1人"));

    // The next competition for the same rank finds its one place taken.
    popup->open_competition(2);
    EXPECT_EQ(popup->admission_popup(), nullptr);
    EXPECT_TRUE(logged("内门职位暂无空余名额"));
    EXPECT_EQ(b->rank, 1);
}

TEST_F(ArenaTest, ACorePromotionWithoutAFreeCaveKeepsTheRankWithoutOne) {
    DisciplePtr d = add({.name = "玄夜", .rank = 2, .realm = 20, .contribution = 2000});
    // The one cave is held by someone who is no core disciple: a place by
    // the count of ranks, but no roof.
    Variant* cave = residence_of_type("cave");
    ASSERT_NE(cave, nullptr);
    (*cave)["master_uid"] = "424242";
    open();
    rank_with(3, 1);
    popup->findChild<QPushButton*>("ConfirmPromoteBtn")->click();
    // The rank is granted even though no residence could be assigned; the free place is worked out
    // from the number of disciples holding the rank, not from who lives in the cave.
    EXPECT_EQ(d->rank, 3);
    // The cave is looked up again, and its holder must not have been pushed out by the promotion.
    EXPECT_EQ((*residence_of_type("cave"))["master_uid"], "424242");
    EXPECT_TRUE(logged("内门晋升核心：共录取1人"));
}

TEST_F(ArenaTest, SkippedEntriesLetTheNextOneInOrPromoteNobody) {
    DisciplePtr gone = add({.name = "离尘", .realm = 9, .contribution = 900});
    DisciplePtr dead = add({.name = "殒星", .realm = 8, .contribution = 800});
    DisciplePtr poor = add({.name = "贫石", .realm = 7, .contribution = 700});
    DisciplePtr last = add({.name = "青禾", .contribution = 100});
    open();
    // The first three in order are 离尘, 殒星 and 贫石; 青禾 is fourth and at this point outside the
    // admitted places.
    rank_with(1, 3);
    // Each of the first three becomes unfit in a different way after the ranking was made: gone
    // from the roster, dead, or one point below the threshold of 100. The confirmation has to test
    // every entry anew instead of trusting the list.
    roster().kick_out_disciple(gone->id);
    dead->is_dead = true;
    poor->contribution = 99;
    popup->findChild<QPushButton*>("ConfirmPromoteBtn")->click();
    // Skipped entries use up no place, so the confirmation goes on down the list and reaches 青禾.
    // Only one is promoted although three were chosen.
    EXPECT_EQ(last->rank, 1);
    EXPECT_EQ(dead->rank, 0);
    EXPECT_EQ(poor->rank, 0);
    EXPECT_TRUE(logged("杂役晋升外门：共录取1人"));
    EXPECT_TRUE(logged("青禾 晋升为外门弟子"));

    // Every entry skipped: nobody changes rank, the summary still says 0.
    DisciplePtr x = add({.name = "甲", .contribution = 100});
    // The same popup is used again, which works because the confirmation above returned it to its
    // opening state.
    rank_with(1, 1);
    x->contribution = 0;
    popup->findChild<QPushButton*>("ConfirmPromoteBtn")->click();
    EXPECT_EQ(x->rank, 0);
    EXPECT_TRUE(logged("杂役晋升外门：共录取0人"));
}

TEST_F(ArenaTest, PlacesGoneBeforeTheConfirmationPromoteFewerOrNone) {
    // Two outer places are left: 18 of the 20 are held.
    for (int i = 0; i < 18; ++i) add({.name = "守舍", .rank = 1, .contribution = 0});
    DisciplePtr best = add({.name = "甲", .realm = 3, .contribution = 100});
    DisciplePtr next = add({.name = "乙", .realm = 2, .contribution = 100});
    open();
    rank_with(1, 2);
    // Takes the 19th outer place while the ranking is shown. One is left of the two chosen, and it
    // goes to 甲, who ranks higher.
    add({.name = "占舍", .rank = 1, .contribution = 0});
    popup->findChild<QPushButton*>("ConfirmPromoteBtn")->click();
    EXPECT_EQ(best->rank, 1);
    EXPECT_EQ(next->rank, 0);
    EXPECT_TRUE(logged("杂役晋升外门：共录取1人"));

    // No place left at all: nothing promoted, nothing logged.
    for (const auto& d : std::vector(roster().get_all())) roster().kick_out_disciple(d->id);
    DisciplePtr a = add({.name = "丙", .rank = 1, .realm = 10, .contribution = 500});
    add({.name = "丁", .rank = 1, .realm = 10, .contribution = 500});
    // From here on log_texts() holds only what is delivered afterwards, so the search below is not
    // disturbed by the first half of the test.
    log_view->lines.clear();
    rank_with(2, 1);
    // Someone takes the one inner place meanwhile.
    add({.name = "占院", .rank = 2, .realm = 10, .contribution = 0});
    popup->findChild<QPushButton*>("ConfirmPromoteBtn")->click();
    EXPECT_EQ(a->rank, 1);
    // With no place left even the summary is omitted, unlike the case where places exist but every
    // entry is skipped, which still logs a count of 0.
    for (const std::string& t : log_texts()) EXPECT_EQ(t.find("晋升内门"), std::string::npos) << t;
    EXPECT_FALSE(popup->is_showing_ranking());
    // Ending without a promotion must still release the clock, or the game would stay paused.
    EXPECT_FALSE(clock().is_paused);
}

// ---------------------------------------------------------------------------
// Leaving, giving up and time
// ---------------------------------------------------------------------------

TEST_F(ArenaTest, CloseWithoutRankingAsksToCloseAtOnce) {
    add({.contribution = 100});
    open();
    // The admission popup is open but no ranking is shown, so there is nothing to abandon and
    // closing needs no question.
    popup->open_competition(1);
    QPointer<PopupConfirmNormal> a = popup->admission_popup();
    auto* mask = find_widget_quiet(popup, u"MaskBg");
    ASSERT_NE(mask, nullptr);
    // Only the left button counts as a press on the mask.
    QTest::mouseClick(mask, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(close_requests, 0);
    QTest::mouseClick(mask, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(close_requests, 1);
    frame();
    // Asking to close also gets rid of the open admission popup, once the frame has ended.
    EXPECT_TRUE(a.isNull());
    find_control_quiet<QPushButton>(popup, u"MainPanel/ContentMargin/ContentVBox/TopBar/CloseBtn")->click();
    // The popup only sends the request and stays open until its owner frees it, which is why the
    // close button can still be pressed for a second one.
    EXPECT_EQ(close_requests, 2);
    EXPECT_EQ(UIHelper::active_warn_popup(ctx), nullptr);
}

TEST_F(ArenaTest, GivingUpAsksFirstAndLetsTimeRunAgain) {
    add({.contribution = 100});
    open();
    rank_with(1, 1);
    ASSERT_TRUE(clock().is_paused);

    popup->request_close();
    PopupConfirmWarn* warn = UIHelper::active_warn_popup(ctx);
    ASSERT_NE(warn, nullptr);
    EXPECT_EQ(warn->findChild<QLabel*>("TitleLabel")->text(), qs("确认放弃本次大比？"));
    EXPECT_EQ(warn->findChild<QLabel*>("TipContentLabel")->text(), qs("放弃本次大比将恢复时间流速，不执行任何晋升操作。"));
    EXPECT_EQ(warn->findChild<QPushButton*>("BtnConfirm")->text(), qs("放弃大比"));
    EXPECT_EQ(warn->findChild<QPushButton*>("BtnCancel")->text(), qs("继续大比"));
    // No request is sent while the question is open; it goes out only when giving up is confirmed.
    EXPECT_EQ(close_requests, 0);
    frame();
    shot("competition_abandon");

    warn->findChild<QPushButton*>("BtnCancel")->click();
    frame();
    // Cancelling leaves everything as it was: ranking shown, clock paused, no request sent.
    EXPECT_TRUE(popup->is_showing_ranking());
    EXPECT_TRUE(clock().is_paused);
    EXPECT_EQ(close_requests, 0);

    // The mask asks the same; confirming gives up without promoting.
    QTest::mouseClick(find_widget_quiet(popup, u"MaskBg"), Qt::LeftButton, {}, QPoint(5, 5));
    // The warning is asked for again, because the earlier pointer belongs to the question that was
    // cancelled.
    warn = UIHelper::active_warn_popup(ctx);
    ASSERT_NE(warn, nullptr);
    warn->findChild<QPushButton*>("BtnConfirm")->click();
    frame();
    EXPECT_EQ(close_requests, 1);
    EXPECT_FALSE(popup->is_showing_ranking());
    EXPECT_FALSE(clock().is_paused);
    EXPECT_EQ(roster().get_all()[0]->rank, 0);
    EXPECT_FALSE(UIHelper::is_warn_active(ctx));
}

TEST_F(ArenaTest, TimePausedByThePlayerStaysPausedHowEverTheRankingEnds) {
    enum End { PROMOTE, GIVE_UP, FREED };
    // Two starting states times three endings give six passes. The roster is not cleared between
    // them, and the two passes that promote stay well within the 20 outer places.
    for (bool paused_before : {false, true}) {
        for (End end : {PROMOTE, GIVE_UP, FREED}) {
            SCOPED_TRACE(std::to_string(paused_before) + " " + std::to_string(end));
            add({.contribution = 100});
            clock().set_paused(paused_before);
            open();
            rank_with(1, 1);
            EXPECT_TRUE(clock().is_paused);
            // The state of the clock is remembered before the ranking pauses it. Without that, the
            // end could not tell its own pause from the player's.
            EXPECT_EQ(popup->was_paused_before(), paused_before);
            // While paused no month passes.
            const auto months = clock().total_months;
            // Three seconds would be enough for a month to pass if time ran, as the 2.5 seconds at
            // the end of the test show.
            seconds(3.0, 0.5);
            EXPECT_EQ(clock().total_months, months);

            if (end == PROMOTE) {
                popup->confirm_promotions();
            } else if (end == GIVE_UP) {
                popup->request_close();
                UIHelper::active_warn_popup(ctx)->findChild<QPushButton*>("BtnConfirm")->click();
            }
            // Freed as the main screen frees it (also when it changes pages).
            FrameEnd::free_later(popup);
            frame();
            // Each ending has to restore the earlier state, not simply start the clock: with
            // paused_before true it must still be paused here.
            EXPECT_EQ(clock().is_paused, paused_before);
        }
    }
    // The last passes leave the clock paused. Running it now shows that months do advance, so the
    // unchanged counts above come from the pause and not from a clock that never moves.
    clock().set_paused(false);
    const auto months = clock().total_months;
    seconds(2.5, 0.5);
    EXPECT_EQ(clock().total_months, months + 1);
}

TEST_F(ArenaTest, PressesWhileARankingIsShownOpenNothing) {
    add({.contribution = 100});
    // A fitting candidate for the inner competition, whose yard is free, so nothing but the
    // ranking already shown can stop the second opening.
    add({.rank = 1, .realm = 10, .contribution = 500});
    open();
    rank_with(1, 1);
    // Calls the method directly, since the buttons are disabled during a ranking and would not let
    // the press through.
    popup->open_competition(2);
    EXPECT_EQ(popup->admission_popup(), nullptr);
    // The ignored call must not change the target either, or a later confirmation would promote to
    // the wrong rank.
    EXPECT_EQ(popup->target_rank(), 1);
    EXPECT_TRUE(popup->is_showing_ranking());
}

}  // namespace
