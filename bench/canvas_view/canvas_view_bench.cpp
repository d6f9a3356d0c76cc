// What showing the canvas through a CanvasView costs over showing it as its
// own window. Two games run side by side in one process, each with its own
// GameWindow on the main screen's disciple list page (1,000 disciples): one
// at factor 1, the canvas itself the shown top-level window; one at 0.84,
// the canvas inside the scaled view. Each iteration times both, one after
// the other, in alternating order, so that the machine's noise falls on both:
//   FullRepaint  every widget of the canvas invalidated (untimed) and the
//                repaint that causes processed: at 1 the window paints into
//                its backing store; at 0.84 the proxy renders the canvas into
//                its picture and the view paints that picture scaled.
//   MonthFrame   the frame in which a month passes: the game loop's frame
//                with the settlement driven to its end, the end of the frame,
//                then the repaint the frame caused, processed until nothing
//                is pending.
// Every iteration checks that paint events reached the canvas (and the
// view's viewport), covering the whole of it for a full repaint, so that
// neither side times a no-op, and a run stops with an error if the view is
// no longer at 0.84 (the host refits a view that does not fit its screen).
// The counters are direct_ms, view_ms and ratio = view / direct; a summary
// follows the table.
//   QT_QPA_PLATFORM=offscreen ./build/bench/canvas_view/canvas_view_bench
#include "common/warning.h"
#include "data/game_data_core.h"
#include "data/game_enums.h"
#include "managers/save_manager.h"
#include "viewmodel/main_view_model.h"

#include "../ui_bench.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "ui/disciple/disciple_list_page.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/screen_host.h"
#include "ui/main/main_screen.h"
#include "ui/platform/canvas_view.h"
#include "ui/platform/qt_platform.h"
#include "ui/screen_registry.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDisciples = 1000;
constexpr double kViewScale = 0.84;
constexpr double kFrame = 1.0 / 60.0;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Counts every event the application delivers, so that a drain knows when a
// pass found nothing left to do, and gathers what the paint events covered
// of each top-level window (a widget inside the view's proxy counts for the
// canvas, its own top-level).
class EventCounter : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        ++events;
        if (event->type() == QEvent::Paint && receiver->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(receiver);
            QWidget* top = widget->window();
            Painted& p = painted[top];
            ++p.count;
            p.region += static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(top, QPoint(0, 0)));
        }
        return false;
    }
    struct Painted {
        int count = 0;
        QRegion region;
    };
    std::int64_t events = 0;
    std::map<const QWidget*, Painted> painted;
};
EventCounter* g_events = nullptr;

// Processes posted events, window-system events and deferred deletes until a
// pass delivers none: the repaint a change caused, however many hops it
// takes (the proxy's update, the scene's dirty items, the view's viewport).
void drain() { drain_until_quiet(g_events->events); }

// A game on its main screen's disciple page, shown at view_scale as the game
// shows it: at 1 the canvas is the top-level window, below 1 a CanvasView.
struct World {
    explicit World(double view_scale) : shown(window, view_scale) {
        services.start_all();
        register_game_screens(ctx.host);
        if (!services.SaveManager->create_new_save(0)) error = "no new game";
        shown.show();
        if (!ctx.host.change_screen_now(MainScreen::LAYOUT)) error = "no main screen";
        frame(kFrame);
        // Once the screen has set the new game out, which starts the roster
        // afresh. Nobody dies of age and everybody stays idle, so that every
        // month settles the same sect.
        add_bench_disciples(services, kDisciples, [](DiscipleData& d, int i) {
            d.name = "弟子" + std::to_string(i + 1);
            d.gender = i % 2 ? "女" : "男";
            d.realm = (i * 7) % 70;
            d.lifespan = 1e9;
            d.disciple_status = GameData::DISCIPLE_STATUS::IDLE;
            d.avatar_full = std::string("assets/avatar/male/male_0") + std::to_string(10 + i % 50) + ".png";
        });
        if (auto* main = qobject_cast<MainScreen*>(ctx.host.current())) {
            main->switch_page(1);
            frame(kFrame);
            list = main->disciple_page();
        }
        if (!list || main_screen()->current_page() != 1) error = "no disciple page";
        drain();
        if (!shown.window().windowHandle() || !shown.window().windowHandle()->isExposed()) error = "window not exposed";
        if (!at_scale(view_scale)) error = "shown at another scale";
        // At 1 the canvas is the window itself, below 1 it lives in the proxy.
        if ((window.graphicsProxyWidget() != nullptr) != (shown.view() != nullptr)) error = "canvas not where expected";
        if (services.DiscipleManager->get_all().size() != std::size_t(kDisciples)) error = "roster not filled";
    }

    bool at_scale(double view_scale) const {
        const QSize size(int(std::lround(kCanvasWidth * view_scale)), int(std::lround(kCanvasHeight * view_scale)));
        return std::abs(shown.view_scale() - view_scale) < 1e-9 && shown.window().size() == size;
    }

    MainScreen* main_screen() const { return qobject_cast<MainScreen*>(ctx.host.current()); }

    // One tick of the frame driver, untimed, and what it set going.
    void frame(double delta) {
        services.game_loop.frame(delta);
        ctx.frame_end().run(delta);
        drain();
    }

    // Untimed frames bring the clock to just short of the next month, so
    // that the timed frame of kFrame is the one in which it passes.
    void approach_month() {
        const GameTimeManagerBase& clock = *services.GameTimeManager;
        const double left = (GameData::BASE_SECONDS_PER_MONTH - clock.accumulator()) / clock.speed_multiplier;
        if (left > kFrame / 2) frame(left - kFrame / 2);
    }

