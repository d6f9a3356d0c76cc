// The mines popup across one month: the notices a month brings (the clock's
// month_changed, the mines' own events, the end of the settlement) and the
// one redraw they cause at the end of the frame. The baseline is the same
// month over an empty table (the statistics line, the button, the hint); the
// ratio shows what the mines add. Only the cards in view are bound, so the
// cost should stay near the copy of the table the manager hands out.
//   QT_QPA_PLATFORM=offscreen ./build/bench/mine/mine_popup_bench
#include "managers/mine_manager.h"
#include "viewmodel/main_view_model.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdio>

#include "../ui_bench.h"
#include "ui/kit/frame_end.h"
#include "ui/mine/mine_popup.h"

namespace {

struct World : BenchWorld {
    World() : BenchWorld(true) {}
};

void fill_mines(World& world, int count) {
    Variant instances = Variant::object();
    const char* types[] = {"low", "mid", "high", "supreme"};
    const char* owners[] = {"player", "sect", "beast"};
    for (int i = 0; i < count; ++i) {
        const std::string type = types[i % 4];
        instances[type + "_" + std::to_string(i)] =
            Variant{{"mine_type", type},       {"owner", owners[i % 3]}, {"guarded", false},
                    {"guard_disciple_id", -1}, {"months_remaining", 24}, {"total_months", 24}};
    }
    // Counters above every serial in use, as a save of this game has them.
    Variant counters = Variant::object();
    for (const char* type : types) counters[type] = count;
    world.services.MineManager->restore_data(Variant{{"mine_instances", instances}, {"mine_type_counters", counters}});
}

void month_of_redraws(benchmark::State& state, int count) {
    World world;
    fill_mines(world, count);
    MinePopup* popup = MinePopup::create(world.ctx, &world.window);
    popup->show();
    QCoreApplication::processEvents();
    MineManagerBase& mines = *world.services.MineManager;
    GameTimeManagerBase& clock = *world.services.GameTimeManager;
    MainViewModelBase& vm = *world.services.MainViewModel;
    for (auto _ : state) {
        // What a month tells the popup, then the end of the frame.
        clock.month_changed.emit(clock.total_months, 1.0);
        mines.mine_owner_changed.emit("low_0", "sect", "player");
        mines.mine_guard_changed.emit(1, "low_0", true);
        mines.mine_exhausted.emit("low_0", "low");
        vm.month_settle_finished.emit(clock.total_months);
        world.ctx.frame_end().run(1.0 / 60.0);
        benchmark::DoNotOptimize(popup->refresh_count());
    }
    delete popup;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_MineMonthEmpty(benchmark::State& state) { month_of_redraws(state, 0); }

void BM_MineMonth(benchmark::State& state) { month_of_redraws(state, int(state.range(0))); }

}  // namespace

BENCHMARK(BM_MineMonthEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MineMonth)->Arg(500)->Unit(benchmark::kMillisecond);

// Mean seconds of one month, by table size (0: the baseline).
int main(int argc, char** argv) {
    return run_ui_bench(argc, argv, 0, [](const std::map<int, double>& means) {
        if (!means.count(0)) return;
        for (const auto& [size, mean] : means) {
            if (size <= 0) continue;
            std::printf("month's redraw with %d mines: %.3f ms (budget 4 ms); / over an empty table: %.2f\n", size,
                        mean * 1e3, mean / means.at(0));
        }
    });
}
