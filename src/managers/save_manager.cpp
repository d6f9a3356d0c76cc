#include "managers/save_manager.h"

#include <algorithm>
#include <array>
#include <string>

#include <fmt/printf.h>

#include "common/json_text.h"
#include "common/tool_utils.h"
#include "common/warning.h"
#include "managers/alchemy_manager.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/game_time_manager.h"
#include "managers/martial_skill_manager.h"
#include "managers/mine_manager.h"
#include "managers/resource_manager.h"
#include "managers/sect_manager.h"
#include "managers/skill_manager.h"
#include "managers/sutra_manager.h"
#include "managers/task_hall_manager.h"
#include "services.h"
#include "viewmodel/main_view_model.h"

const Variant& SaveManagerBase::GLOBAL_SETTING_DEFAULTS() {
    static const Variant kDefaults = {{"music_volume", 80.0}, {"sfx_volume", 80.0}};
    return kDefaults;
}

const Variant& SaveManagerBase::SETTING_DEFAULTS() {
    static const Variant kDefaults = {{"auto_save_interval", 0}, {"game_speed", 1.0}};
    return kDefaults;
}

std::string SaveManagerBase::get_slot_path(int slot_index) {
    if (!is_valid_slot(slot_index)) return "";
    return fmt::sprintf("sect_save_slot_%d.dat", slot_index);
}

std::string SaveManagerBase::get_damaged_copy_path(int slot_index) {
    if (!is_valid_slot(slot_index)) return "";
    return get_slot_path(slot_index) + ".damaged";
}

bool SaveManagerBase::is_global_setting_key(std::string_view key) {
    return std::find(_GLOBAL_SETTING_KEYS.begin(), _GLOBAL_SETTING_KEYS.end(), key) != _GLOBAL_SETTING_KEYS.end();
}

std::int64_t SaveManagerBase::_now() const { return _services.wall_clock.now_unix(); }

