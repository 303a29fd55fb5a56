// A projectile's trail is a ribbon of flat quads: each emission spans the gap between the last
// two edge points and the projectile's current position, so the ribbon stays unbroken even when
// a segment could not be made. Segments fade in alpha steps towards the end of their life and
// are cut short when their trail ends, so a trail never outlives its projectile by more than the
// fade. With three or more players (smaller views, more projectiles) segments are emitted less
// often and live half as long. Segments are aged before trails are stepped, so a trail removed
// this frame shortens its segments before it goes back to its pool.
#include "game/gametype_overlay/projectile_trails.h"

#include "game/core_services/guest_lists.h"
#include "game/gametype_overlay/guest_vectors.h"
#include "game/gametype_overlay/pool_walk.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace tr = trail;
namespace seg = trail_segment;

// Taken off the alpha at each fade step. A segment that starts at 255 is at 2 after eleven steps
// and is released on the twelfth.
constexpr std::uint8_t kAlphaStep = 23;
constexpr std::uint32_t kQuadCorners = 4;
constexpr std::uint32_t kSegmentElementFlags = 0x120F;
constexpr std::int16_t kManyPlayers = 3;

float data(const std::uint8_t* rdram, std::uint32_t address) { return mem_f32(rdram, address); }

// A trail's row of the per-kind values (colour, life, heights), by its kind flag.
std::uint32_t kind_row(std::uint32_t flags) {
    // The bits are tested from the lowest up, so the first one set decides. A word with none of
    // the first three falls through to row 3.
    if ((flags & tr::kFlagKind0) != 0) return 0;
    if ((flags & tr::kFlagKind1) != 0) return 1;
    if ((flags & tr::kFlagKind2) != 0) return 2;
    return 3;
}

// A trail row's segment life and its segments' half height at each emission; the first two rows
// are fixed, the others are the game's data.
struct TrailRow {
    float life;
    float height;
};

TrailRow row_values(const std::uint8_t* rdram, std::uint32_t row) {
    switch (row) {
        case 0:
            return {0.75f, 0.75f};
        case 1:
            return {0.5f, 0.5f};
        case 2:
            return {0.25f, data(rdram, kOverlayBTrailHeightKind2)};
        default:
            return {data(rdram, kOverlayBTrailLifeKind3), data(rdram, kOverlayBTrailHeightKind3)};
    }
}

bool many_players(const std::uint8_t* rdram) { return runtime::mem_s16(rdram, g_player_count.address) >= kManyPlayers; }

// Places the two edge points straight above and below a position, so the ribbon stands upright and
// is 2 * h tall. With h = 0.75 at y = 10 they are at 9.25 and 10.75.
void set_edges(std::uint8_t* rdram, std::uint32_t t, const OverlayVec3& at, float h) {
    write_overlay_vec3(rdram, t + tr::kLowerEdge, {at.x, at.y - h, at.z});
    write_overlay_vec3(rdram, t + tr::kUpperEdge, {at.x, at.y + h, at.z});
}

void release_segment(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t s) {
    // The element is read from the segment's record, so it is released before the record goes back
    // to the pool.
    GuestCall(rdram, ctx).u32(mem_u32(rdram, s + seg::kElement)).call(routine::ui_element_release);
    GuestCall(rdram, ctx).u32(g_overlay_b_segment_pool.address).u32(s).call(routine::pool_list_remove);
}

