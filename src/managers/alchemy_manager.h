#pragma once

#include "common/variant.h"

class Services;

// The alchemy furnaces and their brews.
// (Placeholder until the service is built: it holds nothing yet.)
class AlchemyManagerBase {
public:
    explicit AlchemyManagerBase(Services& services) : _services(services) {}
    void start() {}

    Variant get_save_data() const { return Variant::object(); }
    void restore_data(const Variant& data) { (void)data; }

private:
    [[maybe_unused]] Services& _services;
};
