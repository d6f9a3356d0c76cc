// Opening the disciple picker over rosters of growing size. The baseline is
// the same popup opened over an empty list (the layout, the panel, the
// styling); the ratio shows what the roster adds. Only the rows in view are
// built, so the ratio should stay near 1 whatever the roster's size.
//   QT_QPA_PLATFORM=offscreen ./build/bench/picker/picker_bench
#include <QCoreApplication>
#include <QEvent>

#include <cstdio>

#include "../ui_bench.h"
#include "ui/common/disciple_picker_popup.h"

namespace {

using World = BenchWorld;

void fill_roster(World& world, int count) {
    add_bench_disciples(world.services, count, [](DiscipleData& d, int i) { d.realm = i % 70; });
}

void open_picker(benchmark::State& state, int roster) {
    World world;
    fill_roster(world, roster);
    for (auto _ : state) {
        DisciplePickerPopup* p = DisciplePickerPopup::create(world.ctx, &world.window);
        if (roster == 0) p->set_custom_list({});
        p->setGeometry(world.window.rect());
        p->show();
        p->setup(QStringLiteral("选择弟子"), QStringLiteral("派遣"));
        benchmark::DoNotOptimize(p->listed().size());
        delete p;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_PickerOpenEmpty(benchmark::State& state) {
    open_picker(state, 0);
}

void BM_PickerOpen(benchmark::State& state) {
    open_picker(state, int(state.range(0)));
}

}  // namespace

BENCHMARK(BM_PickerOpenEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerOpen)->Arg(100)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Mean seconds of one open, by roster size (0: the baseline).
int main(int argc, char** argv) {
    return run_ui_bench(argc, argv, 0, [](const std::map<int, double>& means) {
        if (!means.count(0)) return;
        for (const auto& [size, mean] : means)
            if (size > 0)
                std::printf("open with %d disciples / open over an empty list: %.2f\n", size, mean / means.at(0));
    });
}
