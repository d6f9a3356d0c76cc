/*
 * Takes the task hall through get_save_data and restore_data and checks the pool, the id counter
 * and the hall level that come out. Two tests send the section through JSON text, as a real save
 * would, while two others hand restore_data sections built by hand, with fields absent or
 * malformed. Loading does more than copy: it settles number types, fills in or limits values,
 * drops entries it cannot use and gives tasks to idle disciples at once. A disciple therefore has
 * to be in the roster, and the month set, before restore_data is called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json_text.h"
#include "common/warning.h"
#include "task_hall_fixture.h"

namespace GR = GameData::DISCIPLE_RANK;
namespace GS = GameData::DISCIPLE_STATUS;
using ToolUtils::get_dict_int;

namespace {

// What a save and a load make of a section: every number comes back a real.
Variant through_text(const Variant& section) {
    // EXPECT records a failed parse without stopping the test, so the fallback to an empty object
    // keeps the helper from reading an empty optional.
    auto parsed = parse_json_text(to_json_text(section));
    EXPECT_TRUE(parsed.has_value());
    return parsed.value_or(Variant::object());
}

}  // namespace

// An assignment is made afresh on load, not resumed. The four-month battle given out in month 26
// finishes in 26 + 4 = 30 and is fought one month earlier, in 29.
TEST_F(TaskHallTest, PoolSurvivesASaveAndTasksUnderWayAreGivenOutAgain) {
    add(1, GR::NEI_MEN, 25);
    Variant fight = battle("task_7_battle_beast", 22, 4, 3, 0.25, 20);
    fight["drop_probs"] = {{"shen", 0.0}, {"xian", 0.03}, {"ling", 0.05}, {"fan", 0.07}};
    load_pool(20, {fight, chore("task_8_zayi", 20)}, 8);
    // Level 2 differs from the level 1 that a section without a level gives, so the later check
    // shows that the saved value was really read.
    ASSERT_TRUE(hall.upgrade_hall());
    ASSERT_EQ(assignee("task_7_battle_beast"), 1);
    const Variant saved = hall.get_save_data();
    ASSERT_EQ(saved["_task_pool"].size(), 2u);
    EXPECT_EQ(saved["_task_pool"][0]["target_disciple_id"], 1);  // assigned ones are saved as they stand
    EXPECT_EQ(saved["_task_id_counter"], 8);
    EXPECT_EQ(saved["_task_hall_level"], 2);

    // A new session: the roster comes back idle, the load is in month 26.
    TaskHallGame next;
    auto d = next.add(1, GR::NEI_MEN, 25);
    next.services.GameTimeManager->total_months = 26;
    next.hall.restore_data(through_text(saved));

    EXPECT_EQ(next.hall.get_hall_level(), 2);
    const Variant pool = next.hall.get_task_pool();
    ASSERT_EQ(pool.size(), 2u);
    const Variant& back = pool[0];
    EXPECT_EQ(back["task_id"], "task_7_battle_beast");
    EXPECT_EQ(back["target_disciple_id"], 1);  // given out again at once
    EXPECT_EQ(back["finish_month"], 30);
    EXPECT_EQ(back["battle_month"], 29);
    EXPECT_EQ(back["battle_executed"], false);
    // The text returned the reward as a real, so its integer type is asserted separately from its
    // value.
    EXPECT_TRUE(back["reward_shi"].is_number_integer());
    EXPECT_EQ(back["reward_shi"], 200);
    EXPECT_EQ(back["base_duration"], 4);
    EXPECT_EQ(back["realm_req"], 22);
    EXPECT_EQ(back["cooldown"], 3);
    EXPECT_DOUBLE_EQ(back["fail_rate"].get<double>(), 0.25);
    EXPECT_EQ(back["drop_probs"], fight["drop_probs"]);
    // The posting month comes from the save, unlike the finish and battle months, which follow the
    // month of the load.
    EXPECT_EQ(back["generate_month"], 20);
    EXPECT_EQ(d->disciple_status, GS::TASK);
    EXPECT_EQ(next.updates, 1);

    // Ids continue from the saved counter.
    next.pass(27);
    EXPECT_FALSE(next.task("task_9_zayi").empty());
}

TEST_F(TaskHallTest, OlderSavesAreBroughtUpToDate) {
    services.GameTimeManager->total_months = 40;
    Variant old_chore = {{"task_id", "old_c"}, {"grade", 1}, {"name", "旧杂役"}};
    Variant old_fight = {{"task_id", "old_b"}, {"realm_req", 3.0}, {"reward_shi", 9.7}};
    // This entry is left out on load, so old_fight, third in the section, ends up at index 1 of
    // the pool.
    Variant hunt = {{"task_id", "old_h"}, {"task_type", "hunt"}};
    hall.restore_data({{"_task_pool", Variant::array({old_chore, hunt, old_fight})}});

    const Variant pool = hall.get_task_pool();
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_EQ(pool[0]["task_type"], "zayi");
    // With no posting month in the entry, the month of the load is used.
    EXPECT_EQ(pool[0]["generate_month"], 40);
    EXPECT_EQ(pool[0]["cooldown"], 2);
    EXPECT_DOUBLE_EQ(pool[0]["fail_rate"].get<double>(), 0.2);
    EXPECT_EQ(pool[1]["task_type"], "battle");
    EXPECT_EQ(pool[1]["realm_req"], 3);
    EXPECT_TRUE(pool[1]["realm_req"].is_number_integer());
    // Fractions are cut off, not rounded: 9.7 becomes 9.
    EXPECT_EQ(pool[1]["reward_shi"], 9);
    EXPECT_EQ(hall.get_hall_level(), 1);
}

TEST_F(TaskHallTest, DamagedSaveEntriesAreCheckedBeforeUse) {
    ScopedWarningCapture capture;
    Variant bad_numbers = chore("task_40_zayi", 5);
    bad_numbers["realm_req"] = "高";
    bad_numbers["reward_shi"] = -50;
    // Far beyond the range of int, so it has to be limited while still a real; converting it first
    // would be undefined behaviour.
    bad_numbers["base_duration"] = 1e18;
    bad_numbers["cooldown"] = 99999;
    // Two of the five rows survive: the good one, and the one weighing -3, which is raised to 0. A
    // row is dropped when its id is no string, its weight is no number, or it is no array.
    bad_numbers["task_unique_loot"] = Variant::array({
        {"vein_low", "低阶灵脉", 12},
        Variant::array({7, "无名", 1}),
        "坏",
        {"vein_mid", "中阶灵脉", -3},
        {"vein_high", "高阶灵脉", "重"},
    });
    Variant bad_probs = battle("task_41_battle_beast", 5, 1, 1);
    // The entry that is no number is dropped, while 2.5 is brought down to the highest
    // probability, 1.0.
    bad_probs["drop_probs"] = {{"fan", "多"}, {"ling", 2.5}};
    Variant no_id = chore("x");
    no_id.erase("task_id");

    hall.restore_data({{"_task_pool", Variant::array({bad_numbers, 17, no_id, bad_probs, chore("task_40_zayi")})},
                       {"_task_id_counter", -5},
                       {"_task_hall_level", 99}});

    EXPECT_EQ(hall.get_hall_level(), GameData::TASK_HALL_MAX_LEVEL);
    const Variant pool = hall.get_task_pool();
    ASSERT_EQ(pool.size(), 2u);  // not a dictionary, no id, a repeated id: skipped
    const Variant& c = pool[0];
    EXPECT_FALSE(c.contains("realm_req"));
    EXPECT_EQ(c["reward_shi"], 0);
    EXPECT_EQ(c["base_duration"], TaskHallManagerBase::MAX_TASK_MONTHS);
    EXPECT_EQ(c["cooldown"], DiscipleData::MAX_INJURY_COOLDOWN);
    EXPECT_EQ(c["task_unique_loot"],
              Variant::array({{"vein_low", "低阶灵脉", 12}, {"vein_mid", "中阶灵脉", 0}}));
    EXPECT_EQ(pool[1]["drop_probs"], Variant({{"ling", 1.0}}));
    int read_warnings = 0;
    for (const auto& w : capture.warnings()) read_warnings += w.starts_with("[读档]") ? 1 : 0;
    // A lower bound, so the wording and splitting of the warnings can change without breaking the
    // test.
    EXPECT_GE(read_warnings, 9);

    // The counter moved past every id in use.
    pass(6);
    // Ids 40 and 41 are in the pool and the saved counter is -5, so the next chore must be number
    // 42 to avoid a clash.
    EXPECT_FALSE(task("task_42_zayi").empty());

    // A section that is no dictionary changes nothing.
    const Variant before = hall.get_save_data();
    hall.restore_data(Variant::array());
    EXPECT_EQ(hall.get_save_data(), before);
    EXPECT_TRUE(capture.contains("[读档]"));
}

// A chore of this game's making has no cooldown nor fail rate, and a load
// gives it none: it is saved again as it was.
TEST_F(TaskHallTest, AChoreComesBackWithNothingAdded) {
    Variant plain = chore("task_3_zayi", 2);
    plain.erase("cooldown");
    plain.erase("fail_rate");
    load_pool(2, {plain}, 3);
    const Variant pool = hall.get_task_pool();
    ASSERT_EQ(pool.size(), 1u);
    EXPECT_FALSE(pool[0].contains("cooldown"));
    EXPECT_FALSE(pool[0].contains("fail_rate"));
    // Comparing the whole text also catches a key that the load adds anywhere in the section.
    const std::string saved = to_json_text(hall.get_save_data());
    hall.restore_data(through_text(hall.get_save_data()));
    EXPECT_EQ(to_json_text(hall.get_save_data()), saved);
}
