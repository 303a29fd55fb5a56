#pragma once
// The table of best recordings kept in memory: per track and variant (with the expansion
// memory; a single place without it) a row of recording records, worst first and best last.
// A recording good enough for its row takes a place there with a copy of its data.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kBestRecordingRows = 12;
inline constexpr std::int32_t kVariantRowOffset = 6;

// a0 address of a recording's data (its header), a1 address of its packed body.
void record_table_insert(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows best_recordings_rows();

}  // namespace game
