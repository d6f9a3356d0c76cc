/*
 * Checks how the sect picks and promotes competition candidates, counts free places, collects its
 * monthly output and saves, loads or resets its own section. The fixture starts the services on a
 * fake platform and counts the sect's change notices, so a test can check both an outcome and how
 * often it was announced. Disciples are put into the roster, the sect reads them from there, and
 * the effects are read back from the returned dictionary, the roster and the queued log. Where
 * setup may raise notices of its own, the counter is set back to zero before the call under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/json_text.h"
#include "common/platform_fakes.h"
#include "common/warning.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/sect_manager.h"
#include "services.h"

namespace {

namespace GR = GameData::DISCIPLE_RANK;
namespace GS = GameData::DISCIPLE_STATUS;
namespace UI = UiStyleManager;

// GoogleTest builds a new fixture for each test, so roster, residences, log and counter do not
// carry over from one test to the next.
struct CompetitionTest : ::testing::Test {
    CompetitionTest() {
        services.start_all();
        // Connected after start_all, so notices raised during start-up are not counted. The lambda
        // writes through this and must not be called once the fixture is gone.
        changes = sect().sect_data_changed.connect([this] { ++change_count; });
    }

    SectManagerBase& sect() { return *services.SectManager; }
    DiscipleManagerBase& roster() { return *services.DiscipleManager; }

    // Rank, contribution, realm and cultivation are set before the record enters the roster, so it
    // is complete on entry. The returned pointer shares the record with the roster: a promotion
    // made by the sect shows through it without a new lookup.
    std::shared_ptr<DiscipleData> add(std::int64_t id, int rank, std::int64_t contribution, int realm,
                                      double exp = 0.0) {
        auto d = std::make_shared<DiscipleData>(&services, id, "弟子" + std::to_string(id), std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "女");
        d->rank = rank;
        d->contribution = contribution;
        d->realm = realm;
        d->cultivation_exp = exp;
        EXPECT_TRUE(roster().add_disciple(d));
        return d;
    }

    // Keeps the order of the sect's list, so a comparison checks the ranking as well as who is in
    // it.
    std::vector<std::int64_t> qualified_ids(int target_rank) {
        std::vector<std::int64_t> out;
        for (const Variant& e : sect().get_qualified_for_competition(target_rank)) {
            out.push_back(e["disciple_id"].get<std::int64_t>());
        }
        return out;
    }

    // Pairs the text with its colour in queue order. Comparing the whole vector therefore also
    // catches a line too many or two lines swapped.
    std::vector<std::pair<std::string, Color>> log_lines() const {
        std::vector<std::pair<std::string, Color>> out;
        for (const Variant& e : services.LogManager->queued_entries()) {
            out.emplace_back(e["text"].get<std::string>(), LogManagerBase::entry_color(e));
        }
        return out;
    }

    // A refusal still carries both lists, as empty arrays, so a caller can read ranking and
    // promoted without first asking whether the keys exist.
    static void expect_refused(const Variant& result, const std::string& reason) {
        EXPECT_FALSE(result["ok"].get<bool>());
        EXPECT_EQ(result["reason"], reason);
        EXPECT_EQ(result["ranking"], Variant::array());
        EXPECT_EQ(result["promoted"], Variant::array());
    }

    // The section as it comes back from the save text: every number a real.
    static Variant through_text(const Variant& section) {
        auto parsed = parse_json_text(to_json_text(section));
        EXPECT_TRUE(parsed.has_value());
        // After a failed parse the test is already marked as failed; the empty object lets it run
        // on without reading an optional that holds nothing.
        return parsed.value_or(Variant::object());
    }

    // The order of these members matters. services is built from fake, so fake comes first;
    // destruction runs in reverse, so the connection goes before the counter its lambda writes to
    // and before the services that own the signal.
    FakePlatform fake;
    Services services{fake.platform()};
    int change_count = 0;
    ScopedConnection changes;
};

// ---------------------------------------------------------------------------
// Qualification and vacancies
// ---------------------------------------------------------------------------

TEST_F(CompetitionTest, QualificationNeedsTheRankBelowTheRealmAndTheContribution) {
    add(1, GR::WAI_MEN, 500, 10);    // just enough
    add(2, GR::WAI_MEN, 500, 9);     // realm short
    add(3, GR::WAI_MEN, 499, 30);    // contribution short
    add(4, GR::ZAYI, 9000, 30);      // two ranks below
    add(5, GR::NEI_MEN, 9000, 30);   // already there
    // He has the right rank, 9000 contribution and realm 40, so his death is the one thing that
    // can keep him off the list.
    auto fallen = add(6, GR::WAI_MEN, 9000, 40);
    ASSERT_TRUE(roster().set_disciple_status(6, GS::DEAD));
    // Setting the status must also set the is_dead flag; the assertion stops the test here if the
    // two drift apart.
    ASSERT_TRUE(fallen->is_dead);
    EXPECT_EQ(qualified_ids(GR::NEI_MEN), std::vector<std::int64_t>{1});

    const Variant entry = sect().get_qualified_for_competition(GR::NEI_MEN)[0];
    EXPECT_EQ(entry, (Variant{{"disciple_id", 1},
                              {"name", "弟子1"},
                              {"rank", GR::WAI_MEN},
                              {"contribution", 500},
                              {"realm", 10},
                              {"cultivation_exp", 0.0}}));
    // Checks the kind apart from the value: the field has to stay a real even when it holds zero.
    EXPECT_TRUE(entry["cultivation_exp"].is_number_float());

    // There is no competition into the lowest rank, nor into numbers outside the rank range. These
    // give an empty array, not an error.
    for (const int rank : {GR::ZAYI, 5, -1}) {
        EXPECT_EQ(sect().get_qualified_for_competition(rank), Variant::array()) << rank;
    }
}

TEST_F(CompetitionTest, CandidatesAreRankedByScore) {
    add(1, GR::WAI_MEN, 500, 10, 100.0);
    add(2, GR::WAI_MEN, 500, 10, 300.0);   // same contribution and realm, more cultivation
    add(3, GR::WAI_MEN, 510, 10, 0.0);     // 10 contribution outweighs 300 cultivation
    add(4, GR::WAI_MEN, 500, 11, 0.0);     // one realm is worth 100 contribution
    // The disciples are added in the reverse of the expected order, so a list left in roster order
    // would fail. Measured against disciple 1, number 4 is ahead by 100 contribution's worth and
    // number 3 by 10 contribution less 100 cultivation, which still beats number 2's extra 200
    // cultivation.
    EXPECT_EQ(qualified_ids(GR::NEI_MEN), (std::vector<std::int64_t>{4, 3, 2, 1}));
}

TEST_F(CompetitionTest, VacanciesByResidenceRoom) {
    // The elder figure is a fixed 999 that does not depend on the residences: it is the same with
    // the default set and with an empty list, while the inner rank drops to 0 without a yard.
    EXPECT_EQ(sect().get_vacant_slots(GR::ZHANG_LAO), 999);
    sect().residence_list = Variant::array();
    EXPECT_EQ(sect().get_vacant_slots(GR::ZHANG_LAO), 999);
    EXPECT_EQ(sect().get_vacant_slots(GR::NEI_MEN), 0);

    sect().reset_residences();  // one bare house, two dormitories, a yard, a cave
    for (int id = 1; id <= 25; ++id) add(id, GR::WAI_MEN, 0, 0);
    add(26, GR::ZAYI, 0, 0);
    // The shortfall of five is reported as 0 and not as -5, so callers can compare a wanted number
    // with the result directly.
    EXPECT_EQ(sect().get_vacant_slots(GR::WAI_MEN), 0);  // 20 places, 25 holders
    // One holder is taken off the 9999 places counted for the bare house.
    EXPECT_EQ(sect().get_vacant_slots(GR::ZAYI), 9998);
    EXPECT_EQ(sect().get_vacant_slots(7), 9999);  // counts as the bare houses
    EXPECT_EQ(sect().get_vacant_slots(GR::HE_XIN), 1);

    // A fallen record does not hold his place.
    add(27, GR::NEI_MEN, 0, 0);
    ASSERT_TRUE(roster().set_disciple_status(27, GS::DEAD));
    EXPECT_EQ(sect().get_vacant_slots(GR::NEI_MEN), 1);

    // Without a roster nobody can be counted as a holder, so the two dormitories show their full
    // 20 places, and the candidate list is empty.
    services.DiscipleManager.reset();
    EXPECT_EQ(sect().get_vacant_slots(GR::WAI_MEN), 20);
    EXPECT_EQ(sect().get_qualified_for_competition(GR::WAI_MEN), Variant::array());
}

TEST_F(CompetitionTest, DirectPromotionTakesAVacancyAtOnce) {
    // Realm 0 would bar him from the competition, which asks for realm 10 here; direct promotion
    // goes through on his 500 contribution.
    add(1, GR::WAI_MEN, 500, 0);
    EXPECT_EQ(sect().get_vacant_slots(GR::NEI_MEN), 1);
    ASSERT_TRUE(sect().try_promote_rank(1)["ok"].get<bool>());
    EXPECT_EQ(sect().get_vacant_slots(GR::NEI_MEN), 0);
}

// ---------------------------------------------------------------------------
// hold_competition
// ---------------------------------------------------------------------------

TEST_F(CompetitionTest, CompetitionRefusals) {
    // With an empty roster a valid target and count are refused for want of candidates, although a
    // yard is free.
    expect_refused(sect().hold_competition(GR::NEI_MEN, 1), "暂无符合条件的参赛弟子");
    // Disciple 1 qualifies for the inner rank and disciple 2 for the outer one, so the cases below
    // fail on the number asked for and not on an empty field.
    add(1, GR::WAI_MEN, 500, 10);
    add(2, GR::ZAYI, 100, 0);
    change_count = 0;
    // The order of the checks shows in the third case: asking for two inner places exceeds both
    // the one vacancy and the one candidate, and the vacancy reason wins. The last case has 20
    // places free, so there the number of candidates decides.
    const std::vector<std::tuple<int, int, std::string>> cases{
        {GR::NEI_MEN, 0, "晋升人数必须大于0"},
        {GR::NEI_MEN, -3, "晋升人数必须大于0"},
        {GR::NEI_MEN, 2, "晋升人数超过空余名额（最多1人）"},
        {GR::WAI_MEN, 2, "符合条件的弟子不足（仅1人）"},
    };
    for (const auto& [rank, count, reason] : cases) {
        SCOPED_TRACE(reason);
        expect_refused(sect().hold_competition(rank, count), reason);
    }
    // A refusal has to come before the first change: ranks, notices and log must be as they were.
    EXPECT_EQ(roster().get_disciple(1)->rank, GR::WAI_MEN);
    EXPECT_EQ(roster().get_disciple(2)->rank, GR::ZAYI);
    EXPECT_EQ(change_count, 0);
    EXPECT_TRUE(services.LogManager->queued_entries().empty());
}

TEST_F(CompetitionTest, CompetitionPromotesTheBestAndLogs) {
    add(1, GR::ZAYI, 100, 0);
    add(2, GR::ZAYI, 300, 0);
    add(3, GR::ZAYI, 200, 0);
    change_count = 0;
    const Variant result = sect().hold_competition(GR::WAI_MEN, 2);
    EXPECT_TRUE(result["ok"].get<bool>());
    EXPECT_EQ(result["reason"], "");
    // The ranking lists all three candidates, including the one who was not promoted.
    EXPECT_EQ(result["ranking"].size(), 3u);
    EXPECT_EQ(result["ranking"][0]["disciple_id"], 2);
    EXPECT_EQ(result["ranking"][0]["rank"], GR::ZAYI);  // as qualified, before the promotion
    // Contributions of 300, 200 and 100 put the disciples in the order 2, 3, 1. Two places are
    // given out, so the first two go from rank 0 to rank 1 and disciple 1 stays.
    EXPECT_EQ(result["promoted"],
              (Variant::array({{{"disciple_id", 2}, {"name", "弟子2"}, {"old_rank", 0}, {"new_rank", 1}},
                               {{"disciple_id", 3}, {"name", "弟子3"}, {"old_rank", 0}, {"new_rank", 1}}})));
    EXPECT_EQ(roster().get_disciple(2)->rank, GR::WAI_MEN);
    EXPECT_EQ(roster().get_disciple(3)->rank, GR::WAI_MEN);
    EXPECT_EQ(roster().get_disciple(1)->rank, GR::ZAYI);
    EXPECT_EQ(roster().get_rank_count(GR::WAI_MEN), 2);
    // Two promotions raise a single sect notice.
    EXPECT_EQ(change_count, 1);

    std::vector<std::pair<std::string, Color>> sect_lines;
    for (const auto& line : log_lines()) {
        // The sect's own promotion lines also start with the disciple's name, but without the
        // bracket after the first two characters, so this prefix test keeps them.
        if (line.first.find("弟子【") != 0) sect_lines.push_back(line);  // leave out the roster's own lines
    }
    // The summary comes first, then one line per promoted disciple in ranking order.
    const std::vector<std::pair<std::string, Color>> expected{
        {"宗门大比结束：杂役晋升外门共2人", UI::COLOR_LOG_GOLD},
        {"弟子2 晋升为外门弟子", UI::C_SCENE_LOG_PROMOTE},
        {"弟子3 晋升为外门弟子", UI::C_SCENE_LOG_PROMOTE},
    };
    EXPECT_EQ(sect_lines, expected);
}

TEST_F(CompetitionTest, CompetitionHandsOutNoResidence) {
    auto d = add(1, GR::WAI_MEN, 500, 10);
    ASSERT_TRUE(sect().hold_competition(GR::NEI_MEN, 1)["ok"].get<bool>());
    EXPECT_EQ(d->rank, GR::NEI_MEN);
    // A competition changes the rank but assigns no home, though the yard is free. That is left to
    // the month handler, which must house him without demoting him.
    EXPECT_EQ(d->residence_uid, "");
    // The month houses him.
    services.GameTimeManager->month_changed.emit(1, 1.0);
    EXPECT_EQ(d->rank, GR::NEI_MEN);
    EXPECT_NE(d->residence_uid, "");
}

// ---------------------------------------------------------------------------
// Name and output
// ---------------------------------------------------------------------------

TEST_F(CompetitionTest, SectNameIsTrimmedAndNeverEmpty) {
    EXPECT_EQ(sect().get_sect_name(), "青云宗");
    sect().set_sect_name(" \t ");
    EXPECT_EQ(sect().get_sect_name(), "青云宗");
    // A name that is blank after trimming is ignored without a notice; the present name stays.
    EXPECT_EQ(change_count, 0);
    sect().set_sect_name("  玄天宗 ");
    EXPECT_EQ(sect().get_sect_name(), "玄天宗");
    EXPECT_EQ(change_count, 1);
}

TEST_F(CompetitionTest, OutputIsCollectedOnceAndTheFlagIsSaved) {
    services.GameTimeManager->total_months = 14;
    EXPECT_TRUE(sect().can_collect_output());
    sect().collect_monthly_output();
    // The second call finds the output already taken. It must add neither a log line nor a notice,
    // which the counts of one below rely on.
    sect().collect_monthly_output();
    EXPECT_FALSE(sect().can_collect_output());
    EXPECT_EQ(log_lines(), (std::vector<std::pair<std::string, Color>>{{"收取宗门月度产出", UI::COLOR_LOG_GOLD}}));
    EXPECT_EQ(services.LogManager->queued_entries()[0]["months"], 14);
    EXPECT_EQ(change_count, 1);

    const Variant saved = through_text(sect().save_to_dict());
    // The reset makes the output collectable again, so the false seen after loading can come only
    // from the saved section.
    sect().reset_sect_state();
    EXPECT_TRUE(sect().can_collect_output());
    sect().load_from_dict(saved);
    EXPECT_FALSE(sect().can_collect_output());
}

// ---------------------------------------------------------------------------
// The sect section
// ---------------------------------------------------------------------------

TEST_F(CompetitionTest, SectionRoundTripsThroughTheSaveText) {
    sect().sect_name = "玄天宗";
    sect().sect_level = 3;
    sect().reputation = 250;
    // Index 4 is the cave in the default set. The new name gives the residence list something that
    // differs from a freshly built one.
    sect().rename_cave(sect().residence_list[4]["uid"].get<std::string>(), "紫霄洞");
    const Variant saved = sect().save_to_dict();
    std::vector<std::string> keys;
    for (auto it = saved.begin(); it != saved.end(); ++it) keys.push_back(it.key());
    // The order of the keys is checked too, not just their presence.
    EXPECT_EQ(keys, (std::vector<std::string>{"sect_name", "sect_level", "reputation", "can_collect", "residence_list"}));

    const Variant residences = sect().residence_list;
    // Puts the default values back, so the checks after the load cannot pass on values left in
    // memory.
    sect().reset_sect_state();
    change_count = 0;
    sect().load_from_dict(through_text(saved));
    EXPECT_EQ(change_count, 1);
    EXPECT_EQ(sect().sect_name, "玄天宗");
    EXPECT_EQ(sect().sect_level, 3);
    EXPECT_EQ(sect().reputation, 250);
    EXPECT_EQ(sect().residence_list, residences);
    // Saving again must give the same section, although the load saw its whole numbers as reals.
    EXPECT_EQ(sect().save_to_dict(), saved);
}

TEST_F(CompetitionTest, LoadReadsEveryFieldSafely) {
    struct Case {
        const char* what;
        Variant section;
        std::string name;
        std::int64_t level;
        std::int64_t reputation;
        bool can_collect;
        // True if the load is expected to leave at least one warning; the number and wording are
        // not checked.
        bool warns;
    };
    // Reals are cut toward zero, so 2.9 gives 2 and -12.7 gives -12, not -13. Missing fields and
    // values of a wrong kind leave name, level and reputation as they were, but can_collect falls
    // back to true. A level of -3 is raised to 1, while a level that is not a number keeps the
    // present 4.
    const std::vector<Case> cases{
        {"empty: present values stay, output collectable", Variant::object(), "旧名", 4, 9, true, false},
        {"reals are cut", {{"sect_level", 2.9}, {"reputation", -12.7}, {"can_collect", 0.0}}, "旧名", 2, -12, false,
         false},
        {"numbers as truth", {{"can_collect", 3}}, "旧名", 4, 9, true, false},
        {"wrong kinds keep the present values",
         {{"sect_name", 5}, {"sect_level", "高"}, {"reputation", Variant::array()}, {"can_collect", "是"}},
         "旧名",
         4,
         9,
         true,
         true},
        {"a level below 1 is mended", {{"sect_level", -3}}, "旧名", 1, 9, true, true},
        {"a level that is no finite number", {{"sect_level", std::nan("")}}, "旧名", 4, 9, true, true},
        {"a section that is no dictionary", Variant::array({1, 2}), "旧名", 4, 9, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sect().sect_name = "旧名";
        sect().sect_level = 4;
        sect().reputation = 9;
        // Starts as false so that the fallback to true can be told apart from a value that was
        // merely kept.
        sect().can_collect = false;
        // Made anew for each case, after the setup, so warnings from an earlier case do not count
        // here.
        ScopedWarningCapture capture;
        sect().load_from_dict(c.section);
        EXPECT_EQ(sect().sect_name, c.name);
        EXPECT_EQ(sect().sect_level, c.level);
        EXPECT_EQ(sect().reputation, c.reputation);
        EXPECT_EQ(sect().can_collect, c.can_collect);
        EXPECT_EQ(!capture.warnings().empty(), c.warns);
    }
}

TEST_F(CompetitionTest, LoadedResidenceLists) {
    sect().load_from_dict(Variant{{"sect_name", "玄天宗"}});
    EXPECT_EQ(sect().residence_list.size(), 5u);  // absent: the default set

    sect().load_from_dict(Variant{{"residence_list", Variant::array()}});
    // An empty list that is present is taken as it stands; the default set is filled in just when
    // the key is absent.
    EXPECT_EQ(sect().residence_list, Variant::array());

    ScopedWarningCapture capture;
    // Three entries to mend: a record without a type becomes an outer dormitory, the bare number
    // is dropped, and a cave without a uid is given one together with its empty holder fields. Two
    // records remain.
    sect().load_from_dict(Variant{{"residence_list", Variant::array({{{"uid", "r1"}}, 7, {{"type", "cave"}}})}});
    ASSERT_EQ(sect().residence_list.size(), 2u);
    const Variant& dorm = sect().residence_list[0];
    EXPECT_EQ(dorm["type"], "outer_dorm");
    EXPECT_EQ(dorm["level"], 1);
    EXPECT_EQ(dorm["max_level"], 10);
    const Variant& cave = sect().residence_list[1];
    EXPECT_FALSE(cave["uid"].get<std::string>().empty());
    EXPECT_EQ(cave["master_uid"], "");
    EXPECT_EQ(cave["follow_list"], Variant::array());
    EXPECT_FALSE(capture.warnings().empty());  // the entry 7
}

TEST_F(CompetitionTest, ANewGameStartsFromTheInitialSect) {
    sect().sect_name = "玄天宗";
    sect().sect_level = 5;
    sect().reputation = 70;
    sect().collect_monthly_output();
    sect().rename_cave(sect().residence_list[4]["uid"].get<std::string>(), "紫霄洞");
    // A sixth record makes sure the reset rebuilds the list and does not merely restore fields in
    // the records it finds.
    sect().residence_list.push_back(sect().residence_list[3]);
    change_count = 0;

    sect().reset_sect_state();
    EXPECT_EQ(change_count, 1);
    EXPECT_EQ(sect().sect_name, "青云宗");
    EXPECT_EQ(sect().sect_level, 1);
    EXPECT_EQ(sect().reputation, 0);
    EXPECT_TRUE(sect().can_collect);
    std::vector<std::string> types;
    for (const Variant& r : sect().residence_list) {
        types.push_back(r["type"].get<std::string>());
        if (r["type"] == "cave") {
            EXPECT_EQ(r["custom_name"], "");
        }
    }
    EXPECT_EQ(types, (std::vector<std::string>{"bare_house", "outer_dorm", "outer_dorm", "inner_yard", "cave"}));
}

TEST_F(CompetitionTest, NodeReaders) {
    const Variant fields{{"level", 3.0}, {"name", "丹房"}, {"open", 1}, {"list", Variant::array({1})}};
    // The readers convert between kinds of number: the real 3.0 reads as 3, and the number 1 reads
    // as true below.
    EXPECT_EQ(SectManagerBase::read_node_int(&fields, "level", -1), 3);
    EXPECT_EQ(SectManagerBase::read_node_string(&fields, "name", "?"), "丹房");
    EXPECT_TRUE(SectManagerBase::read_node_bool(&fields, "open", false));
    EXPECT_EQ(SectManagerBase::read_node_variant(&fields, "list", Variant()), Variant::array({1}));
    // Missing service, missing field.
    EXPECT_EQ(SectManagerBase::read_node_int(nullptr, "level", -1), -1);
    EXPECT_EQ(SectManagerBase::read_node_string(&fields, "nope", "?"), "?");
    EXPECT_FALSE(SectManagerBase::read_node_bool(nullptr, "open", false));
    EXPECT_EQ(SectManagerBase::read_node_variant(&fields, "nope", 5), 5);
    ScopedWarningCapture capture;
    // A field that exists but holds the wrong kind also gives the default, this time with a
    // warning. The capture starts just above, so the warning belongs to this read.
    EXPECT_EQ(SectManagerBase::read_node_int(&fields, "name", -1), -1);
    EXPECT_FALSE(capture.warnings().empty());
}

}  // namespace
