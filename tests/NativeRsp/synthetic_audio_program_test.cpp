// The synthetic audio program run as the game runs its audio program: a guest thread starts the
// task with osSpTaskStartGo, the "SP Task Thread" runs it through run_rsp_task, which loads the
// program's data and the task record into DMEM, and velkor_audio_rsp executes the program's
// text from guest memory. Each scenario is also run through the reference flow with the
// program's record processing written plainly (its inputs read from guest memory, its ADPCM
// decoded by the test's own decoder) on a second machine with the same memory, and the two
// must leave the same output, result records, state block and delay line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "NativeRsp/dmem.h"
#include "NativeRsp/rsp_task.h"
#include "runtime/base/exit_flag.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"
#include "runtime/entries/os_entries.h"
#include "runtime/hardware/graphics_threads.h"
#include "runtime/hardware/service_threads.h"
#include "runtime/os/external_messages.h"
#include "tests/NativeRsp/audio_flow_reference.h"
#include "tests/NativeRsp/synthetic_audio_reference.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/guest_thread_runner.h"
#include "tests/support/renderer/idle_renderer_context.h"
#include "tests/support/synthetic_game/sound_command_list.h"
#include "tests/support/synthetic_game/synthetic_audio_program.h"
#include "tests/support/synthetic_game/synthetic_sounds.h"

namespace {

using runtime::GuestCall;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using test_support::SoundVoiceEntry;

// Everything lies below the thread runner's arena (0x80200000).
constexpr std::uint32_t kTask = 0x80100000u;
constexpr std::uint32_t kList = 0x80101000u;
constexpr std::uint32_t kPersistent = 0x80110000u;
constexpr std::uint32_t kOtherPersistent = 0x80111000u;
constexpr std::uint32_t kOutputs = 0x80120000u;
constexpr std::uint32_t kDelayBlock = 0x80130000u;
constexpr std::uint32_t kDelayLine = 0x80131000u;
constexpr std::uint32_t kPcm = 0x80140000u;
constexpr std::uint32_t kAdpcm = 0x80160000u;
constexpr std::uint32_t kTables = 0x80180000u;
constexpr std::uint32_t kPcmSamples = 8192;
constexpr std::uint32_t kAdpcmVoices = 16;
constexpr std::uint32_t kAdpcmVoiceBytes = 128;  // 108 bytes of frames, 8-byte aligned
constexpr std::uint32_t kTablesCount = 4;

constexpr std::uint32_t kEventSp = 4;
constexpr std::uint32_t kSpMessage = 0x5301;

// --- Scenarios ---

// Besides whole blocks: pieces that end before the block does (16-bit samples and ADPCM), a
// voice whose entry names no piece at all, voices read at other pitches than 1.0 from a start
// fraction (the highest pitch, 2.0, among them), and voices whose gains ramp.
enum class Voice {
    pcm,
    adpcm,
    adpcm_split,
    pcm_short,
    adpcm_short,
    no_pieces,
    pcm_slow,
    pcm_fast,
    pcm_fastest,
    adpcm_fast,
    adpcm_offset,
    pcm_looped_in_main,
    pcm_into_loop_segment,
    adpcm_into_loop_segment,
    adpcm_restarted,
    pcm_ramped,
    adpcm_ramped
};

struct Pitched {
    Voice voice;
    std::uint16_t pitch;
    std::uint16_t fraction;
};
constexpr Pitched kPitchedVoices[] = {{Voice::pcm_slow, 0x0A00, 0x8000},
                                      {Voice::pcm_fast, 0x1800, 0x4321},
                                      {Voice::pcm_fastest, 0x2000, 0xFFFF},
                                      {Voice::adpcm_fast, 0x1C00, 0x1234}};

struct Frame {
    std::vector<Voice> voices;  // the last one carries the output
    std::uint32_t persistent = kPersistent;
    std::uint16_t delay_position = 0;
    bool delay = false;
};

struct Scenario {
    const char* name;
    std::vector<Frame> frames;
    std::uint32_t line_length = 960;  // samples
    std::uint32_t distance = 100;
    bool cleared_state = false;  // the persistent areas as the game leaves them: zeros
};

// Samples, frames and tables from a fixed seed: PCM over most of the range; ADPCM frames of
// random bytes (every predictor and scale appears); predictor rows of small integer
// coefficients, so that sums rarely saturate.
void write_sources(std::uint8_t* rdram) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-24000, 24000);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> coefficient(-2, 2);
    for (std::uint32_t i = 0; i < kPcmSamples; ++i)
        write_u16(rdram, kPcm + 2 * i, static_cast<std::uint16_t>(sample(random)));
    for (std::uint32_t i = 0; i < kAdpcmVoices * kAdpcmVoiceBytes; ++i) {
        write_u8(rdram, kAdpcm + i, static_cast<std::uint8_t>(byte(random)));
    }
    for (std::uint32_t i = 0; i < kTablesCount * 128; ++i) {
        write_u16(rdram, kTables + 2 * i, static_cast<std::uint16_t>(coefficient(random)));
    }
}

