// The roster: the id map, the status and rank indexes, bulk mode, the events,
// the rank-change log, and the saved section.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_set>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/palette.h"
#include "data/table.h"
#include "managers/disciple_manager.h"
#include "managers/log_manager.h"
#include "services.h"

void DiscipleManagerBase::start() {
    _rank_check_connection = disciple_list_changed.connect([this] { _check_rank_changes(); });
    _rebuild_indexes();
    _take_rank_snapshot();
}

// ---------------------------------------------------------------------------
// Queries.
// ---------------------------------------------------------------------------

DiscipleManagerBase::DisciplePtr DiscipleManagerBase::get_disciple(std::int64_t disciple_id) const {
    const auto it = _disciple_id_map.find(disciple_id);
    return it == _disciple_id_map.end() ? nullptr : it->second;
}

DiscipleManagerBase::DisciplePtr DiscipleManagerBase::get_living_disciple(std::int64_t disciple_id) const {
    DisciplePtr d = get_disciple(disciple_id);
    return d && !d->is_fallen() ? d : nullptr;
}

int DiscipleManagerBase::get_disciple_count() const { return static_cast<int>(disciples.size()); }

DiscipleManagerBase::DiscipleList DiscipleManagerBase::_records_of(const Index& index, int key,
                                                                   bool by_status) const {
    DiscipleList out;
    auto add = [&out](const DisciplePtr& d) { out.push_back(d); };
    _each_record_of(index, key, by_status, add);
    return out;
}

int DiscipleManagerBase::get_rank_count(int rank) const {
    int count = 0;
    auto one_more = [&count](const DisciplePtr&) { ++count; };
    _each_record_of(_rank_index, rank, false, one_more);
    return count;
}

DiscipleManagerBase::DiscipleList DiscipleManagerBase::get_available_disciples(int status) const {
    return _records_of(_status_index, status, true);
}

DiscipleManagerBase::DiscipleList DiscipleManagerBase::get_disciples_by_rank(int rank) const {
    return _records_of(_rank_index, rank, false);
}

DiscipleManagerBase::DiscipleList DiscipleManagerBase::get_disciples_of_ranks(std::initializer_list<int> ranks) const {
    DiscipleList out;
    auto add = [&out](const DisciplePtr& d) { out.push_back(d); };
    for (const int rank : ranks) _each_record_of(_rank_index, rank, false, add);
    _sort_in_roster_order(out);
    return out;
}

// ---------------------------------------------------------------------------
// Changes.
// ---------------------------------------------------------------------------

bool DiscipleManagerBase::set_disciple_status(std::int64_t disciple_id, int new_status) {
    const DisciplePtr d = get_disciple(disciple_id);
    if (!d) return false;
    if (d->disciple_status == new_status) return true;
    // A dead disciple stays dead; no post can take him back.
    if (d->is_dead && new_status != GameData::DISCIPLE_STATUS::DEAD) return false;
    _index_move(_status_index, d->disciple_status, new_status, d);
    d->disciple_status = new_status;
    if (new_status == GameData::DISCIPLE_STATUS::DEAD) {
        d->is_dead = true;
        d->is_working = false;
    }
    _raise_updated(d->id);
    _raise_list_change();
    return true;
}

bool DiscipleManagerBase::set_disciple_rank(std::int64_t disciple_id, int new_rank) {
    const DisciplePtr d = get_disciple(disciple_id);
    if (!d) return false;
    if (d->rank == new_rank) return true;
    _index_move(_rank_index, d->rank, new_rank, d);
    d->rank = new_rank;
    _raise_updated(d->id);
    _raise_list_change();
    return true;
}

void DiscipleManagerBase::add_contribution(std::int64_t disciple_id, std::int64_t amount) {
    if (const DisciplePtr d = get_disciple(disciple_id)) d->contribution += amount;
}

