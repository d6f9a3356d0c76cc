/*
 * Exercises the resource manager's currencies, notice batch, item stacks, save section and the
 * icon cache filled at start. The main fixture starts the services on a fake platform and records
 * each resource notice as a pair of totals, so a test can check both the new state and how many
 * notices it took. Load tests build a section from Variants, in many cases send it through JSON
 * text as a real save would go, and call restore_data. A load raises a notice of its own, so tests
 * that count notices afterwards clear the record first.
 */
#include <functional>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "common/json_text.h"
#include "common/platform_fakes.h"
#include "common/warning.h"
#include "managers/resource_manager.h"
#include "services.h"

namespace {

// A started game whose resource notices are recorded.
class ResourceTest : public testing::Test {
protected:
    // The connection is made after start_all, so notices raised while the services start do not
    // reach events and each test begins with an empty record.
    ResourceTest() {
        services.start_all();
        _conn = res.resource_changed.connect(
            [this](std::int64_t shi, std::int64_t cao) { events.emplace_back(shi, cao); });
    }

    // A `resources` section with the given stacks, as the save text hands it
    // back (every number a real).
    static Variant section_with(Variant items, std::int64_t seed = 0) {
        Variant section = make_dict();
        section["ling_shi"] = 1000;
        section["ling_cao"] = 200;
        section["pavilion_items"] = std::move(items);
        section["pavilion_uid_seed"] = seed;
        // Without the trip through text the section would carry the integers set above, and the
        // load's conversion of reals would go untested.
        return *parse_json_text(to_json_text(section));
    }

    // Takes its fields as given, so a test can build stacks that contradict themselves: an empty
    // id, a uid used twice, a manual flag that does not fit the id. The default configuration is
    // empty, so a name or price seen after a load must come from the catalogue.
    static Variant stack(const std::string& uid, const std::string& id, std::int64_t count, bool manual = false,
                         std::int64_t manual_type = 0, Variant cfg = make_dict()) {
        Variant s = make_dict();
        s["item_uid"] = uid;
        s["item_id"] = id;
        s["count"] = count;
        s["cfg"] = std::move(cfg);
        s["is_manual"] = manual;
        s["manual_type"] = manual_type;
        return s;
    }

    // Keeps the order in which the store lists its stacks; the tests compare that order too, not
    // just the set of uids.
    std::vector<std::string> uids() const {
        std::vector<std::string> out;
        for (const auto& s : res.get_all_pavilion_items()) out.push_back(s["item_uid"].get<std::string>());
        return out;
    }

