// The scripture pavilion page redrawn after a month in which studies
// completed: the pavilion raises sutra_data_changed (often with
// sutra_level_changed and resource_changed in the same frame), and the page
// draws its top bar and floors once at the end of the frame, refilling the
// cards it has. The baseline sets the same texts on as many plain labels:
// the least any redraw must do. The ratio shows what the page adds.
//   QT_QPA_PLATFORM=offscreen ./build/bench/sutra/sutra_bench
#include "data/game_data_skills.h"
#include "managers/resource_manager.h"
#include "managers/sutra_manager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

#include <cstdio>
#include <string>
#include <vector>

#include "../ui_bench.h"
#include "ui/kit/frame_end.h"
#include "ui/sutra/sutra_main_panel.h"

namespace {

using World = BenchWorld;

double g_page = 0.0;
double g_bare = 0.0;

// Every master book of the catalogue, spread over the four floors.
void fill_floors(SutraManagerBase& sutra) {
    const auto& rows = GameData::SKILLS();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        sutra.master_floors[int(i % 4) + 1].emplace_back(rows[i].skill_id);
    }
}

void BM_PageMonthRedraw(benchmark::State& state) {
    World world;
    fill_floors(*world.services.SutraManager);
    SutraMainPanel* page = SutraMainPanel::create(world.ctx, &world.window);
    page->setGeometry(world.window.rect());
    page->show();
    QCoreApplication::processEvents();
    SutraManagerBase& sutra = *world.services.SutraManager;
    for (auto _ : state) {
        sutra.sutra_data_changed();
        sutra.sutra_level_changed(1, 0.0);
        world.services.ResourceManager->add_ling_shi(1);
        world.ctx.frame_end().run(1.0 / 60.0);
        benchmark::DoNotOptimize(page->floor_draws());
    }
    state.counters["cards_made"] = page->cards_created();
    delete page;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_BareLabels(benchmark::State& state) {
    World world;
    const auto& rows = GameData::SKILLS();
    QWidget box(&world.window);
    // Floor titles, the top bar's three texts and one name per book.
    std::vector<QLabel*> labels;
    for (std::size_t i = 0; i < rows.size() + 4 + 3; ++i) labels.push_back(new QLabel(&box));
    std::vector<QString> texts;
    for (const auto& row : rows) texts.push_back(QString::fromUtf8(row.name.data(), qsizetype(row.name.size())));
    for (int i = 0; i < 7; ++i) texts.push_back(QStringLiteral("一层 · 全弟子可修习（7本）"));
    box.show();
    int flip = 0;
    for (auto _ : state) {
        // A changed text each round, as a redraw after a change would have.
        flip ^= 1;
        for (std::size_t i = 0; i < labels.size(); ++i) labels[i]->setText(flip ? texts[i] : texts[i] + u' ');
        benchmark::DoNotOptimize(labels.back());
    }
}

class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            const double mean = run.real_accumulated_time / double(run.iterations);
            if (run.benchmark_name().find("PageMonthRedraw") != std::string::npos) g_page = mean;
            if (run.benchmark_name().find("BareLabels") != std::string::npos) g_bare = mean;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_BareLabels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageMonthRedraw)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    Recorder reporter;
    return run_ui_bench(argc, argv, reporter, [] {
        if (g_bare > 0.0) std::printf("page month redraw (28 books) / bare label texts: %.2f\n", g_page / g_bare);
    });
}
