// Whether a month ever drops a frame. The real main screen runs offscreen at
// factor 1 with real ticks (so the settlement keeps to its frame budget as in
// the game) and the game's own picture loader, on the disciple list page and
// then on the sect map, at 1,000 and 10,000 disciples. The clock is paced at
// 60 frames a second for 24 game months; every frame is timed in three parts:
//   loop   GameLoop::frame: the clock, the month's settlement, the handlers
//          of its events (the screens' subscriptions among them);
//   end    the end of the frame: deferred calls, coalesced redraws, tweens;
//   paint  the repaint the frame caused, processed until nothing is pending.
// Beside it a game of the same sect without any screen settles the same 24
// months, each finished at once without a frame budget and each right after
// the screen game's frames of that month: the model's month alone. The
// ratios month frame / model month (a month's worst frame; mean against
// mean, worst against worst, and each month against the same model month)
// tell how much of the month frame is the screens' (about 1 when the model
// is all of it; below 1 when the settlement spreads over frames).
//   QT_QPA_PLATFORM=offscreen ./build/bench/frame_budget/frame_budget_bench [sizes…]
// e.g. frame_budget_bench 1000 (the default runs 1000 and 10000); with
// FRAME_BUDGET_TRACE set it also prints each month of the model alone, every
// month's frame, the frame after it and every frame over budget (with
// FRAME_BUDGET_TRACE=widgets also each paint event of a month's frame and of
// the frame after it, with the time the paint before it took);
// FRAME_BUDGET_MONTHS and FRAME_BUDGET_PAGE (list or map) set the months and
// the one page to run, for a profiler.
#include "common/platform_fakes.h"
#include "common/warning.h"
#include "data/game_data_core.h"
#include "data/game_enums.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/resource_manager.h"
#include "managers/save_manager.h"
#include "services.h"
#include "viewmodel/main_view_model.h"

#include "../ui_bench.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ui/kit/frame_end.h"
#include "ui/kit/screen_host.h"
#include "ui/main/main_screen.h"
#include "ui/platform/qt_platform.h"
#include "ui/screen_registry.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kBudgetMs = 1000.0 / 60.0;
int g_months = 24;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Counts the events the application delivers, so a drain knows when a pass
// found nothing left to do.
class EventCounter : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        ++events;
        if (event->type() == QEvent::Paint && receiver->isWidgetType()) {
            ++paints;
            const QRegion& region = static_cast<QPaintEvent*>(event)->region();
            const QRect r = region.boundingRect();
            for (const QRect& part : region) painted_area += std::int64_t(part.width()) * part.height();
            if (list_widgets) {
                // The time since the one before, which went to the paint
                // before (children paint after their parent, one by one).
                auto* w = static_cast<QWidget*>(receiver);
                std::printf("      %6.3f ms, then paint %s '%s' %dx%d at %d,%d\n", ms_since(last_paint),
                            w->metaObject()->className(), qPrintable(w->objectName()), r.width(), r.height(), r.x(),
                            r.y());
                last_paint = Clock::now();
            }
        }
        return false;
    }
    std::int64_t events = 0;
    // Paint events and the area of their regions (widgets overlap, so it
    // can pass the window's), to tell what a frame repainted.
    std::int64_t paints = 0;
    std::int64_t painted_area = 0;
    // FRAME_BUDGET_TRACE=widgets: every paint event of the month frames.
    bool list_widgets = false;
    Clock::time_point last_paint;
};
EventCounter* g_events = nullptr;

void drain() { drain_until_quiet(g_events->events); }

// The platform of the game itself but for the store, the clock and the
// sound: real ticks for the settlement's budget, the real picture loader for
// the item icons.
struct BenchPlatform {
    FakePlatform fake;
    SteadyTicks ticks;
    QtImageLoader images;
    Platform platform() { return {fake.files, fake.wall_clock, ticks, fake.random, fake.audio, images}; }
};

