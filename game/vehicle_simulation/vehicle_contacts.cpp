// Contacts work on the published poses, never the live ones, so every pair is judged from the
// same instant whichever of the two was stepped last, and their forces go only into the force
// accumulators the next step takes up. One contact is resolved per call: a vehicle meets the
// later vehicles in its own call and the earlier ones in theirs.
//
// A corner entering the other's box (bounds inclusive) is a contact. When one centre lies
// inside the other's footprint (bounds strict) the two are simply pushed apart; otherwise the
// impulse opposes their relative velocity in the entered vehicle's frame, at least a fixed
// shove away from the side that was hit, and is shared by their contact masses. Two vehicles
// with no contact mass at all exchange nothing rather than forces of infinite size.
#include "game/vehicle_simulation/vehicle_contacts.h"

#include <algorithm>
#include <cmath>

#include "game/core_services/vec3_values.h"
#include "game/core_services/vehicle_records.h"
#include "game/render/trigonometry.h"
#include "game/shared_facts/driver_kinds.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system_services/views/geometry_transforms.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// vehicles_pair_contacts walks the race records after its own, drops distant ones by radius, then
// tests corners against boxes and hands the first hit to vehicle_pair_contact by guest address.
// resolve_contact spends charges and tries rams, then either pushes the pair apart or works out an
// impulse in the entered vehicle's frame. Each vehicle's share is turned into its own frame before
// it is added to its force accumulator, and may mark it crashed. Throughout, a is the vehicle
// whose corner entered and b the one entered, while r is the vehicle the call was made for.
constexpr std::int32_t kGameTypeOne = 1;
constexpr std::uint32_t kCorners = 4;
// With kBoxFloor this bounds the box in height, from -1 to 5 in the entered vehicle's frame; the
// corners supply only x and z.
constexpr float kBoxHeight = 5.0f;
constexpr float kBoxFloor = -1.0f;
// How far ahead of the rammer, along its own z axis, the other's centre must lie.
constexpr float kRamReach = 2.25f;
constexpr float kRamSpeedDamage = 7.0f;
constexpr float kRamBaseDamage = 160.0f;
constexpr std::uint8_t kRamReady = 5;
constexpr std::int16_t kNoPoseState = -1;
constexpr float kImpulsePerSpeed = 2000.0f;
// Smallest push along an axis on which a's centre lies outside b's box, before the masses share it
// out.
constexpr float kLeastImpulse = 4000.0f;
constexpr float kLiftPerSpeed = 100.0f;
constexpr std::int8_t kOut = 2;
constexpr std::uint8_t kCrashAlways = 1;
constexpr std::uint8_t kCrashWithPlayers = 2;
constexpr std::uint32_t kVec3 = 12;

// Box edges, from the collision corners: x from corner 3 to corner 0, z likewise; corner 1's x
// is the negative side, corner 2's the positive one.
constexpr std::uint32_t kBoxMaxX = race::kCollisionCorners;             // corner 0 x
// A corner is three floats, 12 bytes, with z at 8: corner 3 starts at 36 and its z sits at 44.
constexpr std::uint32_t kBoxMaxZ = race::kCollisionCorners + 8;         // corner 0 z
constexpr std::uint32_t kSideNegativeX = race::kCollisionCorners + 12;  // corner 1 x
constexpr std::uint32_t kSidePositiveX = race::kCollisionCorners + 24;  // corner 2 x
constexpr std::uint32_t kBoxMinX = race::kCollisionCorners + 36;        // corner 3 x
constexpr std::uint32_t kBoxMinZ = race::kCollisionCorners + 44;        // corner 3 z

Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 scaled(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }

// Guest scratch for the game's matrix routines, which work between guest addresses.
class Frames {
public:
    // Room for two vectors on the guest stack: the input at 0, the result at 12.
    Frames(std::uint8_t* rdram, GuestCpuContext* ctx) : rdram_(rdram), scratch_(ctx, 2 * kVec3) {}
    // World to the frame of `matrix`.
    Vec3 into(const Vec3& v, std::uint32_t matrix) {
        write_vec3(rdram_, scratch_.address(), v);
        guest_vec3_transform_mat3(rdram_, scratch_.address(), scratch_.address(kVec3), matrix);
        // Returned by value, so the next conversion may overwrite both slots and calls can be
        // nested, as resolve_contact does.
        return read_vec3(rdram_, scratch_.address(kVec3));
    }
    // The frame of `matrix` to world.
    Vec3 out_of(const Vec3& v, std::uint32_t matrix) {
        write_vec3(rdram_, scratch_.address(), v);
        guest_vec3_mul_mat3(rdram_, scratch_.address(), scratch_.address(kVec3), matrix);
        return read_vec3(rdram_, scratch_.address(kVec3));
    }

private:
    std::uint8_t* rdram_;
    runtime::GuestStackFrame scratch_;
};

