#include "managers/training_manager.h"

#include "common/tool_utils.h"
#include "data/game_data_tasks.h"
#include "data/game_enums.h"
#include "disciple/disciple_data.h"
#include "managers/combat_system.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/task_hall_manager.h"
#include "services.h"

void TrainingManagerBase::start() {
    if (auto* clock = _services.GameTimeManager.get()) {
        // A skip of several months is one notice and trains once.
        _month_connection = clock->month_changed.connect([this](std::int64_t, double) { process_training(); });
    }
}

void TrainingManagerBase::process_training() {
    auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr || _services.CombatSystem == nullptr) return;
    // A trip changes no status and no roster, so the idle are visited in
    // place rather than copied out.
    roster->for_each_available(GameData::DISCIPLE_STATUS::IDLE, [this](const DiscipleManagerBase::DisciplePtr& d) {
        if (!d || d->is_dead || d->disciple_status != GameData::DISCIPLE_STATUS::IDLE) return;
        _train_disciple(*d);
    });
}

void TrainingManagerBase::_train_disciple(DiscipleData& d) {
    Random& random = _services.random;
    const double go_chance = 0.3 + d.comprehension * 0.005;
    if (random.randf() > go_chance) return;

    // Inner disciples and above sometimes take the long road.
    int kind = 0;
    if (d.rank >= GameData::DISCIPLE_RANK::NEI_MEN && random.randf() < 0.3) kind = 1;
    const GameData::TrainingEvent* trip = GameData::training_event(kind);
    if (trip == nullptr) return;
    const double mult = trip->reward_mult * (1.0 + d.comprehension * 0.02);

    if (random.randf() < trip->battle_chance) {
        // The unit straight from the numbers: the trip only needs to know who
        // won. The bandit (realm and rank alike, with his one move) is remade
        // by the resolver in the unit it keeps for him.
        TaskHallManagerBase::fill_combat_unit(d, _trainee);
        const auto outcome =
            _services.CombatSystem->fight_plain_enemy(_trainee, BANDIT_NAME, d.realm, BANDIT_MAX_ROUNDS);
        // A draw at the round limit is no way home either.
        if (!outcome.attacker_won) return;
    }

    // The gain ignores the realm's cap; the monthly cultivation deals with a
    // full realm. The trip's stones and herbs are not credited.
    const double gain = static_cast<double>(GameData::TRAINING_BASE_REWARD) * 0.5 * mult;
    d.cultivation_exp += static_cast<double>(ToolUtils::clamp_real_to_int64(gain));
}
