// A direct hit is found on the projectile's horizontal path of this frame: the vehicle whose
// closest approach comes earliest along the path wins (of two at the same point, the later row),
// and the projectile stops where it touched. A projectile that barely moved sideways hits
// nothing, so a shot dropping straight down is not a hit. An explosion hurts every vehicle inside
// its radius, falling off with the square of the remaining fraction. Both treat a vehicle holding
// item kind 5 specially when the shot comes from within a cone around its forward axis: a direct
// hit is flagged, an area hit scaled.
#include "game/gametype_overlay/projectile_hits.h"

#include "game/gametype_overlay/guest_vectors.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/projectile_record.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ov = overlay_vehicle;
namespace orr = overlay_race;
namespace pr = projectile;

// These three set the hit volume around a vehicle's position. A contact point counts from r below
// it to 3.5 + r above it, and within 6.75 + r - 0.5 sideways. For a projectile radius of 1 that is
// -1 to 4.5 in height and 7.25 across.
constexpr float kBandTop = 3.5f;
constexpr float kReach = 6.75f;
constexpr float kReachTrim = 0.5f;

float absolute(float value) { return value < 0.0f ? -value : value; }

std::int32_t vehicle_count(const std::uint8_t* rdram) { return runtime::mem_s16(rdram, g_race_vehicle_count.address); }

// The angle between `direction`, taken into the vehicle's frame, and the vehicle's forward axis.
float angle_from_front(std::uint8_t* rdram, GuestCpuContext* ctx, const OverlayVec3& direction, std::uint32_t v) {
    // The transform works on guest addresses, so both vectors need guest memory: the input goes at
    // offset 0 and the result at offset 12.
    runtime::GuestStackFrame frame(ctx, 24);
    write_overlay_vec3(rdram, frame.address(0), direction);
    GuestCall(rdram, ctx)
        .u32(frame.address(0))
        .u32(frame.address(12))
        .u32(v + ov::kOrientation)
        .call(routine::vec3_transform_mat3);
    const OverlayVec3 l = read_overlay_vec3(rdram, frame.address(12));
    GuestCall angle(rdram, ctx);
    // With x before z the angle is 0 straight along +z and grows to either side. Dropping the sign
    // makes left and right equal, so callers compare against one half-angle. Height plays no part:
    // x = 1, z = 1 gives pi/4 for any y.
    angle.f32(l.x).f32(l.z).call(routine::atan2f);
    return absolute(angle.result_f32());
}

std::int32_t truncated(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

}  // namespace

void overlay_b_projectile_sweep(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t p = runtime::guest_address(ctx->r[runtime::kS1]);
    const OverlayVec3 s = read_overlay_vec3(rdram, runtime::guest_address(ctx->r[runtime::kS2]));
    // Setting v0 to 0 first makes the early exits below report no hit.
    runtime::return_u32(ctx, 0);
    if (runtime::mem_s8(rdram, p + pr::kKind) == static_cast<std::int8_t>(item_kind::kHeld)) return;
    const OverlayVec3 position = read_overlay_vec3(rdram, p + pr::kPosition);
    const OverlayVec3 d{position.x - s.x, position.y - s.y, position.z - s.z};
    // The horizontal movement reversed, so den is minus its squared length and t below is the
    // fraction of the path at closest approach. For d = (10, 0, 0) and e = (4, 0, 3), den is -100
    // and the dot product is -40, so t = 0.4 and the sideways miss is 3.
    const OverlayVec3 n{-d.x, 0.0f, -d.z};
    const float den = d.x * n.x + d.y * n.y + d.z * n.z;
    // The threshold is compared with a squared length, not a distance. The test also has to come
    // before the division by den.
    if (absolute(den) < mem_f32(rdram, kOverlayBSweepMovement)) return;
    const float r = mem_f32(rdram, p + pr::kRadius);
    const std::int8_t owner = runtime::mem_s8(rdram, p + pr::kOwner);
    // Starts at the end of this frame's path and shrinks to t with each accepted vehicle, so a
    // later row can only win at the same point or an earlier one.
    float limit = 1.0f;
    std::uint32_t result = 0;
    for (std::int32_t k = 0; k < vehicle_count(rdram) && k < static_cast<std::int32_t>(kVehicleCount); ++k) {
        const std::uint32_t v = vehicle_record(static_cast<std::uint32_t>(k));
        const std::uint32_t race = vehicle_race_record(static_cast<std::uint32_t>(k));
        if (runtime::mem_s8(rdram, v + ov::kIndex) == owner) continue;
        if (runtime::mem_s16(rdram, race + orr::kBlastable) != -1) continue;
        if (runtime::mem_u8(rdram, v + ov::kTakingPart) == 0) continue;
        if (runtime::mem_u8(rdram, race + orr::kOutOfPlay) != 0) continue;
        const OverlayVec3 vp = read_overlay_vec3(rdram, v + ov::kPosition);
        const OverlayVec3 e{vp.x - s.x, vp.y - s.y, vp.z - s.z};
        const float t = (e.x * n.x + e.y * n.y + e.z * n.z) / den;
        // A negative t means the closest point lies behind the start, so the projectile is already
        // moving away from this vehicle.
        if (t < 0.0f || t > limit) continue;
        const OverlayVec3 c{s.x + d.x * t, s.y + d.y * t, s.z + d.z * t};
        const OverlayVec3 q{c.x - vp.x, c.y - vp.y, c.z - vp.z};
        if (q.y < -r || q.y > kBandTop + r) continue;
        GuestCall root(rdram, ctx);
        root.f32(q.x * q.x + q.z * q.z).call(routine::sqrtf);
        if (root.result_f32() > (kReach + r) - kReachTrim) continue;
        if (runtime::mem_s8(rdram, v + ov::kItemKind) == static_cast<std::int8_t>(item_kind::kShield)) {
            // Points back along the path to where the shot came from. It uses the end point read
            // before the loop, because the record's position may already have been moved to a
            // contact point.
            const OverlayVec3 from{s.x - position.x, s.y - position.y, s.z - position.z};
            if (angle_from_front(rdram, ctx, from, v) < mem_f32(rdram, kOverlayBFrontHitCone))
                runtime::write_u8(rdram, p + pr::kFlags, runtime::mem_u8(rdram, p + pr::kFlags) | pr::kFlagFrontHit);
        }
        result = v;
        limit = t;
        // Only the record is moved. The start and the movement are local copies, so the remaining
        // vehicles are still measured against the whole path.
        write_overlay_vec3(rdram, p + pr::kPosition, c);
    }
    runtime::return_u32(ctx, result);
}