// The same sect for both games: idle disciples who never die of age, with
// roots, a talent and a portrait each, and a warehouse of a few dozen stacks.
void fill_sect(Services& services, int disciples) {
    add_bench_disciples(services, disciples, [](DiscipleData& d, int i) {
        d.name = "弟子" + std::to_string(i + 1);
        d.gender = i % 2 ? "女" : "男";
        d.realm = (i * 7) % 70;
        d.lifespan = 1e9;
        d.spirit_roots = {i % 5, (i + 2) % 5};
        d.talents = {TalentEntry{"凡心苦修", i % 4}};
        d.disciple_status = GameData::DISCIPLE_STATUS::IDLE;
        const char* folder = i % 2 ? "female" : "male";
        const int number = i % 60 + 1;
        d.avatar_full = std::string("assets/avatar/") + folder + "/" + folder + "_" + (number < 10 ? "00" : "0") +
                        std::to_string(number) + ".png";
    });
    ResourceManagerBase& store = *services.ResourceManager;
    for (const char* id : {"ling_cao_basic", "ling_cao_fine", "ling_cao_thousand", "longevity_grass_yellow",
                           "longevity_grass_green", "xiu_wei_pill_small", "xiu_wei_pill_mid", "xiu_wei_pill_high",
                           "longevity_pill_low", "longevity_pill_mid", "vein_low", "vein_mid", "spirit_marrow_primal"})
        store.add_item(id, 12);
}

// Brings the clock to just short of its next month, untimed.
template <typename Step>
void approach_month(Services& services, Step step) {
    const GameTimeManagerBase& clock = *services.GameTimeManager;
    const double left = (GameData::BASE_SECONDS_PER_MONTH - clock.accumulator()) / clock.speed_multiplier;
    if (left > kFrame / 2) step(left - kFrame / 2);
}

// The random draws a game has made so far: two games that made the same
// draws month by month settled the same months.
struct Draws {
    std::size_t ints = 0;
    int reals = 0;
    bool operator==(const Draws&) const = default;
};
Draws draws_of(const ScriptedRandom& random) { return {random.int_ranges.size(), random.real_draws}; }
Draws operator-(const Draws& a, const Draws& b) { return {a.ints - b.ints, a.reals - b.reals}; }

// One month of the model alone: its time and the draws it made.
struct ModelMonth {
    double ms = 0.0;
    Draws draws;
};

// The model alone: the same sect without a window, each month settled to its
// end at once. Its months are taken one by one between the screen game's, so
// that both meet the same machine (this one is shared, and its speed wanders
// over a run) and the same caches: a month follows two seconds of frames in
// both games.
struct ModelGame {
    explicit ModelGame(int disciples) {
        services.start_all();
        ok = services.SaveManager->create_new_save(0);
        if (ok) fill_sect(services, disciples);
    }

    ModelMonth next_month() {
        approach_month(services, [&](double delta) { services.game_loop.frame(delta); });
        const Draws before = draws_of(base.fake.random);
        const auto start = Clock::now();
        services.game_loop.frame(kFrame);
        if (services.MainViewModel->is_settling()) services.MainViewModel->finish_open_settlement();
        const double ms = ms_since(start);
        return {ms, draws_of(base.fake.random) - before};
    }

    BenchPlatform base;
    Services services{base.platform()};
    bool ok = false;
};

struct Frame {
    double loop = 0.0;
    double end = 0.0;
    double paint = 0.0;
    bool month = false;
    std::int64_t paints = 0;
    std::int64_t painted_area = 0;
    Draws draws;  // the game's draws so far, after the frame
    double total() const { return loop + end + paint; }
};

// The game on its main screen, shown on `page`.
struct ScreenGame {
    ScreenGame(int disciples, int page) {
        services.start_all();
        register_game_screens(ctx.host);
        // What the title screen works out from a 720-wide display.
        services.GameData.global_grid_column_count = 6;
        if (!services.SaveManager->create_new_save(0)) error = "no new game";
        window.show();
        if (!ctx.host.change_screen_now(MainScreen::LAYOUT)) error = "no main screen";
        untimed(kFrame);
        // Once the screen has set the new game out, which starts the roster
        // afresh.
        fill_sect(services, disciples);
        auto* main = qobject_cast<MainScreen*>(ctx.host.current());
        if (!main) {
            error = "no main screen";
            return;
        }
        // Every page drawn once, as a player who has looked around.
        for (int n : {1, 2, 3, page}) {
            main->switch_page(n);
            untimed(kFrame);
        }
        if (main->current_page() != page) error = "not on the page";
        if (services.DiscipleManager->get_all().size() != std::size_t(disciples)) error = "roster not filled";
    }

    void untimed(double delta) {
        services.game_loop.frame(delta);
        ctx.frame_end().run(delta);
        drain();
    }

