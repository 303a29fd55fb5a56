#pragma once
// The texture and palette records of loaded resources as the rendering reads them: the
// 36-byte ImageAssetEntry (an image, or a display list standing for a material), the 24-byte
// PaletteAssetEntry, and the per-slot tables that a ResourceHandle (slot in bits 10 and up,
// entry in bits 0..9) indexes.
#include <cstdint>

#include "game/core_services/resource_chunks.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace image_entry {
inline constexpr std::uint32_t kWidth = 0x10;    // u16
inline constexpr std::uint32_t kHeight = 0x12;   // u16
inline constexpr std::uint32_t kSize = 0x14;     // u8 TexelSize
inline constexpr std::uint32_t kFormat = 0x15;   // u8 TextureFormat
inline constexpr std::uint32_t kPalette = 0x16;  // s16, -1 none
inline constexpr std::uint32_t kData = 0x18;     // image, or display list
inline constexpr std::uint32_t kFlags = 0x1C;
inline constexpr std::uint32_t kBytes = kImageEntrySize;
// Material flags.
inline constexpr std::uint32_t kClampS = 0x10000u;
inline constexpr std::uint32_t kClampT = 0x20000u;
inline constexpr std::uint32_t kMirrorS = 0x40000u;
inline constexpr std::uint32_t kMirrorT = 0x80000u;
inline constexpr std::uint32_t kIsImage = 0x08000000u;
inline constexpr std::uint32_t kNoPaletteLoad = 0x20000000u;
}  // namespace image_entry

namespace palette_entry {
inline constexpr std::uint32_t kFirst = 0x10;  // u8
inline constexpr std::uint32_t kLast = 0x11;   // u8
inline constexpr std::uint32_t kData = 0x14;   // RGBA16 entries
inline constexpr std::uint32_t kBytes = kPaletteEntrySize;
}  // namespace palette_entry

inline constexpr std::uint32_t resource_slot_of_handle(std::uint16_t handle) { return handle >> 10; }
inline constexpr std::uint32_t entry_of_handle(std::uint16_t handle) { return handle & 0x3FFu; }

// The ImageAssetEntry a ResourceHandle names.
inline std::uint32_t image_entry_of_handle(const std::uint8_t* rdram, std::uint16_t handle) {
    const std::uint32_t table = runtime::mem_u32(rdram, g_texture_tables.address + 8 * resource_slot_of_handle(handle));
    return table + image_entry::kBytes * entry_of_handle(handle);
}
// The first PaletteAssetEntry of a slot's palette table, and the table's entry count.
inline std::uint32_t palette_table_of_slot(const std::uint8_t* rdram, std::uint32_t slot) {
    return runtime::mem_u32(rdram, g_palette_tables.address + 8 * slot);
}
inline std::uint32_t palette_count_of_slot(const std::uint8_t* rdram, std::uint32_t slot) {
    return runtime::mem_u32(rdram, g_palette_tables.address + 8 * slot + 4);
}

}  // namespace game
