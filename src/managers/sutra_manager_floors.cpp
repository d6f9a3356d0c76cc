// The pavilion's floors: shelving books from the warehouse, returning them,
// who may reach which floor, and the small helpers the rest of the service
// shares.

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "data/game_data_skills.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "managers/sutra_manager.h"
#include "services.h"

namespace {

// The reasons and log lines of one tower.
struct TowerTexts {
    std::string_view missing;      // not in the catalogue
    std::string_view no_copy;      // no manual in the warehouse
    std::string_view not_shelved;  // returning a book that stands nowhere
    std::string_view shelved_line;
    std::string_view returned_line;
};

// The entries are positional, so their order has to follow the struct's fields; two swapped
// strings would still compile. shelved_line takes two %s values, the book's name and then the
// floor label, while returned_line takes the name alone.
constexpr TowerTexts kMasterTexts{
    "功法不存在",
    "藏宝阁中没有此心法书",
    "此心法不在藏经阁楼层中",
    "【藏经阁】将心法【%s】安置于%s",
    "【藏经阁】将心法【%s】送回藏宝阁",
};
constexpr TowerTexts kMartialTexts{
    "武技不存在",
    "藏宝阁中没有此武技书",
    "此武技不在藏经阁楼层中",
    "【藏经阁】将武技【%s】安置于%s",
    "【藏经阁】将武技【%s】送回藏宝阁",
};

// Tests the full 64-bit number before _assign narrows it to int. A value such as 4294967297 is
// refused here instead of wrapping round to floor 1.
bool is_floor(std::int64_t floor) { return floor >= 1 && floor <= SutraManagerBase::FLOOR_COUNT; }

}  // namespace

// ---- Shared helpers -----------------------------------------------------------

SutraManagerBase::FloorMap SutraManagerBase::empty_floors() {
    FloorMap floors;
    // The bare subscript does the work: operator[] inserts an empty list for a missing key, so
    // each floor from 1 to FLOOR_COUNT has an entry even with no books on it.
    for (int floor = 1; floor <= FLOOR_COUNT; ++floor) floors[floor];
    return floors;
}

// Success has the same two keys as _fail, with an empty reason, so callers can read either result
// the same way.
Variant SutraManagerBase::_ok() { return Variant{{"ok", true}, {"reason", ""}}; }

Variant SutraManagerBase::_fail(std::string_view reason) {
    return Variant{{"ok", false}, {"reason", std::string(reason)}};
}

// Without a clock the month is 0, and log lines are dated with that.
std::int64_t SutraManagerBase::_months() const {
    if (auto* clock = _services.GameTimeManager.get()) return clock->total_months;
    return 0;
}

void SutraManagerBase::_log(const std::string& text, const Color& color) const {
    if (auto* log = _services.LogManager.get()) log->add_log(_months(), text, color);
}

// Builds its own copy of the name, with the id standing in when the catalogue row has none. An
// unknown id gives nullopt, which _assign uses to refuse the book before it touches the warehouse.
std::optional<SutraManagerBase::BookInfo> SutraManagerBase::_find_book(Tower tower, std::string_view id) {
    if (tower == Tower::master) {
        const auto* row = GameData::find_skill(id);
        if (row == nullptr) return std::nullopt;
        return BookInfo{std::string(row->name.empty() ? id : row->name), row->grade, row->element};
    }
    const auto* row = GameData::find_martial(id);
    if (row == nullptr) return std::nullopt;
    return BookInfo{std::string(row->name.empty() ? id : row->name), row->grade, row->element};
}

// The same lookup as _find_book without building a name string, which suits the monthly walk that
// calls it for each study and candidate. An unknown id comes back as a default BookRow, so test
// found before using grade or element.
SutraManagerBase::BookRow SutraManagerBase::_book_row(Tower tower, std::string_view id) {
    if (tower == Tower::master) {
        const auto* row = GameData::find_skill(id);
        return row == nullptr ? BookRow{} : BookRow{true, row->grade, row->element};
    }
    const auto* row = GameData::find_martial(id);
    return row == nullptr ? BookRow{} : BookRow{true, row->grade, row->element};
}

