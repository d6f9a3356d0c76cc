// Studies in the pavilion: starting, stopping, forgetting, the monthly
// settlement that teaches the finished books, and the requests that reach
// them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skill_entry_support.h"
#include "common/platform_fakes.h"
#include "data/game_data_skills.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/month_end_report.h"
#include "managers/resource_manager.h"
#include "managers/sutra_manager.h"
#include "services.h"
#include "viewmodel/main_view_model.h"

namespace {

using namespace GameData;
using DisciplePtr = std::shared_ptr<DiscipleData>;

// Follows a disciple's studies from the first month to the learned book. A start puts a book id
// with progress 0 into the disciple's study map; each monthly_settle adds a gain, turns finished
// studies into learned entries, and may then take up a shelved book for a free slot. The fixture
// owns the services, counts the data signal and records who learned what. Many tests write floors,
// study maps and learned lists directly to begin just before the moment they check, and the last
// ones reach the same manager through the clock and the main view model.
constexpr const char* kJin = "skill_fan_jin";        // 凡品, metal: 300 to learn
constexpr const char* kLingJin = "skill_ling_jin";   // 灵品, metal
constexpr const char* kFanWu = "skill_fan_wu";       // 凡品, no element
constexpr const char* kFist = "martial_none_fan";    // 凡品, no element

// The shape of a newly learned book: layer 1 and no experience. The id is a Variant so that tests
// can also pass plain numbers, which serve as fillers that occupy a slot.
Variant learned_entry(const Variant& id) { return Variant{{"id", id}, {"layer", 1}, {"exp", 0.0}}; }

// A started game with a counted pavilion and a few helpers for disciples.
class SutraStudyTest : public testing::Test {
protected:
    SutraStudyTest() {
        services.start_all();
        _conns.emplace_back(sutra().sutra_data_changed.connect([this] { ++data_events; }));
        // The two learned signals carry the disciple's id and the book's id. They are kept in the
        // order raised, so a test sees both who learned and how many notices came.
        _conns.emplace_back(sutra().master_learned.connect(
            [this](std::int64_t id, const std::string& skill) { masters.emplace_back(id, skill); }));
        _conns.emplace_back(sutra().martial_learned.connect(
            [this](std::int64_t id, const std::string& skill) { martials.emplace_back(id, skill); }));
    }

    SutraManagerBase& sutra() { return *services.SutraManager; }

    // The default comprehension of 10 gives a gain of 120 at pavilion level 1, the figure behind
    // most of the sums below. The same object is registered and returned, so a test can change the
    // disciple between settlements and read the outcome from it.
    DisciplePtr add_disciple(std::int64_t id, const char* name, int rank, std::vector<int> roots,
                             double comprehension = 10.0) {
        auto d = std::make_shared<DiscipleData>(&services, id, name, std::move(roots), std::vector<TalentEntry>{},
                                                "凡体", 0, "男");
        d->rank = rank;
        d->comprehension = comprehension;
        EXPECT_TRUE(services.DiscipleManager->add_disciple(d));
        return d;
    }

    // Lists the lines still queued; after a flush only later ones appear.
    std::vector<std::string> log_texts() const {
        std::vector<std::string> out;
        for (const auto& e : services.LogManager->queued_entries()) out.push_back(e["text"].get<std::string>());
        return out;
    }

    std::string reason(const Variant& result) {
        EXPECT_FALSE(result["ok"].get<bool>());
        return result["reason"].get<std::string>();
    }

