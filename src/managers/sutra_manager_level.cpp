// The pavilion's level: the study bonus it gives and the upgrade the player
// buys with spirit stones. The level is the pavilion's own; the building
// service only carries a mirror of it.

#include <fmt/printf.h>

#include "data/game_data_skills.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "managers/building_manager.h"
#include "managers/resource_manager.h"
#include "managers/sutra_manager.h"
#include "services.h"

double SutraManagerBase::get_current_bonus() const { return GameData::sutra_pav_bonus(sutra_level); }

int SutraManagerBase::get_upgrade_cost() const {
    if (sutra_level >= GameData::SUTRA_PAV_MAX_LEVEL) return 0;
    return GameData::sutra_pav_upgrade_cost(sutra_level + 1);
}

Variant SutraManagerBase::upgrade_sutra() {
    if (sutra_level >= GameData::SUTRA_PAV_MAX_LEVEL) return _fail("藏经阁已达最高等级");
    const int price = GameData::sutra_pav_upgrade_cost(sutra_level + 1);
    if (price <= 0) return _fail("升级配置缺失");
    auto* resources = _services.ResourceManager.get();
    if (resources == nullptr) return _fail("资源管理器未就绪");
    if (resources->get_ling_shi() < price) return _fail("灵石不足");
    if (!resources->reduce_ling_shi(price)) return _fail("灵石不足");

    sutra_level += 1;
    _mirror_level();
    const double bonus = get_current_bonus();
    sutra_level_changed.emit(sutra_level, bonus);
    sutra_data_changed.emit();
    _log(fmt::sprintf("藏经阁升级至Lv.%d，功法经验加成+%.2f", sutra_level, bonus), UiStyleManager::C_SCENE_SUTRA_SUCCESS);
    return _ok();
}

void SutraManagerBase::_mirror_level() {
    // Straight into the map: the building service raises nothing for it.
    if (auto* buildings = _services.BuildingManager.get()) {
        buildings->buildings[GameData::BUILDING_TYPE::SCRIPTURE_PAV] = sutra_level;
    }
}
