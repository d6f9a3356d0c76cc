#pragma once

#include "common/variant.h"

class Services;

// The turn-based duel resolver.
// (Placeholder until the service is built: it holds nothing yet.)
class CombatSystemBase {
public:
    explicit CombatSystemBase(Services& services) : _services(services) {}
    void start() {}

private:
    [[maybe_unused]] Services& _services;
};