    Frame timed() {
        Frame f;
        const std::int64_t month = services.GameTimeManager->total_months;
        f.month = services.MainViewModel->is_settling();
        auto start = Clock::now();
        services.game_loop.frame(kFrame);
        f.loop = ms_since(start);
        f.month = f.month || services.MainViewModel->is_settling() || services.GameTimeManager->total_months != month;
        start = Clock::now();
        ctx.frame_end().run(kFrame);
        f.end = ms_since(start);
        const std::int64_t paints = g_events->paints;
        const std::int64_t area = g_events->painted_area;
        g_events->list_widgets = (f.month || last_month) && qgetenv("FRAME_BUDGET_TRACE") == "widgets";
        if (g_events->list_widgets) std::printf(f.month ? "    month frame:\n" : "    frame after the month:\n");
        last_month = f.month;
        g_events->last_paint = Clock::now();
        start = Clock::now();
        drain();
        g_events->list_widgets = false;
        f.paint = ms_since(start);
        f.paints = g_events->paints - paints;
        f.painted_area = g_events->painted_area - area;
        f.draws = draws_of(base.fake.random);
        return f;
    }

    bool last_month = false;
    ScopedWarningCapture quiet;
    BenchPlatform base;
    Services services{base.platform()};
    UiTheme theme{services};
    FakeScreenPlatform screen_platform;
    GameWindow window{services};
    UiContext ctx{services, theme, screen_platform, window};
    std::string error;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t i = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[i];
}

// Each month's worst frame: the frames of one month are a run of month
// frames. `same` tells whether each month made the same draws as the model
// alone's month of the same place, so that the two settled the same months.
struct MonthFrames {
    std::vector<double> worst;
    bool same = true;
};

MonthFrames worst_frame_of_each_month(const std::vector<Frame>& frames, const Draws& start,
                                      const std::vector<ModelMonth>& model) {
    MonthFrames out;
    Draws before = start;
    for (std::size_t i = 0; i < frames.size();) {
        if (!frames[i].month) {
            before = frames[i].draws;
            ++i;
            continue;
        }
        double worst = 0.0;
        for (; i < frames.size() && frames[i].month; ++i) worst = std::max(worst, frames[i].total());
        const std::size_t month = out.worst.size();
        out.same = out.same && month < model.size() && frames[i - 1].draws - before == model[month].draws;
        before = frames[i - 1].draws;
        out.worst.push_back(worst);
    }
    out.same = out.same && out.worst.size() == model.size();
    return out;
}

double mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (double v : values) sum += v;
    return values.empty() ? 0.0 : sum / double(values.size());
}

// The month frames against the model's months, like against like: the
// mean against the mean and the worst against the worst (the model's own
// month wanders by more than half its mean on this shared machine, so a
// worst frame over a mean month would measure the machine), and each month
// against the same month of the model, paired.
void print_against_model(const std::vector<Frame>& frames, const Draws& start, const std::vector<ModelMonth>& model) {
    const MonthFrames months = worst_frame_of_each_month(frames, start, model);
    std::vector<double> model_ms;
    for (const ModelMonth& m : model) model_ms.push_back(m.ms);
    if (months.worst.empty() || model_ms.empty()) return;
    const double frame_mean = mean(months.worst);
    const double model_mean = mean(model_ms);
    const double frame_worst = *std::max_element(months.worst.begin(), months.worst.end());
    const double model_worst = *std::max_element(model_ms.begin(), model_ms.end());
    if (model_mean > 0.0 && model_worst > 0.0) {
        std::printf("  month frame / model month: mean %.2f / %.2f ms = %.2f, worst %.2f / %.2f ms = %.2f\n",
                    frame_mean, model_mean, frame_mean / model_mean, frame_worst, model_worst,
                    frame_worst / model_worst);
    }
    if (!months.same) {
        std::printf("  each month against the model's: not the same months (the draws differ)\n");
        return;
    }
    std::vector<double> ratios;
    for (std::size_t m = 0; m < months.worst.size(); ++m)
        if (model_ms[m] > 0.0) ratios.push_back(months.worst[m] / model_ms[m]);
    if (ratios.empty()) return;
    std::printf("  each month's worst frame / the same model month: worst %.2f, median %.2f (%zu months)\n",
                *std::max_element(ratios.begin(), ratios.end()), percentile(ratios, 0.5), ratios.size());
}

