#include "data/game_data_core.h"

#include <algorithm>

#include <fmt/printf.h>

namespace GameData {

namespace {

// The caps grow by 15% a layer and double again at every new major realm.
// The running value stays a real and only each stored cap is cut to a whole
// number, so the rounding never compounds (the caps read 100, 114, 132, ...).
std::array<std::int64_t, 70> _gen_realm_caps() {
    std::array<std::int64_t, 70> caps{};
    double base = 100.0;
    for (std::size_t i = 0; i < caps.size(); ++i) {
        caps[i] = static_cast<std::int64_t>(base);
        base *= 1.15;
        if ((i + 1) % 10 == 0) base *= 2.0;
    }
    return caps;
}

}  // namespace

int main_hall_recruit_count(std::int64_t level) {
    const int* count = find_entry(MAIN_HALL_RECRUIT_COUNT, level);
    return count ? *count : 1;
}

const RankPromoteReq* rank_promote_req(std::int64_t target_rank) {
    return find_entry(RANK_PROMOTE_REQ, target_rank);
}

double realm_boost(std::int64_t realm_value) {
    const double* boost = find_entry(REALM_BOOST, realm_value / 10 * 10);
    return boost ? *boost : 1.0;
}

const std::array<std::int64_t, 70>& REALM_EXP_CAP() {
    static const std::array<std::int64_t, 70> caps = _gen_realm_caps();
    return caps;
}

std::int64_t get_realm_exp_cap(std::int64_t stage) {
    const std::int64_t* cap = at_or_null(REALM_EXP_CAP(), stage);
    return cap ? *cap : 99999;
}

std::string get_realm_name(std::int64_t realm_val) {
    const std::int64_t value = std::clamp<std::int64_t>(realm_val, 0, REALM_MAX);
    const std::string_view major = REALM_NAMES[static_cast<std::size_t>(value / 10)];
    const int layer = static_cast<int>(value % 10);
    const std::string layer_text = layer == 9 ? std::string("大圆满") : fmt::sprintf("%d层", layer + 1);
    return fmt::sprintf("%s·%s", major, layer_text);
}

const Color* talent_grade_color(std::int64_t grade) { return at_or_null(TALENT_GRADE_COLORS, grade); }

const Color* physique_grade_color(std::int64_t grade) { return at_or_null(PHYSIQUE_GRADE_COLORS, grade); }

}  // namespace GameData
