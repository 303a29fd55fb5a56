// The progress screen's cards as a 3D scene: the row under the cursor tilts towards the viewer
// and changes its picture, the cards slide to their rows (faster the farther they have to go)
// and fade out at the edges of their window, rows that cannot be used vanish and give up their
// place, and a spinning pointer follows the cursor. The question and the keyboard clear the
// cards away; the finished-game model leaves only the decorations behind it.
#include "game/core_services/scene_nodes.h"
#include "game/frontend/panel_entry_records.h"
#include "game/frontend/progress_screen.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace pe = panel_entry;

// Each update works from guest globals: the screen code sets the cursor, the open flags and the
// snap flag, and this code turns them into positions, angles, alpha and visibility in the panel
// records and their scene nodes. The rows are walked from the top down, with eased_angle and ease
// giving each card its next state, window_alpha its opacity, and dress writing the result.
// Position and angle are read back from the records on the next frame, so they are the animation's
// memory. Snap skips the easing for one update and is cleared at the end.
constexpr std::uint32_t kPointerModel = 7;
constexpr std::uint32_t kDecorModel = 9;
constexpr std::uint32_t kPreviewKeptModels[] = {6, 8, 10};
constexpr float kCardOffsetX = -100.0f;
constexpr float kCompanionOffsetX = 100.0f;
constexpr float kPointerOffsetX = -140.0f;
// Divided by kSpeedDivisor this asks for a speed of 6 per unit of distance, so the limits below
// are reached at distances of 30 (180) and 90 (540) when the factor k is 1.
constexpr float kSpeedPerUnit = 60.0f;
constexpr float kSpeedDivisor = 10.0f;
constexpr float kSlowest = 180.0f;
constexpr float kFastest = 540.0f;
constexpr float kOpaque = 255.0f;
constexpr std::uint32_t kColourAlphaByte = 3;

std::uint32_t model(std::uint32_t index) { return g_progress_models.address + pe::kBytes * index; }
std::int32_t node_of(const std::uint8_t* rdram, std::uint32_t record) { return mem_s32(rdram, record + pe::kNode); }

void show(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, bool shown) {
    const std::int32_t node = node_of(rdram, record);
    // A record without a node holds -1 and has nothing to show or hide.
    if (node == -1) return;
    GuestCall(rdram, ctx)
        .s32(node)
        .u32(0)
        .u32(kAllViews)
        .call(shown ? routine::scene_node_clear_flags : routine::scene_node_set_flags);
}

struct Layout {
    float scale, spacing, column_x, top, bottom, depth, pointer_depth;
};
Layout layout(const std::uint8_t* rdram) {
    namespace l = progress_layout;
    const auto at = [rdram](std::uint32_t offset) { return mem_f32(rdram, kProgressLayout + offset); };
    // The values fill Layout by position, so their order must match the order of its fields.
    return {at(l::kScale),        at(l::kSpacing), at(l::kColumnX),     at(l::kWindowTop),
            at(l::kWindowBottom), at(l::kDepth),   at(l::kPointerDepth)};
}
float constant(const std::uint8_t* rdram, std::uint32_t offset) {
    return mem_f32(rdram, kProgressSceneConstants + offset);
}

// The card law: the stored speed rises to what the distance wants (kept within its limits),
// and the value steps towards the target without passing it. Tells whether it landed.
float ease(float p, float t, float* speed, float k, float dt, bool* landed) {
    const float distance = t - p;
    const float wanted = kSpeedPerUnit * (distance < 0.0f ? -distance : distance) / kSpeedDivisor;
    // The speed only rises here, so a card does not slow down as it nears its place. From 0 to 60
    // it wants 360; with dt 1/60 it moves 6, and the remaining 54 wants only 324, so 360 stays.
    if (wanted > *speed) {
        float s = wanted;
        if (s < kSlowest * k) s = kSlowest * k;
        if (s > kFastest * k) s = kFastest * k;
        *speed = s;
    }
    const float step = *speed * dt;
    *landed = false;
    // Returning t itself when the step would reach it leaves the value exactly on target, which
    // the inequality test on card positions relies on to see that a card has arrived.
    if (t > p + step) return p + step;
    if (t < p - step) return p - step;
    *landed = true;
    return t;
}

std::uint32_t find_image(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t name) {
    // The lookup is given the address of this scratch frame, but only its return value is used as
    // the picture.
    runtime::GuestStackFrame handle(ctx, 8);
    return GuestCall(rdram, ctx)
        .u32(name)
        .u32(handle.address())
        .u32(0)
        .u32(static_cast<std::uint32_t>(mem_u8(rdram, g_resource_slot_count.address)) - 1u)
        .u32(1)
        .call(routine::image_asset_find);
}

