// Leaving the main screen: the back action, the quit dialog and its three
// ways out, the return to the title screen and the next entry.

#include "ui/main/main_screen_fixture.h"

#include "managers/alchemy_manager.h"
#include "managers/disciple_manager.h"
#include "common/tool_utils.h"
#include "managers/sect_manager.h"

#include "ui/common/popup_confirm_normal.h"
#include "ui/common/help_popup.h"
#include "ui/common/popup_confirm_warn.h"
#include "ui/common/settings_popup.h"
#include "ui/ui_helper.h"

namespace {

QWidget* named_popup(PopupLayer* layer, const QString& name) {
    auto* popup = new QWidget();
    popup->setObjectName(name);
    popup->resize(200, 120);
    layer->add_popup(popup);
    return popup;
}

QStringList popup_names(PopupLayer* layer) {
    QStringList names;
    for (QWidget* popup : layer->popups()) names << popup->objectName();
    return names;
}

}  // namespace

class MainScreenExitTest : public MainScreenTest {
protected:
    void back() {
        ctx.back().dispatch_back();
        frame();
    }
    PopupConfirmWarn* quit_dialog() const {
        return screen() ? screen()->findChild<PopupConfirmWarn*>(QStringLiteral("QuitDialog")) : nullptr;
    }
    QPushButton* dialog_button(const char* name) const {
        PopupConfirmWarn* dialog = quit_dialog();
        return dialog ? dialog->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
    }
    // Handlers of the core's events that the main screen subscribes to.
    std::vector<std::size_t> handler_counts() {
        MainViewModelBase& v = vm();
        return {v.toast_s_shown.handler_count(),       v.month_settle_finished.handler_count(),
                v.sync_pause_ui.handler_count(),       v.cleanup_and_quit.handler_count(),
                v.navigate_to_splash.handler_count(),  clock().month_changed.handler_count(),
                services().ResourceManager->resource_changed.handler_count(),
                services().SectManager->sect_data_changed.handler_count()};
    }
};

TEST_F(MainScreenExitTest, BackActionFreesTheTopmostPopupThenOpensTheQuitDialog) {
    ASSERT_NE(enter(), nullptr);
    PopupLayer* layer = popups();
    ASSERT_NE(layer, nullptr);
    named_popup(layer, QStringLiteral("DetailPopup"));
    named_popup(layer, QStringLiteral("ItemPicker"));

    back();
    EXPECT_EQ(popup_names(layer), QStringList{QStringLiteral("DetailPopup")});
    back();
    EXPECT_TRUE(popup_names(layer).isEmpty());
    back();
    ASSERT_NE(quit_dialog(), nullptr);
    EXPECT_TRUE(UIHelper::is_warn_active(ctx));
    EXPECT_EQ(popup_names(layer), QStringList{QStringLiteral("QuitDialog")});

    // Nothing while the quit dialog is open, nor while a popup's own warning is.
    back();
    EXPECT_EQ(popup_names(layer), QStringList{QStringLiteral("QuitDialog")});
    QTest::mouseClick(dialog_button("BtnBack"), Qt::LeftButton);
    frame();
    EXPECT_TRUE(popup_names(layer).isEmpty());
    named_popup(layer, QStringLiteral("GardenPopup"));
    UIHelper::show_confirm_warn(ctx, layer, QStringLiteral("铲除灵田"), QStringLiteral("确定铲除吗？"));
    frame();
    back();
    EXPECT_EQ(popup_names(layer).size(), 2);
    EXPECT_TRUE(UIHelper::is_warn_active(ctx));
    EXPECT_EQ(quit_dialog(), nullptr);
}

TEST_F(MainScreenExitTest, QuitDialogOffersThreeWaysOut) {
    struct Case {
        const char* button;
        bool writes_fail;
        bool quits;
        bool writes;
        bool notice;
    };
    const Case cases[] = {
        {"BtnConfirm", false, true, true, false},  // 保存并退出
        {"BtnConfirm", true, false, false, true},  // 保存并退出, the save fails: stay
        {"BtnCancel", false, true, false, false},  // 不保存退出
        {"BtnBack", false, false, false, false},   // 返回游戏
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.button) + (c.writes_fail ? " failing" : "");
        ASSERT_NE(enter(), nullptr) << label;
        // A furnace with an alchemist: the program's end lets him go.
        auto alchemist = services().DiscipleManager->create_disciple();
        services().DiscipleManager->add_disciple(alchemist);
        ASSERT_TRUE(services().AlchemyManager->assign_alchemist(0, alchemist->id)) << label;
        back();
        ASSERT_NE(quit_dialog(), nullptr) << label;
        EXPECT_EQ(dialog_button("BtnConfirm")->text(), QStringLiteral("保存并退出"));
        EXPECT_EQ(dialog_button("BtnCancel")->text(), QStringLiteral("不保存退出"));
        EXPECT_EQ(dialog_button("BtnBack")->text(), QStringLiteral("返回游戏"));

        // Something to save since the slot was written.
        services().ResourceManager->add_ling_shi(777);
        world.fake.files.set_fail_all_writes(c.writes_fail);
        const int quits = world.platform.quit_count;
        const std::string slot_before = world.fake.files.files["sect_save_slot_0.dat"];
        QTest::mouseClick(dialog_button(c.button), Qt::LeftButton);
        frame();

        EXPECT_EQ(world.platform.quit_count - quits, c.quits ? 1 : 0) << label;
        EXPECT_EQ(world.fake.files.files["sect_save_slot_0.dat"] != slot_before, c.writes) << label;
        EXPECT_EQ(quit_dialog(), nullptr) << label;
        EXPECT_FALSE(UIHelper::is_warn_active(ctx)) << label;
        const bool released = ToolUtils::get_dict_int(services().AlchemyManager->get_furnace(0), "alchemist_id") < 0;
        EXPECT_EQ(released, c.quits) << label;
        auto* notice = screen()->findChild<PopupConfirmNormal*>();
        EXPECT_EQ(notice != nullptr, c.notice) << label;
        if (notice) {
            EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("TitleLabel"))->text(), QStringLiteral("存档失败"));
            EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("TipContentLabel"))->text(),
                      QStringLiteral("进度未能保存，游戏未退出。"));
            QStringList texts;
            for (auto* btn : notice->findChildren<QPushButton*>()) texts << btn->text();
            EXPECT_TRUE(texts.contains(QStringLiteral("我知道了"))) << texts.join(u',').toStdString();
            save_screenshot(&world.window, "main_screen_save_failed");
        }
        if (!c.quits) {
            // Still playing: the clock runs on.
            const std::int64_t month = clock().total_months;
            seconds(2.1);
            EXPECT_EQ(clock().total_months, month + 1) << label;
        }
        world.fake.files.set_fail_all_writes(false);
        services().AlchemyManager->release_alchemist(0);
    }
}

