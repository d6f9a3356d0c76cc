/*
 * Stands in for the platform with state held in memory: writes land in a map unless a failure is
 * armed, and random draws come from two separate queues before the seeded fallback.
 */
#include "common/platform_fakes.h"

std::optional<std::string> MemoryFileStore::read(std::string_view name) {
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
}

bool MemoryFileStore::write_atomic(std::string_view name, std::string_view content) {
    ++_writes;
    if (!is_valid_name(name) || _fail_all) return false;
    // After fail_nth_write(2) the first write counts down to 1 and succeeds, the second reaches 0
    // and fails, and later ones pass again.
    if (_fail_countdown > 0 && --_fail_countdown == 0) return false;
    files.insert_or_assign(std::string(name), std::string(content));
    return true;
}

bool MemoryFileStore::exists(std::string_view name) { return files.find(name) != files.end(); }

bool MemoryFileStore::remove(std::string_view name) {
    auto it = files.find(name);
    if (it == files.end()) return false;
    files.erase(it);
    return true;
}

double ScriptedRandom::randf() {
    ++real_draws;
    if (_reals.empty()) return _fallback.randf();
    double v = _reals.front();
    _reals.pop_front();
    return v;
}

std::int64_t ScriptedRandom::randi_range(std::int64_t from, std::int64_t to) {
    // Logged before the queue is consulted, so scripted draws are recorded too, with the bounds as
    // given.
    int_ranges.emplace_back(from, to);
    if (_ints.empty()) return _fallback.randi_range(from, to);
    std::int64_t v = _ints.front();
    _ints.pop_front();
    return v;
}

void SilentAudioBackend::play_music(const std::string& path, bool loop) {
    music_path = path;
    music_loop = loop;
    music_playing = true;
}


// The result holds references into this object, which must outlive it.
Platform FakePlatform::platform() { return Platform{files, wall_clock, ticks, random, audio, images}; }
