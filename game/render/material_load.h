#pragma once
// Making one material current on the frame list for a scene node's geometry: a display list
// to call, or a texture image loaded into tile 0 whole or through a window, with clamping and
// mirroring, then its palette.
#include <cstdint>

#include "game/render/display_list.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// For resident code: `material` an ImageAssetEntry (0 does nothing), `window` the load window
// and `override_window` the tile-size override (TileWindow addresses, 0 none), `palette_table`
// the PaletteAssetEntry records its palette index counts in (0 none).
void load_material(DisplayListCursor& list, std::uint32_t material, std::uint32_t window, std::uint32_t override_window,
                   std::uint32_t palette_table);

// The G_SETTILESIZE of a TileWindow (four u16 in 1/32 texel) in the 10.2 format, tile 0.
DlCommand tile_window_size(const std::uint8_t* rdram, std::uint32_t window);

// material_load: s1 ImageAssetEntry, s0 load window, s3 override window, s4 address of the
// list's pointer word, s5 palette table. No result.
void material_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows material_load_rows();

}  // namespace game
