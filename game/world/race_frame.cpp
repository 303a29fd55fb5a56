// Once a race runs, every frame moves the vehicles, gives the game type its step (its own event
// logic, the overlay, a path step, or the computers' pace) and then answers what the simulation
// signalled: a respawn that begins fixes its view's look point and plays its sound, one that
// ends restores the camera. The respawn byte is a one-frame signal, so it is cleared whatever
// its sign. The progress step measures distance and reports a gate crossing with the clock
// interpolated to the moment the gate's plane was crossed, so a lap time does not depend on
// where within a frame the vehicle passed.
#include "game/world/race_frame.h"

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/race_support/route_data.h"
#include "game/shared_facts/driver_kinds.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/vehicle_simulation/player_controls.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::uint32_t kModeDemo = 0x8u;
constexpr std::int32_t kRespawnSound = 45;
constexpr std::int32_t kLeadSound = 16;
constexpr std::uint8_t kRespawnCameraMode = 4;
constexpr std::uint32_t kNodeHeldByRespawn = 0x20u;
// Offset, within a ghost record, of the signed byte that quiet_own_run reads.
constexpr std::uint32_t kGhostOwnRecord = 0x5;
constexpr float kRespawnSoundRange = 400.0f;
// Compared with a difference of g_frame_elapsed values, so it is in the unit of that clock.
constexpr float kLeadSoundPause = 3.0f;
constexpr std::int32_t kViewCount = 4;

bool demo_race(const std::uint8_t* rdram) { return (mem_u32(rdram, g_game_mode.address) & kModeDemo) != 0; }
bool sounds_on(const std::uint8_t* rdram) { return mem_u8(rdram, g_sound_effects_enabled.address) != 0; }
// Both ends are tested while the number is still signed; cast to unsigned first, a negative one
// would become a huge index.
bool is_vehicle(std::int32_t v) { return v >= 0 && v < static_cast<std::int32_t>(kVehicleCount); }

// Whether the model entry of vehicle v selects the per-vehicle trigger and gate test: plain
// computer-driven vehicles (0) and players and ghosts (6).
bool takes_gates(const std::uint8_t* rdram, std::int32_t v) {
    // v is used as an index without a check, so callers must have checked its range.
    // race_progress_update does so by its loop limit, race_frame_update by calling is_vehicle
    // first.
    const std::uint8_t sel =
        mem_u8(rdram, model_entry_address(static_cast<std::uint32_t>(v)) + model_entry::kSelection);
    return sel == model_entry::kComputer || sel == model_entry::kPlayer;
}

// In the time trial a vehicle whose ghost record's byte is not negative (a run loaded from a
// pak; a live player's own run holds -1) makes no respawn sound. The ghost record is the
// vehicle's control stream, reached through its save cells as the controls reach it.
bool quiet_own_run(const std::uint8_t* rdram, std::int32_t v) {
    if (game_type(rdram) != 2 || v >= 4) return false;
    const std::uint32_t ghost = vehicle_control_stream(rdram, static_cast<std::uint32_t>(v));
    // The byte at offset 5 can only be read when at least six bytes of guest RAM follow the
    // address. With fewer the answer is false, and the respawn sound plays.
    if (runtime::guest_ram_bytes_from(ghost) <= kGhostOwnRecord) return false;
    return mem_s8(rdram, ghost + kGhostOwnRecord) >= 0;
}

