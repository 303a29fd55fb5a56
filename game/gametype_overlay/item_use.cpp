// Every vehicle of game type 6 uses its item here. An item with uses left fires when its cooldown
// is over and the fire button is down (kind 1, the rapid one, also on the second button word);
// kind 3 instead makes a projectile that the vehicle holds until the projectile update launches
// it; kind 5 is never fired. Dropping the item, or running out of uses, leaves the basic item with
// unlimited uses; running out of kind 5 also gives the vehicle back its own handling, which that
// item changed. When every projectile is in flight the shot is skipped and nothing is used up.
//
// The impact flashes last one frame: they are released before the projectile update makes the
// new ones.
#include "game/gametype_overlay/item_use.h"

#include "game/core_services/guest_lists.h"
#include "game/gametype_overlay/guest_vectors.h"
#include "game/gametype_overlay/item_aim.h"
#include "game/gametype_overlay/overlay_random.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/pool_walk.h"
#include "game/gametype_overlay/projectile_record.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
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
namespace pr = projectile;

constexpr std::int8_t kFiredCountdown = 6;
constexpr std::uint32_t kFirstButtons = 0x04;  // control record words
constexpr std::uint32_t kSecondButtons = 0x08;
// This and the next constant are offsets too: the bit mask is the word stored there in the control
// record, so 0x30 and 0x3C are not button bits themselves.
constexpr std::uint32_t kDropMask = 0x30;
constexpr std::uint32_t kFireMask = 0x3C;
constexpr std::uint32_t kHandlingA = 0xFC;  // race record floats the shield item changes
constexpr std::uint32_t kHandlingB = 0x108;
constexpr std::uint32_t kHandlingReach = 0x654;
constexpr std::uint32_t kModelEntrySize = 16;
constexpr float kCasingThrow = 28.0f;

float data(const std::uint8_t* rdram, std::uint32_t address) { return mem_f32(rdram, address); }

// Runs one thrown casing for one frame. Time comes off first, and a casing whose timer reaches
// zero is released without moving again, so the code below handles only live ones.
void casing_frame(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t d, float dt, float g) {
    const float timer = mem_f32(rdram, d + casing::kTimer) - dt;
    write_f32(rdram, d + casing::kTimer, timer);
    if (timer <= 0.0f) {
        // The scene node has to go while its number can still be read from the item, before the
        // item returns to the pool. The number is passed as the low half of the stored word, at +2
        // in big-endian order, and sign-extended.
        GuestCall(rdram, ctx)
            .s32(static_cast<std::int16_t>(runtime::mem_u16(rdram, d + casing::kNode + 2)))
            .call(routine::scene_node_free_single);
        GuestCall(rdram, ctx).u32(g_overlay_b_pool_72.address).u32(d).call(routine::pool_list_remove);
        return;
    }
    const OverlayVec3 v = read_overlay_vec3(rdram, d + casing::kVelocity);
    // Gravity acts at 2.5 times its normal strength, and the new vertical speed is the one used
    // for this frame's move. With dt 0.1, g 10 and v.y 5, vy becomes 2.5 and the casing rises
    // 0.25.
    const float vy = v.y - dt * g * 2.5f;
    write_f32(rdram, d + casing::kVelocity + 4, vy);
    const OverlayVec3 at = read_overlay_vec3(rdram, d + casing::kPosition);
    write_overlay_vec3(rdram, d + casing::kPosition, {at.x + dt * v.x, at.y + vy * dt, at.z + v.z * dt});
}

