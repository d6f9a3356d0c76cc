#pragma once

class Services;

// The event log and toasts.
class LogManagerBase {
public:
    explicit LogManagerBase(Services& services) : _services(services) {}
    void start() {}

private:
    [[maybe_unused]] Services& _services;
};
