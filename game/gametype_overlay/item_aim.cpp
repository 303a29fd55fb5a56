// A vehicle carrying a gun-like item aims by itself at the nearest enemy ahead: the one with the
// smallest forward distance inside a cone that is narrower sideways than vertically, seen from
// the muzzle's height. The aim angles move a fixed step a frame towards that direction (back to
// straight ahead when nothing is in the cone); they are not clamped, so they may swing about the
// target by less than a step.
#include "game/gametype_overlay/item_aim.h"

#include "game/gametype_overlay/guest_vectors.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ov = overlay_vehicle;
namespace orr = overlay_race;

constexpr float kAimReach = 2000.0f;

float angle(std::uint8_t* rdram, GuestCpuContext* ctx, float y, float x) {
    GuestCall call(rdram, ctx);
    call.f32(y).f32(x).call(routine::atan2f);
    return call.result_f32();
}

// One step of an angle towards its target.
void step(std::uint8_t* rdram, std::uint32_t at, float target, float down, float up) {
    const float value = mem_f32(rdram, at);
    if (value > target) {
        runtime::write_f32(rdram, at, value - down);
    } else if (value < target) {
        runtime::write_f32(rdram, at, value + up);
    }
}

}  // namespace

ItemOffset overlay_b_muzzle_offset(const std::uint8_t* rdram, std::uint32_t kind, std::uint32_t model) {
    // The launch table has a row for each kind 0..8; a larger kind byte is the basic item's.
    const std::uint32_t k = kind < item_kind::kBasic ? kind : item_kind::kBasic;
    const OverlayVec3 a = read_overlay_vec3(rdram, kOverlayBLaunchOffsets + 12 * k);
    if (k >= item_kind::kBasic) return {a.x, a.y, a.z};
    const OverlayVec3 b = read_overlay_vec3(rdram, kOverlayBItemOffsets + 156 * k + 12 * model);
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

void overlay_b_item_aim(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t v = runtime::arg_u32(rdram, ctx, 0);
    const std::int8_t index = runtime::mem_s8(rdram, v + ov::kIndex);
    const std::uint32_t own_race = vehicle_race_record(static_cast<std::uint32_t>(index) % kVehicleCount);
    const float h =
        overlay_b_muzzle_offset(rdram, mem_u8(rdram, v + ov::kItemKind), mem_u8(rdram, own_race + orr::kModel)).y;
    const std::uint8_t own_side = mem_u8(rdram, kVehicleSides + static_cast<std::uint32_t>(index) % kVehicleCount);
    const OverlayVec3 position = read_overlay_vec3(rdram, v + ov::kPosition);
    const OverlayVec3 up = read_overlay_vec3(rdram, v + ov::kOrientation + 12);
    float best = kAimReach;
    float yaw = 0.0f;
    float pitch = 0.0f;
    runtime::GuestStackFrame frame(ctx, 24);
    for (std::int32_t k = 0;
         k < runtime::mem_s16(rdram, g_race_vehicle_count.address) && k < static_cast<std::int32_t>(kVehicleCount);
         ++k) {
        const std::uint32_t w = vehicle_record(static_cast<std::uint32_t>(k));
        const std::int8_t other = runtime::mem_s8(rdram, w + ov::kIndex);
        if (other == index || other < 0 || other >= static_cast<std::int8_t>(kVehicleCount)) continue;
        const auto o = static_cast<std::uint32_t>(other);
        if (mem_u8(rdram, kVehicleSides + o) == own_side) continue;
        if (mem_u8(rdram, vehicle_race_record(o) + orr::kOutOfPlay) != 0) continue;
        if (mem_u8(rdram, w + ov::kTakingPart) == 0 || mem_u8(rdram, w + ov::kNotHittable) != 0) continue;
        const OverlayVec3 at = read_overlay_vec3(rdram, w + ov::kPosition);
        write_overlay_vec3(
            rdram, frame.address(0),
            {(at.x - position.x) - h * up.x, (at.y - position.y) - h * up.y, (at.z - position.z) - h * up.z});
        GuestCall(rdram, ctx)
            .u32(frame.address(0))
            .u32(frame.address(12))
            .u32(v + ov::kOrientation)
            .call(routine::vec3_transform_mat3);
        const OverlayVec3 l = read_overlay_vec3(rdram, frame.address(12));
        const float half = 0.5f * l.z;
        if (!(l.z >= 0.0f) || l.x < -half || l.x > half || l.y < -l.z || l.y > l.z || l.z > best) continue;
        best = l.z;
        yaw = angle(rdram, ctx, l.x, l.z);
        pitch = angle(rdram, ctx, l.y, l.z);
    }
    step(rdram, v + item_aim::kYaw, yaw, mem_f32(rdram, kOverlayBAimYawDown), mem_f32(rdram, kOverlayBAimYawUp));
    const float pitch_step = mem_f32(rdram, kOverlayBAimPitchStep);
    step(rdram, v + item_aim::kPitch, pitch, pitch_step, pitch_step);
}

namespace {

constexpr runtime::GuestFunctionRow kItemAimRows[] = {
    {routine::overlay_b_item_aim, overlay_b_item_aim, 0x3D0},
};

}  // namespace

runtime::GuestFunctionRows item_aim_rows() { return kItemAimRows; }

}  // namespace game
