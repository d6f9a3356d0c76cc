/*
 * Stands between the disciple views and the game's services: views emit request signals, handlers
 * pass them to the managers, and changes come back as list and detail notices. start() comes
 * first, since it hooks up those signals and records the roster the list is read from. A roster
 * change only marks the filtered list dirty, and the next read rebuilds it; a new sort order or
 * filter rebuilds it at once. During a bulk refresh the list notices of request_refresh are folded
 * into one. The remaining methods turn record values into texts, colours and figures.
 */
#include "viewmodel/disciple_view_model.h"

#include <fmt/printf.h>

#include <algorithm>
#include <limits>

#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "managers/sect_manager.h"
#include "managers/sutra_manager.h"
#include "services.h"

namespace {

// Realms from 0 to REALM_MAX, one bucket for each in the counting sort.
constexpr int kRealmValues = GameData::REALM_MAX + 1;
constexpr double kDwellingBonusPerLevel = 0.05;
// What a sect without a total capacity of its own is taken to hold.
constexpr int kUnboundedCapacity = 999;

// Gives cached_all_disciples something to refer to when there is no roster, as it returns a
// reference.
const DiscipleViewModelBase::DiscipleList& empty_list() {
    static const DiscipleViewModelBase::DiscipleList empty;
    return empty;
}

// The house each rank below elder lives in by default.
int rank_house(int rank) {
    switch (rank) {
        case GameData::DISCIPLE_RANK::ZAYI:
            return GameData::BUILDING_TYPE::ZAYI_HOUSE;
        case GameData::DISCIPLE_RANK::WAI_MEN:
            return GameData::BUILDING_TYPE::WAI_MEN_HOUSE;
        case GameData::DISCIPLE_RANK::NEI_MEN:
            return GameData::BUILDING_TYPE::NEI_MEN_HOUSE;
        case GameData::DISCIPLE_RANK::HE_XIN:
            return GameData::BUILDING_TYPE::HE_XIN_HOUSE;
        // Ranks without a house and unknown values alike; _get_building_bonus turns -1 into a
        // factor of 1.0.
        default:
            return -1;
    }
}

// Picks the call _study makes. It travels as a plain int, and whatever is neither kStart nor kStop
// ends in the forget branch.
enum StudyCommand { kStart, kStop, kForget };

// List-state values are kept as given; the ones out of the int range would
// mean the same as their nearest end.
int to_int(std::int64_t v) {
    // A bare cast would wrap: 4294967296 would become 0, a real realm group, while the clamp gives
    // 2147483647, which no record's group reaches.
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

DiscipleViewModelBase::DiscipleViewModelBase(Services& services) : _services(services) {}

// A second call returns at once, so no request is ever handled twice by these connections.
void DiscipleViewModelBase::start() {
    if (!_connections.empty()) return;
    _refresh_cache();
    if (auto* roster = _services.DiscipleManager.get()) {
        _connections.emplace_back(roster->disciple_list_changed.connect([this] { _on_roster_changed(); }));
    }
    // The handlers look their service up when the request arrives, not here, so a missing service
    // makes that one request do nothing and leaves the others working.
    auto keep = [this](Connection c) { _connections.emplace_back(std::move(c)); };
    keep(request_recruit_disciple.connect([this] {
        if (auto* roster = _services.DiscipleManager.get()) roster->recruit_disciple();
    }));
    keep(request_ad_recruit_disciple.connect([this] {
        if (auto* roster = _services.DiscipleManager.get()) roster->recruit_disciple_ad();
    }));
    keep(request_select_disciple.connect([this](std::int64_t id) { _select(id); }));
    keep(request_breakthrough.connect([this](std::int64_t id, bool use_ad) { _breakthrough(id, use_ad); }));
    keep(request_promote_rank.connect([this](std::int64_t id) {
        if (auto* sect = _services.SectManager.get()) sect->try_promote_rank(id);
    }));
    keep(request_kick_disciple.connect([this](std::int64_t id) { _kick(id); }));
    keep(request_use_item.connect([this](const std::string& item_uid, std::int64_t count, std::int64_t id) {
        if (auto* resources = _services.ResourceManager.get()) resources->use_item(item_uid, count, id);
    }));
    keep(request_start_study.connect(
        [this](std::int64_t id, const std::string& item, bool master) { _study(id, item, master, kStart); }));
    keep(request_stop_study.connect(
        [this](std::int64_t id, const std::string& item, bool master) { _study(id, item, master, kStop); }));
    keep(request_forget_skill.connect(
        [this](std::int64_t id, const std::string& item, bool master) { _study(id, item, master, kForget); }));
    keep(request_sort_order_changed.connect([this](std::int64_t v) { _on_sort_order_changed(v); }));
    keep(request_filter_realm_changed.connect([this](std::int64_t v) { _on_filter_realm_changed(v); }));
    keep(request_filter_status_changed.connect([this](std::int64_t v) { _on_filter_status_changed(v); }));
}

// ---- Cache and list ------------------------------------------------------------

const DiscipleViewModelBase::DiscipleList& DiscipleViewModelBase::cached_all_disciples() const {
    const auto* roster = _services.DiscipleManager.get();
    // A roster other than the one _refresh_cache last recorded reads as empty until the next
    // refresh takes it in.
    if (roster == nullptr || roster != _cached_roster_owner) return empty_list();
    return roster->get_all();
}

// Without a roster the cached count, selection and list are left as they were.
void DiscipleViewModelBase::_refresh_cache() {
    auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr) return;
    _cached_roster_owner = roster;
    cached_total_count = roster->get_disciple_count();
    // Rebuilt when the list is next read: a month can change the roster
    // twice (the settlement, then the task hall), and a page out of sight
    // reads nothing until it is shown.
    _list_dirty = true;
    // Fetched again by id, since the roster may hold another record under it by now.
    if (cached_selected_id >= 0) cached_selected_disciple = roster->get_disciple(cached_selected_id);
}

// Works only when the dirty flag is set, so whatever changes the roster, the sort order or a
// filter has to set it first. Without one of the two realm orders the list keeps the roster's
// order.
void DiscipleViewModelBase::_rebuild_filtered() {
    if (!_list_dirty) return;
    _list_dirty = false;
    const DiscipleList& all = cached_all_disciples();
    // The places in the roster that pass the filter, put in order, and only
    // then the list itself: a place that already holds its record is left as
    // it is, so a month that moved few records copies (and counts references
    // of) few of them.
    std::vector<std::size_t>& picked = _picked;
    // The vector is a member, so its storage is kept from one rebuild to the next.
    picked.clear();
    picked.reserve(all.size());
    const int group = filter_realm_group;
    const int status = filter_status;
    bool realms_in_range = true;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Has the record RECORD_PREFETCH_DISTANCE places ahead fetched early, so it can be in the
        // processor's cache when the loop gets there; the bound keeps the look ahead inside the
        // roster.
        if (i + RECORD_PREFETCH_DISTANCE < all.size()) prefetch_record(all[i + RECORD_PREFETCH_DISTANCE].get());
        const DiscipleData* d = all[i].get();
        if (d == nullptr) continue;
        // Ten realm values make a group, so realm 23 is in group 2. A negative group lets every
        // realm through.
        if (group >= 0 && d->realm / 10 != group) continue;
        const bool idle = d->disciple_status == GameData::DISCIPLE_STATUS::IDLE;
        // Busy means any status but idle. A filter value that is neither of the two lets all
        // records through.
        if (status == FILTER_IDLE && !idle) continue;
        if (status == FILTER_BUSY && idle) continue;
        // Looked at only for records that passed the filters, as only their realms are used as
        // bucket indices below.
        realms_in_range = realms_in_range && d->realm >= 0 && d->realm < kRealmValues;
        picked.push_back(i);
    }
    const std::vector<std::size_t>* order = &picked;
    if ((sort_order == SORT_REALM_ASC || sort_order == SORT_REALM_DESC) && picked.size() >= 2) {
        const bool descending = sort_order == SORT_REALM_DESC;
        if (!realms_in_range) {
            // Only code that wrote a realm by hand gets here: records read
            // from a save have theirs pulled into range.
            std::stable_sort(picked.begin(), picked.end(), [&all, descending](std::size_t a, std::size_t b) {
                return descending ? all[a]->realm > all[b]->realm : all[a]->realm < all[b]->realm;
            });
        } else {
            // Seventy realm values: a counting sort, linear and stable. Each
            // bucket ends up holding where its realm's first record goes.
            _realm_buckets.assign(kRealmValues, 0);
            for (const std::size_t i : picked) ++_realm_buckets[static_cast<std::size_t>(all[i]->realm)];
            std::uint32_t offset = 0;
            // Turns counts into start places. For realms 5, 2, 5 in ascending order, realm 2
            // starts at 0 and realm 5 at 1; descending walks from the highest realm down, so 5
            // starts at 0 and 2 at 2.
            for (int i = 0; i < kRealmValues; ++i) {
                const std::size_t r = static_cast<std::size_t>(descending ? kRealmValues - 1 - i : i);
                const std::uint32_t count = _realm_buckets[r];
                _realm_buckets[r] = offset;
                offset += count;
            }
            _sorted.resize(picked.size());
            // Each write moves its bucket on by one, so records of equal realm keep their roster
            // order in both directions. In the ascending example the first 5 lands at place 1 and
            // the second at place 2.
            for (const std::size_t i : picked) _sorted[_realm_buckets[static_cast<std::size_t>(all[i]->realm)]++] = i;
            order = &_sorted;
        }
    }
    DiscipleList& out = cached_filtered_disciples;
    // Cuts surplus places off the end or adds null ones, which differ from every picked record and
    // so get filled in the loop.
    out.resize(order->size());
    for (std::size_t k = 0; k < out.size(); ++k) {
        const DisciplePtr& d = all[(*order)[k]];
        if (out[k] != d) out[k] = d;
    }
}

