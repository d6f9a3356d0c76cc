#pragma once

#include <string>

#include "common/signal.h"
#include "common/variant.h"

class Services;

// The save service: slots, the last-save copy and the settings. For now only
// the settings side the audio service reads: every setting answers its
// default until the save service proper is in place.
class SaveManagerBase {
public:
    explicit SaveManagerBase(Services& services) : _services(services) {}
    void start() {}

    Variant get_setting(const std::string& key, const Variant& default_val = Variant()) const {
        (void)key;
        return default_val;
    }

    // (key, value) after every change of a setting.
    Signal<std::string, Variant> setting_changed;

private:
    [[maybe_unused]] Services& _services;
};
