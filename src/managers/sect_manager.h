#pragma once

class Services;

// The sect: residences and caves.
class SectManagerBase {
public:
    explicit SectManagerBase(Services& services) : _services(services) {}
    void start() {}

private:
    [[maybe_unused]] Services& _services;
};
