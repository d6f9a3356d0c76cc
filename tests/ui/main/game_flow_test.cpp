// A player's whole road through the shell, over the real screens: the title
// screen, a new game, a few months, save and quit; then a second run of the
// program on the same files that loads the game again.

#include "ui/save/slot_screen_support.h"

#include "common/tool_utils.h"
#include "managers/game_time_manager.h"
#include "managers/save_manager.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/common/popup_confirm_warn.h"
#include "ui/kit/back_dispatcher.h"
#include "ui/kit/find_control.h"
#include "ui/main/main_screen.h"
#include "ui/save/save_select_popup.h"
#include "ui/save/save_slot_card.h"
#include "ui/screen_registry.h"
#include "ui/splash/splash_root.h"

namespace {

// One run of the program: the registered screens, opened on the title screen.
struct GameRun {
    explicit GameRun(const std::map<std::string, std::string, std::less<>>& files = {}) {
        world.fake.files.files = files;
        register_game_screens(world.host());
        EXPECT_TRUE(world.host().change_screen_now(MainScreen::SPLASH_LAYOUT));
        QCoreApplication::processEvents();
    }
    template <typename T>
    T* current() {
        return qobject_cast<T*>(world.host().current());
    }
    // The slot popup of the title screen, after the press of its enter button.
    SaveSlotCard* slot_card(int slot) {
        auto* title = current<SplashRoot>();
        if (!title) return nullptr;
        if (!title->save_popup()) {
            tap(world, title->findChild<QWidget*>(QStringLiteral("BtnEnterGame")));
            world.frame();
        }
        return title->save_popup() ? title->save_popup()->cards().value(slot) : nullptr;
    }
    QString status_date() {
        auto* screen = current<MainScreen>();
        auto* label = screen ? find_control<QLabel>(screen, u"Layer_GlobalUI/StatusBar/StatusHBox/StatusDate", QStringLiteral("test"))
                             : nullptr;
        return label ? label->text() : QString();
    }
    void back() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&world.window, &press);
        world.frame();
    }
    ScreenWorld world;
};

TEST(GameFlowTest, ANewGamePlayedSavedAndQuitIsLoadedAgainByTheNextRun) {
    ScopedWarningCapture warnings;
    std::map<std::string, std::string, std::less<>> files;
    {
        GameRun run;
        ASSERT_NE(run.current<SplashRoot>(), nullptr);
        SaveSlotCard* empty = run.slot_card(1);
        ASSERT_NE(empty, nullptr);
        tap(run.world, empty);
        run.world.frame();
        ASSERT_NE(run.current<MainScreen>(), nullptr);
        EXPECT_FALSE(run.world.platform.quit_on_back());
        EXPECT_EQ(run.status_date(), QStringLiteral("公元 1 年 01 月"));

        // Three months of play: two seconds each at the first speed.
        run.world.seconds(6.05);
        EXPECT_EQ(run.world.services.GameTimeManager->total_months, 3);
        EXPECT_EQ(run.status_date(), QStringLiteral("公元 1 年 04 月"));

        // The back action asks; "保存并退出" saves the slot and ends the program.
        run.back();
        auto* dialog = run.current<MainScreen>()->findChild<PopupConfirmWarn*>(QStringLiteral("QuitDialog"));
        ASSERT_NE(dialog, nullptr);
        tap(run.world, dialog->findChild<QPushButton*>(QStringLiteral("BtnConfirm")));
        run.world.frame();
        EXPECT_EQ(run.world.platform.quit_count, 1);
        files = run.world.fake.files.files;
    }
    ASSERT_TRUE(files.count(SaveManagerBase::get_slot_path(1)));

    GameRun next(files);
    SaveSlotCard* saved = next.slot_card(1);
    ASSERT_NE(saved, nullptr);
    tap(next.world, saved->findChild<QWidget*>(QStringLiteral("BtnLoad")));
    next.world.frame();
    ASSERT_NE(next.current<MainScreen>(), nullptr);
    EXPECT_EQ(next.world.services.GameTimeManager->total_months, 3);
    EXPECT_EQ(next.status_date(), QStringLiteral("公元 1 年 04 月"));
    EXPECT_FALSE(next.world.services.GameTimeManager->get_is_paused());
    // The game goes on from there.
    next.world.seconds(2.05);
    EXPECT_EQ(next.status_date(), QStringLiteral("公元 1 年 05 月"));
}

}  // namespace
