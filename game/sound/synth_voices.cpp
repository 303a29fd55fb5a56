// The synthesizer's voices and the per-block voice entry. A voice holds its sample (address,
// end, loop), a pitch in 4.12, a double position in samples and a linear attack, decay,
// sustain and release envelope in single precision. Once per block the entry build works out
// which input samples the block needs (the main segment, and the loop segment when the block
// crosses the loop end), has them fetched when the sample is not in RAM, marks where the loop
// point or the sample end falls, ramps the four gains from the last block's values to this
// block's, and then moves the envelope and the position on by 192 samples.
#include "game/sound/synth_voices.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/audio_frame.h"
#include "game/sound/parameter_conversions.h"
#include "game/sound/sample_fetch.h"
#include "game/sound/sound_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/fatal_exit.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

using V = SoundVoice;
using E = SoundVoiceEntry;

// 2.0 in 4.12, the ceiling set_voice_pitch applies. It bounds a block's input at 384 samples plus
// the extras.
constexpr std::uint16_t kMaxPitch = 0x2000;
constexpr std::uint8_t kPhaseAttack = 0;
constexpr std::uint8_t kPhaseDecay = 1;
constexpr std::uint8_t kPhaseSustain = 2;
constexpr std::uint8_t kPhaseRelease = 3;
constexpr std::uint8_t kFormatPcm = 0;
constexpr std::uint8_t kFormatCompressed = 3;
// Samples read beyond what the pitch consumes in a block. They are part of each main segment's
// count, so write_boundary takes them off again before it marks where the segment ends.
constexpr std::uint32_t kExtraSamples = 6;
// A segment that reaches the sample end is extended by this many samples; kBoundary then marks the
// real end and kMainEnd the end of the run-out.
constexpr std::uint32_t kEndRunOut = 32;
// Stored as the main segment's end when the block crosses nothing. It lies far above the few
// hundred samples a block can span at the highest pitch.
constexpr std::uint16_t kNoBoundary = 0x4000;
// Set on a boundary offset that counts from the start of the loop segment instead of the main
// segment.
constexpr std::uint16_t kBoundaryInLoopSegment = 0x8000;
constexpr std::uint32_t kHeaderBytes = 0x100;
// One unit of 40 bytes covers two 32-sample frames, so addresses advance per 64 samples while
// frame counts advance per 32.
constexpr std::uint32_t kCompressedFrameBytes = 40;