// The point must already be in the frame of the record's vehicle. Points exactly on an edge count
// as inside.
bool inside_box(const std::uint8_t* rdram, std::uint32_t record, const Vec3& p, float height) {
    return mem_f32(rdram, record + kBoxMinX) <= p.x && p.x <= mem_f32(rdram, record + kBoxMaxX) && kBoxFloor <= p.y &&
           p.y <= height && mem_f32(rdram, record + kBoxMinZ) <= p.z && p.z <= mem_f32(rdram, record + kBoxMaxZ);
}

Vec3 published_position(const std::uint8_t* rdram, std::uint32_t record) {
    return read_vec3(rdram, record + race::kPublishedPosition);
}

// The vehicle record of a race record, 0 when its index is none.
std::uint32_t vehicle_of(const std::uint8_t* rdram, std::uint32_t record) {
    // Callers must allow for 0, which here means no vehicle record rather than an address.
    const std::int16_t index = mem_s16(rdram, record + race::kVehicleNumber);
    return index >= 0 && index < static_cast<std::int16_t>(kVehicleCount)
               ? vehicle_record(static_cast<std::uint32_t>(index))
               : 0;
}

void add_to(std::uint8_t* rdram, std::uint32_t at, const Vec3& v, float sign) {
    // Adds to what is there, so forces from several contacts pile up until the accumulator is
    // used.
    write_vec3(rdram, at, vec3_add(read_vec3(rdram, at), scaled(v, sign)));
}

// The charge halves the other vehicle's speed once and marks it crashed.
void spend_speed_charge(std::uint8_t* rdram, std::uint32_t holder_vehicle, std::uint32_t other) {
    // Clearing the byte below makes the charge good for one contact only.
    if (mem_u8(rdram, holder_vehicle + vehicle::kSpeedHalvingCharge) == 0) return;
    write_u8(rdram, other + race::kCrashed, 1);
    write_u8(rdram, holder_vehicle + vehicle::kSpeedHalvingCharge, 0);
    // Acts on the velocity itself, not through the force accumulator: (10, 0, 4) becomes (5, 0,
    // 2).
    write_vec3(rdram, other + race::kWorldVelocity, scaled(read_vec3(rdram, other + race::kWorldVelocity), 0.5f));
}

// The attacker must be ready and past its cooldown; the target must be neither respawning nor in a
// reset stage.
bool can_ram(const std::uint8_t* rdram, std::uint32_t attacker_vehicle, std::uint32_t target,
             std::uint32_t target_vehicle) {
    return mem_u8(rdram, attacker_vehicle + vehicle::kRamState) == kRamReady &&
           mem_s16(rdram, target + race::kRespawnState) == kNoPoseState &&
           mem_f32(rdram, attacker_vehicle + vehicle::kRamCooldown) <= 0.0f &&
           mem_u8(rdram, target_vehicle + vehicle::kResetStage) == 0;
}

void ram(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t attacker, std::uint32_t attacker_vehicle,
         std::uint32_t target_vehicle, std::uint32_t cooldown) {
    // Read as signed and stored back as one byte.
    write_u8(rdram, attacker_vehicle + vehicle::kRamsLeft,
             static_cast<std::uint8_t>(mem_s8(rdram, attacker_vehicle + vehicle::kRamsLeft) - 1));
    // The parameter is the guest address of the cooldown, not its value; rams passes a different
    // table entry for a than for b.
    write_f32(rdram, attacker_vehicle + vehicle::kRamCooldown, mem_f32(rdram, cooldown));
    // At speed 20 this is 7 * 20 + 160 = 300. The conversion drops fractions, so speed 20.5, which
    // gives 303.5, does 303.
    const float damage = kRamSpeedDamage * mem_f32(rdram, attacker + race::kSpeed) + kRamBaseDamage;
    GuestCall(rdram, ctx)
        .u32(attacker_vehicle)
        .u32(target_vehicle)
        .s32(runtime::guest_convert_to_s32(damage, runtime::GuestRoundingMode::TowardZero))
        .call(routine::overlay_b_vehicle_damage);
}