// Adds an offset to a point along a vehicle's axes: forward, then up, then side.
OverlayVec3 on_vehicle(const std::uint8_t* rdram, std::uint32_t v, OverlayVec3 at, const ItemOffset& o) {
    const OverlayVec3 side = read_overlay_vec3(rdram, v + ov::kOrientation);
    const OverlayVec3 up = read_overlay_vec3(rdram, v + ov::kOrientation + 12);
    const OverlayVec3 forward = read_overlay_vec3(rdram, v + ov::kOrientation + 24);
    // The orientation rows hold side, up and forward, 12 bytes apart, so o.x, o.y and o.z are
    // distances along the vehicle and not world axes. With an identity matrix an offset of (1, 2,
    // 3) simply adds (1, 2, 3).
    at = {at.x + o.z * forward.x, at.y + o.z * forward.y, at.z + o.z * forward.z};
    at = {at.x + o.y * up.x, at.y + o.y * up.y, at.z + o.y * up.z};
    return {at.x + o.x * side.x, at.y + o.x * side.y, at.z + o.x * side.z};
}

// Rebuilds the changed floats from the model's own four-float table entry instead of from a saved
// copy, so calling it twice gives the same result.
void restore_handling(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t race) {
    const std::uint32_t e = kCollisionBoxes + kModelEntrySize * mem_u8(rdram, race + orr::kModel);
    const float e0 = mem_f32(rdram, e);
    const float e1 = mem_f32(rdram, e + 4);
    const float e2 = mem_f32(rdram, e + 8);
    const float e3 = mem_f32(rdram, e + 12);
    write_f32(rdram, race + kHandlingB, e0);
    write_f32(rdram, race + kHandlingA, e0);
    // The reach is the length of a box diagonal that uses the larger of the first two floats. For
    // an entry of 3, 2, 4, 12, m is 3 and the root of 9 + 16 + 144 gives 13.
    const float m = e0 > e1 ? e0 : e1;
    GuestCall root(rdram, ctx);
    root.f32((m * m + e2 * e2) + e3 * e3).call(routine::sqrtf);
    write_f32(rdram, race + kHandlingReach, root.result_f32());
}

// Makes the basic item current and clears the aim angles, so the old item's aim does not turn the
// next shot. The cooldown is left alone: dropping an item does not shorten the wait.
void reset_item(std::uint8_t* rdram, std::uint32_t v) {
    write_u8(rdram, v + ov::kItemKind, item_kind::kBasic);
    // Uses are read back as a signed byte, so 0xFF is -1. That is neither zero, which would mean
    // used up, nor above zero, which would make create count it down.
    write_u8(rdram, v + ov::kItemUses, 0xFF);
    write_f32(rdram, v + item_aim::kPitch, 0.0f);
    write_f32(rdram, v + item_aim::kYaw, 0.0f);
}

void rotate_x(std::uint8_t* rdram, GuestCpuContext* ctx, float angle, std::uint32_t matrix) {
    GuestCall(rdram, ctx).f32(angle).u32(matrix).call(routine::mat3_rotate_x);
}

void rotate_y(std::uint8_t* rdram, GuestCpuContext* ctx, float angle, std::uint32_t matrix) {
    GuestCall(rdram, ctx).f32(angle).u32(matrix).call(routine::mat3_rotate_y);
}

// Gives the projectile the vehicle's velocity plus speed along the projectile's own forward row.
// Turn the matrix before calling this, or the shot flies along the unturned direction. A vehicle
// moving at 20 along that row with speed 50 yields 70.
void set_launch_velocity(std::uint8_t* rdram, std::uint32_t p, std::uint32_t v, float speed) {
    const OverlayVec3 base = read_overlay_vec3(rdram, v + ov::kVelocity);
    const OverlayVec3 f = read_overlay_vec3(rdram, p + pr::kMatrix + 24);
    write_overlay_vec3(rdram, p + pr::kVelocity, {base.x + speed * f.x, base.y + speed * f.y, base.z + speed * f.z});
}

