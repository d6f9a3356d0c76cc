// Harvests, the garden's monthly settlement and its `field` save section.

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_core.h"
#include "data/game_data_production.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/alchemy_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

namespace GS = GameData::DISCIPLE_STATUS;

namespace {

// Far beyond any herb's growing time; only keeps damaged numbers small.
constexpr std::int64_t kMaxSavedMonths = 1'000'000;

Variant harvest_answer(bool ok, std::string_view reason, std::string_view crop_id, int amount) {
    Variant answer = Variant::object();
    answer["ok"] = ok;
    answer["reason"] = reason;
    answer["crop_id"] = crop_id;
    answer["amount"] = amount;
    return answer;
}

}  // namespace

// ---------------------------------------------------------------------------
// Harvest.
// ---------------------------------------------------------------------------

Variant FieldManagerBase::harvest_field(int field_index) {
    if (!_valid_index(field_index)) return harvest_answer(false, "灵田不存在", "", 0);
    Variant& field = _fields[static_cast<std::size_t>(field_index)];
    if (!ToolUtils::get_dict_bool(field, "is_ready")) return harvest_answer(false, "灵草尚未成熟", "", 0);
    const std::string crop_id = ToolUtils::get_dict_string(field, "crop_id");
    if (crop_id.empty()) return harvest_answer(false, "灵草数据异常", "", 0);

    // Emptied before the warehouse's notice goes out, so its listeners see
    // the field as it now is.
    field = _empty_field(field_index);
    // Always one unit: the herb's id is its item id.
    constexpr int amount = 1;
    if (auto* resources = _services.ResourceManager.get()) resources->add_item(crop_id, amount);

    field_harvested.emit(field_index, crop_id, amount);
    field_data_changed.emit();
    _log(fmt::sprintf("第%d块灵田的%s成熟了，收获×%d", field_index + 1, _crop_name(crop_id), amount),
         UiStyleManager::C_SCENE_LOG_GOLD);
    // The same herb goes back in; without a keeper fit for its tier the field
    // simply stays empty.
    plant_crop(field_index, crop_id);
    return harvest_answer(true, "", crop_id, amount);
}

// ---------------------------------------------------------------------------
// Monthly settlement.
// ---------------------------------------------------------------------------

Variant FieldManagerBase::monthly_settle() {
    Variant result = Variant::object();
    result["harvested_count"] = 0;
    result["harvested_items"] = Variant::array();

    // A keeper who died since the last check stops the garden here.
    if (_check_pause()) field_data_changed.emit();
    if (_is_paused) return result;

    int harvested = 0;
    // By position, re-reading the size: a harvest's listeners may act on the
    // garden.
    for (std::size_t i = 0; i < _fields.size(); ++i) {
        Variant& field = _fields[i];
        if (!ToolUtils::get_dict_bool(field, "is_planting") || ToolUtils::get_dict_bool(field, "is_ready") ||
            ToolUtils::get_dict_bool(field, "is_paused")) {
            continue;
        }
        const std::int64_t left = ToolUtils::get_dict_int(field, "growth_months_left") - 1;
        if (left > 0) {
            field["growth_months_left"] = left;
            continue;
        }
        field["growth_months_left"] = 0;
        field["is_ready"] = true;
        Variant answer = harvest_field(static_cast<int>(i));
        if (ToolUtils::get_dict_bool(answer, "ok")) {
            ++harvested;
            result["harvested_items"].push_back(std::move(answer));
        }
    }
    result["harvested_count"] = harvested;
    if (harvested > 0) field_data_changed.emit();
    return result;
}

// ---------------------------------------------------------------------------
// Saved state.
// ---------------------------------------------------------------------------

Variant FieldManagerBase::get_save_data() const {
    Variant data = Variant::object();
    data["current_disciple_id"] = _current_disciple_id;
    data["fields"] = _fields;
    return data;
}

