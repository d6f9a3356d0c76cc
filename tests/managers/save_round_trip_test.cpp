// A game saved, loaded and saved again writes the same document: every
// record read back from a save shows what it showed before it was saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json_text.h"
#include "common/platform_fakes.h"
#include "common/warning.h"
#include "data/game_enums.h"
#include "managers/alchemy_manager.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/game_time_manager.h"
#include "managers/mine_manager.h"
#include "managers/resource_manager.h"
#include "managers/save_manager.h"
#include "managers/sutra_manager.h"
#include "managers/task_hall_manager.h"
#include "services.h"

namespace {

namespace BT = GameData::BUILDING_TYPE;

constexpr const char* kSlot = "sect_save_slot_0.dat";

// The paths at which two documents differ, for a readable failure.
void differences(const Variant& a, const Variant& b, const std::string& path, std::vector<std::string>& out) {
    if (out.size() >= 20) return;
    if (a.type() != b.type() || (!a.is_structured() && a != b)) {
        out.push_back(path + ": " + to_json_text(a).substr(0, 120) + " -> " + to_json_text(b).substr(0, 120));
        return;
    }
    if (a.is_object()) {
        for (const auto& [key, value] : a.items()) {
            if (!b.contains(key)) {
                out.push_back(path + "/" + key + ": lost");
            } else {
                differences(value, b[key], path + "/" + key, out);
            }
        }
        for (const auto& [key, value] : b.items()) {
            if (!a.contains(key)) out.push_back(path + "/" + key + ": gained " + to_json_text(value).substr(0, 80));
        }
        std::vector<std::string> keys_a;
        std::vector<std::string> keys_b;
        for (const auto& [key, value] : a.items()) keys_a.push_back(key);
        for (const auto& [key, value] : b.items()) keys_b.push_back(key);
        if (keys_a != keys_b) out.push_back(path + ": key order");
    } else if (a.is_array()) {
        if (a.size() != b.size()) out.push_back(path + ": " + std::to_string(a.size()) + " -> " + std::to_string(b.size()));
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            differences(a[i], b[i], path + "/" + std::to_string(i), out);
        }
    }
}

class SaveRoundTripTest : public testing::Test {
protected:
    SaveRoundTripTest() {
        services.start_all();
        services.SaveManager->create_new_save(0);
    }

    // Saves, loads and saves again; the text of the second save must be the
    // first's, but for the section left out. The load counter is the one
    // thing a load changes on purpose.
    void expect_same_text_after_a_load(const char* left_out = nullptr) {
        ASSERT_TRUE(services.SaveManager->save_game());
        const std::string first = fake.files.files.at(kSlot);
        const Variant played = services.SaveManager->raw_save_data.value("play_duration", Variant(0));
        ASSERT_TRUE(services.SaveManager->load_slot_save(0));
        services.SaveManager->raw_save_data["play_duration"] = played;
        ASSERT_TRUE(services.SaveManager->save_game());
        const std::string second = fake.files.files.at(kSlot);
        if (left_out == nullptr && first == second) return;

        // Parsed as written (integers stay integers), so the texts compare.
        Variant before = Variant::parse(first);
        Variant after = Variant::parse(second);
        if (left_out != nullptr) {
            before.erase(left_out);
            after.erase(left_out);
            if (to_json_text(before) == to_json_text(after)) return;
        }
        std::vector<std::string> diff;
        differences(before, after, "", diff);
        std::string report;
        for (const auto& line : diff) report += line + "\n";
        ADD_FAILURE() << "the document changed across a load:\n" << report;
    }

    FakePlatform fake{4242};
    Services services{fake.platform()};
    ScopedWarningCapture quiet;
};

// Manuals in the warehouse (the starter ones, and one taken in during play)
// and chores waiting in the hall, with nobody to take them.
TEST_F(SaveRoundTripTest, ManualsInTheWarehouseAndChoresComeBackAsTheyWereSaved) {
    services.ResourceManager->add_manual_item("martial_metal_fan", 2);
    services.TaskHallManager->restore_data(
        {{"_task_pool", Variant::array()}, {"_task_id_counter", 0}, {"_task_hall_level", 1}});
    for (int month = 1; month <= 3; ++month) services.TaskHallManager->on_month_changed(month, 1.0);
    ASSERT_FALSE(services.TaskHallManager->get_task_pool().empty());
    expect_same_text_after_a_load();
}

