#pragma once
// The synthetic audio program: an RSP program written for the tests in the tests' assembly,
// standing where the game's audio program stands (its text at guest 0x8002A050, its data at
// 0x8002E210). It performs the audio task's flow as the game's program does: frames of 2576
// bytes walked from the task's data pointer, the header and (first frame only) the 408-byte
// state block read, the 72-byte delay block read to DMEM 0x600 when the header names one, the
// records read alternately into DMEM 0x260 and 0x2B0 until the first one with a non-zero word
// at offset 68, 8-byte result entries gathered at DMEM 0xB40 and written to the frame's
// persistent area P in batches of 16, the delay line read and written back, the output built
// from the two mix buses and the volumes at the start of the state block, and the state block
// written back to the last frame's P + 256. A frame whose 32 records hold no last one ends the
// task there, with nothing more written.
//
// A state block whose word at +12 is 0 has never been written by the program (the game clears
// the block it allocates): once it is read, its two volume words are set to the ones in the
// program's data (DMEM 0x010 and 0x014) and the word at +12 to 1, so that a game which never
// touches the block still hears its mix.
//
// What it does with a record (its own choice, as the game's program has its own):
// - The frame's first record clears both mix buses (DMEM 0x300, 0x480) and the send (0xD60).
// - Input. Encoding byte +60 = 0: 16-bit samples; the pieces (+36/+44 and +40/+46, a piece
//   of length 0 and all after it skipped) are read to DMEM 0xA00 minus ((count + offset) * 2 +
//   6, rounded down to 8) with count the u16 at +64 and offset the byte at +62, and the input
//   starts `offset` samples into them. Otherwise ADPCM in the game's compressed layout: the
//   256-byte sample header named by +64 (the predictor table) is read to DMEM 0xEE0, the pieces
//   (whole units of kAdpcmUnitBytes for kAdpcmUnitSamples samples) to 0xA00 over zeros (so
//   halves the pieces do not reach decode from zeros), and from the half of the first unit
//   that holds the offset (+62, 0 to 63) as many halves as byte +60 says (at most
//   kAdpcmMostHalves) are decoded to DMEM 0x650; the input starts at the offset's place in its
//   half. A half is two frames of kAdpcmFrameBytes and two bytes without use, and decodes from
//   silence, so that a block may start at any half of a sample. A frame decodes in groups of
//   eight samples: sample k of a group is the clamp of r[k] + A[k] h2 + B[k] h1 + the sum over
//   j < k of B[k-1-j] r[j], the sum kept to 32 bits as the accumulator keeps it; A and B are
//   the predictor's two rows of eight s16 coefficients (spread over eight registers with VMOV,
//   applied with VMADH), h2 and h1 the two samples before the group (0 at the half's start),
//   r[k] the residual nibble x as (x << 12) >> n (the scale factor 0x8000 >> (n - 1) applied
//   with VMUDM when n >= 1). Either input is 0 past its end (a voice that reads nothing is
//   silent rather than the stale bytes of DMEM).
// - Segments: the input's samples count from its origin (the main segment's first 16-bit unit,
//   or its first half decoded) and the block starts at the offset's place plus the restart at
//   +78. Where +72 is not 0x4000 the main segment ends at that sample, and what follows is
//   what +74 says: with bit 15, the loop segment (the piece group at +48, read to DMEM 0x650
//   for 16-bit samples, its halves decoded after the main segment's for ADPCM, as many as
//   kAdpcmMostHalves leaves room for) from that sample of it on; otherwise the main segment
//   from that sample on, again and again up to its end (a boundary at the end or past it: 0).
// - Pitch: the block's 192 samples are read from the input at the u16 pitch at +34 (4.12) from
//   the start fraction at +32 (0.16): sample k lies at p = fraction + k * pitch * 16 (16.16)
//   and is (a * (0x10000 - w) + b * w) >> 16, a and b the inputs at p >> 16 and the next one,
//   w = p & 0xFFFF; at pitch 1.0 from fraction 0 that is the input itself.
// - Mix: sample k times the integer part of gain g at k, start (+0, +4, +8, 16.16) plus k
//   times its per-sample step (+16, +20, +24), for the left bus, the right one and the send,
//   each with VMULF, added with VADD to mix bus 0, mix bus 1 and the send: the ramps the
//   engine's envelope gives a block.
// - Result entry: the record buffer's DMEM address (16 bits), the block's last sample at the
//   record's pitch (16 bits) and the frame's guest address.
// - On the frame's last record: when there is a delay block, 192 samples are read from its
//   line (block words: +0 line address, +4 length in samples, +12 distance; the position is
//   the header's u16 at +2 times 192, both taken modulo the length; a line shorter than 192
//   samples is not used) and added to both buses at the block's level (s16 at +10, VMULF); the
//   state block's word at +8 counts the frame.
#include <cstdint>
#include <vector>

