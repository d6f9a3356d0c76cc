#include "managers/skill_manager.h"

#include <cmath>

void SkillManagerBase::start() {
    // The default library: the seed rows numbered from 1, built only once.
    if (!_library.empty()) return;
    for (const auto& row : SkillData::BASE_SKILLS()) {
        std::vector<GameData::AttrAmount> attrs;
        for (const auto& a : row.attrs) attrs.push_back({a.attr, std::trunc(a.amount)});
        _library.emplace_back(_next_id++, std::string(row.name), row.grade, row.elem, std::move(attrs), false);
    }
}

const SkillData* SkillManagerBase::get_skill(std::int64_t id) const {
    for (const auto& s : _library) {
        if (s.id == id) return &s;
    }
    return nullptr;
}
