// The stream player over the real audio frame routine: a recording of speech coded by the
// standard codec's reference library comes from the cartridge in chunks through the engine's
// copy requests, fills the PCM ring block by block as the reference decoder decodes it, plays
// on a stream voice at the recording's rate and ends; play, stop, handles, mix and position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/sound/stream_player.h"
#include "game/sound/stream_voices.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "tests/game/sound/sound_machine.h"
#include "tests/game/sound/speech_reference.h"
#include "tests/support/synthetic_game/sound_data_writer.h"

namespace sound_test {
namespace {

using game::SoundStream;
using runtime::mem_s16;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using Request = SoundGameLog::DmaRequest;

// The bank's data address; the game resolves it to this cartridge offset.
constexpr std::uint32_t kBankData = 0x00010000u;
// Content of a slot's voice field while the slot holds no voice. Zero could not serve, since
// voices are numbered from 0.
constexpr std::uint32_t kNoVoice = 0xFFFFFFFFu;

// A recording of speech frames in runs of at most 128.
std::vector<std::uint8_t> speech_recording(const std::vector<game::SpeechFrame>& frames) {
    test_support::StreamBitWriter writer;
    for (std::size_t first = 0; first < frames.size(); first += 128) {
        const std::size_t end = std::min(frames.size(), first + 128);
        test_support::put_speech_run(writer,
                                     std::vector<game::SpeechFrame>(frames.begin() + first, frames.begin() + end));
    }
    // The frame count is passed in 16 bits, so a recording here must stay below 65536 frames or
    // its count wraps.
    return test_support::recording_bytes(static_cast<std::uint16_t>(frames.size()), writer);
}

class StreamPlayer : public ::testing::Test {
protected:
    // The engine is brought up with 8 voices and two frames have passed, but the stream system is
    // still off. Each test calls start() itself, which leaves room to set globals that the start
    // reads.
    StreamPlayer() {
        machine_.start_engine(8);
        machine_.advance_frames(2);
    }

    void start(std::uint32_t flags = 0) { machine_.call().u32(flags).call(game::sound_stream_system_start); }

    // Recordings at the given cartridge offsets from the bank's data, with their entries'
    // rate flags; the bank itself in RAM.
    std::uint32_t open_bank(const std::vector<std::vector<std::uint8_t>>& recordings,
                            const std::vector<std::uint32_t>& rate_flags = {}) {
        std::vector<std::uint32_t> entries;
        std::uint32_t offset = 0;
        for (std::size_t i = 0; i < recordings.size(); ++i) {
            std::vector<std::uint8_t>& cartridge = machine_.cartridge();
            const std::uint32_t at = kBankData + offset;
            // The cartridge only grows, so data already placed past this recording stays. The
            // offsets restart at 0 in every call, and a second bank would overwrite the recordings
            // of the first.
            if (cartridge.size() < at + recordings[i].size()) cartridge.resize(at + recordings[i].size());
            std::copy(recordings[i].begin(), recordings[i].end(), cartridge.begin() + at);
            // An entry packs the offset into its low 24 bits and the rate flag into the top byte:
            // flag 1 at offset 0x1000 gives 0x01001000. Entries past the end of rate_flags get
            // flag 0, and offsets must stay below 0x1000000 to keep clear of the flag.
            entries.push_back(offset | (i < rate_flags.size() ? rate_flags[i] << 24 : 0));
            // Each recording starts on a 4096-byte boundary: 700 bytes move the next one by
            // 0x1000, 4097 bytes by 0x2000.
            offset += (static_cast<std::uint32_t>(recordings[i].size()) + 0xFFFu) & ~0xFFFu;
        }
        const std::vector<std::uint8_t> bank = test_support::stream_bank_bytes(entries);
        const std::uint32_t address = machine_.allocate(static_cast<std::uint32_t>(bank.size()));
        runtime::copy_to_guest(rdram(), address, bank.data(), bank.size());
        return machine_.call().u32(address).u32(kBankData).call(game::sound_stream_bank_open);
    }

