// The reference task flow, which the audio programs run on the signal processor must match,
// checked on its own with a scripted per-record processing, every expectation worked by hand:
// which frames and records are read into which buffers, when the state block is read and
// written, where result entries go, how the delay line is read and written back, and how the
// output is scaled and interleaved.
#include "tests/NativeRsp/audio_flow_reference.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/base/guest_memory.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;

// Exercises run_audio_task with a scripted processor in place of a real program. A test lays
// frames out in guest memory with write_frame, may set script_.act to touch DMEM the way a program
// would, calls run, and then checks the noted records, the guest memory or DMEM. The processor is
// a plain function pointer and carries no context, so scripted_processing finds the running test's
// Script through g_script, which the fixture sets and clears. DMEM is zeroed only when the fixture
// is built, so a test that runs several tasks carries DMEM from one to the next.
constexpr std::uint32_t kList = 0x80100000u;
constexpr std::uint32_t kPersistent = 0x80200000u;       // P of the first frame
constexpr std::uint32_t kOtherPersistent = 0x80210000u;  // P of later frames, where a test wants one
// Frame n writes at kOutput + n * 768: 192 samples, two channels, two bytes each.
constexpr std::uint32_t kOutput = 0x80300000u;
constexpr std::uint32_t kDelayBlock = 0x80310000u;
constexpr std::uint32_t kDelayLine = 0x80320000u;

// What the scripted processing saw of one record.
struct Seen {
    std::uint32_t frame;   // DMEM 0xD5C
    std::uint32_t buffer;  // the record buffer
    std::uint32_t index;
    bool last;
    bool delay;
    // Written by write_frame as 0x4D000000 | frame << 8 | record, so 0x4D000102 is record 2 of
    // frame 1.
    std::uint32_t marker;      // the record's first word
    std::uint32_t state_word;  // state block +0x20 when the record ran
};

struct Script {
    // Grows across all frames and all runs of a test; a test that counts records per run has to
    // clear it in between.
    std::vector<Seen> seen;
    // Called for every record after it is noted; may write DMEM as the program would.
    std::function<void(rsp_test::AudioRecordStep&)> act;
};
Script* g_script = nullptr;

void scripted_processing(rsp_test::AudioRecordStep& step) {
    // The snapshot is taken before act runs, so state_word shows the state block as the earlier
    // records left it, without this record's own change.
    g_script->seen.push_back({step.dmem.u32(0xD5C), step.record, step.index, step.last, step.delay,
                              step.dmem.u32(step.record), step.dmem.u32(0xBC0 + 0x20)});
    // The result entry names the record.
    std::uint32_t marker = step.dmem.u32(step.record);
    // Most significant byte first, the guest's order: marker 0x4D000002 becomes 4D 00 00 02 and
    // reads back as the same word.
    for (std::uint32_t i = 0; i < 4; ++i) step.result[i] = static_cast<std::uint8_t>(marker >> (24 - 8 * i));
    // Bytes 5 and 6 are not written here; the batch test expects them to be 0, so the entry's
    // second word reads 0xEE000000 | index.
    step.result[4] = 0xEE;
    step.result[7] = static_cast<std::uint8_t>(step.index);
    if (g_script->act) g_script->act(step);
}

class AudioTaskFlow : public ::testing::Test {
protected:
    AudioTaskFlow() {
        g_script = &script_;
        dmem_.clear();
    }
    // The Script dies with the fixture, so the global pointer must not outlive it.
    ~AudioTaskFlow() override { g_script = nullptr; }

    std::uint8_t* rdram() { return machine_.rdram(); }
    static std::uint32_t frame_address(std::uint32_t frame) { return kList + frame * rsp_test::kFrameBytes; }
    // Record 2 of frame 1 is at kList + 2576 + 16 + 160 = 0x80100AC0.
    static std::uint32_t record_address(std::uint32_t frame, std::uint32_t record) {
        return frame_address(frame) + 16 + record * 80;
    }

