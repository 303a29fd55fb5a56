// The command lists the audio frame routine builds, field by field: for each voice case the
// entry is worked out here from the voice's sample, position, pitch and loop, and compared
// with what the routine wrote. The samples lie in RAM (read in place) or in the cartridge
// (fetched into the sample and header caches through the DMA list).
#include <gtest/gtest.h>

#include <cmath>

#include "game/sound/audio_frame.h"
#include "game/sound/delay_effect.h"
#include "game/sound/synth_voices.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "tests/game/sound/block_records.h"
#include "tests/game/sound/sound_machine.h"

namespace sound_test {
namespace {

using E = game::SoundVoiceEntry;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;

// The two addresses select the two ways a sample is read. The first is ordinary RAM, so entries
// point straight at it; the second is in the cartridge's address range, so the data must be copied
// to RAM first and entries point into the caches.
constexpr std::uint32_t kRamSample = 0x80300000u;
constexpr std::uint32_t kCartSample = 0xB0001000u;

// Voices are started directly on the synthesizer, one block is rendered at a time, and the command
// list is then read back. The constructor uses up the first frame, so the next call of
// render_block already yields a block.
class FrameRecords : public ::testing::Test {
protected:
    FrameRecords() {
        machine_.start_engine(4);
        machine_.advance_frames(1);  // the first call after the install only records the position
    }

    // Renders one block and returns its record.
    std::vector<std::uint8_t> render_block() {
        machine_.advance_frames(1);
        // A call may render several blocks or none. The tests look at block 0 of the list, so
        // exactly one must be there.
        EXPECT_EQ(machine_.last_rendered_count(), 1u);
        return machine_.last_rendered_list();
    }

