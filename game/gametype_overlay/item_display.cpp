// A vehicle of game type 6 shows the item it carries as a model on its body (none for the basic
// item). The item's parts are rebuilt whenever the kind changes and follow the body every frame;
// kinds 0 and 1 also carry flash parts that light up with a random turn and size for a moment
// after each use (the fire counter is 6 and then 5 on the two frames after a use, so a flash
// starts on both), and kind 0 adds a sixth part that steps through five images. The player's own
// view does not show the item unless its camera looks from outside. A vehicle out of play drops
// to the basic item and loses its pieces.
#include "game/gametype_overlay/item_display.h"

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/gametype_overlay/guest_vectors.h"
#include "game/gametype_overlay/overlay_random.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system_services/scene/vehicle_part_nodes.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ov = overlay_vehicle;
namespace orr = overlay_race;

// The extra object is the vehicle's part record 20; its node is the item node, negative while
// not created.
constexpr std::uint32_t kExtraObjectPart = 20;
namespace eo = part_record;

// ModelRecord words the item display uses.
constexpr std::uint32_t kModelBodyWord = 0x00;  // its low half is the body node
constexpr std::uint32_t kModelItemWord = 0x18;  // its low half is the item node

// Kind 1's flash fields beyond its node words; kind 0's part 5 and animation.
constexpr std::uint32_t kPartTransforms = 0x14;
// Nine floats of matrix followed by three of position, which is why the position is at offset 36.
constexpr std::uint32_t kTransformSize = 48;
// The row starts with five node words (20 bytes) and five transforms (5 * 48 = 240), so this flag
// follows directly at 260, or 0x104.
constexpr std::uint32_t kKind1Showing = 0x104;  // u32
constexpr std::uint32_t kKind0SixthTransform = 0x108;
constexpr std::uint32_t kKind0Showing = 0x13A;   // s16
constexpr std::uint32_t kKind0Scale = 0x13C;     // f32
constexpr std::uint32_t kKind0StepLeft = 0x140;  // f32

// The item models take consecutive entries of the object handle table, so kind 3 uses entry 219.
constexpr std::uint32_t kFirstItemObject = 216;
// Part 0 is shown in every flash; parts 1 to 4 are the ones that get a random turn and size.
constexpr std::uint32_t kParts = 5;
// The five parts use definitions 0 to 4 and the sixth uses entry 6, so the definition index is not
// simply the part number.
constexpr std::uint32_t kSixthDefinition = 6;
constexpr std::uint32_t kPartNodeFlags = 0x42000;
constexpr std::uint32_t kItemNodeFlags = 0x2000;
constexpr std::uint8_t kLowestAlpha = 48;
// A flash starts while the counter is at or above this value, which the comparisons below treat as
// an unsigned byte.
constexpr std::int8_t kFlashCounter = 5;
constexpr std::int8_t kIdle = -1;
// The step count sets how long the sixth part runs and the image count sets where its image index
// wraps. They are equal here but are compared with different fields.
constexpr std::int8_t kAnimationSteps = 5;
constexpr std::int8_t kImageFrames = 5;
constexpr std::int32_t kOutsideCamera = 2;
// Red, green and blue in the upper three bytes. The low byte is left empty for build to fill from
// the data's colour.
constexpr std::uint32_t kKind1FlashRgb = 0xFFFF2B00u;

float data(const std::uint8_t* rdram, std::uint32_t address) { return mem_f32(rdram, address); }

