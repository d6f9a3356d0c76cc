/*
 * Checks the two sides of the skill manager: a library of skills with numeric ids that disciples
 * learn and the save stores, and a fixed catalogue with text ids whose purchased levels are
 * counted separately. Most tests start from the default library that start_all builds, then grant
 * skills or call restore_data and compare ids in order. Restoring replaces the library and sets
 * the next free id from it, while purchased levels stay as they are. Bad save entries are dropped
 * with a warning.
 */
#include "skill_entry_support.h"
#include "managers/skill_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/json_text.h"
#include "common/platform_fakes.h"
#include "common/warning.h"
#include "data/game_data_skills.h"
#include "managers/disciple_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

namespace {

// Each test gets its own services, so granted skills, purchased levels and id counters do not leak
// from one test to the next.
struct SkillManagerTest : ::testing::Test {
    SkillManagerTest() { services.start_all(); }

    SkillManagerBase& skills() { return *services.SkillManager; }

    // A disciple with exactly these roots, in the roster.
    std::shared_ptr<DiscipleData> add_disciple(std::int64_t id, std::vector<int> roots) {
        auto d = std::make_shared<DiscipleData>(&services, id, "林清", std::move(roots), std::vector<TalentEntry>{},
                                                "", 0, "male");
        // The roster must accept the disciple, because grants look it up by id. The test keeps a
        // shared pointer to the same object and can read or replace its learned skills directly.
        EXPECT_TRUE(services.DiscipleManager->add_disciple(d));
        return d;
    }

    static std::vector<std::int64_t> ids_of(const std::vector<SkillData>& records) {
        std::vector<std::int64_t> out;
        // Keeps the library's order, so comparisons also cover the sequence of the records.
        for (const auto& r : records) out.push_back(r.id);
        return out;
    }

