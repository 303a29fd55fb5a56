// Every vehicle keeps one or two engine layers playing whose pitch follows the speed readout and
// whose volume follows the speed along a curve and the engine's torque; computer vehicles are
// heard at their place in the world, quieter, capped in pitch and with an occasional horn
// before the start. A player's vehicle adds a tyre loop as its tyres work, a wheel sound of the
// ground most of its wheels are on, a button sound and an engine note. Each vehicle does this
// work on every second update, neighbouring vehicles on alternate ones, and a value is sent to
// the sound layer only when it changed.
#include "game/vehicle_simulation/engine_sounds.h"

#include <array>
#include <bit>
#include <cmath>

#include "game/core_services/player_records.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/random_numbers.h"
#include "game/core_services/vehicle_records.h"
#include "game/flow/race_sounds.h"
#include "game/shared_facts/driver_kinds.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/impact_sounds.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace es = engine_sound;
namespace ec = engine_sound_constants;

constexpr std::uint32_t kSlotVolume = 0x4;
constexpr std::uint32_t kSlotPitch = 0x8;
// Passed in place of a value the sound layer should leave as it is. Computed pitches are clamped
// to 0 to 2 or start at 0.25 or above, so none can be mistaken for it.
constexpr float kUnchanged = -2.0f;
constexpr std::int32_t kNoHandle = -1;
constexpr std::uint32_t kTyreLoopSound = 36;
constexpr std::uint32_t kWheelSoundA = 11;
constexpr std::uint32_t kWheelSoundB = 20;
constexpr std::uint32_t kSkidOnsetSound = 21;
constexpr std::uint32_t kEngineNoteSound = 25;
constexpr std::uint32_t kButtonSoundBase = 26;
constexpr std::uint32_t kButtonColumns = 13;
constexpr std::uint32_t kNoButtonSoundBit = 0x10;
constexpr std::uint32_t kDemonstrationSounds = 0x400000;
constexpr float kPositionalRange = 400.0f;
constexpr std::uint32_t kPositionalFlags = 128;
constexpr float kHornVolume = 0.8f;
constexpr float kComputerVolume = 0.75f;

// Guest calls here pass floats as their raw 32 bits in integer arguments.
std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

std::int32_t handle_of(const std::uint8_t* rdram, std::uint32_t slot) {
    return mem_s32(rdram, slot + sound_slot::kHandle);
}

std::int32_t play(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sound, std::uint32_t u, std::uint32_t a2,
                  std::uint32_t a3) {
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(sound).u32(u).u32(a2).u32(a3).call(routine::sound_play));
}

void stop(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t handle) {
    GuestCall(rdram, ctx).s32(handle).call(routine::sound_stop);
}

void clear_slot(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t slot) {
    GuestCall(rdram, ctx).u32(slot).call(routine::sound_slot_clear);
}

// The handle has to be read and stopped before the slot is cleared, since the slot is where it is
// kept.
void stop_and_clear(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t slot) {
    stop(rdram, ctx, handle_of(rdram, slot));
    clear_slot(rdram, ctx, slot);
}

void set_volume(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t handle, float volume) {
    GuestCall(rdram, ctx).s32(handle).u32(bits(volume)).call(routine::sound_set_volume);
}

// The pitch change is the one the caller makes under the sound lock.
void set_pitch(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t handle, float pitch) {
    take_queue_lock(rdram, ctx, g_sound_lock.address);
    // These values travel in float registers, not as call arguments, so they are set right before
    // the call. Only the pitch in register 28 carries a real value; the other three ask for no
    // change.
    runtime::set_fpr_float(*ctx, 22, kUnchanged);
    runtime::set_fpr_float(*ctx, 24, kUnchanged);
    runtime::set_fpr_float(*ctx, 26, kUnchanged);
    runtime::set_fpr_float(*ctx, 28, pitch);
    GuestCall(rdram, ctx).s32(handle).call(routine::sound_set_params);
    give_queue_lock(rdram, ctx, g_sound_lock.address);
}