bool DiscipleManagerBase::spend_contribution(std::int64_t disciple_id, std::int64_t amount) {
    const DisciplePtr d = get_disciple(disciple_id);
    if (!d || d->contribution < amount) return false;
    d->contribution -= amount;
    return true;
}

bool DiscipleManagerBase::add_cultivation_exp_to(std::int64_t disciple_id, double amount) {
    const DisciplePtr d = get_disciple(disciple_id);
    if (!d || d->is_dead || !std::isfinite(amount)) return false;
    d->cultivation_exp += amount;
    _raise_list_change();
    return true;
}

void DiscipleManagerBase::add_cultivation_to_all(double amount) {
    if (!std::isfinite(amount)) return;
    for (const auto& d : disciples) {
        if (!d->is_dead) d->cultivation_exp += amount;
    }
    _raise_list_change();
}

bool DiscipleManagerBase::add_disciple(const DisciplePtr& d) {
    if (!d || d->id < 0 || d->id > MAX_DISCIPLE_ID || _disciple_id_map.contains(d->id)) return false;
    _append(d);
    if (d->id >= _next_id) _next_id = d->id + 1;
    _index_add(_status_index, d->disciple_status, d);
    _index_add(_rank_index, d->rank, d);
    disciple_added.emit(d->id);
    _raise_list_change();
    return true;
}

void DiscipleManagerBase::_append(const DisciplePtr& d) {
    if (!disciples.empty() && d->id <= disciples.back()->id) _ids_ascending = false;
    disciples.push_back(d);
    _disciple_id_map[d->id] = d;
}

DiscipleManagerBase::DiscipleList::iterator DiscipleManagerBase::_roster_place(const DisciplePtr& d) {
    if (_ids_ascending) {
        const auto at = std::lower_bound(disciples.begin(), disciples.end(), d->id,
                                         [](const DisciplePtr& p, std::int64_t id) { return p->id < id; });
        return at != disciples.end() && *at == d ? at : disciples.end();
    }
    return std::find(disciples.begin(), disciples.end(), d);
}

void DiscipleManagerBase::_sort_in_roster_order(DiscipleList& records) const {
    if (records.size() < 2) return;
    if (_ids_ascending) {
        std::sort(records.begin(), records.end(), [](const DisciplePtr& a, const DisciplePtr& b) { return a->id < b->id; });
        return;
    }
    const std::unordered_set<const DiscipleData*> wanted = [&records] {
        std::unordered_set<const DiscipleData*> set;
        for (const auto& d : records) set.insert(d.get());
        return set;
    }();
    records.clear();
    for (const auto& d : disciples) {
        if (wanted.contains(d.get())) records.push_back(d);
    }
}

bool DiscipleManagerBase::_remove(const DisciplePtr& d, int old_status) {
    if (!d) return false;
    const auto it = _disciple_id_map.find(d->id);
    if (it == _disciple_id_map.end() || it->second != d) return false;
    const std::int64_t id = d->id;
    // A record leaves the roster dead, and a dead record never takes up a
    // living status or rank again: the living lists that still name it skip
    // it as they skip any record whose fields moved on, and the next rebuild
    // (at the latest the end of bulk mode) drops it. Searching them here
    // would cost a walk of the lists per death. Only a record listed among
    // the dead must go at once, since the DEAD list answers for dead records.
    if (old_status == GameData::DISCIPLE_STATUS::DEAD) _index_drop(_status_index, d);
    if (const auto place = _roster_place(d); place != disciples.end()) disciples.erase(place);
    _disciple_id_map.erase(it);
    if (_cultivation.open) {
        // Kept sorted: the run looks up every record it reaches in it.
        auto& removed = _cultivation.removed;
        removed.insert(std::lower_bound(removed.begin(), removed.end(), d.get(), std::less<>()), d.get());
    }
    _keep_while_cultivating(d);
    disciple_removed.emit(id);
    _raise_list_change();
    return true;
}