std::string SutraManagerBase::_book_name(Tower tower, std::string_view id) {
    if (auto book = _find_book(tower, id)) return book->name;
    return std::string(id);
}

// A book the catalogue lacks counts as a match, so _accessible_ids keeps listing it whatever the
// roots are.
bool SutraManagerBase::_roots_match(Tower tower, std::string_view id, const std::vector<int>& spirit_roots) {
    const auto book = _find_book(tower, id);
    return !book || GameData::element_matches_roots(book->element, spirit_roots);
}

// ---- Private dictionary readers -----------------------------------------------

std::string SutraManagerBase::_to_text(const Variant& value) {
    switch (value.type()) {
        case VariantKind::string: return value.get<std::string>();
        case VariantKind::number_integer: return std::to_string(value.get<std::int64_t>());
        case VariantKind::number_unsigned: return std::to_string(value.get<std::uint64_t>());
        case VariantKind::number_float: {
            // Saves give whole numbers back as reals: 3.0 reads as "3".
            const double real = value.get<double>();
            // The bound keeps the cast within the range of int64 and sits just under 2^53, up to
            // which a double holds whole numbers exactly. So 3.0 gives "3", while 3.5 and 1e16 go
            // on to the general format below.
            if (std::isfinite(real) && real == std::trunc(real) && std::fabs(real) < 9.0e15) {
                return std::to_string(static_cast<std::int64_t>(real));
            }
            return fmt::format("{}", real);
        }
        case VariantKind::boolean: return value.get<bool>() ? "true" : "false";
        case VariantKind::null: return "";
        default: return value.dump();
    }
}

// The default covers a non-object, a missing key and a value that will not convert. Booleans are
// settled before the conversion helper is asked, so true reads as 1 and false as 0.
std::int64_t SutraManagerBase::_dict_get_int(const Variant& d, std::string_view key, std::int64_t default_val) {
    if (!d.is_object()) return default_val;
    auto it = d.find(key);
    if (it == d.end()) return default_val;
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    return ToolUtils::to_int(*it).value_or(default_val);
}

double SutraManagerBase::_dict_get_float(const Variant& d, std::string_view key, double default_val) {
    if (!d.is_object()) return default_val;
    auto it = d.find(key);
    if (it == d.end()) return default_val;
    if (it->is_boolean()) return it->get<bool>() ? 1.0 : 0.0;
    return ToolUtils::to_float(*it).value_or(default_val);
}

// The default applies only when the key is absent or d is no object. A stored null is present, so
// it reads as "" through _to_text and not as the default.
std::string SutraManagerBase::_dict_get_str(const Variant& d, std::string_view key, std::string_view default_val) {
    if (!d.is_object()) return std::string(default_val);
    auto it = d.find(key);
    if (it == d.end()) return std::string(default_val);
    return _to_text(*it);
}

bool SutraManagerBase::_dict_get_bool(const Variant& d, std::string_view key, bool default_val) {
    if (!d.is_object()) return default_val;
    auto it = d.find(key);
    if (it == d.end()) return default_val;
    switch (it->type()) {
        case VariantKind::boolean: return it->get<bool>();
        case VariantKind::number_integer:
        case VariantKind::number_unsigned:
        case VariantKind::number_float: return ToolUtils::to_float(*it).value_or(0.0) != 0.0;
        // Any non-empty string is true, including "false" and "0"; the text itself is not
        // interpreted.
        case VariantKind::string: return !it->get<std::string>().empty();
        case VariantKind::null: return false;
        // What remains is mainly arrays and objects, which are true when they hold at least one
        // entry.
        default: return !it->empty();
    }
}

// Returns a copy, and an empty object when the key is missing or holds another type, so callers
// can read on without a check. Changes to the result do not reach d.
Variant SutraManagerBase::_dict_get_dict(const Variant& d, std::string_view key) {
    if (d.is_object()) {
        auto it = d.find(key);
        if (it != d.end() && it->is_object()) return *it;
    }
    return Variant::object();
}

