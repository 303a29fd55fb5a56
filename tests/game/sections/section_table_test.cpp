// The game's section table with rows laid over it: each section in address order, an override
// takes its address, the game's row there stays reachable as the displaced body, and clashes are
// refused.
#include "game/sections/section_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/memory_routines.h"
#include "game/system/c_library/os_calls.h"

namespace {

constexpr std::uint32_t kBootSegment = 0x1000u;
constexpr std::uint32_t kMainSection = 0xC00000u;
constexpr std::uint32_t kFreeBootAddress = 0x80000500u;  // no game row lies here

void hook_a(std::uint8_t*, runtime::GuestCpuContext*) {}
void hook_b(std::uint8_t*, runtime::GuestCpuContext*) {}

// The table entry at `vram` of section `index`, or null.
runtime::RecompiledFunction entry_at(const game::SectionTable& table, std::size_t index, std::uint32_t vram) {
    const runtime::RecompiledSection& section = table.sections()[index];
    for (std::uint64_t i = 0; i < section.function_count; ++i) {
        if (section.vram + section.functions[i].offset == vram) return section.functions[i].function;
    }
    return nullptr;
}

std::string refusal_of(std::initializer_list<game::SectionOverride> overrides) {
    try {
        game::SectionTable table(overrides);
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "";
}

TEST(SectionTable, AnOverrideTakesTheAddressAndKeepsTheGamesBodyReachable) {
    const game::SectionOverride overrides[] = {{kBootSegment, {game::routine::mem_clear, hook_a, 0}}};
    game::SectionTable table(overrides);
    EXPECT_EQ(entry_at(table, 0, game::routine::mem_clear), hook_a);
    EXPECT_EQ(table.displaced_function(game::routine::mem_clear), game::mem_clear);
}

TEST(SectionTable, AnOverrideAtAFreeAddressIsAddedAndDisplacesNothing) {
    const game::SectionOverride overrides[] = {{kBootSegment, {kFreeBootAddress, hook_a, 0}}};
    game::SectionTable table(overrides);
    EXPECT_EQ(entry_at(table, 0, kFreeBootAddress), hook_a);
    EXPECT_EQ(table.displaced_function(kFreeBootAddress), nullptr);
    EXPECT_EQ(game::SectionTable({}).sections()[0].function_count + 1, table.sections()[0].function_count);
}

// The folders hand their rows over in any order; the runtime looks a function up by its offset,
// so each section must come out in address order, one row per address, inside the section.
TEST(SectionTable, EachSectionListsItsFunctionsOncePerAddressInAscendingOrder) {
    const game::SectionOverride overrides[] = {{kBootSegment, {kFreeBootAddress, hook_a, 0}}};
    game::SectionTable table(overrides);
    for (const runtime::RecompiledSection& section : table.sections()) {
        ASSERT_GT(section.function_count, 10u) << std::hex << section.rom_offset;
        for (std::uint64_t i = 0; i < section.function_count; ++i) {
            EXPECT_LT(section.functions[i].offset, section.size) << std::hex << section.rom_offset;
            if (i == 0) continue;
            EXPECT_LT(section.functions[i - 1].offset, section.functions[i].offset)
                << std::hex << "section " << section.rom_offset << " row " << i;
        }
    }
    EXPECT_EQ(entry_at(table, 0, kFreeBootAddress), hook_a);
}

TEST(SectionTable, ClashingOrMisplacedOverridesAreRefused) {
    EXPECT_EQ(
        refusal_of({{kBootSegment, {kFreeBootAddress, hook_a, 0}}, {kBootSegment, {kFreeBootAddress, hook_b, 0}}}),
        "Section table: two functions at 0x80000500.");
    EXPECT_EQ(refusal_of({{kMainSection, {kFreeBootAddress, hook_a, 0}}}),
              "Section table: function outside its section at 0x80000500.");
}

}  // namespace
