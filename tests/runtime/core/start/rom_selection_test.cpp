/*
 * Checks the path from a ROM file the player picks to the image the game runs. Selection looks up
 * the game, reads the file, brings its bytes into big-endian order and compares the hash with the
 * registered one; the internal name then separates another version from another game. A valid
 * image is kept in memory and, on request, written to the data folder. The registry, the stored
 * ROMs and the data folder are shared by the whole process, so the fixture resets the first two
 * around each test and points the third at a scratch folder.
 */
#include "runtime/start/rom_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/forked_call.h"
#include "runtime/base/guest_memory.h"
#include "runtime/base/safe_file.h"
#include "runtime/start/game_registry.h"
#include "runtime/start/stored_rom.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using runtime::RomSelection;
using test_support::ScratchFolder;

constexpr const char* kGameId = "testgame";
// Padded with spaces to 20 characters, the length of the name field in the cartridge header.
constexpr const char* kInternalName = "VELKOR TEST IMAGE   ";

// A big-endian image with the cartridge's first word, an internal name and varied bytes.
std::vector<std::uint8_t> synthetic_rom(std::size_t size = 0x2000) {
    std::vector<std::uint8_t> image(size);
    // i * 7 alone would repeat every 256 bytes; adding i >> 8 makes the pages differ, so a
    // misplaced page changes the image.
    for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    const std::uint8_t first_word[] = {0x80, 0x37, 0x12, 0x40};
    std::copy(std::begin(first_word), std::end(first_word), image.begin());
    std::string name = kInternalName;
    // The name field starts at offset 0x20 of the header.
    std::copy(name.begin(), name.end(), image.begin() + 0x20);
    return image;
}

// Swaps the bytes of each 16-bit unit: 80 37 12 40 becomes 37 80 40 12. The image is taken by
// value, so the caller's copy stays big-endian.
std::vector<std::uint8_t> byte_swapped(std::vector<std::uint8_t> image) {
    for (std::size_t i = 0; i + 1 < image.size(); i += 2) std::swap(image[i], image[i + 1]);
    return image;
}

// Reverses each 32-bit word: 80 37 12 40 becomes 40 12 37 80.
std::vector<std::uint8_t> little_endian(std::vector<std::uint8_t> image) {
    for (std::size_t i = 0; i + 3 < image.size(); i += 4) std::reverse(image.begin() + i, image.begin() + i + 4);
    return image;
}

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when a test opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class RomSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::clear_game_registry();
        runtime::clear_stored_roms();
        runtime::set_data_folder_path(folder_.path());
        // Registers the hash of the big-endian image, so the other byte orders match only after
        // they have been converted.
        register_game(runtime::rom_hash(image_), kInternalName);
    }
    void TearDown() override {
        runtime::clear_game_registry();
        runtime::clear_stored_roms();
    }

    static void register_game(std::uint64_t hash, const std::string& internal_name) {
        runtime::GameRegistration game;
        game.game_id = kGameId;
        game.display_name = "Test Game";
        game.internal_name = internal_name;
        game.rom_hash = hash;
        // Must be qualified, since the member function of the same name hides the one in the
        // namespace.
        runtime::register_game(game);
    }

    std::filesystem::path file_with(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::path path = folder_ / name;
        write_file(path, bytes);
        return path;
    }

    // The image that game start would run after selecting `path` in memory.
    std::vector<std::uint8_t> selected_image(const std::filesystem::path& path) {
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        // The false keeps the image off the disk.
        EXPECT_EQ(runtime::select_rom(path, kGameId, false), RomSelection::Valid);
        EXPECT_TRUE(runtime::load_stored_rom(kGameId));
        auto rom = runtime::get_rom();
        // Returns its own copy of the bytes, which a later selection cannot change.
        return {rom.begin(), rom.end()};
    }

    ScratchFolder folder_;
    std::vector<std::uint8_t> image_ = synthetic_rom();
};

TEST_F(RomSelectionTest, EveryByteOrderSelectsTheSameBigEndianImage) {
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"game.z64", image_},
        {"game.v64", byte_swapped(image_)},
        {"game.n64", little_endian(image_)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(selected_image(file_with(c.file, c.bytes)), image_);
    }
}

