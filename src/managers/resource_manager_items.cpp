// The item stacks of the warehouse and the pavilion, and the `resources`
// section of the save.
#include "managers/resource_manager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_items.h"
#include "data/game_data_skills.h"

namespace {

// One row of the starter table. Id and type belong together: the type decides which catalogue
// add_manual_raw reads and which stacks has_manual_item accepts.
struct StarterManual {
    std::string_view manual_id;
    int manual_type;
};

// Every new warehouse starts with these, one copy each, in this order.
constexpr std::array<StarterManual, 8> STARTER_MANUALS{{
    {"skill_fan_jin", GameData::MANUAL_TYPE_SKILL},       // 锻金基础诀
    {"skill_fan_mu", GameData::MANUAL_TYPE_SKILL},        // 青木养身诀
    {"skill_fan_shui", GameData::MANUAL_TYPE_SKILL},      // 静水凝神诀
    {"skill_fan_huo", GameData::MANUAL_TYPE_SKILL},       // 明火冲脉诀
    {"skill_fan_tu", GameData::MANUAL_TYPE_SKILL},        // 厚土固元诀
    {"martial_none_fan", GameData::MANUAL_TYPE_MARTIAL},  // 基础拳法
    {"martial_fire_fan", GameData::MANUAL_TYPE_MARTIAL},  // 烈焰诀
    {"martial_water_fan", GameData::MANUAL_TYPE_MARTIAL}, // 沧澜诀
}};

// Uid counters stay well inside the range that survives a trip through the
// save text as a real.
constexpr std::int64_t kMaxUidSeed = std::int64_t{1} << 52;

// Pins a total at the top of the range. The amount must not be negative, or kMax - amount would
// itself overflow; the callers pass counts raised to at least 0 or amounts already checked as
// positive.
std::int64_t saturating_add(std::int64_t total, std::int64_t amount) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    return total > kMax - amount ? kMax : total + amount;
}

// Fields of a stored stack. The service builds every stack itself, but the
// typed readers keep a damaged one from throwing.
std::string stack_id(const Variant& stack) { return ToolUtils::get_dict_string(stack, "item_id"); }
std::int64_t stack_count(const Variant& stack) { return ToolUtils::get_dict_int(stack, "count"); }
bool stack_is_manual(const Variant& stack) { return ToolUtils::get_dict_bool(stack, "is_manual"); }
std::int64_t stack_manual_type(const Variant& stack) { return ToolUtils::get_dict_int(stack, "manual_type"); }

// Id and type together name a manual, so one id under two types means two manuals. The cheap
// comparisons come first because stack_id builds a string.
bool is_manual_of(const Variant& stack, std::string_view manual_id, std::int64_t manual_type) {
    return stack_is_manual(stack) && stack_manual_type(stack) == manual_type && stack_id(stack) == manual_id;
}

// The stored configuration's type, or the empty text.
std::string stored_cfg_type(const Variant& stack) {
    const Variant& cfg = ToolUtils::get_dict_safe(stack, "cfg", ToolUtils::empty_dict(), std::nullopt);
    if (!cfg.is_object()) return {};
    const auto type = cfg.find("type");
    // get<std::string>() throws on a value of another type, so is_string is asked first; a type
    // stored as a number reads as the empty text.
    return type != cfg.end() && type->is_string() ? type->get<std::string>() : std::string();
}

// The uid is written into the stack as well as used as its key in pavilion_items, and the two must
// stay equal: rebuild_index and remove_manual_item read it from the stack and it is later looked
// up as a key.
Variant make_stack(const std::string& item_uid, std::string_view item_id, std::int64_t count, Variant cfg,
                   bool is_manual, std::int64_t manual_type) {
    Variant stack = make_dict();
    stack["item_uid"] = item_uid;
    stack["item_id"] = std::string(item_id);
    stack["count"] = count;
    stack["cfg"] = std::move(cfg);
    stack["is_manual"] = is_manual;
    stack["manual_type"] = manual_type;
    return stack;
}

