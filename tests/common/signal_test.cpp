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
