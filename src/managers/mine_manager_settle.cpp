// The monthly settlement of the mines and the saved `mine` section.

#include <algorithm>
#include <charconv>
#include <string>
#include <unordered_set>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_items.h"
#include "data/game_data_production.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/mine_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

namespace GS = GameData::DISCIPLE_STATUS;

namespace {

Variant mine_find(std::string_view item_id, std::int64_t amount) {
    Variant find = Variant::object();
    find["item_id"] = item_id;
    find["amount"] = amount;
    return find;
}

// "灵石×%d", then "%s×%d" per item in the order of its first find, the
// amounts of all its finds summed.
std::string output_text(std::int64_t ling_shi, const Variant& finds) {
    std::vector<std::pair<std::string, std::int64_t>> totals;
    for (const Variant& find : finds) {
        const std::string item_id = ToolUtils::get_dict_string(find, "item_id");
        const std::int64_t amount = ToolUtils::get_dict_int(find, "amount");
        auto it = std::find_if(totals.begin(), totals.end(), [&](const auto& t) { return t.first == item_id; });
        if (it == totals.end()) totals.emplace_back(item_id, amount);
        else it->second += amount;
    }
    std::string text;
    auto append = [&text](const std::string& part) {
        if (!text.empty()) text += "、";
        text += part;
    };
    if (ling_shi > 0) append(fmt::sprintf("灵石×%d", ling_shi));
    for (const auto& [item_id, amount] : totals) {
        std::string name = ToolUtils::get_dict_string(GameData::get_item_config(item_id), "name");
        if (name.empty()) name = item_id;
        append(fmt::sprintf("%s×%d", name, amount));
    }
    return text;
}

// Reads a counter map of the save: every value a whole number within
// 0..MAX_COUNT; others are skipped with a warning.
MineManagerBase::TypeCounts read_counts(const Variant& data, std::string_view key) {
    MineManagerBase::TypeCounts counts;
    const Variant& section = ToolUtils::get_dict_dict(data, key);
    for (auto it = section.begin(); it != section.end(); ++it) {
        const auto value = ToolUtils::to_int(it.value());
        if (!value) {
            push_warning(fmt::sprintf("[读档] 矿场计数 %s[%s] 不是数字，已跳过", key, it.key()));
            continue;
        }
        counts.emplace_back(it.key(), ToolUtils::clamp_int(*value, 0, MineManagerBase::MAX_COUNT));
    }
    return counts;
}

}  // namespace

// ---------------------------------------------------------------------------
// Monthly settlement.
// ---------------------------------------------------------------------------

