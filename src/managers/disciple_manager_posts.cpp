// The posts other services hold for disciples: freeing those of a disciple
// who is gone, and putting them in order after a load.

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_core.h"
#include "data/table.h"
#include "managers/alchemy_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/mine_manager.h"
#include "managers/task_hall_manager.h"
#include "services.h"

namespace GS = GameData::DISCIPLE_STATUS;

std::string DiscipleManagerBase::status_name(int status) {
    const auto* name = GameData::find_entry(GameData::DISCIPLE_STATUS_NAMES, status);
    return name != nullptr ? std::string(*name) : fmt::sprintf("%d", status);
}

std::string DiscipleManagerBase::mine_post_name(std::string_view mine_uid) {
    return fmt::sprintf("矿场守卫(%s)", mine_uid);
}

std::string DiscipleManagerBase::furnace_post_name(std::int64_t furnace_index) {
    return fmt::sprintf("炼丹炉%d的炼丹师", furnace_index);
}

std::string DiscipleManagerBase::task_post_name(std::string_view task_id) {
    return fmt::sprintf("任务(%s)", task_id);
}

void DiscipleManagerBase::warn_double_post(std::int64_t disciple_id, std::string_view freed_post,
                                           std::string_view kept_post) {
    push_warning(fmt::sprintf("[读档] 弟子同时担任多个职务，已解除后读入的职务 | 弟子id:%d 解除:%s 保留:%s",
                              disciple_id, freed_post, kept_post));
}

std::string DiscipleManagerBase::post_held_by(const DiscipleData& d) const {
    const int status = d.disciple_status;
    if (status == GS::MINE_GUARD) {
        if (const auto* mines = _services.MineManager.get()) {
            if (std::string uid = mines->find_guarded_mine(d.id); !uid.empty()) return mine_post_name(uid);
        }
    } else if (status == GS::FIELD_WORK) {
        const auto* garden = _services.FieldManager.get();
        if (garden != nullptr && garden->get_current_disciple_id() == d.id) return std::string(GARDEN_POST_NAME);
        if (const auto* alchemy = _services.AlchemyManager.get()) {
            if (const int furnace = alchemy->find_alchemist_furnace(d.id); furnace >= 0) {
                return furnace_post_name(furnace);
            }
        }
    } else if (status == GS::TASK) {
        if (const auto* hall = _services.TaskHallManager.get()) {
            if (const auto tasks = hall->find_tasks_of(d.id); !tasks.empty()) return task_post_name(tasks.front());
        }
    }
    return status_name(status);
}

// ---------------------------------------------------------------------------
// A disciple who is gone.
// ---------------------------------------------------------------------------

void DiscipleManagerBase::release_posts(std::int64_t disciple_id) {
    // A living disciple of that id (a record that came back under it) keeps
    // what he holds.
    if (disciple_id < 0 || get_living_disciple(disciple_id)) return;
    // Each drop clears the post it answers for, so every loop ends; the
    // handlers of their events cannot post a disciple who is gone.
    if (auto* mines = _services.MineManager.get()) {
        for (std::string uid = mines->find_guarded_mine(disciple_id); !uid.empty();
             uid = mines->find_guarded_mine(disciple_id)) {
            if (!mines->drop_guard(uid)) break;
        }
    }
    if (auto* garden = _services.FieldManager.get(); garden && garden->get_current_disciple_id() == disciple_id) {
        garden->drop_keeper();
    }
    if (auto* alchemy = _services.AlchemyManager.get()) {
        for (int i = alchemy->find_alchemist_furnace(disciple_id); i >= 0;
             i = alchemy->find_alchemist_furnace(disciple_id)) {
            if (!alchemy->drop_alchemist(i)) break;
        }
    }
    if (auto* hall = _services.TaskHallManager.get()) {
        for (const std::string& task_id : hall->find_tasks_of(disciple_id)) hall->drop_assignee(task_id);
    }
}

// ---------------------------------------------------------------------------
// After a load.
// ---------------------------------------------------------------------------

