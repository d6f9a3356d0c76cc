// The disciple list page at 1,000 and 10,000 disciples: building the page,
// its redraw after a month's settlement, and a filter change. Each is set
// against a bare baseline in the same run, interleaved iteration by
// iteration so that the machine's noise falls on both: as many plain
// QLabels as the page's cards hold, taking the same texts. The counter
// `ratio` is the page's time over the baseline's; `page_ms` is the page's.
//   QT_QPA_PLATFORM=offscreen ./build/bench/disciple/list_page_bench
#include <benchmark/benchmark.h>

#include "common/platform_fakes.h"
#include "common/warning.h"
#include "data/game_enums.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "services.h"
#include "viewmodel/disciple_view_model.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../ui_bench.h"
#include "ui/disciple/disciple_card.h"
#include "ui/disciple/disciple_list_page.h"
#include "ui/kit/frame_end.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A started game with `count` disciples in a shown window.
struct World : BenchWorld {
    explicit World(int count) {
        host = new QWidget(&window);
        host->setGeometry(0, 0, 720, 1280);
        host->show();
        DiscipleManagerBase& roster = *services.DiscipleManager;
        roster.start_bulk_settle();
        for (int i = 0; i < count; ++i) {
            auto d = std::make_shared<DiscipleData>(&services, i + 1, "弟子" + std::to_string(i + 1),
                                                    std::vector<int>{i % 5, (i + 2) % 5},
                                                    std::vector<TalentEntry>{{"凡心苦修", i % 4}}, "凡胎", i % 4,
                                                    i % 2 ? "女" : "男");
            d->realm = (i * 7) % 70;
            d->disciple_status = i % 3 == 0 ? GameData::DISCIPLE_STATUS::IDLE : GameData::DISCIPLE_STATUS::TASK;
            d->avatar_full = std::string("assets/avatar/male/male_0") + std::to_string(10 + i % 50) + ".png";
            roster.add_disciple(d);
        }
        roster.end_bulk_settle();
    }
    void end_frame() {
        ctx.frame_end().run(1.0 / 60.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget* host = nullptr;
};

// The labels of the baseline: one per label of the page's cards, and the
// count label.
struct BareLabels {
    BareLabels(QWidget* parent, int count) {
        for (int i = 0; i < count; ++i) {
            auto* label = new QLabel(parent);
            label->setTextFormat(Qt::PlainText);
            label->setGeometry(0, 20 * (i % 60), 300, 20);
            label->show();
            labels.push_back(label);
        }
    }
    void set_texts(int round) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            labels[i]->setText(QStringLiteral("弟子%1 · 练气·%2层").arg(i).arg(round % 9 + 1));
        }
    }
    std::vector<QLabel*> labels;
};

int labels_in_cards(DiscipleListPage* page) {
    int count = 1;  // the count label
    for (DiscipleCard* card : page->active_cards()) count += static_cast<int>(card->findChildren<QLabel*>().size());
    return count;
}

void report(benchmark::State& state, double page_s, double bare_s, std::int64_t rounds) {
    state.counters["page_ms"] = page_s * 1e3 / static_cast<double>(rounds);
    state.counters["bare_ms"] = bare_s * 1e3 / static_cast<double>(rounds);
    state.counters["ratio"] = bare_s > 0.0 ? page_s / bare_s : 0.0;
}

void BM_PageBuild(benchmark::State& state) {
    ScopedWarningCapture quiet;
    World world(static_cast<int>(state.range(0)));
    double page_s = 0.0;
    double bare_s = 0.0;
    std::int64_t rounds = 0;
    int label_count = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        DiscipleListPage* page = DiscipleListPage::create(world.ctx, world.host);
        page->setGeometry(world.host->rect());
        page->show();
        const double took = seconds_since(start);
        page_s += took;
        state.SetIterationTime(took);
        label_count = labels_in_cards(page);
        delete page;
        world.end_frame();

        start = Clock::now();
        {
            BareLabels bare(world.host, label_count);
            bare.set_texts(static_cast<int>(rounds));
            bare_s += seconds_since(start);
            for (QLabel* l : bare.labels) delete l;
        }
        ++rounds;
    }
    state.counters["labels"] = label_count;
    report(state, page_s, bare_s, rounds);
}

// The page's part of a month: the roster's one change notice when the bulk
// settle closes (the view model refreshes its cache), and the redraw when
// the bulk refresh closes, with the end of the frame. What the month
// changed shows in the texts, so every shown card takes new ones.
void BM_MonthRedraw(benchmark::State& state) {
    ScopedWarningCapture quiet;
    World world(static_cast<int>(state.range(0)));
    DiscipleListPage* page = DiscipleListPage::create(world.ctx, world.host);
    page->setGeometry(world.host->rect());
    page->show();
    world.end_frame();
    DiscipleManagerBase& roster = *world.services.DiscipleManager;
    DiscipleViewModelBase& vm = *world.services.DiscipleViewModel;
    BareLabels bare(world.host, labels_in_cards(page));
    double page_s = 0.0;
    double bare_s = 0.0;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        roster.start_bulk_settle();
        vm.start_bulk_refresh();
        // The month's work, outside the measure: the shown disciples move on.
        for (DiscipleCard* card : page->active_cards()) {
            if (auto d = roster.get_disciple(card->disciple_id())) {
                d->cultivation_exp += 1.0;
                d->injury_cooldown = rounds % 5;
                d->disciple_status = rounds % 2 ? GameData::DISCIPLE_STATUS::HEAL : GameData::DISCIPLE_STATUS::TASK;
            }
        }
        roster.set_disciple_status(1, rounds % 2 ? GameData::DISCIPLE_STATUS::TASK : GameData::DISCIPLE_STATUS::IDLE);

        auto start = Clock::now();
        roster.end_bulk_settle();
        vm.end_bulk_refresh();
        world.end_frame();
        const double took = seconds_since(start);
        page_s += took;
        state.SetIterationTime(took);

        start = Clock::now();
        bare.set_texts(static_cast<int>(rounds));
        bare_s += seconds_since(start);
        ++rounds;
    }
    report(state, page_s, bare_s, rounds);
    delete page;
}

// A realm filter chosen and taken back, one per iteration: the view model
// rebuilds its list and the page redraws from it.
void BM_FilterChange(benchmark::State& state) {
    ScopedWarningCapture quiet;
    World world(static_cast<int>(state.range(0)));
    DiscipleListPage* page = DiscipleListPage::create(world.ctx, world.host);
    page->setGeometry(world.host->rect());
    page->show();
    world.end_frame();
    DiscipleViewModelBase& vm = *world.services.DiscipleViewModel;
    BareLabels bare(world.host, labels_in_cards(page));
    double page_s = 0.0;
    double bare_s = 0.0;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        vm._on_filter_realm_changed(rounds % 2 ? -1 : 3);
        world.end_frame();
        const double took = seconds_since(start);
        page_s += took;
        state.SetIterationTime(took);

        start = Clock::now();
        bare.set_texts(static_cast<int>(rounds));
        bare_s += seconds_since(start);
        ++rounds;
    }
    report(state, page_s, bare_s, rounds);
    delete page;
}

BENCHMARK(BM_PageBuild)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthRedraw)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterChange)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
