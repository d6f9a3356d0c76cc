#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The frame loop. Every frame first resumes the work that waits for the next
// frame, then runs the frame steps in the order they were added (the clock
// adds itself before the log's delivery). The app calls frame() from a timer
// with the measured elapsed seconds; tests call it with chosen deltas.
class GameLoop {
public:
    using Task = std::function<void()>;
    using Step = std::function<void(double delta_seconds)>;

    // Runs `resume` at the start of the next frame (not during the current one).
    void wait_next_frame(Task resume);

    // Adds a step run once per frame after the resumed tasks.
    void add_frame_step(std::string name, Step step);

    void frame(double delta_seconds);

    std::int64_t frame_count() const { return _frame_count; }
    // True while frame() runs: work raised now is the frame's own (a month
    // settling), not a player's command.
    bool in_frame() const { return _in_frame; }
    std::size_t waiting_task_count() const { return _waiting.size(); }

private:
    struct NamedStep {
        std::string name;
        Step step;
    };
    std::vector<Task> _waiting;
    std::vector<NamedStep> _steps;
    std::int64_t _frame_count = 0;
    bool _in_frame = false;
};