SoundVoiceEntry voice_entry(Voice kind, std::uint32_t index) {
    std::array<std::int32_t, 4> gains{static_cast<std::int32_t>(0x7FFF0000u - index * 0x07000000u),
                                      static_cast<std::int32_t>(0x30000000u + index * 0x01000000u),
                                      static_cast<std::int32_t>(0x20000000u - index * 0x00800000u), 0};
    SoundVoiceEntry e;
    const Pitched* pitched = nullptr;
    for (const Pitched& p : kPitchedVoices) pitched = p.voice == kind ? &p : pitched;
    const bool adpcm = kind == Voice::adpcm || kind == Voice::adpcm_split || kind == Voice::adpcm_short ||
                       kind == Voice::adpcm_fast || kind == Voice::adpcm_offset || kind == Voice::adpcm_ramped ||
                       kind == Voice::adpcm_into_loop_segment || kind == Voice::adpcm_restarted;
    if (kind == Voice::pcm_short) {
        e = test_support::pcm_entry_in_ram(kPcm, 37 * index + 5, 101);
    } else if (!adpcm) {
        const std::uint16_t pitch = pitched != nullptr ? pitched->pitch : 0x1000;
        e = test_support::pcm_entry_in_ram(kPcm, 37 * index + 5, test_support::sound_block_need(pitch));
        if (kind == Voice::no_pieces) e.main.first_bytes = 0;
    } else {
        std::uint32_t table = kTables + 256 * (index % kTablesCount);
        std::uint32_t frames = kAdpcm + kAdpcmVoiceBytes * (index % kAdpcmVoices);
        e = test_support::adpcm_entry_in_ram(table, frames, kind == Voice::adpcm_split ? 72 : 0);
        if (kind == Voice::adpcm_short) e.main.first_bytes = 8 * test_support::kAdpcmFrameBytes;  // 72: whole transfers
        if (kind == Voice::adpcm_fast) {
            // 342 samples: 11 halves, read on into the next voices' bytes.
            e.main_frames = 11;
            e.main.first_bytes = 11 * test_support::kAdpcmHalfBytes;
        }
        if (kind == Voice::adpcm_offset) {
            // From sample 45 of the first unit: its second half on, 13 samples into it, as the
            // game's entry for a block from there names it (7 halves, 4 units).
            e.main_offset = 45;
            e.main_frames = 7;
            e.main.first_bytes = 4 * test_support::kAdpcmUnitBytes;
        }
    }
    // Blocks that reach a loop's end or the sample's: the main segment's end and what follows.
    if (kind == Voice::pcm_looped_in_main) {
        e.segment_end = 120;  // from the unit's start: back to sample 70 there, again and again
        e.boundary = 70;
    } else if (kind == Voice::pcm_into_loop_segment) {
        e.segment_end = 90;
        e.boundary = test_support::kBoundaryInLoopSegment | 3;
        e.loop = {kPcm + 8 * (index % 64), 0, 248, 0};
    } else if (kind == Voice::adpcm_into_loop_segment) {
        e.main_frames = 4;
        e.main.first_bytes = 2 * test_support::kAdpcmUnitBytes;
        e.segment_end = 100;
        e.boundary = test_support::kBoundaryInLoopSegment | 37;
        e.loop = {kAdpcm + kAdpcmVoiceBytes * ((index + 5) % kAdpcmVoices), 0, 3 * test_support::kAdpcmUnitBytes, 0};
        e.loop_frames = 5;
        e.loop_offset = 37;
    } else if (kind == Voice::adpcm_restarted) {
        e.segment_end = 150;
        e.boundary = 10;
        e.restart = 61;
    }
    if (pitched != nullptr) {
        e.pitch = pitched->pitch;
        e.fraction = pitched->fraction;
    }
    e.gain_start = gains;
    if (kind == Voice::pcm_ramped || kind == Voice::adpcm_ramped) {
        // Towards other gains over the block, as the envelope moves them: down, up, and down to 0.
        e.gain_step = {-(gains[0] / 2) / 192, 0x00200000, -gains[2] / 192, 0};
    }
    return e;
}

void write_delay(std::uint8_t* rdram, const Scenario& scenario) {
    write_u32(rdram, kDelayBlock, kDelayLine);
    write_u32(rdram, kDelayBlock + 4, scenario.line_length);
    write_u16(rdram, kDelayBlock + 10, 0x5000);  // level
    write_u32(rdram, kDelayBlock + 12, scenario.distance);
    for (std::uint32_t i = 0; i < scenario.line_length; ++i) {
        write_u16(rdram, kDelayLine + 2 * i, static_cast<std::uint16_t>(3000 - 5 * static_cast<int>(i)));
    }
}

