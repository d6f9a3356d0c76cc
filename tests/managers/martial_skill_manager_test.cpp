/*
 * Exercises the library of martial moves, whose records carry whole-number ids, beside the static
 * catalogue, whose rows carry string ids. The fixture starts the services, and the tests then read
 * the default library, grant moves to disciples, look up catalogue rows, buy levels and send the
 * library through save and restore. The two kinds of id must not be mixed: a grant takes a library
 * id, a purchase takes a catalogue id. Refused or malformed input is checked by its return value,
 * by the captured warnings and by how often the change signal fires.
 */
#include "skill_entry_support.h"
#include "managers/martial_skill_manager.h"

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

struct MartialSkillManagerTest : ::testing::Test {
    MartialSkillManagerTest() { services.start_all(); }

    MartialSkillManagerBase& martial() { return *services.MartialSkillManager; }

    // Returns the same object the manager holds, so a test can read through the pointer what a
    // later grant did to the disciple.
    std::shared_ptr<DiscipleData> add_disciple(std::int64_t id) {
        auto d = std::make_shared<DiscipleData>(&services, id, "苏岚", std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "", 0, "female");
        EXPECT_TRUE(services.DiscipleManager->add_disciple(d));
        return d;
    }

    static std::vector<std::int64_t> ids_of(const std::vector<MartialSkillData>& records) {
        std::vector<std::int64_t> out;
        for (const auto& r : records) out.push_back(r.id);
        return out;
    }

    // Declared before services, which is built from it and so must also be destroyed first.
    FakePlatform fake;
    Services services{fake.platform()};
};

// Ids start at 1, as in the library: 3 gives 1, 2, 3, and 0 gives an empty list.
std::vector<std::int64_t> iota_ids(std::int64_t n) {
    std::vector<std::int64_t> out;
    for (std::int64_t i = 1; i <= n; ++i) out.push_back(i);
    return out;
}

TEST_F(MartialSkillManagerTest, DefaultLibraryNumbersTheCatalogueInTableOrder) {
    // A library id is the row's position in the table plus one, so reordering the table would
    // change which move an id stands for.
    ASSERT_EQ(ids_of(martial().martial_skills), iota_ids(22));
    const auto& rows = GameData::MARTIAL_SKILLS();
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(martial().martial_skills[i].name, rows[i].name);

    const MartialSkillData* first = martial().get_martial_skill(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "金锋诀");
    EXPECT_EQ(first->grade, 0);
    EXPECT_DOUBLE_EQ(first->ratio, 1.3);
    EXPECT_EQ(first->mp_cost, 8);
    EXPECT_EQ(first->cooldown, 2);
    EXPECT_EQ(first->element, 0);
    EXPECT_EQ(first->max_layers, 3);

    const MartialSkillData* fist = martial().get_martial_skill(21);
    EXPECT_EQ(fist->name, "基础拳法");
    EXPECT_DOUBLE_EQ(fist->ratio, 1.0);
    EXPECT_EQ(fist->mp_cost, 0);
    EXPECT_EQ(fist->cooldown, 1);
    EXPECT_EQ(fist->element, 6);

    const MartialSkillData* top = martial().get_martial_skill(22);
    EXPECT_EQ(top->name, "太初无极");
    EXPECT_EQ(top->grade, 3);
    EXPECT_DOUBLE_EQ(top->ratio, 5.0);
    EXPECT_EQ(top->mp_cost, 55);
    EXPECT_EQ(top->cooldown, 6);
    // One past the highest id in use, here 22 + 1.
    EXPECT_EQ(martial().next_id(), 23);
}

// A rank opens the moves of its own grade and of those below. Rank 0 gives six moves, rank 1 adds
// 2, 6, 10, 14 and 18, and rank 3 brings in the last ones, among them 22. Rank 4 adds nothing
// more, and -1 opens nothing.
TEST_F(MartialSkillManagerTest, AvailableMovesByRank) {
    struct Case {
        std::int64_t rank;
        std::vector<std::int64_t> ids;
    };
    const std::vector<Case> cases{
        {-1, {}},
        {0, {1, 5, 9, 13, 17, 21}},
        {1, {1, 2, 5, 6, 9, 10, 13, 14, 17, 18, 21}},
        {3, iota_ids(22)},
        {4, iota_ids(22)},
    };
    for (const Case& c : cases) EXPECT_EQ(ids_of(martial().get_available_martial(c.rank)), c.ids) << c.rank;
}