    // The order of these members matters: services is built from the fake platform, and res is a
    // reference into services, so each must follow what it uses.
    FakePlatform fake;
    Services services{fake.platform()};
    ResourceManagerBase& res = *services.ResourceManager;
    std::vector<std::pair<std::int64_t, std::int64_t>> events;

private:
    // Declared last and so destroyed first, while the events vector its lambda writes to and the
    // services it is connected to still exist.
    ScopedConnection _conn;
};

// ---------------------------------------------------------------------------
// Currencies
// ---------------------------------------------------------------------------

TEST_F(ResourceTest, StartsWithTheInitialPurseAndAnEmptyStore) {
    EXPECT_EQ(res.get_ling_shi(), 1000);
    EXPECT_EQ(res.get_ling_cao(), 200);
    EXPECT_TRUE(res.get_all_pavilion_items().empty());
}

TEST_F(ResourceTest, EverySpendingNameTakesAnExactBalanceAndRefusesOneMore) {
    struct Case {
        const char* name;
        std::function<bool(ResourceManagerBase&, std::int64_t)> spend;
        std::function<std::int64_t(const ResourceManagerBase&)> balance;
    };
    auto shi = [](const ResourceManagerBase& r) { return r.ling_shi; };
    auto cao = [](const ResourceManagerBase& r) { return r.ling_cao; };
    // One table for four names, because the spend and reduce forms must behave alike. Each entry
    // pairs the call with the balance it should touch.
    const Case cases[] = {
        {"spend_ling_shi", [](ResourceManagerBase& r, std::int64_t n) { return r.spend_ling_shi(n); }, shi},
        {"reduce_ling_shi", [](ResourceManagerBase& r, std::int64_t n) { return r.reduce_ling_shi(n); }, shi},
        {"spend_ling_cao", [](ResourceManagerBase& r, std::int64_t n) { return r.spend_ling_cao(n); }, cao},
        {"reduce_ling_cao", [](ResourceManagerBase& r, std::int64_t n) { return r.reduce_ling_cao(n); }, cao},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing the fields directly sets both balances without going through an add. The clear
        // that follows drops the notice left by the previous case.
        res.ling_shi = 300;
        res.ling_cao = 300;
        events.clear();

        // One more than the 300 held: the refusal leaves the balance whole and raises no notice,
        // so a listener hears of successful spends only.
        EXPECT_FALSE(c.spend(res, 301));
        EXPECT_EQ(c.balance(res), 300);
        EXPECT_TRUE(events.empty());

        EXPECT_TRUE(c.spend(res, 300));
        EXPECT_EQ(c.balance(res), 0);
        ASSERT_EQ(events.size(), 1u);
        // The notice must carry the totals as they stand after the spend, 0 for the currency spent
        // and 300 for the other.
        EXPECT_EQ(events[0], std::make_pair(res.ling_shi, res.ling_cao));
    }
}

TEST_F(ResourceTest, SpendingZeroSucceedsAndNotifiesButANegativeSpendIsRefused) {
    // Zero passes as an affordable amount and takes the full path, notice included.
    EXPECT_TRUE(res.spend_ling_shi(0));
    EXPECT_EQ(events.size(), 1u);
    // A negative amount is below any balance, so a plain comparison would let it through and the
    // subtraction would add 5. It has to be refused by its sign.
    EXPECT_FALSE(res.spend_ling_shi(-5));
    EXPECT_FALSE(res.spend_ling_cao(-5));
    EXPECT_EQ(res.get_ling_shi(), 1000);
    EXPECT_EQ(res.get_ling_cao(), 200);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ResourceTest, AddingNothingOrLessIsIgnoredSilently) {
    // Adding zero differs from spending zero: it raises no notice at all.
    res.add_ling_shi(0);
    res.add_ling_shi(-5);
    res.add_ling_cao(0);
    res.add_ling_cao(-5);
    EXPECT_EQ(res.get_ling_shi(), 1000);
    EXPECT_EQ(res.get_ling_cao(), 200);
    EXPECT_TRUE(events.empty());

    res.add_ling_cao(7);
    ASSERT_EQ(events.size(), 1u);
    // Both totals travel in every notice, so the unchanged 1000 is reported next to 200 + 7.
    EXPECT_EQ(events[0], std::make_pair(std::int64_t{1000}, std::int64_t{207}));
}

TEST_F(ResourceTest, AHugeIncomeIsPinnedAtTheTopInsteadOfWrappingNegative) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    // The first add already goes past the limit, since the purse starts at 1000. The second starts
    // from the limit itself, so the sum must be bounded before it is formed, signed overflow being
    // undefined in C++.
    res.add_ling_shi(kMax);
    res.add_ling_shi(kMax);
    EXPECT_EQ(res.get_ling_shi(), kMax);
}

TEST_F(ResourceTest, TheExplorationFeeIsFiftyStones) {
    // 99 is one stone short of two fees: the first payment leaves 49, and the second is refused
    // without taking the remainder.
    res.ling_shi = 99;
    EXPECT_TRUE(res.spend_exploration_fee());
    EXPECT_EQ(res.get_ling_shi(), 49);
    EXPECT_FALSE(res.spend_exploration_fee());
    EXPECT_EQ(res.get_ling_shi(), 49);
}

// ---------------------------------------------------------------------------
// Resource batch
// ---------------------------------------------------------------------------

TEST_F(ResourceTest, ABatchHoldsEveryNoticeAndEndsWithOneCarryingTheFinalTotals) {
    // Ten calls follow, on both currencies and on items. Item changes use the same notice as
    // currency changes, so the batch must hold those back as well.
    res.begin_batch();
    for (int i = 0; i < 5; ++i) res.add_ling_shi(10);
    for (int i = 0; i < 3; ++i) res.spend_ling_cao(1);
    res.add_item("vein_low", 2);
    res.consume_item("vein_low", 1);
    EXPECT_TRUE(events.empty());
    // Changes take effect at once all the same.
    EXPECT_EQ(res.get_ling_shi(), 1050);

    res.end_batch();
    ASSERT_EQ(events.size(), 1u);
    // The totals are those at the end of the batch: 1000 + 5 × 10 and 200 − 3 × 1.
    EXPECT_EQ(events[0], std::make_pair(std::int64_t{1050}, std::int64_t{197}));
    EXPECT_FALSE(res.is_batch_mode());
}

TEST_F(ResourceTest, AnEmptyBatchAndAnUnopenedEndStillRaiseOneNotice) {
    // end_batch raises its notice without asking whether anything changed or whether a batch was
    // open. A listener therefore cannot take a notice as proof of a change.
    res.begin_batch();
    res.end_batch();
    EXPECT_EQ(events.size(), 1u);
    res.end_batch();
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ResourceTest, ASecondBeginChangesNothingAndTheFirstEndClosesTheBatch) {
    // Batches do not nest: the mode is on or off, with no depth count. A helper that opens and
    // ends its own batch inside a caller's batch also ends the caller's, and later changes notify
    // one by one.
    res.begin_batch();
    res.begin_batch();
    res.add_ling_shi(1);
    EXPECT_TRUE(events.empty());
    res.end_batch();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, 1001);
    EXPECT_FALSE(res.is_batch_mode());

    // Over for everybody: changes notify at once again.
    res.add_ling_shi(1);
    EXPECT_EQ(events.size(), 2u);
}

