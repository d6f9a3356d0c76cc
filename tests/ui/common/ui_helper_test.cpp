// The confirm popups and their helper, driven through real presses.
#include "ui/screen_fixture.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "ui/common/popup_confirm_normal.h"
#include "ui/common/popup_confirm_warn.h"
#include "ui/kit/cover_picture.h"
#include "ui/kit/find_control.h"
#include "ui/kit/nine_panel.h"
#include "ui/kit/popup_layer.h"
#include "ui/ui_helper.h"

namespace {

// The button row sits at different paths in the popup layouts, so both are tried and the first
// match is returned. Null means neither path holds the button.
QPushButton* button(QWidget* popup, const char16_t* name) {
    for (const char16_t* path :
         {u"ContentPanel/VBoxContainer/BtnRow/", u"ContentPanel/VBoxContainer/Control/ButtonRow/"}) {
        if (auto* b = find_control_quiet<QPushButton>(popup, QString::fromUtf16(path) + QString::fromUtf16(name)))
            return b;
    }
    return nullptr;
}

// A missing label gives a marker text, so the comparison fails with a readable message instead of
// a null access.
QString label_text(QWidget* popup, const char16_t* name) {
    auto* l = find_control_quiet<QLabel>(popup, QStringLiteral("ContentPanel/VBoxContainer/") + QString::fromUtf16(name));
    return l ? l->text() : QStringLiteral("<missing>");
}

}  // namespace

// A screen-sized page holding a popup layer, as the main screen has.
class UiHelperTest : public ScreenTest {
protected:
    // The page is 720 by 1280 and the layer fills it. Popup positions expected in the tests follow
    // from centring in that size: 260 by 150 lands at (720 - 260) / 2 = 230 and (1280 - 150) / 2 =
    // 565.
    UiHelperTest() {
        page = new QWidget(&world.window);
        page->setGeometry(0, 0, 720, 1280);
        page->show();
        layer = new PopupLayer(ctx, page);
        layer->setGeometry(page->rect());
    }
    // The callbacks keep copies of the pointers, so the counters must live as long as the popup
    // can be pressed. A null pointer means that answer is not counted.
    PopupConfirmWarn* warn(int* confirmed = nullptr, int* canceled = nullptr, int w = 260, int h = 150) {
        return UIHelper::show_confirm_warn(
            ctx, layer, "删除存档", "确定要删除存档 1 吗？此操作不可恢复！", "确认删除", "取消",
            [confirmed] { if (confirmed) ++*confirmed; }, [canceled] { if (canceled) ++*canceled; }, w, h);
    }
    QWidget* page;
    PopupLayer* layer;
};

TEST_F(UiHelperTest, WarningPopupShowsItsTextsAndItsPressRunsTheCallbackThenFreesIt) {
    int confirmed = 0, canceled = 0;
    QPointer<PopupConfirmWarn> popup = warn(&confirmed, &canceled);
    frame();
    ASSERT_TRUE(popup);
    EXPECT_EQ(label_text(popup, u"TitleLabel"), "删除存档");
    EXPECT_EQ(label_text(popup, u"TipContentLabel"), "确定要删除存档 1 吗？此操作不可恢复！");
    EXPECT_EQ(button(popup, u"BtnConfirm")->text(), "确认删除");
    EXPECT_EQ(button(popup, u"BtnCancel")->text(), "取消");
    EXPECT_EQ(popup->geometry(), QRect(230, 565, 260, 150));
    EXPECT_EQ(UIHelper::active_warn_popup(ctx), popup.data());
    EXPECT_TRUE(UIHelper::is_warn_active(ctx));

    QTest::mouseClick(button(popup, u"BtnCancel"), Qt::LeftButton);
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(confirmed, 0);
    // The warning stops being the active one within the click, while the object itself lives until
    // the next frame. The layer hides once its popup is gone.
    EXPECT_EQ(UIHelper::active_warn_popup(ctx), nullptr);
    frame();
    EXPECT_TRUE(popup.isNull());
    EXPECT_TRUE(layer->isHidden());
    EXPECT_EQ(world.fake.audio.sfx_played.size(), 1u);  // the theme's click sound
}

