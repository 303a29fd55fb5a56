// The instance tick. For each instance: its script runs (an instance without a script only
// keeps being updated while its voice sounds); an instance marked busy (a stream voice, or a
// parent starting a child) is left there. Then its modulators advance by the tick's length:
// the two LFOs and the vibrato LFO read a sine of their phase, the two frequency ramps step
// as sawtooths, pan and level slide, the steal priority decays. The pitch is the note with
// its fine tune, bend (by route 3 and the bend ranges), vibrato and glide, as a playback
// ratio plus the ramps, scaled by route 4. The gain is the level through the instance's
// fader slot, the class's master fader (21 or 22) and its category volume, then route 0;
// route 1 moves the pan, routes 2 and 8 give the two effect sends. With the mono option every
// voice is centred. Instances without a controller row evaluate no route.
//
// Values are 16.16 levels and pans of 0..127, pitches in 16.16 semitones, ratios in 4.12
// with 16 fraction bits; arithmetic is the engine's 32-bit arithmetic.
#include "game/sound/instance_tick.h"

#include <algorithm>

#include "game/shared_facts/runtime_access.h"
#include "game/sound/channel_state.h"
#include "game/sound/engine_instances.h"
#include "game/sound/fader_ramps.h"
#include "game/sound/modulation_routes.h"
#include "game/sound/parameter_conversions.h"
#include "game/sound/script_interpreter.h"
#include "game/sound/synth_voices.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

using F = SoundInstanceFlag;
using I = SoundEngineInstance;

// 127 in 16.16, the top of the level and pan range.
constexpr std::int32_t kFull = 0x7F0000;
constexpr std::int32_t kPanCentre = 0x400000;
// 128 in 16.16, one step above the highest pan. update_voice_mix compares for this exact value and
// passes such a pan on without applying the pan route.
constexpr std::uint32_t kNoPanRoute = 0x800000;
constexpr std::int32_t kBendCentre = 8192;
constexpr std::uint32_t kMasterClass0 = 21;
constexpr std::uint32_t kMasterClass1 = 22;
constexpr std::uint8_t kNoCategory = 255;

// Keeps a 16.16 level or pan inside 0..127, so that a slide or a pan offset that overshoots stops
// at the edge instead of wrapping.
std::int32_t limit_level(std::int32_t value) { return std::clamp(value, 0, kFull); }

// One step of a periodic phase: the sine of (clock mod period) scaled to 12 bits.
std::int16_t lfo_output(const std::uint8_t* rdram, std::uint32_t clock, std::uint32_t period) {
    // The clock is never reduced by the period when it is stored, so the position inside the cycle
    // is recovered here by the remainder.
    const std::uint32_t phase = runtime::guest_divu(clock, period).remainder;
    // Turns the phase into 4096 steps per cycle. With period 0x10000 and clock 0x14000 the
    // remainder is 0x4000; 0x4000 * 16 / 0x100 is 1024, a quarter of the cycle.
    return sine_of_phase(rdram, runtime::guest_divu(phase * 16u, period >> 8).quotient);
}

// Runs before any route is evaluated in the tick, because routes may use the LFO outputs written
// here as sources. The flags are the caller's copy, read after the script has run.
void advance_lfos(std::uint8_t* rdram, std::uint32_t instance, std::uint32_t step, std::uint32_t flags) {
    for (std::uint32_t k = 0; k < 2; ++k) {
        const std::uint32_t lfo = instance + I::kLfos + SoundLfo::kSize * k;
        const std::uint32_t period = mem_u32(rdram, lfo + SoundLfo::kPeriod);
        // Period 0 means the LFO is off. The skip also avoids dividing by it, and the last output
        // stays stored and readable by routes.
        if (period == 0) continue;
        const std::uint32_t clock = mem_u32(rdram, lfo + SoundLfo::kClock) + step;
        write_u32(rdram, lfo + SoundLfo::kClock, clock);
        write_u16(rdram, lfo + SoundLfo::kOutput, static_cast<std::uint16_t>(lfo_output(rdram, clock, period)));
    }
    if ((flags & F::kVibrato) != 0) {
        const std::uint32_t clock = mem_u32(rdram, instance + I::kVibratoClock) + step;
        write_u32(rdram, instance + I::kVibratoClock, clock);
        const std::int32_t output = lfo_output(rdram, clock, mem_u32(rdram, instance + I::kVibratoPeriod));
        // Stored as a sign-extended 32-bit word, unlike the 16-bit LFO outputs above, since
        // instance_pitch reads it back with a 32-bit load.
        write_u32(rdram, instance + I::kVibratoOutput, static_cast<std::uint32_t>(output));
    }
}

