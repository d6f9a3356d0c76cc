#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/variant.h"
#include "data/table.h"

// A master skill of the sect's library (a cultivation method), numbered by
// its library id. Catalogue skills of GameData::SKILLS are another kind and
// never map onto these.
struct SkillData {
    // A seed row of the library.
    struct BaseSkill {
        std::string_view name;
        int grade;
        int elem;
        std::vector<GameData::AttrAmount> attrs;
    };

    // The 14 seed rows; the library numbers them 1 to 14 in this order.
    static const std::vector<BaseSkill>& BASE_SKILLS();

    std::int64_t id = 0;
    std::string name;
    int grade = 0;         // SKILL_GRADE, always 0..3
    int element_type = 0;  // SKILL_ELEMENT; anything else is named "无"
    // Bonus per attribute in the order given; only attributes 0..10 are kept.
    std::vector<GameData::AttrAmount> attrs;
    int max_layers = 3;
    bool is_custom = false;
    std::string description;

    // Derives max_layers and description. A grade outside 0..3 is pulled into
    // it and bonuses of unknown attributes are dropped, so the tables indexed
    // by them are never read out of bounds.
    SkillData(std::int64_t id, std::string name, int grade, int element, std::vector<GameData::AttrAmount> attrs,
              bool is_custom);

    // "id", "name", "grade", "element_type", "attrs" (keyed by the attribute
    // number as text), "is_custom".
    Variant to_dict() const;
    // Missing keys take the defaults of a nameless basic skill; whole-number
    // fields accept reals; attribute keys must be whole numbers 0..10.
    static SkillData from_dict(const Variant& data);
};
