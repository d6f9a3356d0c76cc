// Costs of the disciple record that grow with the roster: rebuilding the
// final attributes, and the record's round trip through its saved form and
// JSON text (what a save and a load do per disciple).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "common/json_text.h"
#include "common/platform_fakes.h"
#include "data/physique_config.h"
#include "data/talent_config.h"
#include "disciple/disciple_data.h"
#include "services.h"

namespace {

// Both benchmarks call this before their timed loop, so building the records is not measured. Each
// record is given a pointer to `services`, which the callers declare before the roster and which
// therefore outlives it.
std::vector<DiscipleData> make_roster(const Services& services, Random& random, int count) {
    std::vector<DiscipleData> roster;
    roster.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::vector<TalentEntry> talents;
        // Collects the names drawn so far for this disciple, so that each later draw can leave
        // them out.
        std::vector<std::string> taken;
        for (int t = 0; t < 3; ++t) {
            std::string name = TalentConfig::random_excluding(random, taken);
            taken.push_back(name);
            talents.push_back({name, 0});
        }
        DiscipleData d(&services, i + 1, "林青云", {0, 3}, talents, PhysiqueConfig::random_by_grade(random, 1), 1,
                       "男");
        d.realm = static_cast<int>(random.randi_range(0, 69));
        d.learned_skills = {SkillEntry::catalogue(SkillKind::master, "skill_fan_jin", 3, 10.0),
                            SkillEntry::library(4, 2, 0.0)};
        roster.push_back(std::move(d));
    }
    return roster;
}

void BM_FinalAttributesRebuild(benchmark::State& state) {
    FakePlatform fake;
    Services services(fake.platform());
    services.start_all();
    auto roster = make_roster(services, fake.random, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        double sum = 0.0;
        for (auto& d : roster) {
            // Has to stay inside the timed loop: otherwise passes after the first could be
            // answered from the cache, and the rebuild would drop out of the measurement.
            d.mark_attr_cache_dirty();
            for (int a = 0; a < 11; ++a) sum += d.calc_final_attr(a);
        }
        benchmark::DoNotOptimize(sum);
    }
    // Counts disciples, not passes: 50 iterations over 1000 records report 50,000 items, which
    // keeps the rates of different roster sizes comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FinalAttributesRebuild)->Arg(100)->Arg(1000)->Arg(5000);

void BM_RecordsThroughJsonText(benchmark::State& state) {
    FakePlatform fake;
    Services services(fake.platform());
    services.start_all();
    auto roster = make_roster(services, fake.random, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The list, the text and the parsed copy are made anew in each pass, so allocating and
        // freeing them is part of the measured time.
        Variant list = Variant::array();
        for (const auto& d : roster) list.push_back(d.to_dict());
        const std::string text = to_json_text(list);
        auto back = parse_json_text(text);
        std::size_t restored = 0;
        for (const auto& entry : *back) {
            DiscipleData d = DiscipleData::from_dict(&services, entry);
            // Ids start at 1, so a record that keeps its id adds one; the sum also keeps the
            // decoded record in use.
            restored += static_cast<std::size_t>(d.id > 0);
        }
        benchmark::DoNotOptimize(restored);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RecordsThroughJsonText)->Arg(100)->Arg(1000)->Arg(5000);

}  // namespace
