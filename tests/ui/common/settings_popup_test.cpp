/*
 * Drives a real settings popup with mouse clicks, key presses and slider changes, and checks what
 * reaches the save data, the game clock, the audio buses and the screen host. The fixture puts a
 * plain widget up as the current screen, opens popups over it and passes their title request on to
 * the view model. Files and audio are fakes held in `world`, so a test can count writes and sounds
 * or make writes fail. Signals and stored values are checked right after an action, while freeing
 * a popup and switching the screen need a `frame()` first.
 */
#include "ui/screen_fixture.h"

#include "common/json_text.h"
#include "common/tool_utils.h"
#include "managers/game_time_manager.h"
#include "managers/save_manager.h"
#include "viewmodel/main_view_model.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <optional>

#include "data/palette.h"
#include "ui/common/popup_confirm_normal.h"
#include "ui/common/settings_popup.h"
#include "ui/kit/find_control.h"
#include "ui/theme/control_style.h"

namespace {

// Prefix that `control()` puts before every path, so the tests name controls relative to the
// panel, such as "TopBar/CloseBtn".
const QString kPanel = QStringLiteral("RootMargin/ContentVBox/Panel/");

// A settings popup opened over a stand-in game screen, wired as the main
// screen wires it: its return to the title screen goes through the view
// model's save, whose navigate_to_splash switches the screen.
class SettingsPopupTest : public ScreenTest {
protected:
    // Both screens are registered before the first change, and that change is immediate because
    // `open()` needs a current screen as parent. The check is an EXPECT since gtest's ASSERT
    // macros return from the function and cannot be used in a constructor.
    SettingsPopupTest() {
        host().register_screen(QStringLiteral("ui/test/Game"), [](UiContext&, QWidget* parent) {
            auto* w = new QWidget(parent);
            w->setObjectName(QStringLiteral("GameStandIn"));
            return w;
        });
        host().register_screen(QStringLiteral("ui/splash/SplashRoot"), [](UiContext&, QWidget* parent) {
            auto* w = new QWidget(parent);
            w->setObjectName(QStringLiteral("SplashStandIn"));
            return w;
        });
        EXPECT_TRUE(host().change_screen_now(QStringLiteral("ui/test/Game")));
        navigate = vm().navigate_to_splash.connect(
            [this] { host().change_screen_to(QStringLiteral("ui/splash/SplashRoot")); });
    }

    ScreenHost& host() { return world.host(); }
    SaveManagerBase& saves() { return *world.services.SaveManager; }
    GameTimeManagerBase& clock() { return *world.services.GameTimeManager; }
    MainViewModelBase& vm() { return *world.services.MainViewModel; }

    // Parents the popup to the current screen, so a popup left open by a test is deleted with that
    // screen. It does not close an earlier popup: a test that calls it twice has two of them
    // unless it deletes or closes the first.
    SettingsPopup* open() {
        auto* popup = new SettingsPopup(ctx, host().current());
        popup->show();
        // The popup is also the context object, so Qt drops this connection when the popup is
        // destroyed and the lambda cannot run for one that is gone.
        QObject::connect(popup, &SettingsPopup::request_back_to_splash, popup,
                         [this] { vm().req_back_to_splash.emit(); });
        frame();
        return popup;
    }
    template <typename T>
    T* control(SettingsPopup* popup, QStringView path) {
        // A miss is recorded as a failure with its path, and the null is still returned because
        // EXPECT does not stop the test.
        T* found = find_control_quiet<T>(popup, kPanel + path.toString());
        EXPECT_NE(found, nullptr) << path.toString().toStdString();
        return found;
    }
    // The speed buttons shown as selected, by their speeds.
    std::vector<double> selected_speeds(SettingsPopup* popup) {
        // Selection is read from the gold font colour alone. All matches are returned, in the
        // order of SPEED_BUTTONS, so comparing with a one-element vector fails both when no button
        // is gold and when two are.
        std::vector<double> out;
        for (const auto& choice : SettingsPopup::SPEED_BUTTONS) {
            // The path carries its own length, so both pointer and size are passed instead of
            // relying on a terminating zero.
            auto* btn = control<QAbstractButton>(popup, QString::fromUtf8(choice.path.data(), qsizetype(choice.path.size())));
            if (btn && font_color_override(btn, StyleSlot::Normal) == UiStyleManager::C_BASE_GOLD) {
                out.push_back(choice.speed);
            }
        }
        return out;
    }
    // Counts every sound effect played since the fixture was built, not just clicks. The tests
    // therefore take the count before an action and compare the difference.
    std::size_t clicks() const { return world.fake.audio.sfx_played.size(); }
    Variant stored(const std::string& key) { return saves().get_setting(key); }

