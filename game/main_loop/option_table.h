#pragma once
// The options page's list of fourteen settings, each a label and its current value: a flat,
// scrollable table, or a drum whose rows are points of the 3D scene turned by the page.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kOptionRows = 14;

// option_row_draw: a0 the row; x in s1, y in s2, label in s3, value in s4.
void option_row_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// func_8010A8D0: the drum form; no arguments.
void func_8010A8D0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// func_8010AEAC: a0 its descriptor (not read); v0 1.
void func_8010AEAC(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows option_table_rows();

}  // namespace game