// Handles a negative respawn phase: it counts the respawn, switches the vehicle's own view to the
// respawn camera, spawns the effect object and plays the sound. The camera change is undone by
// respawn_ends.
void respawn_begins(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, std::uint32_t vehicle,
                    std::int16_t v) {
    // Only the present players' own vehicles are counted, and none in the demo race. The limit of
    // kPlayerRecordCount keeps the counter's address inside the player records whatever the player
    // count holds.
    if (!demo_race(rdram) && v >= 0 && v < mem_s16(rdram, g_player_count.address) &&
        v < static_cast<std::int16_t>(kPlayerRecordCount)) {
        const std::uint32_t counter = player_record(static_cast<std::uint32_t>(v)) + player_field::kRespawnCount;
        runtime::write_u16(rdram, counter, static_cast<std::uint16_t>(runtime::mem_u16(rdram, counter) + 1));
    }
    // A view outside 0 to 3 means there is no camera to change, as for a vehicle nobody watches;
    // the effect and the sound still follow.
    const std::int8_t view = mem_s8(rdram, vehicle + vehicle::kOwnView);
    if (view >= 0 && view < kViewCount) {
        // The current mode must be saved before it is overwritten, since respawn_ends restores the
        // camera from this byte.
        write_u8(rdram, vehicle + vehicle::kReturnCameraMode, mem_u8(rdram, vehicle + vehicle::kCameraMode));
        write_u8(rdram, vehicle + vehicle::kCameraMode, kRespawnCameraMode);
        const std::uint32_t v_record = view_record(static_cast<std::uint32_t>(view));
        for (std::uint32_t axis = 0; axis < 3; ++axis) {
            // The view's position at this moment becomes the fixed look point. The words are
            // copied as raw bits, so no float conversion can alter them.
            write_u32(rdram, v_record + view_field::kFixedLookPoint + 4 * axis,
                      mem_u32(rdram, v_record + view_field::kPosition + 4 * axis));
        }
    }
    {
        // The spawn routine takes the address of a 16-bit vehicle number and not the number
        // itself, so v is placed in a guest stack cell. The inner block gives the cell back before
        // the next call.
        runtime::GuestStackFrame cell(ctx, 8);
        runtime::write_u16(rdram, cell.address(), static_cast<std::uint16_t>(v));
        GuestCall(rdram, ctx).u32(cell.address()).u32(1).f32(1.0f).u32(0).call(routine::effect_object_spawn);
    }
    // The vehicle's sounds are stopped before the respawn sound starts; in the other order the
    // stop could also hit the new sound.
    GuestCall(rdram, ctx).u32(record).call(routine::vehicle_sounds_stop);
    if (sounds_on(rdram)) {
        // A player's respawn is played directly, while that of any other driver is placed at the
        // vehicle's live position with a range of 400.
        if (mem_s8(rdram, record + race::kDriverKind) == kPlayerDriver) {
            if (!quiet_own_run(rdram, v)) {
                GuestCall(rdram, ctx).s32(kRespawnSound).s32(v).u32(1).u32(1).call(routine::sound_play);
            }
        } else {
            GuestCall(rdram, ctx)
                .u32(record + race::kLivePosition)
                .u32(kSoundOrigin)
                .f32(kRespawnSoundRange)
                .f32(0.0f)
                .f32(1.0f)
                .f32(0.0f)
                .s32(kRespawnSound)
                .s32(v)
                .u32(0)
                .u32(128)
                .call(routine::sound_play_at);
        }
    }
    if (game_type(rdram) == 4) GuestCall(rdram, ctx).s32(v).call(routine::vehicle_event_record_reset);
    write_u8(rdram, vehicle + vehicle::kRespawnPhase, 0);
}

// Handles a positive respawn phase: it drops the flag held during the respawn and gives the view
// back the camera mode saved by respawn_begins.
void respawn_ends(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t vehicle, std::int16_t v) {
    if (is_vehicle(v)) {
        const std::uint32_t flags = g_vehicle_effect_flags.address + 4 * static_cast<std::uint32_t>(v);
        // Only the one bit is cleared; the vehicle's other effect flags share this word and must
        // survive.
        write_u32(rdram, flags, mem_u32(rdram, flags) & ~kNodeHeldByRespawn);
    }
    const std::int8_t view = mem_s8(rdram, vehicle + vehicle::kOwnView);
    if (view >= 0) {
        write_u8(rdram, vehicle + vehicle::kCameraMode, mem_u8(rdram, vehicle + vehicle::kReturnCameraMode));
        // The offset is cleared through the guest routine, which ignores view numbers of 4 and
        // above by itself.
        GuestCall(rdram, ctx).s32(view).call(routine::view_offset_clear);
    }
    write_u8(rdram, vehicle + vehicle::kRespawnPhase, 0);
}