// ---------------------------------------------------------------------------
// Item stacks
// ---------------------------------------------------------------------------

TEST_F(ResourceTest, AddingTheSameItemGrowsOneStack) {
    res.add_item("vein_low", 3);
    res.add_item("vein_low", 2);
    // A uid is the prefix, the item id and a running number. Only a new stack draws a number; the
    // second add finds the existing stack and raises its count to 3 + 2.
    EXPECT_EQ(uids(), std::vector<std::string>{"wh_item_vein_low_1"});
    EXPECT_EQ(res.get_item_count("vein_low"), 5);
    EXPECT_EQ(events.size(), 2u);

    const Variant item = res.get_item_by_uid("wh_item_vein_low_1");
    EXPECT_EQ(item["count"], 5);
    EXPECT_EQ(item["cfg"]["name"], "低阶灵脉");
    EXPECT_EQ(item["cfg"]["type"], "special");
    EXPECT_EQ(item["is_manual"], false);
    EXPECT_EQ(item["manual_type"], 0);
}

TEST_F(ResourceTest, ConsumingTheLastPieceRemovesTheStackAndTheNextAddTakesANewUid) {
    res.add_item("vein_low", 5);
    EXPECT_TRUE(res.consume_item("vein_low", 5));
    EXPECT_TRUE(res.get_all_pavilion_items().empty());
    EXPECT_EQ(res.get_item_count("vein_low"), 0);
    // Looking up a uid that is gone gives an empty value rather than an error, which is how
    // callers tell that the stack no longer exists.
    EXPECT_TRUE(res.get_item_by_uid("wh_item_vein_low_1").empty());

    res.add_item("vein_low");
    // The counter does not step back when a stack disappears, so an old uid remembered elsewhere
    // cannot come to mean a different stack.
    EXPECT_EQ(uids(), std::vector<std::string>{"wh_item_vein_low_2"});
}

TEST_F(ResourceTest, NonPositiveAmountsAndUnknownItemsAddNothing) {
    res.add_item("vein_low", 0);
    res.add_item("vein_low", -3);
    res.add_manual_item("skill_fan_jin", 1, 0);
    res._add_item_internal("loot_x", make_dict(), 0);
    {
        // An unknown id is dropped with a warning that names it, so the loss can be traced; the
        // amounts above are simply not added.
        ScopedWarningCapture capture;
        res.add_item("no_such_item", 2);
        EXPECT_TRUE(capture.contains("no_such_item"));
    }
    EXPECT_TRUE(res.get_all_pavilion_items().empty());
    EXPECT_TRUE(events.empty());
    // A refused add must not draw a number from the counter either.
    EXPECT_EQ(res.pavilion_uid_seed(), 0);
}

TEST_F(ResourceTest, ConsumeIsAllOrNothingAcrossSeveralStacks) {
    // A loaded save may hold two stacks of one item.
    Variant items = make_dict();
    items["a"] = stack("wh_item_vein_low_1", "vein_low", 3);
    items["b"] = stack("wh_item_vein_low_2", "vein_low", 2);
    res.restore_data(section_with(items, 2));
    // The load raised its own notice; without this the checks for silence below would fail.
    events.clear();

    // The pieces are totalled over both stacks, 3 + 2, before any are taken. Taking while counting
    // would leave the store short after a refusal.
    EXPECT_FALSE(res.consume_item("vein_low", 6));
    EXPECT_EQ(res.get_item_count("vein_low"), 5);
    EXPECT_EQ(uids().size(), 2u);
    EXPECT_TRUE(events.empty());

    EXPECT_FALSE(res.consume_item("vein_low", 0));
    EXPECT_FALSE(res.consume_item("vein_mid", 1));

    // The four pieces come from the stacks in order: all 3 of the first, which then disappears,
    // and 1 of the second, which keeps 1. The whole draw raises one notice.
    EXPECT_TRUE(res.consume_item("vein_low", 4));
    EXPECT_EQ(uids(), std::vector<std::string>{"wh_item_vein_low_2"});
    EXPECT_EQ(res.get_item_count("vein_low"), 1);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ResourceTest, ManualsAreKeptApartFromOrdinaryCounts) {
    res.add_manual_item("skill_fan_jin", 1);
    // The ordinary count skips manual stacks, so it reads 0 although a copy is held. Manuals have
    // to be asked for by id and type together.
    EXPECT_EQ(res.get_item_count("skill_fan_jin"), 0);
    EXPECT_TRUE(res.has_manual_item("skill_fan_jin", 1));
    EXPECT_FALSE(res.has_manual_item("skill_fan_jin", 2));
    EXPECT_EQ(events.size(), 1u);

    const Variant manual = res.get_item_by_uid("wh_manual_skill_fan_jin_1");
    ASSERT_FALSE(manual.empty());
    EXPECT_EQ(manual["is_manual"], true);
    EXPECT_EQ(manual["manual_type"], 1);
    // find_stack returns the stored record, while get_item_by_uid may show a different
    // configuration. The fields below are what the add itself wrote into the store.
    const Variant stored = *res.find_stack("wh_manual_skill_fan_jin_1");
    EXPECT_EQ(stored["cfg"]["name"], "锻金基础诀");
    EXPECT_EQ(stored["cfg"]["type"], "manual");
    EXPECT_EQ(stored["cfg"]["manual_type"], 1);
    EXPECT_EQ(stored["cfg"]["icon"], "assets/textures/icons/skills/master_fan.png");
    EXPECT_EQ(stored["cfg"]["sell_price"], 150);
}

