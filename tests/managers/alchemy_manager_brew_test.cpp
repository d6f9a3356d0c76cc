/*
 * Drives the brewing side of the alchemy manager through a started set of services on a fake
 * platform. The fixture records the manager's three signals, so a test can check which events a
 * call raised as well as the state it left. Most tests post an alchemist, stock a herb, start a
 * brew, clear the recorders and then pass months, with queued random draws deciding the outcome.
 * The later tests feed saved sections to the restore and check which posts, brews and roster
 * statuses survive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/json_text.h"
#include "common/platform_fakes.h"
#include "common/warning.h"
#include "data/game_enums.h"
#include "managers/alchemy_manager.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

namespace GS = GameData::DISCIPLE_STATUS;

namespace {

using Finished = std::tuple<int, std::string, bool>;

// A started game with one alchemist-to-be and the brewing events recorded.
struct BrewTest : ::testing::Test {
    // The services start before the signals are connected, so nothing raised during start-up
    // reaches the recorders.
    BrewTest() {
        services.start_all();
        _started_conn = alchemy.alchemy_started.connect(
            [this](int furnace, const std::string& recipe) { started.emplace_back(furnace, recipe); });
        _finished_conn = alchemy.alchemy_finished.connect(
            [this](int furnace, const std::string& recipe, bool ok) { finished.emplace_back(furnace, recipe, ok); });
        _data_conn = alchemy.alchemy_data_changed.connect([this] { ++data_events; });
    }

    // Puts a new disciple with a fire root on the roster and returns the shared record, so a test
    // can later change or read its fields directly. Each id may be used once per test, since the
    // roster must accept it.
    std::shared_ptr<DiscipleData> add(std::int64_t id, int realm = 0) {
        const std::vector<int> roots{GameData::SPIRIT_ROOT_TYPE::FIRE};
        auto d = std::make_shared<DiscipleData>(&services, id, "丹童", roots, std::vector<TalentEntry>{}, "凡胎", 0, "男");
        d->realm = realm;
        // The realm is written straight into the record after construction, so cached attributes
        // have to be marked stale by hand before a success rate is read from them.
        d->mark_attr_cache_dirty();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(roster.add_disciple(d));
        return d;
    }

    // Adds a disciple and posts him at the furnace in one step. The furnace must already exist and
    // be able to take him, or the expectation fails.
    std::shared_ptr<DiscipleData> staff(std::int64_t furnace, std::int64_t id, int realm = 0) {
        auto d = add(id, realm);
        EXPECT_TRUE(alchemy.assign_alchemist(furnace, id));
        return d;
    }

    // Called after the set-up, so that event counts and lists cover just the step under test.
    void clear_events() {
        started.clear();
        finished.clear();
        data_events = 0;
    }

    double progress(int furnace) const { return alchemy.get_furnace(furnace)["progress_months"].get<double>(); }
    bool active(int furnace) const { return alchemy.get_furnace(furnace)["is_active"].get<bool>(); }

    // Declaration order matters here: the services are built from the fake's platform, and the
    // references below bind to managers owned by the services.
    FakePlatform fake;
    Services services{fake.platform()};
    AlchemyManagerBase& alchemy = *services.AlchemyManager;
    DiscipleManagerBase& roster = *services.DiscipleManager;
    ResourceManagerBase& res = *services.ResourceManager;
    std::vector<std::pair<int, std::string>> started;
    std::vector<Finished> finished;
    int data_events = 0;

private:
    // Members are destroyed in reverse order, so the connections go before the vectors and the
    // counter their callbacks write to.
    ScopedConnection _started_conn;
    ScopedConnection _finished_conn;
    ScopedConnection _data_conn;
};

}  // namespace

// ---------------------------------------------------------------------------
// Starting and stopping.
// ---------------------------------------------------------------------------

TEST_F(BrewTest, TheStartTestNeedsARecipeAValidAlchemistAndTheHerbs) {
    EXPECT_FALSE(alchemy.can_start_alchemy(0, "xiu_wei_pill_small"));  // nobody at the furnace
    staff(0, 1);
    EXPECT_FALSE(alchemy.can_start_alchemy(0, "xiu_wei_pill_small"));  // no herb
    // One herb is enough for one brew, which the next line confirms.
    res.add_item("ling_cao_basic", 1);
    EXPECT_TRUE(alchemy.can_start_alchemy(0, "xiu_wei_pill_small"));
    // Each refusal from here changes one input of the call that just passed: an unknown recipe, a
    // furnace that does not exist, a negative index.
    EXPECT_FALSE(alchemy.can_start_alchemy(0, "no_such_pill"));
    EXPECT_FALSE(alchemy.can_start_alchemy(1, "xiu_wei_pill_small"));
    EXPECT_FALSE(alchemy.can_start_alchemy(-1, "xiu_wei_pill_small"));
    // The only herb in stock is ling_cao_basic, while this recipe uses ling_cao_fine. The refused
    // start must not raise the started event either.
    EXPECT_FALSE(alchemy.start_alchemy(0, "xiu_wei_pill_mid"));  // another herb
    EXPECT_TRUE(started.empty());

    // Sent home without a notice (bulk mode): no longer a valid alchemist.
    roster.start_bulk_settle();
    roster.set_disciple_status(1, GS::IDLE);
    roster.end_bulk_settle();
    // The herb is still there, so the refusal comes from the alchemist's changed status, looked at
    // when the question is asked.
    EXPECT_FALSE(alchemy.can_start_alchemy(0, "xiu_wei_pill_small"));
}

TEST_F(BrewTest, StartingTakesTheHerbsAndSetsTheBrew) {
    staff(0, 1);
    res.add_item("ling_cao_thousand", 3);
    clear_events();
    ASSERT_TRUE(alchemy.start_alchemy(0, "xiu_wei_pill_high", true));
    // One brew takes one herb at the start, so three become two.
    EXPECT_EQ(res.get_item_count("ling_cao_thousand"), 2);
    const Variant expected = Variant::parse(
        R"({"furnace_index":0,"alchemist_id":1,"current_recipe":"xiu_wei_pill_high","progress_months":0.0,)"
        R"("total_months":4,"is_active":true,"auto_repeat":true})");
    // Compares the whole record, so an added, missing or renamed key fails the test as well as a
    // wrong value.
    EXPECT_EQ(alchemy.get_furnace(0), expected);
    EXPECT_EQ(started, (std::vector<std::pair<int, std::string>>{{0, "xiu_wei_pill_high"}}));
    // Taking the herb and setting up the brew together count as one data change.
    EXPECT_EQ(data_events, 1);
}

TEST_F(BrewTest, StoppingEndsOnlyARunningBrewAndKeepsTheAlchemist) {
    staff(0, 1);
    clear_events();
    // An idle furnace and an index out of range are both refused without an event.
    EXPECT_FALSE(alchemy.stop_alchemy(0));
    EXPECT_FALSE(alchemy.stop_alchemy(5));
    EXPECT_EQ(data_events, 0);

    res.add_item("ling_cao_fine", 1);
    ASSERT_TRUE(alchemy.start_alchemy(0, "xiu_wei_pill_mid", true));
    // One month passes and the brew is still running, so the stop has progress to wipe.
    alchemy.process_month(1, 1.0);
    clear_events();
    ASSERT_TRUE(alchemy.stop_alchemy(0));
    const Variant expected = Variant::parse(
        R"({"furnace_index":0,"alchemist_id":1,"current_recipe":"","progress_months":0.0,)"
        R"("total_months":0,"is_active":false,"auto_repeat":false})");
    EXPECT_EQ(alchemy.get_furnace(0), expected);
    // The herb was spent at the start and a stop does not give it back.
    EXPECT_EQ(res.get_item_count("ling_cao_fine"), 0);
    EXPECT_EQ(data_events, 1);

    // The stop cleared the repeat flag, but it can be set again on an idle furnace. Furnace 1 does
    // not exist, so the last call is refused.
    EXPECT_TRUE(alchemy.set_auto_repeat(0, true));
    EXPECT_TRUE(alchemy.get_furnace(0)["auto_repeat"].get<bool>());
    EXPECT_FALSE(alchemy.set_auto_repeat(1, true));
}

// ---------------------------------------------------------------------------
// Months, success and repetition.
// ---------------------------------------------------------------------------

TEST_F(BrewTest, TheDrawAgainstTheAlchemistsRateDecidesTheOutcome) {
    // One brew per case: the realm and recipe should give the rate, and the queued draw should
    // then give the outcome.
    struct Case {
        int realm;
        const char* recipe;
        const char* herb;
        double rate;
        double draw;
        bool success;
    };
    // A draw succeeds when it is strictly below the rate: 0.049 against 0.05 succeeds, 0.05
    // against 0.05 fails. Realms 0 and 9 share a rate for the same recipe, and so do 10 and 19,
    // which pins both ends of a step.
    const Case cases[] = {
        {0, "xiu_wei_pill_supreme", "ling_cao_immortal", 0.05, 0.049, true},
        {9, "xiu_wei_pill_supreme", "ling_cao_immortal", 0.05, 0.05, false},
        {10, "xiu_wei_pill_small", "ling_cao_basic", 0.55, 0.549, true},
        {19, "xiu_wei_pill_small", "ling_cao_basic", 0.55, 0.55, false},
        {69, "longevity_pill_supreme", "longevity_grass_celestial", 0.65, 0.6, true},
    };
    std::int64_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe + std::string(" realm ") + std::to_string(c.realm));
        // Clears the alchemist of the previous case. The result is not checked because on the
        // first pass nobody is posted yet.
        alchemy.release_alchemist(0);
        staff(0, id++, c.realm);
        EXPECT_DOUBLE_EQ(alchemy.get_success_rate(0, c.recipe), c.rate);
        res.add_item(c.herb, 1);
        ASSERT_TRUE(alchemy.start_alchemy(0, c.recipe));
        // Counted before the brew because a recipe can occur twice: the third case leaves one
        // small pill, and the failing fourth must leave that count at one.
        const std::int64_t pills = res.get_item_count(c.recipe);
        clear_events();
        fake.random.queue_real(c.draw);
        const int draws = fake.random.real_draws;
        // The whole brewing time in one notice.
        alchemy.process_month(1, static_cast<double>(alchemy.get_furnace(0)["total_months"].get<std::int64_t>()));
        // Exactly one draw per finished brew. A second one would shift every queued outcome after
        // it.
        EXPECT_EQ(fake.random.real_draws, draws + 1);
        EXPECT_EQ(finished, (std::vector<Finished>{{0, c.recipe, c.success}}));
        EXPECT_EQ(res.get_item_count(c.recipe), pills + (c.success ? 1 : 0));
        // The herb is gone after a failure too.
        EXPECT_EQ(res.get_item_count(c.herb), 0);
        EXPECT_FALSE(active(0));
        EXPECT_EQ(alchemy.get_furnace(0)["current_recipe"], "");
    }
}

TEST_F(BrewTest, AOneMonthBrewFinishesAtTheNextNotice) {
    staff(0, 1);
    res.add_item("ling_cao_basic", 1);
    ASSERT_TRUE(alchemy.start_alchemy(0, "xiu_wei_pill_small"));
    clear_events();
    fake.random.queue_real(0.0);
    alchemy.process_month(1, 1.0);
    EXPECT_EQ(finished, (std::vector<Finished>{{0, "xiu_wei_pill_small", true}}));
    EXPECT_EQ(res.get_item_count("xiu_wei_pill_small"), 1);
    // The finish, the new pill and the emptied furnace are reported by a single data event.
    EXPECT_EQ(data_events, 1);
    // An idle furnace moves nothing and raises nothing.
    alchemy.process_month(2, 1.0);
    EXPECT_EQ(data_events, 1);
}

TEST_F(BrewTest, ARepeatedFourMonthBrewRunsWhileTheHerbsLastThenStops) {
    staff(0, 1, 30);
    res.add_item("ling_cao_thousand", 2);
    ASSERT_TRUE(alchemy.start_alchemy(0, "xiu_wei_pill_high", true));
    clear_events();
    for (int month = 1; month <= 3; ++month) alchemy.process_month(month, 1.0);
    // Three of four months are done, and no outcome has been drawn yet.
    EXPECT_DOUBLE_EQ(progress(0), 3.0);
    EXPECT_TRUE(finished.empty());

    // Draws are used in queue order. The first brew ends in month 4 and succeeds, and its
    // repetition takes the second herb, runs through months 5 to 8 and fails. With no herb left,
    // months 9 and 10 pass over an idle furnace.
    fake.random.queue_real(0.0);   // success
    fake.random.queue_real(0.99);  // failure
    for (int month = 4; month <= 10; ++month) alchemy.process_month(month, 1.0);
    EXPECT_EQ(finished, (std::vector<Finished>{{0, "xiu_wei_pill_high", true}, {0, "xiu_wei_pill_high", false}}));
    EXPECT_EQ(started.size(), 1u);  // the repetition after the first brew
    EXPECT_EQ(res.get_item_count("xiu_wei_pill_high"), 1);
    EXPECT_EQ(res.get_item_count("ling_cao_thousand"), 0);
    const Variant f = alchemy.get_furnace(0);
    EXPECT_FALSE(f["is_active"].get<bool>());
    EXPECT_EQ(f["current_recipe"], "");
    EXPECT_EQ(f["total_months"], 0);
    // Running out of herbs ends the brewing but keeps the repeat flag, unlike a stop by command,
    // which clears it.
    EXPECT_TRUE(f["auto_repeat"].get<bool>());
    EXPECT_EQ(f["alchemist_id"], 1);
}

TEST_F(BrewTest, ASkipFinishesABrewOnceAndStartsTheRepetitionAfresh) {
    staff(0, 1);
    res.add_item("ling_cao_basic", 3);
    ASSERT_TRUE(alchemy.start_alchemy(0, "xiu_wei_pill_small", true));
    clear_events();
    const int draws = fake.random.real_draws;
    // Twelve months arrive in one notice for a one-month brew. The surplus eleven are neither
    // carried into the repetition nor turned into more brews: one herb went at the start and one
    // at the restart, so one of three is left. No draw is queued, so the test counts finishes
    // without asking for the outcome.
    alchemy.process_month(12, 12.0);
    EXPECT_EQ(fake.random.real_draws, draws + 1);
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_TRUE(active(0));
    EXPECT_DOUBLE_EQ(progress(0), 0.0);
    EXPECT_EQ(res.get_item_count("ling_cao_basic"), 1);
    EXPECT_EQ(data_events, 2);  // the restart, then the notice's one
}

TEST_F(BrewTest, TheClocksNoticeDrivesTheFurnacesByItsMonths) {
    staff(0, 1);
    res.add_item("ling_cao_fine", 1);
    ASSERT_TRUE(alchemy.start_alchemy(0, "xiu_wei_pill_mid"));
    // Goes through the clock instead of calling process_month, so this also checks that the
    // manager listens to it and passes on the number of months skipped.
    services.GameTimeManager->skip_months(1);
    EXPECT_DOUBLE_EQ(progress(0), 1.0);
    EXPECT_TRUE(finished.empty());
    services.GameTimeManager->skip_months(3);
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_FALSE(active(0));
}

TEST_F(BrewTest, AnAlchemistWhoDiesFreesHisFurnaceAndEndsTheBrewAtOnce) {
    staff(0, 1, 60);
    res.add_item("ling_cao_basic", 5);
    ASSERT_TRUE(alchemy.start_alchemy(0, "xiu_wei_pill_small", true));
    clear_events();
    // Inside the month's bulk mode, which holds back every roster notice.
    roster.start_bulk_settle();
    // The furnace must be freed during the call itself. The checks stand before end_bulk_settle,
    // so a release that waited for the held-back notices would fail them.
    ASSERT_TRUE(roster.kill_disciple(1));
    EXPECT_EQ(alchemy.get_furnace(0)["alchemist_id"], -1);
    EXPECT_FALSE(active(0));
    EXPECT_EQ(data_events, 1);
    roster.end_bulk_settle();

    // A month later there is still nothing to finish, and the freed furnace takes a new alchemist.
    alchemy.process_month(1, 1.0);
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(alchemy.assign_alchemist(0, add(2)->id));
}

TEST_F(BrewTest, ADeadRecordStillInTheRosterFailsItsBrewAndKeepsItsStatus) {
    auto d = staff(0, 1, 60);
    res.add_item("ling_cao_basic", 2);
    ASSERT_TRUE(alchemy.start_alchemy(0, "xiu_wei_pill_small", true));
    // Written directly into the shared record, so the furnace still holds alchemist 1 when the
    // month comes.
    d->is_dead = true;  // fallen at a mine: no notice
    d->disciple_status = GS::DEAD;
    clear_events();
    // A draw of 0.0 would succeed for a living alchemist, so the failure below can only come from
    // his death.
    fake.random.queue_real(0.0);
    alchemy.process_month(1, 1.0);
    EXPECT_EQ(finished, (std::vector<Finished>{{0, "xiu_wei_pill_small", false}}));
    // The repeat flag was on and one of the two herbs was left, yet no new brew starts under a
    // dead alchemist.
    EXPECT_FALSE(active(0));
    ASSERT_TRUE(alchemy.release_alchemist(0));
    // A release normally sends the alchemist back to idle; here that must not overwrite the dead
    // status.
    EXPECT_EQ(d->disciple_status, GS::DEAD);
}

// ---------------------------------------------------------------------------
// The saved section.
// ---------------------------------------------------------------------------

namespace {

// The section as it comes back from a save file: every number a real.
Variant through_text(const Variant& section) { return *parse_json_text(to_json_text(section)); }

}  // namespace

TEST_F(BrewTest, ASaveRoundTripKeepsTheFurnacesAndTheirPosts) {
    res.ling_shi = 5000;
    ASSERT_TRUE(alchemy.add_new_furnace()["ok"].get<bool>());
    // Uses the added furnace and leaves furnace 0 empty, so a restore that mixed up positions
    // would show.
    staff(1, 7, 20);
    res.add_item("longevity_grass_green", 1);
    ASSERT_TRUE(alchemy.start_alchemy(1, "longevity_pill_mid", true));
    alchemy.process_month(1, 1.0);
    const Variant saved = alchemy.get_save_data();
    ASSERT_EQ(saved["furnaces"].size(), 2u);

    FakePlatform other_fake;
    Services other(other_fake.platform());
    other.start_all();
    // The roster comes first, because restoring the furnaces looks up each alchemist there.
    other.DiscipleManager->restore_data(through_text(roster.get_save_data()));
    // Opened after the roster is loaded, so it captures warnings from the alchemy section alone.
    ScopedWarningCapture capture;
    other.AlchemyManager->restore_data(through_text(saved));
    EXPECT_TRUE(capture.warnings().empty());
    EXPECT_EQ(other.AlchemyManager->get_all_furnaces(), saved["furnaces"]);
    EXPECT_EQ(other.DiscipleManager->get_disciple(7)->disciple_status, GS::FIELD_WORK);

    // The brew goes on after the load: three more months finish it.
    other_fake.random.queue_real(0.99);
    other.AlchemyManager->process_month(2, 3.0);
    // Repeat is on, but the other game's stock was not loaded, so there is no herb for another
    // round and the furnace ends idle.
    EXPECT_FALSE(other.AlchemyManager->get_furnace(1)["is_active"].get<bool>());
}

TEST_F(BrewTest, ALoadPutsIdleAlchemistsBackAndFreesTheOtherPosts) {
    res.ling_shi = 20000;
    // Four added to the starting one make five. The results are not checked here, but the count is
    // asserted after the restore.
    for (int i = 0; i < 4; ++i) alchemy.add_new_furnace();
    add(5);  // idle after the load
    auto healing = add(6);
    roster.set_disciple_status(6, GS::HEAL);
    auto fallen = add(8);
    fallen->is_dead = true;
    fallen->disciple_status = GS::DEAD;
    // Builds a running entry with its numbers as reals, as a save file yields them, one month into
    // a two-month brew.
    auto brewing = [](double index, double id) {
        Variant f = Variant::object();
        f["furnace_index"] = index;
        f["alchemist_id"] = id;
        f["current_recipe"] = "xiu_wei_pill_mid";
        f["progress_months"] = 1.0;
        f["total_months"] = 2.0;
        f["is_active"] = true;
        f["auto_repeat"] = true;
        return f;
    };
    Variant section = Variant::object();
    // Entries are taken in order, so disciple 5 gets furnace 0 and his second claim, at furnace 4,
    // is dropped.
    section["furnaces"] = Variant::array({brewing(0, 5.0), brewing(1, 6.0), brewing(2, 77.0), brewing(3, 8.0),
                                          brewing(4, 5.0)});
    alchemy.restore_data(section);

    ASSERT_EQ(alchemy.get_furnace_count(), 5);
    EXPECT_EQ(alchemy.get_furnace(0)["alchemist_id"], 5);
    EXPECT_TRUE(active(0));
    EXPECT_EQ(roster.get_disciple(5)->disciple_status, GS::FIELD_WORK);
    for (int i = 1; i <= 4; ++i) {  // healing, missing, dead, already at furnace 0
        SCOPED_TRACE(i);
        // Losing the post also ends the saved brew and clears its repeat flag, since nobody is
        // there to carry it on.
        EXPECT_EQ(alchemy.get_furnace(i)["alchemist_id"], -1);
        EXPECT_FALSE(active(i));
        EXPECT_FALSE(alchemy.get_furnace(i)["auto_repeat"].get<bool>());
    }
    // Refusing a post leaves the disciple's own status as it was.
    EXPECT_EQ(healing->disciple_status, GS::HEAL);
    EXPECT_EQ(fallen->disciple_status, GS::DEAD);

    // The re-posted alchemist's brew advances and finishes.
    clear_events();
    fake.random.queue_real(0.0);
    // One saved month plus this one reaches the total of two, so the restored progress counts.
    alchemy.process_month(1, 1.0);
    EXPECT_EQ(finished, (std::vector<Finished>{{0, "xiu_wei_pill_mid", true}}));
}

TEST_F(BrewTest, ARestoreOverStaffedFurnacesReleasesTheirAlchemistsFirst) {
    res.ling_shi = 5000;
    ASSERT_TRUE(alchemy.add_new_furnace()["ok"].get<bool>());
    staff(0, 1);
    staff(1, 2);
    res.add_item("ling_cao_basic", 1);
    ASSERT_TRUE(alchemy.start_alchemy(0, "xiu_wei_pill_small"));
    // The same state again, except that furnace 1 has nobody; the roster is
    // not read anew, so both still stand at their furnaces.
    Variant section = alchemy.get_save_data();
    section["furnaces"][1]["alchemist_id"] = -1;
    // Both disciples are on field work at this point, and a load posts idle ones. Without
    // releasing them first, disciple 1 would be turned away from his own furnace and disciple 2
    // would stay on field work with no furnace.
    alchemy.restore_data(through_text(section));

    EXPECT_EQ(alchemy.get_furnace(0)["alchemist_id"], 1);
    EXPECT_TRUE(active(0));
    EXPECT_EQ(roster.get_disciple(1)->disciple_status, GS::FIELD_WORK);
    EXPECT_EQ(alchemy.get_furnace(1)["alchemist_id"], -1);
    EXPECT_EQ(roster.get_disciple(2)->disciple_status, GS::IDLE);
    EXPECT_TRUE(alchemy.assign_alchemist(1, 2));
}

TEST_F(BrewTest, SavedNumbersAreRenumberedAndBadEntriesSkipped) {
    add(5);
    // Six entries, of which 7 and the empty object are skipped. The three left carry the indices
    // 3, 0 and 9 and must end up at 0, 1 and 2 in list order.
    Variant section = Variant::parse(R"({"furnaces":[
        {"furnace_index":3.0,"alchemist_id":-1.0,"current_recipe":"","progress_months":0.0,
         "total_months":0.0,"is_active":false,"auto_repeat":true},
        7, {},
        {"furnace_index":0.0,"alchemist_id":5.0,"current_recipe":"no_such_pill","progress_months":2.0,
         "total_months":3.0,"is_active":true,"auto_repeat":false},
        {"furnace_index":9.0,"alchemist_id":"x","current_recipe":"xiu_wei_pill_small","progress_months":-4.0,
         "total_months":1.0,"is_active":true,"auto_repeat":false}
    ]})");
    ScopedWarningCapture capture;
    alchemy.restore_data(section);
    ASSERT_EQ(alchemy.get_furnace_count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(alchemy.get_furnace(i)["furnace_index"], i);
    // An entry saved without an alchemist keeps its repeat flag, unlike a furnace whose alchemist
    // is turned away by the load.
    EXPECT_TRUE(alchemy.get_furnace(0)["auto_repeat"].get<bool>());
    EXPECT_FALSE(active(1));  // unknown recipe: stopped
    // An unknown recipe costs the furnace its brew but not its alchemist.
    EXPECT_EQ(alchemy.get_furnace(1)["alchemist_id"], 5);
    EXPECT_EQ(alchemy.get_furnace(2)["alchemist_id"], -1);  // not a number
    EXPECT_FALSE(active(2));                                 // and nobody to brew
    EXPECT_TRUE(capture.contains("[读档]"));
    EXPECT_TRUE(capture.contains("[get_dict_int]"));

    // Commands reach the furnace at the position the player sees.
    res.add_item("ling_cao_basic", 1);
    // This furnace was saved with index 0 but now stands second, so index 1 must reach it and find
    // disciple 5 there.
    EXPECT_TRUE(alchemy.start_alchemy(1, "xiu_wei_pill_small"));
    EXPECT_TRUE(active(1));
}

TEST_F(BrewTest, AnEmptySectionLeavesExactlyOneEmptyFurnace) {
    res.ling_shi = 10000;
    alchemy.add_new_furnace();
    staff(0, 1);
    // No list at all, an empty list, and a list with nothing usable. The first pass replaces two
    // furnaces, one of them staffed; the later ones start from the single empty furnace left
    // before.
    for (const char* text : {R"({})", R"({"furnaces":[]})", R"({"furnaces":[1,"a"]})"}) {
        SCOPED_TRACE(text);
        ScopedWarningCapture capture;
        alchemy.restore_data(Variant::parse(text));
        ASSERT_EQ(alchemy.get_furnace_count(), 1);
        EXPECT_EQ(alchemy.get_furnace(0)["alchemist_id"], -1);
        EXPECT_FALSE(active(0));
    }
}
