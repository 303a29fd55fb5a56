// The selected card slides out (its slide value rises to a limit, the others fall back to 0)
// and tilts with it; its image shows whether it is out. The cards that are on the page stack
// down from y = 100 in steps of 40, moving at 180 units a second; the marker's y follows the
// selected card, the faster the farther it is (up to 540 units a second), and spins. One frame
// after the page asks to snap, everything stands at its target. Release happens once: it writes
// the pending pak notes, frees the page's nodes, boxes, descriptor group and decorations, and
// marks the page closed, so a second release does nothing.
#include "game/ui/screen_adjust_page.h"

#include "game/core_services/scene_nodes.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/sprite_descriptors.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ae = adjust_entry;

constexpr float kFirstCardY = 100.0f;
constexpr float kCardStep = 40.0f;
constexpr float kCardSpeed = 180.0f;
constexpr float kCardX = -90.0f;
constexpr float kCardZ = 300.0f;
constexpr float kTwinX = 150.0f;
constexpr float kMarkerX = -160.0f;
constexpr float kMarkerZ = 225.0f;
// A gap of 10 units gives 60 units a second, so the speed is six times the gap and reaches the 540
// cap at a gap of 90.
constexpr float kMarkerSpeedPerUnit = 60.0f / 10.0f;
constexpr float kMarkerTopSpeed = 540.0f;
constexpr float kMarkerScale = 0.4f;
// Items 0 to 2 show their twin with the card; the twin of item 3 stays hidden even while its card
// is shown.
constexpr std::uint32_t kLastTwinShown = 2;

// Four consecutive floats in the game's data, starting at kAdjustTilt; the field order must match
// the order in which page_constants reads them.
struct Constants {
    float tilt, slide_speed, slide_out, spin;
};

Constants page_constants(const std::uint8_t* rdram) {
    return {mem_f32(rdram, kAdjustTilt), mem_f32(rdram, kAdjustTilt + 4), mem_f32(rdram, kAdjustTilt + 8),
            mem_f32(rdram, kAdjustTilt + 12)};
}

// There is no range check: k must stay below kAdjustEntries. The marker, entry 8, starts 512 bytes
// into the table.
std::uint32_t entry(std::uint32_t k) { return g_adjust_items.address + kAdjustEntryBytes * k; }
// Reads the low half of the big-endian node word, so an empty entry's -1 also comes back as -1.
std::int32_t node_of(const std::uint8_t* rdram, std::uint32_t record) { return mem_s16(rdram, record + ae::kNodeHalf); }

// `from` moved toward `to` by at most `step`, never past it.
float toward(float from, float to, float step) {
    // When the two values are equal the second line returns `to`. For example, from 100 to 60 with
    // step 6 gives 94, while from 64 it gives 60 exactly.
    if (from < to) return from + step < to ? from + step : to;
    return from - step > to ? from - step : to;
}

// Moves the slide value by slide_speed per second and clamps it, so it stays between 0 and
// slide_out however long the frame was. A snap skips the movement and returns the end value at
// once.
float next_slide(float slide, bool selected, bool snap, const Constants& c, float dt) {
    if (selected) {
        if (snap) return c.slide_out;
        if (slide < c.slide_out) slide = slide + c.slide_speed * dt;
        return slide > c.slide_out ? c.slide_out : slide;
    }
    if (snap) return 0.0f;
    if (slide > 0.0f) slide = slide - c.slide_speed * dt;
    return slide < 0.0f ? 0.0f : slide;
}

// The position lies directly behind the 36-byte matrix of the same entry (0x0C + 0x24 = 0x30), so
// the matrix calls and this write fill separate parts of the record.
void set_position(std::uint8_t* rdram, std::uint32_t record, float x, float y, float z) {
    write_f32(rdram, record + ae::kPosition, x);
    write_f32(rdram, record + ae::kPosition + 4, y);
    write_f32(rdram, record + ae::kPosition + 8, z);
}

void show(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t node, bool shown) {
    if (shown) {
        GuestCall(rdram, ctx).s32(node).u32(0).u32(kAllViews).call(routine::scene_node_clear_flags);
    } else {
        GuestCall(rdram, ctx).s32(node).u32(1).u32(kAllViews).call(routine::scene_node_set_flags);
    }
}

