#pragma once
// The lap recording's save menu of the results: pick a controller port, see whether its pak can
// take the recording (or already holds this course's recording), confirm a replacement, write,
// or leave with the recording kept in memory.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Port status values.
inline constexpr std::int32_t kPortNoController = -4;
inline constexpr std::int32_t kPortNoPak = -1;
inline constexpr std::int32_t kPortPakUnusable = -2;
inline constexpr std::int32_t kPortRumblePak = -3;
inline constexpr std::int32_t kPortFree = 0;
inline constexpr std::int32_t kPortOwnRecording = 1;
inline constexpr std::int32_t kPortOtherRecording = 2;

// results_pak_port_status: the port in fp.
void results_pak_port_status(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// results_pak_save_menu_update: no arguments.
void results_pak_save_menu_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows recording_save_menu_rows();

}  // namespace game