    // Holds the connection made in the constructor, whose lambda captures the fixture. As a member
    // of this class it is destroyed before the base class's `world` that it is connected to.
    ScopedConnection navigate;
};

// ---- Opening ----------------------------------------------------------------

TEST_F(SettingsPopupTest, OpeningShowsTheStoredValuesAndHandsTheStoredSpeedToTheClock) {
    // The cases run in order on one fixture, and a setting stored by one stays for the next.
    // "defaults" has to come first: its empty optionals leave the store as it is, which shows
    // defaults only while nothing has been set.
    struct Case {
        const char* name;
        std::optional<Variant> music, sfx, auto_save, speed;  // none: never set
        // Sliders hold whole numbers, so a stored 12.5 is expected as 12 with the label "12%". An
        // `auto_index` of -1 is Qt's value for a combo box without a selection.
        int music_shown, sfx_shown, auto_index;
        double speed_shown;
    };
    const std::vector<Case> cases{
        // A new game: the defaults, speed 1.0 even over a running speed buff.
        {"defaults", {}, {}, {}, {}, 80, 80, 0, 1.0},
        // A save read back holds its whole numbers as reals.
        {"stored", Variant(35.0), Variant(0.0), Variant(100.0), Variant(3.0), 35, 0, 2, 3.0},
        // Nothing matches 30 years: no entry is selected.
        {"unmatched", Variant(100.0), Variant(12.5), Variant(30), Variant(0.5), 100, 12, -1, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.music) saves().set_setting("music_volume", *c.music);
        if (c.sfx) saves().set_setting("sfx_volume", *c.sfx);
        if (c.auto_save) saves().set_setting("auto_save_interval", *c.auto_save);
        if (c.speed) saves().set_setting("game_speed", *c.speed);
        // Started anew for each case, so that the clock's speed is under the buff's influence when
        // the popup opens and the expected value has to come from the popup.
        clock().activate_speed_buff();
        // Both counts are taken after the settings above were stored, since storing a volume
        // writes a file itself. From here on only the popup could change them.
        const int writes = world.fake.files.write_count();
        const std::size_t clicks_before = clicks();

        SettingsPopup* popup = open();
        EXPECT_EQ(control<QSlider>(popup, u"MusicRow/MusicSlider")->value(), c.music_shown);
        EXPECT_EQ(control<QLabel>(popup, u"MusicRow/MusicPctLabel")->text(), QStringLiteral("%1%").arg(c.music_shown));
        EXPECT_EQ(control<QSlider>(popup, u"SFXRow/SFXSlider")->value(), c.sfx_shown);
        EXPECT_EQ(control<QLabel>(popup, u"SFXRow/SFXPctLabel")->text(), QStringLiteral("%1%").arg(c.sfx_shown));
        auto* option = control<QComboBox>(popup, u"AutoSaveRow/AutoSaveOption");
        // An ASSERT, because the item text below is only meaningful with all three entries
        // present.
        ASSERT_EQ(option->count(), 3);
        EXPECT_EQ(option->itemText(1), QStringLiteral("每 50 年自动存档"));
        EXPECT_EQ(option->currentIndex(), c.auto_index);
        EXPECT_EQ(selected_speeds(popup), std::vector<double>{c.speed_shown});
        EXPECT_DOUBLE_EQ(popup->current_speed(), c.speed_shown);
        EXPECT_DOUBLE_EQ(clock().speed_multiplier, c.speed_shown);
        // Showing the values stores nothing and makes no sound.
        EXPECT_EQ(world.fake.files.write_count(), writes);
        EXPECT_EQ(clicks(), clicks_before);
        // Deleted at once, so the next case finds no older popup on the screen.
        delete popup;
    }
}

// Each of the three values has the wrong type for its setting. The text "50" is not converted, so
// it selects no entry although a number 50 would select entry 1. The volume falls back to 80 and
// the speed to 1.0.
TEST_F(SettingsPopupTest, StoredSettingsOfTheWrongKindShowTheDefaultsWithAWarning) {
    saves().set_setting("music_volume", Variant("loud"));
    saves().set_setting("auto_save_interval", Variant("50"));
    saves().set_setting("game_speed", Variant::array());
    SettingsPopup* popup = open();
    EXPECT_EQ(control<QSlider>(popup, u"MusicRow/MusicSlider")->value(), 80);
    EXPECT_EQ(control<QComboBox>(popup, u"AutoSaveRow/AutoSaveOption")->currentIndex(), -1);
    EXPECT_DOUBLE_EQ(clock().speed_multiplier, 1.0);
    std::size_t tagged = 0;
    // Adds one for each warning that carries the popup's tag and passes over others. Three are
    // expected, one for each bad setting; the sound effect volume was never set and must not warn.
    for (const std::string& w : warnings.warnings()) tagged += w.find("[SettingsPopup]") != std::string::npos;
    EXPECT_EQ(tagged, 3u);
}

// ---- Volumes ----------------------------------------------------------------

TEST_F(SettingsPopupTest, VolumesAreStoredForTheDeviceAndReachTheAudioBuses) {
    SettingsPopup* popup = open();
    auto* music = control<QSlider>(popup, u"MusicRow/MusicSlider");
    auto* sfx = control<QSlider>(popup, u"SFXRow/SFXSlider");
    const std::size_t clicks_before = clicks();

    // `setValue` stands in for a drag. Qt emits `valueChanged` only when the value differs, and
    // both sliders start at the default 80, so each call is a real change.
    music->setValue(50);
    sfx->setValue(0);
    EXPECT_EQ(control<QLabel>(popup, u"MusicRow/MusicPctLabel")->text(), QStringLiteral("50%"));
    EXPECT_EQ(control<QLabel>(popup, u"SFXRow/SFXPctLabel")->text(), QStringLiteral("0%"));
    // Half volume is 20 * log10(0.5), about -6.02 dB. The same formula gives minus infinity for 0,
    // so silence is expected as the fixed -80 dB instead.
    EXPECT_NEAR(world.fake.audio.bus_volume_db.at("Music"), 20.0 * std::log10(0.5), 1e-9);
    EXPECT_DOUBLE_EQ(world.fake.audio.bus_volume_db.at("SFX"), -80.0);  // silence
    EXPECT_EQ(clicks(), clicks_before);
    // Written to the device file at once, not to the save.
    const auto device = parse_json_text(world.fake.files.files.at(std::string(SaveManagerBase::GLOBAL_SETTINGS_PATH)));
    ASSERT_TRUE(device.has_value());
    EXPECT_DOUBLE_EQ(ToolUtils::get_dict_float(*device, "music_volume"), 50.0);
    EXPECT_DOUBLE_EQ(ToolUtils::get_dict_float(*device, "sfx_volume"), 0.0);

    // Another save on the same device shows the same volumes.
    ASSERT_TRUE(saves().create_new_save(1));
    SettingsPopup* second = open();
    EXPECT_EQ(control<QSlider>(second, u"MusicRow/MusicSlider")->value(), 50);
    EXPECT_EQ(control<QSlider>(second, u"SFXRow/SFXSlider")->value(), 0);
}

// ---- Auto-save choice -------------------------------------------------------

TEST_F(SettingsPopupTest, TheAutoSaveChoiceIsStoredInTheSaveAndShownAfterALoad) {
    // A slot has to exist first, because the choice lives in the save and the test later writes
    // and reloads slot 0.
    ASSERT_TRUE(saves().create_new_save(0));
    SettingsPopup* popup = open();
    auto* option = control<QComboBox>(popup, u"AutoSaveRow/AutoSaveOption");
    const int writes = world.fake.files.write_count();
    const std::size_t clicks_before = clicks();

    // A key press takes the path of a player's input. Setting the index from code would change the
    // selection too, but Qt's `activated` signal is emitted only for a user's choice.
    QTest::keyClick(option, Qt::Key_Down);  // the player picks "每 50 年自动存档"
    EXPECT_EQ(option->currentIndex(), 1);
    // What is stored is the number of years, not the index: entry 1 gives 50.
    EXPECT_EQ(saves().raw_save_data["settings"]["auto_save_interval"], Variant(50));
    EXPECT_EQ(clicks(), clicks_before + 1);
    EXPECT_EQ(world.fake.files.write_count(), writes);  // reaches the slot with the next save

    // The round trip through the file matters, as whole numbers come back as reals: the 50 stored
    // above has to match its entry when read back as 50.0.
    ASSERT_TRUE(saves().save_game());
    ASSERT_TRUE(saves().load_slot_save(0));
    // A new popup is opened because the first one took its values before the load.
    SettingsPopup* reopened = open();
    EXPECT_EQ(control<QComboBox>(reopened, u"AutoSaveRow/AutoSaveOption")->currentIndex(), 1);
}

// ---- Manual save ------------------------------------------------------------

TEST_F(SettingsPopupTest, ManualSaveReportsItsOutcome) {
    struct Case {
        bool disk_full;
        QString text;
        Color color;
    };
    const std::vector<Case> cases{
        {false, QStringLiteral("保存成功！"), UiStyleManager::C_SEM_STATUS_SUCCESS},
        {true, QStringLiteral("保存失败"), UiStyleManager::C_SEM_STATUS_DANGER},
    };
    ASSERT_TRUE(saves().create_new_save(0));
    const std::string slot = SaveManagerBase::get_slot_path(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disk_full);
        SettingsPopup* popup = open();
        // Makes the state differ from the slot just created, which holds 0 months. Without it a
        // successful save might write the same text, and the comparison with `before` could not
        // tell that it ran.
        clock().total_months = 123;
        world.fake.files.set_fail_all_writes(c.disk_full);
        // A copy, not a reference, since a successful save replaces the text held in the fake's
        // map.
        const std::string before = world.fake.files.files.at(slot);
        const std::size_t clicks_before = clicks();

        QTest::mouseClick(control<QAbstractButton>(popup, u"ManualSaveBtn"), Qt::LeftButton);
        auto* status = control<QLabel>(popup, u"SaveStatus");
        EXPECT_EQ(status->text(), c.text);
        EXPECT_EQ(status->palette().color(QPalette::WindowText), to_qcolor(c.color));
        EXPECT_EQ(clicks(), clicks_before + 1);
        // Reads as "the file changed exactly when the disk was not full", so a failed save must
        // also leave the old content whole.
        EXPECT_EQ(world.fake.files.files.at(slot) != before, !c.disk_full);
        // Writing is allowed again before the next test step, as the flag belongs to the shared
        // fake and would outlast this case.
        world.fake.files.set_fail_all_writes(false);
        delete popup;
    }
}