    void month_frame() {
        services.game_loop.frame(kFrame);
        // A settlement left over for later frames is carried on by them at
        // once (the fake ticks never move, so none should be).
        for (int i = 0; i < 1000 && services.MainViewModel->is_settling(); ++i) services.game_loop.frame(0.0);
        ctx.frame_end().run(kFrame);
        drain();
    }

    void reset_paints() {
        g_events->painted.erase(&window);
        g_events->painted.erase(&shown.window());
    }
    // What a full repaint must have painted: the whole canvas, and through a
    // view the whole view as well.
    bool painted_whole() const {
        for (const QWidget* top : {static_cast<const QWidget*>(&window), static_cast<const QWidget*>(&shown.window())}) {
            const auto it = g_events->painted.find(top);
            if (it == g_events->painted.end() || !(QRegion(top->rect()) - it->second.region).isEmpty()) return false;
        }
        return true;
    }
    // What a month must have painted: something of the canvas, and through a
    // view something of the view.
    bool painted_some() const {
        for (const QWidget* top : {static_cast<const QWidget*>(&window), static_cast<const QWidget*>(&shown.window())}) {
            if (!g_events->painted.count(top)) return false;
        }
        return true;
    }

    ScopedWarningCapture quiet;
    FakePlatform fake;
    Services services{fake.platform()};
    UiTheme theme{services};
    FakeScreenPlatform platform;
    GameWindow window{services};
    CanvasHost shown;
    UiContext ctx{services, theme, platform, window};
    DiscipleListPage* list = nullptr;
    std::string error;
};

std::unique_ptr<World> g_direct;
std::unique_ptr<World> g_view;

struct Figure {
    double direct_s = 0.0;
    double view_s = 0.0;
    std::int64_t rounds = 0;
};
std::map<std::string, Figure> g_figures;

bool worlds_ready(benchmark::State& state) {
    if (!g_direct) {
        g_direct = std::make_unique<World>(1.0);
        g_view = std::make_unique<World>(kViewScale);
    }
    for (World* w : {g_direct.get(), g_view.get()}) {
        if (!w->error.empty()) {
            state.SkipWithError(((w == g_view.get() ? "view: " : "direct: ") + w->error).c_str());
            return false;
        }
    }
    return true;
}

void report(benchmark::State& state, const std::string& name, const Figure& f) {
    const double n = static_cast<double>(f.rounds);
    state.counters["direct_ms"] = f.direct_s * 1e3 / n;
    state.counters["view_ms"] = f.view_s * 1e3 / n;
    state.counters["ratio"] = f.direct_s > 0.0 ? f.view_s / f.direct_s : 0.0;
    g_figures[name] = f;
}

// Times step on both worlds, in alternating order; check tells whether the
// world painted what it had to.
template <typename Prepare, typename Step, typename Check>
void interleaved(benchmark::State& state, const std::string& name, Prepare prepare, Step step, Check check) {
    if (!worlds_ready(state)) return;
    Figure f;
    for (auto _ : state) {
        World* order[2] = {g_direct.get(), g_view.get()};
        if (f.rounds % 2) std::swap(order[0], order[1]);
        double took_both = 0.0;
        for (World* w : order) {
            prepare(*w);
            w->reset_paints();
            const auto start = Clock::now();
            step(*w);
            const double took = seconds_since(start);
            took_both += took;
            (w == g_direct.get() ? f.direct_s : f.view_s) += took;
            if (!check(*w)) {
                state.SkipWithError(w == g_direct.get() ? "direct: not painted" : "view: not painted");
                return;
            }
        }
        state.SetIterationTime(took_both);
        ++f.rounds;
    }
    if (!g_view->at_scale(kViewScale)) {
        state.SkipWithError("view: shown at another scale");
        return;
    }
    report(state, name, f);
}

void BM_FullRepaint(benchmark::State& state) {
    interleaved(
        state, "full repaint",
        [](World& w) {
            // Untimed: a window's update() leaves its opaque children (a
            // page's cover picture) to the pixels its backing store keeps,
            // so every widget is invalidated.
            w.window.update();
            for (QWidget* child : w.window.findChildren<QWidget*>()) child->update();
        },
        [](World&) { drain(); },
        [](const World& w) { return w.painted_whole(); });
}

void BM_MonthFrame(benchmark::State& state) {
    interleaved(
        state, "month frame", [](World& w) { w.approach_month(); },
        [](World& w) {
            const std::int64_t month = w.services.GameTimeManager->total_months;
            w.month_frame();
            if (w.services.GameTimeManager->total_months != month + 1) w.error = "no month passed";
        },
        [](const World& w) { return w.error.empty() && w.painted_some(); });
    // Both sides must have settled the same sect.
    if (g_direct && g_direct->services.DiscipleManager->get_all().size() !=
                        g_view->services.DiscipleManager->get_all().size()) {
        state.SkipWithError("the two games' rosters parted ways");
    }
}

BENCHMARK(BM_FullRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MonthFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Factor 0.84 is carried by the view alone, as the game carries it.
    qputenv("QT_SCALE_FACTOR", "1");
    QApplication app(argc, argv);
    EventCounter counter;
    g_events = &counter;
    app.installEventFilter(&counter);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nat factor %.2f through the view against factor 1 as its own window, %d disciples:\n", kViewScale,
                kDisciples);
    for (const auto& [name, f] : g_figures) {
        const double n = static_cast<double>(f.rounds);
        std::printf("  %-13s direct %7.3f ms  view %7.3f ms  ratio %.2f\n", name.c_str(), f.direct_s * 1e3 / n,
                    f.view_s * 1e3 / n, f.direct_s > 0.0 ? f.view_s / f.direct_s : 0.0);
    }
    // The worlds go before the application.
    g_view.reset();
    g_direct.reset();
    benchmark::Shutdown();
    return 0;
}
