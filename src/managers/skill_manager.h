#pragma once

#include <cstdint>
#include <vector>

#include "skill/skill_data.h"

class Services;

// The master-skill library: SkillData records numbered from 1, seeded from
// BASE_SKILLS.
class SkillManagerBase {
public:
    explicit SkillManagerBase(Services& services) : _services(services) {}
    void start();

    // The library record of that id, or nothing.
    const SkillData* get_skill(std::int64_t id) const;

private:
    [[maybe_unused]] Services& _services;
    std::vector<SkillData> _library;
    // The library id the next record built here receives.
    std::int64_t _next_id = 1;
};
