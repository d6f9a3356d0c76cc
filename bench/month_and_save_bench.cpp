// The costs of a whole game by roster size: one month from the clock through
// the settlement and every month handler (task hall, training, furnaces,
// sect), and a save and a load of the whole game through its slot file.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/platform_fakes.h"
#include "common/warning.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/save_manager.h"
#include "services.h"

namespace {

// The save service's developer notes would flood the report.
struct Quiet {
    ScopedWarningCapture capture;
    void drop() { capture.clear(); }
};

struct Game {
    explicit Game(int disciples) {
        services.start_all();
        auto& roster = *services.DiscipleManager;
        for (int i = 0; i < disciples; ++i) {
            auto d = roster.create_disciple();
            // Nobody dies of age during the measurement.
            d->lifespan = 1e9;
            roster.add_disciple(d);
        }
        services.SaveManager->create_new_save(0);
        // The new game replaced the roster: fill it again for the measurement.
        for (int i = 0; i < disciples; ++i) {
            auto d = roster.create_disciple();
            d->lifespan = 1e9;
            roster.add_disciple(d);
        }
    }
    FakePlatform fake;
    Services services{fake.platform()};
};

void BM_WholeMonth(benchmark::State& state) {
    Quiet quiet;
    Game game(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The fake ticks never move, so the month settles within the frame.
        game.services.game_loop.frame(2.0);
        quiet.drop();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WholeMonth)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SaveGame(benchmark::State& state) {
    Quiet quiet;
    Game game(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(game.services.SaveManager->save_game());
        quiet.drop();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveGame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_LoadSlot(benchmark::State& state) {
    Quiet quiet;
    Game game(static_cast<int>(state.range(0)));
    game.services.SaveManager->save_game();
    for (auto _ : state) {
        benchmark::DoNotOptimize(game.services.SaveManager->load_slot_save(0));
        quiet.drop();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadSlot)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
