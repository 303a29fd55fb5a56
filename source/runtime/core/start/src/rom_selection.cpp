// ROM selection. Players keep cartridge images in three byte orders, named after the dump
// tools' file extensions: .z64 (as the cartridge holds it), .v64 (the bytes of every halfword
// swapped) and .n64 (every 32-bit word reversed). The first word, which is the same on every
// cartridge, tells which one a file uses. The runtime works on the big-endian image only, and
// identifies it by its XXH3-64 hash.
#include "runtime/start/rom_selection.h"

#include <algorithm>
#include <array>
#include <fstream>

#include <xxhash.h>

#include "platform/durable_file.h"
#include "runtime/base/safe_file.h"
#include "runtime/start/game_registry.h"
#include "runtime/start/stored_rom.h"

namespace runtime {

namespace {

constexpr std::uint32_t kInternalNameOffset = 0x20;

enum class ByteOrder { BigEndian, ByteSwapped, LittleEndian, Unknown };

struct ByteOrderSignature {
    std::array<std::uint8_t, 4> first_word;
    ByteOrder order;
};

constexpr std::array<ByteOrderSignature, 3> kSignatures = {{
    {{0x80, 0x37, 0x12, 0x40}, ByteOrder::BigEndian},
    {{0x37, 0x80, 0x40, 0x12}, ByteOrder::ByteSwapped},
    {{0x40, 0x12, 0x37, 0x80}, ByteOrder::LittleEndian},
}};

ByteOrder detect_byte_order(const std::vector<std::uint8_t>& image) {
    for (const ByteOrderSignature& signature : kSignatures) {
        if (std::equal(signature.first_word.begin(), signature.first_word.end(), image.begin())) {
            return signature.order;
        }
    }
    return ByteOrder::Unknown;
}

void swap_halfword_bytes(std::vector<std::uint8_t>& image) {
    for (std::size_t i = 0; i + 1 < image.size(); i += 2) std::swap(image[i], image[i + 1]);
}

void reverse_word_bytes(std::vector<std::uint8_t>& image) {
    for (std::size_t i = 0; i + 3 < image.size(); i += 4) std::reverse(image.begin() + i, image.begin() + i + 4);
}

bool internal_name_matches(const std::vector<std::uint8_t>& image, const std::string& internal_name) {
    if (image.size() < kInternalNameOffset + internal_name.size()) return false;
    return std::equal(internal_name.begin(), internal_name.end(), image.begin() + kInternalNameOffset,
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

bool normalise_rom_byte_order(std::vector<std::uint8_t>& image) {
    if (image.size() < 4) return false;
    switch (detect_byte_order(image)) {
        case ByteOrder::BigEndian:
            return true;
        case ByteOrder::ByteSwapped:
            swap_halfword_bytes(image);
            return true;
        case ByteOrder::LittleEndian:
            reverse_word_bytes(image);
            return true;
        case ByteOrder::Unknown:
            return false;
    }
    return false;
}

std::uint64_t rom_hash(std::span<const std::uint8_t> image) { return XXH3_64bits(image.data(), image.size()); }

RomSelection select_rom(const std::filesystem::path& path, const std::string& game_id, bool store) {
    std::optional<GameRegistration> game = find_game(game_id);
    if (!game) return RomSelection::GameNotRegistered;

    std::vector<std::uint8_t> image = read_whole_file(path);
    if (image.empty()) return RomSelection::Unreadable;
    image.resize((image.size() + 3) & ~std::size_t{3}, 0);
    if (!normalise_rom_byte_order(image)) return RomSelection::NotARom;

    if (rom_hash(image) != game->rom_hash) {
        if (!game->internal_name.empty() && !internal_name_matches(image, game->internal_name)) {
            return RomSelection::OtherGame;
        }
        return RomSelection::OtherVersion;
    }
    if (store) {
        // A failed write leaves no usable stored ROM; game start reports that when it loads it.
        platform::write_file_durably(stored_rom_file(game_id), image, nullptr);
    } else {
        keep_rom_in_memory(game_id, std::move(image));
    }
    return RomSelection::Valid;
}

}  // namespace runtime
