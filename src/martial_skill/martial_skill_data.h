#pragma once

#include <cstdint>
#include <string>

#include "common/variant.h"

// A martial skill of the sect's library (a combat move), numbered by its
// library id; the library numbers the rows of GameData::MARTIAL_SKILLS.
struct MartialSkillData {
    std::int64_t id = 0;
    std::string name;
    int grade = 0;       // SKILL_GRADE, always 0..3
    double ratio = 1.0;  // damage as a multiple of the user's attack
    int mp_cost = 0;     // mana per use
    int cooldown = 0;    // turns before the move can be used again
    int element = -1;    // SKILL_ELEMENT; -1 when unknown
    int max_layers = 3;
    int current_layer = 0;

    // Derives max_layers from the grade (pulled into 0..3 first).
    MartialSkillData(std::int64_t id, std::string name, int grade, double ratio, int mp, int cd, int element);

    // ratio x atk x (1 + 0.2 x current_layer).
    double get_damage_ratio(double atk) const;

    // "id", "name", "grade", "ratio", "mp", "cd", "elem".
    Variant to_dict() const;
    // Missing keys take the defaults (empty name, ratio 1.0, element -1);
    // whole-number fields accept reals; mana cost and cooldown never go below 0.
    static MartialSkillData from_dict(const Variant& data);
};
