// The main screen over its real popups: the back action walks down the
// detail and its item picker, and leaving the screen frees the popups that
// hear the managers in a fixed order before the rest.

#include "ui/disciple/detail_fixture.h"

#include "managers/alchemy_manager.h"
#include "viewmodel/sect_sand_box_view_model.h"

#include <QPointer>

#include "ui/common/popup_confirm_warn.h"
#include "ui/common/settings_popup.h"
#include "ui/warehouse/item_picker_popup.h"

// Works on the detail fixture's real screen and services. Both action helpers end with a frame(),
// so a test can check the outcome, freed popups included, right after the call.
class MainScreenTeardownTest : public DetailTest {
protected:
    void back() {
        ctx.back().dispatch_back();
        frame();
    }
    void tap_building(const std::string& target) {
        services().SectSandBoxViewModel->request_open_building.emit(target, std::string());
        frame();
    }
    // Searches the current screen's children by object name, so it yields nullptr both when no
    // screen is up and when the dialog has not been opened.
    PopupConfirmWarn* quit_dialog() const {
        return screen() ? screen()->findChild<PopupConfirmWarn*>(QStringLiteral("QuitDialog")) : nullptr;
    }
};

TEST_F(MainScreenTeardownTest, BackActionFreesThePickerThenTheDetailThenAsksToQuit) {
    services().ResourceManager->add_item("xiu_wei_pill_small", 1);
    DisciplePtr d = add({.name = "回身"});
    QPointer<DiscipleDetailPopup> detail = open(d->id);
    ASSERT_FALSE(detail.isNull());
    press(btn(detail, "UseItemBtn"));
    frame();
    QPointer<ItemPickerPopup> picker = qobject_cast<ItemPickerPopup*>(popups()->top_popup());
    ASSERT_FALSE(picker.isNull());

    back();
    // A QPointer turns null only when its object is destroyed, so this proves the picker was
    // deleted and not merely hidden.
    EXPECT_TRUE(picker.isNull());
    ASSERT_FALSE(detail.isNull());
    EXPECT_EQ(popups()->top_popup(), detail.data());
    back();
    EXPECT_TRUE(detail.isNull());
    EXPECT_EQ(screen()->detail_popup(), nullptr);
    EXPECT_TRUE(popups()->popups().isEmpty());
    back();
    ASSERT_NE(quit_dialog(), nullptr);
    // The quit dialog counts as an open popup itself, hence one and not zero.
    EXPECT_EQ(popups()->popups().size(), 1);
    // A detail chosen afterwards opens as usual: the freed one counts as none.
    answer(QStringLiteral("返回游戏"));
    EXPECT_NE(open(d->id), nullptr);
}

TEST_F(MainScreenTeardownTest, LeavingFreesTheDetailThenTheBuildingsInOrderThenTheRest) {
    DisciplePtr d = add({.name = "留守"});
    // Opened in another order than the one they are freed in.
    for (const char* target : {"alchemy", "residence", "mine", "spirit_garden", "competition", "task"}) {
        tap_building(target);
    }
    ASSERT_NE(open(d->id), nullptr);
    screen()->open_settings_popup();
    frame();
    // Six buildings, the detail and the settings.
    ASSERT_EQ(popups()->popups().size(), 8);

    QStringList freed;
    for (QWidget* popup : popups()->popups()) {
        const QString name = popup->objectName();
        // The name is copied into the handler beforehand, because destroyed fires from the QObject
        // destructor, when the popup's own class is already gone.
        QObject::connect(popup, &QObject::destroyed, [&freed, name] { freed << name; });
    }
    const std::size_t building_handlers = services().SectSandBoxViewModel->request_open_building.handler_count();
    vm().navigate_to_splash.emit();
    // Checked before any frame runs: the handlers must drop out during the emit itself, even if
    // the widgets are deleted later.
    EXPECT_LT(services().SectSandBoxViewModel->request_open_building.handler_count(), building_handlers);
    frame();
    frame();

    ASSERT_NE(ctx.host.current(), nullptr);
    EXPECT_EQ(ctx.host.current()->objectName(), QStringLiteral("SplashStandIn"));
    const QStringList expected{QStringLiteral("DiscipleDetailPopup"),   QStringLiteral("TaskHallPopup"),
                               QStringLiteral("CompetitionArenaPopup"), QStringLiteral("SpiritGardenPopup"),
                               QStringLiteral("MinePopup"),             QStringLiteral("ResidencePopup"),
                               QStringLiteral("AlchemyHallPopup"),      QStringLiteral("SettingsPopup")};
    // Neither walk over the opening order gives this list: from the oldest, AlchemyHallPopup would
    // lead; from the newest, SettingsPopup would.
    EXPECT_EQ(freed.join(u' ').toStdString(), expected.join(u' ').toStdString());
}