// The position is a guest address, not coordinates, so it must point at the vehicle's live
// position in guest memory.
void set_position(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t handle, std::uint32_t position, float volume,
                  float parameter) {
    GuestCall(rdram, ctx)
        .s32(handle)
        .u32(position)
        .u32(kSoundOrigin)
        .u32(bits(volume))
        .u32(bits(parameter))
        .call(routine::sound_set_position);
}

// Volume is flat below the first breakpoint and above the last, and linear in between. With
// breakpoints 1000, 3000 and 6000 and volumes 0.2, 0.8 and 0.5, a speed of 2000 gives 0.5. Equal
// breakpoints cannot divide by zero, because a segment is entered only when its upper end lies
// above s and its lower end does not.
float volume_curve(const std::uint8_t* rdram, std::uint32_t layer, float s) {
    const auto c = [&](std::uint32_t i) {
        return static_cast<float>(mem_u16(rdram, layer + es::kBreakpoints + 2 * i));
    };
    const auto v = [&](std::uint32_t i) { return mem_f32(rdram, layer + es::kVolumes + 4 * i); };
    if (s < c(0)) return v(0);
    if (s < c(1)) return v(0) + (s - c(0)) / (c(1) - c(0)) * (v(1) - v(0));
    if (s < c(2)) return v(1) + (s - c(1)) / (c(2) - c(1)) * (v(2) - v(1));
    return v(2);
}

// Before the start a computer vehicle now and then sounds one of three horns where it stands.
void countdown_horn(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r, std::uint32_t u, std::uint32_t slot) {
    const std::int32_t handle = handle_of(rdram, slot);
    // In this mode a horn that is still held is stopped and its slot cleared, and no new one
    // begins.
    if ((mem_u32(rdram, g_game_mode.address) & kDemonstrationSounds) != 0) {
        if (handle != kNoHandle) {
            GuestCall(rdram, ctx).s32(handle).call(routine::sound_stop_if_valid);
            clear_slot(rdram, ctx, slot);
        }
        return;
    }
    if (mem_s16(rdram, g_countdown_number.address) < 1) return;
    // The slot keeps its handle after a horn has ended, so a held handle blocks a new horn only
    // while it is really playing.
    if (handle != kNoHandle && GuestCall(rdram, ctx).s32(handle).call(routine::sound_is_playing) != 0) return;
    const auto chance = static_cast<float>(guest_rand_step(rdram));
    // Only a draw below 6554 scales to less than one and goes on, which is one in five when draws
    // are spread over 0 to 32767.
    if (runtime::guest_convert_to_s32(chance * 5.0f / 32768.0f, runtime::GuestRoundingMode::TowardZero) != 0) return;
    // The second draw chooses sound 98, 99 or 100; a draw of 20000 gives 99.83, truncated to 99.
    // It is taken only after the first one succeeds, so the number of draws per call varies.
    const auto pick = static_cast<float>(guest_rand_step(rdram));
    const auto sound = static_cast<std::uint32_t>(
        runtime::guest_convert_to_s32(98.0f + pick * 3.0f / 32768.0f, runtime::GuestRoundingMode::TowardZero));
    const auto horn = static_cast<std::int32_t>(GuestCall(rdram, ctx)
                                                    .u32(kSoundOrigin)
                                                    .u32(kSoundOrigin)
                                                    .u32(bits(kPositionalRange))
                                                    .u32(bits(0.0f))
                                                    .u32(bits(1.0f))
                                                    .u32(bits(0.0f))
                                                    .u32(sound)
                                                    .u32(u)
                                                    .u32(0)
                                                    .u32(kPositionalFlags)
                                                    .call(routine::sound_play_at));
    write_u32(rdram, slot + sound_slot::kHandle, static_cast<std::uint32_t>(horn));
    // The horn was started at the origin, so it is moved to the vehicle straight away. The last
    // argument leaves its pitch alone.
    set_position(rdram, ctx, horn, r + race::kLivePosition, kHornVolume, kUnchanged);
}

