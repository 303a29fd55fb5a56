#include "tools/shared/rom_location.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "tests/support/scratch_folder.h"

namespace velkor::tools {
namespace {

std::string outcome(const test_support::ScratchFolder& data) {
    try {
        return "path " + read_rom_location(data.path()).string();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

TEST(ReadRomLocation, TheWholeFileIsTheAbsolutePath) {
    struct Case {
        const char* what;
        std::string content;
        std::string outcome;
    } cases[] = {
        {"absolute path", "/home/player/roms/velkor.z64", "path /home/player/roms/velkor.z64"},
        {"line end is part of the path", "/roms/velkor.z64\n", "path /roms/velkor.z64\n"},
        {"relative path", "roms/velkor.z64", "The saved ROM location is invalid. Select your ROM again."},
        {"empty file", "", "The saved ROM location is invalid. Select your ROM again."},
        {"malformed text", "/roms/\xff.z64", "Invalid saved file path."},
        {"embedded NUL", std::string("/roms/a\0b", 9), "The saved ROM location is invalid. Select your ROM again."},
        {"over the cap", "/" + std::string(kRomLocationCap, 'a'), "Invalid file size."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchFolder data;
        data.write("rom-location.txt", c.content);
        EXPECT_EQ(outcome(data), c.outcome);
    }
}

TEST(ReadRomLocation, AMissingFileIsUnreadable) {
    test_support::ScratchFolder data;
    EXPECT_EQ(outcome(data), "A required file is missing or unreadable.");
}

}  // namespace
}  // namespace velkor::tools
