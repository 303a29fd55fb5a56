#pragma once
// The table of translated guest functions and the lookups over it: which native function
// stands for a guest address, by section and by load address.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace runtime {

struct RecompiledFunctionEntry {
    RecompiledFunction function;
    std::uint32_t offset;  // from the section's vram
    std::uint32_t size;    // bytes of guest code; 0 when a runtime entry or hook replaces the body
};

struct RecompiledSection {
    std::uint32_t rom_offset;  // the section's key
    std::uint32_t vram;        // the guest address the section is built for
    std::uint32_t size;        // bytes of code
    const RecompiledFunctionEntry* functions;
    std::uint64_t function_count;
    const void* relocations;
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

// Places a single function at a guest address (runtime entries outside the translated
// sections, and test fakes).
void register_function(std::uint32_t vram, RecompiledFunction function);

// Patch functions of the mod system in 0x8F000000-0x8FFFFFFF.
void register_patch_function(std::uint32_t vram, RecompiledFunction function);

// The body of every guest thread other than the first: the function of `entry_vram` on a
// fresh context with sp = stack_pointer and a0 = argument.
void run_guest_thread_entry(std::uint8_t* rdram, std::uint32_t entry_vram, std::uint32_t stack_pointer,
                            std::uint32_t argument);

}  // namespace runtime
