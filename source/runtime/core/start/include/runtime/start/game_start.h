#pragma once
// Starting a game on the Game Start Thread: the ROM, the boot code and the console's boot
// words go into guest memory, then the game's entry runs on that thread as the first guest
// thread.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace runtime {

inline constexpr std::uint32_t kBootCodeRomOffset = 0x1000;
inline constexpr std::uint32_t kBootCodeLength = 0x100000;
inline constexpr std::uint32_t kModCodeAddress = 0x81000000u;

struct BootWord {
    std::uint32_t address;
    std::uint32_t value;
};

// Where the console's boot code leaves its words for the game.
inline constexpr std::uint32_t kBootTvTypeWord = 0x80000300u;
inline constexpr std::uint32_t kBootRomBaseWord = 0x80000308u;
inline constexpr std::uint32_t kBootResetTypeWord = 0x8000030Cu;
inline constexpr std::uint32_t kBootMemorySizeWord = 0x80000318u;

// The words the console's boot code leaves for the game.
inline constexpr BootWord kBootWords[] = {
    {kBootTvTypeWord, 1},              // TV type: NTSC
    {kBootRomBaseWord, 0xB0000000u},   // cartridge ROM base
    {kBootResetTypeWord, 0},           // reset type: cold
    {kBootMemorySizeWord, 0x800000u},  // memory size: 8 MiB
};

// Waits for a start or exit request. On a start runs the game and returns true once its entry
// has returned; returns false when the start failed and the thread should wait again; returns
// true at once on an exit request.
bool wait_for_game_start_and_run(std::uint8_t* rdram, GuestCpuContext& ctx);

}  // namespace runtime
