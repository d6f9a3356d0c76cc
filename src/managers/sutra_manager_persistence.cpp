// The pavilion's life from creation to save and restore: the default layout
// and the `sutra` section (level and the books on the floors).

#include <string>
#include <unordered_set>

#include <fmt/format.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_skills.h"
#include "managers/sutra_manager.h"
#include "services.h"

void SutraManagerBase::start() {
    _set_default_layout();
    _mirror_level();
}

// Level, floors and mirror are all set before either signal goes out, so listeners see one
// consistent state. restore_data ends in the same order.
void SutraManagerBase::_set_default_layout() {
    sutra_level = 1;
    master_floors = empty_floors();
    martial_floors = empty_floors();
    _mirror_level();
    sutra_data_changed.emit();
    sutra_level_changed.emit(sutra_level, get_current_bonus());
}

Variant SutraManagerBase::get_save_data() const {
    auto floors_section = [](const FloorMap& floors) {
        Variant section = Variant::object();
        for (int floor = 1; floor <= FLOOR_COUNT; ++floor) {
            auto it = floors.find(floor);
            // Every floor is written under its number as text, "1" upward, with an empty array
            // when it has no books. The list keeps its shelf order, which the monthly pick uses to
            // choose between equal grades.
            section[std::to_string(floor)] = it != floors.end() ? Variant(it->second) : Variant::array();
        }
        return section;
    };
    Variant data = Variant::object();
    data["sutra_level"] = sutra_level;
    data["master_floors"] = floors_section(master_floors);
    data["martial_floors"] = floors_section(martial_floors);
    return data;
}

// Null or an empty object quietly gives a new pavilion, and any other non-object does so with a
// warning. In a filled object each missing part falls back by itself: level 1, or empty floors.
void SutraManagerBase::restore_data(const Variant& data) {
    if (!data.is_object()) {
        if (!data.is_null()) {
            push_warning(fmt::format("[读档] 藏经阁存档类型不匹配，按新藏经阁处理 | 期望:Dictionary 实际:{}",
                                     ToolUtils::_get_type_name(data)));
        }
        _set_default_layout();
        return;
    }
    if (data.empty()) {
        _set_default_layout();
        return;
    }

    std::int64_t level = 1;
    if (auto it = data.find("sutra_level"); it != data.end()) {
        if (const auto stored = ToolUtils::to_int(*it)) {
            level = *stored;
        } else {
            push_warning(
                fmt::format("[读档] 藏经阁等级无效，按1级处理 | 实际:{}", ToolUtils::_get_type_name(*it)));
        }
    }
    // The bonus and price tables know only levels 1 to 5.
    const std::int64_t kept = ToolUtils::clamp_int(level, 1, GameData::SUTRA_PAV_MAX_LEVEL);
    // Level and kept are still 64-bit here, so the clamp acts on the stored number before it is
    // narrowed to int. A stored 9 becomes 5 and a stored 0 becomes 1, each with a warning.
    if (kept != level) push_warning(fmt::format("[读档] 藏经阁等级越界，已修正 | 等级:{} -> {}", level, kept));

    sutra_level = static_cast<int>(kept);
    master_floors = _read_floors(data, "master_floors");
    martial_floors = _read_floors(data, "martial_floors");
    _mirror_level();
    sutra_data_changed.emit();
    sutra_level_changed.emit(sutra_level, get_current_bonus());
}

// Starts from a full set of empty floors, so the early returns also hand back a map with an entry
// for each floor.
SutraManagerBase::FloorMap SutraManagerBase::_read_floors(const Variant& data, std::string_view key) const {
    FloorMap floors = empty_floors();
    auto section = data.find(key);
    if (section == data.end()) return floors;
    if (!section->is_object()) {
        push_warning(fmt::format("[读档] 藏经阁楼层存档类型不匹配，按空楼层处理 | key:{} 期望:Dictionary 实际:{}", key,
                                 ToolUtils::_get_type_name(*section)));
        return floors;
    }
    for (const auto& [floor_key, value] : section->items()) {
        // This loop only warns; the books are read below by floor number, so an unknown key is
        // never used. The size test guards the character access and rejects keys such as "01".
        // Comparing one digit works only while FLOOR_COUNT is at most 9.
        const bool known = floor_key.size() == 1 && floor_key[0] >= '1' && floor_key[0] < '1' + FLOOR_COUNT;
        if (!known) push_warning(fmt::format("[读档] 藏经阁楼层编号无效，已跳过 | key:{} 楼层:{}", key, floor_key));
    }

    // A book stands on one floor only: a second place would let returning it
    // hand out a second manual. The first place in floor order is kept.
    std::unordered_set<std::string> shelved;
    // Counting up, and not following the section's own key order, makes the lowest floor win: a
    // book listed on 3 and 1 stays on 1.
    for (int floor = 1; floor <= FLOOR_COUNT; ++floor) {
        auto list = section->find(std::to_string(floor));
        if (list == section->end()) continue;
        if (!list->is_array()) {
            push_warning(fmt::format("[读档] 藏经阁楼层不是列表，按空层处理 | key:{} 楼层:{} 实际:{}", key, floor,
                                     ToolUtils::_get_type_name(*list)));
            continue;
        }
        for (const Variant& entry : *list) {
            if (!entry.is_string() || entry.get_ref<const std::string&>().empty()) {
                push_warning(fmt::format("[读档] 藏经阁书目无效，已跳过 | key:{} 楼层:{} 实际:{}", key, floor,
                                         ToolUtils::_get_type_name(entry)));
                continue;
            }
            const std::string& id = entry.get_ref<const std::string&>();
            // insert reports false for an id already seen, which catches a repeat within one floor
            // as well as across floors. The set is local to the call, so the two towers do not
            // affect each other.
            if (!shelved.insert(id).second) {
                push_warning(fmt::format("[读档] 藏经阁书目重复，只保留首次出现 | key:{} 楼层:{} id:{}", key, floor, id));
                continue;
            }
            // Ids are not checked against the catalogue, so an unknown book keeps its place and
            // can still be returned.
            floors[floor].push_back(id);
        }
    }
    return floors;
}