std::optional<std::string> SaveManagerBase::_to_text(const Variant& data) {
    // The writer replaces bytes that are not UTF-8; anything else it could
    // still object to is a document that cannot be written.
    try {
        std::string text = to_json_text(data);
        if (text.empty()) return std::nullopt;
        return text;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

void SaveManagerBase::start() {
    _load_global_settings();
    load_game();
}

// ---- Settings ---------------------------------------------------------------

void SaveManagerBase::_load_global_settings() {
    global_settings = GLOBAL_SETTING_DEFAULTS();
    const std::string path(GLOBAL_SETTINGS_PATH);
    if (!_services.files.exists(path)) return;
    std::optional<std::string> text = _services.files.read(path);
    if (!text) {
        push_warning("[设置] 打开设置文件失败");
        return;
    }
    // A damaged file is ignored silently: the defaults stand.
    std::optional<Variant> parsed = parse_json_text(*text);
    if (!parsed || !parsed->is_object()) return;
    for (std::string_view key : _GLOBAL_SETTING_KEYS) {
        auto it = parsed->find(key);
        if (it != parsed->end()) global_settings[std::string(key)] = *it;
    }
}

bool SaveManagerBase::_write_global_settings() {
    std::optional<std::string> text = _to_text(global_settings);
    if (!text || !_services.files.write_atomic(GLOBAL_SETTINGS_PATH, *text)) {
        push_warning("[设置] 打开设置文件失败");
        return false;
    }
    return true;
}

const Variant* SaveManagerBase::_save_settings() const {
    auto it = raw_save_data.find("settings");
    if (it == raw_save_data.end() || !it->is_object()) return nullptr;
    return &*it;
}

Variant SaveManagerBase::get_setting(const std::string& key, const Variant& default_val) const {
    if (is_global_setting_key(key)) {
        auto it = global_settings.find(key);
        if (it != global_settings.end()) return *it;
        return GLOBAL_SETTING_DEFAULTS().value(key, default_val);
    }
    if (const Variant* settings = _save_settings()) {
        auto it = settings->find(key);
        if (it != settings->end()) return *it;
    }
    return SETTING_DEFAULTS().value(key, default_val);
}

void SaveManagerBase::set_setting(const std::string& key, const Variant& value) {
    if (is_global_setting_key(key)) {
        global_settings[key] = value;
        _write_global_settings();  // on failure the value lives in memory only
    } else {
        if (!raw_save_data.is_object()) raw_save_data = Variant::object();
        if (_save_settings() == nullptr) raw_save_data["settings"] = SETTING_DEFAULTS();
        raw_save_data["settings"][key] = value;
        ++_raw_save_changes;
    }
    setting_changed.emit(key, value);
}

// ---- Documents --------------------------------------------------------------

Variant SaveManagerBase::_get_default_data() const {
    const std::int64_t now = _now();
    Variant data = Variant::object();
    data["time"] = {{"total_months", 0}, {"speed_multiplier", 1.0}, {"speed_buff_remaining", 0.0}, {"last_save_time", now}};
    data["resources"] = {{"ling_shi", 1000}, {"ling_cao", 200}};
    data["buildings"] = Variant::object();
    data["disciples"] = Variant::array();
    data["skills"] = Variant::array();
    data["martial_skills"] = Variant::array();
    data["tasks"] = Variant::object();
    data["sutra"] = Variant::object();
    data["mine"] = Variant::object();
    data["field"] = Variant::object();
    data["alchemy"] = Variant::object();
    data["settings"] = SETTING_DEFAULTS();
    data["last_play_time"] = now;
    return data;
}

namespace {

// The top-level keys of a document: its sections and its stamps.
constexpr std::size_t kDocumentKeys = 16;

}  // namespace

Variant SaveManagerBase::_collect_all_data(bool roster_apart) const {
    Variant data = Variant::object();
    // Room for every key first: a growing object copies its members, and a
    // section is a large member.
    data.get_ref<Variant::object_t&>().reserve(kDocumentKeys);

    Variant time = Variant::object();
    if (const auto* clock = _services.GameTimeManager.get()) {
        time["total_months"] = clock->total_months;
        time["speed_multiplier"] = clock->speed_multiplier;
        time["speed_buff_remaining"] = clock->speed_buff_remaining;
        time["last_save_time"] = static_cast<double>(_now());
    }
    data["time"] = std::move(time);

    // A missing service still leaves its key, with the empty value of the
    // section's kind, so every document has every section.
    const auto* resources = _services.ResourceManager.get();
    data["resources"] = resources ? resources->get_save_data() : Variant::object();
    const auto* buildings = _services.BuildingManager.get();
    data["buildings"] = buildings ? buildings->get_save_data() : Variant::object();
    const auto* disciples = _services.DiscipleManager.get();
    if (!disciples) {
        data["disciples"] = Variant::array();
    } else {
        data["disciples"] = roster_apart ? Variant() : disciples->get_save_data();
    }
    const auto* skills = _services.SkillManager.get();
    data["skills"] = skills ? skills->get_save_data() : Variant::array();
    const auto* martials = _services.MartialSkillManager.get();
    data["martial_skills"] = martials ? martials->get_save_data() : Variant::array();
    data["tasks"] = _collect_tasks();
    const auto* sect = _services.SectManager.get();
    data["sect"] = sect ? sect->save_to_dict() : Variant::object();
    data["sutra"] = _collect_sutra();
    data["mine"] = _collect_mine();
    data["field"] = _collect_field();
    data["alchemy"] = _collect_alchemy();

    data["last_play_time"] = _now();
    // Whole numbers, which a loaded save holds as reals: written back as the
    // whole numbers they were, so a load and a save change nothing.
    for (const char* key : {"create_time", "play_duration"}) {
        auto it = raw_save_data.find(key);
        if (it != raw_save_data.end()) data[key] = ToolUtils::whole_number(*it);
    }
    const Variant* settings = _save_settings();
    data["settings"] = settings ? *settings : SETTING_DEFAULTS();
    ToolUtils::restore_whole_numbers(data["settings"], {"auto_save_interval"});
    return data;
}

std::optional<std::string> SaveManagerBase::_document_text(const Variant& data, bool roster_apart) const {
    const auto* roster = _services.DiscipleManager.get();
    if (!roster_apart || !roster) return _to_text(data);
    try {
        // The text is made in one piece with room for all of it from the
        // start, so that it never grows by copying itself: a game grows little
        // between two saves, and the roster, most of any large save, is about
        // as many times its first record's size as it has records.
        std::string text;
        auto make_room = [&text](std::size_t estimate) {
            estimate += estimate / 8 + 64 * 1024;
            if (text.capacity() < estimate) text.reserve(estimate);
        };
        if (_last_text_size > 0) make_room(_last_text_size);
        JsonTextWriter writer(text);
        writer.begin_object();
        for (const auto& [key, value] : data.items()) {
            writer.key(key);
            if (key != "disciples") {
                writer.value(value);
                continue;
            }
            writer.begin_array();
            const std::size_t count = roster->disciples.size();
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t before = text.size();
                roster->disciples[i]->write_json(writer);
                if (i == 0) make_room(before + (text.size() - before + 1) * count);
            }
            writer.end_array();
        }
        writer.end_object();
        return text;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

void SaveManagerBase::_finish_open_settlement() {
    if (auto* view_model = _services.MainViewModel.get()) view_model->finish_open_settlement();
}

// ---- Saving and loading the game in play ------------------------------------

bool SaveManagerBase::save_game() {
    _finish_open_settlement();
    Variant data = _collect_all_data(/*roster_apart=*/true);
    if (data.empty()) {
        push_warning("[存档] 数据为空，跳过存档");
        return false;
    }
    std::optional<std::string> text = _document_text(data, /*roster_apart=*/true);
    if (!text) {
        push_warning("[存档] JSON序列化失败，数据包含无法序列化的对象");
        return false;
    }
    _last_text_size = text->size();

    const bool copy_written = _services.files.write_atomic(SAVE_PATH, *text);
    if (!copy_written) push_warning(fmt::sprintf("[存档] 打开全局存档文件失败: %s", std::string(SAVE_PATH)));

    // What counts is the file the player comes back to: the slot, or the
    // copy alone when no slot is current.
    bool saved = copy_written;
    if (is_valid_slot(current_slot_index)) {
        const int slot = current_slot_index;
        saved = _services.files.write_atomic(get_slot_path(slot), *text);
        if (saved) {
            for (const char* key : {"play_duration", "last_play_time"}) {
                auto it = data.find(key);
                if (it != data.end()) raw_save_data[key] = *it;
            }
            push_note(fmt::sprintf("[存档] 保存槽位 %d 成功，total_months=%d", slot,
                                   ToolUtils::get_dict_int(data["time"], "total_months", 0)));
            save_slot_changed.emit(slot);
        } else {
            push_warning(fmt::sprintf("[存档] 保存槽位 %d 文件失败", slot));
        }
    }
    if (saved) {
        _mark_stored();
        push_note("存档保存成功");
    }
    return saved;
}

void SaveManagerBase::_mark_stored() {
    if (const auto* clock = _services.GameTimeManager.get()) last_store_months = clock->total_months;
}

bool SaveManagerBase::auto_save_current_slot() {
    push_note(fmt::sprintf("[存档] 自动存档开始（当前槽位: %d）", current_slot_index));
    const bool ok = save_game();
    if (ok) {
        std::int64_t year = 1;
        std::int64_t months = 0;
        if (const auto* clock = _services.GameTimeManager.get()) {
            year = clock->get_current_year();
            months = clock->total_months;
        }
        push_note(fmt::sprintf("[存档] 自动存档成功 —— 年份:%d 年, total_months:%d, last_play_time:%d", year, months,
                               ToolUtils::get_dict_int(raw_save_data, "last_play_time", 0)));
    } else {
        push_warning("[存档] 自动存档失败");
    }
    return ok;
}

bool SaveManagerBase::load_game() {
    const std::string path(SAVE_PATH);
    if (!_services.files.exists(path)) {
        raw_save_data = _get_default_data();
        return false;
    }
    std::optional<std::string> text = _services.files.read(path);
    if (!text) {
        push_warning("[读档] 打开存档文件失败");
        raw_save_data = _get_default_data();
        return false;
    }
    std::optional<Variant> parsed = parse_json_text(*text);
    if (!parsed || !parsed->is_object()) {
        push_warning("[读档] 解析存档数据失败，使用默认数据");
        raw_save_data = _get_default_data();
        return false;
    }
    clear_tree(raw_save_data);
    raw_save_data = std::move(*parsed);
    return true;
}

void SaveManagerBase::_sync_global_save(std::optional<std::string> text) {
    if (!text) text = _to_text(raw_save_data);
    if (text && _services.files.write_atomic(SAVE_PATH, *text)) {
        push_note("[存档] 同步全局存档文件成功");
    } else {
        push_warning("[存档] 同步全局存档文件失败");
    }
}

// ---- Handing a save to the services -----------------------------------------

void SaveManagerBase::distribute_data() { _distribute(/*fresh_when_missing=*/false, /*sect_expected=*/false); }

namespace {

// The sections in the order they are handed out, with their kinds. The order
// matters: the roster is in place before the services that look up
// disciples, and the building levels before the pavilion writes its own level
// into them; the posts (mine guards, the garden's keeper, the alchemists) are
// back before the task hall restores, so it never hands a posted disciple a
// task.
struct SectionKind {
    const char* key;
    bool is_array;
};
constexpr std::array<SectionKind, 12> kSections{{
    {"time", false},
    {"resources", false},
    {"buildings", false},
    {"disciples", true},
    {"skills", true},
    {"martial_skills", true},
    {"mine", false},
    {"field", false},
    {"alchemy", false},
    {"tasks", false},
    {"sect", false},
    {"sutra", false},
}};

}  // namespace

void SaveManagerBase::_distribute(bool fresh_when_missing, bool sect_expected) {
    _finish_open_settlement();

    // The sections are taken out of the raw save while they are handed out
    // and put back afterwards: the readers raise events whose handlers may
    // touch the raw save (a setting, say), which must neither move a section
    // under its reader nor be lost, and nothing is copied.
    std::array<Variant, kSections.size()> held;
    std::array<bool, kSections.size()> present{};
    if (raw_save_data.is_object()) {
        for (std::size_t i = 0; i < kSections.size(); ++i) {
            auto it = raw_save_data.find(kSections[i].key);
            if (it == raw_save_data.end()) continue;
            held[i] = std::move(*it);
            present[i] = true;
        }
    }

    // A usable section, or for a loaded slot the empty one of its kind; null
    // when the service is to be left as it is.
    const Variant empty_object = Variant::object();
    const Variant empty_array = Variant::array();
    auto section = [&](std::size_t i) -> const Variant* {
        const SectionKind& kind = kSections[i];
        const bool usable = present[i] && (kind.is_array ? held[i].is_array() : held[i].is_object());
        if (usable) return &held[i];
        if (!fresh_when_missing) return nullptr;
        push_warning(fmt::sprintf("[读档] 存档的 %s 部分缺失或类型不符，已按新游戏读取", kind.key));
        return kind.is_array ? &empty_array : &empty_object;
    };

    // The yearly recruitment belongs to the game that made it.
    _services.GameData.last_recruit_year = -1;

    for (std::size_t i = 0; i < kSections.size(); ++i) {
        const std::string_view key = kSections[i].key;
        if (key == "sect") {
            // A save without a sect (a new game's) starts the sect afresh
            // rather than keep the one of the game played before; one of the
            // wrong kind does too. Every save the game writes has a sect, so
            // for a loaded slot either is damage, and warns, unless the slot
            // holds a new game that was never saved.
            auto* sect = _services.SectManager.get();
            if (!sect) continue;
            if (present[i] && held[i].is_object()) {
                sect->load_from_dict(held[i]);
            } else {
                if (fresh_when_missing && (present[i] || sect_expected)) {
                    push_warning("[读档] 存档的 sect 部分缺失或类型不符，已按新游戏读取");
                }
                sect->reset_sect_state();
            }
            continue;
        }
        const Variant* s = section(i);
        if (s == nullptr) continue;
        if (key == "time") {
            if (auto* clock = _services.GameTimeManager.get()) clock->restore_data(*s);
        } else if (key == "resources") {
            if (auto* resources = _services.ResourceManager.get()) resources->restore_data(*s);
        } else if (key == "buildings") {
            if (auto* buildings = _services.BuildingManager.get()) buildings->restore_data(*s);
        } else if (key == "disciples") {
            if (auto* disciples = _services.DiscipleManager.get()) disciples->restore_data(*s);
        } else if (key == "skills") {
            if (auto* skills = _services.SkillManager.get()) skills->restore_data(*s);
        } else if (key == "martial_skills") {
            if (auto* martials = _services.MartialSkillManager.get()) martials->restore_data(*s);
        } else if (key == "mine") {
            _restore_mine(*s);
        } else if (key == "field") {
            _restore_field(*s);
        } else if (key == "alchemy") {
            _restore_alchemy(*s);
        } else if (key == "tasks") {
            _restore_tasks(*s);
        } else if (key == "sutra") {
            _restore_sutra(*s);
        }
    }
    // Device keys in the save's settings are never read: the device file holds them.

    if (raw_save_data.is_object()) {
        for (std::size_t i = 0; i < kSections.size(); ++i) {
            if (present[i]) raw_save_data[kSections[i].key] = std::move(held[i]);
        }
    }
    // One post per disciple, and no post's status without the post; the raw
    // save is whole again for whatever the freed posts' events reach.
    if (auto* disciples = _services.DiscipleManager.get()) disciples->check_posts_after_load();
}

// ---- Sections of the activity services ---------------------------------------
// A missing service leaves the empty object in the document and its loaded
// section in the raw save only.

Variant SaveManagerBase::_collect_tasks() const {
    const auto* hall = _services.TaskHallManager.get();
    return hall ? hall->get_save_data() : Variant::object();
}
void SaveManagerBase::_restore_tasks(const Variant& section) {
    if (auto* hall = _services.TaskHallManager.get()) hall->restore_data(section);
}

// The `sutra` section comes after `buildings`: the pavilion's level overrides
// the one the buildings section held.
Variant SaveManagerBase::_collect_sutra() const {
    const auto* sutra = _services.SutraManager.get();
    return sutra ? sutra->get_save_data() : Variant::object();
}
void SaveManagerBase::_restore_sutra(const Variant& section) {
    if (auto* sutra = _services.SutraManager.get()) sutra->restore_data(section);
}

Variant SaveManagerBase::_collect_mine() const {
    const auto* mines = _services.MineManager.get();
    return mines ? mines->get_save_data() : Variant::object();
}
void SaveManagerBase::_restore_mine(const Variant& section) {
    if (auto* mines = _services.MineManager.get()) mines->restore_data(section);
}

// The `field` section comes after `buildings`: the field count follows the
// garden's level.
Variant SaveManagerBase::_collect_field() const {
    const auto* fields = _services.FieldManager.get();
    return fields ? fields->get_save_data() : Variant::object();
}
void SaveManagerBase::_restore_field(const Variant& section) {
    if (auto* fields = _services.FieldManager.get()) fields->restore_data(section);
}

Variant SaveManagerBase::_collect_alchemy() const {
    const auto* alchemy = _services.AlchemyManager.get();
    return alchemy ? alchemy->get_save_data() : Variant::object();
}
void SaveManagerBase::_restore_alchemy(const Variant& section) {
    if (auto* alchemy = _services.AlchemyManager.get()) alchemy->restore_data(section);
}