// The kind's launch parameters: cooldown, timer, radius, orientation, then velocity or speed.
void launch(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::uint32_t v, std::uint8_t kind) {
    const std::uint32_t m = p + pr::kMatrix;
    const float pitch = mem_f32(rdram, v + item_aim::kPitch);
    const float yaw = mem_f32(rdram, v + item_aim::kYaw);
    // These three values hold unless a case replaces them. They are written after the switch, so a
    // case that returns early leaves the vehicle's cooldown and the projectile's timer and radius
    // as they were.
    float cooldown = data(rdram, kOverlayBCooldown);
    float timer = 4.0f;
    float radius = 0.5f;
    switch (kind) {
        case 0:
            rotate_x(rdram, ctx, pitch, m);
            break;
        case 1: {
            cooldown = data(rdram, kOverlayBKind1Cooldown);
            radius = 0.25f;
            // The random spread is drawn as a range and shifted by an offset. Yaw is drawn and
            // applied before pitch; swapping them changes both the resulting direction and which
            // random number each angle receives.
            const float spread_yaw = overlay_b_random(rdram, ctx, data(rdram, kOverlayBKind1YawRange));
            rotate_y(rdram, ctx, (spread_yaw - data(rdram, kOverlayBKind1YawOffset)) - yaw, m);
            const float spread_pitch = overlay_b_random(rdram, ctx, data(rdram, kOverlayBKind1PitchRange));
            rotate_x(rdram, ctx, (pitch + spread_pitch) - data(rdram, kOverlayBKind1PitchOffset), m);
            break;
        }
        case 2:
            timer = data(rdram, kOverlayBKind2Timer);
            radius = 15.0f;
            rotate_x(rdram, ctx, 0.5f, m);
            // The fixed half-radian turn comes first, so this launch follows the tilted forward
            // row. The aim pitch plays no part for this kind.
            set_launch_velocity(rdram, p, v, 75.0f);
            break;
        case item_kind::kHeld:
            // Returning here also skips the cooldown write, so the caller needs kHeldShot to keep
            // from creating another projectile on the next frame.
            return;  // launched later, by the projectile update
        case 4: {
            cooldown = 1.0f;
            timer = 15.0f;
            radius = 2.0f;
            const OverlayVec3 u = read_overlay_vec3(rdram, v + ov::kVelocity);
            const OverlayVec3 f = read_overlay_vec3(rdram, m + 24);
            // This kind stores a scalar speed and keeps the zero velocity vector set by create.
            // The sum in brackets is the vehicle's speed along the projectile's forward row: 30
            // forwards gives 195, and 30 backwards gives 135.
            write_f32(rdram, p + pr::kSpeed, 165.0f + ((u.y * f.y + f.x * u.x) + u.z * f.z));
            break;
        }
        case 6:
            timer = 10.0f;
            radius = 1.0f;
            rotate_x(rdram, ctx, pitch, m);
            set_launch_velocity(rdram, p, v, 50.0f);
            break;
        case 7:
            cooldown = 1.0f;
            timer = 1.0f;
            radius = 2.0f;
            break;
        default:
            rotate_y(rdram, ctx, -yaw, m);
            rotate_x(rdram, ctx, pitch, m);
            break;
    }
    write_f32(rdram, v + ov::kItemCoolDown, cooldown);
    write_f32(rdram, p + pr::kTimer, timer);
    write_f32(rdram, p + pr::kRadius, radius);
}