Variant SutraManagerBase::_dict_get_array(const Variant& d, std::string_view key) {
    if (d.is_object()) {
        auto it = d.find(key);
        if (it != d.end() && it->is_array()) return *it;
    }
    return Variant::array();
}

// ---- Shelving and returning -----------------------------------------------------

Variant SutraManagerBase::assign_master_to_floor(std::string_view skill_id, std::int64_t floor) {
    return _assign(Tower::master, skill_id, floor);
}

Variant SutraManagerBase::assign_martial_to_floor(std::string_view martial_id, std::int64_t floor) {
    return _assign(Tower::martial, martial_id, floor);
}

Variant SutraManagerBase::recycle_master_to_pavilion(std::string_view skill_id) {
    return _recycle(Tower::master, skill_id);
}

Variant SutraManagerBase::recycle_martial_to_pavilion(std::string_view martial_id) {
    return _recycle(Tower::martial, martial_id);
}

// Reduces the result to its "ok" flag, so the reason for a refusal is lost here. A type that is
// neither manual kind is refused without touching anything.
bool SutraManagerBase::assign_to_floor(std::string_view item_id, std::int64_t type, std::int64_t floor) {
    if (type == MANUAL_MASTER) return ToolUtils::get_dict_bool(assign_master_to_floor(item_id, floor), "ok");
    if (type == MANUAL_MARTIAL) return ToolUtils::get_dict_bool(assign_martial_to_floor(item_id, floor), "ok");
    return false;
}

bool SutraManagerBase::recycle_to_pavilion(std::string_view item_id, std::int64_t type) {
    if (type == MANUAL_MASTER) return ToolUtils::get_dict_bool(recycle_master_to_pavilion(item_id), "ok");
    if (type == MANUAL_MARTIAL) return ToolUtils::get_dict_bool(recycle_martial_to_pavilion(item_id), "ok");
    return false;
}

// Every refusal returns before the floors change. Traced: a book on floor 2 sent to floor 4 takes
// no copy, is erased from 2 and appended to 4; a book that stands nowhere costs one copy first.
Variant SutraManagerBase::_assign(Tower tower, std::string_view id, std::int64_t floor) {
    const TowerTexts& texts = tower == Tower::master ? kMasterTexts : kMartialTexts;
    const int manual_type = tower == Tower::master ? MANUAL_MASTER : MANUAL_MARTIAL;
    if (!is_floor(floor)) return _fail("无效楼层");
    if (!_find_book(tower, id)) return _fail(texts.missing);
    auto* resources = _services.ResourceManager.get();
    if (resources == nullptr) return _fail("资源管理器未就绪");
    // Even a move between floors asks for a copy in the warehouse, though it
    // takes none.
    if (!resources->has_manual_item(id, manual_type)) return _fail(texts.no_copy);

    const bool was_shelved = _floor_of(tower, id) != 0;
    // The copy goes first, so a take that fails leaves the floors as they were.
    if (!was_shelved && !resources->remove_manual_item(id, manual_type, 1)) return _fail(texts.no_copy);

    FloorMap& floors = _floors(tower);
    // Erasing from every floor before the append keeps a book in one place, even when it is sent
    // to the floor it already stands on; it then moves to the end of that list.
    for (auto& [number, books] : floors) std::erase(books, id);
    // Position matters: _accessible_ids keeps shelf order, and _pick_from settles equal grades in
    // favour of the earlier book. The narrowing cast loses nothing because is_floor has already
    // bounded the number.
    floors[static_cast<int>(floor)].emplace_back(id);

    // Raised after the floors have their final content, so a listener that reads them sees the
    // book in its new place.
    sutra_data_changed.emit();
    _log(fmt::sprintf(std::string(texts.shelved_line), _book_name(tower, id), fmt::sprintf("第%d层", floor)),
         UiStyleManager::C_SCENE_SUTRA_SUCCESS);
    return _ok();
}