    SoundMachine machine_;
    // These tests play bare synthesizer voices: no engine instance sets their pitch and gains.
    test_support::FakeGuestFunction bare_voices_{game::routine::sound_instances_tick};
};

// Cases of one format-0 voice in RAM, one block from a whole-sample position.
struct PcmCase {
    const char* name;
    // Positions and lengths count samples, not bytes. A loop length of 0 means the sample does not
    // loop.
    std::uint32_t start, end, loop_start, loop_length;
    // Fixed point with 12 fraction bits: 0x1000 reads one input sample per output sample.
    std::uint16_t pitch;
    std::uint32_t main_offset;  // bytes from the sample's start
    // The read starts at a multiple of 8 bytes and its length is rounded up to one. From sample
    // 1001 it starts at sample 1000, byte 2000; (1 + 198) x 2 = 398 bytes become 400.
    std::uint16_t main_bytes;
    // Samples to skip after the aligned start, 1 in the example of sample 1001.
    std::uint8_t main_sub;
    // Input samples the block uses, with six more than the pitch alone needs: 192 + 6 = 198 at
    // pitch 1.0 and 384 + 6 = 390 at 2.0.
    std::uint16_t main_samples;
    std::uint32_t loop_offset;  // 0: no loop segment
    std::uint16_t loop_bytes;
    std::uint8_t loop_sub;
    std::uint16_t loop_samples;
    // Where the main segment ends, counted from its aligned start; 0x4000 means that no end falls
    // within the block.
    std::uint16_t main_end;
    // For a plain end, the distance to the sample's end; for a loop held in the main segment, the
    // distance to the loop start. With a separate loop segment it is 0x8000 plus that segment's
    // skipped samples, so 0x8002 in the wrapping case.
    std::uint16_t boundary;  // compared only when main_end is not 0x4000
    std::uint16_t restart;
    std::uint8_t state_after;
};

// In the wrapping case the loop runs from 1002 to 1502, so 101 samples are left from 1401. The
// main segment takes 101 + 6 = 107 and ends at 1 + 101 = 102. The loop segment supplies the other
// 91 + 6 = 97 samples, read from sample 1000 with 2 skipped. At a sample's end 32 more samples are
// taken: 100 left give an end of 132 and 138 samples. The short loop is read from its start at
// 1000, with the position 1010 kept as a restart offset of 10.
constexpr PcmCase kPcmCases[] = {
    {"pitch 1.0 inside the sample", 1001, 10000, 0, 0, 0x1000, 2000, 400, 1, 198, 0, 0, 0, 0, 0x4000, 0, 0, 2},
    {"pitch 2.0 reads 390 samples", 0, 10000, 0, 0, 0x2000, 0, 784, 0, 390, 0, 0, 0, 0, 0x4000, 0, 0, 2},
    {"the sample end falls in the block", 900, 1000, 0, 0, 0x1000, 1800, 280, 0, 138, 0, 0, 0, 0, 132, 100, 0, 0},
    {"the loop end lies beyond the block", 1100, 2000, 1000, 500, 0x1000, 2200, 400, 0, 198, 0, 0, 0, 0, 0x4000, 0, 0,
     2},
    {"the block reaches the loop start and end", 900, 2000, 1000, 50, 0x1000, 1800, 312, 0, 156, 0, 0, 0, 0, 150, 100,
     0, 2},
    {"a loop shorter than the overrun restarts at the loop start", 1010, 2000, 1000, 50, 0x1000, 2000, 112, 0, 56, 0, 0,
     0, 0, 50, 0, 10, 2},
    {"the block wraps into a loop segment", 1401, 2002, 1002, 500, 0x1000, 2800, 216, 1, 107, 2000, 200, 2, 97, 102,
     0x8002, 0, 2},
    {"past the loop end the voice plays to its end", 1600, 1700, 1000, 500, 0x1000, 3200, 280, 0, 138, 0, 0, 0, 0, 132,
     100, 0, 0},
};

TEST_F(FrameRecords, PcmVoicesInRamGetTheirSegmentsAndBoundaries) {
    for (const PcmCase& c : kPcmCases) {
        SCOPED_TRACE(c.name);
        machine_.start_voice(0, {kRamSample, c.start, c.end, c.loop_start, c.loop_length, 0, c.pitch});
        const std::vector<std::uint8_t> list = render_block();
        const BlockView block(list, 0);
        ASSERT_EQ(block.entries(), 1u);
        EXPECT_EQ(block.entry_u32(0, E::kMainPieces), kRamSample + c.main_offset);
        EXPECT_EQ(block.entry_u16(0, E::kMainPieces + 8), c.main_bytes);
        EXPECT_EQ(block.entry_u16(0, E::kMainPieces + 10), 0u);
        EXPECT_EQ(block.entry_u8(0, E::kMainFrames), 0u);
        EXPECT_EQ(block.entry_u8(0, E::kMainSubOffset), c.main_sub);
        EXPECT_EQ(block.entry_u16(0, E::kMainSamples), c.main_samples);
        // A zero address marks the absence of a loop segment. The remaining loop fields are
        // compared only when there is one.
        EXPECT_EQ(block.entry_u32(0, E::kLoopPieces), c.loop_offset == 0 ? 0 : kRamSample + c.loop_offset);
        EXPECT_EQ(block.entry_u16(0, E::kLoopSamples), c.loop_samples);
        if (c.loop_offset != 0) {
            EXPECT_EQ(block.entry_u16(0, E::kLoopPieces + 8), c.loop_bytes);
            EXPECT_EQ(block.entry_u16(0, E::kLoopPieces + 10), 0u);
            EXPECT_EQ(block.entry_u8(0, E::kLoopSubOffset), c.loop_sub);
        }
        EXPECT_EQ(block.entry_u16(0, E::kMainEnd), c.main_end);
        if (c.main_end != 0x4000) {
            EXPECT_EQ(block.entry_u16(0, E::kBoundary), c.boundary);
        }
        EXPECT_EQ(block.entry_u16(0, E::kRestartOffset), c.restart);
        EXPECT_EQ(block.entry_u16(0, E::kPitch), c.pitch);
        EXPECT_EQ(block.entry_u16(0, E::kFraction), 0u);
        EXPECT_EQ(block.entry_u16(0, E::kEndFraction), 0u) << "16 x a whole pitch x count is a multiple of 0x10000";
        // The frame position already points at the next buffer to fill. Adding 7 modulo 8 steps
        // back one place in the ring of eight without going below 0.
        const std::uint32_t rendered = (mem_u16(machine_.rdram(), game::g_sound_frame_pos.address) + 7u) % 8u;
        EXPECT_EQ(block.entry_u32(0, E::kOutput),
                  mem_u32(machine_.rdram(), game::g_sound_out_buffers.address + 4 * rendered));
        EXPECT_EQ(mem_u8(machine_.rdram(), machine_.voice(0) + game::SoundVoice::kState), c.state_after);
        for (std::uint32_t k = 0; k < 4; ++k) {
            static constexpr std::int16_t kGains[4] = {1000, 2000, -300, 0};
            EXPECT_EQ(block.gain_start(0, k), kGains[k] * 65536) << "first block: full level at once";
            EXPECT_EQ(block.gain_step(0, k), 0);
        }
        // The cases share one machine and voice 0. Turning the voice off keeps its position and
        // gains from running on into the next case.
        machine_.call().u32(0).call(game::synth_voice_deactivate);
    }
}

TEST_F(FrameRecords, AFractionalPitchCarriesItsFractionIntoTheNextBlock) {
    // 0x1234 x 192 / 4096 = 218.4375 samples per block; 225 input samples.
    machine_.start_voice(0, {kRamSample, 0, 100000, 0, 0, 0, 0x1234});
    // The first block starts at a whole position; it is rendered just to move the voice to
    // 218.4375.
    render_block();
    const std::vector<std::uint8_t> list = render_block();
    const BlockView block(list, 0);
    // The whole part 218 is lowered to the multiple of four 216, with 2 samples to skip. The 2 +
    // 225 samples take 454 bytes, which round up to 456 = 2 x 228.
    EXPECT_EQ(block.entry_u32(0, E::kMainPieces), kRamSample + 2 * 216);
    EXPECT_EQ(block.entry_u8(0, E::kMainSubOffset), 2u);
    EXPECT_EQ(block.entry_u16(0, E::kMainSamples), 225u);
    EXPECT_EQ(block.entry_u16(0, E::kMainPieces + 8), 2 * 228);
    EXPECT_EQ(block.entry_u16(0, E::kFraction), 28672u) << "0.4375 x 65536";
    // The pitch times 16 has 16 fraction bits. 28672 + 74560 x 225 = 16804672, whose low 16 bits
    // are 27456.
    EXPECT_EQ(block.entry_u16(0, E::kEndFraction), (28672u + 16u * 0x1234 * 225) & 0xFFFF);
    EXPECT_EQ(runtime::mem_f64(machine_.rdram(), machine_.voice(0) + game::SoundVoice::kPosition), 436.875);
}

TEST_F(FrameRecords, CompressedVoicesInRamReadWholeFramesAfterTheHeader) {
    // Format 3 selects the compressed samples. Their data begins 0x100 bytes after the header.
    machine_.start_voice(0, {kRamSample, 100, 100000, 0, 0, 3, 0x1000});
    const std::vector<std::uint8_t> list = render_block();
    const BlockView block(list, 0);
    // (198 + 4 + 31) >> 5 = 7 frames of 32 samples, read as 4 frames of 40 bytes from frame 1.
    EXPECT_EQ(block.entry_u32(0, E::kMainPieces), kRamSample + 0x100 + 40);
    EXPECT_EQ(block.entry_u16(0, E::kMainPieces + 8), 160u);
    EXPECT_EQ(block.entry_u8(0, E::kMainFrames), 7u);
    EXPECT_EQ(block.entry_u8(0, E::kMainSubOffset), 36u);
    // Compressed entries use this field as a 32-bit address, where entries of format 0 keep a
    // 16-bit sample count.
    EXPECT_EQ(block.entry_u32(0, E::kMainSamples), kRamSample) << "the header address";
    EXPECT_EQ(block.entry_u32(0, E::kLoopPieces), 0u);
    EXPECT_EQ(block.entry_u8(0, E::kLoopFrames), 0u);
    EXPECT_EQ(block.entry_u16(0, E::kMainEnd), 0x4000u);
}

TEST_F(FrameRecords, CartridgeSamplesAreFetchedOnTheirGridAndReusedOverFrames) {
    using Request = SoundGameLog::DmaRequest;
    const std::uint32_t buffers = mem_u32(machine_.rdram(), game::g_sound_sample_buffers.address);
    // The block needs 400 bytes, but the transfer is rounded up to 512. The unused rest stays in
    // the node for the following block.
    machine_.start_voice(0, {kCartSample, 0, 100000, 0, 0, 0, 0x1000});
    std::vector<std::uint8_t> first = render_block();
    const BlockView block1(first, 0);
    EXPECT_EQ(block1.entry_u32(0, E::kMainPieces), buffers) << "node 0 holds grid cell 0";
    EXPECT_EQ(block1.entry_u16(0, E::kMainPieces + 8), 400u);
    EXPECT_EQ(block1.entry_u16(0, E::kMainPieces + 10), 0u);

    // The next frame waits for the first list and extends the node by what the block needs.
    std::vector<std::uint8_t> second = render_block();
    const BlockView block2(second, 0);
    ASSERT_EQ(machine_.log().dma_lists.size(), 2u);
    EXPECT_EQ(machine_.log().dma_lists[0], (std::vector<Request>{{512, kCartSample, buffers}}));
    // The second block covers bytes 384 to 784. The first 512 are already there, so just the next
    // 512 are fetched, placed directly behind them to keep the node in one piece.
    EXPECT_EQ(machine_.log().dma_lists[1], (std::vector<Request>{{512, kCartSample + 512, buffers + 512}}));
    EXPECT_EQ(block2.entry_u32(0, E::kMainPieces), buffers + 384);
    EXPECT_EQ(block2.entry_u16(0, E::kMainPieces + 8), 400u);

    // A block across the 1536-byte grid line reads two pieces: the rest of cell 0, which the
    // cached node loads in full, and the start of cell 1 in a new node.
    machine_.call().u32(0).call(game::synth_voice_deactivate);
    // Sample 700 is byte 1400. Up to the grid line at 1536 there are 136 bytes, and the other 264
    // of the 400 come from the next cell.
    machine_.start_voice(0, {kCartSample, 700, 100000, 0, 0, 0, 0x1000});
    std::vector<std::uint8_t> third = render_block();
    const BlockView block3(third, 0);
    // The cache outlives the voice that filled it: cell 0 still holds its first 1024 bytes and
    // lacks only the last 512.
    EXPECT_EQ(machine_.log().dma_lists.back(), (std::vector<Request>{{512, kCartSample + 1024, buffers + 1024},
                                                                     {512, kCartSample + 1536, buffers + 1536}}));
    EXPECT_EQ(block3.entry_u32(0, E::kMainPieces), buffers + 1400);
    EXPECT_EQ(block3.entry_u32(0, E::kMainPieces + 4), buffers + 1536);
    EXPECT_EQ(block3.entry_u16(0, E::kMainPieces + 8), 136u);
    EXPECT_EQ(block3.entry_u16(0, E::kMainPieces + 10), 264u);
}

TEST_F(FrameRecords, CompressedCartridgeSamplesFetchTheirHeaderOnce) {
    using Request = SoundGameLog::DmaRequest;
    const std::uint32_t buffers = mem_u32(machine_.rdram(), game::g_sound_sample_buffers.address);
    const std::uint32_t headers = mem_u32(machine_.rdram(), game::g_sound_header_buffers.address);
    machine_.start_voice(0, {kCartSample, 0, 100000, 0, 0, 3, 0x1000});
    // The same sample as voice 0 and in the same block, so the second lookup happens before the
    // transfer has run. The cache must match on what has been requested.
    machine_.start_voice(1, {kCartSample, 0, 100000, 0, 0, 3, 0x1000});
    std::vector<std::uint8_t> list = render_block();
    const BlockView block(list, 0);
    ASSERT_EQ(block.entries(), 2u);
    // Voice 0 loads the frames (key: the data after the header) and the header; voice 1
    // finds both in the caches.
    EXPECT_EQ(machine_.log().dma_lists.at(0),
              (std::vector<Request>{{256, kCartSample + 0x100, buffers}, {256, kCartSample, headers}}));
    for (std::uint32_t entry = 0; entry < 2; ++entry) {
        EXPECT_EQ(block.entry_u32(entry, E::kMainPieces), buffers);
        EXPECT_EQ(block.entry_u16(entry, E::kMainPieces + 8), 160u);
        // Both entries must point at the copy in the header cache, not at the cartridge address.
        EXPECT_EQ(block.entry_u32(entry, E::kMainSamples), headers);
    }
}

TEST_F(FrameRecords, BlocksFollowTheRingAndStopAtTheCap) {
    struct RingCase {
        const char* name;
        std::uint16_t blocks_max;
        std::vector<std::uint32_t> rendered;
        std::uint16_t position_after;
    };
    const RingCase cases[] = {
        {"buffers 6, 7, 0 and 1 in ring order", 4, {6, 7, 0, 1}, 2},
        {"a cap of one block renders buffer 6 only", 1, {6}, 7},
    };
    // Cap and position are written before each case, so neither case depends on where the one
    // before it stopped.
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        runtime::write_u16(machine_.rdram(), game::g_sound_blocks_max.address, c.blocks_max);
        runtime::write_u16(machine_.rdram(), game::g_sound_frame_pos.address, 6);
        // Rendering goes on from position 6 until it reaches the buffer being played: 6, 7, 0 and
        // 1. The position is then 2. With a cap of 1 it stops after buffer 6, and the position 7
        // lets a later call pick up the rest.
        machine_.frame(3);  // the interface plays buffer 2
        const std::vector<std::uint8_t> list = machine_.last_rendered_list();
        // The loop below indexes the blocks of the list, so a wrong count must stop the test here.
        ASSERT_EQ(machine_.last_rendered_count(), c.rendered.size());
        for (std::size_t i = 0; i < c.rendered.size(); ++i) {
            const BlockView block(list, static_cast<std::uint32_t>(i));
            // No voice is playing, yet each block still has a record with its output buffer, so
            // that silence is rendered into it.
            EXPECT_EQ(block.entries(), 0u);
            EXPECT_EQ(block.entry_u16(0, E::kMainPieces + 8), 0u);
            EXPECT_EQ(block.entry_u32(0, E::kOutput),
                      mem_u32(machine_.rdram(), game::g_sound_out_buffers.address + 4 * c.rendered[i]));
        }
        EXPECT_EQ(mem_u16(machine_.rdram(), game::g_sound_frame_pos.address), c.position_after);
    }
}

TEST_F(FrameRecords, ACallWithNothingPlayedRendersNothingAndStillSubmits) {
    // This leaves a rendered list behind that has not been submitted yet. The next call submits
    // it, which is the one extra task expected below.
    machine_.advance_frames(1);
    const std::size_t tasks = machine_.log().tasks.size();
    const std::size_t lists = machine_.log().dma_lists.size();
    // Passing the index already stored means the interface has not moved on, so there is no free
    // buffer to fill.
    machine_.frame(runtime::mem_u8(machine_.rdram(), game::g_sound_out_index.address));
    EXPECT_EQ(machine_.last_rendered_count(), 0u);
    EXPECT_EQ(machine_.log().tasks.size(), tasks + 1) << "the list of the call before";
    EXPECT_EQ(machine_.log().dma_lists.size(), lists);
}

TEST_F(FrameRecords, StoppedVoicesMarkTheirEntrySlotInTheResetMask) {
    machine_.start_voice(0, {kRamSample});
    // Entries are packed in voice order, so voices 0 and 2 get slots 0 and 1 in the first block,
    // although voice 1 is idle.
    machine_.start_voice(2, {kRamSample});
    render_block();
    machine_.call().u32(0).call(game::synth_voice_stop);                                     // slot 0
    machine_.call().u32(3).call(game::synth_voice_stop);                                     // never started: no effect
    // Voice 1 was not part of a block, so its slot byte is still 255. Marking it stopped by hand
    // checks the shift: its low five bits are 31, hence bit 31 in the mask.
    runtime::write_u8(machine_.rdram(), machine_.voice(1) + game::SoundVoice::kStopped, 1);  // slot 255
    std::vector<std::uint8_t> list = render_block();
    const BlockView block(list, 0);
    EXPECT_EQ(block.reset_mask(), (1u << 0) | (1u << 31));
    EXPECT_EQ(block.entries(), 1u);
    EXPECT_EQ(block.synth_state(), mem_u32(machine_.rdram(), game::g_sound_synth_state.address));
    EXPECT_EQ(mem_u8(machine_.rdram(), machine_.voice(2) + game::SoundVoice::kEntrySlot), 0u) << "voice 2 moved up";
}

// The envelope over blocks of 192 samples at 22050 Hz: each block lasts 278 << 11 in 16.16 ms.
TEST_F(FrameRecords, EnvelopePhasesRampTheGainsBlockByBlock) {
    // The integer division gives 278, in 1/32 ms; shifted left by 11 it is 569344, or 8.6875 ms
    // with 16 fraction bits. Working it out in floating point would give a slightly longer block
    // and different levels.
    constexpr std::uint32_t kBlockTime = (32000u * 192 / 22050) << 11;
    machine_.start_voice(0, {kRamSample, 0, 100000, 0, 0, 0, 0x1000, {10000, 0, 0, 0}});
    const std::uint32_t envelope = machine_.allocate(8);
    for (std::uint32_t i = 0; i < 8; ++i) {
        // Big-endian halfwords: attack 10 ms, decay 20 ms, sustain 0x0800 of 0x1000 = 0.5, and
        // release 20 ms.
        static constexpr std::uint8_t kParams[8] = {0, 10, 0, 20, 0x08, 0x00, 0, 20};  // attack 10, decay 20, 0.5
        runtime::write_u8(machine_.rdram(), envelope + i, kParams[i]);
    }
    machine_.call().u32(0).u32(envelope).call(game::synth_voice_envelope_set);
    machine_.call().u32(0).call(game::synth_voice_key_on);

    // Levels worked in single precision: the fraction of the phase elapsed before the block.
    auto fraction = [](std::uint32_t elapsed, std::uint32_t length) {
        return static_cast<float>(elapsed) / (65536.0f * static_cast<float>(length));
    };
    const float f1 = fraction(kBlockTime, 10);
    const float d1 = fraction(kBlockTime, 20);
    const float d2 = fraction(2 * kBlockTime, 20);
    // After one block the attack has reached 8.6875 / 10 = 0.86875. After two, 17.375 ms have
    // passed, and the decay starts at exactly 1.0; the time beyond 10 ms is not carried over. One
    // block into the decay gives 1 - 0.434375 x 0.5 = 0.7828125.
    const std::vector<float> levels = {
        0.0f,                       // attack, nothing elapsed
        f1,                         // attack
        1.0f,                       // the attack is over: decay from 1.0
        1.0f + d1 * (0.5f - 1.0f),  // decay
        1.0f + d2 * (0.5f - 1.0f),  // decay
        0.5f,                       // the decay is over: sustain
        0.5f,                       // key off: the release starts at the sustain level
        0.5f + d1 * (0.0f - 0.5f),  // release
        0.5f + d2 * (0.0f - 0.5f),  // release
        0.0f,                       // the release is over: the voice ends after this block
    };
    std::int32_t previous = 0;
    for (std::size_t b = 0; b < levels.size(); ++b) {
        SCOPED_TRACE(b);
        // The key is released before block 6 is rendered, so that block still has the sustain
        // level and the fall shows from block 7 on.
        if (b == 6) machine_.call().u32(0).call(game::synth_voice_key_off);
        std::vector<std::uint8_t> list = render_block();
        const BlockView block(list, 0);
        ASSERT_EQ(block.entries(), 1u);
        const auto now = static_cast<std::int16_t>(std::trunc(levels[b] * 10000.0f));
        // A block ramps from the level of the block before to its own, so the gain does not jump.
        // The first block has no predecessor and begins at its own level with a step of 0. Block 1
        // goes from 0 to 8687 and steps by 8687 x 65536 / 192 = 2965162.
        const std::int32_t start = b == 0 ? now * 65536 : previous * 65536;
        EXPECT_EQ(block.gain_start(0, 0), start);
        EXPECT_EQ(block.gain_step(0, 0), b == 0 ? 0 : (now * 65536 - start) / 192);
        // The level is compared bit for bit, which is why the list above is computed in single
        // precision and in the same order of operations.
        EXPECT_EQ(runtime::mem_f32(machine_.rdram(), machine_.voice(0) + game::SoundVoice::kLevel), levels[b]);
        previous = now;
    }
    // The voice still has an entry in the last block, which ramps it down to 0, and is inactive
    // afterwards. Ending it a block earlier would cut the release short.
    EXPECT_EQ(mem_u8(machine_.rdram(), machine_.voice(0) + game::SoundVoice::kState), 0u);
}

TEST(DelayRecords, EveryBlockCarriesTheDelayPositionUntilTheLineWraps) {
    SoundMachine machine;
    machine.start_engine(2, 22050, 100);
    const std::uint32_t params = machine.allocate(0x28);
    runtime::write_u16(machine.rdram(), params + game::SoundDelayParams::kLength, 100);
    runtime::write_u8(machine.rdram(), params + game::SoundDelayParams::kTapCount, 1);
    runtime::write_u16(machine.rdram(), params + game::SoundDelayParams::kTapDelays, 10);
    runtime::write_u8(machine.rdram(), params + game::SoundDelayParams::kTapGains, 3);
    runtime::write_u8(machine.rdram(), params + game::SoundDelayParams::kLevel, 5);
    machine.call().u32(params).call(game::sound_delay_effect_set);
    const std::uint32_t effect = mem_u32(machine.rdram(), game::g_sound_delay_effect.address);
    // The fields below are read through this address, so a null effect must end the test.
    ASSERT_NE(effect, 0u);
    EXPECT_EQ(mem_u32(machine.rdram(), effect + game::SoundDelayEffect::kLength), 2304u) << "100 ms: 2205 -> 2304";
    EXPECT_EQ(mem_u32(machine.rdram(), effect + game::SoundDelayEffect::kTapDelays), 220u) << "10 ms: (220 + 3) & ~3";
    EXPECT_EQ(mem_u16(machine.rdram(), effect + game::SoundDelayEffect::kTapGains), 3u * 256);
    EXPECT_EQ(mem_u16(machine.rdram(), effect + game::SoundDelayEffect::kLevel), 5u * 256);
    EXPECT_EQ(mem_u16(machine.rdram(), effect + game::SoundDelayEffect::kCoefficients + 6), 0x7FFFu) << "filter off";
    // As in the fixture above, the first call only records the ring position.
    machine.advance_frames(1);
    std::vector<std::uint16_t> positions;
    // The position counts blocks, not samples. 2304 samples are 12 blocks of 192, so it runs from
    // 0 to 11, and the thirteenth block is needed to see it return to 0.
    for (int b = 0; b < 13; ++b) {
        machine.advance_frames(1);
        const std::vector<std::uint8_t> list = machine.last_rendered_list();
        const BlockView block(list, 0);
        EXPECT_EQ(block.delay_effect(), effect);
        positions.push_back(block.delay_position());
    }
    EXPECT_EQ(positions, (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}));
}

}  // namespace
}  // namespace sound_test