std::int32_t truncate_to_s32(double value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

// Ramps from silence to full level over the attack time. With an attack of 0, the first
// step_envelope call finds the phase already over and goes straight on to decay.
void begin_attack(std::uint8_t* rdram, std::uint32_t v) {
    write_u8(rdram, v + V::kPhase, kPhaseAttack);
    write_u32(rdram, v + V::kElapsed, 0);
    write_f32(rdram, v + V::kPhaseStart, 0.0f);
    write_f32(rdram, v + V::kLevel, 0.0f);
    write_u16(rdram, v + V::kPhaseLength, mem_u16(rdram, v + V::kAttack));
    write_f32(rdram, v + V::kPhaseEnd, 1.0f);
}

// Ramps from whatever level the voice has now, so a release in the middle of an attack or decay
// starts without a jump. kRelease is copied here, so a caller that changes the release time must
// do it first.
void begin_release(std::uint8_t* rdram, std::uint32_t v) {
    write_u8(rdram, v + V::kPhase, kPhaseRelease);
    write_u32(rdram, v + V::kElapsed, 0);
    write_f32(rdram, v + V::kPhaseStart, mem_f32(rdram, v + V::kLevel));
    write_f32(rdram, v + V::kPhaseEnd, 0.0f);
    write_u16(rdram, v + V::kPhaseLength, mem_u16(rdram, v + V::kRelease));
}

// The level at the elapsed time before this block; then the block's time passes.
void interpolate_envelope(std::uint8_t* rdram, std::uint32_t v, std::uint32_t block_time) {
    // The length is in whole milliseconds and the elapsed time in 16.16 milliseconds, hence the
    // factor 65536 below.
    const std::uint32_t length = mem_u16(rdram, v + V::kPhaseLength);
    const std::uint32_t elapsed = mem_u32(rdram, v + V::kElapsed);
    // A zero length gives fraction 1 and so lands directly on the end level, avoiding a division
    // by zero. The fraction is not clamped: step_envelope calls here with a finished phase only
    // for sustain, where start and end are equal and the fraction has no effect.
    const float fraction = length == 0 ? 1.0f : static_cast<float>(elapsed) / (65536.0f * static_cast<float>(length));
    write_u32(rdram, v + V::kElapsed, elapsed + block_time);
    const float start = mem_f32(rdram, v + V::kPhaseStart);
    const float end = mem_f32(rdram, v + V::kPhaseEnd);
    write_f32(rdram, v + V::kLevel, start + fraction * (end - start));
}

// Moves the envelope on by one block and leaves the block's level in kLevel. The state is changed
// in one case only, to 0 when a release has run out; otherwise the caller's value stands.
void step_envelope(std::uint8_t* rdram, std::uint32_t v, std::uint32_t samples, std::uint8_t& state) {
    const std::uint32_t rate = mem_u32(rdram, g_sound_output_rate.address);
    // A zero output rate would be a division by zero, so it ends in a break reported against this
    // routine.
    if (rate == 0) runtime::do_break(routine::synth_envelope_step);
    // Block time in 16.16 milliseconds: the quotient counts 1/32 ms, and the shift by 11 turns
    // that into 1/65536 ms. For 192 samples at a rate of 32000 the quotient is 192, and 192 << 11
    // is 6.0 ms.
    const std::uint32_t block_time = runtime::guest_divu(32000u * samples, rate).quotient << 11;
    const std::uint8_t phase = mem_u8(rdram, v + V::kPhase);
    // A cleared key overrides whatever phase is running. The interpolation sees an elapsed time of
    // 0, so the first release block still holds the old level, unless the release length is 0,
    // which drops it to 0 at once.
    if (mem_u8(rdram, v + V::kKeyHeld) == 0 && phase != kPhaseRelease) {
        begin_release(rdram, v);
        interpolate_envelope(rdram, v, block_time);
        return;
    }
    // The phase still has time left. With a length of 10 ms and 6 ms blocks, the fractions are 0
    // and 0.6; the third block finds 12 ms elapsed and changes phase below.
    if ((mem_u32(rdram, v + V::kElapsed) >> 16) < mem_u16(rdram, v + V::kPhaseLength)) {
        interpolate_envelope(rdram, v, block_time);
        return;
    }
    switch (phase) {
        // The attack is done: decay starts from exactly 1.0, whatever level the last attack block
        // reached. Interpolating at once gives this block the level 1.0, or the sustain level when
        // the decay length is 0.
        case kPhaseAttack:
            write_u8(rdram, v + V::kPhase, kPhaseDecay);
            write_u32(rdram, v + V::kElapsed, 0);
            write_u16(rdram, v + V::kPhaseLength, mem_u16(rdram, v + V::kDecay));
            write_f32(rdram, v + V::kPhaseStart, 1.0f);
            write_f32(rdram, v + V::kPhaseEnd, mem_f32(rdram, v + V::kSustain));
            interpolate_envelope(rdram, v, block_time);
            break;
        // Start and end are both set to the sustain level, so elapsed time and phase length can
        // keep their old values: any later interpolation returns the same level.
        case kPhaseDecay: {
            const float sustain = mem_f32(rdram, v + V::kSustain);
            write_u8(rdram, v + V::kPhase, kPhaseSustain);
            write_f32(rdram, v + V::kPhaseStart, sustain);
            write_f32(rdram, v + V::kPhaseEnd, sustain);
            write_f32(rdram, v + V::kLevel, sustain);
            break;
        }
        // The release has run its full length. The level goes to 0 along with the state, so the
        // entry being built still ramps the gains down to silence before the voice becomes
        // inactive.
        case kPhaseRelease:
            state = 0;
            write_f32(rdram, v + V::kLevel, 0.0f);
            break;
        // Sustain holds its level here until the key is cleared.
        default:
            interpolate_envelope(rdram, v, block_time);
            break;
    }
}

// Moves the position by pitch times samples, wrapping it into the loop or stopping it at the
// sample end. The choice between the two must match choose_segments, or the next block would read
// from a place the last entry did not lead to.
void advance_position(std::uint8_t* rdram, std::uint32_t v, std::uint32_t samples) {
    const double step = static_cast<double>(mem_u16(rdram, v + V::kPitch) * samples) * (1.0 / 4096.0);
    const double position = mem_f64(rdram, v + V::kPosition);
    const std::uint32_t loop_start = mem_u32(rdram, v + V::kLoopStart);
    const std::uint32_t loop_length = mem_u32(rdram, v + V::kLoopLength);
    const std::uint32_t loop_end = loop_start + loop_length;
    // The loop is ignored when there is none, when the key is up and there are samples after the
    // loop to play, or when the position has already passed the loop end.
    const bool plays_to_end = loop_length == 0 ||
                              (mem_u8(rdram, v + V::kKeyHeld) == 0 && mem_u32(rdram, v + V::kTail) != 0) ||
                              static_cast<double>(loop_end) < truncate_double(position);
    const double moved = position + step;
    if (plays_to_end) {
        const std::uint32_t end = mem_u32(rdram, v + V::kSampleEnd);
        // Held at the last sample, so the position stays below the end. In an entry build this
        // happens only in a block that choose_segments has already marked as ending the voice.
        write_f64(rdram, v + V::kPosition, moved >= static_cast<double>(end) ? static_cast<double>(end - 1u) : moved);
        return;
    }
    // A position exactly on the loop end does not pass this test; it wraps to the loop start.
    if (moved < static_cast<double>(loop_end)) {
        write_f64(rdram, v + V::kPosition, moved);
        return;
    }
    // The distance beyond the loop end is reduced by whole loop lengths, so a step longer than the
    // loop still lands inside it and the fraction is kept. For a loop at 100 of length 50,
    // position 140 and step 192, past is 182, less 3 x 50 leaves 32, and the new position is 132.
    const double past = step - (static_cast<double>(loop_end) - position);
    const double length = static_cast<double>(loop_length);
    write_f64(rdram, v + V::kPosition,
              static_cast<double>(loop_start) + (past - length * truncate_double(past / length)));
}

// The samples one block reads: the main segment, optionally the loop segment, and where the
// block's boundary (loop point or sample end) lies.
struct Segments {
    enum class Boundary { none, end, loop };
    std::uint32_t main_start = 0;
    std::uint32_t main_count = 0;
    bool has_loop = false;
    std::uint32_t loop_start = 0;
    std::uint32_t loop_count = 0;
    Boundary boundary = Boundary::none;
    // Distance from the main segment's start to the loop point. It is set when the block starts at
    // or before the loop start and stays 0 in the other cases.
    std::uint32_t loop_offset = 0;
    // Where in the main segment playback begins when that segment is the whole loop rather than a
    // run starting at the current position.
    std::uint32_t restart = 0;
    // The sample runs out in this block, so build_voice_entry makes the voice inactive afterwards.
    bool ends = false;
};

// Picks the samples to read from whole position p. The need includes the extra samples, so a block
// can count as crossing a boundary slightly before the position itself does.
Segments choose_segments(const std::uint8_t* rdram, std::uint32_t v, std::uint32_t p, std::uint32_t need) {
    Segments s;
    const std::uint32_t end = mem_u32(rdram, v + V::kSampleEnd);
    const std::uint32_t loop_start = mem_u32(rdram, v + V::kLoopStart);
    const std::uint32_t loop_length = mem_u32(rdram, v + V::kLoopLength);
    const std::uint32_t loop_end = loop_start + loop_length;
    const bool tail_plays = mem_u8(rdram, v + V::kKeyHeld) == 0 && mem_u32(rdram, v + V::kTail) != 0;
    s.main_start = p;
    // The same three conditions as in advance_position: from here on the sample plays through to
    // its end.
    if (loop_length == 0 || tail_plays || p > loop_end) {
        if (p + need < end) {
            s.main_count = need;
        } else {
            // With p 1000, end 1100 and need 198, the count is 100 + 32 + 6 = 138. write_boundary
            // later turns that into a segment end of 132 and a boundary of 100, plus the
            // sub-offset.
            s.main_count = end - p + kEndRunOut + kExtraSamples;
            s.boundary = Segments::Boundary::end;
            s.ends = true;
        }
        return s;
    }
    // A block that ends exactly on the loop end takes nothing from beyond it, so it still counts
    // as plain.
    if (p + need <= loop_end) {
        s.main_count = need;
        return s;
    }
    // How many of the needed samples lie past the loop end; at least 1 here.
    const std::uint32_t over = p + need - loop_end;
    s.boundary = Segments::Boundary::loop;
    // The whole loop lies ahead of p, so one segment holds it and the block can jump back inside
    // that segment. With p 100, a loop from 150 to 250 and need 198, the count is 156 and the loop
    // point is at 50.
    if (p <= loop_start) {
        s.main_count = loop_end - p + kExtraSamples;
        s.loop_offset = loop_start - p;
    } else if (loop_length < over || over >= p - loop_start) {
        // The wrapped part would run round the loop more than once or reach p again, so two
        // segments would overlap. The whole loop is read once instead and playback enters it at
        // restart. With a loop from 100 to 200, p 150 and need 198, over is 148: 106 samples are
        // read from 100 and restart is 50.
        s.main_start = loop_start;
        s.main_count = loop_length + kExtraSamples;
        s.restart = p - loop_start;
    } else {
        // The rest of the loop and its beginning are apart, so they are read as two segments. With
        // a loop from 1000 to 5000, p 4900 and need 198, the main segment is 106 samples from 4900
        // and the loop segment 98 samples from 1000.
        s.main_count = loop_end - p + kExtraSamples;
        s.has_loop = true;
        s.loop_start = loop_start;
        s.loop_count = over;
    }
    return s;
}

// Bytes of 16-bit samples in whole groups of four, counted from the group that holds the start.
// Start 5 and count 198 touch samples 4 to 203 after rounding, which is 200 samples or 400 bytes.
std::uint32_t pcm_bytes(std::uint32_t start, std::uint32_t count) {
    return 2u * ((count + (start & 3u) + 3u) & 0xFFFCu);
}
std::uint32_t pcm_source(std::uint32_t base, std::uint32_t start) { return base + 2u * (start & 0xFFFCu); }

// The number of 32-sample frames touched, including partly used ones. Start 70 and count 198 span
// samples 70 to 267, which is frames 2 to 8, or 7 frames.
std::uint32_t compressed_frames(std::uint32_t start, std::uint32_t count) { return (count + (start & 31u) + 31u) >> 5; }
// Reads begin at a 64-sample unit, so a start in the unit's second frame adds one frame before
// rounding up to whole units. Start 100 and count 198 touch 7 frames; with the added one they make
// 4 units, 160 bytes.
std::uint32_t compressed_bytes(std::uint32_t start, std::uint32_t count) {
    return kCompressedFrameBytes * ((compressed_frames(start, count) + ((start & 63u) >> 5) + 1u) >> 1);
}
// The address of the 64-sample unit holding the start, after the header. The position inside that
// unit is stored apart, as start & 63 in the entry's sub-offset.
std::uint32_t compressed_source(std::uint32_t base, std::uint32_t start) {
    return base + kHeaderBytes + kCompressedFrameBytes * (start >> 6);
}

// One segment's piece group: read in place, or fetched into the sample cache.
void place_segment(std::uint8_t* rdram, std::uint32_t pieces, std::uint32_t source, std::uint32_t bytes, bool fetched,
                   std::uint32_t key) {
    if (fetched) {
        fetch_samples(rdram, pieces, source, bytes, key);
        return;
    }
    // Sample data read in place is one contiguous run, so it is a single piece and the second
    // length is 0.
    write_u32(rdram, pieces + SoundPieceGroup::kFirstAddress, source);
    write_u16(rdram, pieces + SoundPieceGroup::kSecondLength, 0);
    write_u16(rdram, pieces + SoundPieceGroup::kFirstLength, static_cast<std::uint16_t>(bytes));
}

void write_pcm_addresses(std::uint8_t* rdram, std::uint32_t entry, const Segments& s, std::uint32_t base,
                         bool fetched) {
    if (s.has_loop) {
        place_segment(rdram, entry + E::kLoopPieces, pcm_source(base, s.loop_start),
                      pcm_bytes(s.loop_start, s.loop_count), fetched, base);
        write_u16(rdram, entry + E::kLoopSamples, static_cast<std::uint16_t>(s.loop_count));
        write_u8(rdram, entry + E::kLoopSubOffset, static_cast<std::uint8_t>(s.loop_start & 3u));
    } else {
        // A zero address and a zero count mark the loop segment as absent.
        write_u32(rdram, entry + E::kLoopPieces, 0);
        write_u16(rdram, entry + E::kLoopSamples, 0);
    }
    place_segment(rdram, entry + E::kMainPieces, pcm_source(base, s.main_start), pcm_bytes(s.main_start, s.main_count),
                  fetched, base);
    write_u8(rdram, entry + E::kMainFrames, 0);
    write_u8(rdram, entry + E::kMainSubOffset, static_cast<std::uint8_t>(s.main_start & 3u));
    write_u16(rdram, entry + E::kMainSamples, static_cast<std::uint16_t>(s.main_count));
}

void write_compressed_addresses(std::uint8_t* rdram, std::uint32_t entry, const Segments& s, std::uint32_t base,
                                bool fetched) {
    // Compressed frames are cached under the address just after the header; the header itself is
    // looked up by the base address below.
    const std::uint32_t key = base + kHeaderBytes;
    if (s.has_loop) {
        place_segment(rdram, entry + E::kLoopPieces, compressed_source(base, s.loop_start),
                      compressed_bytes(s.loop_start, s.loop_count), fetched, key);
        write_u8(rdram, entry + E::kLoopSubOffset, static_cast<std::uint8_t>(s.loop_start & 63u));
        write_u8(rdram, entry + E::kLoopFrames,
                 static_cast<std::uint8_t>(compressed_frames(s.loop_start, s.loop_count)));
    } else {
        write_u32(rdram, entry + E::kLoopPieces, 0);
        write_u8(rdram, entry + E::kLoopFrames, 0);
    }
    place_segment(rdram, entry + E::kMainPieces, compressed_source(base, s.main_start),
                  compressed_bytes(s.main_start, s.main_count), fetched, key);
    // For compressed samples this field takes the 32-bit header address, where PCM entries store a
    // 16-bit sample count. The amount to decode is given by the frame count instead.
    write_u32(rdram, entry + E::kMainSamples, fetched ? fetch_header(rdram, base) : base);
    write_u8(rdram, entry + E::kMainSubOffset, static_cast<std::uint8_t>(s.main_start & 63u));
    write_u8(rdram, entry + E::kMainFrames, static_cast<std::uint8_t>(compressed_frames(s.main_start, s.main_count)));
}

// Offsets are counted from the start of the group or frame holding the first sample, so the
// skipped samples at the front are added to each. For compressed data the unit is one 32-sample
// frame, not the 64-sample unit used for addresses.
void write_boundary(std::uint8_t* rdram, std::uint32_t entry, const Segments& s, std::uint8_t format) {
    const std::uint32_t sub_mask = format == kFormatCompressed ? 31u : 3u;
    const std::uint32_t sub = s.main_start & sub_mask;
    write_u16(rdram, entry + E::kRestartOffset, static_cast<std::uint16_t>(s.restart));
    switch (s.boundary) {
        case Segments::Boundary::none:
            // The boundary field is not written here; the marker in kMainEnd stands for both.
            write_u16(rdram, entry + E::kMainEnd, kNoBoundary);
            break;
        case Segments::Boundary::end:
            write_u16(rdram, entry + E::kMainEnd, static_cast<std::uint16_t>(sub + s.main_count - kExtraSamples));
            write_u16(rdram, entry + E::kBoundary,
                      static_cast<std::uint16_t>(sub + s.main_count - kExtraSamples - kEndRunOut));
            break;
        case Segments::Boundary::loop: {
            write_u16(rdram, entry + E::kMainEnd, static_cast<std::uint16_t>(sub + s.main_count - kExtraSamples));
            // With two segments the point is counted in the loop segment and flagged: a PCM loop
            // start of 1002 has sub-offset 2 and gives 0x8002. With one segment it is the loop
            // offset plus the main sub-offset.
            const std::uint32_t point = s.has_loop
                                            ? ((s.loop_offset + (s.loop_start & sub_mask)) | kBoundaryInLoopSegment)
                                            : s.loop_offset + sub;
            write_u16(rdram, entry + E::kBoundary, static_cast<std::uint16_t>(point));
            break;
        }
    }
}

// The first block starts every gain at its value; later blocks ramp from the last block's.
void write_gains(std::uint8_t* rdram, std::uint32_t v, std::uint32_t entry) {
    // State 1 is what key_on_voice leaves. build_voice_entry replaces it with its own state only
    // after this call, and has to, or no block would be seen as the first.
    const bool first_block = mem_u8(rdram, v + V::kState) == 1;
    const float level = mem_f32(rdram, v + V::kLevel);
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::uint32_t current = v + V::kCurrentGains + 2u * k;
        const auto gain = static_cast<float>(runtime::mem_s16(rdram, v + V::kGains + 2u * k));
        const auto now = static_cast<std::int16_t>(truncate_to_s32(level * gain));
        // Gains go into the entry as 16.16. The shift is done unsigned so that a negative gain
        // keeps its bit pattern. The stored gain must be read here, before the new one overwrites
        // it below.
        const std::int32_t start = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(first_block ? now : runtime::mem_s16(rdram, current)) << 16);
        const std::int32_t target = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) << 16);
        write_u16(rdram, current, static_cast<std::uint16_t>(now));
        write_u32(rdram, entry + E::kGainStart + 4u * k, static_cast<std::uint32_t>(start));
        const auto change =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(target) - static_cast<std::uint32_t>(start));
        // The change spread evenly over the block's 192 samples: going from 1000 to 1192 gives a
        // step of 0x10000, one unit per sample.
        const std::int32_t step = first_block ? 0 : runtime::guest_div(change, 192).quotient;
        write_u32(rdram, entry + E::kGainStep + 4u * k, static_cast<std::uint32_t>(step));
    }
}