TEST_F(MartialSkillManagerTest, GrantIgnoresTheMoveLimitButNotDuplicates) {
    auto d = add_disciple(1);
    for (std::int64_t id = 1; id <= GameData::MAX_MARTIAL_PER_DISCIPLE; ++id) {
        ASSERT_TRUE(martial().disciple_learn_martial(1, id));
    }
    // Connected after the limit has been filled, so the count covers only the calls below: one
    // grant and three refusals.
    int changes = 0;
    auto c = martial().martial_list_changed.connect([&] { ++changes; });
    EXPECT_TRUE(martial().disciple_learn_martial(1, 22));
    // A granted move starts at layer 0 with no experience.
    EXPECT_EQ(d->martial_skills.back().to_dict(), Variant({{"id", 22}, {"layer", 0}, {"exp", 0.0}}));
    EXPECT_FALSE(martial().disciple_learn_martial(1, 22));
    // Id 0 is no library move, and in the next call disciple 2 does not exist; both are refused
    // without a signal.
    EXPECT_FALSE(martial().disciple_learn_martial(1, 0));
    EXPECT_FALSE(martial().disciple_learn_martial(2, 3));
    // The five moves that fill the limit plus the one granted beyond it.
    EXPECT_EQ(d->martial_skills.size(), 6u);
    EXPECT_EQ(changes, 1);
}

TEST_F(MartialSkillManagerTest, CatalogueEntriesAreNotLibraryMoves) {
    auto d = add_disciple(1);
    // Written straight into the disciple, because disciple_learn_martial takes library numbers and
    // could not produce an entry with a string id.
    d->martial_skills = entries_of(SkillKind::martial, Variant::array({{{"id", "martial_metal_fan"}, {"layer", 1}, {"exp", 0.0}}}));
    EXPECT_EQ(martial().get_martial_skill(0), nullptr);
    // The pavilion's 金锋诀 does not stand in for library move 1.
    EXPECT_TRUE(martial().disciple_learn_martial(1, 1));
}

TEST_F(MartialSkillManagerTest, PositionalLookups) {
    ScopedWarningCapture warnings;
    EXPECT_EQ(MartialSkillManagerBase::get_martial_id_by_index(0), "martial_metal_fan");
    EXPECT_EQ(MartialSkillManagerBase::get_martial_id_by_index(21), "martial_none_shen");
    EXPECT_EQ(MartialSkillManagerBase::get_skill_id_by_index(27), "skill_shen_wu");
    // Has to be checked before the bad lookups, since the capture keeps collecting for the whole
    // test.
    EXPECT_TRUE(warnings.warnings().empty());

    // Index 22 is the first one past the 22 rows. Too large and negative indices are reported with
    // different warnings, but both return an empty string.
    EXPECT_EQ(MartialSkillManagerBase::get_martial_id_by_index(22), "");
    EXPECT_TRUE(warnings.contains("[工具] get_martial_id_by_index 索引越界: 22 >= 22"));
    EXPECT_EQ(MartialSkillManagerBase::get_martial_id_by_index(-1), "");
    EXPECT_TRUE(warnings.contains("[工具] get_martial_id_by_index 收到负数索引: -1"));
    EXPECT_EQ(MartialSkillManagerBase::get_skill_id_by_index(28), "");
    EXPECT_TRUE(warnings.contains("[工具] get_skill_id_by_index 索引越界: 28 >= 28"));
    EXPECT_EQ(MartialSkillManagerBase::get_skill_id_by_index(-2), "");
    EXPECT_TRUE(warnings.contains("[工具] get_skill_id_by_index 收到负数索引: -2"));

    EXPECT_EQ(MartialSkillManagerBase::get_skill_cfg_by_index(0)["skill_id"], "skill_fan_jin");
    EXPECT_EQ(MartialSkillManagerBase::get_martial_cfg_by_index(21)["name"], "太初无极");
    // The row lookups answer a bad index with an empty value, so callers can test for empty().
    EXPECT_TRUE(MartialSkillManagerBase::get_skill_cfg_by_index(28).empty());
    EXPECT_TRUE(MartialSkillManagerBase::get_martial_cfg_by_index(-1).empty());
}

TEST_F(MartialSkillManagerTest, CatalogueRowById) {
    ScopedWarningCapture warnings;
    EXPECT_EQ(martial().get_martial_cfg("martial_metal_fan")["ratio"], 1.3);
    // An empty id and an unknown id both return an empty row; the warning text is what tells them
    // apart.
    EXPECT_TRUE(martial().get_martial_cfg("").empty());
    EXPECT_TRUE(warnings.contains("[武技系统] get_martial_cfg 收到空 martial_id，返回空字典"));
    EXPECT_TRUE(martial().get_martial_cfg("martial_nope").empty());
    EXPECT_TRUE(warnings.contains("[武技系统] 未找到 martial_id: martial_nope"));
}

