#pragma once

#include "common/variant.h"

class Services;

// The spirit-stone mines: exploration, guards, output and raids.
// (Placeholder until the service is built: it holds nothing yet.)
class MineManagerBase {
public:
    explicit MineManagerBase(Services& services) : _services(services) {}
    void start() {}

    Variant get_save_data() const { return Variant::object(); }
    void restore_data(const Variant& data) { (void)data; }
    // One month of this service's work, called by the monthly settlement.
    Variant monthly_settle() { return Variant::object(); }

private:
    [[maybe_unused]] Services& _services;
};