    // A rate of 0 leaves the choice to the bank entry. The result is read as signed so that a
    // refusal compares as -1, and the mix defaults matter to the mix test, which finds the 5 of m4
    // unchanged.
    std::int32_t play(std::uint32_t index, std::uint32_t rate = 0, std::uint32_t m1 = 100, std::uint32_t m2 = 64,
                      std::uint32_t m3 = 20, std::uint32_t m4 = 5) {
        return static_cast<std::int32_t>(
            machine_.call().u32(index).u32(rate).u32(10).u32(m1).u32(m2).u32(m3).u32(m4).call(game::sound_stream_play));
    }
    std::uint32_t stop(std::int32_t handle) { return machine_.call().s32(handle).call(game::sound_stream_stop); }
    bool active(std::int32_t handle) { return machine_.call().s32(handle).call(game::sound_stream_is_active) != 0; }
    float position(std::int32_t handle, std::uint32_t length_out) {
        runtime::GuestCall call = machine_.call();
        call.s32(handle).u32(length_out).call(game::sound_stream_get_position);
        return call.result_f32();
    }

    static std::uint32_t record(std::uint32_t slot) {
        return game::g_sound_streams.address + SoundStream::kSize * slot;
    }
    // The tests see 0 in a free slot, 2 once the voice plays and 3 while a stop is under way.
    std::uint8_t slot_state(std::uint32_t slot) { return mem_u8(rdram(), record(slot) + SoundStream::kSlotState); }
    std::uint8_t fill_state(std::uint32_t slot) { return mem_u8(rdram(), record(slot) + SoundStream::kFillState); }
    std::uint32_t field(std::uint32_t slot, std::uint32_t offset) { return mem_u32(rdram(), record(slot) + offset); }
    std::uint32_t voice_of(std::uint32_t slot) { return field(slot, SoundStream::kVoice); }

    // Frame routine calls until the slot's voice has started; the calls made.
    int until_playing(std::uint32_t slot, int most = 40) {
        for (int calls = 1; calls <= most; ++calls) {
            machine_.advance_frames(1);
            if (slot_state(slot) == 2) return calls;
        }
        ADD_FAILURE() << "the stream never started playing";
        return most;
    }