// The reference is to the cached member, whose contents change with the next rebuild, so a caller
// must not count on places found earlier once the list has been refreshed.
const DiscipleViewModelBase::DiscipleList& DiscipleViewModelBase::get_filtered_disciples() {
    _rebuild_filtered();
    return cached_filtered_disciples;
}

// The list is rebuilt before the notice, so listeners find it in the new order. The notice goes
// out even during a bulk refresh; the two filter handlers below behave the same way.
void DiscipleViewModelBase::_on_sort_order_changed(std::int64_t order) {
    sort_order = to_int(order);
    _list_dirty = true;
    _rebuild_filtered();
    view_data_refresh.emit();
}

void DiscipleViewModelBase::_on_filter_realm_changed(std::int64_t realm_group) {
    filter_realm_group = to_int(realm_group);
    _list_dirty = true;
    _rebuild_filtered();
    view_data_refresh.emit();
}

void DiscipleViewModelBase::_on_filter_status_changed(std::int64_t status_filter) {
    filter_status = to_int(status_filter);
    _list_dirty = true;
    _rebuild_filtered();
    view_data_refresh.emit();
}

void DiscipleViewModelBase::_on_roster_changed() { request_refresh(); }

// Takes in the roster first, so listeners read current figures. A bulk refresh holds back only the
// list notice; the detail notice for a selected disciple goes out every time.
void DiscipleViewModelBase::request_refresh() {
    _refresh_cache();
    if (_is_bulk_refresh) {
        _bulk_refresh_pending = true;
    } else {
        view_data_refresh.emit();
    }
    if (cached_selected_id >= 0) detail_view_refresh.emit(cached_selected_id);
}