    FakePlatform fake;
    Services services{fake.platform()};
};

// Ids 1 to n in rising order: 3 gives {1, 2, 3}, and 0 gives an empty list.
std::vector<std::int64_t> iota_ids(std::int64_t n) {
    std::vector<std::int64_t> out;
    for (std::int64_t i = 1; i <= n; ++i) out.push_back(i);
    return out;
}

TEST_F(SkillManagerTest, DefaultLibraryNumbersTheSeedRowsFromOne) {
    ASSERT_EQ(skills().get_skills_count(), 14);
    const auto& seeds = SkillData::BASE_SKILLS();
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const SkillData& s = skills().skills[i];
        // Ids are the seed row's position plus one, so 0 is not an id in the default library.
        EXPECT_EQ(s.id, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(s.name, seeds[i].name);
        EXPECT_EQ(s.grade, seeds[i].grade);
        EXPECT_EQ(s.element_type, seeds[i].elem);
        EXPECT_FALSE(s.is_custom);
    }
    EXPECT_EQ(skills().next_id(), 15);
    EXPECT_EQ(skills().get_skill(1)->description, "凡品｜金｜攻击+3 命中+5｜基础");
}

TEST_F(SkillManagerTest, EveryNewGameRebuildsIdsOneToFourteen) {
    int changes = 0;
    auto c = skills().skill_list_changed.connect([&] { ++changes; });
    for (int round = 0; round < 3; ++round) {
        // An empty array stands for a new game. The numbering must start over and not go on from
        // 15, or the second round would hold ids 15 to 28.
        skills().restore_data(make_array());
        EXPECT_EQ(ids_of(skills().skills), iota_ids(14));
    }
    // One signal for each restore, not one for each skill added.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(skills().next_id(), 15);
}

TEST_F(SkillManagerTest, GrantFollowsElementLimitAndDuplicates) {
    auto metal = add_disciple(1, {0});
    struct Case {
        std::int64_t skill_id;
        bool granted;
    };
    // 1 metal, 1 again, 2 wood, 12 no element, 11 all five elements.
    for (const Case& c : {Case{1, true}, Case{1, false}, Case{2, false}, Case{12, true}, Case{11, false}}) {
        // Skill 12 has no element and is open to this disciple. Skill 11 needs all five roots, so
        // having metal alone is not enough; the disciple with roots 0 to 4 further down can learn
        // it.
        EXPECT_EQ(skills().disciple_learn_skill(1, c.skill_id), c.granted) << "skill " << c.skill_id;
    }
    ASSERT_EQ(metal->learned_skills.size(), 2u);
    // A new entry starts at layer 0 with no experience. The two refused elements and the duplicate
    // left no trace in the list.
    EXPECT_EQ(metal->learned_skills[0].to_dict(), Variant({{"id", 1}, {"layer", 0}, {"exp", 0.0}}));
    EXPECT_EQ(metal->learned_skills[1].to_dict()["id"], 12);

    add_disciple(2, {0, 1, 2, 3, 4});
    EXPECT_TRUE(skills().disciple_learn_skill(2, 11));
}

TEST_F(SkillManagerTest, GrantRefusals) {
    auto d = add_disciple(1, {0});
    int changes = 0;
    auto c = skills().skill_list_changed.connect([&] { ++changes; });

    EXPECT_FALSE(skills().disciple_learn_skill(99, 1));  // no such disciple
    EXPECT_FALSE(skills().disciple_learn_skill(1, 99));  // no such skill

    // Three entries of any kind fill the disciple, pavilion skills included.
    d->learned_skills = entries_of(SkillKind::master, Variant::array({{{"id", "skill_fan_jin"}, {"layer", 1}, {"exp", 0.0}},
                                        {{"id", 6}, {"layer", 0}, {"exp", 0.0}},
                                        {{"id", 14}, {"layer", 0}, {"exp", 0.0}}}));
    // Skill 12 suits this disciple and is not yet known, so the full list is the reason for the
    // refusal.
    EXPECT_FALSE(skills().disciple_learn_skill(1, 12));
    EXPECT_EQ(d->learned_skills.size(), 3u);
    EXPECT_EQ(changes, 0);
}

TEST_F(SkillManagerTest, SavedRealIdStillCountsAsTheSameSkill) {
    auto d = add_disciple(1, {0});
    // The id 1.0 is what the save text makes of 1. If it were not matched by value, the disciple
    // could learn the same skill twice.
    d->learned_skills = entries_of(SkillKind::master, Variant::array({{{"id", 1.0}, {"layer", 2.0}, {"exp", 0.0}}}));
    EXPECT_FALSE(skills().disciple_learn_skill(1, 1));
    // A catalogue id never matches a library id.
    d->learned_skills = entries_of(SkillKind::master, Variant::array({{{"id", "1"}, {"layer", 0}, {"exp", 0.0}}}));
    EXPECT_TRUE(skills().disciple_learn_skill(1, 1));
}

TEST_F(SkillManagerTest, LibraryQueries) {
    EXPECT_EQ(skills().get_skill(99), nullptr);
    EXPECT_EQ(skills().get_skill(0), nullptr);
    const std::vector<int> roots{0, 1};
    // Roots 0 and 1 bring in the skills of both elements as well as 12 and 14, which have none.
    EXPECT_EQ(ids_of(skills().get_studyable_skills(roots)), (std::vector<std::int64_t>{1, 2, 6, 7, 12, 14}));
    EXPECT_EQ(ids_of(skills().get_skills_by_type(GameData::SKILL_ELEMENT::NONE_ELEMENT)),
              (std::vector<std::int64_t>{12, 14}));
    EXPECT_TRUE(skills().get_skills_by_type(42).empty());
}

TEST_F(SkillManagerTest, CatalogueLookups) {
    EXPECT_EQ(SkillManagerBase::get_skill_id_by_index(0), "skill_fan_jin");
    // The last of 28 entries. The index after it and a negative one give an empty id and do not
    // read outside the table.
    EXPECT_EQ(SkillManagerBase::get_skill_id_by_index(27), "skill_shen_wu");
    EXPECT_EQ(SkillManagerBase::get_skill_id_by_index(28), "");
    EXPECT_EQ(SkillManagerBase::get_skill_id_by_index(-1), "");

    ScopedWarningCapture warnings;
    // A successful lookup stays silent. The two failing ones below return an empty record, each
    // with its own warning text.
    EXPECT_EQ(skills().get_skill_cfg("skill_fan_jin")["name"], "锻金基础诀");
    EXPECT_TRUE(warnings.warnings().empty());
    EXPECT_TRUE(skills().get_skill_cfg("").empty());
    EXPECT_TRUE(warnings.contains("[功法系统] get_skill_cfg 收到空 skill_id，返回空字典"));
    EXPECT_TRUE(skills().get_skill_cfg("skill_nope").empty());
    EXPECT_TRUE(warnings.contains("[功法系统] 未找到 skill_id: skill_nope"));
}

TEST_F(SkillManagerTest, PurchaseRaisesTheLevelUpToTheHighestLayer) {
    const auto stones = services.ResourceManager->get_ling_shi();
    const int top = GameData::find_skill("skill_fan_jin")->max_layer;
    // One purchase raises the level by one, so it takes max_layer purchases to reach the top, and
    // the next one is refused.
    for (int i = 0; i < top; ++i) EXPECT_TRUE(skills().learn_skill("skill_fan_jin"));
    EXPECT_EQ(skills().skill_levels.at("skill_fan_jin"), top);
    EXPECT_FALSE(skills().learn_skill("skill_fan_jin"));
    // The catalogue carries no price, so the purchases are free.
    EXPECT_EQ(services.ResourceManager->get_ling_shi(), stones);

    ScopedWarningCapture warnings;
    EXPECT_FALSE(skills().learn_skill("skill_nope"));
    EXPECT_TRUE(warnings.contains("[功法系统] learn_skill 查表失败，跳过: skill_nope"));
    // A failed purchase must not leave an entry with level 0 behind.
    EXPECT_FALSE(skills().skill_levels.contains("skill_nope"));
}

TEST_F(SkillManagerTest, PurchaseLevelsSurviveARestore) {
    ASSERT_TRUE(skills().learn_skill("skill_fan_mu"));
    skills().restore_data(make_array());
    // The levels are kept apart from the library, so a restore that rebuilds the skills does not
    // reset them.
    EXPECT_EQ(skills().skill_levels.at("skill_fan_mu"), 1);
}

TEST_F(SkillManagerTest, SaveTextRoundTripKeepsTheLibrary) {
    const Variant saved = skills().get_save_data();
    ASSERT_EQ(saved.size(), 14u);
    EXPECT_EQ(saved[0], skills().skills[0].to_dict());

    // Through the save text every number comes back as a real.
    const auto reread = parse_json_text(to_json_text(saved));
    ASSERT_TRUE(reread.has_value());
    FakePlatform other_fake;
    Services other(other_fake.platform());
    other.start_all();
    other.SkillManager->restore_data(*reread);
    // Comparing save data with save data covers every field of the records, including numbers that
    // were read back as reals.
    EXPECT_EQ(other.SkillManager->get_save_data(), saved);
    EXPECT_EQ(other.SkillManager->next_id(), 15);
}

TEST_F(SkillManagerTest, RestoreSetsNextIdPastTheLargest) {
    Variant data = Variant::array({SkillData(3, "甲", 0, 0, {}, true).to_dict(),
                                   SkillData(9, "乙", 1, 2, {}, true).to_dict()});
    skills().restore_data(data);
    EXPECT_EQ(ids_of(skills().skills), (std::vector<std::int64_t>{3, 9}));
    // One past the largest id, not the first gap: after 3 and 9 comes 10, even though 4 is free.
    EXPECT_EQ(skills().next_id(), 10);
    // The saved skills replace the default library and are not merged into it.
    EXPECT_EQ(skills().get_skill(1), nullptr);
}

TEST_F(SkillManagerTest, RestoreSkipsMalformedEntries) {
    Variant good = SkillData(4, "甲", 0, 0, {}, true).to_dict();
    Variant real_id = good;
    real_id["id"] = 7.0;
    Variant dup = good;
    dup["name"] = "重复";
    Variant zero = good;
    zero["id"] = 0;
    Variant huge = good;
    // This value still fits a signed 64-bit integer, whose limit is about 9.22e18, and is refused
    // all the same. Accepting it would push the next id up there too.
    huge["id"] = 9.0e18;
    Variant text_id = good;
    text_id["id"] = "5";
    Variant no_id = good;
    no_id.erase("id");

    ScopedWarningCapture warnings;
    // Of nine entries two are kept: 4, and 7.0 read as 7. The remaining seven give one warning
    // each. The copy of 4 comes second and loses, which the name "甲" confirms.
    skills().restore_data(Variant::array({good, 17, "x", real_id, dup, zero, huge, text_id, no_id}));
    EXPECT_EQ(ids_of(skills().skills), (std::vector<std::int64_t>{4, 7}));
    EXPECT_EQ(skills().get_skill(4)->name, "甲");
    // Skipped entries do not count towards the next id, so it follows 7.
    EXPECT_EQ(skills().next_id(), 8);
    EXPECT_EQ(warnings.warnings().size(), 7u);
    for (const auto& w : warnings.warnings()) EXPECT_EQ(w.rfind("[功法系统]", 0), 0u) << w;
}

TEST_F(SkillManagerTest, RestoreWithNothingUsableFallsBackToTheDefaultLibrary) {
    ScopedWarningCapture warnings;
    // The array has entries, but neither is usable: one is not a record, the other has a negative
    // id. The result is the default library and not an empty one.
    skills().restore_data(Variant::array({1, Variant::object({{"id", -3}})}));
    EXPECT_EQ(ids_of(skills().skills), iota_ids(14));
    EXPECT_EQ(skills().next_id(), 15);

    // Cleared so that the check at the end can just see warnings from the second restore.
    warnings.clear();
    // A single record in place of a list is not read as a skill, although its id would be valid.
    skills().restore_data(Variant::object({{"id", 1}}));
    EXPECT_EQ(ids_of(skills().skills), iota_ids(14));
    EXPECT_TRUE(warnings.contains("[功法系统]"));
}

}  // namespace
