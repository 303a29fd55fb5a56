// All damage of game type 6 passes through overlay_b_vehicle_damage, so the rules hold for rams,
// shots and blasts alike: a vehicle out of play takes nothing more (the knock-out is reported
// once), nobody damages itself or its own side, and the protective bubble scales a hit down,
// truncated toward zero. A blast grows over several frames; its hit set lets it hit each
// vehicle once, while its push is applied with every hit.
#include "game/gametype_overlay/vehicle_damage.h"

#include "game/core_services/scene_nodes.h"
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

// Adds to the stored vector instead of replacing it, so the pushes of several blasts on one
// vehicle add up.
void add_vec3(std::uint8_t* rdram, std::uint32_t at, const OverlayVec3& d) {
    runtime::write_f32(rdram, at, runtime::mem_f32(rdram, at) + d.x);
    runtime::write_f32(rdram, at + 4, runtime::mem_f32(rdram, at + 4) + d.y);
    runtime::write_f32(rdram, at + 8, runtime::mem_f32(rdram, at + 8) + d.z);
}

std::int8_t side(const std::uint8_t* rdram, std::int32_t index) {
    return runtime::mem_s8(rdram, kVehicleSides + static_cast<std::uint32_t>(index));
}

// The damage is handed on as it is, while the push is a factor on the whole impulse, lift
// included.
struct Tier {
    std::int32_t damage;
    float push;
};

// Both limits are inclusive: size 8 still gives 800, size 20 gives 400 and size 20.5 gives 200. As
// the blast grows and hits each vehicle once, a vehicle caught early takes the most.
Tier blast_tier(const std::uint8_t* rdram, float size) {
    if (size <= 8.0f) return {800, 1.0f};
    if (size <= 20.0f) return {400, runtime::mem_f32(rdram, kOverlayBBlastPushMiddle)};
    return {200, 0.5f};
}

void push(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, const OverlayVec3& d, float scale) {
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    GuestCall root(rdram, ctx);
    root.f32(squared).call(routine::sqrtf);
    const float length = root.result_f32();
    const OverlayVec3 u{d.x / length, d.y / length, d.z / length};
    const float lift = runtime::mem_f32(rdram, kOverlayBBlastLift);
    const float reach = runtime::mem_f32(rdram, kOverlayBBlastReach);
    // The transform takes guest addresses, so both vectors lie on the guest stack, 12 bytes each.
    runtime::GuestStackFrame frame(ctx, 24);
    const std::uint32_t in = frame.address(0);
    const std::uint32_t out = frame.address(12);
    runtime::write_f32(rdram, in, scale * reach * u.x);
    runtime::write_f32(rdram, in + 4, scale * (lift + reach * u.y));
    runtime::write_f32(rdram, in + 8, scale * reach * u.z);
    GuestCall(rdram, ctx).u32(in).u32(out).u32(v + ov::kOrientation).call(routine::vec3_transform_mat3);
    const OverlayVec3 q = read_overlay_vec3(rdram, out);
    const std::uint32_t race = vehicle_race_record(static_cast<std::uint32_t>(runtime::mem_s8(rdram, v + ov::kIndex)));
    add_vec3(rdram, race + orr::kPush, q);
    // The second accumulator takes the same push without its y part.
    add_vec3(rdram, race + orr::kPushSecond, {q.x, 0.0f, q.z});
}

}  // namespace

