#pragma once
// The game's numbered settings between the live table and a player's save data: settings 0 to
// 20 move as a whole (loaded once, written back every later time); settings 21 to 31 live in
// the save data's checksummed settings block, with their own reader and writer.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kLiveSettings = 21;

// settings_sync: a0 the player's save link.
void settings_sync(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// voice_stop_2: a0 setting number (low byte), a2 value (signed byte), t0 save link; a1 is not
// read.
void voice_stop_2(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// func_800B4B00: a0 save link, a1 setting number (low byte); v0 the stored value (signed), 0 for
// settings without a byte.
void func_800B4B00(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows settings_sync_rows();

}  // namespace game