Variant FieldManagerBase::_restored_field(const Variant& saved, int field_index) {
    // The position is the number the screen and the commands use.
    if (const auto stored = saved.find("field_index");
        stored != saved.end() && ToolUtils::to_int(*stored) != std::optional<std::int64_t>(field_index)) {
        push_warning(fmt::sprintf("[读档] 灵田编号与位置不符，已按位置重编 | 位置:%d 存档编号:%s", field_index,
                                  stored->dump(-1, ' ', false, Variant::error_handler_t::replace)));
    }
    Variant field = _empty_field(field_index);
    if (!ToolUtils::get_dict_bool(saved, "is_planting")) return field;

    const std::string crop_id = ToolUtils::get_dict_string(saved, "crop_id");
    if (GameData::crop_config(crop_id) == nullptr) {
        push_warning(fmt::sprintf("[读档] 灵田种植的灵草无效，已清空 | 位置:%d crop_id:%s", field_index, crop_id));
        return field;
    }
    const std::int64_t left =
        ToolUtils::clamp_int(ToolUtils::get_dict_int(saved, "growth_months_left"), 0, kMaxSavedMonths);
    const std::int64_t total =
        ToolUtils::clamp_int(ToolUtils::get_dict_int(saved, "total_growth_months"), left, kMaxSavedMonths);
    field["crop_id"] = crop_id;
    field["growth_months_left"] = left;
    field["total_growth_months"] = total;
    field["is_planting"] = true;
    field["is_ready"] = ToolUtils::get_dict_bool(saved, "is_ready");
    return field;
}

bool FieldManagerBase::_repost_keeper(std::int64_t disciple_id) {
    auto* roster = _services.DiscipleManager.get();
    // Without the roster nothing can be checked; the pause check keeps the
    // garden still.
    if (roster == nullptr) return true;
    const DisciplePtr d = _living_disciple(disciple_id);
    if (!d) return false;
    // Statuses are not saved: a keeper comes back idle and goes back to work.
    // Healing, or taken by another post, he cannot keep the garden. Still at
    // work here (the roster was not read anew) he stays, but not when that
    // work is a furnace's: the alchemists share the status.
    const auto* alchemy = _services.AlchemyManager.get();
    const bool at_furnace = alchemy != nullptr && alchemy->find_alchemist_furnace(d->id) >= 0;
    if (d->disciple_status == GS::FIELD_WORK && !at_furnace) return true;
    if (d->disciple_status == GS::IDLE) return roster->set_disciple_status(d->id, GS::FIELD_WORK);
    if (d->disciple_status != GS::HEAL) {
        DiscipleManagerBase::warn_double_post(d->id, DiscipleManagerBase::GARDEN_POST_NAME, roster->post_held_by(*d));
    }
    return false;
}

void FieldManagerBase::restore_data(const Variant& data) {
    if (!data.is_object() && !data.is_null()) {
        push_warning(
            fmt::sprintf("[读档] 灵田存档类型不匹配 | 期望:Dictionary 实际:%s", ToolUtils::_get_type_name(data)));
    }
    std::int64_t keeper_id = ToolUtils::get_dict_int(data, "current_disciple_id", -1);
    if (keeper_id > DiscipleManagerBase::MAX_DISCIPLE_ID) {
        push_warning(fmt::sprintf("[读档] 灵田驻守弟子id无效，已清空 | id:%d", keeper_id));
        keeper_id = -1;
    }
    if (keeper_id < 0) keeper_id = -1;

    // The building levels are read first, so the count is the saved garden's.
    const int count = get_field_count();
    const Variant& saved = ToolUtils::get_dict_array(data, "fields");
    Variant fields = Variant::array();
    for (int i = 0; i < count; ++i) {
        const auto pos = static_cast<std::size_t>(i);
        if (pos < saved.size() && saved[pos].is_object()) {
            fields.push_back(_restored_field(saved[pos], i));
            continue;
        }
        if (pos < saved.size()) push_warning(fmt::sprintf("[读档] 第%d块灵田条目不是字典，已按空灵田读取", i + 1));
        fields.push_back(_empty_field(i));
    }
    _fields = std::move(fields);

    // A keeper of the garden being replaced who is still at work here (the
    // roster was not read anew) goes back to idle. Cleared first, so the
    // status changes that follow are not taken for a change of the keeper.
    const DisciplePtr old_keeper = _living_disciple(_current_disciple_id);
    _current_disciple_id = -1;
    if (old_keeper && old_keeper->id != keeper_id && old_keeper->disciple_status == GS::FIELD_WORK) {
        if (auto* roster = _services.DiscipleManager.get()) roster->set_disciple_status(old_keeper->id, GS::IDLE);
    }
    if (keeper_id >= 0 && _repost_keeper(keeper_id)) _current_disciple_id = keeper_id;
    _check_pause();
    field_data_changed.emit();
}
