#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

// The platform as the game sees it: small interfaces handed in through the
// services context, so that tests run the whole game on fakes
// (platform_fakes.h) and the app on the real ones.

// Whole-file reading and writing in the per-user data directory. Names are
// plain file names ("sect_save.dat"); a name that could leave the directory is
// refused.
class FileStore {
public:
    virtual ~FileStore() = default;
    virtual std::optional<std::string> read(std::string_view name) = 0;
    // Atomic: after a crash or a failed write the file on disk is either the
    // old content or the new one, never a mix. False when nothing was written.
    virtual bool write_atomic(std::string_view name, std::string_view content) = 0;
    virtual bool exists(std::string_view name) = 0;
    virtual bool remove(std::string_view name) = 0;

    // A plain file name: not empty, no separator, not "." or "..".
    static bool is_valid_name(std::string_view name);
};

// Wall-clock time in Unix seconds.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual std::int64_t now_unix() = 0;
};

// A monotonic millisecond counter (frame budgets).
class Ticks {
public:
    virtual ~Ticks() = default;
    virtual std::int64_t now_ms() = 0;
};

// The source of every random draw of the game.
class Random {
public:
    virtual ~Random() = default;
    // Uniform real in [0, 1).
    virtual double randf() = 0;
    // Uniform whole number in [from, to], both included (the bounds are
    // swapped when given in the wrong order).
    virtual std::int64_t randi_range(std::int64_t from, std::int64_t to) = 0;
    // Uniform real in [from, to).
    double randf_range(double from, double to) { return from + (to - from) * randf(); }
};

// Audio playback on the two buses "Music" and "SFX", volume in decibels.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play_music(const std::string& path, bool loop) = 0;
    virtual void stop_music() = 0;
    virtual void play_sfx(const std::string& path) = 0;
    virtual void set_bus_volume_db(const std::string& bus, double volume_db) = 0;
};

// A loaded picture; the screens' side knows what it holds.
class Image {
public:
    virtual ~Image() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

// Loading image assets by path ("assets/textures/...").
class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    // Nothing when the asset does not exist or cannot be read.
    virtual std::shared_ptr<const Image> load(const std::string& path) = 0;
};

// The parts of the platform a context runs on; the app passes the real ones,
// tests the fakes of platform_fakes.h.
struct Platform {
    FileStore& files;
    WallClock& wall_clock;
    Ticks& ticks;
    Random& random;
    AudioBackend& audio;
    ImageLoader& images;
};

// ---------------------------------------------------------------------------
// Real implementations (plain C++).
// ---------------------------------------------------------------------------

class DiskFileStore final : public FileStore {
public:
    explicit DiskFileStore(std::string root_dir);
    std::optional<std::string> read(std::string_view name) override;
    bool write_atomic(std::string_view name, std::string_view content) override;
    bool exists(std::string_view name) override;
    bool remove(std::string_view name) override;
    const std::string& root() const { return _root; }

private:
    std::string path_of(std::string_view name) const;
    std::string _root;
};

class SystemWallClock final : public WallClock {
public:
    std::int64_t now_unix() override;
};

class SteadyTicks final : public Ticks {
public:
    std::int64_t now_ms() override;
};

// One seeded 64-bit Mersenne Twister. The integer and real draws are computed
// here rather than by the standard distributions, whose results differ between
// standard libraries, so that a seed replays the same game everywhere.
class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint64_t seed);
    void seed(std::uint64_t seed);
    double randf() override;
    std::int64_t randi_range(std::int64_t from, std::int64_t to) override;

private:
    std::mt19937_64 _engine;
};

// An image loader that finds nothing: the core without screens.
class NullImageLoader final : public ImageLoader {
public:
    std::shared_ptr<const Image> load(const std::string&) override { return nullptr; }
};