// ---------------------------------------------------------------------------
// Indexes, events, bulk mode.
// ---------------------------------------------------------------------------

void DiscipleManagerBase::_index_add(Index& index, int key, const DisciplePtr& d) { index[key].push_back(d); }

bool DiscipleManagerBase::_index_remove(Index& index, int key, const DisciplePtr& d) {
    const auto list = index.find(key);
    if (list == index.end()) return false;
    const auto pos = std::find(list->second.begin(), list->second.end(), d);
    if (pos == list->second.end()) return false;
    list->second.erase(pos);
    return true;
}

void DiscipleManagerBase::_index_drop(Index& index, const DisciplePtr& d) {
    for (auto& [key, list] : index) std::erase(list, d);
}

void DiscipleManagerBase::_index_move(Index& index, int old_key, int new_key, const DisciplePtr& d) {
    if (!_index_remove(index, old_key, d)) _index_drop(index, d);
    _index_add(index, new_key, d);
}

namespace {

// Rewrites an index's lists record by record in roster order. Each new list
// is made beside the old one: a record still in the same key is moved over
// from the old list, so its reference count (which lives far from the list,
// beside the record) is never touched; only a record new to the key is
// copied. A record that left the key since the last rebuild is passed over
// in the old list. One status change thus costs one copy, not a rewrite of
// every place after it. Keys 0..kDirectKeys-1 (every status and rank the
// game sets) are found without a tree search.
class IndexRewrite {
public:
    using List = DiscipleManagerBase::DiscipleList;
    using Index = std::map<int, List>;

    IndexRewrite(Index& index, int DiscipleData::*key) : _index(index), _key(key) {}

    void put(const DiscipleManagerBase::DisciplePtr& d) {
        const int key = (*d).*_key;
        Slot& slot = _slot(key);
        List& old = *slot.list;
        // Whatever left this key since the last rebuild is passed over; a
        // record that is still here comes later in the roster, so d is new.
        while (slot.read < old.size() && old[slot.read] != d) {
            const DiscipleData* o = old[slot.read].get();
            // A dead record may be one that left the roster (its lists drop
            // it only here); one that stays is simply copied when it comes.
            if (o != nullptr && o->*_key == key && !o->is_dead) break;
            ++slot.read;
        }
        if (slot.read < old.size() && old[slot.read] == d) {
            slot.fresh.push_back(std::move(old[slot.read++]));
        } else {
            slot.fresh.push_back(d);
        }
    }

    // Puts the new lists in place, and drops the keys no record holds any
    // more.
    void finish() {
        for (auto it = _index.begin(); it != _index.end();) {
            Slot* slot = _find(it->first);
            if (slot == nullptr || slot->fresh.empty()) {
                it = _index.erase(it);
                continue;
            }
            it->second.swap(slot->fresh);
            ++it;
        }
    }

private:
    static constexpr int kDirectKeys = 16;
    struct Slot {
        List* list = nullptr;
        std::size_t read = 0;
        List fresh;
    };

    Slot& _slot(int key) {
        Slot& slot = key >= 0 && key < kDirectKeys ? _direct[static_cast<std::size_t>(key)] : _other[key];
        if (slot.list == nullptr) {
            slot.list = &_index[key];
            slot.fresh.reserve(slot.list->size() + 16);
        }
        return slot;
    }

    Slot* _find(int key) {
        if (key >= 0 && key < kDirectKeys) {
            Slot& slot = _direct[static_cast<std::size_t>(key)];
            return slot.list != nullptr ? &slot : nullptr;
        }
        const auto it = _other.find(key);
        return it != _other.end() ? &it->second : nullptr;
    }

    Index& _index;
    int DiscipleData::*_key;
    std::array<Slot, kDirectKeys> _direct{};
    std::map<int, Slot> _other;
};

}  // namespace

