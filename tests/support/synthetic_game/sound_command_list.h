#pragma once
// The game's audio command lists as its audio frame routine leaves them in guest memory: a
// list of SoundBlockRecord (a 16-byte header and 32 SoundVoiceEntry slots of 80 bytes, one
// record per 192-sample block), the SoundDelayEffect a block may name, and the audio task
// (OSTask) that submits a list. Everything is big-endian guest data written through the
// runtime's accessors, at the offsets of the game's layout.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace test_support {

inline constexpr std::uint32_t kSoundBlockRecordBytes = 2576;
inline constexpr std::uint32_t kSoundBlockHeaderBytes = 16;
inline constexpr std::uint32_t kSoundVoiceEntryBytes = 80;
inline constexpr std::uint32_t kSoundBlockEntries = 32;
inline constexpr std::uint32_t kSoundBlockSamples = 192;
// Entry +0x48 when neither a loop point nor the sample end falls into the block.
inline constexpr std::uint16_t kNoSegmentEnd = 0x4000;
// Entry +0x4A: the loop point lies in the loop segment.
inline constexpr std::uint16_t kBoundaryInLoopSegment = 0x8000;

// Up to two pieces of a segment: guest addresses and byte lengths.
struct SoundPieces {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint16_t first_bytes = 0;
    std::uint16_t second_bytes = 0;
};

struct SoundVoiceEntry {
    std::array<std::int32_t, 4> gain_start{};  // 16.16
    std::array<std::int32_t, 4> gain_step{};   // 16.16 per sample
    std::uint16_t fraction = 0;                // 0.16
    std::uint16_t pitch = 0x1000;              // 4.12
    SoundPieces main;                          // +0x24
    SoundPieces loop;                          // +0x30
    std::uint8_t main_frames = 0;              // +0x3C: compressed frames, 0 for 16-bit samples
    std::uint8_t loop_frames = 0;
    std::uint8_t main_offset = 0;  // +0x3E
    std::uint8_t loop_offset = 0;
    // +0x40: 16-bit samples, the main segment's sample count (high half) and the loop segment's
    // (low half); compressed, the address of the 256-byte predictor table.
    std::uint32_t counts_or_header = 0;
    std::uint32_t output = 0;  // +0x44, in the block's last entry only
    std::uint16_t segment_end = kNoSegmentEnd;
    std::uint16_t boundary = 0;
    std::uint16_t end_fraction = 0;
    std::uint16_t restart = 0;
};

struct SoundBlockHeader {
    std::uint16_t delay_position = 0;  // in blocks of 192 samples
    std::uint32_t reset_mask = 0;
    std::uint32_t state_area = 0;    // the microcode's 664-byte state area
    std::uint32_t delay_effect = 0;  // a SoundDelayEffect, or 0
};

// Writes one SoundBlockRecord at `address`: the header with n = entries.size(), then the
// entries in their slots. A block without voices still needs one entry carrying the output.
void write_sound_block(std::uint8_t* rdram, std::uint32_t address, const SoundBlockHeader& header,
                       const std::vector<SoundVoiceEntry>& entries);

// The input samples a block at `pitch` reads: ((pitch * 192 + 0xFFF) >> 12) + 6.
std::uint32_t sound_block_need(std::uint16_t pitch);

// The entry of a voice whose 16-bit sample lies in RAM at `data`, for a block that starts at
// sample `position` and needs `count` samples without reaching a loop point or the sample's
// end: its first piece starts at the 8-byte unit that holds the position and covers `count`
// samples from there.
SoundVoiceEntry pcm_entry_in_ram(std::uint32_t data, std::uint32_t position, std::uint32_t count);
// The entry of an ADPCM voice as the synthetic audio program reads it
// (tests/support/synthetic_game/synthetic_audio_program.h): the 256-byte predictor table at `table`
// and twelve coded halves at `frames`, in one piece, or in two when `split` (a multiple of 8) names
// the first one's length.
SoundVoiceEntry adpcm_entry_in_ram(std::uint32_t table, std::uint32_t frames, std::uint16_t split = 0);

struct SoundDelayTap {
    std::uint32_t delay;  // samples, a multiple of 4
    std::uint16_t gain;   // the tap gain x 256
};

struct SoundDelayEffect {
    std::uint32_t line = 0;    // guest address of the delay line (16-bit samples)
    std::uint32_t length = 0;  // samples, a multiple of 192
    std::vector<SoundDelayTap> taps;
    std::uint16_t level = 0;                              // the effect level x 256
    std::array<std::int16_t, 4> filter{0, 0, 0, 0x7FFF};  // filter off
};

// Writes the 72-byte SoundDelayEffect record.
void write_sound_delay_effect(std::uint8_t* rdram, std::uint32_t address, const SoundDelayEffect& effect);

// Writes the audio task as the sound driver fills it: type 2, boot microcode 0x80027DD0 of
// 0xD0 bytes, microcode 0x8002A050 of 0x1000 bytes and its data 0x8002E210 of 0x800 bytes,
// the list and its record count.
void write_sound_task(std::uint8_t* rdram, std::uint32_t task, std::uint32_t list, std::uint32_t blocks);

}  // namespace test_support