void rams(std::uint8_t* rdram, GuestCpuContext* ctx, Frames& frames, std::uint32_t a, std::uint32_t b,
          const Vec3& a_in_b) {
    const std::uint32_t va = vehicle_of(rdram, a);
    const std::uint32_t vb = vehicle_of(rdram, b);
    if (game_type(rdram) != kGameTypeSides || va == 0 || vb == 0) return;
    // Vehicles on the same side do not ram each other; the side comes from a byte table indexed by
    // the vehicle's own index.
    if (mem_u8(rdram, kVehicleSides + mem_u8(rdram, va + vehicle::kOwnIndex)) ==
        mem_u8(rdram, kVehicleSides + mem_u8(rdram, vb + vehicle::kOwnIndex))) {
        return;
    }
    // At most one of the two rams per contact, and a goes first. b is considered only when a fails
    // can_ram, not when a merely finds b too close or behind.
    if (can_ram(rdram, va, b, vb)) {
        const Vec3 b_in_a = frames.into(sub(published_position(rdram, b), published_position(rdram, a)),
                                        a + race::kPublishedOrientation);
        if (b_in_a.z > kRamReach) ram(rdram, ctx, a, va, vb, kRamCooldowns);
    } else if (can_ram(rdram, vb, a, va) && a_in_b.z > kRamReach) {
        ram(rdram, ctx, b, vb, va, kRamCooldowns + 4);
    }
}

// Called once for each vehicle of the pair, with that vehicle's own share of the impulse, so one
// may be marked and the other not.
void mark_crash(std::uint8_t* rdram, std::uint32_t hit, std::uint32_t other, const Vec3& impulse) {
    const std::uint8_t mode = mem_u8(rdram, g_cheat_crash_mode.address);
    const bool with_player = mem_s8(rdram, hit + race::kDriverKind) == kPlayerDriver ||
                             mem_s8(rdram, other + race::kDriverKind) == kPlayerDriver;
    // With a threshold of 8000 the impulse must exceed 4000; exactly 4000 is not enough.
    const bool hard = vec3_value_length(impulse) > 0.5f * mem_f32(rdram, hit + race::kImpactThreshold);
    if (!(mode == kCrashAlways || (mode == kCrashWithPlayers && with_player) || hard)) return;
    const std::uint32_t hit_vehicle = vehicle_of(rdram, hit);
    if (game_type(rdram) == kGameTypeSides || mem_u8(rdram, hit + race::kCrashed) != 0) return;
    // A vehicle already out of the race is not marked. With no vehicle record this test is skipped
    // and the mark is still made.
    if (hit_vehicle != 0 && mem_s8(rdram, hit_vehicle + vehicle::kState) == kOut) return;
    write_u8(rdram, hit + race::kCrashed, 1);
}

// The impulse along one axis of the entered vehicle: against the relative speed, at least the
// least shove away from the side the corner came in at.
float axis_impulse(float speed, float corner) {
    // Keeps the sign of the speed, since resolve_contact subtracts the result from a and adds it
    // to b.
    float j = kImpulsePerSpeed * speed;
    // For a corner on the positive side, speed -1 gives -2000, raised in strength to -4000, while
    // speed -5 gives -10000 and stays. Even a corner already moving out at speed 3 gets -4000
    // instead of 6000. A corner at exactly 0 has no least shove.
    if (corner > 0.0f) j = std::min(j, -kLeastImpulse);
    if (corner < 0.0f) j = std::max(j, kLeastImpulse);
    return j;
}

// d must point from the other vehicle to r, because r receives the push with a plus sign and the
// other with a minus.
void push_apart(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r, std::uint32_t a, std::uint32_t b,
                const Vec3& d) {
    const std::uint32_t other = r == a ? b : a;
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    Vec3 push{mem_f32(rdram, kContactPushTerms + 4), 0.0f, 0.0f};
    // Centres that nearly coincide give no usable direction and a length close to 0 to divide by,
    // so they keep the fixed push along x set above.
    if (!(squared < mem_f32(rdram, kContactPushTerms))) {
        const float length = vec3_value_length(d);
        // Scales d to a fixed strength whatever the distance: d = (3, 0, 4) with a strength of 100
        // gives (60, 0, 80).
        push = {d.x * mem_f32(rdram, kContactPushTerms + 8) / length,
                d.y * mem_f32(rdram, kContactPushTerms + 8) / length,
                d.z * mem_f32(rdram, kContactPushTerms + 8) / length};
    }
    Frames frames(rdram, ctx);
    // The accumulators are in each vehicle's own frame, so the one world push is converted
    // separately for each.
    add_to(rdram, r + race::kExternalForce, frames.into(push, r + race::kPublishedOrientation), 1.0f);
    add_to(rdram, other + race::kExternalForce, frames.into(push, other + race::kPublishedOrientation), -1.0f);
}