void DiscipleManagerBase::_rebuild_indexes() {
    IndexRewrite status(_status_index, &DiscipleData::disciple_status);
    IndexRewrite rank(_rank_index, &DiscipleData::rank);
    // The walk also takes the ranks for the rank check that the notice after
    // it runs, and the places where a rank may have changed since the last
    // check: that check then reads only those.
    std::vector<RankSeen>& now = _rank_seen_next;
    now.clear();
    now.reserve(disciples.size());
    _rank_changed_at.clear();
    for (std::size_t i = 0; i < disciples.size(); ++i) {
        if (i + RECORD_PREFETCH_DISTANCE < disciples.size()) prefetch_record(disciples[i + RECORD_PREFETCH_DISTANCE].get());
        const auto& d = disciples[i];
        status.put(d);
        rank.put(d);
        now.push_back({d->id, d->rank});
        if (d->is_dead) continue;
        if (i < _rank_seen.size() && _rank_seen[i].id == d->id && _rank_seen[i].rank == d->rank) continue;
        _rank_changed_at.push_back(i);
    }
    status.finish();
    rank.finish();
    _rank_walk_taken = true;
}

void DiscipleManagerBase::_raise_list_change() {
    if (_bulk_mode) {
        _bulk_pending = true;
        return;
    }
    _rebuild_indexes();
    disciple_list_changed.emit();
}

void DiscipleManagerBase::_raise_updated(std::int64_t disciple_id) {
    if (!_bulk_mode) disciple_updated.emit(disciple_id);
}

void DiscipleManagerBase::start_bulk_settle() {
    _bulk_mode = true;
    _bulk_pending = false;
}

void DiscipleManagerBase::end_bulk_settle() {
    _bulk_mode = false;
    if (!_bulk_pending) return;
    _bulk_pending = false;
    _rebuild_indexes();
    disciple_list_changed.emit();
}

// ---------------------------------------------------------------------------
// Rank-change log.
// ---------------------------------------------------------------------------

void DiscipleManagerBase::_take_rank_snapshot() {
    _rank_walk_taken = false;
    _rank_seen.clear();
    for (const auto& d : disciples) _rank_seen.push_back({d->id, d->rank});
}

void DiscipleManagerBase::_check_rank_changes() {
    auto title = [](int rank) -> std::string_view {
        const auto* name = GameData::at_or_null(_rank_names, rank);
        return name ? *name : std::string_view("未知职位");
    };
    // The last check saw the roster in (nearly) the same order: a record is
    // looked up by its position first, and by id only where the order moved.
    std::unordered_map<std::int64_t, int> moved;
    bool moved_built = false;
    auto old_rank_of = [&](std::size_t at, std::int64_t id) -> std::optional<int> {
        if (at < _rank_seen.size() && _rank_seen[at].id == id) return _rank_seen[at].rank;
        if (!moved_built) {
            for (const RankSeen& seen : _rank_seen) moved.emplace(seen.id, seen.rank);
            moved_built = true;
        }
        const auto it = moved.find(id);
        return it == moved.end() ? std::nullopt : std::optional<int>(it->second);
    };
    auto log_change = [&](std::size_t i) {
        const DiscipleData& d = *disciples[i];
        if (d.is_dead) return;
        const std::optional<int> old_rank = old_rank_of(i, d.id);
        if (!old_rank || *old_rank == d.rank) return;
        auto* log = _services.LogManager.get();
        if (!log) return;
        const DisciplePtr keep = disciples[i];
        if (keep->rank > *old_rank) {
            log->log_disciple(fmt::sprintf("弟子【%s】由%s晋升为%s", keep->name, title(*old_rank), title(keep->rank)),
                              UiStyleManager::C_SCENE_SECT_RED_DOT_GOLD);
        } else {
            log->log_disciple(fmt::sprintf("弟子【%s】由%s降级为%s", keep->name, title(*old_rank), title(keep->rank)),
                              UiStyleManager::C_SCENE_SECT_RED_DOT_ROSE);
        }
    };
    // By position and with the bound read each time: the log writes only, but
    // a listener must never pull the array from under the loop.
    std::vector<RankSeen>& now = _rank_seen_next;
    if (_rank_walk_taken && now.size() == disciples.size()) {
        // Straight after the index rebuild, which took the ranks and the
        // places to look at: nothing has run in between.
        for (const std::size_t i : _rank_changed_at) {
            if (i < disciples.size()) log_change(i);
        }
    } else {
        // A notice raised by another service, without a rebuild.
        now.clear();
        now.reserve(disciples.size());
        for (std::size_t i = 0; i < disciples.size(); ++i) {
            if (i + RECORD_PREFETCH_DISTANCE < disciples.size()) prefetch_record(disciples[i + RECORD_PREFETCH_DISTANCE].get());
            now.push_back({disciples[i]->id, disciples[i]->rank});
            log_change(i);
        }
    }
    _rank_walk_taken = false;
    std::swap(_rank_seen, _rank_seen_next);
}

