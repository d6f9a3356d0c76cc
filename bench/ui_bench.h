// What the screen benchmarks share: a started game with its window and
// screen context, a roster filler, and a main that runs the benchmarks under
// offscreen Qt and hands the mean time of each size to a printer for the
// ratios.
#pragma once

#include "common/platform_fakes.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "services.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/kit/screen_platform.h"
#include "ui/kit/ui_context.h"
#include <QCoreApplication>
#include <QEvent>

#include <cstdint>

#include "ui/main/game_window.h"
#include "ui/theme/ui_theme.h"

// Processes posted events, window-system events and deferred deletes until a
// pass delivers none, as counted by `events` (an event filter's running
// count): the repaint a change caused, however many hops it takes.
inline void drain_until_quiet(const std::int64_t& events) {
    for (int pass = 0; pass < 1000; ++pass) {
        const std::int64_t before = events;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (events == before) return;
    }
}

struct BenchWorld {
    // paused_clock: the clock stands still, so only what a run sends moves it.
    explicit BenchWorld(bool paused_clock = false) {
        services.start_all();
        if (paused_clock) services.GameTimeManager->set_paused(true);
        window.show();
    }
    FakePlatform fake;
    Services services{fake.platform()};
    UiTheme theme{services};
    FakeScreenPlatform platform;
    GameWindow window{services};
    UiContext ctx{services, theme, platform, window};
};

// Adds count disciples named "弟子" with ids 1 … count, each shaped by
// shape(disciple, i) before it joins, in one bulk settle.
inline void add_bench_disciples(Services& services, int count,
                                const std::function<void(DiscipleData&, int)>& shape) {
    DiscipleManagerBase& dm = *services.DiscipleManager;
    dm.start_bulk_settle();
    for (int i = 0; i < count; ++i) {
        auto d = std::make_shared<DiscipleData>(&services, i + 1, "弟子", std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        shape(*d, i);
        dm.add_disciple(d);
    }
    dm.end_bulk_settle();
}

// Mean seconds of one iteration by the benchmark's argument; a benchmark
// without one counts as plain_size.
class SizeRecorder : public benchmark::ConsoleReporter {
public:
    explicit SizeRecorder(int plain_size) : _plain_size(plain_size) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            const std::string name = run.benchmark_name();
            const int size =
                name.find('/') == std::string::npos ? _plain_size : std::stoi(name.substr(name.find('/') + 1));
            mean[size] = run.real_accumulated_time / double(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<int, double> mean;

private:
    int _plain_size;
};

// Runs the registered benchmarks under offscreen Qt at scale 1 through
// reporter, then print_ratios.
inline int run_ui_bench(int argc, char** argv, benchmark::BenchmarkReporter& reporter,
                        const std::function<void()>& print_ratios) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_ratios();
    benchmark::Shutdown();
    return 0;
}

// The same, recording the means by size for print_ratios.
inline int run_ui_bench(int argc, char** argv, int plain_size,
                        const std::function<void(const std::map<int, double>&)>& print_ratios) {
    SizeRecorder reporter(plain_size);
    return run_ui_bench(argc, argv, reporter, [&] { print_ratios(reporter.mean); });
}