    // Declared before services because services is built from its platform, and destroyed after it
    // for the same reason.
    FakePlatform fake;
    Services services{fake.platform()};
    int data_events = 0;
    std::vector<std::pair<std::int64_t, std::string>> masters;
    std::vector<std::pair<std::int64_t, std::string>> martials;

private:
    // Last in the class, so the connections are destroyed before the lists and the counter their
    // handlers write to.
    std::vector<ScopedConnection> _conns;
};

// ---- Starting and stopping -----------------------------------------------------

TEST_F(SutraStudyTest, AStartedStudyBeginsAtZero) {
    // Floor 2 is the highest an outer disciple reaches, so this start succeeds at the very edge of
    // the rank.
    sutra().master_floors[2] = {kJin};
    auto d = add_disciple(1, "沈青", DISCIPLE_RANK::WAI_MEN, {0});
    EXPECT_EQ(sutra().start_study_master(1, kJin), Variant({{"ok", true}, {"reason", ""}}));
    EXPECT_EQ(d->studying_master.to_dict(), Variant({{kJin, 0}}));
    EXPECT_EQ(data_events, 1);
    // A running study cannot be started anew, so a repeated request does not set its progress back
    // to 0.
    EXPECT_EQ(reason(sutra().start_study_master(1, kJin)), "已掌握或正在参悟此功法");

    // Held already counts the same, also for martial books.
    sutra().martial_floors[1] = {kFist};
    d->martial_skills.push_back(entry_of(SkillKind::martial, learned_entry(kFist)));
    EXPECT_EQ(reason(sutra().start_study_martial(1, kFist)), "已掌握或正在参悟此武技");
    EXPECT_TRUE(log_texts().empty());  // studies start silently
}

TEST_F(SutraStudyTest, StartingIsRefusedOutOfReach) {
    sutra().master_floors[1] = {kJin};
    sutra().master_floors[3] = {kLingJin};
    sutra().martial_floors[4] = {kFist};
    // Each disciple fails for one reason. The first has the metal root but too low a rank for
    // floors 3 and 4, the second may enter floor 1 but has the wrong root, and the third has both
    // root and rank but is dead.
    add_disciple(1, "沈青", DISCIPLE_RANK::WAI_MEN, {0});
    add_disciple(2, "顾白", DISCIPLE_RANK::ZAYI, {1});
    auto dead = add_disciple(3, "林默", DISCIPLE_RANK::HE_XIN, {0});
    // The status changes after the disciple was registered, so the manager still holds the record
    // and has to look at the status as well as the id.
    ASSERT_TRUE(services.DiscipleManager->set_disciple_status(3, DISCIPLE_STATUS::DEAD));

    EXPECT_EQ(reason(sutra().start_study_master(1, kLingJin)), "弟子身份权限不足");
    EXPECT_EQ(reason(sutra().start_study_master(1, "skill_fan_mu")), "弟子身份权限不足");  // warehouse only
    EXPECT_EQ(reason(sutra().start_study_martial(1, kFist)), "弟子身份权限不足");
    // The book stands on floor 1, open to this rank, so only the root is left to refuse it. The
    // message names the root that is needed.
    EXPECT_EQ(reason(sutra().start_study_master(2, kJin)), "弟子灵根不匹配（需金灵根）");
    EXPECT_EQ(reason(sutra().start_study_master(99, kJin)), "弟子不存在");
    // The dead are gone for study, whatever their rank.
    EXPECT_EQ(reason(sutra().start_study_master(3, kJin)), "弟子不存在");
    // This disciple neither studies nor knows the book, yet the answer concerns the disciple:
    // whether there is a living one is settled before the book is looked at.
    EXPECT_EQ(reason(sutra().stop_study_master(3, kJin)), "弟子不存在");
    EXPECT_EQ(reason(sutra().forget_master_skill(3, kJin)), "弟子不存在");
    EXPECT_TRUE(dead->studying_master.empty());
    EXPECT_EQ(data_events, 0);
}

TEST_F(SutraStudyTest, FullSlotsRefuseAFurtherStudy) {
    sutra().master_floors[1] = {kJin, kFanWu};
    sutra().martial_floors[1] = {"martial_metal_fan", kFist};
    auto d = add_disciple(1, "沈青", DISCIPLE_RANK::ZAYI, {0});
    // Learned books and running studies share one limit: two learned and one under study fill the
    // three master slots.
    d->learned_skills = entries_of(SkillKind::master, Variant::array({learned_entry(1), learned_entry("skill_fan_mu")}));
    d->studying_master = {{kJin, 40}};
    // The martial limit is counted the same way, four learned and one under study making five.
    d->martial_skills = entries_of(SkillKind::martial, Variant::array({learned_entry(1), learned_entry(2), learned_entry(3), learned_entry(4)}));
    d->studying_martial = {{"martial_metal_fan", 0}};

    // kFanWu is on floor 1 and has no element, so rank and root would both allow it. Only the
    // slots stand in the way.
    EXPECT_EQ(reason(sutra().start_study_master(1, kFanWu)), "心法槽位已满（上限3本）");
    EXPECT_EQ(reason(sutra().start_study_martial(1, kFist)), "武技槽位已满（上限5本）");
    EXPECT_EQ(d->studying_master.to_dict(), Variant({{kJin, 40}}));
}

TEST_F(SutraStudyTest, StoppingDropsTheProgress) {
    sutra().master_floors[1] = {kJin};
    auto d = add_disciple(1, "沈青", DISCIPLE_RANK::ZAYI, {0});
    EXPECT_EQ(reason(sutra().stop_study_master(1, kJin)), "未在参悟此功法");
    EXPECT_EQ(reason(sutra().stop_study_martial(1, kFist)), "未在参悟此武技");

    // This is 60 short of the 300 the book costs. Stopping throws the 240 away, and the new start
    // below begins at 0 again.
    d->studying_master = {{kJin, 240}};
    EXPECT_EQ(sutra().stop_study_master(1, kJin)["ok"], true);
    EXPECT_TRUE(d->studying_master.empty());
    // The two refused stops above raised nothing, so the one that succeeded accounts for the whole
    // count.
    EXPECT_EQ(data_events, 1);
    ASSERT_EQ(sutra().start_study_master(1, kJin)["ok"], true);
    EXPECT_EQ(d->studying_master.to_dict(), Variant({{kJin, 0}}));
}

// ---- Forgetting --------------------------------------------------------------------

TEST_F(SutraStudyTest, ForgettingFreesTheSlotAndTakesUpTheBestBookAtOnce) {
    sutra().master_floors[1] = {kFanWu, kJin};
    sutra().master_floors[2] = {kLingJin};
    auto d = add_disciple(1, "沈青", DISCIPLE_RANK::WAI_MEN, {0});
    d->learned_skills = entries_of(SkillKind::master, Variant::array({Variant{{"id", kLingJin}, {"layer", 3}, {"exp", 10.0}}}));
    // The learned list was changed behind the disciple's back, so the cached attributes have to be
    // marked stale by hand. Otherwise atk_before could be a value that leaves the book out, and
    // the comparison after forgetting would prove nothing.
    d->mark_attr_cache_dirty();
    const double atk_before = d->calc_final_attr(ATTR::ATK);
    services.GameTimeManager->total_months = 30;

    EXPECT_EQ(sutra().forget_master_skill(1, kLingJin), Variant({{"ok", true}, {"reason", ""}}));
    EXPECT_TRUE(d->learned_skills.empty());
    // The attributes follow at once (the cache is not left stale).
    EXPECT_LT(d->calc_final_attr(ATTR::ATK), atk_before);
    // The forgotten 灵品 book is still the best in reach: studied again from 0.
    EXPECT_EQ(d->studying_master.to_dict(), Variant({{kLingJin, 0}}));
    // Forgetting the book and taking up the next one count as a single change for listeners.
    EXPECT_EQ(data_events, 1);
    const auto& entries = services.LogManager->queued_entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["text"], "沈青遗忘了心法【锐金破煞经】");
    EXPECT_EQ(entries[0]["months"], 30);
    EXPECT_EQ(LogManagerBase::entry_color(entries[0]), UiStyleManager::C_SCENE_SUTRA_FORGET);