// Looks the image up once and gives it to both nodes. The 8-byte guest stack frame only gives the
// lookup a place for its handle; the textures are set from the returned image.
void texture_card(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t card, std::uint32_t twin, bool out) {
    runtime::GuestStackFrame handle(ctx, 8);
    const std::uint32_t last = runtime::mem_u8(rdram, g_resource_slot_count.address) - 1u;
    const std::uint32_t image = GuestCall(rdram, ctx)
                                    .u32(out ? kAdjustImageRaised : kAdjustImageLowered)
                                    .u32(handle.address())
                                    .u32(0)
                                    .u32(last)
                                    .u32(1)
                                    .call(routine::image_asset_find);
    for (std::uint32_t record : {card, twin}) {
        GuestCall(rdram, ctx).s32(node_of(rdram, record)).u32(image).s32(-1).call(routine::scene_node_set_texture);
    }
}

// One card and its twin; returns the card's y.
float update_card(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t i, float target, bool snap,
                  const Constants& c, float dt) {
    const std::uint32_t card = entry(i);
    const std::uint32_t twin = entry(i + ae::kTwin);
    const bool selected = runtime::mem_s32(rdram, g_adjust_selected.address) == static_cast<std::int32_t>(i);
    const float slide = next_slide(mem_f32(rdram, card + ae::kSlide), selected, snap, c, dt);
    write_f32(rdram, card + ae::kSlide, slide);
    // The matrix restarts from identity each frame; otherwise the rotation below would add up from
    // frame to frame.
    GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(card + ae::kMatrix).call(routine::mat3_copy);
    const float y = snap ? target : toward(mem_f32(rdram, card + ae::kPosition + 4), target, kCardSpeed * dt);
    set_position(rdram, card, kCardX, y, kCardZ);
    write_f32(rdram, twin + ae::kSlide, slide);
    set_position(rdram, twin, kTwinX, y, kCardZ);
    // Slide 0 gives an angle of -tilt, and the angle passes zero when slide equals tilt, which is
    // also where the image switches. The slide changes only this angle and the image; x stays
    // fixed.
    GuestCall(rdram, ctx).f32(slide - c.tilt).u32(card + ae::kMatrix).call(routine::mat3_post_rotate_x);
    // Copied after the rotation so that the twin gets the same tilt as its card.
    GuestCall(rdram, ctx).u32(card + ae::kMatrix).u32(twin + ae::kMatrix).call(routine::mat3_copy);
    texture_card(rdram, ctx, card, twin, slide > c.tilt);
    return y;
}

void update_marker(std::uint8_t* rdram, GuestCpuContext* ctx, float target, bool snap, const Constants& c, float dt) {
    const std::uint32_t marker = entry(ae::kMarker);
    // The marker keeps its angle in the slide field. c.spin is both the amount added per second
    // and the wrap limit, so one cycle takes one second. A single subtraction is enough while a
    // frame lasts no longer than a second.
    float angle = mem_f32(rdram, marker + ae::kSlide) + c.spin * dt;
    if (angle > c.spin) angle = angle - c.spin;
    write_f32(rdram, marker + ae::kSlide, angle);
    GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(marker + ae::kMatrix).call(routine::mat3_copy);
    float y = mem_f32(rdram, marker + ae::kPosition + 4);
    if (snap) {
        y = target;
    } else {
        // At a gap of 40 the speed is 240, so a frame of 1/30 second moves the marker 8 units. The
        // steps shrink as the gap closes, and toward() prevents overshoot on a long frame.
        const float distance = target - y;
        float speed = (distance < 0.0f ? -distance : distance) * kMarkerSpeedPerUnit;
        if (speed > kMarkerTopSpeed) speed = kMarkerTopSpeed;
        y = toward(y, target, speed * dt);
    }
    set_position(rdram, marker, kMarkerX, y, kMarkerZ);
    GuestCall(rdram, ctx).f32(angle).u32(marker + ae::kMatrix).call(routine::mat3_post_rotate_z);
    GuestCall(rdram, ctx).f32(c.tilt).u32(marker + ae::kMatrix).call(routine::mat3_post_rotate_x);
    // Scales in place, with source and destination the same matrix. This does not shrink the
    // marker further each frame because the matrix was reset to identity above.
    GuestCall(rdram, ctx)
        .u32(marker + ae::kMatrix)
        .u32(marker + ae::kMatrix)
        .f32(kMarkerScale)
        .call(routine::mat3_scale);
}

}  // namespace