    // The copy requests of the last frame that landed in the slot's compressed ring.
    std::vector<Request> chunk_requests(std::uint32_t slot) {
        std::vector<Request> chunks;
        // The log holds on to the lists of earlier frames, so the result grows over a test: the
        // chunk test waits until it has five entries.
        for (const auto& list : machine_.log().dma_lists) {
            for (const Request& request : list) {
                // Only the start address is tested against the ring's 4096 bytes, so a chunk for
                // the last quarter, at +3072, still counts and one for the other slot's ring does
                // not.
                if (request.destination >= record(slot) + SoundStream::kCoded &&
                    request.destination < record(slot) + SoundStream::kCoded + 4096) {
                    chunks.push_back(request);
                }
            }
        }
        return chunks;
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    SoundMachine machine_;
};

TEST_F(StreamPlayer, ARecordingFillsTheRingAsTheReferenceDecodesItPlaysAtItsRateAndEnds) {
    const CodedSpeech speech = coded_speech(200);
    start();
    ASSERT_EQ(mem_u32(rdram(), game::g_sound_frame_hook.address), game::routine::sound_stream_service);
    ASSERT_EQ(open_bank({speech_recording(speech.frames)}), 1u);
    const std::int32_t handle = play(0);
    ASSERT_EQ(handle, 0);
    // 8000 x 8 / 30 is 2133.3 samples, rounded up to 14 blocks of 160, which is 2240. The
    // allocation is two bytes per sample and 8 bytes more, 4488 in all.
    EXPECT_EQ(field(0, SoundStream::kBufferCapacity), 2240u) << "8000 Hz: a ring of 8/30 s in whole blocks";
    EXPECT_EQ(machine_.log().allocation_sizes.back(), 2u * 2240 + 8);
    const std::uint32_t ring = field(0, SoundStream::kBuffer);

    ReferenceCodec codec;
    std::uint32_t blocks_checked = 0;
    std::uint32_t silent_blocks = 0;
    int calls = 0;
    bool voice_started = false;
    std::uint32_t played_before = 0;
    while (slot_state(0) != 0 && calls < 1000) {
        machine_.advance_frames(1);
        ++calls;
        const std::uint32_t written = field(0, SoundStream::kWrittenSamples);
        const std::uint32_t consumed = field(0, SoundStream::kConsumedSamples);
        // Both counters run on without wrapping at the ring's length, so their difference is the
        // number of samples waiting. Above 2240 the decoder would have overwritten samples not yet
        // consumed.
        ASSERT_LE(written - consumed, 2240u) << "call " << calls;
        ASSERT_LE(field(0, SoundStream::kFetchedBytes) - field(0, SoundStream::kConsumedBytes), 4096u);
        // New blocks are read in the call that wrote them, since the ring holds just 14 and later
        // ones replace them. Block 13 sits at sample 2080 and block 14 is back at sample 0.
        for (; 160 * (blocks_checked + silent_blocks) < written;) {
            const std::uint32_t at = ring + 2 * ((160 * (blocks_checked + silent_blocks)) % 2240);
            PcmBlock got{};
            for (std::uint32_t i = 0; i < 160; ++i) got[i] = mem_s16(rdram(), at + 2 * i);
            if (blocks_checked < 200) {
                // One codec object decodes the blocks once each and in order, as a speech decoder
                // carries state from one block to the next; skipping or repeating one would spoil
                // the comparison from there on.
                ASSERT_EQ(got, codec.decode(speech.packed[blocks_checked])) << "block " << blocks_checked;
                ++blocks_checked;
            } else {
                ASSERT_EQ(got, PcmBlock{}) << "after the last block the ring is filled with silence";
                ++silent_blocks;
            }
        }
        if (!voice_started && slot_state(0) == 2) {
            voice_started = true;
            EXPECT_EQ(calls, 7) << "a chunk, then six calls of two blocks fill all but two blocks of the ring";
            EXPECT_EQ(written, 12u * 160);
            EXPECT_EQ(fill_state(0), 3u);
            const std::uint32_t voice = voice_of(0);
            ASSERT_LT(voice, 8u);
            EXPECT_EQ(mem_u16(rdram(), machine_.voice(voice) + game::SoundVoice::kPitch), 1486u)
                << "4096 x 8000 / 22050";
            // 200 - 12 = 188 blocks remain when the voice starts, which makes a length of 3.76
            // seconds.
            EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), record(0) + SoundStream::kLength), 160.0f * 188 / 8000.0f)
                << "the blocks not yet decoded";
        }
        const std::uint32_t played = field(0, SoundStream::kPlayed);
        EXPECT_GE(played, played_before);
        played_before = played;
    }
    EXPECT_EQ(blocks_checked, 200u);
    EXPECT_GT(silent_blocks, 0u);
    EXPECT_EQ(slot_state(0), 0u);
    EXPECT_FALSE(active(handle));
    EXPECT_EQ(voice_of(0), kNoVoice);
    EXPECT_NE(std::find(machine_.log().freed.begin(), machine_.log().freed.end(), ring), machine_.log().freed.end());
    // The drain: after the last block the voice plays the ring's length once more.
    EXPECT_GE(field(0, SoundStream::kConsumedSamples), 200u * 160);
    // The bound is 32120: the voice may trail the 32000 recorded samples by 12 blocks and 200
    // samples when the drain of 2240 begins, 32000 - 2120 + 2240.
    EXPECT_GT(played_before, 200u * 160 + 2240 - 160 * 12 - 200);
}

