#pragma once
// The function table of this program: the game's sections with the port's hooks laid over
// them. Which hook overrides which routine is decided here, in the program, not in the game.
#include <cstdint>

#include "game/sections/section_table.h"

namespace velkor {

// Built on first use and kept for the whole process. Throws std::logic_error when the hooks
// and the game's rows do not fit together (see game::SectionTable).
const game::SectionTable& program_section_table();

// The game's own body at a hooked address, which the hook there runs around its checks. Ends
// the process with the untranslated-routine message when the game has none.
runtime::RecompiledFunction game_body_behind_hook(std::uint32_t vram);

}  // namespace velkor