void update_segment(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t s, float dt) {
    const float fade_start = data(rdram, kOverlayBTrailFadeStart);
    float life = mem_f32(rdram, s + seg::kLife) - dt;
    write_f32(rdram, s + seg::kLife, life);
    if (life <= 0.0f) {
        release_segment(rdram, ctx, s);
        return;
    }
    // The remove flag can be seen here for one pass only, because update_trail clears it and gives
    // the trail back later in the same update.
    const std::uint32_t owner_flags = mem_u32(rdram, mem_u32(rdram, s + seg::kTrail) + tr::kFlags);
    if ((owner_flags & tr::kFlagRemove) != 0) {
        // Setting the life to exactly the fade start makes the next test pass, so fading begins in
        // this same frame.
        life = fade_start;
        write_f32(rdram, s + seg::kLife, life);
    }
    if (!(life <= fade_start)) return;
    // The fade timer runs only once the fade has begun; until then it keeps the value that emit
    // gave it.
    const float step = mem_f32(rdram, s + seg::kFadeTimer) - dt;
    write_f32(rdram, s + seg::kFadeTimer, step);
    if (!(step <= 0.0f)) return;
    // With 0 a kind 3 segment loses a step on each frame of its fade, while the others wait a set
    // time. The overshoot is dropped, so a long frame still takes one step.
    write_f32(rdram, s + seg::kFadeTimer,
              (owner_flags & tr::kFlagKind3) != 0 ? 0.0f : data(rdram, kOverlayBTrailFadeStep));
    const std::uint8_t alpha = runtime::mem_u8(rdram, s + seg::kAlpha);
    // Subtracting from a smaller alpha would wrap round: 20 - 23 becomes 253, nearly opaque again.
    // An alpha of exactly 23 goes to 0 and the segment is released at the next step.
    if (alpha < kAlphaStep) {
        release_segment(rdram, ctx, s);
        return;
    }
    runtime::write_u8(rdram, s + seg::kAlpha, static_cast<std::uint8_t>(alpha - kAlphaStep));
    // The element is given the address of the segment's colour, whose fourth byte is the alpha
    // just lowered (0x14 + 3 = 0x17).
    GuestCall(rdram, ctx)
        .u32(mem_u32(rdram, s + seg::kElement))
        .u32(0)
        .u32(0)
        .u32(0)
        .u32(s + seg::kColour)
        .u32(0)
        .u32(0)
        .call(routine::func_8008C074);
}

void emit(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t t, std::uint32_t flags) {
    const bool many = many_players(rdram);
    // The flags and the timer are written before anything can fail, so a failed emission still
    // waits a whole interval. The emit flag is used up here and must be set again before the trail
    // emits once more.
    write_u32(rdram, t + tr::kFlags, (flags | tr::kFlagStarted) & ~tr::kFlagEmit);
    write_f32(rdram, t + tr::kTimer, data(rdram, many ? kOverlayBTrailIntervalMany : kOverlayBTrailInterval));
    const std::uint32_t s = GuestCall(rdram, ctx).u32(g_overlay_b_segment_pool.address).call(routine::pool_take);
    // The edge points stay as they were, so the next segment that succeeds starts from them and
    // covers this gap too.
    if (s == 0) return;
    const std::uint32_t row = kind_row(flags);
    const auto [life, h] = row_values(rdram, row);
    write_f32(rdram, s + seg::kLife, many ? life * 0.5f : life);
    write_u32(rdram, s + seg::kColour, mem_u32(rdram, kOverlayBTrailColours + 4 * row));
    write_f32(rdram, s + seg::kFadeTimer, row == 3 ? 0.0f : data(rdram, kOverlayBTrailInterval));
    write_u32(rdram, s + seg::kTrail, t);
    const OverlayVec3 at = read_overlay_vec3(rdram, t + tr::kPosition);
    runtime::GuestStackFrame frame(ctx, 12 * kQuadCorners);
    const std::uint32_t quad = frame.address(0);
    // The corners go round the outline: old lower, old upper, new upper, new lower. Exchanging
    // either pair alone would make the quad cross itself.
    write_overlay_vec3(rdram, quad, read_overlay_vec3(rdram, t + tr::kLowerEdge));
    write_overlay_vec3(rdram, quad + 12, read_overlay_vec3(rdram, t + tr::kUpperEdge));
    write_overlay_vec3(rdram, quad + 24, {at.x, at.y + h, at.z});
    write_overlay_vec3(rdram, quad + 36, {at.x, at.y - h, at.z});
    const std::uint32_t element = GuestCall(rdram, ctx)
                                      .u32(kQuadCorners)
                                      .u32(quad)
                                      .u32(0)
                                      .u32(s + seg::kColour)
                                      .u32(kSegmentElementFlags)
                                      .u32(0)
                                      .call(routine::ui_element_create);
    write_u32(rdram, s + seg::kElement, element);
    if (element == 0) {
        // There is no element to release, so only the record goes back. The edges have not moved
        // yet, as for an empty pool.
        GuestCall(rdram, ctx).u32(g_overlay_b_segment_pool.address).u32(s).call(routine::pool_list_remove);
        return;
    }
    // Done last, and only on success: the far side of this quad becomes the near side of the next.
    set_edges(rdram, t, at, h);
    write_overlay_vec3(rdram, t + tr::kLastEmission, at);
}