// A format that is neither PCM nor compressed gets no addresses, but its boundary is still
// written, with the four-sample mask.
void write_entry_addresses(std::uint8_t* rdram, std::uint32_t v, std::uint32_t entry, const Segments& s) {
    const std::uint8_t format = mem_u8(rdram, v + V::kFormat);
    const std::uint32_t base = mem_u32(rdram, v + V::kSampleData);
    const bool fetched = (mem_u16(rdram, v + V::kFlags) & kSoundVoiceFetched) != 0;
    if (format == kFormatPcm) {
        write_pcm_addresses(rdram, entry, s, base, fetched);
    } else if (format == kFormatCompressed) {
        write_compressed_addresses(rdram, entry, s, base, fetched);
    }
    write_boundary(rdram, entry, s, format);
}

// Leaves the voice inactive at pitch 1.0 with the key held and silent gains. The sample, position
// and envelope are not touched.
void reset_voice(std::uint8_t* rdram, std::uint32_t v, std::uint16_t flags) {
    write_u8(rdram, v + V::kState, 0);
    write_u16(rdram, v + V::kFlags, flags);
    write_u16(rdram, v + V::kPitch, 0x1000);
    write_u8(rdram, v + V::kKeyHeld, 1);
    for (std::uint32_t k = 0; k < 4; ++k) {
        write_u16(rdram, v + V::kCurrentGains + 2u * k, 0);
        write_u16(rdram, v + V::kGains + 2u * k, 0);
    }
}

