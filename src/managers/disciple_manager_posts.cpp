// The posts other services hold for disciples: freeing those of a disciple
// who is gone.

#include <string>
#include <vector>

#include "managers/alchemy_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/mine_manager.h"
#include "managers/task_hall_manager.h"
#include "services.h"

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
