/*
 * Tests the disciple record: its derived attributes, lifespan, age and break chance, the skill
 * entries and lists it holds, and its way into and out of a save. Tests on the fixture build
 * records against started services, whose clock they move by hand. Attributes come from a cache,
 * so a test that edits a record's fields calls mark_attr_cache_dirty before it expects new values.
 * The restore tests feed from_dict old, damaged or oversized data and check what is kept. The last
 * test covers the allocator that provides blocks of records.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "skill_entry_support.h"
#include "common/json_text.h"
#include "common/platform_fakes.h"
#include "common/warning.h"
#include "data/game_enums.h"
#include "disciple/disciple_data.h"
#include "managers/game_time_manager.h"
#include "services.h"

namespace {

namespace ATTR = GameData::ATTR;

// A started game on fake platform parts: the clock and the master-skill
// library that a record reads.
class DiscipleDataTest : public ::testing::Test {
protected:
    // Services takes its platform from fake, so fake has to be constructed first.
    DiscipleDataTest() : services(fake.platform()) { services.start_all(); }

    // The record keeps working with the fixture's services, reading the clock and the skill
    // library through the pointer, so it must not outlive the test.
    DiscipleData make(std::vector<TalentEntry> talents = {}, std::string physique = "凡胎") const {
        return DiscipleData(&services, 1, "林青云", {0}, std::move(talents), std::move(physique), 0, "男");
    }

    // Goes through the dictionary form, so a test can pass the id as text or as a number, and the
    // layer as a real, just as a save might hold them.
    static SkillEntry skill_entry(Variant id, Variant layer, SkillKind kind = SkillKind::master) {
        return entry_of(kind, Variant::object({{"id", std::move(id)}, {"layer", std::move(layer)}, {"exp", 0.0}}));
    }

    // Members are constructed in the order of declaration and destroyed in reverse, so fake exists
    // before services and outlasts it. Swapping the two would hand Services a platform that is not
    // built yet.
    FakePlatform fake;
    Services services;
};

}  // namespace

TEST_F(DiscipleDataTest, NewDiscipleStartsFromTheBaseTable) {
    // Set before make(), because the record takes its join month from the clock on construction.
    services.GameTimeManager->total_months = 37;
    const DiscipleData d = make();
    EXPECT_EQ(d.join_month, 37);
    EXPECT_EQ(d.rank, 0);
    EXPECT_EQ(d.realm, 0);
    EXPECT_EQ(d.assigned_peak, -1);
    EXPECT_DOUBLE_EQ(d.comprehension, 10.0);
    EXPECT_DOUBLE_EQ(d.cultivation_speed, 5.0);
    EXPECT_DOUBLE_EQ(d.crit_eff, 150.0);
    EXPECT_DOUBLE_EQ(d.base_lifespan, 100.0);
    EXPECT_DOUBLE_EQ(d.lifespan, 100.0);
    // The starting age of 16 years is the 192 months that join_age_months holds by default.
    EXPECT_EQ(d.get_age_years(), 16);
}

TEST_F(DiscipleDataTest, LifespanCountsTalentAttributeAndPhysiqueBonus) {
    const DiscipleData d = make({{"不灭灵魂", 3}}, "先天道胎");
    // The base gives 100 and the physique's lifespan_bonus 500; the other 40 come from the traits'
    // attributes. A new record starts with the whole total still remaining.
    EXPECT_DOUBLE_EQ(d.get_total_lifespan_years(), 640.0);
    EXPECT_DOUBLE_EQ(d.lifespan, 640.0);
    EXPECT_DOUBLE_EQ(d.get_remaining_lifespan_years(), 640.0);

    // At 筑基 the lifespan attribute is 250: the total shown grows, the
    // remaining lifespan does not.
    DiscipleData zhu_ji = make();
    zhu_ji.realm = 10;
    // Without this the attribute could still be the one for the old realm. The remaining lifespan
    // is a stored amount rather than a cached one, so a rebuild leaves it at 100.
    zhu_ji.mark_attr_cache_dirty();
    EXPECT_DOUBLE_EQ(zhu_ji.calc_final_attr(ATTR::LIFESPAN), 250.0);
    EXPECT_DOUBLE_EQ(zhu_ji.get_total_lifespan_years(), 250.0);
    EXPECT_DOUBLE_EQ(zhu_ji.lifespan, 100.0);
}

TEST_F(DiscipleDataTest, RemainingLifespanMonthsRoundUpAndNeverGoNegative) {
    DiscipleData d = make();
    // 1.05 years are 12.6 months, which round up to 13. Consuming those 13 months asks for more
    // than is left, and the result stops at zero.
    d.lifespan = 1.05;
    EXPECT_EQ(d.get_remaining_lifespan_months(), 13);
    d.consume_lifespan_months(13.0);
    EXPECT_DOUBLE_EQ(d.get_remaining_lifespan_years(), 0.0);
    EXPECT_EQ(d.get_remaining_lifespan_months(), 0);
    EXPECT_TRUE(d.is_lifespan_exhausted());
    // Adding years raises both the remaining and the base lifespan. The base was still 100, since
    // neither the direct assignment nor the consumption touched it, and so becomes 110.
    d.add_lifespan_years(10.0);
    EXPECT_DOUBLE_EQ(d.base_lifespan, 110.0);
    EXPECT_FALSE(d.is_lifespan_exhausted());
    // Twelve times this value does not fit a 64-bit integer, and converting it directly would be
    // undefined behaviour. The month count stops at the largest integer instead.
    d.lifespan = 1e300;
    EXPECT_EQ(d.get_remaining_lifespan_months(), std::numeric_limits<std::int64_t>::max());
}

// The chance must stay between 0 and 100 whatever the realm, failures and traits add up to. Realm
// indices count single steps: 9 is the last step of the first realm and 10 the first step of the
// next.
TEST_F(DiscipleDataTest, BreakChance) {
    struct Case {
        const char* what;
        int realm;
        int fails;
        const char* physique;
        std::vector<TalentEntry> talents;
        int expected;
    };
    const std::vector<Case> cases = {
        {"练气一层", 0, 0, "凡胎", {}, 80},
        {"练气大圆满", 9, 0, "凡胎", {}, 35},
        {"筑基一层", 10, 0, "凡胎", {}, 70},
        {"fails, physique and talent", 9, 3, "心境平和", {{"灵识初醒", 0}}, 54},
        {"unknown traits count nothing", 9, 0, "无名体质", {{"", 0}, {"无名天赋", 1}}, 35},
        {"大乘九层 is clamped to 0", 68, 0, "凡胎", {}, 0},
        {"clamped to 100", 0, 10, "鸿蒙混沌体", {{"不灭灵魂", 3}}, 100},
    };
    for (const auto& c : cases) {
        // The cache is not marked stale here: the chance has to follow realm and break_fail_stack
        // as they stand at the call.
        DiscipleData d = make(c.talents, c.physique);
        d.realm = c.realm;
        d.break_fail_stack = c.fails;
        EXPECT_EQ(d.get_break_chance(), c.expected) << c.what;
    }
}

// The traits are found once and then reused: a physique or a talent renamed
// afterwards (and a copy renamed apart from its original) must count as the
// trait it now names, in the chance and in the attributes alike.
TEST_F(DiscipleDataTest, RenamedTraitsCountAsTheTraitsTheyNowName) {
    // Realm 9 with three failures repeats the row of BreakChance that gives 54. The same realm
    // without failures or traits gives 35.
    auto set_up = [](DiscipleData& d) {
        d.realm = 9;
        d.break_fail_stack = 3;
    };
    DiscipleData d = make({{"灵识初醒", 0}}, "心境平和");
    set_up(d);
    ASSERT_EQ(d.get_break_chance(), 54);
    const double comprehension = d.calc_final_attr(GameData::ATTR::COMPREHENSION);

    // Copied after the chance and the attribute have been computed, so whatever the original
    // remembers about its traits comes along and must not be trusted once the names change.
    DiscipleData copy = d;
    copy.physique_name = "凡胎";
    copy.talents[0].name = "无名天赋";
    copy.mark_attr_cache_dirty();
    // Built with the new names from the start, so it shows what the renamed copy should give.
    DiscipleData plain = make({{"无名天赋", 0}}, "凡胎");
    set_up(plain);
    EXPECT_EQ(copy.get_break_chance(), plain.get_break_chance());
    EXPECT_EQ(copy.calc_final_attr(GameData::ATTR::COMPREHENSION), plain.calc_final_attr(GameData::ATTR::COMPREHENSION));
    EXPECT_EQ(d.get_break_chance(), 54);
    // Forces the original to compute again, which shows that its own traits still count and not
    // those of the renamed copy.
    d.mark_attr_cache_dirty();
    EXPECT_EQ(d.calc_final_attr(GameData::ATTR::COMPREHENSION), comprehension);

    // And back: the original names count again.
    copy.physique_name = "心境平和";
    // No mark is needed for the chance, only for the cached attributes.
    copy.talents[0].name = "灵识初醒";
    EXPECT_EQ(copy.get_break_chance(), 54);
}

TEST_F(DiscipleDataTest, RealmMultipliesEveryAttributeButCrit) {
    DiscipleData d = make({{"鹰眼识敌", 1}}, "强身健体");
    // Realm 37 multiplies by 15. Trait bonuses are added before the multiplication, so HP is (100
    // + 10) * 15 = 1650 and not 100 * 15 + 10 = 1510.
    d.realm = 37;
    d.mark_attr_cache_dirty();
    EXPECT_DOUBLE_EQ(d.get_realm_boost(), 15.0);
    EXPECT_DOUBLE_EQ(d.calc_final_attr(ATTR::ATK), 150.0);
    EXPECT_DOUBLE_EQ(d.calc_final_attr(ATTR::HP), (100.0 + 10.0) * 15.0);
    EXPECT_DOUBLE_EQ(d.calc_final_attr(ATTR::HIT), (50.0 + 6.0) * 15.0);
    // Both crit attributes stay out of the multiplication, since a chance of 5 would otherwise
    // become 75. The trait bonus of 2 is still added.
    EXPECT_DOUBLE_EQ(d.calc_final_attr(ATTR::CRIT), 5.0 + 2.0);
    EXPECT_DOUBLE_EQ(d.calc_final_attr(ATTR::CRIT_EFF), 150.0);
    // Ids outside the attribute table, on either side, give 0 instead of reading past it.
    EXPECT_DOUBLE_EQ(d.calc_final_attr(11), 0.0);
    EXPECT_DOUBLE_EQ(d.calc_final_attr(-1), 0.0);
}

TEST_F(DiscipleDataTest, CacheHoldsUntilMarkedStale) {
    DiscipleData d = make();
    EXPECT_DOUBLE_EQ(d.calc_final_attr(ATTR::ATK), 10.0);
    // A plain field assignment does not reach the cache. Code that changes the realm, traits or
    // skills has to mark it stale itself, otherwise the old 10 is served instead of 10 * 6 = 60.
    d.realm = 20;
    EXPECT_DOUBLE_EQ(d.calc_final_attr(ATTR::ATK), 10.0);
    d.mark_attr_cache_dirty();
    EXPECT_DOUBLE_EQ(d.calc_final_attr(ATTR::ATK), 60.0);
}

TEST_F(DiscipleDataTest, MonthlyGainFactorFollowsTheCache) {
    // The month reads speed x (1 + comprehension / 100) taken with the cache:
    // it must be the product of the two final attributes after every rebuild.
    DiscipleData d = make({{"潜心悟道者", 1}});
    // Captures the record by reference, so each call reads the attributes as they are at that
    // moment.
    auto product = [&d] {
        return d.calc_final_attr(ATTR::CULTIVATION_SPEED) * (1.0 + d.calc_final_attr(ATTR::COMPREHENSION) / 100.0);
    };
    // Compared exactly: the stored factor has to be the same calculation, not merely a close one.
    EXPECT_EQ(d.speed_x_comprehension(), product());
    d.learned_skills.push_back(skill_entry(1, 3));
    d.realm = 35;
    d.mark_attr_cache_dirty();
    const double rebuilt = d.speed_x_comprehension();
    EXPECT_EQ(rebuilt, product());
    // With speed 5 and comprehension 10 alone the factor is 5.5. Exceeding it proves that the
    // rebuild took in the new skill and realm, since the equality above would also hold if both
    // sides had stayed stale.
    EXPECT_GT(rebuilt, 5.0 * 1.1);
}

// A skill list keeps its first entries inside itself and moves to a block of
// its own past them: every way of filling, copying, moving and thinning it
// must keep the same entries in the same order as a plain vector would.
TEST_F(DiscipleDataTest, SkillListsKeepTheirEntriesInsideAndPastTheInlinePlaces) {
    // Alternates between library and catalogue entries, so both kinds pass through every
    // operation. Each entry carries its index in its id, which makes a swapped, lost or repeated
    // entry visible.
    auto numbered = [](std::size_t n) {
        std::vector<SkillEntry> out;
        for (std::size_t i = 0; i < n; ++i) {
            out.push_back(i % 2 == 0 ? SkillEntry::library(static_cast<std::int64_t>(i + 1), static_cast<std::int64_t>(i))
                                     : SkillEntry::catalogue(SkillKind::martial, "martial_metal_ling_" + std::to_string(i) +
                                                                                      "_with_a_long_id_past_the_short_form",
                                                             1, 0.5 * static_cast<double>(i)));
        }
        return out;
    };
    // The size check has to come first: std::equal gets no end for the second range and would read
    // past want if the list were longer.
    auto same = [](const SkillEntries& list, const std::vector<SkillEntry>& want) {
        return list.size() == want.size() && std::equal(list.begin(), list.end(), want.begin());
    };
    // Runs from an empty list, through a full set of inline places and the first entry beyond
    // them, to more than twice that many.
    for (std::size_t n = 0; n <= 2 * SkillEntries::INLINE + 1; ++n) {
        SCOPED_TRACE("entries: " + std::to_string(n));
        const std::vector<SkillEntry> want = numbered(n);
        SkillEntries list;
        for (const SkillEntry& e : want) list.push_back(e);
        EXPECT_TRUE(same(list, want));
        // An entry of the list itself pushed while the list grows.
        if (n > 0) {
            // The pushed argument refers into the list itself. If growing releases the old storage
            // before the argument is copied, the reference dangles, so push_back has to take the
            // value first.
            SkillEntries grown = list;
            grown.push_back(grown.front());
            std::vector<SkillEntry> grown_want = want;
            grown_want.push_back(want.front());
            EXPECT_TRUE(same(grown, grown_want));
        }

        SkillEntries copied(list);
        EXPECT_TRUE(same(copied, want));
        EXPECT_EQ(copied, list);
        SkillEntries moved(std::move(copied));
        EXPECT_TRUE(same(moved, want));
        EXPECT_TRUE(copied.empty());  // NOLINT(bugprone-use-after-move): a moved list is left empty

        // Assigned over lists of every size, inside and past the inline places.
        for (std::size_t m : {std::size_t{0}, SkillEntries::INLINE, 2 * SkillEntries::INLINE}) {
            // The target already holds m entries, so an assignment may have to grow, shrink or
            // change where the entries live, and nothing of the old content may remain. Both
            // targets start out equal, so copy and move meet the same case.
            SkillEntries by_copy;
            for (const SkillEntry& e : numbered(m)) by_copy.push_back(e);
            SkillEntries by_move = by_copy;
            by_copy = list;
            EXPECT_TRUE(same(by_copy, want));
            SkillEntries source = list;
            by_move = std::move(source);
            EXPECT_TRUE(same(by_move, want));
        }

        // Taking one out keeps the order of the rest.
        if (n > 1) {
            // With one entry more than the inline places, this takes the list back to a count that
            // would fit inside.
            SkillEntries thinned = list;
            const auto after = thinned.erase(thinned.begin() + 1);
            std::vector<SkillEntry> thinned_want = want;
            thinned_want.erase(thinned_want.begin() + 1);
            EXPECT_TRUE(same(thinned, thinned_want));
            // The iterator is compared with a fresh begin(): after the erase, the second position
            // holds the entry that followed the removed one, or is the end when n is 2.
            EXPECT_EQ(after, thinned.begin() + 1);
        }
        // Cleared last, because the list is the source for every copy made above.
        list.clear();
        EXPECT_TRUE(list.empty());
    }

    // A record copies and moves its lists with it.
    DiscipleData d = make();
    // Two master entries and five martial ones give the record lists of different lengths.
    for (const SkillEntry& e : numbered(2)) d.learned_skills.push_back(e);
    for (const SkillEntry& e : numbered(5)) d.martial_skills.push_back(e);
    // The copy must be taken before the move, since d gives up its lists on the next line.
    const DiscipleData copy = d;
    DiscipleData moved = std::move(d);
    EXPECT_TRUE(same(copy.learned_skills, numbered(2)));
    EXPECT_TRUE(same(moved.martial_skills, numbered(5)));
    EXPECT_EQ(copy.martial_skills, moved.martial_skills);
}

TEST(SkillEntryTest, ACatalogueIdKeepsItsTextKnownOrNot) {
    struct Case {
        const char* id;
        bool known;
    };
    // An id outside the catalogue, even an empty one, is kept as text instead of being rejected,
    // so a save that names it can be written back unchanged. It only has no row.
    for (const Case c : {Case{"skill_fan_jin", true}, Case{"skill_from_an_old_save", false}, Case{"", false}}) {
        const SkillEntry e = SkillEntry::catalogue(SkillKind::master, c.id, 2, 1.5);
        EXPECT_EQ(e.catalogue_id(), c.id);
        EXPECT_TRUE(e.id_text_is(c.id)) << c.id;
        EXPECT_EQ(e.master_row() != nullptr, c.known) << c.id;
        // The dictionary has to carry the original text also for an id that the catalogue does not
        // know.
        EXPECT_EQ(e.to_dict(), (Variant{{"id", c.id}, {"layer", 2}, {"exp", 1.5}}));
        // Made again from a text of its own, it is the same entry; another id is not.
        EXPECT_EQ(e, SkillEntry::catalogue(SkillKind::master, std::string(c.id), 2, 1.5)) << c.id;
        // Equality has to rest on the text itself and not on where it is stored, which is why both
        // sides of this pair are built from strings of their own.
        EXPECT_NE(e, SkillEntry::catalogue(SkillKind::master, std::string(c.id) + "_2", 2, 1.5)) << c.id;
    }
    const SkillEntry book = SkillEntry::library(6, 1);
    // A library entry has no catalogue text but still matches its number written in decimal. An
    // empty catalogue_id() therefore does not tell the kinds apart, as a catalogue entry with an
    // empty id returns the same.
    EXPECT_EQ(book.catalogue_id(), "");
    EXPECT_TRUE(book.id_text_is("6"));
    // Both ids read "6" as text, yet the entries differ in kind and so must not be equal.
    EXPECT_NE(book, SkillEntry::catalogue(SkillKind::master, "6", 1));

    // A catalogue entry and a library entry never pass for one another,
    // whatever numbers they hold.
    const SkillEntry text = SkillEntry::catalogue(SkillKind::martial, "martial_metal_ling", 1);
    // Trying a run of small numbers would expose a catalogue entry that is told apart only by some
    // index that a library number can equal.
    for (std::int64_t n = 0; n < 64; ++n) {
        const SkillEntry same_number = SkillEntry::library(n, 1);
        EXPECT_NE(text, same_number) << n;
        EXPECT_EQ(same_number.catalogue_id(), "");
        EXPECT_FALSE(text.names_library_id(n)) << n;
        EXPECT_FALSE(text.id_text_is(std::to_string(n))) << n;
        EXPECT_EQ(same_number.to_dict(), (Variant{{"id", n}, {"layer", 1}, {"exp", 0.0}}));
    }
}

TEST(SkillEntryTest, ALibraryIdKeepsItsNumberWhateverItsSize) {
    // The game numbers its library from 1; a save may hold any whole number,
    // and it must come back as it was written.
    constexpr auto far = static_cast<std::int64_t>(SkillEntry::FAR_ID);
    // Covers both sides of FAR_ID as well as zero, a negative number and the two ends of the
    // 64-bit range, where a narrower representation would lose digits or the sign.
    for (const std::int64_t id : {std::int64_t{0}, std::int64_t{6}, far - 1, far, far + 1, std::int64_t{-5},
                                  std::int64_t{INT64_MAX}, std::int64_t{INT64_MIN}}) {
        const SkillEntry e = SkillEntry::library(id, 2, 1.5);
        EXPECT_EQ(e.library_id(), id);
        EXPECT_TRUE(e.names_library_id(id)) << id;
        // Tests a neighbouring id. Adding 1 to INT64_MAX would overflow, which is undefined for
        // signed integers, so that case steps down; the last check of the loop does the same at
        // INT64_MIN.
        EXPECT_FALSE(e.names_library_id(id == INT64_MAX ? id - 1 : id + 1)) << id;
        EXPECT_TRUE(e.id_text_is(std::to_string(id))) << id;
        EXPECT_EQ(e.master_row(), nullptr);
        EXPECT_EQ(e.to_dict(), (Variant{{"id", id}, {"layer", 2}, {"exp", 1.5}}));
        // The save form has to lead back to an equal entry, so a large id must not be shortened on
        // the way.
        EXPECT_EQ(SkillEntry::from_dict(SkillKind::master, e.to_dict()), e) << id;
        EXPECT_EQ(e, SkillEntry::library(id, 2, 1.5)) << id;
        EXPECT_NE(e, SkillEntry::library(id == INT64_MIN ? id + 1 : id - 1, 2, 1.5)) << id;
    }
}

TEST_F(DiscipleDataTest, CatalogueSkillAddsItsTagsTimesLayer) {
    DiscipleData d = make();
    d.learned_skills.push_back(skill_entry("skill_fan_jin", 3));
    d.mark_attr_cache_dirty();
    // Each tag counts once per layer: three layers at 0.7 make 2.1 ATK, and three at 2.5 make 7.5
    // HIT. EXPECT_NEAR allows for rounding, because such decimals are not exact in binary.
    EXPECT_NEAR(d.calc_final_attr(ATTR::ATK), 10.0 + 2.1, 1e-9);
    EXPECT_NEAR(d.calc_final_attr(ATTR::HIT), 50.0 + 7.5, 1e-9);
    EXPECT_NEAR(d.calc_final_attr(ATTR::CRIT), 5.0 + 1.5, 1e-9);
    EXPECT_NEAR(d.calc_final_attr(ATTR::CULTIVATION_SPEED), 5.0 + 0.3, 1e-9);
    EXPECT_DOUBLE_EQ(d.calc_final_attr(ATTR::HP), 100.0);

    // Layer 0 multiplies everything by zero, and an id without a catalogue row adds nothing at any
    // layer. Neither is an error.
    DiscipleData unlearned = make();
    unlearned.learned_skills.push_back(skill_entry("skill_fan_jin", 0));
    unlearned.learned_skills.push_back(skill_entry("skill_unknown", 5));
    unlearned.mark_attr_cache_dirty();
    EXPECT_DOUBLE_EQ(unlearned.calc_final_attr(ATTR::ATK), 10.0);
}

TEST_F(DiscipleDataTest, LibrarySkillAddsThePerLayerTable) {
    DiscipleData d = make();
    // A numeric id is a library id, also when the save gave it back as a real.
    d.learned_skills.push_back(skill_entry(1.0, 2.0));
    d.mark_attr_cache_dirty();
    // Two layers at 1 comprehension each. Likewise lifespan gains 3 per layer, HP 10 and crit
    // efficiency 3.
    EXPECT_DOUBLE_EQ(d.calc_final_attr(ATTR::COMPREHENSION), 10.0 + 2.0);
    EXPECT_DOUBLE_EQ(d.calc_final_attr(ATTR::LIFESPAN), 100.0 + 6.0);
    EXPECT_NEAR(d.calc_final_attr(ATTR::CULTIVATION_SPEED), 5.0 + 0.2, 1e-9);
    EXPECT_DOUBLE_EQ(d.calc_final_attr(ATTR::HP), 100.0 + 20.0);
    EXPECT_DOUBLE_EQ(d.calc_final_attr(ATTR::CRIT_EFF), 150.0 + 6.0);

    DiscipleData unknown = make();
    // A number that the library does not hold contributes nothing, like an unknown catalogue id.
    unknown.learned_skills.push_back(skill_entry(99, 2));
    unknown.mark_attr_cache_dirty();
    EXPECT_DOUBLE_EQ(unknown.calc_final_attr(ATTR::HP), 100.0);

    // Without the library service a library id adds nothing.
    DiscipleData detached(nullptr, 2, "苏瑶", {1}, {}, "凡胎", 0, "女");
    detached.learned_skills.push_back(skill_entry(1, 2));
    EXPECT_DOUBLE_EQ(detached.calc_final_attr(ATTR::HP), 100.0);
    // Without services there is no clock to read either, so the join month falls back to 0.
    EXPECT_EQ(detached.join_month, 0);
}

TEST_F(DiscipleDataTest, AgeCountsMonthsSinceJoining) {
    const DiscipleData d = make();
    EXPECT_EQ(d.get_age_years(), 16);
    // The record is const and untouched: the age is worked out from the clock at each call, not
    // stored.
    services.GameTimeManager->total_months = 12;
    EXPECT_EQ(d.get_age_years(), 17);
    services.GameTimeManager->total_months = 17;
    // The 192 months at joining plus 17 make 209, which is 17 full years and a remainder of 5.
    EXPECT_EQ(d.get_age_total_months(), 192 + 17);
    EXPECT_EQ(d.get_age_months_remainder(), 5);

    // A join month ahead of the clock (a save loaded before the clock) is no
    // negative age.
    DiscipleData later = make();
    // The clock stands at 17, so the difference is -483. It counts as zero, which leaves the age
    // at joining.
    later.join_month = 500;
    EXPECT_EQ(later.get_age_total_months(), 192);
}

TEST_F(DiscipleDataTest, RestoreDerivesStatusFromHealing) {
    // Only the cooldown is given. The status is not read from the save but concluded from it: a
    // positive cooldown means healing, otherwise the record comes back idle.
    const DiscipleData healing = DiscipleData::from_dict(&services, Variant::object({{"injury_cooldown", 3.0}}));
    EXPECT_EQ(healing.disciple_status, GameData::DISCIPLE_STATUS::HEAL);
    EXPECT_EQ(healing.injury_cooldown, 3);

    // Neither the status nor is_working is among the saved keys, so an assignment does not survive
    // a save and has to be made again after loading.
    DiscipleData busy = make();
    busy.disciple_status = GameData::DISCIPLE_STATUS::TASK;
    busy.is_working = true;
    const DiscipleData idle = DiscipleData::from_dict(&services, busy.to_dict());
    EXPECT_EQ(idle.disciple_status, GameData::DISCIPLE_STATUS::IDLE);
    EXPECT_FALSE(idle.is_working);
}

TEST_F(DiscipleDataTest, RestoreReadsTheOlderSingleTalent) {
    const DiscipleData one = DiscipleData::from_dict(
        &services, Variant::object({{"talent_name", "灵识初醒"}, {"talent_grade", 0.0}}));
    EXPECT_EQ(one.talents, (std::vector<TalentEntry>{{"灵识初醒", 0}}));

    // An empty name in the older form means no talent, not a talent with an empty name.
    const DiscipleData none = DiscipleData::from_dict(&services, Variant::object({{"talent_name", ""}}));
    EXPECT_TRUE(none.talents.empty());

    // A list wins over the older form; an empty list falls back to it.
    const auto both = parse_json_text(R"({"talents": [["铁骨身躯", 1.0]], "talent_name": "灵识初醒"})");
    EXPECT_EQ(DiscipleData::from_dict(&services, *both).talents, (std::vector<TalentEntry>{{"铁骨身躯", 1}}));
    // The older name has no grade beside it here, and the grade then becomes 0.
    const auto empty_list = parse_json_text(R"({"talents": [], "talent_name": "灵识初醒"})");
    EXPECT_EQ(DiscipleData::from_dict(&services, *empty_list).talents, (std::vector<TalentEntry>{{"灵识初醒", 0}}));
}

TEST_F(DiscipleDataTest, RestoreMultipliesByTheSavedRealm) {
    // The caller marks nothing stale here, so from_dict itself must leave attributes that match
    // the realm it has read: 10 * 15 = 150 for ATK, with crit still at 5.
    const DiscipleData d = DiscipleData::from_dict(&services, Variant::object({{"realm", 30.0}}));
    EXPECT_DOUBLE_EQ(d.calc_final_attr(ATTR::ATK), 150.0);
    EXPECT_DOUBLE_EQ(d.calc_final_attr(ATTR::CRIT), 5.0);
}

TEST_F(DiscipleDataTest, EmptyDictionaryTakesTheDefaults) {
    const DiscipleData d = DiscipleData::from_dict(&services, Variant::object());
    EXPECT_EQ(d.name, "无名弟子");
    EXPECT_EQ(d.gender, "男");
    EXPECT_EQ(d.physique_name, "凡胎");
    EXPECT_TRUE(d.spirit_roots.empty());
    EXPECT_EQ(d.join_month, 0);
    // 16 years in months, so a record without any age data still gets the normal starting age.
    EXPECT_EQ(d.join_age_months, 192);
    EXPECT_DOUBLE_EQ(d.lifespan, 100.0);
    EXPECT_DOUBLE_EQ(d.comprehension, 10.0);
    EXPECT_TRUE(d.learned_skills.empty());
    EXPECT_TRUE(d.avatar_full.empty());
}

// Values a damaged or edited save may hold; each must come back in range.
TEST_F(DiscipleDataTest, RestoreKeepsFieldsInTheirRanges) {
    // Neither value can be converted to an integer in a defined way, so they take the field's
    // default of 0. A finite value that is too large goes to the upper limit instead: a rank of
    // 1e300 becomes 4 and a rank of NaN becomes 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* key;
        Variant value;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {
        {"rank", 9.0, 4},
        {"rank", -3.0, 0},
        {"rank", 1e300, 4},
        {"rank", nan, 0},
        {"realm", 70.0, 69},
        {"realm", -1.0, 0},
        {"realm", -1e300, 0},
        {"realm", inf, 0},
        {"realm", 42.9, 42},
        {"break_fail_stack", 11.0, 10},
        {"break_fail_stack", -2.0, 0},
        {"injury_cooldown", -5.0, 0},
        {"injury_cooldown", 1e300, DiscipleData::MAX_INJURY_COOLDOWN},
        {"physique_grade", 8.0, 3},
        {"join_month", -7.0, 0},
        {"join_age_months", 1e300, DiscipleData::MAX_MONTH_COUNT},
    };
    for (const auto& c : cases) {
        // Holds the warnings of these deliberately bad values for the length of one case.
        ScopedWarningCapture quiet;
        const DiscipleData d = DiscipleData::from_dict(&services, Variant::object({{c.key, c.value}}));
        // Reads the result through to_dict, so that one table can address different fields by key.
        // This also shows that a value brought into range is what gets saved.
        const Variant saved = d.to_dict();
        EXPECT_EQ(saved[c.key].get<std::int64_t>(), c.expected) << c.key << " = " << c.value.dump();
    }

    // The repeated 3, the out-of-range 7, -1 and 1e300 and the text "2" are all dropped, while 2.5
    // is cut to 2. That the 2 comes last shows it came from 2.5 and not from the text. The saved
    // order is otherwise kept.
    const auto roots = parse_json_text(R"({"spirit_roots": [3.0, 3.0, 7.0, -1.0, 1.0, "2", 0.0, 2.5, 1e300]})");
    EXPECT_EQ(DiscipleData::from_dict(&services, *roots).spirit_roots, (std::vector<int>{3, 1, 0, 2}));

    ScopedWarningCapture quiet;
    // A grade of 9 is lowered to 3, a pair whose name is a number is dropped, and a pair without a
    // grade gets 0. For a repeated name the first entry wins, so the later grade 0 does not
    // replace the 3.
    const auto talents = parse_json_text(
        R"({"talents": [["灵识初醒", 9.0], "铁骨身躯", [], [5.0, 1.0], ["灵识初醒", 0.0], ["铁骨身躯"]]})");
    EXPECT_EQ(DiscipleData::from_dict(&services, *talents).talents,
              (std::vector<TalentEntry>{{"灵识初醒", 3}, {"铁骨身躯", 0}}));
}

TEST_F(DiscipleDataTest, RestoreKeepsTheSkillsAndStudiesTheRulesAllow) {
    // Master skills stop at three; martial skills from the library have no
    // cap; a layer past any technique's is kept at the top; a study takes a
    // place beside the learned books, so with every place learned none is
    // left; an entry without a usable id is no technique.
    const auto saved = parse_json_text(R"({
        "learned_skills": [{"id": "skill_fan_jin", "layer": 2.0, "exp": 5.5}, {"layer": 1.0}, {"id": 4.0, "layer": 1e15},
                           {"id": true}, {"id": "skill_fan_mu", "layer": -3.0, "exp": -1.0}, {"id": 6.0},
                           {"id": 7.0}],
        "martial_skills": [{"id": 1.0}, {"id": 2.0}, {"id": 3.0}, {"id": 4.0}, {"id": 5.0}, {"id": 6.0}],
        "studying_master": {"skill_ling_jin": 40.0, "skill_ling_mu": -5.0, "skill_ling_shui": 1.0,
                            "skill_ling_huo": 2.0},
        "studying_martial": {"martial_metal_fan": 3.0}
    })");
    // The result is dereferenced below, so a typing error in the JSON must stop the test here.
    ASSERT_TRUE(saved.has_value());
    ScopedWarningCapture warnings;
    const DiscipleData d = DiscipleData::from_dict(&services, *saved);
    // The entry without an id and the one with true as its id take no place. The three kept are
    // therefore the first, third and fifth, and the library books 6 and 7 come too late. Negative
    // layers and experience are raised to 0.
    EXPECT_EQ(skill_entries_to_dict(d.learned_skills),
              Variant::array({Variant{{"id", "skill_fan_jin"}, {"layer", 2}, {"exp", 5.5}},
                              Variant{{"id", 4}, {"layer", SkillEntry::MAX_LAYER}, {"exp", 0.0}},
                              Variant{{"id", "skill_fan_mu"}, {"layer", 0}, {"exp", 0.0}}}));
    EXPECT_EQ(d.martial_skills.size(), 6u);
    // Three master books fill all three places. The six martial books exceed the five places that
    // studies share with them, so the free count must stop at zero and not go negative.
    EXPECT_TRUE(d.studying_master.empty());
    EXPECT_TRUE(d.studying_martial.empty());
    EXPECT_TRUE(warnings.contains("[读档] 弟子参悟超出上限"));

    // What was read is written back as it is read: a second round changes nothing.
    const DiscipleData again = DiscipleData::from_dict(&services, *parse_json_text(to_json_text(d.to_dict())));
    EXPECT_EQ(to_json_text(again.to_dict()), to_json_text(d.to_dict()));
}

TEST_F(DiscipleDataTest, StudiesFillOnlyThePlacesTheLearnedBooksLeave) {
    struct Case {
        const char* json;
        std::size_t master_studies;
        std::size_t martial_studies;
        // Whether the read must report dropped studies. The last case fills its places exactly, 1
        // + 2 = 3 and 1 + 4 = 5, and so must stay silent.
        bool warns;
    };
    const Case cases[] = {
        // One master book learned leaves two places of three: the first two
        // studies keep them, in order.
        {R"({"learned_skills": [{"id": "skill_fan_jin"}],
             "studying_master": {"skill_ling_jin": 1.0, "skill_ling_mu": 2.0, "skill_ling_shui": 3.0, "skill_ling_huo": 4.0}})",
         2, 0, true},
        // Two martial books learned leave three places of five.
        {R"({"martial_skills": [{"id": 1.0}, {"id": 2.0}],
             "studying_martial": {"a": 1.0, "b": 1.0, "c": 1.0, "d": 1.0, "e": 1.0}})",
         0, 3, true},
        // Within the places nothing is dropped.
        {R"({"learned_skills": [{"id": "skill_fan_jin"}], "studying_master": {"skill_ling_jin": 1.0, "skill_ling_mu": 2.0},
             "martial_skills": [{"id": 1.0}], "studying_martial": {"a": 1.0, "b": 1.0, "c": 1.0, "d": 1.0}})",
         2, 4, false},
    };
    for (const Case& c : cases) {
        const auto saved = parse_json_text(c.json);
        ASSERT_TRUE(saved.has_value()) << c.json;
        ScopedWarningCapture warnings;
        const DiscipleData d = DiscipleData::from_dict(&services, *saved);
        EXPECT_EQ(d.studying_master.size(), c.master_studies) << c.json;
        EXPECT_EQ(d.studying_martial.size(), c.martial_studies) << c.json;
        EXPECT_EQ(warnings.contains("[读档] 弟子参悟超出上限"), c.warns) << c.json;
        // The size alone would not show which studies were kept; the earlier ones have priority.
        if (c.master_studies == 2) {
            EXPECT_TRUE(d.studying_master.contains("skill_ling_jin"));
            EXPECT_TRUE(d.studying_master.contains("skill_ling_mu"));
        }
        // Read again, what was kept stays as it is, without a warning.
        warnings.clear();
        const DiscipleData again = DiscipleData::from_dict(&services, *parse_json_text(to_json_text(d.to_dict())));
        EXPECT_EQ(to_json_text(again.to_dict()), to_json_text(d.to_dict()));
        EXPECT_FALSE(warnings.contains("[读档] 弟子参悟超出上限"));
    }
}

TEST_F(DiscipleDataTest, AvatarMustLieInsideTheAvatarFolder) {
    struct Case {
        const char* path;
        // Whether the path survives the read. An empty path counts as kept, because it means no
        // picture and needs no warning.
        bool kept;
    };
    // A matching prefix is not enough. The path must name something below the folder, without
    // empty, "." or ".." parts, backslashes or control characters, and it must not be absolute or
    // carry a drive or scheme. "assets/avatarx" shows that the folder name has to end at a slash.
    const std::vector<Case> cases = {
        {"assets/avatar/female/female_007.png", true},
        {"assets/avatar/male/male_060.png", true},
        {"", true},
        {"assets/avatar/", false},
        {"assets/avatar/../save/slot1.json", false},
        {"assets/avatar/male/../../textures/bg.png", false},
        {"assets/avatar/./male_001.png", false},
        {"assets/avatar//male_001.png", false},
        {"assets/avatar\\male\\male_001.png", false},
        {"assets/avatar/male\\male_001.png", false},
        {"/assets/avatar/male/male_001.png", false},
        {"/etc/passwd", false},
        {"C:/assets/avatar/male/male_001.png", false},
        {"res://assets/avatar/male/male_001.png", false},
        {"assets/textures/bg.png", false},
        {"assets/avatarx/male_001.png", false},
        {"assets/avatar/male/male_001.png\n", false},
    };
    for (const auto& c : cases) {
        ScopedWarningCapture cap;
        const DiscipleData d = DiscipleData::from_dict(&services, Variant::object({{"avatar_full", c.path}}));
        EXPECT_EQ(d.avatar_full, c.kept ? c.path : "") << c.path;
        // The warning and the dropped path must go together: an accepted path stays silent and a
        // refused one is reported.
        EXPECT_EQ(cap.contains("[读档]"), !c.kept) << c.path;
    }
}

TEST_F(DiscipleDataTest, RoundTripThroughSaveTextKeepsOrderAndReals) {
    // Gives the record a join month other than the default of 0, so losing the field in the save
    // would show.
    services.GameTimeManager->total_months = 25;
    DiscipleData d(&services, 42, "欧阳凌峰", {3, 0}, {{"不灭灵魂", 3}, {"灵识初醒", 0}}, "先天道胎", 3, "男");
    d.rank = 2;
    d.realm = 23;
    d.cultivation_exp = 123.456789;
    // 10.1 has no exact binary form, nor do the seven twelfths of a year consumed below, so the
    // save text has to carry enough digits to restore the very same number.
    d.comprehension = 10.1;
    d.break_fail_stack = 2;
    d.lifespan_use_counts["item_shou_yuan_dan"] = 2;
    d.learned_skills.push_back(skill_entry("skill_fan_huo", 2));
    d.learned_skills.back().exp = 37.5;
    d.learned_skills.push_back(skill_entry(3, 1));
    d.martial_skills.push_back(skill_entry("martial_fire_fan", 1, SkillKind::martial));
    d.studying_master["skill_ling_huo"] = 240;
    d.studying_martial["martial_fire_ling"] = 120;
    d.injury_cooldown = 4;
    d.contribution = 1234;
    d.residence_uid = "res_3";
    d.is_focus_train = true;
    d.avatar_full = "assets/avatar/male/male_012.png";
    d.consume_lifespan_months(7.0);
    // The fields above were set directly. Without this, d could keep attributes from before the
    // edits and the comparison with the restored record at the end would fail.
    d.mark_attr_cache_dirty();

    const Variant saved = d.to_dict();
    ASSERT_EQ(saved.size(), 40u);
    // The save's own writer gives the same bytes.
    std::string written;
    // The writer appends to the string and bypasses the Variant tree. A field added to to_dict
    // therefore has to be added to write_json too, at the same place and in the same number
    // format.
    JsonTextWriter writer(written);
    d.write_json(writer);
    EXPECT_EQ(written, to_json_text(saved));
    const auto parsed = parse_json_text(to_json_text(saved));
    ASSERT_TRUE(parsed.has_value());
    const DiscipleData back = DiscipleData::from_dict(&services, *parsed);
    const Variant again = back.to_dict();

    std::vector<std::string> keys;
    std::vector<std::string> keys_again;
    for (const auto& item : saved.items()) keys.push_back(item.key());
    for (const auto& item : again.items()) keys_again.push_back(item.key());
    // The order is part of the save format, so it is compared as a list, both for the first save
    // and for the one written after reading it back. A new saved field belongs here and in the
    // count of 40 above.
    const std::vector<std::string> expected_keys = {
        "id", "name", "gender", "rank", "realm", "spirit_roots", "assigned_peak", "comprehension", "lifespan",
        "base_lifespan", "cultivation_speed", "hp", "mp", "atk", "defense", "hit", "dodge", "crit", "crit_eff",
        "cultivation_exp", "break_fail_stack", "lifespan_use_counts", "learned_skills", "martial_skills",
        "studying_master", "studying_martial", "talents", "physique_name", "physique_grade", "join_month",
        "join_age_months", "contribution", "is_dead", "residence_uid", "is_focus_train", "injury_cooldown",
        "avatar_full", "head_frame", "eye_nose", "mouth",
    };
    EXPECT_EQ(keys, expected_keys);
    EXPECT_EQ(keys_again, expected_keys);
    // Numbers come back as reals; equal values compare equal across kinds.
    EXPECT_EQ(again, saved);
    EXPECT_EQ(saved["talents"].dump(), R"([["不灭灵魂",3],["灵识初醒",0]])");
    // Exact comparison on purpose: a tolerance would hide digits lost in the text.
    EXPECT_EQ(back.lifespan, d.lifespan);
    EXPECT_EQ(back.cultivation_exp, 123.456789);
    EXPECT_EQ(back.join_month, 25);
    // Follows from the cooldown of 4 that was saved.
    EXPECT_EQ(back.disciple_status, GameData::DISCIPLE_STATUS::HEAL);
    // 6.0 x (10 + 4 physique + 1.4 catalogue skill + 1.0 library skill).
    EXPECT_NEAR(back.calc_final_attr(ATTR::ATK), 98.4, 1e-9);
    // The restored record rebuilds its attributes from the saved parts and has to arrive at the
    // same bits as the original.
    EXPECT_EQ(back.calc_final_attr(ATTR::ATK), d.calc_final_attr(ATTR::ATK));
    EXPECT_EQ(back.calc_final_attr(ATTR::HP), d.calc_final_attr(ATTR::HP));
}

TEST(RecordBlockTest, ABlockOfAnySizeHoldsItsRecordsWhole) {
    // Below and above the size from which the block is mapped on its own
    // (a huge page's worth), and one record past it.
    const std::size_t huge = std::size_t{2} << 20;
    for (std::size_t records : {std::size_t{1}, huge / sizeof(DiscipleData), huge / sizeof(DiscipleData) + 1,
                                4 * huge / sizeof(DiscipleData) + 3}) {
        SCOPED_TRACE(records);
        RecordBlockAllocator<DiscipleData> alloc;
        DiscipleData* block = alloc.allocate(records);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(DiscipleData), 0u);
        // Every byte of every record can be written and reads back.
        auto* words = reinterpret_cast<std::uint64_t*>(block);
        const std::size_t n = records * sizeof(DiscipleData) / sizeof(std::uint64_t);
        // Each word gets a different value and none is zero, so memory that reads back as zero, or
        // two parts of the block sharing the same memory, would show up.
        for (std::size_t i = 0; i < n; ++i) words[i] = i * 7 + 1;
        // Counts the mismatches and checks the sum once, since a check per word would mean up to
        // about a million of them for the largest block.
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < n; ++i) wrong += words[i] != i * 7 + 1;
        EXPECT_EQ(wrong, 0u);
        // The count has to be the one given to allocate(), as for any standard allocator.
        alloc.deallocate(block, records);
    }
}
