#pragma once

#include "common/variant.h"

class Services;

// The task hall: the task pool, assignments and their monthly settlement.
// (Placeholder until the service is built: it holds nothing yet.)
class TaskHallManagerBase {
public:
    explicit TaskHallManagerBase(Services& services) : _services(services) {}
    void start() {}

    Variant get_save_data() const { return Variant::object(); }
    void restore_data(const Variant& data) { (void)data; }

private:
    [[maybe_unused]] Services& _services;
};