// ---- Speed ------------------------------------------------------------------

TEST_F(SettingsPopupTest, ASpeedChoiceIsAppliedStoredAndKeptAfterClosing) {
    ASSERT_TRUE(saves().create_new_save(0));
    // A QPointer turns null when its object is destroyed, which lets the test see the popup being
    // freed without touching freed memory.
    QPointer<SettingsPopup> popup = open();
    int closes = 0;
    QObject::connect(popup, &SettingsPopup::close_requested, popup, [&closes] { ++closes; });
    const std::size_t clicks_before = clicks();

    QTest::mouseClick(control<QAbstractButton>(popup, u"SpeedBtnRow/SpeedSlowBtn"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(clock().speed_multiplier, 0.5);
    EXPECT_EQ(stored("game_speed"), Variant(0.5));
    EXPECT_EQ(selected_speeds(popup), std::vector<double>{0.5});
    EXPECT_EQ(clicks(), clicks_before + 1);

    QTest::mouseClick(control<QAbstractButton>(popup, u"TopBar/CloseBtn"), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    // The close request is raised during the click, but the popup is freed only in the frame that
    // follows.
    frame();
    EXPECT_TRUE(popup.isNull());
    EXPECT_DOUBLE_EQ(clock().speed_multiplier, 0.5);

    // The speed belongs to this save: another game starts at 1.0.
    ASSERT_TRUE(saves().create_new_save(1));
    // The clock is checked after opening, since opening is what hands it the stored speed. The new
    // save holds none, so the 0.5 chosen in the other save has to give way to 1.0.
    open();
    EXPECT_DOUBLE_EQ(clock().speed_multiplier, 1.0);
}

// ---- Ways out ---------------------------------------------------------------

TEST_F(SettingsPopupTest, ReturnToTheTitleScreenSavesFirst) {
    ASSERT_TRUE(saves().create_new_save(0));
    clock().total_months = 240;
    QPointer<SettingsPopup> popup = open();
    int requests = 0;
    QObject::connect(popup, &SettingsPopup::request_back_to_splash, popup, [&requests] { ++requests; });

    QTest::mouseClick(control<QAbstractButton>(popup, u"BottomBtnRow/BackHomeBtn"), Qt::LeftButton);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(ToolUtils::get_dict_int(saves().get_slot_meta(0), "total_months"), 240);
    frame();
    EXPECT_EQ(host().current_path(), QStringLiteral("ui/splash/SplashRoot"));
    EXPECT_TRUE(popup.isNull());
}

TEST_F(SettingsPopupTest, AFailedSaveOnTheWayToTheTitleScreenKeepsTheGameAndSaysSo) {
    ASSERT_TRUE(saves().create_new_save(0));
    clock().total_months = 240;
    QPointer<SettingsPopup> popup = open();
    // Set only after the slot was created and the popup opened, so the save on the way out is the
    // one that fails.
    world.fake.files.set_fail_all_writes(true);

    QTest::mouseClick(control<QAbstractButton>(popup, u"BottomBtnRow/BackHomeBtn"), Qt::LeftButton);
    // Half a second instead of one frame, so that a switch arriving late would be noticed as well.
    seconds(0.5);
    EXPECT_EQ(host().current_path(), QStringLiteral("ui/test/Game"));
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(ctx.frame_end().in_tree(popup));
    // The slot still holds the 0 months from its creation, not the clock's 240, so nothing of the
    // failed save got through.
    EXPECT_EQ(ToolUtils::get_dict_int(saves().get_slot_meta(0), "total_months"), 0);

    // The notice is looked up below the popup, so it has to be parented there and not to the
    // screen.
    auto* notice = popup->findChild<PopupConfirmNormal*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(find_control_quiet<QLabel>(notice, u"ContentPanel/VBoxContainer/TitleLabel")->text(),
              QStringLiteral("存档失败"));
    EXPECT_EQ(find_control_quiet<QLabel>(notice, u"ContentPanel/VBoxContainer/TipContentLabel")->text(),
              QStringLiteral("进度未能保存，游戏未退出。"));
    save_screenshot(&world.window, "settings_popup_save_failed");

    // With room on the disk again the same button leaves.
    QAbstractButton* ok = nullptr;
    // The button is found by its text, so the search does not depend on where the layout places
    // it.
    for (auto* btn : notice->findChildren<QAbstractButton*>()) {
        if (btn->text() == QStringLiteral("我知道了")) ok = btn;
    }
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    // Lets the notice finish closing before the second attempt.
    frame();
    world.fake.files.set_fail_all_writes(false);
    QTest::mouseClick(control<QAbstractButton>(popup, u"BottomBtnRow/BackHomeBtn"), Qt::LeftButton);
    frame();
    EXPECT_EQ(host().current_path(), QStringLiteral("ui/splash/SplashRoot"));
}

// Each button must raise its own signal once and not the other's, which is why both are counted in
// both cases.
TEST_F(SettingsPopupTest, QuitAndCloseRaiseTheirRequestsAndFreeThePopupWhileTheMaskHoldsStill) {
    struct Case {
        const char* button;
        bool quit;
    };
    for (const Case& c : {Case{"BottomBtnRow/QuitGameBtn", true}, Case{"TopBar/CloseBtn", false}}) {
        SCOPED_TRACE(c.button);
        QPointer<SettingsPopup> popup = open();
        int quits = 0;
        int closes = 0;
        QObject::connect(popup, &SettingsPopup::request_quit_game, popup, [&quits] { ++quits; });
        QObject::connect(popup, &SettingsPopup::close_requested, popup, [&closes] { ++closes; });

        // A press beside the panel lands on the mask and changes nothing.
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(10, 10));
        frame();
        ASSERT_FALSE(popup.isNull());

        // Taken after the press on the mask, so only the button's own sound is counted.
        const std::size_t clicks_before = clicks();
        QTest::mouseClick(control<QAbstractButton>(popup, QString::fromUtf8(c.button)), Qt::LeftButton);
        EXPECT_EQ(quits, c.quit ? 1 : 0);
        EXPECT_EQ(closes, c.quit ? 0 : 1);
        EXPECT_EQ(clicks(), clicks_before + 1);
        frame();
        EXPECT_TRUE(popup.isNull());
    }
}

TEST_F(SettingsPopupTest, Screenshot) {
    // Values other than the defaults, so the picture shows the settings being read: 65% and the
    // second auto-save entry.
    saves().set_setting("music_volume", 65.0);
    saves().set_setting("auto_save_interval", 50);
    SettingsPopup* popup = open();
    // Pressed so that the picture includes the save status line.
    QTest::mouseClick(control<QAbstractButton>(popup, u"ManualSaveBtn"), Qt::LeftButton);
    frame();
    save_screenshot(&world.window, "settings_popup");
}

}  // namespace
