#pragma once
// The computation of the per-player progress flag tables from the players' saved records:
// counted progress-mask bits, running totals of distance and scores, series podiums, and the
// all-earned switches.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// progress_count_compute: no arguments; rewrites the present players' rows.
void progress_count_compute(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows progress_flag_rows();

}  // namespace game
