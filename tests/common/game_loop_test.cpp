/*
 * Drives GameLoop by hand, one frame() call at a time, to pin when waiting tasks run relative to
 * the frame steps.
 */
#include <gtest/gtest.h>

#include "common/game_loop.h"

TEST(GameLoop, ResumesWaitingTasksBeforeTheStepsInOrder) {
    GameLoop loop;
    std::vector<std::string> order;
    loop.add_frame_step("clock", [&](double dt) { order.push_back("clock " + std::to_string(int(dt * 1000))); });
    loop.add_frame_step("log", [&](double) { order.push_back("log"); });
    // Queued last yet expected first: tasks precede steps whatever the order of registration.
    loop.wait_next_frame([&] { order.push_back("task"); });
    loop.frame(0.016);
    EXPECT_EQ(order, (std::vector<std::string>{"task", "clock 16", "log"}));
    EXPECT_EQ(loop.frame_count(), 1);
}

TEST(GameLoop, TaskQueuedWhileResumingWaitsForTheNextFrame) {
    GameLoop loop;
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        if (runs < 3) loop.wait_next_frame(again);
    };
    loop.wait_next_frame(again);
    loop.frame(0.0);
    EXPECT_EQ(runs, 1);
    loop.frame(0.0);
    loop.frame(0.0);
    // The third run did not queue itself again, so this fourth frame must leave runs at 3.
    loop.frame(0.0);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(loop.waiting_task_count(), 0u);
}
