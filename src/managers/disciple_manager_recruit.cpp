// Creation of new disciples: the paid recruitment, the main hall's yearly
// recruitment and the (closed) advertisement recruitment.
//
// The random draws of one creation, in their fixed order (a seeded game
// replays them exactly): the root count (real), the shuffle of the five
// elements (four whole numbers), the gender (whole), surname and given name
// (whole each), the talent count (real), per talent its grade (real) and the
// pool's weighted pick (whole, twice when the grade is used up), the physique
// grade (real) and its pick (whole, not for grade 0), and the avatar (whole).

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "common/warning.h"
#include "data/game_data_core.h"
#include "data/palette.h"
#include "data/physique_config.h"
#include "data/talent_config.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

namespace {

// The upper end of a plain whole-number draw (a 32-bit generator's range),
// whose parity decides the gender and whose remainder picks the avatar.
constexpr std::int64_t kWholeDrawMax = 0xFFFFFFFFLL;

template <typename List>
std::string_view pick(Random& random, const List& list) {
    const auto index = random.randi_range(0, static_cast<std::int64_t>(list.size()) - 1);
    const auto* item = GameData::at_or_null(list, index);
    return item ? *item : list[0];
}

int root_count_for(double r) {
    if (r < 0.02) return 5;
    if (r < 0.08) return 4;
    if (r < 0.35) return 3;
    if (r < 0.70) return 2;
    return 1;
}

int talent_count_for(double r) {
    if (r > 0.98) return 3;
    if (r > 0.8) return 2;
    return 1;
}

int talent_grade_for(double g) {
    if (g > 98) return 3;
    if (g > 90) return 2;
    if (g > 70) return 1;
    return 0;
}

int physique_grade_for(double p) {
    if (p > 97) return 3;
    if (p > 85) return 2;
    if (p > 55) return 1;
    return 0;
}

}  // namespace

std::int64_t DiscipleManagerBase::_draw_whole() { return _services.random.randi_range(0, kWholeDrawMax); }

std::vector<int> DiscipleManagerBase::_draw_spirit_roots(const std::vector<int>& custom_roots) {
    if (!custom_roots.empty()) {
        // The record holds distinct roots 0..4; anything else would be lost
        // at the next load, so it never enters.
        std::vector<int> roots;
        for (const int root : custom_roots) {
            const bool valid = root >= GameData::SPIRIT_ROOT_TYPE::METAL && root <= GameData::SPIRIT_ROOT_TYPE::EARTH;
            if (valid && std::find(roots.begin(), roots.end(), root) == roots.end()) {
                roots.push_back(root);
            } else {
                push_warning(fmt::format("[招募] 指定灵根无效或重复，已忽略 | 灵根:{}", root));
            }
        }
        if (!roots.empty()) return roots;
    }
    Random& random = _services.random;
    const int count = root_count_for(random.randf());
    std::array<int, GameData::MAX_SPIRIT_ROOTS> elements{
        GameData::SPIRIT_ROOT_TYPE::METAL, GameData::SPIRIT_ROOT_TYPE::WOOD, GameData::SPIRIT_ROOT_TYPE::WATER,
        GameData::SPIRIT_ROOT_TYPE::FIRE, GameData::SPIRIT_ROOT_TYPE::EARTH};
    // Fisher-Yates from the back: every order equally likely.
    for (std::size_t i = elements.size() - 1; i > 0; --i) {
        const auto j = static_cast<std::size_t>(random.randi_range(0, static_cast<std::int64_t>(i)));
        std::swap(elements[i], elements[j]);
    }
    return {elements.begin(), elements.begin() + count};
}

std::vector<TalentEntry> DiscipleManagerBase::_draw_talents() {
    Random& random = _services.random;
    const int count = talent_count_for(random.randf());
    std::vector<TalentEntry> talents;
    std::vector<std::string> owned;
    for (int i = 0; i < count; ++i) {
        const int grade = talent_grade_for(random.randf_range(0.0, 100.0));
        std::string name = TalentConfig::random_by_grade(random, grade, owned);
        int entry_grade = grade;
        if (name.empty()) {
            // That grade is used up: any talent not yet owned, at its own grade.
            name = TalentConfig::random_excluding(random, owned);
            if (const TraitRow* row = TalentConfig::find(name)) entry_grade = row->grade;
        }
        if (name.empty()) continue;
        owned.push_back(name);
        talents.push_back({std::move(name), entry_grade});
    }
    return talents;
}

