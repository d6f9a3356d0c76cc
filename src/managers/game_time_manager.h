#pragma once

#include <cstdint>

class Services;

// The game clock: counts months from the start of the game.
class GameTimeManagerBase {
public:
    explicit GameTimeManagerBase(Services& services) : _services(services) {}
    void start() {}

    // Whole months since the game began.
    std::int64_t total_months = 0;

private:
    [[maybe_unused]] Services& _services;
};
