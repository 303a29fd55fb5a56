#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/scratch_folder.h"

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
    const Case cases[] = {
        {"missing file", folder / "missing.zip", platform::MappingStep::Open, ENOENT},
        {"empty file", folder / "empty.zip", platform::MappingStep::Map, EINVAL},
    };
    for (const Case& c : cases) {
        platform::ReadOnlyMapping mapping;
        const platform::MappingResult result = mapping.open(c.path);
        EXPECT_EQ(result.failedStep, c.step) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
        EXPECT_EQ(mapping.data(), nullptr) << c.what;
    }
}

}  // namespace
