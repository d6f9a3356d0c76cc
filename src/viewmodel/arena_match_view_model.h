#pragma once

#include <cstdint>

#include "common/signal.h"
#include "common/variant.h"

class Services;

// The view model of a set of paired matches between disciples: the pairings
// and their winners as the sect announces them (match_round_update of
// SectManager), and a notice to the view whenever the set changes. A plain
// object, not a service; nothing in the game makes one yet, and the sect
// announces no matches, so it stands ready for a match view.
//
// A match is a dictionary with exactly left_disciple_id, right_disciple_id
// and winner_id, each a whole number; -1 stands for a missing side and an
// undecided winner.
class MatchArenaViewModel {
public:
    // Listens to the sect's announcements when the sect is there.
    explicit MatchArenaViewModel(Services& services);
    MatchArenaViewModel(const MatchArenaViewModel&) = delete;
    MatchArenaViewModel& operator=(const MatchArenaViewModel&) = delete;

    // The matches, in the order announced.
    Variant match_round_list = make_array();

    // Raised with match_round_list after every change of it.
    Signal<Variant> view_data_refresh;

    // 0 for a match without opponent (the left side goes on), else 0 or 1
    // for the side whose id is the winner, -1 when neither is.
    static int get_winner_slot(const Variant& match_data);
    std::int64_t get_match_count() const;
    // The match at that place; an empty dictionary outside the list.
    Variant get_match_at(std::int64_t index) const;
    void clear_all();

    // The announcement handler: replaces the list with one match per battle
    // dictionary of round_data.
    void _on_match_round_update(const Variant& round_data);

private:
    ScopedConnection _round_connection;
};