// The loudest and the highest value among the wheels on surface code 0 drive a single loop. An
// effect level of 0.5 gives pitch 1 whatever the wheel's factor; with a factor of 0.8, a level of
// 1 gives 0.8 - 0.4 + 1 = 1.4. With no such wheel the volume stays 0, which stops the loop.
void tyre_loop(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r, std::uint32_t u) {
    float pitch = 0.5f;
    float volume = 0.0f;
    for (std::uint32_t w = 0; w < kWheels; ++w) {
        if (mem_s16(rdram, r + race::kSurfaceCodes + 2 * w) != 0) continue;
        const float k = mem_f32(rdram, ec::kTyreLoopWheelFactors + 4 * w);
        const float e = mem_f32(rdram, r + race::kTyreEffectLevels + 4 * w) * k;
        pitch = std::fmax(pitch, e - 0.5f * k + 1.0f);
        volume = std::fmax(volume, e * mem_f32(rdram, ec::kTyreLoopVolume));
    }
    const std::uint32_t slot = g_tyre_loop_slots.address + sound_slot::kSize * u;
    const std::int32_t handle = handle_of(rdram, slot);
    // An update that starts the loop only stores its handle. Volume and pitch follow on the next
    // working update, through the comparisons below.
    if (handle == kNoHandle) {
        if (volume > 0.0f) {
            write_u32(rdram, slot + sound_slot::kHandle,
                      static_cast<std::uint32_t>(play(rdram, ctx, kTyreLoopSound, u, 2, 2)));
        }
        return;
    }
    if (!(volume > 0.0f)) {
        stop(rdram, ctx, handle);
        clear_slot(rdram, ctx, slot);
        return;
    }
    // The slot remembers the value last sent, and it is updated together with each call so that
    // the next comparison holds.
    if (volume != mem_f32(rdram, slot + kSlotVolume)) {
        write_f32(rdram, slot + kSlotVolume, volume);
        set_volume(rdram, ctx, handle, volume);
    }
    if (pitch != mem_f32(rdram, slot + kSlotPitch)) {
        write_f32(rdram, slot + kSlotPitch, pitch);
        set_pitch(rdram, ctx, handle, pitch);
    }
}

void button_sound(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r, std::uint32_t u) {
    const float now = mem_f32(rdram, g_frame_elapsed.address);
    const std::uint32_t time_address = g_button_sound_time.address + 4 * u;
    // A stored time later than now means the frame clock has started over. Without the reset the
    // button would stay silent until the clock had caught up.
    if (mem_f32(rdram, time_address) > now) write_f32(rdram, time_address, 0.0f);
    const std::uint32_t player = player_record(u);
    // The sound needs three things: the blocking flag is clear, the sound button is among those
    // just recorded as pressed, and more than the repeat time has passed since the last one.
    if ((mem_u32(rdram, r + race::kFlags) & kNoButtonSoundBit) != 0 ||
        (mem_u32(rdram, player + player_field::kPressed) & mem_u32(rdram, player + player_field::kSoundButton)) == 0 ||
        !(now - mem_f32(rdram, time_address) > mem_f32(rdram, ec::kButtonRepeat))) {
        return;
    }
    // The table has one row of 13 signed bytes per player, and the remainder keeps any model
    // inside its row. Model 15 of player 1 uses column 2, which is byte 15; the byte is added to
    // the base sound number.
    const std::uint32_t column = mem_u8(rdram, r + race::kModel) % kButtonColumns;
    const std::int8_t offset = mem_s8(rdram, ec::kButtonSoundTable + kButtonColumns * u + column);
    write_f32(rdram, time_address, now);
    write_u32(
        rdram, g_button_sound_handles.address + 4 * u,
        static_cast<std::uint32_t>(play(rdram, ctx, static_cast<std::uint32_t>(kButtonSoundBase + offset), u, 1, 4)));
}

void engine_note(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r, std::uint32_t u) {
    const std::uint32_t handle_address = g_engine_note_handles.address + 4 * u;
    // States 1 and 3 are requests to start and to stop. Each is answered once by moving on to 2
    // (playing) or 0 (silent); without that step the note would be started or stopped again on
    // every working update.
    switch (mem_s16(rdram, r + race::kEngineNoteState)) {
        case 1:
            write_u32(rdram, handle_address, static_cast<std::uint32_t>(play(rdram, ctx, kEngineNoteSound, u, 2, 1)));
            write_u16(rdram, r + race::kEngineNoteState, 2);
            break;
        case 3:
            stop(rdram, ctx, mem_s32(rdram, handle_address));
            write_u32(rdram, handle_address, 0xFFFFFFFFu);
            write_u16(rdram, r + race::kEngineNoteState, 0);
            break;
        default:
            break;
    }
}

}  // namespace

