#pragma once
// The guest's boot entry and main function, and the two tiny routines of section 0 that the
// boot path and the scheduler lean on.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/sections.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// The boot segment's BSS, cleared by boot_entry: from its first variable up to the main
// section, whose start is also the boot stack's top.
inline constexpr std::uint32_t kBootBssStart = g_gfx_task_start_time.address;
inline constexpr std::uint32_t kBootBssEnd = kMainSectionAddress;
inline constexpr std::uint32_t kBootStackTop = kMainSectionAddress;

// boot_entry: clears the boot BSS, sets sp to the boot stack and runs game_main; returns to
// its own caller when game_main does, with sp left at the boot stack's top.
void boot_entry(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// game_main: a0 the argument handed down to the idle, game-init and main threads.
void game_main(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// cache_invalidate_range: a0 address, a1 length. The host has no caches to maintain.
void cache_invalidate_range(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// return_zero_stub: v0 = 0.
void return_zero_stub(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows boot_rows();

}  // namespace game
