#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "common/platform.h"

// Fakes of the platform for tests and tools: an in-memory store that can fail
// chosen writes, a fixed clock, ticks the test advances, scripted random draws
// and an audio backend that only records.

class MemoryFileStore final : public FileStore {
public:
    std::optional<std::string> read(std::string_view name) override;
    bool write_atomic(std::string_view name, std::string_view content) override;
    bool exists(std::string_view name) override;
    bool remove(std::string_view name) override;

    // The n-th write from now (1 = the next one) fails and leaves the old
    // content in place; 0 turns the failure off.
    void fail_nth_write(int n) { _fail_countdown = n; }
    // Every write fails from now on (a full disk) until set back to false.
    void set_fail_all_writes(bool fail) { _fail_all = fail; }
    int write_count() const { return _writes; }

    std::map<std::string, std::string, std::less<>> files;

private:
    int _fail_countdown = 0;
    bool _fail_all = false;
    int _writes = 0;
};

class FixedWallClock final : public WallClock {
public:
    explicit FixedWallClock(std::int64_t now = 1767225600) : now(now) {}
    std::int64_t now_unix() override { return now; }
    std::int64_t now;
};

class ManualTicks final : public Ticks {
public:
    std::int64_t now_ms() override {
        now += auto_advance_ms;
        return now;
    }
    void advance(std::int64_t ms) { now += ms; }
    // Each reading moves the counter on by this much first: a way to make any
    // stretch of work look slow to a frame budget.
    std::int64_t auto_advance_ms = 0;
    std::int64_t now = 0;
};

// Hands out queued values first and falls back to a seeded generator when a
// queue runs dry, so a test scripts exactly the draws it cares about.
class ScriptedRandom final : public Random {
public:
    explicit ScriptedRandom(std::uint64_t fallback_seed = 1) : _fallback(fallback_seed) {}
    void queue_real(double value) { _reals.push_back(value); }
    void queue_int(std::int64_t value) { _ints.push_back(value); }
    double randf() override;
    std::int64_t randi_range(std::int64_t from, std::int64_t to) override;

    // The arguments of every integer draw, in order.
    std::vector<std::pair<std::int64_t, std::int64_t>> int_ranges;
    int real_draws = 0;

private:
    std::deque<double> _reals;
    std::deque<std::int64_t> _ints;
    SeededRandom _fallback;
};

class SilentAudioBackend final : public AudioBackend {
public:
    void play_music(const std::string& path, bool loop) override;
    void stop_music() override { music_playing = false; }
    void play_sfx(const std::string& path) override { sfx_played.push_back(path); }
    void set_bus_volume_db(const std::string& bus, double volume_db) override { bus_volume_db[bus] = volume_db; }

    std::string music_path;
    bool music_loop = false;
    bool music_playing = false;
    std::vector<std::string> sfx_played;
    std::map<std::string, double> bus_volume_db;
};

// A whole fake platform in one object, for tests, tools and benchmarks:
//   FakePlatform fake;  Services services(fake.platform());
struct FakePlatform {
    explicit FakePlatform(std::uint64_t seed = 20261231) : random(seed) {}
    MemoryFileStore files;
    FixedWallClock wall_clock;
    ManualTicks ticks;
    ScriptedRandom random;
    SilentAudioBackend audio;
    NullImageLoader images;

    Platform platform();
};
