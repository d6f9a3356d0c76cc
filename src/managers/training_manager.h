#pragma once

#include "common/variant.h"

class Services;

// The monthly training of idle disciples.
// (Placeholder until the service is built: it holds nothing yet.)
class TrainingManagerBase {
public:
    explicit TrainingManagerBase(Services& services) : _services(services) {}
    void start() {}

private:
    [[maybe_unused]] Services& _services;
};