void overlay_b_area_damage(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const OverlayVec3 c = read_overlay_vec3(rdram, runtime::arg_u32(rdram, ctx, 0));
    const OverlayVec3 reference = read_overlay_vec3(rdram, runtime::arg_u32(rdram, ctx, 1));
    const std::int32_t attacker = runtime::arg_s32(rdram, ctx, 2);
    const float r2 = runtime::arg_f32_bits(rdram, ctx, 3);
    const std::int32_t base = runtime::arg_s32(rdram, ctx, 4);
    if (vehicle_count(rdram) <= 0) return;
    const std::uint32_t a = vehicle_record(static_cast<std::uint32_t>(attacker));
    for (std::int32_t k = 0; k < vehicle_count(rdram) && k < static_cast<std::int32_t>(kVehicleCount); ++k) {
        const std::uint32_t v = vehicle_record(static_cast<std::uint32_t>(k));
        const std::int8_t index = runtime::mem_s8(rdram, v + ov::kIndex);
        // There is no test against the attacker here, unlike the owner test in the sweep, so a
        // blast can also hurt the vehicle that caused it.
        if (runtime::mem_u8(rdram, vehicle_race_record(static_cast<std::uint32_t>(index)) + orr::kOutOfPlay) != 0)
            continue;
        if (runtime::mem_u8(rdram, v + ov::kTakingPart) == 0) continue;
        if (runtime::mem_u8(rdram, v + ov::kNotHittable) != 0) continue;
        const OverlayVec3 vp = read_overlay_vec3(rdram, v + ov::kPosition);
        const float dx = c.x - vp.x;
        const float dy = c.y - vp.y;
        const float dz = c.z - vp.z;
        const float d2 = (dx * dx + dy * dy) + dz * dz;
        // Distance is measured in all three axes. A vehicle exactly on the radius is left out, and
        // a squared radius of 0 lets nobody through, so the division below never sees 0.
        if (!(r2 > d2)) continue;
        // Falls from 1 at the centre to 0 at the edge and is then squared. With r2 = 100, d2 = 25
        // and a base of 40, f is 0.75 and the damage 40 * 0.5625 = 22.5, cut to 22.
        const float f = (r2 - d2) / r2;
        const auto b = static_cast<float>(base);
        std::int32_t damage = 0;
        if (runtime::mem_s8(rdram, v + ov::kItemKind) == static_cast<std::int8_t>(item_kind::kShield)) {
            const OverlayVec3 direction{reference.x - c.x, reference.y - c.y, reference.z - c.z};
            // The factors are multiplied in another order than in the branch without the shield.
            // Float rounding can differ between the two, and truncation can turn that into a whole
            // point, so merging them may change results.
            const float share = f * f * b;
            damage = angle_from_front(rdram, ctx, direction, v) < mem_f32(rdram, kOverlayBFrontAreaCone)
                         ? truncated(mem_f32(rdram, kOverlayBFrontAreaFactor) * share)
                         : truncated(share);
        } else {
            damage = truncated(b * f * f);
        }
        // Also called when the damage was cut to 0 near the edge of the blast.
        GuestCall(rdram, ctx).u32(a).u32(v).s32(damage).call(routine::overlay_b_vehicle_damage);
    }
}

namespace {

constexpr runtime::GuestFunctionRow kProjectileHitRows[] = {
    {routine::overlay_b_area_damage, overlay_b_area_damage, 0x2E0},
    {routine::overlay_b_projectile_sweep, overlay_b_projectile_sweep, 0x364},
};

}  // namespace

runtime::GuestFunctionRows projectile_hit_rows() { return kProjectileHitRows; }

}  // namespace game
