#pragma once
// The runtime's guest memory accessors, calling convention and guest arithmetic, named once for
// the whole game: every game routine reads and writes guest memory and calls other routines
// through these, so the game's namespace holds them instead of each source repeating them.
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_cpu_context.h"
#include "runtime/base/guest_division.h"
#include "runtime/base/guest_memory.h"

namespace game {

using runtime::arg_f32_bits;
using runtime::arg_s32;
using runtime::arg_u32;
using runtime::guest_address;
using runtime::guest_div;
using runtime::guest_ram_bytes_from;
using runtime::GuestCall;
using runtime::GuestCpuContext;
using runtime::GuestRoundingMode;
using runtime::GuestStackFrame;
using runtime::mem_f32;
using runtime::mem_f64;
using runtime::mem_s16;
using runtime::mem_s32;
using runtime::mem_s8;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u64;
using runtime::mem_u8;
using runtime::return_u32;
using runtime::write_f32;
using runtime::write_f64;
using runtime::write_s16;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u64;
using runtime::write_u8;

}  // namespace game
