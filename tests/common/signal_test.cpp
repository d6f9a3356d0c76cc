/*
 * Records handler calls in a captured vector or counter, so the contents show which handlers ran
 * and in what order. Several tests change subscriptions or emit again from inside a running
 * handler. The last ones check connections against the lifetimes of their scope and their signal.
 */
#include <gtest/gtest.h>

#include "common/signal.h"

TEST(Signal, CallsHandlersInSubscriptionOrder) {
    Signal<int> s;
    std::vector<int> seen;
    s.connect([&](int v) { seen.push_back(v * 10 + 1); });
    s.connect([&](int v) { seen.push_back(v * 10 + 2); });
    s.emit(3);
    EXPECT_EQ(seen, (std::vector<int>{31, 32}));
}

TEST(Signal, HandlerMayDisconnectItselfAndOthersDuringEmit) {
    Signal<> s;
    std::vector<int> seen;
    // Declared before the lambda because it captures them by reference; both are assigned by the
    // time the first emit runs.
    Connection first, second;
    first = s.connect([&] {
        seen.push_back(1);
        first.disconnect();
        second.disconnect();
    });
    second = s.connect([&] { seen.push_back(2); });
    s.connect([&] { seen.push_back(3); });
    // The first emit records 1, drops handlers one and two, then reaches three; the second finds
    // only three, hence {1, 3, 3}.
    s.emit();
    s.emit();
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 3}));
    EXPECT_FALSE(first.connected());
}

TEST(Signal, HandlerConnectedDuringEmitWaitsForTheNextOne) {
    Signal<> s;
    int late_calls = 0;
    bool added = false;
    s.connect([&] {
        if (!added) {
            added = true;
            s.connect([&] { ++late_calls; });
        }
    });
    s.emit();
    EXPECT_EQ(late_calls, 0);
    s.emit();
    EXPECT_EQ(late_calls, 1);
}

TEST(Signal, ReentrantEmitRunsNested) {
    Signal<int> s;
    std::vector<int> seen;
    s.connect([&](int depth) {
        seen.push_back(depth);
        // The depth check ends the recursion: the nested emit passes 1 and goes no deeper.
        if (depth == 0) s.emit(1);
    });
    s.emit(0);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST(Signal, ScopedConnectionDisconnectsOnDestruction) {
    Signal<> s;
    int calls = 0;
    {
        ScopedConnection c = s.connect([&] { ++calls; });
        s.emit();
    }
    s.emit();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s.handler_count(), 0u);
}

TEST(Signal, ConnectionOutlivingItsSignalIsHarmless) {
    Connection c;
    {
        Signal<> s;
        c = s.connect([] {});
    }
    EXPECT_FALSE(c.connected());
    c.disconnect();
}
