// Each vehicle carries 21 part records; a record with a routine is run like a game object (a0 =
// the record, a1 = 1). The records of the body's colour set, the five effect points and the four
// wheels are filled here, the others by the part nodes and the game-type overlay. When the
// vehicle's objects are spawned, the last graphics task's time against the frame budget decides
// whether the wheel effects may take their richer form.
//
// A wheel lays a mark while it touches the ground on a surface and polygon that take marks. Once
// a mark has grown past a threshold its direction is fixed; a wheel that then leaves that line by
// more than a unit, or comes back shorter than it was, ends the mark and begins a new one, so
// marks stay straight quads. Three or more players lay no marks.
//
// The polygon under a wheel is an index from the simulation; one past the bound track's polygons
// takes no mark.
#include "game/system_services/scene/vehicle_part_records.h"

#include "game/core_services/game_objects.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system/c_library/float_math.h"
#include "game/system_services/scene/vehicle_part_nodes.h"
#include "game/system_services/scene/wheel_marks.h"
#include "game/system_services/track/track_data_layout.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace pr = part_record;
namespace wm = wheel_mark;

// Fills the part records of a vehicle, runs them once at spawn, and decides wheel by wheel whether
// a mark is laid. vehicle_model_parts_setup has to come before vehicle_objects_spawn, which calls
// the routine addresses that setup stored and then runs the mark update. All lasting state is in
// guest memory; calls between the routines go through guest addresses, with their arguments in
// guest registers. A wheel's mark state holds the node of the mark it is growing, and zero there
// means no mark. vehicle_track_update shares none of this and rebuilds the sight matrix on each
// call.
constexpr std::uint32_t kModeNoDetail = 0x8;
constexpr std::uint32_t kWheelRecord = 6;
constexpr std::uint32_t kModelWheelNodes = 0x1C;
constexpr std::uint32_t kModelEffectNodes = 0x2C;
constexpr std::uint32_t kEffectPoints = 5;
// Entry k goes into part record 1 + k together with the node read at kModelEffectNodes + 4 k, so
// this order is tied to the model's node order. Sorting the list by point number would give a
// routine another point's node.
constexpr std::uint32_t kEffectRoutines[kEffectPoints] = {
    routine::vehicle_effect_update_point_1, routine::vehicle_effect_update_point_3,
    routine::vehicle_effect_update_point_0, routine::vehicle_effect_update_point_2,
    routine::vehicle_effect_update_centre};
constexpr std::uint32_t kAssetOverrides = 0x140;
constexpr std::uint32_t kOverrideHalfwords = 8;
constexpr std::uint32_t kEntityBody = 4;
constexpr std::uint32_t kEntityBits = 0x60;
// Indexed by wheel, and not in ascending order: wheel 0 tests 0x40000 while wheel 2 tests 0x10000.
constexpr std::uint32_t kWheelEntityBits[kWheels] = {0x40000, 0x80000, 0x10000, 0x20000};
constexpr std::uint16_t kSurfaceVariant = 2;
constexpr std::uint16_t kSurfaceNoMarks = 8;
constexpr std::uint16_t kSurfaceColourB = 0;
constexpr std::uint16_t kPolygonNoMarks = 0x30;
constexpr float kPalTicks = 50.0f;
constexpr float kSightLift = 5.0f;
// Kept as a bit pattern because it is passed to the collision routine as a plain 32-bit argument.
constexpr std::uint32_t kSightGrazeBits = 0x3F000000;  // 0.5f
constexpr std::uint32_t kSightPlayers = 4;

// Takes the signed value so that -1 is refused. It has to pass before the index is cast to
// unsigned and used to compute record addresses.
bool is_vehicle(std::int32_t v) { return v >= 0 && v < static_cast<std::int32_t>(kVehicleCount); }

// Only the low 16 bits of a0 count, read as signed: 0x0000FFFF gives -1, which is_vehicle then
// refuses.
std::int32_t vehicle_arg(const std::uint8_t* rdram, const runtime::GuestCpuContext* ctx) {
    return static_cast<std::int16_t>(arg_u32(rdram, ctx, 0));
}

