// Stream voices. A stream claims an engine voice of class 1 (never stolen), sets it up as a
// looping sample over its ring at the pitch of its rate, and starts it. Once per audio frame
// the refill hands the part of each ring played since the last frame to the stream's refill
// routine (two parts when the voice wrapped), and the flush copies each ring's first four
// samples behind its end so the microcode can read past the loop point.
#include "game/sound/stream_voices.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/audio_frame.h"
#include "game/sound/engine_instances.h"
#include "game/sound/sample_fetch.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_lock.h"
#include "game/sound/sound_records.h"
#include "game/sound/synth_voices.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using R = SoundStreamVoice;
using I = SoundEngineInstance;

constexpr std::int32_t kNoVoice = -1;
// Bit 22, ORed into the descriptor's first word beside the rate. The two stay apart as long as the
// rate is below 0x400000: 22050 (0x5622) becomes 0x405622.
constexpr std::uint32_t kRateMark = 0x400000u;
constexpr std::uint8_t kStreamClass = 1;

// Makes no range check, so the voice must already be below kSoundMaxVoices. The loops bound it,
// claim_voice rejects anything outside, and the stop routine tests it first.
std::uint32_t record_of(std::uint32_t voice) { return g_sound_stream_voices.address + R::kSize * voice; }

// Returns the claimed voice, or kNoVoice when the allocator's answer is negative or out of range;
// nothing has been written in that case. Takes no lock itself: start_stream_voice calls it with
// the sound lock held.
std::int32_t claim_voice(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint8_t priority) {
    const auto voice = static_cast<std::int32_t>(
        GuestCall(rdram, ctx).u32(priority).u32(255).u32(0xFFFF).u32(kStreamClass).call(routine::sound_voice_allocate));
    if (voice < 0 || static_cast<std::uint32_t>(voice) >= kSoundMaxVoices) return kNoVoice;
    const std::uint32_t instance = engine_instance(static_cast<std::uint32_t>(voice));
    write_u8(rdram, instance + I::kBusy, 1);
    write_u8(rdram, instance + I::kVoiceClass, kStreamClass);
    // Runs while the instance still holds its previous handle, which the next write replaces.
    GuestCall(rdram, ctx).u32(instance).call(routine::sound_instance_unlink_handle);
    // The upper 24 bits are set and the voice number stays in the low byte, so voice 3 gets
    // 0xFFFFFF03. release_voice puts back the plain number.
    write_u32(rdram, instance + I::kHandle, static_cast<std::uint32_t>(voice) | 0xFFFFFF00u);
    // Silences whatever the voice was still playing before the stream takes it over.
    if (voice_is_active(rdram, static_cast<std::uint32_t>(voice)))
        stop_voice_now(rdram, static_cast<std::uint32_t>(voice));
    write_u32(rdram, instance + I::kScript, 0);
    GuestCall(rdram, ctx).u32(instance).u32(priority).call(routine::sound_priority_insert);
    return voice;
}

// Undoes claim_voice. A number out of range, kNoVoice included, is ignored. The plain handle is
// written before the voice is freed, and the busy flag is cleared last. The stream record is left
// alone, so sound_stream_voice_stop clears kActive itself.
void release_voice(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t voice) {
    if (voice < 0 || static_cast<std::uint32_t>(voice) >= kSoundMaxVoices) return;
    const auto v = static_cast<std::uint32_t>(voice);
    if (voice_is_active(rdram, v)) stop_voice_now(rdram, v);
    const std::uint32_t instance = engine_instance(v);
    write_u32(rdram, instance + I::kHandle, v);
    GuestCall(rdram, ctx).u32(instance).call(routine::sound_voice_free);
    write_u8(rdram, instance + I::kBusy, 0);
}

// Only the low byte of each value counts, moved to bits 16 to 23: 127 becomes 0x7F0000, and so
// does 0x17F.
void set_mix(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t voice, std::uint32_t volume, std::uint32_t pan,
             std::uint32_t balance, std::uint32_t aux) {
    set_voice_gains(rdram, ctx, voice, (volume & 0xFFu) << 16, (pan & 0xFFu) << 16, (balance & 0xFFu) << 16,
                    (aux & 0xFFu) << 16);
}

// length counts 16-bit samples, not bytes. mix holds volume, pan, balance and aux in the order
// set_mix takes them, and user is passed back unchanged as the refill routine's last argument.
struct StartArguments {
    std::uint8_t priority;
    std::uint32_t ring;
    std::uint32_t length;
    std::uint32_t rate;
    std::uint32_t mix[4];
    std::uint32_t refill;
    std::uint32_t user;
};

