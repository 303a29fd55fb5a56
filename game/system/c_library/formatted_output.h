#pragma once
// The guest's formatted-output engine and sprintf over it. Output goes into a character
// buffer in guest memory; there is no stream.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// a0 output buffer, a1 format, a2 argument pointer; v0 = length of the text in the buffer.
void fcvt_recomp(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 output buffer, a1 format, further arguments from a2 on; v0 as fcvt_recomp.
void sprintf(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For resident guest code calling it directly. Uses the guest stack below ctx's sp for
// its conversion buffer.
std::uint32_t guest_format(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t output,
                           std::uint32_t format, std::uint32_t arguments);

// The same into a buffer of `capacity` bytes: text that does not fit is cut, and the buffer
// ends with the terminator (a capacity of 0 writes nothing); v0 the length of the text kept.
std::uint32_t guest_format_into(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t output,
                                std::uint32_t capacity, std::uint32_t format, std::uint32_t arguments);

// Bytes of the conversion buffer. Integer text is written backwards from its end, float
// text forwards from its second byte; the largest %f text (309 integer digits, a point
// and 39 fraction digits after the leading slot) needs 350.
inline constexpr std::uint32_t kConversionBufferBytes = 352;

runtime::GuestFunctionRows formatted_output_rows();

}  // namespace game
