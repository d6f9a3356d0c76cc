/*
 * Exercises the disciple roster through a started set of services: loading and saving, the
 * rank-change log, the status and rank indexes, bulk mode, and the writes to single records. The
 * fixture counts four roster signals, so a test can check both the resulting state and what was
 * announced on the way. Records are shared between the roster and the tests, and many tests write
 * a field directly to see how the roster copes with a change that no setter told it about. Those
 * changes come to light at the next list change, at a rebuild, or when a query checks the record
 * itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/platform_fakes.h"
#include "common/warning.h"
#include "data/palette.h"
#include "managers/disciple_manager.h"
#include "managers/log_manager.h"
#include "services.h"

namespace GS = GameData::DISCIPLE_STATUS;

namespace {

// A started game with counters on every roster event.
struct RosterTest : ::testing::Test {
    // The services start before the counters are connected, so anything raised during start-up is
    // not counted.
    RosterTest() {
        services.start_all();
        roster.disciple_list_changed.connect([this] { ++list_changed; });
        roster.disciple_added.connect([this](std::int64_t id) { added.push_back(id); });
        roster.disciple_removed.connect([this](std::int64_t id) { removed.push_back(id); });
        roster.disciple_updated.connect([this](std::int64_t id) { updated.push_back(id); });
    }

    // The returned pointer is the very record the roster holds, so a later write through it is a
    // change made behind the roster's back. The rank is set before the record is added, which
    // makes it the first rank the roster sees and not a change of rank.
    std::shared_ptr<DiscipleData> add(std::int64_t id, std::string name = "林宸", int rank = 0) {
        auto d = std::make_shared<DiscipleData>(&services, id, std::move(name), std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        d->rank = rank;
        EXPECT_TRUE(roster.add_disciple(d));
        return d;
    }

    // Holds three fields and no more, so a load from it also relies on the defaults for everything
    // left out, status included.
    static Variant entry(std::int64_t id, std::string name = "林宸", int rank = 0) {
        Variant e = Variant::object();
        e["id"] = id;
        e["name"] = std::move(name);
        e["rank"] = rank;
        return e;
    }

    // Reads the whole queue from its start and clears nothing, so tests with several steps compare
    // by position or by a size taken earlier.
    std::vector<std::string> log_texts() const {
        std::vector<std::string> out;
        for (const auto& e : services.LogManager->queued_entries()) out.push_back(e["text"].get<std::string>());
        return out;
    }

    // Keeps the order of the list, so a comparison with its result checks the order as well as the
    // members.
    std::vector<std::int64_t> ids(const DiscipleManagerBase::DiscipleList& list) const {
        std::vector<std::int64_t> out;
        for (const auto& d : list) out.push_back(d->id);
        return out;
    }

    void reset_counters() {
        list_changed = 0;
        added.clear();
        removed.clear();
        updated.clear();
    }

    // The order of these members matters: the services are built from the fake platform, and the
    // roster reference is bound through the services, so each has to follow what it uses.
    FakePlatform fake;
    Services services{fake.platform()};
    DiscipleManagerBase& roster = *services.DiscipleManager;
    int list_changed = 0;
    std::vector<std::int64_t> added, removed, updated;
};

}  // namespace

// ---------------------------------------------------------------------------
// Restore.
// ---------------------------------------------------------------------------

TEST_F(RosterTest, RestoreStartsTheCounterAboveTheHighestId) {
    // The highest id here is 7, so the next record gets 8.
    roster.restore_data(Variant::array({entry(3), entry(7)}));
    EXPECT_EQ(roster.create_disciple()->id, 8);

    // An empty load starts the numbering afresh: the counter goes back to 1 and does not carry on
    // from the 8 handed out above.
    roster.restore_data(Variant::array());
    EXPECT_EQ(roster.get_disciple_count(), 0);
    EXPECT_EQ(roster.create_disciple()->id, 1);

    // Ids come back from a save as reals.
    Variant real_id = entry(0);
    real_id["id"] = 12.0;
    roster.restore_data(Variant::array({real_id}));
    ASSERT_NE(roster.get_disciple(12), nullptr);
    EXPECT_EQ(roster.create_disciple()->id, 13);
}

TEST_F(RosterTest, RestoreSkipsMalformedEntriesAndNeverSharesAnId) {
    // This id lies far outside the range of a 64-bit integer, so it has to be ruled out before it
    // is converted.
    Variant huge = entry(0, "远");
    huge["id"] = 1e300;
    ScopedWarningCapture warnings;
    roster.restore_data(Variant::array({5, entry(2, "甲"), "坏", entry(2, "乙"), entry(-4, "丙"), huge}));

    // Six entries go in. The number 5 and the bare string are no records and are dropped, while
    // the repeated id 2, the negative id and the huge id cost their records nothing but the id, so
    // four remain.
    EXPECT_EQ(roster.get_disciple_count(), 4);
    EXPECT_EQ(roster.get_disciple(2)->name, "甲");
    // The later duplicates and the unusable ids get fresh ids above every
    // kept one, in roster order.
    EXPECT_EQ(roster.get_disciple(3)->name, "乙");
    EXPECT_EQ(roster.get_disciple(4)->name, "丙");
    EXPECT_EQ(roster.get_disciple(5)->name, "远");
    EXPECT_EQ(roster.create_disciple()->id, 6);
    // One warning for each problem: two entries that are no records, one duplicate id and two
    // unusable ids make five.
    EXPECT_EQ(warnings.warnings().size(), 5u);
    EXPECT_TRUE(warnings.contains("[读档]"));

    ScopedWarningCapture more;
    // A section of the wrong type, an object in place of a list, empties the roster and warns; the
    // records of the load before do not stay.
    roster.restore_data(Variant::object({{"id", 1}}));
    EXPECT_EQ(roster.get_disciple_count(), 0);
    EXPECT_TRUE(more.contains("[读档]"));
}

TEST_F(RosterTest, RestoreDerivesStatusesAndKeepsDeadRecordsDead) {
    // None of these entries carries a status. The load works it out: dead if so marked, else
    // healing while a cooldown remains, else idle. The third record has both marks, and death
    // wins.
    Variant hurt = entry(1, "伤");
    hurt["injury_cooldown"] = 3.0;
    Variant dead = entry(2, "亡", 2);
    dead["is_dead"] = true;
    Variant dead_hurt = entry(3, "亡伤", 2);
    dead_hurt["is_dead"] = true;
    dead_hurt["injury_cooldown"] = 2;
    roster.restore_data(Variant::array({hurt, dead, dead_hurt, entry(4, "闲", 2)}));

    EXPECT_EQ(roster.get_disciple(1)->disciple_status, GS::HEAL);
    EXPECT_EQ(roster.get_disciple(2)->disciple_status, GS::DEAD);
    EXPECT_EQ(roster.get_disciple(3)->disciple_status, GS::DEAD);
    EXPECT_EQ(ids(roster.get_idle_disciples()), std::vector<std::int64_t>{4});
    EXPECT_EQ(ids(roster.get_available_disciples(GS::HEAL)), std::vector<std::int64_t>{1});
    EXPECT_EQ(ids(roster.get_available_disciples(GS::DEAD)), (std::vector<std::int64_t>{2, 3}));
    // Dead records stay in the roster and the save, but hold no rank.
    EXPECT_EQ(roster.get_disciple_count(), 4);
    // Records 2, 3 and 4 were all loaded with rank 2, but the first two are dead, so the count is
    // 1.
    EXPECT_EQ(roster.get_rank_count(2), 1);
    EXPECT_EQ(roster.get_save_data().size(), 4u);
    // Saved entries stand in roster order, so index 1 is the record with id 2.
    EXPECT_TRUE(roster.get_save_data()[1]["is_dead"].get<bool>());
}

TEST_F(RosterTest, RestoreRaisesOneListChangeAndNoAddedOrRemoved) {
    add(1);
    reset_counters();
    // Record 1 goes and two others come, yet listeners hear of a replaced list and not of single
    // arrivals and departures.
    roster.restore_data(Variant::array({entry(5), entry(6)}));
    EXPECT_EQ(list_changed, 1);
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(roster.get_disciple(1), nullptr);
}

TEST_F(RosterTest, SaveDataRoundTripsThroughRestore) {
    add(4, "苏瑶", 3);
    // The experience is written after the record was added, so finding it in the save shows that
    // saving reads the live record.
    add(9, "白辞", 1)->cultivation_exp = 42.5;
    const Variant saved = roster.get_save_data();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0], roster.get_disciple(4)->to_dict());

    roster.restore_data(saved);
    // Comparing the whole save catches any field that is written but not read back, or read back
    // in another form.
    EXPECT_EQ(roster.get_save_data(), saved);
    EXPECT_EQ(ids(roster.get_all()), (std::vector<std::int64_t>{4, 9}));
}

// ---------------------------------------------------------------------------
// Rank-change log.
// ---------------------------------------------------------------------------

TEST_F(RosterTest, RankChangesRaisedByAnotherServiceAreLoggedOnce) {
    auto d = add(1, "林宸", 1);
    // The sect writes the rank and raises the list change itself.
    d->rank = 2;
    // The first notice compares each rank with the one last seen, logs the difference and
    // remembers the new rank; the second therefore finds nothing to report.
    roster.disciple_list_changed.emit();
    roster.disciple_list_changed.emit();
    ASSERT_EQ(log_texts(), std::vector<std::string>{"弟子【林宸】由外门弟子晋升为内门弟子"});
    EXPECT_EQ(LogManagerBase::entry_color(services.LogManager->queued_entries()[0]),
              UiStyleManager::C_SCENE_SECT_RED_DOT_GOLD);

    // No notice is raised by hand here: the setter announces the list change itself, and the line
    // comes from that. Going from 2 to 1 is a demotion and takes the other colour.
    roster.set_disciple_rank(1, 1);
    ASSERT_EQ(log_texts().size(), 2u);
    EXPECT_EQ(log_texts()[1], "弟子【林宸】由内门弟子降级为外门弟子");
    EXPECT_EQ(LogManagerBase::entry_color(services.LogManager->queued_entries()[1]),
              UiStyleManager::C_SCENE_SECT_RED_DOT_ROSE);

    // A rank without a name is stored and reported all the same. Since 7 is above 1 it reads as a
    // promotion, to an unknown post.
    roster.set_disciple_rank(1, 7);
    EXPECT_EQ(log_texts()[2], "弟子【林宸】由外门弟子晋升为未知职位");
}

TEST_F(RosterTest, TheSettlementsRankChangesAreLoggedOnceInRosterOrder) {
    auto a = add(1, "甲", 1);
    add(2, "乙", 0);
    auto c = add(3, "丙", 2);
    auto d = add(4, "丁", 3);
    roster.start_bulk_settle();
    // One written directly, one through the setter, one record leaves from
    // the front (every later one moves up a place) and a newcomer joins.
    d->rank = 2;
    roster.set_disciple_rank(3, 3);
    a->is_dead = true;
    roster.handle_death(a, DiscipleManagerBase::DEATH_ACCIDENT);
    add(5, "戊", 4);
    roster.end_bulk_settle();
    std::vector<std::string> ranks;
    // Other events of the settlement may log too, so only texts with the word found in the rank
    // lines are compared.
    for (const auto& text : log_texts()) {
        if (text.find("由") != std::string::npos) ranks.push_back(text);
    }
    // The fourth record was written first, yet the third is reported first, because the lines
    // follow the roster. The comparison goes by record and not by place: everyone moved up when
    // the first one left, and nobody is given a neighbour's old rank. The newcomer has no earlier
    // rank and is left out.
    EXPECT_EQ(ranks, (std::vector<std::string>{"弟子【丙】由内门弟子晋升为核心弟子", "弟子【丁】由核心弟子降级为内门弟子"}));

    // A later notice of another service finds nothing new; a direct write
    // after it is still caught by the next one.
    const std::size_t lines = log_texts().size();
    roster.disciple_list_changed.emit();
    EXPECT_EQ(log_texts().size(), lines);
    // The rank remembered from the settlement is 3, so this write is reported as a step from 3 to
    // 4.
    c->rank = 4;
    roster.disciple_list_changed.emit();
    ASSERT_EQ(log_texts().size(), lines + 1);
    EXPECT_EQ(log_texts().back(), "弟子【丙】由核心弟子晋升为长老");
}

TEST_F(RosterTest, ALoadedRecordOutlivesTheNextLoad) {
    roster.restore_data(Variant::array({entry(1, "甲", 0), entry(2, "乙", 3)}));
    // Takes a share in the record, which keeps it alive and unchanged after the next load has
    // dropped it from the roster.
    const auto held = roster.get_disciple(2);
    roster.restore_data(Variant::array({entry(1, "丙", 4)}));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->name, "乙");
    EXPECT_EQ(held->rank, 3);
    EXPECT_EQ(roster.get_disciple(2), nullptr);
    // The records of one load are apart: writing one leaves the other alone.
    roster.restore_data(Variant::array({entry(1, "甲", 0), entry(2, "乙", 3)}));
    roster.get_disciple(1)->name = "改";
    EXPECT_EQ(roster.get_disciple(2)->name, "乙");
}

TEST_F(RosterTest, NewcomersAndDeadRecordsAreNotReported) {
    // Added with rank 3: no rank seen before, so no line.
    add(1, "甲", 3);
    auto b = add(2, "乙", 1);
    // Marked dead before the rank goes from 1 to 4, so the change is passed over although an
    // earlier rank is known.
    b->is_dead = true;
    b->rank = 4;
    roster.disciple_list_changed.emit();
    EXPECT_TRUE(log_texts().empty());
}

TEST_F(RosterTest, LoadingASecondSaveWritesNoRankLines) {
    roster.restore_data(Variant::array({entry(1, "甲", 0), entry(2, "乙", 3)}));
    // Both saves use ids 1 and 2, with ranks going from 0 to 4 and from 3 to 1. The ranks last
    // seen must be replaced along with the records, or the next notice would report two changes
    // that never took place.
    roster.restore_data(Variant::array({entry(1, "丙", 4), entry(2, "丁", 1)}));
    roster.disciple_list_changed.emit();
    EXPECT_TRUE(log_texts().empty());
}

// ---------------------------------------------------------------------------
// Status and rank setters, indexes.
// ---------------------------------------------------------------------------

TEST_F(RosterTest, SettingTheSameStatusAnswersTrueAndRaisesNothing) {
    add(1);
    reset_counters();
    // A new record is idle with rank 0, so both calls ask for what already holds. That counts as
    // success, whereas an unknown id answers false.
    EXPECT_TRUE(roster.set_disciple_status(1, GS::IDLE));
    EXPECT_TRUE(roster.set_disciple_rank(1, 0));
    EXPECT_EQ(list_changed, 0);
    EXPECT_TRUE(updated.empty());
    EXPECT_FALSE(roster.set_disciple_status(99, GS::TASK));
    EXPECT_FALSE(roster.set_disciple_rank(99, 1));
}

TEST_F(RosterTest, SettersMoveIdsBetweenIndexListsAndAnnounce) {
    add(1);
    add(2);
    add(3, "秦", 1);
    reset_counters();

    EXPECT_TRUE(roster.set_disciple_status(2, GS::TASK));
    // One setter call outside bulk mode raises one update for the record and one list change.
    EXPECT_EQ(updated, std::vector<std::int64_t>{2});
    EXPECT_EQ(list_changed, 1);
    EXPECT_EQ(ids(roster.get_idle_disciples()), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(ids(roster.get_available_disciples(GS::TASK)), std::vector<std::int64_t>{2});

    EXPECT_TRUE(roster.set_disciple_rank(1, 1));
    // Record 1 leaves rank 0, where record 2 stays alone, and joins record 3 in rank 1.
    EXPECT_EQ(roster.get_rank_count(0), 1);
    EXPECT_EQ(roster.get_rank_count(1), 2);
    EXPECT_EQ(roster.get_rank_count(4), 0);
    // Record 1 took this rank after record 3 but is answered first: outside bulk mode the lists
    // are already back in roster order.
    EXPECT_EQ(ids(roster.get_disciples_by_rank(1)), (std::vector<std::int64_t>{1, 3}));
    EXPECT_TRUE(roster.get_available_disciples(GS::MINE_GUARD).empty());
}

TEST_F(RosterTest, QueriesNeverAnswerWhatTheRecordNoLongerSays) {
    auto a = add(1);
    add(2);
    roster.start_bulk_settle();
    // Written directly, with no setter: the index still lists him as idle.
    a->disciple_status = GS::TRAINING;
    // The query checks the record against the status asked for, so a stale index entry is dropped
    // from the answer.
    EXPECT_EQ(ids(roster.get_idle_disciples()), std::vector<std::int64_t>{2});
    // Left the roster in bulk mode, before any rebuild.
    EXPECT_TRUE(roster.kick_out_disciple(2));
    EXPECT_TRUE(roster.get_idle_disciples().empty());
    // Set back through the setter before any rebuild: listed twice, answered once.
    EXPECT_TRUE(roster.set_disciple_status(1, GS::IDLE));
    EXPECT_EQ(ids(roster.get_idle_disciples()), std::vector<std::int64_t>{1});
    roster.end_bulk_settle();
    EXPECT_EQ(ids(roster.get_idle_disciples()), std::vector<std::int64_t>{1});
    EXPECT_TRUE(roster.get_available_disciples(GS::TRAINING).empty());
}

// The rebuild at the end of bulk mode rewrites the lists it finds in place:
// afterwards every list is in roster order again (the setters append), takes
// in fields written directly, and a status or rank nobody holds any more
// lists nobody, also one outside the usual values.
TEST_F(RosterTest, TheRebuildPutsEveryListBackInRosterOrder) {
    for (std::int64_t id = 1; id <= 6; ++id) add(id);
    roster.start_bulk_settle();
    // Moving the record away and back puts it at the end of the idle list, which is the disorder
    // that the rebuild has to undo.
    EXPECT_TRUE(roster.set_disciple_status(2, GS::TASK));
    EXPECT_TRUE(roster.set_disciple_status(2, GS::IDLE));
    EXPECT_TRUE(roster.set_disciple_status(5, 40));
    roster.get_disciple(4)->rank = 2;
    roster.get_disciple(6)->disciple_status = GS::TASK;
    // Record 5 left through the setter. Record 6 is still indexed as idle but its own status says
    // otherwise, so it is left out. Record 2 comes last because it was appended.
    EXPECT_EQ(ids(roster.get_idle_disciples()), (std::vector<std::int64_t>{1, 3, 4, 2}));
    roster.end_bulk_settle();
    EXPECT_EQ(ids(roster.get_idle_disciples()), (std::vector<std::int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(ids(roster.get_available_disciples(GS::TASK)), std::vector<std::int64_t>{6});
    EXPECT_EQ(ids(roster.get_available_disciples(40)), std::vector<std::int64_t>{5});
    EXPECT_EQ(ids(roster.get_disciples_by_rank(2)), std::vector<std::int64_t>{4});
    EXPECT_EQ(ids(roster.get_disciples_by_rank(0)), (std::vector<std::int64_t>{1, 2, 3, 5, 6}));

    // Back to idle by direct writes: the rebuild lists them where the roster has them.
    roster.get_disciple(5)->disciple_status = GS::IDLE;
    roster.get_disciple(6)->disciple_status = GS::IDLE;
    roster.start_bulk_settle();
    // Gives this bulk run a change to note, since direct writes note nothing and a run without a
    // noted change ends without raising anything.
    roster.add_cultivation_exp_to(1, 1.0);
    roster.end_bulk_settle();
    EXPECT_EQ(ids(roster.get_idle_disciples()), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(roster.get_available_disciples(40).empty());
    EXPECT_TRUE(roster.get_available_disciples(GS::TASK).empty());
    std::vector<std::int64_t> visited;
    // The visitor and the list answer have to agree on members and order.
    roster.for_each_available(GS::IDLE, [&visited](const auto& d) { visited.push_back(d->id); });
    EXPECT_EQ(visited, ids(roster.get_idle_disciples()));
}

// Months of many changes at once: statuses and ranks written by setters and
// directly, deaths and newcomers, the same record moved away and back. After
// each rebuild every list is exactly the roster's records of that key, in
// roster order.
TEST_F(RosterTest, EveryRebuildListsEachKeyInRosterOrder) {
    for (std::int64_t id = 1; id <= 120; ++id) add(id);
    std::int64_t next_id = 121;
    std::uint64_t draw = 12345;
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same sequence in
    // every run, so a failure can be repeated. The shift drops the weaker low bits. The bound must
    // not be zero.
    auto roll = [&draw](std::uint64_t n) {
        draw = draw * 6364136223846793005ULL + 1442695040888963407ULL;
        return (draw >> 33) % n;
    };
    const int statuses[] = {GS::IDLE, GS::TASK, GS::TRAINING, GS::HEAL};
    for (int month = 0; month < 8; ++month) {
        roster.start_bulk_settle();
        for (int change = 0; change < 25; ++change) {
            const auto& all = roster.get_all();
            // Copies the shared pointer instead of referring into the list, because the cases
            // below can remove the record or grow the roster while it is in use.
            const DiscipleManagerBase::DisciplePtr d = all[roll(all.size())];
            switch (roll(5)) {
                // The setter keeps the index informed, the next two cases write past it, and the
                // last two change who is in the roster, so one rebuild has to settle all of these
                // together.
                case 0: roster.set_disciple_status(d->id, statuses[roll(4)]); break;
                case 1: d->disciple_status = statuses[roll(4)]; break;
                case 2: d->rank = static_cast<int>(roll(4)); break;
                case 3: roster.kick_out_disciple(d->id); break;
                default: add(next_id++, "新人", static_cast<int>(roll(3))); break;
            }
        }
        roster.end_bulk_settle();
        for (const int status : statuses) {
            std::vector<std::int64_t> want;
            // The expected list is built from the records alone, in roster order and without the
            // fallen, so it does not depend on the index under test.
            for (const auto& d : roster.get_all())
                if (!d->is_fallen() && d->disciple_status == status) want.push_back(d->id);
            EXPECT_EQ(ids(roster.get_available_disciples(status)), want) << "month " << month << " status " << status;
        }
        // Ranks written above run from 0 to 3 and newcomers get 0 to 2, so these four lists cover
        // every rank in play.
        for (int rank = 0; rank < 4; ++rank) {
            std::vector<std::int64_t> want;
            for (const auto& d : roster.get_all())
                if (!d->is_fallen() && d->rank == rank) want.push_back(d->id);
            EXPECT_EQ(ids(roster.get_disciples_by_rank(rank)), want) << "month " << month << " rank " << rank;
        }
    }
}

// Deaths and expulsions inside bulk mode, before any rebuild, and after it:
// no answer names a record that left, whatever list it stood in, and one
// brought back (dead) is listed among the dead once.
TEST_F(RosterTest, RecordsThatLeftAreNeverAnswered) {
    // The remainders give ranks 1, 2, 0, 1, 2, 0 for ids 1 to 6. Once 2, 3, 4 and 5 are gone, rank
    // 1 is left with record 1, rank 0 with record 6, and rank 2 with nobody.
    for (std::int64_t id = 1; id <= 6; ++id) add(id, "林宸", static_cast<int>(id % 3));
    EXPECT_TRUE(roster.set_disciple_status(3, GS::TASK));
    EXPECT_TRUE(roster.set_disciple_status(5, GS::DEAD));  // fell at a mine: stays
    roster.start_bulk_settle();
    EXPECT_TRUE(roster.set_disciple_status(4, GS::HEAL));
    // Has to be fetched before the death, because afterwards the roster no longer finds this id
    // and the record is needed again below.
    const auto two = roster.get_disciple(2);
    EXPECT_TRUE(roster.kill_disciple(2));
    EXPECT_TRUE(roster.kick_out_disciple(3));
    EXPECT_TRUE(roster.kill_disciple(4));
    // This record already had the dead status and was still listed; handling its death is what
    // takes it out of the roster.
    roster.handle_death(roster.get_disciple(5), DiscipleManagerBase::DEATH_OLD_AGE);
    // The same answers are asked for twice, first while the index is stale and then after the
    // rebuild, so queries may not depend on the rebuild having run.
    auto check = [&](const char* when) {
        EXPECT_EQ(ids(roster.get_all()), (std::vector<std::int64_t>{1, 6})) << when;
        EXPECT_EQ(ids(roster.get_idle_disciples()), (std::vector<std::int64_t>{1, 6})) << when;
        EXPECT_TRUE(roster.get_available_disciples(GS::TASK).empty()) << when;
        EXPECT_TRUE(roster.get_available_disciples(GS::HEAL).empty()) << when;
        EXPECT_TRUE(roster.get_available_disciples(GS::DEAD).empty()) << when;
        EXPECT_EQ(ids(roster.get_disciples_by_rank(0)), std::vector<std::int64_t>{6}) << when;
        EXPECT_EQ(ids(roster.get_disciples_by_rank(1)), std::vector<std::int64_t>{1}) << when;
        EXPECT_EQ(roster.get_rank_count(2), 0) << when;
    };
    check("in bulk mode");
    roster.end_bulk_settle();
    check("after the rebuild");

    roster.start_bulk_settle();
    EXPECT_TRUE(roster.add_disciple(two));
    EXPECT_EQ(ids(roster.get_available_disciples(GS::DEAD)), std::vector<std::int64_t>{2});
    roster.end_bulk_settle();
    // A returning record is an addition like any other and goes to the end, although its id is
    // lower than 6.
    EXPECT_EQ(ids(roster.get_all()), (std::vector<std::int64_t>{1, 6, 2}));
    EXPECT_EQ(ids(roster.get_available_disciples(GS::DEAD)), std::vector<std::int64_t>{2});
    EXPECT_EQ(roster.get_rank_count(2), 0);
}

// The roster's order is the order of addition, whether or not the ids rise
// along it: removals keep it, the healed come back to the idle list in it,
// and the ranks are answered together in it.
TEST_F(RosterTest, RosterOrderHoldsWhateverTheIds) {
    const std::vector<std::vector<std::int64_t>> id_orders{{1, 2, 3, 4, 5, 6}, {40, 7, 31, 2, 18, 9}};
    for (const auto& order : id_orders) {
        // Clears the roster so that the second order of ids starts from nothing.
        roster.restore_data(Variant::array());
        const int ranks[] = {3, 2, 0, 3, 2, 3};
        for (std::size_t i = 0; i < order.size(); ++i) add(order[i], "林宸", ranks[i]);
        const auto at = [&order](std::size_t i) { return order[i]; };
        // Put to healing against roster order, and one rank change, in bulk mode.
        roster.start_bulk_settle();
        for (const std::size_t i : {5u, 3u, 1u}) {
            EXPECT_TRUE(roster.set_disciple_status(at(i), GS::HEAL));
            // A cooldown of 1 runs out in the single tick below, which brings the record back to
            // idle.
            roster.get_disciple(at(i))->injury_cooldown = 1;
        }
        EXPECT_TRUE(roster.set_disciple_rank(at(2), 2));
        EXPECT_TRUE(roster.kill_disciple(at(4)));
        roster.tick_injury_cooldown();
        // Places 0 and 2 never left the idle list and place 4 was killed. Places 5, 3 and 1 were
        // sent to heal in that order but come back as 1, 3, 5.
        EXPECT_EQ(ids(roster.get_idle_disciples()), (std::vector<std::int64_t>{at(0), at(2), at(1), at(3), at(5)}))
            << "the healed, in roster order, after the idle";
        // The order of the ranks asked for does not matter: the answer mixes both ranks in roster
        // order and does not list one rank after the other.
        EXPECT_EQ(ids(roster.get_disciples_of_ranks({3, 2})), (std::vector<std::int64_t>{at(0), at(1), at(2), at(3), at(5)}));
        roster.end_bulk_settle();
        EXPECT_EQ(ids(roster.get_all()), (std::vector<std::int64_t>{at(0), at(1), at(2), at(3), at(5)}));
        EXPECT_EQ(ids(roster.get_idle_disciples()), ids(roster.get_all()));
        EXPECT_EQ(ids(roster.get_disciples_of_ranks({2})), (std::vector<std::int64_t>{at(1), at(2)}));
        // A newcomer with a lower id still comes last.
        add(1000 - order.front() * 25, "新人", 3);
        EXPECT_TRUE(roster.kill_disciple(at(3)));
        // The newcomer's id is 975 in the first round and 0 in the second, where it is below all
        // the others, and it comes last both times.
        EXPECT_EQ(ids(roster.get_disciples_of_ranks({3})), (std::vector<std::int64_t>{at(0), at(5), 1000 - order.front() * 25}));
    }
}

TEST_F(RosterTest, StatusAndDeathAlwaysAgree) {
    auto d = add(1);
    // Setting the dead status also sets the dead flag. The way back is closed: the next setter
    // call is refused and the record stays as it was, in the roster but without a rank count.
    EXPECT_TRUE(roster.set_disciple_status(1, GS::DEAD));
    EXPECT_TRUE(d->is_dead);
    EXPECT_FALSE(roster.set_disciple_status(1, GS::IDLE));
    EXPECT_EQ(d->disciple_status, GS::DEAD);
    EXPECT_TRUE(roster.get_idle_disciples().empty());
    EXPECT_EQ(roster.get_rank_count(0), 0);
    EXPECT_EQ(roster.get_disciple(1), d);
}

// ---------------------------------------------------------------------------
// Bulk mode.
// ---------------------------------------------------------------------------

TEST_F(RosterTest, BulkModeHoldsListChangesAndDropsUpdates) {
    add(1);
    reset_counters();
    roster.start_bulk_settle();
    add(2);
    // Arrivals and departures are announced at once even in bulk mode; it is the list change that
    // waits.
    EXPECT_EQ(added, std::vector<std::int64_t>{2});
    roster.set_disciple_status(1, GS::TASK);
    EXPECT_TRUE(roster.kill_disciple(2));
    EXPECT_EQ(removed, std::vector<std::int64_t>{2});
    EXPECT_EQ(list_changed, 0);
    EXPECT_TRUE(updated.empty());

    roster.end_bulk_settle();
    // An arrival, a status change and a death are gathered into one notice.
    EXPECT_EQ(list_changed, 1);
    EXPECT_TRUE(updated.empty());
    EXPECT_EQ(ids(roster.get_available_disciples(GS::TASK)), std::vector<std::int64_t>{1});

    // Nothing noted: nothing raised.
    roster.start_bulk_settle();
    roster.end_bulk_settle();
    EXPECT_EQ(list_changed, 1);
}

TEST_F(RosterTest, BulkModeIsOneFlagNotACount) {
    add(1);
    reset_counters();
    roster.start_bulk_settle();
    roster.add_cultivation_exp_to(1, 5.0);
    // A second opening forgets the change noted so far.
    roster.start_bulk_settle();
    // A single end closes the mode although it was opened twice.
    roster.end_bulk_settle();
    EXPECT_EQ(list_changed, 0);
    EXPECT_FALSE(roster.is_bulk_settling());
    roster.add_cultivation_exp_to(1, 5.0);
    EXPECT_EQ(list_changed, 1);
}

// ---------------------------------------------------------------------------
// Records: adding, shared ownership, experience and contribution.
// ---------------------------------------------------------------------------

TEST_F(RosterTest, AddingRefusesAnIdInUseAndMovesTheCounterPast) {
    add(5);
    auto twin = std::make_shared<DiscipleData>(&services, 5, "影", std::vector<int>{1}, std::vector<TalentEntry>{},
                                               "凡胎", 0, "女");
    // The refusal goes by id, even for a different record, and leaves the first holder in place.
    EXPECT_FALSE(roster.add_disciple(twin));
    EXPECT_FALSE(roster.add_disciple(nullptr));
    EXPECT_EQ(roster.get_disciple(5)->name, "林宸");
    EXPECT_EQ(roster.create_disciple()->id, 6);
}

TEST_F(RosterTest, ARemovedRecordStaysValidAndRemovalChecksTheRecordItself) {
    auto old_record = add(1, "旧");
    // This is a copy of the list, so it goes on holding the old record after the load replaces the
    // roster's own list.
    const auto snapshot = roster.get_all();  // what the monthly cultivation holds
    roster.restore_data(Variant::array({entry(1, "新")}));
    reset_counters();

    // The old record still lives in the snapshot; its death must not touch
    // the new record that now holds id 1.
    roster.handle_death(snapshot[0], DiscipleManagerBase::DEATH_OLD_AGE);
    EXPECT_TRUE(old_record->is_dead);
    ASSERT_NE(roster.get_disciple(1), nullptr);
    EXPECT_EQ(roster.get_disciple(1)->name, "新");
    EXPECT_FALSE(roster.get_disciple(1)->is_dead);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(list_changed, 0);
}

TEST_F(RosterTest, CultivationExperienceGoesToLivingRecordsOnly) {
    auto a = add(1);
    auto b = add(2);
    b->is_dead = true;
    reset_counters();
    EXPECT_TRUE(roster.add_cultivation_exp_to(1, 12.5));
    EXPECT_FALSE(roster.add_cultivation_exp_to(2, 12.5));
    EXPECT_FALSE(roster.add_cultivation_exp_to(3, 12.5));
    EXPECT_EQ(list_changed, 1);
    // Adds 7.5 to the 12.5 already held, which makes 20, and raises one notice for the whole
    // roster. The dead record stays at zero.
    roster.add_cultivation_to_all(7.5);
    EXPECT_DOUBLE_EQ(a->cultivation_exp, 20.0);
    EXPECT_DOUBLE_EQ(b->cultivation_exp, 0.0);
    EXPECT_EQ(list_changed, 2);
}

TEST_F(RosterTest, ContributionIsSpentOnlyWhenHeld) {
    auto d = add(1);
    reset_counters();
    roster.add_contribution(1, 30);
    roster.add_contribution(7, 30);
    // One more than is held is refused whole and takes nothing, so the exact 30 can still be spent
    // afterwards.
    EXPECT_FALSE(roster.spend_contribution(1, 31));
    EXPECT_TRUE(roster.spend_contribution(1, 30));
    // An unknown id is refused even for a cost of zero.
    EXPECT_FALSE(roster.spend_contribution(7, 0));
    EXPECT_EQ(d->contribution, 0);
    EXPECT_EQ(list_changed, 0);
}

TEST_F(RosterTest, LivingLookupLeavesOutFallenRecords) {
    auto alive = add(1);
    auto fallen_at_mine = add(2);
    fallen_at_mine->is_dead = true;  // marked dead where he fell, still in the roster
    auto status_dead = add(3);
    // Written past the setter, so flag and status disagree in both of these records. Either mark
    // alone is enough to count as fallen, while the plain lookup still finds the record.
    status_dead->disciple_status = GameData::DISCIPLE_STATUS::DEAD;
    EXPECT_EQ(roster.get_living_disciple(1), alive);
    EXPECT_EQ(roster.get_living_disciple(2), nullptr);
    EXPECT_EQ(roster.get_living_disciple(3), nullptr);
    EXPECT_EQ(roster.get_living_disciple(99), nullptr);
    EXPECT_EQ(roster.get_disciple(2), fallen_at_mine);
}