// Expects a slot that already holds a playing sound, because the handle is used without a check.
// Callers start the sound first.
void guest_sound_slot_apply(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t slot, float volume, float pitch) {
    const std::int32_t handle = handle_of(rdram, slot);
    if (volume != mem_f32(rdram, slot + kSlotVolume)) {
        write_f32(rdram, slot + kSlotVolume, volume);
        set_volume(rdram, ctx, handle, volume);
    }
    if (pitch != mem_f32(rdram, slot + kSlotPitch)) {
        write_f32(rdram, slot + kSlotPitch, pitch);
        set_pitch(rdram, ctx, handle, pitch);
    }
}

void guest_vehicle_engine_sound_update(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    if (mem_u8(rdram, g_sound_effects_enabled.address) == 0) return;
    const auto u = static_cast<std::uint32_t>(mem_u16(rdram, r + race::kVehicleNumber));
    // The vehicle number indexes the per-vehicle sound records below, so a number out of range
    // must leave here.
    if (u >= kVehicleCount) return;
    const bool player = mem_s8(rdram, r + race::kDriverKind) == kPlayerDriver;
    // The readout is signed, and its absolute value makes driving backwards sound like driving
    // forwards at the same speed.
    float s = std::fabs(static_cast<float>(mem_s16(rdram, r + race::kEngineReadout)));
    // The cap also limits the volume, since the curve below is read with the same capped speed.
    if ((mem_u32(rdram, g_game_mode.address) & kDemonstrationSounds) == 0 && !player) {
        s = std::fmin(s, mem_f32(rdram, ec::kComputerReadoutCap));
    }
    const std::uint32_t record = g_engine_sounds.address + es::kSize * u;
    const std::uint32_t table = mem_u32(rdram, record + es::kTable);
    for (std::uint32_t l = 0; l < 2; ++l) {
        const std::uint32_t slot = record + es::kLayers + sound_slot::kSize * l;
        const std::int32_t handle = handle_of(rdram, slot);
        // Layers are filled from the first one on: an empty first layer ends the update, and an
        // empty second one leaves the vehicle with a single layer.
        if (handle == kNoHandle) return;
        const std::uint32_t layer = table + es::kLayerSize * l;
        const auto a = static_cast<float>(mem_u16(rdram, layer + es::kPitchOne));
        const auto b = static_cast<float>(mem_u16(rdram, layer + es::kPitchStep));
        // This equals (s - a) / b + 1, so the pitch is 1 at speed a and rises by 1 for every b
        // above it. With a at 3000 and b at 2000, a speed of 4000 gives 1.5.
        float pitch = ((s / a) - 1.0f) * (a / b) + 1.0f;
        pitch = pitch < 0.0f ? 0.0f : (pitch > 2.0f ? 2.0f : pitch);
        // Torque from -200 to 700 maps to 0 to 1 before the slope and offset are applied. Nothing
        // is clamped, so torque outside that span carries on along the same line.
        const float torque =
            ((mem_f32(rdram, r + race::kEngineTorque) + 200.0f) / 900.0f) * mem_f32(rdram, ec::kTorqueVolumeSlope) +
            mem_f32(rdram, ec::kTorqueVolumeOffset);
        float volume = volume_curve(rdram, layer, s) * torque;
        if (player) {
            // The volume changes by one step per player, so that several engines can share the
            // output. A time trial counts as one player whatever the stored count says.
            const std::int32_t players =
                mem_s32(rdram, g_game_type.address) == kGameTypeTimeTrial ? 1 : mem_s16(rdram, g_player_count.address);
            volume = volume * (mem_f32(rdram, ec::kPlayerVolumeBase) -
                               static_cast<float>(players) * mem_f32(rdram, ec::kPlayerVolumeStep));
            if (pitch != mem_f32(rdram, slot + kSlotPitch)) {
                write_f32(rdram, slot + kSlotPitch, pitch);
                set_pitch(rdram, ctx, handle, pitch);
            }
            if (volume != mem_f32(rdram, slot + kSlotVolume)) {
                write_f32(rdram, slot + kSlotVolume, volume);
                set_volume(rdram, ctx, handle, volume);
            }
            continue;
        }
        volume = volume * kComputerVolume;
        // This sits inside the layer loop, so a vehicle with two layers gets two chances of a horn
        // in one update.
        countdown_horn(rdram, ctx, r, u, record + es::kCountdown);
        // Position and volume are sent every time because the vehicle moves; only the pitch is
        // held back while it equals the value last sent.
        float sent = kUnchanged;
        if (pitch != mem_f32(rdram, slot + kSlotPitch)) {
            write_f32(rdram, slot + kSlotPitch, pitch);
            sent = pitch;
        }
        set_position(rdram, ctx, handle, r + race::kLivePosition, volume, sent);
    }
}