std::int32_t truncated(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

// A kind's row is 156 bytes, room for 13 models of 12 bytes. The last argument is a guest address,
// not a number to add: 0 means no second offset, otherwise the vector found there is added.
OverlayVec3 offset(const std::uint8_t* rdram, std::uint32_t kind, std::uint32_t model, std::uint32_t extra) {
    const OverlayVec3 o = read_overlay_vec3(rdram, kOverlayBItemOffsets + 156 * kind + 12 * model);
    if (extra == 0) return o;
    const OverlayVec3 e = read_overlay_vec3(rdram, extra);
    return {o.x + e.x, o.y + e.y, o.z + e.z};
}

// The point at offset `o` on the body whose transform is at `b`.
OverlayVec3 on_body(const std::uint8_t* rdram, std::uint32_t b, const OverlayVec3& o) {
    // The matrix is read as three rows, the body's own axes, and the offset is measured along
    // them. With an unturned body at (10, 0, 0), the offset (1, 2, 3) lands at (11, 2, 3).
    const OverlayVec3 r0 = read_overlay_vec3(rdram, b);
    const OverlayVec3 r1 = read_overlay_vec3(rdram, b + 12);
    const OverlayVec3 r2 = read_overlay_vec3(rdram, b + 24);
    const OverlayVec3 p = read_overlay_vec3(rdram, b + 36);
    // The parentheses fix the order of the float additions; grouping them differently can change
    // the last bits of the result.
    return {((p.x + o.x * r0.x) + o.y * r1.x) + o.z * r2.x, ((p.y + o.x * r0.y) + o.y * r1.y) + o.z * r2.y,
            ((p.z + o.x * r0.z) + o.y * r1.z) + o.z * r2.z};
}

// A part's transform: the body's matrix at the point.
void follow_body(std::uint8_t* rdram, std::uint32_t transform, std::uint32_t b, const OverlayVec3& at) {
    // The matrix is copied as raw words, so its bits stay as they are. This also wipes out any
    // turn or scale applied to the part on an earlier frame.
    for (std::uint32_t k = 0; k < 9; ++k) write_u32(rdram, transform + 4 * k, mem_u32(rdram, b + 4 * k));
    write_overlay_vec3(rdram, transform + 36, at);
}

// Bundles the guest addresses of one vehicle for the length of a call. It keeps no state of its
// own between frames, and its const methods still write guest memory. The constructor does not
// check the index, so the caller has to test the range first.
class ItemFrame {
public:
    ItemFrame(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t vehicle)
        : rdram_(rdram), ctx_(ctx), i_(vehicle), v_(vehicle_record(vehicle)), race_(vehicle_race_record(vehicle)) {}

    // Flag 1 is the hiding flag here, set for all views at once; show clears it again.
    void hide(std::int32_t node) const {
        GuestCall(rdram_, ctx_).s32(node).u32(1).u32(kAllViews).call(routine::scene_node_set_flags);
    }
    // Shows the node everywhere, then hides it again in the vehicle's own view when the camera
    // mode is below 2. The order matters, since clearing the flags last would undo the second
    // step. A negative view means the vehicle has none, and view 1 gives the mask 2.
    void show(std::int32_t node) const {
        GuestCall(rdram_, ctx_).s32(node).u32(0).u32(kAllViews).call(routine::scene_node_clear_flags);
        const std::int8_t view = runtime::mem_s8(rdram_, v_ + vehicle::kOwnView);
        if (view >= 0 && mem_u8(rdram_, v_ + vehicle::kCameraMode) < kOutsideCamera)
            GuestCall(rdram_, ctx_).s32(node).u32(1).u32(1u << (view & 31)).call(routine::scene_node_set_flags);
    }
    // The guest routine takes the colour by address, so it is placed in a short-lived guest stack
    // frame.
    void set_colour(std::int32_t node, std::uint32_t colour) const {
        runtime::GuestStackFrame frame(ctx_, 8);
        write_u32(rdram_, frame.address(0), colour);
        GuestCall(rdram_, ctx_).s32(node).u32(frame.address(0)).call(routine::scene_node_set_colour);
    }
    // Node words hold the node in their low half, and the sign has to be kept: 0x0000FFFF reads as
    // -1, not 65535.
    std::int32_t node_word(std::uint32_t at) const { return static_cast<std::int16_t>(mem_u32(rdram_, at)); }
    std::uint32_t model() const { return mem_u8(rdram_, race_ + orr::kModel); }
    std::uint8_t counter() const { return mem_u8(rdram_, v_ + ov::kCountdown); }

    // Frees by the kind that was built, not by the kind now carried. Kinds other than 0 and 1 have
    // no parts of their own, so nothing is done for them.
    void free_parts(std::uint8_t built) const {
        if (built == 1) {
            GuestCall(rdram_, ctx_).s32(static_cast<std::int32_t>(i_)).call(routine::overlay_b_kind1_nodes_free);
        } else if (built == 0) {
            // This routine takes the vehicle index in register S4 instead of an argument register.
            // The old value is put back afterwards because S4 belongs to the caller.
            const std::uint64_t saved = ctx_->r[runtime::kS4];
            ctx_->r[runtime::kS4] = i_;
            GuestCall(rdram_, ctx_).call(routine::overlay_b_kind0_nodes_free);
            ctx_->r[runtime::kS4] = saved;
        }
    }

    // Builds part `n` of a row at the body point, hidden, with its colour.
    void build_part(std::uint32_t node_at, std::uint32_t transform, std::uint32_t definition, std::uint32_t b,
                    const OverlayVec3& at, std::uint32_t colour) const {
        // The transform is filled before its address goes to scene_node_add, so the node starts at
        // the right place.
        follow_body(rdram_, transform, b, at);
        const std::uint32_t node = GuestCall(rdram_, ctx_)
                                       .u32(mem_u32(rdram_, g_overlay_b_object_defs_b.address + 4 * definition))
                                       .u32(transform)
                                       .s32(-1)
                                       .u32(kPartNodeFlags)
                                       .call(routine::scene_node_add);
        // The whole result word is stored, while later calls use only its low half as a signed
        // node.
        write_u32(rdram_, node_at, node);
        set_colour(static_cast<std::int16_t>(node), colour);
        // Parts stay hidden from the moment they are built until a use of the item starts a flash.
        hide(static_cast<std::int16_t>(node));
    }

    // Works in place on a matrix that follow_body has just rewritten. Without that fresh copy,
    // turns and scales would build up from one flash to the next.
    void turn_and_size(std::uint32_t transform, float angle, float scale) const {
        GuestCall(rdram_, ctx_).f32(angle).u32(transform).call(routine::mat3_rotate_z);
        GuestCall(rdram_, ctx_).u32(transform).u32(transform).f32(scale).call(routine::mat3_scale);
    }

    // Moves all five parts, ends a flash whose time is up, then starts a new one if the counter
    // calls for it. Ending comes first, so a flash that starts on the same frame is not hidden
    // again.
    void kind1_frame(std::uint32_t b) const {
        const std::uint32_t row = overlay_b_kind1_row(i_);
        const OverlayVec3 at = on_body(rdram_, b, offset(rdram_, 1, model(), kOverlayBKind1FrameOffset));
        for (std::uint32_t n = 0; n < kParts; ++n)
            follow_body(rdram_, row + kPartTransforms + kTransformSize * n, b, at);
        const float dt = mem_f32(rdram_, g_frame_seconds.address);
        // The time runs only while the flash is showing, and hiding covers all five parts because
        // the pair that was lit is not remembered.
        if (mem_u32(rdram_, row + kKind1Showing) != 0) {
            const float time = mem_f32(rdram_, row + kind1_parts::kFlashTime) + dt;
            write_f32(rdram_, row + kind1_parts::kFlashTime, time);
            if (time >= data(rdram_, kOverlayBKind1FlashTime)) {
                write_u32(rdram_, row + kKind1Showing, 0);
                for (std::uint32_t n = 0; n < kParts; ++n) hide(node_word(row + 4 * n));
            }
        }
        // On most frames after a use the counter is below 5 and the work ends here, with the parts
        // moved but no flash started.
        if (counter() < static_cast<std::uint8_t>(kFlashCounter)) return;
        write_u32(rdram_, row + kKind1Showing, 1);
        write_f32(rdram_, row + kind1_parts::kFlashTime, 0.0f);
        show(node_word(row));
        // Picks one of parts 1 to 4: a random 2.7 is cut to 2 and gives part 3. The remainder
        // keeps the result in range even if the random value were 4.0, which would give part 1.
        const std::uint32_t n = static_cast<std::uint32_t>(truncated(overlay_b_random(rdram_, ctx_, 4.0f))) % 4 + 1;
        const float angle = overlay_b_random(rdram_, ctx_, 0.5f);
        turn_and_size(row + kPartTransforms + kTransformSize * n, angle,
                      data(rdram_, kOverlayBKind1FirstScale) + overlay_b_random(rdram_, ctx_, 0.75f));
        show(node_word(row + 4 * n));
        // The second part is the next one round the ring of 1 to 4, so part 2 is paired with 3,
        // and part 4 with 1. Part 0 is skipped because it is already shown.
        const std::uint32_t p = n + 1 == kParts ? 1 : n + 1;
        // The neighbour reuses the first part's angle but draws its own size.
        turn_and_size(row + kPartTransforms + kTransformSize * p, angle,
                      data(rdram_, kOverlayBKind1SecondScale) + overlay_b_random(rdram_, ctx_, 0.75f));
        show(node_word(row + 4 * p));
    }

    // The 16-bit handle has the table number in its upper 6 bits and the entry in its lower 10.
    // For example 0x0805 is table 2, entry 5, which is 5 * 36 = 180 bytes into that table. The
    // table pointers themselves are 8 bytes apart.
    std::uint32_t image_entry(std::uint32_t frame) const {
        const std::uint32_t h = runtime::mem_u16(rdram_, g_overlay_b_images_b.address + 2 * frame);
        return mem_u32(rdram_, g_texture_tables.address + 8 * ((h >> 10) % 64u)) + 36 * (h & 1023u);
    }

    // Runs two separate timers, one for the sixth part's image steps and one for the flash of the
    // five parts. A new use restarts both, and the sixth part's scaling comes last.
    void kind0_frame(std::uint32_t b) const {
        const std::uint32_t row = overlay_b_kind0_row(i_);
        const OverlayVec3 at = on_body(rdram_, b, offset(rdram_, 0, model(), kOverlayBKind0FrameOffset));
        for (std::uint32_t n = 0; n < kParts; ++n)
            follow_body(rdram_, row + kPartTransforms + kTransformSize * n, b, at);
        // The sixth transform lies apart from the row of five, so the loop above does not reach
        // it.
        follow_body(rdram_, row + kKind0SixthTransform, b, at);
        const float dt = mem_f32(rdram_, g_frame_seconds.address);
        const std::int32_t sixth = node_word(row + kind0_parts::kSixthNode);
        const std::int8_t step = runtime::mem_s8(rdram_, row + kind0_parts::kAnimation);
        if (step != kIdle) {
            const float left = mem_f32(rdram_, row + kKind0StepLeft) - dt;
            write_f32(rdram_, row + kKind0StepLeft, left);
            if (left <= 0.0f) {
                // The time is reloaded, not carried over, so even a long frame advances the
                // animation by one step at most.
                write_f32(rdram_, row + kKind0StepLeft, data(rdram_, kOverlayBKind0StepTime));
                const auto next = static_cast<std::int8_t>(step + 1);
                // A use starts at step 0. Steps 1 to 4 each change the image, and the move to step
                // 5 hides the part and marks it idle.
                if (next >= kAnimationSteps) {
                    hide(sixth);
                    write_u8(rdram_, row + kind0_parts::kAnimation, static_cast<std::uint8_t>(kIdle));
                } else {
                    write_u8(rdram_, row + kind0_parts::kAnimation, static_cast<std::uint8_t>(next));
                    std::int8_t frame =
                        static_cast<std::int8_t>(runtime::mem_s8(rdram_, row + kind0_parts::kSixthState) + 1);
                    // The image index wraps on its own, apart from the step: after image 4 comes
                    // image 0 while the animation goes on.
                    if (frame >= kImageFrames) frame = 0;
                    write_u8(rdram_, row + kind0_parts::kSixthState, static_cast<std::uint8_t>(frame));
                    GuestCall(rdram_, ctx_)
                        .s32(sixth)
                        .u32(image_entry(static_cast<std::uint32_t>(frame)))
                        .s32(-1)
                        .call(routine::scene_node_set_texture);
                }
            }
        }
        if (runtime::mem_s16(rdram_, row + kKind0Showing) != 0) {
            const float time = mem_f32(rdram_, row + kind0_parts::kFloat144) + dt;
            write_f32(rdram_, row + kind0_parts::kFloat144, time);
            if (time >= data(rdram_, kOverlayBKind0FlashTime)) {
                runtime::write_u16(rdram_, row + kKind0Showing, 0);
                for (std::uint32_t n = 0; n < kParts; ++n) hide(node_word(row + 4 * n));
            }
        }
        // Both frames that start a flash pass through here, so the second one draws new random
        // values and resets the timers again.
        if (counter() >= static_cast<std::uint8_t>(kFlashCounter)) {
            // Gives a size from 1.5 up to 3.0, kept in the row because the scaling at the end
            // needs it on every frame.
            write_f32(rdram_, row + kKind0Scale, 1.5f + overlay_b_random(rdram_, ctx_, 1.5f));
            // The first step has a length of its own in the data; later steps use
            // kOverlayBKind0StepTime.
            write_f32(rdram_, row + kKind0StepLeft, data(rdram_, kOverlayBKind0FirstStep));
            write_u8(rdram_, row + kind0_parts::kAnimation, 0);
            // Chooses where the image sequence continues, not what is shown now, since image 0 is
            // set just below. With 3 stored, the steps go on to images 4, 0, 1 and 2.
            const std::int32_t frame = truncated(overlay_b_random(rdram_, ctx_, 5.0f));
            write_u8(rdram_, row + kind0_parts::kSixthState, static_cast<std::uint8_t>(frame));
            GuestCall(rdram_, ctx_).s32(sixth).u32(image_entry(0)).s32(-1).call(routine::scene_node_set_texture);
            show(sixth);
            runtime::write_u16(rdram_, row + kKind0Showing, 1);
            write_f32(rdram_, row + kind0_parts::kFloat144, 0.0f);
            show(node_word(row));
            // Unlike kind 1, all four outer parts light up, each with its own angle between -0.5
            // and 0.75 and its own size.
            for (std::uint32_t n = 1; n < kParts; ++n) {
                const float angle = overlay_b_random(rdram_, ctx_, 1.25f) - 0.5f;
                const float scale = data(rdram_, kOverlayBKind0PartScale) + overlay_b_random(rdram_, ctx_, 0.25f);
                turn_and_size(row + kPartTransforms + kTransformSize * n, angle, scale);
                show(node_word(row + 4 * n));
            }
        }
        // follow_body has reset this matrix to the body's, so the size is applied again on every
        // frame. It has to come after the block above, which may have just chosen a new one.
        const std::uint32_t m = row + kKind0SixthTransform;
        GuestCall(rdram_, ctx_).u32(m).u32(m).f32(mem_f32(rdram_, row + kKind0Scale)).call(routine::mat3_scale);
    }

    // Step 7: the new kind's parts, then its model on the item node. False for the basic item.
    bool build(std::uint8_t kind, std::uint32_t b) const {
        if (kind == 0) {
            const std::uint32_t row = overlay_b_kind0_row(i_);
            const OverlayVec3 at = on_body(rdram_, b, offset(rdram_, 0, model(), kOverlayBKind0BuildOffset));
            const std::uint32_t colour = mem_u32(rdram_, kOverlayBFlashPartColour);
            // Each part's node word and transform share the index n, the layout that kind0_frame
            // relies on when it moves, shows and hides them.
            for (std::uint32_t n = 0; n < kParts; ++n)
                build_part(row + 4 * n, row + kPartTransforms + kTransformSize * n, n, b, at, colour);
            build_part(row + kind0_parts::kSixthNode, row + kKind0SixthTransform, kSixthDefinition, b, at, colour);
            // Idle keeps the image steps from running until the first use, and the sixth part is
            // still hidden from build_part.
            write_u8(rdram_, row + kind0_parts::kAnimation, static_cast<std::uint8_t>(kIdle));
            write_f32(rdram_, row + kKind0StepLeft, 0.0f);
            write_f32(rdram_, row + kKind0Scale, 1.5f + overlay_b_random(rdram_, ctx_, 1.5f));
        } else if (kind == 1) {
            const std::uint32_t row = overlay_b_kind1_row(i_);
            const OverlayVec3 at = on_body(rdram_, b, offset(rdram_, 1, model(), kOverlayBKind1BuildOffset));
            // The colour is fixed except for its low byte, which comes from the data: a low byte
            // of 0x80 gives 0xFFFF2B80.
            const std::uint32_t colour = kKind1FlashRgb | (mem_u32(rdram_, kOverlayBFlashPartColour) & 0xFFu);
            for (std::uint32_t n = 0; n < kParts; ++n)
                build_part(row + 4 * n, row + kPartTransforms + kTransformSize * n, n, b, at, colour);
        } else if (kind >= item_kind::kBasic) {
            // The basic item has no model, so the item node is left untouched. Kinds 2 to 7 have
            // no parts either, but they go on to the model below.
            return false;
        }
        // Guest words are big-endian, so the low half of the word, the node, is 2 bytes after its
        // start.
        const std::int32_t item_node = static_cast<std::int16_t>(
            runtime::mem_u16(rdram_, model_record(static_cast<std::int32_t>(i_)) + kModelItemWord + 2));
        const std::uint32_t handle =
            runtime::mem_u16(rdram_, g_object_handle_table.address + 2 * (kFirstItemObject + kind));
        GuestCall(rdram_, ctx_).s32(item_node).u32(handle).call(routine::scene_node_set_kind);
        // One item node serves all kinds, so a change of kind needs both a new model and the place
        // on the body that belongs to it. The offset is passed by address, straight from the
        // table.
        GuestCall(rdram_, ctx_)
            .s32(item_node)
            .u32(kOverlayBItemOffsets + 156 * kind + 12 * model())
            .u32(0)
            .call(routine::scene_node_set_transform);
        return true;
    }

    std::uint32_t index() const { return i_; }
    std::uint32_t v() const { return v_; }
    std::uint32_t race() const { return race_; }

private:
    std::uint8_t* rdram_;
    GuestCpuContext* ctx_;
    std::uint32_t i_, v_, race_;
};

}  // namespace