// Counts ticks, not time: the step length plays no part. With period 4, countdown 4 and step 10
// the value runs 10, 20, 30, 0 and then repeats. The second ramp is reached by adding 1 to the
// byte offsets and 4 to the word offsets, so the fields of the two ramps must stay adjacent.
void advance_ramps(std::uint8_t* rdram, std::uint32_t instance) {
    for (std::uint32_t k = 0; k < 2; ++k) {
        const std::uint8_t period = mem_u8(rdram, instance + I::kRamp0Period + k);
        if (period == 0) continue;
        const std::uint8_t count = mem_u8(rdram, instance + I::kRamp0Countdown + k);
        // A countdown of 0 wraps to 255 here rather than ending the cycle, so a ramp has to be set
        // up with a countdown of at least 1 to keep its period.
        write_u8(rdram, instance + I::kRamp0Countdown + k, static_cast<std::uint8_t>(count - 1));
        const std::uint32_t value = instance + I::kRamp0 + 4 * k;
        // The test uses the count from before the decrement, so the tick that would reach 0
        // reloads the countdown and drops the ramp to 0.
        if (count == 1) {
            write_u8(rdram, instance + I::kRamp0Countdown + k, period);
            write_u32(rdram, value, 0);
        } else {
            write_u32(rdram, value, mem_u32(rdram, value) + mem_u32(rdram, instance + I::kRamp0Step + 4 * k));
        }
    }
}

// A slide of a 16.16 value toward its target; false once it has ended.
struct Slide {
    // The first four members are byte offsets into an instance, not values; flag is the instance
    // flag bit that stays set while the slide runs. This lets one routine serve both pan and
    // level.
    std::uint32_t value;
    std::uint32_t step;
    std::uint32_t left;
    std::uint32_t target;
    std::uint32_t flag;
};
constexpr Slide kPanSlide{I::kPan, I::kPanSlideStep, I::kPanSlideLeft, I::kPanSlideTarget, F::kPanSlide};
constexpr Slide kLevelSlide{I::kLevel, I::kLevelRampStep, I::kLevelRampLeft, I::kLevelRampTarget, F::kLevelRamp};

// Derives the value from the time left instead of accumulating steps, so rounding errors do not
// build up. With target 64 (0x400000), step 0x1000 and 0x1000 left, the value is 0x400000 - 0x1000
// * 16, which is 63. After a tick of 0x800 it is 63.5, and as that tick uses up the time, the
// target replaces it.
void advance_slide(std::uint8_t* rdram, std::uint32_t instance, const Slide& s, std::uint32_t tick) {
    const std::int32_t left = mem_s32(rdram, instance + s.left);
    const std::int32_t target = mem_s32(rdram, instance + s.target);
    const std::int32_t value = wrap_sub(target, wrap_mul(mem_s32(rdram, instance + s.step), left >> 8));
    write_u32(rdram, instance + s.value, static_cast<std::uint32_t>(limit_level(value)));
    const std::int32_t now = wrap_sub(left, static_cast<std::int32_t>(tick));
    write_u32(rdram, instance + s.left, static_cast<std::uint32_t>(now));
    if (now <= 0) {
        // The flags are read afresh so that just this bit changes. Once it is clear, tick_instance
        // no longer calls the slide.
        set_instance_flags(rdram, instance, instance_flags(rdram, instance) & ~s.flag);
        // Lands on the target exactly, whatever the step's rounding left over.
        write_u32(rdram, instance + s.value, static_cast<std::uint32_t>(target));
    }
}

std::uint32_t route(const std::uint8_t* rdram, std::uint32_t instance, Route r) {
    return route_value(rdram, instance, r);
}

