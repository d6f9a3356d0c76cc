/*
 * Tests the save service against a full set of game services that run on fake files, clock and
 * ticks. The fixture starts the services on first use, so a test first lays out files, then calls
 * the service, then compares three places: the live managers, the raw save document in memory and
 * the text in the store. A save gathers the managers' sections and writes the current slot, if
 * there is one, and a common copy; a load reads a slot, hands its sections to the managers and
 * rewrites the copy. Start-up reads just the settings file and the copy. The later tests feed in
 * damaged documents and check what is mended, warned about and kept beside the slot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/printf.h>

#include "skill_entry_support.h"
#include "common/json_text.h"
#include "common/platform_fakes.h"
#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_core.h"
#include "managers/alchemy_manager.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/game_time_manager.h"
#include "managers/mine_manager.h"
#include "managers/resource_manager.h"
#include "managers/save_manager.h"
#include "managers/sect_manager.h"
#include "managers/sutra_manager.h"
#include "managers/task_hall_manager.h"
#include "services.h"
#include "viewmodel/main_view_model.h"

namespace {

// A slot file holds one game. kCopy takes the game of the last save, creation or load and is what
// start-up reads back, while kSettings holds the device settings, which belong to no game.
constexpr const char* kSlot0 = "sect_save_slot_0.dat";
constexpr const char* kSlot1 = "sect_save_slot_1.dat";
constexpr const char* kCopy = "sect_save.dat";
constexpr const char* kSettings = "settings.dat";

// A memory store whose named files can be made unreadable and whose removals
// can be made to fail: the faults a real disk has that the plain fake lacks.
class FaultyFileStore final : public FileStore {
public:
    // A name listed in `unreadable` gives no content here while exists() still reports it, so the
    // service sees a file that is present but cannot be opened, which is a different case from a
    // missing one.
    std::optional<std::string> read(std::string_view name) override {
        if (unreadable.count(std::string(name))) return std::nullopt;
        return inner.read(name);
    }
    bool write_atomic(std::string_view name, std::string_view content) override {
        return inner.write_atomic(name, content);
    }
    bool exists(std::string_view name) override { return inner.exists(name); }
    // With fail_remove set, the inner store is not asked at all, so the file is still there
    // afterwards and a test can check that it survived.
    bool remove(std::string_view name) override { return !fail_remove && inner.remove(name); }

    MemoryFileStore inner;
    std::set<std::string> unreadable;
    bool fail_remove = false;
};

// Ticks that move on by `step` at every reading: a way to make every
// disciple of a settlement overrun the frame budget.
class SteppingTicks final : public Ticks {
public:
    // The step is added before the value is returned: with step 100 the first reading is 100 and
    // the next 200. With step 0 the time stands still, so no budget measured with it can run out.
    std::int64_t now_ms() override { return now += step; }
    std::int64_t now = 0;
    std::int64_t step = 0;
};

// The files of a test game live in `files`; the services are built on first
// use, so a test can put files in place before start-up reads them.
class SaveTest : public testing::Test {
protected:
    // Files and ticks come from the fixture's own fakes, the rest from FakePlatform. The slot
    // listener is connected after start_all(), so slot_events holds nothing that start-up itself
    // might send. The first call reads the files in the store, so files meant for start-up must be
    // in place before any call to game() or save().
    Services& game() {
        if (!_services) {
            Platform p = fake.platform();
            _services.emplace(Platform{store, p.wall_clock, ticks, p.random, p.audio, p.images});
            _services->start_all();
            _slot_conn = _services->SaveManager->save_slot_changed.connect([this](int s) { slot_events.push_back(s); });
        }
        return *_services;
    }
    SaveManagerBase& save() { return *game().SaveManager; }

    // Goes straight to the inner store, past the unreadable list and fail_remove, so a test can
    // place and inspect files that the service itself cannot read or delete.
    MemoryFileStore& files() { return store.inner; }
    void put(const std::string& name, const Variant& doc) { files().files[name] = to_json_text(doc); }
    // Gives null both for a missing file and for one that does not parse. Where the difference
    // matters, tests look in the file map itself.
    Variant file_doc(const std::string& name) {
        auto it = files().files.find(name);
        if (it == files().files.end()) return Variant();
        return parse_json_text(it->second).value_or(Variant());
    }

    // Members are destroyed in reverse order of declaration: first the connection, then the
    // services, and last the fakes the services were built on. Moving a fake below _services would
    // leave the services with a destroyed store or clock during their own shutdown.
    FakePlatform fake;
    FaultyFileStore store;
    SteppingTicks ticks;
    std::vector<int> slot_events;

private:
    std::optional<Services> _services;
    ScopedConnection _slot_conn;
};

// ---- Start-up and settings ----------------------------------------------------

TEST_F(SaveTest, StartUpTakesOnlyTheDeviceKeysOfTheSettingsFile) {
    files().files[kSettings] = R"({"music_volume": 30, "game_speed": 3.0, "junk": 1})";
    // This first call to save() starts the services, which read the file put in place above. The
    // volume in the file wins, the missing one gets its default of 80, and the speed of 3.0 is
    // dropped because speed belongs to a save and not to the device.
    EXPECT_DOUBLE_EQ(save().get_setting("music_volume").get<double>(), 30.0);
    EXPECT_DOUBLE_EQ(save().get_setting("sfx_volume").get<double>(), 80.0);
    EXPECT_FALSE(save().global_settings.contains("junk"));
    EXPECT_FALSE(save().global_settings.contains("game_speed"));
    EXPECT_DOUBLE_EQ(save().get_setting("game_speed").get<double>(), 1.0);
}

// Missing files are normal and give no warning. A damaged settings file falls back without a word,
// whereas a damaged copy gives one warning, whether its text does not parse or parses to something
// other than an object.
TEST_F(SaveTest, DamagedStartUpFilesGiveTheDefaults) {
    struct Case {
        const char* settings;
        const char* copy;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, {}},
        {"not json", "[1, 2]", {"[读档] 解析存档数据失败，使用默认数据"}},
        {"[80]", "{\"time\": ", {"[读档] 解析存档数据失败，使用默认数据"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copy ? c.copy : "no files");
        // Start-up reads the files once, so each case needs its own platform and its own services.
        // The capture is opened before they are built, since the warnings come from start_all().
        FakePlatform f;
        if (c.settings) f.files.files[kSettings] = c.settings;
        if (c.copy) f.files.files[kCopy] = c.copy;
        ScopedWarningCapture capture;
        Services services(f.platform());
        services.start_all();
        EXPECT_EQ(capture.warnings(), c.warnings);
        EXPECT_EQ(services.SaveManager->global_settings, Variant({{"music_volume", 80.0}, {"sfx_volume", 80.0}}));
        // The default document has a resources section with the starting 1000 but no sect, no
        // creation time and no play count. Index -1 means that no slot is in play.
        const Variant& raw = services.SaveManager->raw_save_data;
        EXPECT_EQ(ToolUtils::get_dict_int(raw["resources"], "ling_shi"), 1000);
        EXPECT_FALSE(raw.contains("sect"));
        EXPECT_FALSE(raw.contains("create_time"));
        EXPECT_FALSE(raw.contains("play_duration"));
        EXPECT_EQ(services.SaveManager->current_slot_index, -1);
    }
}

TEST_F(SaveTest, UnreadableStartUpFilesWarnAndGiveTheDefaults) {
    files().files[kSettings] = R"({"music_volume": 5})";
    files().files[kCopy] = R"({"resources": {"ling_shi": 7}})";
    // Both files hold valid text with values unlike the defaults (5 and 7), so the 80 and 1000
    // expected below show that nothing of their content got through. Settings are read before the
    // copy, hence the order of the two warnings.
    store.unreadable = {kSettings, kCopy};
    ScopedWarningCapture capture;
    game();
    EXPECT_EQ(capture.warnings(), (std::vector<std::string>{"[设置] 打开设置文件失败", "[读档] 打开存档文件失败"}));
    EXPECT_DOUBLE_EQ(save().get_setting("music_volume").get<double>(), 80.0);
    EXPECT_EQ(ToolUtils::get_dict_int(save().raw_save_data["resources"], "ling_shi"), 1000);
}

// load_game() fills only the raw document. The month count of 40 stays out of GameTimeManager
// until the data is handed out, but a per-save setting is looked up in the raw document and so
// shows at once.
TEST_F(SaveTest, StartUpReadsTheLastSaveWithoutHandingItOut) {
    put(kCopy, {{"time", {{"total_months", 40.0}}}, {"settings", {{"game_speed", 2.0}}}});
    EXPECT_TRUE(save().load_game());
    EXPECT_EQ(game().GameTimeManager->total_months, 0);
    EXPECT_DOUBLE_EQ(save().get_setting("game_speed").get<double>(), 2.0);
}

TEST_F(SaveTest, GetSettingFallsBackPerScope) {
    // An empty document takes away the stored settings, so each lookup has to fall back: a known
    // key to its built-in default, an unknown one to the caller's default, and to null when the
    // caller gives none.
    save().raw_save_data = Variant::object();
    EXPECT_EQ(save().get_setting("auto_save_interval"), Variant(0));
    EXPECT_EQ(save().get_setting("no_such_key", "fallback"), Variant("fallback"));
    EXPECT_TRUE(save().get_setting("no_such_key").is_null());
    // A device key ignores the caller's default and any copy in the save.
    save().raw_save_data["settings"] = {{"music_volume", 5.0}};
    EXPECT_DOUBLE_EQ(save().get_setting("music_volume", 1.0).get<double>(), 80.0);
    // A settings value that is not an object counts as absent.
    save().raw_save_data["settings"] = "broken";
    EXPECT_DOUBLE_EQ(save().get_setting("game_speed").get<double>(), 1.0);
}

TEST_F(SaveTest, ADeviceSettingIsWrittenAtOnceAPerSaveSettingOnlyInMemory) {
    std::vector<std::string> changed;
    ScopedConnection conn =
        save().setting_changed.connect([&](const std::string& key, const Variant&) { changed.push_back(key); });

    save().set_setting("sfx_volume", 40.0);
    EXPECT_EQ(file_doc(kSettings), Variant({{"music_volume", 80.0}, {"sfx_volume", 40.0}}));
    EXPECT_DOUBLE_EQ(save().get_setting("sfx_volume").get<double>(), 40.0);

    // The count is taken after the device setting has been written, so any further write must come
    // from the per-save setting. That one reaches a file with the next save of the game.
    const int writes = files().write_count();
    // Without a settings section, storing the speed alone would lose auto_save_interval. The check
    // below expects both keys to be there.
    save().raw_save_data.erase("settings");
    save().set_setting("game_speed", 3.0);
    EXPECT_EQ(files().write_count(), writes);
    // The save's settings are rebuilt from the defaults, so it keeps both keys.
    EXPECT_EQ(save().raw_save_data["settings"], Variant({{"auto_save_interval", 0}, {"game_speed", 3.0}}));
    EXPECT_EQ(changed, (std::vector<std::string>{"sfx_volume", "game_speed"}));
}

// The first call puts 60 in the file. The second cannot write, so the file still says 60 while the
// running game uses 10; the two differ until a later write succeeds.
TEST_F(SaveTest, AFailedSettingsWriteKeepsTheOldFileAndTheNewValueInMemory) {
    save().set_setting("music_volume", 60.0);
    files().set_fail_all_writes(true);
    ScopedWarningCapture capture;
    save().set_setting("music_volume", 10.0);
    EXPECT_TRUE(capture.contains("[设置] 打开设置文件失败"));
    EXPECT_DOUBLE_EQ(save().get_setting("music_volume").get<double>(), 10.0);
    EXPECT_DOUBLE_EQ(file_doc(kSettings)["music_volume"].get<double>(), 60.0);
}

// ---- Slots ----------------------------------------------------------------------

TEST_F(SaveTest, BadSlotIndexesAreRefusedWithAWarning) {
    // Valid slots are 0 to 2, so 3 is the first index past the end and -1 the value that elsewhere
    // means no slot. Each of the four calls must give exactly one warning, and none may send an
    // event or change the current slot.
    for (int slot : {-1, 3, 1000}) {
        SCOPED_TRACE(slot);
        ScopedWarningCapture capture;
        EXPECT_FALSE(save().create_new_save(slot));
        EXPECT_FALSE(save().load_slot_save(slot));
        EXPECT_FALSE(save().save_to_slot(slot));
        EXPECT_FALSE(save().delete_slot_save(slot));
        const std::string warning = "[存档] 无效的槽位索引: " + std::to_string(slot);
        EXPECT_EQ(capture.warnings(), std::vector<std::string>(4, warning));
        EXPECT_FALSE(save().get_slot_meta(slot)["has_save"].get<bool>());
    }
    EXPECT_TRUE(slot_events.empty());
    EXPECT_EQ(save().current_slot_index, -1);
}

TEST_F(SaveTest, ANewGameFillsTheSlotAndReplacesTheGameInPlay) {
    Services& s = game();
    // Every value set here differs from that of a new game, so a manager that creation forgot to
    // reset would show up in the checks below.
    s.GameTimeManager->total_months = 50;
    s.GameTimeManager->set_paused(true);
    s.ResourceManager->add_ling_shi(5000);
    s.BuildingManager->buildings[0] = 4;
    s.GameData.last_recruit_year = 7;
    fake.wall_clock.now = 1800000000;

    ScopedWarningCapture capture;
    ASSERT_TRUE(save().create_new_save(1));
    EXPECT_TRUE(capture.warnings().empty());
    EXPECT_TRUE(capture.contains_note("[存档] 同步全局存档文件成功"));

    EXPECT_EQ(save().current_slot_index, 1);
    EXPECT_EQ(slot_events, std::vector<int>{1});
    EXPECT_EQ(s.GameTimeManager->total_months, 0);
    EXPECT_TRUE(s.GameTimeManager->is_paused);  // creating leaves the pause alone
    EXPECT_EQ(s.ResourceManager->get_ling_shi(), 1000);
    EXPECT_EQ(s.BuildingManager->get_building_level(0), 1);
    EXPECT_EQ(s.GameData.last_recruit_year, -1);

    // Slot and copy receive the same document. It has no sect section yet, so the summary shows
    // the placeholder name even though the sect in play already has its own default name.
    const Variant slot = file_doc(kSlot1);
    EXPECT_EQ(slot, file_doc(kCopy));
    EXPECT_FALSE(slot.contains("sect"));
    EXPECT_EQ(ToolUtils::get_dict_int(slot, "create_time"), 1800000000);
    EXPECT_EQ(ToolUtils::get_dict_int(slot, "last_play_time"), 1800000000);
    // file_doc() gives numbers as reals, but the comparison goes by value, so a 0 in one document
    // equals a 0.0 in the other.
    EXPECT_EQ(slot["settings"], Variant({{"auto_save_interval", 0.0}, {"game_speed", 1.0}}));

    const Variant meta = save().get_slot_meta(1);
    EXPECT_EQ(meta, Variant({{"has_save", true},
                             {"create_time", 1800000000},
                             {"last_play_time", 1800000000},
                             {"play_duration", 0},
                             {"total_months", 0},
                             {"sect_name", "无名宗门"}}));
}

// The name and the residence list are changed first, since the new document carries no sect
// section: the initial state has to come from a reset of SectManager and not from the file.
TEST_F(SaveTest, ANewGameReturnsTheSectToItsInitialState) {
    Services& s = game();
    s.SectManager->sect_name = "旧宗门";
    s.SectManager->residence_list = Variant::array();
    ASSERT_TRUE(save().create_new_save(0));
    EXPECT_EQ(s.SectManager->sect_name, "青云宗");
    EXPECT_EQ(s.SectManager->residence_list.size(), 5u);
}

// The slot must be written before the game in play is replaced. In the other order a full disk
// would cost the player both the old slot and the running game.
TEST_F(SaveTest, AFailedCreationKeepsTheOldGameInTheSlotAndInPlay) {
    ASSERT_TRUE(save().create_new_save(0));
    game().ResourceManager->add_ling_shi(234);
    ASSERT_TRUE(save().save_game());
    const std::string before = files().files[kSlot0];
    slot_events.clear();

    // Counts from this call, so 1 makes the next write fail. The single warning names the slot
    // file, which shows that the slot is written first and that nothing more is tried after it
    // fails.
    files().fail_nth_write(1);
    ScopedWarningCapture capture;
    EXPECT_FALSE(save().create_new_save(0));
    EXPECT_EQ(capture.warnings(), std::vector<std::string>{"[存档] 创建存档文件失败: sect_save_slot_0.dat"});
    EXPECT_EQ(files().files[kSlot0], before);
    // The starting 1000 plus the 234 added above. A reset done in spite of the failure would show
    // 1000.
    EXPECT_EQ(game().ResourceManager->get_ling_shi(), 1234);
    EXPECT_TRUE(slot_events.empty());
}

// play_duration is a count of loads, not a time. A load reads the slot's number, adds one in
// memory and in the copy, and leaves the slot file as it was. Two loads in a row therefore both
// give 1; only after a save has put 1 into the slot does the next load give 2.
TEST_F(SaveTest, PlayDurationCountsLoadsAndReachesTheSlotWithTheNextSave) {
    ASSERT_TRUE(save().create_new_save(0));
    // The default of -1 tells a missing key from a stored zero.
    auto slot_count = [&] { return ToolUtils::get_dict_int(file_doc(kSlot0), "play_duration", -1); };

    ASSERT_TRUE(save().load_slot_save(0));
    EXPECT_EQ(ToolUtils::get_dict_int(save().raw_save_data, "play_duration"), 1);
    EXPECT_EQ(ToolUtils::get_dict_int(file_doc(kCopy), "play_duration"), 1);
    EXPECT_EQ(slot_count(), 0);

    ASSERT_TRUE(save().load_slot_save(0));
    EXPECT_EQ(ToolUtils::get_dict_int(save().raw_save_data, "play_duration"), 1);

    ASSERT_TRUE(save().save_game());
    EXPECT_EQ(slot_count(), 1);
    ASSERT_TRUE(save().load_slot_save(0));
    EXPECT_EQ(ToolUtils::get_dict_int(save().raw_save_data, "play_duration"), 2);
}

TEST_F(SaveTest, ALoadBringsBackTheSavedGameAndRunsTheClock) {
    Services& s = game();
    ASSERT_TRUE(save().create_new_save(2));
    s.GameTimeManager->total_months = 30;
    s.ResourceManager->add_ling_shi(500);
    s.BuildingManager->buildings[3] = 5;
    s.DiscipleManager->add_disciple(s.DiscipleManager->create_disciple());
    s.SectManager->sect_name = "玄天宗";
    ASSERT_TRUE(save().save_game());

    // Each value is moved away from what was saved, so the checks after the load cannot pass on
    // leftovers. The wall clock moves too, so that the new last_play_time differs from the stamp
    // in the slot.
    s.GameTimeManager->total_months = 99;
    s.ResourceManager->add_ling_shi(1);
    s.BuildingManager->buildings[3] = 1;
    s.DiscipleManager->restore_data(Variant::array());
    s.SectManager->sect_name = "别宗";
    s.GameTimeManager->set_paused(true);
    s.GameData.last_recruit_year = 3;
    fake.wall_clock.now += 500;

    ScopedWarningCapture capture;
    ASSERT_TRUE(save().load_slot_save(2));
    EXPECT_TRUE(capture.contains_note("[存档] 加载槽位 2 存档成功"));
    EXPECT_EQ(s.GameTimeManager->total_months, 30);
    // A load ends the pause, unlike the creation of a new game, which leaves it as it is.
    EXPECT_FALSE(s.GameTimeManager->is_paused);
    EXPECT_EQ(s.ResourceManager->get_ling_shi(), 1500);
    EXPECT_EQ(s.BuildingManager->get_building_level(3), 5);
    EXPECT_EQ(s.DiscipleManager->get_disciple_count(), 1);
    EXPECT_EQ(s.SectManager->sect_name, "玄天宗");
    // The recruit year does not come back from the slot: a load sets it to -1, whatever the game
    // played before had reached.
    EXPECT_EQ(s.GameData.last_recruit_year, -1);
    EXPECT_EQ(ToolUtils::get_dict_int(save().raw_save_data, "last_play_time"), fake.wall_clock.now);

    const Variant meta = save().get_slot_meta(2);
    EXPECT_EQ(meta["total_months"], Variant(30));
    EXPECT_EQ(meta["sect_name"], Variant("玄天宗"));
}

TEST_F(SaveTest, FailedLoadsSayWhyAndOnlyACorruptSlotDropsTheGameInPlay) {
    ASSERT_TRUE(save().create_new_save(0));
    game().ResourceManager->add_ling_shi(77);
    // Slot 1 holds text that breaks off, slot 2 a readable document that the store refuses to hand
    // over. With the deleted slot 0 this gives the three ways for a load to fail: missing,
    // unreadable and unparsable.
    files().files[kSlot1] = "{\"time\": {";
    files().files["sect_save_slot_2.dat"] = "{}";
    store.unreadable = {"sect_save_slot_2.dat"};

    // Deleting the slot in play leaves it the current one, which is why the index is still 0 after
    // the first two failed loads. The corrupt slot has to come last, because it sets the index to
    // -1.
    ASSERT_TRUE(save().delete_slot_save(0));
    {
        ScopedWarningCapture capture;
        EXPECT_FALSE(save().load_slot_save(0));
        EXPECT_EQ(capture.warnings(), std::vector<std::string>{"[存档] 槽位 0 无存档文件"});
    }
    {
        ScopedWarningCapture capture;
        EXPECT_FALSE(save().load_slot_save(2));
        EXPECT_EQ(capture.warnings(), std::vector<std::string>{"[存档] 打开槽位 2 存档文件失败"});
        EXPECT_EQ(save().current_slot_index, 0);
    }
    {
        ScopedWarningCapture capture;
        EXPECT_FALSE(save().load_slot_save(1));
        EXPECT_EQ(capture.warnings(), std::vector<std::string>{"[存档] 解析槽位 1 存档数据失败"});
        EXPECT_EQ(save().current_slot_index, -1);
        EXPECT_FALSE(save().raw_save_data.contains("create_time"));
    }
    // The managers still hold the starting 1000 plus 77. A corrupt slot resets the raw document
    // and the current slot but does not touch the services.
    EXPECT_EQ(game().ResourceManager->get_ling_shi(), 1077);
}

// Saving to a named slot does not make it the current one and does not update the copy. It does
// raise the play count, here from 1 to 2, both in the written slot and in the raw document.
TEST_F(SaveTest, SaveToSlotWritesThatSlotAlone) {
    ASSERT_TRUE(save().create_new_save(0));
    ASSERT_TRUE(save().load_slot_save(0));  // play_duration 1
    const std::string copy_before = files().files[kCopy];
    slot_events.clear();

    ASSERT_TRUE(save().save_to_slot(1));
    EXPECT_EQ(slot_events, std::vector<int>{1});
    EXPECT_EQ(save().current_slot_index, 0);
    EXPECT_EQ(files().files[kCopy], copy_before);
    const Variant slot = file_doc(kSlot1);
    EXPECT_EQ(ToolUtils::get_dict_int(slot, "play_duration"), 2);
    EXPECT_EQ(ToolUtils::get_dict_int(slot, "create_time"), fake.wall_clock.now);
    EXPECT_EQ(ToolUtils::get_dict_int(save().raw_save_data, "play_duration"), 2);

    // Without a creation time in play the slot is stamped now.
    save().raw_save_data.erase("create_time");
    fake.wall_clock.now += 9;
    ASSERT_TRUE(save().save_to_slot(1));
    EXPECT_EQ(ToolUtils::get_dict_int(file_doc(kSlot1), "create_time"), fake.wall_clock.now);

    // One failed write is enough for the call to report failure, since the slot is the only file
    // it writes.
    files().fail_nth_write(1);
    ScopedWarningCapture capture;
    EXPECT_FALSE(save().save_to_slot(2));
    EXPECT_EQ(capture.warnings(), std::vector<std::string>{"[存档] 保存槽位 2 文件失败"});
}

// Deleting an empty slot returns false without a warning, a note or an event. A real deletion
// sends the slot's event, keeps the copy and leaves the current index alone, so the game in play
// goes on and its next save can fill the slot again.
TEST_F(SaveTest, DeletingRemovesOnlyTheSlotFile) {
    ASSERT_TRUE(save().create_new_save(0));
    slot_events.clear();
    {
        ScopedWarningCapture capture;
        EXPECT_FALSE(save().delete_slot_save(1));
        EXPECT_TRUE(capture.warnings().empty());
        EXPECT_TRUE(capture.notes().empty());
    }
    EXPECT_TRUE(slot_events.empty());

    // This capture stays open to the end of the test, so it holds the note of the successful
    // deletion and also the warning of the failed one further down.
    ScopedWarningCapture capture;
    ASSERT_TRUE(save().delete_slot_save(0));
    EXPECT_TRUE(capture.contains_note("[存档] 删除槽位 0 成功"));
    EXPECT_EQ(slot_events, std::vector<int>{0});
    EXPECT_FALSE(files().exists(kSlot0));
    EXPECT_TRUE(files().exists(kCopy));
    EXPECT_EQ(save().current_slot_index, 0);

    ASSERT_TRUE(save().create_new_save(1));
    // Set only now, after the slot has been created, so that the store refuses the removal of a
    // file that is really there.
    store.fail_remove = true;
    EXPECT_FALSE(save().delete_slot_save(1));
    EXPECT_TRUE(capture.contains("[存档] 删除槽位 1 失败"));
    EXPECT_TRUE(files().exists(kSlot1));
}

TEST_F(SaveTest, SlotSummariesReadRealsAndFallBackForTheirTimes) {
    // A last_play_time of 0 counts as absent, so the summary takes last_save_time from the time
    // section and cuts 1700000000.5 to 1700000000. Likewise a count of 4.9 becomes 4.
    put(kSlot0, {{"last_play_time", 0.0},
                 {"create_time", 100.0},
                 {"play_duration", 4.9},
                 {"time", {{"total_months", 27.0}, {"last_save_time", 1700000000.5}}},
                 {"sect", {{"sect_name", "紫霄宗"}}}});
    // Here last_play_time is missing and the time section is a string, so creation time is the
    // last resort and 100 is shown. A sect name that is a number counts as no name.
    put(kSlot1, {{"create_time", 100.0}, {"time", "bad"}, {"sect", {{"sect_name", 5}}}});
    files().files["sect_save_slot_2.dat"] = "[1, 2, 3]";

    const Variant all = save().get_all_slots_meta();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], Variant({{"has_save", true},
                               {"create_time", 100},
                               {"last_play_time", 1700000000},
                               {"play_duration", 4},
                               {"total_months", 27},
                               {"sect_name", "紫霄宗"}}));
    EXPECT_EQ(all[1]["last_play_time"], Variant(100));
    EXPECT_EQ(all[1]["sect_name"], Variant("无名宗门"));
    // A file that parses but is no object offers no save. Its name is empty rather than the
    // placeholder, which is kept for games that exist but have no name.
    EXPECT_EQ(all[2], Variant({{"has_save", false},
                               {"create_time", 0},
                               {"last_play_time", 0},
                               {"play_duration", 0},
                               {"total_months", 0},
                               {"sect_name", ""}}));
}

// A file that is there but holds no readable game is told apart from a
// missing one, so the slot list never offers it as an empty slot.
TEST_F(SaveTest, SlotSummariesTellAMissingFileFromADamagedOne) {
    put(kSlot0, {{"time", {{"total_months", 5.0}}}});
    files().files[kSlot1] = "{\"time\": ";
    // The content of "{}" set on the next line would count as a game if it could be read, as the
    // table below shows. The Damaged state of slot 2 therefore comes from the failed read alone.
    store.unreadable = {"sect_save_slot_2.dat"};
    files().files["sect_save_slot_2.dat"] = "{}";

    ScopedWarningCapture capture;
    const auto all = save().get_all_slot_summaries();
    EXPECT_EQ(all[0].state, SlotFileState::Game);
    EXPECT_EQ(all[0].meta["total_months"], Variant(5));
    EXPECT_EQ(all[1].state, SlotFileState::Damaged);
    EXPECT_EQ(all[2].state, SlotFileState::Damaged);
    for (const auto& summary : {all[1], all[2]}) EXPECT_FALSE(summary.meta["has_save"].get<bool>());
    EXPECT_EQ(capture.warnings(),
              (std::vector<std::string>{"[存档] 槽位 1 存档文件损坏", "[存档] 槽位 2 存档文件损坏"}));

    struct Case {
        const char* text;  // nullptr: no file
        SlotFileState state;
    };
    // The empty object is the least that counts as a game. An empty file, an array and a string
    // are damaged, because a file is there but holds no document.
    for (const Case& c : {Case{nullptr, SlotFileState::Missing}, Case{"", SlotFileState::Damaged},
                          Case{"[1, 2, 3]", SlotFileState::Damaged}, Case{"\"text\"", SlotFileState::Damaged},
                          Case{"{}", SlotFileState::Game}}) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        files().files.erase(kSlot0);
        if (c.text) files().files[kSlot0] = c.text;
        EXPECT_EQ(save().get_slot_summary(0).state, c.state);
    }
    // An index outside the slots has no file that could be damaged, so it is reported as missing.
    EXPECT_EQ(save().get_slot_summary(7).state, SlotFileState::Missing);
}

// ---- Saving the game in play ------------------------------------------------------

TEST_F(SaveTest, TheDocumentHoldsEverySectionAndTheSaveSettings) {
    Services& s = game();
    s.GameTimeManager->total_months = 14;
    s.GameTimeManager->speed_multiplier = 2.0;
    // These settings lack auto_save_interval on purpose: the save writes the section as it stands
    // and does not fill it up from the defaults.
    save().raw_save_data["settings"] = {{"game_speed", 0.5}};
    save().raw_save_data["create_time"] = 42;
    fake.wall_clock.now = 1800000123;
    ASSERT_TRUE(save().save_game());

    const Variant doc = file_doc(kCopy);
    // The keys are compared in order, so this fixes the layout of the document as well as its
    // content. play_duration is not in the list because this game was neither created in a slot
    // nor loaded from one.
    std::vector<std::string> keys;
    for (const auto& [key, value] : doc.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"time", "resources", "buildings", "disciples", "skills",
                                              "martial_skills", "tasks", "sect", "sutra", "mine", "field",
                                              "alchemy", "last_play_time", "create_time", "settings"}));
    EXPECT_EQ(doc["time"], Variant({{"total_months", 14.0},
                                    {"speed_multiplier", 2.0},
                                    {"speed_buff_remaining", 0.0},
                                    {"last_save_time", 1800000123.0}}));
    // Each activity's section is its service's own save data.
    EXPECT_EQ(doc["tasks"], s.TaskHallManager->get_save_data());
    EXPECT_EQ(doc["sutra"], s.SutraManager->get_save_data());
    EXPECT_EQ(doc["mine"], s.MineManager->get_save_data());
    EXPECT_EQ(doc["field"], s.FieldManager->get_save_data());
    EXPECT_EQ(doc["alchemy"], s.AlchemyManager->get_save_data());
    EXPECT_EQ(doc["settings"], Variant({{"game_speed", 0.5}}));
    EXPECT_EQ(doc["sect"]["sect_name"], Variant("青云宗"));
    // The text writes whole numbers as whole numbers.
    EXPECT_NE(files().files[kCopy].find("\"last_play_time\":1800000123"), std::string::npos);
}

// Without a slot in play the copy is the only file of the game. Writing it counts as a full
// success, and no slot event is sent since no slot has changed.
TEST_F(SaveTest, WithoutACurrentSlotASaveGoesToTheCopyAlone) {
    ScopedWarningCapture capture;
    EXPECT_TRUE(save().save_game());
    EXPECT_TRUE(capture.contains_note("存档保存成功"));
    EXPECT_TRUE(files().exists(kCopy));
    EXPECT_FALSE(files().exists(kSlot0));
    EXPECT_TRUE(slot_events.empty());
}

// What decides the result is the file the game belongs to. With a slot that is the slot, so a
// failed copy gives a warning but the save still succeeds; without one it is the copy, and its
// failure is the failure of the save.
TEST_F(SaveTest, ASaveIsOnlyReportedWhenTheGameReachedItsFile) {
    struct Case {
        const char* name;
        bool with_slot;
        int fail_nth;  // which of the two writes fails (copy first, then slot)
        bool expected;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"slot write fails", true, 2, false, "[存档] 保存槽位 0 文件失败"},
        {"copy write fails", true, 1, true, "[存档] 打开全局存档文件失败: sect_save.dat"},
        {"copy alone fails", false, 1, false, "[存档] 打开全局存档文件失败: sect_save.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform f;
        Services s(f.platform());
        s.start_all();
        if (c.with_slot) {
            ASSERT_TRUE(s.SaveManager->create_new_save(0));
        }
        // Taken after the creation and before the game changes. The resource added next makes the
        // new text differ from the old, so an equal slot file later proves that the failed write
        // left it alone.
        const std::map<std::string, std::string, std::less<>> before = f.files.files;
        s.ResourceManager->add_ling_shi(1);
        int events = 0;
        ScopedConnection conn = s.SaveManager->save_slot_changed.connect([&](int) { ++events; });

        ScopedWarningCapture capture;
        // Armed only here because creating the slot has writes of its own, which would use up the
        // count. It is armed again below for the auto save, which goes through the same writes.
        f.files.fail_nth_write(c.fail_nth);
        EXPECT_EQ(s.SaveManager->save_game(), c.expected);
        EXPECT_TRUE(capture.contains(c.warning));
        EXPECT_EQ(capture.contains_note("存档保存成功"), c.expected);
        // An event is due only if a slot was really written, so a success that reached just the
        // copy sends none.
        EXPECT_EQ(events, c.expected && c.with_slot ? 1 : 0);
        if (c.with_slot && !c.expected) {
            EXPECT_EQ(f.files.files.at(kSlot0), before.at(kSlot0));
        }

        capture.clear();
        f.files.fail_nth_write(c.fail_nth);
        EXPECT_EQ(s.SaveManager->auto_save_current_slot(), c.expected);
        EXPECT_EQ(capture.contains("[存档] 自动存档失败"), !c.expected);
    }
}

TEST_F(SaveTest, AnAutoSaveNotesItsSlotYearAndStamp) {
    ASSERT_TRUE(save().create_new_save(0));
    // 25 months are two full years of twelve and one month more, so the note below speaks of year
    // 3.
    game().GameTimeManager->total_months = 25;
    fake.wall_clock.now = 1800000777;
    // Opened after the creation, whose notes would otherwise stand in front. The whole list is
    // compared, so the order of the steps counts: start, slot written, save reported, auto save
    // reported.
    ScopedWarningCapture capture;
    ASSERT_TRUE(save().auto_save_current_slot());
    EXPECT_EQ(capture.notes(), (std::vector<std::string>{
                                   "[存档] 自动存档开始（当前槽位: 0）",
                                   "[存档] 保存槽位 0 成功，total_months=25",
                                   "存档保存成功",
                                   "[存档] 自动存档成功 —— 年份:3 年, total_months:25, last_play_time:1800000777",
                               }));
    EXPECT_EQ(ToolUtils::get_dict_int(file_doc(kSlot0), "last_play_time"), 1800000777);
}

// ---- Handing a save out -------------------------------------------------------------

TEST_F(SaveTest, SectionsOfTheWrongKindLeaveTheirServicesAlone) {
    Services& s = game();
    s.ResourceManager->add_ling_shi(11);
    s.DiscipleManager->add_disciple(s.DiscipleManager->create_disciple());
    s.GameTimeManager->total_months = 8;
    s.SectManager->sect_name = "旧宗门";
    // Each section present has a wrong kind, such as an object for the roster or an array for the
    // time, and the volume stands in a place where only per-save settings are looked up.
    save().raw_save_data = {{"time", Variant::array()},     {"resources", Variant::array({1, 2})},
                            {"disciples", {{"0", 1}}},      {"skills", "x"},
                            {"buildings", 3},               {"sect", Variant::array()},
                            {"tasks", Variant::array()},    {"settings", {{"music_volume", 1.0}}}};
    ScopedWarningCapture capture;
    // Handing out by itself leaves a service alone when its section is unusable. The return to
    // new-game values, which a slot load needs, is checked in a later test.
    save().distribute_data();
    EXPECT_EQ(s.ResourceManager->get_ling_shi(), 1011);
    EXPECT_EQ(s.DiscipleManager->get_disciple_count(), 1);
    EXPECT_EQ(s.GameTimeManager->total_months, 8);
    // An unreadable sect is no sect: it starts afresh.
    EXPECT_EQ(s.SectManager->sect_name, "青云宗");
    EXPECT_DOUBLE_EQ(save().get_setting("music_volume").get<double>(), 80.0);
}

TEST_F(SaveTest, ARawSaveThatIsNoObjectIsHandledAsAnEmptySave) {
    // The document is an array, which has no keys. Handing it out must simply find no sections,
    // and storing a setting must turn it into an object first, or the value could not be read
    // back.
    save().raw_save_data = Variant::array({1});
    save().distribute_data();
    save().set_setting("game_speed", 2.0);
    EXPECT_DOUBLE_EQ(save().get_setting("game_speed").get<double>(), 2.0);
    EXPECT_TRUE(save().save_game());
}

// The save writes the roster record by record and the load writes the copy
// from the text it read; both must still be the text of the whole document.
TEST_F(SaveTest, TheTextsWrittenAreTheTextsOfTheWholeDocuments) {
    Services& s = game();
    ASSERT_TRUE(save().create_new_save(0));
    // Several records are needed to show the separators between them, since the roster is written
    // one record at a time. The skill with a real number and the name with a quote, a backslash
    // and a line break test the formatting and the escapes.
    for (int i = 0; i < 4; ++i) s.DiscipleManager->add_disciple(s.DiscipleManager->create_disciple());
    s.DiscipleManager->disciples[1]->learned_skills = entries_of(SkillKind::master, Variant::array({{{"id", "skill_fan_jin"}, {"layer", 2}, {"exp", 3.5}}}));
    s.SectManager->sect_name = "名\"宗\\门\n";
    s.GameTimeManager->total_months = 27;
    ASSERT_TRUE(save().save_game());

    // Integers kept as integers: the document exactly as written.
    const std::string& text = files().files[kSlot0];
    // Parsed with the library's own parser, because parse_json_text() does not keep integers as
    // integers and the dump would then not match the text. Indent -1 gives compact output, and the
    // false argument leaves Chinese characters unescaped.
    const Variant doc = Variant::parse(text);
    EXPECT_EQ(doc.dump(-1, ' ', false, Variant::error_handler_t::replace), text);
    EXPECT_EQ(files().files[kCopy], text);
    EXPECT_EQ(doc["disciples"], s.DiscipleManager->get_save_data());
    EXPECT_EQ(doc["resources"], s.ResourceManager->get_save_data());
    EXPECT_EQ(doc["sect"], s.SectManager->save_to_dict());
    EXPECT_EQ(doc["tasks"], s.TaskHallManager->get_save_data());

    ASSERT_TRUE(save().load_slot_save(0));
    // The load writes the copy from the text it has read, with the new stamps worked in. Dumping
    // the raw document independently shows that this shortcut gives the same bytes.
    EXPECT_EQ(files().files[kCopy], to_json_text(save().raw_save_data));
    EXPECT_EQ(save().raw_save_data["disciples"].size(), 4u);

    // A slot written without the load's stamps gets them added at its end.
    Variant bare = parse_json_text(text).value();
    bare.erase("last_play_time");
    bare.erase("play_duration");
    put(kSlot1, bare);
    ASSERT_TRUE(save().load_slot_save(1));
    EXPECT_EQ(files().files[kCopy], to_json_text(save().raw_save_data));
    // With no count in the slot the load starts from 0 and adds one.
    EXPECT_EQ(ToolUtils::get_dict_int(file_doc(kCopy), "play_duration"), 1);
}

// The readers' events may reach handlers that change the raw save while it is
// handed out: a section must not move under its reader, and the change stays.
TEST_F(SaveTest, ASettingChangedWhileASaveIsHandedOutStaysAndTheSectionsWithIt) {
    Services& s = game();
    ASSERT_TRUE(save().create_new_save(0));
    for (int i = 0; i < 3; ++i) s.DiscipleManager->add_disciple(s.DiscipleManager->create_disciple());
    ASSERT_TRUE(save().save_game());
    Variant doc = file_doc(kSlot0);
    // Without a settings section the handler's change has to add a member to the raw document
    // instead of overwriting one. That makes the document grow in the middle of the handing out,
    // which is the hard case.
    doc.erase("settings");
    put(kSlot0, doc);

    bool changed = false;
    ScopedConnection conn = s.ResourceManager->resource_changed.connect([&](std::int64_t, std::int64_t) {
        // The resources may change more than once during the load, but one change of setting is
        // enough. The flag is set before set_setting() so that a nested event cannot start a
        // second one.
        if (changed) return;
        changed = true;
        save().set_setting("game_speed", 3.0);
    });
    ASSERT_TRUE(save().load_slot_save(0));
    // Without this the test could pass even if the handler had never run during the load.
    ASSERT_TRUE(changed);
    EXPECT_EQ(s.DiscipleManager->get_disciple_count(), 3);
    EXPECT_EQ(save().raw_save_data["disciples"].size(), 3u);
    EXPECT_DOUBLE_EQ(save().get_setting("game_speed").get<double>(), 3.0);
    // The copy holds the raw save as it is after the change.
    EXPECT_EQ(files().files[kCopy], to_json_text(save().raw_save_data));
    EXPECT_DOUBLE_EQ(file_doc(kCopy)["settings"]["game_speed"].get<double>(), 3.0);
}

// A loaded slot replaces the whole game: a section it lacks, or holds in the
// wrong kind, starts as in a new game instead of keeping the game played
// before.
TEST_F(SaveTest, ALoadedSlotStartsASectionItLacksAsInANewGame) {
    Services& s = game();
    ASSERT_TRUE(save().create_new_save(0));
    ASSERT_TRUE(save().save_game());
    // Taken from a game that has just been created and saved, so it holds every section, the sect
    // included, with starting values. Whichever section a case damages, the same new-game values
    // are therefore expected in all five managers.
    const Variant saved = file_doc(kSlot0);

    struct Case {
        const char* key;
        Variant value;  // null: the key is missing
    };
    const std::vector<Case> cases = {
        {"time", Variant()},          {"resources", Variant::array()}, {"buildings", Variant()},
        {"disciples", Variant::object()}, {"skills", 5},               {"martial_skills", Variant()},
        {"tasks", Variant::array()},  {"sect", Variant::array()},      {"sutra", "x"},
        {"mine", Variant()},          {"field", Variant::array()},     {"alchemy", Variant()},
        {"sect", Variant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The game played before the load.
        s.GameTimeManager->total_months = 77;
        s.ResourceManager->add_ling_shi(4321);
        s.BuildingManager->buildings[0] = 5;
        s.DiscipleManager->add_disciple(s.DiscipleManager->create_disciple());
        s.SectManager->sect_name = "旧宗门";

        Variant doc = saved;
        // A game that was loaded once: no new game's slot.
        doc["play_duration"] = 1;
        // A null value stands for a missing key, since a key that is there with null would be
        // another case. Any other value replaces the section with one of the wrong kind.
        if (c.value.is_null()) {
            doc.erase(c.key);
        } else {
            doc[c.key] = c.value;
        }
        put(kSlot1, doc);
        ScopedWarningCapture capture;
        ASSERT_TRUE(save().load_slot_save(1));
        EXPECT_TRUE(capture.contains(fmt::sprintf("[读档] 存档的 %s 部分缺失或类型不符，已按新游戏读取", c.key)));
        EXPECT_EQ(s.GameTimeManager->total_months, 0);
        EXPECT_EQ(s.ResourceManager->get_ling_shi(), 1000);
        EXPECT_EQ(s.BuildingManager->get_building_level(0), 1);
        EXPECT_EQ(s.DiscipleManager->get_disciple_count(), 0);
        EXPECT_EQ(s.SectManager->sect_name, "青云宗");
    }

    // A new game's slot has no sect yet: that is no damage.
    ASSERT_TRUE(save().create_new_save(2));
    ScopedWarningCapture capture;
    ASSERT_TRUE(save().load_slot_save(2));
    EXPECT_TRUE(capture.warnings().empty());
}

// A damaged file nested deeper than any save can be is refused as text that
// does not parse, before anything walks it.
TEST_F(SaveTest, ASaveNestedDeeperThanAnyGameIsRefused) {
    // The brackets balance, so the text is well-formed JSON and only its depth of more than
    // 100,000 levels can be the reason to refuse it. A reader that recursed once per level could
    // run out of stack.
    const std::string deep = "{\"time\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    files().files[kCopy] = deep;
    files().files[kSlot1] = deep;
    ScopedWarningCapture capture;
    // The services start with this call, so the deep copy is read twice, once by start-up and once
    // by load_game(). Neither may fail in any way other than by the warning.
    EXPECT_FALSE(save().load_game());
    EXPECT_TRUE(capture.contains("[读档] 解析存档数据失败，使用默认数据"));
    EXPECT_FALSE(save().get_slot_meta(1)["has_save"].get<bool>());
    EXPECT_FALSE(save().load_slot_save(1));
    EXPECT_TRUE(capture.contains("[存档] 解析槽位 1 存档数据失败"));
}

// Counters read from a save are held within ranges their sums cannot leave.
TEST_F(SaveTest, CountersReadFromASaveStayInTheirRanges) {
    Services& s = game();
    ASSERT_TRUE(save().create_new_save(0));
    for (int i = 0; i < 4; ++i) s.DiscipleManager->add_disciple(s.DiscipleManager->create_disciple());
    ASSERT_TRUE(save().save_game());
    Variant doc = file_doc(kSlot0);
    // Reals as found in a save, with the counter expected from them. 9223372036854775808 is two to
    // the power of 63, one more than a signed 64-bit integer can hold, so it has to be limited
    // before it is converted. Negative values become 0 and normal ones pass unchanged.
    const std::vector<std::pair<double, std::int64_t>> cases = {
        {1e300, GameData::MAX_CONTRIBUTION},
        {9223372036854775808.0, GameData::MAX_CONTRIBUTION},
        {-50.0, 0},
        {123.0, 123},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) doc["disciples"][i]["contribution"] = cases[i].first;
    // A negative count is raised to 0 before the load adds one, so 1 is expected below. Adding to
    // the raw value would give -6.
    doc["play_duration"] = -7.0;
    put(kSlot0, doc);

    ASSERT_TRUE(save().load_slot_save(0));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(s.DiscipleManager->disciples[i]->contribution, cases[i].second) << cases[i].first;
    }
    EXPECT_EQ(ToolUtils::get_dict_int(save().raw_save_data, "play_duration"), 1);
}

// A settlement left open between frames is finished before the save service
// touches the game: its closing notice comes before anything is read or
// replaced.
TEST_F(SaveTest, AnOpenSettlementEndsBeforeASaveOrALoad) {
    Services& s = game();
    for (int i = 0; i < 3; ++i) s.DiscipleManager->add_disciple(s.DiscipleManager->create_disciple());
    // Gives the later load a slot to read. It does not make slot 0 the current one, so the save
    // below goes to the copy alone.
    ASSERT_TRUE(save().save_to_slot(0));

    std::vector<std::string> order;
    ScopedConnection settled =
        s.MainViewModel->settlement_active_changed.connect([&](bool active) { order.push_back(active ? "open" : "closed"); });
    ScopedConnection resources =
        s.ResourceManager->resource_changed.connect([&](std::int64_t, std::int64_t) { order.push_back("resources"); });

    // With 100 ms passing at every reading the settlement uses up its frame budget and stays open
    // after the first call. The ticks then stand still, so the rest can run to its end in one go.
    // Clearing the list drops the opening notice and whatever was reported before the save or
    // load.
    auto open_settlement = [&] {
        ticks.step = 100;
        s.MainViewModel->start_settlement(s.GameTimeManager->total_months + 1, 1.0);
        ticks.step = 0;
        ASSERT_TRUE(s.MainViewModel->is_settling());
        order.clear();
    };

    open_settlement();
    ASSERT_TRUE(save().save_game());
    EXPECT_FALSE(s.MainViewModel->is_settling());
    ASSERT_FALSE(order.empty());
    // Nothing may be reported after the closing notice: the save works on a game whose settlement
    // is over and changes no resources itself.
    EXPECT_EQ(order.back(), "closed");

    open_settlement();
    ASSERT_TRUE(save().load_slot_save(0));
    EXPECT_FALSE(s.MainViewModel->is_settling());
    // The settlement can change resources as well, so a resource event counts as the restoring
    // only if it comes after the closing notice. If there is no such notice, the second search
    // runs over an empty range and both checks fail.
    auto closed = std::find(order.begin(), order.end(), "closed");
    auto restored = std::find(closed, order.end(), "resources");
    EXPECT_NE(closed, order.end());
    EXPECT_NE(restored, order.end());
}

}  // namespace

// ---- Damaged saves -------------------------------------------------------------

namespace {

// The first residence record of that type in a sect section.
Variant& residence_of_type(Variant& sect, const char* type) {
    // Returns a reference into the given section, so callers can change the record in place. The
    // section must outlive the result, which is why callers keep save_to_dict() in a variable
    // first.
    for (Variant& rec : sect["residence_list"]) {
        if (rec["type"] == type) return rec;
    }
    // Handed out when no record matches, since the function has to return a reference to
    // something. It is one object shared by all such calls.
    static Variant none;
    return none;
}

// A document without its stamps, for comparing two saves of one game.
Variant without_stamps(Variant doc) {
    // Taken by value, so the caller's document keeps its stamps. These four members depend on the
    // clock or on the number of loads and would make two saves of the same game differ.
    for (const char* key : {"last_play_time", "play_duration", "create_time"}) doc.erase(key);
    doc["time"].erase("last_save_time");
    return doc;
}

}  // namespace

TEST_F(SaveTest, ADamagedSlotLoadsWithAWarningKeepsItsOriginalAndSavesStably) {
    Services& s = game();
    ASSERT_TRUE(save().create_new_save(0));
    auto disciple = s.DiscipleManager->create_disciple();
    s.DiscipleManager->add_disciple(disciple);
    const std::int64_t id = disciple->id;
    s.SectManager->sect_name = "玄天宗";
    s.GameTimeManager->total_months = 30;
    ASSERT_TRUE(save().save_game());
    const Variant saved = file_doc(kSlot0);
    const std::string whole = to_json_text(saved);
    // A residence names its owner by the id as text, while its follow list holds ids as numbers.
    // The case with two homes needs the same id in both forms.
    const std::string holder = std::to_string(id);

    struct Case {
        // `warning` is only the opening part of the expected message. `check` runs twice, on the
        // mended game and again after that game has been saved and loaded, so it must hold for
        // both.
        const char* name;
        std::string text;
        const char* warning;
        std::function<void(Services&)> check;
    };
    // Each edit works on a fresh copy of the sound document, so the cases do not add up. Edits
    // made this way cannot repeat a key; those cases are built from the text itself.
    auto edited = [&](const std::function<void(Variant&)>& edit) {
        Variant doc = saved;
        edit(doc);
        return to_json_text(doc);
    };
    // A second member of that key appended at the end of the document.
    auto repeated = [&](const char* member) { return whole.substr(0, whole.size() - 1) + "," + member + "}"; };
    // With a repeated key the last value counts. An empty roster appended at the end leaves no
    // disciples. In the resources case the offset of 13 is the length of the quoted name, the
    // colon and the opening brace, so the 7 goes in front of the original value, and 1000 remains.
    // Month counts below zero become 0.
    const std::vector<Case> cases = {
        {"no sect", edited([](Variant& d) { d.erase("sect"); }), "[读档] 存档的 sect 部分缺失或类型不符",
         [](Services& g) { EXPECT_EQ(g.SectManager->sect_name, "青云宗"); }},
        {"months -5", edited([](Variant& d) { d["time"]["total_months"] = -5; }), "[读档] 游戏月数超出范围",
         [](Services& g) { EXPECT_EQ(g.GameTimeManager->total_months, 0); }},
        {"months -1e300", edited([](Variant& d) { d["time"]["total_months"] = -1e300; }), "[读档] 游戏月数超出范围",
         [](Services& g) { EXPECT_EQ(g.GameTimeManager->total_months, 0); }},
        {"disciples twice, the last empty", repeated(R"("disciples":[])"), "[读档] 存档的 disciples 部分有重复的键",
         [](Services& g) { EXPECT_EQ(g.DiscipleManager->get_disciple_count(), 0); }},
        {"a key twice in a section", whole.substr(0, whole.find(R"("resources":{)") + 13) + R"("ling_shi":7,)" +
                                          whole.substr(whole.find(R"("resources":{)") + 13),
         "[读档] 存档的 resources 部分有重复的键",
         [](Services& g) { EXPECT_EQ(g.ResourceManager->get_ling_shi(), 1000); }},
        {"more studies than places", edited([](Variant& d) {
             // One learned skill and three studies make four, but the disciple has three places.
             // The learned skill and the first two studies stay, and the last study is dropped.
             Variant& rec = d["disciples"][0];
             rec["learned_skills"] = Variant::array({Variant{{"id", "skill_fan_jin"}, {"layer", 1}, {"exp", 0.0}}});
             rec["studying_master"] = {{"skill_ling_jin", 1}, {"skill_ling_mu", 2}, {"skill_ling_shui", 3}};
         }),
         "[读档] 弟子参悟超出上限",
         [id](Services& g) {
             const auto d = g.DiscipleManager->get_disciple(id);
             ASSERT_TRUE(d);
             EXPECT_EQ(d->learned_skills.size() + d->studying_master.size(), 3u);
             EXPECT_FALSE(d->studying_master.contains("skill_ling_shui"));
         }},
        {"owner of a yard and follower of a cave", edited([&](Variant& d) {
             // The same disciple owns one residence and follows in another. The ownership wins and
             // the follower entry is removed.
             residence_of_type(d["sect"], "inner_yard")["owner_uid"] = holder;
             residence_of_type(d["sect"], "cave")["follow_list"] = Variant::array({id});
         }),
         "[读档] 弟子同时住在多处居所",
         [&](Services& g) {
             Variant doc = g.SectManager->save_to_dict();
             EXPECT_EQ(residence_of_type(doc, "inner_yard")["owner_uid"], holder);
             EXPECT_EQ(residence_of_type(doc, "cave")["follow_list"], Variant::array());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string copy = std::string(kSlot1) + ".damaged";
        // A copy left by the previous case would send this one's copy to a numbered name, and the
        // check for the plain name would then read the wrong text.
        files().files.erase(copy);
        files().files[kSlot1] = c.text;
        {
            ScopedWarningCapture capture;
            ASSERT_TRUE(save().load_slot_save(1));
            EXPECT_TRUE(capture.contains(c.warning));
        }
        c.check(s);
        // Tells the rest of the game that the loaded game is not the whole of what the slot held.
        // It is cleared again below by the load of the mended slot.
        EXPECT_TRUE(save().last_load_partial);
        ASSERT_TRUE(files().files.count(copy));
        // The copy must match the damaged text byte for byte, repeated keys included. A document
        // that had been parsed and written again would already have lost them.
        EXPECT_EQ(files().files[copy], c.text);

        // The save writes the mended game and leaves the original alone; the
        // mended game loads clean and saves the same again.
        ASSERT_TRUE(save().save_game());
        const Variant first = file_doc(kSlot1);
        EXPECT_EQ(files().files[copy], c.text);
        {
            ScopedWarningCapture capture;
            ASSERT_TRUE(save().load_slot_save(1));
            // The streamed part is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(capture.warnings().empty()) << capture.warnings().front();
        }
        EXPECT_FALSE(save().last_load_partial);
        c.check(s);
        ASSERT_TRUE(save().save_game());
        // The load in between has raised play_duration from 1 to 2, so the stamps are left out.
        // Everything else must be equal, or each round of loading and saving would change the game
        // a little.
        EXPECT_EQ(without_stamps(file_doc(kSlot1)), without_stamps(first));
    }
}

TEST_F(SaveTest, ADamagedOriginalIsKeptOnceAndNeverWrittenOver) {
    game();
    ASSERT_TRUE(save().create_new_save(0));
    ASSERT_TRUE(save().save_game());
    Variant doc = file_doc(kSlot0);
    doc["time"]["total_months"] = -1;
    // The month counts -1, -2 and -3 are all mended in the same way but give three different
    // texts, and the text decides whether a new copy is needed.
    const std::string first = to_json_text(doc);
    doc["time"]["total_months"] = -2;
    const std::string second = to_json_text(doc);
    const std::string copy = std::string(kSlot0) + ".damaged";
    ScopedWarningCapture quiet;

    files().files[kSlot0] = first;
    ASSERT_TRUE(save().load_slot_save(0));
    const int writes = files().write_count();
    // The same damaged text again: nothing more is written beside the slot
    // than the copy of the last saved game.
    files().files[kSlot0] = first;
    ASSERT_TRUE(save().load_slot_save(0));
    // The one extra write is the common copy, which each load refreshes. The damaged text already
    // lies beside the slot and is recognised, so loading the same file repeatedly does not pile up
    // copies.
    EXPECT_EQ(files().write_count(), writes + 1);
    // Another damaged text goes beside the first copy, not over it.
    files().files[kSlot0] = second;
    ASSERT_TRUE(save().load_slot_save(0));
    EXPECT_EQ(files().files[copy], first);
    // A different text gets the next free number after the plain name, and the earlier copy keeps
    // its content.
    EXPECT_EQ(files().files[copy + ".2"], second);

    // When no copy can be written the damaged slot is not loaded, so that
    // nothing can save the reduced game over it.
    doc["time"]["total_months"] = -3;
    const std::string third = to_json_text(doc);
    files().files[kSlot0] = third;
    // Only the writes fail; the slot can still be read and mended. The refusal therefore comes
    // from the missing copy and not from the damage, which was accepted twice above.
    files().set_fail_all_writes(true);
    EXPECT_FALSE(save().load_slot_save(0));
    files().set_fail_all_writes(false);
    // No slot stays in play after the refusal, so a later save cannot reach slot 0, and the
    // damaged text there is still the only original.
    EXPECT_EQ(save().current_slot_index, -1);
    EXPECT_FALSE(save().last_load_partial);
    EXPECT_EQ(files().files[kSlot0], third);
    EXPECT_FALSE(files().files.count(copy + ".3"));

    // A sound slot keeps no copy, and a new game is no damage.
    files().files.clear();
    ASSERT_TRUE(save().create_new_save(1));
    ASSERT_TRUE(save().load_slot_save(1));
    EXPECT_FALSE(save().last_load_partial);
    ASSERT_TRUE(save().save_game());
    ASSERT_TRUE(save().load_slot_save(1));
    EXPECT_FALSE(save().last_load_partial);
    EXPECT_FALSE(files().files.count(std::string(kSlot1) + ".damaged"));
}

TEST_F(SaveTest, APlaceHeldByADiscipleWhoLeftStaysHeldEverywhere) {
    Services& s = game();
    ASSERT_TRUE(save().create_new_save(0));
    ASSERT_TRUE(save().save_game());
    Variant doc = file_doc(kSlot0);
    doc["play_duration"] = 1;
    // No disciple with the id 9999 is on the roster. One who was there would lose the second home,
    // as in the damaged slots above; for one who has left, both entries stay and no warning is
    // given.
    residence_of_type(doc["sect"], "inner_yard")["owner_uid"] = "9999";
    residence_of_type(doc["sect"], "cave")["follow_list"] = Variant::array({9999});
    put(kSlot0, doc);
    ScopedWarningCapture capture;
    ASSERT_TRUE(save().load_slot_save(0));
    EXPECT_FALSE(capture.contains("[读档] 弟子同时住在多处居所"));
    // Read back through save_to_dict(), so the check covers what SectManager really holds and
    // would write next, not the document that was put in the slot.
    Variant sect = s.SectManager->save_to_dict();
    EXPECT_EQ(residence_of_type(sect, "inner_yard")["owner_uid"], "9999");
    EXPECT_EQ(residence_of_type(sect, "cave")["follow_list"], Variant::array({9999}));
}
