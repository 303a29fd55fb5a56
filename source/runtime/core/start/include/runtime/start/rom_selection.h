#pragma once
// Choosing the cartridge image (ROM) for a registered game: reading it in any of the three
// byte orders players keep ROMs in, normalising it to big-endian and checking its identity.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace runtime {

enum class RomSelection : std::uint8_t {
    Valid = 0,
    Unreadable = 1,    // empty or cannot be read
    NotARom = 2,       // too short, or an unknown first word
    OtherGame = 3,     // the header names another game
    OtherVersion = 5,  // this game, but the image differs
    GameNotRegistered = 6,
};

// Reads, normalises and validates the file at `path` for `game_id`. On success the image is
// written to the stored ROM file (`store`) or kept in memory for game start; on failure
// nothing changes.
RomSelection select_rom(const std::filesystem::path& path, const std::string& game_id, bool store);

// Brings an image whose first word is 80 37 12 40 (big-endian), 37 80 40 12 (byte-swapped
// halfwords) or 40 12 37 80 (little-endian words) into big-endian order in place. The size
// must be a multiple of 4. Returns false for any other first word.
bool normalise_rom_byte_order(std::vector<std::uint8_t>& image);

// The ROM identity: XXH3-64 with seed 0 over the big-endian image.
std::uint64_t rom_hash(std::span<const std::uint8_t> image);

}  // namespace runtime
