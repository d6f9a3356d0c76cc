/*
 * Emits requests and service changes at the main view model and checks the effect where it lands:
 * service state, queued log lines, written files and outgoing signals. A fixture builds a whole
 * game on a fake platform; a test either sets service values and then calls start(), or uses the
 * started fixture. Control flows from a request signal through the view model to a service, and
 * back through that service's change events into cached values and refresh notices. Random draws
 * have to be queued before the request that uses them. Tests that take the save service away build
 * a game of their own per case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/json_text.h"
#include "common/platform_fakes.h"
#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_core.h"
#include "data/palette.h"
#include "managers/ad_manager.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "managers/save_manager.h"
#include "managers/skill_manager.h"
#include "services.h"
#include "viewmodel/main_view_model.h"

namespace {

// A game built but not yet started, so a test can set the services' values
// that the view model reads at start-up.
struct CommandTest : ::testing::Test {
    // The counter is connected after start_all(), so refreshes raised during start-up are not
    // counted and each test begins at zero.
    void start() {
        services.start_all();
        refresh_conn = vm().view_data_refresh.connect([this] { ++refreshes; });
    }
    MainViewModelBase& vm() { return *services.MainViewModel; }
    DiscipleManagerBase& roster() { return *services.DiscipleManager; }
    GameTimeManagerBase& clock() { return *services.GameTimeManager; }
    LogManagerBase& log() { return *services.LogManager; }

    // Creating a disciple and entering him in the roster are separate steps. The returned pointer
    // refers to the roster's own record, so a test can change its fields and then send a request
    // by id. Adding also queues recruitment lines, which is why tests that compare log lines flush
    // first.
    DiscipleManagerBase::DisciplePtr add_disciple() {
        auto d = roster().create_disciple();
        roster().add_disciple(d);
        return d;
    }
    // The texts of the queued log entries of one channel.
    std::vector<std::string> lines(const std::string& type) const {
        // Keeps the queue's order and leaves the queue as it is. Entries of other channels are
        // dropped, so an empty result says nothing about those.
        std::vector<std::string> out;
        for (const auto& e : services.LogManager->queued_entries()) {
            if (ToolUtils::get_dict_string(e, "type") == type) out.push_back(ToolUtils::get_dict_string(e, "text"));
        }
        return out;
    }

    // Declaration order matters: the services are built from the fake platform, so it has to exist
    // first. Destruction runs backwards, so the connection goes before the counter and the
    // services its handler depends on.
    FakePlatform fake;
    Services services{fake.platform()};
    int refreshes = 0;
    ScopedConnection refresh_conn;
};

struct StartedCommandTest : CommandTest {
    // The base fixture's members are complete when this body runs, so the game can be started
    // here, before the test body begins.
    StartedCommandTest() { start(); }
};

}  // namespace

// ---- Cached status ----------------------------------------------------------

TEST_F(CommandTest, StartUpFillsEveryCachedValueFromItsService) {
    services.ResourceManager->ling_shi = 1234;
    services.ResourceManager->ling_cao = 56;
    clock().total_months = 30;
    clock().speed_multiplier = 2.0;
    clock().speed_buff_remaining = 100.0;
    start();

    const Variant status = vm().get_game_status_dict();
    // The comparison of vectors covers the order of the keys as well as their names.
    std::vector<std::string> keys;
    for (const auto& [key, value] : status.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"months", "ling_shi", "ling_cao", "speed", "buff_remaining", "disciples",
                                              "skills"}));
    EXPECT_EQ(status["months"], 30);
    EXPECT_EQ(status["ling_shi"], 1234);
    EXPECT_EQ(status["ling_cao"], 56);
    EXPECT_EQ(status["speed"], 2.0);
    EXPECT_EQ(status["buff_remaining"], 100.0);
    EXPECT_EQ(status["disciples"], 0);
    EXPECT_EQ(status["skills"], services.SkillManager->get_skills_count());
    // The equality above would also hold if both counts were zero; this rules that out.
    EXPECT_GT(vm().cached_skill_count, 0);
}

TEST_F(StartedCommandTest, FormattedDateShowsTheMonthInTwoDigits) {
    // Months are counted from zero, so both parts of the date gain one: 23 is 1 * 12 + 11, which
    // gives year 2, month 12, and 24 is 2 * 12 + 0, which gives year 3, month 01.
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {0, "公元 1 年 01 月"}, {9, "公元 1 年 10 月"}, {23, "公元 2 年 12 月"}, {24, "公元 3 年 01 月"}};
    for (const auto& [months, text] : cases) {
        // The cached month is set, not the clock: the date is built from the cache.
        vm().cached_total_months = months;
        EXPECT_EQ(vm().get_formatted_date(), text) << months;
    }
}

TEST_F(StartedCommandTest, ChangedCurrenciesAndRosterAskForOneRefreshEach) {
    services.ResourceManager->add_ling_shi(5);
    EXPECT_EQ(vm().cached_ling_shi, ResourceManagerBase::INITIAL_LING_SHI + 5);
    EXPECT_EQ(refreshes, 1);

    services.ResourceManager->add_ling_cao(7);
    EXPECT_EQ(vm().cached_ling_cao, ResourceManagerBase::INITIAL_LING_CAO + 7);
    EXPECT_EQ(refreshes, 2);

    services.ResourceManager->notify_resource_changed();  // nothing the status bar shows changed
    EXPECT_EQ(refreshes, 2);

    add_disciple();
    EXPECT_EQ(vm().cached_disciple_count, 1);
    EXPECT_EQ(refreshes, 3);
}

TEST_F(StartedCommandTest, DateAndSpeedCatchUpOnlyWithTheNextMonth) {
    Variant time = Variant::object();
    time["total_months"] = 50.0;
    time["speed_multiplier"] = 3.0;
    // Restoring raises nothing the view model reacts to here, so its cache still holds month 0 and
    // speed 1.0 while the clock is already at 50 and 3.0.
    clock().restore_data(time);  // what a load does
    EXPECT_EQ(vm().get_formatted_date(), "公元 1 年 01 月");
    EXPECT_EQ(vm().cached_speed_multiplier, 1.0);

    // The month change brings both values over at once: 50 + 1 = 51, and 51 is 4 * 12 + 3, which
    // reads as year 5, month 04.
    clock().skip_months(1);
    EXPECT_EQ(vm().cached_total_months, 51);
    EXPECT_EQ(vm().cached_speed_multiplier, 3.0);
    EXPECT_EQ(vm().get_formatted_date(), "公元 5 年 04 月");
}

// ---- Breakthrough and expulsion ---------------------------------------------

TEST_F(StartedCommandTest, SuccessfulBreakthroughWritesTheDiscipleLineAndToastsANewMajorRealm) {
    // Going from realm 9 to 10 is expected to toast, going from 3 to 4 is not; both write the
    // disciple line.
    struct Case {
        int old_realm;
        bool toast;
    };
    for (const Case c : {Case{9, true}, Case{3, false}}) {
        auto d = add_disciple();
        d->realm = c.old_realm;
        // The realm was assigned directly, so the attribute cache is marked stale by hand before
        // the cap is read. The experience has to be filled after the realm is set, because the cap
        // belongs to the new realm.
        d->mark_attr_cache_dirty();
        d->cultivation_exp = static_cast<double>(d->get_realm_cap());
        std::vector<std::string> toasts;
        ScopedConnection toast_conn =
            vm().toast_s_shown.connect([&](const std::string& text, const Color&) { toasts.push_back(text); });
        log().flush();  // drops the recruitment lines (no view)

        fake.random.queue_int(0);  // the draw succeeds
        vm().req_breakthrough.emit(d->id, false);

        EXPECT_EQ(d->realm, c.old_realm + 1);
        const auto disciple_lines = lines("disciple");
        ASSERT_EQ(disciple_lines.size(), 1u) << c.old_realm;
        // A backward search starting at position 0 can match nowhere else, so this is a test for
        // the beginning of the line; the rest of the text stays free.
        EXPECT_EQ(disciple_lines[0].rfind("[突破成功] " + d->name, 0), 0u) << disciple_lines[0];
        EXPECT_EQ(toasts.size(), c.toast ? 1u : 0u) << c.old_realm;
    }
}

TEST_F(StartedCommandTest, RefusedBreakthroughWritesTheReasonAsAFailureLine) {
    auto d = add_disciple();  // no experience yet
    log().flush();
    vm().req_breakthrough.emit(d->id, false);

    // One entry in the whole queue means the refusal wrote its reason to the system channel and
    // nothing to the disciple channel.
    const auto& queued = log().queued_entries();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(ToolUtils::get_dict_string(queued[0], "type"), "system");
    EXPECT_EQ(ToolUtils::get_dict_string(queued[0], "text"), "修为不足");
    EXPECT_EQ(LogManagerBase::entry_color(queued[0]), UiStyleManager::C_SCENE_LOG_FAIL);
}

TEST_F(StartedCommandTest, BreakAdIsTheBreakthroughWithTheAdvertisementsChance) {
    int ads_played = 0;
    ScopedConnection ad_conn = services.AdManager->break_ad_completed.connect([&](bool, int) { ++ads_played; });
    auto d = add_disciple();
    d->cultivation_exp = static_cast<double>(d->get_realm_cap());
    const int chance = d->get_break_chance();
    // There has to be room above the plain chance for the bonus to make a difference to the same
    // draw.
    ASSERT_LT(chance, 100);

    // A draw succeeds when it lies below the chance. With a chance of 60, for example, a draw of
    // 60 fails, but passes once a bonus lifts the chance to 61 or more.
    fake.random.queue_int(chance);  // just misses the plain chance
    vm().req_breakthrough.emit(d->id, false);
    EXPECT_EQ(d->realm, 0);

    // Filled up again, so the second attempt is not refused for lack of experience, whatever the
    // failed one left.
    d->cultivation_exp = static_cast<double>(d->get_realm_cap());
    fake.random.queue_int(chance);  // the same draw, with the advertisement's bonus
    vm().req_break_ad.emit(d->id);
    EXPECT_EQ(d->realm, 1);
    EXPECT_EQ(ads_played, 0);
}

TEST_F(StartedCommandTest, ExpulsionWritesTheServicesLineAndASecondOneWithTheReason) {
    auto d = add_disciple();
    log().flush();
    vm().req_kick_disciple.emit(d->id);

    // The test's own pointer keeps the record alive after the roster has let go of it, so its id
    // and name can still be read.
    EXPECT_EQ(roster().get_disciple(d->id), nullptr);
    EXPECT_EQ(lines("disciple"), (std::vector<std::string>{"[弟子逐出] " + d->name + " 被逐出宗门",
                                                            "[弟子逐出] " + d->name + " 被逐出宗门（被驱逐出宗门）"}));
}

TEST_F(StartedCommandTest, RefusedExpulsionOfAFallenRecordWritesNoExpulsionLine) {
    // A guard fallen at a mine stays in the roster; the roster refuses to
    // expel him, so nobody was expelled.
    auto d = add_disciple();
    // The flag and the status are set together, so the record is consistently that of a dead
    // disciple.
    d->is_dead = true;
    d->disciple_status = GameData::DISCIPLE_STATUS::DEAD;
    log().flush();
    vm().req_kick_disciple.emit(d->id);

    EXPECT_NE(roster().get_disciple(d->id), nullptr);
    EXPECT_TRUE(lines("disciple").empty());
}

TEST_F(StartedCommandTest, RequestsForAMissingDiscipleWriteNothing) {
    log().flush();
    vm().req_breakthrough.emit(999, false);
    vm().req_break_ad.emit(999);
    vm().req_kick_disciple.emit(999);
    EXPECT_TRUE(log().queued_entries().empty());
    // No range was requested from the random source, so the missing disciple was noticed before
    // any draw.
    EXPECT_TRUE(fake.random.int_ranges.empty());
}

// ---- Routing ----------------------------------------------------------------

TEST_F(StartedCommandTest, RequestsReachTheirServices) {
    services.ResourceManager->add_ling_shi(100000);
    // Read after the gift, so the later comparison shows the price of recruiting alone.
    const std::int64_t stones = services.ResourceManager->get_ling_shi();
    vm().req_recruit_disciple.emit();
    EXPECT_EQ(roster().get_disciple_count(), 1);
    EXPECT_LT(services.ResourceManager->get_ling_shi(), stones);

    log().flush();
    vm().req_ad_recruit_disciple.emit();  // answered by the roster's own line
    EXPECT_EQ(lines("system"), (std::vector<std::string>{"广告招募暂未开放"}));

    vm().req_upgrade_building.emit(GameData::BUILDING_TYPE::MAIN_HALL);
    EXPECT_EQ(services.BuildingManager->get_building_level(GameData::BUILDING_TYPE::MAIN_HALL), 2);

    // The recruit from the first request is the roster's one member, so this step depends on that
    // request having worked.
    auto d = roster().get_all().front();
    d->contribution = 1000000;
    vm().req_promote_rank.emit(d->id);
    EXPECT_EQ(d->rank, GameData::DISCIPLE_RANK::WAI_MEN);

    vm().req_speed_ad.emit();
    EXPECT_EQ(clock().speed_buff_remaining, GameData::SPEED_BUFF_DURATION);

    // A skip reaches the settlement as one month notice.
    std::vector<std::int64_t> settled;
    // No frame runs between the request and the check, so the settlement has to finish inside the
    // skip. The clock started at 0, so the single entry equals the number of skipped months.
    ScopedConnection conn = vm().month_settle_finished.connect([&](std::int64_t m) { settled.push_back(m); });
    vm().req_skip_ad.emit();
    EXPECT_EQ(clock().total_months, GameData::AD_SKIP_MONTHS);
    EXPECT_EQ(settled, (std::vector<std::int64_t>{GameData::AD_SKIP_MONTHS}));
}

TEST_F(StartedCommandTest, RequestsOfServicesStillToComeAreSkipped) {
    auto d = add_disciple();
    // These calls have to return without disturbing the game; the roster count at the end confirms
    // the disciple is still there.
    vm().req_start_study.emit(d->id, "skill_fan_jin", true);
    vm().req_stop_study.emit(d->id, "martial_metal_fan", false);
    vm().req_forget_skill.emit(d->id, "skill_fan_jin", true);
    vm().req_sutra_upgrade.emit();
    vm().req_sutra_assign_master.emit("skill_fan_jin", 1);
    vm().req_sutra_assign_martial.emit("martial_metal_fan", 2);
    vm().req_sutra_recycle_master.emit("skill_fan_jin");
    vm().req_sutra_recycle_martial.emit("martial_metal_fan");
    EXPECT_EQ(roster().get_disciple_count(), 1);
}

TEST_F(StartedCommandTest, ToastsOfTheLogAreRelayed) {
    std::vector<std::pair<std::string, Color>> toasts;
    ScopedConnection conn =
        vm().toast_s_shown.connect([&](const std::string& text, const Color& color) { toasts.emplace_back(text, color); });
    log().toast_s("宗门大比开始", UiStyleManager::C_SCENE_LOG_GOLD);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].first, "宗门大比开始");
    EXPECT_EQ(toasts[0].second, UiStyleManager::C_SCENE_LOG_GOLD);
}

TEST_F(StartedCommandTest, TogglePauseReportsEachNewState) {
    std::vector<bool> states;
    ScopedConnection conn = vm().sync_pause_ui.connect([&](bool paused) { states.push_back(paused); });
    vm().req_toggle_pause.emit();
    vm().req_toggle_pause.emit();
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_FALSE(clock().get_is_paused());
}

// ---- Ways out of a game -----------------------------------------------------

TEST_F(StartedCommandTest, BackToSplashLeavesOnlyAfterASuccessfulSave) {
    ScopedWarningCapture capture;
    int navigations = 0;
    int failures = 0;
    ScopedConnection nav = vm().navigate_to_splash.connect([&] { ++navigations; });
    ScopedConnection fail = vm().back_to_splash_save_failed.connect([&] { ++failures; });

    // A full disk: the save is tried, the game stays.
    fake.files.set_fail_all_writes(true);
    // The fake counts attempts, failed ones included, which is how the test can tell that a save
    // was tried on the full disk.
    const int writes = fake.files.write_count();
    vm().req_back_to_splash.emit();
    EXPECT_GT(fake.files.write_count(), writes);
    EXPECT_EQ(navigations, 0);
    EXPECT_EQ(failures, 1);

    // The disk has room again: the next try saves and leaves.
    fake.files.set_fail_all_writes(false);
    vm().req_back_to_splash.emit();
    EXPECT_EQ(navigations, 1);
    // Both counters run on across the two tries, so an unchanged 1 means the second try reported
    // no failure.
    EXPECT_EQ(failures, 1);
}

TEST_F(StartedCommandTest, QuitWithSavingAlwaysEndsTheProgram) {
    struct Case {
        const char* request;
        bool writes_fail;
        bool without_save_service;
        // A null note is not checked. A null warning is stricter: then no warning with the quit
        // tag may appear.
        const char* note;
        const char* warning;
    };
    const std::vector<Case> cases{
        {"with_save", false, false, "[退出] 存档已写入，随即退出游戏", nullptr},
        {"quit", false, false, "[退出] 存档已写入，随即退出游戏", nullptr},
        {"with_save", true, false, nullptr, "[退出] 自动存档返回失败，仍继续退出（进度可能未保存）"},
        {"quit", false, true, nullptr, "[退出] 存档管理器(_save_mgr)为空，未能执行存档逻辑！"},
    };
    for (const Case& c : cases) {
        // A fresh game per case, because a removed save service or a failing disk would carry over
        // into the next one.
        FakePlatform fake_platform;
        Services game(fake_platform.platform());
        game.start_all();
        // Taken away after start-up, so the view model finds the service gone at the moment of
        // quitting. Failing writes are likewise switched on late, to leave start-up undisturbed.
        if (c.without_save_service) game.SaveManager.reset();
        fake_platform.files.set_fail_all_writes(c.writes_fail);
        int quits = 0;
        ScopedConnection conn = game.MainViewModel->cleanup_and_quit.connect([&] { ++quits; });

        ScopedWarningCapture capture;
        // Both branches are existing signals of one type, so this binds to the game's own signal
        // and makes no copy.
        auto& request = std::string(c.request) == "quit" ? game.MainViewModel->req_quit_game
                                                          : game.MainViewModel->req_quit_game_with_save;
        request.emit();

        const std::string label = std::string(c.request) + (c.writes_fail ? " failing" : "") +
                                  (c.without_save_service ? " without save service" : "");
        EXPECT_EQ(quits, 1) << label;
        if (c.note) {
            EXPECT_TRUE(capture.contains_note(c.note)) << label;
        }
        if (c.warning) {
            EXPECT_TRUE(capture.contains(c.warning)) << label;
        } else {
            // The success note carries the same tag, so this also relies on contains() looking at
            // warnings and not at notes.
            EXPECT_FALSE(capture.contains("[退出]")) << label;
        }
    }
}

// The settings' auto-save: the slot is saved when a month's settlement ends
// and the chosen years have passed since the game was created, loaded or saved.
TEST_F(StartedCommandTest, AutoSaveIntervalSavesTheSlotOnceItsYearsHavePassed) {
    SaveManagerBase& saves = *services.SaveManager;
    // Reads the slot's file afresh at each call, so it shows what was last written and not where
    // the clock stands. The file must exist and parse; a missing month gives -1, which none of the
    // checks expect.
    const auto slot_months = [&] {
        const auto parsed = parse_json_text(fake.files.files.at(saves.get_slot_path(0)));
        return ToolUtils::get_dict_int(ToolUtils::get_dict_dict(*parsed, "time"), "total_months", -1);
    };
    ASSERT_TRUE(saves.create_new_save(0));
    saves.set_setting("auto_save_interval", 50);

    // 50 years are 600 months, so this stops at 599 and the slot still holds month 0 from its
    // creation.
    clock().skip_months(50 * 12 - 1);
    EXPECT_EQ(slot_months(), 0);  // a month short
    clock().skip_months(1);
    EXPECT_EQ(slot_months(), 600);
    // The clock reaches 1199, which is 599 months after the save at 600.
    clock().skip_months(50 * 12 - 1);  // counted from that save
    EXPECT_EQ(slot_months(), 600);

    // A load starts the count afresh.
    ASSERT_TRUE(saves.load_slot_save(0));
    // The load put the clock back to 600, so this ends at 1199 again, one month before a save
    // would be due.
    clock().skip_months(50 * 12 - 1);
    EXPECT_EQ(slot_months(), 600);

    // Off, or an interval a hand edit made negative, saves nothing.
    for (const Variant& off : {Variant(0), Variant(-5), Variant("x")}) {
        ScopedWarningCapture capture;
        saves.set_setting("auto_save_interval", off);
        // 2400 months are four times the earlier interval, so an interval still in force would
        // show up as a newer month in the slot.
        clock().skip_months(200 * 12);
        EXPECT_EQ(slot_months(), 600) << off.dump();
    }
}

TEST_F(StartedCommandTest, QuitWithoutSavingWritesNothing) {
    int quits = 0;
    ScopedConnection conn = vm().cleanup_and_quit.connect([&] { ++quits; });
    // Taken after start-up, so writes made by then do not count.
    const int writes = fake.files.write_count();
    vm().req_quit_game_no_save.emit();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(fake.files.write_count(), writes);
}

TEST_F(StartedCommandTest, SaveAndQuitEndsTheProgramOnlyAfterTheSaveWentThrough) {
    struct Case {
        const char* label;
        bool writes_fail;
        bool without_save_service;
        // The expected return value and also whether the quit signal is raised; the two have to
        // agree.
        bool quits;
    };
    const std::vector<Case> cases{
        {"saved", false, false, true},
        {"save failed", true, false, false},
        {"no save service", false, true, false},
    };
    for (const Case& c : cases) {
        FakePlatform fake_platform;
        Services game(fake_platform.platform());
        game.start_all();
        // The slot has to be created while the service is present and the disk still accepts
        // writes; the case's obstacle is set up afterwards.
        ASSERT_TRUE(game.SaveManager->create_new_save(0)) << c.label;
        if (c.without_save_service) game.SaveManager.reset();
        fake_platform.files.set_fail_all_writes(c.writes_fail);
        int quits = 0;
        ScopedConnection conn = game.MainViewModel->cleanup_and_quit.connect([&] { ++quits; });

        ScopedWarningCapture capture;
        // Unlike the quit requests, this call answers its caller, and a failed or impossible save
        // keeps the program running.
        EXPECT_EQ(game.MainViewModel->quit_game_if_saved(), c.quits) << c.label;
        EXPECT_EQ(quits, c.quits ? 1 : 0) << c.label;
        EXPECT_EQ(capture.contains_note("[退出] 存档已写入，随即退出游戏"), c.quits) << c.label;
        // Never the line that promises to quit anyway.
        EXPECT_FALSE(capture.contains("仍继续退出")) << c.label;
    }
}

TEST_F(StartedCommandTest, RefreshingTheCachesReadsTheServicesOfTheGameNowOpen) {
    // What a load puts into the services without an event of its own.
    services.ResourceManager->ling_shi = 4321;
    services.ResourceManager->ling_cao = 12;
    clock().total_months = 27;
    add_disciple();
    // Adding the disciple has already asked for a refresh, so the counter is cleared to see just
    // the one from the call below.
    refreshes = 0;

    vm().refresh_caches();
    EXPECT_EQ(vm().cached_ling_shi, 4321);
    EXPECT_EQ(vm().cached_ling_cao, 12);
    EXPECT_EQ(vm().cached_total_months, 27);
    EXPECT_EQ(vm().cached_disciple_count, 1);
    // 27 is 2 * 12 + 3, hence year 3, month 04. The four values are refreshed together and
    // announced by a single notice.
    EXPECT_EQ(vm().get_formatted_date(), "公元 3 年 04 月");
    EXPECT_EQ(refreshes, 1);
}