// Steps 6-9: hold, the portamento switch, the key requests and the priority decay.
void update_switches_and_keys(std::uint8_t* rdram, std::uint32_t instance, std::uint32_t index, bool has_row,
                              std::uint32_t step) {
    std::uint32_t flags = instance_flags(rdram, instance);
    // Without a controller row there is nothing to hold the note, so the flag is cleared. The
    // threshold of 8065 makes 8064 (63 * 128) off and 8192 (64 * 128) on.
    if (!has_row || route(rdram, instance, Route::kHold) < kRouteSwitchOn) {
        flags &= ~F::kHold;
    } else {
        flags |= F::kHold;
    }
    // Stored at once because the code below reads the flags from memory again; a hold change kept
    // in the local copy would be lost at that reload.
    set_instance_flags(rdram, instance, flags);
    // When the script controls the glide, the portamento route neither stops nor starts it.
    if ((flags & F::kGlideByScript) == 0 && has_row) {
        if (route(rdram, instance, Route::kPortamento) < kRouteSwitchOn) {
            set_instance_flags(rdram, instance, instance_flags(rdram, instance) & ~F::kGlideActive);
            // The same channel switch is what try_legato tests, so turning portamento off also
            // makes the channel's next notes start voices of their own.
            set_channel_switch(rdram, mem_u8(rdram, instance + I::kRow), mem_u8(rdram, instance + I::kPlayerCode), 0);
        } else if ((flags & F::kGlideActive) == 0) {
            // Must come before kFirstTickDone is set below: start_glide uses that flag to tell a
            // new instance from one that is already running. The glide-active test around it keeps
            // the glide from restarting on each tick.
            start_glide(rdram, instance);
            set_instance_flags(rdram, instance, instance_flags(rdram, instance) | F::kGlideActive);
        }
    }
    flags = instance_flags(rdram, instance) | F::kFirstTickDone;
    // Key-on is handled before key-off, so when both are requested in one tick the voice is keyed
    // and then released, and the instance ends up not keyed.
    if ((flags & F::kKeyOnRequest) != 0) {
        flags = (flags & ~F::kKeyOnRequest) | F::kKeyed;
        key_on_voice(rdram, index);
    }
    // While hold is on, the key-off request stays pending in the flags and takes effect on the
    // first tick after hold is released.
    if ((flags & F::kKeyOffRequest) != 0 && (flags & F::kHold) == 0) {
        flags &= ~(F::kKeyOffRequest | F::kKeyed);
        clear_voice_key(rdram, index);
    }
    set_instance_flags(rdram, instance, flags);
    const std::uint32_t priority = mem_u32(rdram, instance + I::kStealPriority);
    if (priority != 0) {
        // Computed in 64 bits so that step times decay cannot overflow, then floored at 0.
        // Priority 1000 with step 256 falls to 488 at decay 2, and to 0 at decay 4, where the
        // difference would be -24.
        const std::int64_t decayed = static_cast<std::int64_t>(static_cast<std::int32_t>(priority)) -
                                     static_cast<std::int64_t>(step) * mem_u16(rdram, instance + I::kPriorityDecay);
        write_u32(rdram, instance + I::kStealPriority, decayed < 0 ? 0u : static_cast<std::uint32_t>(decayed));
    }
}

std::int32_t instance_pitch(std::uint8_t* rdram, std::uint32_t instance, bool has_row, std::uint32_t flags) {
    // Fine tune is signed hundredths of a semitone. Note 60 with fine tune 50 gives 0x3C0000 +
    // 0x8000, or 60.5 semitones.
    std::int32_t pitch = wrap_add(static_cast<std::int32_t>(mem_u16(rdram, instance + I::kNote)) << 16,
                                  mem_s8(rdram, instance + I::kFineTune) * 65536 / 100);
    std::int32_t bend = mem_u16(rdram, instance + I::kBend);
    bool bent = true;
    // A keyed instance follows the bend route and stores what it read. After release the stored
    // value is used, so the pitch stays where it was bent and ignores later wheel movement, unless
    // kBendAlways is set. A keyed instance without a row gets no bend.
    if ((flags & (F::kKeyed | F::kBendAlways)) != 0) {
        if (has_row) {
            bend = static_cast<std::int32_t>(route(rdram, instance, Route::kBend));
            write_u16(rdram, instance + I::kBend, static_cast<std::uint16_t>(bend));
        } else {
            bent = false;
        }
    }
    if (bent && bend != kBendCentre) {
        const std::int32_t range = mem_u8(rdram, instance + (bend < kBendCentre ? I::kBendDown : I::kBendUp));
        // The range is in semitones and differs for up and down. The factor 8 turns 8192 steps
        // into one 16.16 semitone: a bend of 0 with range 2 gives -8192 * 2 * 8 = -131072, two
        // semitones down.
        pitch = wrap_add(pitch, wrap_mul((bend - kBendCentre) * range, 8));
    }
    if ((flags & F::kVibrato) != 0) {
        // Depth in 1/256 semitone, from unsigned cents plus signed whole semitones; 50 cents gives
        // 128. A sine peak of 4096 times 128, shifted right by 4, is 32768, half a semitone.
        const std::int32_t depth = mem_u8(rdram, instance + I::kVibratoCents) * 256 / 100 +
                                   mem_s8(rdram, instance + I::kVibratoSemitones) * 256;
        std::int32_t v = mem_s32(rdram, instance + I::kVibratoOutput);
        if ((flags & F::kVibratoFromRoute) != 0 && has_row) {
            // Scales the vibrato by the modulation route reduced to 0..127, then divides by 128: a
            // route at 0 silences it, and at the top a peak of 4096 becomes 4064.
            v = wrap_mul(v, static_cast<std::int32_t>(route(rdram, instance, Route::kModulation) >> 7)) >> 7;
        }
        pitch = wrap_add(pitch, wrap_mul(v, depth) >> 4);
    }
    return pitch;
}