    // The book is under study again at this point, but forgetting looks at learned entries only,
    // so the second attempt is refused.
    EXPECT_EQ(reason(sutra().forget_master_skill(1, kLingJin)), "弟子未掌握此心法");
    EXPECT_EQ(reason(sutra().forget_martial_skill(1, kFist)), "弟子未掌握此武技");
}

TEST_F(SutraStudyTest, ForgettingAMartialSkillLogsItsOwnLine) {
    auto d = add_disciple(1, "沈青", DISCIPLE_RANK::ZAYI, {0});
    d->martial_skills = entries_of(SkillKind::martial, Variant::array({learned_entry(kFist), learned_entry("martial_metal_fan")}));
    ASSERT_EQ(sutra().forget_martial_skill(1, "martial_metal_fan")["ok"], true);
    // Only the named book goes; the other entry keeps its layer and experience.
    EXPECT_EQ(skill_entries_to_dict(d->martial_skills), Variant::array({learned_entry(kFist)}));
    EXPECT_TRUE(d->studying_martial.empty());  // nothing shelved to take up
    EXPECT_EQ(log_texts(), std::vector<std::string>{"沈青遗忘了武技【金锋诀】"});
}

// ---- Monthly settlement --------------------------------------------------------

TEST_F(SutraStudyTest, AFanBookIsLearnedInTheThirdSettlementAtGain120) {
    sutra().master_floors[1] = {kJin};
    auto d = add_disciple(1, "沈青", DISCIPLE_RANK::ZAYI, {0}, 10.0);
    ASSERT_EQ(sutra().start_study_master(1, kJin)["ok"], true);
    // Shelved now, picked up by the first settlement: it gains nothing there.
    sutra().master_floors[1].push_back(kFanWu);
    // The start above raised a notice of its own, which must not be mixed with those of the
    // settlements.
    data_events = 0;

    sutra().monthly_settle();
    // Running studies advance before a free slot is filled. That order is why kJin has 120 while
    // the book just picked stands at 0 and has to wait a month for its first gain.
    EXPECT_EQ(d->studying_master.to_dict(), Variant({{kJin, 120}, {kFanWu, 0}}));
    sutra().monthly_settle();
    EXPECT_EQ(d->studying_master.to_dict(), Variant({{kJin, 240}, {kFanWu, 120}}));
    EXPECT_EQ(data_events, 0);  // advancing and picking raise nothing
    services.LogManager->flush();

    // 240 + 120 = 360 passes the 300 needed. The 60 left over are not carried on: the learned
    // entry starts at layer 1 with 0.0 experience.
    const Variant result = sutra().monthly_settle();
    const Variant expected = {
        {"masters_learned", Variant::array({{{"disciple_id", 1}, {"skill_id", kJin}, {"skill_name", "锻金基础诀"}}})},
        {"martials_learned", Variant::array()}};
    EXPECT_EQ(result, expected);
    // The result is returned and also kept, so that a later reader can fetch it without settling
    // again.
    EXPECT_EQ(sutra().get_last_month_learn_result(), expected);
    EXPECT_EQ(skill_entries_to_dict(d->learned_skills), Variant::array({learned_entry(kJin)}));
    // The other study goes on in the same settlement, from 120 to 240, untouched by the book that
    // was finished.
    EXPECT_EQ(d->studying_master.to_dict(), Variant({{kFanWu, 240}}));
    EXPECT_EQ(masters, (std::vector<std::pair<std::int64_t, std::string>>{{1, kJin}}));
    EXPECT_EQ(data_events, 1);
    EXPECT_EQ(log_texts(), std::vector<std::string>{"沈青参悟【锻金基础诀】有成，掌握入门！"});
    EXPECT_EQ(LogManagerBase::entry_color(services.LogManager->queued_entries()[0]),
              UiStyleManager::C_SCENE_SUTRA_SUCCESS);

    // The book picked up in the first settlement is learned in the third after it.
    sutra().monthly_settle();
    EXPECT_EQ(skill_entries_to_dict(d->learned_skills), Variant::array({learned_entry(kJin), learned_entry(kFanWu)}));
    EXPECT_TRUE(d->studying_master.empty());
}

