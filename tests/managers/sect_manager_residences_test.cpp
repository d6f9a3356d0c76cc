/*
 * Checks how the sect manager keeps its residences: the default set, costs, building, upgrading,
 * removing, renaming, and the trip through a save. The tests run against real services on a fake
 * platform, so the clock that goes into the uids is under their control. A typical test fills the
 * purse, calls one operation by uid, then looks at the result record, the residence list, the
 * remaining stock, the queued log lines and the number of change signals. Refusals return a record
 * with a reason, and the tests also check that refused operations leave stock and signal count
 * alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/json_text.h"
#include "common/platform_fakes.h"
#include "common/warning.h"
#include "data/palette.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "managers/sect_manager.h"
#include "services.h"

namespace {

namespace UI = UiStyleManager;

// Starts the services afresh for each test. The platform is declared before the services that are
// built from it, and the connection comes last, so it is destroyed first, while the counter and
// the signal's owner still exist.
struct ResidenceTest : ::testing::Test {
    ResidenceTest() {
        services.start_all();
        // Connected after start_all, so the count begins at zero for the test and whatever happens
        // during start-up is not in it.
        changes = sect().sect_data_changed.connect([this] { ++change_count; });
    }

    SectManagerBase& sect() { return *services.SectManager; }
    ResourceManagerBase& res() { return *services.ResourceManager; }

    // Exactly this much in the purse and the warehouse.
    void hold(std::int64_t stones, std::vector<std::pair<std::string, std::int64_t>> items = {}) {
        // Stones are overwritten.
        res().ling_shi = stones;
        // Items are added to what the warehouse already has. A later hold(45000) therefore changes
        // the stones and keeps a marrow added by an earlier call.
        for (const auto& [id, n] : items) res().add_item(id, n);
    }

    // The uid of the first record of that kind.
    std::string uid_of(std::string_view type) const {
        for (const Variant& r : services.SectManager->residence_list) {
            if (r["type"] == type) return r["uid"].get<std::string>();
        }
        // With no record of that kind the result is empty, and an empty uid finds no record.
        return {};
    }

    // Dereferences the lookup without a check, so the kind must be present in the list. Writes
    // through the reference change the sect's own record, which lets tests set up holders and
    // levels directly. The lookup is repeated on each call, so call it again after records were
    // added or removed.
    Variant& live(std::string_view type) { return *sect().get_residence_live_by_uid(uid_of(type)); }

    std::vector<std::string> types() const {
        std::vector<std::string> out;
        // A record without a type shows up as an empty string instead of stopping the test.
        for (const Variant& r : services.SectManager->residence_list) out.push_back(r.value("type", ""));
        return out;
    }

    // The log lines queued so far: text and colour.
    std::vector<std::pair<std::string, Color>> log_lines() const {
        std::vector<std::pair<std::string, Color>> out;
        for (const Variant& e : services.LogManager->queued_entries()) {
            // The colour is worked out by the log manager from the entry, so tests compare colours
            // and not the way an entry stores them.
            out.emplace_back(e["text"].get<std::string>(), LogManagerBase::entry_color(e));
        }
        return out;
    }

    // Compares the exact reason, because several checks can refuse the same call and the text
    // tells which one did.
    void expect_refused(const Variant& result, const std::string& reason) {
        EXPECT_FALSE(result["ok"].get<bool>());
        EXPECT_EQ(result["reason"], reason);
    }

    FakePlatform fake;
    Services services{fake.platform()};
    int change_count = 0;
    ScopedConnection changes;
};

// Mirrors the uid format: wall clock, then a running counter. At clock 100 the second record is
// "res_100_2".
std::string uid_text(std::int64_t now, std::int64_t seed) {
    return "res_" + std::to_string(now) + "_" + std::to_string(seed);
}

// ---------------------------------------------------------------------------
// Default set and queries
// ---------------------------------------------------------------------------

TEST_F(ResidenceTest, StartsWithTheDefaultSet) {
    // The order matters as well as the content: other tests reach the yard as index 3 and the cave
    // as index 4.
    EXPECT_EQ(types(), (std::vector<std::string>{"bare_house", "outer_dorm", "outer_dorm", "inner_yard", "cave"}));
    const std::int64_t now = fake.wall_clock.now;
    const Variant& list = sect().residence_list;
    // The counter starts at 1, so the record at index i carries seed i + 1 and the set uses up 1
    // to 5.
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]["uid"], uid_text(now, i + 1));
    // Comparing the whole record also proves that it has no further keys, for example no
    // owner_uid, which belongs to the inner yard.
    EXPECT_EQ(list[4], Variant({{"uid", uid_text(now, 5)},
                                {"type", "cave"},
                                {"level", 1},
                                {"max_level", 10},
                                {"custom_name", ""},
                                {"master_uid", ""},
                                {"follow_list", Variant::array()}}));
    EXPECT_EQ(list[3]["owner_uid"], "");
    EXPECT_EQ(list[1]["max_level"], 1);
    EXPECT_FALSE(list[1].contains("owner_uid"));
    // Two dormitories with room for ten give the 20. The yard and the cave count one each,
    // whatever the number of followers a cave can take.
    EXPECT_EQ(sect().get_all_residence_capacity(),
              Variant({{"bare", 9999}, {"outer", 20}, {"inner", 1}, {"cave", 1}}));
}

TEST_F(ResidenceTest, AllResidencesAreCopies) {
    Variant all = sect().get_all_residences();
    all[0]["type"] = "cave";
    EXPECT_EQ(sect().residence_list[0]["type"], "bare_house");
    // The live record is the sect's own.
    live("cave")["custom_name"] = "青云洞";
    EXPECT_EQ(sect().get_all_residences()[4]["custom_name"], "青云洞");
    EXPECT_EQ(sect().get_residence_live_by_uid("res_missing"), nullptr);
    // Disciples without a residence name the empty uid; it must find nothing.
    EXPECT_EQ(sect().get_residence_live_by_uid(""), nullptr);
}

TEST_F(ResidenceTest, DisplayNamesAndSpiritRates) {
    struct Case {
        Variant rec;
        std::string name;
        double rate;
    };
    // A missing level counts as 1. A cave's rate is 2.0 plus 0.1 for each level above the first,
    // so level 3 gives 2.2 and level 10 gives 2.9. The level 3.0 must print as "3", since levels
    // may arrive as reals. An unknown or missing type gets a fallback name and the neutral rate.
    const std::vector<Case> cases{
        {{{"type", "bare_house"}}, "百工通舍", 1.0},
        {{{"type", "outer_dorm"}}, "青衫寮舍", 1.2},
        {{{"type", "inner_yard"}}, "静修独院", 1.5},
        {{{"type", "cave"}}, "洞天洞府 Lv.1", 2.0},
        {{{"type", "cave"}, {"level", 10}}, "洞天洞府 Lv.10", 2.9},
        {{{"type", "cave"}, {"level", 3.0}, {"custom_name", "紫霄"}}, "紫霄 Lv.3", 2.2},
        {{{"type", "palace"}, {"level", 5}}, "未知居所", 1.0},
        {Variant::object(), "未知居所", 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sect().get_residence_display_name(c.rec), c.name) << c.rec.dump();
        // Compared with a tolerance because tenths such as 2.2 have no exact binary form.
        EXPECT_NEAR(sect().get_residence_spirit_rate(c.rec), c.rate, 1e-9) << c.rec.dump();
    }
}

TEST_F(ResidenceTest, CaveFollowerCapacityByLevel) {
    // The values follow 2 + 6 * level / max_level, rounded down. Level 3 of 10 gives 3.8, so 3;
    // level 8 gives 6.8, so 6; level 10 reaches 8.
    const std::vector<int> expected{2, 3, 3, 4, 5, 5, 6, 6, 7, 8};
    for (int level = 1; level <= 10; ++level) {
        EXPECT_EQ(sect().get_cave_follow_capacity({{"type", "cave"}, {"level", level}, {"max_level", 10}}),
                  expected[static_cast<std::size_t>(level - 1)])
            << level;
    }
    // A missing max level is the cave's top; one below 1 counts as 1.
    EXPECT_EQ(sect().get_cave_follow_capacity({{"level", 5}}), 5);
    // With the max level raised to 1, level 1 is already the top: 2 + 6 * 1 / 1 = 8. Without that
    // floor the formula would divide by zero.
    EXPECT_EQ(sect().get_cave_follow_capacity({{"level", 1}, {"max_level", 0}}), 8);
}

TEST_F(ResidenceTest, OccupantsNameTheHolder) {
    auto d = std::make_shared<DiscipleData>(&services, 7, "萧尘", std::vector<int>{0}, std::vector<TalentEntry>{}, "",
                                            0, "male");
    // The roster id is the number 7 while residences store the holder as the text "7", so the name
    // lookup has to bridge the two.
    ASSERT_TRUE(services.DiscipleManager->add_disciple(d));

    Variant& cave = live("cave");
    cave["master_uid"] = "7";
    // Neither follower is in the roster; the count is the length of the list.
    cave["follow_list"] = Variant::array({3, 4});
    cave["level"] = 5;
    EXPECT_EQ(sect().get_residence_occupants(cave), Variant({{"master_uid", "7"},
                                                             {"master_name", "萧尘"},
                                                             {"follow_count", 2},
                                                             {"follow_cap", 5},
                                                             {"occupied", true}}));
    // A holder who left the roster still holds the yard.
    Variant& yard = live("inner_yard");
    yard["owner_uid"] = "42";
    const Variant yard_occ = sect().get_residence_occupants(yard);
    // The fallback name is put together from the stored uid, so the yard still shows as taken by
    // someone.
    EXPECT_EQ(yard_occ["master_name"], "弟子42");
    // A yard has no followers, hence a capacity of 0 and not the cave's lowest value of 2.
    EXPECT_EQ(yard_occ["follow_cap"], 0);
    EXPECT_TRUE(yard_occ["occupied"].get<bool>());

    EXPECT_EQ(sect().get_residence_occupants(live("bare_house")), Variant({{"master_uid", ""},
                                                                           {"master_name", ""},
                                                                           {"follow_count", 0},
                                                                           {"follow_cap", 0},
                                                                           {"occupied", false}}));
}

// ---------------------------------------------------------------------------
// Costs
// ---------------------------------------------------------------------------

TEST_F(ResidenceTest, CostsAndCostTexts) {
    EXPECT_EQ(sect().get_build_cost_info("bare_house"), Variant({{"stone", 0}}));
    EXPECT_EQ(sect().get_build_cost_info("outer_dorm"), Variant({{"stone", 500}, {"vein_low", 1}}));
    EXPECT_EQ(sect().get_build_cost_info("inner_yard"), Variant({{"stone", 2000}, {"vein_mid", 1}}));
    // An unknown type costs the same as the free bare house. The price therefore cannot tell the
    // two apart, and building needs its own check of the type.
    EXPECT_EQ(sect().get_build_cost_info("palace"), Variant({{"stone", 0}}));
    EXPECT_EQ(sect().get_build_cost_text("cave"), "灵石 8000 / 高阶灵脉 1");
    EXPECT_EQ(sect().get_build_cost_text("bare_house"), "无消耗");

    struct Case {
        Variant rec;
        std::string text;
    };
    // The bare house has its own wording, even though it stands at its max level just like the
    // dormitory. A cave costs 5000 stones times its current level, so level 9 asks for 45000,
    // while the marrow stays at 1. A missing level reads as 1 and a missing max level as 10.
    const std::vector<Case> cases{
        {{{"type", "bare_house"}, {"level", 1}, {"max_level", 1}}, "无需升级"},
        {{{"type", "outer_dorm"}, {"level", 1}, {"max_level", 1}}, "已达最高等级"},
        {{{"type", "inner_yard"}, {"level", 1}, {"max_level", 1}}, "已达最高等级"},
        {{{"type", "cave"}, {"level", 1}, {"max_level", 10}}, "灵石 5000 / 混元灵髓 1"},
        {{{"type", "cave"}, {"level", 9}, {"max_level", 10}}, "灵石 45000 / 混元灵髓 1"},
        {{{"type", "cave"}, {"level", 10}, {"max_level", 10}}, "已达最高等级"},
        {{{"type", "cave"}, {"level", 10}}, "已达最高等级"},
        {{{"type", "cave"}}, "灵石 5000 / 混元灵髓 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(sect().get_upgrade_cost_text(c.rec), c.text) << c.rec.dump();
    // For a kind without upgrades the cost info is zero stones, the same shape as a free build, so
    // callers can read "stone" without checking for it.
    EXPECT_EQ(sect().get_upgrade_cost_info({{"type", "outer_dorm"}}), Variant({{"stone", 0}}));
}

TEST_F(ResidenceTest, AffordingNeedsEveryPart) {
    hold(600, {{"vein_low", 1}});
    EXPECT_TRUE(sect().can_afford(sect().get_build_cost_info("outer_dorm")));
    // Fails on both parts: 2000 stones against 600, and no vein_mid in stock.
    EXPECT_FALSE(sect().can_afford(sect().get_build_cost_info("inner_yard")));
    // One stone above the purse is already too much, while the purse's exact content would do.
    EXPECT_FALSE(sect().can_afford({{"stone", 601}}));
    // Asks for two veins with one in stock; the zero stone part must not make the whole cost pass.
    EXPECT_FALSE(sect().can_afford({{"stone", 0}, {"vein_low", 2}}));
    EXPECT_TRUE(sect().can_afford(Variant::object()));
    // Items that are not held are listed with 0 and not left out.
    EXPECT_EQ(sect().get_resource_status(), Variant({{"stone", 600},
                                                     {"vein_low", 1},
                                                     {"vein_mid", 0},
                                                     {"vein_high", 0},
                                                     {"spirit_marrow_primal", 0}}));
}

// ---------------------------------------------------------------------------
// Build
// ---------------------------------------------------------------------------

TEST_F(ResidenceTest, RefusedBuildTakesNothing) {
    // Enough stones but no vein. The next call turns it round, with the vein in stock and one
    // stone short, so each part is seen to block the build by itself.
    hold(500);
    expect_refused(sect().build_residence("outer_dorm"), "建造资源不足");
    hold(499, {{"vein_low", 1}});
    expect_refused(sect().build_residence("outer_dorm"), "建造资源不足");
    // The cost of this type is zero, so a purse check alone would let it through.
    expect_refused(sect().build_residence("palace"), "未知居所类型");
    // Both parts are still there, which shows that the whole cost is checked before the first part
    // is taken.
    EXPECT_EQ(res().get_ling_shi(), 499);
    EXPECT_EQ(res().get_item_count("vein_low"), 1);
    EXPECT_EQ(sect().residence_list.size(), 5u);
    EXPECT_EQ(change_count, 0);
}

TEST_F(ResidenceTest, BuildPaysAndAppends) {
    // The cave costs 8000 stones and one vein_high, so 100 stones and one vein must remain.
    hold(8100, {{"vein_high", 2}});
    const Variant result = sect().build_residence("cave");
    ASSERT_TRUE(result["ok"].get<bool>());
    EXPECT_EQ(res().get_ling_shi(), 100);
    EXPECT_EQ(res().get_item_count("vein_high"), 1);
    ASSERT_EQ(sect().residence_list.size(), 6u);
    // The new record goes to the end of the list, and the caller gets the same content back.
    EXPECT_EQ(result["data"], sect().residence_list[5]);
    EXPECT_EQ(result["data"]["uid"], uid_text(fake.wall_clock.now, 6));
    EXPECT_EQ(result["data"]["max_level"], 10);
    EXPECT_EQ(change_count, 1);
    // Building leaves no log line here, unlike upgrading, removing and renaming.
    EXPECT_TRUE(log_lines().empty());
    EXPECT_EQ(sect().get_all_residence_capacity()["cave"], 2);

    // The bare house is free.
    hold(0);
    EXPECT_TRUE(sect().build_residence("bare_house")["ok"].get<bool>());
    EXPECT_EQ(sect().get_all_residence_capacity()["bare"], 2 * 9999);
}

// ---------------------------------------------------------------------------
// Upgrade
// ---------------------------------------------------------------------------

TEST_F(ResidenceTest, UpgradeRaisesACaveByOneLevel) {
    const std::string cave = uid_of("cave");
    hold(5000);
    // The stones are enough and just the marrow is missing; the next line makes sure they were not
    // spent.
    expect_refused(sect().upgrade_residence(cave), "升级资源不足");
    EXPECT_EQ(res().get_ling_shi(), 5000);

    hold(5000, {{"spirit_marrow_primal", 1}});
    EXPECT_TRUE(sect().upgrade_residence(cave)["ok"].get<bool>());
    EXPECT_EQ(live("cave")["level"], 2);
    // The type is checked apart from the value, because a level that turned into a real could
    // still compare equal to 2.
    EXPECT_TRUE(live("cave")["level"].is_number_integer());
    EXPECT_EQ(res().get_ling_shi(), 0);
    EXPECT_EQ(res().get_item_count("spirit_marrow_primal"), 0);
    ASSERT_EQ(log_lines().size(), 1u);
    EXPECT_EQ(log_lines()[0].first, "洞天洞府 Lv.2升级成功");
    EXPECT_EQ(log_lines()[0].second, UI::COLOR_LOG_SUCCESS);
    EXPECT_EQ(services.LogManager->queued_entries()[0]["type"], "system");
    EXPECT_EQ(change_count, 1);

    // Level 9 costs nine times 5000.
    live("cave")["level"] = 9.0;
    hold(44999, {{"spirit_marrow_primal", 1}});
    expect_refused(sect().upgrade_residence(cave), "升级资源不足");
    // Adds no marrow: the one from the call above is still in stock, because the refusal took
    // nothing.
    hold(45000);
    EXPECT_TRUE(sect().upgrade_residence(cave)["ok"].get<bool>());
    EXPECT_EQ(live("cave")["level"], 10);
    // The purse is empty by now, yet the reason names the level. The level is checked before the
    // cost.
    expect_refused(sect().upgrade_residence(cave), "该居所已达最高等级");
}

TEST_F(ResidenceTest, UpgradeRefusals) {
    // More than an upgrade costs, so none of the refusals below can come from a lack of resources.
    hold(100000, {{"spirit_marrow_primal", 5}});
    expect_refused(sect().upgrade_residence(uid_of("outer_dorm")), "该居所无等级机制，无需升级");
    expect_refused(sect().upgrade_residence(uid_of("bare_house")), "该居所无等级机制，无需升级");
    expect_refused(sect().upgrade_residence("res_0_0"), "未找到指定居所");
    // A cave record without a max level stops at the cave's top.
    live("cave").erase("max_level");
    live("cave")["level"] = 10;
    expect_refused(sect().upgrade_residence(uid_of("cave")), "该居所已达最高等级");
    EXPECT_EQ(res().get_ling_shi(), 100000);
    EXPECT_EQ(change_count, 0);
}

// ---------------------------------------------------------------------------
// Removal
// ---------------------------------------------------------------------------

TEST_F(ResidenceTest, RemovalRules) {
    expect_refused(sect().remove_residence(uid_of("bare_house")), "百工通舍不可拆除");
    // A master alone blocks the removal, and so do followers alone further down. The two are set
    // one at a time to show that either is enough.
    live("cave")["master_uid"] = "3";
    expect_refused(sect().remove_residence(uid_of("cave")), "洞府内尚有弟子，需先迁出后再拆除");
    live("cave")["master_uid"] = "";
    live("cave")["follow_list"] = Variant::array({5});
    expect_refused(sect().remove_residence(uid_of("cave")), "洞府内尚有弟子，需先迁出后再拆除");
    expect_refused(sect().remove_residence("res_0_0"), "未找到指定居所");
    EXPECT_EQ(change_count, 0);

    live("cave")["follow_list"] = Variant::array();
    EXPECT_TRUE(sect().remove_residence(uid_of("cave"))["ok"].get<bool>());
    // An occupied inner yard comes down all the same.
    live("inner_yard")["owner_uid"] = "3";
    EXPECT_TRUE(sect().remove_residence(uid_of("inner_yard"))["ok"].get<bool>());
    // The last three kinds are left in their old order, so removal takes out just the named
    // record.
    EXPECT_EQ(types(), (std::vector<std::string>{"bare_house", "outer_dorm", "outer_dorm"}));
    ASSERT_EQ(log_lines().size(), 2u);
    // The log line uses the display name with its level, which has to be read before the record is
    // gone.
    EXPECT_EQ(log_lines()[0].first, "拆除居所：洞天洞府 Lv.1");
    EXPECT_EQ(log_lines()[0].second, UI::C_SCENE_LOG_WARN);
    EXPECT_EQ(log_lines()[1].first, "拆除居所：静修独院");
    EXPECT_EQ(change_count, 2);
}

TEST_F(ResidenceTest, RemovingADormitoryLowersOuterRoom) {
    // Takes the first of two dormitories; the second keeps its ten places.
    EXPECT_TRUE(sect().remove_residence(uid_of("outer_dorm"))["ok"].get<bool>());
    EXPECT_EQ(sect().get_all_residence_capacity()["outer"], 10);
}

// ---------------------------------------------------------------------------
// Cave names
// ---------------------------------------------------------------------------

TEST_F(ResidenceTest, RenameRefusesBadNames) {
    const std::string cave = uid_of("cave");
    // Length is counted in characters, not bytes: "洞" takes three bytes in UTF-8 and is still too
    // short. The three spaces are trimmed away to nothing, while a space inside a name is refused
    // as a bad character. The last five-byte-plus case ends in a byte that cannot occur in UTF-8
    // and must be refused without being stored.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"洞", "名称至少需 2 个字"},
        {"   ", "名称至少需 2 个字"},
        {"一二三四五六七八九", "名称最多 8 个字"},
        {"青云ab", "名称仅允许中文和数字，不可含特殊符号"},
        {"青云 洞府", "名称仅允许中文和数字，不可含特殊符号"},
        {"青云！", "名称仅允许中文和数字，不可含特殊符号"},
        {"青云\xff", "名称仅允许中文和数字，不可含特殊符号"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        expect_refused(sect().rename_cave(cave, name), reason);
    }
    EXPECT_EQ(live("cave")["custom_name"], "");
    EXPECT_EQ(change_count, 0);
}

TEST_F(ResidenceTest, RenameTrimsAndStores) {
    // Spaces at both ends are dropped and a digit is allowed beside the Chinese characters.
    ASSERT_TRUE(sect().rename_cave(uid_of("cave"), "  紫霄洞9 ")["ok"].get<bool>());
    EXPECT_EQ(live("cave")["custom_name"], "紫霄洞9");
    // A custom name replaces the kind's name; the level suffix stays.
    EXPECT_EQ(sect().get_residence_display_name(live("cave")), "紫霄洞9 Lv.1");
    ASSERT_EQ(log_lines().size(), 1u);
    EXPECT_EQ(log_lines()[0].first, "将洞府更名为【紫霄洞9】");
    EXPECT_EQ(log_lines()[0].second, UI::C_SEM_STATUS_SUCCESS);
    EXPECT_EQ(change_count, 1);
    // Eight characters is the longest name.
    EXPECT_TRUE(sect().rename_cave(uid_of("cave"), "一二三四五六七八")["ok"].get<bool>());
}

TEST_F(ResidenceTest, RenameChecksTheNameBeforeTheRecord) {
    // Three steps in a fixed order: the name, then the lookup of the uid, then the kind of
    // residence. The last call has both a bad name and an unknown uid, and the name's reason wins.
    expect_refused(sect().rename_cave(uid_of("inner_yard"), "紫霄洞"), "仅洞天洞府支持改名");
    expect_refused(sect().rename_cave("res_0_0", "紫霄洞"), "未找到指定洞府");
    expect_refused(sect().rename_cave("res_0_0", "洞"), "名称至少需 2 个字");
}

TEST_F(ResidenceTest, ResetCaveName) {
    live("cave")["custom_name"] = "紫霄洞";
    // Resetting has its own wording for the wrong kind, slightly longer than the one for renaming.
    expect_refused(sect().reset_cave_name(uid_of("inner_yard")), "仅洞天洞府支持改名操作");
    expect_refused(sect().reset_cave_name("res_0_0"), "未找到指定洞府");
    EXPECT_TRUE(sect().reset_cave_name(uid_of("cave"))["ok"].get<bool>());
    EXPECT_EQ(live("cave")["custom_name"], "");
    ASSERT_EQ(log_lines().size(), 1u);
    EXPECT_EQ(log_lines()[0].first, "已恢复洞府系统默认名称");
    EXPECT_EQ(log_lines()[0].second, UI::C_BASE_GRAY_HINT);
    EXPECT_EQ(change_count, 1);
}

TEST_F(ResidenceTest, LogLinesCarryTheClockMonth) {
    services.GameTimeManager->total_months = 37;
    sect().rename_cave(uid_of("cave"), "紫霄洞");
    EXPECT_EQ(services.LogManager->queued_entries().back()["months"], 37);
}

TEST_F(ResidenceTest, WorksWithoutTheLogAndResourceServices) {
    // The log service is gone first, so the rename has to succeed without a place to write its
    // line.
    services.LogManager.reset();
    EXPECT_TRUE(sect().rename_cave(uid_of("cave"), "紫霄洞")["ok"].get<bool>());
    services.ResourceManager.reset();
    // Nothing is held, so only what is free can be built.
    EXPECT_TRUE(sect().build_residence("bare_house")["ok"].get<bool>());
    expect_refused(sect().build_residence("outer_dorm"), "建造资源不足");
    EXPECT_EQ(sect().get_resource_status()["stone"], 0);
}

// ---------------------------------------------------------------------------
// Residences in the save
// ---------------------------------------------------------------------------

TEST_F(ResidenceTest, SaveTextRoundTrip) {
    // Pays for one yard (2000 and a vein_mid) and the cave's first upgrade (5000 and a marrow),
    // with some left over.
    hold(20000, {{"vein_mid", 1}, {"spirit_marrow_primal", 2}});
    ASSERT_TRUE(sect().build_residence("inner_yard")["ok"].get<bool>());
    ASSERT_TRUE(sect().upgrade_residence(uid_of("cave"))["ok"].get<bool>());
    ASSERT_TRUE(sect().rename_cave(uid_of("cave"), "紫霄洞")["ok"].get<bool>());
    live("cave")["master_uid"] = "12";
    live("cave")["follow_list"] = Variant::array({3, 8});
    live("inner_yard")["owner_uid"] = "4";

    const Variant saved = sect().get_residences_save_data();
    EXPECT_EQ(saved, sect().residence_list);
    // The save text gives every number back as a real.
    const auto section = parse_json_text(to_json_text(Variant({{"residence_list", saved}})));
    ASSERT_TRUE(section.has_value());

    FakePlatform other_fake;
    // A different clock gives the second game different default uids. Equal lists further down
    // therefore prove that the uids came from the save.
    other_fake.wall_clock.now += 3600;
    Services other(other_fake.platform());
    other.start_all();
    ScopedWarningCapture warnings;
    other.SectManager->load_residences(*section);
    // Whole numbers written as reals are normal in a save and must not raise a warning.
    EXPECT_TRUE(warnings.warnings().empty());
    EXPECT_EQ(other.SectManager->residence_list, saved);
    // Loading has to turn the level back into an integer, which the comparison above may not
    // reveal.
    EXPECT_TRUE(other.SectManager->residence_list[4]["level"].is_number_integer());
    EXPECT_EQ(other.SectManager->get_residence_display_name(other.SectManager->residence_list[4]), "紫霄洞 Lv.2");
}

TEST_F(ResidenceTest, SaveFillsMissingCaveFieldsInTheCopy) {
    live("cave").erase("custom_name");
    live("cave").erase("follow_list");
    const Variant saved = sect().get_residences_save_data();
    EXPECT_EQ(saved[4]["custom_name"], "");
    EXPECT_EQ(saved[4]["follow_list"], Variant::array());
    // The gaps are filled in the saved copy alone; saving does not alter the live record.
    EXPECT_FALSE(live("cave").contains("custom_name"));
}

TEST_F(ResidenceTest, LoadWithoutAListBringsTheDefaultSet) {
    // An extra record, so that a load which kept the old list would show six entries instead of
    // five.
    sect().build_residence("bare_house");
    sect().load_residences(Variant::object({{"sect_name", "青云宗"}}));
    EXPECT_EQ(types(), (std::vector<std::string>{"bare_house", "outer_dorm", "outer_dorm", "inner_yard", "cave"}));

    // An empty list is a valid state and stays empty. Just a missing key brings the default set.
    sect().load_residences(Variant::object({{"residence_list", Variant::array()}}));
    EXPECT_TRUE(sect().residence_list.empty());

    ScopedWarningCapture warnings;
    // A value that is not a list also ends in no residences, but with a warning.
    sect().load_residences(Variant::object({{"residence_list", "broken"}}));
    EXPECT_TRUE(sect().residence_list.empty());
    EXPECT_FALSE(warnings.warnings().empty());
}

TEST_F(ResidenceTest, LoadCompletesRecords) {
    // The first record lacks a type and becomes an outer_dorm, with a max level of 10 where a
    // newly made one has 1. The second gets the cave's own fields, and the third lacks a uid and
    // has one minted.
    sect().load_residences(Variant::object({{"residence_list", Variant::array({
                                                                   Variant::object({{"uid", "res_1_1"}}),
                                                                   Variant::object({{"uid", "res_1_2"}, {"type", "cave"}}),
                                                                   Variant::object({{"type", "inner_yard"}, {"level", 1.0}}),
                                                               })}}));
    const Variant& list = sect().residence_list;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], Variant({{"uid", "res_1_1"}, {"type", "outer_dorm"}, {"level", 1}, {"max_level", 10}}));
    EXPECT_EQ(list[1], Variant({{"uid", "res_1_2"},
                                {"type", "cave"},
                                {"level", 1},
                                {"max_level", 10},
                                {"custom_name", ""},
                                {"master_uid", ""},
                                {"follow_list", Variant::array()}}));
    EXPECT_EQ(list[2]["type"], "inner_yard");
    EXPECT_EQ(list[2]["owner_uid"], "");
    EXPECT_EQ(list[2]["uid"].get<std::string>().rfind("res_", 0), 0u);
}

TEST_F(ResidenceTest, LoadSkipsAndMendsMalformedEntries) {
    ScopedWarningCapture warnings;
    // The number and the bare text are skipped, since they are not records. The other three are
    // kept and mended field by field, so one bad value does not cost the player the residence.
    sect().load_residences(Variant::object(
        {{"residence_list",
          Variant::array({
              17,
              "res_x",
              Variant::object({{"uid", "res_1_1"}, {"type", "cave"}, {"level", 1e300}, {"max_level", 99},
                               {"master_uid", "某人"}, {"follow_list", Variant::array({2.0, "x", nullptr, 5})}}),
              Variant::object({{"uid", "res_1_1"}, {"type", "inner_yard"}, {"level", -4}, {"owner_uid", 9}}),
              Variant::object({{"uid", 5}, {"type", "bare_house"}, {"level", "high"}}),
          })}}));
    const Variant& list = sect().residence_list;
    ASSERT_EQ(list.size(), 3u);
    // The level 1e300 does not fit an integer, so it has to be limited before it is converted. The
    // max level 99 is cut to the cave's 10.
    EXPECT_EQ(list[0]["level"], 10);
    EXPECT_EQ(list[0]["max_level"], 10);
    // A holder must be a number written as text; "某人" is not, so the cave counts as empty.
    EXPECT_EQ(list[0]["master_uid"], "");
    // The real 2.0 becomes 2, the text and the null drop out, and the order is kept.
    EXPECT_EQ(list[0]["follow_list"], Variant::array({2, 5}));
    // A repeated uid would leave the second record unreachable.
    EXPECT_NE(list[1]["uid"], "res_1_1");
    EXPECT_EQ(list[1]["level"], 1);
    // Here the holder 9 is a number and not text, so it is cleared too.
    EXPECT_EQ(list[1]["owner_uid"], "");
    // A level that is no number falls back to 1, as does the -4 above.
    EXPECT_EQ(list[2]["level"], 1);
    std::set<std::string> uids;
    for (const Variant& r : list) uids.insert(r["uid"].get<std::string>());
    EXPECT_EQ(uids.size(), 3u);
    EXPECT_FALSE(uids.contains(""));
    EXPECT_TRUE(warnings.contains("[读档]"));
    // Every record is reachable by its uid.
    for (const std::string& uid : uids) EXPECT_NE(sect().get_residence_live_by_uid(uid), nullptr);
}

TEST_F(ResidenceTest, NewUidsAfterALoadNeverClash) {
    // The run's counter stands at 5 after the default set; a save made earlier
    // in the same second holds the next counter values.
    const std::int64_t now = fake.wall_clock.now;
    sect().load_residences(Variant::object(
        {{"residence_list", Variant::array({Variant::object({{"type", "outer_dorm"}}),
                                            Variant::object({{"uid", uid_text(now, 6)}, {"type", "outer_dorm"}}),
                                            Variant::object({{"uid", uid_text(now, 8)}, {"type", "outer_dorm"}})})}}));
    const std::string minted = sect().residence_list[0]["uid"].get<std::string>();
    // The next counter value, 6, belongs to a record that comes later in the list. Loading must
    // therefore know the uids of the whole list before it mints the first one.
    EXPECT_EQ(minted, uid_text(now, 7));

    hold(0);
    const Variant built = sect().build_residence("bare_house");
    ASSERT_TRUE(built["ok"].get<bool>());
    // The counter moves on to 8, finds it taken by the third record, and settles on 9.
    EXPECT_EQ(built["data"]["uid"], uid_text(now, 9));
}

}  // namespace
