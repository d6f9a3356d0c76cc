// The heap a save needs on top of the game it saves, by roster size: the
// high-water mark of the bytes held through operator new while save_game
// runs, over the size of the text it writes (`peak_over_text`).
//
// Every allocation of this program is counted (a program of its own, so the
// counting costs no other benchmark anything). The files go to a store that
// keeps only their sizes, as a disk keeps the text out of the heap; a memory
// store would hold two copies of the text itself.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include "common/platform_fakes.h"
#include "common/warning.h"
#include "managers/disciple_manager.h"
#include "managers/save_manager.h"
#include "services.h"

namespace {

std::size_t g_live = 0;
std::size_t g_peak = 0;

void* counted_alloc(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    g_live += malloc_usable_size(p);
    g_peak = std::max(g_peak, g_live);
    return p;
}

void counted_free(void* p) {
    if (p == nullptr) return;
    g_live -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return counted_alloc(size); }
void* operator new[](std::size_t size) { return counted_alloc(size); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_free(p); }

namespace {

// Keeps the size of each file written and nothing of its content.
class SizeOnlyFileStore final : public FileStore {
public:
    std::optional<std::string> read(std::string_view) override { return std::nullopt; }
    bool write_atomic(std::string_view name, std::string_view content) override {
        sizes[std::string(name)] = content.size();
        return true;
    }
    bool exists(std::string_view name) override { return sizes.find(std::string(name)) != sizes.end(); }
    bool remove(std::string_view name) override { return sizes.erase(std::string(name)) > 0; }
    std::map<std::string, std::size_t> sizes;
};

void BM_SavePeakMemory(benchmark::State& state) {
    ScopedWarningCapture quiet;
    FakePlatform fake;
    SizeOnlyFileStore store;
    Platform p = fake.platform();
    Services services(Platform{store, p.wall_clock, p.ticks, p.random, p.audio, p.images});
    services.start_all();
    services.SaveManager->create_new_save(0);
    auto& roster = *services.DiscipleManager;
    for (int i = 0; i < state.range(0); ++i) {
        auto d = roster.create_disciple();
        d->lifespan = 1e9;
        roster.add_disciple(d);
    }
    // The first save measured is the game's first since it was created, with
    // no earlier text of its size to go by.
    quiet.clear();

    std::size_t worst = 0;
    for (auto _ : state) {
        const std::size_t before = g_live;
        g_peak = g_live;
        benchmark::DoNotOptimize(services.SaveManager->save_game());
        worst = std::max(worst, g_peak - before);
        state.PauseTiming();
        quiet.clear();
        state.ResumeTiming();
    }
    const double text = static_cast<double>(store.sizes["sect_save_slot_0.dat"]);
    state.counters["text_MiB"] = text / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = static_cast<double>(worst) / (1024.0 * 1024.0);
    state.counters["peak_over_text"] = text > 0.0 ? static_cast<double>(worst) / text : 0.0;
}
BENCHMARK(BM_SavePeakMemory)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