TEST_F(SutraStudyTest, TheGradeSetsTheNumberOfSettlements) {
    struct Case {
        const char* id;
        int settlements;  // at a gain of 120: 300, 480, 720, 800
    };
    // At 120 a month, 300 needs three settlements because two give only 240. The costs 480 and 720
    // are met exactly by four and six, so reaching the cost is enough, while 800 needs a seventh
    // because six give 720.
    const Case cases[] = {{kJin, 3}, {kLingJin, 4}, {"skill_xian_jin", 6}, {"skill_shen_jin", 7},
                          {"martial_metal_shen", 7}};
    std::int64_t next_id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const bool master = std::string(c.id).starts_with("skill_");
        // The books are put on floor 4, so the disciple needs the rank that reaches it; on a lower
        // one the study would wait and gain nothing.
        auto d = add_disciple(next_id++, "沈青", DISCIPLE_RANK::HE_XIN, {0});
        (master ? d->studying_master : d->studying_martial)[c.id] = 0;
        (master ? sutra().master_floors : sutra().martial_floors)[4] = {c.id};
        int settled = 0;
        // The limit of 10 ends the loop if a study makes no headway, and the comparison after it
        // then fails instead of the test hanging.
        while (settled < 10 && (master ? d->learned_skills : d->martial_skills).empty()) {
            sutra().monthly_settle();
            ++settled;
        }
        EXPECT_EQ(settled, c.settlements);
        // Each case fills floor 4 of one map only. Without clearing both, the last master book
        // would still be on the shelf, and could be taken up, when the martial case runs.
        sutra().master_floors = SutraManagerBase::empty_floors();
        sutra().martial_floors = SutraManagerBase::empty_floors();
    }
}