void screen_adjust_items_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const float dt = mem_f32(rdram, g_frame_seconds.address);
    const Constants c = page_constants(rdram);
    // Read once before the loop, so the cards and the marker all use the same value within a
    // frame; only the value 1 snaps.
    const bool snap = runtime::mem_s32(rdram, g_adjust_snap.address) == 1;
    const std::int32_t selected = runtime::mem_s32(rdram, g_adjust_selected.address);
    float target = kFirstCardY;
    // Starts as the marker's own y, so the marker stays where it is if the selection matches none
    // of the four items.
    float marker_target = mem_f32(rdram, entry(ae::kMarker) + ae::kPosition + 4);
    for (std::uint32_t i = 0; i < kAdjustItems; ++i) {
        const float y = update_card(rdram, ctx, i, target, snap, c, dt);
        // Uses the y the card has just moved to, not its final row, so the marker chases the
        // moving card. This comes before the shown test, so a hidden selected card still leads the
        // marker.
        if (static_cast<std::int32_t>(i) == selected) marker_target = y;
        const std::int32_t card_node = node_of(rdram, entry(i));
        const std::int32_t twin_node = node_of(rdram, entry(i + ae::kTwin));
        // A hidden item is still animated but takes up no row. With shown flags 1, 0, 1, 1 the
        // targets are 100, 60, 60 and 20: the hidden item shares the row of the next shown one.
        if (runtime::mem_u8(rdram, g_adjust_item_shown.address + i) == 0) {
            show(rdram, ctx, card_node, false);
            show(rdram, ctx, twin_node, false);
            continue;
        }
        show(rdram, ctx, card_node, true);
        show(rdram, ctx, twin_node, i <= kLastTwinShown);
        target = target - kCardStep;
    }
    update_marker(rdram, ctx, marker_target, snap, c, dt);
    // Cleared only after the cards and the marker have used it, which limits a snap request to one
    // frame.
    write_u32(rdram, g_adjust_snap.address, 0);
}

void screen_adjust_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (runtime::mem_u8(rdram, g_adjust_page_open.address) == 0) return;
    GuestCall(rdram, ctx).u32(1).call(routine::pak_notes_flush_all);
    // Covers all 12 entries, including those after the marker that the update does not touch;
    // entries without a node are skipped.
    for (std::uint32_t k = 0; k < kAdjustEntries; ++k) {
        const std::uint32_t word = entry(k) + ae::kNode;
        if (runtime::mem_s32(rdram, word) == -1) continue;
        GuestCall(rdram, ctx)
            .s32(mem_s16(rdram, entry(k) + ae::kNodeHalf))
            .u32(0)
            .u32(0)
            .call(routine::scene_node_free_recursive);
        // Marks the entry empty, so the freed node's number is not kept and freed again later.
        write_u32(rdram, word, 0xFFFFFFFFu);
    }
    write_u32(rdram, g_adjust_active.address, 0);
    GuestCall(rdram, ctx).u32(0).call(routine::ui_boxes_release);
    write_u32(rdram, g_header_box.address, 0);
    guest_sprite_desc_group_free(rdram, runtime::mem_u32(rdram, g_adjust_page_group.address));
    write_u32(rdram, g_adjust_page_group.address, 0);
    // Also copes with decorations that were never made, since it skips empty words.
    GuestCall(rdram, ctx).call(routine::screen_helpers_release);
    runtime::write_u8(rdram, g_adjust_setup_done.address, 0);
    // This is the flag tested on entry, cleared as the last step once everything else has been
    // released.
    runtime::write_u8(rdram, g_adjust_page_open.address, 0);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kScreenAdjustPageRows[] = {
    {routine::screen_adjust_release, screen_adjust_release, 0},
    {routine::screen_adjust_items_update, screen_adjust_items_update, 0},
};

}  // namespace

runtime::GuestFunctionRows screen_adjust_page_rows() { return kScreenAdjustPageRows; }

}  // namespace game