void update_trail(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t t, float dt) {
    std::uint32_t flags = mem_u32(rdram, t + tr::kFlags);
    if ((flags & tr::kFlagRemove) != 0) {
        write_u32(rdram, t + tr::kFlags, flags & ~tr::kFlagRemove);
        GuestCall(rdram, ctx).u32(g_overlay_b_trail_pool.address).u32(t).call(routine::pool_list_remove);
        return;
    }
    const float timer = mem_f32(rdram, t + tr::kTimer);
    // A frame that counts down does not emit, even if it takes the timer below 0. From 0.05 with
    // frames of 0.02 the timer goes to 0.03, 0.01 and -0.01, and the fourth update emits.
    if (timer >= 0.0f) {
        write_f32(rdram, t + tr::kTimer, timer - dt);
        if ((flags & tr::kFlagStarted) != 0 || (flags & tr::kFlagEmit) == 0) return;
        // Until the first segment, the ribbon's start follows the projectile.
        set_edges(rdram, t, read_overlay_vec3(rdram, t + tr::kPosition), row_values(rdram, kind_row(flags)).height);
        return;
    }
    // The timer stays below 0 while the trail waits, so the first update that finds the emit flag
    // set emits at once.
    if ((flags & tr::kFlagEmit) == 0) return;
    emit(rdram, ctx, t, flags);
}

}  // namespace

void overlay_b_trail_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t kind = runtime::arg_s32(rdram, ctx, 0);
    const OverlayVec3 at = read_overlay_vec3(rdram, runtime::arg_u32(rdram, ctx, 1));
    const std::uint32_t t = GuestCall(rdram, ctx).u32(g_overlay_b_trail_pool.address).call(routine::pool_take);
    if (t == 0) {
        runtime::return_u32(ctx, 0);
        return;
    }
    // The starting values are those of kind 3, which the default case keeps apart from the delay,
    // so a number outside 0 to 2 is treated as kind 3.
    float timer = data(rdram, kOverlayBTrailFirstDelay);
    std::uint32_t flags = tr::kFlagKind3;
    float h = data(rdram, kOverlayBTrailStartHeightKind3);
    switch (kind) {
        case 0:
            flags = tr::kFlagKind0;
            h = 0.75f;
            break;
        case 1:
            flags = tr::kFlagKind1;
            h = 0.5f;
            break;
        case 2:
            flags = tr::kFlagKind2;
            h = data(rdram, kOverlayBTrailStartHeightKind2);
            break;
        default:
            timer = 0.0f;
            break;
    }
    write_f32(rdram, t + tr::kTimer, timer);
    // The whole word is replaced, so no bit survives from the record's last use. The emit flag is
    // not among the bits set, so a new trail makes no segment until that flag is set.
    write_u32(rdram, t + tr::kFlags, flags);
    write_overlay_vec3(rdram, t + tr::kPosition, at);
    write_overlay_vec3(rdram, t + tr::kLastEmission, at);
    set_edges(rdram, t, at, h);
    runtime::return_u32(ctx, t);
}

void overlay_b_trails_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const float dt = mem_f32(rdram, g_frame_seconds.address);
    // The callbacks can remove the very item they are given, so the walk has to allow for that.
    overlay_b_for_each_used(rdram, g_overlay_b_segment_pool.address,
                            [&](std::uint32_t s) { update_segment(rdram, ctx, s, dt); });
    overlay_b_for_each_used(rdram, g_overlay_b_trail_pool.address,
                            [&](std::uint32_t t) { update_trail(rdram, ctx, t, dt); });
}

namespace {

constexpr runtime::GuestFunctionRow kProjectileTrailRows[] = {
    {routine::overlay_b_trails_update, overlay_b_trails_update, 0x534},
    {routine::overlay_b_trail_create, overlay_b_trail_create, 0x154},
};

}  // namespace

runtime::GuestFunctionRows projectile_trail_rows() { return kProjectileTrailRows; }

}  // namespace game
