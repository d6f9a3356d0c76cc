#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/color.h"
#include "common/signal.h"
#include "common/variant.h"

class Services;

// The sect's purse and storeroom: the two currencies, spirit stones
// (ling_shi) and spirit herbs (ling_cao), and the item stacks of the warehouse
// (the treasure pavilion). Every change ends with one resource_changed notice;
// inside the resource batch the notices are held back and raised once when the
// batch ends, so a month's many small changes cause one refresh.
//
// Item stacks are dictionaries {item_uid, item_id, count, cfg, is_manual,
// manual_type} kept in pavilion_items in insertion order. The adding
// operations keep one stack per (item_id, is_manual, manual_type); a loaded
// save may still hold several, and the reads add them up.
class ResourceManagerBase {
public:
    static constexpr std::int64_t INITIAL_LING_SHI = 1000;
    static constexpr std::int64_t INITIAL_LING_CAO = 200;

    explicit ResourceManagerBase(Services& services) : _services(services) {}
    // Rebuilds the shared icon cache (services.GameData.item_icon_cache) from
    // the item icon paths. Only pictures that actually loaded are entered: an
    // id without entry tells the warehouse cell to fall back to loading the
    // path itself, so a cache hit is always a usable picture.
    void start();

    // (ling_shi, ling_cao) after the change.
    Signal<std::int64_t, std::int64_t> resource_changed;

    // ---- Currencies -------------------------------------------------------
    std::int64_t get_ling_shi() const { return ling_shi; }
    std::int64_t get_ling_cao() const { return ling_cao; }
    // Amounts of 0 or less are ignored.
    void add_ling_shi(std::int64_t amount);
    void add_ling_cao(std::int64_t amount);
    // True and notifies when the balance covers the amount (0 included);
    // false with no change otherwise. A negative amount is refused.
    bool spend_ling_shi(std::int64_t amount);
    bool reduce_ling_shi(std::int64_t amount) { return spend_ling_shi(amount); }
    bool spend_ling_cao(std::int64_t amount);
    bool reduce_ling_cao(std::int64_t amount) { return spend_ling_cao(amount); }
    // The mines' fee for one exploration (MINE_EXPLORE_COST spirit stones).
    bool spend_exploration_fee();

    // ---- Resource batch ---------------------------------------------------
    // The batch is one flag, not a count: a second begin changes nothing and
    // the first end closes it for everybody (its one caller, the monthly
    // settlement, never overlaps itself). The end always raises
    // resource_changed once, whether or not anything changed, also without a
    // begin before it.
    void begin_batch() { _batch_mode = true; }
    void end_batch();
    bool is_batch_mode() const { return _batch_mode; }

    // The change notice: resource_changed now, or at the end of the batch.
    void notify_resource_changed();

    // ---- Item stacks ------------------------------------------------------
    // Copies of every stack with a count above 0, in insertion order. Read
    // them afresh after resource_changed.
    Variant get_all_pavilion_items() const;
    // "all": every stack; another key: the stacks whose stored cfg has that
    // type, and for "manual" also every stack flagged is_manual.
    Variant get_filter_items(std::string_view filter_key) const;
    // A copy of the stack with its live configuration as cfg; an empty
    // dictionary when there is no such stack.
    Variant get_item_by_uid(std::string_view item_uid) const;

    // Ordinary (non-manual) stacks of an item id, through the index.
    std::int64_t get_item_count(std::string_view item_id) const;
    // All or nothing: false with no change when the stacks together hold
    // fewer pieces than asked or the amount is 0 or less.
    bool consume_item(std::string_view item_id, std::int64_t amount);
    // Catalogue items only; an id outside the catalogue adds nothing and
    // leaves a developer warning. Notifies.
    void add_item(std::string_view item_id, std::int64_t amount = 1);
    void add_mine_guaranteed_item(std::string_view item_id, std::int64_t amount = 1);
    // The raw add, with a configuration of the caller's own (the task hall's
    // loot that is in no catalogue). Raises no event.
    void _add_item_internal(std::string_view item_id, const Variant& item_cfg, std::int64_t amount,
                            bool is_manual = false, std::int64_t manual_type = 0);

