// Each control comes from whatever the player assigned to it: a button, the stick or an analog
// byte. Pedals are kept in fifteenths and steering in 127ths, the precision a recording stores,
// so a played-back race drives exactly as it was recorded. Steering follows the stick only on
// a change past the hysteresis band, which keeps a trembling stick from twitching the wheels.
//
// A recording made at another tick length is played at the current one by skipping one tick
// in six (recorded at the longer of the two known lengths) or playing two records on one tick
// in five. A stream whose position has reached its capacity, or whose buffer does not lie in
// guest RAM, gives no controls: a recording from a Controller Pak cannot make the playback read
// past its buffer.
#include "game/vehicle_simulation/player_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Control assignments of a PlayerRecord.
constexpr std::uint32_t kThrottleAssignment = 0x18;
constexpr std::uint32_t kBrakeAssignment = 0x1C;
constexpr std::uint32_t kSteeringResponse = 0x20;
constexpr std::uint32_t kGearUpButtons = 0x24;
constexpr std::uint32_t kGearDownButtons = 0x28;
constexpr std::uint32_t kReverseButtons = 0x2C;
constexpr std::uint32_t kResetButtons = 0x30;
constexpr std::uint32_t kAirControlButtons = 0x3C;

// Assignment codes other than button masks.
constexpr std::uint32_t kStickUp = 19;
constexpr std::uint32_t kStickLinear = 25;  // also the linear steering response
constexpr std::uint32_t kAnalogC = 21;
constexpr std::uint32_t kAnalogD = 22;
constexpr std::uint32_t kAnalogByteC = 0xC;
constexpr std::uint32_t kAnalogByteD = 0xD;

// A pedal has sixteen values, 0 to 15, which is what half a byte of the recording can hold.
constexpr float kPedalSteps = 15.0f;
constexpr float kSteeringSteps = 127.0f;
constexpr std::uint32_t kDemoRaceMode = 0x8;
constexpr std::int8_t kReverse = -1;
// A stored gear is the selector plus one, so reverse becomes 0 and the top gear 5, which fit the
// three bits of kGearBits. A top gear above 6 would need a wider mask.
constexpr std::int8_t kTopGear = 4;

constexpr std::uint32_t kStreamFromData = 0x28;  // record A: word +0x28 is the cell B of the stream
// Plane 0 holds the gear and button bits, plane 1 the steering byte and plane 2 both pedals, with
// one byte per tick in each.
constexpr std::uint32_t kPlanes = 3;
constexpr std::uint32_t kGearBits = 0x7;
constexpr std::uint32_t kResetBit = 0x8;
constexpr std::uint32_t kAirControlBit = 0x10;

std::int32_t round_half_away(float value) {
    return runtime::guest_convert_to_s32(std::round(value), runtime::GuestRoundingMode::TowardZero);
}

// Moves a value to the nearest multiple of 1/steps. With 15 steps, 0.5 gives 7.5, rounds to 8 and
// comes back as 8/15, about 0.533. Playback divides the stored integer by the same number of steps
// and so gets the same float.
float quantise(float value, float steps) { return static_cast<float>(round_half_away(steps * value)) / steps; }

// While this byte is set, pedals, steering, air control and reset are written as zero, but the
// gear selector is left as it was.
bool frozen(const std::uint8_t* rdram) { return mem_u8(rdram, g_controls_frozen.address) != 0; }

// The input tables of a player's port; a player without a controller reads nothing.
struct PortInput {
    std::uint32_t held = 0;
    std::uint32_t pressed = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::uint8_t analog_c = 0;
    std::uint8_t analog_d = 0;
};

// The port is checked before it indexes a table, and a port out of range returns the zeroed
// struct: no button held, a centred stick. Stick entries are 8 bytes, x first and y 4 bytes on.
PortInput port_input(const std::uint8_t* rdram, std::uint32_t player) {
    const std::uint32_t port = mem_u8(rdram, player + player_field::kPort);
    PortInput in;
    if (port >= kInputPorts) return in;
    in.held = mem_u32(rdram, g_input_buttons.address + 4 * port);
    in.pressed = mem_u32(rdram, g_input_pressed.address + 4 * port);
    in.x = mem_f32(rdram, g_input_stick.address + 8 * port);
    in.y = mem_f32(rdram, g_input_stick.address + 8 * port + 4);
    const std::uint32_t state = g_controller_states.address + kControllerStateSize * port;
    in.analog_c = mem_u8(rdram, state + kAnalogByteC);
    in.analog_d = mem_u8(rdram, state + kAnalogByteD);
    return in;
}