// Sorts the wheels into three groups by surface code, gives each group a strength, and lets the
// strongest decide which sound runs. At most one of the two sounds is meant to play, so starting
// one first stops the other.
void guest_vehicle_wheel_sound_update(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    const auto u = static_cast<std::uint32_t>(mem_u16(rdram, r + race::kVehicleNumber));
    if (u >= kSoundVehicles) return;
    std::array<float, 3> sums{};
    std::array<std::uint32_t, 3> counts{};
    const std::int16_t readout = mem_s16(rdram, r + race::kWheelReadout);
    for (std::uint32_t w = 0; w < kWheels; ++w) {
        const std::int16_t c = mem_s16(rdram, r + race::kSurfaceCodes + 2 * w);
        // Full strength is reached at a shifted readout of 160 on code 0 and of 80 on the other
        // codes, so those reach it at half the speed.
        const float quotient = static_cast<float>(readout >> 2) / (c == 0 ? 160.0f : 80.0f);
        float m = std::fabs(quotient);
        m = m > 1.0f ? 1.0f : m;
        // The curve climbs quickly at first and flattens towards 1: half of the full readout
        // already gives 0.75.
        float q = quotient == 0.0f ? 0.0f : 1.0f - (1.0f - m) * (1.0f - m);
        std::uint32_t sum = 0;
        if (c == 0) {
            sum = 0;
        } else if (c == 1) {
            // On this surface a working tyre can be heard even when the wheel readout is low.
            q = std::fmax(q, mem_f32(rdram, r + race::kTyreEffectLevels + 4 * w));
            sum = 1;
        } else if (c == 2 || c == 3) {
            sum = 2;
        } else {
            // Wheels on any other code count for no group, which leaves the strengths lower
            // overall.
            continue;
        }
        // The weights 0.5, 0.25, 0.125 and 0.125 add up to 1 for four wheels in one group. Two
        // wheels at full strength give 0.75, so a group with more wheels beats an equally strong
        // one with fewer.
        const float weight = counts[sum] == 0 ? 0.5f : (counts[sum] == 1 ? 0.25f : 0.125f);
        sums[sum] = sums[sum] + q * weight;
        ++counts[sum];
    }
    const float a = sums[0];
    const float b = sums[1];
    const float c = sums[2];
    const std::uint32_t slots = g_wheel_sound_slots.address + 3 * sound_slot::kSize * u;
    const auto slot = [&](std::uint32_t i) { return slots + sound_slot::kSize * i; };
    // The lead must be strict. When two groups tie for it, neither sound is chosen and the last
    // branch applies.
    if (b > a && b > c) {
        if (handle_of(rdram, slot(0)) == kNoHandle) {
            stop_and_clear(rdram, ctx, slot(1));
            stop_and_clear(rdram, ctx, slot(2));
            write_u32(rdram, slot(0) + sound_slot::kHandle,
                      static_cast<std::uint32_t>(play(rdram, ctx, kWheelSoundA, u, 1, 2)));
        }
        // The pitch never drops below 0.25, since b is raised to at least 0.5 first; a strength of
        // 0.9 gives 0.65. It runs on every working update, not just when the sound starts.
        guest_sound_slot_apply(rdram, ctx, slot(0), b * mem_f32(rdram, ec::kWheelSoundVolume),
                               std::fmax(b, 0.5f) - 0.25f);
    } else if (c > a && c > b) {
        if (handle_of(rdram, slot(1)) == kNoHandle) {
            stop_and_clear(rdram, ctx, slot(0));
            stop_and_clear(rdram, ctx, slot(2));
            // The onset sound plays once, on the change to this surface and only above the
            // threshold. Its handle is not kept, so nothing here stops it.
            if (c > mem_f32(rdram, ec::kSkidOnsetThreshold)) play(rdram, ctx, kSkidOnsetSound, u, 2, 1);
            write_u32(rdram, slot(1) + sound_slot::kHandle,
                      static_cast<std::uint32_t>(play(rdram, ctx, kWheelSoundB, u, 1, 2)));
        }
        guest_sound_slot_apply(rdram, ctx, slot(1), c, 1.0f);
    } else if (handle_of(rdram, slot(2)) == kNoHandle) {
        stop_and_clear(rdram, ctx, slot(0));
        stop_and_clear(rdram, ctx, slot(1));
    }
}