TEST_F(SutraStudyTest, TheMonthlyGainTakesTheWholePartOfTheRealSum) {
    struct Case {
        double comprehension;
        int level;
        int gain;
    };
    // The gains fit 100 * (1 + 0.02 * comprehension + level bonus), cut to a whole number. For 20
    // at level 5 the sum 1 + 0.4 + 0.4 comes out just under 1.8 in doubles, so the result is 179
    // where rounding would give 180. A sum below zero, as for -80, gives 0 and takes no progress
    // away.
    const Case cases[] = {{10, 1, 120}, {20, 5, 179}, {0, 3, 110}, {35, 4, 190}, {-80, 1, 0}};
    std::int64_t next_id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comprehension);
        // One restore sets the level and shelves the book. It has no element and stands on floor
        // 1, so neither root nor rank gets in the way of the gain.
        sutra().restore_data({{"sutra_level", c.level}, {"master_floors", {{"1", Variant::array({kFanWu})}}}});
        auto d = add_disciple(next_id++, "沈青", DISCIPLE_RANK::ZAYI, {0}, c.comprehension);
        // From 100, even the largest gain ends at 290, below the cost of 300. A finished study
        // would leave the map, and there would be no progress left to compare.
        d->studying_master = {{kFanWu, 100}};
        sutra().monthly_settle();
        EXPECT_EQ(d->studying_master[kFanWu], 100 + c.gain);
    }
}

TEST_F(SutraStudyTest, ThePickTakesTheHighestGradeThenTheFirstInOrder) {
    // Both books on this floor have the same grade, so their order in the list decides for a
    // disciple who could read either.
    sutra().master_floors[1] = {kJin, "skill_fan_mu"};
    sutra().master_floors[2] = {kLingJin};
    auto outer = add_disciple(1, "沈青", DISCIPLE_RANK::WAI_MEN, {0});
    auto servant = add_disciple(2, "顾白", DISCIPLE_RANK::ZAYI, {0});
    auto wood = add_disciple(3, "林默", DISCIPLE_RANK::ZAYI, {1});
    auto rootless = add_disciple(4, "陆远", DISCIPLE_RANK::ZAYI, {});
    sutra().monthly_settle();
    // Grade goes before floor, so the better book on floor 2 wins over kJin on floor 1. One
    // settlement takes up one master book, even though kJin is also in reach and two more slots
    // are free.
    EXPECT_EQ(outer->studying_master.to_dict(), Variant({{kLingJin, 0}}));
    // The same root with a lower rank sees floor 1 only and settles for kJin.
    EXPECT_EQ(servant->studying_master.to_dict(), Variant({{kJin, 0}}));
    EXPECT_EQ(wood->studying_master.to_dict(), Variant({{"skill_fan_mu", 0}}));
    // Both books on floor 1 have an element, and a disciple without roots matches neither.
    EXPECT_TRUE(rootless->studying_master.empty());

    // Two 灵品 books: the one on floor 1 comes first.
    sutra().master_floors[1].insert(sutra().master_floors[1].begin(), "skill_ling_wu");
    // A new disciple with empty slots shows the first choice; the earlier outer disciple already
    // has kLingJin under study.
    auto second = add_disciple(5, "苏晚", DISCIPLE_RANK::WAI_MEN, {0});
    sutra().monthly_settle();
    EXPECT_EQ(second->studying_master.to_dict(), Variant({{"skill_ling_wu", 0}}));
}