// A pedal from its assignment; `stick` is the stick's reading for this pedal.
float pedal(std::uint32_t assignment, const PortInput& in, float stick) {
    // The codes are tested before the mask test below, because 19, 21, 22 and 25 are also valid
    // bit patterns and would otherwise match unrelated buttons. The caller passes the half of the
    // stick that belongs to its pedal.
    if (assignment == kStickUp || assignment == kStickLinear) return stick;
    if (assignment == kAnalogC) return static_cast<float>(in.analog_c) / 255.0f;
    if (assignment == kAnalogD) return static_cast<float>(in.analog_d) / 255.0f;
    // Any one button of the mask is enough for a full pedal, and an assignment of 0 never presses
    // it.
    return (in.held & assignment) != 0 ? 1.0f : 0.0f;
}

// Picks a forward gear from the wheel readout divided by four. A readout of 330 gives 82, which is
// at least 81 but below 111, so gear 3. Low and negative readouts give gear 1, so the result is
// never neutral or reverse.
std::int8_t automatic_gear(const std::uint8_t* rdram, std::uint32_t vehicle) {
    const std::int32_t s = mem_s16(rdram, vehicle_record(vehicle) + vehicle::kWheelReadout) >> 2;
    if (s >= 111) return 4;
    if (s >= 81) return 3;
    if (s >= 51) return 2;
    return 1;
}

// Applies at most one gear change per call, with reverse first, then down, then up. The early
// return keeps the selector unchanged during a crash, a positive vehicle state or frozen controls.
void update_gear(std::uint8_t* rdram, std::uint32_t race_record, std::uint32_t vehicle, std::uint32_t player,
                 const PortInput& in) {
    if (mem_u8(rdram, race_record + race::kCrashed) != 0 ||
        mem_s8(rdram, vehicle_record(vehicle) + vehicle::kState) > 0 || frozen(rdram)) {
        return;
    }
    const std::int8_t gear = mem_s8(rdram, race_record + race::kGearSelector);
    std::int8_t next = gear;
    // Reverse is read from the held buttons, so it lasts as long as the button is down. Once it is
    // released, the last branch finds a negative gear and picks a forward one.
    if ((in.held & mem_u32(rdram, player + kReverseButtons)) != 0) {
        next = kReverse;
    } else if ((in.pressed & mem_u32(rdram, player + kGearDownButtons)) != 0) {
        // Shifting down stops at 1: gear 3 gives 2, gear 1 stays 1, and a selector still at -1
        // also goes to 1.
        next = static_cast<std::int8_t>(gear - 1 <= 0 ? 1 : gear - 1);
    } else if ((in.pressed & mem_u32(rdram, player + kGearUpButtons)) != 0) {
        next = static_cast<std::int8_t>(std::min<std::int32_t>(gear + 1, kTopGear));
        // Shifting up from reverse gives -1 + 1 = 0, which is no driving gear, so the gear that
        // suits the wheel readout is taken instead.
        if (next == 0) next = automatic_gear(rdram, vehicle);
    } else if (gear < 0) {
        next = automatic_gear(rdram, vehicle);
    }
    runtime::write_u8(rdram, race_record + race::kGearSelector, static_cast<std::uint8_t>(next));
}

// Used once a played stream has run out. The race record keeps its values between ticks, so
// without these writes the vehicle would go on with the last controls played.
void play_zero_controls(std::uint8_t* rdram, std::uint32_t race_record) {
    runtime::write_u8(rdram, race_record + race::kGearSelector, 0);
    runtime::write_u8(rdram, race_record + race::kResetRequest, 0);
    runtime::write_u8(rdram, race_record + race::kAirControlButton, 0);
    runtime::write_f32(rdram, race_record + race::kSteeringInput, 0.0f);
    runtime::write_f32(rdram, race_record + race::kThrottleInput, 0.0f);
    runtime::write_f32(rdram, race_record + race::kBrakeInput, 0.0f);
}

// Both tick lengths must differ from the current one for a rhythm to apply.
bool recorded_at(const std::uint8_t* rdram, float length, std::uint32_t known) {
    // With the recorded length equal to the current one this is false for both known lengths, and
    // each tick plays exactly one record. The lengths are compared exactly, so a slightly
    // different value counts as unknown and also gets no rhythm.
    return length != mem_f32(rdram, g_seconds_per_tick.address) && length == mem_f32(rdram, known);
}

}  // namespace

