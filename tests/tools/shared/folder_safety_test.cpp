/*
 * Runs check_folder_safety over relative, plain and linked paths and compares the sentence of each
 * refusal, or the word "safe" when nothing is thrown.
 */
#include "tools/shared/folder_safety.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "tests/support/guest_harness/scratch_folder.h"

namespace velkor::tools {
namespace {

constexpr const char* kNotAbsolute = "Choose an absolute installation or data folder.";
constexpr const char* kLinked = "Linked installation or save folders are unsupported.";

// A filesystem_error is a runtime_error too, so an unexpected disk failure comes back as its own
// text and fails the comparison.
std::string outcome(const std::filesystem::path& path) {
    try {
        check_folder_safety(path);
        return "safe";
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

class FolderSafety : public ::testing::Test {
protected:
    FolderSafety() {
        std::filesystem::create_directories(scratch / "real" / "inner");
        std::filesystem::create_directory_symlink(scratch / "real", scratch / "linked");
    }
    test_support::ScratchFolder scratch;
};

TEST_F(FolderSafety, RelativePathsAreRefused) {
    EXPECT_EQ(outcome("data"), kNotAbsolute);
    EXPECT_EQ(outcome("./data"), kNotAbsolute);
    EXPECT_EQ(outcome(""), kNotAbsolute);
}

TEST_F(FolderSafety, RealFoldersAndNotYetExistingOnesArePassed) {
    EXPECT_EQ(outcome(scratch / "real" / "inner"), "safe");
    EXPECT_EQ(outcome(scratch / "real" / "inner" / "new" / "deeper"), "safe");
}

TEST_F(FolderSafety, ALinkOnTheWayIsRefused) {
    EXPECT_EQ(outcome(scratch / "linked"), kLinked);
    EXPECT_EQ(outcome(scratch / "linked" / "inner"), kLinked);
    // The last part does not exist, so the link has to be noticed on the part of the path that
    // does.
    EXPECT_EQ(outcome(scratch / "linked" / "not-yet-created"), kLinked);
}

}  // namespace
}  // namespace velkor::tools