// Calls a routine that takes its arguments in registers other than a0 to a3. `saved` is indexed by
// register number, and only the listed entries are ever set or read. A register must be listed
// once: a second entry would save the new value over the caller's. Whatever the routine leaves in
// a listed register is lost on return.
void call_with(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t routine,
               std::initializer_list<std::pair<int, std::uint32_t>> registers) {
    std::uint64_t saved[32];
    for (const auto& [r, value] : registers) {
        saved[r] = ctx->r[r];
        // Registers are 64 bits wide and hold a 32-bit value sign-extended, as MIPS does:
        // 0x80001000 becomes 0xFFFFFFFF80001000.
        ctx->r[r] = runtime::sign_extend(value);
    }
    GuestCall(rdram, ctx).call(routine);
    for (const auto& [r, value] : registers) ctx->r[r] = saved[r];
}

bool polygon_takes_marks(const std::uint8_t* rdram, std::uint32_t polygon) {
    const TrackLayout layout = track_layout(rdram);
    // The index is checked before the address is formed, so a stale or oversized index never reads
    // past the polygon table.
    if (polygon >= layout.polygon_count) return false;
    const std::uint32_t at = layout.polygons + kTrackPolygonBytes * polygon + track_polygon::kVertexCount;
    // The halfword that holds the vertex count also carries flag bits, and both bits of the mask
    // must be clear: 0x43 takes marks, 0x23 does not.
    return (mem_u16(rdram, at) & kPolygonNoMarks) == 0;
}

// All four conditions must hold: a flag bit shared with this wheel's mask, a respawn state of -1,
// a surface other than 8, and a polygon that takes marks. When one of them fails, the next update
// ends a mark that is growing.
bool lays_mark(const std::uint8_t* rdram, std::uint32_t v, std::uint32_t w) {
    const std::uint32_t r = vehicle_race_record(v);
    return (mem_u32(rdram, vehicle_record(v) + vehicle::kFlags) & mem_u32(rdram, kWheelMarkMasks + 4 * w)) != 0 &&
           mem_s16(rdram, r + race::kRespawnState) == -1 &&
           mem_u16(rdram, r + race::kSurfaces + 2 * w) != kSurfaceNoMarks &&
           polygon_takes_marks(rdram, mem_u16(rdram, r + race::kGroundPolygons + 2 * w));
}

// s7 is listed although its value going in is 0: wheel_mark_begin returns its node there, and
// listing it gives the caller's s7 back. The node is read from the mark state at the next update
// instead.
void begin_mark(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t v, std::uint32_t w,
                std::uint32_t colour, std::uint32_t state) {
    call_with(rdram, ctx, routine::wheel_mark_begin,
              {{runtime::kS3, v}, {runtime::kS4, w}, {runtime::kS5, colour}, {runtime::kS6, state}, {runtime::kS7, 0}});
}

// The mark is extended before it is judged, so a mark that is ended here already reaches the
// wheel's present position and the next one starts from that same point.
void follow_mark(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t v, std::uint32_t w,
                 std::uint32_t colour, std::uint32_t state) {
    call_with(rdram, ctx, routine::wheel_mark_extend,
              {{runtime::kT1, v}, {runtime::kS4, w}, {runtime::kS5, colour}, {runtime::kS0, state}});
    const std::uint32_t point = vehicle_record(v) + vehicle::kWheelPositions + 12 * w;
    float d[3];
    float q = 0.0f;
    for (std::uint32_t k = 0; k < 3; ++k) {
        d[k] = mem_f32(rdram, point + 4 * k) - mem_f32(rdram, state + wm::kStart + 4 * k);
        q = q + d[k] * d[k];
    }
    const float fixed = mem_f32(rdram, state + wm::kFixedLength);
    // wheel_mark_begin sets this field to 0, which means the direction is still open. Until it is
    // fixed the mark may turn freely with the wheel.
    if (!(fixed > 0.0f)) {
        // The threshold is compared with the squared length. For d = (3, 0, 4), q is 25; if that
        // passes, the direction becomes (0.6, 0, 0.8).
        if (q > mem_f32(rdram, kMarkStepThreshold)) {
            const float length = guest_sqrtf(q);
            for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram, state + wm::kDirection + 4 * k, d[k] / length);
            // The square is stored, not the length, because it is compared with another square
            // later: with 25 stored, a wheel that comes back to distance 4 gives q = 16 and ends
            // the mark.
            write_f32(rdram, state + wm::kFixedLength, q);
        }
        return;
    }
    const float length = guest_sqrtf(q);
    float off = 0.0f;
    for (std::uint32_t k = 0; k < 3; ++k) {
        const float r =
            mem_f32(rdram, state + wm::kLatest + 4 * k) - mem_f32(rdram, state + wm::kDirection + 4 * k) * length;
        off = off + r * r;
    }
    if (off > 1.0f || fixed > q) {
        // The end must come first. It writes the centre and the fading flag through the node held
        // in the state, and wheel_mark_begin overwrites that node.
        GuestCall(rdram, ctx).u32(state).call(routine::wheel_mark_end);
        begin_mark(rdram, ctx, v, w, colour, state);
    }
}

}  // namespace

