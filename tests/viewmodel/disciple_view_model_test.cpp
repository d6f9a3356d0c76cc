/*
 * Drives the disciple view model together with the managers behind it and checks what a view would
 * be shown. Roster changes and view requests reach it as signals; it keeps a filtered, sorted list
 * and answers through `view_data_refresh`, `detail_view_refresh` and `show_tip`, which the fixture
 * records. Sort, filters and selection persist between calls, so an expected list depends on the
 * calls made earlier in the same test. Some tests remove a service midway to pin the answers given
 * without it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/platform_fakes.h"
#include "common/tool_utils.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "managers/sect_manager.h"
#include "services.h"
#include "viewmodel/disciple_view_model.h"

namespace {

namespace S = GameData::DISCIPLE_STATUS;
using VM = DiscipleViewModelBase;

struct DiscipleViewModelTest : ::testing::Test {
    DiscipleViewModelTest() {
        services.start_all();
        conns.emplace_back(vm().view_data_refresh.connect([this] { ++refreshes; }));
        conns.emplace_back(vm().detail_view_refresh.connect([this](std::int64_t id) { details.push_back(id); }));
        conns.emplace_back(vm().show_tip.connect([this](const std::string& text, const Color& color) {
            tips.emplace_back(text, color);
        }));
    }
    VM& vm() { return *services.DiscipleViewModel; }
    DiscipleManagerBase& roster() { return *services.DiscipleManager; }

    // Realm and status are written after construction, so `is_dead` is kept in step with the
    // status by hand and the attribute cache is marked dirty before the roster takes the record.
    // The returned pointer is the listed record itself, which lets a test go on changing it.
    std::shared_ptr<DiscipleData> add(std::int64_t id, int realm, int status = S::IDLE, std::string name = "林宸") {
        auto d = std::make_shared<DiscipleData>(&services, id, std::move(name), std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        d->realm = realm;
        d->disciple_status = status;
        d->is_dead = status == S::DEAD;
        d->mark_attr_cache_dirty();
        EXPECT_TRUE(roster().add_disciple(d));
        return d;
    }
    std::vector<std::int64_t> listed_ids() {
        std::vector<std::int64_t> ids;
        for (const auto& d : vm().get_filtered_disciples()) ids.push_back(d->id);
        return ids;
    }
    std::vector<std::string> log_texts() const {
        std::vector<std::string> out;
        for (const auto& e : services.LogManager->queued_entries()) out.push_back(ToolUtils::get_dict_string(e, "text"));
        return out;
    }

    FakePlatform fake;
    Services services{fake.platform()};
    int refreshes = 0;
    std::vector<std::int64_t> details;
    std::vector<std::pair<std::string, Color>> tips;
    // Declared last and so destroyed first: the handlers write into the three members above, which
    // have to outlive them.
    std::vector<ScopedConnection> conns;
};

// Every status the filters tell apart, in several realms, in recruitment order.
struct FilterFixture : DiscipleViewModelTest {
    FilterFixture() {
        add(1, 25, S::IDLE);
        add(2, 3, S::TASK);
        add(3, 61, S::HEAL);
        add(4, 3, S::IDLE);
        add(5, 69, S::MINE_GUARD);
        add(6, 12, S::FIELD_WORK);
        add(7, 60, S::TRAINING);
        refreshes = 0;
    }
};

TEST_F(FilterFixture, FiltersAndSortSelectTheListedDisciples) {
    struct Case {
        int sort;
        int realm_group;
        int status;
        std::vector<std::int64_t> ids;
    };
    // A realm's group is its tens: 3 is in group 0, 25 in group 2, 61 in group 6. A filter of -1
    // is off, and status 2 lets everyone through as well. Sort 1 ascends, 2 descends, and the
    // other values tried leave recruitment order. Descending is not the ascending list reversed: 2
    // and 4, both realm 3, keep their order in both.
    const std::vector<Case> cases{
        // Realm ascending is the default; equal realms keep roster order.
        {1, -1, -1, {2, 4, 6, 1, 7, 3, 5}},
        {2, -1, -1, {5, 3, 7, 1, 6, 2, 4}},
        {0, -1, -1, {1, 2, 3, 4, 5, 6, 7}},
        {7, -1, -1, {1, 2, 3, 4, 5, 6, 7}},
        {-3, -1, -1, {1, 2, 3, 4, 5, 6, 7}},
        // Busy takes in the injured with those on posts; idle none of them.
        {0, -1, 1, {2, 3, 5, 6, 7}},
        {0, -1, 0, {1, 4}},
        {0, -1, 2, {1, 2, 3, 4, 5, 6, 7}},
        // Group 6 is realms 60 to 69; a group nobody is in lists nobody.
        {1, 6, -1, {7, 3, 5}},
        {1, 4, -1, {}},
        {2, 6, 1, {5, 3, 7}},
        {1, 0, 0, {4}},
    };
    for (const Case& c : cases) {
        vm()._on_sort_order_changed(c.sort);
        vm()._on_filter_realm_changed(c.realm_group);
        vm()._on_filter_status_changed(c.status);
        EXPECT_EQ(listed_ids(), c.ids) << c.sort << " " << c.realm_group << " " << c.status;
        // The count is the whole roster's, whatever the filters.
        EXPECT_EQ(vm().get_disciple_count(), 7);
    }
    // A setter sends its notice even when the value stays the same: 12 cases with 3 calls make 36.
    EXPECT_EQ(refreshes, 3 * static_cast<int>(cases.size()));
}

TEST_F(FilterFixture, TheListFollowsRosterChangesAndRequestEvents) {
    vm().request_filter_status_changed.emit(0);
    EXPECT_EQ(listed_ids(), (std::vector<std::int64_t>{4, 1}));
    roster().set_disciple_status(2, S::IDLE);
    EXPECT_EQ(listed_ids(), (std::vector<std::int64_t>{2, 4, 1}));
    vm().request_sort_order_changed.emit(2);
    EXPECT_EQ(listed_ids(), (std::vector<std::int64_t>{1, 2, 4}));
    ASSERT_TRUE(roster().kick_out_disciple(1));
    EXPECT_EQ(listed_ids(), (std::vector<std::int64_t>{2, 4}));
    EXPECT_EQ(vm().get_disciple_count(), 6);
    // One notice each for the status filter, the release of 2, the new sort and the expulsion.
    EXPECT_EQ(refreshes, 4);
}

TEST_F(FilterFixture, TheListRewrittenInPlaceIsTheFreshList) {
    // Realm descending over everyone, then changes that shrink, shift and
    // grow the list between rebuilds.
    vm()._on_sort_order_changed(2);
    EXPECT_EQ(listed_ids(), (std::vector<std::int64_t>{5, 3, 7, 1, 6, 2, 4}));
    ASSERT_TRUE(roster().kick_out_disciple(5));
    EXPECT_EQ(listed_ids(), (std::vector<std::int64_t>{3, 7, 1, 6, 2, 4}));
    roster().get_disciple(4)->realm = 62;
    add(8, 25, S::IDLE);
    // At realm 62, 4 now leads 3 at 61. Newcomer 8 shares realm 25 with 1 and comes after it,
    // having joined later.
    EXPECT_EQ(listed_ids(), (std::vector<std::int64_t>{4, 3, 7, 1, 8, 6, 2}));
    // A realm written out of range by hand takes the slow sort, same order rules.
    roster().get_disciple(6)->realm = 90;
    roster().disciple_list_changed.emit();
    EXPECT_EQ(listed_ids(), (std::vector<std::int64_t>{6, 4, 3, 7, 1, 8, 2}));
    vm()._on_filter_status_changed(0);
    EXPECT_EQ(listed_ids(), (std::vector<std::int64_t>{4, 1, 8}));
    ASSERT_TRUE(roster().kick_out_disciple(1));
    EXPECT_EQ(listed_ids(), (std::vector<std::int64_t>{4, 8}));
}

TEST_F(FilterFixture, ABulkRefreshSendsOneNoticeAtItsEndAndOnlyAfterAChange) {
    vm().request_select_disciple.emit(4);
    details.clear();

    vm().start_bulk_refresh();
    vm().end_bulk_refresh();
    EXPECT_EQ(refreshes, 0);

    vm().start_bulk_refresh();
    roster().set_disciple_status(4, S::TASK);
    roster().set_disciple_rank(4, 1);
    EXPECT_EQ(refreshes, 0);
    // The cache is already fresh and the detail hears of each change at once.
    EXPECT_EQ(vm().get_selected_disciple()->disciple_status, S::TASK);
    EXPECT_EQ(details, (std::vector<std::int64_t>{4, 4}));
    // A list-state change is answered at once, hold or not.
    vm()._on_filter_status_changed(1);
    EXPECT_EQ(refreshes, 1);
    // The notice owed for the two roster changes is still due, although the filter's own went out
    // in between. Ending the hold sends it once, and a further end with no start adds nothing.
    vm().end_bulk_refresh();
    EXPECT_EQ(refreshes, 2);
    vm().end_bulk_refresh();
    EXPECT_EQ(refreshes, 2);
}

TEST_F(FilterFixture, ABulkSettlementOfTheRosterReachesTheListOnce) {
    // As the monthly settlement nests them.
    roster().start_bulk_settle();
    vm().start_bulk_refresh();
    roster().set_disciple_status(2, S::IDLE);
    ASSERT_TRUE(roster().kill_disciple(3));
    // The roster's hold closes inside the view model's, so whatever it announces here arrives
    // while notices are still held back, and the count stays 0 until `end_bulk_refresh`.
    roster().end_bulk_settle();
    EXPECT_EQ(refreshes, 0);
    vm().end_bulk_refresh();
    EXPECT_EQ(refreshes, 1);
    // The killed 3 is left out although no status filter is on.
    EXPECT_EQ(listed_ids(), (std::vector<std::int64_t>{2, 4, 6, 1, 7, 5}));
}

TEST_F(FilterFixture, SelectionKeepsAnUnknownIdWithoutARecord) {
    vm().set_selected_disciple(6);
    ASSERT_TRUE(vm().get_selected_disciple());
    EXPECT_EQ(vm().get_selected_disciple()->id, 6);
    // The id is kept though no record answers to it, and the detail hears of 42 and -1 just as of
    // 6. A view therefore has to test the record, not the id.
    vm().set_selected_disciple(42);
    EXPECT_EQ(vm().get_selected_id(), 42);
    EXPECT_FALSE(vm().get_selected_disciple());
    vm().set_selected_disciple(-1);
    EXPECT_FALSE(vm().get_selected_disciple());
    EXPECT_EQ(details, (std::vector<std::int64_t>{6, 42, -1}));
    // No selection: a roster change tells no detail.
    details.clear();
    roster().set_disciple_rank(6, 2);
    EXPECT_TRUE(details.empty());
}

TEST_F(FilterFixture, AnExpulsionWritesItsTwoLinesAndARefusedOneNone) {
    add(8, 3, S::DEAD, "亡者");
    struct Case {
        const char* what;
        std::int64_t id;
        std::vector<std::string> lines;
        std::int64_t selection_after;
    };
    const Case cases[] = {
        {"the selected disciple", 4, {"[弟子逐出] 林宸 被逐出宗门", "[弟子逐出] 林宸 被逐出宗门（被驱逐出宗门）"}, -1},
        {"a fallen record", 8, {}, 8},
        {"an unknown id", 99, {}, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Selecting the target first makes the outcome show in the selection: an expulsion resets
        // it to -1, while a refusal leaves the id standing, whether it names a fallen record or
        // nobody.
        vm().set_selected_disciple(c.id);
        const std::size_t before = log_texts().size();
        vm().request_kick_disciple.emit(c.id);
        const auto lines = log_texts();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()), c.lines);
        EXPECT_EQ(vm().get_selected_id(), c.selection_after);
    }
    EXPECT_FALSE(roster().get_disciple(4));
    EXPECT_TRUE(roster().get_disciple(8));
}

TEST_F(DiscipleViewModelTest, ABreakthroughRefusalIsATipAndASuccessALogLine) {
    auto d = add(1, 0);
    d->cultivation_exp = 10.0;
    vm().request_breakthrough.emit(1, false);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].first, "修为不足");
    EXPECT_EQ(tips[0].second, UiStyleManager::C_SCENE_LOG_FAIL);

    d->cultivation_exp = static_cast<double>(d->get_realm_cap());
    // Pins the next random integer, so the attempt at full cultivation succeeds on every run.
    fake.random.queue_int(0);
    const std::size_t lines_before = log_texts().size();
    vm().request_breakthrough.emit(1, false);
    EXPECT_EQ(d->realm, 1);
    EXPECT_EQ(tips.size(), 1u);
    EXPECT_EQ(log_texts().size(), lines_before + 1);

    // No record, or no resource service: nothing at all.
    vm().request_breakthrough.emit(77, false);
    services.ResourceManager.reset();
    // With no cultivation the request would earn a refusal tip like the first one, so a count
    // still at 1 shows that it ended before that check.
    d->cultivation_exp = 0.0;
    vm().request_breakthrough.emit(1, false);
    EXPECT_EQ(tips.size(), 1u);
}

TEST(DiscipleViewModelTexts, RealmRankAndRootTexts) {
    // The tens digit picks the stage and the units digit the layer, counted from 1: 42 is the
    // fifth stage, layer 3. A units digit of 9 reads 大圆满 instead of a tenth layer, and realms
    // beyond 0 to 69 read 未知.
    const std::vector<std::pair<std::int64_t, std::string>> realms{
        {0, "练气·1层"}, {19, "筑基·大圆满"}, {69, "大乘·大圆满"}, {42, "合体·3层"}, {70, "未知"}, {-1, "未知"}};
    for (const auto& [realm, text] : realms) EXPECT_EQ(VM::format_realm_short(realm), text) << realm;
    EXPECT_EQ(VM::format_realm_full(19), "筑基·大圆满");
    EXPECT_EQ(VM::get_rank_text(0), "杂役");
    EXPECT_EQ(VM::get_rank_text(4), "长老");
    EXPECT_EQ(VM::get_rank_text(5), "未知");
    EXPECT_EQ(VM::get_rank_text(-1), "未知");
    // The order given is kept (3, 0, 4), and the unknown ids 9 and -2 drop out without leaving a
    // stray separator.
    EXPECT_EQ(VM::get_spirit_roots_text({3, 0, 9, -2, 4}), "火、金、土");
    EXPECT_EQ(VM::get_spirit_roots_text({}), "");
}

TEST_F(DiscipleViewModelTest, StatusTextsAndColours) {
    auto d = add(1, 0);
    struct Case {
        int status;
        std::int64_t cooldown;
        const char* text;
        Color color;
    };
    const Color info = UiStyleManager::C_SCENE_LOG_INFO;
    // One record is rewritten for each row, since the helpers read it afresh. A cooldown of 3 adds
    // the months left and 0 drops the bracket. Status 6 gives an empty text, whereas 12 falls
    // through to 未知.
    for (const Case& c : std::vector<Case>{{S::IDLE, 0, "空闲", info},
                                           {S::TASK, 0, "任务中", info},
                                           {S::HUNT, 0, "探索", info},
                                           {S::CLEAN, 0, "清剿", info},
                                           {S::TRAINING, 0, "历练", info},
                                           {S::HEAL, 3, "养伤中（剩3月）", UiStyleManager::C_SCENE_LOG_FAIL},
                                           {S::HEAL, 0, "养伤中", UiStyleManager::C_SCENE_LOG_FAIL},
                                           {6, 0, "", info},
                                           {S::MINE_GUARD, 0, "驻守矿场", info},
                                           {S::FIELD_WORK, 0, "灵药园", info},
                                           {S::DEAD, 0, "已死亡", UiStyleManager::C_BASE_GRAY_HINT},
                                           {12, 0, "未知", info}}) {
        d->disciple_status = c.status;
        d->injury_cooldown = c.cooldown;
        EXPECT_EQ(VM::get_status_text(d.get()), c.text) << c.status;
        EXPECT_EQ(VM::get_status_color(d.get()), c.color) << c.status;
    }
    EXPECT_EQ(VM::get_status_text(nullptr), "未知");
    EXPECT_EQ(VM::get_status_color(nullptr), UiStyleManager::C_BASE_WHITE);
}

TEST_F(DiscipleViewModelTest, MonthlySpeedIsAMonthsCultivation) {
    namespace B = GameData::BUILDING_TYPE;
    services.BuildingManager->buildings[B::WAI_MEN_HOUSE] = 3;
    auto elder = add(1, 30);
    elder->rank = 4;
    auto outer = add(2, 12);
    outer->rank = 1;
    // The expected bonuses fit 0.05 a level: house level 3 gives the outer disciple 1.15, and
    // residence level 6 gives 1.3. The residence replaces the house's share; adding the two would
    // make 1.45. The elder gets nothing from this house.
    EXPECT_DOUBLE_EQ(vm()._get_building_bonus(*elder), 1.0);
    EXPECT_DOUBLE_EQ(vm()._get_building_bonus(*outer), 1.15);
    // A residence's level wins over the house's.
    Variant& cave = services.SectManager->residence_list.back();
    cave["level"] = 6;
    outer->residence_uid = ToolUtils::get_dict_string(cave, "uid");
    EXPECT_DOUBLE_EQ(vm()._get_building_bonus(*outer), 1.3);
    // Compared with the roster's own calculation, not with fixed numbers, so the speed shown and
    // the gain cannot drift apart unnoticed.
    for (const auto& d : {elder, outer}) {
        EXPECT_DOUBLE_EQ(vm().calc_monthly_speed(d.get()), roster().get_monthly_cultivation_gain(*d));
    }
    EXPECT_EQ(vm().calc_monthly_speed(nullptr), 0.0);
}

TEST_F(DiscipleViewModelTest, RankQueriesAndCapacity) {
    EXPECT_EQ(VM::get_rank_promote_req(2), (Variant{{"realm", 10}, {"contribution", 500}}));
    EXPECT_TRUE(VM::get_rank_promote_req(0).empty());
    EXPECT_TRUE(VM::get_rank_promote_req(9).empty());

    // The default sect has one inner yard: one inner disciple fills it, two
    // over-fill it.
    auto a = add(1, 12);
    a->rank = 2;
    // Ranks are written straight to the records after they join, so the vacancy must be counted
    // from the live roster: one place less one disciple is 0, less two is -1.
    EXPECT_EQ(vm().get_rank_vacancy(2), 0);
    auto b = add(2, 12);
    b->rank = 2;
    EXPECT_EQ(vm().get_rank_vacancy(2), -1);
    EXPECT_EQ(vm().get_disciple_capacity(), 999);
    services.SectManager.reset();
    // The same -1 now stands for the absent sect service, so the number alone does not tell this
    // case from an over-filled rank.
    EXPECT_EQ(vm().get_rank_vacancy(2), -1);
    EXPECT_EQ(vm().get_disciple_capacity(), 0);
}

TEST_F(FilterFixture, WithoutTheRosterServiceTheListIsEmptyAndCommandsDoNothing) {
    // Fills the list first, so that there are old entries which must vanish. Setting the realm
    // filter to the value it already has then serves just to bring on a rebuild.
    ASSERT_EQ(listed_ids().size(), 7u);
    services.DiscipleManager.reset();
    // The cached array was the manager's own: it is not read once he is gone.
    vm()._on_filter_realm_changed(-1);
    EXPECT_TRUE(listed_ids().empty());
    vm().request_recruit_disciple.emit();
    vm().request_kick_disciple.emit(1);
    vm().request_breakthrough.emit(1, false);
    vm().set_selected_disciple(1);
    EXPECT_FALSE(vm().get_selected_disciple());
    EXPECT_TRUE(tips.empty());
}

}  // namespace
