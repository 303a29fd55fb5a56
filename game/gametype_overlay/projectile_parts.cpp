// A projectile is drawn through a part: a scene node whose transform lives in the part record,
// so writing the record moves the node. Each frame the part takes the projectile's position and
// an orientation (a fixed one, the one it kept, or the projectile's own); fast shots are drawn
// stretched along their direction of travel, and a bounced one tilted. A projectile whose part
// could not be made (the part pool was empty) is simply not drawn until one is free.
#include "game/gametype_overlay/projectile_parts.h"

#include "game/gametype_overlay/projectile_record.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace pr = projectile;
namespace part = projectile_part;

constexpr std::uint32_t kDefinitions = 10;
constexpr std::int32_t kModeFixed = 1;
constexpr std::int32_t kModeKeep = 2;
constexpr std::uint8_t kStretchable = pr::kFlagSpawn1 | pr::kFlagSpawn2 | pr::kFlagSpawn3;
constexpr std::uint32_t kThirdRow = 24;

void scale_third_row(std::uint8_t* rdram, std::uint32_t matrix, float factor) {
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t at = matrix + kThirdRow + 4 * k;
        runtime::write_f32(rdram, at, mem_f32(rdram, at) * factor);
    }
}

}  // namespace

void overlay_b_part_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t definition = static_cast<std::uint32_t>(ctx->r[runtime::kS1]);
    const auto parent = static_cast<std::int32_t>(ctx->r[runtime::kS2]);
    const auto flags = static_cast<std::uint32_t>(ctx->r[runtime::kS3]);
    const bool own_transform = ctx->r[runtime::kS4] == 0;
    // The definitions table has ten handles; another index makes nothing rather than read past it.
    const std::uint32_t r =
        definition < kDefinitions ? GuestCall(rdram, ctx).u32(g_overlay_b_pool_60.address).call(routine::pool_take) : 0;
    // Without a part record there is no transform to give a node: none is made.
    if (r == 0) {
        runtime::return_u32(ctx, 0);
        return;
    }
    const std::uint32_t node = GuestCall(rdram, ctx)
                                   .u32(runtime::mem_u32(rdram, g_overlay_b_object_defs_a.address + 4 * definition))
                                   .u32(own_transform ? r + part::kMatrix : 0)
                                   .s32(parent)
                                   .u32(flags)
                                   .call(routine::scene_node_add);
    runtime::write_u32(rdram, r + part::kNode, node);
    runtime::return_u32(ctx, r);
}

void overlay_b_projectile_part_place(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t p = runtime::guest_address(ctx->r[runtime::kS1]);
    const std::int32_t mode = runtime::arg_s32(rdram, ctx, 0);
    const std::uint32_t r = runtime::mem_u32(rdram, p + pr::kPart);
    if (r == 0) return;
    for (std::uint32_t k = 0; k < 3; ++k)
        runtime::write_u32(rdram, r + part::kPosition + 4 * k, runtime::mem_u32(rdram, p + pr::kPosition + 4 * k));
    const std::uint32_t matrix = r + part::kMatrix;
    if (mode == kModeFixed) {
        GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(matrix).call(routine::mat3_copy);
    } else if (mode != kModeKeep) {
        GuestCall(rdram, ctx).u32(p + pr::kMatrix).u32(matrix).call(routine::mat3_copy);
    }
    const std::uint8_t flags = runtime::mem_u8(rdram, p + pr::kFlags);
    const std::int8_t kind = runtime::mem_s8(rdram, p + pr::kKind);
    if ((flags & kStretchable) != 0) {
        const bool touched = (flags & pr::kFlagTouched) != 0;
        if (touched && (flags & pr::kFlagSpawn1) != 0 && (kind == 1 || kind == 8)) {
            scale_third_row(rdram, matrix, mem_f32(rdram, kOverlayBPartStretchLong));
        } else if (kind == 0) {
            scale_third_row(rdram, matrix,
                            mem_f32(rdram, touched ? kOverlayBPartStretchLong : kOverlayBPartStretchShort));
        }
    }
    if ((flags & pr::kFlagBounced) != 0)
        GuestCall(rdram, ctx).f32(mem_f32(rdram, kOverlayBPartTilt)).u32(matrix).call(routine::mat3_rotate_x);
}

namespace {

constexpr runtime::GuestFunctionRow kProjectilePartRows[] = {
    {routine::overlay_b_projectile_part_place, overlay_b_projectile_part_place, 0x128},
    {routine::overlay_b_part_create, overlay_b_part_create, 0x7C},
};

}  // namespace

runtime::GuestFunctionRows projectile_part_rows() { return kProjectilePartRows; }

}  // namespace game
