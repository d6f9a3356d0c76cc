#pragma once

#include <cstdint>
#include <string>

#include "common/variant.h"

// A master skill of the library (placeholder shape; completed with the records).
struct SkillData {
    std::int64_t id = 0;
    std::string name;
    int grade = 0;
    int element_type = 0;
    Variant attrs = Variant::object();
    int max_layers = 3;
    bool is_custom = false;
    std::string description;
};