void resolve_contact(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r, std::uint32_t a, std::uint32_t b,
                     const Vec3& d, const Vec3& q) {
    const std::uint32_t va = vehicle_of(rdram, a);
    const std::uint32_t vb = vehicle_of(rdram, b);
    if (va != 0 && vb != 0 && game_type(rdram) != kGameTypeSides) {
        // Both charges are looked at, so two vehicles that each hold one halve each other's speed.
        spend_speed_charge(rdram, va, b);
        spend_speed_charge(rdram, vb, a);
    }
    Frames frames(rdram, ctx);
    const std::uint32_t b_matrix = b + race::kPublishedOrientation;
    // The centre of a as seen from b, used for the footprint test and for the ram distance.
    const Vec3 s = frames.into(sub(published_position(rdram, a), published_position(rdram, b)), b_matrix);
    const bool z_in = mem_f32(rdram, b + kBoxMinZ) < s.z && s.z < mem_f32(rdram, b + kBoxMaxZ);
    const bool x_in = mem_f32(rdram, b + kBoxMinX) < s.x && s.x < mem_f32(rdram, b + kBoxMaxX);
    // Comes before the overlap return, so a pair about to be pushed apart can still ram.
    rams(rdram, ctx, frames, a, b, s);
    // Overlapping centres end here: no impulse is worked out and neither vehicle is marked crashed
    // by mark_crash.
    if (z_in && x_in) {
        push_apart(rdram, ctx, r, a, b, d);
        return;
    }
    // Velocity of a relative to b, turned into b's frame so that it lines up with the box sides.
    const Vec3 v = frames.into(
        sub(read_vec3(rdram, a + race::kPublishedVelocity), read_vec3(rdram, b + race::kPublishedVelocity)), b_matrix);
    Vec3 j{0.0f, kLiftPerSpeed * v.y, 0.0f};
    // An axis gets an impulse only if a's centre lies outside b's extent along it. A hit from the
    // side, with z inside, therefore pushes along x and not along z; a hit at a corner pushes
    // along both.
    if (!z_in) j.z = axis_impulse(v.z, q.z);
    if (!x_in) {
        j.x = axis_impulse(v.x, q.x);
        if (z_in && q.x > 0.0f) {
            // How far the corner has gone in past the side. A corner at 0.7 with the side at 1.0
            // gives e = -0.3 and e * |e| = -0.09: the push grows with the square of the depth but
            // keeps its sign. The minimum keeps whichever of the two pushes is stronger.
            const float e = q.x - mem_f32(rdram, b + kSidePositiveX);
            j.x = std::min(j.x, mem_f32(rdram, kSidePushFactors) * e * std::fabs(e));
        } else if (z_in && q.x < 0.0f) {
            // The mirror case: a corner at -0.7 with the side at -1.0 gives e = 0.3 and +0.09, so
            // the maximum is the stronger push.
            const float e = q.x - mem_f32(rdram, b + kSideNegativeX);
            j.x = std::max(j.x, mem_f32(rdram, kSidePushFactors + 4) * e * std::fabs(e));
        }
    }
    const float mass_a = mem_f32(rdram, a + race::kContactMass);
    const float mass_b = mem_f32(rdram, b + race::kContactMass);
    const float mean = 0.5f * (mass_b + mass_a);
    // Without this the divisions by the mean below would be by 0.
    if (mean == 0.0f) return;
    // Taken from b's frame through the world into a's. With contact masses of 1 for a and 3 for b
    // the mean is 2, so a gets 1.5 times the impulse and b half of it; equal masses get it
    // unchanged.
    const Vec3 ja = scaled(frames.into(frames.out_of(j, b_matrix), a + race::kPublishedOrientation), mass_b / mean);
    add_to(rdram, a + race::kExternalForce, ja, -1.0f);
    mark_crash(rdram, a, b, ja);
    const Vec3 jb = scaled(j, mass_a / mean);
    add_to(rdram, b + race::kExternalForce, jb, 1.0f);
    mark_crash(rdram, b, a, jb);
}

}  // namespace

void point_in_vehicle_box(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t record = runtime::arg_u32(rdram, ctx, 0);
    const Vec3 p = read_vec3(rdram, runtime::arg_u32(rdram, ctx, 1));
    // The height arrives as float bits, and the answer is 1 or 0.
    runtime::return_u32(ctx, inside_box(rdram, record, p, runtime::arg_f32_bits(rdram, ctx, 2)) ? 1 : 0);
}