void guest_vehicle_sound_update(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    if (mem_u8(rdram, g_sound_effects_enabled.address) == 0) return;
    const auto u = static_cast<std::uint32_t>(mem_u16(rdram, r + race::kVehicleNumber));
    if (u >= kVehicleCount) return;
    const std::uint32_t phase = g_vehicle_sound_phase.address + u;
    // The phase byte flips on each call, before the vehicle's own switch is looked at, so a
    // vehicle that is switched off keeps its place in the alternation.
    if (mem_u8(rdram, phase) != 0) {
        write_u8(rdram, phase, 0);
        return;
    }
    write_u8(rdram, phase, 1);
    if (mem_u8(rdram, g_vehicle_sound_on.address + u) == 0) return;
    guest_vehicle_engine_sound_update(rdram, ctx, r);
    // The player-only sounds keep their state for the four vehicles players can drive.
    if (mem_s8(rdram, r + race::kDriverKind) != kPlayerDriver || u >= kSoundVehicles) return;
    tyre_loop(rdram, ctx, r, u);
    guest_vehicle_wheel_sound_update(rdram, ctx, r);
    guest_mode_select_handler(rdram, ctx, r);
    button_sound(rdram, ctx, r, u);
    engine_note(rdram, ctx, r, u);
}

void vehicle_sound_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_sound_update(rdram, ctx, arg_u32(rdram, ctx, 0));
}

// The race record comes from the top of the guest stack, not from an argument register, so this
// entry depends on what its guest caller has stored there.
void vehicle_engine_sound_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_engine_sound_update(rdram, ctx, mem_u32(rdram, static_cast<std::uint32_t>(ctx->r[runtime::kSp])));
}

// Here the record is expected in saved register s0, where the guest caller keeps it.
void vehicle_wheel_sound_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_wheel_sound_update(rdram, ctx, static_cast<std::uint32_t>(ctx->r[runtime::kS0]));
}

// The slot comes in s0, the volume in float register 12 and the pitch in 28, the same register
// that set_pitch fills for the sound layer. The pitch is read out before any of those calls can
// overwrite it.
void sound_slot_apply(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_sound_slot_apply(rdram, ctx, static_cast<std::uint32_t>(ctx->r[runtime::kS0]), runtime::fpr_float(*ctx, 12),
                           runtime::fpr_float(*ctx, 28));
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 4> kEngineSoundRows{{
    {routine::sound_slot_apply, sound_slot_apply, 0},
    {routine::vehicle_wheel_sound_update, vehicle_wheel_sound_update, 0},
    {routine::vehicle_engine_sound_update, vehicle_engine_sound_update, 0},
    {routine::vehicle_sound_update, vehicle_sound_update, 0},
}};
}  // namespace

runtime::GuestFunctionRows engine_sound_rows() { return kEngineSoundRows; }

}  // namespace game
