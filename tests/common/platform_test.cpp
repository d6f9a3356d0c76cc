/*
 * Tests file stores and random sources. The disk store works on a real directory under the
 * system's temp path, which the fixture clears before and after each test, while MemoryFileStore
 * and ScriptedRandom let a test choose which write fails or which number is drawn next.
 */
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "common/platform.h"
#include "common/platform_fakes.h"

namespace fs = std::filesystem;

class DiskFileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name is part of the path, so the tests of this fixture do not share a
        // directory.
        root = fs::temp_directory_path() /
               ("sect_store_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name; a missing directory is
        // no error.
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(DiskFileStoreTest, WritesReadsAndRemoves) {
    // SetUp leaves no directory behind, so the store has to create it for the first write to
    // succeed.
    DiskFileStore store(root.string());
    EXPECT_FALSE(store.exists("a.dat"));
    EXPECT_FALSE(store.read("a.dat").has_value());
    ASSERT_TRUE(store.write_atomic("a.dat", "first"));
    ASSERT_TRUE(store.write_atomic("a.dat", "second, longer"));
    EXPECT_EQ(store.read("a.dat").value(), "second, longer");
    // A finished write must not leave its temp file beside the real one.
    EXPECT_FALSE(fs::exists(root / "a.dat.tmp"));
    EXPECT_TRUE(store.remove("a.dat"));
    EXPECT_FALSE(store.exists("a.dat"));
    EXPECT_FALSE(store.remove("a.dat"));
}

TEST_F(DiskFileStoreTest, RefusesNamesThatLeaveTheDirectory) {
    DiskFileStore store(root.string());
    // Only a plain file name is accepted: "sub/x.dat" would stay inside the directory and is
    // refused all the same.
    for (const char* name : {"../escape.dat", "sub/x.dat", "..", ".", "", "/etc/passwd"}) {
        EXPECT_FALSE(store.write_atomic(name, "x")) << name;
        EXPECT_FALSE(store.read(name).has_value()) << name;
    }
    EXPECT_FALSE(fs::exists(root.parent_path() / "escape.dat"));
}

TEST_F(DiskFileStoreTest, FailedWriteKeepsTheOldFile) {
    DiskFileStore store(root.string());
    ASSERT_TRUE(store.write_atomic("a.dat", "old"));
    // A directory in the temp file's place makes the write fail before the rename.
    fs::create_directory(root / "a.dat.tmp");
    EXPECT_FALSE(store.write_atomic("a.dat", "new"));
    EXPECT_EQ(store.read("a.dat").value(), "old");
}

TEST(MemoryFileStore, FailsTheChosenWriteOnly) {
    MemoryFileStore store;
    // Writes are counted from 1, and only the second fails: the third, to the same name, goes
    // through.
    store.fail_nth_write(2);
    EXPECT_TRUE(store.write_atomic("a", "1"));
    EXPECT_FALSE(store.write_atomic("a", "2"));
    EXPECT_EQ(store.read("a").value(), "1");
    EXPECT_TRUE(store.write_atomic("a", "3"));
    EXPECT_EQ(store.read("a").value(), "3");
    store.set_fail_all_writes(true);
    EXPECT_FALSE(store.write_atomic("b", "x"));
    EXPECT_FALSE(store.exists("b"));
}

TEST(SeededRandom, SameSeedReplaysTheSameDraws) {
    SeededRandom a(7), b(7);
    for (int i = 0; i < 100; ++i) {
        // Integer and real draws alternate, so both kinds must advance the two generators alike.
        EXPECT_EQ(a.randi_range(1, 247), b.randi_range(1, 247));
        EXPECT_EQ(a.randf(), b.randf());
    }
}

TEST(SeededRandom, DrawsStayInRangeAndCoverIt) {
    SeededRandom r(3);
    std::set<std::int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        auto v = r.randi_range(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        seen.insert(v);
        double f = r.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
    }
    // With 2000 draws, a missing face would point to a range error rather than bad luck.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(r.randi_range(5, 5), 5);
    // Reversed bounds are accepted and mean the same range, here 2 to 9.
    auto swapped = r.randi_range(9, 2);
    EXPECT_GE(swapped, 2);
    EXPECT_LE(swapped, 9);
    // This range holds 2^64 values, a count that wraps to 0 in 64 bits, so computing the span
    // needs a special case.
    EXPECT_NO_THROW(r.randi_range(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()));
}

TEST(ScriptedRandom, HandsOutQueuedValuesThenFallsBack) {
    ScriptedRandom r(5);
    r.queue_int(30);
    r.queue_real(0.25);
    EXPECT_EQ(r.randi_range(1, 120), 30);
    EXPECT_EQ(r.randf(), 0.25);
    auto v = r.randi_range(1, 3);
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 3);
    // Both integer draws are recorded, the queued one and the fallback; the real draw is not.
    ASSERT_EQ(r.int_ranges.size(), 2u);
    EXPECT_EQ(r.int_ranges[0].first, 1);
    EXPECT_EQ(r.int_ranges[0].second, 120);
}