TEST_F(StreamPlayer, ChunksArriveInTurnAcrossTheCompressedRing) {
    // A header that asks for 1200 words: five chunks, the last of (1200 - 4 x 256) x 4 bytes.
    const CodedSpeech speech = coded_speech(140);
    std::vector<std::uint8_t> recording = speech_recording(speech.frames);
    // 140 frames take 12 header bytes and 2 x 8 + 140 x 260 bits, 4564 bytes, so the resize only
    // appends zero bytes and cuts no speech.
    recording.resize(1200 * 4);
    // Bytes 8 to 11 hold the word count, high byte first: 4 and 176 stand for 4 x 256 + 176 =
    // 1200.
    recording[8] = 0;
    recording[9] = 0;
    recording[10] = 1200 >> 8;
    recording[11] = 1200 & 0xFF;
    start();
    ASSERT_EQ(open_bank({recording}), 1u);
    ASSERT_EQ(play(0), 0);
    const std::uint32_t rom = 0xB0000000u | kBankData;
    const std::uint32_t coded = record(0) + SoundStream::kCoded;
    machine_.advance_frames(1);
    EXPECT_EQ(chunk_requests(0), (std::vector<Request>{{1024, rom, coded}}));
    EXPECT_EQ(mem_u8(rdram(), record(0) + SoundStream::kDmaPending), 1u);
    machine_.advance_frames(1);
    // Bit 96 is the end of the 12-byte header. The 8 bits are the run's own header, read once per
    // run, and each block takes 260 bits, so the position has moved by 528.
    EXPECT_EQ(field(0, SoundStream::kBitPosition) - 96, 8u + 2 * 260) << "two blocks decoded from bit 96";
    EXPECT_EQ(mem_u16(rdram(), record(0) + SoundStream::kBlocksLeft), 138u);
    EXPECT_EQ(field(0, SoundStream::kWordsLeft), 1200u - 256);
    // A chunk is fetched only when the ring has room, so the number of calls is not fixed; the
    // loop waits for the fifth request, 200 calls at most.
    for (int i = 0; i < 200 && chunk_requests(0).size() < 5; ++i) machine_.advance_frames(1);
    // Four chunks of 1024 bytes fill the ring, so the fifth lands at its start again, over data
    // already decoded. It carries the 176 words left, 704 bytes.
    EXPECT_EQ(chunk_requests(0), (std::vector<Request>{{1024, rom, coded},
                                                       {1024, rom + 1024, coded + 1024},
                                                       {1024, rom + 2048, coded + 2048},
                                                       {1024, rom + 3072, coded + 3072},
                                                       {704, rom + 4096, coded}}));
    machine_.advance_frames(5);
    EXPECT_EQ(field(0, SoundStream::kWordsLeft), 0u);
    EXPECT_EQ(chunk_requests(0).size(), 5u) << "nothing is fetched past the recording's words";
}

TEST_F(StreamPlayer, TheRateComesFromTheEntryUnlessGiven) {
    start();
    const std::vector<std::uint8_t> recording = speech_recording(coded_speech(2).frames);
    ASSERT_EQ(open_bank({recording, recording}, {0, 1}), 1u);
    ASSERT_EQ(play(1), 0);
    EXPECT_EQ(field(0, SoundStream::kRate), 16000u);
    // 16000 x 8 / 30 is 4266.7 samples, rounded up to 27 blocks, 4320; two bytes each and 8 more
    // make 8648.
    EXPECT_EQ(field(0, SoundStream::kBufferCapacity), 4320u);
    EXPECT_EQ(machine_.log().allocation_sizes.back(), 8648u);
    // Entry 0 has flag 0, yet the rate passed in wins over the 8000 Hz it stands for.
    ASSERT_EQ(play(0, 11025), 1);
    EXPECT_EQ(field(1, SoundStream::kRate), 11025u);
    EXPECT_EQ(field(1, SoundStream::kBufferCapacity), 3040u) << "2940 samples made 19 whole blocks";
}

