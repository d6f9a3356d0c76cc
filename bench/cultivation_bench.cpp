// The monthly cultivation per disciple, by roster size: lifespan, gain (with
// the dwelling lookup), automatic breakthroughs and the training of master
// and martial skill layers. The fake ticks never move, so the whole roster
// runs in one slice, as finish_cultivation_now would run it. Each iteration
// settles the same month of the same roster.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "common/platform_fakes.h"
#include "data/physique_config.h"
#include "data/talent_config.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/sect_manager.h"
#include "services.h"

namespace {

void fill_roster(Services& services, Random& random, int count) {
    const Variant& residences = services.SectManager->residence_list;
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
}

void BM_CultivationMonth(benchmark::State& state) {
    FakePlatform fake;
    Services services(fake.platform());
    services.start_all();
    fill_roster(services, fake.random, static_cast<int>(state.range(0)));
    DiscipleManagerBase& roster = *services.DiscipleManager;
    // Every iteration settles the same month: without the reset, long runs
    // would measure rosters whose skills have all reached their top layer.
    std::vector<DiscipleData> pristine;
    for (const auto& d : roster.disciples) {
        d->calc_final_attr(0);  // a settled roster's caches are warm
        pristine.push_back(*d);
    }
    roster.start_bulk_settle();  // as the settlement holds it
    int done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < pristine.size(); ++i) *roster.disciples[i] = pristine[i];
        state.ResumeTiming();
        roster.process_cultivation(1.0, [&done] { ++done; });
        roster.finish_cultivation_now();
    }
    roster.end_bulk_settle();
    benchmark::DoNotOptimize(done);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CultivationMonth)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