// Creates the item node of one vehicle and fills in its part record, including the routine that
// the record names for later updates.
void overlay_b_vehicle_object_attach(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int16_t i = static_cast<std::int16_t>(runtime::arg_s32(rdram, ctx, 0));
    // The overlay's tables have a row for each of the four vehicles game type 6 can have.
    if (i < 0 || i >= static_cast<std::int16_t>(kOverlayBVehicles)) return;
    const auto vi = static_cast<std::uint32_t>(i);
    const std::uint32_t object = vehicle_part_record(vi, kExtraObjectPart);
    // A node that is not negative means the object already exists, so a repeated call creates no
    // second node. The field has to be negative before the first call.
    if (mem_s16(rdram, object + eo::kNode) >= 0) return;
    runtime::write_u16(rdram, object + eo::kPartNumber, 0);
    // Stored as a guest routine address; it is the routine implemented by overlay_b_func_8038AA8C
    // below, which reads the vehicle number and node written here.
    write_u32(rdram, object + eo::kRoutine, routine::overlay_b_func_8038AA8C);
    runtime::write_u16(rdram, object + eo::kVehicle, static_cast<std::uint16_t>(i));
    write_u32(rdram, object + eo::kTimeStamp, mem_u32(rdram, g_frame_elapsed.address));
    const std::uint32_t model = model_record(i);
    // The node starts with the model of kind 0. The update below replaces it through build when
    // the carried kind differs from the one recorded as built.
    const std::uint32_t node = GuestCall(rdram, ctx)
                                   .u32(runtime::mem_u16(rdram, g_object_handle_table.address + 2 * kFirstItemObject))
                                   .u32(kAllViews)
                                   .u32(mem_u32(rdram, model + kModelBodyWord))
                                   .u32(kItemNodeFlags)
                                   .s32(i)
                                   .s32(-1)
                                   .u32(1)
                                   .call(routine::model_part_node_create);
    // The node is kept twice: as a full word in the model record and as a halfword in the part
    // record. The update below uses both, so they have to name the same node.
    write_u32(rdram, model + kModelItemWord, node);
    runtime::write_u16(rdram, object + eo::kNode, static_cast<std::uint16_t>(node));
    const std::uint32_t m = mem_u8(rdram, vehicle_race_record(vi) + orr::kModel);
    GuestCall(rdram, ctx)
        .s32(static_cast<std::int16_t>(node))
        .u32(kOverlayBItemOffsets + 156 + 12 * m)
        .u32(0)
        .call(routine::scene_node_set_transform);
}

