// The costs of a whole game by roster size: one month from the clock through
// the settlement and every month handler (task hall, training, furnaces,
// sect), and a save and a load of the whole game through its slot file.
//
// A save and a load are each set against their bare baseline in the same
// run, interleaved iteration by iteration so that the machine's noise falls
// on both: a raw nlohmann dump of the very document the save writes, and a
// raw parse (no callback) of its text. The counter `ratio` is the real
// thing's time over the baseline's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "common/platform_fakes.h"
#include "common/variant.h"
#include "disciple/disciple_data.h"
#include "common/warning.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/save_manager.h"
#include "services.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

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
    const std::string& slot_text() const { return fake.files.files.at("sect_save_slot_0.dat"); }

    FakePlatform fake;
    Services services{fake.platform()};
};

// The document of the slot as nlohmann holds it without our reader's
// conversions (integers stay integers), so that dumping it gives back the
// very text the save wrote. Anything else means the baseline would measure
// another document: the run stops with an error.
bool same_document(benchmark::State& state, const Variant& doc, const std::string& text) {
    if (doc.dump(-1, ' ', false, Variant::error_handler_t::replace) == text) return true;
    state.SkipWithError("the baseline's document is not the one the save wrote");
    return false;
}

void report(benchmark::State& state, double real_seconds, double baseline_seconds) {
    const double n = static_cast<double>(state.iterations());
    state.counters["real_ms"] = real_seconds / n * 1e3;
    state.counters["baseline_ms"] = baseline_seconds / n * 1e3;
    state.counters["ratio"] = baseline_seconds > 0.0 ? real_seconds / baseline_seconds : 0.0;
}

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

// save_game against Variant::dump of the document it writes.
void BM_SaveGame(benchmark::State& state) {
    Quiet quiet;
    Game game(static_cast<int>(state.range(0)));
    game.services.SaveManager->save_game();
    const Variant doc = Variant::parse(game.slot_text());
    if (!same_document(state, doc, game.slot_text())) return;
    state.counters["text_bytes"] = static_cast<double>(game.slot_text().size());

    double real = 0.0;
    double baseline = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(game.services.SaveManager->save_game());
        real += seconds_since(start);

        state.PauseTiming();
        quiet.drop();
        const auto base_start = Clock::now();
        std::string text = doc.dump(-1, ' ', false, Variant::error_handler_t::replace);
        benchmark::DoNotOptimize(text.data());
        baseline += seconds_since(base_start);
        state.ResumeTiming();
    }
    report(state, real, baseline);
    same_document(state, doc, game.slot_text());
    // The share of the records' own conversion, which the save cannot avoid.
    const auto convert_start = Clock::now();
    for (const auto& d : game.services.DiscipleManager->disciples) {
        Variant record = d->to_dict();
        benchmark::DoNotOptimize(record.size());
    }
    state.counters["to_dict_ms"] = seconds_since(convert_start) * 1e3;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveGame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// load_slot_save against Variant::parse of the slot's text.
void BM_LoadSlot(benchmark::State& state) {
    Quiet quiet;
    Game game(static_cast<int>(state.range(0)));
    game.services.SaveManager->save_game();
    const std::string text = game.slot_text();
    if (!same_document(state, Variant::parse(text), text)) return;

    double real = 0.0;
    double baseline = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(game.services.SaveManager->load_slot_save(0));
        real += seconds_since(start);

        state.PauseTiming();
        quiet.drop();
        const auto base_start = Clock::now();
        {
            Variant parsed = Variant::parse(text);
            benchmark::DoNotOptimize(parsed.size());
        }
        baseline += seconds_since(base_start);
        state.ResumeTiming();
    }
    report(state, real, baseline);
    // The share of the records' own conversion, which the load cannot avoid.
    const Variant& saved = game.services.SaveManager->raw_save_data["disciples"];
    const auto convert_start = Clock::now();
    for (const auto& entry : saved) {
        DiscipleData d = DiscipleData::from_dict(&game.services, entry);
        benchmark::DoNotOptimize(d.id);
    }
    state.counters["from_dict_ms"] = seconds_since(convert_start) * 1e3;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadSlot)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
