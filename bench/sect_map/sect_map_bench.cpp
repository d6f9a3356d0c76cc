// What one frame of the sect map costs to draw at 720 × 1280 while it is
// panned at the resting scale, pinched (a new scale every frame) and panned
// zoomed in, each against the bare baseline: a plain QPainter copy of the
// cached picture into a window-sized image. Ratios are printed at the end.
#include "common/platform_fakes.h"
#include "services.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ui/sect/sand_box_map_picture.h"
#include "ui/theme/ui_theme.h"

namespace {

constexpr int kW = 720;
constexpr int kH = 1280;
// 0.625, at which the 2048-pixel square picture becomes 1280 × 1280: as tall as the target and 560
// pixels wider, so at this scale it can pan sideways only.
constexpr double kFit = 1280.0 / 2048.0;

// Built once and shared by the benchmarks, so a size set on `picture` lasts into the next one.
// Members are initialised in declaration order, each from those above it.
struct World {
    FakePlatform fake;
    Services services{fake.platform()};
    UiTheme theme{services};
    SandBoxMapPicture picture{theme};
    QImage target{kW, kH, QImage::Format_RGB32};
    QImage cached;
    World() {
        picture.set_texture_path(QStringLiteral("assets/textures/sect/sect_map.png"));
        const QSize fit(qRound(2048 * kFit), qRound(2048 * kFit));
        picture.resize(fit);
        picture.cache_scaled(fit);
        // Grabbed once at the fit size, so later resizes of `picture` leave the baseline alone. It
        // has the target's format, which keeps pixel conversion out of the bare copy.
        cached = picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

World* g_world = nullptr;
// Mean nanoseconds per frame by short name. When the library repeats a benchmark to settle its
// iteration count, the last run overwrites the earlier ones.
std::map<std::string, double> g_ns;

void record(benchmark::State& state, const std::string& name, double seconds) {
    g_ns[name] = seconds * 1e9 / static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = seconds * 1e3 / static_cast<double>(state.iterations());
}

// The visible part of a picture of `size` under a pan of `step` pixels.
QRect visible(QSize size, int step) {
    // The offset wraps every 400 steps and is clamped to the slack, or to 0 if the picture is
    // narrower than the window. At the fit size step 450 gives x = min(50, 560) = 50, while y
    // stays 0.
    const int x = std::min(step % 400, std::max(0, size.width() - kW));
    const int y = std::min((step * 3) % 400, std::max(0, size.height() - kH));
    return QRect(x, y, kW, kH);
}

void BM_BareCopyOfCachedPicture(benchmark::State& state) {
    World& w = *g_world;
    int step = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QPainter p(&w.target);
        p.drawImage(QPoint(0, 0), w.cached, visible(w.cached.size(), step++));
        benchmark::DoNotOptimize(w.target.constBits());
    }
    record(state, "bare", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
}

void paint_frame(World& w, int step) {
    QPainter p(&w.target);
    const QRect part = visible(w.picture.size(), step);
    // Moves the part's top left corner to the target's origin, since `part` is in picture
    // coordinates.
    p.translate(-part.topLeft());
    w.picture.paint_part(p, part);
    benchmark::DoNotOptimize(w.target.constBits());
}

void BM_PanAtRestingScale(benchmark::State& state) {
    World& w = *g_world;
    // Sets the size explicitly, as another benchmark may have left a different one, and does so
    // before the clock starts.
    w.picture.resize(qRound(2048 * kFit), qRound(2048 * kFit));
    int step = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) paint_frame(w, step++);
    record(state, "pan", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
}

void BM_PinchFrame(benchmark::State& state) {
    World& w = *g_world;
    int step = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A new scale every frame, between the fit and 3.0.
        const double scale = kFit + (3.0 - kFit) * ((step * 37) % 100) / 100.0;
        // Inside the timed loop, so the cost of resizing counts as part of a pinch frame. Step 1
        // gives 0.625 + 2.375 × 0.37 = 1.50375, a side of 3080; the scales repeat after 100 steps.
        w.picture.resize(qRound(2048 * scale), qRound(2048 * scale));
        paint_frame(w, step++);
    }
    record(state, "pinch", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
}

void BM_PanZoomedIn(benchmark::State& state) {
    World& w = *g_world;
    w.picture.resize(4096, 4096);
    int step = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) paint_frame(w, step++);
    record(state, "zoomed", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin when constructed; a value set by
    // the caller wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Holds widgets and pixmaps, so it is built after the application and destroyed before it.
    World world;
    g_world = &world;
    benchmark::RegisterBenchmark("BareCopyOfCachedPicture", BM_BareCopyOfCachedPicture)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PanAtRestingScale", BM_PanAtRestingScale)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PinchFrame", BM_PinchFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PanZoomedIn", BM_PanZoomedIn)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Stays 0 when a filter left the baseline out, and then no ratio is printed.
    const double bare = g_ns["bare"];
    for (const char* name : {"pan", "pinch", "zoomed"}) {
        if (bare > 0 && g_ns.count(name)) {
            std::printf("%-7s %.3f ms per frame, bare copy %.3f ms, ratio %.2f\n", name, g_ns[name] / 1e6, bare / 1e6,
                        g_ns[name] / bare);
        }
    }
    return 0;
}