void vehicle_part_handlers_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t v = vehicle_arg(rdram, ctx);
    // In this mode the five records are left untouched, so their routine fields keep whatever they
    // held.
    if ((mem_u32(rdram, g_game_mode.address) & kModeNoDetail) != 0 || !is_vehicle(v)) return;
    const auto u = static_cast<std::uint32_t>(v);
    for (std::uint32_t k = 0; k < kEffectPoints; ++k) {
        const std::uint32_t record = vehicle_part_record(u, 1 + k);
        write_u32(rdram, record + pr::kRoutine, kEffectRoutines[k]);
        write_u16(rdram, record + pr::kPartNumber, 0xFFFFu);
        write_u16(rdram, record + pr::kNode,
                  static_cast<std::uint16_t>(model_part_node(rdram, v, kModelEffectNodes + 4 * k)));
    }
}

void vehicle_model_parts_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t v = vehicle_arg(rdram, ctx);
    if (!is_vehicle(v)) return;
    const auto u = static_cast<std::uint32_t>(v);
    GuestCall(rdram, ctx).s32(v).call(routine::vehicle_body_nodes_setup);
    GuestCall(rdram, ctx).s32(v).call(routine::vehicle_part_handlers_init);
    // Extra parts are dropped only when the mode asks for it and the RAM is not expanded. With
    // expanded RAM they are built even in that mode, while the effect points stay off, since their
    // check looks at the mode alone.
    const bool lean = (mem_u32(rdram, g_game_mode.address) & kModeNoDetail) != 0 &&
                      runtime::mem_u8(rdram, g_ram_expanded.address) == 0;
    if (!lean) {
        for (std::uint32_t k = 0; k < 2; ++k)
            call_with(rdram, ctx, routine::vehicle_extra_part_create, {{runtime::kS1, u}, {runtime::kS2, k}});
        for (std::uint32_t k = 0; k < 2; ++k)
            call_with(rdram, ctx, routine::vehicle_extra_subpart_create, {{runtime::kT0, u}, {runtime::kT3, k}});
    }
    if (runtime::mem_s32(rdram, g_game_type.address) == 6)
        GuestCall(rdram, ctx).s32(v).call(routine::overlay_b_vehicle_object_attach);
    const std::int32_t track = runtime::mem_s8(rdram, g_current_track.address);
    if (track == 3 || track == 5) {
        const std::uint32_t block = mem_u32(rdram, kVehicleAssetSlots + 24 * u) + kAssetOverrides;
        // The two sets of eight halfwords fill 32 bytes, one set at offset 0 and the other at 16.
        // If fewer bytes of guest RAM follow the block's address, neither is copied.
        if (runtime::guest_ram_bytes_from(block) >= 4 * kOverrideHalfwords) {
            for (std::uint32_t h = 0; h < kOverrideHalfwords; ++h) {
                write_u16(rdram, block + 2 * h, mem_u16(rdram, kColourSetLit + 2 * h));
                write_u16(rdram, block + 2 * kOverrideHalfwords + 2 * h, mem_u16(rdram, kTrackOverridesSecond + 2 * h));
            }
        }
    }
    const std::uint32_t colours = vehicle_part_record(u, 0);
    write_u32(rdram, colours + pr::kRoutine, routine::vehicle_colour_set_select);
    write_u16(rdram, colours + pr::kVehicle, static_cast<std::uint16_t>(v));
    // Wheels take records 6 to 9, after the colour set in record 0 and the effect points in 1 to
    // 5. The part number is the wheel index.
    for (std::uint32_t w = 0; w < kWheels; ++w) {
        const std::uint32_t record = vehicle_part_record(u, kWheelRecord + w);
        write_u32(rdram, record + pr::kRoutine, routine::vehicle_wheel_update);
        write_u16(rdram, record + pr::kPartNumber, static_cast<std::uint16_t>(w));
        write_u16(rdram, record + pr::kNode,
                  static_cast<std::uint16_t>(model_part_node(rdram, v, kModelWheelNodes + 4 * w)));
        write_u32(rdram, record + pr::kOptionalPart, 0);
        write_u32(rdram, record + pr::kTimeStamp, mem_u32(rdram, g_race_clock.address));
    }
}

