#include <limits>
#include <string>

#include <fmt/printf.h>

#include "common/json_text.h"
#include "common/tool_utils.h"
#include "common/warning.h"
#include "managers/game_time_manager.h"
#include "managers/save_manager.h"
#include "services.h"

namespace {

Variant empty_slot_meta() {
    return {{"has_save", false}, {"create_time", 0},    {"last_play_time", 0},
            {"play_duration", 0}, {"total_months", 0}, {"sect_name", ""}};
}

// A whole-number field read as a real and truncated, as the slot list reads
// every number of a document.
std::int64_t whole_of(const Variant& dict, const char* key) {
    return ToolUtils::clamp_real_to_int64(ToolUtils::get_dict_float(dict, key, 0.0));
}

// One more load; a counter at the top of its range stays there.
std::int64_t one_more(std::int64_t count) {
    return count < std::numeric_limits<std::int64_t>::max() ? count + 1 : count;
}

// The document of a new game as creation writes it, before any save: never
// loaded, at month 0, with nobody in the roster.
bool is_unplayed_new_game(const Variant& doc) {
    auto is_zero = [](const Variant& dict, const char* key) {
        auto it = dict.find(key);
        return it != dict.end() && it->is_number() && it->get<double>() == 0.0;
    };
    auto time = doc.find("time");
    auto roster = doc.find("disciples");
    return is_zero(doc, "play_duration") && time != doc.end() && time->is_object() && is_zero(*time, "total_months") &&
           roster != doc.end() && roster->is_array() && roster->empty();
}

void invalid_slot_warning(int slot_index) { push_warning(fmt::sprintf("[存档] 无效的槽位索引: %d", slot_index)); }

}  // namespace

SlotSummary SaveManagerBase::get_slot_summary(int slot_index) const {
    if (!is_valid_slot(slot_index)) return {SlotFileState::Missing, empty_slot_meta()};
    const std::string path = get_slot_path(slot_index);
    if (!_services.files.exists(path)) return {SlotFileState::Missing, empty_slot_meta()};
    std::optional<std::string> text = _services.files.read(path);
    std::optional<Variant> parsed;
    if (text) parsed = parse_json_text(*text);
    text.reset();
    if (!parsed || !parsed->is_object()) {
        push_warning(fmt::sprintf("[存档] 槽位 %d 存档文件损坏", slot_index));
        return {SlotFileState::Damaged, empty_slot_meta()};
    }
    const Variant& doc = *parsed;

    std::int64_t last_play_time = whole_of(doc, "last_play_time");
    const std::int64_t create_time = whole_of(doc, "create_time");
    const std::int64_t play_duration = whole_of(doc, "play_duration");
    const Variant& time = ToolUtils::get_dict_dict(doc, "time");
    const std::int64_t last_save_time = whole_of(time, "last_save_time");
    const std::int64_t total_months = whole_of(time, "total_months");

    const Variant& sect = ToolUtils::get_dict_dict(doc, "sect");
    const std::string sect_name = ToolUtils::get_dict_string(sect, "sect_name", "无名宗门");

    if (last_play_time <= 0) last_play_time = last_save_time;
    if (last_play_time <= 0) last_play_time = create_time;

    return {SlotFileState::Game,
            {{"has_save", true},
             {"create_time", create_time},
             {"last_play_time", last_play_time},
             {"play_duration", play_duration},
             {"total_months", total_months},
             {"sect_name", sect_name}}};
}

std::array<SlotSummary, SaveManagerBase::SAVE_SLOT_COUNT> SaveManagerBase::get_all_slot_summaries() const {
    std::array<SlotSummary, SAVE_SLOT_COUNT> all;
    for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) all[static_cast<std::size_t>(slot)] = get_slot_summary(slot);
    return all;
}

Variant SaveManagerBase::get_slot_meta(int slot_index) const { return get_slot_summary(slot_index).meta; }

Variant SaveManagerBase::get_all_slots_meta() const {
    Variant all = Variant::array();
    for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) all.push_back(get_slot_meta(slot));
    return all;
}