    // A frame whose record `last` (of `records` written) carries the output address.
    void write_frame(std::uint32_t frame, std::uint32_t records, std::uint32_t last, std::uint32_t persistent,
                     std::uint32_t delay_block = 0, std::uint16_t delay_position = 0) {
        // A header and 32 records fill a frame exactly (16 + 32 * 80 = 2576), so records past the
        // 32nd land where the next frame's data would be.
        std::uint32_t f = frame_address(frame);
        write_u16(rdram(), f, static_cast<std::uint16_t>(records));
        write_u16(rdram(), f + 2, delay_position);
        write_u32(rdram(), f + 8, persistent);
        write_u32(rdram(), f + 12, delay_block);
        for (std::uint32_t r = 0; r < records; ++r) {
            write_u32(rdram(), record_address(frame, r), 0x4D000000u | (frame << 8) | r);
            // A nonzero output word is what ends a frame. Each frame gets its own 768-byte output
            // area, so frames do not overwrite each other.
            write_u32(rdram(), record_address(frame, r) + 68, r == last ? kOutput + frame * 768 : 0);
        }
    }

    // Puts the list address and the frame count where the flow looks for its task data, which has
    // to happen before each run. The rest of DMEM is left as it was.
    runtime::RspExitReason run(std::uint32_t frames) {
        dmem_.write_u32(0xFF0, kList);
        dmem_.write_u32(0xFF4, frames);
        return rsp_test::run_audio_task(rdram(), dmem_, scripted_processing);
    }

    test_support::GuestMachine machine_;
    rsp::Dmem dmem_{};
    Script script_;
};

TEST_F(AudioTaskFlow, OneFrameReadsTheStateBlockOnceProcessesItsRecordsAndWritesTheStateBack) {
    write_frame(0, 3, 2, kPersistent);
    write_u32(rdram(), kPersistent + 256 + 0x20, 41);
    // Offset 404 is the last word of the 408-byte block. If the block were read short but written
    // back whole, the zeros DMEM starts with would replace this value.
    write_u32(rdram(), kPersistent + 256 + 404, 0x55AA55AAu);
    script_.act = [](rsp_test::AudioRecordStep& step) {
        // Adds one per frame, not per record, so the count in the state block tells how many
        // frames have changed it.
        if (step.index == 0) step.dmem.write_u32(0xBC0 + 0x20, step.dmem.u32(0xBC0 + 0x20) + 1);
    };
    EXPECT_EQ(run(1), runtime::kRspTaskComplete);

    ASSERT_EQ(script_.seen.size(), 3u);
    const std::uint32_t buffers[] = {0x260, 0x2B0, 0x260};
    for (std::uint32_t r = 0; r < 3; ++r) {
        EXPECT_EQ(script_.seen[r].frame, frame_address(0));
        EXPECT_EQ(script_.seen[r].buffer, buffers[r]) << "the two record buffers alternate";
        EXPECT_EQ(script_.seen[r].index, r);
        EXPECT_EQ(script_.seen[r].last, r == 2);
        EXPECT_FALSE(script_.seen[r].delay);
        EXPECT_EQ(script_.seen[r].marker, 0x4D000000u | r);
    }
    EXPECT_EQ(script_.seen[0].state_word, 41u) << "the state block was read from P + 256";
    EXPECT_EQ(mem_u32(rdram(), kPersistent + 256 + 0x20), 42u) << "and written back";
    EXPECT_EQ(mem_u32(rdram(), kPersistent + 256 + 404), 0x55AA55AAu) << "all 408 bytes of it";
}

TEST_F(AudioTaskFlow, ThreeFramesReadTheStateOnceAndWriteItToTheLastFramesArea) {
    write_frame(0, 2, 1, kPersistent);
    write_frame(1, 1, 0, kOtherPersistent);
    write_frame(2, 2, 1, kOtherPersistent);
    write_u32(rdram(), kPersistent + 256 + 0x20, 10);
    // A value far from 10, so a second read of the state block at a later frame would show up at
    // once in state_word.
    write_u32(rdram(), kOtherPersistent + 256 + 0x20, 500);
    script_.act = [](rsp_test::AudioRecordStep& step) {
        if (step.index == 0) step.dmem.write_u32(0xBC0 + 0x20, step.dmem.u32(0xBC0 + 0x20) + 1);
    };
    EXPECT_EQ(run(3), runtime::kRspTaskComplete);

    ASSERT_EQ(script_.seen.size(), 5u);
    const std::uint32_t frames[] = {0, 0, 1, 2, 2};
    // Each frame's first record notes the value and then adds one: frame 0 sees 10 then 11, the
    // only record of frame 1 sees 11 and leaves 12, frame 2 sees 12 then 13.
    const std::uint32_t state[] = {10, 11, 11, 12, 13};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(script_.seen[i].frame, frame_address(frames[i])) << i;
        EXPECT_EQ(script_.seen[i].state_word, state[i]) << "read once, never again: " << i;
    }
    EXPECT_EQ(mem_u32(rdram(), kOtherPersistent + 256 + 0x20), 13u) << "written to the last frame's P";
    EXPECT_EQ(mem_u32(rdram(), kPersistent + 256 + 0x20), 10u) << "the first frame's area is left alone";
}