void vehicle_objects_spawn(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t v = vehicle_arg(rdram, ctx);
    const std::uint64_t ticks = mem_u32(rdram, g_rdp_task_ticks.address);
    // Converts ticks of the 46.875 MHz counter to microseconds: 46875 ticks give 1000. The product
    // is formed in 64 bits, as in 32 bits it would overflow from 67108864 ticks on.
    const auto microseconds = static_cast<float>(ticks * 64u / 3000u);
    // Three floats lie here: the first serves 50 ticks per second, the second two or more players
    // at another rate, the third fewer players at that rate.
    std::uint32_t budget = kFrameBudgets;
    if (mem_f32(rdram, g_ticks_per_second.address) != kPalTicks)
        budget += mem_s16(rdram, g_player_count.address) >= 2 ? 4 : 8;
    // Written before the vehicle check, so the switch is refreshed even when the index is refused.
    // A time equal to the budget turns it off.
    runtime::write_u8(rdram, g_effects_switch.address, mem_f32(rdram, budget) > microseconds ? 1 : 0);
    if (!is_vehicle(v)) return;
    const auto u = static_cast<std::uint32_t>(v);
    const std::uint32_t flags = mem_u32(rdram, vehicle_record(u) + vehicle::kFlags);
    if ((flags & kEntityBits) != 0)
        GuestCall(rdram, ctx).s32(v).u32(kEntityBody).u32(0).u32(0).call(routine::entity_spawn_init);
    for (std::uint32_t w = 0; w < kWheels; ++w) {
        // The surface is tested first: a wheel on surface 2 spawns with third argument 1 whether
        // or not its flag bit is set, and the bit counts only on other surfaces. A wheel therefore
        // spawns one entity at most. The second argument is the wheel index, with 4 used for the
        // body.
        if (mem_u16(rdram, vehicle_race_record(u) + race::kSurfaces + 2 * w) == kSurfaceVariant)
            GuestCall(rdram, ctx).s32(v).u32(w).u32(1).u32(0).call(routine::entity_spawn_init);
        else if ((flags & kWheelEntityBits[w]) != 0)
            GuestCall(rdram, ctx).s32(v).u32(w).u32(0).u32(0).call(routine::entity_spawn_init);
    }
    for (std::uint32_t k = 0; k < pr::kCount; ++k) {
        const std::uint32_t record = vehicle_part_record(u, k);
        // Read just before its turn, so a routine that fills a later record has that record run in
        // this same pass.
        const std::uint32_t routine = mem_u32(rdram, record + pr::kRoutine);
        if (routine != 0) GuestCall(rdram, ctx).u32(record).u32(1).call(routine);
    }
    GuestCall(rdram, ctx).s32(v).call(routine::vehicle_wheel_marks_update);
}

