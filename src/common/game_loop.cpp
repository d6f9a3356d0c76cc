#include "common/game_loop.h"

#include <utility>

void GameLoop::wait_next_frame(Task resume) { _waiting.push_back(std::move(resume)); }

void GameLoop::add_frame_step(std::string name, Step step) {
    _steps.push_back({std::move(name), std::move(step)});
}

void GameLoop::frame(double delta_seconds) {
    ++_frame_count;
    // A frame run from inside a frame step (none does) stays the outer one's.
    const bool outer = !_in_frame;
    _in_frame = true;
    // Tasks queued while these run wait for the frame after.
    std::vector<Task> resumed = std::exchange(_waiting, {});
    for (auto& task : resumed) task();
    for (std::size_t i = 0; i < _steps.size(); ++i) _steps[i].step(delta_seconds);
    if (outer) _in_frame = false;
}
