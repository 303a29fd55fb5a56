// A mark is a quad: two corners at its start, two at the wheel, 1.5 units across the axle and a
// little above the ground. It begins as a quad of zero length and grows by moving its far corners
// with the wheel; once ended it keeps its centre (for the eviction) and belongs to the fade of
// the per-frame object pass. With the 100 nodes in use a new mark evicts the one farthest from the
// first view; the oldest node (the last of the used list) is never a candidate. A node still
// growing may be evicted; its wheel's state then forgets it, so that wheel stops writing into a
// node and an element handed to the new mark, and begins a fresh mark later.
// A full element table leaves the wheel without a mark, its node back in the pool.
#include "game/system_services/scene/wheel_marks.h"

#include "game/core_services/game_objects.h"
#include "game/core_services/guest_lists.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/scene/object_list.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace wm = wheel_mark;
namespace en = element_node;

// Draws wheel marks as elements owned by the nodes of a pooled list. wheel_mark_begin takes a
// node, links it to the wheel's state and calls wheel_mark_extend to place the far corners; later
// extends move those corners, and wheel_mark_end cuts the link and leaves the node in the list,
// flagged as fading. A state's node field must be zeroed whenever its node is released or ended,
// since extending writes through it. Resetting the list therefore also zeroes the states of the
// wheels.
constexpr std::uint32_t kQuad = 4;
constexpr std::uint8_t kGrowingAlpha = 192;
constexpr std::uint32_t kModeFlatMarks = 0x100;
constexpr std::uint32_t kFlatMarkFlags = 0x1201;
constexpr std::uint32_t kMarkFlags = 0x120F;
constexpr float kHalfWidth = 0.75f;
constexpr std::uint32_t kHeightOffsets = 0x75C;
constexpr std::uint32_t kViewPosition = 0x24;

std::uint32_t reg(const runtime::GuestCpuContext* ctx, int r) { return runtime::guest_address(ctx->r[r]); }

std::uint32_t first_used(const std::uint8_t* rdram) {
    return mem_u32(rdram, g_ui_element_list.address + pool_list::kFirstUsed);
}

// The element goes first because its address is kept only in the node read here; once the node is
// back in the pool it can be handed out and overwritten.
void release_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t node) {
    GuestCall(rdram, ctx).u32(mem_u32(rdram, node + en::kElement)).call(routine::ui_element_release);
    GuestCall(rdram, ctx).u32(g_ui_element_list.address).u32(node).call(routine::pool_list_remove);
}

// The squared distance is enough, as the results are only compared with each other.
float distance_squared_to_view(const std::uint8_t* rdram, std::uint32_t node) {
    float sum = 0.0f;
    for (std::uint32_t k = 0; k < 3; ++k) {
        const float d =
            mem_f32(rdram, node + en::kCentre + 4 * k) - mem_f32(rdram, g_view_records.address + kViewPosition + 4 * k);
        sum = sum + d * d;
    }
    return sum;
}

// The node to give up: the farthest from view 0 among all but the last (oldest) node.
std::uint32_t eviction_choice(const std::uint8_t* rdram) {
    // An empty list gives 0, and a list of one node gives that node, since `best` starts at the
    // head.
    std::uint32_t node = first_used(rdram);
    std::uint32_t best = node;
    // Below any squared distance, so a node exactly at the view still counts as a candidate.
    float best_distance = -1.0f;
    // The step limit ends the walk even if the links form a loop.
    for (std::uint32_t steps = 0; node != 0 && steps < kWheelMarkNodes; ++steps) {
        const std::uint32_t next = mem_u32(rdram, node + en::kNext);
        // Leaving before the measurement is what spares the last node: with distances 4, 9 and 100
        // in list order, the second node is chosen.
        if (next == 0) break;
        const float d = distance_squared_to_view(rdram, node);
        if (d > best_distance) {
            best_distance = d;
            best = node;
        }
        node = next;
    }
    return best;
}

// Searches the states of all wheels, as the node is not used to find its wheel. wheel_mark_begin
// skips this for a fading node, whose state was already zeroed when the mark ended.
void forget_growing(std::uint8_t* rdram, std::uint32_t node) {
    for (std::uint32_t v = 0; v < kVehicleCount; ++v) {
        for (std::uint32_t w = 0; w < kWheels; ++w) {
            if (mem_u32(rdram, wheel_mark_state(v, w) + wm::kNode) == node)
                write_u32(rdram, wheel_mark_state(v, w) + wm::kNode, 0);
        }
    }
}

// `colour` is the guest address of three bytes. Alpha is set back to 192 on each call, so a mark
// keeps its strength for as long as it is extended.
void set_colour(std::uint8_t* rdram, std::uint32_t node, std::uint32_t colour) {
    for (std::uint32_t k = 0; k < 3; ++k) write_u8(rdram, node + en::kColour + k, mem_u8(rdram, colour + k));
    write_u8(rdram, node + en::kAlpha, kGrowingAlpha);
}

void copy_vec3(std::uint8_t* rdram, std::uint32_t to, std::uint32_t from) {
    for (std::uint32_t k = 0; k < 3; ++k) write_u32(rdram, to + 4 * k, mem_u32(rdram, from + 4 * k));
}

