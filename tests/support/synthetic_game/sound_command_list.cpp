// Writers for the game's audio command lists, so that tests of the audio microcode read what
// the game's sound driver would hand it.
#include "tests/support/synthetic_game/sound_command_list.h"

#include "runtime/base/guest_memory.h"
#include "tests/support/synthetic_game/synthetic_audio_program.h"

namespace test_support {

namespace {

using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// Both addresses come before both lengths, 12 bytes in all, so the main pieces at 0x24 end exactly
// where the loop pieces at 0x30 begin.
void write_pieces(std::uint8_t* rdram, std::uint32_t entry, std::uint32_t offset, const SoundPieces& pieces) {
    write_u32(rdram, entry + offset, pieces.first);
    write_u32(rdram, entry + offset + 4, pieces.second);
    write_u16(rdram, entry + offset + 8, pieces.first_bytes);
    write_u16(rdram, entry + offset + 10, pieces.second_bytes);
}

// The writes cover all 80 bytes of the slot, from 0x00 to 0x4F, so nothing from an earlier entry
// survives in it.
void write_entry(std::uint8_t* rdram, std::uint32_t entry, const SoundVoiceEntry& e) {
    for (std::uint32_t k = 0; k < 4; ++k) {
        write_u32(rdram, entry + 4 * k, static_cast<std::uint32_t>(e.gain_start[k]));
        write_u32(rdram, entry + 0x10 + 4 * k, static_cast<std::uint32_t>(e.gain_step[k]));
    }
    write_u16(rdram, entry + 0x20, e.fraction);
    write_u16(rdram, entry + 0x22, e.pitch);
    write_pieces(rdram, entry, 0x24, e.main);
    write_pieces(rdram, entry, 0x30, e.loop);
    write_u8(rdram, entry + 0x3C, e.main_frames);
    write_u8(rdram, entry + 0x3D, e.loop_frames);
    write_u8(rdram, entry + 0x3E, e.main_offset);
    write_u8(rdram, entry + 0x3F, e.loop_offset);
    write_u32(rdram, entry + 0x40, e.counts_or_header);
    write_u32(rdram, entry + 0x44, e.output);
    write_u16(rdram, entry + 0x48, e.segment_end);
    write_u16(rdram, entry + 0x4A, e.boundary);
    write_u16(rdram, entry + 0x4C, e.end_fraction);
    write_u16(rdram, entry + 0x4E, e.restart);
}

}  // namespace

void write_sound_block(std::uint8_t* rdram, std::uint32_t address, const SoundBlockHeader& header,
                       const std::vector<SoundVoiceEntry>& entries) {
    write_u16(rdram, address, static_cast<std::uint16_t>(entries.size()));
    write_u16(rdram, address + 2, header.delay_position);
    write_u32(rdram, address + 4, header.reset_mask);
    write_u32(rdram, address + 8, header.state_area);
    write_u32(rdram, address + 12, header.delay_effect);
    // Stopping at slot 32 keeps the writes inside the record: 16 + 32 * 80 = 2576 bytes. Slots
    // after the last entry are not cleared and keep what memory held.
    for (std::size_t i = 0; i < entries.size() && i < kSoundBlockEntries; ++i) {
        write_entry(rdram, address + kSoundBlockHeaderBytes + static_cast<std::uint32_t>(i) * kSoundVoiceEntryBytes,
                    entries[i]);
    }
}

// Adding 0xFFF rounds the 4.12 product up to a whole sample. Pitch 0x1000 gives 192 + 6 = 198, and
// 0x1001 already needs 199.
std::uint32_t sound_block_need(std::uint16_t pitch) { return ((std::uint32_t{pitch} * 192 + 0xFFF) >> 12) + 6; }

// Position 10 with count 198 gives offset 2, a first piece at data + 16 and (198 + 2 + 3) & 0xFFFC
// = 200 samples, or 400 bytes. The mask keeps 16 bits, so position must stay below 65536.
SoundVoiceEntry pcm_entry_in_ram(std::uint32_t data, std::uint32_t position, std::uint32_t count) {
    SoundVoiceEntry e;
    std::uint32_t offset = position & 3;
    e.main.first = data + 2 * (position & 0xFFFC);
    e.main.first_bytes = static_cast<std::uint16_t>(2 * ((count + offset + 3) & 0xFFFC));
    e.main_offset = static_cast<std::uint8_t>(offset);
    // The low half, the loop segment's count, stays 0 because this block reaches no loop.
    e.counts_or_header = count << 16;
    return e;
}

// With a split, the second piece starts where the first ends and the two lengths still add up to
// kFramesBytes, so split must not be larger than that.
SoundVoiceEntry adpcm_entry_in_ram(std::uint32_t table, std::uint32_t frames, std::uint16_t split) {
    constexpr std::uint16_t kFramesBytes = kAdpcmFrames * kAdpcmFrameBytes;
    SoundVoiceEntry e;
    e.main.first = frames;
    e.main.first_bytes = split == 0 ? kFramesBytes : split;
    if (split != 0) {
        e.main.second = frames + split;
        e.main.second_bytes = static_cast<std::uint16_t>(kFramesBytes - split);
    }
    // A main_frames other than 0 marks the entry as compressed, which is why counts_or_header can
    // hold the table's address instead of sample counts.
    e.main_frames = kAdpcmFrames;
    e.counts_or_header = table;
    return e;
}

// Delays and gains lie in two parallel arrays with room for eight taps: tap 3 has its delay at
// 0x18 and its gain at 0x32. Slots without a tap are left unwritten.
void write_sound_delay_effect(std::uint8_t* rdram, std::uint32_t address, const SoundDelayEffect& effect) {
    write_u32(rdram, address, effect.line);
    write_u32(rdram, address + 4, effect.length);
    write_u16(rdram, address + 8, static_cast<std::uint16_t>(effect.taps.size()));
    write_u16(rdram, address + 0x0A, effect.level);
    for (std::size_t i = 0; i < effect.taps.size() && i < 8; ++i) {
        write_u32(rdram, address + 0x0C + 4 * static_cast<std::uint32_t>(i), effect.taps[i].delay);
        write_u16(rdram, address + 0x2C + 2 * static_cast<std::uint32_t>(i), effect.taps[i].gain);
    }
    for (std::uint32_t j = 0; j < 4; ++j) {
        write_u16(rdram, address + 0x40 + 2 * j, static_cast<std::uint16_t>(effect.filter[j]));
    }
}

// The task is 16 words, 64 bytes. The list address is word 12, at 0x30, and the record count is
// word 13, at 0x34.
void write_sound_task(std::uint8_t* rdram, std::uint32_t task, std::uint32_t list, std::uint32_t blocks) {
    const std::uint32_t words[16] = {2, 0, 0x80027DD0u, 0xD0, 0x8002A050u, 0x1000, 0x8002E210u, 0x800,
                                     0, 0, 0,           0,    list,        blocks, 0,           0};
    for (std::uint32_t i = 0; i < 16; ++i) write_u32(rdram, task + 4 * i, words[i]);
}

}  // namespace test_support
