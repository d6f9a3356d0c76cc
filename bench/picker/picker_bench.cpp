// Opening the disciple picker over rosters of growing size. The baseline is
// the same popup opened over an empty list (the layout, the panel, the
// styling); the ratio shows what the roster adds. Only the rows in view are
// built, so the ratio should stay near 1 whatever the roster's size.
//   QT_QPA_PLATFORM=offscreen ./build/bench/picker/picker_bench
#include "common/platform_fakes.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

#include "ui/common/disciple_picker_popup.h"
#include "ui/kit/screen_platform.h"
#include "ui/kit/ui_context.h"
#include "ui/main/game_window.h"
#include "ui/theme/ui_theme.h"

namespace {

struct World {
    World() {
        services.start_all();
        window.show();
    }
    FakePlatform fake;
    Services services{fake.platform()};
    UiTheme theme{services};
    FakeScreenPlatform platform;
    GameWindow window{services};
    UiContext ctx{services, theme, platform, window};
};

// Mean seconds of one open, by roster size (0: the baseline).
std::map<int, double> g_mean;

void fill_roster(World& world, int count) {
    DiscipleManagerBase& dm = *world.services.DiscipleManager;
    dm.start_bulk_settle();
    for (int i = 0; i < count; ++i) {
        auto d = std::make_shared<DiscipleData>(&world.services, i + 1, "弟子", std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        d->realm = i % 70;
        dm.add_disciple(d);
    }
    dm.end_bulk_settle();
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

class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            const std::string name = run.benchmark_name();
            const int size = name.find('/') == std::string::npos ? 0 : std::stoi(name.substr(name.find('/') + 1));
            g_mean[size] = run.real_accumulated_time / double(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_PickerOpenEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerOpen)->Arg(100)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Recorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_mean.count(0)) {
        for (const auto& [size, mean] : g_mean)
            if (size > 0) std::printf("open with %d disciples / open over an empty list: %.2f\n", size, mean / g_mean[0]);
    }
    benchmark::Shutdown();
    return 0;
}
