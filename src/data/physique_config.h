#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform.h"
#include "common/variant.h"
#include "data/trait_pool.h"

// The physiques a disciple can be born with.
struct PhysiqueConfig {
    // The one physique of grade 0, and what a draw without candidates gives.
    static constexpr std::string_view DEFAULT_PHYSIQUE = "凡胎";

    // The 22 physiques in table order; the order decides which rows take the
    // lower points of a draw.
    static const std::vector<TraitRow>& PHYSIQUE_POOL();

    static int get_grade_weight_sum(int grade);
    // A physique of that grade drawn by weight; "凡胎" when the grade has none.
    static std::string random_by_grade(Random& random, int grade);
    // The entry of that name as a dictionary; an empty dictionary when unknown.
    static Variant get_by_name(std::string_view name);
    // The typed row of that name, or nullptr.
    static const TraitRow* find(std::string_view name);
};