TEST_F(SutraStudyTest, AStudyOutOfReachWaitsWithItsProgress) {
    auto& res = *services.ResourceManager;
    res.add_manual_item(kJin, 1, 2);  // the second copy lets the book move between floors
    ASSERT_TRUE(sutra().assign_to_floor(kJin, 1, 2));
    auto d = add_disciple(1, "沈青", DISCIPLE_RANK::WAI_MEN, {0});
    // Written directly because skill_gone could not be started: it stands on no floor.
    d->studying_master = {{kJin, 120}, {"skill_gone", 50}};

    // The shelf is now empty and both copies are back in the warehouse. The study is out of reach
    // but not over.
    ASSERT_TRUE(sutra().recycle_to_pavilion(kJin, 1));
    sutra().monthly_settle();
    // Waiting keeps its slot; an id the catalogue lacks is dropped.
    EXPECT_EQ(d->studying_master.to_dict(), Variant({{kJin, 120}}));

    ASSERT_TRUE(sutra().assign_to_floor(kJin, 1, 3));  // above an outer disciple's reach
    sutra().monthly_settle();
    EXPECT_EQ(d->studying_master.to_dict(), Variant({{kJin, 120}}));

    ASSERT_TRUE(sutra().assign_to_floor(kJin, 1, 1));
    sutra().monthly_settle();
    // 120 + 120 = 240: the study resumes where it stopped, and the two settlements spent waiting
    // are not made up for.
    EXPECT_EQ(d->studying_master.to_dict(), Variant({{kJin, 240}}));
}

TEST_F(SutraStudyTest, ElderAndDeadAdvanceNothingAndPickNothing) {
    // kFanWu is there so that a pick would be possible; with kJin alone, already under study, an
    // unchanged map would not show that picking was skipped.
    sutra().master_floors[1] = {kJin, kFanWu};
    // An elder reaches no floor at all, so a study from earlier days stays where it is.
    auto elder = add_disciple(1, "沈青", DISCIPLE_RANK::ZHANG_LAO, {0});
    auto dead = add_disciple(2, "顾白", DISCIPLE_RANK::ZAYI, {0});
    elder->studying_master = {{kJin, 100}};
    // One short of the cost: any gain at all would finish the book, so the unchanged 299 shows
    // that the dead are passed over entirely.
    dead->studying_master = {{kJin, 299}};
    ASSERT_TRUE(services.DiscipleManager->set_disciple_status(2, DISCIPLE_STATUS::DEAD));
    sutra().monthly_settle();
    EXPECT_EQ(elder->studying_master.to_dict(), Variant({{kJin, 100}}));
    EXPECT_EQ(dead->studying_master.to_dict(), Variant({{kJin, 299}}));
    EXPECT_TRUE(dead->learned_skills.empty());
    EXPECT_TRUE(masters.empty());
}

TEST_F(SutraStudyTest, FullMasterSlotsStillLetMartialPicksFillUpToFive) {
    sutra().master_floors[1] = {kFanWu};
    sutra().martial_floors[1] = {"martial_metal_fan", "martial_fire_fan", "martial_wood_fan", "martial_earth_fan",
                                 "martial_water_fan", kFist};
    // A comprehension of -50 brings the gain down to 0, so no study finishes and frees a slot
    // during the six settlements.
    auto d = add_disciple(1, "沈青", DISCIPLE_RANK::ZAYI, {0, 1, 2, 3, 4}, -50.0);  // gains nothing
    d->learned_skills = entries_of(SkillKind::master, Variant::array({learned_entry(1), learned_entry(2)}));
    // The third master slot goes to a book that is not shelved. It waits without advancing but
    // still holds its slot, so kFanWu on floor 1 is not taken up.
    d->studying_master = {{kJin, 0}};
    // Six settlements are one more than there are martial slots, so it is the limit that ends the
    // picking and not the number of months.
    for (int month = 0; month < 6; ++month) sutra().monthly_settle();
    EXPECT_EQ(d->studying_master.to_dict(), Variant({{kJin, 0}}));
    EXPECT_EQ(d->studying_martial.size(), 5u);
    EXPECT_FALSE(d->studying_martial.contains(kFist));  // listed last, no slot left
}