TEST_F(StreamPlayer, PlaysFailWithoutABankPastItsCountOrWithBothSlotsTaken) {
    start();
    EXPECT_EQ(play(0), -1) << "no bank yet";
    const std::vector<std::uint8_t> recording = speech_recording(coded_speech(2).frames);
    ASSERT_EQ(open_bank({recording}), 1u);
    EXPECT_EQ(play(1), -1) << "index equal to the count";
    EXPECT_EQ(play(0), 0);
    EXPECT_EQ(play(0), 1);
    const std::uint32_t state0 = slot_state(0);
    const std::uint32_t buffer0 = field(0, SoundStream::kBuffer);
    EXPECT_EQ(play(0), -1);
    EXPECT_EQ(slot_state(0), state0);
    EXPECT_EQ(field(0, SoundStream::kBuffer), buffer0);
}

// No frame is run here, so the streams stay in their starting state and a stop frees the slot
// within the call. That makes it possible to steer the handle counter by hand between plays.
TEST_F(StreamPlayer, HandlesCountUpSkipMinusOneAndTheOtherSlotsHandle) {
    start();
    const std::vector<std::uint8_t> recording = speech_recording(coded_speech(2).frames);
    ASSERT_EQ(open_bank({recording}), 1u);
    EXPECT_EQ(play(0), 0);
    EXPECT_EQ(play(0), 1);
    EXPECT_EQ(stop(0), 1u);
    EXPECT_EQ(slot_state(0), 0u) << "a starting stream stops at once";
    EXPECT_FALSE(active(0));
    EXPECT_EQ(stop(0), 0u);
    runtime::write_u32(rdram(), game::g_sound_stream_handle_next.address, 1);
    EXPECT_EQ(play(0), 2) << "1 is still held by slot 1";
    EXPECT_EQ(stop(2), 1u);
    // 0xFFFFFFFE is -2 and is given out; the value after it, -1, is what a failed play returns, so
    // the counter goes on to 0.
    runtime::write_u32(rdram(), game::g_sound_stream_handle_next.address, 0xFFFFFFFEu);
    EXPECT_EQ(play(0), -2);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_stream_handle_next.address), 0u) << "-1 is never handed out";
    EXPECT_TRUE(active(-2));
    EXPECT_TRUE(active(1));
    EXPECT_FALSE(active(-1));
}

TEST_F(StreamPlayer, AStopKeepsTheVoiceForTwoCallsAndFreesTheSlotOnTheFifth) {
    start();
    ASSERT_EQ(open_bank({speech_recording(coded_speech(60).frames)}), 1u);
    const std::int32_t handle = play(0);
    until_playing(0);
    const std::uint32_t voice = voice_of(0);
    const std::uint32_t stream_voice = game::g_sound_stream_voices.address + game::SoundStreamVoice::kSize * voice;
    ASSERT_EQ(mem_u8(rdram(), stream_voice + game::SoundStreamVoice::kActive), 1u);
    EXPECT_EQ(stop(handle), 1u);
    EXPECT_EQ(slot_state(0), 3u);
    EXPECT_EQ(fill_state(0), 4u);
    // Entry n is the state after call n + 1: the voice is given up in the third call, and the
    // handle stays active until the fifth frees the slot.
    const bool voice_kept[] = {true, true, false, false, false};
    const bool slot_kept[] = {true, true, true, true, false};
    for (int call = 0; call < 5; ++call) {
        machine_.advance_frames(1);
        EXPECT_EQ(voice_of(0) != kNoVoice, voice_kept[call]) << "call " << call + 1;
        EXPECT_EQ(active(handle), slot_kept[call]) << "call " << call + 1;
    }
    EXPECT_EQ(mem_u8(rdram(), stream_voice + game::SoundStreamVoice::kActive), 0u);
}

