#pragma once

class Services;

// The currencies and the item stacks of the warehouse and the pavilion.
class ResourceManagerBase {
public:
    explicit ResourceManagerBase(Services& services) : _services(services) {}
    void start() {}

private:
    [[maybe_unused]] Services& _services;
};