// The vehicle's control stream, 0 when it has none or its chain leaves guest RAM. The vehicle's
// word holds a cell, the cell its record A (a time trial's save file slot, or a loaded
// recording's record), A's word +0x28 the cell B whose word is the stream.
std::uint32_t vehicle_control_stream(const std::uint8_t* rdram, std::uint32_t vehicle) {
    const std::uint32_t cell = g_player_save_handles.address + 4 * vehicle;
    // The table's width in bytes divided by 4 is its number of words; a vehicle beyond it must not
    // be looked up.
    if (vehicle >= g_player_save_handles.width / 4) return 0;
    std::uint32_t address = mem_u32(rdram, cell);
    // Each pass checks that the whole word lies in guest RAM before reading it. The three reads
    // give record A, then cell B, then the stream address.
    for (const std::uint32_t offset : {0u, kStreamFromData, 0u}) {
        if (runtime::guest_ram_bytes_from(address) < offset + 4) return 0;
        address = mem_u32(rdram, address + offset);
    }
    // The capacity is the last field used, so the stream must have at least 0x58 bytes of RAM from
    // its start. Callers can then read every control_stream field without a further check.
    return runtime::guest_ram_bytes_from(address) > control_stream::kCapacity + 3 ? address : 0;
}

// Throttle and brake start at zero and are written on every path, so frozen controls release both
// pedals instead of keeping their last values.
void player_button_controls_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t race_record = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t player = runtime::arg_u32(rdram, ctx, 1);
    float throttle = 0.0f;
    float brake = 0.0f;
    if (!frozen(rdram)) {
        const PortInput in = port_input(rdram, player);
        // Only the upward half of the stick counts as throttle; the downward half is turned
        // positive below and goes to the brake.
        throttle = pedal(mem_u32(rdram, player + kThrottleAssignment), in, std::max(in.y, 0.0f));
        // The reverse button also gives full throttle, whatever the throttle assignment reads.
        // With the reverse gear that update_gear selects, this one button drives the vehicle
        // backwards.
        if ((in.held & mem_u32(rdram, player + kReverseButtons)) != 0) throttle = 1.0f;
        const float pulled = -in.y;
        // A pull below the threshold gives no brake, while one at or above it passes at its full
        // value, without subtracting the threshold.
        brake = pedal(mem_u32(rdram, player + kBrakeAssignment), in,
                      pulled < mem_f32(rdram, kBrakeStickThreshold) ? 0.0f : pulled);
        // This comes after the assignment is read, so it cancels the brake from a button or analog
        // byte as well as from the stick.
        if (mem_u8(rdram, g_brake_disabled.address) != 0) brake = 0.0f;
    }
    runtime::write_f32(rdram, race_record + race::kThrottleInput, quantise(throttle, kPedalSteps));
    runtime::write_f32(rdram, race_record + race::kBrakeInput, quantise(brake, kPedalSteps));
}

void player_stick_controls_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t race_record = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t player = runtime::arg_u32(rdram, ctx, 1);
    if (frozen(rdram)) {
        // Frozen steering is set to zero at once, without the hysteresis test, which could
        // otherwise hold a small angle.
        runtime::write_f32(rdram, race_record + race::kSteeringInput, 0.0f);
        return;
    }
    const float x = port_input(rdram, player).x;
    float y = 0.0f;
    // The linear response reads three floats in a row: lower limit, offset, upper limit. Between
    // the limits y stays 0; outside them the offset moves the reading towards the centre.
    if (mem_u32(rdram, player + kSteeringResponse) == kStickLinear) {
        const float offset = mem_f32(rdram, kSteeringDeadZone + 4);
        if (x < mem_f32(rdram, kSteeringDeadZone)) {
            y = x + offset;
        } else if (x > mem_f32(rdram, kSteeringDeadZone + 8)) {
            y = x - offset;
        }
    } else {
        // This is the cube of x with its sign kept, which softens small movements: 0.5 gives
        // 0.125, while a full 1.0 stays 1.0.
        y = x * std::fabs(x) * std::fabs(x);
    }
    // Quantising comes before the comparison, so what is stored is a whole number of 127ths and
    // fits the signed steering byte. The 0.125 above gives 15.875, rounds to 16 and becomes
    // 16/127.
    y = quantise(y, kSteeringSteps);
    const float current = mem_f32(rdram, race_record + race::kSteeringInput);
    const float change = y - current;
    float value = current;
    if (change > mem_f32(rdram, kSteeringHysteresis) || change < mem_f32(rdram, kSteeringHysteresis + 4)) {
        value = y;
    }
    const bool race_mirror = mem_u8(rdram, g_camera_roll_flag.address) != 0;
    const bool world_mirror = mem_u8(rdram, g_mirror_mode.address) != 0;
    // Two mirrors cancel each other, so steering is reversed when exactly one flag is set. With
    // both set it is reversed only if the second flag is set too.
    const bool mirrored =
        race_mirror != world_mirror || (race_mirror && world_mirror && mem_u8(rdram, kMirrorSecondFlag) != 0);
    runtime::write_f32(rdram, race_record + race::kSteeringInput, mirrored ? -value : value);
}