// Returns the voice, or kNoVoice when the engine is not started or no voice could be claimed. Each
// path that takes the sound lock gives it back before returning.
std::int32_t start_stream_voice(std::uint8_t* rdram, GuestCpuContext* ctx, const StartArguments& a) {
    if (!sound_engine_started(rdram)) return kNoVoice;
    take_sound_lock(rdram, ctx);
    const std::int32_t voice = claim_voice(rdram, ctx, a.priority);
    if (voice == kNoVoice) {
        give_sound_lock(rdram, ctx);
        return kNoVoice;
    }
    const auto v = static_cast<std::uint32_t>(voice);
    const std::uint32_t record = record_of(v);
    write_u8(rdram, record + R::kActive, 1);
    // Matches the descriptor's start of 0, so the first refill counts from the head of the ring.
    write_u32(rdram, record + R::kPosition, 0);
    write_u32(rdram, record + R::kLength, a.length);
    write_u32(rdram, record + R::kRing, a.ring);
    write_u32(rdram, record + R::kRefill, a.refill);
    write_u32(rdram, record + R::kUser, a.user);
    {
        // The descriptor sits in a guest stack frame that lasts only for this block, so
        // start_voice has to be called inside it.
        runtime::GuestStackFrame desc(ctx, SoundSampleDesc::kSize);
        const std::uint32_t d = desc.address();
        write_u32(rdram, d + SoundSampleDesc::kWord0, a.rate | kRateMark);
        write_u32(rdram, d + SoundSampleDesc::kData, a.ring);
        write_u32(rdram, d + SoundSampleDesc::kStart, 0);
        write_u32(rdram, d + SoundSampleDesc::kEnd, a.length);
        // The loop covers the whole ring, from sample 0 for its full length, so the voice keeps
        // circling until it is stopped.
        write_u32(rdram, d + SoundSampleDesc::kLoopStart, 0);
        write_u32(rdram, d + SoundSampleDesc::kLoopLength, a.length);
        write_u8(rdram, d + SoundSampleDesc::kFormat, 0);
        start_voice(rdram, v, d, true);
    }
    // 4096 stands for one ring sample per output sample. A rate of 16000 on a 32000 engine gives
    // 2048, and 22050 gives 2822 after truncation. The value fits its 16 bits while the rate is
    // below sixteen times the engine's.
    const float pitch =
        4096.0f * static_cast<float>(a.rate) / static_cast<float>(mem_u32(rdram, g_sound_engine_rate.address));
    set_voice_pitch(rdram, v, static_cast<std::uint16_t>(truncate_to_unsigned(pitch)));
    set_mix(rdram, ctx, v, a.mix[0], a.mix[1], a.mix[2], a.mix[3]);
    // Keyed on last, once pitch and gains are set, so the first samples already sound with them.
    key_on_voice(rdram, v);
    give_sound_lock(rdram, ctx);
    return voice;
}

}  // namespace

void refill_stream_voices(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t v = 0; v < mem_u8(rdram, g_sound_voice_count.address) && v < kSoundMaxVoices; ++v) {
        const std::uint32_t record = record_of(v);
        if (mem_u8(rdram, record + R::kActive) == 0) continue;
        const std::uint32_t played = voice_position(rdram, v);
        const std::uint32_t handed = mem_u32(rdram, record + R::kPosition);
        // Equal positions mean nothing was played. A full lap between two calls would look the
        // same, so the ring must last longer than the gap between refills.
        if (played != handed) {
            const std::uint32_t ring = mem_u32(rdram, record + R::kRing);
            GuestCall call(rdram, ctx);
            call.u32(ring + 2u * handed);
            // Positions are sample indexes, hence the doubling for the address. From 100 to 260,
            // the routine gets 160 samples at ring+200 and an empty second part. With length 1000,
            // going from 900 to 100 gives 100 samples at ring+1800, then 100 at the ring's start.
            // Landing exactly on 0 leaves the second count 0.
            if (played > handed) {
                call.u32(played - handed).u32(0).u32(0);
            } else {
                call.u32(mem_u32(rdram, record + R::kLength) - handed).u32(ring).u32(played);
            }
            call.u32(mem_u32(rdram, record + R::kUser)).call(mem_u32(rdram, record + R::kRefill));
        }
        write_u32(rdram, record + R::kPosition, played);
    }
}