// The word at an unaligned address, as the guest's unaligned loads read it.
std::uint32_t unaligned_u32(const std::uint8_t* rdram, std::uint32_t address) {
    // The first byte becomes the most significant: bytes 12 34 56 78 give 0x12345678.
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < 4; ++i) value = (value << 8) | mem_u8(rdram, address + i);
    return value;
}

std::uint32_t voice_arg(std::uint8_t* rdram, GuestCpuContext* ctx) {
    return synth_voice_address(rdram, arg_u32(rdram, ctx, 0));
}

}  // namespace

// The index is unsigned, so a voice number of -1 counts as out of range and gives 0, which the
// index-based functions here treat as nothing to do.
std::uint32_t synth_voice_address(const std::uint8_t* rdram, std::uint32_t n) {
    if (n >= mem_u16(rdram, g_sound_synth_voices.address)) return 0;
    return mem_u32(rdram, g_sound_voices_ptr.address) + V::kSize * n;
}

// Appends one entry to the current block record. The order matters: segments and fraction come
// from the position before it advances, the envelope steps before the gains use its level, and the
// voice's new state is written last because write_gains still looks at the old one.
void build_voice_entry(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, std::uint8_t slot) {
    (void)ctx;
    const std::uint32_t record = current_block_record(rdram);
    const std::uint32_t entries = mem_u16(rdram, record + SoundBlockRecord::kEntryCount);
    const std::uint32_t entry = record + SoundBlockRecord::kEntries + E::kSize * entries;
    // Reserves the entry's bytes in the command area, then raises the flushed mark in steps of 16
    // until it covers the new write position.
    const std::uint32_t write = mem_u32(rdram, g_sound_cmd_write.address) + E::kSize;
    write_u32(rdram, g_sound_cmd_write.address, write);
    std::uint32_t flushed = mem_u32(rdram, g_sound_cmd_flushed.address);
    while (flushed < write) flushed += 16;
    write_u32(rdram, g_sound_cmd_flushed.address, flushed);

    const std::uint32_t pitch = mem_u16(rdram, v + V::kPitch);
    // Input samples for the block, rounded up, plus the extras: pitch 0x1000 needs 192 + 6 = 198,
    // pitch 0x1800 needs 288 + 6 = 294.
    const std::uint32_t need = ((pitch * kSoundBlockSamples + 0xFFFu) >> 12) + kExtraSamples;
    const double position = mem_f64(rdram, v + V::kPosition);
    const std::uint32_t p = truncate_to_unsigned(truncate_double(position));
    const Segments s = choose_segments(rdram, v, p, need);
    // 0 means inactive, 1 keyed on but not yet built, 2 playing. step_envelope can still turn this
    // 2 into 0.
    std::uint8_t state = s.ends ? 0 : 2;
    write_entry_addresses(rdram, v, entry, s);
    write_u8(rdram, v + V::kEntrySlot, slot);
    step_envelope(rdram, v, kSoundBlockSamples, state);
    write_gains(rdram, v, entry);
    // The part of the position after the whole sample p, in 1/65536 samples; half a sample is
    // 0x8000.
    const auto fraction = static_cast<std::uint16_t>(truncate_to_s32((position - static_cast<double>(p)) * 65536.0));
    write_u16(rdram, entry + E::kPitch, static_cast<std::uint16_t>(pitch));
    write_u16(rdram, entry + E::kFraction, fraction);
    write_u32(rdram, entry + E::kOutput, 0);
    // 16 times the 4.12 pitch is a 16.16 step, and the cast keeps the low 16 bits, the fraction.
    // Pitch 0x1400 with a count of 246 and a starting fraction of 0 gives 0x8000.
    write_u16(rdram, entry + E::kEndFraction, static_cast<std::uint16_t>(fraction + 16u * pitch * s.main_count));
    write_u16(rdram, record + SoundBlockRecord::kEntryCount, static_cast<std::uint16_t>(entries + 1));
    advance_position(rdram, v, kSoundBlockSamples);
    write_u8(rdram, v + V::kState, state);
}