// A flag and not a counter: spans do not nest, and the first end_bulk_refresh closes the span.
void DiscipleViewModelBase::start_bulk_refresh() {
    _is_bulk_refresh = true;
    _bulk_refresh_pending = false;
}

void DiscipleViewModelBase::end_bulk_refresh() {
    _is_bulk_refresh = false;
    if (!_bulk_refresh_pending) return;
    // Both flags are down before the notice, so a refresh that a listener asks for in turn is sent
    // directly and not held back.
    _bulk_refresh_pending = false;
    view_data_refresh.emit();
}

// ---- Selection and commands ----------------------------------------------------

void DiscipleViewModelBase::set_selected_disciple(std::int64_t disciple_id) {
    // Goes through the signal as a view's request does, so nothing is selected here until start()
    // has connected _select.
    request_select_disciple.emit(disciple_id);
}

// A negative id clears the selection; the detail notice still goes out, carrying that id, so views
// learn of it.
void DiscipleViewModelBase::_select(std::int64_t disciple_id) {
    cached_selected_id = disciple_id;
    auto* roster = _services.DiscipleManager.get();
    cached_selected_disciple = roster && disciple_id >= 0 ? roster->get_disciple(disciple_id) : nullptr;
    detail_view_refresh.emit(cached_selected_id);
}