// The callback closes the popup whose press is still being handled. Closing twice, from the
// callback and from the press, must neither run the callback again nor log a warning.
TEST_F(UiHelperTest, ConfirmWhoseCallbackClosesTheWarningRunsOnceAndFreesIt) {
    int runs = 0;
    QPointer<PopupConfirmWarn> popup = UIHelper::show_confirm_warn(ctx, layer, "铲除", "确定？", "确认", "取消", [&] {
        ++runs;
        UIHelper::close_confirm_warn(ctx);
    });
    frame();
    QTest::mouseClick(button(popup, u"BtnConfirm"), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(UIHelper::active_warn_popup(ctx), nullptr);
    frame();
    EXPECT_TRUE(popup.isNull());
    EXPECT_TRUE(warnings.warnings().empty());
}

TEST_F(UiHelperTest, AnyNewConfirmPopupClosesTheOpenWarningWithoutItsCallbacks) {
    int confirmed = 0, canceled = 0;
    QPointer<PopupConfirmWarn> first = warn(&confirmed, &canceled);
    QPointer<PopupConfirmWarn> second = warn(&confirmed, &canceled);
    // The second warning takes over at once; the first is freed at the end of the frame.
    EXPECT_EQ(UIHelper::active_warn_popup(ctx), second.data());
    frame();
    EXPECT_TRUE(first.isNull());

    QPointer<PopupConfirmNormal> notice = UIHelper::show_confirm_normal(ctx, layer, "升级失败", "灵石不足", "我知道了", "");
    EXPECT_EQ(UIHelper::active_warn_popup(ctx), nullptr);
    frame();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(notice);
    // Being replaced is not an answer: neither callback may run for either warning.
    EXPECT_EQ(confirmed + canceled, 0);
}

TEST_F(UiHelperTest, WarningWithoutParentIsNotShownNorActiveButClosedThePrevious) {
    QPointer<PopupConfirmWarn> open = warn();
    // Without a parent no widget owns the popup, so the test takes ownership to have it deleted.
    std::unique_ptr<PopupConfirmWarn> orphan(
        UIHelper::show_confirm_warn(ctx, nullptr, "放弃大比", "确定？"));
    ASSERT_NE(orphan, nullptr);
    EXPECT_FALSE(orphan->isVisible());
    EXPECT_EQ(orphan->parentWidget(), nullptr);
    EXPECT_EQ(UIHelper::active_warn_popup(ctx), nullptr);
    frame();
    // The earlier warning is closed even though the new one is never shown.
    EXPECT_TRUE(open.isNull());
}

// Each case asks for 400 by 300. On screens 1000 and 1280 high the popup is shown 260 high, on one
// 400 high it is 240; the width stays 400.
TEST_F(UiHelperTest, WarningHeightIsCappedByTheVisibleScreenAtTheEndOfTheFrame) {
    struct Case {
        double screen_height;
        QSize shown;
    };
    const Case cases[] = {{1000, {400, 260}}, {400, {400, 240}}, {1280, {400, 260}}};
    for (const Case& c : cases) {
        world.platform.screen_height = c.screen_height;
        PopupConfirmWarn* popup = warn(nullptr, nullptr, 400, 300);
        EXPECT_EQ(popup->size(), QSize(400, 300));  // the cap waits for the end of the frame
        frame();
        EXPECT_EQ(popup->size(), c.shown) << c.screen_height;
        // Centring goes by the layer's height of 1280, not by the faked screen height: 240 high
        // gives y = 520, 260 high gives 510.
        EXPECT_EQ(popup->y(), (1280 - c.shown.height()) / 2);
    }
}

TEST_F(UiHelperTest, SetupOnAShownWarningAppliesTheSizeAtOnce) {
    PopupConfirmWarn* popup = warn();
    frame();
    // On a popup already shown the new size is not put off to the end of the frame, so the
    // geometry is checked without one. Centred, it starts at (720 - 440) / 2 = 140 and (1280 -
    // 190) / 2 = 545.
    popup->setup("退出游戏", "是否保存进度并退出游戏？", "保存并退出", "不保存退出", 440, 190);
    EXPECT_EQ(popup->geometry(), QRect(140, 545, 440, 190));
    EXPECT_EQ(find_control<QWidget>(popup, u"ContentPanel", "Test")->minimumSize(), QSize(440, 190));
}

TEST_F(UiHelperTest, NormalPopupIs260By150WithCancelThenConfirmInItsSlot) {
    int confirmed = 0, canceled = 0;
    QPointer<PopupConfirmNormal> popup = UIHelper::show_confirm_normal(
        ctx, layer, "召回弟子", "确认召回张三？", "确认召回", "取消", [&] { ++confirmed; }, [&] { ++canceled; });
    frame();
    EXPECT_EQ(popup->size(), QSize(260, 150));
    EXPECT_EQ(popup->target_window_size, QSize(260, 150));
    EXPECT_EQ(popup->get_confirm_text(), "确认召回");
    EXPECT_EQ(popup->get_cancel_text(), "取消");
    QPushButton* cancel = button(popup, u"BtnCancel");
    QPushButton* ok = button(popup, u"BtnConfirm");
    // Stops the test before the pointers are used if either button is missing.
    ASSERT_TRUE(cancel && ok);
    EXPECT_EQ(cancel->text(), "取消");
    EXPECT_EQ(ok->text(), "确认召回");
    // Both positions are mapped into the popup, so they compare correctly whatever containers the
    // buttons sit in.
    EXPECT_LT(cancel->mapTo(popup, QPoint()).x(), ok->mapTo(popup, QPoint()).x());
    EXPECT_EQ(UIHelper::active_warn_popup(ctx), nullptr);  // a normal popup is never the active warning

    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(canceled, 0);
    frame();
    EXPECT_TRUE(popup.isNull());
}

TEST_F(UiHelperTest, NoticeWithoutCancelTextShowsOneButton) {
    PopupConfirmNormal* popup = UIHelper::show_confirm_normal(ctx, layer, "派遣失败", "没有空闲弟子", "我知道了", "");
    frame();
    // The empty cancel text hides the button but leaves it in the layout, so it can still be
    // found.
    EXPECT_FALSE(button(popup, u"BtnCancel")->isVisible());
    EXPECT_TRUE(button(popup, u"BtnConfirm")->isVisible());
    // Refreshing the size re-centres the popup at once.
    popup->refresh_window_size(QSize(420, 400));
    // Centred again for the new size: (720 - 420) / 2 = 150 and (1280 - 400) / 2 = 440.
    EXPECT_EQ(popup->geometry(), QRect(150, 440, 420, 400));
}

TEST_F(UiHelperTest, CallbackBoundWithArgumentsReceivesThem) {
    std::vector<std::pair<int, bool>> got;
    const auto forget = [&](int field, bool master) { got.emplace_back(field, master); };
    // The popup's callback takes no arguments, so a lambda wraps the call and carries them.
    // `forget` is copied into it, but still refers to `got`, which therefore has to outlive the
    // popup's press.
    PopupConfirmWarn* popup = UIHelper::show_confirm_warn(ctx, layer, "遗忘", "确定？", "确认", "取消",
                                                          [forget] { forget(2, true); });
    frame();
    QTest::mouseClick(button(popup, u"BtnConfirm"), Qt::LeftButton);
    EXPECT_EQ(got, (std::vector<std::pair<int, bool>>{{2, true}}));
}

TEST_F(UiHelperTest, BrokenLayoutReportsAndAnswersAnEmptyPopupShownNowhere) {
    QPointer<PopupConfirmWarn> open = warn();
    // Replaces the cached layout of the normal popup with text that cannot be parsed, so the next
    // one fails to build while the warning layout stays usable.
    ctx.ui_helper()._layout_cache[UiHelperState::NORMAL] = QByteArray("not a layout");
    PopupConfirmNormal* popup = UIHelper::show_confirm_normal(ctx, layer, "升级失败", "x", "我知道了", "");
    // A failed build still gives an object, so callers can use the result without a null check. It
    // is not in the tree and has no custom slot.
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(ctx.frame_end().in_tree(popup));
    EXPECT_EQ(popup->get_custom_slot(), nullptr);
    EXPECT_TRUE(warnings.contains("[UIHelper] 实例化确认弹窗失败"));
    // The warning stays open after a failure.
    frame();
    // Unlike a normal popup that builds, a failed one must not close the open warning, not even a
    // frame later.
    EXPECT_TRUE(open);
    EXPECT_EQ(UIHelper::active_warn_popup(ctx), open.data());

    // This old entry point builds nothing: it returns null and logs which functions to use
    // instead.
    EXPECT_EQ(UIHelper::show_confirm_dialog(ctx, layer, "a", "b"), nullptr);
    EXPECT_TRUE(warnings.contains(
        "[UIHelper] show_confirm_dialog 已废弃，请改用 show_confirm_normal() 或 show_confirm_warn()"));
}

TEST_F(UiHelperTest, DecorationsCoverTheirParentBehindItsContent) {
    auto* holder = new QWidget(page);
    holder->setGeometry(0, 0, 300, 200);
    holder->show();
    // Created before the decorations on purpose. Qt puts later siblings on top, so the content
    // stays in front only if the helpers move their widgets behind it.
    auto* content = new QLabel("内容", holder);
    NinePanel* panel = UIHelper::create_nine_panel(ctx, holder, -1, 10);
    CoverPicture* bg = UIHelper::create_tab_bg(ctx, holder, GameConst::BG_TAB_DISCIPLE);
    EXPECT_EQ(panel->geometry(), holder->rect());
    EXPECT_EQ(bg->geometry(), holder->rect());
    // The -1 passed for the left margin gives 24, while the 10 passed for the top is used as it
    // is.
    EXPECT_EQ(panel->margin_left(), 24);
    EXPECT_EQ(panel->margin_top(), 10);
    EXPECT_FALSE(panel->texture().isNull());
    EXPECT_FALSE(bg->texture().isNull());
    // Behind the content: the content is drawn last.
    EXPECT_EQ(holder->children().last(), content);
    // The decorations follow the new size at once, without a frame in between.
    holder->resize(500, 400);
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 500, 400));
    // With a null parent the caller owns the panel, hence the unique_ptr.
    std::unique_ptr<NinePanel> loose(UIHelper::create_nine_panel(ctx, nullptr));
    EXPECT_EQ(loose->parentWidget(), nullptr);
}

// Pictures of both popups over the whole window, to look at.
TEST_F(UiHelperTest, Screenshots) {
    UIHelper::create_tab_bg(ctx, page, GameConst::BG_TAB_SECTOR_MAIN);
    PopupConfirmWarn* popup = warn();
    frame();
    save_screenshot(&world.window, "popup_confirm_warn");
    // Applied at once to the shown popup, so the second picture needs no frame before it.
    popup->setup("退出游戏", "是否保存进度并退出游戏？", "保存并退出", "不保存退出", 440, 190);
    save_screenshot(&world.window, "popup_confirm_warn_quit");
    // Opening this popup closes the warning, and the frame after it frees the warning before the
    // picture is taken.
    UIHelper::show_confirm_normal(ctx, layer, "召回弟子", "确认将张三从灵田召回？", "确认召回", "取消");
    frame();
    save_screenshot(&world.window, "popup_confirm_normal");
    UIHelper::show_confirm_normal(ctx, layer, "升级失败", "灵石不足，需要 1000 灵石", "我知道了", "");
    frame();
    save_screenshot(&world.window, "popup_confirm_normal_notice");
}