bool voice_is_active(const std::uint8_t* rdram, std::uint32_t n) {
    const std::uint32_t v = synth_voice_address(rdram, n);
    return v != 0 && mem_u8(rdram, v + V::kState) != 0;
}

// Cuts the voice off without a release ramp. kStopped is set only if the voice was active.
void stop_voice_now(std::uint8_t* rdram, std::uint32_t n) {
    const std::uint32_t v = synth_voice_address(rdram, n);
    if (v == 0 || mem_u8(rdram, v + V::kState) == 0) return;
    write_u8(rdram, v + V::kState, 0);
    write_u8(rdram, v + V::kStopped, 1);
}

// Returns the latched position, not the running one; start_voice seeds it with the sample's start.
// A voice that does not exist reads as 0.
std::uint32_t voice_position(const std::uint8_t* rdram, std::uint32_t n) {
    const std::uint32_t v = synth_voice_address(rdram, n);
    return v == 0 ? 0 : mem_u32(rdram, v + V::kLatchedBefore);
}

void set_voice_pitch(std::uint8_t* rdram, std::uint32_t n, std::uint32_t pitch) {
    const std::uint32_t v = synth_voice_address(rdram, n);
    if (v == 0) return;
    write_u16(rdram, v + V::kPitch, static_cast<std::uint16_t>(pitch < kMaxPitch ? pitch : kMaxPitch));
}

