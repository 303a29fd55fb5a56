#include "platform/durable_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tests/support/guest_harness/scratch_folder.h"
#ifndef _WIN32
#include "tests/platform/folder_flush_faults.h"
#endif

namespace {

using test_support::ScratchFolder;

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(DurableFile, WriteNewFileCreatesItButNeverOverwrites) {
    ScratchFolder folder;
    std::string error;
    ASSERT_TRUE(platform::write_new_file_durably(folder / "a.bin", bytes_of("first"), &error)) << error;
    EXPECT_EQ(folder.read("a.bin"), "first");

    EXPECT_FALSE(platform::write_new_file_durably(folder / "a.bin", bytes_of("second"), &error));
    EXPECT_NE(error.find("a.bin"), std::string::npos);
    EXPECT_EQ(folder.read("a.bin"), "first");
}

TEST(DurableFile, WriteNewFileSaysWhichStepFailed) {
    ScratchFolder folder;
    folder.write("taken", "old");
    struct Case {
        const char* name;
        std::filesystem::path path;
        bool written;
        platform::NewFileStep step;
    };
    const Case cases[] = {
        {"a fresh name is written", folder / "fresh", true, platform::NewFileStep::none},
        {"an existing name is taken", folder / "taken", false, platform::NewFileStep::name_taken},
        {"a missing folder fails the create", folder / "missing" / "file", false, platform::NewFileStep::create},
    };
    for (const Case& c : cases) {
        platform::NewFileStep step = platform::NewFileStep::write;
        std::string error;
        EXPECT_EQ(platform::write_new_file_durably(c.path, bytes_of("new"), &error, &step), c.written) << c.name;
        EXPECT_EQ(step, c.step) << c.name;
    }
    EXPECT_EQ(folder.read("taken"), "old");
}

TEST(DurableFile, WriteFileTruncatesAnExistingFile) {
    ScratchFolder folder;
    folder.write("a.bin", "a much longer old content");
    ASSERT_TRUE(platform::write_file_durably(folder / "a.bin", bytes_of("new"), nullptr));
    EXPECT_EQ(folder.read("a.bin"), "new");
}

// Large files take another way to the disk (whole blocks from an aligned buffer of the writer's,
// the last partial block apart). Every byte must arrive wherever the caller's bytes start and
// wherever the file's size ends: on a block, a byte past one, inside the writer's piece or
// past it, and over an older file that was longer.
TEST(DurableFile, LargeFilesArriveWholeWhateverTheirSizeAndStart) {
    ScratchFolder folder;
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    struct Case {
        const char* name;
        std::size_t size;
        std::size_t start;  // bytes into the caller's buffer where the file's bytes begin
    };
    const Case cases[] = {
        {"whole blocks from an aligned start", 16 * kMiB, 0},
        {"one byte past a block, from an odd start", 16 * kMiB + 1, 1},
        {"a partial last block, 16 bytes in", 21 * kMiB + 4095, 16},
        {"blocks ending inside a piece", 17 * kMiB + 3 * 4096, 3},
    };
    std::uint32_t state = 0x2468ACE1u;
    std::vector<std::uint8_t> buffer(22 * kMiB + 64);
    for (std::uint8_t& byte : buffer) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::span<const std::uint8_t> bytes(buffer.data() + c.start, c.size);
        const std::string expected(bytes.begin(), bytes.end());
        std::string error;
        ASSERT_TRUE(platform::write_new_file_durably(folder / "new.bin", bytes, &error)) << error;
        EXPECT_TRUE(folder.read("new.bin") == expected);
        std::filesystem::remove(folder / "new.bin");

        folder.write("old.bin", std::string(c.size + 5000, 'x'));
        ASSERT_TRUE(platform::write_file_durably(folder / "old.bin", bytes, &error)) << error;
        EXPECT_TRUE(folder.read("old.bin") == expected);
    }
}

TEST(DurableFile, WriteIntoAMissingFolderFailsWithAReason) {
    ScratchFolder folder;
    std::string error;
    EXPECT_FALSE(platform::write_file_durably(folder / "missing" / "a.bin", bytes_of("x"), &error));
    EXPECT_FALSE(error.empty());
}