std::uint32_t voice_pitch(std::uint8_t* rdram, std::uint32_t instance, bool has_row, std::int32_t pitch) {
    // glide_step also advances the glide's stored state, so it must be called once per tick; a
    // second call would move the glide twice. Bend and vibrato are already in its target.
    const std::uint32_t glided = glide_step(rdram, instance, static_cast<std::uint32_t>(pitch));
    const std::uint32_t ratio = pitch_to_ratio(rdram, instance, glided) + mem_u32(rdram, instance + I::kRamp0) +
                                mem_u32(rdram, instance + I::kRamp1);
    std::uint32_t result = ratio >> 16;
    // A route value of 8192 leaves the ratio unchanged. A ratio of 4096 with the route at 12288
    // becomes 6144, one and a half times.
    if (has_row) result = (result * route(rdram, instance, Route::kPitchScale)) >> 13;
    return result & 0xFFFFu;
}

// Drops the fraction of a slot's 16.16 level, leaving the whole number that instance_gain
// multiplies by.
std::int32_t fader_level(const std::uint8_t* rdram, std::uint32_t code, std::uint32_t field) {
    return mem_s32(rdram, g_sound_fader_slots.address + SoundFaderSlot::kSize * code + field) >> 16;
}

// Multiplies by 0..127 factors and divides by 128 between them, so full settings lose a little at
// each stage. With level, both slot levels, master and category all at 127, 0x7F0000 (8323072)
// becomes 8258048 >> 7 = 64516, then 8193532, then 8129397, and finally 8065770.
std::int32_t instance_gain(const std::uint8_t* rdram, std::uint32_t instance) {
    const std::uint32_t code = mem_u8(rdram, instance + I::kFaderCode);
    std::int32_t g = mem_s32(rdram, instance + I::kLevel);
    g = wrap_mul(fader_level(rdram, code, SoundFaderSlot::kLevelB), g >> 7) >> 7;
    g = wrap_mul(fader_level(rdram, code, SoundFaderSlot::kLevelA), g);
    const std::uint32_t master = mem_u8(rdram, instance + I::kVoiceClass) != 0 ? kMasterClass1 : kMasterClass0;
    g = wrap_mul(g >> 7, fader_level(rdram, master, SoundFaderSlot::kLevelA));
    const std::uint8_t category = mem_u8(rdram, instance + I::kCategory);
    if (category != kNoCategory) g = wrap_mul(g >> 7, mem_u8(rdram, g_sound_category_volumes.address + category));
    return g;
}

