/*
 * Checks the small text file that remembers where the user's ROM is, in both directions. Saving
 * makes the path absolute and normal, writes it to a temporary file named after the process, and
 * moves that over rom-location.txt, so a failure at either step leaves the old entry standing.
 * Reading takes the whole content as the path and refuses whatever is not an absolute path in
 * valid text within the cap. Neither direction needs the ROM itself to exist.
 */
#include "tools/shared/rom_location.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/running_program.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/programs/failure_text.h"

namespace velkor::tools {
namespace {

std::string outcome(const test_support::ScratchFolder& data) {
    try {
        // The "path " prefix keeps a returned path apart from an error sentence, so both outcomes
        // fit in one expected string.
        return "path " + read_rom_location(data.path()).string();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

TEST(ReadRomLocation, TheWholeFileIsTheAbsolutePath) {
    // Nothing is trimmed, so a line end stays in the path. The byte 0xff never occurs in UTF-8,
    // which makes that row malformed. The explicit length 9 is needed because the constructor
    // would otherwise stop at the NUL and leave "/roms/a", a valid path. The slash plus
    // kRomLocationCap letters is one byte over the cap.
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
        // A new folder for each row, so no content carries over from the row before.
        test_support::ScratchFolder data;
        data.write("rom-location.txt", c.content);
        EXPECT_EQ(outcome(data), c.outcome);
    }
}

TEST(ReadRomLocation, AMissingFileIsUnreadable) {
    test_support::ScratchFolder data;
    EXPECT_EQ(outcome(data), "A required file is missing or unreadable.");
}

TEST(SaveRomLocation, WritesTheNormalAbsolutePathAloneAndReadsItBack) {
    test_support::ScratchFolder data;
    data.write("rom-location.txt", "/old/place.z64");
    // Neither "roms" nor "sub" is created, so the "." and ".." parts have to be resolved from the
    // text alone.
    const std::filesystem::path rom = data.path() / "roms/./sub/../velkor.z64";
    save_rom_location(data.path(), rom);
    const std::string saved = (data.path() / "roms/velkor.z64").string();
    // Equality with the bare path also shows that no line end is added, which the reader would
    // take as part of the name.
    EXPECT_EQ(data.read("rom-location.txt"), saved);
    EXPECT_EQ(outcome(data), "path " + saved);
    EXPECT_FALSE(
        std::filesystem::exists(data / ("rom-location-" + std::to_string(platform::current_process_id()) + ".tmp")));
}

TEST(SaveRomLocation, ARelativePathIsMadeAbsolute) {
    test_support::ScratchFolder data;
    save_rom_location(data.path(), "roms/velkor.z64");
    // A relative path is resolved against the working directory, not against the data folder the
    // file is saved in.
    EXPECT_EQ(data.read("rom-location.txt"), (std::filesystem::current_path() / "roms/velkor.z64").string());
}

TEST(SaveRomLocation, AFailedMoveKeepsTheOldFileAndLeavesNoTemporaryFile) {
    test_support::ScratchFolder data;
    // A folder in the file's place (with something in it) cannot be replaced by a file.
    std::filesystem::create_directories(data / "rom-location.txt/kept");
    EXPECT_EQ(test_support::failure_text([&] { save_rom_location(data.path(), "/roms/velkor.z64"); }),
              "Cannot save the selected ROM location.");
    EXPECT_TRUE(std::filesystem::is_directory(data / "rom-location.txt/kept"));
    // The count of one is the blocking folder itself, so the temporary file was removed after the
    // move failed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.path()), {}), 1);
}

TEST(SaveRomLocation, ALeftOverTemporaryFileOfTheSameProcessIsNotOverwritten) {
    test_support::ScratchFolder data;
    const std::string temporary = "rom-location-" + std::to_string(platform::current_process_id()) + ".tmp";
    // Occupies the exact name the save is about to use. The temporary file must be created only if
    // absent; opening it for plain writing would destroy this content.
    data.write(temporary, "someone else's");
    data.write("rom-location.txt", "/old/place.z64");
    EXPECT_EQ(test_support::failure_text([&] { save_rom_location(data.path(), "/roms/velkor.z64"); }),
              "Cannot create a new installation file. Existing files are preserved.");
    EXPECT_EQ(data.read(temporary), "someone else's");
    // The refusal comes before the move, so the saved location is still the old one.
    EXPECT_EQ(data.read("rom-location.txt"), "/old/place.z64");
}

}  // namespace
}  // namespace velkor::tools
