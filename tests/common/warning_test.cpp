#include <gtest/gtest.h>

#include "common/warning.h"

TEST(Warning, InnermostCaptureReceivesAndOuterResumes) {
    ScopedWarningCapture outer;
    push_warning("a");
    {
        ScopedWarningCapture inner;
        push_warning("b");
        EXPECT_EQ(inner.warnings(), (std::vector<std::string>{"b"}));
    }
    push_warning("c");
    EXPECT_EQ(outer.warnings(), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(outer.contains("c"));
}