void vehicle_wheel_marks_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t v = vehicle_arg(rdram, ctx);
    if (mem_s16(rdram, g_player_count.address) >= 3 || !is_vehicle(v)) return;
    const auto u = static_cast<std::uint32_t>(v);
    for (std::uint32_t w = 0; w < kWheels; ++w) {
        const std::uint32_t state = wheel_mark_state(u, w);
        // This is the address of the colour bytes, chosen anew at each update. Extending writes
        // them to the node, so a growing mark takes on the colour of the surface now under the
        // wheel.
        const std::uint32_t colour = mem_u16(rdram, vehicle_race_record(u) + race::kSurfaces + 2 * w) == kSurfaceColourB
                                         ? kShadowColour
                                         : kMarkColourA;
        const bool lay = lays_mark(rdram, u, w);
        if (mem_u32(rdram, state + wm::kNode) == 0) {
            if (lay) begin_mark(rdram, ctx, u, w, colour, state);
        } else if (!lay) {
            GuestCall(rdram, ctx).u32(state).call(routine::wheel_mark_end);
        } else {
            follow_mark(rdram, ctx, u, w, colour, state);
        }
    }
}

// The 16 cells are cleared before the early returns, so nothing stale remains once the markers are
// off or the game type is not 6.
void vehicle_track_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // The sight matrix is the bytes the vehicle markers read (kMarkerAlphaCaps), switched on with them.
    for (std::uint32_t k = 0; k < kSightPlayers * kSightPlayers; ++k) runtime::write_u8(rdram, kMarkerAlphaCaps + k, 0);
    if (runtime::mem_u8(rdram, g_vehicle_markers_enabled.address) == 0 ||
        runtime::mem_s32(rdram, g_game_type.address) != 6)
        return;
    const std::int32_t players = mem_s16(rdram, g_player_count.address);
    // The matrix has four rows and columns, so a larger count would write outside it, and a
    // negative one would become huge when cast.
    const auto n = static_cast<std::uint32_t>(players < 0 ? 0 : (players > 4 ? 4 : players));
    // The 60 bytes hold two points of 12 bytes and 36 bytes of scratch. They lie on the guest
    // stack because the collision routine takes guest addresses; the points are rewritten for each
    // pair.
    runtime::GuestStackFrame frame(ctx, 24 + 36);
    const std::uint32_t start = frame.address(0);
    const std::uint32_t end = frame.address(12);
    const std::uint32_t scratch = frame.address(24);
    for (std::uint32_t i = 0; i < n; ++i) {
        // Each pair is tested once, six tests for four players, and the diagonal stays 0.
        for (std::uint32_t j = i + 1; j < n; ++j) {
            for (std::uint32_t k = 0; k < 3; ++k) {
                write_f32(
                    rdram, start + 4 * k,
                    mem_f32(rdram, vehicle_record(i) + vehicle::kPosition + 4 * k) + (k == 1 ? kSightLift : 0.0f));
                write_f32(
                    rdram, end + 4 * k,
                    mem_f32(rdram, vehicle_record(j) + vehicle::kPosition + 4 * k) + (k == 1 ? kSightLift : 0.0f));
            }
            const std::uint32_t hit = GuestCall(rdram, ctx)
                                          .u32(start)
                                          .u32(end)
                                          .u32(scratch)
                                          .u32(kSightGrazeBits)
                                          .u32(0)
                                          .u32(0xFFFF)
                                          .call(routine::vehicle_collide_track);
            if (hit != 0) {
                // The result is mirrored: players 1 and 3 set cells 7 and 13.
                runtime::write_u8(rdram, kMarkerAlphaCaps + kSightPlayers * i + j, 1);
                runtime::write_u8(rdram, kMarkerAlphaCaps + kSightPlayers * j + i, 1);
            }
        }
    }
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kVehiclePartRecordRows[] = {
    {routine::vehicle_part_handlers_init, vehicle_part_handlers_init, 0},
    {routine::vehicle_track_update, vehicle_track_update, 0},
    {routine::vehicle_wheel_marks_update, vehicle_wheel_marks_update, 0},
    {routine::vehicle_objects_spawn, vehicle_objects_spawn, 0},
    {routine::vehicle_model_parts_setup, vehicle_model_parts_setup, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_part_record_rows() { return kVehiclePartRecordRows; }

}  // namespace game
