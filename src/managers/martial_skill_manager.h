#pragma once

class Services;

// The martial-skill library.
class MartialSkillManagerBase {
public:
    explicit MartialSkillManagerBase(Services& services) : _services(services) {}
    void start() {}

private:
    [[maybe_unused]] Services& _services;
};
