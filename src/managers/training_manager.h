#pragma once

#include "common/signal.h"
#include "common/variant.h"
#include "managers/combat_system.h"

class Services;
struct DiscipleData;

// The monthly training of idle disciples: once a month each idle disciple may
// set out on a trip, may meet a bandit on the way and must win the duel to
// come back with cultivation experience. It holds no state between months
// (only the storage its duels reuse) and nothing else calls it; it acts only
// through its handler of month_changed.
class TrainingManagerBase {
public:
    // The bandit of the road, and the round limit of his duel.
    static constexpr const char* BANDIT_NAME = "劫匪";
    static constexpr int BANDIT_MAX_ROUNDS = 20;

    explicit TrainingManagerBase(Services& services) : _services(services) {}
    // Subscribes the monthly pass to month_changed.
    void start();

    // One training pass over the sect's idle disciples. The month handler
    // calls it once per notice, however many months the notice carries.
    void process_training();

    // Declared; nothing raises it.
    Signal<> training_updated;

private:
    // One disciple's chance to set out, the trip and its gain.
    void _train_disciple(DiscipleData& d);

    Services& _services;
    // The disciple's side of a duel, written over for each one: a month of
    // duels then allocates nothing once the first have sized it.
    CombatSystemBase::CombatUnit _trainee{std::string(), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    ScopedConnection _month_connection;
};
