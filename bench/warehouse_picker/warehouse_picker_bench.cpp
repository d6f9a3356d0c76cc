// The warehouse disciple picker's redraw at a month's end: every living
// disciple is listed and the rows in view show the month's new realm and
// cultivation. The redraw is timed with the picker open over 12 disciples
// (one screenful) and over 1,000; the bare baseline does the same work on
// plain records (pick the living, format the texts of the rows in view).
// Budget: 4 ms for the month's redraw with 1,000 disciples.
//   QT_QPA_PLATFORM=offscreen ./build/bench/warehouse_picker/warehouse_picker_bench
#include "data/game_data_core.h"

#include <QCoreApplication>
#include <QEvent>

#include <fmt/printf.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../ui_bench.h"
#include "ui/warehouse/warehouse_disciple_picker.h"

namespace {

struct World : BenchWorld {
    explicit World(int roster) {
        DiscipleManagerBase& dm = *services.DiscipleManager;
        dm.restore_data(Variant::array());
        dm.start_bulk_settle();
        for (int i = 0; i < roster; ++i) {
            auto d = std::make_shared<DiscipleData>(&services, i + 1, "弟子" + std::to_string(i), std::vector<int>{0},
                                                    std::vector<TalentEntry>{}, "凡胎", 0, "男");
            d->realm = i % 70;
            d->is_dead = i % 50 == 49;
            dm.add_disciple(d);
        }
        dm.end_bulk_settle();
    }
};

// The month's change to the records the picker shows.
void pass_month(DiscipleManagerBase& dm) {
    for (const auto& d : dm.get_all()) d->cultivation_exp += 1.5;
}

// Mean seconds of one redraw, by name.
std::map<std::string, double> g_mean;

void picker_redraw(benchmark::State& state) {
    World world(int(state.range(0)));
    WarehouseDisciplePicker* picker = WarehouseDisciplePicker::create(world.ctx, &world.window);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        pass_month(*world.services.DiscipleManager);
        state.ResumeTiming();
        picker->_render_list();
        // What the player waits for: the changed texts drawn again (Qt
        // repaints the regions the labels marked, with what lies beneath).
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(picker->listed().size());
    }
    delete picker;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_PickerMonthRedraw(benchmark::State& state) { picker_redraw(state); }

// The same work on plain records: the living are picked and the rows in
// view (12) get their three texts.
struct PlainRecord {
    std::string name;
    int realm;
    double exp;
    bool dead;
};

void BM_BareMonthRedraw(benchmark::State& state) {
    std::vector<PlainRecord> records;
    for (int i = 0; i < int(state.range(0)); ++i)
        records.push_back({"弟子" + std::to_string(i), i % 70, 0.0, i % 50 == 49});
    std::vector<const PlainRecord*> living;
    std::vector<std::string> texts(36);
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& r : records) r.exp += 1.5;
        state.ResumeTiming();
        living.clear();
        for (const auto& r : records)
            if (!r.dead) living.push_back(&r);
        for (std::size_t i = 0; i < 12 && i < living.size(); ++i) {
            const PlainRecord& r = *living[i];
            texts[3 * i] = r.name;
            texts[3 * i + 1] = GameData::get_realm_name(r.realm);
            texts[3 * i + 2] = fmt::sprintf("修为: %.0f / %.0f", r.exp, double(GameData::get_realm_exp_cap(r.realm)));
        }
        benchmark::DoNotOptimize(texts.data());
    }
}

class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            g_mean[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_BareMonthRedraw)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickerMonthRedraw)->Arg(12)->Arg(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    Recorder reporter;
    return run_ui_bench(argc, argv, reporter, [] {
        const auto get = [](const char* name) {
            const auto it = g_mean.find(name);
            return it == g_mean.end() ? 0.0 : it->second;
        };
        const double bare = get("BM_BareMonthRedraw/1000");
        const double small = get("BM_PickerMonthRedraw/12");
        const double big = get("BM_PickerMonthRedraw/1000");
        if (big > 0.0) {
            std::printf("month's redraw with 1000 disciples: %.3f ms (budget 4 ms)\n", big * 1e3);
            if (bare > 0.0) std::printf("redraw with 1000 / bare loop over 1000 plain records: %.2f\n", big / bare);
            if (small > 0.0) std::printf("redraw with 1000 / redraw with 12: %.2f\n", big / small);
        }
    });
}
