#include "platform/durable_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/scratch_folder.h"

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

}  // namespace