DiscipleManagerBase::DisciplePtr DiscipleManagerBase::create_disciple(const std::vector<int>& custom_roots) {
    Random& random = _services.random;
    std::vector<int> roots = _draw_spirit_roots(custom_roots);

    const std::string gender = _draw_whole() % 2 == 0 ? "男" : "女";
    const bool female = gender == "女";

    std::string name(pick(random, GameData::SURNAMES));
    name += female ? pick(random, GameData::FEMALE_GIVEN) : pick(random, GameData::MALE_GIVEN);

    std::vector<TalentEntry> talents = _draw_talents();

    const int physique_grade = physique_grade_for(random.randf_range(0.0, 100.0));
    std::string physique = physique_grade == 0 ? std::string(PhysiqueConfig::DEFAULT_PHYSIQUE)
                                               : PhysiqueConfig::random_by_grade(random, physique_grade);

    // The counter already stands above every id in the roster; the check
    // only makes sure of it.
    while (_disciple_id_map.contains(_next_id)) ++_next_id;
    auto d = std::make_shared<DiscipleData>(&_services, _next_id, std::move(name), std::move(roots),
                                            std::move(talents), std::move(physique), physique_grade, gender);
    ++_next_id;

    const std::string_view prefix = female ? "female" : "male";
    const int picture_count = female ? FEMALE_AVATAR_COUNT : MALE_AVATAR_COUNT;
    const std::int64_t number = _draw_whole() % picture_count + 1;
    d->avatar_full =
        fmt::sprintf("%s/%s/%s_%s.png", AVATAR_BASE_PATH, prefix, prefix, fmt::sprintf("%03d", number));
    return d;
}

void DiscipleManagerBase::_log_recruit(const DiscipleData& d) {
    if (auto* log = _services.LogManager.get()) log->log_disciple_recruit_normal(d.name, d.talents, d.physique_name);
}

void DiscipleManagerBase::recruit_disciple(const std::vector<int>& custom_roots) {
    const int cost = GameData::RECRUIT_COST_LING_SHI;
    auto* resources = _services.ResourceManager.get();
    // Nothing to pay with, nothing to buy.
    if (!resources) return;
    if (resources->get_ling_shi() < cost) {
        if (auto* log = _services.LogManager.get()) {
            log->log_system(fmt::sprintf("灵石不足，无法招募新弟子（需 %d 灵石）", cost),
                            UiStyleManager::C_SCENE_LOG_GOLD);
        }
        return;
    }
    if (!resources->reduce_ling_shi(cost)) return;
    const DisciplePtr d = create_disciple(custom_roots);
    add_disciple(d);
    _log_recruit(*d);
}

void DiscipleManagerBase::recruit_disciple_ad() {
    if (auto* log = _services.LogManager.get()) log->log_system("广告招募暂未开放", UiStyleManager::C_SCENE_LOG_GOLD);
}

void DiscipleManagerBase::auto_recruit_yearly() {
    const auto* clock = _services.GameTimeManager.get();
    if (!clock) return;
    const std::int64_t year = clock->get_current_year();
    if (clock->get_current_month() != 1 || _services.GameData.last_recruit_year == year) return;

    const auto* buildings = _services.BuildingManager.get();
    const int level = buildings ? buildings->get_building_level(GameData::BUILDING_TYPE::MAIN_HALL) : 1;
    const int count = GameData::main_hall_recruit_count(level);
    for (int i = 0; i < count; ++i) {
        const DisciplePtr d = create_disciple();
        add_disciple(d);
        _log_recruit(*d);
    }
    _services.GameData.last_recruit_year = static_cast<int>(year);
}
