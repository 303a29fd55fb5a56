#pragma once
// Where the port's hooks sit in the function table: one row per hooked guest address, with
// the code section the address belongs to.
#include <cstdint>
#include <span>
#include <vector>

#include "game/sections/section_table.h"
#include "runtime/base/guest_function_row.h"

namespace velkor {

// A hook takes its address in the game's section table: the section's ROM key (0x1000,
// 0xC00000 or 0xC9DFA0) and the row.
using GuestHookRow = game::SectionOverride;

std::span<const GuestHookRow> guest_hook_table();

// The rows of the hooks of one section.
std::vector<runtime::GuestFunctionRow> guest_hook_rows(std::uint32_t section_key);

}  // namespace velkor