void overlay_b_vehicle_damage(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t attacker = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t target = runtime::arg_u32(rdram, ctx, 1);
    std::int32_t damage = runtime::arg_s32(rdram, ctx, 2);
    const std::int32_t t = runtime::mem_s8(rdram, target + ov::kIndex);
    const std::uint32_t target_race = vehicle_race_record(static_cast<std::uint32_t>(t));
    // Tested before anything is written, so a vehicle already out keeps its last damage and its
    // hit points as they are.
    if (runtime::mem_u8(rdram, target_race + orr::kOutOfPlay) != 0) return;
    const std::int32_t a = runtime::mem_s8(rdram, attacker + ov::kIndex);
    if (a == t) return;
    if (side(rdram, a) == side(rdram, t)) return;
    // Truncation drops the fraction: with a factor of 0.25, a hit of 50 would be 12.5 and count as
    // 12.
    if ((runtime::mem_u32(rdram, target + ov::kFlags) & ov::kFlagBubble) != 0) {
        const float scaled = runtime::mem_f32(rdram, kOverlayBDamageScale) * static_cast<float>(damage);
        damage = runtime::guest_convert_to_s32(scaled, runtime::GuestRoundingMode::TowardZero);
    }
    // Holds the damage after the bubble's scaling, and is written for the hit that knocks the
    // vehicle out too.
    runtime::write_u16(rdram, target + ov::kLastDamage, static_cast<std::uint16_t>(damage));
    const auto left = static_cast<std::int16_t>(runtime::mem_s16(rdram, target + ov::kHitPoints) - damage);
    runtime::write_u16(rdram, target + ov::kHitPoints, static_cast<std::uint16_t>(left));
    // Exactly 0 left is already a knock-out. With 300 points and a hit of 800, left is -500, and
    // the stored value is then raised to 0 so it never stays negative.
    if (left > 0) return;
    runtime::write_u16(rdram, target + ov::kHitPoints, 0);
    // The knock-out is forwarded while the out-of-play byte is still clear; the byte set
    // afterwards is what makes later hits return early.
    GuestCall(rdram, ctx).s32(a).s32(t).u32(1).call(routine::race_overlay_forward);
    runtime::write_u8(rdram, target_race + orr::kOutOfPlay, 1);
}

void overlay_b_blast_hit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t p = runtime::guest_address(ctx->r[runtime::kS2]);
    const std::int8_t owner = runtime::mem_s8(rdram, p + projectile::kOwner);
    const std::uint32_t attacker = vehicle_record(static_cast<std::uint32_t>(owner));
    const std::uint32_t part = runtime::mem_u32(rdram, p + projectile::kPart);
    if (part == 0) return;  // a blast without its part has no size and no place
    const std::int32_t node = runtime::mem_s32(rdram, part + projectile_part::kNode);
    if (!is_scene_node(node)) return;
    const float size = runtime::mem_f32(rdram, scene_node_address(node) + scene_node::kScale);
    const Tier tier = blast_tier(rdram, size);
    const OverlayVec3 source = read_overlay_vec3(rdram, part + projectile_part::kPosition);
    // The reach follows the node's current scale: size 8 reaches 32 units and size 20 reaches 80.
    const float reach = 4.0f * size;
    const std::int32_t vehicles = runtime::mem_s16(rdram, g_race_vehicle_count.address);
    for (std::int32_t n = 0; n < vehicles && n < static_cast<std::int32_t>(kVehicleCount); ++n) {
        const std::uint32_t v = vehicle_record(static_cast<std::uint32_t>(n));
        const std::int8_t index = runtime::mem_s8(rdram, v + ov::kIndex);
        // The owner is left out here, before the hit set and the push, because the damage
        // routine's own refusal would not stop the push.
        if (index == owner) continue;
        if (runtime::mem_s16(rdram, vehicle_race_record(static_cast<std::uint32_t>(n)) + orr::kBlastable) != -1)
            continue;
        if (runtime::mem_u8(rdram, v + ov::kTakingPart) == 0) continue;
        // One bit per vehicle index in a single byte: index 3 gives 0x08.
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << (static_cast<std::uint32_t>(index) & 7u));
        const std::uint8_t hit_set = runtime::mem_u8(rdram, p + projectile::kHitSet);
        if ((hit_set & bit) != 0) continue;
        const OverlayVec3 position = read_overlay_vec3(rdram, v + ov::kPosition);
        const OverlayVec3 d{position.x - source.x, position.y - source.y, position.z - source.z};
        // Comparing squares needs no square root. A vehicle exactly at the reach is hit, and the
        // negated test also skips a distance that is not a number.
        if (!(reach * reach >= d.x * d.x + d.y * d.y + d.z * d.z)) continue;
        // The bit is set before the damage routine decides. A vehicle on the owner's side loses no
        // hit points, yet it counts as hit and is still pushed.
        runtime::write_u8(rdram, p + projectile::kHitSet, hit_set | bit);
        GuestCall(rdram, ctx).u32(attacker).u32(v).s32(tier.damage).call(routine::overlay_b_vehicle_damage);
        push(rdram, ctx, v, d, tier.push);
    }
}

namespace {

constexpr runtime::GuestFunctionRow kVehicleDamageRows[] = {
    {routine::overlay_b_vehicle_damage, overlay_b_vehicle_damage, 0xF4},
    {routine::overlay_b_blast_hit, overlay_b_blast_hit, 0x300},
};

}  // namespace

runtime::GuestFunctionRows vehicle_damage_rows() { return kVehicleDamageRows; }

}  // namespace game
