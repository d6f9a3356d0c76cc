// The spirit garden: its fields, keeper, pause and the queries of its screen.

#include <fmt/printf.h>

#include "common/result.h"
#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "data/game_data_items.h"
#include "data/game_data_production.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/log_manager.h"
#include "services.h"

namespace GS = GameData::DISCIPLE_STATUS;

// Keeps one disciple id and an array of field records in step with the roster and the garden's
// building level. Whether the garden runs is worked out in _check_pause from the keeper being
// alive and copied into the fields, so code that changes the keeper or the array has to call it
// afterwards. start() comes first: until it has built the array, no field number is valid. Signals
// from the roster and the buildings lead back into the same check, and changes are passed on to
// the screen through field_data_changed.
FieldManagerBase::~FieldManagerBase() {
    // Both subscriptions end before the status change below, so nothing it raises can call back
    // into a garden that is being torn down.
    _building_connection.disconnect();
    _disciple_connection.disconnect();
    if (_current_disciple_id < 0) return;
    auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr) return;
    const DisciplePtr keeper = _living_disciple(_current_disciple_id);
    if (keeper && keeper->disciple_status == GS::FIELD_WORK) roster->set_disciple_status(keeper->id, GS::IDLE);
}

void FieldManagerBase::start() {
    if (auto* buildings = _services.BuildingManager.get()) {
        _building_connection = buildings->building_level_changed.connect(
            [this](int building_type, int level) { _on_building_level_changed(building_type, level); });
    }
    if (auto* roster = _services.DiscipleManager.get()) {
        _disciple_connection =
            roster->disciple_updated.connect([this](std::int64_t disciple_id) { _on_disciple_updated(disciple_id); });
    }
    // Begins from an empty array, so calling start() again would drop whatever is planted.
    _fields = Variant::array();
    _resize_fields();
    _check_pause();
}

// ---------------------------------------------------------------------------
// Fields.
// ---------------------------------------------------------------------------

Variant FieldManagerBase::_empty_field(int field_index) {
    Variant field = Variant::object();
    field["field_index"] = field_index;
    field["crop_id"] = "";
    field["growth_months_left"] = 0;
    field["total_growth_months"] = 0;
    field["is_planting"] = false;
    field["is_ready"] = false;
    field["is_paused"] = false;
    return field;
}

int FieldManagerBase::get_field_count() const {
    const auto* buildings = _services.BuildingManager.get();
    if (buildings == nullptr) return 1;
    return GameData::field_slot_count(buildings->get_building_level(GameData::BUILDING_TYPE::LING_FIELD));
}

// Works only at the end of the array, which keeps field_index equal to the position: going from 5
// fields to 3 removes numbers 4 and 3, going from 2 to 4 appends numbers 2 and 3. Appended fields
// say is_paused = false whatever the garden's state, so a _check_pause must follow.
void FieldManagerBase::_resize_fields() {
    const auto count = static_cast<std::size_t>(get_field_count());
    // Fields beyond the count go with their herbs.
    while (_fields.size() > count) _fields.erase(_fields.size() - 1);
    while (_fields.size() < count) _fields.push_back(_empty_field(static_cast<int>(_fields.size())));
}

void FieldManagerBase::_on_building_level_changed(int building_type, int level) {
    if (building_type != GameData::BUILDING_TYPE::LING_FIELD) return;
    // The count is read back through get_field_count rather than taken from the signal's level, so
    // the building manager must already report the new level when it raises the signal.
    _resize_fields();
    _check_pause();
    field_data_changed.emit();
}

bool FieldManagerBase::_valid_index(int field_index) const {
    return field_index >= 0 && static_cast<std::size_t>(field_index) < _fields.size();
}

const Variant& FieldManagerBase::get_field_data(int field_index) const {
    if (!_valid_index(field_index)) return ToolUtils::empty_dict();
    // The reference points into _fields. A resize, start() or restore_data() can leave it
    // dangling, so copy whatever has to outlast such a call.
    return _fields[static_cast<std::size_t>(field_index)];
}

// ---------------------------------------------------------------------------
// Keeper and pause.
// ---------------------------------------------------------------------------

FieldManagerBase::DisciplePtr FieldManagerBase::_living_disciple(std::int64_t disciple_id) const {
    const auto* roster = _services.DiscipleManager.get();
    return roster != nullptr ? roster->get_living_disciple(disciple_id) : nullptr;
}

bool FieldManagerBase::_check_pause() {
    // A free post is looked up too, as id -1, and must come back null for the garden to pause.
    const bool paused = _living_disciple(_current_disciple_id) == nullptr;
    const bool changed = paused != _is_paused;
    _is_paused = paused;
    // Written even when the flag has not changed, because fresh fields start as not paused and
    // monthly_settle goes by each field's own copy.
    for (auto& field : _fields) field["is_paused"] = paused;
    return changed;
}

