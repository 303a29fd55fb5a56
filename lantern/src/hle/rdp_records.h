#pragma once
// The records by which TMEM contents travel from the RDP to the full sync, the TMEM hash and
// the texture cache: the 22-byte tile descriptor, the 8-byte texture image and the 48-byte
// load operation. Their byte layouts are shared with the texture cache.
#include <cstddef>
#include <cstdint>

namespace Lantern {

// One of the RDP's eight tile descriptors. Line and TMEM address count 64-bit TMEM words;
// the coordinates are 10.2 fixed point.
struct LoadTile {
    std::uint8_t fmt = 0;
    std::uint8_t siz = 0;
    std::uint16_t line = 0;
    std::uint16_t tmem = 0;
    std::uint8_t palette = 0;
    std::uint8_t cms = 0;
    std::uint8_t cmt = 0;
    std::uint8_t masks = 0;
    std::uint8_t maskt = 0;
    std::uint8_t shifts = 0;
    std::uint8_t shiftt = 0;
    std::uint8_t spare = 0;
    std::uint16_t uls = 0;
    std::uint16_t ult = 0;
    std::uint16_t lrs = 0;
    std::uint16_t lrt = 0;

    bool operator==(const LoadTile&) const = default;
};
static_assert(sizeof(LoadTile) == 22);
static_assert(offsetof(LoadTile, uls) == 14 && offsetof(LoadTile, lrt) == 20);

struct TextureImage {
    std::uint32_t address = 0;
    std::uint8_t fmt = 0;
    std::uint8_t siz = 0;
    std::uint16_t width = 0;

    bool operator==(const TextureImage&) const = default;
};
static_assert(sizeof(TextureImage) == 8);

enum class LoadType : std::uint32_t { Tile = 0, Block = 1, Palette = 2 };

// One recorded texture load; the full sync writes its bytes into TMEM.
struct LoadOperation {
    LoadType type = LoadType::Tile;
    LoadTile tile;
    std::uint8_t spare[2] = {};
    TextureImage texture;
    std::uint8_t tileIndex = 0;
    std::uint8_t spare2 = 0;
    std::uint16_t uls = 0;
    std::uint16_t ult = 0;
    std::uint16_t lrs = 0;
    std::uint32_t lrt = 0;  // dxt for a block load
};
static_assert(sizeof(LoadOperation) == 48);
static_assert(offsetof(LoadOperation, texture) == 28 && offsetof(LoadOperation, lrt) == 44);

inline constexpr std::size_t kTMEMSize = 4096;

}  // namespace Lantern
