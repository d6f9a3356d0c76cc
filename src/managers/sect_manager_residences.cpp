/*
 * Keeps the sect's residences: building, upgrading, renaming, removing, pricing and describing
 * them, and carrying them through the save. All of it works on one shared array, residence_list,
 * whose records are dictionaries found by their `uid`; the type string decides which other keys a
 * record has. Player operations first check everything that can refuse, then pay, change the
 * record and emit sect_data_changed last. Indices and pointers into the array hold only until it
 * grows, shrinks or is replaced. Loading builds a corrected list aside, swaps it in, hands out
 * missing uids and finally clears places held twice by one disciple.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_buildings.h"
#include "data/palette.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "managers/sect_manager.h"
#include "services.h"

using ToolUtils::get_dict_int;
using ToolUtils::get_dict_string;

namespace {

// These texts are stored in the saved records and compared as they are, so changing one would
// orphan the residences already saved under it.
constexpr std::string_view kBareHouse = "bare_house";
constexpr std::string_view kOuterDorm = "outer_dorm";
constexpr std::string_view kInnerYard = "inner_yard";
constexpr std::string_view kCave = "cave";

// The cost keys: spirit stones, then the warehouse items in the order they are
// paid and shown.
constexpr std::string_view kStone = "stone";
// `key` names the amount in a cost dictionary and, apart from the stones, also the warehouse item
// that is counted and consumed.
struct CostPart {
    std::string_view key;
    std::string_view text;  // "%d" is the amount
};
// Showing, checking and paying a cost all walk this table. An item that a cost names but this
// table lacks would be neither shown, demanded nor taken, so a new cost item needs a row here too.
inline constexpr std::array<CostPart, 5> kCostParts{{
    {"stone", "灵石 %d"},
    {"vein_low", "低阶灵脉 %d"},
    {"vein_mid", "中阶灵脉 %d"},
    {"vein_high", "高阶灵脉 %d"},
    {"spirit_marrow_primal", "混元灵髓 %d"},
}};

constexpr std::int64_t kCaveUpgradeStonePerLevel = 5000;
// Far above any level a cave reaches; keeps a caller's nonsense level from
// overflowing the price.
constexpr std::int64_t kLevelSanityLimit = 1'000'000;

bool is_known_type(std::string_view type) {
    const auto& types = GameData::RESIDENCE_TYPES;
    return std::find(types.begin(), types.end(), type) != types.end();
}

std::string type_of(const Variant& res) { return get_dict_string(res, "type", ""); }

std::int64_t level_of(const Variant& res) { return get_dict_int(res, "level", 1); }

// A missing max level counts as the cave's top.
std::int64_t max_level_of(const Variant& res) { return get_dict_int(res, "max_level", GameData::RESIDENCE_MAX_LEVEL); }

// The clamp comes before the cast because a saved level is 64 bits wide; a level of 5,000,000,000
// becomes 1,000,000 instead of wrapping to some unrelated int.
int as_int_bounded(std::int64_t v) {
    return static_cast<int>(ToolUtils::clamp_int(v, -kLevelSanityLimit, kLevelSanityLimit));
}

// A disciple id as the holder fields write it: decimal digits, nothing else.
bool is_holder_text(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Gives nothing for an empty text, for anything but digits, and for a number too large for 64
// bits. The digit test comes first because from_chars alone would accept a minus sign. "42" gives
// 42.
std::optional<std::int64_t> parse_holder(std::string_view text) {
    if (!is_holder_text(text)) return std::nullopt;
    std::int64_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

bool is_trim_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_trim_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_trim_space(s.back())) s.remove_suffix(1);
    return s;
}

// The code points of a UTF-8 text; a byte that starts no valid sequence
// becomes U+FFFD on its own, so it counts as one character and fails the
// character test.
std::vector<char32_t> decode_utf8(std::string_view s) {
    // Worked example: the bytes E4 BA 91 start with a three-byte lead, so cp begins as 4; adding
    // 0x3A gives 0x13A, and adding 0x11 gives 0x4E91, the character 云.
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            len = 1;
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4;
            cp = b0 & 0x07;
        }
        // len is still 0 for a stray continuation byte or a lead of 0xF8 and above. The length
        // test also stops a sequence cut off at the end of the text from being read past its end.
        bool valid = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; valid && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Only one byte is skipped, not the whole announced length, so a good character right
        // after a broken lead byte is still decoded.
        if (!valid) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Accepts the basic block of Chinese characters and the ASCII digits. Letters, punctuation and
// inner spaces fail, and so does the U+FFFD that decode_utf8 puts in place of a broken byte.
bool is_cave_name_char(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= U'0' && c <= U'9'); }

Variant ok_result() {
    Variant r = make_dict();
    r["ok"] = true;
    r["reason"] = "";
    return r;
}

Variant fail_result(std::string reason) {
    Variant r = make_dict();
    r["ok"] = false;
    r["reason"] = std::move(reason);
    return r;
}

// `stone` is present even when it is 0, while an item key exists only if an item was named;
// can_afford and pay skip items whose key is absent.
Variant cost(std::int64_t stone, std::string_view item = {}, std::int64_t amount = 0) {
    Variant c = make_dict();
    c[kStone] = stone;
    if (!item.empty()) c[item] = amount;
    return c;
}

// A cost amount; a negative one (never made here) counts as nothing, so that
// paying it can never hand anything out.
std::int64_t cost_amount(const Variant& cost_dict, std::string_view key) {
    return std::max<std::int64_t>(0, get_dict_int(cost_dict, key, 0));
}

}  // namespace

// The starting residences are in place before the monthly notice is connected and before listeners
// are told, so neither meets an empty list.
void SectManagerBase::start() {
    reset_residences();
    _connect_month();
    sect_data_changed.emit();
}

// ---------------------------------------------------------------------------
// Records and uids
// ---------------------------------------------------------------------------

bool SectManagerBase::uid_in_use(std::string_view uid) const { return find_residence_index(uid) >= 0; }

std::string SectManagerBase::next_residence_uid() {
    const std::int64_t now = _services.wall_clock.now_unix();
    // The counter alone keeps uids of one run apart; a loaded game may still
    // hold one made with the same second and counter, so step past it.
    std::string uid;
    // The clock is read once, so only the counter tells the candidates apart. It rises before each
    // attempt, which ends the loop once a number is free.
    do {
        ++_uid_seed;
        uid = fmt::sprintf("res_%d_%d", now, _uid_seed);
    } while (uid_in_use(uid));
    return uid;
}

std::int64_t SectManagerBase::find_residence_index(std::string_view uid) const {
    // No record answers to the empty uid: it is what a disciple without a
    // residence names.
    if (uid.empty() || !residence_list.is_array()) return -1;
    // Returns the first match. The type test must precede get_ref, which needs the value to be a
    // string; a record with a missing or odd uid is passed over.
    for (std::size_t i = 0; i < residence_list.size(); ++i) {
        const Variant& rec = residence_list[i];
        if (!rec.is_object()) continue;
        auto it = rec.find("uid");
        if (it != rec.end() && it->is_string() && it->get_ref<const std::string&>() == uid) {
            return static_cast<std::int64_t>(i);
        }
    }
    return -1;
}

// Builds a record but does not add it to the list; the caller does that. The empty holder fields
// mean "free" and are what the assignment of residences looks for. Dorms and the bare house have
// no holder field.
Variant SectManagerBase::make_residence(std::string_view res_type) {
    Variant rec = make_dict();
    rec["uid"] = next_residence_uid();
    rec["type"] = res_type;
    rec["level"] = 1;
    // Only caves have levels. The others are made at level 1 of 1, so a plain "level has reached
    // max" test already treats them as finished.
    rec["max_level"] = res_type == kCave ? GameData::RESIDENCE_MAX_LEVEL : 1;
    if (res_type == kCave) {
        rec["custom_name"] = "";
        rec["master_uid"] = "";
        rec["follow_list"] = make_array();
    } else if (res_type == kInnerYard) {
        rec["owner_uid"] = "";
    }
    return rec;
}

void SectManagerBase::reset_residences() {
    residence_list = make_array();
    // A new sect starts with one bare house, two outer dorms, one inner yard and one cave, each
    // under a fresh uid.
    for (std::string_view type : {kBareHouse, kOuterDorm, kOuterDorm, kInnerYard, kCave}) {
        residence_list.push_back(make_residence(type));
    }
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

Variant SectManagerBase::get_all_residences() const {
    // Returned by value, so changes made to the result do not reach the sect. To change a record
    // in place, use get_residence_live_by_uid.
    return residence_list.is_array() ? residence_list : make_array();
}

// The pointer leads straight into residence_list: writes through it change the sect at once, and
// it must not be kept across a build, a removal, a reset or a load.
Variant* SectManagerBase::get_residence_live_by_uid(std::string_view uid) {
    const std::int64_t i = find_residence_index(uid);
    return i < 0 ? nullptr : &residence_list[static_cast<std::size_t>(i)];
}

const Variant* SectManagerBase::get_residence_live_by_uid(std::string_view uid) const {
    const std::int64_t i = find_residence_index(uid);
    return i < 0 ? nullptr : &residence_list[static_cast<std::size_t>(i)];
}

// Finds the disciple's record without a search in the usual case by trying the place noted on him
// last time. The place is only a hint: after a removal the later records move down by one, so the
// uid there has to match before the record is trusted.
const Variant* SectManagerBase::residence_of(const DiscipleData& d) const {
    if (d.residence_uid.empty() || !residence_list.is_array()) return nullptr;
    if (const Variant* rec = GameData::at_or_null(residence_list, d.residence_hint); rec != nullptr && rec->is_object()) {
        // The uid is the first key of a record this service makes.
        auto it = rec->find("uid");
        if (it != rec->end() && it->is_string() && it->get_ref<const std::string&>() == d.residence_uid) return rec;
    }
    const std::int64_t i = find_residence_index(d.residence_uid);
    // A failed search notes -1, which is no place in the list, so the next call searches again.
    d.note_residence_place(i);
    return i < 0 ? nullptr : &residence_list[static_cast<std::size_t>(i)];
}

std::string SectManagerBase::get_residence_display_name(const Variant& res_data) const {
    const std::string type = type_of(res_data);
    if (type == kBareHouse) return "百工通舍";
    if (type == kOuterDorm) return "青衫寮舍";
    if (type == kInnerYard) return "静修独院";
    if (type == kCave) {
        const std::int64_t level = level_of(res_data);
        const std::string custom = get_dict_string(res_data, "custom_name", "");
        // The level is appended to a custom name as well: a cave named 青云 at level 3 shows as "青云
        // Lv.3".
        if (!custom.empty()) return fmt::sprintf("%s Lv.%d", custom, level);
        return fmt::sprintf("洞天洞府 Lv.%d", level);
    }
    // Reachable because a loaded record keeps whatever type text it was saved with.
    return "未知居所";
}

// Counts places per building, whether they are taken or not and whatever the level;
// get_vacant_slots subtracts the holders. The starting set, for example, gives `outer` twice
// OUTER_DORM_CAPACITY_BASE. Records of an unknown type add nothing.
Variant SectManagerBase::get_all_residence_capacity() const {
    std::int64_t bare = 0;
    std::int64_t outer = 0;
    std::int64_t inner = 0;
    std::int64_t cave = 0;
    if (residence_list.is_array()) {
        for (const Variant& rec : residence_list) {
            const std::string type = type_of(rec);
            if (type == kBareHouse) bare += GameData::BARE_HOUSE_CAPACITY_BASE;
            else if (type == kOuterDorm) outer += GameData::OUTER_DORM_CAPACITY_BASE;
            else if (type == kInnerYard) inner += GameData::INNER_YARD_COUNT_PER_BUILD;
            else if (type == kCave) cave += GameData::CAVE_MASTER_PER_BUILD;
        }
    }
    Variant out = make_dict();
    out["bare"] = bare;
    out["outer"] = outer;
    out["inner"] = inner;
    out["cave"] = cave;
    return out;
}

// Only the cave's rate depends on its level; the other kinds have a fixed rate, and an unknown
// type gets 1.0.
double SectManagerBase::get_residence_spirit_rate(const Variant& res_data) const {
    const std::string type = type_of(res_data);
    if (type == kBareHouse) return GameData::BARE_HOUSE_SPIRIT_RATE;
    if (type == kOuterDorm) return GameData::OUTER_DORM_SPIRIT_RATE;
    if (type == kInnerYard) return GameData::INNER_YARD_SPIRIT_RATE;
    if (type == kCave) return GameData::cave_master_spirit_rate(as_int_bounded(level_of(res_data)));
    return 1.0;
}

int SectManagerBase::get_cave_follow_capacity(const Variant& cave_data) const {
    return GameData::cave_follower_count(as_int_bounded(level_of(cave_data)),
                                         as_int_bounded(max_level_of(cave_data)));
}

// Gives one shape for every kind of residence: a yard's owner is reported under the `master_` keys
// too. Dorms and the bare house keep no holder, so they come out empty and unoccupied.
Variant SectManagerBase::get_residence_occupants(const Variant& res_data) const {
    const std::string type = type_of(res_data);
    std::string holder;
    std::int64_t follow_count = 0;
    std::int64_t follow_cap = 0;
    if (type == kCave) {
        holder = get_dict_string(res_data, "master_uid", "");
        follow_count = static_cast<std::int64_t>(ToolUtils::get_dict_array(res_data, "follow_list").size());
        follow_cap = get_cave_follow_capacity(res_data);
    } else if (type == kInnerYard) {
        holder = get_dict_string(res_data, "owner_uid", "");
    }
    std::string name;
    if (!holder.empty()) {
        // A holder who has left the roster still holds the place.
        name = fmt::sprintf("弟子%s", holder);
        // The name is replaced only if the text parses and the roster still knows the id;
        // otherwise holder "42" stays shown as "弟子42".
        if (const auto id = parse_holder(holder)) {
            if (auto* roster = _services.DiscipleManager.get()) {
                if (const auto d = roster->get_disciple(*id)) name = d->name;
            }
        }
    }
    Variant out = make_dict();
    out["master_uid"] = holder;
    out["master_name"] = name;
    out["follow_count"] = follow_count;
    out["follow_cap"] = follow_cap;
    // Goes by the master or owner alone; followers are reported only through `follow_count`.
    out["occupied"] = !holder.empty();
    return out;
}

// ---------------------------------------------------------------------------
// Costs
// ---------------------------------------------------------------------------

Variant SectManagerBase::get_build_cost_info(std::string_view res_type) const {
    if (res_type == kOuterDorm) return cost(500, "vein_low", 1);
    if (res_type == kInnerYard) return cost(2000, "vein_mid", 1);
    if (res_type == kCave) return cost(8000, "vein_high", 1);
    // The bare house is free, but an unknown type lands here as well, so build_residence has to
    // reject unknown types before asking for a price.
    return cost(0);
}

Variant SectManagerBase::get_upgrade_cost_info(const Variant& res_data) const {
    if (type_of(res_data) != kCave) return cost(0);
    // The price follows the level the cave has now: going from 3 to 4 costs 3 * 5000 = 15000
    // stones and one spirit_marrow_primal. A damaged level below 1 is priced as level 1.
    const std::int64_t level = ToolUtils::clamp_int(level_of(res_data), 1, kLevelSanityLimit);
    return cost(kCaveUpgradeStonePerLevel * level, "spirit_marrow_primal", 1);
}

namespace {

std::string cost_text(const Variant& cost_dict) {
    std::string out;
    for (const CostPart& part : kCostParts) {
        const std::int64_t amount = cost_amount(cost_dict, part.key);
        // Parts that cost nothing are left out, and a cost with no parts at all reads "无消耗". An
        // outer dorm gives "灵石 500 / 低阶灵脉 1".
        if (amount <= 0) continue;
        if (!out.empty()) out += " / ";
        out += fmt::sprintf(std::string(part.text), amount);
    }
    return out.empty() ? std::string("无消耗") : out;
}

}  // namespace

std::string SectManagerBase::get_build_cost_text(std::string_view res_type) const {
    return cost_text(get_build_cost_info(res_type));
}

std::string SectManagerBase::get_upgrade_cost_text(const Variant& res_data) const {
    if (type_of(res_data) == kBareHouse) return "无需升级";
    // Dorms and yards from make_residence are level 1 of 1 and so stop here, before a price is
    // asked for.
    if (level_of(res_data) >= max_level_of(res_data)) return "已达最高等级";
    return cost_text(get_upgrade_cost_info(res_data));
}

Variant SectManagerBase::get_resource_status() const {
    Variant out = make_dict();
    auto* res = _services.ResourceManager.get();
    // Uses the same keys as a cost dictionary, so price and holdings can be compared key by key.
    // Without the resource service every amount is 0.
    for (const CostPart& part : kCostParts) {
        std::int64_t held = 0;
        if (res != nullptr) held = part.key == kStone ? res->get_ling_shi() : res->get_item_count(part.key);
        out[part.key] = held;
    }
    return out;
}

bool SectManagerBase::can_afford(const Variant& cost_dict) const {
    // Without the resource service nothing is held: only a free cost passes.
    auto* res = _services.ResourceManager.get();
    const std::int64_t stones = res != nullptr ? res->get_ling_shi() : 0;
    // Stones are checked apart from the loop because they come from their own getter and not from
    // the warehouse; the loop skips them for that reason.
    if (stones < cost_amount(cost_dict, kStone)) return false;
    for (const CostPart& part : kCostParts) {
        if (part.key == kStone || !cost_dict.is_object() || !cost_dict.contains(part.key)) continue;
        const std::int64_t held = res != nullptr ? res->get_item_count(part.key) : 0;
        // All parts must be covered, and nothing is taken here, so a cost that is only partly
        // covered leaves the resources as they were.
        if (held < cost_amount(cost_dict, part.key)) return false;
    }
    return true;
}

// Takes the stones and then each listed item without checking the holdings itself, so can_afford
// must have passed for the same dictionary just before. build_residence and upgrade_residence both
// do this.
void SectManagerBase::pay(const Variant& cost_dict) {
    auto* res = _services.ResourceManager.get();
    if (res == nullptr) return;
    res->spend_ling_shi(cost_amount(cost_dict, kStone));
    for (const CostPart& part : kCostParts) {
        if (part.key == kStone || !cost_dict.contains(part.key)) continue;
        res->consume_item(part.key, cost_amount(cost_dict, part.key));
    }
}

void SectManagerBase::log_line(const std::string& text, const Color& color) {
    auto* log = _services.LogManager.get();
    if (log == nullptr) return;
    const auto* clock = _services.GameTimeManager.get();
    // Without a clock the line is filed under month 0; without a log it is dropped, and the
    // operation that reported it still goes through.
    log->add_log(clock != nullptr ? clock->total_months : 0, text, color, "system");
}

// ---------------------------------------------------------------------------
// Player operations
// ---------------------------------------------------------------------------

Variant SectManagerBase::build_residence(std::string_view res_type) {
    // Must stay first: an unknown type has a price of 0 and would otherwise be built for free.
    if (!is_known_type(res_type)) return fail_result("未知居所类型");
    const Variant price = get_build_cost_info(res_type);
    if (!can_afford(price)) return fail_result("建造资源不足");
    pay(price);
    if (!residence_list.is_array()) residence_list = make_array();
    residence_list.push_back(make_residence(res_type));
    Variant result = ok_result();
    // A copy of the new record, with the uid the caller needs for later operations on it.
    result["data"] = residence_list.back();
    sect_data_changed.emit();
    return result;
}

Variant SectManagerBase::upgrade_residence(std::string_view uid) {
    const std::int64_t index = find_residence_index(uid);
    if (index < 0) return fail_result("未找到指定居所");
    // The position is kept rather than a reference, and the record is looked up again after pay,
    // so no reference into the list is held across the calls to the resource service.
    const auto at = static_cast<std::size_t>(index);
    if (type_of(residence_list[at]) != kCave) return fail_result("该居所无等级机制，无需升级");
    const std::int64_t level = level_of(residence_list[at]);
    if (level >= max_level_of(residence_list[at])) return fail_result("该居所已达最高等级");
    const Variant price = get_upgrade_cost_info(residence_list[at]);
    if (!can_afford(price)) return fail_result("升级资源不足");
    pay(price);
    Variant& rec = residence_list[at];
    // Clamped in the same way as the price, so both start from the same level: a damaged -2 pays
    // 5000 and becomes 2.
    rec["level"] = ToolUtils::clamp_int(level, 1, kLevelSanityLimit) + 1;
    log_line(fmt::sprintf("%s升级成功", get_residence_display_name(rec)), UiStyleManager::COLOR_LOG_SUCCESS);
    sect_data_changed.emit();
    return ok_result();
}

Variant SectManagerBase::remove_residence(std::string_view uid) {
    const std::int64_t index = find_residence_index(uid);
    if (index < 0) return fail_result("未找到指定居所");
    const auto at = static_cast<std::size_t>(index);
    const Variant& rec = residence_list[at];
    const std::string type = type_of(rec);
    if (type == kBareHouse) return fail_result("百工通舍不可拆除");
    // A cave counts as lived in if it has a master or any follower; either one alone blocks the
    // removal.
    if (type == kCave && (!get_dict_string(rec, "master_uid", "").empty() ||
                          !ToolUtils::get_dict_array(rec, "follow_list").empty())) {
        return fail_result("洞府内尚有弟子，需先迁出后再拆除");
    }
    // The name has to be taken before the erase, since `rec` refers into the list and no longer
    // denotes this record afterwards.
    const std::string name = get_residence_display_name(rec);
    residence_list.erase(at);
    log_line(fmt::sprintf("拆除居所：%s", name), UiStyleManager::C_SCENE_LOG_WARN);
    sect_data_changed.emit();
    return ok_result();
}

Variant SectManagerBase::rename_cave(std::string_view cave_uid, std::string_view new_name) {
    const std::string_view name = trim(new_name);
    // Length is measured in characters, not bytes: 青云洞 counts as 3 although it takes 9 bytes in
    // UTF-8. The name is judged before the cave is looked up, so a bad name is reported even for
    // an unknown uid.
    const std::vector<char32_t> chars = decode_utf8(name);
    const auto length = static_cast<std::int64_t>(chars.size());
    if (length < GameData::CAVE_NAME_MIN_LEN) {
        return fail_result(fmt::sprintf("名称至少需 %d 个字", GameData::CAVE_NAME_MIN_LEN));
    }
    if (length > GameData::CAVE_NAME_MAX_LEN) {
        return fail_result(fmt::sprintf("名称最多 %d 个字", GameData::CAVE_NAME_MAX_LEN));
    }
    if (!std::all_of(chars.begin(), chars.end(), is_cave_name_char)) {
        return fail_result("名称仅允许中文和数字，不可含特殊符号");
    }
    const std::int64_t index = find_residence_index(cave_uid);
    if (index < 0) return fail_result("未找到指定洞府");
    Variant& rec = residence_list[static_cast<std::size_t>(index)];
    if (type_of(rec) != kCave) return fail_result("仅洞天洞府支持改名");
    // The trimmed text is stored in its original bytes; the decoded characters served only for the
    // checks.
    rec["custom_name"] = std::string(name);
    log_line(fmt::sprintf("将洞府更名为【%s】", std::string(name)), UiStyleManager::C_SEM_STATUS_SUCCESS);
    sect_data_changed.emit();
    return ok_result();
}

Variant SectManagerBase::reset_cave_name(std::string_view cave_uid) {
    const std::int64_t index = find_residence_index(cave_uid);
    if (index < 0) return fail_result("未找到指定洞府");
    Variant& rec = residence_list[static_cast<std::size_t>(index)];
    if (type_of(rec) != kCave) return fail_result("仅洞天洞府支持改名操作");
    // An empty custom name is what makes get_residence_display_name fall back to the default one.
    // Resetting a cave that never had a name also succeeds.
    rec["custom_name"] = "";
    log_line("已恢复洞府系统默认名称", UiStyleManager::C_BASE_GRAY_HINT);
    sect_data_changed.emit();
    return ok_result();
}

// ---------------------------------------------------------------------------
// Residences in the save
// ---------------------------------------------------------------------------

Variant SectManagerBase::get_residences_save_data() const {
    Variant out = make_array();
    if (!residence_list.is_array()) return out;
    for (const Variant& rec : residence_list) {
        Variant copy = rec;
        // Caves are written with their three cave keys even if the live record lacks one. This is
        // done on the copy, so saving does not alter the live list.
        if (copy.is_object() && type_of(copy) == kCave) {
            if (!copy.contains("custom_name")) copy["custom_name"] = "";
            if (!copy.contains("master_uid")) copy["master_uid"] = "";
            if (!copy.contains("follow_list")) copy["follow_list"] = make_array();
        }
        out.push_back(std::move(copy));
    }
    return out;
}

namespace {

// A holder field of a loaded record: a disciple id as decimal text, or "".
std::string loaded_holder(const Variant& entry, std::string_view key, std::size_t index) {
    const std::string text = get_dict_string(entry, key, "");
    // An empty text means the place is free and passes without a warning. Anything else that is
    // not all digits is cleared, which frees the place.
    if (text.empty() || is_holder_text(text)) return text;
    push_warning(fmt::sprintf("[读档] 居所第%d项的 %s 不是弟子编号，已清空: %s", static_cast<std::int64_t>(index),
                              std::string(key), text));
    return {};
}

}  // namespace

void SectManagerBase::load_residences(const Variant& sect_section) {
    // Only a missing list brings the starting residences. A list that is present but empty is
    // taken at its word and leaves the sect with none.
    if (!sect_section.is_object() || !sect_section.contains("residence_list")) {
        reset_residences();
        return;
    }
    // A value that is not a list warns (typed reader) and loads no residence.
    const Variant& saved = ToolUtils::get_dict_array(sect_section, "residence_list");

    Variant loaded = make_array();
    std::set<std::string, std::less<>> taken;
    // New uids are handed out only after the whole list is in place. next_residence_uid checks
    // against residence_list, which at this point still holds the old records, so a uid made now
    // could clash with a saved one.
    std::vector<std::size_t> needs_uid;  // positions in `loaded`
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const Variant& entry = saved[i];
        if (!entry.is_object()) {
            push_warning(fmt::sprintf("[读档] 居所第%d项不是字典，已跳过", static_cast<std::int64_t>(i)));
            continue;
        }
        Variant rec = make_dict();
        const std::string uid = get_dict_string(entry, "uid", "");
        // The first record with a uid keeps it; a later one with the same uid gets a new one, so
        // that a lookup by uid can reach both.
        if (uid.empty() || taken.contains(uid)) {
            if (!uid.empty()) push_warning(fmt::sprintf("[读档] 居所编号重复，已换发新编号: %s", uid));
            // This is the record's place in `loaded`, not in `saved`, and the two differ once an
            // entry was skipped: in a list of A, a number and A again, the second A is entry 2 but
            // lands at position 1.
            needs_uid.push_back(loaded.size());
            rec["uid"] = "";
        } else {
            taken.insert(uid);
            rec["uid"] = uid;
        }
        const std::string type = get_dict_string(entry, "type", std::string(kOuterDorm));
        rec["type"] = type;
        // The maximum is corrected first because the level is then clamped against it. A saved 3
        // of 0 becomes a maximum of 1 and then a level of 1, with one warning for both.
        const std::int64_t max_level =
            ToolUtils::clamp_int(max_level_of(entry), 1, GameData::RESIDENCE_MAX_LEVEL);
        const std::int64_t raw_level = level_of(entry);
        const std::int64_t level = ToolUtils::clamp_int(raw_level, 1, max_level);
        if (level != raw_level || max_level != max_level_of(entry)) {
            push_warning(fmt::sprintf("[读档] 居所第%d项的等级超出范围，已修正为 %d/%d", static_cast<std::int64_t>(i),
                                      level, max_level));
        }
        rec["level"] = level;
        rec["max_level"] = max_level;
        if (type == kCave) {
            rec["custom_name"] = get_dict_string(entry, "custom_name", "");
            rec["master_uid"] = loaded_holder(entry, "master_uid", i);
            Variant followers = make_array();
            for (const Variant& f : ToolUtils::get_dict_array(entry, "follow_list")) {
                if (const auto id = ToolUtils::to_int(f)) {
                    // Followers are kept as integers, unlike the master and owner fields, which
                    // hold the id as text.
                    followers.push_back(*id);
                } else {
                    push_warning(fmt::sprintf("[读档] 居所第%d项的随从编号无效，已跳过", static_cast<std::int64_t>(i)));
                }
            }
            rec["follow_list"] = std::move(followers);
        } else if (type == kInnerYard) {
            rec["owner_uid"] = loaded_holder(entry, "owner_uid", i);
        }
        // Whatever else the record carried comes along untouched.
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            // Runs after the checked fields are set and adds only missing keys, so a corrected
            // level or a cleared holder is not overwritten by its raw saved value.
            if (!rec.contains(it.key())) rec[it.key()] = it.value();
        }
        loaded.push_back(std::move(rec));
    }
    residence_list = std::move(loaded);
    for (std::size_t at : needs_uid) residence_list[at]["uid"] = next_residence_uid();
    // Comes after the new uids are given, since its warnings name residences by uid.
    _keep_one_residence_each();
}

// Walks the residences in list order and lets each living disciple keep the first place found, as
// master, owner or follower. A disciple 12 who is master in the first cave and a follower in the
// third is dropped from the third. The roster must already hold its disciples when this runs: one
// it does not know counts as gone, and his places stay.
void SectManagerBase::_keep_one_residence_each() {
    // Only a disciple of the roster who lives can be housed twice by mistake;
    // a place held by one who died or left stays held as it was saved.
    const auto* roster = _services.DiscipleManager.get();
    if (!roster) return;
    std::set<std::int64_t> housed;
    // True when the holder may keep this place (the first one he has).
    auto keeps = [&](std::int64_t id, const std::string& uid) {
        const auto d = roster->get_disciple(id);
        if (!d || d->is_dead) return true;
        // The test also records the disciple, so it may be asked only once per place; asking twice
        // about the same place would refuse it.
        if (housed.insert(id).second) return true;
        push_warning(fmt::sprintf("[读档] 弟子同时住在多处居所，只保留第一处 | 弟子id:%d 解除:%s", id, uid));
        return false;
    };
    for (Variant& rec : residence_list) {
        const std::string uid = get_dict_string(rec, "uid", "");
        for (const char* key : {"master_uid", "owner_uid"}) {
            auto it = rec.find(key);
            if (it == rec.end() || !it->is_string()) continue;
            // A holder text that does not parse is left alone. Clearing the field frees the place
            // but leaves the record, and any followers in it, as they are.
            if (const auto id = parse_holder(it->get_ref<const std::string&>()); id && !keeps(*id, uid)) *it = "";
        }
        auto followers = rec.find("follow_list");
        if (followers == rec.end() || !followers->is_array()) continue;
        // The kept followers go into a new array that then replaces the old one, so nothing is
        // erased from the list while it is being walked. Their order is preserved.
        Variant kept = make_array();
        for (const Variant& f : *followers) {
            const auto id = ToolUtils::to_int(f);
            // An entry that is not a readable id cannot be matched to anyone, so it stays.
            if (!id || keeps(*id, uid)) kept.push_back(f);
        }
        *followers = std::move(kept);
    }
}