// Has to run while the projectile still sits at the vehicle's position. After the muzzle offset is
// added, the casing would start out displaced by both offsets.
void throw_casing(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::uint32_t v, std::uint32_t model) {
    const std::uint32_t d = GuestCall(rdram, ctx).u32(g_overlay_b_pool_72.address).call(routine::pool_take);
    // With no free casing the shot still goes ahead, just without one.
    if (d == 0) return;
    const OverlayVec3 a = read_overlay_vec3(rdram, kOverlayBCasingOffset);
    // The offset table has 156 bytes per item kind and 12 per model, which is room for 13 models.
    // For kind 1 and model 2 the entry starts at 156 + 24 = 180. The common casing offset a is
    // added to it.
    const OverlayVec3 b = read_overlay_vec3(rdram, kOverlayBItemOffsets + 156 * item_kind::kRapid + 12 * model);
    write_overlay_vec3(
        rdram, d + casing::kPosition,
        on_vehicle(rdram, v, read_overlay_vec3(rdram, p + pr::kPosition), {a.x + b.x, a.y + b.y, a.z + b.z}));
    GuestCall(rdram, ctx).u32(v + ov::kOrientation).u32(d + casing::kMatrix).call(routine::mat3_copy);
    const float roll =
        data(rdram, kOverlayBCasingRoll) + overlay_b_random(rdram, ctx, data(rdram, kOverlayBCasingRollRange));
    // The roll is applied to the casing's own copy of the orientation, and before the up row is
    // read below, so it also varies the direction of the throw.
    GuestCall(rdram, ctx).f32(roll).u32(d + casing::kMatrix).call(routine::mat3_rotate_z);
    const std::uint32_t node = GuestCall(rdram, ctx)
                                   .u32(mem_u32(rdram, g_overlay_b_object_defs_a.address))
                                   .u32(d + casing::kMatrix)
                                   .s32(-1)
                                   .u32(0)
                                   .call(routine::scene_node_add);
    write_u32(rdram, d + casing::kNode, node);
    write_f32(rdram, d + casing::kTimer, 0.5f + overlay_b_random(rdram, ctx, data(rdram, kOverlayBCasingLifeRange)));
    const OverlayVec3 base = read_overlay_vec3(rdram, v + ov::kVelocity);
    const OverlayVec3 up = read_overlay_vec3(rdram, d + casing::kMatrix + 12);
    const float f = data(rdram, kOverlayBCasingThrow);
    // The factor f scales the inherited vehicle velocity as well as the throw. With base (10, 0,
    // 0) and up (0, 1, 0) the result is (10f, 28f, 0).
    write_overlay_vec3(
        rdram, d + casing::kVelocity,
        {(base.x + kCasingThrow * up.x) * f, (base.y + kCasingThrow * up.y) * f, (base.z + kCasingThrow * up.z) * f});
}

// Takes a projectile from the pool and fills it in for the vehicle's current item. Fields are set
// one by one because launch writes only some of them, depending on the kind.
void create(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, std::uint32_t race) {
    const std::uint32_t p = GuestCall(rdram, ctx).u32(g_overlay_b_pool_104.address).call(routine::pool_take);
    // Leaving here skips launch, so no cooldown starts and a vehicle still holding fire tries
    // again on the next frame.
    if (p == 0) return;
    const std::uint8_t kind = mem_u8(rdram, v + ov::kItemKind);
    const std::uint8_t owner = mem_u8(rdram, v + ov::kIndex);
    write_u8(rdram, p + pr::kHitSet, 0);
    write_u32(rdram, p + pr::kPart, 0);
    write_u32(rdram, p + pr::kSecondPart, 0);
    write_u8(rdram, p + pr::kFlags, pr::kFlagSpawn1);
    write_u8(rdram, p + pr::kKind, kind);
    write_overlay_vec3(rdram, p + pr::kVelocity, {0.0f, 0.0f, 0.0f});
    write_f32(rdram, p + pr::kAge, 0.0f);
    write_u8(rdram, p + pr::kOwner, owner);
    const OverlayVec3 at = read_overlay_vec3(rdram, v + ov::kPosition);
    write_overlay_vec3(rdram, p + pr::kPosition, at);
    // The previous point stays at the vehicle's position, while kPosition is moved to the muzzle
    // further down.
    write_overlay_vec3(rdram, p + pr::kPrevious, at);
    // The projectile gets its own copy of the orientation, so the turns made in launch do not turn
    // the vehicle.
    GuestCall(rdram, ctx).u32(v + ov::kOrientation).u32(p + pr::kMatrix).call(routine::mat3_copy);
    if (kind != item_kind::kHeld) {
        // The table index is capped at kBasic, so higher kinds share that entry's sound. A held
        // projectile makes no sound at this point.
        GuestCall(rdram, ctx)
            .u32(mem_u32(rdram, kOverlayBItemSounds + 4u * (kind < item_kind::kBasic ? kind : item_kind::kBasic)))
            .s32(static_cast<std::int8_t>(owner))
            .u32(1)
            .u32(1)
            .call(routine::sound_play_if_enabled);
    }
    launch(rdram, ctx, p, v, kind);
    const std::uint32_t model = mem_u8(rdram, race + orr::kModel);
    if (kind == item_kind::kRapid) throw_casing(rdram, ctx, p, v, model);
    write_overlay_vec3(
        rdram, p + pr::kPosition,
        on_vehicle(rdram, v, read_overlay_vec3(rdram, p + pr::kPosition), overlay_b_muzzle_offset(rdram, kind, model)));
    // The trail is made after the move to the muzzle because it is given the address of the
    // projectile's position. Other kinds store 0, which clears whatever an earlier user of the
    // pool item left there.
    std::uint32_t trail = 0;
    if (kind == 2 || kind == 4 || kind == 6) {
        const std::int32_t type = kind == 2 ? 1 : kind == 4 ? 0 : 2;
        trail = GuestCall(rdram, ctx).s32(type).u32(p + pr::kPosition).call(routine::overlay_b_trail_create);
    }
    write_u32(rdram, p + pr::kTrail, trail);
    const std::int8_t uses = runtime::mem_s8(rdram, v + ov::kItemUses);
    // Three uses become two, while the unlimited value -1 fails the test and stays as it is.
    // Shield and held items are not counted down here.
    if (uses > 0 && kind != item_kind::kShield && kind != item_kind::kHeld)
        write_u8(rdram, v + ov::kItemUses, static_cast<std::uint8_t>(uses - 1));
}