Variant MineManagerBase::monthly_settle() {
    auto* resources = _services.ResourceManager.get();
    auto* roster = _services.DiscipleManager.get();
    std::int64_t month_ling_shi = 0;
    Variant finds = Variant::array();
    Variant raids = Variant::array();
    Variant exhausted = Variant::array();
    std::vector<MinePtr> worked_out;

    // A copy of the list: a handler of the events may explore or restore.
    const std::vector<MinePtr> walk = _mines;
    for (const MinePtr& mine : walk) {
        Variant& record = mine->record;
        const std::string owner = ToolUtils::get_dict_string(record, "owner");
        const std::string type = ToolUtils::get_dict_string(record, "mine_type");
        const bool guarded = ToolUtils::get_dict_bool(record, "guarded");
        const std::int64_t guard_id = ToolUtils::get_dict_int(record, "guard_disciple_id", -1);
        const std::int64_t months_remaining = ToolUtils::get_dict_int(record, "months_remaining", 0);
        const auto* cfg = GameData::mine_config(type);
        const bool sect_owned = owner == GameData::MINE_OWNER_PLAYER;
        const bool manned = sect_owned && guarded && guard_id >= 0;

        if (months_remaining <= 0) {
            // Worked out, whoever holds it.
            exhausted.push_back(mine->uid);
            worked_out.push_back(mine);
            std::int64_t& count = _count_ref(exhausted_counts, type);
            count = std::min(count + 1, MAX_COUNT);
            mine_exhausted.emit(mine->uid, type);
            _log(fmt::sprintf("一座%s已开采耗尽，矿脉枯竭。", _mine_name(cfg)), UiStyleManager::C_SCENE_MINE_DEPLETED);
            if (sect_owned && cfg != nullptr && !cfg->guaranteed_vein.empty() && cfg->guaranteed_amount > 0) {
                if (resources != nullptr) resources->add_mine_guaranteed_item(cfg->guaranteed_vein, cfg->guaranteed_amount);
                finds.push_back(mine_find(cfg->guaranteed_vein, cfg->guaranteed_amount));
            }
            if (guarded || guard_id >= 0) _release_guard(*mine, true);
            continue;
        }

        // Output. Whether the guard is still in the roster is not asked here.
        if (manned && cfg != nullptr) {
            month_ling_shi += cfg->monthly_ling_shi;
            for (const auto& rare : cfg->extra_rare) {
                if (rare.item_id.empty() || rare.chance <= 0.0) continue;
                if (_services.random.randf() < rare.chance) {
                    if (resources != nullptr) resources->add_mine_guaranteed_item(rare.item_id, 1);
                    finds.push_back(mine_find(rare.item_id, 1));
                }
            }
        }

        // Only the sect's mines run down, guarded or not.
        if (sect_owned) record["months_remaining"] = months_remaining - 1;

        // A raid on a guard below the mine's requirement; the month's output
        // above stands.
        if (!manned || roster == nullptr) continue;
        const DisciplePtr guard = roster->get_disciple(guard_id);
        if (!guard || guard->is_fallen()) continue;
        const int realm_require = cfg != nullptr ? cfg->realm_require : 0;
        if (guard->realm >= realm_require) continue;
        const double raid_chance = cfg != nullptr ? cfg->raid_chance : 0.0;
        if (!(_services.random.randf() < raid_chance)) continue;

        // The post is lost before the blow lands, so a guard who falls finds
        // it already free when the roster frees his posts.
        record["guarded"] = false;
        record["guard_disciple_id"] = -1;
        const Variant damage_info = _strike(guard, cfg);
        const std::string new_owner(_services.random.randf() < 0.5 ? GameData::MINE_OWNER_SECT
                                                                    : GameData::MINE_OWNER_BEAST);
        record["owner"] = new_owner;

        Variant raid = Variant::object();
        raid["mine_uid"] = mine->uid;
        raid["mine_type"] = type;
        raid["disciple_id"] = guard_id;
        raid["damage_info"] = damage_info;
        raids.push_back(std::move(raid));

        mine_raided.emit(mine->uid, type, guard_id, damage_info);
        mine_owner_changed.emit(mine->uid, std::string(GameData::MINE_OWNER_PLAYER), new_owner);
        mine_guard_changed.emit(guard_id, mine->uid, false);
    }

    if (month_ling_shi > 0 && resources != nullptr) resources->add_ling_shi(month_ling_shi);
    if (!worked_out.empty()) {
        std::erase_if(_mines, [&worked_out](const MinePtr& m) {
            return std::find(worked_out.begin(), worked_out.end(), m) != worked_out.end();
        });
    }
    if (month_ling_shi > 0 || !finds.empty()) {
        _log(fmt::sprintf("矿场月度产出：%s", output_text(month_ling_shi, finds)), UiStyleManager::C_SCENE_MINE_OUTPUT);
    }

    Variant result = Variant::object();
    result["produced_ling_shi"] = month_ling_shi;
    result["produced_items"] = std::move(finds);
    result["raids"] = std::move(raids);
    result["exhausted"] = std::move(exhausted);
    return result;
}

// ---------------------------------------------------------------------------
// Saved state.
// ---------------------------------------------------------------------------

Variant MineManagerBase::get_save_data() const {
    Variant instances = Variant::object();
    for (const auto& mine : _mines) instances[mine->uid] = mine->record;
    Variant counters = Variant::object();
    for (const auto& [type, value] : mine_type_counters) counters[type] = value;
    Variant exhausted = Variant::object();
    for (const auto& [type, value] : exhausted_counts) exhausted[type] = value;

    Variant data = Variant::object();
    data["mine_instances"] = std::move(instances);
    data["mine_type_counters"] = std::move(counters);
    data["exhausted_counts"] = std::move(exhausted);
    return data;
}

