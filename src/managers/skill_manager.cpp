#include "managers/skill_manager.h"

void SkillManagerBase::start() {}

const SkillData* SkillManagerBase::get_skill(std::int64_t id) const {
    for (const auto& s : _library) {
        if (s.id == id) return &s;
    }
    return nullptr;
}