void update_voice_mix(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t instance, std::uint32_t index,
                      bool has_row) {
    std::int32_t g = instance_gain(rdram, instance);
    std::int32_t pan = mem_s32(rdram, instance + I::kPan);
    std::int32_t send_a = 0;
    std::int32_t send_b = 0;
    if (mem_u8(rdram, g_sound_engine_option_byte.address) != 0) {
        // The mono option still obeys the volume route. It fixes the pan and leaves send A at 0,
        // while send B is worked out below in both cases.
        if (has_row) g = wrap_mul(static_cast<std::int32_t>(route(rdram, instance, Route::kVolume) >> 7), g >> 7);
        pan = kPanCentre;
    } else if (has_row) {
        g = wrap_mul(static_cast<std::int32_t>(route(rdram, instance, Route::kVolume) >> 7), g >> 7);
        if (static_cast<std::uint32_t>(pan) != kNoPanRoute) {
            // The route's centre, 8192, gives an offset of 0, so the instance's own pan is kept.
            // Pan 96 with the route at 16383 is 96 + 63, which is limited to 127.
            const std::int32_t offset =
                (static_cast<std::int32_t>(route(rdram, instance, Route::kPan) >> 7) - 64) * 65536;
            pan = limit_level(wrap_add(pan, offset));
        }
        // Send A depends on its route alone and not on the gain. 8192 << 9 is 0x400000, or 64;
        // 16383 << 9 lies just above 127 and is capped.
        send_a = std::min<std::int32_t>(static_cast<std::int32_t>(route(rdram, instance, Route::kSendA) << 9), kFull);
    }
    if (has_row) {
        // Send B follows the gain after the volume route. With gain 64 and the route at 8192 it is
        // 32; a scale byte of 128 keeps 32, and an offset byte of 8 makes it 40. The cap is
        // applied after each stage, so a large scale cannot carry excess into the offset step.
        std::int32_t s =
            std::min(wrap_mul(static_cast<std::int32_t>(route(rdram, instance, Route::kSendB) >> 7), g) >> 7, kFull);
        s = std::min(wrap_mul(s >> 7, mem_u8(rdram, instance + I::kSendBScale)), kFull);
        s = std::min(wrap_add(s, static_cast<std::int32_t>(mem_u8(rdram, instance + I::kSendBOffset)) << 16), kFull);
        send_b = s;
    }
    write_u16(rdram, instance + I::kLastGain, static_cast<std::uint16_t>(g >> 8));
    set_voice_gains(rdram, ctx, index, static_cast<std::uint32_t>(g), static_cast<std::uint32_t>(pan),
                    static_cast<std::uint32_t>(send_a), static_cast<std::uint32_t>(send_b));
}

void tick_instance(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t index, std::uint32_t step) {
    const std::uint32_t instance = engine_instance(index);
    if (mem_u32(rdram, instance + I::kScript) != 0) {
        // The script goes first because it can change the row, flags and busy mark; everything
        // below reads these from memory after it returns.
        run_instance_script(rdram, ctx, instance);
    } else if (!voice_is_active(rdram, index)) {
        return;
    }
    if (mem_u8(rdram, instance + I::kBusy) != 0) return;
    const bool has_row = mem_u8(rdram, instance + I::kRow) != kSoundNoRow;
    advance_lfos(rdram, instance, step, instance_flags(rdram, instance));
    advance_ramps(rdram, instance);
    // Has to precede the pitch, since a key-on handled here sets kKeyed, which decides whether
    // instance_pitch follows the bend route. That is why the flags are read again for the calls
    // below.
    update_switches_and_keys(rdram, instance, index, has_row, step);
    if ((instance_flags(rdram, instance) & F::kPanSlide) != 0) advance_slide(rdram, instance, kPanSlide, step);
    const std::int32_t pitch = instance_pitch(rdram, instance, has_row, instance_flags(rdram, instance));
    set_voice_pitch(rdram, index, voice_pitch(rdram, instance, has_row, pitch));
    // Stepped before the mix so that this tick's level, like the pan slid above, already counts in
    // the gains sent to the voice.
    if ((instance_flags(rdram, instance) & F::kLevelRamp) != 0) advance_slide(rdram, instance, kLevelSlide, step);
    update_voice_mix(rdram, ctx, instance, index, has_row);
}

}  // namespace

void tick_instances(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // One step length is read for the whole pass, so the instances all advance by the same time.
    // glide_step reads the same global itself.
    const std::uint32_t step = mem_u32(rdram, g_sound_tick_step.address);
    for (std::uint32_t i = 0; i < engine_voice_count(rdram); ++i) tick_instance(rdram, ctx, i, step);
    advance_faders(rdram, ctx);
}

void start_glide(std::uint8_t* rdram, std::uint32_t instance) {
    const std::uint32_t flags = instance_flags(rdram, instance);
    // retarget_legato sets this flag after storing its own starting pitch and elapsed time;
    // overwriting them here would make the legato glide begin at the wrong pitch.
    if ((flags & F::kNoGlideRestart) == 0) {
        const bool audible = mem_u8(rdram, instance + I::kGlideMode) == 1 && (flags & F::kFirstTickDone) == 0;
        // Glide mode 1 on an instance's first tick starts from zero elapsed time. Otherwise the
        // elapsed time equals the full length, nothing remains, and glide_step returns the target
        // at once.
        write_u32(rdram, instance + I::kGlideElapsed, audible ? 0 : mem_u32(rdram, instance + I::kGlideTime));
        write_u32(rdram, instance + I::kGlidePitch,
                  static_cast<std::uint32_t>(mem_u8(rdram, instance + I::kPreviousNote)) << 16);
    }
    const std::uint8_t row = mem_u8(rdram, instance + I::kRow);
    // Done even when the restart was skipped: the switch lets later notes on this channel and
    // player retarget its keyed instances through try_legato.
    if (row != kSoundNoRow) set_channel_switch(rdram, row, mem_u8(rdram, instance + I::kPlayerCode), 1);
}