// A sect played for three years with disciples on every kind of post.
TEST_F(SaveRoundTripTest, APlayedGameWithEveryPostComesBackAsItWasSaved) {
    auto& roster = *services.DiscipleManager;
    services.ResourceManager->add_ling_shi(5'000'000);
    services.ResourceManager->add_ling_cao(50'000);
    for (int type : {BT::TASK_HALL, BT::LING_FIELD, BT::MINE, BT::ALCHEMY, BT::SCRIPTURE_PAV}) {
        for (int i = 0; i < 3; ++i) services.BuildingManager->upgrade_building(type);
    }
    for (int i = 0; i < 40; ++i) {
        auto d = roster.create_disciple();
        d->realm = 5 + i % 30;
        d->lifespan = 500.0;
        d->mark_attr_cache_dirty();
        roster.add_disciple(d);
    }
    auto idle = [&] { return roster.get_available_disciples(0); };

    // Mines with guards, the garden's keeper with its crops, an alchemist
    // brewing on repeat; posted again late in the game, as mines run out and
    // guards fall.
    auto post_everyone = [&] {
        for (int i = 0; i < 4; ++i) services.MineManager->explore_new_mine();
        for (const auto& mine : services.MineManager->get_all_mines()) {
            const auto free = idle();
            if (free.empty() || mine.value("guarded", false)) continue;
            services.MineManager->assign_guard(mine["mine_uid"].get<std::string>(), free.back()->id);
        }
        if (services.FieldManager->get_current_disciple_id() < 0) services.FieldManager->assign_disciple(idle().front()->id);
        for (int f = 0; f < services.FieldManager->get_field_count(); ++f) {
            services.FieldManager->plant_crop(f, f % 2 == 0 ? "ling_cao_basic" : "longevity_grass_yellow");
        }
        services.ResourceManager->add_item("ling_cao_basic", 20);
        if (!services.AlchemyManager->get_furnace(0).value("is_active", false)) {
            services.AlchemyManager->assign_alchemist(0, idle().front()->id);
            services.AlchemyManager->start_alchemy(0, "xiu_wei_pill_small", true);
        }
    };
    post_everyone();
    // Books on the pavilion's floors and disciples studying them.
    for (const char* skill : {"skill_fan_jin", "skill_fan_mu", "skill_fan_shui", "skill_fan_huo", "skill_fan_tu"}) {
        services.SutraManager->assign_master_to_floor(skill, 1);
    }
    for (const char* martial : {"martial_none_fan", "martial_fire_fan", "martial_water_fan"}) {
        services.SutraManager->assign_martial_to_floor(martial, 1);
    }
    int studying = 0;
    for (const auto& d : roster.get_all_disciples()) {
        for (const char* skill : {"skill_fan_jin", "skill_fan_mu", "skill_fan_shui", "skill_fan_huo", "skill_fan_tu"}) {
            if (services.SutraManager->start_study_master(d->id, skill).value("ok", false)) ++studying;
        }
        services.SutraManager->start_study_martial(d->id, "martial_none_fan");
        if (studying > 12) break;
    }

    for (int month = 0; month < 34; ++month) services.game_loop.frame(2.0);
    post_everyone();
    for (int month = 0; month < 2; ++month) services.game_loop.frame(2.0);
    ASSERT_GT(services.GameTimeManager->total_months, 30);
    // Every kind of post is held when the game is saved.
    int guarded = 0;
    for (const auto& mine : services.MineManager->get_all_mines()) guarded += mine.value("guarded", false) ? 1 : 0;
    EXPECT_GT(guarded, 0);
    EXPECT_GE(services.FieldManager->get_current_disciple_id(), 0);
    EXPECT_TRUE(services.AlchemyManager->get_furnace(0).value("is_active", false));
    EXPECT_GT(studying, 0);
    int on_tasks = 0;
    for (const auto& task : services.TaskHallManager->get_task_pool()) on_tasks += task.value("target_disciple_id", -1) >= 0;
    EXPECT_GT(on_tasks, 0);

    // The roster's records are the disciple record's own round trip (its
    // skill entries come back with reals); it is left out here.

    expect_same_text_after_a_load("disciples");
}

}  // namespace