void run(int disciples, int page, const char* page_name) {
    ScreenGame game(disciples, page);
    ModelGame alone(disciples);
    if (!alone.ok) game.error = "no new game for the model alone";
    if (!game.error.empty()) {
        std::printf("%s, %d disciples: %s\n", page_name, disciples, game.error.c_str());
        return;
    }
    std::vector<ModelMonth> model;
    std::vector<Frame> frames;
    const Draws start = draws_of(game.base.fake.random);
    const std::int64_t first_month = game.services.GameTimeManager->total_months;
    // Paced frames until 24 months have passed and the last has settled;
    // once a month's frames are over, the model alone settles the same month.
    while (game.services.GameTimeManager->total_months - first_month < g_months ||
           game.services.MainViewModel->is_settling()) {
        frames.push_back(game.timed());
        if (frames.size() >= 2 && frames[frames.size() - 2].month && !frames.back().month)
            model.push_back(alone.next_month());
        if (frames.size() > std::size_t(g_months) * 400) break;
    }
    if (!frames.empty() && frames.back().month) model.push_back(alone.next_month());
    if (qEnvironmentVariableIsSet("FRAME_BUDGET_TRACE")) {
        for (std::size_t m = 0; m < model.size(); ++m) std::printf("    model month %2zu %7.2f ms\n", m, model[m].ms);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Frame& f = frames[i];
            // The frame after a month carries the redraws moved out of it.
            const bool after = i > 0 && frames[i - 1].month && !f.month;
            if (f.month || after || f.total() > kBudgetMs)
                std::printf("    frame %5zu%s %7.2f ms = loop %6.2f + end %6.2f + paint %6.2f (%lld paints, %.2f windows)\n", i,
                            f.month ? " month" : (after ? " after" : "      "), f.total(), f.loop, f.end, f.paint, (long long)f.paints,
                            double(f.painted_area) / (720.0 * 1280.0));
        }
    }
    std::vector<double> totals;
    const Frame* worst = &frames.front();
    Frame worst_part;
    int over = 0;
    int month_frames = 0;
    for (const Frame& f : frames) {
        totals.push_back(f.total());
        over += f.total() > kBudgetMs;
        if (f.total() > worst->total()) worst = &f;
        month_frames += f.month;
        worst_part.loop = std::max(worst_part.loop, f.loop);
        worst_part.end = std::max(worst_part.end, f.end);
        worst_part.paint = std::max(worst_part.paint, f.paint);
    }
    const std::size_t ordinary = frames.size() - std::size_t(month_frames);
    std::vector<double> plain;
    for (const Frame& f : frames)
        if (!f.month) plain.push_back(f.total());
    std::printf("%-12s %6d disciples, %zu frames (%d of months)\n", page_name, disciples, frames.size(), month_frames);
    std::printf("  worst frame %7.2f ms = loop %6.2f + end %6.2f + paint %6.2f%s\n", worst->total(), worst->loop,
                worst->end, worst->paint, worst->month ? "  (a month's frame)" : "");
    std::printf("  99th pct    %7.2f ms   over 16.7 ms: %d   ordinary frames: median %.3f ms (%zu)\n",
                percentile(totals, 0.99), over, percentile(plain, 0.5), ordinary);
    std::printf("  worst parts loop %6.2f   end %6.2f   paint %6.2f ms\n", worst_part.loop, worst_part.end,
                worst_part.paint);
    print_against_model(frames, start, model);
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    QApplication app(argc, argv);
    EventCounter counter;
    g_events = &counter;
    app.installEventFilter(&counter);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        if (const int n = std::atoi(argv[i]); n > 0) sizes.push_back(n);
    if (sizes.empty()) sizes = {1000, 10000};
    // For a profiler: more months, and one page only (list or map).
    if (const int months = qEnvironmentVariableIntValue("FRAME_BUDGET_MONTHS"); months > 0) g_months = months;
    const QByteArray only = qgetenv("FRAME_BUDGET_PAGE");
    std::printf("frames paced at 60 fps for %d months; budget %.1f ms\n\n", g_months, kBudgetMs);
    for (int disciples : sizes) {
        if (only.isEmpty() || only == "list") run(disciples, 1, "disciple list");
        if (only.isEmpty() || only == "map") run(disciples, 0, "sect map");
        std::printf("\n");
    }
    return 0;
}
