#pragma once
// The text library's string routines, which understand both encodings: copying, measuring the
// length in characters and joining (a one-byte string joined with a two-byte one becomes
// two-byte), and the two formatting entry points, one into a caller's buffer and one that
// draws what it formats.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// text_strcat converts a one-byte destination through a buffer of this many characters.
inline constexpr std::uint32_t kConvertedTextMostCharacters = 267;
// text_printf formats into a buffer of this many bytes.
inline constexpr std::uint32_t kPrintedTextBytes = 256;

// --- For resident code ---
std::uint32_t text_length(const std::uint8_t* rdram, std::uint32_t string);
// text_strcpy into a buffer of `capacity` bytes: a longer string is cut, and stays terminated.
void copy_text(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t capacity, std::uint32_t source);
// text_strcat.
void append_text(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t destination, std::uint32_t source);

// --- Guest routines ---
// text_strcpy: a0 destination, a1 source; v0 a0.
void text_strcpy(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_strlen: a0 string; v0 its characters.
void text_strlen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_strcat: a0 destination, a1 string appended; v0 a0.
void text_strcat(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_sprintf: as sprintf (a0 buffer, a1 format, arguments from a2 on); v0 the characters.
void text_sprintf(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_printf: a0 x, a1 y (s16), a2 format, arguments from a3 on; draws the text.
void text_printf(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows text_string_rows();

}  // namespace game
