#pragma once

class Services;

// Building levels and upgrades.
class BuildingManagerBase {
public:
    explicit BuildingManagerBase(Services& services) : _services(services) {}
    void start() {}

private:
    [[maybe_unused]] Services& _services;
};
