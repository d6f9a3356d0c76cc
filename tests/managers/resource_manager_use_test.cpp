/*
 * Covers what can be done with a held stack: using it on one disciple or the whole sect, selling
 * it, splitting it and giving it away. The fixture stocks a started game, then counts resource
 * notices and marks the end of the log queue, so each test can check the answer, the state, the
 * notices and the log text of one action together. Refusal tests run tables of bad calls and
 * afterwards confirm that stacks, balances, notices and log are untouched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/platform_fakes.h"
#include "data/game_data_items.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

namespace {

// A started game with a few stacks in the warehouse; resource notices and
// log lines are recorded from here on.
class ItemUseTest : public testing::Test {
protected:
    ItemUseTest() {
        services.start_all();
        // The tests rely on these exact amounts, for instance when they ask for one piece more
        // than is held.
        res.add_item("ling_cao_basic", 10);      // herb, cultivation 50
        res.add_item("xiu_wei_pill_small", 10);  // pill, cultivation 50
        res.add_item("longevity_pill_low", 20);  // pill, lifespan 25
        res.add_item("vein_low", 3);             // special, sells for 150
        res.add_item("vein_high", 2);            // special
        _conn = res.resource_changed.connect([this](std::int64_t, std::int64_t) { ++notices; });
        // The mark is an index into the queue, so it stays right only while nothing takes entries
        // out. The tests here read the queue and do not flush it.
        log_start = services.LogManager->queued_entries().size();
    }

    std::shared_ptr<DiscipleData> add_disciple(std::int64_t id, std::string name = "林宸") {
        auto d = std::make_shared<DiscipleData>(&services, id, std::move(name), std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        // A refused add fails here, at its cause. Adding a disciple writes no log line and raises
        // no resource notice, which the exact counts in the tests depend on.
        EXPECT_TRUE(roster.add_disciple(d));
        return d;
    }

    // The uid of the single stack of an item id.
    std::string uid_of(const std::string& item_id) const {
        for (const auto& s : res.get_all_pavilion_items()) {
            if (s["item_id"] == item_id) return s["item_uid"].get<std::string>();
        }
        // No stack has this uid, so a wrong item id shows up as an absent item in the checks that
        // follow.
        return "missing";
    }

    std::int64_t count_of(const std::string& uid) const {
        const Variant stack = res.get_item_by_uid(uid);
        // A used-up stack is removed rather than kept at zero, so an empty result is read as a
        // count of 0.
        return stack.empty() ? 0 : stack["count"].get<std::int64_t>();
    }

    // Log lines written since the fixture was set up.
    std::vector<Variant> new_lines() const {
        const auto& all = services.LogManager->queued_entries();
        return {all.begin() + static_cast<std::ptrdiff_t>(log_start), all.end()};
    }
    std::vector<std::string> new_texts() const {
        std::vector<std::string> out;
        for (const auto& e : new_lines()) out.push_back(e["text"].get<std::string>());
        return out;
    }

    FakePlatform fake;
    Services services{fake.platform()};
    ResourceManagerBase& res = *services.ResourceManager;
    DiscipleManagerBase& roster = *services.DiscipleManager;
    int notices = 0;
    std::size_t log_start = 0;

private:
    // Destroyed before the members above, so the lambda that counts notices does not outlive the
    // counter or the services.
    ScopedConnection _conn;
};

Variant loot_cfg(const std::string& type, Variant effect = Variant()) {
    Variant cfg = make_dict();
    cfg["name"] = "秘境残宝";
    cfg["type"] = type;
    // Without an effect the key is left out entirely instead of being stored as null.
    if (!effect.is_null()) cfg["effect"] = std::move(effect);
    return cfg;
}

Variant resource_effect(std::int64_t value, const char* resource) {
    Variant effect = make_dict();
    effect["type"] = "resource";
    effect["value"] = value;
    // A null pointer leaves the key out, which is a different case from naming a currency that
    // does not exist.
    if (resource != nullptr) effect["resource"] = resource;
    return effect;
}

}  // namespace

// ---------------------------------------------------------------------------
// Refusals of a use
// ---------------------------------------------------------------------------

TEST_F(ItemUseTest, UseRefusalsComeInOrderAndTakeNothing) {
    // The living are told by two marks, is_dead and the status. This disciple has both set, the
    // next one the status alone, and either must be enough to refuse the use.
    auto dead = add_disciple(2, "陆沉");
    dead->is_dead = true;
    dead->disciple_status = GameData::DISCIPLE_STATUS::DEAD;
    // Marked dead by status only: still not among the living.
    auto fallen = add_disciple(3, "叶寒");
    fallen->disciple_status = GameData::DISCIPLE_STATUS::DEAD;
    add_disciple(4, "苏晚");
    const double dead_lifespan = dead->lifespan;
    const double fallen_exp = fallen->cultivation_exp;

    const std::string herb = uid_of("ling_cao_basic");
    const std::string pill = uid_of("xiu_wei_pill_small");
    const std::string life = uid_of("longevity_pill_low");
    const std::string vein = uid_of("vein_low");
    // Multiplying an effect by this amount would overflow, so the holding check has to refuse it
    // before any gain is worked out.
    constexpr auto kHuge = std::numeric_limits<std::int64_t>::max();

    struct Case {
        std::string uid;
        std::int64_t num;
        std::int64_t disciple;
        const char* reason;
        bool has_cfg;
    };
    // The first row breaks two rules at once, zero pieces of an item that does not exist, and the
    // amount is the reason given. The order of the checks is therefore visible to callers.
    const std::vector<Case> cases{
        {"wh_item_nothing_99", 0, 4, "使用数量必须大于 0", false},
        {herb, -3, 4, "使用数量必须大于 0", false},
        {"wh_item_nothing_99", 1, 4, "道具不存在", false},
        {herb, 11, 4, "持有数量不足", false},
        {herb, kHuge, -1, "持有数量不足", false},
        {vein, 1, 4, "材料类道具不可直接对弟子使用，请通过其他系统消耗", true},
        {pill, 1, 99, "目标弟子不存在或已死亡", true},
        {life, 1, 99, "目标弟子不存在或已死亡", true},
        {life, 2, 2, "目标弟子不存在或已死亡", true},
        {pill, 2, 2, "目标弟子不存在或已死亡", true},
        {pill, 1, 3, "目标弟子不存在或已死亡", true},
        {life, 1, 3, "目标弟子不存在或已死亡", true},
    };
    const std::int64_t shi = res.ling_shi;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid + " x" + std::to_string(c.num) + " -> " + std::to_string(c.disciple));
        const Variant answer = res.use_item(c.uid, c.num, c.disciple);
        EXPECT_FALSE(answer["ok"].get<bool>());
        EXPECT_EQ(answer["reason"], c.reason);
        // The configuration comes back empty when the amount, the item or the holding is at fault,
        // and filled when the refusal concerns the item's kind or the target.
        EXPECT_EQ(answer["item_cfg"].empty(), !c.has_cfg);
    }
    EXPECT_EQ(count_of(herb), 10);
    EXPECT_EQ(count_of(pill), 10);
    EXPECT_EQ(count_of(life), 20);
    EXPECT_EQ(count_of(vein), 3);
    EXPECT_EQ(res.ling_shi, shi);
    EXPECT_DOUBLE_EQ(dead->lifespan, dead_lifespan);
    EXPECT_TRUE(dead->lifespan_use_counts.empty());
    EXPECT_DOUBLE_EQ(fallen->cultivation_exp, fallen_exp);
    EXPECT_TRUE(fallen->lifespan_use_counts.empty());
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(new_texts().empty());
}

// ---------------------------------------------------------------------------
// Effects of a use
// ---------------------------------------------------------------------------

TEST_F(ItemUseTest, HerbOnADiscipleGivesDiscountedCultivationAndNamesHim) {
    auto d = add_disciple(1);
    // An arbitrary month, checked below as the stamp on the log line.
    services.GameTimeManager->total_months = 37;
    const std::string herb = uid_of("ling_cao_basic");

    const Variant answer = res.use_item(herb, 3, 1);
    EXPECT_TRUE(answer["ok"].get<bool>());
    EXPECT_EQ(answer["item_cfg"]["name"], "普通灵草");
    // Three herbs of 50 would make 150; a herb used directly credits two fifths of that, 60. The
    // tolerance allows for rounding in the product.
    EXPECT_NEAR(d->cultivation_exp, 60.0, 1e-9);
    EXPECT_EQ(count_of(herb), 7);
    // One use raises a single notice, whatever the number of pieces.
    EXPECT_EQ(notices, 1);

    const auto lines = new_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["text"], "【宗主】给弟子【林宸】使用了【普通灵草】 × 3，成功获得修为+60");
    EXPECT_EQ(lines[0]["months"], 37);
    EXPECT_EQ(lines[0]["type"], "system");
    EXPECT_EQ(LogManagerBase::entry_color(lines[0]), UiStyleManager::C_SCENE_RESOURCE_USE);
}

TEST_F(ItemUseTest, LifespanPillsHalveWithEachEffectiveUse) {
    auto one_by_one = add_disciple(1, "林宸");
    auto at_once = add_disciple(2, "苏晚");
    const double base = one_by_one->base_lifespan;
    const double remaining = one_by_one->lifespan;
    const std::string life = uid_of("longevity_pill_low");

    // Each effective use halves the gain: 25, then 12.5, then 6.25. It goes to the base lifespan
    // and to the years remaining alike.
    ASSERT_TRUE(res.use_item(life, 1, 1)["ok"].get<bool>());
    EXPECT_DOUBLE_EQ(one_by_one->base_lifespan, base + 25.0);
    EXPECT_DOUBLE_EQ(one_by_one->lifespan, remaining + 25.0);
    ASSERT_TRUE(res.use_item(life, 1, 1)["ok"].get<bool>());
    EXPECT_DOUBLE_EQ(one_by_one->base_lifespan, base + 37.5);
    EXPECT_EQ(one_by_one->lifespan_use_counts["longevity_pill_low"], 2);

    // Two pills at once must equal two single uses, 25 + 12.5, so the halving runs piece by piece
    // within one call and the use count rises by 2.
    ASSERT_TRUE(res.use_item(life, 2, 2)["ok"].get<bool>());
    EXPECT_DOUBLE_EQ(at_once->base_lifespan, base + 37.5);
    EXPECT_EQ(at_once->lifespan_use_counts["longevity_pill_low"], 2);

    // Ten more bring him to twelve uses; the thirteenth is below the smallest
    // gain, gives nothing, and is used up all the same.
    ASSERT_TRUE(res.use_item(life, 10, 1)["ok"].get<bool>());
    EXPECT_EQ(one_by_one->lifespan_use_counts["longevity_pill_low"], 12);
    const double before_last = one_by_one->base_lifespan;
    // The twelfth use still gave 25 / 2^11, about 0.012 years; the thirteenth would give 25 /
    // 2^12, about 0.006. Such a use does not raise the use count, but the pill is spent and the
    // call succeeds.
    ASSERT_TRUE(res.use_item(life, 1, 1)["ok"].get<bool>());
    EXPECT_DOUBLE_EQ(one_by_one->base_lifespan, before_last);
    EXPECT_EQ(one_by_one->lifespan_use_counts["longevity_pill_low"], 12);
    EXPECT_EQ(count_of(life), 20 - 1 - 1 - 2 - 10 - 1);

    const auto texts = new_texts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], "【宗主】给弟子【林宸】使用了【低阶延寿丹】 × 1，成功获得寿命+25.0年");
    EXPECT_EQ(texts[1], "【宗主】给弟子【林宸】使用了【低阶延寿丹】 × 1，成功获得寿命+12.5年");
    EXPECT_EQ(texts[2], "【宗主】给弟子【苏晚】使用了【低阶延寿丹】 × 2，成功获得寿命+37.5年");
    // With no gain to report, the line ends after the amount.
    EXPECT_EQ(texts[4], "【宗主】给弟子【林宸】使用了【低阶延寿丹】 × 1");
}

TEST_F(ItemUseTest, WholeSectUseReachesOnlyTheLiving) {
    auto fresh = add_disciple(1, "林宸");
    auto used_once = add_disciple(2, "苏晚");
    // Setting the use counts directly stands for pills taken earlier, so that the disciples begin
    // at different points of the halving.
    used_once->lifespan_use_counts["longevity_pill_low"] = 1;
    auto worn_out = add_disciple(3, "叶寒");
    worn_out->lifespan_use_counts["longevity_pill_low"] = 12;
    auto dead = add_disciple(4, "陆沉");
    // Here is_dead alone is set and the status left as it was, the reverse of the disciple marked
    // by status in the refusal test.
    dead->is_dead = true;
    const double fresh_base = fresh->base_lifespan;
    const double once_base = used_once->base_lifespan;
    const double worn_base = worn_out->base_lifespan;
    const double dead_base = dead->base_lifespan;

    // The batch call and, further down, use_item with disciple -1 both address the whole sect.
    ASSERT_TRUE(res.batch_use_item(uid_of("xiu_wei_pill_small"), 2)["ok"].get<bool>());
    EXPECT_DOUBLE_EQ(fresh->cultivation_exp, 100.0);
    EXPECT_DOUBLE_EQ(worn_out->cultivation_exp, 100.0);
    EXPECT_DOUBLE_EQ(dead->cultivation_exp, 0.0);

    // 37.5 for the fresh one, 12.5 + 6.25 for the one used once, nothing for
    // the worn-out one: the average is over the two who gained.
    ASSERT_TRUE(res.use_item(uid_of("longevity_pill_low"), 2, -1)["ok"].get<bool>());
    EXPECT_DOUBLE_EQ(fresh->base_lifespan, fresh_base + 37.5);
    EXPECT_DOUBLE_EQ(used_once->base_lifespan, once_base + 18.75);
    EXPECT_DOUBLE_EQ(worn_out->base_lifespan, worn_base);
    EXPECT_EQ(used_once->lifespan_use_counts["longevity_pill_low"], 3);
    EXPECT_DOUBLE_EQ(dead->base_lifespan, dead_base);
    EXPECT_TRUE(dead->lifespan_use_counts.empty());

    const auto lines = new_lines();
    ASSERT_EQ(lines.size(), 2u);
    // Each living disciple gains 2 × 50, and the line states the gain per head, not the sum. Pills
    // are credited in full, unlike herbs.
    EXPECT_EQ(lines[0]["text"], "【宗主】使用了【低阶修为丹】 × 2，成功获得全员修为+100");
    // (37.5 + 18.75) / 2 = 28.125, shown with one decimal. Counting the worn-out disciple in would
    // give 18.75.
    EXPECT_EQ(lines[1]["text"], "【宗主】使用了【低阶延寿丹】 × 2，成功获得全员寿命+28.1年");
    EXPECT_EQ(LogManagerBase::entry_color(lines[1]), UiStyleManager::COLOR_RESOURCE_USE);
}

TEST_F(ItemUseTest, WholeSectLifespanThatNobodyTakesHasNoSummary) {
    // Far past the last effective use, so there is nobody to average over and the summary must be
    // left out.
    add_disciple(1)->lifespan_use_counts["longevity_pill_low"] = 20;
    ASSERT_TRUE(res.batch_use_item(uid_of("longevity_pill_low"), 1)["ok"].get<bool>());
    EXPECT_EQ(new_texts(), std::vector<std::string>{"【宗主】使用了【低阶延寿丹】 × 1"});
}

TEST_F(ItemUseTest, MaterialWithoutADiscipleIsUsedUpWithNoEffect) {
    add_disciple(1);
    const std::string vein = uid_of("vein_low");
    const std::int64_t shi = res.ling_shi;
    // The same item is refused when a disciple is named. Without a target the call succeeds, and
    // the pieces are gone for nothing.
    ASSERT_TRUE(res.batch_use_item(vein, 3)["ok"].get<bool>());
    EXPECT_EQ(res.ling_shi, shi);
    EXPECT_EQ(new_texts(), std::vector<std::string>{"【宗主】使用了【低阶灵脉】 × 3"});
    // The last pieces take the stack and its index entry with them.
    EXPECT_EQ(res.use_item(vein, 1)["reason"], "道具不存在");
    EXPECT_EQ(res.get_item_count("vein_low"), 0);
}

TEST_F(ItemUseTest, ResourceEffectsPayTheNamedCurrencyWithoutHerbDiscount) {
    struct Case {
        const char* type;
        const char* resource;  // nullptr: absent
        std::int64_t shi_gain, cao_gain;
        const char* summary;
    };
    // The gain is 7 × 3 = 21 for pill and herb alike. No named currency means ling_shi, and an
    // unknown one pays nothing while the use still succeeds.
    const std::vector<Case> cases{
        {"pill", nullptr, 21, 0, "，成功获得灵石+21"},
        {"herb", "ling_shi", 21, 0, "，成功获得灵石+21"},
        {"pill", "ling_cao", 0, 21, "，成功获得灵草+21"},
        {"pill", "jade", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + (c.resource ? c.resource : "-"));
        // Each pass uses up all three pieces, so the next add makes a new stack with its own
        // configuration. A leftover stack would keep the effect of the case before.
        res._add_item_internal("loot_token", loot_cfg(c.type, resource_effect(7, c.resource)), 3);
        const std::int64_t shi = res.ling_shi, cao = res.ling_cao;
        const std::size_t before = new_lines().size();
        // A disciple who is not there does not stop a currency effect.
        ASSERT_TRUE(res.use_item(uid_of("loot_token"), 3, 42)["ok"].get<bool>());
        EXPECT_EQ(res.ling_shi - shi, c.shi_gain);
        EXPECT_EQ(res.ling_cao - cao, c.cao_gain);
        ASSERT_EQ(new_lines().size(), before + 1);
        EXPECT_EQ(new_texts().back(), std::string("【宗主】使用了【秘境残宝】 × 3") + c.summary);
    }
}

TEST_F(ItemUseTest, InsideTheBatchTheTotalsChangeAtOnceAndTheNoticeWaits) {
    // The raw add raises no notice, so the count is still 0 when the batch opens.
    res._add_item_internal("loot_token", loot_cfg("pill", resource_effect(40, "ling_shi")), 1);
    const std::int64_t shi = res.ling_shi;
    res.begin_batch();
    ASSERT_TRUE(res.batch_use_item(uid_of("loot_token"), 1)["ok"].get<bool>());
    EXPECT_EQ(res.ling_shi, shi + 40);
    EXPECT_EQ(notices, 0);
    res.end_batch();
    // Using the item and being paid for it both fall under this one closing notice.
    EXPECT_EQ(notices, 1);
}

// ---------------------------------------------------------------------------
// Sale, split and gift
// ---------------------------------------------------------------------------

TEST_F(ItemUseTest, SaleRefusalsComeInOrder) {
    // This configuration has no sell_price, which is what makes the item unsaleable. It is added
    // silently, so the notice count at the end stays 0.
    res._add_item_internal("loot_worthless", loot_cfg("material"), 2);
    struct Case {
        std::string uid;
        std::int64_t num;
        const char* reason;
    };
    // As with a use, a bad amount is reported before an absent item.
    const std::vector<Case> cases{
        {"wh_item_nothing_99", 0, "出售数量必须大于 0"},
        {uid_of("vein_low"), -1, "出售数量必须大于 0"},
        {"wh_item_nothing_99", 1, "道具不存在"},
        {uid_of("vein_low"), 4, "持有数量不足"},
        {uid_of("loot_worthless"), 1, "该道具无法出售"},
    };
    const std::int64_t shi = res.ling_shi;
    for (const Case& c : cases) {
        const Variant answer = res.sell_item(c.uid, c.num);
        EXPECT_FALSE(answer["ok"].get<bool>()) << c.uid;
        EXPECT_EQ(answer["reason"], c.reason) << c.uid;
    }
    EXPECT_EQ(res.ling_shi, shi);
    EXPECT_EQ(count_of(uid_of("vein_low")), 3);
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(new_texts().empty());
}

TEST_F(ItemUseTest, SaleEarnsThePriceOfEveryPiece) {
    const std::string vein = uid_of("vein_low");
    const std::int64_t shi = res.ling_shi;
    ASSERT_TRUE(res.sell_item(vein, 2)["ok"].get<bool>());
    EXPECT_EQ(res.ling_shi, shi + 300);
    EXPECT_EQ(count_of(vein), 1);
    // The stack and the purse both change, yet listeners get one notice for the sale.
    EXPECT_EQ(notices, 1);
    const auto lines = new_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["text"], "出售【低阶灵脉】 × 2，获得灵石 300");
    EXPECT_EQ(LogManagerBase::entry_color(lines[0]), UiStyleManager::C_SCENE_RESOURCE_USE);

    ASSERT_TRUE(res.sell_item(vein, 1)["ok"].get<bool>());
    // Selling the last piece removed the stack, so the same uid is now unknown rather than short
    // of stock.
    EXPECT_EQ(res.sell_item(vein, 1)["reason"], "道具不存在");

    // A manual sells at the price of its grade.
    res.add_manual_item("skill_fan_jin", GameData::MANUAL_TYPE_SKILL);
    // Read again here, because the sales above have already moved the balance.
    const std::int64_t before_manual = res.ling_shi;
    ASSERT_TRUE(res.sell_item(uid_of("skill_fan_jin"), 1)["ok"].get<bool>());
    EXPECT_EQ(res.ling_shi, before_manual + 150);
}

TEST_F(ItemUseTest, SplitTurnsMaterialsIntoCurrency) {
    const std::string vein = uid_of("vein_high");
    const std::int64_t shi = res.ling_shi, cao = res.ling_cao;
    // Each piece yields 5 ling_shi and 3 ling_cao.
    ASSERT_TRUE(res.split_item(vein, 1)["ok"].get<bool>());
    EXPECT_EQ(res.ling_shi, shi + 5);
    EXPECT_EQ(res.ling_cao, cao + 3);
    EXPECT_EQ(count_of(vein), 1);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(new_texts(), std::vector<std::string>{"拆解【高阶灵脉】 × 1，获得灵草 3 / 灵石 5"});

    // Loot that the warehouse holds as a material splits too, by its own record.
    res._add_item_internal("loot_shard", loot_cfg("material"), 4);
    const std::string shard = uid_of("loot_shard");
    ASSERT_TRUE(res.split_item(shard, 4)["ok"].get<bool>());
    // Still measured from the balances at the start of the test: 5 + 4 × 5 = 25 and 3 + 4 × 3 =
    // 15.
    EXPECT_EQ(res.ling_shi, shi + 25);
    EXPECT_EQ(res.ling_cao, cao + 15);
    EXPECT_EQ(new_texts().back(), "拆解【秘境残宝】 × 4，获得灵草 12 / 灵石 20");
    EXPECT_EQ(res.split_item(shard, 1)["reason"], "道具不存在");
}

TEST_F(ItemUseTest, SplitRefusalsComeInOrder) {
    struct Case {
        std::string uid;
        std::int64_t num;
        const char* reason;
    };
    // The pill row asks for 99 of the 10 held, and the answer names the kind of item: for a split,
    // the kind is checked before the holding.
    const std::vector<Case> cases{
        {"wh_item_nothing_99", 0, "拆解数量必须大于 0"},
        {"wh_item_nothing_99", 1, "道具不存在"},
        {uid_of("xiu_wei_pill_small"), 99, "只有特殊材料类道具可拆解"},
        {uid_of("vein_high"), 3, "持有数量不足"},
    };
    const std::int64_t shi = res.ling_shi, cao = res.ling_cao;
    for (const Case& c : cases) {
        const Variant answer = res.split_item(c.uid, c.num);
        EXPECT_FALSE(answer["ok"].get<bool>()) << c.uid;
        EXPECT_EQ(answer["reason"], c.reason) << c.uid;
    }
    EXPECT_EQ(res.ling_shi, shi);
    EXPECT_EQ(res.ling_cao, cao);
    EXPECT_EQ(count_of(uid_of("vein_high")), 2);
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(new_texts().empty());
}

TEST_F(ItemUseTest, GiftIsNotOpenYet) {
    add_disciple(1);
    const std::string pill = uid_of("xiu_wei_pill_small");
    // Item, amount and disciple are all valid, so the refusal comes from the function itself, and
    // the pill stays in the warehouse.
    const Variant answer = res.gift_item_to_disciple(pill, 1, 1);
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_EQ(answer["reason"], "暂未开放赠予功能");
    EXPECT_EQ(count_of(pill), 10);
    EXPECT_EQ(notices, 0);
}
