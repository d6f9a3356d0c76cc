#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/signal.h"
#include "common/variant.h"
#include "disciple/disciple_data.h"

class Services;

// The sect's pill furnaces. Each furnace may have one disciple posted to it as
// its alchemist (status FIELD_WORK, shared with the garden's keeper) and brews
// one recipe at a time: starting takes the herbs, the brew runs for the
// recipe's months, and at its end one draw against the alchemist's success
// rate decides whether the pills reach the warehouse. A furnace can repeat its
// recipe by itself. The furnaces settle themselves on the clock's
// month_changed, by the months the notice carries, and finish a brew at most
// once per notice.
//
// Furnaces are never removed; a furnace's number is its position.
class AlchemyManagerBase {
public:
    using DiscipleList = std::vector<std::shared_ptr<DiscipleData>>;

    // Spirit stones for one more furnace.
    static constexpr std::int64_t NEW_FURNACE_COST = 5000;
    // Furnaces the sect starts with.
    static constexpr int INITIAL_FURNACE_COUNT = 1;

    explicit AlchemyManagerBase(Services& services) : _services(services) {}
    // Subscribes to the roster's disciple_updated and to the clock's
    // month_changed, and creates the initial furnaces if there are none.
    void start();
    // Program exit: drops the subscriptions and releases every alchemist.
    void shutdown();

    // (furnace_index, disciple_id): a furnace got an alchemist, or lost one (-1).
    Signal<int, std::int64_t> alchemist_changed;
    // Any change of the furnaces that the alchemy hall shows.
    Signal<> alchemy_data_changed;
    // (furnace_index, recipe_id): a brew began, also by repetition.
    Signal<int, std::string> alchemy_started;
    // (furnace_index, recipe_id, success): a brew ran its time.
    Signal<int, std::string, bool> alchemy_finished;

    // ---- Furnaces and alchemists (alchemy_manager_furnaces.cpp) -----------

    std::int64_t get_new_furnace_cost() const { return NEW_FURNACE_COST; }
    // The resource service is there and holds NEW_FURNACE_COST spirit stones.
    bool can_add_furnace() const;
    // {"ok", "reason"} and on success "furnace_index"; reasons "灵石不足",
    // "扣除灵石失败".
    Variant add_new_furnace();
    // Copies of the furnace records {furnace_index, alchemist_id,
    // current_recipe, progress_months, total_months, is_active, auto_repeat}.
    Variant get_all_furnaces() const;
    // A copy of one record; an empty dictionary out of range.
    Variant get_furnace(std::int64_t furnace_index) const;
    int get_furnace_count() const { return static_cast<int>(_furnaces.size()); }

    // Posts an idle, living disciple of the roster (no fire root asked). A
    // furnace that had another alchemist releases him first, ending its brew.
    // False, with nothing changed, for a bad index or id, a disciple who is
    // missing, dead or not idle, or the furnace's own alchemist.
    bool assign_alchemist(std::int64_t furnace_index, std::int64_t disciple_id);
    // Ends the brew (its materials are lost), frees the furnace and sends
    // the alchemist back to idle. False out of range or without an alchemist.
    bool release_alchemist(std::int64_t furnace_index);

    // Frees the furnace without touching its alchemist's status: he has
    // died, left the roster, or holds another post. The brew ends (its
    // materials are lost). False out of range or without an alchemist.
    bool drop_alchemist(std::int64_t furnace_index);

    // The first furnace whose alchemist is that disciple, or -1: how the
    // roster's recall finds the post to free.
    int find_alchemist_furnace(std::int64_t disciple_id) const;

    // In the roster and a fire root among his spirit roots.
    bool has_fire_root(std::int64_t disciple_id) const;
    // The roster's idle disciples that have a fire root.
    DiscipleList get_available_alchemists() const;
    // In DAN_RECIPES order: {grade, cost, output, exp_month, recipe_id, name,
    // desc}, name and desc from the pill's catalogue entry.
    Variant get_all_recipes() const;

    // ---- Brewing (alchemy_manager_brew.cpp) -------------------------------

    // A known recipe, a valid alchemist on the furnace and the herbs in the
    // warehouse. A furnace already brewing is not refused here.
    bool can_start_alchemy(std::int64_t furnace_index, std::string_view recipe_id) const;
    // Takes the herbs and starts the brew; a running brew is replaced and its
    // herbs are lost.
    bool start_alchemy(std::int64_t furnace_index, std::string_view recipe_id, bool auto_repeat = false);
    // Ends a running brew; the herbs are lost, the alchemist stays. False out
    // of range or when not brewing.
    bool stop_alchemy(std::int64_t furnace_index);
    bool set_auto_repeat(std::int64_t furnace_index, bool auto_repeat);
    // The chance of the furnace's alchemist for that recipe; 0.0 out of
    // range, without an alchemist, or when he is gone or dead.
    double get_success_rate(std::int64_t furnace_index, std::string_view recipe_id) const;

    // One month notice: every running brew advances by delta_months and
    // finishes, once at most, when it reaches its recipe's months. The
    // handler of month_changed.
    void process_month(std::int64_t total_months, double delta_months);

    // ---- Save section `alchemy` (alchemy_manager_brew.cpp) ----------------

    // {"furnaces": [record, ...]} in furnace order.
    Variant get_save_data() const;
    // Replaces the furnaces; no usable entry gives the initial set. Entries
    // are checked and renumbered to their positions. The alchemists of the
    // replaced furnaces who still stand at their posts are released first.
    // Alchemists come back to their posts if they are in the roster, alive
    // and idle; any other post is freed and its brew ended.
    void restore_data(const Variant& data);

private:
    struct Furnace {
        int furnace_index = 0;
        std::int64_t alchemist_id = -1;
        std::string current_recipe;
        double progress_months = 0.0;
        std::int64_t total_months = 0;
        bool is_active = false;
        bool auto_repeat = false;

        Variant to_dict() const;
    };

    Furnace* _furnace_at(std::int64_t furnace_index);
    const Furnace* _furnace_at(std::int64_t furnace_index) const;
    void _reset_to_initial();
    // In the roster, alive and in status FIELD_WORK.
    bool _is_valid_alchemist(std::int64_t disciple_id) const;
    // The living record of that id, or null.
    std::shared_ptr<DiscipleData> _living_disciple(std::int64_t disciple_id) const;
    // The brew's end as stop_alchemy makes it, without an event.
    static void _end_brew(Furnace& furnace);
    // The roster's change notice: drops alchemists who are no longer valid.
    void _on_disciple_updated(std::int64_t disciple_id);
    // Frees every other furnace that still names the disciple (a stale post).
    void _drop_other_claims(std::int64_t disciple_id, std::size_t except_index);
    void _finish_brew(std::size_t index);
    // Before a load: the furnaces let go of their alchemists, and those still
    // at work are made idle.
    void _release_posted_alchemists();
    // Re-posts or frees each named alchemist after a load.
    void _restore_posts();

    Services& _services;
    std::vector<Furnace> _furnaces;
    ScopedConnection _disciple_connection;
    ScopedConnection _month_connection;
};
