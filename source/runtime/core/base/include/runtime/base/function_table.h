#pragma once
// The table of translated guest functions and the lookups over it: which native function
// stands for a guest address, by section and by load address.
#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/base/guest_cpu_context.h"

namespace runtime {

struct RecompiledFunctionEntry {
    RecompiledFunction function;
    std::uint32_t offset;  // from the section's vram
    std::uint32_t size;    // bytes of guest code; 0 when a runtime entry or hook replaces the body
};

// A word of a section's code that names an address in some section (MIPS ELF relocation
// numbering: 2 a whole word, 4 a jump target, 5 and 6 the high and low halves).
struct RecompiledRelocation {
    std::uint32_t offset;         // of the word, from the section's vram
    std::uint32_t target_offset;  // from the target section's vram
    std::uint16_t target_section;
    std::uint32_t type;
};

struct RecompiledSection {
    std::uint32_t rom_offset;  // the section's key
    std::uint32_t vram;        // the guest address the section is built for
    std::uint32_t size;        // bytes of code
    const RecompiledFunctionEntry* functions;
    std::uint64_t function_count;
    const RecompiledRelocation* relocations;  // ordered by offset
    std::uint64_t relocation_count;
    std::uint64_t index;  // slot in the section-address array
};

// Row key under which the mod system keeps its patch functions.
inline constexpr std::uint16_t kPatchSectionKey = 0xFFFE;
inline constexpr std::uint32_t kPatchRegionStart = 0x8F000000u;
inline constexpr std::uint32_t kPatchRegionEnd = 0x8FFFFFFFu;

// Stores the table; called once before the runtime starts. The rows must outlive the run.
void register_section_table(const RecompiledSection* sections, std::uint64_t code_section_count,
                            std::uint64_t total_section_count, const RecompiledFunctionEntry* extra_entries,
                            std::uint64_t extra_count);

// Builds the lookup state at game start. No section function is registered afterwards; they
// enter when their code is loaded.
void init_section_lookup();

// Registers one row of the (ROM-sorted) table at `load_address`.
void register_section_at(std::uint64_t row, std::uint32_t load_address);

// Registers every section lying wholly inside ROM [rom_offset, rom_offset + length) as
// copied to `load_address`.
void register_overlays_in_rom_range(std::uint32_t rom_offset, std::uint32_t load_address, std::uint32_t length);

// The native function of a guest address. An address without one ends the process.
RecompiledFunction get_function(std::uint32_t vram);

// A function by section key and address, without side effects; null when absent.
RecompiledFunction get_function_in_section(std::uint32_t section_rom, std::uint32_t vram);

// The address each section (by index) was last loaded at.
std::uint32_t section_load_address(std::uint64_t section_index);
// The same addresses as one table indexed by section index, for code that reads them while it
// runs. It stays at one place from register_section_table on.
const std::uint32_t* section_load_address_table();

// The registered code sections, in the order they were given.
std::span<const RecompiledSection> code_sections();
// The code section whose `index` is `section_index`; null when none has it.
const RecompiledSection* code_section_by_index(std::uint64_t section_index);
// The entry of the function that starts `offset` bytes into `section`; null when the offset is
// not below the section's size or no function starts there.
const RecompiledFunctionEntry* find_function_entry(const RecompiledSection& section, std::uint32_t offset);
// How many rows of the table (code sections and extra entries) name `function`: identical
// bodies are folded into one native function, which then stands for several guest addresses.
std::size_t count_function_rows(RecompiledFunction function);

// Places a single function at a guest address (runtime entries outside the translated
// sections, mod functions, and test fakes), replacing what was there.
void register_function(std::uint32_t vram, RecompiledFunction function);
// The function at a guest address, or null: a lookup that may find nothing.
RecompiledFunction find_function(std::uint32_t vram);
// Forgets the function at a guest address (mod code that is unloaded).
void unregister_function(std::uint32_t vram);

// Patch functions of the mod system in 0x8F000000-0x8FFFFFFF.
void register_patch_function(std::uint32_t vram, RecompiledFunction function);

// The body of every guest thread other than the first: the function of `entry_vram` on a
// fresh context with sp = stack_pointer and a0 = argument.
void run_guest_thread_entry(std::uint8_t* rdram, std::uint32_t entry_vram, std::uint32_t stack_pointer,
                            std::uint32_t argument);

}  // namespace runtime