TEST_F(StreamPlayer, ThePositionCountsPlayedSamplesOnceTheVoiceStarted) {
    start();
    ASSERT_EQ(open_bank({speech_recording(coded_speech(60).frames)}), 1u);
    const std::int32_t handle = play(0);
    const std::uint32_t length_out = machine_.allocate(4);
    // 9 is a marker that no call here would write, so a length of 0 afterwards proves the store
    // took place.
    runtime::write_f32(rdram(), length_out, 9.0f);
    EXPECT_EQ(position(handle, length_out), 0.0f);
    EXPECT_EQ(runtime::mem_f32(rdram(), length_out), 0.0f) << "the length is written while starting too";
    until_playing(0);
    machine_.advance_frames(10);
    const std::uint32_t played = field(0, SoundStream::kPlayed);
    EXPECT_GT(played, 0u);
    EXPECT_FLOAT_EQ(position(handle, length_out), static_cast<float>(played) / 8000.0f);
    // 60 blocks less the 12 decoded before the start leave 48, or 0.96 seconds; ten more calls
    // have not changed the length.
    EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), length_out), 160.0f * 48 / 8000.0f);
    runtime::write_f32(rdram(), length_out, 9.0f);
    EXPECT_EQ(position(-1, length_out), 0.0f);
    EXPECT_EQ(position(77, length_out), 0.0f);
    EXPECT_EQ(runtime::mem_f32(rdram(), length_out), 9.0f) << "untouched without a stream";
}

TEST_F(StreamPlayer, AMixChangeReachesThePlayingVoiceAndIsKeptForAStartingOne) {
    start();
    ASSERT_EQ(open_bank({speech_recording(coded_speech(60).frames)}), 1u);
    const std::int32_t handle = play(0);
    // No voice is running yet, so the new values go to the record. 40 is passed as the fourth, but
    // the record keeps the 5 that play() stored.
    EXPECT_EQ(machine_.call().s32(handle).u32(90).u32(10).u32(30).u32(40).call(game::sound_stream_set_mix), 1u);
    EXPECT_EQ(mem_u8(rdram(), record(0) + SoundStream::kMix1), 90u);
    EXPECT_EQ(mem_u8(rdram(), record(0) + SoundStream::kMix2), 10u);
    EXPECT_EQ(mem_u8(rdram(), record(0) + SoundStream::kMix3), 30u);
    EXPECT_EQ(mem_u8(rdram(), record(0) + SoundStream::kMix4), 5u) << "the fourth byte is not stored";
    until_playing(0);
    const std::uint32_t voice = machine_.voice(voice_of(0));
    const std::uint16_t gain_before = mem_u16(rdram(), voice + game::SoundVoice::kGains);
    EXPECT_EQ(machine_.call().s32(handle).u32(20).u32(64).u32(0).u32(0).call(game::sound_stream_set_mix), 1u);
    EXPECT_NE(mem_u16(rdram(), voice + game::SoundVoice::kGains), gain_before);
    EXPECT_EQ(machine_.call().s32(5).u32(20).u32(64).u32(0).u32(0).call(game::sound_stream_set_mix), 0u);
}

TEST_F(StreamPlayer, ARecordingShorterThanThePrefillPlaysOneRingLengthAndEnds) {
    // During the prefill blocks are decoded whatever the blocks left say: past the end of a
    // short recording the rest of its first chunk is decoded until the ring is prefilled.
    // The drain armed at its last block then ends the stream once the voice has played the
    // ring's length.
    start();
    ASSERT_EQ(open_bank({speech_recording(coded_speech(5).frames)}), 1u);
    const std::int32_t handle = play(0);
    EXPECT_EQ(until_playing(0), 7);
    // The drain counts down by what the voice plays, so the two add up to the ring's length.
    EXPECT_EQ(field(0, SoundStream::kDrain) + field(0, SoundStream::kPlayed), 2240u);
    int calls = 0;
    while (active(handle) && calls < 200) {
        machine_.advance_frames(1);
        ++calls;
    }
    EXPECT_FALSE(active(handle));
    EXPECT_GE(field(0, SoundStream::kPlayed), 2240u);
    // The voice runs on while the stop is carried out; at up to 75 samples a call the limit is
    // 2240 + 375 = 2615.
    EXPECT_LT(field(0, SoundStream::kPlayed), 2240u + 5 * 75) << "one ring and the five calls of the stop";
}

