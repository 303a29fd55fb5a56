#pragma once
// The screen dispatcher: the one front-end screen the mode word asks for in this frame,
// chosen by a fixed priority over the mode bits, then the steps every dispatched frame runs.
#include <cstdint>
#include <span>

#include "game/symbols/guest_global.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// The resource the bit-0x10 screen refreshes.
inline constexpr std::int32_t kMainMenuResource = 54;

struct DispatchedScreen {
    std::uint32_t mode_bit;
    std::uint32_t routine;  // guest address, called through the function table
};

// Highest priority first.
std::span<const DispatchedScreen> dispatched_screens();

// frontend_dispatch: no arguments, no result.
void frontend_dispatch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows frontend_dispatch_rows();

}  // namespace game
