#pragma once

#include "common/signal.h"

class Services;

// The view model of the main screen: settles each month and routes the
// player's commands. For now only the event the clock listens to.
class MainViewModelBase {
public:
    explicit MainViewModelBase(Services& services) : _services(services) {}
    void start() {}

    // True while a monthly settlement runs; the clock holds back months then.
    Signal<bool> settlement_active_changed;

private:
    [[maybe_unused]] Services& _services;
};