// A success is written to the log, a failure is shown to the player as a tip with the reason from
// the result, or a general text when it gives none.
void DiscipleViewModelBase::_breakthrough(std::int64_t disciple_id, bool use_ad) {
    auto* roster = _services.DiscipleManager.get();
    if (!roster || !_services.ResourceManager) return;
    const DisciplePtr d = roster->get_disciple(disciple_id);
    if (!d) return;
    // The record changes inside the attempt; the line names the realm before.
    const std::string name = d->name;
    const std::int64_t old_realm = d->realm;
    const Variant result = roster->attempt_breakthrough(disciple_id, use_ad);
    if (ToolUtils::get_dict_bool(result, "ok", false)) {
        // Falls back to the old realm when the result names no new one.
        const std::int64_t new_realm = ToolUtils::get_dict_int(result, "new_realm", old_realm);
        if (auto* log = _services.LogManager.get()) log->log_disciple_breakthrough(name, old_realm, new_realm, true);
    } else {
        show_tip.emit(ToolUtils::get_dict_string(result, "reason", "突破失败"), UiStyleManager::C_SCENE_LOG_FAIL);
    }
}

void DiscipleViewModelBase::_kick(std::int64_t disciple_id) {
    auto* roster = _services.DiscipleManager.get();
    if (!roster) return;
    // The name is taken before the record leaves the roster.
    const DisciplePtr d = roster->get_disciple(disciple_id);
    const std::string name = d ? d->name : std::string();
    // A refused expulsion (a fallen record) expels nobody, so no line says so.
    if (!roster->kick_out_disciple(disciple_id)) return;
    if (auto* log = _services.LogManager.get()) log->log_disciple_kick(name, "被驱逐出宗门");
    // Otherwise each later refresh would look the expelled id up again and send a detail notice
    // for it.
    if (cached_selected_id == disciple_id) {
        cached_selected_id = -1;
        cached_selected_disciple.reset();
    }
}

void DiscipleViewModelBase::_study(std::int64_t disciple_id, const std::string& item_id, bool is_master, int which) {
    auto* sutra = _services.SutraManager.get();
    if (!sutra) return;
    switch (which) {
        case kStart:
            is_master ? sutra->start_study_master(disciple_id, item_id) : sutra->start_study_martial(disciple_id, item_id);
            break;
        case kStop:
            is_master ? sutra->stop_study_master(disciple_id, item_id) : sutra->stop_study_martial(disciple_id, item_id);
            break;
        default:
            is_master ? sutra->forget_master_skill(disciple_id, item_id)
                      : sutra->forget_martial_skill(disciple_id, item_id);
            break;
    }
}

// Depends only on whether the sect service is there, not on its state: 999 with it, 0 without.
int DiscipleViewModelBase::get_disciple_capacity() const {
    return _services.SectManager ? kUnboundedCapacity : 0;
}

// ---- Texts and figures ---------------------------------------------------------

std::string DiscipleViewModelBase::format_realm_short(std::int64_t realm) {
    // The tens of a realm pick the name and the units the layer, counted from 0: 23 is layer 4 of
    // the third name, and 29 is that name's 大圆满. Negative values and those past the last name give
    // 未知.
    if (GameData::REALM_NAMES.empty() || realm < 0) return "未知";
    const std::int64_t major = realm / 10;
    if (major >= std::ssize(GameData::REALM_NAMES)) return "未知";
    const std::int64_t layer = realm % 10;
    // The sprintf of fmt goes by the argument's own type, so %d is right for a 64-bit layer as
    // well.
    const std::string layer_text = layer == 9 ? std::string("大圆满") : fmt::sprintf("%d层", layer + 1);
    return fmt::sprintf("%s·%s", GameData::REALM_NAMES[static_cast<std::size_t>(major)], layer_text);
}

std::string DiscipleViewModelBase::get_rank_text(std::int64_t rank) {
    if (rank < 0 || rank >= std::ssize(GameData::RANK_NAMES)) return "未知";
    return std::string(GameData::RANK_NAMES[static_cast<std::size_t>(rank)]);
}

std::string DiscipleViewModelBase::get_status_text(const DiscipleData* d) {
    if (d == nullptr) return "未知";
    namespace S = GameData::DISCIPLE_STATUS;
    switch (d->disciple_status) {
        case S::IDLE:
            return "空闲";
        case S::TASK:
            return "任务中";
        case S::HUNT:
            return "探索";
        case S::CLEAN:
            return "清剿";
        case S::TRAINING:
            return "历练";
        case S::HEAL:
            // The months left appear only while the cooldown is above 0, so the text never speaks
            // of 0 months.
            return d->injury_cooldown > 0 ? fmt::sprintf("养伤中（剩%d月）", d->injury_cooldown) : "养伤中";
        case 6:
            return "";
        case S::MINE_GUARD:
            return "驻守矿场";
        case S::FIELD_WORK:
            return "灵药园";
        case S::DEAD:
            return "已死亡";
        default:
            return "未知";
    }
}