// Sets only the target gains. The next entry build ramps to them from the gains last used, unless
// it is the voice's first block.
void set_voice_gains(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t n, std::uint32_t volume,
                     std::uint32_t pan, std::uint32_t balance, std::uint32_t aux) {
    (void)ctx;
    const std::uint32_t v = synth_voice_address(rdram, n);
    if (v == 0) return;
    const std::uint32_t gains = v + V::kGains;
    // The first two destinations are swapped relative to their order in memory, so the order of
    // this list matters.
    compute_mix_gains(rdram, {gains + 2, gains, gains + 4, gains + 6}, volume, pan, balance, aux);
}

// Loads a sample description but leaves the voice inactive; key_on_voice has to follow before it
// counts as active. The reset comes first because it clears the flags that the last line may set.
void start_voice(std::uint8_t* rdram, std::uint32_t n, std::uint32_t desc, bool default_envelope) {
    const std::uint32_t v = synth_voice_address(rdram, n);
    if (v == 0) return;
    reset_voice(rdram, v, 0);
    // With zero attack and decay the first envelope step reaches level 1.0 at once. Without the
    // flag the voice keeps its previous envelope times and sustain level.
    if (default_envelope) {
        write_u16(rdram, v + V::kAttack, 0);
        write_u16(rdram, v + V::kDecay, 0);
        write_f32(rdram, v + V::kSustain, 1.0f);
        write_u16(rdram, v + V::kRelease, kSoundReleaseMs);
    }
    const std::uint32_t data = unaligned_u32(rdram, desc + SoundSampleDesc::kData);
    const std::uint32_t start = unaligned_u32(rdram, desc + SoundSampleDesc::kStart);
    const std::uint32_t end = unaligned_u32(rdram, desc + SoundSampleDesc::kEnd);
    const std::uint32_t loop_start = unaligned_u32(rdram, desc + SoundSampleDesc::kLoopStart);
    const std::uint32_t loop_length = unaligned_u32(rdram, desc + SoundSampleDesc::kLoopLength);
    write_u32(rdram, v + V::kSampleData, data);
    write_f64(rdram, v + V::kPosition, static_cast<double>(start));
    write_u32(rdram, v + V::kLatchedBefore, start);
    write_u32(rdram, v + V::kLatched, start);
    write_u32(rdram, v + V::kSampleEnd, end);
    write_u32(rdram, v + V::kLoopStart, loop_start);
    write_u32(rdram, v + V::kLoopLength, loop_length);
    write_u8(rdram, v + V::kFormat, mem_u8(rdram, desc + SoundSampleDesc::kFormat));
    // Samples left after the loop end. Fewer than 10 count as none, so the voice goes on looping
    // through its release: end 5000, loop start 1000 and length 3995 leave 5, stored as 0.
    std::uint32_t tail = 0;
    if (loop_length != 0) {
        tail = end - loop_length - loop_start;
        if (tail < 10) tail = 0;
    }
    write_u32(rdram, v + V::kTail, tail);
    // Data whose top address nibble differs from that of guest memory cannot be read in place, so
    // its segments go through the sample cache.
    if ((data & 0xF0000000u) != runtime::kGuestMemoryBase) write_u16(rdram, v + V::kFlags, kSoundVoiceFetched);
}

