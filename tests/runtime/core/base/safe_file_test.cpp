// Safe file replacement when a step fails: the file and its backup stay as they were, no
// temporary file is left behind, the failure says what failed, and the next replacement works.
#include "runtime/base/safe_file.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using runtime::SafeWriteFailure;
using test_support::ScratchFolder;

// What a replacement left: the file, its backup, and whether a temporary is still there.
struct Left {
    std::optional<std::string> file;
    std::optional<std::string> backup;
    bool temporaries = false;
};

std::optional<std::string> content(const ScratchFolder& folder, const char* name) {
    if (!std::filesystem::is_regular_file(folder / name)) return std::nullopt;
    return folder.read(name);
}

Left left_in(const ScratchFolder& folder) {
    return {content(folder, "options.json"), content(folder, "options.json.bak"),
            std::filesystem::exists(folder / "options.json.temp") ||
                std::filesystem::exists(folder / "options.json.bak.temp")};
}

TEST(SafeFile, AFailedStepKeepsTheFileAndItsBackupAndLeavesNoTemporary) {
    struct Case {
        const char* what;
        SafeWriteFailure step;
        const char* backup_after;  // what the backup holds once the step has failed
    };
    const Case cases[] = {
        {"the temporary file cannot be written", SafeWriteFailure::TemporaryWrite, "older"},
        {"the backup cannot be written", SafeWriteFailure::BackupWrite, "older"},
        // The backup is taken before the move: it then holds the file, which is still there too.
        {"the new file cannot be moved into place", SafeWriteFailure::Move, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::filesystem::path path = folder.write("options.json", "old");
        folder.write("options.json.bak", "older");

        runtime::fail_next_safe_write(c.step);
        std::string error;
        EXPECT_FALSE(runtime::write_file_safely(path, std::string("new"), &error));
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
        const Left failed = left_in(folder);
        EXPECT_EQ(failed.file, "old");
        EXPECT_EQ(failed.backup, c.backup_after);
        EXPECT_FALSE(failed.temporaries);

        ASSERT_TRUE(runtime::write_file_safely(path, std::string("new"), &error)) << error;
        const Left replaced = left_in(folder);
        EXPECT_EQ(replaced.file, "new");
        EXPECT_EQ(replaced.backup, "old");
        EXPECT_FALSE(replaced.temporaries);
    }
}

TEST(SafeFile, ABackupThatCannotBeReplacedLeavesTheFileAndNoTemporary) {
    ScratchFolder folder;
    const std::filesystem::path path = folder.write("options.json", "old");
    std::filesystem::create_directories(folder / "options.json.bak");  // no file can be renamed over it
    std::string error;
    EXPECT_FALSE(runtime::write_file_safely(path, std::string("new"), &error));
    EXPECT_FALSE(error.empty());
    const Left left = left_in(folder);
    EXPECT_EQ(left.file, "old");
    EXPECT_FALSE(left.temporaries);
}

TEST(SafeFile, AFolderThatCannotHoldTheFileIsNamedInTheError) {
    ScratchFolder folder;
    folder.write("blocker", "a file where the folder should be");
    std::string error;
    EXPECT_FALSE(runtime::write_file_safely(folder / "blocker" / "options.json", std::string("new"), &error));
    EXPECT_NE(error.find("options.json.temp"), std::string::npos) << error;
    EXPECT_EQ(folder.read("blocker"), "a file where the folder should be");
}

TEST(SafeFile, TheFirstReplacementHasNoBackupAndTheNextKeepsThePreviousFile) {
    ScratchFolder folder;
    const std::filesystem::path path = folder / "options.json";
    ASSERT_TRUE(runtime::write_file_safely(path, std::string("one")));
    Left left = left_in(folder);
    EXPECT_EQ(left.file, "one");
    EXPECT_EQ(left.backup, std::nullopt);
    ASSERT_TRUE(runtime::write_file_safely(path, std::string("")));
    ASSERT_TRUE(runtime::write_file_safely(path, std::string("three")));
    left = left_in(folder);
    EXPECT_EQ(left.file, "three");
    EXPECT_EQ(left.backup, "") << "an empty file is backed up as it was";
    EXPECT_FALSE(left.temporaries);
}

}  // namespace