void players_controls_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t players =
        std::clamp<std::int32_t>(mem_s16(rdram, g_player_count.address), 0, kPlayerRecordCount);
    const std::int32_t game_type = mem_s32(rdram, g_game_type.address);
    for (std::int32_t k = 0; k < players; ++k) {
        // Skipping leaves the race record untouched, so controls written there by something else,
        // such as a playing stream, are not overwritten with zeros.
        if (mem_s32(rdram, g_race_state.address) != 0 || (mem_u32(rdram, g_game_mode.address) & kDemoRaceMode) != 0) {
            continue;
        }
        const std::uint32_t player = player_record(static_cast<std::uint32_t>(k));
        const std::uint32_t vehicle = mem_u8(rdram, player + player_field::kIndex);
        // The index is a byte from the player record and must be in range before it selects a race
        // record to write to.
        if (vehicle >= kVehicleCount) continue;
        const std::uint32_t race_record = vehicle_race_record(vehicle);
        GuestCall(rdram, ctx).u32(race_record).u32(player).call(routine::player_button_controls_update);
        GuestCall(rdram, ctx).u32(race_record).u32(player).call(routine::player_stick_controls_update);
        // The two calls above hand back nothing but race record fields, so the port is read again
        // here for the gear, air control and reset buttons.
        const PortInput in = port_input(rdram, player);
        update_gear(rdram, race_record, vehicle, player, in);
        const bool air = (in.held & mem_u32(rdram, player + kAirControlButtons)) != 0 &&
                         game_type != kGameTypeTimeTrial && !frozen(rdram);
        runtime::write_u8(rdram, race_record + race::kAirControlButton, air ? 1 : 0);
        // A reset needs a new press, while air control follows the held button. Both bytes are
        // written on every step, so a request lasts only until the next one.
        const bool reset =
            (in.pressed & mem_u32(rdram, player + kResetButtons)) != 0 && game_type != kGameTypeSides && !frozen(rdram);
        runtime::write_u8(rdram, race_record + race::kResetRequest, reset ? 1 : 0);
    }
}