// The floor lookup comes first, so a book that is not shelved cannot yield a manual. The catalogue
// is not asked, so a book it no longer knows can still be returned, logged under its id.
Variant SutraManagerBase::_recycle(Tower tower, std::string_view id) {
    const TowerTexts& texts = tower == Tower::master ? kMasterTexts : kMartialTexts;
    const int manual_type = tower == Tower::master ? MANUAL_MASTER : MANUAL_MARTIAL;
    if (_floor_of(tower, id) == 0) return _fail(texts.not_shelved);

    // Every place it stands: one book, one copy back.
    for (auto& [number, books] : _floors(tower)) std::erase(books, id);
    if (auto* resources = _services.ResourceManager.get()) resources->add_manual_item(id, manual_type, 1);

    sutra_data_changed.emit();
    _log(fmt::sprintf(std::string(texts.returned_line), _book_name(tower, id)), UiStyleManager::C_SCENE_SUTRA_SUCCESS);
    return _ok();
}

// ---- Access -----------------------------------------------------------------------

bool SutraManagerBase::can_access_floor(std::int64_t rank, std::int64_t floor) const {
    // The helper takes floor first and rank second, the reverse of this method. Both are 64-bit
    // integers, so a swap would compile unnoticed.
    return GameData::sutra_floor_allows_rank(floor, rank);
}

std::vector<std::string> SutraManagerBase::get_accessible_master_ids(std::int64_t rank,
                                                                     const std::vector<int>& spirit_roots) const {
    return _accessible_ids(Tower::master, rank, spirit_roots);
}

std::vector<std::string> SutraManagerBase::get_accessible_martial_ids(std::int64_t rank,
                                                                      const std::vector<int>& spirit_roots) const {
    return _accessible_ids(Tower::martial, rank, spirit_roots);
}

// Lists books from the lowest floor up and in shelf order within a floor. Empty spirit_roots
// switches the root test off: _build_access_caches relies on this to make one list per rank, and
// the roots are then tested for each disciple during the settlement.
std::vector<std::string> SutraManagerBase::_accessible_ids(Tower tower, std::int64_t rank,
                                                           const std::vector<int>& spirit_roots) const {
    std::vector<std::string> ids;
    const FloorMap& floors = _floors(tower);
    for (int floor = 1; floor <= FLOOR_COUNT; ++floor) {
        if (!can_access_floor(rank, floor)) continue;
        auto it = floors.find(floor);
        if (it == floors.end()) continue;
        for (const std::string& id : it->second) {
            // A linear search drops repeats while keeping the order of first appearance, which a
            // set would not preserve.
            if (std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
            if (!spirit_roots.empty() && !_roots_match(tower, id, spirit_roots)) continue;
            ids.push_back(id);
        }
    }
    return ids;
}

// Rebuilds the whole list for the disciple's rank and roots on each call, then searches it. A book
// that stands on no floor is therefore out of reach, whatever the rank.
bool SutraManagerBase::can_access_master(const DiscipleData& d, std::string_view skill_id) const {
    const auto ids = get_accessible_master_ids(d.rank, d.spirit_roots);
    return std::find(ids.begin(), ids.end(), skill_id) != ids.end();
}

bool SutraManagerBase::can_access_martial(const DiscipleData& d, std::string_view martial_id) const {
    const auto ids = get_accessible_martial_ids(d.rank, d.spirit_roots);
    return std::find(ids.begin(), ids.end(), martial_id) != ids.end();
}

int SutraManagerBase::get_master_floor_of(std::string_view skill_id) const { return _floor_of(Tower::master, skill_id); }

int SutraManagerBase::get_martial_floor_of(std::string_view martial_id) const {
    return _floor_of(Tower::martial, martial_id);
}

// Returns the lowest floor that holds the book, or 0 for none. Floors start at 1, so 0 cannot be
// mistaken for one; _assign and _recycle both depend on that.
int SutraManagerBase::_floor_of(Tower tower, std::string_view id) const {
    const FloorMap& floors = _floors(tower);
    for (int floor = 1; floor <= FLOOR_COUNT; ++floor) {
        auto it = floors.find(floor);
        if (it == floors.end()) continue;
        if (std::find(it->second.begin(), it->second.end(), id) != it->second.end()) return floor;
    }
    return 0;
}
