#pragma once
// The code bit buffer: a few small numbers packed least significant bit first into at most 32
// bytes, a check value behind them, and the whole turned into (or read back from) a short text
// of 5-bit characters the player can write down and type in again. The race result code and
// the code entry screen use it; the entry screen also offers the alphabet's characters.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kCodeBufferBytes = 32;
inline constexpr std::uint32_t kCodeAlphabetSize = 32;
inline constexpr std::uint32_t kCodeCharacterBits = 5;
inline constexpr std::uint8_t kNotACodeCharacter = 0xFF;

// bitbuf_init: a0 data bits, a1 check bits; v0 1, or 0 when refused.
void bitbuf_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// bitbuf_write: a0 value, a1 bit count; bitbuf_read: a0 address of the word that receives
// the value, a1 bit count. v0 1, or 0 when the field does not fit the data bits.
void bitbuf_write(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void bitbuf_read(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// bitbuf_check_value: v0 the check value of the data bits.
void bitbuf_check_value(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// bitbuf_encode: a0 the text buffer (one character per 5 bits and the terminator).
void bitbuf_encode(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// bitbuf_decode: a0 the text; v0 1 when it decodes and its check matches.
void bitbuf_decode(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows code_bit_buffer_rows();

static_assert(g_code_bits.width == kCodeBufferBytes);

}  // namespace game