// Updates one vehicle's item: it deals with a stop first, then sets the colour and visibility,
// rebuilds the parts on a change of kind, and finally moves and animates them.
void overlay_b_func_8038AA8C(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t object = runtime::arg_u32(rdram, ctx, 0);
    const bool run = static_cast<std::int16_t>(runtime::arg_s32(rdram, ctx, 1)) != 0;
    const std::int16_t i = mem_s16(rdram, object + eo::kVehicle);
    if (i < 0 || i >= static_cast<std::int16_t>(kOverlayBVehicles)) return;
    const ItemFrame item(rdram, ctx, static_cast<std::uint32_t>(i));
    const std::uint32_t v = item.v();
    // One byte per vehicle records which kind's parts exist now. It can differ from the carried
    // kind until the rebuild below.
    const std::uint32_t built_at = g_overlay_b_kind_built.address + item.index();
    const std::uint8_t built = mem_u8(rdram, built_at);
    const std::int32_t item_node = mem_s16(rdram, object + eo::kNode);

    // A zero second argument ends the display in the same way as a vehicle out of play: the parts
    // are freed and the vehicle is left with the basic item.
    if (!run || mem_u8(rdram, item.race() + orr::kOutOfPlay) != 0) {
        item.free_parts(built);
        write_u8(rdram, v + ov::kItemKind, item_kind::kBasic);
        write_u8(rdram, v + ov::kItemUses, 0xFF);
        GuestCall(rdram, ctx).s32(item_node).u32(0).u32(kAllViews).call(routine::scene_node_set_flags);
        return;
    }
    const std::uint32_t model = model_record(i);
    std::uint32_t colour = mem_u32(rdram, v + ov::kColour);
    // While fading, the low byte of the colour is replaced by the vehicle's alpha, held to at
    // least 48: an alpha of 10 becomes 48, while 200 stays 200.
    if ((mem_u32(rdram, v + ov::kFlags) & ov::kFlagFading) != 0) {
        const std::uint8_t alpha = mem_u8(rdram, v + ov::kAlpha);
        colour = (colour & 0xFFFFFF00u) | (alpha < kLowestAlpha ? kLowestAlpha : alpha);
    }
    item.set_colour(static_cast<std::int16_t>(runtime::mem_u16(rdram, model + kModelItemWord + 2)), colour);
    // The transform is fetched on each call and handed to the build and frame steps, so the parts
    // sit where the body is now.
    const std::uint32_t b = GuestCall(rdram, ctx)
                                .s32(static_cast<std::int16_t>(runtime::mem_u16(rdram, model + kModelBodyWord + 2)))
                                .call(routine::scene_node_get_transform);
    std::uint8_t kind = mem_u8(rdram, v + ov::kItemKind);
    // The clamp also keeps kind within the table rows and the handle entries that build indexes
    // with it.
    if (kind > item_kind::kBasic) kind = item_kind::kBasic;  // no other kind has a model
    // This is repeated on every update, not just when the kind changes, because show depends on
    // the camera mode, which may have changed.
    if (kind == item_kind::kBasic) {
        item.hide(item_node);
    } else {
        item.show(item_node);
    }
    std::uint8_t shown = built;
    // The old parts are freed by the old kind before the byte is overwritten. A change to the
    // basic item stops after the freeing, as build returns false and there is nothing to animate.
    if (kind != built) {
        item.free_parts(built);
        write_u8(rdram, built_at, kind);
        if (!item.build(kind, b)) return;
        shown = kind;
    }
    // New parts get their first frame step in the same call that built them, so a use on that
    // frame can flash at once. Kinds 2 to 7 need no step here.
    if (shown == 1) {
        item.kind1_frame(b);
    } else if (shown == 0) {
        item.kind0_frame(b);
    }
}

namespace {

// The first row carries the same routine constant that the attach stores in the part record, so
// the two have to stay in step.
constexpr runtime::GuestFunctionRow kItemDisplayRows[] = {
    {routine::overlay_b_func_8038AA8C, overlay_b_func_8038AA8C, 0x1E84},
    {routine::overlay_b_vehicle_object_attach, overlay_b_vehicle_object_attach, 0x114},
};

}  // namespace

runtime::GuestFunctionRows item_display_rows() { return kItemDisplayRows; }

}  // namespace game