TEST_F(StreamPlayer, AVoiceThatCannotStartEndsTheStreamAtOnce) {
    start();
    ASSERT_EQ(open_bank({speech_recording(coded_speech(60).frames)}), 1u);
    // The allocator hands out no voice while the engine counts as busy.
    runtime::write_u8(rdram(), game::g_sound_engine_busy.address, 1);
    const std::int32_t handle = play(0);
    const std::uint32_t buffer = field(0, SoundStream::kBuffer);
    // The voice is asked for only after the seven calls of the prefill, so ten calls are enough to
    // reach the refusal.
    machine_.advance_frames(10);
    EXPECT_EQ(slot_state(0), 0u);
    EXPECT_EQ(fill_state(0), 4u);
    EXPECT_FALSE(active(handle));
    EXPECT_NE(std::find(machine_.log().freed.begin(), machine_.log().freed.end(), buffer), machine_.log().freed.end());
}

TEST_F(StreamPlayer, PreallocatedBuffersServeEveryPlayAndAreFreedAtTheStop) {
    // Rates can differ from play to play, so the preallocated rings have the 8648 bytes of the
    // 16000 Hz case.
    start(1);
    const std::uint32_t first = mem_u32(rdram(), game::g_sound_stream_buffers.address);
    const std::uint32_t second = mem_u32(rdram(), game::g_sound_stream_buffers.address + 4);
    const std::vector<std::uint32_t>& sizes = machine_.log().allocation_sizes;
    ASSERT_GE(sizes.size(), 2u);
    EXPECT_EQ(sizes[sizes.size() - 2], 8648u);
    EXPECT_EQ(sizes.back(), 8648u);
    ASSERT_EQ(open_bank({speech_recording(coded_speech(2).frames)}), 1u);
    const std::size_t allocations = sizes.size();
    EXPECT_EQ(play(0), 0);
    EXPECT_EQ(play(0), 1);
    EXPECT_EQ(sizes.size(), allocations);
    EXPECT_EQ(field(0, SoundStream::kBuffer), first);
    EXPECT_EQ(field(1, SoundStream::kBuffer), second);
    stop(0);
    stop(1);
    // A stop gives back the slot but keeps its preallocated ring; both are freed, first to second,
    // by the system stop.
    EXPECT_TRUE(machine_.log().freed.empty());
    machine_.call().call(game::sound_stream_system_stop);
    EXPECT_EQ(machine_.log().freed, (std::vector<std::uint32_t>{first, second}));
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_frame_hook.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_copy_hook.address), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_stream_started.address), 0u);
    EXPECT_EQ(play(0), -1);
}

TEST_F(StreamPlayer, ALongOutputRingDoublesTheBlocksPerCall) {
    // The flag has to be set before start(), which works out each slot's budget of blocks per
    // call: 4 here where the other tests show 2.
    runtime::write_u8(rdram(), game::g_sound_long_ring.address, 1);
    start();
    EXPECT_EQ(mem_u8(rdram(), record(0) + SoundStream::kBudget), 4u);
    EXPECT_EQ(mem_u8(rdram(), record(1) + SoundStream::kBudget), 4u);
    ASSERT_EQ(open_bank({speech_recording(coded_speech(60).frames)}), 1u);
    play(0);
    // The first call requests the chunk and the second decodes one budget, 640 samples.
    machine_.advance_frames(2);
    EXPECT_EQ(field(0, SoundStream::kWrittenSamples), 4u * 160);
}

}  // namespace
}  // namespace sound_test
