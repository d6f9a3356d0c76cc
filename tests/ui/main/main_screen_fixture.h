#pragma once

#include "ui/screen_fixture.h"

#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "managers/save_manager.h"
#include "viewmodel/main_view_model.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include "ui/kit/find_control.h"
#include "ui/kit/popup_layer.h"
#include "ui/kit/ui_loader.h"
#include "ui/main/log_scroll.h"
#include "ui/main/main_screen.h"
#include "ui/screen_registry.h"

// The main screen in the game window, entered as the title screen enters it
// (a new game in a slot, then the switch), with a stand-in for the title
// screen to return to.
class MainScreenTest : public ScreenTest {
protected:
    MainScreenTest() {
        register_game_screens(ctx.host);
        ctx.host.register_screen(MainScreen::SPLASH_LAYOUT, [](UiContext&, QWidget* parent) -> QWidget* {
            auto* stand_in = new QWidget(parent);
            stand_in->setObjectName(QStringLiteral("SplashStandIn"));
            return stand_in;
        });
    }

    Services& services() { return world.services; }
    MainViewModelBase& vm() { return *world.services.MainViewModel; }
    GameTimeManagerBase& clock() { return *world.services.GameTimeManager; }

    // A new game in `slot`, then the main screen.
    MainScreen* enter(int slot = 0) {
        EXPECT_TRUE(services().SaveManager->create_new_save(slot));
        return enter_screen();
    }
    MainScreen* enter_screen() {
        EXPECT_TRUE(ctx.host.change_screen_now(MainScreen::LAYOUT));
        frame();
        return screen();
    }
    MainScreen* screen() const { return qobject_cast<MainScreen*>(ctx.host.current()); }

    template <typename T>
    T* control(QStringView path) const {
        return screen() ? find_control_quiet<T>(screen(), path) : nullptr;
    }
    QString label_text(QStringView path) const {
        auto* label = control<QLabel>(path);
        return label ? label->text() : QStringLiteral("<missing>");
    }
    QPushButton* button(QStringView path) const { return control<QPushButton>(path); }
    void click(QStringView path) {
        QPushButton* btn = button(path);
        ASSERT_NE(btn, nullptr) << path.toString().toStdString();
        QTest::mouseClick(btn, Qt::LeftButton);
    }
    PopupLayer* popups() const { return control<PopupLayer>(u"Layer_PopupTop"); }
    LogScroll* log_view() const { return screen() ? screen()->findChild<LogScroll*>() : nullptr; }
    // The log view's lines once the log has handed over what it queued.
    QStringList log_lines() {
        services().LogManager->flush();
        LogScroll* view = log_view();
        if (view) end_frames_until(ctx, [view] { return view->caught_up(); });
        return view ? view->toPlainText().split(u'\n', Qt::SkipEmptyParts) : QStringList{};
    }
};