// The counter value at the end of a uid "wh_<kind><id>_<n>", or nothing.
std::optional<std::int64_t> uid_suffix(const std::string& uid) {
    if (uid.rfind("wh_", 0) != 0) return std::nullopt;
    // Ids contain underscores themselves, so the last one is the cut: "wh_manual_skill_fan_jin_12"
    // gives 12.
    const auto cut = uid.find_last_of('_');
    if (cut == std::string::npos || cut + 1 >= uid.size()) return std::nullopt;
    std::int64_t value = 0;
    const char* first = uid.data() + cut + 1;
    const char* last = uid.data() + uid.size();
    auto [end, ec] = std::from_chars(first, last, value);
    // The whole tail has to be a number: "12a" stops before the end, a value too large for 64 bits
    // sets ec, and "-3" parses but is refused as negative.
    if (ec != std::errc{} || end != last || value < 0) return std::nullopt;
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

const Variant* ResourceManagerBase::find_stack(std::string_view item_uid) const {
    auto it = pavilion_items.find(item_uid);
    return it != pavilion_items.end() ? &*it : nullptr;
}

Variant ResourceManagerBase::live_config(const Variant& stack) {
    const std::string id = stack_id(stack);
    // The flag picks the catalogue, and for a manual its type narrows the lookup. An empty answer
    // falls through to the stored cfg, which keeps an item added with a caller's own configuration
    // usable.
    Variant cfg = stack_is_manual(stack) ? GameData::get_manual_config(id, stack_manual_type(stack))
                                         : GameData::get_item_config(id);
    if (cfg.is_object() && !cfg.empty()) return cfg;
    return ToolUtils::get_dict_dict(stack, "cfg");
}

Variant ResourceManagerBase::get_all_pavilion_items() const {
    Variant list = make_array();
    for (const auto& stack : pavilion_items) {
        if (stack_count(stack) > 0) list.push_back(stack);
    }
    return list;
}

Variant ResourceManagerBase::get_filter_items(std::string_view filter_key) const {
    if (filter_key == "all") return get_all_pavilion_items();
    Variant list = make_array();
    for (const auto& stack : pavilion_items) {
        if (stack_count(stack) <= 0) continue;
        const bool by_type = stored_cfg_type(stack) == filter_key;
        // Either test is enough: a stack flagged is_manual is listed under "manual" even when its
        // stored cfg names another type. A stack that passes both is still listed once.
        const bool by_flag = filter_key == "manual" && stack_is_manual(stack);
        if (by_type || by_flag) list.push_back(stack);
    }
    return list;
}

Variant ResourceManagerBase::get_item_by_uid(std::string_view item_uid) const {
    const Variant* stack = find_stack(item_uid);
    if (stack == nullptr) return make_dict();
    Variant copy = *stack;
    // Only the copy receives the live configuration; the list queries above return the stored cfg
    // as it is.
    copy["cfg"] = live_config(*stack);
    return copy;
}

std::int64_t ResourceManagerBase::get_item_count(std::string_view item_id) const {
    // Manuals are not in the index, so an id held only as a manual counts 0 here.
    auto it = _item_id_index.find(item_id);
    if (it == _item_id_index.end()) return 0;
    std::int64_t total = 0;
    for (const auto& uid : it->second) {
        // A negative count is read as 0, so stacks of 5 and -2 give 5. _take_from_stacks uses the
        // same floor, so the total checked by consume_item is also what can be taken.
        if (const Variant* stack = find_stack(uid)) total = saturating_add(total, std::max<std::int64_t>(stack_count(*stack), 0));
    }
    return total;
}

bool ResourceManagerBase::has_manual_item(std::string_view manual_id, std::int64_t manual_type) const {
    // Manuals have no index, so every manual query walks the stacks.
    return std::any_of(pavilion_items.begin(), pavilion_items.end(), [&](const Variant& stack) {
        return is_manual_of(stack, manual_id, manual_type) && stack_count(stack) > 0;
    });
}

std::int64_t ResourceManagerBase::get_manual_item_count(std::string_view manual_id, std::int64_t manual_type) const {
    std::int64_t total = 0;
    for (const auto& stack : pavilion_items) {
        if (is_manual_of(stack, manual_id, manual_type)) {
            total = saturating_add(total, std::max<std::int64_t>(stack_count(stack), 0));
        }
    }
    return total;
}

// ---------------------------------------------------------------------------
// Adding
// ---------------------------------------------------------------------------

std::string ResourceManagerBase::next_uid(std::string_view item_id, bool is_manual) {
    // The counter alone would do for a game this service wrote; the check
    // also keeps a hand-edited save's odd uids from being handed out twice.
    std::string uid;
    // The counter rises before each try and keeps its value afterwards. With the counter at 4 and
    // wh_item_x_5 already stored, item id "x" gets wh_item_x_6 and the counter stays at 6.
    do {
        ++_pavilion_uid_seed;
        uid = fmt::sprintf("wh_%s%s_%d", is_manual ? "manual_" : "item_", std::string(item_id), _pavilion_uid_seed);
    } while (pavilion_items.contains(uid));
    return uid;
}

void ResourceManagerBase::_add_item_internal(std::string_view item_id, const Variant& item_cfg, std::int64_t amount,
                                             bool is_manual, std::int64_t manual_type) {
    if (amount <= 0) return;
    // Merging compares flag, type and id, so a manual and an ordinary item with the same id stay
    // apart. On this path item_cfg is not used: the stack keeps the cfg it already has.
    for (auto& stack : pavilion_items) {
        if (stack_is_manual(stack) == is_manual && stack_manual_type(stack) == manual_type &&
            stack_id(stack) == item_id) {
            // A stored count below 0 is lifted to 0 first, so adding 3 to a count of -2 gives 3.
            stack["count"] = saturating_add(std::max<std::int64_t>(stack_count(stack), 0), amount);
            return;
        }
    }

    const std::string uid = next_uid(item_id, is_manual);
    // Works on a copy, since the manual fields may be written into it below. Anything that is not
    // a dictionary is replaced by an empty one, so those writes have a dictionary to go into.
    Variant cfg = item_cfg.is_object() ? item_cfg : make_dict();
    if (is_manual) {
        cfg["type"] = "manual";
        cfg["manual_type"] = manual_type;
    }
    pavilion_items[uid] = make_stack(uid, item_id, amount, std::move(cfg), is_manual, manual_type);
    // Only a new stack touches the index, as a merge leaves the uids unchanged. Leaving manuals
    // out keeps consume_item from taking them by item id.
    if (!is_manual) _item_id_index[std::string(item_id)].push_back(uid);
}

void ResourceManagerBase::add_item(std::string_view item_id, std::int64_t amount) {
    if (amount <= 0) return;
    // The lookup comes before any change, so an unknown id uses up no uid and raises no notice.
    const GameData::ItemRow* row = GameData::find_item(item_id);
    if (row == nullptr) {
        push_warning(fmt::format("[仓库] 道具不在图鉴中，未入库 | item_id:{}", item_id));
        return;
    }
    _add_item_internal(item_id, GameData::item_row_to_dict(*row), amount);
    notify_resource_changed();
}

void ResourceManagerBase::add_mine_guaranteed_item(std::string_view item_id, std::int64_t amount) {
    add_item(item_id, amount);
}

// Completes the catalogue configuration with name, type and grade icon, then stores the manual
// through _add_item_internal. The notice is left to the caller, which lets add_starter_manuals add
// several manuals under a single one.
bool ResourceManagerBase::add_manual_raw(std::string_view manual_id, std::int64_t manual_type, std::int64_t amount) {
    if (amount <= 0) return false;
    Variant cfg = GameData::get_manual_config(manual_id, manual_type);
    if (!cfg.is_object() || cfg.empty()) return false;

    const std::string name = ToolUtils::get_dict_string(cfg, "name");
    // A manual without a name in the catalogue goes by its id, so the stored name is not left
    // empty.
    cfg["name"] = name.empty() ? std::string(manual_id) : name;
    cfg["type"] = "manual";
    const std::int64_t grade = ToolUtils::get_dict_int(cfg, "grade");
    // The same grade has a different icon for each kind of manual; every type other than
    // MANUAL_TYPE_SKILL takes the martial one.
    const std::string_view icon = manual_type == GameData::MANUAL_TYPE_SKILL ? GameData::master_grade_icon(grade)
                                                                             : GameData::martial_grade_icon(grade);
    cfg["icon"] = std::string(icon);
    _add_item_internal(manual_id, cfg, amount, true, manual_type);
    return true;
}

void ResourceManagerBase::add_manual_item(std::string_view manual_id, std::int64_t manual_type, std::int64_t amount) {
    if (add_manual_raw(manual_id, manual_type, amount)) notify_resource_changed();
}

bool ResourceManagerBase::add_starter_manuals() {
    bool added = false;
    for (const auto& starter : STARTER_MANUALS) {
        // Makes repeated calls harmless to manuals still held. A starter that has been used up no
        // longer counts as held, so the next call adds it again.
        if (has_manual_item(starter.manual_id, starter.manual_type)) continue;
        // The call has to stand left of the ||: the other way round, the first success would
        // short-circuit it and the remaining starters would be skipped.
        added = add_manual_raw(starter.manual_id, starter.manual_type, 1) || added;
    }
    return added;
}

void ResourceManagerBase::init_starter_content_if_needed() {
    if (add_starter_manuals()) notify_resource_changed();
}

// ---------------------------------------------------------------------------
// Taking
// ---------------------------------------------------------------------------

void ResourceManagerBase::remove_stack(const std::string& item_uid) {
    auto it = pavilion_items.find(item_uid);
    if (it == pavilion_items.end()) return;
    // The index is updated before the stack is erased, because the id that leads to its entry is
    // read from the stack. Manuals have no entry to clean up.
    if (!stack_is_manual(*it)) {
        auto entry = _item_id_index.find(stack_id(*it));
        if (entry != _item_id_index.end()) {
            std::erase(entry->second, item_uid);
            // An id whose last stack is gone leaves the index too, so no empty uid lists pile up.
            if (entry->second.empty()) _item_id_index.erase(entry);
        }
    }
    pavilion_items.erase(it);
}

bool ResourceManagerBase::take_from_stack(std::string_view item_uid, std::int64_t amount) {
    auto it = pavilion_items.find(item_uid);
    if (amount <= 0 || it == pavilion_items.end()) return false;
    const std::int64_t count = stack_count(*it);
    if (count < amount) return false;
    // Taking everything removes the stack instead of storing a 0. From a stack of 5, taking 5
    // removes it, taking 3 leaves 2, and asking for 6 was already refused above.
    if (count == amount) {
        remove_stack(std::string(item_uid));
    } else {
        (*it)["count"] = count - amount;
    }
    return true;
}

// Takes `amount` pieces from the stacks in order, emptying each before the
// next; the caller has checked that they hold that many.
void ResourceManagerBase::_take_from_stacks(const std::vector<std::string>& uids, std::int64_t amount) {
    // Pieces still to be taken. With stacks of 3, 4 and 5 and an amount of 6, the first is emptied
    // and removed, the second gives 3 and keeps 1, and the third is not touched.
    std::int64_t due = amount;
    for (const auto& uid : uids) {
        // Looked up afresh in each round, since removing an emptied stack changes pavilion_items
        // and a pointer from an earlier round may no longer hold.
        const Variant* stack = find_stack(uid);
        if (stack == nullptr) continue;
        const std::int64_t take = std::min(std::max<std::int64_t>(stack_count(*stack), 0), due);
        if (take > 0 && take_from_stack(uid, take)) due -= take;
        if (due == 0) break;
    }
}

bool ResourceManagerBase::consume_item(std::string_view item_id, std::int64_t amount) {
    if (amount <= 0) return false;
    auto entry = _item_id_index.find(item_id);
    if (entry == _item_id_index.end() || entry->second.empty()) return false;
    // Check the whole amount first: a refusal must leave every stack as it was.
    if (get_item_count(item_id) < amount) return false;

    const std::vector<std::string> uids = entry->second;  // the walk removes emptied stacks
    _take_from_stacks(uids, amount);
    notify_resource_changed();
    return true;
}

bool ResourceManagerBase::remove_manual_item(std::string_view manual_id, std::int64_t manual_type,
                                             std::int64_t amount) {
    if (amount <= 0) return false;
    // The total and the uid list below use the same is_manual_of test, so the stacks gathered hold
    // the amount checked here.
    if (get_manual_item_count(manual_id, manual_type) < amount) return false;

    // The uids are gathered before anything is taken: emptied stacks are erased, which must not
    // happen while pavilion_items is being walked.
    std::vector<std::string> uids;
    for (const auto& stack : pavilion_items) {
        if (is_manual_of(stack, manual_id, manual_type)) uids.push_back(ToolUtils::get_dict_string(stack, "item_uid"));
    }
    _take_from_stacks(uids, amount);
    notify_resource_changed();
    return true;
}

// ---------------------------------------------------------------------------
// Save section
// ---------------------------------------------------------------------------

Variant ResourceManagerBase::get_save_data() const {
    Variant section = make_dict();
    section["ling_shi"] = ling_shi;
    section["ling_cao"] = ling_cao;
    section["total_income"] = Variant::array({total_income[0], total_income[1]});
    section["pavilion_items"] = pavilion_items;
    section["pavilion_uid_seed"] = _pavilion_uid_seed;
    // The warehouse keys are added only when there are no stacks and no uid was ever drawn.
    // restore_data prefers the pavilion keys when both are present.
    if (pavilion_items.empty() && _pavilion_uid_seed == 0) {
        section["warehouse_items"] = make_dict();
        section["warehouse_uid_seed"] = 0;
    }
    return section;
}

// Trusts the id over the saved flags: a stack whose id is a known skill or martial becomes a
// manual of that type. Skills are looked up first, so an id known to both would count as a skill.
// Ids known to neither are left as they are.
void ResourceManagerBase::normalise_manuals() {
    for (auto& stack : pavilion_items) {
        const std::string id = stack_id(stack);
        std::int64_t expected = 0;
        if (GameData::find_skill(id) != nullptr) {
            expected = GameData::MANUAL_TYPE_SKILL;
        } else if (GameData::find_martial(id) != nullptr) {
            expected = GameData::MANUAL_TYPE_MARTIAL;
        } else {
            continue;
        }
        if (stack_is_manual(stack) && stack_manual_type(stack) == expected) continue;
        stack["is_manual"] = true;
        stack["manual_type"] = expected;
        // A cfg already marked as a manual is kept, because it can carry the name and icon set by
        // add_manual_raw. Any other cfg gives way to the catalogue's, if there is one.
        if (stored_cfg_type(stack) != "manual") {
            Variant cfg = GameData::get_manual_config(id, expected);
            if (cfg.is_object() && !cfg.empty()) stack["cfg"] = std::move(cfg);
        }
    }
}

// Has to run after normalise_manuals, or a stack just turned into a manual would still be indexed
// as ordinary. Walking the stacks in stored order gives each uid list the order in which
// consume_item empties them.
void ResourceManagerBase::rebuild_index() {
    _item_id_index.clear();
    for (const auto& stack : pavilion_items) {
        if (!stack_is_manual(stack)) {
            _item_id_index[stack_id(stack)].push_back(ToolUtils::get_dict_string(stack, "item_uid"));
        }
    }
}

void ResourceManagerBase::restore_data(const Variant& data) {
    // A null section passes without a warning. Null or of the wrong type, loading goes on with an
    // empty dictionary, so the currencies fall back to their initial values and the starter
    // manuals are added.
    if (!data.is_object() && !data.is_null()) {
        push_warning(fmt::format("[读档] 资源存档类型不匹配 | 期望:Dictionary 实际:{}", ToolUtils::_get_type_name(data)));
    }
    const Variant& section = data.is_object() ? data : ToolUtils::empty_dict();

    // Currencies: a balance below zero would let every later check misjudge.
    auto read_currency = [&](std::string_view key, std::int64_t fallback) {
        const std::int64_t value = ToolUtils::get_dict_int(section, key, fallback);
        if (value >= 0) return value;
        push_warning(fmt::format("[读档] 货币数值为负，已修正为 0 | key:{} 值:{}", key, value));
        // The type is spelled out because a lambda with a deduced result needs the same type from
        // both returns.
        return std::int64_t{0};
    };
    ling_shi = read_currency("ling_shi", INITIAL_LING_SHI);
    ling_cao = read_currency("ling_cao", INITIAL_LING_CAO);
    total_income = {0, 0};
    const Variant& income = ToolUtils::get_dict_array(section, "total_income");
    // A list shorter than two leaves both sums at 0; entries after the second are ignored.
    if (income.size() >= 2) total_income = {ToolUtils::as_int(income[0]), ToolUtils::as_int(income[1])};

    // The presence of the key decides, not its content: an empty pavilion_items is still the one
    // used, and warehouse_items is read only when that key is absent.
    const bool current_keys = section.contains("pavilion_items");
    const Variant& items = ToolUtils::get_dict_dict(section, current_keys ? "pavilion_items" : "warehouse_items");

    pavilion_items = Variant::object();
    _item_id_index.clear();
    for (const auto& [key, entry] : items.items()) {
        if (!entry.is_object()) {
            push_warning(fmt::format("[读档] 道具条目不是字典，已跳过 | key:{}", key));
            continue;
        }
        const std::string item_id = ToolUtils::get_dict_string(entry, "item_id");
        const std::int64_t count = ToolUtils::get_dict_int(entry, "count");
        // Stands before the id check, so an entry with neither count nor id is dropped without a
        // warning.
        if (count <= 0) continue;  // an emptied stack is simply gone
        if (item_id.empty()) {
            push_warning(fmt::format("[读档] 道具条目缺少道具ID，已跳过 | key:{}", key));
            continue;
        }
        // An entry without a uid of its own takes its key. The duplicate test below uses the final
        // uid, since that becomes the new key; of two entries with the same uid the first is kept.
        std::string uid = ToolUtils::get_dict_string(entry, "item_uid", key);
        if (uid.empty()) uid = key;
        if (pavilion_items.contains(uid)) {
            push_warning(fmt::format("[读档] 道具UID重复，已跳过 | uid:{}", uid));
            continue;
        }
        Variant stack = make_stack(uid, item_id, count, ToolUtils::get_dict_dict(entry, "cfg"),
                                   ToolUtils::get_dict_bool(entry, "is_manual"),
                                   ToolUtils::get_dict_int(entry, "manual_type"));
        // The catalogue's fields win, so a change of the catalogue reaches
        // the stacks held; what it does not carry (a manual's type, icon and
        // manual type) stays as it was saved.
        const Variant live = live_config(stack);
        Variant& cfg = stack["cfg"];
        // Fields are laid over the saved cfg one by one. A saved {name, sell_price 5} under a
        // catalogue {sell_price 8} ends as {name, sell_price 8}. Without a catalogue entry, live
        // is a copy of the saved cfg and nothing changes.
        for (const auto& [field, value] : live.items()) cfg[field] = value;
        ToolUtils::restore_whole_numbers(cfg, {"manual_type"});
        // The move comes last because cfg is a reference into stack.
        pavilion_items[uid] = std::move(stack);
    }

    // The counter picks its key separately from the stacks, so a section may supply one under the
    // pavilion name and the other under the warehouse name.
    const bool seed_current = section.contains("pavilion_uid_seed");
    std::int64_t seed = ToolUtils::get_dict_int(section, seed_current ? "pavilion_uid_seed" : "warehouse_uid_seed");
    if (seed < 0 || seed > kMaxUidSeed) {
        push_warning(fmt::format("[读档] 道具UID计数越界，已修正 | 值:{}", seed));
        seed = ToolUtils::clamp_int(seed, 0, kMaxUidSeed);
    }
    // Never below a counter already spent on a stored stack.
    for (const auto& stack : pavilion_items) {
        if (auto used = uid_suffix(ToolUtils::get_dict_string(stack, "item_uid"))) {
            // With a saved counter of 3 and a stack ending in _7 the counter becomes 7, and the
            // next uid tries 8. The inner min keeps a huge suffix from pushing the counter past
            // the limit.
            seed = std::max(seed, std::min(*used, kMaxUidSeed));
        }
    }
    _pavilion_uid_seed = seed;

    // The order of these last steps matters. The starters draw uids, so the counter must be set
    // first. They are added whenever no stack was loaded, be it a new game, a save with an empty
    // warehouse or one whose entries were all skipped.
    if (pavilion_items.empty()) add_starter_manuals();
    normalise_manuals();
    rebuild_index();
    // The single notice of the whole load: add_starter_manuals raises none, and listeners see
    // currencies, stacks and index in their final state.
    notify_resource_changed();
}