TEST_F(SutraStudyTest, ACompletionThatCannotBeGrantedIsNotReported) {
    sutra().master_floors[1] = {kJin, "skill_fan_mu"};
    auto holder = add_disciple(1, "沈青", DISCIPLE_RANK::ZAYI, {0, 1});
    // The holder already knows the book it is about to finish. A normal start would refuse this,
    // so the state is written directly.
    holder->learned_skills = entries_of(SkillKind::master, Variant::array({learned_entry(kJin)}));
    holder->studying_master = {{kJin, 299}};
    auto full = add_disciple(2, "顾白", DISCIPLE_RANK::ZAYI, {0, 1});
    // Three learned books already fill the limit, and the study comes on top of them, so there is
    // no slot for the finished book to move into.
    full->learned_skills = entries_of(SkillKind::master, Variant::array({learned_entry(1), learned_entry(2), learned_entry(3)}));
    full->studying_master = {{kJin, 299}};

    // Both studies pass the cost in this settlement, 299 + 120 = 419 against 300. What stops them
    // is the granting, and without a grant there is no result row, signal or log line.
    const Variant result = sutra().monthly_settle();
    EXPECT_TRUE(result["masters_learned"].empty());
    EXPECT_TRUE(masters.empty());
    EXPECT_EQ(data_events, 0);
    EXPECT_TRUE(log_texts().empty());
    EXPECT_EQ(skill_entries_to_dict(holder->learned_skills), Variant::array({learned_entry(kJin)}));
    EXPECT_EQ(full->learned_skills.size(), 3u);
    // The finished study ends either way; the holder's free slot is filled anew.
    EXPECT_EQ(holder->studying_master.to_dict(), Variant({{"skill_fan_mu", 0}}));
    // Its study is dropped like the holder's, but three learned books leave no slot, so nothing
    // takes its place.
    EXPECT_TRUE(full->studying_master.empty());
}

TEST_F(SutraStudyTest, TwoLearnersGiveTwoEntriesAndOneDataNotice) {
    sutra().master_floors[1] = {kJin};
    sutra().martial_floors[1] = {kFist};
    auto a = add_disciple(1, "沈青", DISCIPLE_RANK::ZAYI, {0});
    auto b = add_disciple(2, "顾白", DISCIPLE_RANK::ZAYI, {0});
    // Both finish in the one settlement below: 200 + 120 = 320 and 290 + 120 = 410, each above
    // 300.
    a->studying_master = {{kJin, 200}};
    b->studying_martial = {{kFist, 290}};
    const Variant result = sutra().monthly_settle();
    EXPECT_EQ(result["masters_learned"].size(), 1u);
    // Martial rows name the book under martial_id, master rows under skill_id. A reader of the
    // result has to use the right key for each list.
    EXPECT_EQ(result["martials_learned"],
              Variant::array({{{"disciple_id", 2}, {"martial_id", kFist}, {"skill_name", "基础拳法"}}}));
    EXPECT_EQ(masters, (std::vector<std::pair<std::int64_t, std::string>>{{1, kJin}}));
    EXPECT_EQ(martials, (std::vector<std::pair<std::int64_t, std::string>>{{2, kFist}}));
    // The learned signals come once for each book, but the data notice is raised once for the
    // whole settlement, however many disciples learned something.
    EXPECT_EQ(data_events, 1);
    EXPECT_EQ(skill_entries_to_dict(b->martial_skills), Variant::array({learned_entry(kFist)}));
    EXPECT_EQ(log_texts().back(), "顾白参悟武技【基础拳法】有成，掌握入门！");

    // The month's end turns the result into the disciples' lines.
    services.LogManager->flush();
    // The result is not passed in: the report is given only the services, so the settlement has to
    // have run before it.
    MonthEndReport::on_month_settle_finished(services, 1);
    EXPECT_EQ(log_texts(), (std::vector<std::string>{"沈青 参悟习得《锻金基础诀》！", "顾白 参悟习得《基础拳法》！"}));
}