TEST(DurableFile, ReplaceMovesTheSourceOverTheTarget) {
    ScratchFolder folder;
    folder.write("target", "old");
    folder.write("source", "new");
    std::string error;
    ASSERT_TRUE(platform::replace_file_durably(folder / "source", folder / "target", &error)) << error;
    EXPECT_EQ(folder.read("target"), "new");
    EXPECT_FALSE(std::filesystem::exists(folder / "source"));
}

TEST(DurableFile, ReplaceWithoutASourceLeavesTheTarget) {
    ScratchFolder folder;
    folder.write("target", "old");
    std::string error;
    EXPECT_FALSE(platform::replace_file_durably(folder / "source", folder / "target", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(folder.read("target"), "old");
}

TEST(DurableFile, FlushFolderNeedsAnExistingFolder) {
    ScratchFolder folder;
    EXPECT_TRUE(platform::flush_folder(folder.path()));
    EXPECT_FALSE(platform::flush_folder(folder / "missing"));
}

TEST(DurableFile, MoveWithoutReplacingRefusesAnythingInTheWay) {
    test_support::ScratchFolder folder;
    std::filesystem::create_directories(folder / "staging/inner");
    folder.write("staging/inner/file", "new");
    std::filesystem::create_directories(folder / "taken-folder/old");
    folder.write("taken-file", "old");
    std::filesystem::create_directory(folder / "empty-folder");
    for (const char* target : {"taken-folder", "taken-file", "empty-folder"}) {
        SCOPED_TRACE(target);
        std::string error;
        EXPECT_FALSE(platform::move_without_replacing(folder / "staging", folder / target, &error));
        EXPECT_NE(error.find(target), std::string::npos) << error;
        EXPECT_EQ(folder.read("staging/inner/file"), "new");
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken-folder/old"));
    EXPECT_EQ(folder.read("taken-file"), "old");

    EXPECT_TRUE(platform::move_without_replacing(folder / "staging", folder / "installed", nullptr));
    EXPECT_EQ(folder.read("installed/inner/file"), "new");
    EXPECT_FALSE(std::filesystem::exists(folder / "staging"));
}

#ifndef _WIN32
// A caller must tell the player what is on the disk after a failed move: nothing changed when the
// move itself failed, the new file in place when only the flush of its folder failed.
TEST(DurableFile, AFailedMoveSaysWhetherTheNewNameIsInPlace) {
    using Move =
        bool (*)(const std::filesystem::path&, const std::filesystem::path&, std::string*, platform::MoveStep*);
    struct Case {
        const char* name;
        Move move;
        bool replacing;  // a target file is there before the move
        bool source_present;
        bool folder_flush_fails;
        bool moved;
        platform::MoveStep step;
        const char* target_after;
    };
    const Case cases[] = {
        {"a replacement", platform::replace_file_durably, true, true, false, true, platform::MoveStep::none, "new"},
        {"a replacement without its source", platform::replace_file_durably, true, false, false, false,
         platform::MoveStep::move, "old"},
        {"a replacement whose folder cannot be flushed", platform::replace_file_durably, true, true, true, false,
         platform::MoveStep::flush, "new"},
        {"a first move", platform::move_without_replacing, false, true, false, true, platform::MoveStep::none, "new"},
        {"a first move without its source", platform::move_without_replacing, false, false, false, false,
         platform::MoveStep::move, nullptr},
        {"a first move whose folder cannot be flushed", platform::move_without_replacing, false, true, true, false,
         platform::MoveStep::flush, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        if (c.replacing) folder.write("target", "old");
        if (c.source_present) folder.write("source", "new");
        std::optional<test_support::FailingFolderFlushes> failing;
        if (c.folder_flush_fails) failing.emplace();
        platform::MoveStep step = platform::MoveStep::none;
        std::string error;
        EXPECT_EQ(c.move(folder / "source", folder / "target", &error, &step), c.moved);
        failing.reset();
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(error.empty(), c.moved) << error;
        if (c.target_after == nullptr) {
            EXPECT_FALSE(std::filesystem::exists(folder / "target"));
        } else {
            EXPECT_EQ(folder.read("target"), c.target_after);
        }
        EXPECT_EQ(std::filesystem::exists(folder / "source"), c.source_present && c.step == platform::MoveStep::move);
    }
}
#endif

}  // namespace