TEST_F(MartialSkillManagerTest, PurchaseRaisesTheLevelUpToTheHighestLayer) {
    auto& res = *services.ResourceManager;
    // Both stocks are noted so the test can show that learn_skill raises the level without
    // charging for it; payment is not part of this call.
    const auto stones = res.get_ling_shi();
    const auto herbs = res.get_ling_cao();
    // Read from the table so the number of purchases follows the data: each one adds a level, and
    // the call after the last layer is refused.
    const int top = GameData::find_martial("martial_metal_fan")->max_layer;
    for (int i = 0; i < top; ++i) EXPECT_TRUE(martial().learn_skill("martial_metal_fan"));
    EXPECT_FALSE(martial().learn_skill("martial_metal_fan"));
    EXPECT_EQ(martial().skill_levels.at("martial_metal_fan"), top);
    EXPECT_EQ(res.get_ling_shi(), stones);
    EXPECT_EQ(res.get_ling_cao(), herbs);

    ScopedWarningCapture warnings;
    EXPECT_FALSE(martial().learn_skill("martial_nope"));
    EXPECT_TRUE(warnings.contains("[武技系统] learn_skill 查表失败，跳过: martial_nope"));

    // Bought levels are the sect's, not the save's.
    martial().restore_data(make_array());
    // The restore above rebuilds the library but leaves skill_levels untouched.
    EXPECT_EQ(martial().skill_levels.at("martial_metal_fan"), top);
}

TEST_F(MartialSkillManagerTest, SaveTextRoundTripAndNextId) {
    const Variant saved = martial().get_save_data();
    ASSERT_EQ(saved.size(), 22u);
    // Pins the exact keys of a saved move, including the short mp, cd and elem. The layer limit is
    // not among them.
    EXPECT_EQ(saved[0], Variant({{"id", 1},
                                 {"name", "金锋诀"},
                                 {"grade", 0},
                                 {"ratio", 1.3},
                                 {"mp", 8},
                                 {"cd", 2},
                                 {"elem", 0}}));
    // Goes through real JSON text, not just the in-memory value, so a number that changed on the
    // way would show up in the comparison below.
    const auto reread = parse_json_text(to_json_text(saved));
    ASSERT_TRUE(reread.has_value());
    martial().restore_data(*reread);
    EXPECT_EQ(martial().get_save_data(), saved);
    EXPECT_EQ(martial().next_id(), 23);

    // An empty list does not mean an empty library: the default 22 moves come back and numbering
    // continues at 23.
    martial().restore_data(make_array());
    EXPECT_EQ(ids_of(martial().martial_skills), iota_ids(22));
    EXPECT_EQ(martial().next_id(), 23);
}

// Of seven entries two survive: the first with id 5, and the one whose id 40.0 is a real number
// with a whole value. The non-object, the repeated 5, the negative id, the id too large for 64
// bits and the text id are skipped with one warning each, hence five. The next id is then 40 + 1.
TEST_F(MartialSkillManagerTest, RestoreSkipsMalformedEntries) {
    const Variant good = MartialSkillData(5, "断岳", 1, 2.0, 10, 2, 4).to_dict();
    Variant dup = good;
    dup["name"] = "重复";
    Variant negative = good;
    negative["id"] = -5;
    Variant huge = good;
    huge["id"] = 1.0e300;
    Variant nan_id = good;
    nan_id["id"] = "NaN";
    Variant real_id = good;
    real_id["id"] = 40.0;

    int changes = 0;
    auto c = martial().martial_list_changed.connect([&] { ++changes; });
    ScopedWarningCapture warnings;
    martial().restore_data(Variant::array({good, Variant::array(), dup, negative, huge, nan_id, real_id}));
    EXPECT_EQ(ids_of(martial().martial_skills), (std::vector<std::int64_t>{5, 40}));
    // The first entry with an id wins; the later 重复 does not overwrite it.
    EXPECT_EQ(martial().get_martial_skill(5)->name, "断岳");
    EXPECT_EQ(martial().next_id(), 41);
    EXPECT_EQ(warnings.warnings().size(), 5u);
    // rfind with start position 0 can match only at the beginning, so this tests for the prefix.
    for (const auto& w : warnings.warnings()) EXPECT_EQ(w.rfind("[武技系统]", 0), 0u) << w;
    // The signal fires once for the whole restore, not once per entry.
    EXPECT_EQ(changes, 1);

    // Nothing usable, or no list at all: the default library.
    martial().restore_data(Variant::array({Variant::object()}));
    EXPECT_EQ(ids_of(martial().martial_skills), iota_ids(22));
    // A value that is not a list is handled like a list without a usable entry.
    martial().restore_data("broken");
    EXPECT_EQ(ids_of(martial().martial_skills), iota_ids(22));
}

}  // namespace
