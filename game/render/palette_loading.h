#pragma once
// Palette loads for the scene: a run of a palette's entries into the upper half of texture
// memory, appended to whichever list the caller names, skipped when that palette was the
// last one loaded (unless an inline sub-list is being recorded).
#include <cstdint>

#include "game/render/display_list.h"
#include "game/render/texture_records.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// For resident code: loads the palette of `entry` at the cursor.
void load_palette(DisplayListCursor& list, std::uint32_t entry);

// gfx_load_palette: a0 address of the list's pointer word, a1 PaletteAssetEntry; v0 the
// list's write pointer after the call.
void gfx_load_palette(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows palette_loading_rows();

}  // namespace game
