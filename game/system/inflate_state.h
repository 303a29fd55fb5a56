#pragma once
// Where the DEFLATE inflater keeps its state: words in section 0's BSS, constant tables in
// section 0's data, the work area its decoding tables are built in, and the layout of one
// table entry. The decoder is not reentrant; one stream is decoded at a time.
#include <cstdint>

namespace game {

// Decoder state words.
inline constexpr std::uint32_t kInflateInputPointer = 0x800354B0u;
inline constexpr std::uint32_t kInflateInputEnd = 0x800354B4u;
inline constexpr std::uint32_t kInflateOutputPointer = 0x800354B8u;
inline constexpr std::uint32_t kInflateBitBuffer = 0x800354BCu;
inline constexpr std::uint32_t kInflateBitCount = 0x800354C0u;
inline constexpr std::uint32_t kInflateWorkBase = 0x800354C4u;
inline constexpr std::uint32_t kInflateWorkUsed = 0x800354C8u;
inline constexpr std::uint32_t kInflateWorkSize = 0x800354CCu;
inline constexpr std::uint32_t kInflateRomAddress = 0x800354D0u;
// 1: buffer A becomes current at the next refill; 0: buffer B.
inline constexpr std::uint32_t kInflateBufferSelector = 0x800354D4u;
inline constexpr std::uint32_t kInflateIoMessage = 0x800354D8u;

// Constant tables in section 0 data.
inline constexpr std::uint32_t kInflateCodeLengthOrder = 0x8002B040u;     // 19 words
inline constexpr std::uint32_t kInflateLengthBase = 0x8002B08Cu;          // halfwords, codes 257 and up
inline constexpr std::uint32_t kInflateLengthExtra = 0x8002B0CCu;         // halfwords
inline constexpr std::uint32_t kInflateDistanceBase = 0x8002B10Cu;        // 30 halfwords
inline constexpr std::uint32_t kInflateDistanceExtra = 0x8002B148u;       // 30 halfwords
inline constexpr std::uint32_t kInflateBitMasks = 0x8002B184u;            // halfwords 2^n - 1, n = 0..16
inline constexpr std::uint32_t kInflateLiteralLookupBits = 0x8002B1A8u;   // word
inline constexpr std::uint32_t kInflateDistanceLookupBits = 0x8002B1ACu;  // word

inline constexpr std::uint32_t kInflateCodeLengthCodes = 19;
inline constexpr std::uint32_t kInflateMaxCodeBits = 16;

// The work area.
inline constexpr std::uint32_t kInflateWorkAreaSize = 12000u;
inline constexpr std::uint32_t kInflateFixedWorkArea = 0x803FD120u;  // g_inflate_work_fixed, ends at 0x80400000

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