// Tests a button word against a mask word, both read from the same control record; one shared bit
// is enough.
bool pressed(const std::uint8_t* rdram, std::uint32_t control, std::uint32_t buttons, std::uint32_t mask) {
    return control != 0 && (mem_u32(rdram, control + buttons) & mem_u32(rdram, control + mask)) != 0;
}

// The order matters: aim, then drop or run out, then cooldown, then fire. Each step works on the
// item state left by the one before.
void vehicle_item(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, float dt) {
    const std::int8_t index = runtime::mem_s8(rdram, v + ov::kIndex);
    // The signed index selects the race record, so a negative or too large one has to stop here,
    // before an address is formed from it.
    if (index < 0 || index >= static_cast<std::int8_t>(kVehicleCount)) return;
    const std::uint32_t race = vehicle_race_record(static_cast<std::uint32_t>(index));
    // A vehicle without a control record presses nothing.
    const std::uint32_t control = mem_u32(rdram, v + ov::kControl);
    if (mem_u32(rdram, v + ov::kFlags) != 0) {
        // The effects routine takes its inputs in saved registers instead of argument registers,
        // so they are loaded by hand and put back afterwards, since our own caller expects them
        // unchanged. S0 receives the address of the flags word, not its value.
        const std::uint64_t saved[] = {ctx->r[runtime::kS0], ctx->r[runtime::kS2], ctx->r[runtime::kS3],
                                       ctx->r[runtime::kS5]};
        ctx->r[runtime::kS0] = runtime::sign_extend(v + ov::kFlags);
        ctx->r[runtime::kS2] = runtime::sign_extend(v);
        ctx->r[runtime::kS3] = runtime::sign_extend(race);
        ctx->r[runtime::kS5] = runtime::sign_extend(static_cast<std::uint32_t>(index));
        GuestCall(rdram, ctx).call(routine::overlay_b_vehicle_effects_update);
        ctx->r[runtime::kS0] = saved[0];
        ctx->r[runtime::kS2] = saved[1];
        ctx->r[runtime::kS3] = saved[2];
        ctx->r[runtime::kS5] = saved[3];
    }
    std::uint8_t kind = mem_u8(rdram, v + ov::kItemKind);
    // Aiming comes before the reset below. In the other order, new angles could replace the zeros
    // that reset_item has just written.
    if (kind == 0 || kind == item_kind::kRapid || kind == 6 || kind == item_kind::kBasic)
        GuestCall(rdram, ctx).u32(v).call(routine::overlay_b_item_aim);
    if (pressed(rdram, control, kFirstButtons, kDropMask)) {
        reset_item(rdram, v);
    } else if (runtime::mem_s8(rdram, v + ov::kItemUses) == 0) {
        // Here kind still names the item that ran out. Handling has to be restored before
        // reset_item overwrites the kind in the record.
        if (kind == item_kind::kShield) restore_handling(rdram, ctx, race);
        reset_item(rdram, v);
    }
    float cooldown = mem_f32(rdram, v + ov::kItemCoolDown);
    // The value may end slightly below zero and then stays there until the next launch. With 0.02
    // left and dt 0.03 it becomes -0.01, so the vehicle can already fire in this frame.
    if (cooldown > 0.0f) {
        cooldown -= dt;
        write_f32(rdram, v + ov::kItemCoolDown, cooldown);
    }
    if (cooldown > 0.0f || runtime::mem_s8(rdram, v + ov::kItemUses) == 0) return;
    // Read again because a reset may have changed it: a vehicle that drops its item while holding
    // fire goes on with the basic one in the same frame.
    kind = mem_u8(rdram, v + ov::kItemKind);
    if (kind == item_kind::kHeld) {
        // No button or control record is needed for this kind. A nonzero kHeldShot means a
        // projectile is already out for this vehicle, so no second one is made.
        if (mem_u32(rdram, v + ov::kHeldShot) != 0) return;
        write_u32(rdram, v + ov::kHeldShot, 1);
        create(rdram, ctx, v, race);
        return;
    }
    if (control == 0 || kind == item_kind::kShield) return;
    const bool fire = pressed(rdram, control, kFirstButtons, kFireMask) ||
                      (kind == item_kind::kRapid && pressed(rdram, control, kSecondButtons, kFireMask));
    if (!fire) return;
    // A vehicle out of play, not taking part or not hittable cannot fire by button. The held kind
    // has already returned above and is not subject to these tests.
    if (mem_u8(rdram, race + orr::kOutOfPlay) != 0 || mem_u8(rdram, v + ov::kTakingPart) == 0 ||
        mem_u8(rdram, v + ov::kNotHittable) != 0)
        return;
    write_u8(rdram, v + ov::kCountdown, static_cast<std::uint8_t>(kFiredCountdown));
    create(rdram, ctx, v, race);
}

}  // namespace