void write_state(std::uint8_t* rdram, std::uint32_t persistent, bool cleared) {
    if (cleared) {
        for (std::uint32_t i = 0; i < 664; i += 4) write_u32(rdram, persistent + i, 0);
        return;
    }
    for (std::uint32_t i = 0; i < 664; i += 4) write_u32(rdram, persistent + i, 0xA5A5A5A5u);
    write_u32(rdram, persistent + 256, 0x7FFF);       // volume of bus 0
    write_u32(rdram, persistent + 260, 0x00012345u);  // bus 1: clamped to 0x7FFF
    write_u32(rdram, persistent + 264, 40);           // the program's frame count
}

void write_scenario(std::uint8_t* rdram, const Scenario& scenario) {
    write_sources(rdram);
    write_delay(rdram, scenario);
    write_state(rdram, kPersistent, scenario.cleared_state);
    write_state(rdram, kOtherPersistent, scenario.cleared_state);
    std::uint32_t voice_index = 0;
    for (std::uint32_t f = 0; f < scenario.frames.size(); ++f) {
        const Frame& frame = scenario.frames[f];
        std::vector<SoundVoiceEntry> entries;
        for (Voice voice : frame.voices) entries.push_back(voice_entry(voice, voice_index++));
        entries.back().output = kOutputs + 768 * f;
        test_support::write_sound_block(rdram, kList + test_support::kSoundBlockRecordBytes * f,
                                        {frame.delay_position, 0, frame.persistent, frame.delay ? kDelayBlock : 0},
                                        entries);
    }
    test_support::write_sound_task(rdram, kTask, kList, static_cast<std::uint32_t>(scenario.frames.size()));
    test_support::write_audio_program(rdram, test_support::synthetic_audio_program());
}

// --- Running it ---

// The reference: the flow over its own DMEM, loaded as run_rsp_task loads it.
void run_reference(std::uint8_t* rdram) {
    auto dmem = std::make_unique<rsp::Dmem>();
    for (std::uint32_t i = 0; i < 64; i += 4) dmem->write_u32(0xFC0 + i, mem_u32(rdram, kTask + i));
    rsp::rsp_dma_read(*dmem, rdram, 0, mem_u32(rdram, kTask + 0x18), 0xF7F);
    ASSERT_EQ(rsp_test::run_audio_task(rdram, *dmem, rsp_test::synthetic_program_record), runtime::kRspTaskComplete);
}

// The program: a guest thread starts the task and waits for the SP event, as the game does.
class ProgramOnGuestThreads {
public:
    ProgramOnGuestThreads() {
        runtime::clear_exit_flag();
        guestos::reset_external_messages();
        runtime::RuntimeConfiguration configuration;
        configuration.rsp_microcode_selector = rsp::get_rsp_microcode_callback();
        configuration.rsp = rsp::native_rsp_callbacks();
        configuration.renderer.create_render_context = test_support::create_idle_renderer_context;
        guestos::install_service_callbacks(configuration);
        guestos::start_event_threads(runner_.rdram(), runtime::WindowHandle::none());
    }
    ~ProgramOnGuestThreads() {
        runner_.shutdown();
        guestos::join_event_threads();
        guestos::install_service_callbacks({});
        guestos::reset_external_messages();
    }

    std::uint8_t* rdram() { return runner_.rdram(); }

    // True when the task's SP message came back.
    bool run_task() {
        const std::uint32_t queue = runner_.create_queue(2);
        std::uint32_t message = 0;
        const std::uint32_t game =
            runner_.create_thread(10, 10, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                GuestCall(rdram, ctx).u32(kEventSp).u32(queue).u32(kSpMessage).call(guestos::osSetEventMesg);
                GuestCall(rdram, ctx).u32(kTask).call(guestos::osSpTaskStartGo);
                runtime::GuestStackFrame slot(ctx, 8);
                GuestCall(rdram, ctx).u32(queue).u32(slot.address()).s32(1).call(guestos::osRecvMesg);
                message = mem_u32(rdram, slot.address());
                runner_.finish_and_park(rdram);
            });
        return runner_.run({game}, std::chrono::seconds(20)) && message == kSpMessage;
    }

private:
    test_support::GuestThreadRunner runner_;
};

struct Region {
    const char* name;
    std::uint32_t address;
    std::uint32_t bytes;
};

std::vector<std::uint8_t> bytes_of(std::uint8_t* rdram, const Region& region) {
    std::vector<std::uint8_t> bytes(region.bytes);
    for (std::uint32_t i = 0; i < region.bytes; ++i) bytes[i] = mem_u8(rdram, region.address + i);
    return bytes;
}

// Where the two runs must agree: every output buffer, both persistent areas (result records
// and state block) and the delay line.
std::vector<Region> compared_regions(const Scenario& scenario) {
    return {{"output", kOutputs, 768 * static_cast<std::uint32_t>(scenario.frames.size())},
            {"persistent area", kPersistent, 664},
            {"other persistent area", kOtherPersistent, 664},
            {"delay line", kDelayLine, 2 * scenario.line_length}};
}

