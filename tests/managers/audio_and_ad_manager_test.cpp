/*
 * Checks how the audio manager turns volume percentages into bus levels and how the ad manager
 * orders its effects and its signals. Each test starts a game of its own on a fake platform and
 * reads the outcome from the fake audio device, the clock or a listener. For the ads the order is
 * what counts: the reward must be in place before the completion is announced.
 */
#include <gtest/gtest.h>

#include "common/platform_fakes.h"
#include "managers/ad_manager.h"
#include "managers/audio_manager.h"
#include "managers/game_time_manager.h"
#include "managers/save_manager.h"
#include "services.h"

namespace {

// The fake is declared before the services because they are built from its platform.
struct Game {
    FakePlatform fake;
    Services services{fake.platform()};
    Game() { services.start_all(); }
};

}  // namespace

TEST(AudioManager, MusicLoopsFromStartAtTheDefaultVolumes) {
    Game g;
    EXPECT_TRUE(g.fake.audio.music_playing);
    EXPECT_TRUE(g.fake.audio.music_loop);
    EXPECT_EQ(g.fake.audio.music_path, "assets/audio/music/bgm_main_loop.mp3");
    // The default is 80 percent: 20 x log10(0.8) = -1.9382 dB.
    EXPECT_NEAR(g.fake.audio.bus_volume_db["Music"], -1.9382, 1e-4);
    EXPECT_NEAR(g.fake.audio.bus_volume_db["SFX"], -1.9382, 1e-4);
}

TEST(AudioManager, PercentToDecibels) {
    const struct {
        double percent;
        // The level is 20 x log10(percent / 100): 50 gives -6.0206 and 1 gives -40. Zero has no
        // logarithm and takes the floor of -80, which 0.01 percent reaches by the formula.
        double db;
    } cases[] = {{100.0, 0.0}, {50.0, -6.0206}, {1.0, -40.0}, {0.0, -80.0}, {0.01, -80.0}};
    Game g;
    for (const auto& c : cases) {
        g.services.AudioManager->set_sfx_volume(c.percent);
        EXPECT_NEAR(g.fake.audio.bus_volume_db["SFX"], c.db, 1e-4) << c.percent;
    }
    // Not-a-number also ends at the floor, so it cannot reach the audio bus.
    EXPECT_EQ(AudioManagerBase::linear_to_db(std::nan("")), -80.0);
}

TEST(AudioManager, FollowsVolumeSettingsAndPlaysClicks) {
    Game g;
    g.services.SaveManager->setting_changed.emit("music_volume", Variant(50.0));
    EXPECT_NEAR(g.fake.audio.bus_volume_db["Music"], -6.0206, 1e-4);
    // Another setting comes over the same signal; its value of 2.0 must not be taken for a volume.
    g.services.SaveManager->setting_changed.emit("game_speed", Variant(2.0));
    EXPECT_NEAR(g.fake.audio.bus_volume_db["Music"], -6.0206, 1e-4);
    g.services.AudioManager->play_ui_click();
    // An empty path plays nothing, so only the click is recorded.
    g.services.AudioManager->play_sfx("");
    EXPECT_EQ(g.fake.audio.sfx_played, (std::vector<std::string>{"assets/audio/sfx/ui_click.wav"}));
}

TEST(AdManager, SpeedAdRestartsTheBuffBeforeAnnouncing) {
    Game g;
    auto& clock = *g.services.GameTimeManager;
    clock.activate_speed_buff();
    // Nearly used up, so a restart to 3600 can be told from an extension, which would give 3610.
    clock.speed_buff_remaining = 10.0;
    double remaining_seen = -1;
    g.services.AdManager->speed_ad_completed.connect([&](bool ok) {
        EXPECT_TRUE(ok);
        // Read inside the listener: the value shows what the clock held at the moment of the
        // announcement, not after the call.
        remaining_seen = clock.speed_buff_remaining;
    });
    g.services.AdManager->open_speed_ad();
    EXPECT_EQ(remaining_seen, 3600.0);
    EXPECT_EQ(clock.speed_multiplier, 2.0);
}

TEST(AdManager, SkipAdPassesAYearBeforeAnnouncing) {
    Game g;
    g.services.GameTimeManager->total_months = 5;
    std::vector<std::string> order;
    g.services.GameTimeManager->month_changed.connect([&](std::int64_t months, double delta) {
        order.push_back("month " + std::to_string(months) + " " + std::to_string(int(delta)));
    });
    g.services.AdManager->skip_ad_completed.connect(
        [&](bool ok, int months) { order.push_back("skip " + std::to_string(ok) + " " + std::to_string(months)); });
    g.services.AdManager->open_skip_ad();
    // The year passes as one step, 5 + 12 = 17 with a delta of 12, not as twelve single months,
    // and before the skip is announced.
    EXPECT_EQ(order, (std::vector<std::string>{"month 17 12", "skip 1 12"}));
}

TEST(AdManager, BreakAdOnlyReportsItsBonusAndFunctionsKeepOrder) {
    Game g;
    int seen = 0;
    // A failed ad would leave -1, so 15 proves both the flag and the bonus.
    g.services.AdManager->break_ad_completed.connect([&](bool ok, int bonus) { seen = ok ? bonus : -1; });
    EXPECT_EQ(g.services.AdManager->open_break_ad(), 15);
    EXPECT_EQ(seen, 15);
    EXPECT_TRUE(g.services.AdManager->is_ad_available());
    g.services.AdManager->register_ad_function("a", [] {});
    g.services.AdManager->register_ad_function("b", [] {});
    const auto& fns = g.services.AdManager->get_custom_ad_functions();
    ASSERT_EQ(fns.size(), 2u);
    EXPECT_EQ(fns[0].name, "a");
    EXPECT_EQ(fns[1].name, "b");
    // Equal addresses show that the getter hands out the same stored list each time and not a
    // copy.
    EXPECT_EQ(&fns, &g.services.AdManager->get_custom_ad_functions());
}
