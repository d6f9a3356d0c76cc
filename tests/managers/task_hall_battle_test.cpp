/*
 * Checks the fighting side of the task hall: the enemy built from a task, the chance and the draw
 * that settle the fight, the disciple's conversion into combat data, and the rare drops a finished
 * task may bring. The tests call the hall's functions directly on hand-made tasks instead of
 * running months. Random values are queued on the fake platform and used up in call order, so the
 * draws a function makes, and their sequence, are part of what is tested. The counters for real
 * and integer draws grow through a whole test, so later expectations include earlier draws. Drops
 * are read back from the purse and the log queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skill_entry_support.h"
#include "common/json_text.h"
#include "data/palette.h"
#include "martial_skill/martial_skill_data.h"
#include "managers/combat_system.h"
#include "managers/martial_skill_manager.h"
#include "task_hall_fixture.h"

namespace GR = GameData::DISCIPLE_RANK;
namespace GS = GameData::DISCIPLE_STATUS;
namespace A = GameData::ATTR;

namespace {

// Carries just the three attributes that the power formula in the win chance tests uses, so the
// expected chances can be worked out by hand.
Variant side(double atk, double hp, double crit) { return {{"atk", atk}, {"hp", hp}, {"crit", crit}}; }

// A rate of 1.0 lets a draw between 0 and 1 through without queueing one, which leaves the loot
// handling as the thing under test. A null name leaves the key out altogether, to reach the
// fallback text for a nameless task.
Variant drop_chore(const Variant& loot, const char* name = "采药") {
    Variant t = {{"task_type", "zayi"}, {"rare_drop_rate", 1.0}, {"task_unique_loot", loot}};
    if (name != nullptr) t["name"] = name;
    return t;
}

}  // namespace

// ---------------------------------------------------------------------------
// Enemies.
// ---------------------------------------------------------------------------

TEST_F(TaskHallTest, EnemyOfRealmTwelveWithTheBasicSkillTag) {
    // Realm 12 multiplies the plain enemy's 100 HP by 2.5, giving 250. Attack is 10 * 2.5 = 25
    // before the basic skill tag, and the expected 26.25 leaves a factor of 1.05 for that tag.
    const Variant t = battle("t", 12, 2, 2);
    const Variant enemy = TaskHallManagerBase::generate_enemy_from_task(t);
    EXPECT_EQ(enemy["name"], "妖兽");
    EXPECT_DOUBLE_EQ(enemy["hp"].get<double>(), 250.0);
    EXPECT_DOUBLE_EQ(enemy["mp"].get<double>(), 125.0);
    EXPECT_DOUBLE_EQ(enemy["atk"].get<double>(), 26.25);
    EXPECT_DOUBLE_EQ(enemy["defense"].get<double>(), 12.5);
    EXPECT_DOUBLE_EQ(enemy["hit"].get<double>(), 74.0);
    EXPECT_DOUBLE_EQ(enemy["dodge"].get<double>(), 22.0);
    EXPECT_DOUBLE_EQ(enemy["crit"].get<double>(), 11.0);
    EXPECT_DOUBLE_EQ(enemy["crit_eff"].get<double>(), 162.0);
    EXPECT_EQ(enemy["martials"], Variant::array());
    // The preview has to equal the enemy that is fought, and a second call has to give the same
    // result: generation depends on the task alone, so the player sees the real opponent.
    EXPECT_EQ(hall.get_enemy_preview_data(t), enemy);
    EXPECT_EQ(TaskHallManagerBase::generate_enemy_from_task(t), enemy);
}

TEST_F(TaskHallTest, EnemyTraitsAddFlatBeforeTheTagPercentAndTheRealm) {
    // 粗皮厚肉: HP 5, DEF 2; 强身健体: HP 10, DEF 3; 高级功法: ATK 20 %, HP 10 %.
    Variant t = battle("t", 10, 2, 2);
    // The fixture's battle task keeps enemy_type at 妖兽, so the name expected below shows that it
    // is taken from target_type.
    t["target_type"] = "邪修";
    t["target_talent"] = "粗皮厚肉";
    t["target_physique"] = "强身健体";
    t["target_skill"] = "高级功法";
    const Variant enemy = TaskHallManagerBase::generate_enemy_from_task(t);
    EXPECT_EQ(enemy["name"], "邪修");
    // The order shows in the numbers: (100 + 5 + 10) * 1.1 * 2.5 = 316.25, while taking the
    // percentage before the flat bonuses would give (110 + 15) * 2.5 = 312.5.
    EXPECT_DOUBLE_EQ(enemy["hp"].get<double>(), (100.0 + 5.0 + 10.0) * 1.1 * 2.5);
    EXPECT_DOUBLE_EQ(enemy["defense"].get<double>(), (5.0 + 2.0 + 3.0) * 2.5);
    EXPECT_DOUBLE_EQ(enemy["atk"].get<double>(), 10.0 * 1.2 * 2.5);
    EXPECT_DOUBLE_EQ(enemy["hit"].get<double>(), 70.0);

    // Tags in no pool and missing fields fall back to the plain enemy.
    const Variant bare = TaskHallManagerBase::generate_enemy_from_task(
        Variant{{"target_talent", "无此天赋"}, {"target_skill", "无此武技"}});
    // Without realm_req there is no realm growth either, so these are the base values that the
    // other expectations multiply: HP 100, attack 10, critical effect 150.
    EXPECT_EQ(bare["name"], "妖兽");
    EXPECT_DOUBLE_EQ(bare["hp"].get<double>(), 100.0);
    EXPECT_DOUBLE_EQ(bare["atk"].get<double>(), 10.0);
    EXPECT_DOUBLE_EQ(bare["crit_eff"].get<double>(), 150.0);
}

// ---------------------------------------------------------------------------
// Win chance.
// ---------------------------------------------------------------------------

TEST_F(TaskHallTest, WinChanceComparesPowers) {
    const Variant enemy = TaskHallManagerBase::generate_enemy_from_task(battle("t", 12, 2, 2));
    // Power is attack * HP * (1 + crit / 100): 6562.5 against 7284.375. The chance is the own
    // share of the sum, 6562.5 / 13847.875, about 0.474. The extra 1 in the divisor keeps it above
    // zero when both powers are 0.
    const double mine = 25.0 * 250.0 * 1.05;
    const double theirs = 26.25 * 250.0 * 1.11;
    EXPECT_DOUBLE_EQ(TaskHallManagerBase::win_chance(side(25, 250, 5), enemy), mine / (mine + theirs + 1.0));
    EXPECT_NEAR(TaskHallManagerBase::win_chance(side(25, 250, 5), enemy), 0.474, 0.0005);

    // Equal bounds demand one exact value, as at the limits 0.1 and 0.95. A wider pair accepts a
    // range.
    struct Case {
        Variant me, them;
        double lo, hi;
    };
    // Worked through: 1 against 10000 gives about 0.0001 and is raised to 0.1; the reverse gives
    // about 0.9998 and is cut to 0.95. Twins of power 11000 get 11000 / 22001, a little under one
    // half because of the added 1. Empty data has power 0 and ends at the lower limit instead of
    // dividing by zero.
    const std::vector<Case> cases = {
        {side(1, 1, 0), side(100, 100, 0), 0.1, 0.1},
        {side(100, 100, 0), side(1, 1, 0), 0.95, 0.95},
        {side(50, 200, 10), side(50, 200, 10), 0.49, 0.4999999},
        {Variant::object(), Variant::object(), 0.1, 0.1},  // atk 0 on both sides
    };
    for (const auto& c : cases) {
        const double chance = TaskHallManagerBase::win_chance(c.me, c.them);
        EXPECT_GE(chance, c.lo);
        EXPECT_LE(chance, c.hi);
    }
}

TEST_F(TaskHallTest, TaskBattleDrawsOnceAgainstTheWinChance) {
    auto d = add(1, GR::WAI_MEN, 12);
    const Variant t = battle("t", 12, 2, 2);
    const double chance = TaskHallManagerBase::win_chance(TaskHallManagerBase::disciple_to_combat_data(d.get()),
                                                          TaskHallManagerBase::generate_enemy_from_task(t));
    // The chance has to lie strictly between the limits, so that the two draws below test a
    // computed value and not a clamped one.
    ASSERT_GT(chance, 0.1);
    ASSERT_LT(chance, 0.95);
    // A draw just under the chance wins and a draw equal to it loses, so the comparison is strict.
    // The rare drops differ: there a draw equal to the rate still hits.
    fake.random.queue_real(chance - 1e-9);
    fake.random.queue_real(chance);
    EXPECT_TRUE(hall._execute_task_battle(t, d.get()));
    EXPECT_FALSE(hall._execute_task_battle(t, d.get()));
    EXPECT_EQ(fake.random.real_draws, 2);

    // No draw for a chore, no disciple, or a dead one.
    d->is_dead = true;
    EXPECT_FALSE(hall._execute_task_battle(t, d.get()));
    EXPECT_FALSE(hall._execute_task_battle(t, nullptr));
    EXPECT_FALSE(hall._execute_task_battle(chore("c"), add(2, GR::WAI_MEN, 60).get()));
    EXPECT_EQ(fake.random.real_draws, 2);
}

// ---------------------------------------------------------------------------
// Disciples as combat data.
// ---------------------------------------------------------------------------

TEST_F(TaskHallTest, DiscipleMovesComeFromTheCatalogueOrTheLibrary) {
    EXPECT_TRUE(TaskHallManagerBase::disciple_to_combat_data(nullptr).empty());

    auto d = add(1, GR::WAI_MEN, 15);
    // The library record is the source for the entry with the numeric id 2. It is checked for null
    // first because the expected move is read through this pointer.
    const MartialSkillData* record = services.MartialSkillManager->get_martial_skill(2);
    ASSERT_NE(record, nullptr);
    // Two of the six entries become moves. A string id is looked up in the catalogue and a numeric
    // one in the library, also when it is a real such as 2.0. The unknown string, the negative
    // number, the entry without an id and the plain string are left out without disturbing the
    // order of the rest.
    d->martial_skills = entries_of(SkillKind::martial, Variant::array({
        {{"id", "martial_metal_fan"}, {"layer", 3}, {"exp", 0.0}},
        {{"id", 2.0}, {"layer", 1.0}, {"exp", 0.0}},
        {{"id", "martial_no_such"}, {"layer", 1}},
        {{"id", -4}, {"layer", 1}},
        {{"layer", 1}},
        "not a dictionary",
    }));

    // The attributes have to be the final ones, after all bonuses, hence the comparison with
    // calc_final_attr and not with stored base values.
    const Variant data = TaskHallManagerBase::disciple_to_combat_data(d.get());
    EXPECT_EQ(data["name"], "弟子1");
    EXPECT_DOUBLE_EQ(data["hp"].get<double>(), d->calc_final_attr(A::HP));
    EXPECT_DOUBLE_EQ(data["defense"].get<double>(), d->calc_final_attr(A::DEF));
    EXPECT_DOUBLE_EQ(data["crit_eff"].get<double>(), d->calc_final_attr(A::CRIT_EFF));

    const auto* row = GameData::find_martial("martial_metal_fan");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(data["martials"].size(), 2u);
    EXPECT_EQ(data["martials"][0], Variant({{"name", std::string(row->name)},
                                            {"ratio", row->ratio},
                                            {"mp", row->mp},
                                            {"cd", row->cd},
                                            {"layer", 3}}));
    // Library records name their fields mp_cost and cooldown, but the move has to use the same
    // keys mp and cd as a catalogue move, so that combat can treat both alike.
    Variant library_move = Variant::object();
    library_move["name"] = record->name;
    library_move["ratio"] = record->ratio;
    library_move["mp"] = record->mp_cost;
    library_move["cd"] = record->cooldown;
    library_move["layer"] = 1;
    EXPECT_EQ(data["martials"][1], library_move);

    // The duel's unit carries the same values and moves, without the dictionary.
    EXPECT_EQ(TaskHallManagerBase::disciple_to_combat_unit(*d), CombatSystemBase::make_unit(data));

    // A unit reused after a duel of someone with more moves keeps nothing of
    // it: no third move, no health, mana or cool-down from that duel.
    auto other = add(2, GR::NEI_MEN, 40);
    // Three moves, one more than the first disciple has, so that refilling the unit has to shorten
    // the list and not just overwrite its front.
    other->martial_skills = entries_of(SkillKind::martial, Variant::array({
        {{"id", 2.0}, {"layer", 2.0}},
        {{"id", "martial_metal_fan"}, {"layer", 1}},
        {{"id", "martial_metal_fan"}, {"layer", 0}},
    }));
    CombatSystemBase::CombatUnit reused = TaskHallManagerBase::disciple_to_combat_unit(*other);
    ASSERT_EQ(reused.martial_list.size(), 3u);
    // Puts the unit into the state of a lost duel: health below zero, no mana, not alive, moves
    // cooling down. The ids are changed as well, so a field that the refill forgets makes the
    // comparison with a fresh unit fail.
    reused.hp = -3.0;
    reused.mp = 0.0;
    reused.alive = false;
    for (auto& m : reused.martial_list) {
        m.current_cd = 4;
        m.id = 9;
    }
    // Fills an existing unit in place. A field added to the unit later has to be reset here too,
    // or its value would leak from one duel into the next.
    TaskHallManagerBase::fill_combat_unit(*d, reused);
    EXPECT_EQ(reused, TaskHallManagerBase::disciple_to_combat_unit(*d));

    // Through the save text the layer comes back as a real.
    d->martial_skills = entries_of(SkillKind::martial, Variant::array({{{"id", "martial_metal_fan"}, {"layer", 3}, {"exp", 0.0}}}));
    const auto text = to_json_text(d->to_dict());
    const auto parsed = parse_json_text(text);
    ASSERT_TRUE(parsed.has_value());
    const DiscipleData loaded = DiscipleData::from_dict(&services, *parsed);
    const Variant moves = TaskHallManagerBase::disciple_to_combat_data(&loaded)["martials"];
    ASSERT_EQ(moves.size(), 1u);
    // The type is checked apart from the value, since the layer has to be turned back into an
    // integer after the text has made it a real.
    EXPECT_TRUE(moves[0]["layer"].is_number_integer());
    EXPECT_EQ(moves[0]["layer"], 3);
}

// ---------------------------------------------------------------------------
// Rare drops.
// ---------------------------------------------------------------------------

TEST_F(TaskHallTest, ChoreDropComesUpAtTheRateAndPicksByWeight) {
    auto d = add(1, GR::ZAYI);
    // The herb template's loot: weights 6, 2, 8, 3, 3, 2 (24 in all).
    Variant herb = chore("herb");
    // A loot entry is an id, a shown name and a weight, in that order.
    herb["task_unique_loot"] = Variant::array({
        {"ling_cao_thousand", "千年灵草", 6},
        {"ling_cao_immortal", "仙灵灵草", 2},
        {"longevity_grass_yellow", "黄芽延寿草", 8},
        {"longevity_grass_green", "碧纹寿芝草", 3},
        {"skill_fan_mu", "青木养身诀", 3},
        {"martial_wood_fan", "木灵诀", 2},
    });

    // Just above the rate of 0.02, so nothing drops. The empty integer list shows that the pick
    // among the entries is drawn after the rate check has passed, not before.
    fake.random.queue_real(0.0201);
    hall._roll_rare_drop(herb, d.get());
    EXPECT_EQ(purse.get_all_pavilion_items().size(), 0u);
    EXPECT_TRUE(fake.random.int_ranges.empty());

    // Counts the purse's signal, to show that one drop announces one change.
    int changes = 0;
    purse.resource_changed.connect([&](std::int64_t, std::int64_t) { ++changes; });
    fake.random.queue_real(0.02);
    fake.random.queue_int(8);  // past 6 + 2: the yellow herb
    hall._roll_rare_drop(herb, d.get());
    ASSERT_EQ(fake.random.int_ranges.size(), 1u);
    // The range runs from 0 to the total weight minus one. Running sums of the weights are 6, 8,
    // 16, 19, 22 and 24, so 0 to 5 give the first entry, 6 and 7 the second, and 8 to 15 the
    // third. The queued 8 is the lowest value for the yellow herb and would expose a boundary off
    // by one.
    EXPECT_EQ(fake.random.int_ranges[0], (std::pair<std::int64_t, std::int64_t>{0, 23}));
    EXPECT_EQ(purse.get_item_count("longevity_grass_yellow"), 1);
    EXPECT_EQ(changes, 1);

    const auto& entries = services.LogManager->queued_entries();
    // Two entries in all, both from the hit: a full line naming the task and a short one. The miss
    // before it logged nothing.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["text"], "[金色稀有掉落] 弟子1 完成了任务【采药】，获得了 黄芽延寿草！");
    EXPECT_EQ(entries[0]["type"], "task");
    EXPECT_EQ(LogManagerBase::entry_color(entries[0]), UiStyleManager::C_SCENE_LOG_GOLD);
    EXPECT_EQ(entries[1]["text"], "【稀有掉落】弟子1 获得 黄芽延寿草！");
    EXPECT_EQ(LogManagerBase::entry_color(entries[1]), UiStyleManager::C_SCENE_LOG_GOLD);
}

TEST_F(TaskHallTest, DropsArriveAsManualsItemsOrSpecialItems) {
    // A null shown text means that the log line is not compared for that case and just the stored
    // item counts.
    struct Case {
        const char* id;
        const char* entry_name;
        const char* shown;
    };
    // The four ids cover the different ways a drop is stored: two manuals, an item known by its
    // id, and an id that ends up as a special item built from the loot entry.
    for (const Case c : {Case{"skill_fan_jin", "锻金基础诀", "锻金基础诀"}, Case{"martial_wood_fan", "x", nullptr},
                         Case{"vein_low", "低阶灵脉", "低阶灵脉"}, Case{"strange_pebble", "奇石", "奇石"}}) {
        // There is no disciple here, so the log has to use the placeholder name 未知弟子 instead of
        // reading through the null pointer.
        hall._roll_rare_drop(drop_chore(Variant::array({{c.id, c.entry_name, 1}})), nullptr);
        if (c.shown != nullptr) {
            EXPECT_EQ(log_texts().back(), std::string("【稀有掉落】未知弟子 获得 ") + c.shown + "！") << c.id;
        }
    }
    // The manuals are counted with 1 for the skill_ id and 2 for the martial_ id, so a manual
    // stored under the wrong one would show as missing.
    EXPECT_EQ(purse.get_manual_item_count("skill_fan_jin", 1), 1);
    EXPECT_EQ(purse.get_manual_item_count("martial_wood_fan", 2), 1);
    EXPECT_EQ(purse.get_item_count("vein_low"), 1);
    // Without the flag the loop would pass silently if the pebble had not been stored at all.
    bool found_special = false;
    for (const auto& stack : purse.get_all_pavilion_items()) {
        if (stack["item_id"] != "strange_pebble") continue;
        found_special = true;
        // The special item takes its name from the loot entry. Type, description and price are
        // fixed values that the drop code supplies.
        EXPECT_EQ(stack["cfg"]["name"], "奇石");
        EXPECT_EQ(stack["cfg"]["type"], "special");
        EXPECT_EQ(stack["cfg"]["desc"], "任务稀有掉落");
        EXPECT_EQ(stack["cfg"]["sell_price"], 10);
    }
    EXPECT_TRUE(found_special);

    // A task without a name.
    hall._roll_rare_drop(drop_chore(Variant::array({{"vein_low", "低阶灵脉", 1}}), nullptr), nullptr);
    EXPECT_TRUE(logged("[金色稀有掉落] 未知弟子 完成了任务【未知任务】，获得了 低阶灵脉！"));
}

TEST_F(TaskHallTest, ChoreLootWithoutWeightsPicksUniformlyAndEmptyLootGivesNothing) {
    hall._roll_rare_drop(drop_chore(Variant::array({{"vein_low", "低阶灵脉", 0}, {"vein_mid", "中阶灵脉", 0}})),
                         nullptr);
    ASSERT_EQ(fake.random.int_ranges.size(), 1u);
    // With a total weight of 0 a weighted draw would have the impossible range 0 to -1. The pick
    // falls back to the number of entries, so two of them give 0 to 1.
    EXPECT_EQ(fake.random.int_ranges[0], (std::pair<std::int64_t, std::int64_t>{0, 1}));

    const auto before = purse.get_all_pavilion_items();
    hall._roll_rare_drop(drop_chore(Variant::array()), nullptr);
    // The entry's id is a number where a string is expected. Such an entry is passed over, and the
    // purse has to look exactly as before.
    hall._roll_rare_drop(drop_chore(Variant::array({Variant::array({42, "坏", 1})})), nullptr);
    EXPECT_EQ(purse.get_all_pavilion_items(), before);
}

TEST_F(TaskHallTest, BattleDropTriesTheGradesBestFirst) {
    Variant t = battle("t", 65, 15, 10);
    // Battle tasks carry one chance for each grade instead of a loot list, and these are tried in
    // the order shen, xian, ling, fan.
    t["drop_probs"] = {{"shen", 0.09}, {"xian", 0.11}, {"ling", 0.13}, {"fan", 0.15}};

    // shen misses, xian hits at exactly its chance; the ninth of its pool.
    fake.random.queue_real(0.5);
    fake.random.queue_real(0.11);
    fake.random.queue_int(8);
    hall._roll_rare_drop(t, nullptr);
    // Two real draws and no more: once a grade hits, the lower ones are not tried. The integer
    // range 0 to 8 then shows a pool of nine manuals with equal weight.
    EXPECT_EQ(fake.random.real_draws, 2);
    ASSERT_EQ(fake.random.int_ranges.size(), 1u);
    EXPECT_EQ(fake.random.int_ranges[0], (std::pair<std::int64_t, std::int64_t>{0, 8}));
    EXPECT_EQ(purse.get_manual_item_count("martial_none_shen", 2), 1);

    // Every grade misses: four draws, nothing.
    for (double v : {0.5, 0.5, 0.5, 0.5}) fake.random.queue_real(v);
    hall._roll_rare_drop(t, nullptr);
    // The count goes on from the 2 above: 2 + 4 = 6. The list of integer ranges stays at one
    // because no pool was picked from.
    EXPECT_EQ(fake.random.real_draws, 6);
    EXPECT_EQ(fake.random.int_ranges.size(), 1u);

    // A grade of chance 0 is skipped without a draw; no chances, no draw at all.
    t["drop_probs"] = {{"shen", 0.0}, {"xian", 0.0}, {"ling", 0.0}, {"fan", 0.03}};
    fake.random.queue_real(0.5);
    hall._roll_rare_drop(t, nullptr);
    // One more draw, for fan alone. If the three zero grades drew as well, the queued 0.5 would be
    // used up by shen.
    EXPECT_EQ(fake.random.real_draws, 7);
    t["drop_probs"] = Variant::object();
    hall._roll_rare_drop(t, nullptr);
    EXPECT_EQ(fake.random.real_draws, 7);
}