TEST_F(ResourceTest, AManualOfTheWrongTypeForItsIdAddsNothing) {
    // Type 1 goes with the skill ids and type 2 with the martial ids; 3 fits neither. The pair is
    // checked before a stack is made or a notice raised.
    res.add_manual_item("skill_fan_jin", 2);
    res.add_manual_item("martial_fire_fan", 1);
    res.add_manual_item("skill_fan_jin", 3);
    EXPECT_TRUE(res.get_all_pavilion_items().empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(ResourceTest, RemovingManualCopiesIsAllOrNothing) {
    Variant items = make_dict();
    items["a"] = stack("wh_manual_martial_fire_fan_1", "martial_fire_fan", 1, true, 2);
    items["b"] = stack("wh_manual_martial_fire_fan_2", "martial_fire_fan", 2, true, 2);
    res.restore_data(section_with(items, 2));
    events.clear();

    // Three copies are held in two stacks, 1 + 2. Four is too many, zero is no valid amount, and
    // type 1 does not match although the id does.
    EXPECT_FALSE(res.remove_manual_item("martial_fire_fan", 2, 4));
    EXPECT_FALSE(res.remove_manual_item("martial_fire_fan", 2, 0));
    EXPECT_FALSE(res.remove_manual_item("martial_fire_fan", 1, 1));
    EXPECT_EQ(res.get_manual_item_count("martial_fire_fan", 2), 3);
    EXPECT_EQ(uids().size(), 2u);
    EXPECT_TRUE(events.empty());

    EXPECT_TRUE(res.remove_manual_item("martial_fire_fan", 2, 2));
    // Two copies empty the first stack and take one from the second, so the survivor is the second
    // stack with one copy left.
    EXPECT_EQ(uids(), std::vector<std::string>{"wh_manual_martial_fire_fan_2"});
    EXPECT_EQ(res.get_manual_item_count("martial_fire_fan", 2), 1);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ResourceTest, TheRawAddRaisesNothingAndKeepsTheCallersConfiguration) {
    Variant loot_cfg = make_dict();
    loot_cfg["name"] = "妖兽内丹";
    loot_cfg["type"] = "special";
    loot_cfg["sell_price"] = 80;
    // This entry point takes the configuration from the caller, so it accepts ids the catalogue
    // does not have. It raises no notice, which leaves announcing the change to the caller.
    res._add_item_internal("beast_core", loot_cfg, 2);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(res.get_item_count("beast_core"), 2);

    // It survives a save and a load, the catalogue knowing nothing of it.
    res.restore_data(*parse_json_text(to_json_text(res.get_save_data())));
    const Variant item = res.get_item_by_uid("wh_item_beast_core_1");
    EXPECT_EQ(item["cfg"], loot_cfg);
    // The filter finds the item by the type in its own record, so losing that record on a load
    // would hide the item from its category.
    EXPECT_EQ(res.get_filter_items("special").size(), 1u);
}

TEST_F(ResourceTest, TheLiveConfigurationComesFromTheCatalogueFirst) {
    Variant stale = make_dict();
    stale["name"] = "旧名字";
    stale["type"] = "herb";
    stale["sell_price"] = 1;
    // The id is in the catalogue but the configuration passed in disagrees with it, which makes
    // visible which of the two a read returns.
    res._add_item_internal("ling_cao_basic", stale, 1);
    const Variant item = res.get_item_by_uid("wh_item_ling_cao_basic_1");
    // Reading by uid lets the catalogue win: the stored price of 1 is reported as 5.
    EXPECT_EQ(item["cfg"]["name"], "普通灵草");
    EXPECT_EQ(item["cfg"]["sell_price"], 5);
    // The store itself keeps what it was given until the next load.
    EXPECT_EQ((*res.find_stack("wh_item_ling_cao_basic_1"))["cfg"]["name"], "旧名字");
}

TEST_F(ResourceTest, TakeFromStackIsAllOrNothingAndDropsAnEmptiedStack) {
    res.add_item("xiu_wei_pill_small", 2);
    // take_from_stack works on one uid and raises no notice, even when the stack is dropped. The
    // clear removes the notice of the add, so the last check speaks for the takes alone.
    events.clear();
    EXPECT_FALSE(res.take_from_stack("wh_item_xiu_wei_pill_small_1", 3));
    EXPECT_FALSE(res.take_from_stack("no_such_uid", 1));
    EXPECT_EQ(res.get_item_count("xiu_wei_pill_small"), 2);
    EXPECT_TRUE(res.take_from_stack("wh_item_xiu_wei_pill_small_1", 2));
    EXPECT_EQ(res.get_item_count("xiu_wei_pill_small"), 0);
    EXPECT_EQ(res.find_stack("wh_item_xiu_wei_pill_small_1"), nullptr);
    EXPECT_TRUE(events.empty());
}

TEST_F(ResourceTest, StarterManualsComeInOrderAndOnlyWhenMissing) {
    // One starter is already held, so the call has to look at what is there rather than add the
    // full set.
    res.add_manual_item("skill_fan_mu", 1);
    events.clear();
    res.init_starter_content_if_needed();
    EXPECT_EQ(events.size(), 1u);
    // The manual held before keeps its place and number 1. The seven others follow in a fixed
    // order with the numbers 2 to 8, and one notice covers them all.
    EXPECT_EQ(uids(), (std::vector<std::string>{
                          "wh_manual_skill_fan_mu_1", "wh_manual_skill_fan_jin_2", "wh_manual_skill_fan_shui_3",
                          "wh_manual_skill_fan_huo_4", "wh_manual_skill_fan_tu_5", "wh_manual_martial_none_fan_6",
                          "wh_manual_martial_fire_fan_7", "wh_manual_martial_water_fan_8"}));
    EXPECT_EQ(res.get_manual_item_count("skill_fan_mu", 1), 1);

    // Repeating the call is harmless: with nothing to add it changes nothing and raises no notice.
    res.init_starter_content_if_needed();
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(uids().size(), 8u);
}

// ---------------------------------------------------------------------------
// Save section
// ---------------------------------------------------------------------------

TEST_F(ResourceTest, ANewGamesSectionGivesThePurseAndTheEightStarterManuals) {
    // Moved away from the starting amount so that the 1000 checked below can only come from the
    // load.
    res.ling_shi = 5;
    Variant section = make_dict();
    section["ling_shi"] = 1000.0;
    section["ling_cao"] = 200.0;
    res.restore_data(section);
    EXPECT_EQ(res.get_ling_shi(), 1000);
    EXPECT_EQ(res.get_ling_cao(), 200);
    EXPECT_EQ(uids().size(), 8u);
    EXPECT_EQ(res.get_filter_items("manual").size(), 8u);
    // Each starter manual draws one number, so the counter ends at 8.
    EXPECT_EQ(res.pavilion_uid_seed(), 8);
    // One notice for the whole load.
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ResourceTest, ALoadedPillIsAllTheWarehouseHolds) {
    Variant items = make_dict();
    items["wh_item_xiu_wei_pill_mid_4"] = stack("wh_item_xiu_wei_pill_mid_4", "xiu_wei_pill_mid", 2);
    res.restore_data(section_with(items, 4));
    // One stored stack is enough to keep the starter manuals out. Had the load added them, nine
    // uids would be listed here.
    EXPECT_EQ(uids(), std::vector<std::string>{"wh_item_xiu_wei_pill_mid_4"});
    EXPECT_EQ(res.get_item_count("xiu_wei_pill_mid"), 2);
    EXPECT_EQ(res.get_filter_items("pill").size(), 1u);
}

TEST_F(ResourceTest, EmptyStacksAreDroppedAndAStackWithoutUidTakesItsKey) {
    Variant items = make_dict();
    // Key and uid differ on purpose: where an entry has its own uid, the key does not matter. This
    // one goes because its count is 0.
    items["k1"] = stack("wh_item_vein_low_1", "vein_low", 0);
    Variant no_uid = stack("", "vein_mid", 3);
    // With the uid field gone, the dictionary key is all that can name the stack, so the load uses
    // it as the uid.
    no_uid.erase("item_uid");
    items["wh_item_vein_mid_2"] = no_uid;
    res.restore_data(section_with(items, 2));
    EXPECT_EQ(uids(), std::vector<std::string>{"wh_item_vein_mid_2"});
    EXPECT_EQ(res.get_item_count("vein_low"), 0);
    EXPECT_EQ(res.get_item_count("vein_mid"), 3);
}

TEST_F(ResourceTest, TheLegacyWarehouseKeysLoadLikeTheCurrentOnes) {
    Variant items = make_dict();
    items["x"] = stack("wh_item_vein_high_3", "vein_high", 1);
    Variant section = make_dict();
    section["ling_shi"] = 10;
    section["warehouse_items"] = items;
    section["warehouse_uid_seed"] = 3;
    res.restore_data(*parse_json_text(to_json_text(section)));
    EXPECT_EQ(uids(), std::vector<std::string>{"wh_item_vein_high_3"});
    EXPECT_EQ(res.pavilion_uid_seed(), 3);
    EXPECT_EQ(res.get_ling_shi(), 10);
    // The section has no ling_cao entry, and the balance is then the 200 of a starting purse.
    EXPECT_EQ(res.get_ling_cao(), 200);
}

TEST_F(ResourceTest, FiltersAfterALoadFindManualsByTheirFlag) {
    Variant items = make_dict();
    items["a"] = stack("wh_manual_skill_fan_jin_1", "skill_fan_jin", 1, true, 1);
    items["b"] = stack("wh_item_ling_cao_fine_2", "ling_cao_fine", 4);
    items["c"] = stack("wh_item_longevity_pill_low_3", "longevity_pill_low", 1);
    res.restore_data(section_with(items, 3));

    // The catalogue's manual configuration carries no type.
    EXPECT_FALSE((*res.find_stack("wh_manual_skill_fan_jin_1"))["cfg"].contains("type"));
    // So the manual filter must go by the is_manual flag; by configuration type this stack would
    // turn up under "all" alone.
    const Variant manuals = res.get_filter_items("manual");
    ASSERT_EQ(manuals.size(), 1u);
    EXPECT_EQ(manuals[0]["item_id"], "skill_fan_jin");
    const Variant herbs = res.get_filter_items("herb");
    ASSERT_EQ(herbs.size(), 1u);
    EXPECT_EQ(herbs[0]["item_id"], "ling_cao_fine");
    EXPECT_EQ(res.get_filter_items("all").size(), 3u);
}

TEST_F(ResourceTest, LoadedTechniquesAreNormalisedIntoManualsOfTheRightType) {
    Variant items = make_dict();
    items["a"] = stack("wh_item_skill_fan_tu_1", "skill_fan_tu", 1);                    // stored as ordinary
    items["b"] = stack("wh_manual_martial_metal_fan_2", "martial_metal_fan", 1, true, 1);  // wrong type
    res.restore_data(section_with(items, 2));

    // The id decides what a stack is, not the saved flag or type. The first stack becomes a manual
    // of type 1, the second moves from type 1 to type 2.
    EXPECT_TRUE(res.has_manual_item("skill_fan_tu", 1));
    EXPECT_EQ(res.get_item_count("skill_fan_tu"), 0);
    // The uid stays as saved although its prefix is that of an ordinary item. Code must not read
    // the kind of a stack from its uid.
    EXPECT_EQ((*res.find_stack("wh_item_skill_fan_tu_1"))["cfg"]["name"], "厚土固元诀");
    EXPECT_TRUE(res.has_manual_item("martial_metal_fan", 2));
    EXPECT_FALSE(res.has_manual_item("martial_metal_fan", 1));
}

TEST_F(ResourceTest, ASaveAndALoadKeepStacksOrderAndCounter) {
    res.add_item("vein_mid", 2);
    res.add_manual_item("martial_water_fan", 2);
    res.add_item("ling_cao_basic", 9);
    // Empties the stack with number 1, so the save holds two stacks, numbers 2 and 3, under a
    // counter of 3.
    res.consume_item("vein_mid", 2);
    res.add_ling_cao(5);
    const Variant saved = res.get_save_data();
    // Once the store is in use, the save carries the current keys without the old ones beside
    // them.
    EXPECT_FALSE(saved.contains("warehouse_items"));

    // A second, separate set of services, so that nothing still in memory can pass for loaded
    // data.
    FakePlatform other_fake;
    Services other(other_fake.platform());
    other.start_all();
    auto& loaded = *other.ResourceManager;
    loaded.restore_data(*parse_json_text(to_json_text(saved)));
    EXPECT_EQ(loaded.get_ling_cao(), 205);
    EXPECT_EQ(loaded.pavilion_uid_seed(), 3);
    EXPECT_EQ(loaded.get_item_count("ling_cao_basic"), 9);
    EXPECT_EQ(loaded.get_all_pavilion_items().size(), 2u);
    EXPECT_EQ(loaded.get_all_pavilion_items()[0]["item_uid"], "wh_manual_martial_water_fan_2");
    // The load rebuilt the index: counting and consuming work on it.
    EXPECT_TRUE(loaded.consume_item("ling_cao_basic", 9));
    loaded.add_item("vein_mid");
    // The next number is 4, not the 1 that fell free: the counter is saved apart from the stacks
    // and goes on from 3.
    EXPECT_TRUE(loaded.find_stack("wh_item_vein_mid_4") != nullptr);
}

TEST_F(ResourceTest, AnEmptyStoreWithAnUnusedCounterAlsoWritesTheLegacyKeys) {
    const Variant saved = res.get_save_data();
    // The old key names are written here, with no stacks and the counter at 0. Compare the save of
    // a store in use, which leaves warehouse_items out.
    EXPECT_EQ(saved["warehouse_items"], make_dict());
    EXPECT_EQ(saved["warehouse_uid_seed"], 0);
    EXPECT_EQ(saved["total_income"], Variant::array({0, 0}));
}

TEST_F(ResourceTest, MalformedEntriesAreSkippedWithAWarning) {
    Variant items = make_dict();
    items["not_a_dict"] = 5;
    items["no_id"] = stack("wh_item__1", "", 2);
    // An unreadable count costs the whole stack, whereas the unreadable configuration further down
    // does not, because the catalogue can supply it again.
    Variant bad_count = stack("wh_item_vein_low_2", "vein_low", 1);
    bad_count["count"] = "lots";
    items["bad_count"] = bad_count;
    items["first"] = stack("wh_item_vein_mid_3", "vein_mid", 1);
    // Same uid as the entry before it. A uid must name one stack, so the first to be read stays
    // and the twin is dropped.
    items["twin"] = stack("wh_item_vein_mid_3", "vein_high", 1);
    Variant bad_cfg = stack("wh_item_vein_high_4", "vein_high", 2);
    bad_cfg["cfg"] = "broken";
    items["bad_cfg"] = bad_cfg;

    Variant section = section_with(items, 4);
    // Set after the trip through text, hence written as reals by hand. A negative balance loads as
    // 0, and a total_income with one element instead of two loads as two zeros.
    section["ling_shi"] = -50.0;
    section["total_income"] = Variant::array({7.0});

    ScopedWarningCapture capture;
    res.restore_data(section);
    EXPECT_TRUE(capture.contains("[读档]"));
    EXPECT_TRUE(capture.contains("not_a_dict"));
    EXPECT_TRUE(capture.contains("no_id"));
    EXPECT_TRUE(capture.contains("wh_item_vein_mid_3"));
    EXPECT_TRUE(capture.contains("key:count"));
    EXPECT_TRUE(capture.contains("key:cfg"));

    // Two of the six entries survive, in the order they were stored.
    EXPECT_EQ(uids(), (std::vector<std::string>{"wh_item_vein_mid_3", "wh_item_vein_high_4"}));
    // The catalogue still knows what a damaged configuration lost.
    EXPECT_EQ(res.get_item_by_uid("wh_item_vein_high_4")["cfg"]["name"], "高阶灵脉");
    EXPECT_EQ(res.get_ling_shi(), 0);
    EXPECT_EQ(res.total_income, (std::array<std::int64_t, 2>{0, 0}));
}

TEST_F(ResourceTest, ASectionThatIsNoDictionaryLoadsAsANewGame) {
    ScopedWarningCapture capture;
    // A value of the wrong kind does not stop the load: it warns and ends in the state of a new
    // game, starting purse and starter manuals included.
    res.restore_data(Variant::array({1, 2}));
    EXPECT_TRUE(capture.contains("[读档]"));
    EXPECT_EQ(res.get_ling_shi(), 1000);
    EXPECT_EQ(uids().size(), 8u);
}

// After a load the counter stands at the larger of the saved counter and the highest number ending
// a stored uid, and the next stack takes one more. With a counter of 1 and a stack numbered 7 that
// gives 8; with 5 and 2 it gives 6.
TEST_F(ResourceTest, AfterALoadTheCounterNeverHandsOutAUidInUse) {
    struct Case {
        const char* name;
        double seed;
        std::string stored_uid;
        std::string expected_next;
    };
    const Case cases[] = {
        // The counter lags behind the stacks (a hand-edited or damaged save).
        {"lagging counter", 1.0, "wh_item_vein_low_7", "wh_item_vein_mid_8"},
        {"negative counter", -4.0, "wh_item_vein_low_2", "wh_item_vein_mid_3"},
        {"real counter", 5.0, "wh_item_vein_low_2", "wh_item_vein_mid_6"},
        // A uid of its own form cannot collide; the counter goes on.
        {"odd uid", 0.0, "starter_vein", "wh_item_vein_mid_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Variant items = make_dict();
        items[c.stored_uid] = stack(c.stored_uid, "vein_low", 1);
        Variant section = section_with(items);
        // Replaces the counter set by the helper, whose integer parameter would not take the reals
        // of the table directly.
        section["pavilion_uid_seed"] = c.seed;
        ScopedWarningCapture capture;
        res.restore_data(section);
        res.add_item("vein_mid");
        EXPECT_EQ(uids(), (std::vector<std::string>{c.stored_uid, c.expected_next}));
    }
}

// ---------------------------------------------------------------------------
// Icon cache
// ---------------------------------------------------------------------------

// Loads a picture only for the paths it was told about.
class PartialImageLoader final : public ImageLoader {
public:
    struct Picture final : Image {
        int width() const override { return 64; }
        int height() const override { return 64; }
    };
    // Notes every request, including those it answers with null, so the test can compare what was
    // asked for with what was kept.
    std::shared_ptr<const Image> load(const std::string& path) override {
        requested.push_back(path);
        if (path.find("/items/") == std::string::npos) return nullptr;
        return std::make_shared<Picture>();
    }
    std::vector<std::string> requested;
};

TEST(ResourceIcons, StartCachesOnlyThePicturesThatLoaded) {
    FakePlatform fake;
    // The platform refers to this loader rather than copying it, as the later look at
    // loader.requested relies on. It is therefore declared before services and outlives them.
    PartialImageLoader loader;
    Services services(Platform{fake.files, fake.wall_clock, fake.ticks, fake.random, fake.audio, loader});
    // Planted before the start, to show that the start rebuilds the cache instead of adding to it.
    services.GameData.item_icon_cache["stale"] = std::make_shared<PartialImageLoader::Picture>();
    services.start_all();

    const auto& cache = services.GameData.item_icon_cache;
    // More pictures are asked for than are kept. A failed load leaves no key at all, not a key
    // with a null picture, so users of the cache must expect an id to be absent.
    EXPECT_EQ(loader.requested.size(), 70u);
    EXPECT_EQ(cache.size(), 20u);
    EXPECT_TRUE(cache.contains("vein_low"));
    EXPECT_NE(cache.at("spirit_marrow_primal"), nullptr);
    EXPECT_FALSE(cache.contains("skill_fan_jin"));
    EXPECT_FALSE(cache.contains("stale"));
}

TEST(ResourceIcons, WithoutPicturesTheCacheStaysEmpty) {
    FakePlatform fake;
    Services services(fake.platform());
    // Start must get through with no picture loaded at all; icons are optional to it.
    services.start_all();
    EXPECT_TRUE(services.GameData.item_icon_cache.empty());
}

}  // namespace

// A load takes the catalogue's fields, so a catalogue change reaches the
// stacks held, and keeps what the catalogue does not carry.
TEST_F(ResourceTest, ALoadKeepsTheManualFieldsTheCatalogueLacks) {
    // Name and price are out of date, while type, icon and manual_type are fields the catalogue
    // does not carry. The load has to replace the first two and keep the other three.
    Variant cfg = {{"name", "旧名字"}, {"sell_price", 1}, {"type", "manual"},
                   {"icon", "assets/textures/icons/skills/master_fan.png"}, {"manual_type", 1}};
    Variant items = make_dict();
    items["a"] = stack("wh_manual_skill_fan_jin_1", "skill_fan_jin", 1, true, 1, cfg);
    res.restore_data(section_with(items, 1));

    const Variant& stored = (*res.find_stack("wh_manual_skill_fan_jin_1"))["cfg"];
    EXPECT_EQ(stored["name"], "锻金基础诀");
    EXPECT_EQ(stored["sell_price"], 150);
    EXPECT_EQ(stored["type"], "manual");
    EXPECT_EQ(stored["icon"], "assets/textures/icons/skills/master_fan.png");
    // The value went through the save text as a real, so the load must turn it back into an
    // integer.
    EXPECT_TRUE(stored["manual_type"].is_number_integer());
    // The starter manuals, saved and loaded, are saved again as they were.
    res.restore_data(section_with(make_dict(), 0));
    const Variant before = res.get_save_data();
    res.restore_data(*parse_json_text(to_json_text(before)));
    // Comparing the full text covers the entire section, not only the fields picked out above.
    EXPECT_EQ(to_json_text(res.get_save_data()), to_json_text(before));
}
