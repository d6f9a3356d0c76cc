#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/platform.h"
#include "common/variant.h"
#include "data/trait_pool.h"

// The talents a disciple can be born with (one to three, distinct names).
struct TalentConfig {
    // The 21 talents in table order; the order decides which rows take the
    // lower points of a draw.
    static const std::vector<TraitRow>& TALENT_POOL();

    static int get_grade_weight_sum(int grade);
    // A talent of that grade that is not in `exclude`, drawn by weight; the
    // empty text when none is left.
    static std::string random_by_grade(Random& random, int grade, const std::vector<std::string>& exclude = {});
    // A talent of any grade that is not in `exclude`, drawn by weight; the
    // empty text when none is left.
    static std::string random_excluding(Random& random, const std::vector<std::string>& exclude = {});
    // The entry of that name as a dictionary; an empty dictionary when unknown.
    static Variant get_by_name(std::string_view name);
    // The typed row of that name, or nullptr.
    static const TraitRow* find(std::string_view name);
};