// The gate test of vehicle i: a change of side of the next gate's plane inside its disc is a
// crossing, reported with the clock at the moment the plane was crossed.
void gate_test(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t i) {
    const std::uint32_t vehicle = vehicle_record(i);
    const std::uint32_t record = vehicle_race_record(i);
    const std::int16_t next = mem_s16(rdram, record + race::kNextRoute);
    // The index is checked before any address is formed from it. A vehicle with no next gate
    // leaves here, and its stored side and distance stay as they were.
    if (next < 0 || next >= route_table::kMaxRecords) return;
    const std::uint32_t gate = route_record_address(next);
    float d[3];
    for (std::uint32_t axis = 0; axis < 3; ++axis) {
        d[axis] = mem_f32(rdram, vehicle + vehicle::kPosition + 4 * axis) -
                  mem_f32(rdram, gate + route_record::kPosition + 4 * axis);
    }
    // The dot product with the gate's direction gives the signed distance from the plane, positive
    // on the side the direction points to. It is a true length only if the direction has length 1,
    // but the crossing fraction below needs just the ratio.
    float s = d[0] * mem_f32(rdram, gate + route_record::kDirection);
    s = s + d[1] * mem_f32(rdram, gate + route_record::kDirection + 4);
    s = s + d[2] * mem_f32(rdram, gate + route_record::kDirection + 8);
    // A vehicle exactly on the plane counts as being on the positive side, so the side is never 0.
    const std::int8_t side = s < 0.0f ? -1 : 1;
    // A change in either direction counts. The new side is stored even when the vehicle passes
    // outside the disc; otherwise the miss would be taken for a crossing as soon as it came within
    // reach.
    if (side != mem_s8(rdram, record + race::kGateSide)) {
        write_u8(rdram, record + race::kGateSide, static_cast<std::uint8_t>(side));
        // This is the squared distance over axes 0 and 2 only, so height is ignored. No root is
        // taken, which means the gate's kRadius field is used as an already squared radius.
        const float reach = d[2] * d[2] + d[0] * d[0];
        if (reach < static_cast<float>(mem_s32(rdram, gate + route_record::kRadius))) {
            const float before = mem_f32(rdram, g_checkpoint_distance.address + 4 * i);
            // t is the part of the frame that has passed since the crossing. With before = -3 and
            // s = 1 it is 1 / 4, so for a frame of 0.04 and a step clock of 10.00 the crossing is
            // reported at 9.99.
            const float t = s / (s - before);
            const float clock =
                mem_f32(rdram, vehicle + vehicle::kStepClock) - mem_f32(rdram, g_frame_seconds.address) * t;
            GuestCall(rdram, ctx).u32(record).f32(clock).call(routine::vehicle_checkpoint_update);
        }
    }
    // The distance is stored only after the crossing test has used the old one, and on every
    // tested frame, so that the next call can interpolate from it.
    write_f32(rdram, g_checkpoint_distance.address + 4 * i, s);
}

}  // namespace

void view_offset_clear(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Only the low 16 bits of the argument count, read as signed, so 0xFFFF is -1 and is rejected.
    const auto view = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0));
    if (view < 0 || view >= kViewCount) return;
    for (std::uint32_t axis = 0; axis < 3; ++axis) {
        // Each view has three floats, 12 bytes in all, so the offset of view 2 starts at byte 24.
        write_f32(rdram, g_view_offsets.address + 12 * static_cast<std::uint32_t>(view) + 4 * axis, 0.0f);
    }
}

// Adds this frame's travel to each vehicle's distance and tests its next gate; then, outside game
// type 1, it updates steering and places and keeps track of a lone player taking the lead.
void race_progress_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int16_t count = mem_s16(rdram, g_race_vehicle_count.address);
    for (std::uint32_t i = 0; static_cast<std::int32_t>(i) < count && i < kVehicleCount; ++i) {
        const std::uint32_t vehicle = vehicle_record(i);
        const std::uint32_t previous = kVehiclePrevPositions + 12 * i;
        {
            // vec3_length reads its vector from guest memory, so the step is built in a guest
            // stack frame that is released before the gate test.
            runtime::GuestStackFrame step(ctx, 12);
            for (std::uint32_t axis = 0; axis < 3; ++axis) {
                write_f32(
                    rdram, step.address(4 * axis),
                    mem_f32(rdram, vehicle + vehicle::kPosition + 4 * axis) - mem_f32(rdram, previous + 4 * axis));
            }
            GuestCall length(rdram, ctx);
            length.u32(step.address()).call(routine::vec3_length);
            // The length of the step is added and not its progress along the track, so driving
            // backwards increases the distance too.
            write_f32(rdram, vehicle + vehicle::kDistanceDriven,
                      mem_f32(rdram, vehicle + vehicle::kDistanceDriven) + length.result_f32());
        }
        for (std::uint32_t axis = 0; axis < 3; ++axis) {
            // The previous position may only be replaced once the step has been measured, or the
            // measured length would be 0.
            write_u32(rdram, previous + 4 * axis, mem_u32(rdram, vehicle + vehicle::kPosition + 4 * axis));
        }
        // A vehicle being reset or respawned is moved by something other than driving, so it is
        // not tested for gates until its reset stage is 0 and its respawn state is -1.
        if (takes_gates(rdram, static_cast<std::int32_t>(i)) && mem_u8(rdram, vehicle + vehicle::kResetStage) == 0 &&
            mem_s16(rdram, vehicle_race_record(i) + race::kRespawnState) == -1) {
            gate_test(rdram, ctx, i);
        }
    }
    // Game type 1 stops here: it has distances and gates, but no path steering, places or lead
    // sound from this routine.
    if (game_type(rdram) == 1) return;
    GuestCall(rdram, ctx).call(routine::vehicles_path_steer);
    // The places must be up to date before kPlace is read below to decide who leads.
    GuestCall(rdram, ctx).call(routine::race_positions_update);

    const float now = mem_f32(rdram, g_frame_elapsed.address);
    const float last = mem_f32(rdram, g_lead_sound_time.address);
    // A nonzero time means the pause after a lead sound is still running; it goes back to 0 once
    // more than 3 has passed. After a sound at 20.0, a lead lost and retaken at 22.0 is silent,
    // while one retaken at 24.0 is heard.
    if (last != 0.0f && now - last > kLeadSoundPause) write_f32(rdram, g_lead_sound_time.address, 0.0f);

    // Place 0 is the front. The lead is followed only with exactly one player vehicle and outside
    // the demo race; in any other case the leading flag is cleared at the end.
    const std::uint32_t player_vehicle = mem_u8(rdram, player_record(0) + player_field::kIndex);
    if (mem_s16(rdram, g_player_vehicle_count.address) == 1 && player_vehicle < kVehicleCount &&
        mem_s8(rdram, vehicle_record(player_vehicle) + vehicle::kPlace) == 0 && !demo_race(rdram)) {
        // Both conditions are needed: the flag limits the sound to the frame in which the lead is
        // taken, and the zero time limits how soon it can be repeated.
        if (mem_u8(rdram, g_player_leading.address) == 0 && mem_f32(rdram, g_lead_sound_time.address) == 0.0f) {
            // The time is stamped even when sounds are off, so the pause runs the same either way.
            write_f32(rdram, g_lead_sound_time.address, now);
            if (sounds_on(rdram)) {
                GuestCall(rdram, ctx).s32(kLeadSound).u32(player_vehicle).u32(1).u32(1).call(routine::sound_play);
            }
        }
        write_u8(rdram, g_player_leading.address, 1);
        return;
    }
    write_u8(rdram, g_player_leading.address, 0);
}

