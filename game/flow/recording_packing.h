#pragma once
// The packing of a finished recording: its three planes of steps made contiguous, checksummed,
// compressed into the DEFLATE stream the game's inflater reads back, and stored behind a copy of
// the recording's header in a data block of a new recording cell.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The stream form: raw DEFLATE (no header or trailer), a 1 KiB window, the smallest state.
inline constexpr int kRecordingPackLevel = 9;
inline constexpr int kRecordingPackWindowBits = -10;
inline constexpr int kRecordingPackMemoryLevel = 4;

// a0 the recording's header with its raw body, a1 address of the byte that receives the pages
// the packed data needs; v0 the new recording cell, 0 when nothing was packed.
void buffer_deflate_store(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows recording_packing_rows();

}  // namespace game