    // Manuals: manual_type 1 is a master skill, 2 a martial skill.
    // A manual the catalogue lacks is ignored. Notifies.
    void add_manual_item(std::string_view manual_id, std::int64_t manual_type, std::int64_t amount = 1);
    bool has_manual_item(std::string_view manual_id, std::int64_t manual_type) const;
    std::int64_t get_manual_item_count(std::string_view manual_id, std::int64_t manual_type) const;
    // All or nothing, like consume_item.
    bool remove_manual_item(std::string_view manual_id, std::int64_t manual_type, std::int64_t amount);

    // Adds one copy of each starter manual not held yet; one notice when
    // anything was added.
    void init_starter_content_if_needed();

    // ---- Helpers for the item actions (use, sale, split) ------------------
    // The stored stack under a uid, or nullptr. The pointer lasts until the
    // next change of the stacks.
    const Variant* find_stack(std::string_view item_uid) const;
    // The stack's configuration from the catalogue, or its stored cfg when
    // the catalogue has no entry for it.
    static Variant live_config(const Variant& stack);
    // Takes pieces from one stack, all or nothing; a stack left at 0 is
    // removed (and dropped from the index). Raises no event.
    bool take_from_stack(std::string_view item_uid, std::int64_t amount);

    // ---- Item actions: use, sale, split, gift (resource_manager_use.cpp) ---
    // Each answers a dictionary {"ok", "reason"}; "reason" is the text the
    // screens show and only means something when ok is false. A refusal
    // changes nothing and writes no log line; the counts from the screens are
    // checked before anything is taken, so a stack is used up all or nothing.
    // A success writes its log line and ends with one change notice.

    // Uses pieces on one disciple (id >= 0) or on the whole sect (any
    // negative id). Also answers "item_cfg": the stack's live configuration
    // once the count and the stack have passed, else an empty dictionary.
    // Materials are never used on a disciple; cultivation and lifespan act
    // only on the living, and are refused for a missing or dead disciple.
    Variant use_item(std::string_view item_uid, std::int64_t use_num, std::int64_t disciple_id = -1);
    Variant batch_use_item(std::string_view item_uid, std::int64_t use_num) {
        return use_item(item_uid, use_num, -1);
    }
    // For spirit stones at the live configuration's sell_price.
    Variant sell_item(std::string_view item_uid, std::int64_t sell_num);
    // Special materials only: 5 spirit stones and 3 spirit herbs a piece.
    Variant split_item(std::string_view item_uid, std::int64_t split_num);
    // Not open yet: always refused, nothing changes.
    Variant gift_item_to_disciple(std::string_view item_uid, std::int64_t disciple_id, std::int64_t num);

    // ---- Save section `resources` -----------------------------------------
    Variant get_save_data() const;
    // Replaces currencies and stacks; every entry is checked, a malformed one
    // is skipped with a "[读档]" warning. Notifies once.
    void restore_data(const Variant& data);

    std::int64_t pavilion_uid_seed() const { return _pavilion_uid_seed; }

    // Read directly by other services.
    std::int64_t ling_shi = INITIAL_LING_SHI;
    std::int64_t ling_cao = INITIAL_LING_CAO;
    // Carried by the save; nothing changes it.
    std::array<std::int64_t, 2> total_income{0, 0};
    // item_uid -> stack, in insertion order.
    Variant pavilion_items = Variant::object();

private:
    void _take_from_stacks(const std::vector<std::string>& uids, std::int64_t amount);
    // Adds a manual without a notice; false when nothing was added.
    bool add_manual_raw(std::string_view manual_id, std::int64_t manual_type, std::int64_t amount);
    bool add_starter_manuals();
    void remove_stack(const std::string& item_uid);
    // A uid "wh_%s%s_%d" not in use yet; raises the counter.
    std::string next_uid(std::string_view item_id, bool is_manual);
    void normalise_manuals();
    void rebuild_index();
    // A line of the item actions, stamped with the clock's month.
    void log_item_action(const std::string& text, const Color& color) const;

    Services& _services;
    bool _batch_mode = false;
    std::int64_t _pavilion_uid_seed = 0;
    // item id -> uids of its ordinary stacks, in insertion order.
    std::map<std::string, std::vector<std::string>, std::less<>> _item_id_index;
};