bool SaveManagerBase::create_new_save(int slot_index) {
    if (!is_valid_slot(slot_index)) {
        invalid_slot_warning(slot_index);
        return false;
    }
    const std::int64_t now = _now();
    Variant data = _get_default_data();
    data["create_time"] = now;
    data["play_duration"] = 0;
    data["last_play_time"] = now;
    std::optional<std::string> text = _to_text(data);
    if (!text) return false;

    // Atomic: a failed write leaves the game that was in the slot.
    const std::string path = get_slot_path(slot_index);
    if (!_services.files.write_atomic(path, *text)) {
        push_warning(fmt::sprintf("[存档] 创建存档文件失败: %s", path));
        return false;
    }

    current_slot_index = slot_index;
    raw_save_data = std::move(data);
    last_load_partial = false;
    // The document has no sect section, so the sect starts afresh.
    distribute_data();
    _mark_stored();
    _sync_global_save();
    save_slot_changed.emit(slot_index);
    return true;
}

bool SaveManagerBase::load_slot_save(int slot_index) {
    if (!is_valid_slot(slot_index)) {
        invalid_slot_warning(slot_index);
        return false;
    }
    const std::string path = get_slot_path(slot_index);
    if (!_services.files.exists(path)) {
        push_warning(fmt::sprintf("[存档] 槽位 %d 无存档文件", slot_index));
        return false;
    }
    std::optional<std::string> text = _services.files.read(path);
    if (!text) {
        push_warning(fmt::sprintf("[存档] 打开槽位 %d 存档文件失败", slot_index));
        return false;
    }
    JsonRewrite rewrite;
    std::optional<Variant> parsed = parse_json_text(*text, &rewrite);
    text.reset();
    if (!parsed || !parsed->is_object()) {
        // The services keep the game they hold.
        push_warning(fmt::sprintf("[存档] 解析槽位 %d 存档数据失败", slot_index));
        raw_save_data = _get_default_data();
        current_slot_index = -1;
        last_load_partial = false;
        return false;
    }

    // The game played before goes; its document can be large.
    clear_tree(raw_save_data);
    raw_save_data = std::move(*parsed);
    current_slot_index = slot_index;
    // Every warning from here to the end of the hand-out is a part of the
    // save that could not be read as it was written.
    const std::uint64_t warnings_before = warning_count();
    for (const std::string& key : rewrite.repeated_keys) {
        push_warning(fmt::sprintf("[读档] 存档的 %s 部分有重复的键，只读取了最后出现的值", key));
    }
    // A new game that was never saved has no sect yet; every saved game has.
    const bool sect_expected = raw_save_data.contains("sect") || !is_unplayed_new_game(raw_save_data);
    // The slot file keeps its old values until the next save writes these.
    const std::int64_t loads = std::max<std::int64_t>(ToolUtils::get_dict_int(raw_save_data, "play_duration", 0), 0);
    raw_save_data["last_play_time"] = _now();
    raw_save_data["play_duration"] = one_more(loads);
    std::optional<std::string> copy_text = _loaded_save_text(rewrite);
    rewrite = JsonRewrite{};
    const std::uint64_t changes = _raw_save_changes;
    _distribute(/*fresh_when_missing=*/true, sect_expected);
    last_load_partial = warning_count() != warnings_before;
    if (last_load_partial && !_keep_damaged_original(slot_index)) {
        // Played on, the reduced game would be saved over the only copy of
        // the whole one: the slot stays as it is, unloaded.
        push_warning(fmt::sprintf("[读档] 槽位 %d 部分损坏且原存档未能另存，为免覆盖，不予载入", slot_index));
        raw_save_data = _get_default_data();
        current_slot_index = -1;
        last_load_partial = false;
        return false;
    }
    if (auto* clock = _services.GameTimeManager.get()) clock->set_paused(false);
    _mark_stored();
    // A setting changed meanwhile is in the raw save but not in the text.
    if (changes != _raw_save_changes) copy_text.reset();
    if (copy_text) _last_text_size = copy_text->size();
    _sync_global_save(std::move(copy_text));
    push_note(fmt::sprintf("[存档] 加载槽位 %d 存档成功", slot_index));
    return true;
}

