#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/signal.h"

class Services;

// The rewards tied to watching an advertisement. No advertisement is shown:
// the playing step always succeeds at once, so each request grants its reward
// immediately and then announces it.
class AdManagerBase {
public:
    // A named reward action that other code can register.
    struct AdFunction {
        std::string name;
        std::function<void()> activate;
    };

    explicit AdManagerBase(Services& services) : _services(services) {}
    void start() {}

    Signal<bool> speed_ad_completed;
    Signal<bool, int> break_ad_completed;
    Signal<bool, int> skip_ad_completed;
    // For failures of the playing step, which never fails.
    Signal<std::string> ad_error;

    void open_speed_ad();
    void open_skip_ad();
    int open_break_ad();
    void play_reward_ad(const std::function<void(bool)>& callback);
    bool is_ad_available() const { return true; }
    void register_ad_function(std::string name, std::function<void()> callback);
    const std::vector<AdFunction>& get_custom_ad_functions() const { return _ad_functions; }

private:
    Services& _services;
    std::vector<AdFunction> _ad_functions;
};