TEST_F(MainScreenExitTest, ReturnToTheTitleScreenAndBackSubscribesEachHandlerOnce) {
    const std::vector<std::size_t> before = handler_counts();
    ASSERT_NE(enter(0), nullptr);
    // The view model's events are the screen's alone: one handler each. The
    // clock, the stones and the sect data are heard by the hosted pages too,
    // so those counts are the screen's one plus the pages' own.
    const std::vector<std::size_t> one_more = handler_counts();
    for (std::size_t i = 0; i < one_more.size(); ++i) {
        if (i < 5) {
            EXPECT_EQ(one_more[i], before[i] + 1) << i;
        } else {
            EXPECT_GT(one_more[i], before[i]) << i;
        }
    }

    const int writes = world.fake.files.write_count();
    screen()->request_back_to_splash();
    frame();
    EXPECT_GT(world.fake.files.write_count(), writes);  // saved on the way
    ASSERT_NE(ctx.host.current(), nullptr);
    EXPECT_EQ(ctx.host.current()->objectName(), QStringLiteral("SplashStandIn"));
    EXPECT_TRUE(world.platform.quit_on_back());
    EXPECT_EQ(handler_counts(), before);
    EXPECT_FALSE(services().LogManager->has_view());
    // Months go on without a log view; their lines reach no one.
    seconds(2.1);

    ASSERT_NE(enter(1), nullptr);
    EXPECT_EQ(handler_counts(), one_more);
    EXPECT_EQ(log_lines().filter(QStringLiteral("世界重新启动。")).size(), 1);
    int reports = 0;
    ScopedConnection count = vm().month_settle_finished.connect([&](std::int64_t) { ++reports; });
    seconds(2.1);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(label_text(u"Layer_GlobalUI/StatusBar/StatusHBox/StatusDate"), QStringLiteral("公元 1 年 02 月"));

    // Back on the title screen the back action ends the program.
    screen()->request_back_to_splash();
    frame();
    ctx.back().dispatch_back();
    EXPECT_EQ(world.platform.quit_count, 1);
}

TEST_F(MainScreenExitTest, QuitDialogScreenshot) {
    ASSERT_NE(enter(), nullptr);
    back();
    ASSERT_NE(quit_dialog(), nullptr);
    save_screenshot(&world.window, "main_screen_quit_dialog");
}

TEST_F(MainScreenExitTest, SettingsAndGuideAddANewPopupAtEachPressAndAPageChangeFreesThem) {
    ASSERT_NE(enter(), nullptr);
    click(u"Layer_GlobalUI/TopRightButtons/BtnSettings");
    click(u"Layer_GlobalUI/TopRightButtons/BtnSettings");
    click(u"Layer_GlobalUI/TopRightButtons/BtnHelp");
    ASSERT_EQ(popups()->popups().size(), 3);
    EXPECT_NE(qobject_cast<SettingsPopup*>(popups()->popups()[0]), nullptr);
    EXPECT_NE(qobject_cast<SettingsPopup*>(popups()->popups()[1]), nullptr);
    EXPECT_NE(qobject_cast<HelpPopup*>(popups()->popups()[2]), nullptr);
    // The settings popup's quit button opens the quit dialog.
    QMetaObject::invokeMethod(popups()->popups()[0], "request_quit_game");
    ASSERT_NE(quit_dialog(), nullptr);
    UIHelper::close_confirm_warn(ctx);
    frame();

    // The page shown: nothing changes. Another page: every popup goes, and
    // an open warning with them.
    click(u"PageColumn/NavBar/Nav宗门");
    frame();
    EXPECT_EQ(popups()->popups().size(), 3);
    UIHelper::show_confirm_warn(ctx, popups(), QStringLiteral("逐出弟子"), QStringLiteral("确定吗？"));
    click(u"PageColumn/NavBar/Nav弟子");
    frame();
    EXPECT_EQ(screen()->current_page(), 1);
    EXPECT_TRUE(popups()->popups().isEmpty());
    EXPECT_FALSE(UIHelper::is_warn_active(ctx));
}
