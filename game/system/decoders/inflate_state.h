#pragma once
// Where the DEFLATE inflater keeps its state: words in section 0's BSS, constant tables in
// section 0's data, the work area its decoding tables are built in, and the layout of one
// table entry. The decoder is not reentrant; one stream is decoded at a time.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"

namespace game {

inline constexpr std::uint32_t kInflateCodeLengthCodes = 19;
inline constexpr std::uint32_t kInflateMaxCodeBits = 16;

// The work area.
inline constexpr std::uint32_t kInflateWorkAreaSize = 12000u;

// A decoding table entry: byte 0 the kind, byte 1 the bits the code uses, bytes 4-5 the
// value (or bytes 4-7 the guest address of a sub-table). Each table is preceded by one
// entry whose bytes 4-7 link to the next table built for the same code.
inline constexpr std::uint32_t kInflateEntryBytes = 8;
inline constexpr std::uint8_t kInflateEntryInvalid = 99;
inline constexpr std::uint8_t kInflateEntryLiteral = 16;
inline constexpr std::uint8_t kInflateEntryEndOfBlock = 15;
// Kinds above this are links to a sub-table indexed by (kind - 16) further bits.
inline constexpr std::uint8_t kInflateEntryLinkBase = 16;

// Results of the block routines and of the table build.
inline constexpr std::uint32_t kInflateOk = 0;
inline constexpr std::uint32_t kInflateBad = 1;  // invalid data; incomplete code for the build
inline constexpr std::uint32_t kInflateOversubscribed = 2;
inline constexpr std::uint32_t kInflateNoMemory = 3;

}  // namespace game
