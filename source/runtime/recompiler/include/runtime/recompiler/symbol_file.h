#pragma once
// The mod symbol file ("N64RSYMS", version 1): the description of a mod's code that comes with
// its code image. The reader checks the file's structure only; what the entries point at is
// checked when the mod is loaded.
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>

#include "runtime/recompiler/recompiler_context.h"

namespace recompiler {

enum class SymbolFileStatus : std::int32_t {
    Ok = 0,
    BadMagic = 1,            // fewer than 12 bytes, or not "N64RSYMS"
    UnsupportedVersion = 2,  // a version other than 1
    Corrupt = 3,             // the version-1 body failed a check
    FunctionOutOfRange = 4,  // a function's words lie beyond the end of the code image
};

// Target sections in the file: an import, an event the mod provides, and the flag of a section
// of the mod itself (its index in the low 16 bits).
inline constexpr std::uint32_t IMPORT_VROM = 0xFFFFFFFEu;
inline constexpr std::uint32_t EVENT_VROM = 0xFFFFFFFDu;
inline constexpr std::uint32_t LOCAL_SECTION_FLAG = 1u << 31;

// Fills `context` (replaced whole, also on failure, which leaves it in its default state) from
// the symbol file and the code image. `section_index_by_vrom` maps the ROM address of each of
// the game's sections to its index. Each section's relocations are put in address order; two
// of one word are a fault. The first fault is reported on standard output.
SymbolFileStatus parse_mod_symbol_file(std::span<const std::uint8_t> symbols, std::span<const std::uint8_t> binary,
                                       const std::unordered_map<std::uint32_t, std::uint16_t>& section_index_by_vrom,
                                       RecompilerContext& context);

}  // namespace recompiler
