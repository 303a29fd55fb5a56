#pragma once
// Background rectangles of the 2D microcode: a large image drawn in strips that fit TMEM, in
// copy form (unscaled) or one-cycle form (scaled, scrolled, clipped to the scissor).
#include <cstdint>

namespace Lantern {

class RenderState;

// `address`: the resolved RDRAM address of the background record.
void drawBackgroundCopy(RenderState& state, std::uint32_t address);
void drawBackgroundOneCycle(RenderState& state, std::uint32_t address);

}  // namespace Lantern
