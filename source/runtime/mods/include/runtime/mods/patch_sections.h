#pragma once
// The game port's own rewritten functions, kept as sections of their own beside the game's. A
// patch function stands in for a game function by being the native function of the game's
// table entry too; the patch code image holds the patch functions' MIPS words, which hooks on
// them are regenerated from. A game registers none unless it has such functions.
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>

#include "runtime/base/function_table.h"

namespace runtime::mods {

// The native functions of game functions that a patch function stands in for, each with its
// patch section (by position in the patch table) and patch function index.
using PatchedFunctionMap = std::unordered_map<RecompiledFunction, std::pair<std::uint16_t, std::size_t>>;

// Stores the patch table and its code image (a section's ROM address is its place in the
// image). Both must outlive the loads that read them; an empty table registers none.
void register_patch_sections(std::span<const RecompiledSection> sections, std::span<const std::uint8_t> code_image);

std::span<const RecompiledSection> patch_sections();
std::span<const std::uint8_t> patch_code_image();
// The patch section at that position of the table; null when out of range.
const RecompiledSection* patch_section(std::size_t position);
// ROM address of each patch section to its position.
std::unordered_map<std::uint32_t, std::uint16_t> patch_section_index_by_vrom();

// Every game function (of the registered code sections) whose native function is also that of
// a patch function; empty without patch sections.
PatchedFunctionMap get_base_patched_functions();

}  // namespace runtime::mods
