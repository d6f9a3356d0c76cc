/*
 * Checks that pushed messages reach the innermost live ScopedWarningCapture, that notes stay apart
 * from warnings, and that warning_count() counts warnings whether captured or not.
 */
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

TEST(Warning, NotesAreCapturedApartFromWarnings) {
    ScopedWarningCapture cap;
    push_note("存档保存成功");
    push_warning("[存档] 自动存档失败");
    EXPECT_EQ(cap.notes(), (std::vector<std::string>{"存档保存成功"}));
    EXPECT_EQ(cap.warnings(), (std::vector<std::string>{"[存档] 自动存档失败"}));
    EXPECT_TRUE(cap.contains_note("保存"));
}

TEST(Warning, TheCountGrowsWithEveryWarningCapturedOrNot) {
    // Compared as a difference, since earlier tests in the same process may have pushed warnings
    // already.
    const std::uint64_t before = warning_count();
    {
        ScopedWarningCapture cap;
        push_warning("a");
        push_note("not a warning");
    }
    // Keeps stderr output of the uncaptured warning out of the test log. The warnings a and b make
    // up the 2; the note adds nothing.
    testing::internal::CaptureStderr();
    push_warning("b");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(warning_count(), before + 2);
}
