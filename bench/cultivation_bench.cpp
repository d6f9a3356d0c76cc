// The monthly cultivation per disciple, by roster size: lifespan, gain (with
// the dwelling lookup), automatic breakthroughs and the training of master
// and martial skill layers, against a bare loop doing the same arithmetic
// over one compact array of just the fields it reads and writes, the skills
// inline (bare_cultivation.h). The fake ticks never move, so the whole
// roster runs in one slice, as finish_cultivation_now would run it. Each
// iteration settles the same month of the same roster in the real run and in
// the bare loop, in turns going first; the row's "ratio" is the median over
// the iterations of real time / bare time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/platform_fakes.h"
#include "data/game_data_core.h"
#include "data/game_data_skills.h"
#include "data/physique_config.h"
#include "data/talent_config.h"
#include "disciple/disciple_data.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/martial_skill_manager.h"
#include "managers/sect_manager.h"
#include "managers/skill_manager.h"
#include "services.h"

#include "bare_cultivation.h"

namespace {

using namespace bare_cultivation;

void fill_roster(Services& services, Random& random, int count) {
    const Variant& residences = services.SectManager->residence_list;
    // In bulk mode each addition only notes the change: the indexes are built
    // and the rank check runs once at the end instead of once per record.
    services.DiscipleManager->start_bulk_settle();
    for (int i = 0; i < count; ++i) {
        std::vector<TalentEntry> talents;
        std::vector<std::string> taken;
        for (int t = 0; t < 2; ++t) {
            std::string name = TalentConfig::random_excluding(random, taken);
            taken.push_back(name);
            talents.push_back({name, 0});
        }
        auto d = std::make_shared<DiscipleData>(&services, i + 1, "林青云", std::vector<int>{0, 3}, talents,
                                                PhysiqueConfig::random_by_grade(random, 1), 1, "男");
        d->realm = static_cast<int>(random.randi_range(0, 60));
        d->rank = static_cast<int>(random.randi_range(0, 4));
        // Nobody dies during the measurement: a death would shrink the roster.
        d->lifespan = 1e9;
        if (i % 4 == 0 && !residences.empty()) {
            d->residence_uid = residences[static_cast<std::size_t>(i) % residences.size()]["uid"].get<std::string>();
        }
        d->learned_skills = {SkillEntry::catalogue(SkillKind::master, "skill_fan_jin", 1, 10.0),
                             SkillEntry::library(6, 2, 0.0)};
        d->martial_skills = {SkillEntry::catalogue(SkillKind::martial, "martial_metal_ling", 0, 0.0),
                             SkillEntry::library(3, 1, 0.0)};
        d->mark_attr_cache_dirty();
        services.DiscipleManager->add_disciple(d);
    }
    services.DiscipleManager->end_bulk_settle();
    // A roster this large is a game that has been saved and loaded again, so
    // its records lie as a load lays them: side by side in one block, in
    // roster order.
    services.DiscipleManager->restore_data(services.DiscipleManager->get_save_data());
}

// Both must agree to the last bit before either is timed.
bool same_numbers(const Services& services, const std::vector<CompactDisciple>& bare) {
    const auto& roster = services.DiscipleManager->disciples;
    if (roster.size() != bare.size()) return false;
    for (std::size_t i = 0; i < bare.size(); ++i) {
        if (!same_as_compact(*roster[i], bare[i])) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

void BM_CultivationMonth(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    FakePlatform fake;
    Services services(fake.platform());
    services.start_all();
    fill_roster(services, fake.random, static_cast<int>(state.range(0)));
    DiscipleManagerBase& roster = *services.DiscipleManager;
    // Every iteration settles the same month: without the reset, long runs
    // would measure rosters whose skills have all reached their top layer.
    std::vector<DiscipleData> pristine;
    for (const auto& d : roster.disciples) {
        // A settled roster's caches are warm.
        d->calc_final_attr(0);
        services.SectManager->residence_of(*d);
        pristine.push_back(*d);
    }
    const std::vector<BareInputs> inputs = bare_inputs(services);
    const std::vector<CompactDisciple> compact_pristine = compact_roster(pristine, inputs);
    std::vector<CompactDisciple> bare = compact_pristine;
    auto reset = [&] {
        for (std::size_t i = 0; i < pristine.size(); ++i) *roster.disciples[i] = pristine[i];
    };

    roster.start_bulk_settle();  // as the settlement holds it
    int done = 0;
    {
        roster.process_cultivation(1.0, [&done] { ++done; });
        roster.finish_cultivation_now();
        const int events = compact_month(bare, 1.0);
        if (!same_numbers(services, bare) || events != 0) {
            state.SkipWithError("the bare loop and the real run disagree");
            return;
        }
    }
    double real_seconds = 0.0;
    double bare_seconds = 0.0;
    // Each side is reset right before it runs, and the two take turns in
    // going first, so that neither always finds the other's data in the cache.
    auto run_real = [&] {
        reset();
        const auto start = Clock::now();
        roster.process_cultivation(1.0, [&done] { ++done; });
        roster.finish_cultivation_now();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    auto run_bare = [&] {
        bare = compact_pristine;
        // A copy this large streams past the cache, where the records' reset
        // goes through it: the bare array is read back once, so that both
        // sides start from the cache.
        std::uint64_t sum = 0;
        for (const CompactDisciple& c : bare) sum += static_cast<std::uint64_t>(c.cap);
        benchmark::DoNotOptimize(sum);
        const auto start = Clock::now();
        benchmark::DoNotOptimize(compact_month(bare, 1.0));
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    // The machine is shared: a burst of someone else's work lands on one
    // side of a round. The ratio is the median of the rounds' ratios.
    std::vector<double> ratios;
    for (auto _ : state) {
        double real = 0.0;
        double bare_took = 0.0;
        if (ratios.size() % 2 == 0) {
            real = run_real();
            bare_took = run_bare();
        } else {
            bare_took = run_bare();
            real = run_real();
        }
        real_seconds += real;
        bare_seconds += bare_took;
        ratios.push_back(bare_took > 0.0 ? real / bare_took : 0.0);
        state.SetIterationTime(real);
    }
    roster.end_bulk_settle();
    benchmark::DoNotOptimize(done);
    const double per_month = static_cast<double>(state.iterations()) * static_cast<double>(state.range(0));
    state.counters["us_per_disciple"] = real_seconds * 1e6 / per_month;
    state.counters["bare_us_per_disciple"] = bare_seconds * 1e6 / per_month;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
}
BENCHMARK(BM_CultivationMonth)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