void vehicle_controls_playback(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t vehicle = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t out = runtime::arg_u32(rdram, ctx, 1);
    // The current tick length and the normal answer are set first, so every early return below
    // leaves the caller with usable results.
    runtime::write_f32(rdram, out, mem_f32(rdram, g_seconds_per_tick.address));
    runtime::return_s32(ctx, kPlaybackNormal);
    if (mem_u8(rdram, g_recordings_releasing.address) != 0 || vehicle >= kVehicleCount) return;
    const std::uint32_t stream = vehicle_control_stream(rdram, vehicle);
    if (stream == 0) return;
    const std::int8_t mode = mem_s8(rdram, stream + control_stream::kMode);
    if (mode == 0) return;

    const std::uint32_t race_record = vehicle_race_record(vehicle);
    const std::uint32_t buffer = mem_u32(rdram, stream + control_stream::kBuffer);
    const std::int32_t position = mem_s32(rdram, stream + control_stream::kPosition);
    // Dividing the RAM left by three, instead of multiplying the capacity, avoids overflow with a
    // huge capacity. A position from 0 to below the capacity also means the capacity is positive,
    // so its cast to unsigned is sound.
    const std::int32_t capacity = mem_s32(rdram, stream + control_stream::kCapacity);
    // Positions at or past the capacity, or planes outside guest RAM, end the stream.
    const bool inside = position >= 0 && position < capacity &&
                        runtime::guest_ram_bytes_from(buffer) / kPlanes >= static_cast<std::uint32_t>(capacity);
    // The planes follow one another, each capacity bytes long. With capacity 1000 and position 7,
    // plane 2 is at buffer + 2007. Call this only when inside is true.
    const auto plane = [&](std::uint32_t k) {
        return buffer + k * static_cast<std::uint32_t>(capacity) + static_cast<std::uint32_t>(position);
    };

    if (mode < 0) {
        // A finished vehicle or a full buffer records nothing, and the position stays where it is.
        if (mem_s8(rdram, vehicle_record(vehicle) + vehicle::kFinished) != 0 || !inside) return;
        const auto gear = static_cast<std::uint32_t>(mem_s8(rdram, race_record + race::kGearSelector) + 1);
        // Gear 3 with a reset request is stored as 4 | 8 = 12, and air control would add 16. The
        // gear must already be raised by one, since -1 does not fit the mask.
        const std::uint32_t control = (gear & kGearBits) |
                                      (mem_u8(rdram, race_record + race::kResetRequest) != 0 ? kResetBit : 0) |
                                      (mem_u8(rdram, race_record + race::kAirControlButton) != 0 ? kAirControlBit : 0);
        runtime::write_u8(rdram, plane(0), static_cast<std::uint8_t>(control));
        // The steering byte is two's complement: full negative steering gives -127, stored as 0x81
        // and read back as signed.
        runtime::write_u8(rdram, plane(1),
                          static_cast<std::uint8_t>(
                              round_half_away(kSteeringSteps * mem_f32(rdram, race_record + race::kSteeringInput))));
        const std::int32_t throttle = round_half_away(kPedalSteps * mem_f32(rdram, race_record + race::kThrottleInput));
        const std::int32_t brake = round_half_away(kPedalSteps * mem_f32(rdram, race_record + race::kBrakeInput));
        // Throttle takes the upper four bits and brake the lower four: a throttle of 8/15 with a
        // full brake gives 0x8F.
        runtime::write_u8(rdram, plane(2), static_cast<std::uint8_t>((throttle << 4) | (brake & 0xF)));
        runtime::write_u32(rdram, stream + control_stream::kPosition, static_cast<std::uint32_t>(position + 1));
        return;
    }

    const float length = mem_f32(rdram, stream + control_stream::kTickLength);
    // Playback replaces the current tick length set above with the recorded one, for the skipped
    // tick as well.
    runtime::write_f32(rdram, out, length);
    // The absolute value keeps both rhythms working on a negative tick count, where the remainder
    // would be negative and never equal 2.
    const std::int32_t ticks = std::abs(mem_s32(rdram, g_race_ticks.address));
    // Ticks 2, 8, 14 and so on play no record: the position stays and the race record keeps the
    // controls of the tick before.
    if (recorded_at(rdram, length, kRecordedTickLengthLong) && ticks % 6 == 2) {
        runtime::return_s32(ctx, kPlaybackSkipTick);
        return;
    }
    if (!inside) {
        play_zero_controls(rdram, race_record);
    } else {
        const std::uint8_t control = mem_u8(rdram, plane(0));
        // Undoes the shift made when recording: a stored 0 becomes -1, reverse, and 5 becomes 4.
        runtime::write_u8(rdram, race_record + race::kGearSelector,
                          static_cast<std::uint8_t>(static_cast<std::int32_t>(control & kGearBits) - 1));
        runtime::write_u8(rdram, race_record + race::kResetRequest, (control & kResetBit) != 0 ? 1 : 0);
        runtime::write_u8(rdram, race_record + race::kAirControlButton, (control & kAirControlBit) != 0 ? 1 : 0);
        runtime::write_f32(rdram, race_record + race::kSteeringInput,
                           static_cast<float>(mem_s8(rdram, plane(1))) / kSteeringSteps);
        const std::uint8_t pedals = mem_u8(rdram, plane(2));
        runtime::write_f32(rdram, race_record + race::kThrottleInput, static_cast<float>(pedals >> 4) / kPedalSteps);
        runtime::write_f32(rdram, race_record + race::kBrakeInput, static_cast<float>(pedals & 0xF) / kPedalSteps);
        runtime::write_u32(rdram, stream + control_stream::kPosition, static_cast<std::uint32_t>(position + 1));
    }
    // On ticks 2, 7, 12 and so on the answer reports an extra tick. This call itself has still
    // played one record and moved the position by one at most.
    if (recorded_at(rdram, length, kRecordedTickLengthShort) && ticks % 5 == 2) {
        runtime::return_s32(ctx, kPlaybackExtraTick);
    }
}

namespace {

// Pairs each routine with the function that carries it out, including the two that
// players_controls_update reaches through guest calls.
constexpr runtime::GuestFunctionRow kPlayerControlsRows[] = {
    {routine::vehicle_controls_playback, vehicle_controls_playback, 0},
    {routine::player_stick_controls_update, player_stick_controls_update, 0},
    {routine::player_button_controls_update, player_button_controls_update, 0},
    {routine::players_controls_update, players_controls_update, 0},
};

}  // namespace

runtime::GuestFunctionRows player_controls_rows() { return kPlayerControlsRows; }

}  // namespace game
