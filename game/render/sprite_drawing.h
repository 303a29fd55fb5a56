#pragma once
// The 2D sprite table drawn over the frame: solid rectangles, textured sprites loaded a band
// of rows at a time, and callback sprites that draw themselves.
#include <cstdint>

#include "game/symbols/guest_global.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_cpu_context.h"

namespace game {

// Texture-memory rows one load may take for lines of `words` 64-bit words.
std::int32_t tmem_rows(std::uint32_t words);

// Draws every shown sprite slot onto the library list.
void draw_sprites(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

}  // namespace game