Frame frame_of(std::vector<Voice> voices, std::uint32_t persistent = kPersistent) {
    Frame frame;
    frame.voices = std::move(voices);
    frame.persistent = persistent;
    return frame;
}

Frame with_delay(Frame frame, std::uint16_t position) {
    frame.delay = true;
    frame.delay_position = position;
    return frame;
}

std::vector<Voice> voices(std::uint32_t count) {
    std::vector<Voice> list;
    const Voice cycle[] = {Voice::adpcm, Voice::pcm, Voice::adpcm_split};
    for (std::uint32_t i = 0; i < count; ++i) list.push_back(cycle[i % 3]);
    return list;
}

std::vector<Scenario> scenarios() {
    return {
        {"data_size 1: one frame of one 16-bit voice", {frame_of({Voice::pcm})}},
        {"a frame whose first record is the last, ADPCM", {frame_of({Voice::adpcm})}},
        {"ADPCM in two pieces", {frame_of({Voice::adpcm_split, Voice::adpcm_split})}},
        {"16 result records: one write after the walk", {frame_of(voices(16))}},
        {"17 result records: a batch of 16 during the walk, then one", {frame_of(voices(17))}},
        {"32 records", {frame_of(voices(32))}},
        {"three frames, the last two with another persistent area",
         {frame_of(voices(3)), frame_of(voices(1), kOtherPersistent), frame_of(voices(18), kOtherPersistent)}},
        {"a delay read inside the line", {with_delay(frame_of(voices(2)), 3)}, 960, 100},
        {"a circular read split at the line's end", {with_delay(frame_of(voices(2)), 0)}, 960, 100},
        {"a circular read ending exactly at the line's end", {with_delay(frame_of(voices(2)), 4)}, 960, 0},
        {"a write split at the end of a line of 1000 samples", {with_delay(frame_of(voices(1)), 5)}, 1000, 40},
        {"delay over three frames",
         {with_delay(frame_of(voices(2)), 1), with_delay(frame_of(voices(3)), 2), with_delay(frame_of(voices(2)), 3)},
         576,
         380},
        {"a line shorter than a block is not used", {with_delay(frame_of(voices(2)), 1)}, 100, 8},
        {"pieces that end before the block, and none",
         {frame_of({Voice::pcm_short, Voice::no_pieces, Voice::adpcm_short}), frame_of({Voice::no_pieces})}},
        {"pitches from 0.625 to 2.0, from start fractions",
         {frame_of({Voice::pcm_slow, Voice::pcm_fast, Voice::pcm_fastest, Voice::adpcm_fast})}},
        {"gains that ramp, over a delay", {with_delay(frame_of({Voice::pcm_ramped, Voice::adpcm_ramped}), 2)}},
        {"ADPCM from the second half of a unit", {frame_of({Voice::adpcm_offset, Voice::adpcm_offset})}},
        {"blocks past a loop's end or a restart",
         {frame_of({Voice::pcm_looped_in_main, Voice::pcm_into_loop_segment, Voice::adpcm_into_loop_segment,
                    Voice::adpcm_restarted})}},
        {"every kind of voice in one frame",
         {frame_of({Voice::adpcm, Voice::adpcm_offset, Voice::pcm_into_loop_segment, Voice::adpcm_restarted,
                    Voice::pcm_slow, Voice::pcm_ramped, Voice::adpcm_split, Voice::pcm_fastest, Voice::adpcm_fast,
                    Voice::adpcm_ramped, Voice::pcm_short, Voice::no_pieces, Voice::pcm_fast})}},
        {"a cleared state block takes the program's volumes",
         {frame_of(voices(2)), frame_of(voices(3))},
         960,
         100,
         true},
    };
}

TEST(SyntheticAudioProgram, EachScenarioLeavesWhatTheReferenceFlowLeaves) {
    for (const Scenario& scenario : scenarios()) {
        SCOPED_TRACE(scenario.name);
        test_support::GuestMachine reference;
        write_scenario(reference.rdram(), scenario);
        run_reference(reference.rdram());

        ProgramOnGuestThreads program;
        write_scenario(program.rdram(), scenario);
        ASSERT_TRUE(program.run_task());
        for (const Region& region : compared_regions(scenario)) {
            const std::vector<std::uint8_t> heard = bytes_of(program.rdram(), region);
            const std::vector<std::uint8_t> expected = bytes_of(reference.rdram(), region);
            const auto differs = std::mismatch(heard.begin(), heard.end(), expected.begin());
            EXPECT_TRUE(differs.first == heard.end())
                << region.name << " differs from byte " << (differs.first - heard.begin()) << " on";
        }
    }
}