// Makes the two other byte orders with dd and objcopy, so that a mistake shared by the helpers
// above and the converter would still be found.
TEST_F(RomSelectionTest, ImagesMadeWithStandardToolsSelectTheSameImage) {
    std::filesystem::path z64 = file_with("tools.z64", image_);
    std::filesystem::path v64 = folder_ / "tools.v64";
    std::filesystem::path n64 = folder_ / "tools.n64";
    std::string swab = "dd if=" + z64.string() + " of=" + v64.string() + " conv=swab status=none";
    std::string reverse = "objcopy -I binary -O binary --reverse-bytes=4 " + z64.string() + " " + n64.string();
    // A non-zero status means a tool is missing or failed, and the test is skipped, not failed.
    if (std::system(swab.c_str()) != 0 || std::system(reverse.c_str()) != 0) {
        GTEST_SKIP() << "dd or objcopy is not available";
    }
    EXPECT_EQ(selected_image(v64), image_);
    EXPECT_EQ(selected_image(n64), image_);
}

// Ties rom_hash to the 64-bit XXH3 that xxhsum prints, so registered hashes can be made with that
// tool.
TEST_F(RomSelectionTest, HashAgreesWithTheReferenceTool) {
    std::filesystem::path z64 = file_with("hash.z64", image_);
    std::filesystem::path output = folder_ / "hash.txt";
    std::string command = "xxhsum -H3 " + z64.string() + " > " + output.string() + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "xxhsum is not available";
    std::ifstream file(output);
    std::string line;
    std::getline(file, line);
    // "XXH3 (<file>) = <hex>" (BSD style), or "XXH3_<hex>  <file>" in other releases.
    std::size_t equals = line.find(" = ");
    // In the first form the digest follows the equals sign; in the second it is the 16 hex digits
    // after the first underscore.
    std::string hex = equals != std::string::npos ? line.substr(equals + 3) : line.substr(line.find('_') + 1, 16);
    EXPECT_EQ(std::stoull(hex, nullptr, 16), runtime::rom_hash(image_));
}

TEST_F(RomSelectionTest, RejectedFilesGiveTheirCodes) {
    std::vector<std::uint8_t> unknown_start = image_;
    unknown_start[0] = 0x12;
    std::vector<std::uint8_t> other_version = image_;
    // Changes the last byte: the hash no longer matches but the internal name does, which means
    // another version of the same game.
    other_version.back() ^= 0xFF;
    std::vector<std::uint8_t> other_game = other_version;
    // Built on other_version, so hash and name both differ: the name now starts with X instead of
    // V.
    other_game[0x20] = 'X';

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        RomSelection expected;
    };
    const Case cases[] = {
        {"empty file", {}, RomSelection::Unreadable},
        {"one byte", {0x80}, RomSelection::NotARom},
        {"three bytes of the first word", {0x80, 0x37, 0x12}, RomSelection::NotARom},
        {"unknown first word", unknown_start, RomSelection::NotARom},
        {"same name, other bytes", other_version, RomSelection::OtherVersion},
        {"other name", other_game, RomSelection::OtherGame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse one file name, and each write replaces the previous content.
        EXPECT_EQ(runtime::select_rom(file_with("case.bin", c.bytes), kGameId, false), c.expected);
    }
    EXPECT_EQ(runtime::select_rom(folder_ / "missing.z64", kGameId, false), RomSelection::Unreadable);
    EXPECT_FALSE(runtime::load_stored_rom(kGameId)) << "a rejected file must not become the game's ROM";
}

TEST_F(RomSelectionTest, AnotherImageWithoutAnInternalNameIsAnotherVersion) {
    // The registration from SetUp has to go first, because a second one under the same id would be
    // ignored.
    runtime::clear_game_registry();
    // Flipping one bit makes the hash differ from the image's. With an empty internal name there
    // is nothing to compare, so the result cannot be OtherGame.
    register_game(runtime::rom_hash(image_) ^ 1, "");
    EXPECT_EQ(runtime::select_rom(file_with("a.z64", image_), kGameId, false), RomSelection::OtherVersion);
}