// The parameters are four big-endian halfwords: attack, decay, sustain and release. Sustain is in
// 1/4096, so 0x0800 becomes 0.5. A phase already running keeps the length it copied when it began.
void set_voice_envelope(std::uint8_t* rdram, std::uint32_t n, std::uint32_t params) {
    const std::uint32_t v = synth_voice_address(rdram, n);
    if (v == 0) return;
    auto field = [rdram, params](std::uint32_t offset) {
        return static_cast<std::uint16_t>((mem_u8(rdram, params + offset) << 8) | mem_u8(rdram, params + offset + 1));
    };
    write_u16(rdram, v + V::kAttack, field(0));
    write_u16(rdram, v + V::kDecay, field(2));
    write_f32(rdram, v + V::kSustain, static_cast<float>(static_cast<double>(field(4)) * (1.0 / 4096.0)));
    write_u16(rdram, v + V::kRelease, field(6));
}

// The release itself begins at the next step_envelope call, with the release time the voice
// already has.
void clear_voice_key(std::uint8_t* rdram, std::uint32_t n) {
    const std::uint32_t v = synth_voice_address(rdram, n);
    if (v != 0) write_u8(rdram, v + V::kKeyHeld, 0);
}

// Ends the note with the standard release time. While the key is held, clearing it is enough, as
// the next envelope step starts the release. If the key is already up, a release may be running
// with another length, so it is restarted from the current level.
void key_off_voice(std::uint8_t* rdram, std::uint32_t n) {
    const std::uint32_t v = synth_voice_address(rdram, n);
    if (v == 0 || mem_u8(rdram, v + V::kState) == 0) return;
    write_u16(rdram, v + V::kRelease, kSoundReleaseMs);
    if (mem_u8(rdram, v + V::kKeyHeld) == 0) {
        begin_release(rdram, v);
    } else {
        write_u8(rdram, v + V::kKeyHeld, 0);
    }
}

// Without now, only the release time changes. With now, the release starts although kKeyHeld is
// left as it is, so a looping voice whose key is held keeps looping while it fades instead of
// playing the samples after its loop.
void release_voice(std::uint8_t* rdram, std::uint32_t n, bool now) {
    const std::uint32_t v = synth_voice_address(rdram, n);
    if (v == 0) return;
    write_u16(rdram, v + V::kRelease, kSoundReleaseMs);
    if (now) begin_release(rdram, v);
}

// Starts the attack and marks the next block as the first. The key flag is not set here but by
// reset_voice, so a key cleared in between sends the voice into release at its first envelope
// step.
void key_on_voice(std::uint8_t* rdram, std::uint32_t n) {
    const std::uint32_t v = synth_voice_address(rdram, n);
    if (v == 0) return;
    begin_attack(rdram, v);
    write_u8(rdram, v + V::kState, 1);
}