// A lone ADPCM voice at full left gain: the left channel is the test's decoding of its frames
// through the gain and the volume, nothing else.
TEST(SyntheticAudioProgram, ALoneAdpcmVoiceSoundsAsTheTestsDecoderDecodesIt) {
    Scenario scenario{"lone voice", {frame_of({Voice::adpcm})}};
    ProgramOnGuestThreads program;
    write_scenario(program.rdram(), scenario);
    ASSERT_TRUE(program.run_task());

    // The entry's 108 bytes, and the four after them that its transfer of whole 8-byte units brings.
    std::vector<std::uint8_t> frames(test_support::kAdpcmFrames * test_support::kAdpcmFrameBytes + 4);
    std::vector<std::uint8_t> table(256);
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i] = mem_u8(program.rdram(), kAdpcm + static_cast<std::uint32_t>(i));
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = mem_u8(program.rdram(), kTables + static_cast<std::uint32_t>(i));
    // The entry names 12 halves: those bytes, then zeros.
    std::vector<std::int16_t> decoded = rsp_test::adpcm_decode_halves(frames, table, 0, 12);
    decoded.resize(192);
    auto vmulf = [](std::int64_t a, std::int64_t b) {
        return static_cast<std::int16_t>(std::clamp<std::int64_t>((a * b * 2 + 0x8000) >> 16, -32768, 32767));
    };
    std::size_t silent = 0;
    for (std::uint32_t k = 0; k < 192; ++k) {
        std::int16_t left = vmulf(vmulf(decoded[k], 0x7FFF), 0x7FFF);
        ASSERT_EQ(static_cast<std::int16_t>(mem_u16(program.rdram(), kOutputs + 4 * k)), left) << k;
        silent += left == 0 ? 1 : 0;
    }
    EXPECT_LT(silent, 20u) << "the voice is heard";
    EXPECT_EQ(mem_u32(program.rdram(), kPersistent + 256 + 8), 41u) << "the program counted the frame";
    EXPECT_EQ(mem_u32(program.rdram(), kPersistent + 4), kList) << "the result entry names its frame";
    EXPECT_EQ(mem_u16(program.rdram(), kPersistent), 0x260u) << "and its record buffer";
}

// The state block as the game allocates it, cleared: the program gives it the volumes of its own
// data once, and a lone 16-bit voice is heard through them at the gain of its record.
TEST(SyntheticAudioProgram, AClearedStateBlockIsHeardThroughTheVolumesOfTheProgramsData) {
    Scenario scenario{"cleared", {frame_of({Voice::pcm}), frame_of({Voice::pcm})}, 960, 100, true};
    ProgramOnGuestThreads program;
    write_scenario(program.rdram(), scenario);
    ASSERT_TRUE(program.run_task());
    auto vmulf = [](std::int64_t a, std::int64_t b) {
        return static_cast<std::int16_t>(std::clamp<std::int64_t>((a * b * 2 + 0x8000) >> 16, -32768, 32767));
    };
    // The first voice (index 0) reads from sample 5 on at left gain 0x7FFF, right 0x3000.
    for (std::uint32_t k = 0; k < 192; ++k) {
        const auto input = static_cast<std::int16_t>(mem_u16(program.rdram(), kPcm + 2 * (5 + k)));
        ASSERT_EQ(static_cast<std::int16_t>(mem_u16(program.rdram(), kOutputs + 4 * k)),
                  vmulf(vmulf(input, 0x7FFF), 0x7FFF))
            << k;
        ASSERT_EQ(static_cast<std::int16_t>(mem_u16(program.rdram(), kOutputs + 4 * k + 2)),
                  vmulf(vmulf(input, 0x3000), 0x7FFF))
            << k;
    }
    EXPECT_EQ(mem_u32(program.rdram(), kPersistent + 256), 0x7FFFu);
    EXPECT_EQ(mem_u32(program.rdram(), kPersistent + 260), 0x7FFFu);
    EXPECT_EQ(mem_u32(program.rdram(), kPersistent + 264), 2u) << "two frames counted from 0";
    EXPECT_EQ(mem_u32(program.rdram(), kPersistent + 268), 1u) << "the block is marked as the program's";
}

// One 16-bit voice on a straight line of samples (slope x j), the output worked out by hand: at
// a pitch p from a fraction f, sample k lies at f + k p between two samples of the line, so it is
// the line's value there (rounded down), then through the gain's integer part and the volume
// (VMULF: x times 0x7FFF is x up to 16384, and times 0x4000 it is (x + 1) >> 1).
struct HandWorkedVoice {
    const char* name;
    std::int32_t slope;
    std::uint16_t pitch;
    std::uint16_t fraction;
    std::array<std::int32_t, 2> gain_start;
    std::array<std::int32_t, 2> gain_step;
    std::int32_t (*left)(std::int32_t k);
    std::int32_t (*right)(std::int32_t k);
};