// The corners are passed by address, straight from the wheel's state. `colour` is an address or 0:
// extending passes the node's own colour bytes, and wheel_mark_begin passes 0.
void hand_corners(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t node, std::uint32_t state,
                  std::uint32_t colour) {
    GuestCall(rdram, ctx)
        .u32(mem_u32(rdram, node + en::kElement))
        .u32(kQuad)
        .u32(state + wm::kCorners)
        .u32(0)
        .u32(colour)
        .u32(0)
        .u32(0)
        .call(routine::func_8008C074);
}

// Moves only the far corners, at offsets 24 and 36 of the four; the near ones at 0 and 12 stay
// where wheel_mark_begin put them.
void extend(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t vehicle, std::uint32_t wheel,
            std::uint32_t colour, std::uint32_t state) {
    if (vehicle >= kVehicleCount) return;
    // Keeps the index within the four wheels, so the addresses below stay inside the vehicle's
    // arrays.
    wheel &= 3;
    const std::uint32_t points = vehicle_record(vehicle) + vehicle::kWheelPositions;
    const std::uint32_t heights = vehicle_race_record(vehicle) + kHeightOffsets;
    // Finds the axle pair: wheels 0 and 1 give from 0 to 1, wheels 2 and 3 give from 2 to 3. Both
    // wheels of a pair thus get the same direction, and their corners lie in the same order.
    const std::uint32_t to = wheel | 1;
    const std::uint32_t from = wheel & 2;
    runtime::GuestStackFrame axle(ctx, 24);
    for (std::uint32_t k = 0; k < 3; ++k)
        write_f32(rdram, axle.address(4 * k),
                  mem_f32(rdram, points + 12 * to + 4 * k) - mem_f32(rdram, points + 12 * from + 4 * k));
    // The height offsets of the two wheels correct the y difference, which must happen before the
    // vector is normalised into the second half of the frame.
    write_f32(
        rdram, axle.address(4),
        mem_f32(rdram, axle.address(4)) + (mem_f32(rdram, heights + 4 * to) - mem_f32(rdram, heights + 4 * from)));
    GuestCall(rdram, ctx).u32(axle.address()).u32(axle.address(12)).call(routine::vec3_normalize);
    const std::uint32_t latest = state + wm::kLatest;
    copy_vec3(rdram, latest, points + 12 * wheel);
    const float lift = mem_f32(rdram, kMarkHeight);
    for (std::uint32_t k = 0; k < 3; ++k) {
        // With the wheel at x = 10 and the axle along x, the corners get x = 9.25 and 10.75.
        const float side = kHalfWidth * mem_f32(rdram, axle.address(12 + 4 * k));
        const float at = mem_f32(rdram, latest + 4 * k);
        write_f32(rdram, state + wm::kCorners + 24 + 4 * k, at - side);
        write_f32(rdram, state + wm::kCorners + 36 + 4 * k, at + side);
    }
    // Only y is raised, and only in the corners; the latest point stays at the wheel, so distances
    // along the mark are measured without the lift.
    for (std::uint32_t corner : {24u, 36u})
        write_f32(rdram, state + wm::kCorners + corner + 4, mem_f32(rdram, state + wm::kCorners + corner + 4) + lift);
    const std::uint32_t node = mem_u32(rdram, state + wm::kNode);
    if (node == 0) return;
    write_u32(rdram, node + en::kLastUpdate, mem_u32(rdram, g_frame_elapsed.address));
    set_colour(rdram, node, colour);
    hand_corners(rdram, ctx, node, state, node + en::kColour);
}

}  // namespace

// The elements are released before the rebuild, while the nodes still hold their addresses. The
// states are zeroed as well, or a wheel would go on writing into a node of the old list.
void ui_element_list_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // The head is read again at each step because releasing it changes the list.
    for (std::uint32_t steps = 0; first_used(rdram) != 0 && steps < kWheelMarkNodes; ++steps)
        release_node(rdram, ctx, first_used(rdram));
    const std::uint32_t list = g_ui_element_list.address;
    write_u8(rdram, list + pool_list::kDoubly, 1);
    write_u32(rdram, list + pool_list::kItemSize, kWheelMarkNodeSize);
    write_u32(rdram, list + pool_list::kItemCount, kWheelMarkNodes);
    write_u32(rdram, list + pool_list::kStorage, kWheelMarkNodeStorage);
    GuestCall(rdram, ctx).u32(list).call(routine::pool_list_rebuild);
    for (std::uint32_t k = 0; k < g_wheel_mark_states.width; k += 4)
        write_u32(rdram, g_wheel_mark_states.address + k, 0);
}

void objects_and_marks_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // The head is freed again and again until the list is empty; the capacity bounds the loop
    // should the head not change.
    for (std::uint32_t steps = 0; steps < kGameObjectCapacity; ++steps) {
        const std::uint32_t object = mem_u32(rdram, g_object_list.address);
        if (object == 0) break;
        GuestCall(rdram, ctx).u32(object).u32(1).call(routine::object_free);
    }
    ui_element_list_reset(rdram, ctx);
}