// The vehicles move first, because the gate and distance work below compares their new positions
// with those of the frame before.
void race_frame_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).call(routine::vehicles_frame_update);
    switch (game_type(rdram)) {
        case 4:
            // Types 4 and 6 do not call race_progress_update from here, so this function runs the
            // gate tests only for type 5 and the remaining types.
            GuestCall(rdram, ctx).call(routine::game_type4_update);
            break;
        case 6:
            GuestCall(rdram, ctx).call(routine::overlay_b_func_8038FCE0);
            GuestCall(rdram, ctx).call(routine::overlay_b_frame_update);
            break;
        case 5:
            GuestCall(rdram, ctx).call(routine::path_progress_mark_update);
            GuestCall(rdram, ctx).call(routine::race_progress_update);
            break;
        default:
            GuestCall(rdram, ctx).call(routine::computer_pace_update);
            GuestCall(rdram, ctx).call(routine::race_progress_update);
            break;
    }
    GuestCall(rdram, ctx).call(routine::vehicle_effects_update);
    GuestCall(rdram, ctx).call(routine::vehicle_track_update);

    // The record count is read again on each pass, and kVehicleCount caps the index whatever the
    // count says.
    for (std::uint32_t i = 0;
         static_cast<std::int32_t>(i) < mem_s8(rdram, g_race_record_count.address) && i < kVehicleCount; ++i) {
        const std::uint32_t record = vehicle_race_record(i);
        const std::uint32_t vehicle = vehicle_record(i);
        // The vehicle number comes from the race record and is passed on to the routines, while
        // the phase and camera fields are reached by the loop index i.
        const std::int16_t v = mem_s16(rdram, record + race::kVehicleNumber);
        const std::int8_t phase = mem_s8(rdram, vehicle + vehicle::kRespawnPhase);
        // The sign selects the handler, and both handlers set the phase back to 0; a phase left
        // standing would run the handler again in the next frame.
        if (phase < 0) {
            respawn_begins(rdram, ctx, record, vehicle, v);
        } else if (phase > 0) {
            respawn_ends(rdram, ctx, vehicle, v);
        }
        GuestCall(rdram, ctx).s32(v).call(routine::vehicle_objects_spawn);
        // is_vehicle must come first in the chain, since takes_gates indexes with v unchecked. In
        // the time trial only vehicle 0 goes on to this call.
        if (is_vehicle(v) && takes_gates(rdram, v) && (game_type(rdram) != 2 || v == 0)) {
            GuestCall(rdram, ctx).s32(v).call(routine::race_setup_2);
        }
    }
    GuestCall(rdram, ctx).call(routine::race_setup_1);
    GuestCall(rdram, ctx).call(routine::vehicles_reset_watch);
    // The restart flag is read after all the other steps, so a restart requested by any of them
    // already skips the overlay in this frame.
    if (mem_u8(rdram, g_race_restart.address) == 0) GuestCall(rdram, ctx).call(routine::race_hud_setup);
}

namespace {

constexpr runtime::GuestFunctionRow kRaceFrameRows[] = {
    {routine::view_offset_clear, view_offset_clear, 0},
    {routine::race_progress_update, race_progress_update, 0},
    {routine::race_frame_update, race_frame_update, 0},
};

}  // namespace

runtime::GuestFunctionRows race_frame_rows() { return kRaceFrameRows; }

}  // namespace game