TEST_F(AudioTaskFlow, AFrameEndedByItsFirstRecordProcessesOnlyThatRecord) {
    // Four records are present but the first carries the output address, so the other three must
    // never reach the processing.
    write_frame(0, 4, 0, kPersistent);
    EXPECT_EQ(run(1), runtime::kRspTaskComplete);
    ASSERT_EQ(script_.seen.size(), 1u);
    EXPECT_TRUE(script_.seen[0].last);
    EXPECT_EQ(mem_u32(rdram(), kPersistent), 0x4D000000u) << "its result entry";
}

TEST_F(AudioTaskFlow, ResultEntriesGoToTheFramesAreaInBatchesOf16) {
    // 16 entries fill one batch exactly, and 17 leave a single entry to be written after the full
    // batch.
    for (std::uint32_t records : {16u, 17u}) {
        SCOPED_TRACE(records);
        // 64 words are the 256 bytes between P and the state block at P + 256, room for 32
        // entries. The pattern shows any write past the last entry.
        for (std::uint32_t i = 0; i < 64; ++i) write_u32(rdram(), kPersistent + 4 * i, 0xCCCCCCCCu);
        script_.seen.clear();
        write_frame(0, records, records - 1, kPersistent);
        EXPECT_EQ(run(1), runtime::kRspTaskComplete);
        for (std::uint32_t r = 0; r < records; ++r) {
            EXPECT_EQ(mem_u32(rdram(), kPersistent + 8 * r), 0x4D000000u | r) << r;
            EXPECT_EQ(mem_u32(rdram(), kPersistent + 8 * r + 4), 0xEE000000u | r) << r;
        }
        EXPECT_EQ(mem_u32(rdram(), kPersistent + 8 * records), 0xCCCCCCCCu) << "nothing past the last entry";
        // The counter covers the whole frame and does not restart at a batch: after 17 records it
        // is 17, not 1.
        EXPECT_EQ(dmem_.u8(0xD58), records) << "the counter";
    }
}

