#pragma once
// The player's ROM: loaded whole, brought to big-endian order and checked against the one
// supported release. Every failure is a std::runtime_error carrying the sentence for the player.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string_view>
#include <vector>

namespace velkor::tools {

inline constexpr std::size_t kRomSize = 12582912;  // 12 MiB, 0xC00000

struct RomImage {
    std::ifstream file;               // kept open while the image lives
    std::vector<std::uint8_t> bytes;  // the whole ROM, big-endian once verified
};

// Opens and reads the ROM at `path`, then verifies it against the release's ROM digest.
RomImage load_rom_file(const std::filesystem::path& path);

// Normalises `bytes` in place to big-endian order and verifies the release's ROM digest.
void verify_rom_image(std::span<std::uint8_t> bytes);

// The same checks against a given SHA-1 (40 lowercase hex digits); for tests of the checks.
RomImage load_rom_file(const std::filesystem::path& path, std::string_view expected_sha1);
void verify_rom_image(std::span<std::uint8_t> bytes, std::string_view expected_sha1);

// Closes the file and frees the bytes.
void release_rom_image(RomImage& image);

// Deleter for an image held on the heap.
struct RomImageDeleter {
    void operator()(RomImage* image) const;
};

}  // namespace velkor::tools
