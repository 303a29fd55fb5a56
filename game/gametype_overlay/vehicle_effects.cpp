// A vehicle's timed effect and its protective bubble run on timers counted in seconds, so they
// last as long at any frame rate. A vehicle that goes out of play loses both at once. The bubble
// follows the vehicle, turns every frame, grows in steps up to its model's largest scale, holds
// for 30 seconds, pauses, shrinks in steps and is removed once it is small enough; its node is
// created on its first frame and freed when it ends.
#include "game/gametype_overlay/vehicle_effects.h"

#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ov = overlay_vehicle;

// These four offsets count from the start of the vehicle record, unlike the bubble offsets, which
// count from the vehicle's entry in the bubble table.
constexpr std::uint32_t kEffectTime = 0x390;   // f32 seconds left of the flag-0x1 effect
constexpr std::uint32_t kBubbleTime = 0x394;   // f32 seconds left in the bubble's step
constexpr std::uint32_t kBubbleScale = 0x398;  // f32
constexpr std::uint32_t kBubbleAngle = 0x39C;  // f32 radians

// Bits of the flags word. Shown stays set for the bubble's whole life, while growing, holding and
// shrinking name the present phase and follow one another in that order.
constexpr std::uint32_t kFlagShown = 0x2;
constexpr std::uint32_t kFlagHolding = 0x4;
constexpr std::uint32_t kFlagGrowing = 0x8;
constexpr std::uint32_t kFlagShrinking = 0x10;
// Value of the fade state that stops the effect's countdown from running again.
constexpr std::int8_t kEffectEnded = 2;
constexpr std::uint8_t kEndAlpha = 16;
constexpr std::uint8_t kLowestAlpha = 48;
constexpr float kHoldSeconds = 30.0f;
constexpr std::uint32_t kBubbleDefinition = 5;  // of g_overlay_b_object_defs_b
constexpr std::uint32_t kBubbleNodeFlags = 0x802000;

// Reads a tuning value from guest memory, so step sizes and times come from the overlay's data and
// not from constants here.
float data(const std::uint8_t* rdram, std::uint32_t address) { return mem_f32(rdram, address); }

// Clears the four bubble bits and leaves the others, so a running fade goes on. The node word
// returns to -1 after the free, which keeps the node from being freed twice and lets the next
// bubble create its own.
void end_bubble(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t flags, std::uint32_t v, std::uint32_t b) {
    runtime::write_u32(rdram, flags,
                       runtime::mem_u32(rdram, flags) & ~(kFlagShown | kFlagHolding | kFlagGrowing | kFlagShrinking));
    write_f32(rdram, v + kBubbleTime, 0.0f);
    const std::int32_t node = runtime::mem_s32(rdram, b + bubble::kNode);
    if (node == -1) return;
    GuestCall(rdram, ctx).s32(static_cast<std::int16_t>(node)).call(routine::scene_node_free_single);
    runtime::write_u32(rdram, b + bubble::kNode, 0xFFFFFFFFu);
}

// The bubble's next step once its step time has run out; false when it ends.
bool step(std::uint8_t* rdram, std::uint32_t flags, std::uint32_t v, float largest) {
    const std::uint32_t f = runtime::mem_u32(rdram, flags);
    const float scale = mem_f32(rdram, v + kBubbleScale);
    // With a growth of 0.3 and a largest scale of 1.0, a scale of 0.9 becomes 1.0, not 1.2. The
    // hold starts one step later, when this branch finds the full scale already reached.
    if ((f & kFlagGrowing) != 0) {
        if (scale >= largest) {
            runtime::write_u32(rdram, flags, (f & ~kFlagGrowing) | kFlagHolding);
            write_f32(rdram, v + kBubbleScale, largest);
            write_f32(rdram, v + kBubbleTime, kHoldSeconds);
        } else {
            const float grown = scale + data(rdram, kOverlayBBubbleGrowth);
            write_f32(rdram, v + kBubbleScale, grown > largest ? largest : grown);
            write_f32(rdram, v + kBubbleTime, data(rdram, kOverlayBBubbleGrowthTime));
        }
        return true;
    }
    if ((f & kFlagShrinking) != 0) {
        // The size is tested before the subtraction, so the last shrunken scale is still shown for
        // its step time before the bubble ends.
        if (data(rdram, kOverlayBBubbleSmallest) >= scale) return false;
        write_f32(rdram, v + kBubbleScale, scale - data(rdram, kOverlayBBubbleShrink));
        write_f32(rdram, v + kBubbleTime, data(rdram, kOverlayBBubbleShrinkTime));
        return true;
    }
    // Reached when the hold has run out. The shrinking bit is set at once but the scale is left
    // alone, so the pause shows the bubble at full size and the first reduction comes after it.
    runtime::write_u32(rdram, flags, (f & ~kFlagHolding) | kFlagShrinking);
    write_f32(rdram, v + kBubbleTime, data(rdram, kOverlayBBubblePause));
    return true;
}

}  // namespace

