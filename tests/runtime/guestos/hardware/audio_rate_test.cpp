/*
 * Checks that rate changes and sample buffers given to the guest audio functions arrive at the
 * host audio callbacks. The callbacks installed here are fakes that append their arguments to one
 * file-level record, which the fixture empties before a test starts. A test calls the guest side
 * and then compares that record, or the stored rate, with what it expected.
 */
#include "runtime/hardware/audio_rate.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/base/guest_memory.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

struct FakeAudio {
    std::vector<std::uint32_t> frequencies;
    std::vector<std::size_t> sample_counts;
    std::vector<const std::int16_t*> buffers;
};
FakeAudio g_audio;

runtime::AudioCallbacks fake_audio_callbacks() {
    return runtime::AudioCallbacks{
        .queue_samples =
            [](const std::int16_t* samples, std::size_t count) {
                g_audio.sample_counts.push_back(count);
                // Keeps the pointer, not the samples, so a test can prove the buffer was passed in
                // place and not copied.
                g_audio.buffers.push_back(samples);
            },
        .get_frames_remaining = [] { return std::size_t{0}; },
        .set_frequency = [](std::uint32_t frequency) { g_audio.frequencies.push_back(frequency); },
    };
}

class AudioRate : public ::testing::Test {
protected:
    AudioRate() {
        g_audio = FakeAudio{};
        guestos::reset_audio_rate();
        guestos::set_audio_callbacks(fake_audio_callbacks());
    }
    ~AudioRate() override { guestos::reset_audio_rate(); }
    test_support::GuestMachine machine_;
};

TEST_F(AudioRate, RateChangesReachTheAudioOutputAndComeBackUnchanged) {
    guestos::init_audio_rate();
    EXPECT_EQ(guestos::set_audio_frequency(22050), 22050u);
    EXPECT_EQ(guestos::set_audio_frequency(32000), 32000u);
    // The leading 48000 comes from init_audio_rate, which reports its starting rate before the two
    // changes.
    EXPECT_EQ(g_audio.frequencies, (std::vector<std::uint32_t>{48000, 22050, 32000}));
    EXPECT_EQ(guestos::current_audio_rate(), 32000u);
}

TEST_F(AudioRate, WithoutCallbacksTheRateIsStillRecorded) {
    guestos::set_audio_callbacks(runtime::AudioCallbacks{});
    EXPECT_EQ(guestos::set_audio_frequency(22050), 22050u);
    EXPECT_EQ(guestos::current_audio_rate(), 22050u);
}

TEST_F(AudioRate, BuffersAreHandedOverAsWholeSamples) {
    constexpr std::uint32_t kBuffer = 0x80300000;
    // The port receives the buffer where it lies in guest memory, in guest memory's order.
    auto host_buffer = [&](std::uint32_t buffer) {
        // Dropping the top three bits maps both views to one offset: 0x80300000 and 0xA0300000
        // both give 0x300000.
        return reinterpret_cast<const std::int16_t*>(machine_.rdram() + (buffer & 0x1FFFFFFFu));
    };
    struct Case {
        std::uint32_t buffer;
        std::uint32_t bytes;
        std::size_t samples;  // 0: nothing handed over
    };
    // Two bytes make a sample, so 0x2E0 bytes are 0x170 samples and the odd third byte of a 3-byte
    // buffer is dropped. The size 0xFFFFFFFE covers a wrapped end: in 32 bits 0x80300000 +
    // 0xFFFFFFFE is 0x802FFFFE, which looks like an address inside RAM.
    const Case cases[] = {
        {kBuffer, 0x2E0, 0x170},     {kBuffer, 3, 1}, {kBuffer, 1, 0}, {kBuffer, 0, 0},
        {0xA0300000, 4, 2},           // the uncached view of the same buffer
        {0x807FFFF0, 0x20, 0},        // runs past the end of RAM
        {0x00300000, 4, 0},           // not a guest address
        {0x80300000, 0xFFFFFFFE, 0},  // size beyond RAM
        {0x80300001, 4, 0},           // not on a whole sample
        {0xA0300003, 4, 0},           // nor in the uncached view
        {0x80300002, 4, 2},           // a halfword-aligned buffer is whole samples
    };
    for (const Case& c : cases) {
        g_audio.sample_counts.clear();
        g_audio.buffers.clear();
        // The result is 0 for refused buffers too, so the record alone shows whether anything was
        // handed over.
        EXPECT_EQ(guestos::queue_audio_samples(machine_.rdram(), c.buffer, c.bytes), 0);
        if (c.samples == 0) {
            EXPECT_TRUE(g_audio.sample_counts.empty()) << std::hex << c.buffer << " " << c.bytes;
        } else {
            EXPECT_EQ(g_audio.sample_counts, std::vector<std::size_t>{c.samples}) << std::hex << c.buffer;
            EXPECT_EQ(g_audio.buffers, std::vector<const std::int16_t*>{host_buffer(c.buffer)}) << std::hex << c.buffer;
        }
    }
}

}  // namespace