TEST_F(SutraStudyTest, APausedClockSettlesNothing) {
    sutra().master_floors[1] = {kJin, kFanWu};
    auto d = add_disciple(1, "沈青", DISCIPLE_RANK::ZAYI, {0});
    d->studying_master = {{kJin, 290}};
    // Leaves a learner in the stored result, so that the paused settlement below has something to
    // replace.
    sutra().monthly_settle();
    ASSERT_FALSE(sutra().get_last_month_learn_result()["masters_learned"].empty());

    // Sets the study back to 290, where one more gain of 120 would finish it. The assignment
    // replaces the whole map, including anything the first settlement picked.
    d->studying_master = {{kJin, 290}};
    services.GameTimeManager->set_paused(true);
    const Variant result = sutra().monthly_settle();
    const Variant empty = {{"masters_learned", Variant::array()}, {"martials_learned", Variant::array()}};
    EXPECT_EQ(result, empty);
    // The stored result is emptied too. If the old one stayed, a later reader would find last
    // month's learner a second time.
    EXPECT_EQ(sutra().get_last_month_learn_result(), empty);
    EXPECT_EQ(d->studying_master.to_dict(), Variant({{kJin, 290}}));
}

TEST_F(SutraStudyTest, ASkipOfTwelveMonthsAdvancesOneMonthsGain) {
    sutra().master_floors[1] = {kFanWu};
    auto d = add_disciple(1, "沈青", DISCIPLE_RANK::ZAYI, {0});
    d->studying_master = {{kFanWu, 0}};
    // The expected 120 rests on a comprehension of 10, so the test first makes sure that the skip
    // did not change it.
    const double comprehension = d->comprehension;
    services.GameTimeManager->total_months = 1;  // not the first month of a year after the skip
    // The twelve months are settled for studies as one: the progress becomes 120, not 1440, which
    // would have finished the book.
    services.GameTimeManager->skip_months(12);
    // The progress is read only once the settlement set off by the skip is over.
    ASSERT_FALSE(services.MainViewModel->is_settling());
    ASSERT_EQ(d->comprehension, comprehension);
    EXPECT_EQ(d->studying_master.to_dict(), Variant({{kFanWu, 120}}));
}

// ---- Requests of the main view model -------------------------------------------

TEST_F(SutraStudyTest, TheMainViewModelsRequestsReachThePavilion) {
    auto& vm = *services.MainViewModel;
    auto& res = *services.ResourceManager;
    // One copy of each book, just enough to shelve it; the counts at the end show that the same
    // copies came back.
    res.add_manual_item(kJin, 1, 1);
    res.add_manual_item(kFist, 2, 1);
    res.ling_shi = 500;
    auto d = add_disciple(1, "沈青", DISCIPLE_RANK::ZAYI, {0});

    // Requests are signals and return no result, so each one is checked by the state it leaves
    // behind.
    vm.req_sutra_assign_master.emit(kJin, 1);
    vm.req_sutra_assign_martial.emit(kFist, 1);
    EXPECT_EQ(sutra().get_master_floor_of(kJin), 1);
    EXPECT_EQ(sutra().get_martial_floor_of(kFist), 1);

    // The last argument tells the kinds apart: true for a master book, false for a martial one.
    vm.req_start_study.emit(1, kJin, true);
    vm.req_start_study.emit(1, kFist, false);
    EXPECT_EQ(d->studying_master.to_dict(), Variant({{kJin, 0}}));
    EXPECT_EQ(d->studying_martial.to_dict(), Variant({{kFist, 0}}));
    vm.req_stop_study.emit(1, kFist, false);
    EXPECT_TRUE(d->studying_martial.empty());

    // Put in place directly, so that the forget request has a learned book to remove without any
    // settlement.
    d->learned_skills = entries_of(SkillKind::master, Variant::array({learned_entry(kFanWu)}));
    vm.req_forget_skill.emit(1, kFanWu, true);
    EXPECT_TRUE(d->learned_skills.empty());

    // kJin is still under study here, and that does not keep the book on its floor.
    vm.req_sutra_recycle_master.emit(kJin);
    vm.req_sutra_recycle_martial.emit(kFist);
    EXPECT_EQ(res.get_manual_item_count(kJin, 1), 1);
    EXPECT_EQ(res.get_manual_item_count(kFist, 2), 1);

    // Costs the whole 500 set at the start; shelving and studying took none of it, or this upgrade
    // would be refused.
    vm.req_sutra_upgrade.emit();
    EXPECT_EQ(sutra().get_level(), 2);
}

}  // namespace
