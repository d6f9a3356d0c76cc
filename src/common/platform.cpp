/*
 * Backs storage, clocks and random draws with the operating system and the standard library. Disk
 * operations check the name with is_valid_name before a path under _root is built. Saves go to a
 * temporary file that then replaces the target by rename. The random draws share one engine, so
 * the order of calls decides their results.
 */
#include "common/platform.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "common/warning.h"

namespace fs = std::filesystem;

bool FileStore::is_valid_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// ---------------------------------------------------------------------------

DiskFileStore::DiskFileStore(std::string root_dir) : _root(std::move(root_dir)) {
    std::error_code ec;
    fs::create_directories(_root, ec);
    if (ec) push_warning("[存档] 无法创建数据目录: " + _root + " (" + ec.message() + ")");
}

// Needs a name that passed is_valid_name: joining an absolute path with / would drop _root
// altogether.
std::string DiskFileStore::path_of(std::string_view name) const {
    return (fs::path(_root) / std::string(name)).string();
}

std::optional<std::string> DiskFileStore::read(std::string_view name) {
    if (!is_valid_name(name)) return std::nullopt;
    std::ifstream in(path_of(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    // An empty file sets failbit on buffer, not on in, so it reads as an empty string rather than
    // as nothing.
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(buffer).str();
}

namespace {
bool write_all(int fd, std::string_view content) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop resumes where it stopped; after EINTR
        // the same bytes are tried again.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

bool DiskFileStore::write_atomic(std::string_view name, std::string_view content) {
    if (!is_valid_name(name)) {
        push_warning("[存档] 非法文件名: " + std::string(name));
        return false;
    }
    const std::string target = path_of(name);
    const std::string temp = target + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The data has to be on disk before the rename, or a crash could leave the target name on
    // incomplete content.
    bool ok = write_all(fd, content) && ::fsync(fd) == 0;
    // close stands left of && so that the descriptor is released even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool DiskFileStore::exists(std::string_view name) {
    if (!is_valid_name(name)) return false;
    std::error_code ec;
    return fs::is_regular_file(path_of(name), ec);
}

bool DiskFileStore::remove(std::string_view name) {
    if (!is_valid_name(name)) return false;
    std::error_code ec;
    return fs::remove(path_of(name), ec);
}

// ---------------------------------------------------------------------------

std::int64_t SystemWallClock::now_unix() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SteadyTicks::now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------------------

SeededRandom::SeededRandom(std::uint64_t seed) : _engine(seed) {}

void SeededRandom::seed(std::uint64_t seed) { _engine.seed(seed); }

double SeededRandom::randf() {
    // The top 53 bits make a real in [0, 1) with every value equally likely.
    return static_cast<double>(_engine() >> 11) * 0x1.0p-53;
}

std::int64_t SeededRandom::randi_range(std::int64_t from, std::int64_t to) {
    if (from > to) std::swap(from, to);
    // Unsigned arithmetic avoids signed overflow on wide ranges. From -3 to 2 the span is 6; only
    // the full 64-bit range wraps to 0.
    const std::uint64_t span = static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from) + 1u;
    if (span == 0) return static_cast<std::int64_t>(_engine());  // the whole 64-bit range
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                                std::numeric_limits<std::uint64_t>::max() % span;
    // limit is a multiple of span, 2^64 - 4 for a span of 6. A draw of 10 then gives 10 % 6 = 4
    // and the result -3 + 4 = 1. Rejected draws also advance the engine.
    std::uint64_t draw;
    do {
        draw = _engine();
    } while (draw >= limit);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(from) + draw % span);
}
