#pragma once

#include "common/signal.h"

class Services;

// The view model of the disciple screens. For now the hold that the monthly
// settlement puts on its refresh notice; the lists come with the screens.
class DiscipleViewModelBase {
public:
    explicit DiscipleViewModelBase(Services& services) : _services(services) {}
    // Listens to the roster's changes, each of which asks for a refresh.
    void start();

    // One notice for the list view to refresh.
    Signal<> view_data_refresh;

    // Opens the hold: from now on a roster change only marks the notice as
    // pending.
    void start_bulk_refresh() {
        _holding = true;
        _pending = false;
    }
    // Closes the hold and raises the pending notice once.
    void end_bulk_refresh() {
        _holding = false;
        if (_pending) {
            _pending = false;
            view_data_refresh.emit();
        }
    }
    // What a roster change does: refresh now, or once when the hold closes.
    void request_refresh() {
        if (_holding) {
            _pending = true;
        } else {
            view_data_refresh.emit();
        }
    }
    bool is_holding() const { return _holding; }

private:
    Services& _services;
    bool _holding = false;
    bool _pending = false;
    ScopedConnection _roster_connection;
};