bool SaveManagerBase::_keep_damaged_original(int slot_index) {
    std::optional<std::string> original = _services.files.read(get_slot_path(slot_index));
    if (!original) {
        push_warning(fmt::sprintf("[读档] 槽位 %d 的原存档无法再次读取，未能另存", slot_index));
        return false;
    }
    // The first copy is never written over: a later damage of another text
    // goes to the next free name, and the same text is kept only once.
    const std::string first = get_damaged_copy_path(slot_index);
    constexpr int kMaxCopies = 9;
    for (int n = 1; n <= kMaxCopies; ++n) {
        const std::string path = n == 1 ? first : fmt::sprintf("%s.%d", first, n);
        if (_services.files.exists(path)) {
            if (_services.files.read(path) == original) return true;
            continue;
        }
        if (_services.files.write_atomic(path, *original)) {
            push_note(fmt::sprintf("[读档] 槽位 %d 部分损坏，原存档已另存为 %s", slot_index, path));
            return true;
        }
        push_warning(fmt::sprintf("[读档] 另存损坏的原存档失败: %s", path));
        return false;
    }
    // The earlier originals stay kept; this one is played on as read.
    push_warning(fmt::sprintf("[读档] 槽位 %d 的损坏存档备份已满，未再另存", slot_index));
    return true;
}

std::optional<std::string> SaveManagerBase::_loaded_save_text(const JsonRewrite& rewrite) const {
    if (!rewrite.valid || !raw_save_data.is_object()) return std::nullopt;
    try {
        std::string text;
        text.reserve(rewrite.text.size() + 64);
        JsonTextWriter writer(text);
        writer.begin_object();
        std::size_t i = 0;
        for (const auto& [key, value] : raw_save_data.items()) {
            writer.key(key);
            // The stamps of the load were changed in place or added last.
            const bool stamp = key == "last_play_time" || key == "play_duration";
            if (i < rewrite.members.size() && !stamp) {
                writer.raw_value(rewrite.member(i));
            } else {
                writer.value(value);
            }
            ++i;
        }
        writer.end_object();
        return text;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

bool SaveManagerBase::save_to_slot(int slot_index) {
    if (!is_valid_slot(slot_index)) {
        invalid_slot_warning(slot_index);
        return false;
    }
    _finish_open_settlement();
    Variant data = _collect_all_data(/*roster_apart=*/true);
    data["create_time"] = ToolUtils::get_dict_int(raw_save_data, "create_time", _now());
    data["play_duration"] = one_more(ToolUtils::get_dict_int(raw_save_data, "play_duration", 0));
    std::optional<std::string> text = _document_text(data, /*roster_apart=*/true);
    if (!text) {
        push_warning("[存档] JSON序列化失败，数据包含无法序列化的对象");
        return false;
    }
    if (!_services.files.write_atomic(get_slot_path(slot_index), *text)) {
        push_warning(fmt::sprintf("[存档] 保存槽位 %d 文件失败", slot_index));
        return false;
    }
    raw_save_data["play_duration"] = data["play_duration"];
    raw_save_data["last_play_time"] = data["last_play_time"];
    push_note(fmt::sprintf("[存档] 保存槽位 %d 成功", slot_index));
    save_slot_changed.emit(slot_index);
    return true;
}

bool SaveManagerBase::delete_slot_save(int slot_index) {
    if (!is_valid_slot(slot_index)) {
        invalid_slot_warning(slot_index);
        return false;
    }
    const std::string path = get_slot_path(slot_index);
    if (!_services.files.exists(path)) return false;
    if (!_services.files.remove(path)) {
        push_warning(fmt::sprintf("[存档] 删除槽位 %d 失败", slot_index));
        return false;
    }
    push_note(fmt::sprintf("[存档] 删除槽位 %d 成功", slot_index));
    save_slot_changed.emit(slot_index);
    return true;
}
