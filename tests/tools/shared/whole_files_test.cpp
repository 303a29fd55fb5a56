#include "tools/shared/whole_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace velkor::tools {
namespace {

std::string failure_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no failure)";
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

TEST(ReadFileCapped, AcceptsUpToTheCapAndNotOneByteMore) {
    test_support::ScratchFolder folder;
    auto path = folder.write("data.bin", std::string(100, 'x'));
    EXPECT_EQ(read_file_capped(path, 100), bytes_of(std::string(100, 'x')));
    EXPECT_EQ(failure_of([&] { read_file_capped(path, 99); }), "Invalid file size.");
}

TEST(ReadFileCapped, AnEmptyFileIsAnEmptyArray) {
    test_support::ScratchFolder folder;
    EXPECT_TRUE(read_file_capped(folder.write("empty", ""), 10).empty());
}

TEST(ReadFileCapped, MissingFilesAndFoldersAreUnreadable) {
    test_support::ScratchFolder folder;
    EXPECT_EQ(failure_of([&] { read_file_capped(folder / "absent", 10); }),
              "A required file is missing or unreadable.");
    EXPECT_EQ(failure_of([&] { read_file_capped(folder.path(), 10); }), "A required file is missing or unreadable.");
}

TEST(WriteNewFile, CreatesTheFileWithItsBytes) {
    test_support::ScratchFolder folder;
    write_new_file(folder / "new.bin", bytes_of("payload"));
    EXPECT_EQ(folder.read("new.bin"), "payload");
}

TEST(WriteNewFile, AnExistingFileIsRefusedAndKept) {
    test_support::ScratchFolder folder;
    folder.write("kept.bin", "original");
    EXPECT_EQ(failure_of([&] { write_new_file(folder / "kept.bin", bytes_of("replacement")); }),
              "Cannot create a new installation file. Existing files are preserved.");
    EXPECT_EQ(folder.read("kept.bin"), "original");
}

TEST(WriteNewFile, AFileInAMissingFolderCannotBeWritten) {
    test_support::ScratchFolder folder;
    EXPECT_EQ(failure_of([&] { write_new_file(folder / "absent" / "new.bin", bytes_of("x")); }),
              "Cannot finish writing installation files.");
}

}  // namespace
}  // namespace velkor::tools