TEST_F(AudioTaskFlow, TheOutputIsBothBusesScaledByTheClampedVolumesAndInterleaved) {
    struct Case {
        const char* name;
        // Volumes are 32-bit words in the state block but scale as 16-bit values, hence the cases
        // outside the 16-bit range.
        std::int32_t volume0, volume1;
        std::int16_t bus0, bus1;  // every sample
        // Rounding takes halves upwards: 1001 at 0x4000 is 500.5 and gives 501, -1001 is -500.5
        // and gives -500. -32768 times -0x8000 would be 32768, which clamps to 32767.
        std::int16_t left, right;
    };
    // VMULF(x, v) = (x * v * 2 + 0x8000) >> 16, clamped.
    const Case cases[] = {
        {"half volume", 0x4000, 0x4000, 1001, -1001, 501, -500},
        {"a volume above 0x7FFF is 0x7FFF", 0x12345678, 0x7FFF, 12000, 12000, 12000, 12000},
        {"a volume below -0x8000 is -0x8000", -0x12345678, -0x8000, 100, -32768, -100, 32767},
        {"volume 0 is silence", 0, 0x2000, 32767, 32767, 0, 8192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script_.act = [&c](rsp_test::AudioRecordStep& step) {
            for (std::uint32_t k = 0; k < 192; ++k) {
                step.dmem.write_u16(0x300 + 2 * k, static_cast<std::uint16_t>(c.bus0));
                step.dmem.write_u16(0x480 + 2 * k, static_cast<std::uint16_t>(c.bus1));
            }
            // The volumes go straight into DMEM because the state block has already been read from
            // guest memory by the time a record runs.
            step.dmem.write_u32(0xBC0, static_cast<std::uint32_t>(c.volume0));
            step.dmem.write_u32(0xBC4, static_cast<std::uint32_t>(c.volume1));
        };
        write_frame(0, 1, 0, kPersistent);
        EXPECT_EQ(run(1), runtime::kRspTaskComplete);
        for (std::uint32_t k = 0; k < 192; ++k) {
            ASSERT_EQ(static_cast<std::int16_t>(mem_u16(rdram(), kOutput + 4 * k)), c.left) << k;
            ASSERT_EQ(static_cast<std::int16_t>(mem_u16(rdram(), kOutput + 4 * k + 2)), c.right) << k;
        }
    }
}

TEST_F(AudioTaskFlow, EachSampleOfEachBusLandsInItsOwnStereoFrame) {
    // A different value in every sample exposes swapped, shifted or repeated samples, which the
    // constant buses of the scaling test cannot.
    script_.act = [](rsp_test::AudioRecordStep& step) {
        for (std::uint32_t k = 0; k < 192; ++k) {
            step.dmem.write_u16(0x300 + 2 * k, static_cast<std::uint16_t>(2 * k));
            step.dmem.write_u16(0x480 + 2 * k, static_cast<std::uint16_t>(-2 * static_cast<int>(k)));
        }
        step.dmem.write_u32(0xBC0, 0x4000);
        step.dmem.write_u32(0xBC4, 0x4000);
    };
    write_frame(0, 1, 0, kPersistent);
    EXPECT_EQ(run(1), runtime::kRspTaskComplete);
    for (std::uint32_t k = 0; k < 192; ++k) {
        // 2k at half volume is k; -2k is -k.
        ASSERT_EQ(static_cast<std::int16_t>(mem_u16(rdram(), kOutput + 4 * k)), static_cast<int>(k));
        ASSERT_EQ(static_cast<std::int16_t>(mem_u16(rdram(), kOutput + 4 * k + 2)), -static_cast<int>(k));
    }
}

// The delay line for the circular tests: `length` samples, sample i holding 1000 + i.
void write_delay_line(std::uint8_t* rdram, std::uint32_t length) {
    // The delay block's first word is the line's address and its second the line's length in
    // samples, not bytes.
    write_u32(rdram, kDelayBlock, kDelayLine);
    write_u32(rdram, kDelayBlock + 4, length);
    for (std::uint32_t i = 0; i < length; ++i)
        write_u16(rdram, kDelayLine + 2 * i, static_cast<std::uint16_t>(1000 + i));
}

TEST_F(AudioTaskFlow, CircularReadsStartBehindThePositionAndSplitAtTheLinesEnd) {
    struct Case {
        const char* name;
        std::uint32_t length;
        std::uint16_t position_blocks;
        std::uint32_t distance;
        // Position * 192 - distance, plus the length if negative: 3 * 192 - 100 = 476 and 0 - 196
        // + 960 = 764. From 860, 100 samples reach the end at 960 and the other 92 come from the
        // line's start.
        std::uint32_t first_sample;  // where the read starts; it wraps to sample 0 at the end
    };
    const Case cases[] = {
        {"inside the line", 960, 3, 100, 476},
        {"ending exactly at the line's end, in one piece", 960, 4, 0, 768},
        {"behind the start: the length is added", 960, 0, 196, 764},
        {"passing the end: split in two", 960, 0, 100, 860},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_delay_line(rdram(), c.length);
        write_frame(0, 1, 0, kPersistent, kDelayBlock, c.position_blocks);
        std::vector<std::uint16_t> read;
        script_.act = [&c, &read](rsp_test::AudioRecordStep& step) {
            // 0xDEAD is 57005, while the line holds 1000 to 1959, so a sample the read leaves out
            // cannot pass for a right one.
            for (std::uint32_t k = 0; k < 192; ++k) step.dmem.write_u16(0x7D0 + 2 * k, 0xDEAD);
            rsp_test::read_circular_samples(step.rdram, step.dmem, c.distance);
            // The output is built over DMEM 0x7D0 later in the frame.
            for (std::uint32_t k = 0; k < 192; ++k) read.push_back(step.dmem.u16(0x7D0 + 2 * k));
        };
        EXPECT_EQ(run(1), runtime::kRspTaskComplete);
        EXPECT_TRUE(script_.seen.back().delay);
        ASSERT_EQ(read.size(), 192u);
        for (std::uint32_t k = 0; k < 192; ++k) {
            std::uint32_t sample = (c.first_sample + k) % c.length;
            ASSERT_EQ(read[k], 1000 + sample) << k;
        }
    }
}

TEST_F(AudioTaskFlow, TheSendIsWrittenIntoTheLineAtThePosition) {
    struct Case {
        const char* name;
        std::uint32_t length;
        // 2 blocks are sample 384, and 7 blocks are 1344, which modulo 960 is 384 again. With
        // length 1000, 5 blocks are sample 960: 40 samples fit before the end and 152 go to the
        // start.
        std::uint16_t position_blocks;
    };
    const Case cases[] = {{"a block inside the line", 960, 2},
                          {"a position past the length is taken modulo it", 960, 7},
                          {"a line that is not a multiple of a block splits the write", 1000, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_delay_line(rdram(), c.length);
        write_frame(0, 1, 0, kPersistent, kDelayBlock, c.position_blocks);
        // 0xD60 holds the block the flow writes into the line. The values from 0x7000 up never
        // equal the line's own 1000 + i.
        script_.act = [](rsp_test::AudioRecordStep& step) {
            for (std::uint32_t k = 0; k < 192; ++k)
                step.dmem.write_u16(0xD60 + 2 * k, static_cast<std::uint16_t>(0x7000 + k));
        };
        EXPECT_EQ(run(1), runtime::kRspTaskComplete);
        std::uint32_t position = (c.position_blocks * 192) % c.length;
        for (std::uint32_t i = 0; i < c.length; ++i) {
            // k counts forward from the write position; adding the length first keeps the unsigned
            // subtraction from going below zero. At length 1000 and position 960, sample 0 has k =
            // 40 and must hold 0x7028.
            std::uint32_t k = (i + c.length - position) % c.length;
            std::uint16_t want =
                k < 192 ? static_cast<std::uint16_t>(0x7000 + k) : static_cast<std::uint16_t>(1000 + i);
            ASSERT_EQ(mem_u16(rdram(), kDelayLine + 2 * i), want) << i;
        }
    }
}

TEST_F(AudioTaskFlow, WithoutADelayBlockTheLineIsNotTouched) {
    write_delay_line(rdram(), 960);
    // The delay block and its line are ready in guest memory; only the header's zero delay word
    // keeps the flow from using them.
    write_frame(0, 1, 0, kPersistent);
    EXPECT_EQ(run(1), runtime::kRspTaskComplete);
    for (std::uint32_t i = 0; i < 960; ++i) ASSERT_EQ(mem_u16(rdram(), kDelayLine + 2 * i), 1000 + i);
}

TEST_F(AudioTaskFlow, AFrameWithoutALastRecordAmongItsFirst32IsAbandoned) {
    write_frame(0, 40, 39, kPersistent);  // the 40th would end it, but a frame holds 32
    write_u32(rdram(), kPersistent + 256, 0x11111111u);
    // P + 128 is where a second batch would start, 16 entries of 8 bytes after P.
    write_u32(rdram(), kPersistent + 128, 0x11111111u);
    write_u32(rdram(), kOutput, 0x11111111u);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(1), rsp_test::kAudioExitFrameWithoutEnd);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "velkor_audio_rsp: the frame at 0x80100000 ends none of its 32 records; task abandoned\n");
    // The lack of a last record is only known after the walk, so all 32 records have been
    // processed by then.
    EXPECT_EQ(script_.seen.size(), 32u);
    EXPECT_EQ(mem_u32(rdram(), kPersistent + 256), 0x11111111u) << "no state written back";
    EXPECT_EQ(mem_u32(rdram(), kPersistent + 8 * 15), 0x4D00000Fu) << "the first batch went out during the walk";
    EXPECT_EQ(mem_u32(rdram(), kPersistent + 128), 0x11111111u) << "nothing after the walk";
    EXPECT_EQ(mem_u32(rdram(), kOutput), 0x11111111u) << "no output";
}

TEST_F(AudioTaskFlow, ATaskOfNoFramesDoesNothing) {
    // The list holds a valid frame, so only the frame count of 0 keeps it from being processed.
    write_frame(0, 1, 0, kPersistent);
    write_u32(rdram(), kPersistent + 256, 0x22222222u);
    // DMEM and guest memory hold different state words, so a write-back without any frame would
    // change the guest's copy.
    dmem_.write_u32(0xBC0, 0x33333333u);
    EXPECT_EQ(run(0), runtime::kRspTaskComplete);
    EXPECT_TRUE(script_.seen.empty());
    EXPECT_EQ(mem_u32(rdram(), kPersistent + 256), 0x22222222u);
}

}  // namespace
