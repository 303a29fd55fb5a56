#pragma once
// The game's four code sections as the function table knows them: the resident boot segment,
// the main code section and the two code overlays, each with the native functions of its
// guest addresses.
#include <span>

#include "runtime/base/function_table.h"

namespace game {

// The four rows in ROM order; built on first use from the topic row lists, and kept for the
// whole process. Throws std::logic_error when two rows claim one guest address or a row lies
// outside its section.
std::span<const runtime::RecompiledSection> section_table();

// Hands the table to the runtime (code and total section count 4, no extra functions).
void register_game_section_table();

}  // namespace game
