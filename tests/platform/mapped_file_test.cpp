#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using test_support::ScratchFolder;

TEST(MappedFile, MapsTheWholeFileAndClosesIt) {
    ScratchFolder folder;
    const std::string content = std::string("PK\x03\x04", 4) + std::string(5000, 'z');
    folder.write("a.zip", content);
    platform::ReadOnlyMapping mapping;
    ASSERT_TRUE(mapping.open(folder / "a.zip").ok());
    ASSERT_EQ(mapping.size(), content.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapping.data()), mapping.size()), content);
    mapping.close();
    EXPECT_EQ(mapping.data(), nullptr);
    EXPECT_EQ(mapping.size(), 0u);
}

TEST(MappedFile, EachFailureNamesItsStepAndTheSystemError) {
    ScratchFolder folder;
    folder.write("empty.zip", "");
    struct Case {
        const char* what;
        std::filesystem::path path;
        platform::MappingStep step;
        unsigned long error;
    };
#ifdef _WIN32
    // The system's own error numbers: ERROR_FILE_NOT_FOUND, ERROR_FILE_INVALID.
    const Case cases[] = {
        {"missing file", folder / "missing.zip", platform::MappingStep::Open, 2},
        {"empty file", folder / "empty.zip", platform::MappingStep::Map, 1006},
    };
#else
    const Case cases[] = {
        {"missing file", folder / "missing.zip", platform::MappingStep::Open, ENOENT},
        {"empty file", folder / "empty.zip", platform::MappingStep::Map, EINVAL},
    };
#endif
    for (const Case& c : cases) {
        platform::ReadOnlyMapping mapping;
        const platform::MappingResult result = mapping.open(c.path);
        EXPECT_EQ(result.failedStep, c.step) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
        EXPECT_EQ(mapping.data(), nullptr) << c.what;
    }
}

// Reopening closes the earlier mapping first; a failed reopen leaves nothing open.
TEST(MappedFile, ReopeningReplacesTheMappingAndAFailureLeavesNothing) {
    ScratchFolder folder;
    folder.write("first", "first content");
    folder.write("second", "2nd");
    platform::ReadOnlyMapping mapping;
    ASSERT_TRUE(mapping.open(folder / "first").ok());
    ASSERT_TRUE(mapping.open(folder / "second").ok());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapping.data()), mapping.size()), "2nd");
    EXPECT_FALSE(mapping.open(folder / "missing").ok());
    EXPECT_EQ(mapping.data(), nullptr);
    EXPECT_EQ(mapping.size(), 0u);
}

// While a file is mapped, others may still replace or remove it (as the texture packs are
// updated while the game reads them); the mapping keeps showing what was mapped.
TEST(MappedFile, TheFileMayBeRemovedWhileItIsMapped) {
    ScratchFolder folder;
    folder.write("pack", "mapped bytes");
    platform::ReadOnlyMapping mapping;
    ASSERT_TRUE(mapping.open(folder / "pack").ok());
    std::error_code error;
    std::filesystem::remove(folder / "pack", error);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapping.data()), mapping.size()), "mapped bytes");
}

}  // namespace
