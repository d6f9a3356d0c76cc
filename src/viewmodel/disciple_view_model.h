#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/color.h"
#include "common/signal.h"
#include "common/variant.h"

class Services;
struct DiscipleData;
class DiscipleManagerBase;

// The view model of the disciple screens: a cached view of the roster (the
// manager's live array, never copied), the list page's filter and sort
// state, the selected disciple, the redraw notices, the texts the list and
// the card show, and the roster commands as request events.
//
// While the monthly settlement holds a bulk refresh, roster changes only mark
// the redraw notice as pending; it is raised once when the hold closes.
class DiscipleViewModelBase {
public:
    using DisciplePtr = std::shared_ptr<DiscipleData>;
    using DiscipleList = std::vector<DisciplePtr>;

    // Sort orders.
    static constexpr int SORT_ROSTER = 0;
    static constexpr int SORT_REALM_ASC = 1;
    static constexpr int SORT_REALM_DESC = 2;
    // Status filters.
    static constexpr int FILTER_ALL = -1;
    static constexpr int FILTER_IDLE = 0;
    static constexpr int FILTER_BUSY = 1;

    explicit DiscipleViewModelBase(Services& services);
    DiscipleViewModelBase(const DiscipleViewModelBase&) = delete;
    DiscipleViewModelBase& operator=(const DiscipleViewModelBase&) = delete;

    // Fills the cache, listens to the roster's changes and connects every
    // request event to its handler.
    void start();

    // ---- Events ------------------------------------------------------------

    // The filtered list or the count may have changed.
    Signal<> view_data_refresh;
    // A disciple was selected, or the roster changed while one is.
    Signal<std::int64_t> detail_view_refresh;
    // A refused breakthrough: its reason and colour.
    Signal<std::string, Color> show_tip;

    // ---- Requests (each handled here) --------------------------------------

    Signal<> request_recruit_disciple;
    Signal<> request_ad_recruit_disciple;
    Signal<std::int64_t> request_select_disciple;                     // disciple_id
    Signal<std::int64_t, bool> request_breakthrough;                  // disciple_id, use_ad
    Signal<std::int64_t> request_promote_rank;                        // disciple_id
    Signal<std::int64_t> request_kick_disciple;                       // disciple_id
    Signal<std::string, std::int64_t, std::int64_t> request_use_item;  // item_uid, count, disciple_id
    Signal<std::int64_t, std::string, bool> request_start_study;      // disciple_id, item_id, is_master
    Signal<std::int64_t, std::string, bool> request_stop_study;       // same
    Signal<std::int64_t, std::string, bool> request_forget_skill;     // same
    Signal<std::int64_t> request_sort_order_changed;
    Signal<std::int64_t> request_filter_realm_changed;
    Signal<std::int64_t> request_filter_status_changed;

    // ---- List state --------------------------------------------------------

    // Store the value, rebuild the list and raise view_data_refresh at once,
    // also while a bulk refresh is open.
    void _on_sort_order_changed(std::int64_t order);
    void _on_filter_realm_changed(std::int64_t realm_group);
    void _on_filter_status_changed(std::int64_t status_filter);

    int sort_order = SORT_REALM_ASC;
    int filter_realm_group = -1;  // -1 every realm, 0..6 one major realm
    int filter_status = FILTER_ALL;

    // ---- Queries -----------------------------------------------------------

    // The filtered, sorted list the page shows, rebuilt first if stale. The
    // records are shared with the roster, so one that leaves it meanwhile
    // stays valid here until the next rebuild.
    const DiscipleList& get_filtered_disciples();
    // The roster as the manager holds it (empty without the manager).
    const DiscipleList& cached_all_disciples() const;
    const DisciplePtr& get_selected_disciple() const { return cached_selected_disciple; }
    std::int64_t get_selected_id() const { return cached_selected_id; }
    // Raises request_select_disciple.
    void set_selected_disciple(std::int64_t disciple_id);
    // The whole roster's size at the last cache refresh.
    int get_disciple_count() const { return cached_total_count; }
    // 0 without the sect; the sect offers no total capacity, so 999.
    int get_disciple_capacity() const;

    // ---- Bulk refresh ------------------------------------------------------

    void start_bulk_refresh();
    void end_bulk_refresh();
    bool is_holding() const { return _is_bulk_refresh; }
    bool is_refresh_pending() const { return _bulk_refresh_pending; }
    // The roster changed: refresh the cache, then the notices.
    void request_refresh();

    // ---- Texts and figures -------------------------------------------------

    // "练气·1层" ... "大乘·大圆满"; "未知" outside 0..69.
    static std::string format_realm_short(std::int64_t realm);
    static std::string format_realm_full(std::int64_t realm) { return format_realm_short(realm); }
    // "杂役" ... "长老"; "未知" outside 0..4.
    static std::string get_rank_text(std::int64_t rank);
    static std::string get_status_text(const DiscipleData* d);
    static Color get_status_color(const DiscipleData* d);
    // Root names in the array's order joined by "、"; unknown values skipped.
    static std::string get_spirit_roots_text(const std::vector<int>& roots);
    // A month's cultivation gain: speed x (1 + comprehension / 100) x the
    // rank's bonus x the dwelling bonus. 0 for no record.
    double calc_monthly_speed(const DiscipleData* d) const;
    double _get_building_bonus(const DiscipleData& d) const;
    // {"realm", "contribution"} needed to rise into `rank`; empty for rank 0
    // and outside 1..4.
    static Variant get_rank_promote_req(std::int64_t rank);
    // Capacity minus occupancy of the rank (negative when over-full); -1
    // without the sect.
    int get_rank_vacancy(std::int64_t rank) const;

private:
    void _refresh_cache();
    void _rebuild_filtered();
    void _on_roster_changed();
    void _select(std::int64_t disciple_id);
    void _breakthrough(std::int64_t disciple_id, bool use_ad);
    void _kick(std::int64_t disciple_id);
    void _study(std::int64_t disciple_id, const std::string& item_id, bool is_master, int which);

    Services& _services;
    // The manager whose live array the cache reads; checked before each read,
    // so a manager that went away reads as an empty roster.
    const DiscipleManagerBase* _cached_roster_owner = nullptr;
    DiscipleList cached_filtered_disciples;
    std::int64_t cached_selected_id = -1;
    DisciplePtr cached_selected_disciple;
    int cached_total_count = 0;
    bool _list_dirty = true;
    bool _is_bulk_refresh = false;
    bool _bulk_refresh_pending = false;
    // The rebuild's places in the roster, as filtered and as sorted, and its
    // counting sort by realm: one bucket per realm value.
    std::vector<std::size_t> _picked;
    std::vector<std::size_t> _sorted;
    std::vector<std::uint32_t> _realm_buckets;
    std::vector<ScopedConnection> _connections;
};
