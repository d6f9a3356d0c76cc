// Showing the competition's ranking (the qualified list read, the power
// ranked, the rows in view filled) by the number of qualified disciples. The
// baseline is the same ranking of one disciple; the ratio shows what the
// roster adds. Only the rows in view are built, so what grows is the
// sect's qualified list and the sort.
//   QT_QPA_PLATFORM=offscreen ./build/bench/competition/competition_bench
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QSlider>

#include <cstdio>

#include "../ui_bench.h"
#include "ui/common/popup_confirm_normal.h"
#include "ui/common/popup_confirm_warn.h"
#include "ui/competition/competition_arena_popup.h"
#include "ui/kit/frame_end.h"
#include "ui/ui_helper.h"

namespace {

using World = BenchWorld;

void fill_roster(World& world, int count) {
    add_bench_disciples(world.services, count, [](DiscipleData& d, int i) {
        d.realm = i % 10;
        d.contribution = 100 + i % 1000;
    });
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

}  // namespace

BENCHMARK(BM_RankingOfOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ranking)->Arg(100)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Mean seconds of one ranking, by the number qualified.
int main(int argc, char** argv) {
    return run_ui_bench(argc, argv, 1, [](const std::map<int, double>& means) {
        if (!means.count(1)) return;
        for (const auto& [size, mean] : means)
            if (size > 1) std::printf("ranking of %d qualified / ranking of one: %.2f\n", size, mean / means.at(1));
    });
}
