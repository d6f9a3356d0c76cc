/*
 * Drives the residence list popup, the build confirmation and the cave detail popup with simulated
 * mouse input, then checks the widgets, the sect and resource managers and the queued log lines.
 * Widgets are found by layout path, so renaming a node in a layout breaks the lookups here.
 * Holdings are set through the managers behind the popups, which is why several tests refresh a
 * popup by hand before acting on it. Popups being replaced or closed go away when the frame runs,
 * so counts of children and checks for a closed popup follow a call to frame().
 */
#include "ui/screen_fixture.h"

#include "common/tool_utils.h"
#include "data/palette.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "managers/sect_manager.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include "ui/kit/find_control.h"
#include "ui/residence/build_confirm_popup.h"
#include "ui/residence/cave_detail_popup.h"
#include "ui/residence/residence_popup.h"
#include "ui/theme/style_box.h"

namespace {

// Collects label texts at any depth below the box. isVisibleTo(box) leaves out labels hidden by
// themselves or by a parent under the box, yet still works when the box is not on screen. A null
// box gives an empty list, so a later contains() check fails instead of crashing.
QStringList texts_under(QWidget* box) {
    QStringList out;
    if (!box) return out;
    for (QLabel* l : box->findChildren<QLabel*>()) {
        if (l->isVisibleTo(box)) out << l->text();
    }
    return out;
}

class ResidenceTest : public ScreenTest {
protected:
    SectManagerBase& sect() { return *world.services.SectManager; }
    ResourceManagerBase& res() { return *world.services.ResourceManager; }
    // Sets the stones to an exact amount by spending the whole balance first. Items are only added
    // on top of what is there, so a second call with the same item raises its count; a test that
    // needs an exact item count must adjust it itself.
    void holdings(std::int64_t stones, std::initializer_list<std::pair<const char*, std::int64_t>> items = {}) {
        res().spend_ling_shi(res().get_ling_shi());
        res().add_ling_shi(stones);
        for (auto [id, n] : items) res().add_item(id, n);
    }
    // Reads the entries still waiting in the log queue, newest last. Tests therefore look at
    // back() right after the action they check.
    std::vector<std::string> log_texts() const {
        std::vector<std::string> out;
        for (const auto& e : world.services.LogManager->queued_entries()) out.push_back(ToolUtils::get_dict_string(e, "text"));
        return out;
    }
    // Takes the first residence of type "cave" and gives an empty string when the list holds none.
    std::string cave_uid() {
        for (const auto& r : sect().residence_list) {
            if (ToolUtils::get_dict_string(r, "type") == "cave") return ToolUtils::get_dict_string(r, "uid");
        }
        return {};
    }
    ResidencePopup* open_popup() {
        auto* popup = ResidencePopup::create(ctx, &world.window);
        popup->show();
        popup->raise();
        frame();
        return popup;
    }
    // WindowText is the palette role a QLabel draws its text with, so this is the colour in effect
    // on the label.
    QColor label_color(QLabel* l) const { return l->palette().color(QPalette::WindowText); }
};

TEST_F(ResidenceTest, PopupListsTheStartingResidencesAndThePlaces) {
    ResidencePopup* popup = open_popup();
    ASSERT_NE(popup, nullptr);
    const QString base = QStringLiteral("MainPanel/ContentMargin/ContentVBox/");
    auto bar = [&](const char* name) {
        return find_control<QLabel>(popup, base + "DiscipleBarPanel/DiscipleBar/" + name, "test")->text();
    };
    // Only the capacity after the slash is compared, so the number of disciples in the starting
    // world may change without breaking this test.
    EXPECT_TRUE(bar("StatusWaiMen").endsWith(" / 20"));
    EXPECT_TRUE(bar("StatusNeiMen").endsWith(" / 1"));
    EXPECT_TRUE(bar("StatusHeXin").endsWith(" / 1"));
    EXPECT_TRUE(bar("StatusZhaoYi").startsWith("杂役弟子："));

    // The texts of the whole list land in one flat list, so the checks below prove that a line is
    // shown, not which card shows it.
    const QStringList lines = texts_under(find_control<QWidget>(popup, base + "ContentScroll/ContentBox", "test"));
    for (const char* heading : {"【洞天洞府】共 1 座", "【静修独院】共 1 座", "【青衫寮舍】共 2 座", "【百工通舍】共 1 座"}) {
        EXPECT_TRUE(lines.contains(QString::fromUtf8(heading))) << heading;
    }
    for (const char* line : {"洞天洞府 Lv 1 / 10", "洞主：空置（可供核心弟子入住）", "随从：0 / 2", "修炼灵气倍率：×2.00",
                             "修炼灵气倍率：×1.20", "修炼灵气倍率：×1.50", "修炼灵气倍率：×1.00",
                             "所有者：空置（可供内门弟子入住）", "杂役居所：无硬性人数限制"}) {
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
    }
    // Headings come in the order cave, inner yard, outer dormitory, bare house.
    EXPECT_LT(lines.indexOf("【洞天洞府】共 1 座"), lines.indexOf("【静修独院】共 1 座"));
    // indexOf gives -1 for a missing heading, which would count as coming first. The contains()
    // checks above rule that out.
    EXPECT_LT(lines.indexOf("【青衫寮舍】共 2 座"), lines.indexOf("【百工通舍】共 1 座"));
    save_screenshot(&world.window, "residence_popup");

    // The spy has to exist before the click, as it records only signals raised after it is made.
    QSignalSpy close(popup, &ResidencePopup::close_requested);
    QTest::mouseClick(find_control<QWidget>(popup, u"MaskBg", "test"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(close.count(), 1);
}

TEST_F(ResidenceTest, BuildingGoesThroughTheConfirmationAndIsCheckedAgainstHoldings) {
    // An outer dormitory costs 500 stones and 1 vein_low, so 600 and 1 cover it. A cave needs 8000
    // stones, so its button stays disabled.
    holdings(600, {{"vein_low", 1}});
    ResidencePopup* popup = open_popup();
    const QString row = QStringLiteral("MainPanel/ContentMargin/ContentVBox/BuildRowPanel/BuildRow/");
    auto* outer = find_control<QPushButton>(popup, row + "BuildOuterBtn", "test");
    EXPECT_TRUE(outer->isEnabled());
    EXPECT_FALSE(find_control<QPushButton>(popup, row + "BuildInnerBtn", "test")->isEnabled());
    EXPECT_FALSE(find_control<QPushButton>(popup, row + "BuildCaveBtn", "test")->isEnabled());

    QTest::mouseClick(outer, Qt::LeftButton);
    BuildConfirmPopup* first = popup->build_confirm();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->res_type(), "outer_dorm");
    // A second press replaces the confirmation: never two.
    QTest::mouseClick(outer, Qt::LeftButton);
    // The replaced confirmation is removed during the frame; counting before it could still find
    // both.
    frame();
    EXPECT_EQ(popup->findChildren<BuildConfirmPopup*>().size(), 1);
    // Fetched again because the first pointer belongs to the confirmation that was just replaced.
    BuildConfirmPopup* confirm = popup->build_confirm();
    QTest::mouseClick(find_control<QPushButton>(confirm, u"MidRow/DialogPanel/DialogVBox/BtnRow/ConfirmBtn", "test"),
                      Qt::LeftButton);
    frame();
    EXPECT_EQ(popup->build_confirm(), nullptr);
    // 600 held minus the price of 500.
    EXPECT_EQ(res().get_ling_shi(), 100);
    const QStringList lines = texts_under(find_control<QWidget>(
        popup, u"MainPanel/ContentMargin/ContentVBox/ContentScroll/ContentBox", "test"));
    EXPECT_TRUE(lines.contains("【青衫寮舍】共 3 座"));
    // The 100 stones left no longer cover another 500. The same button pointer is used after the
    // rebuild, so the refresh must keep the build row's widgets.
    EXPECT_FALSE(outer->isEnabled());

    // Spent meanwhile: the sect refuses and the popup logs its reason.
    holdings(600, {{"vein_low", 1}});
    // The holdings changed behind the popup's back. The button was disabled at 100 stones, and a
    // disabled button ignores the click that follows, so no confirmation would open.
    popup->_refresh_all_sect_ui();
    QTest::mouseClick(outer, Qt::LeftButton);
    // Leaves 400 stones, under the price of 500, while the open confirmation still offers its
    // button from the time it was drawn. The cost must be checked again at the moment of building.
    res().spend_ling_shi(200);
    QTest::mouseClick(find_control<QPushButton>(popup->build_confirm(), u"MidRow/DialogPanel/DialogVBox/BtnRow/ConfirmBtn",
                                                "test"),
                      Qt::LeftButton);
    EXPECT_EQ(log_texts().back(), "建造失败：建造资源不足");
    // Five residences at the start (1 + 1 + 2 + 1) plus the one built above; the refused build
    // adds none.
    EXPECT_EQ(sect().get_all_residences().size(), 6u);
}

TEST_F(ResidenceTest, ConfirmationShowsEachCostAgainstTheHoldings) {
    // One holding and what the dialog must show for it. A null shot skips both the title check and
    // the screenshot.
    struct Case {
        const char* type;
        std::int64_t stones;
        std::int64_t veins_low;
        QStringList amounts;  // in row order
        bool shortage;
        const char* shot;
    };
    // Amounts read "held / needed". Holding exactly the price is enough (500 / 500), and one short
    // row is enough to block the build: the cave has 9000 of 8000 stones but 0 of 1 vein. A bare
    // house costs nothing, so it has no rows and can be built with empty holdings.
    const std::vector<Case> cases{
        {"outer_dorm", 300, 2, {"不足（300 / 500）", "2 / 1"}, true, "build_confirm_shortage"},
        {"outer_dorm", 500, 1, {"500 / 500", "1 / 1"}, false, "build_confirm"},
        {"cave", 9000, 0, {"9000 / 8000", "不足（0 / 1）"}, true, nullptr},
        {"bare_house", 0, 0, {}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        holdings(c.stones);
        // Items carry over from case to case, so the count is moved up or down to the exact
        // target. Going from 2 veins to 1 consumes one, and so does going from 1 to 0.
        const std::int64_t have = res().get_item_count("vein_low");
        if (have < c.veins_low) res().add_item("vein_low", c.veins_low - have);
        if (have > c.veins_low) res().consume_item("vein_low", have - c.veins_low);

        auto* popup = BuildConfirmPopup::create(ctx, &world.window);
        ASSERT_NE(popup, nullptr);
        // The same display name is passed for every type. That does no harm because the title is
        // compared only in the cases with a shot, which are both outer dormitories.
        popup->setup_with_type(c.type, "青衫寮舍");
        QWidget* box = find_control<QWidget>(popup, u"MidRow/DialogPanel/DialogVBox/CostBox", "test");
        QStringList amounts;
        for (QLabel* l : box->findChildren<QLabel*>()) {
            // The box also holds labels that are not amounts, such as the notice for a type
            // without cost; the name prefix picks out the amounts.
            if (!l->objectName().startsWith("Amount_")) continue;
            amounts << l->text();
            const bool low = l->text().startsWith("不足");
            // The colour is judged by each row's own text, so a row that is covered must keep the
            // normal colour even when another row is short.
            EXPECT_EQ(label_color(l), to_qcolor(low ? UiStyleManager::C_SCENE_SECT_RES_AMOUNT_LOW
                                                    : UiStyleManager::C_SCENE_SECT_RES_AMOUNT_OK));
        }
        EXPECT_EQ(amounts, c.amounts);
        auto* warning = find_control<QLabel>(popup, u"MidRow/DialogPanel/DialogVBox/WarningLabel", "test");
        // isVisibleTo asks whether the label is hidden within the popup, so the result does not
        // depend on the popup itself being shown.
        EXPECT_EQ(warning->isVisibleTo(popup), c.shortage);
        EXPECT_EQ(find_control<QPushButton>(popup, u"MidRow/DialogPanel/DialogVBox/BtnRow/ConfirmBtn", "test")->isEnabled(),
                  !c.shortage);
        if (c.amounts.isEmpty()) {
            EXPECT_TRUE(texts_under(box).contains("此类型居所无需消耗资源"));
        }
        if (c.shot) {
            EXPECT_EQ(find_control<QLabel>(popup, u"MidRow/DialogPanel/DialogVBox/TitleLabel", "test")->text(),
                      "确认建造：青衫寮舍");
            save_screenshot(&world.window, c.shot);
        }
        // The popup is destroyed in the frame that follows, so the next case starts without the
        // old dialog in the window.
        popup->deleteLater();
        frame();
    }
}

TEST_F(ResidenceTest, ConfirmRaisesBuildBeforeClosed) {
    auto* popup = BuildConfirmPopup::create(ctx, &world.window);
    popup->setup_with_type("bare_house", "百工通舍");
    // Both signals write into one list, since separate spies would give counts but not the order
    // between them.
    std::vector<std::string> order;
    QObject::connect(popup, &BuildConfirmPopup::build_confirmed, popup,
                     [&](const QString& t) { order.push_back("build " + t.toStdString()); });
    QObject::connect(popup, &BuildConfirmPopup::closed, popup, [&] { order.push_back("closed"); });
    QTest::mouseClick(find_control<QPushButton>(popup, u"MidRow/DialogPanel/DialogVBox/BtnRow/ConfirmBtn", "test"),
                      Qt::LeftButton);
    // Comparing the whole list also proves that each signal is raised exactly once.
    EXPECT_EQ(order, (std::vector<std::string>{"build bare_house", "closed"}));
    // The popup is still alive here although it has reported itself closed, as its deletion is
    // deferred. The QPointer turns null when the frame destroys it, without the test deleting
    // anything.
    QPointer<BuildConfirmPopup> gone = popup;
    frame();
    EXPECT_TRUE(gone.isNull());
}

// Opens the detail of the starting cave for each test. The edit and upgrade pointers are looked up
// once, so they rely on refresh() and a new setup_with_uid() keeping those widgets.
class CaveDetailTest : public ResidenceTest {
protected:
    void SetUp() override {
        popup = CaveDetailPopup::create(ctx, &world.window);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use the
        // popup without checking it.
        ASSERT_NE(popup, nullptr);
        popup->setup_with_uid(QString::fromStdString(cave_uid()));
        frame();
        edit = find_control<QLineEdit>(popup, u"OuterVBox/RenamePanel/RenameVBox/NameLineEdit", "test");
        upgrade = find_control<QPushButton>(popup, u"OuterVBox/BottomRow/UpgradeBtn", "test");
    }
    QStringList details() { return texts_under(find_control<QWidget>(popup, u"OuterVBox/DetailScroll/DetailBox", "test")); }
    // Goes through the field and the confirm button as a player would, so trimming, checking and
    // logging all take part.
    void rename(const QString& name) {
        edit->setText(name);
        QTest::mouseClick(find_control<QPushButton>(
                              popup, u"OuterVBox/RenamePanel/RenameVBox/RenameBtnRow/ConfirmRenameBtn", "test"),
                          Qt::LeftButton);
    }
    CaveDetailPopup* popup = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* upgrade = nullptr;
};

TEST_F(CaveDetailTest, ShowsTheCaveAndUpgradesItWhenAffordable) {
    EXPECT_EQ(details(), (QStringList{"洞天洞府 Lv 1 / 10", "洞主：空置（可供核心弟子入住）", "随从：0 / 2",
                                      "修炼灵气倍率：×2.00", "升级消耗：灵石 5000、混元灵髓 1"}));
    EXPECT_EQ(upgrade->text(), "升级至 Lv 2");
    EXPECT_FALSE(upgrade->isEnabled());
    EXPECT_EQ(edit->placeholderText(), "请输入2-8 个字的中文名称");
    save_screenshot(&world.window, "cave_detail");

    holdings(5000, {{"spirit_marrow_primal", 1}});
    // The detail has to be told about the new holdings before the button becomes enabled.
    popup->refresh();
    ASSERT_TRUE(upgrade->isEnabled());
    // Counted beforehand so that entries already queued do not matter; the upgrade must add
    // exactly two.
    const std::size_t before = log_texts().size();
    QTest::mouseClick(upgrade, Qt::LeftButton);
    const std::vector<std::string> lines = log_texts();
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_EQ(lines.back(), "洞府升级成功");
    EXPECT_EQ(details().front(), "洞天洞府 Lv 2 / 10");
    // The price of 5000 stones takes the whole balance.
    EXPECT_EQ(res().get_ling_shi(), 0);

    // Near and at the top.
    (*sect().get_residence_live_by_uid(cave_uid()))["level"] = 9;
    // The level was written straight into the live record, so the popup learns of it only here. At
    // level 9 the price is 9 × 5000 = 45000 stones, while the marrow stays at 1.
    popup->refresh();
    EXPECT_TRUE(details().contains("升级消耗：灵石 45000、混元灵髓 1"));
    EXPECT_TRUE(details().contains("随从：0 / 7"));
    (*sect().get_residence_live_by_uid(cave_uid()))["level"] = 10;
    popup->refresh();
    EXPECT_EQ(upgrade->text(), "已达最高等级");
    EXPECT_FALSE(upgrade->isEnabled());
    // Level 1 gives ×2.00 and level 10 gives ×2.90, which is 0.10 for each of the nine steps.
    EXPECT_TRUE(details().contains("修炼灵气倍率：×2.90"));
    // contains() on a list matches whole entries only. Joining the lines first lets the search
    // find the cost prefix inside any of them.
    EXPECT_FALSE(details().join("").contains("升级消耗"));
}

TEST_F(CaveDetailTest, NamesAreCountedInCharactersAndChecked) {
    struct Case {
        const char* name;
        const char* log;  // the popup's line
    };
    // The names run in order against the same cave. Lengths 1, 0 and 9 fall outside 2 to 8. The
    // next three have a valid length and fail on a letter, an inner space and a full-width comma.
    // Spaces at the ends are trimmed instead, so the last name is stored with 4 characters.
    const std::vector<Case> cases{
        {"洞", "改名失败：名称至少需 2 个字"},
        {"", "改名失败：名称至少需 2 个字"},
        {"一二三四五六七八九", "改名失败：名称最多 8 个字"},
        {"紫霄a洞", "改名失败：名称仅允许中文和数字，不可含特殊符号"},
        {"紫霄 洞", "改名失败：名称仅允许中文和数字，不可含特殊符号"},
        {"紫霄，洞", "改名失败：名称仅允许中文和数字，不可含特殊符号"},
        // Eight characters are 24 bytes: still within the limit.
        {"一二三四五六七八", "洞府改名成功"},
        {"  紫霄洞9  ", "洞府改名成功"},
    };
    for (const Case& c : cases) {
        rename(QString::fromUtf8(c.name));
        EXPECT_EQ(log_texts().back(), c.log) << c.name;
    }
    EXPECT_EQ(details().front(), "紫霄洞9 Lv 1 / 10");
    // After a successful rename the field shows the trimmed name, not the text as typed.
    EXPECT_EQ(edit->text(), "紫霄洞9");

    QTest::mouseClick(find_control<QPushButton>(popup, u"OuterVBox/RenamePanel/RenameVBox/RenameBtnRow/ResetNameBtn",
                                                "test"),
                      Qt::LeftButton);
    // A reset queues two lines, and their order is part of the check.
    const std::vector<std::string> lines = log_texts();
    EXPECT_EQ(lines[lines.size() - 2], "已恢复洞府系统默认名称");
    EXPECT_EQ(lines.back(), "洞府名称已恢复默认");
    EXPECT_EQ(details().front(), "洞天洞府 Lv 1 / 10");
    EXPECT_EQ(edit->text(), "");
}

TEST_F(CaveDetailTest, AnUnknownCaveShowsNothingToAct) {
    // Setting up the popup a second time must replace everything drawn for the real cave,
    // including the upgrade button's state.
    popup->setup_with_uid("res_0_0");
    frame();
    EXPECT_EQ(details(), QStringList{"未找到洞府"});
    EXPECT_FALSE(upgrade->isEnabled());
    EXPECT_FALSE(find_control<QWidget>(popup, u"OuterVBox/RenamePanel", "test")->isVisibleTo(popup));
}

TEST_F(ResidenceTest, CaveCardOpensOneDetailAndItsCloseRefreshesTheList) {
    ResidencePopup* popup = open_popup();
    QWidget* cave_card = nullptr;
    for (QWidget* w : popup->findChildren<QWidget*>()) {
        // The card is recognised by a dynamic property holding its residence's uid, as property()
        // gives an invalid QVariant where it was not set. The uid is compared with the cave's
        // further down.
        if (w->property("residence_uid").isValid()) cave_card = w;
    }
    ASSERT_NE(cave_card, nullptr);
    // The card reacts to the press alone, with no release needed. Two presses before the frame
    // must still leave a single detail.
    QTest::mousePress(cave_card, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mousePress(cave_card, Qt::LeftButton, {}, QPoint(10, 10));
    frame();
    EXPECT_EQ(popup->findChildren<CaveDetailPopup*>().size(), 1);
    CaveDetailPopup* detail = popup->cave_detail();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->current_uid().toStdString(), cave_uid());

    // Renamed through the manager while the detail is open, so the new name can reach the cards
    // only if the list is drawn again.
    sect().rename_cave(cave_uid(), "紫霄洞");
    QTest::mouseClick(find_control<QPushButton>(detail, u"OuterVBox/TopBar/BackBtn", "test"), Qt::LeftButton);
    frame();
    EXPECT_EQ(popup->cave_detail(), nullptr);
    EXPECT_TRUE(texts_under(popup).contains("紫霄洞 Lv 1 / 10"));
}

}  // namespace