void synth_voice_is_active(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, voice_is_active(rdram, arg_u32(rdram, ctx, 0)) ? 1 : 0);
}

void synth_voice_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    start_voice(rdram, arg_u32(rdram, ctx, 0) & 0xFFFFu, arg_u32(rdram, ctx, 1), (arg_u32(rdram, ctx, 2) & 0xFFu) != 0);
}

void synth_voice_envelope_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_voice_envelope(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

void synth_voice_key_on(std::uint8_t* rdram, GuestCpuContext* ctx) {
    key_on_voice(rdram, arg_u32(rdram, ctx, 0) & 0xFFFFu);
}

// Does the same as synth_voice_key_on; the two are separate guest routines with a row each in the
// table below.
void synth_voice_trigger(std::uint8_t* rdram, GuestCpuContext* ctx) {
    key_on_voice(rdram, arg_u32(rdram, ctx, 0) & 0xFFFFu);
}

void synth_voice_key_clear(std::uint8_t* rdram, GuestCpuContext* ctx) {
    clear_voice_key(rdram, arg_u32(rdram, ctx, 0));
}

void synth_voice_pitch_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_voice_pitch(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1) & 0xFFFFu);
}

void synth_voice_gains_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The fifth argument comes from the caller's stack, at sp+16.
    set_voice_gains(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                    arg_u32(rdram, ctx, 3), arg_u32(rdram, ctx, 4));
}

void synth_voice_stop(std::uint8_t* rdram, GuestCpuContext* ctx) { stop_voice_now(rdram, arg_u32(rdram, ctx, 0)); }

void synth_voice_key_off(std::uint8_t* rdram, GuestCpuContext* ctx) { key_off_voice(rdram, arg_u32(rdram, ctx, 0)); }

void synth_voice_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    release_voice(rdram, arg_u32(rdram, ctx, 0), (arg_u32(rdram, ctx, 1) & 0xFFu) != 0);
}

// Unlike synth_voice_stop, this leaves kStopped alone.
void synth_voice_deactivate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t v = voice_arg(rdram, ctx);
    if (v != 0) write_u8(rdram, v + V::kState, 0);
}

void synth_voice_position_get(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, voice_position(rdram, arg_u32(rdram, ctx, 0)));
}

void synth_voice_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t v = synth_voice_address(rdram, arg_u32(rdram, ctx, 0) & 0xFFFFu);
    if (v != 0) reset_voice(rdram, v, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1)));
}

void synth_envelope_attack_begin(std::uint8_t* rdram, GuestCpuContext* ctx) {
    begin_attack(rdram, arg_u32(rdram, ctx, 0));
}

void synth_envelope_release_begin(std::uint8_t* rdram, GuestCpuContext* ctx) {
    begin_release(rdram, arg_u32(rdram, ctx, 0));
}

// The state lives in guest memory here, so it is copied out, passed by reference and written back,
// unchanged unless a release has just finished.
void synth_envelope_step(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t state_byte = arg_u32(rdram, ctx, 2);
    std::uint8_t state = mem_u8(rdram, state_byte);
    step_envelope(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1) & 0xFFFFu, state);
    write_u8(rdram, state_byte, state);
}

void synth_voice_advance(std::uint8_t* rdram, GuestCpuContext* ctx) {
    advance_position(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1) & 0xFFFFu);
}

void synth_voice_entry_build(std::uint8_t* rdram, GuestCpuContext* ctx) {
    build_voice_entry(rdram, ctx, arg_u32(rdram, ctx, 0), static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2)));
}

namespace {

constexpr runtime::GuestFunctionRow kSynthVoiceRows[] = {
    {routine::synth_envelope_attack_begin, synth_envelope_attack_begin, 0},
    {routine::synth_envelope_release_begin, synth_envelope_release_begin, 0},
    {routine::synth_envelope_step, synth_envelope_step, 0},
    {routine::synth_voice_reset, synth_voice_reset, 0},
    {routine::synth_voice_trigger, synth_voice_trigger, 0},
    {routine::synth_voice_advance, synth_voice_advance, 0},
    {routine::synth_voice_entry_build, synth_voice_entry_build, 0},
    {routine::synth_voice_is_active, synth_voice_is_active, 0},
    {routine::synth_voice_start, synth_voice_start, 0},
    {routine::synth_voice_release, synth_voice_release, 0},
    {routine::synth_voice_envelope_set, synth_voice_envelope_set, 0},
    {routine::synth_voice_key_on, synth_voice_key_on, 0},
    {routine::synth_voice_key_clear, synth_voice_key_clear, 0},
    {routine::synth_voice_pitch_set, synth_voice_pitch_set, 0},
    {routine::synth_voice_gains_set, synth_voice_gains_set, 0},
    {routine::synth_voice_stop, synth_voice_stop, 0},
    {routine::synth_voice_key_off, synth_voice_key_off, 0},
    {routine::synth_voice_deactivate, synth_voice_deactivate, 0},
    {routine::synth_voice_position_get, synth_voice_position_get, 0},
};

}  // namespace

runtime::GuestFunctionRows synth_voice_rows() { return kSynthVoiceRows; }

}  // namespace game
