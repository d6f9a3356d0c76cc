// Time from starting a process to its first painted frame: the game (its
// bench build, which quits once the title screen, its picture and both
// buttons, has been painted) against a bare Qt Widgets window of the same
// size and scale painted for the first time, started alternately in the same
// run. Each process gets a fresh empty data directory, so no save is read.
// The platform is the caller's: QT_QPA_PLATFORM=offscreen, or DISPLAY for X.
//   ./build/bench/startup/startup_bench [--runs=N] [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kTimeoutMs = 30000;

long long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Launch {
    double ms = 0.0;     // from just before the spawn to the reported first paint
    std::string scale;   // the scale factor the program ran at
};

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts `program` with XDG_DATA_HOME on a new empty folder (and
// QT_SCALE_FACTOR when `scale` is given) and waits for its report line.
std::optional<Launch> launch(const std::string& program, const std::optional<std::string>& scale,
                             std::string& error) {
    char dir_template[] = "/tmp/sect-startup-XXXXXX";
    if (!mkdtemp(dir_template)) {
        error = std::string("mkdtemp: ") + std::strerror(errno);
        return std::nullopt;
    }
    const fs::path dir = dir_template;
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{dir};

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (entry.starts_with("XDG_DATA_HOME=")) continue;
        if (scale && entry.starts_with("QT_SCALE_FACTOR=")) continue;
        env.emplace_back(entry);
    }
    env.push_back("XDG_DATA_HOME=" + (dir / "data").string());
    if (scale) env.push_back("QT_SCALE_FACTOR=" + *scale);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return std::nullopt;
    }
    const std::string err_path = (dir / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};

    const long long start = monotonic_ns();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        error = program + ": " + std::strerror(rc);
        return std::nullopt;
    }

    std::string output;
    bool timed_out = false;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        const int ready = poll(&p, 1, kTimeoutMs);
        if (ready == 0) {
            timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        if (ready < 0 && errno == EINTR) continue;
        char buffer[512];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    long long frame_ns = 0;
    char scale_text[64] = {};
    const auto at = output.find("first_frame_ns=");
    if (timed_out || at == std::string::npos ||
        std::sscanf(output.c_str() + at, "first_frame_ns=%lld scale=%63s", &frame_ns, scale_text) != 2) {
        error = program + (timed_out ? ": no first paint in time" : ": no first paint reported") +
                "; its error output:\n" + read_text(err_path);
        return std::nullopt;
    }
    return Launch{static_cast<double>(frame_ns - start) / 1e6, scale_text};
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

struct Figures {
    double game_ms = 0.0;
    double bare_ms = 0.0;
    std::string scale;
};
Figures g_figures;

void BM_FirstTitlePaint(benchmark::State& state) {
    std::string error;
    // One untimed start of each warms the file cache, the font cache and the
    // media registry, and tells the scale the game fits itself to.
    const std::optional<Launch> warm = launch(SECT_FIRST_FRAME_GAME, std::nullopt, error);
    if (!warm || !launch(SECT_FIRST_FRAME_BARE, warm->scale, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> game, bare;
    bool game_first = true;
    for (auto _ : state) {
        std::optional<Launch> g, b;
        if (game_first) {
            g = launch(SECT_FIRST_FRAME_GAME, std::nullopt, error);
            if (g) b = launch(SECT_FIRST_FRAME_BARE, warm->scale, error);
        } else {
            b = launch(SECT_FIRST_FRAME_BARE, warm->scale, error);
            if (b) g = launch(SECT_FIRST_FRAME_GAME, std::nullopt, error);
        }
        if (!g || !b) {
            state.SkipWithError(error.c_str());
            return;
        }
        game_first = !game_first;
        game.push_back(g->ms);
        bare.push_back(b->ms);
        state.SetIterationTime(g->ms / 1000.0);
    }
    g_figures = {median(game), median(bare), warm->scale};
    state.counters["game_ms"] = g_figures.game_ms;
    state.counters["bare_ms"] = g_figures.bare_ms;
    state.counters["ratio"] = g_figures.bare_ms > 0 ? g_figures.game_ms / g_figures.bare_ms : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0) {
            runs = std::max(1, std::atoi(argv[i] + 7));
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    benchmark::AddCustomContext("QT_QPA_PLATFORM", platform ? platform : "(default)");
    benchmark::AddCustomContext("DISPLAY", display ? display : "(none)");
    benchmark::RegisterBenchmark("BM_FirstTitlePaint", BM_FirstTitlePaint)
        ->Iterations(runs)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_figures.bare_ms > 0) {
        std::printf("first paint: game title %.1f ms, bare Qt %.1f ms (medians of %d, scale %s), ratio %.2f\n",
                    g_figures.game_ms, g_figures.bare_ms, runs, g_figures.scale.c_str(),
                    g_figures.game_ms / g_figures.bare_ms);
    }
    return 0;
}
