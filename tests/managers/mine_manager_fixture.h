#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/platform_fakes.h"
#include "common/tool_utils.h"
#include "data/game_data_production.h"
#include "data/game_enums.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/log_manager.h"
#include "managers/mine_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

// A started game on the fake platform with the mine service at hand, plus
// recorders of the mine events in the order they came.
struct MineGame {
    MineGame() {
        services.start_all();
        mines.mine_raided.connect([this](std::string uid, std::string type, std::int64_t id, Variant info) {
            events.push_back("raided " + uid + " " + type + " " + std::to_string(id) + " " + info.dump());
        });
        mines.mine_owner_changed.connect([this](std::string uid, std::string from, std::string to) {
            events.push_back("owner " + uid + " " + from + ">" + to);
        });
        mines.mine_exhausted.connect(
            [this](std::string uid, std::string type) { events.push_back("exhausted " + uid + " " + type); });
        mines.mine_guard_changed.connect([this](std::int64_t id, std::string uid, bool on) {
            events.push_back("guard " + std::to_string(id) + " " + uid + (on ? " on" : " off"));
        });
    }

    std::shared_ptr<DiscipleData> add(std::int64_t id, int realm, std::string name = "韩立") {
        auto d = std::make_shared<DiscipleData>(&services, id, std::move(name), std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        d->realm = realm;
        d->mark_attr_cache_dirty();
        EXPECT_TRUE(roster.add_disciple(d));
        return d;
    }

    // One exploration with the type roll and the owner roll scripted (an
    // owner roll below 0.5 gives "sect").
    Variant explore(double type_roll, double owner_roll = 0.0) {
        fake.random.queue_real(type_roll);
        fake.random.queue_real(owner_roll);
        return mines.explore_new_mine();
    }

    // A mine of that type, for a roster without a living disciple of 筑基 or
    // above (weights 80/15/4/1).
    std::string explore_type(std::string_view type, double owner_roll = 0.0) {
        double roll = 0.5;
        if (type == "mid") roll = 0.9;
        if (type == "high") roll = 0.97;
        if (type == "supreme") roll = 0.999;
        const Variant answer = explore(roll, owner_roll);
        EXPECT_EQ(answer["mine_type"], type);
        return answer["mine_uid"].get<std::string>();
    }

    // Posts the disciple on the mine; below the requirement the attempt's
    // draw is scripted to miss the raid.
    void post(const std::string& uid, std::int64_t disciple_id) {
        const auto* cfg = GameData::mine_config(ToolUtils::get_dict_string(mines.get_mine(uid), "mine_type"));
        const auto d = roster.get_disciple(disciple_id);
        if (cfg != nullptr && d && d->realm < cfg->realm_require) fake.random.queue_real(0.999);
        const Variant answer = mines.assign_guard(uid, disciple_id);
        EXPECT_TRUE(answer["seized"].get<bool>()) << answer.dump();
    }

    int status(std::int64_t id) const {
        const auto d = roster.get_disciple(id);
        return d ? d->disciple_status : -1;
    }

    std::vector<std::string> log_texts() const {
        std::vector<std::string> out;
        for (const auto& e : services.LogManager->queued_entries()) out.push_back(e["text"].get<std::string>());
        return out;
    }

    // The colour of the queued line with that text.
    Color log_color(const std::string& text) const {
        for (const auto& e : services.LogManager->queued_entries()) {
            if (e["text"] == text) return LogManagerBase::entry_color(e);
        }
        ADD_FAILURE() << "no line " << text;
        return {};
    }

    void clear_records() {
        events.clear();
        services.LogManager->flush();  // without a view: drops the queued lines
    }

    std::int64_t months_left(const std::string& uid) const {
        return ToolUtils::get_dict_int(mines.get_mine(uid), "months_remaining", -999);
    }

    FakePlatform fake;
    Services services{fake.platform()};
    MineManagerBase& mines = *services.MineManager;
    DiscipleManagerBase& roster = *services.DiscipleManager;
    ResourceManagerBase& resources = *services.ResourceManager;
    std::vector<std::string> events;
};

struct MineTest : ::testing::Test, MineGame {};
