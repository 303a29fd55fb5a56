#pragma once
// The identity of a texture: a versioned XXH3-64 over the TMEM bytes a tile reads, its
// palette entries, and the tile's shape. Version 5 is the current one; older versions exist so
// that replacement packs keyed by them still match.
#include <cstdint>

#include "lantern/src/hle/rdp_records.h"

namespace Lantern {

inline constexpr std::uint32_t kCurrentTMEMHashVersion = 5;

std::uint64_t computeTMEMHash(const std::uint8_t* tmem, const LoadTile& tile, std::uint16_t width, std::uint16_t height,
                              std::uint32_t tlut, std::uint32_t version);

}  // namespace Lantern