// Belongs after the refill, which may have put new samples at the head of the ring; copies made
// earlier would be stale. The ring needs the 8 spare bytes that sound_stream_buffer_bytes adds.
void flush_stream_voices(std::uint8_t* rdram) {
    for (std::uint32_t v = 0; v < mem_u8(rdram, g_sound_voice_count.address) && v < kSoundMaxVoices; ++v) {
        const std::uint32_t record = record_of(v);
        if (mem_u8(rdram, record + R::kActive) != 1) continue;
        pad_sample_loop(rdram, mem_u32(rdram, record + R::kRing), mem_u32(rdram, record + R::kLength));
    }
}

void sound_stream_voice_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Filled in member order from ten guest arguments, the first four in registers and the rest on
    // the stack. The priority keeps only its low byte.
    const StartArguments arguments{
        static_cast<std::uint8_t>(arg_u32(rdram, ctx, 0)),
        arg_u32(rdram, ctx, 1),
        arg_u32(rdram, ctx, 2),
        arg_u32(rdram, ctx, 3),
        {arg_u32(rdram, ctx, 4), arg_u32(rdram, ctx, 5), arg_u32(rdram, ctx, 6), arg_u32(rdram, ctx, 7)},
        arg_u32(rdram, ctx, 8),
        arg_u32(rdram, ctx, 9)};
    runtime::return_s32(ctx, start_stream_voice(rdram, ctx, arguments));
}

void sound_stream_voice_set_mix(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // All arguments are read before the lock is taken, because that call gets the same context and
    // may change the argument registers.
    const auto voice = static_cast<std::int32_t>(arg_u32(rdram, ctx, 0));
    const std::uint32_t mix[4] = {arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2), arg_u32(rdram, ctx, 3),
                                  arg_u32(rdram, ctx, 4)};
    // A voice of -1 is ignored, so the result of a failed start can be passed straight in.
    if (!sound_engine_started(rdram) || voice == kNoVoice) return;
    take_sound_lock(rdram, ctx);
    set_mix(rdram, ctx, static_cast<std::uint32_t>(voice), mix[0], mix[1], mix[2], mix[3]);
    give_sound_lock(rdram, ctx);
}

void sound_stream_voice_stop(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto voice = static_cast<std::int32_t>(arg_u32(rdram, ctx, 0));
    if (!sound_engine_started(rdram) || voice < 0 || static_cast<std::uint32_t>(voice) >= kSoundMaxVoices) return;
    take_sound_lock(rdram, ctx);
    const std::uint32_t record = record_of(static_cast<std::uint32_t>(voice));
    // Only a voice marked as a stream is released. A second stop finds the flag at 0 and does
    // nothing, even if the voice has since gone to another sound.
    if (mem_u8(rdram, record + R::kActive) != 0) {
        write_u8(rdram, record + R::kActive, 0);
        release_voice(rdram, ctx, voice);
    }
    give_sound_lock(rdram, ctx);
}

// Two bytes per sample plus 8 for the four samples copied behind the end: a ring of 1024 samples
// needs 2056 bytes.
void sound_stream_buffer_bytes(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, 2u * arg_u32(rdram, ctx, 0) + 8u);
}
void sound_stream_voices_refill(std::uint8_t* rdram, GuestCpuContext* ctx) { refill_stream_voices(rdram, ctx); }
void sound_stream_voices_flush(std::uint8_t* rdram, GuestCpuContext*) { flush_stream_voices(rdram); }

// Claims the voice only: no stream record is filled, no lock is taken and nothing is started.
void sound_stream_voice_claim(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, claim_voice(rdram, ctx, static_cast<std::uint8_t>(arg_u32(rdram, ctx, 0))));
}

void sound_stream_voice_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    release_voice(rdram, ctx, static_cast<std::int32_t>(arg_u32(rdram, ctx, 0)));
}

namespace {

// Pairs each guest routine with the function here that carries it out; a new entry point needs a
// row of its own.
constexpr runtime::GuestFunctionRow kStreamVoiceRows[] = {
    {routine::sound_stream_voices_refill, sound_stream_voices_refill, 0},
    {routine::sound_stream_voices_flush, sound_stream_voices_flush, 0},
    {routine::sound_stream_voice_start, sound_stream_voice_start, 0},
    {routine::sound_stream_buffer_bytes, sound_stream_buffer_bytes, 0},
    {routine::sound_stream_voice_set_mix, sound_stream_voice_set_mix, 0},
    {routine::sound_stream_voice_stop, sound_stream_voice_stop, 0},
    {routine::sound_stream_voice_claim, sound_stream_voice_claim, 0},
    {routine::sound_stream_voice_release, sound_stream_voice_release, 0},
};

}  // namespace

runtime::GuestFunctionRows stream_voice_rows() { return kStreamVoiceRows; }

}  // namespace game
