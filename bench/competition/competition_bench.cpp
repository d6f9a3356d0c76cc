// Showing the competition's ranking (the qualified list read, the power
// ranked, the rows in view filled) by the number of qualified disciples. The
// baseline is the same ranking of one disciple; the ratio shows what the
// roster adds. Only the rows in view are built, so what grows is the
// sect's qualified list and the sort.
//   QT_QPA_PLATFORM=offscreen ./build/bench/competition/competition_bench
#include "common/platform_fakes.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QSlider>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

#include "ui/common/popup_confirm_normal.h"
#include "ui/common/popup_confirm_warn.h"
#include "ui/competition/competition_arena_popup.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/screen_platform.h"
#include "ui/kit/ui_context.h"
#include "ui/main/game_window.h"
#include "ui/theme/ui_theme.h"
#include "ui/ui_helper.h"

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

// Mean seconds of one ranking, by the number qualified.
std::map<int, double> g_mean;

void fill_roster(World& world, int count) {
    DiscipleManagerBase& dm = *world.services.DiscipleManager;
    dm.start_bulk_settle();
    for (int i = 0; i < count; ++i) {
        auto d = std::make_shared<DiscipleData>(&world.services, i + 1, "弟子", std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        d->realm = i % 10;
        d->contribution = 100 + i % 1000;
        dm.add_disciple(d);
    }
    dm.end_bulk_settle();
}

void show_ranking(benchmark::State& state, int qualified) {
    World world;
    fill_roster(world, qualified);
    CompetitionArenaPopup* popup = CompetitionArenaPopup::create(world.ctx, &world.window);
    popup->setGeometry(world.window.rect());
    popup->show();
    for (auto _ : state) {
        popup->open_competition(1);
        PopupConfirmNormal* admission = popup->admission_popup();
        if (!admission) {
            state.SkipWithError("no admission popup");
            break;
        }
        admission->findChild<QPushButton*>("BtnConfirm")->click();
        benchmark::DoNotOptimize(popup->ranking_list().size());
        state.PauseTiming();
        // Give up without promoting, so every round ranks the same disciples.
        popup->request_close();
        UIHelper::active_warn_popup(world.ctx)->findChild<QPushButton*>("BtnConfirm")->click();
        world.ctx.frame_end().run(0.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    delete popup;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_RankingOfOne(benchmark::State& state) { show_ranking(state, 1); }
void BM_Ranking(benchmark::State& state) { show_ranking(state, int(state.range(0))); }

class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            const std::string name = run.benchmark_name();
            const int size = name.find('/') == std::string::npos ? 1 : std::stoi(name.substr(name.find('/') + 1));
            g_mean[size] = run.real_accumulated_time / double(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_RankingOfOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ranking)->Arg(100)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Recorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_mean.count(1)) {
        for (const auto& [size, mean] : g_mean)
            if (size > 1) std::printf("ranking of %d qualified / ranking of one: %.2f\n", size, mean / g_mean[1]);
    }
    benchmark::Shutdown();
    return 0;
}