const HandWorkedVoice kHandWorkedVoices[] = {
    {"half pitch from half a sample: the midpoints and the samples of the line",
     100,
     0x0800,
     0x8000,
     {0x7FFF0000, 0},
     {0, 0},
     [](std::int32_t k) { return 50 * (k + 1); },
     [](std::int32_t) { return 0; }},
    {"pitch 2.0 skips every other sample",
     50,
     0x2000,
     0,
     {0x40000000, 0x40000000},
     {0, 0},
     [](std::int32_t k) { return 50 * k; },
     [](std::int32_t k) { return 50 * k; }},
    {"a quarter of a sample on at pitch 1.0",
     40,
     0x1000,
     0x4000,
     {0x40000000, 0},
     {0, 0},
     [](std::int32_t k) { return 20 * k + 5; },
     [](std::int32_t) { return 0; }},
    {"gains that ramp: up from 0 on the left, down on the right",
     0,
     0x1000,
     0,
     {0, 0x60000000},
     {0x00800000, -0x00800000},
     [](std::int32_t k) { return 64 * k; },
     [](std::int32_t k) { return 12288 - 64 * k; }},
};

TEST(SyntheticAudioProgram, AVoiceAtAPitchAndOnGainRampsSoundsAsWorkedByHand) {
    for (const HandWorkedVoice& row : kHandWorkedVoices) {
        SCOPED_TRACE(row.name);
        ProgramOnGuestThreads program;
        std::uint8_t* rdram = program.rdram();
        const std::uint32_t need = test_support::sound_block_need(row.pitch);
        for (std::uint32_t j = 0; j < need + 8; ++j) {
            // The ramps' row plays a constant 16384 (slope 0).
            const std::int32_t value = row.slope == 0 ? 16384 : row.slope * static_cast<std::int32_t>(j);
            write_u16(rdram, kPcm + 2 * j, static_cast<std::uint16_t>(value));
        }
        write_state(rdram, kPersistent, true);
        SoundVoiceEntry e = test_support::pcm_entry_in_ram(kPcm, 0, need);
        e.pitch = row.pitch;
        e.fraction = row.fraction;
        e.gain_start = {row.gain_start[0], row.gain_start[1], 0, 0};
        e.gain_step = {row.gain_step[0], row.gain_step[1], 0, 0};
        e.output = kOutputs;
        test_support::write_sound_block(rdram, kList, {0, 0, kPersistent, 0}, {e});
        test_support::write_sound_task(rdram, kTask, kList, 1);
        test_support::write_audio_program(rdram, test_support::synthetic_audio_program());
        ASSERT_TRUE(program.run_task());
        for (std::int32_t k = 0; k < 192; ++k) {
            const auto at = kOutputs + 4 * static_cast<std::uint32_t>(k);
            ASSERT_EQ(static_cast<std::int16_t>(mem_u16(rdram, at)), row.left(k)) << "left, frame " << k;
            ASSERT_EQ(static_cast<std::int16_t>(mem_u16(rdram, at + 2)), row.right(k)) << "right, frame " << k;
        }
    }
}

// A 16-bit voice on a straight line of samples (50 j) at pitch 1.0 whose block passes its main
// segment's end: frame k plays the line's sample index(k), or the loop segment's (7000 + 10 j)
// where it goes on into one.
struct SegmentRow {
    const char* name;
    std::uint16_t segment_end;
    std::uint16_t boundary;
    std::uint16_t restart;
    std::int32_t (*left)(std::int32_t k);
};

const SegmentRow kSegmentRows[] = {
    {"a loop inside the main segment: back to its start at its end, again and again", 100, 40, 0,
     [](std::int32_t k) { return 50 * (k < 100 ? k : 40 + (k - 100) % 60); }},
    {"the sample's end: its last 32 samples again", 150, 118, 0,
     [](std::int32_t k) { return 50 * (k < 150 ? k : 118 + (k - 150) % 32); }},
    {"a main segment restarted at the loop start, 30 samples before the position", 120, 0, 30,
     [](std::int32_t k) { return 50 * ((30 + k) % 120); }},
    {"on into the loop segment from its third sample", 80, test_support::kBoundaryInLoopSegment | 2, 0,
     [](std::int32_t k) { return k < 80 ? 50 * k : 7000 + 10 * (2 + k - 80); }},
    {"a boundary at the end itself: silence after it", 60, 60, 0, [](std::int32_t k) { return k < 60 ? 50 * k : 0; }},
};