TEST_F(RomSelectionTest, AnUnregisteredGameIsRefusedBeforeTheFileIsRead) {
    // The file does not exist either; getting GameNotRegistered and not Unreadable shows which
    // check comes first.
    EXPECT_EQ(runtime::select_rom(folder_ / "missing.z64", "nosuchgame", false), RomSelection::GameNotRegistered);
}

TEST_F(RomSelectionTest, StoringWritesTheNormalisedImageAndOnlyThen) {
    std::filesystem::path stored = folder_ / (std::string(kGameId) + ".z64");
    ASSERT_EQ(runtime::select_rom(file_with("a.n64", little_endian(image_)), kGameId, false), RomSelection::Valid);
    EXPECT_FALSE(std::filesystem::exists(stored));

    // Forgets the image kept by the first selection, so the second starts afresh.
    runtime::clear_stored_roms();
    ASSERT_EQ(runtime::select_rom(file_with("a.v64", byte_swapped(image_)), kGameId, true), RomSelection::Valid);
    // The selected file was byte-swapped, yet the stored one is big-endian.
    EXPECT_EQ(runtime::read_whole_file(stored), image_);
    EXPECT_TRUE(runtime::load_stored_rom(kGameId));
}

TEST_F(RomSelectionTest, AStoredRomThatNoLongerMatchesIsDeleted) {
    std::filesystem::path stored = folder_ / (std::string(kGameId) + ".z64");
    std::vector<std::uint8_t> changed = image_;
    // Offset 0x100 lies beyond the first word and the name, so the hash alone can reveal the
    // change.
    changed[0x100] ^= 1;
    write_file(stored, changed);
    runtime::GameRegistration game = *runtime::find_game(kGameId);
    // The check has a side effect: a stored file whose hash does not match is removed from the
    // data folder.
    EXPECT_FALSE(runtime::is_stored_rom_valid(game));
    EXPECT_FALSE(std::filesystem::exists(stored));
}

TEST_F(RomSelectionTest, CopyToGuestMemoryReadsZeroPastTheEndOfTheRom) {
    // Sets the bytes directly, without selection or a hash check, to get a ROM short enough to
    // read past.
    runtime::set_rom({0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    // Filled with 0xEE, so zeros in the result must have been written by the copy.
    std::vector<std::uint8_t> rdram(64, 0xEE);
    // Of the 8 bytes asked for from offset 2, the 6-byte ROM supplies 4; the other 4 read as zero.
    runtime::copy_rom_to_rdram(rdram.data(), 0x80000000u, runtime::kCartRomBase + 2, 8);
    std::vector<std::uint8_t> copied(8);
    runtime::copy_from_guest(rdram.data(), 0x80000000u, copied.data(), copied.size());
    EXPECT_EQ(copied, (std::vector<std::uint8_t>{0x33, 0x44, 0x55, 0x66, 0, 0, 0, 0}));
}

TEST(GameRegistry, AnEmptyDisplayNameEndsTheProcess) {
    // Runs in a child process because register_game exits on this error, which would otherwise end
    // the test program.
    platform::ForkedCallResult result = platform::run_forked([] {
        runtime::GameRegistration game;
        game.game_id = "nameless";
        runtime::register_game(game);
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.standard_error.find("Game display name was not set.\n"), std::string::npos);
    EXPECT_NE(result.standard_error.find("Exiting with exit status '1'. Function register_game"), std::string::npos);
}

TEST(GameRegistry, TheFirstRegistrationOfAnIdStays) {
    // This test does not use the fixture, so it clears the shared registry itself, here and at the
    // end.
    runtime::clear_game_registry();
    runtime::GameRegistration first;
    first.game_id = "same";
    first.display_name = "First";
    runtime::GameRegistration second = first;
    second.display_name = "Second";
    runtime::register_game(first);
    runtime::register_game(second);
    EXPECT_EQ(runtime::find_game("same")->display_name, "First");
    runtime::clear_game_registry();
}

}  // namespace
