#pragma once
// The end-of-race sequence: the first frame evaluates the race (records, series, progress) and
// writes the saves, then a small state machine shows the progress notices, the series code,
// the name entry, the lap recording's save menu and the results pages before the post-race
// menu.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Results states.
inline constexpr std::int32_t kResultsClosed = 0;
inline constexpr std::int32_t kResultsNotices = 1;
inline constexpr std::int32_t kResultsCode = 2;
inline constexpr std::int32_t kResultsNames = 3;
inline constexpr std::int32_t kResultsPakMenu = 4;
inline constexpr std::int32_t kResultsPages = 5;

// billboard_render: no arguments; one frame of the sequence.
void billboard_render(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_results_evaluate: no arguments; the first frame's evaluation.
void race_results_evaluate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// func_800F1210: the new state in s2; leaves s3 at the state word's address.
void func_800F1210(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// results_close: no arguments.
void results_close(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// results_notices_update: no arguments.
void results_notices_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows results_sequence_rows();

}  // namespace game
