#pragma once

class Services;

// The disciple roster.
class DiscipleManagerBase {
public:
    explicit DiscipleManagerBase(Services& services) : _services(services) {}
    void start() {}

private:
    [[maybe_unused]] Services& _services;
};