void FieldManagerBase::_on_disciple_updated(std::int64_t disciple_id) {
    // While assign_disciple sets the status the post is still free, so an update raised by that
    // change stops here.
    if (_current_disciple_id < 0 || disciple_id != _current_disciple_id) return;
    // A death only pauses the garden; the id stays, and the post is freed by remove_disciple,
    // drop_keeper or a restore.
    if (_check_pause()) field_data_changed.emit();
}

Variant FieldManagerBase::assign_disciple(std::int64_t disciple_id) {
    auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr) return make_result(false, "弟子管理器未就绪");
    // A keeper who fell without the roster freeing his post still holds it
    // until he is sent away.
    if (_current_disciple_id >= 0) return make_result(false, "已有弟子驻守");
    // Asks for the record dead or alive, so that a fallen disciple gets his own reason instead of
    // "does not exist".
    const DisciplePtr d = roster->get_disciple(disciple_id);
    if (!d) return make_result(false, "弟子不存在");
    if (d->is_fallen()) return make_result(false, "弟子已陨落");
    if (d->disciple_status != GS::IDLE) return make_result(false, "弟子状态不是空闲");
    // The last step that can fail comes before the garden changes, so a refusal leaves post,
    // fields and pause as they were.
    if (!roster->set_disciple_status(d->id, GS::FIELD_WORK)) return make_result(false, "设置弟子状态失败");

    _current_disciple_id = d->id;
    // Lifts the pause; a herb that was waiting with 3 months left goes on from 3.
    _check_pause();
    field_data_changed.emit();
    _log(fmt::sprintf("%s被派往灵药园打理灵田", d->name), UiStyleManager::C_SCENE_LOG_SUCCESS);
    return make_result(true, "");
}

bool FieldManagerBase::remove_disciple() {
    if (_current_disciple_id < 0) return false;
    const std::int64_t old_id = _current_disciple_id;
    // Null for a dead keeper, who then gets neither a status change nor a log line. The pointer
    // also keeps the name at hand after the post is freed.
    const DisciplePtr keeper = _living_disciple(old_id);
    // Only a keeper still at his post is made idle: a dead record keeps its
    // status, and one that some other post has taken is left to it.
    if (keeper && keeper->disciple_status == GS::FIELD_WORK) {
        if (auto* roster = _services.DiscipleManager.get()) roster->set_disciple_status(old_id, GS::IDLE);
    }
    // Freed before the signals go out, so listeners find the garden paused and the post open, and
    // could assign a new keeper at once.
    _current_disciple_id = -1;
    _check_pause();
    field_disciple_released.emit(old_id);
    field_data_changed.emit();
    if (keeper) _log(fmt::sprintf("%s离开了灵药园", keeper->name), UiStyleManager::C_SCENE_LOG_INFO);
    return true;
}

bool FieldManagerBase::drop_keeper() {
    if (_current_disciple_id < 0) return false;
    const std::int64_t old_id = _current_disciple_id;
    _current_disciple_id = -1;
    _check_pause();
    field_disciple_released.emit(old_id);
    field_data_changed.emit();
    return true;
}

FieldManagerBase::DisciplePtr FieldManagerBase::get_current_disciple() const {
    if (_current_disciple_id < 0) return nullptr;
    const auto* roster = _services.DiscipleManager.get();
    // Unlike _living_disciple this also returns a fallen keeper, so the screen can still show who
    // holds the post.
    return roster != nullptr ? roster->get_disciple(_current_disciple_id) : nullptr;
}

// ---------------------------------------------------------------------------
// Queries of the garden screen.
// ---------------------------------------------------------------------------

Variant FieldManagerBase::get_field_status() const {
    const DisciplePtr keeper = get_current_disciple();
    Variant status = Variant::object();
    status["disciple_id"] = _current_disciple_id;
    status["disciple_data"] = keeper ? keeper->to_dict() : Variant(nullptr);
    // Looked up now, while is_paused is the flag of the last check; a keeper who has died since
    // then gives tier 0 at once.
    status["max_tier"] = get_max_crop_tier();
    status["is_paused"] = _is_paused;
    status["field_count"] = static_cast<std::int64_t>(_fields.size());
    status["fields"] = _fields;
    return status;
}

int FieldManagerBase::get_idle_disciple_count() const {
    return static_cast<int>(get_idle_disciples().size());
}

std::vector<FieldManagerBase::DisciplePtr> FieldManagerBase::get_idle_disciples() const {
    const auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr) return {};
    return roster->get_idle_disciples();
}

// ---------------------------------------------------------------------------
// Shared helpers.
// ---------------------------------------------------------------------------

std::string FieldManagerBase::_crop_name(std::string_view crop_id) {
    const Variant config = GameData::get_item_config(crop_id);
    std::string name = ToolUtils::get_dict_string(config, "name");
    return name.empty() ? std::string(crop_id) : name;
}

void FieldManagerBase::_log(const std::string& text, const Color& color) const {
    // Without a log manager the line is dropped and the caller's action still stands.
    if (auto* log = _services.LogManager.get()) log->log_system(text, color);
}
