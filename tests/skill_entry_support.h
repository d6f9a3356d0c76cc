#pragma once

#include "common/variant.h"
#include "disciple/skill_entry.h"

// Skill entries written in their saved form, as tests state them; like a
// load, a list drops what is no entry.
inline SkillEntry entry_of(SkillKind kind, const Variant& dict) { return SkillEntry::from_dict(kind, dict).value(); }

inline SkillEntries entries_of(SkillKind kind, const Variant& list) {
    SkillEntries out;
    for (const auto& dict : list) {
        if (auto entry = SkillEntry::from_dict(kind, dict)) out.push_back(std::move(*entry));
    }
    return out;
}