void overlay_b_func_8038FCE0(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const float dt = mem_f32(rdram, g_frame_seconds.address);
    const float g = mem_f32(rdram, g_gravity.address);
    // Casings move before the vehicles fire, so one thrown in this frame first moves in the next.
    // The callback can remove the item it is given, so the walk must not depend on that item
    // staying linked.
    overlay_b_for_each_used(rdram, g_overlay_b_pool_72.address,
                            [&](std::uint32_t d) { casing_frame(rdram, ctx, d, dt, g); });
    // The count comes from guest memory and is read again on each pass; the second test keeps the
    // row inside the vehicle table whatever the count says.
    for (std::int32_t row = 0;
         row < runtime::mem_s16(rdram, g_race_vehicle_count.address) && row < static_cast<std::int32_t>(kVehicleCount);
         ++row)
        vehicle_item(rdram, ctx, vehicle_record(static_cast<std::uint32_t>(row)), dt);
    overlay_b_for_each_used(rdram, g_overlay_b_pool_8.address, [&](std::uint32_t item) {
        // The element handle is stored in the pool item at +4, so it is released before the item
        // is given back.
        GuestCall(rdram, ctx).u32(mem_u32(rdram, item + 4)).call(routine::ui_element_release);
        GuestCall(rdram, ctx).u32(g_overlay_b_pool_8.address).u32(item).call(routine::pool_list_remove);
    });
    GuestCall(rdram, ctx).call(routine::overlay_b_func_8038E114);
    GuestCall(rdram, ctx).call(routine::overlay_b_trails_update);
}

namespace {

constexpr runtime::GuestFunctionRow kItemUseRows[] = {
    {routine::overlay_b_func_8038FCE0, overlay_b_func_8038FCE0, 0xBF0},
};

}  // namespace

runtime::GuestFunctionRows item_use_rows() { return kItemUseRows; }

}  // namespace game