// s3 is the vehicle, s5 the colour address and s6 the state. The wheel in s4 is not read here but
// must be set, because wheel_mark_extend takes it, and s5, from the registers as they stand. s7
// returns the node, or 0 on failure.
void wheel_mark_begin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t vehicle = static_cast<std::uint16_t>(reg(ctx, runtime::kS3));
    const std::uint32_t colour = reg(ctx, runtime::kS5);
    const std::uint32_t state = reg(ctx, runtime::kS6);
    const std::uint32_t list = g_ui_element_list.address;
    std::uint32_t node = GuestCall(rdram, ctx).u32(list).call(routine::pool_take);
    if (node == 0) {
        const std::uint32_t evicted = eviction_choice(rdram);
        if (evicted != 0) {
            if (mem_u32(rdram, evicted + en::kFading) == 0) forget_growing(rdram, evicted);
            release_node(rdram, ctx, evicted);
        }
        node = GuestCall(rdram, ctx).u32(list).call(routine::pool_take);
    }
    // Set before the early exits, which also leave the state's node field alone, so a wheel
    // without a mark tries again at its next update.
    ctx->r[runtime::kS7] = 0;
    if (node == 0) return;
    write_u32(rdram, node + en::kFading, 0);
    set_colour(rdram, node, colour);
    const std::uint32_t flags =
        (mem_u32(rdram, g_game_mode.address) & kModeFlatMarks) != 0 ? kFlatMarkFlags : kMarkFlags;
    const std::uint32_t element = GuestCall(rdram, ctx)
                                      .u32(kQuad)
                                      .u32(kMarkElementTemplate)
                                      .u32(runtime::mem_u16(rdram, g_mark_element_handle.address))
                                      .u32(colour)
                                      .u32(flags)
                                      .u32(1)
                                      .call(routine::ui_element_create);
    write_u32(rdram, node + en::kElement, element);
    if (element == 0) {
        // There is no element to release yet, so the node alone goes back instead of passing
        // through release_node.
        GuestCall(rdram, ctx).u32(list).u32(node).call(routine::pool_list_remove);
        return;
    }
    // Must precede the extend call, which returns before colouring the node and handing over the
    // corners if the state holds no node.
    write_u32(rdram, state + wm::kNode, node);
    write_f32(rdram, state + wm::kFixedLength, 0.0f);
    const std::uint64_t saved_s0 = ctx->r[runtime::kS0];
    const std::uint64_t saved_t1 = ctx->r[runtime::kT1];
    // wheel_mark_extend expects the state in s0 and the vehicle in t1, not in s6 and s3, so both
    // are lent for the call and put back.
    ctx->r[runtime::kS0] = runtime::sign_extend(state);
    ctx->r[runtime::kT1] = runtime::sign_extend(vehicle);
    GuestCall(rdram, ctx).call(routine::wheel_mark_extend);
    ctx->r[runtime::kS0] = saved_s0;
    ctx->r[runtime::kT1] = saved_t1;
    copy_vec3(rdram, state + wm::kStart, state + wm::kLatest);
    // The near corners are copied crosswise, 0 from the one at 36 and 12 from the one at 24, so
    // the four run round the outline. Copied straight, the quad would cross itself as it grew.
    copy_vec3(rdram, state + wm::kCorners, state + wm::kCorners + 36);
    copy_vec3(rdram, state + wm::kCorners + 12, state + wm::kCorners + 24);
    // Handed over a second time because the extend call did so before the near corners were set.
    hand_corners(rdram, ctx, node, state, 0);
    ctx->r[runtime::kS7] = runtime::sign_extend(node);
}

void wheel_mark_extend(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    extend(rdram, ctx, static_cast<std::uint16_t>(reg(ctx, runtime::kT1)), reg(ctx, runtime::kS4),
           reg(ctx, runtime::kS5), reg(ctx, runtime::kS0));
}

// Does nothing for a wheel without a mark, so a repeated call is harmless. The centre is the
// midpoint of start and latest point: 10 and 14 give 12. The node and its element are not released
// here.
void wheel_mark_end(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t state = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t node = mem_u32(rdram, state + wm::kNode);
    if (node == 0) return;
    for (std::uint32_t k = 0; k < 3; ++k)
        write_f32(rdram, node + en::kCentre + 4 * k,
                  0.5f * (mem_f32(rdram, state + wm::kStart + 4 * k) + mem_f32(rdram, state + wm::kLatest + 4 * k)));
    write_u32(rdram, node + en::kFading, 1);
    write_u32(rdram, state + wm::kNode, 0);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kWheelMarkRows[] = {
    {routine::wheel_mark_end, wheel_mark_end, 0},
    {routine::wheel_mark_extend, wheel_mark_extend, 0},
    {routine::wheel_mark_begin, wheel_mark_begin, 0},
    {routine::ui_element_list_reset, ui_element_list_reset, 0},
    {routine::objects_and_marks_clear, objects_and_marks_clear, 0},
};

}  // namespace

runtime::GuestFunctionRows wheel_mark_rows() { return kWheelMarkRows; }

}  // namespace game