void overlay_b_vehicle_effects_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t flags = runtime::guest_address(ctx->r[runtime::kS0]);
    const std::uint32_t v = runtime::guest_address(ctx->r[runtime::kS2]);
    const std::uint32_t race = runtime::guest_address(ctx->r[runtime::kS3]);
    const auto index = static_cast<std::int8_t>(static_cast<std::uint8_t>(ctx->r[runtime::kS5]));
    const float dt = mem_f32(rdram, g_frame_seconds.address);
    const bool out_of_play = runtime::mem_u8(rdram, race + overlay_race::kOutOfPlay) != 0;
    std::uint32_t colour = runtime::mem_u32(rdram, kOverlayBBubbleColour);

    // Independent of the bubble. Once the state is ended this block is skipped, so the end alpha
    // and the fade time are written a single time, even though the flag is not cleared here.
    if ((runtime::mem_u32(rdram, flags) & ov::kFlagFading) != 0 &&
        runtime::mem_s8(rdram, v + ov::kFadeState) != kEffectEnded) {
        const float left = mem_f32(rdram, v + kEffectTime) - dt;
        write_f32(rdram, v + kEffectTime, left);
        if (left <= 0.0f || out_of_play) {
            write_f32(rdram, v + kEffectTime, 0.0f);
            runtime::write_u8(rdram, v + ov::kFadeState, static_cast<std::uint8_t>(kEffectEnded));
            runtime::write_u8(rdram, v + ov::kAlpha, kEndAlpha);
            write_f32(rdram, v + ov::kFadeTime, data(rdram, kOverlayBEffectEndTime));
        }
    }
    if ((runtime::mem_u32(rdram, flags) & kFlagShown) == 0) return;
    // The table has a bubble for each of the four vehicles game type 6 can have.
    if (index < 0 || index >= static_cast<std::int8_t>(kOverlayBVehicles)) return;
    const std::uint32_t b = g_overlay_b_bubbles.address + bubble::kSize * static_cast<std::uint32_t>(index);
    if (out_of_play) {
        end_bubble(rdram, ctx, flags, v, b);
        return;
    }
    // The position follows directly on the nine matrix floats (0x04 + 36 = 0x28), so matrix and
    // position form one block for the scene node.
    for (std::uint32_t k = 0; k < 3; ++k)
        runtime::write_u32(rdram, b + bubble::kPosition + 4 * k, runtime::mem_u32(rdram, v + ov::kPosition + 4 * k));
    // The matrix is copied afresh each frame; otherwise the turn and the scaling below would pile
    // up on last frame's result. The angle is what accumulates, in the vehicle record.
    GuestCall(rdram, ctx).u32(v + ov::kOrientation).u32(b + bubble::kMatrix).call(routine::mat3_copy);
    GuestCall(rdram, ctx).f32(mem_f32(rdram, v + kBubbleAngle)).u32(b + bubble::kMatrix).call(routine::mat3_rotate_x);
    write_f32(rdram, v + kBubbleAngle, mem_f32(rdram, v + kBubbleAngle) - data(rdram, kOverlayBBubbleTurn));
    // At most one step is taken per frame, and time overrun is not carried over: 0.01 s left and a
    // frame of 0.03 s give -0.02, which the step replaces with its full new time.
    write_f32(rdram, v + kBubbleTime, mem_f32(rdram, v + kBubbleTime) - dt);
    if (mem_f32(rdram, v + kBubbleTime) <= 0.0f) {
        const std::uint32_t model = runtime::mem_u8(rdram, race + overlay_race::kModel);
        if (!step(rdram, flags, v, data(rdram, kOverlayBBubbleMaxScales + 4 * model))) {
            end_bubble(rdram, ctx, flags, v, b);
            return;
        }
    }
    // Read after the step, which may just have changed it. The nine matrix entries are scaled and
    // the position is not.
    const float scale = mem_f32(rdram, v + kBubbleScale);
    for (std::uint32_t k = 0; k < 9; ++k) {
        const std::uint32_t at = b + bubble::kMatrix + 4 * k;
        write_f32(rdram, at, mem_f32(rdram, at) * scale);
    }
    // Created only now, when matrix and position are filled in, so the node never starts from an
    // earlier bubble's transform.
    if (runtime::mem_s32(rdram, b + bubble::kNode) == -1) {
        const std::uint32_t node =
            GuestCall(rdram, ctx)
                .u32(runtime::mem_u32(rdram, g_overlay_b_object_defs_b.address + 4 * kBubbleDefinition))
                .u32(b + bubble::kMatrix)
                .s32(-1)
                .u32(kBubbleNodeFlags)
                .call(routine::scene_node_add);
        runtime::write_u32(rdram, b + bubble::kNode, node);
    }
    // While the vehicle fades, the bubble takes its alpha in the colour's low byte, but not below
    // 48: alpha 16 turns 0xFF8040FF into 0xFF804030, and alpha 200 is used as it is.
    if ((runtime::mem_u32(rdram, flags) & ov::kFlagFading) != 0) {
        const std::uint8_t alpha = runtime::mem_u8(rdram, v + ov::kAlpha);
        colour = (colour & 0xFFFFFF00u) | (alpha < kLowestAlpha ? kLowestAlpha : alpha);
    }
    // The colour is passed by address, so it needs a place in guest memory for the call.
    runtime::GuestStackFrame frame(ctx, 8);
    runtime::write_u32(rdram, frame.address(0), colour);
    GuestCall(rdram, ctx)
        .s32(static_cast<std::int16_t>(runtime::mem_s32(rdram, b + bubble::kNode)))
        .u32(frame.address(0))
        .call(routine::scene_node_set_colour);
}

namespace {

constexpr runtime::GuestFunctionRow kVehicleEffectRows[] = {
    {routine::overlay_b_vehicle_effects_update, overlay_b_vehicle_effects_update, 0x3A8},
};

}  // namespace

runtime::GuestFunctionRows vehicle_effect_rows() { return kVehicleEffectRows; }

}  // namespace game
