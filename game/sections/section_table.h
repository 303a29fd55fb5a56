#pragma once
// The game's four code sections as the function table knows them: the resident boot segment,
// the main code section and the two code overlays, each with the native functions of its
// guest addresses. The program lays rows of its own over the game's (its hooks); which row
// overrides which is the program's decision, handed in when the table is built.
#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "runtime/base/function_table.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::size_t kSectionCount = 4;

// A row the program lays over one section, named by the section's ROM key (0x1000, 0xC00000,
// 0xC9DFA0 or 0xCCD5F0). It takes its guest address; a game row there is displaced.
struct SectionOverride {
    std::uint32_t section_key;
    runtime::GuestFunctionRow row;
};

class SectionTable {
public:
    // Throws std::logic_error when two rows of the game or two overrides claim one guest
    // address, or a row lies outside its section.
    explicit SectionTable(std::span<const SectionOverride> overrides);
    SectionTable(const SectionTable&) = delete;
    SectionTable& operator=(const SectionTable&) = delete;

    // The four rows in ROM order. They point into this table, which must outlive the run.
    std::span<const runtime::RecompiledSection> sections() const { return sections_; }

    // The game's own function at `vram` that an override displaced; null when none was.
    runtime::RecompiledFunction displaced_function(std::uint32_t vram) const;

    // Hands the table to the runtime (code and total section count 4, no extra functions).
    void register_with_runtime() const;

private:
    std::array<std::vector<runtime::RecompiledFunctionEntry>, kSectionCount> entries_;
    std::array<runtime::RecompiledSection, kSectionCount> sections_{};
    std::unordered_map<std::uint32_t, runtime::RecompiledFunction> displaced_;
};

}  // namespace game