void DiscipleManagerBase::check_posts_after_load() {
    auto* mines = _services.MineManager.get();
    auto* garden = _services.FieldManager.get();
    auto* alchemy = _services.AlchemyManager.get();
    auto* hall = _services.TaskHallManager.get();

    // Every post that names somebody, in the order the save is read. Taken
    // before anything is freed, since freeing changes what the services list.
    struct Post {
        std::int64_t disciple_id = -1;
        int status = GS::IDLE;  // the status the post gives
        std::string name;
        // Which post it is: a mine's uid, the garden, a furnace, or a task.
        std::string mine_uid;
        bool garden = false;
        std::int64_t furnace_index = -1;
        std::string task_id;
    };
    std::vector<Post> posts;
    auto add = [&posts](std::int64_t disciple_id, int status, std::string name) -> Post& {
        Post& post = posts.emplace_back();
        post.disciple_id = disciple_id;
        post.status = status;
        post.name = std::move(name);
        return post;
    };
    if (mines != nullptr) {
        for (const Variant& mine : mines->get_all_mines()) {
            const std::int64_t id = ToolUtils::get_dict_int(mine, "guard_disciple_id", -1);
            if (id < 0) continue;
            const std::string uid = ToolUtils::get_dict_string(mine, "mine_uid");
            add(id, GS::MINE_GUARD, mine_post_name(uid)).mine_uid = uid;
        }
    }
    if (garden != nullptr && garden->get_current_disciple_id() >= 0) {
        add(garden->get_current_disciple_id(), GS::FIELD_WORK, std::string(GARDEN_POST_NAME)).garden = true;
    }
    if (alchemy != nullptr) {
        for (int i = 0; i < alchemy->get_furnace_count(); ++i) {
            const std::int64_t id = ToolUtils::get_dict_int(alchemy->get_furnace(i), "alchemist_id", -1);
            if (id >= 0) add(id, GS::FIELD_WORK, furnace_post_name(i)).furnace_index = i;
        }
    }
    if (hall != nullptr) {
        for (const Variant& task : hall->get_task_pool()) {
            const std::int64_t id = ToolUtils::get_dict_int(task, "target_disciple_id", -1);
            if (id < 0) continue;
            const std::string task_id = ToolUtils::get_dict_string(task, "task_id");
            add(id, GS::TASK, task_post_name(task_id)).task_id = task_id;
        }
    }

    // The roster's notices of the changes below go out once, at the end.
    const bool opened_bulk = !_bulk_mode;
    if (opened_bulk) start_bulk_settle();

    auto free_post = [&](const Post& post) {
        if (!post.mine_uid.empty()) {
            if (mines != nullptr) mines->drop_guard(post.mine_uid);
        } else if (post.garden) {
            if (garden != nullptr) garden->drop_keeper();
        } else if (post.furnace_index >= 0) {
            if (alchemy != nullptr) alchemy->drop_alchemist(post.furnace_index);
        } else if (hall != nullptr) {
            hall->drop_assignee(post.task_id);
        }
    };

    // The post that keeps each disciple.
    std::unordered_map<std::int64_t, const Post*> kept;
    for (const Post& post : posts) {
        const DisciplePtr d = get_living_disciple(post.disciple_id);
        if (!d) {
            push_warning(fmt::sprintf("[读档] 职务所指的弟子不在名册中或已陨落，已解除 | 弟子id:%d 职务:%s",
                                      post.disciple_id, post.name));
            free_post(post);
            continue;
        }
        if (const auto it = kept.find(d->id); it != kept.end()) {
            warn_double_post(d->id, post.name, it->second->name);
            free_post(post);
            continue;
        }
        // A task keeps the one it names as he is: one called back from it is
        // idle, and the hall gives him nothing new until it is over.
        if (post.status != GS::TASK && d->disciple_status != post.status) {
            if (d->disciple_status == GS::HEAL) {
                push_warning(fmt::sprintf("[读档] 职务所指的弟子正在养伤，已解除 | 弟子id:%d 职务:%s", d->id,
                                          post.name));
                free_post(post);
                continue;
            }
            // Statuses are not saved: he takes up the post again.
            set_disciple_status(d->id, post.status);
        }
        kept.emplace(d->id, &post);
    }

    // A status that only a post gives, with no such post behind it.
    for (const DisciplePtr& d : disciples) {
        if (!d || d->is_fallen()) continue;
        const int status = d->disciple_status;
        if (status != GS::MINE_GUARD && status != GS::FIELD_WORK && status != GS::TASK) continue;
        const auto it = kept.find(d->id);
        if (it != kept.end() && it->second->status == status) continue;
        push_warning(fmt::sprintf("[读档] 弟子的状态没有对应的职务，已改为空闲 | 弟子id:%d 状态:%s", d->id,
                                  status_name(status)));
        set_disciple_status(d->id, GS::IDLE);
    }

    if (opened_bulk) end_bulk_settle();
}