TEST(SyntheticAudioProgram, ABlockPastItsMainSegmentsEndGoesOnAsItsBoundarySays) {
    constexpr std::uint32_t kLoopAt = kPcm + 0x4000;
    for (const SegmentRow& row : kSegmentRows) {
        SCOPED_TRACE(row.name);
        ProgramOnGuestThreads program;
        std::uint8_t* rdram = program.rdram();
        const std::uint32_t need = test_support::sound_block_need(0x1000);
        for (std::uint32_t j = 0; j < need + 8; ++j) {
            write_u16(rdram, kPcm + 2 * j, static_cast<std::uint16_t>(50 * j));
            write_u16(rdram, kLoopAt + 2 * j, static_cast<std::uint16_t>(7000 + 10 * j));
        }
        write_state(rdram, kPersistent, true);
        SoundVoiceEntry e = test_support::pcm_entry_in_ram(kPcm, 0, need);
        e.segment_end = row.segment_end;
        e.boundary = row.boundary;
        e.restart = row.restart;
        if ((row.boundary & test_support::kBoundaryInLoopSegment) != 0) e.loop = {kLoopAt, 0, 2 * 128, 0};
        e.gain_start = {0x7FFF0000, 0, 0, 0};
        e.output = kOutputs;
        test_support::write_sound_block(rdram, kList, {0, 0, kPersistent, 0}, {e});
        test_support::write_sound_task(rdram, kTask, kList, 1);
        test_support::write_audio_program(rdram, test_support::synthetic_audio_program());
        ASSERT_TRUE(program.run_task());
        for (std::int32_t k = 0; k < 192; ++k) {
            ASSERT_EQ(static_cast<std::int16_t>(mem_u16(rdram, kOutputs + 4 * static_cast<std::uint32_t>(k))),
                      row.left(k))
                << "frame " << k;
        }
    }
}

// The entry the game builds for a block of a compressed sample in RAM (header at `base`, units
// after it) from sample `position`, `count` samples: the units from the one holding the
// position, the halves from the one holding it.
SoundVoiceEntry compressed_entry(std::uint32_t base, std::uint32_t position, std::uint32_t count) {
    SoundVoiceEntry e;
    const std::uint32_t halves = (count + (position & 31) + 31) >> 5;
    e.main.first = base + test_support::kAdpcmHeaderBytes + test_support::kAdpcmUnitBytes * (position >> 6);
    e.main.first_bytes =
        static_cast<std::uint16_t>(test_support::kAdpcmUnitBytes * ((halves + ((position & 63) >> 5) + 1) >> 1));
    e.main_frames = static_cast<std::uint8_t>(halves);
    e.main_offset = static_cast<std::uint8_t>(position & 63);
    e.counts_or_header = base;
    return e;
}

// A sine coded by the tests' encoder comes out of it close to the sine, as the tests' own
// decoder decodes its units; played block after block at pitch 1.0 as the game names the
// blocks, each frame is that decoding through the gain and the volume.
TEST(SyntheticAudioProgram, ACodedSineSoundsAsItsCodingDecodesIt) {
    constexpr std::uint32_t kBlocks = 5;
    constexpr std::uint32_t kSamples = 192 * kBlocks + 64;
    constexpr std::uint32_t kBase = kAdpcm;
    constexpr double kAmplitude = 12000.0;
    std::vector<std::int16_t> sine(kSamples);
    for (std::uint32_t i = 0; i < kSamples; ++i)
        sine[i] = static_cast<std::int16_t>(std::lround(kAmplitude * std::sin(2.0 * 3.14159265358979 * i / 48.0)));
    const test_support::AdpcmCoding coding = test_support::encode_adpcm(sine);
    ASSERT_EQ(coding.units.size(), kSamples / 64 * test_support::kAdpcmUnitBytes);
    const std::vector<std::uint8_t>& header = test_support::adpcm_sample_header();
    EXPECT_EQ(rsp_test::adpcm_decode_halves(coding.units, header, 0, kSamples / 32), coding.decoded)
        << "the encoder's own decoding is the test decoder's";
    double squares = 0.0;
    for (std::uint32_t i = 0; i < kSamples; ++i) squares += std::pow(coding.decoded[i] - sine[i], 2.0);
    // Each half starts from silence, so its first frame takes a coarse scale: a few per cent.
    EXPECT_LT(std::sqrt(squares / kSamples), kAmplitude * 0.04) << "the coding is close to the sine";

    ProgramOnGuestThreads program;
    std::uint8_t* rdram = program.rdram();
    for (std::uint32_t i = 0; i < header.size(); ++i) write_u8(rdram, kBase + i, header[i]);
    for (std::uint32_t i = 0; i < coding.units.size(); ++i)
        write_u8(rdram, kBase + test_support::kAdpcmHeaderBytes + i, coding.units[i]);
    write_state(rdram, kPersistent, true);
    for (std::uint32_t b = 0; b < kBlocks; ++b) {
        SoundVoiceEntry e = compressed_entry(kBase, 192 * b + 13, test_support::sound_block_need(0x1000));
        e.gain_start = {0x7FFF0000, 0x40000000, 0, 0};
        e.output = kOutputs + 768 * b;
        test_support::write_sound_block(rdram, kList + test_support::kSoundBlockRecordBytes * b, {0, 0, kPersistent, 0},
                                        {e});
    }
    test_support::write_sound_task(rdram, kTask, kList, kBlocks);
    test_support::write_audio_program(rdram, test_support::synthetic_audio_program());
    ASSERT_TRUE(program.run_task());
    auto vmulf = [](std::int64_t a, std::int64_t b) {
        return static_cast<std::int16_t>(std::clamp<std::int64_t>((a * b * 2 + 0x8000) >> 16, -32768, 32767));
    };
    for (std::uint32_t k = 0; k < 192 * kBlocks; ++k) {
        const std::int16_t value = coding.decoded[13 + k];
        ASSERT_EQ(static_cast<std::int16_t>(mem_u16(rdram, kOutputs + 4 * k)), vmulf(vmulf(value, 0x7FFF), 0x7FFF))
            << "left, frame " << k;
        ASSERT_EQ(static_cast<std::int16_t>(mem_u16(rdram, kOutputs + 4 * k + 2)), vmulf(vmulf(value, 0x4000), 0x7FFF))
            << "right, frame " << k;
    }
}