// A card (or its companion) at its place: scaled, tilted, its picture, alpha and colour.
void dress(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record, float angle, float x, float y, float z,
           float scale, std::uint32_t picture, std::uint8_t alpha) {
    // Stores the angle before the rest tilt is taken off, because eased_angle continues from this
    // value on the next frame.
    write_f32(rdram, record + pe::kValue, angle);
    write_f32(rdram, record + pe::kPosition, x);
    write_f32(rdram, record + pe::kPosition + 4, y);
    write_f32(rdram, record + pe::kPosition + 8, z);
    // The matrix is rebuilt from the identity on each call; without this copy the scale and tilt
    // would pile up from frame to frame.
    GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(record + pe::kMatrix).call(routine::mat3_copy);
    GuestCall(rdram, ctx).u32(record + pe::kMatrix).u32(record + pe::kMatrix).f32(scale).call(routine::mat3_scale);
    GuestCall(rdram, ctx)
        .f32(angle - constant(rdram, progress_constant::kTiltRest))
        .u32(record + pe::kMatrix)
        .call(routine::mat3_post_rotate_x);
    write_u8(rdram, record + pe::kAlpha, alpha);
    const std::int32_t node = node_of(rdram, record);
    // The record is already up to date here; only the texture and colour need a node.
    if (node == -1) return;
    GuestCall(rdram, ctx).s32(node).u32(picture).s32(-1).call(routine::scene_node_set_texture);
    // The cards share one colour block, so its alpha byte has to be set for this card just before
    // the colour call.
    write_u8(rdram, kProgressCardColour + kColourAlphaByte, alpha);
    GuestCall(rdram, ctx).s32(node).u32(kProgressCardColour).call(routine::scene_node_set_colour);
}

// Full inside the window, fading over one spacing beyond each edge, gone farther out.
std::uint8_t window_alpha(float y, const Layout& l) {
    // The fade is one row step long. With a step of 40 and the top at 100, a card at 110 gets 255
    // - 255 * 10 / 40, about 191, and one at 140 gets 0. Rows go downwards, so top is the larger
    // value.
    const float f = l.spacing * l.scale;
    if (y > l.top + f || y < l.bottom - f) return 0;
    float value = kOpaque;
    if (l.top < y) {
        value = kOpaque - kOpaque * (y - l.top) / f;
    } else if (y < l.bottom) {
        value = kOpaque - kOpaque * (l.bottom - y) / f;
    }
    return static_cast<std::uint8_t>(runtime::guest_convert_to_s32(value));
}

float eased_angle(float angle, bool selected, bool snap, float max, float up, float down, float dt) {
    if (selected) {
        if (snap) return max;
        if (angle < max) angle = angle + dt * up;
        // The clamp catches the last step, which can overshoot the limit by up to dt * up.
        return angle > max ? max : angle;
    }
    if (snap) return 0.0f;
    if (angle > 0.0f) angle = angle - dt * down;
    return angle < 0.0f ? 0.0f : angle;
}

void preview_only(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < kProgressModels; ++i) {
        bool kept = false;
        for (std::uint32_t k : kPreviewKeptModels) kept = kept || k == i;
        // Hidden models also lose their alpha; the kept ones keep theirs.
        if (!kept) write_u8(rdram, model(i) + pe::kAlpha, 0);
        show(rdram, ctx, model(i), kept);
    }
}

}  // namespace

