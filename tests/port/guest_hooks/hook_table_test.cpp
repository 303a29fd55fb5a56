// The hooks' places in the game's section table: every hooked address leads to its hook once
// its section is registered, and the assembled table has one function per address.
#include <gtest/gtest.h>

#include "game/frontend/cheat_menu.h"
#include "game/frontend/main_menu.h"
#include "game/main_loop/main_loop_frame.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/memory_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/decoders/rom_inflate.h"
#include "game/system/scheduler/system_threads.h"
#include "port/guest_hooks/hook_table.h"
#include "port/program_section_table.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

// The keys are the ROM offsets under which the hook table and the overlay registration find a
// section, so a changed key or order would detach hooks from their code.
TEST(GameSectionTable, HasTheFourSectionsInRomOrder) {
    std::span<const runtime::RecompiledSection> sections = velkor::program_section_table().sections();
    ASSERT_EQ(sections.size(), 4u);
    const std::uint32_t keys[] = {0x1000u, 0xC00000u, 0xC9DFA0u, 0xCCD5F0u};
    for (std::size_t i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i].rom_offset, keys[i]);
        // A section's own index must equal its position in the table.
        EXPECT_EQ(sections[i].index, i);
        EXPECT_EQ(sections[i].relocation_count, 0u);
    }
}

TEST(GameSectionTable, EveryHookIsReachedAtItsAddressOnceItsSectionIsLoaded) {
    test_support::GuestMachine machine;
    velkor::program_section_table().register_with_runtime();
    runtime::init_section_lookup();
    // Looks in the section named by the hook's key, before any section is loaded, so this part
    // tests the table alone.
    for (const velkor::GuestHookRow& hook : velkor::guest_hook_table()) {
        EXPECT_EQ(runtime::get_function_in_section(hook.section_key, hook.row.vram), hook.row.function)
            << std::hex << hook.row.vram;
    }
    // Loads the boot section, the main section and the first overlay. The second overlay occupies
    // the same addresses from 0x8038A400, so it is left out; the loop below therefore needs every
    // hook to lie in these three.
    runtime::register_overlays_in_rom_range(0x1000u, 0x80000400u, 0x100000u);
    runtime::register_overlays_in_rom_range(0xC00000u, 0x80086A50u, 0x9DFA0u);
    runtime::register_overlays_in_rom_range(0xC9DFA0u, 0x8038A400u, 0x2F650u);
    for (const velkor::GuestHookRow& hook : velkor::guest_hook_table()) {
        EXPECT_EQ(runtime::get_function(hook.row.vram), hook.row.function) << std::hex << hook.row.vram;
        // Hook rows carry size 0, since they stand for host functions and not for a stretch of
        // guest code.
        EXPECT_EQ(hook.row.size, 0u);
    }
    // Has to be updated whenever a hook is added or removed; it catches a row lost from the table,
    // which the loops above would not miss.
    EXPECT_EQ(velkor::guest_hook_table().size(), 22u);
}

// The hooks that wrap a game routine reach its body by guest address, as the row their hook
// displaced.
TEST(GameSectionTable, WrappedRoutinesAreReachedByTheirGuestAddress) {
    // The result must be the game's routine and not the hook at the same address, otherwise a
    // wrapping hook would call itself.
    EXPECT_EQ(velkor::game_body_behind_hook(game::routine::rom_inflate), game::rom_inflate);
    EXPECT_EQ(velkor::game_body_behind_hook(game::routine::mem_clear), game::mem_clear);
    EXPECT_EQ(velkor::game_body_behind_hook(game::routine::func_800FD464), game::func_800FD464);
    // The overlay routines' bodies are compared under their velkor_real_ names, the functions that
    // the hooks have to reach.
    EXPECT_EQ(velkor::game_body_behind_hook(game::routine::overlay_a_func_80390418),
              game::velkor_real_overlay_a_func_80390418);
    EXPECT_EQ(velkor::game_body_behind_hook(game::routine::overlay_a_func_8039C910),
              game::velkor_real_overlay_a_func_8039C910);
}

}  // namespace