void vehicle_pair_push(std::uint8_t* rdram, GuestCpuContext* ctx) {
    push_apart(rdram, ctx, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1),
               runtime::arg_u32(rdram, ctx, 2), read_vec3(rdram, runtime::arg_u32(rdram, ctx, 3)));
}

// Argument 0 settles which way d points; arguments 1 and 2 say whose corner entered whose box. The
// last two are guest addresses of vectors.
void vehicle_pair_contact(std::uint8_t* rdram, GuestCpuContext* ctx) {
    resolve_contact(rdram, ctx, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1),
                    runtime::arg_u32(rdram, ctx, 2), read_vec3(rdram, runtime::arg_u32(rdram, ctx, 3)),
                    read_vec3(rdram, runtime::arg_u32(rdram, ctx, 4)));
}

void vehicles_pair_contacts(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t r = runtime::arg_u32(rdram, ctx, 0);
    const std::int32_t type = game_type(rdram);
    // The cheat that turns contacts off has no effect in game type 1, and a time trial has none in
    // any case.
    if ((mem_u8(rdram, g_cheat_no_vehicle_contacts.address) != 0 && type != kGameTypeOne) ||
        mem_u8(rdram, r + race::kSettledLatchA) == 0 || type == kGameTypeTimeTrial) {
        return;
    }
    const std::uint32_t end = g_vehicle_race_records.address + g_vehicle_race_records.width;
    // The walk below starts one record past r, so r must lie within the record array. For the last
    // record it finds nothing to test.
    if (r < g_vehicle_race_records.address || r >= end) return;
    // Holds d and q for the nested call, which takes them by address.
    runtime::GuestStackFrame found(ctx, 2 * kVec3);
    Frames frames(rdram, ctx);
    const float radius = mem_f32(rdram, r + race::kContactRadius);
    for (std::uint32_t o = r + kVehicleRaceRecordSize; o + kVehicleRaceRecordSize <= end; o += kVehicleRaceRecordSize) {
        if (mem_s16(rdram, o + race::kActive) == 0 || mem_u8(rdram, o + race::kSettledLatchA) == 0) continue;
        // Taken from o to r once and passed on unchanged, whichever of the two turns out to be the
        // mover.
        const Vec3 d = sub(published_position(rdram, r), published_position(rdram, o));
        const float reach = radius + mem_f32(rdram, o + race::kContactRadius);
        // Compares squares to avoid a square root. Radii 2 and 3 let a pair exactly 5 apart
        // through to the corner test.
        if (d.x * d.x + d.y * d.y + d.z * d.z > reach * reach) continue;
        // Each vehicle's corners tested in the other's box; the first hit is the contact.
        for (const auto& [mover, still] : {std::pair{r, o}, std::pair{o, r}}) {
            for (std::uint32_t k = 0; k < kCorners; ++k) {
                // The corner is turned into the world, moved to the mover's position, taken
                // relative to the still vehicle and turned into that one's frame, where inside_box
                // expects it.
                const Vec3 corner = frames.out_of(read_vec3(rdram, mover + race::kCollisionCorners + kVec3 * k),
                                                  mover + race::kPublishedOrientation);
                const Vec3 w =
                    sub(vec3_add(corner, published_position(rdram, mover)), published_position(rdram, still));
                const Vec3 q = frames.into(w, still + race::kPublishedOrientation);
                if (!inside_box(rdram, still, q, kBoxHeight)) continue;
                write_vec3(rdram, found.address(), d);
                write_vec3(rdram, found.address(kVec3), q);
                GuestCall(rdram, ctx)
                    .u32(r)
                    .u32(mover)
                    .u32(still)
                    .u32(found.address())
                    .u32(found.address(kVec3))
                    .f32(kBoxHeight)
                    .call(routine::vehicle_pair_contact);
                // Ends the whole call, so vehicles further along are not tested against r this
                // time.
                return;
            }
        }
    }
}

namespace {

// vehicles_pair_contacts reaches vehicle_pair_contact through its guest address, while push_apart
// is called directly.
constexpr runtime::GuestFunctionRow kVehicleContactsRows[] = {
    {routine::vehicle_pair_push, vehicle_pair_push, 0},
    {routine::vehicle_pair_contact, vehicle_pair_contact, 0},
    {routine::point_in_vehicle_box, point_in_vehicle_box, 0},
    {routine::vehicles_pair_contacts, vehicles_pair_contacts, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_contacts_rows() { return kVehicleContactsRows; }

}  // namespace game
