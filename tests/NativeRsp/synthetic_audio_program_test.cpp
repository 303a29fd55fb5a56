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
#include "tests/support/guest_machine.h"
#include "tests/support/guest_thread_runner.h"
#include "tests/support/idle_renderer_context.h"
#include "tests/support/sound_command_list.h"
#include "tests/support/synthetic_audio_program.h"
#include "tests/support/synthetic_sounds.h"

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

// Besides whole blocks: pieces that end before the block does (16-bit samples and ADPCM), and
// a voice whose entry names no piece at all.
enum class Voice { pcm, adpcm, adpcm_split, pcm_short, adpcm_short, no_pieces };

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
    if (kind == Voice::pcm || kind == Voice::no_pieces) {
        e = test_support::pcm_entry_in_ram(kPcm, 37 * index + 5, 192);
        if (kind == Voice::no_pieces) e.main.first_bytes = 0;
    } else if (kind == Voice::pcm_short) {
        e = test_support::pcm_entry_in_ram(kPcm, 37 * index + 5, 101);
    } else {
        std::uint32_t table = kTables + 256 * (index % kTablesCount);
        std::uint32_t frames = kAdpcm + kAdpcmVoiceBytes * (index % kAdpcmVoices);
        e = test_support::adpcm_entry_in_ram(table, frames, kind == Voice::adpcm_split ? 72 : 0);
        if (kind == Voice::adpcm_short) e.main.first_bytes = 8 * test_support::kAdpcmFrameBytes;  // 72: whole transfers
    }
    e.gain_start = gains;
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
            EXPECT_EQ(bytes_of(program.rdram(), region), bytes_of(reference.rdram(), region)) << region.name;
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

    std::vector<std::uint8_t> frames(test_support::kAdpcmFrames * test_support::kAdpcmFrameBytes);
    std::vector<std::uint8_t> table(256);
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i] = mem_u8(program.rdram(), kAdpcm + static_cast<std::uint32_t>(i));
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = mem_u8(program.rdram(), kTables + static_cast<std::uint32_t>(i));
    std::vector<std::int16_t> decoded = rsp_test::adpcm_decode(frames, table);
    ASSERT_EQ(decoded.size(), 192u);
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

// The synthetic game's own sounds mixed as a play run mixes them: the start press's chime and a
// note of the title's music, one voice each at gains like the engine's, over consecutive blocks
// read at pitch 1.0 from the samples' start, on the state block as the game leaves it (cleared).
// The program leaves what the reference flow leaves, and each frame is the saturating sum of the
// two voices through their gains, then the volume of the program's data.
TEST(SyntheticAudioProgram, TheSyntheticGamesSoundsMixAsTheReferenceFlowMixesThem) {
    namespace sounds = test_support::synthetic_sounds;
    constexpr std::uint32_t kBlocks = 6;
    constexpr std::uint32_t kChimeAt = kPcm;
    constexpr std::uint32_t kNoteAt = kPcm + 0x10000;
    constexpr std::int16_t kChimeGains[2] = {8802, 8617};
    constexpr std::int16_t kNoteGain = 6821;
    const std::vector<std::int16_t> chime = sounds::sample_values(sounds::kChime);
    const std::vector<std::int16_t> note = sounds::sample_values(sounds::kMusicNotes[0]);
    auto write_mix = [&](std::uint8_t* rdram) {
        for (std::size_t i = 0; i < chime.size(); ++i)
            write_u16(rdram, kChimeAt + 2 * static_cast<std::uint32_t>(i), static_cast<std::uint16_t>(chime[i]));
        for (std::size_t i = 0; i < note.size(); ++i)
            write_u16(rdram, kNoteAt + 2 * static_cast<std::uint32_t>(i), static_cast<std::uint16_t>(note[i]));
        write_state(rdram, kPersistent, true);
        for (std::uint32_t b = 0; b < kBlocks; ++b) {
            SoundVoiceEntry first = test_support::pcm_entry_in_ram(kChimeAt, 192 * b, 192);
            first.gain_start = {kChimeGains[0] << 16, kChimeGains[1] << 16, 0, 0};
            SoundVoiceEntry second = test_support::pcm_entry_in_ram(kNoteAt, 192 * b, 192);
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