std::uint32_t glide_step(std::uint8_t* rdram, std::uint32_t instance, std::uint32_t target) {
    const std::uint32_t length = mem_u32(rdram, instance + I::kGlideTime);
    const std::uint32_t elapsed = mem_u32(rdram, instance + I::kGlideElapsed);
    const std::int32_t remaining = static_cast<std::int32_t>(length - elapsed);
    // Fewer than 256 units left counts as finished, which also keeps the divisor below, remaining
    // >> 8, from being 0.
    if ((instance_flags(rdram, instance) & F::kGlideActive) == 0 || remaining < 256) return target;
    const std::uint32_t step = mem_u32(rdram, g_sound_tick_step.address);
    const std::int32_t current = mem_s32(rdram, instance + I::kGlidePitch);
    const std::int32_t goal = static_cast<std::int32_t>(target);
    // Covers the share step / remaining of the distance still to go, which is a straight line for
    // a steady target and bends toward one that moves. From 60 to 62 with step 0x400 and 0x1000
    // remaining: 1024 * 512 / 16 = 0x8000, so the pitch becomes 60.5.
    const std::int32_t moved = wrap_add(
        current,
        runtime::guest_div(wrap_mul(static_cast<std::int32_t>(step), wrap_sub(goal, current) >> 8), remaining >> 8)
            .quotient);
    write_u32(rdram, instance + I::kGlidePitch, static_cast<std::uint32_t>(moved));
    // Reaching or passing the goal, or starting on it, fails both tests and ends the glide, so the
    // returned pitch never overshoots.
    const bool still_rising = goal > current && moved < goal;
    const bool still_falling = goal < current && moved > goal;
    if (still_rising || still_falling) {
        write_u32(rdram, instance + I::kGlideElapsed, elapsed + step);
        return static_cast<std::uint32_t>(moved);
    }
    // Marks the glide as used up. kGlideActive stays set, but later calls return the target
    // directly, so bend and vibrato then pass through undelayed.
    write_u32(rdram, instance + I::kGlideElapsed, length);
    return target;
}

// Interpolates in a straight line between the ratios of two neighbouring semitones. If low is 4096
// and high is 4340, a fraction of 0x8000 gives 4218 in the upper 16 bits.
std::uint32_t pitch_to_ratio(const std::uint8_t* rdram, std::uint32_t instance, std::uint32_t pitch) {
    // Bits 16 to 23 of the pitch choose the note; anything above them is dropped by the cast.
    const std::uint32_t low =
        pitch_increment(rdram, static_cast<std::uint8_t>(pitch >> 16), mem_u32(rdram, instance + I::kSampleTuning));
    const std::uint32_t fraction = pitch & 0xFFFFu;
    // A whole semitone needs no upper neighbour, so the second lookup is skipped.
    if (fraction == 0) return low << 16;
    const std::uint32_t high = pitch_semitone_up(rdram, static_cast<std::uint16_t>(low));
    return (low << 16) + fraction * (high - low);
}

// This and the adapters below take their arguments from the guest context and return through it,
// leaving the work to the native functions that engine code calls directly.
void sound_instances_tick(std::uint8_t* rdram, GuestCpuContext* ctx) { tick_instances(rdram, ctx); }

void sound_glide_step(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, glide_step(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1)));
}

void sound_glide_start(std::uint8_t* rdram, GuestCpuContext* ctx) { start_glide(rdram, arg_u32(rdram, ctx, 0)); }

void sound_pitch_to_ratio(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, pitch_to_ratio(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1)));
}

namespace {

constexpr runtime::GuestFunctionRow kInstanceTickRows[] = {
    {routine::sound_glide_step, sound_glide_step, 0},
    {routine::sound_glide_start, sound_glide_start, 0},
    {routine::sound_pitch_to_ratio, sound_pitch_to_ratio, 0},
    {routine::sound_instances_tick, sound_instances_tick, 0},
};

}  // namespace

// The table has static storage, so the returned rows stay valid after the call.
runtime::GuestFunctionRows instance_tick_rows() { return kInstanceTickRows; }

}  // namespace game