// ---------------------------------------------------------------------------
// Save and restore.
// ---------------------------------------------------------------------------

Variant DiscipleManagerBase::get_save_data() const {
    Variant out = Variant::array();
    for (const auto& d : disciples) out.push_back(d->to_dict());
    return out;
}

void DiscipleManagerBase::restore_data(const Variant& data) {
    if (_cultivation.open) _cultivation.roster_replaced = true;
    for (const auto& d : disciples) _keep_while_cultivating(d);
    disciples.clear();
    _disciple_id_map.clear();
    _ids_ascending = true;

    if (!data.is_array()) {
        if (!data.is_null()) push_warning("[读档] 弟子存档不是列表，已按空名册读取");
    }
    const Variant& section = data.is_array() ? data : ToolUtils::empty_array();

    // First pass: the records, and which of them keep the id they were saved
    // with. An id that cannot be kept is given a fresh one afterwards, above
    // every kept id, so that the data of the disciple survives and no id is
    // ever shared.
    // The records of a load sit side by side in one block, in roster order,
    // and share its one count of owners: the month's walks over the roster
    // then read memory in order and count references on one line, instead of
    // a scattered allocation (and count) per record. The block lives while
    // any of its records is held.
    auto block = std::make_shared<DiscipleBlock>();
    block->reserve(section.size());
    std::vector<DisciplePtr> restored;
    std::vector<bool> needs_new_id;
    std::unordered_set<std::int64_t> used;
    std::int64_t highest = 0;
    bool any_kept = false;
    std::size_t position = 0;
    for (const auto& entry : section) {
        ++position;
        if (!entry.is_object()) {
            push_warning(fmt::format("[读档] 第{}个弟子条目不是字典，已跳过", position));
            continue;
        }
        block->push_back(DiscipleData::from_dict(&_services, entry));
        DisciplePtr d(block, &block->back());
        // A dead record comes back dead: status and is_dead must agree.
        if (d->is_dead) d->disciple_status = GameData::DISCIPLE_STATUS::DEAD;
        const bool usable = d->id >= 0 && d->id <= MAX_DISCIPLE_ID && !used.contains(d->id);
        if (usable) {
            used.insert(d->id);
            if (!any_kept || d->id > highest) highest = d->id;
            any_kept = true;
        }
        restored.push_back(std::move(d));
        needs_new_id.push_back(!usable);
    }

    _next_id = any_kept ? highest + 1 : 1;
    for (std::size_t i = 0; i < restored.size(); ++i) {
        DisciplePtr& d = restored[i];
        if (needs_new_id[i]) {
            push_warning(fmt::format("[读档] 弟子id重复或无效，已改用新id | 原id:{} 新id:{} 姓名:{}", d->id,
                                     _next_id, d->name));
            d->id = _next_id++;
        }
        _append(d);
    }

    _rebuild_indexes();
    _take_rank_snapshot();
    _raise_list_change();
}