void MineManagerBase::restore_data(const Variant& data) {
    _release_posted_guards();

    _mines.clear();
    const Variant& instances = ToolUtils::get_dict_dict(data, "mine_instances");
    for (auto it = instances.begin(); it != instances.end(); ++it) {
        if (!it.value().is_object()) {
            push_warning(fmt::sprintf("[读档] 矿场记录 %s 不是字典，已跳过", it.key()));
            continue;
        }
        auto mine = std::make_shared<Mine>();
        mine->uid = it.key();
        mine->record = it.value();
        ToolUtils::restore_whole_numbers(mine->record, {"guard_disciple_id", "months_remaining", "total_months"});
        // The key is the uid; the screens hand back the record's own.
        if (ToolUtils::get_dict_string(mine->record, "mine_uid") != mine->uid) mine->record["mine_uid"] = mine->uid;
        _mines.push_back(std::move(mine));
    }

    mine_type_counters = read_counts(data, "mine_type_counters");
    exhausted_counts = read_counts(data, "exhausted_counts");
    if (mine_type_counters.empty()) {
        // Without serial counters the exhausted counts are not trusted either.
        _reset_counters();
    } else if (exhausted_counts.empty()) {
        for (const auto& row : GameData::MINE_CONFIG()) exhausted_counts.emplace_back(std::string(row.type), 0);
    }

    _raise_counters_above_serials();
    _repost_guards();
}

// Guards of the state being replaced who still stand at their posts go back
// to idle; on a normal load the roster was rebuilt first and none do.
void MineManagerBase::_release_posted_guards() {
    auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr) return;
    for (const auto& mine : _mines) {
        const std::int64_t guard_id = ToolUtils::get_dict_int(mine->record, "guard_disciple_id", -1);
        if (guard_id < 0) continue;
        const DisciplePtr d = roster->get_disciple(guard_id);
        if (d && !d->is_fallen() && d->disciple_status == GS::MINE_GUARD) roster->set_disciple_status(guard_id, GS::IDLE);
    }
}

// A uid "<type>_<serial>" of a known type lifts that type's counter past the
// serial, so a stale or missing counter never hands out a uid in use.
void MineManagerBase::_raise_counters_above_serials() {
    for (const auto& mine : _mines) {
        const std::size_t cut = mine->uid.rfind('_');
        if (cut == std::string::npos) continue;
        const std::string_view type(mine->uid.data(), cut);
        if (GameData::mine_config(type) == nullptr) continue;
        const char* first = mine->uid.data() + cut + 1;
        const char* last = mine->uid.data() + mine->uid.size();
        std::int64_t serial = 0;
        const auto [end, ec] = std::from_chars(first, last, serial);
        if (ec != std::errc{} || end != last || first == last || serial < 0) continue;
        std::int64_t& counter = _count_ref(mine_type_counters, type);
        if (counter <= serial) {
            push_warning(fmt::sprintf("[读档] 矿场编号计数 %s 落后于已有矿场 %s，已调高", type, mine->uid));
            counter = std::min(serial, MAX_COUNT - 1) + 1;
        }
    }
}

// Statuses are not saved: after a load the guards named by the mines are
// idle (or healing). Those who can stand guard are posted again; the post of
// one who is missing, dead or otherwise busy (also a disciple named by an
// earlier mine) is freed.
void MineManagerBase::_repost_guards() {
    auto* roster = _services.DiscipleManager.get();
    for (const auto& mine : _mines) {
        Variant& record = mine->record;
        const bool guarded = ToolUtils::get_dict_bool(record, "guarded");
        const std::int64_t guard_id = ToolUtils::get_dict_int(record, "guard_disciple_id", -1);
        const bool sect_owned = ToolUtils::get_dict_string(record, "owner") == GameData::MINE_OWNER_PLAYER;
        if (!guarded && guard_id < 0) continue;
        if (!guarded || guard_id < 0 || !sect_owned) {
            // Half a post (or a guard on a mine the sect does not hold).
            record["guarded"] = false;
            record["guard_disciple_id"] = -1;
            continue;
        }
        if (roster == nullptr) continue;
        const DisciplePtr d = roster->get_disciple(guard_id);
        if (d && !d->is_fallen() && d->disciple_status == GS::IDLE) {
            roster->set_disciple_status(guard_id, GS::MINE_GUARD);
            continue;
        }
        if (d && !d->is_fallen() && d->disciple_status != GS::HEAL) {
            DiscipleManagerBase::warn_double_post(guard_id, DiscipleManagerBase::mine_post_name(mine->uid),
                                                  roster->post_held_by(*d));
        }
        record["guarded"] = false;
        record["guard_disciple_id"] = -1;
    }
}
