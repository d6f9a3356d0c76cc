// Planting, clearing and the growing time under the garden's keeper.

#include <fmt/printf.h>

#include "common/result.h"
#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "data/game_data_production.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/field_manager.h"

namespace {

// Decides which herb may go into a field and for how long, from the keeper's realm and the herb's
// catalogue entry. plant_crop checks the field, the post, the herb and the tier in that order and
// writes to the record only when they have all passed. harvest_field calls it as well and ignores
// the answer, so a refusal there leaves the field empty.
Variant plant_answer(bool ok, std::string_view reason, int growth_months) {
    Variant answer = Variant::object();
    answer["ok"] = ok;
    answer["reason"] = reason;
    answer["growth_months"] = growth_months;
    return answer;
}

}  // namespace

int FieldManagerBase::get_max_crop_tier() const {
    const DisciplePtr keeper = _living_disciple(_current_disciple_id);
    if (!keeper) return 0;
    // A realm equal to a threshold already counts as reached: a keeper exactly at ZHU_JI gets past
    // this test and may plant tier 2.
    if (keeper->realm < GameData::REALM::ZHU_JI) return 1;
    if (keeper->realm < GameData::REALM::JIN_DAN) return 2;
    if (keeper->realm < GameData::REALM::YUAN_YING) return 3;
    return 4;
}

int FieldManagerBase::calc_growth_months(std::int64_t disciple_id, std::string_view crop_id) const {
    // Without a disciple no threshold is reached and the base time stands.
    const DisciplePtr d = _living_disciple(disciple_id);
    const std::int64_t realm = d ? d->realm : GameData::REALM::NONE;
    return GameData::crop_growth_months(crop_id, realm);
}

Variant FieldManagerBase::plant_crop(int field_index, std::string_view crop_id) {
    if (!_valid_index(field_index)) return plant_answer(false, "灵田不存在", 0);
    Variant& field = _fields[static_cast<std::size_t>(field_index)];
    // A ripe field still counts as planted, which is why harvest_field empties the record before
    // it replants.
    if (ToolUtils::get_dict_bool(field, "is_planting")) return plant_answer(false, "该灵田正在种植中", 0);
    if (_current_disciple_id < 0) return plant_answer(false, "请先派遣弟子", 0);
    const GameData::CropConfig* crop = GameData::crop_config(crop_id);
    if (crop == nullptr) return plant_answer(false, "灵草不存在", 0);
    // A keeper who has died or left the roster allows no tier at all.
    if (crop->tier > get_max_crop_tier()) return plant_answer(false, "弟子境界不足，无法种植该等级灵草", 0);

    int months = calc_growth_months(_current_disciple_id, crop_id);
    // At least one month, so the herb ripens at a settlement: 1 becomes 0 and is harvested at the
    // next one, 3 takes three.
    if (months <= 0) months = 1;
    field["crop_id"] = crop_id;
    field["growth_months_left"] = months;
    field["total_growth_months"] = months;
    field["is_planting"] = true;
    field["is_ready"] = false;
    field["is_paused"] = _is_paused;

    // An own copy for the signal and the log. Listeners may clear or resize the fields, so neither
    // field nor a view into it may be read after the first emit.
    const std::string id(crop_id);
    field_planted.emit(field_index, id, months);
    field_data_changed.emit();
    _log(fmt::sprintf("第%d块灵田开始种植%s，预计%d个月后成熟", field_index + 1, _crop_name(id), months),
         UiStyleManager::C_SCENE_LOG_SUCCESS);
    return plant_answer(true, "", months);
}

Variant FieldManagerBase::clear_field(int field_index) {
    if (!_valid_index(field_index)) return make_result(false, "灵田不存在");
    Variant& field = _fields[static_cast<std::size_t>(field_index)];
    if (!ToolUtils::get_dict_bool(field, "is_planting")) return make_result(false, "该灵田未在种植中");

    // Read before the record is overwritten, since the log line still needs the herb's name.
    const std::string crop_id = ToolUtils::get_dict_string(field, "crop_id");
    field = _empty_field(field_index);
    field_data_changed.emit();
    _log(fmt::sprintf("第%d块灵田铲除了%s", field_index + 1, _crop_name(crop_id)), UiStyleManager::C_SCENE_LOG_WARN);
    return make_result(true, "");
}