void fe_progress_scene_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_s32(rdram, g_progress_scene_live.address) == 0) return;
    if (mem_u8(rdram, g_progress_preview_shown.address) != 0) {
        preview_only(rdram, ctx);
        write_u32(rdram, g_progress_snap.address, 0);
        return;
    }
    // Undoes the hiding done by the preview; the row loop and the last lines then hide again what
    // this frame must not show.
    for (std::uint32_t i = 0; i < kProgressModels; ++i) show(rdram, ctx, model(i), true);

    const Layout l = layout(rdram);
    const float dt = mem_f32(rdram, g_frame_seconds.address);
    const bool snap = mem_s32(rdram, g_progress_snap.address) != 0;
    const bool covered =
        mem_u8(rdram, g_progress_code_entry.address) != 0 || mem_u8(rdram, g_progress_prompt.address) != 0;
    const std::int32_t cursor = mem_s32(rdram, g_progress_cursor.address);
    const float max = constant(rdram, progress_constant::kTiltMax);
    const float up = constant(rdram, progress_constant::kTiltUpRate);
    const float down = constant(rdram, progress_constant::kTiltDownRate);
    const float rest = constant(rdram, progress_constant::kTiltRest);
    const float f = l.spacing * l.scale;
    const std::uint32_t normal = find_image(rdram, ctx, kProgressCardImage);
    const std::uint32_t tilted = find_image(rdram, ctx, kProgressCardTiltedImage);
    float card_speed = mem_f32(rdram, g_progress_card_speed.address);
    bool any_moved = false;
    float running_y = l.top;
    float cursor_y = l.top;

    for (std::int32_t row = 0; row < static_cast<std::int32_t>(kProgressRows); ++row) {
        const std::uint32_t card = model(static_cast<std::uint32_t>(row));
        // Rows 1 and 2 have a second model, 4 and 5, which takes the same angle, height and
        // picture as its card but sits on the other side of the column.
        const std::int32_t companion_index = row == 1 ? 4 : row == 2 ? 5 : -1;
        if (covered) {
            show(rdram, ctx, card, false);
            if (companion_index >= 0) show(rdram, ctx, model(static_cast<std::uint32_t>(companion_index)), false);
            // Covered cards keep their stored position and angle.
            continue;
        }
        const float angle = eased_angle(mem_f32(rdram, card + pe::kValue), row == cursor, snap, max, up, down, dt);
        // Takes the row's target height, not the card's eased one, so the pointer heads straight
        // for the final place.
        if (row == cursor) cursor_y = running_y;
        float y = running_y;
        if (!snap) {
            const float previous = mem_f32(rdram, card + pe::kPosition + 4);
            bool landed = false;
            // One speed is shared by the cards and carried from row to row, so it must survive
            // while any of them is still off its place.
            if (previous != running_y) any_moved = true;
            y = ease(previous, running_y, &card_speed, 1.0f, dt, &landed);
        }
        const bool enabled = GuestCall(rdram, ctx).s32(row).call(routine::fe_progress_row_enabled) != 0;
        const std::uint8_t alpha = enabled ? window_alpha(y, l) : 0;
        const std::uint32_t picture = angle > rest ? tilted : normal;
        dress(rdram, ctx, card, angle, l.column_x + kCardOffsetX * l.scale, y, l.depth, l.scale, picture, alpha);
        if (companion_index >= 0) {
            const std::uint32_t companion = model(static_cast<std::uint32_t>(companion_index));
            dress(rdram, ctx, companion, angle, l.column_x + kCompanionOffsetX * l.scale, y, l.depth, l.scale, picture,
                  alpha);
            show(rdram, ctx, companion, enabled && alpha != 0);
        }
        show(rdram, ctx, card, enabled && alpha != 0);
        // An unusable row does not use up a step. With the top at 100, a step of 40 and row 1
        // unusable, row 0 is at 100, rows 1 and 2 both at 60 and row 3 at 20; row 1 is hidden.
        if (enabled) running_y = running_y - f;
    }
    // Dropping the speed to 0 once the cards rest makes the next slide choose its speed afresh
    // from its distance.
    write_f32(rdram, g_progress_card_speed.address, any_moved ? card_speed : 0.0f);

    const std::uint32_t pointer = model(kPointerModel);
    const float spin_step = constant(rdram, progress_constant::kPointerSpin);
    float spin = mem_f32(rdram, pointer + pe::kValue) + dt * spin_step;
    // The value gains spin_step per second and loses spin_step on passing it, so it wraps about
    // once a second whatever the constant is.
    if (spin > spin_step) spin = spin - spin_step;
    write_f32(rdram, pointer + pe::kValue, spin);
    // The pointer lies at another depth than the cards, so its height is scaled by the ratio of
    // depths to line up with them in perspective. A card at 60 and depth 300 gives 30 at pointer
    // depth 150.
    const float target = cursor_y * l.pointer_depth / l.depth;
    float pointer_y = target;
    if (!snap) {
        float speed = mem_f32(rdram, g_progress_pointer_speed.address);
        bool landed = false;
        pointer_y = ease(mem_f32(rdram, pointer + pe::kPosition + 4), target, &speed, l.scale, dt, &landed);
        // On landing, the speed returns to the slowest one, so a fast move does not carry over
        // into the next.
        write_f32(rdram, g_progress_pointer_speed.address, landed ? kSlowest * l.scale : speed);
    }
    write_f32(rdram, pointer + pe::kPosition, l.column_x * l.pointer_depth / l.depth + kPointerOffsetX * l.scale);
    write_f32(rdram, pointer + pe::kPosition + 4, pointer_y);
    write_f32(rdram, pointer + pe::kPosition + 8, l.pointer_depth);
    GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(pointer + pe::kMatrix).call(routine::mat3_copy);
    GuestCall(rdram, ctx)
        .u32(pointer + pe::kMatrix)
        .u32(pointer + pe::kMatrix)
        .f32(constant(rdram, progress_constant::kPointerSize) * l.scale)
        .call(routine::mat3_scale);
    // The spin is applied before the fixed tilt; rotations do not commute, so swapping the two
    // calls would change the pointer's motion.
    GuestCall(rdram, ctx).f32(spin).u32(pointer + pe::kMatrix).call(routine::mat3_post_rotate_z);
    GuestCall(rdram, ctx).f32(rest).u32(pointer + pe::kMatrix).call(routine::mat3_post_rotate_x);
    show(rdram, ctx, pointer, !covered);
    show(rdram, ctx, model(kDecorModel), !covered);
    // Cleared last, since the rows and the pointer both use it; one request lasts one update.
    write_u32(rdram, g_progress_snap.address, 0);
}

namespace {

constexpr runtime::GuestFunctionRow kProgressSceneRows[] = {
    {routine::fe_progress_scene_update, fe_progress_scene_update, 0},
};

}  // namespace

// The table has static storage, so the rows stay valid after the return.
runtime::GuestFunctionRows progress_scene_rows() { return kProgressSceneRows; }

}  // namespace game