// The synthetic game's own sounds mixed as a play run mixes them: the start press's chime and a
// note of the title's music, their bytes as the ROM holds them (copied to RAM, where the engine's
// caches would hold them), one voice each at gains like the engine's, over consecutive blocks
// read at pitch 1.0 from the samples' start as the engine names them, on the state block as the
// game leaves it (cleared). The program leaves what the reference flow leaves, and each frame is
// the saturating sum of the two voices' decodings through their gains, then the volume of the
// program's data.
TEST(SyntheticAudioProgram, TheSyntheticGamesSoundsMixAsTheReferenceFlowMixesThem) {
    namespace sounds = test_support::synthetic_sounds;
    constexpr std::uint32_t kBlocks = 6;
    constexpr std::uint32_t kChimeAt = kPcm;
    constexpr std::uint32_t kNoteAt = kPcm + 0x10000;
    constexpr std::int16_t kChimeGains[2] = {8802, 8617};
    constexpr std::int16_t kNoteGain = 6821;
    const std::vector<std::int16_t> chime = sounds::sample_values(sounds::kChime);
    const std::vector<std::int16_t> note = sounds::sample_values(sounds::kMusicNotes[0]);
    auto write_sample = [](std::uint8_t* rdram, std::uint32_t at, const sounds::SampleSpec& sample) {
        std::vector<std::uint8_t> bytes = test_support::adpcm_sample_header();
        const std::vector<std::uint8_t>& units = sounds::sample_coding(sample).units;
        bytes.insert(bytes.end(), units.begin(), units.end());
        for (std::size_t i = 0; i < bytes.size(); ++i) write_u8(rdram, at + static_cast<std::uint32_t>(i), bytes[i]);
    };
    auto write_mix = [&](std::uint8_t* rdram) {
        write_sample(rdram, kChimeAt, sounds::kChime);
        write_sample(rdram, kNoteAt, sounds::kMusicNotes[0]);
        write_state(rdram, kPersistent, true);
        for (std::uint32_t b = 0; b < kBlocks; ++b) {
            const std::uint32_t need = test_support::sound_block_need(0x1000);
            SoundVoiceEntry first = compressed_entry(kChimeAt, 192 * b, need);
            first.gain_start = {kChimeGains[0] << 16, kChimeGains[1] << 16, 0, 0};
            SoundVoiceEntry second = compressed_entry(kNoteAt, 192 * b, need);
            second.gain_start = {kNoteGain << 16, kNoteGain << 16, 0, 0};
            second.output = kOutputs + 768 * b;
            test_support::write_sound_block(rdram, kList + test_support::kSoundBlockRecordBytes * b,
                                            {0, 0, kPersistent, 0}, {first, second});
        }
        test_support::write_sound_task(rdram, kTask, kList, kBlocks);
        test_support::write_audio_program(rdram, test_support::synthetic_audio_program());
    };
    test_support::GuestMachine reference;
    write_mix(reference.rdram());
    run_reference(reference.rdram());
    ProgramOnGuestThreads program;
    write_mix(program.rdram());
    ASSERT_TRUE(program.run_task());
    const Region output{"output", kOutputs, 768 * kBlocks};
    EXPECT_EQ(bytes_of(program.rdram(), output), bytes_of(reference.rdram(), output));
    EXPECT_EQ(bytes_of(program.rdram(), {"state", kPersistent + 256, 408}),
              bytes_of(reference.rdram(), {"state", kPersistent + 256, 408}));

    auto vmulf = [](std::int64_t a, std::int64_t b) {
        return static_cast<std::int16_t>(std::clamp<std::int64_t>((a * b * 2 + 0x8000) >> 16, -32768, 32767));
    };
    auto sum = [](std::int16_t a, std::int16_t b) {
        return static_cast<std::int16_t>(std::clamp<std::int32_t>(a + b, -32768, 32767));
    };
    for (std::uint32_t k = 0; k < 192 * kBlocks; ++k) {
        for (std::uint32_t side = 0; side < 2; ++side) {
            const std::int16_t bus = sum(vmulf(chime[k], kChimeGains[side]), vmulf(note[k], kNoteGain));
            ASSERT_EQ(static_cast<std::int16_t>(mem_u16(program.rdram(), kOutputs + 4 * k + 2 * side)),
                      vmulf(bus, test_support::kSyntheticOutputVolume))
                << "frame " << k << (side == 0 ? " left" : " right");
        }
    }
}

}  // namespace