#include "tests/support/guest_harness/rsp_assembler.h"

namespace test_support {

// ADPCM frames: a header byte (high nibble: predictor, its low three bits used; low nibble n:
// scale) and 16 residual nibbles, high nibble first.
inline constexpr std::uint32_t kAdpcmFrameBytes = 9;
inline constexpr std::uint32_t kAdpcmFrameSamples = 16;
// The frames adpcm_entry_in_ram (sound_command_list.h) gives an entry, and the count it names:
// the program takes that count as halves, so the halves past the frames decode from zeros.
inline constexpr std::uint32_t kAdpcmFrames = 12;
inline constexpr std::uint32_t kAdpcmPredictorBytes = 32;
// The game's compressed samples: a 256-byte header (the eight predictors), then units of 40
// bytes for 64 samples, each two halves of 20 bytes (two frames and two bytes without use).
inline constexpr std::uint32_t kAdpcmHeaderBytes = 256;
inline constexpr std::uint32_t kAdpcmUnitBytes = 40;
inline constexpr std::uint32_t kAdpcmUnitSamples = 64;
inline constexpr std::uint32_t kAdpcmHalfBytes = 20;
inline constexpr std::uint32_t kAdpcmHalfSamples = 32;
// Enough halves for a block at the highest pitch (2.0, 390 samples) from any offset.
inline constexpr std::uint32_t kAdpcmMostHalves = 14;
// The output volume of both buses in the program's data (VMULF: just below unity).
inline constexpr std::int32_t kSyntheticOutputVolume = 0x7FFF;

// The assembled program; its symbols name its routines.
const RspAssembly& synthetic_audio_program();
// Its text and its data (the constants it expects at DMEM 0x000), as big-endian bytes. Both
// are shorter than the 4096 and 2048 bytes a task names: as in the game, whatever follows them
// in memory is loaded with them and never used.
std::vector<std::uint8_t> synthetic_audio_program_text();
std::vector<std::uint8_t> synthetic_audio_program_data();

// Programs that end badly: a word the processor does not perform, a loop that never ends. Each
// does a little first, so that its registers are worth dumping.
enum class FailingAudioProgram { unknown_instruction, endless_loop };
const RspAssembly& failing_audio_program(FailingAudioProgram kind);

// Samples coded for the program: the header every coded sample carries (three predictors: none,
// the last sample held, the last two extended along their line) and the units of `samples`
// (padded with zeros to whole units), each frame with the predictor and scale that come
// closest, with what the program decodes from them.
struct AdpcmCoding {
    std::vector<std::uint8_t> units;
    std::vector<std::int16_t> decoded;
};
const std::vector<std::uint8_t>& adpcm_sample_header();
AdpcmCoding encode_adpcm(const std::vector<std::int16_t>& samples);

// A program's text and data written into guest memory where the game keeps its audio program.
void write_audio_program(std::uint8_t* rdram, const RspAssembly& program,
                         const std::vector<std::uint8_t>& data = synthetic_audio_program_data());

}  // namespace test_support