// Only a missing record, healing and death have colours of their own; every other status, unknown
// ones included, gets the info colour.
Color DiscipleViewModelBase::get_status_color(const DiscipleData* d) {
    if (d == nullptr) return UiStyleManager::C_BASE_WHITE;
    if (d->disciple_status == GameData::DISCIPLE_STATUS::HEAL) return UiStyleManager::C_SCENE_LOG_FAIL;
    if (d->disciple_status == GameData::DISCIPLE_STATUS::DEAD) return UiStyleManager::C_BASE_GRAY_HINT;
    return UiStyleManager::C_SCENE_LOG_INFO;
}

std::string DiscipleViewModelBase::get_spirit_roots_text(const std::vector<int>& roots) {
    std::string out;
    for (int root : roots) {
        // Skipped before the separator is added, so a bad entry between two good ones still leaves
        // a single 、 between their names.
        if (root < 0 || root >= std::ssize(GameData::SPIRIT_ROOT_NAMES)) continue;
        if (!out.empty()) out += "、";
        out += GameData::SPIRIT_ROOT_NAMES[static_cast<std::size_t>(root)];
    }
    return out;
}

// The four factors multiply. Speed 10, comprehension 20, a rank bonus of 1.0 and a level 2 house
// give 10 * 1.2 * 1.0 * 1.1 = 13.2.
double DiscipleViewModelBase::calc_monthly_speed(const DiscipleData* d) const {
    if (d == nullptr) return 0.0;
    const double speed = d->calc_final_attr(GameData::ATTR::CULTIVATION_SPEED);
    const double comprehension = 1.0 + d->calc_final_attr(GameData::ATTR::COMPREHENSION) / 100.0;
    return speed * comprehension * GameData::rank_cultivation_bonus(d->rank) * _get_building_bonus(*d);
}

// The disciple's own residence comes first. With no sect service, or a uid that leads to no filled
// dictionary, the search falls through to the default house of the rank. The result is a factor,
// 1.15 for level 3.
double DiscipleViewModelBase::_get_building_bonus(const DiscipleData& d) const {
    if (!d.residence_uid.empty()) {
        if (const auto* sect = _services.SectManager.get()) {
            const Variant* residence = sect->get_residence_live_by_uid(d.residence_uid);
            if (residence != nullptr && residence->is_object() && !residence->empty()) {
                // A residence that names no level counts as level 1, a factor of 1.05.
                const auto level = ToolUtils::get_dict_int(*residence, "level", 1);
                return 1.0 + static_cast<double>(level) * kDwellingBonusPerLevel;
            }
        }
    }
    const int house = rank_house(d.rank);
    if (house < 0) return 1.0;
    // Without the building service a house counts as never upgraded, as in
    // the monthly cultivation.
    const auto* buildings = _services.BuildingManager.get();
    const int level = buildings ? buildings->get_building_level(house) : 1;
    return 1.0 + static_cast<double>(level) * kDwellingBonusPerLevel;
}

Variant DiscipleViewModelBase::get_rank_promote_req(std::int64_t rank) {
    const GameData::RankPromoteReq* req = GameData::rank_promote_req(rank);
    // An empty dictionary marks a rank without requirements on record, so callers have to look for
    // the keys before using them.
    if (req == nullptr) return Variant::object();
    Variant out = Variant::object();
    out["realm"] = req->realm;
    out["contribution"] = req->contribution;
    return out;
}

int DiscipleViewModelBase::get_rank_vacancy(std::int64_t rank) const {
    const auto* sect = _services.SectManager.get();
    if (sect == nullptr) return -1;
    const Variant capacity = sect->get_rank_capacity();
    // The capacities are keyed by the rank as text, hence to_string; a rank that is not listed has
    // 0 places. With 5 places and 3 of them taken, the method returns 2.
    const auto cap = ToolUtils::get_dict_int(capacity, std::to_string(rank), 0);
    return static_cast<int>(cap - sect->get_rank_occupancy(static_cast<int>(rank)));
}
