// A mark is laid only where the ground under all four corners is nearly flat, so it never hangs
// in the air over a kerb or a drop. Each new mark also recolours the four marks that will be
// reused next, so marks fade by age before they disappear. A slot whose element could not be
// created stays empty and is skipped, but the ring still advances past it.
#include "game/gametype_overlay/ground_marks.h"

#include <array>

#include "game/gametype_overlay/overlay_state.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Compared with four floats in the vehicle's race record; a single one above it is enough to lay
// no mark.
constexpr float kWheelLimit = 8.0f;
constexpr float kHalfSize = 6.0f;
// The ground query starts this far above the given position, and the corner it finds is then
// raised a quarter unit so that the mark does not lie in the ground surface itself.
constexpr float kLift = 3.0f;
constexpr float kAboveGround = 0.25f;
constexpr float kStepLimit = 3.0f;
// Compared with the squared length, which saves a square root. A level side is 12 long, giving
// 144; with the largest allowed step of 3 it gives 153, so the limit leaves some room for corners
// the query has moved.
constexpr float kSideLimitSquared = 200.0f;
constexpr std::uint32_t kRefreshed = 4;  // the marks reused next that take a new colour
constexpr std::uint32_t kQuad = 4;
constexpr std::uint32_t kCreateFlags = 0x820F;
constexpr std::uint32_t kShapeFlags = 0x60F;

// Corner order around the vehicle: (-x, +z), (-x, -z), (+x, -z), (+x, +z).
constexpr std::array<std::array<float, 2>, 4> kCorners{
    {{-kHalfSize, kHalfSize}, {-kHalfSize, -kHalfSize}, {kHalfSize, -kHalfSize}, {kHalfSize, kHalfSize}}};

// The guest stack area: the corner list, the ground point and the query's work area.
constexpr std::uint32_t kCornerList = 0;
constexpr std::uint32_t kGround = 48;
constexpr std::uint32_t kWork = 64;
// Four corners of three floats fill the first 48 bytes, the ground point has the 16 up to 64, and
// the last 48 are the query's.
constexpr std::uint32_t kFrameBytes = 64 + 48;

std::uint32_t element_word(std::uint32_t slot) { return g_overlay_b_state.address + mark_ring::kElements + 4 * slot; }

// Tests the four sides, including the one from the last corner back to the first, but not the
// diagonals. Heights 0, 3, 6, 3 therefore pass, although two opposite corners are 6 apart.
bool flat(const std::uint8_t* rdram, std::uint32_t corners) {
    for (std::uint32_t c = 0; c < kQuad; ++c) {
        const std::uint32_t a = corners + 12 * c;
        const std::uint32_t b = corners + 12 * ((c + 1) % kQuad);
        const float dx = runtime::mem_f32(rdram, a) - runtime::mem_f32(rdram, b);
        const float dy = runtime::mem_f32(rdram, a + 4) - runtime::mem_f32(rdram, b + 4);
        const float dz = runtime::mem_f32(rdram, a + 8) - runtime::mem_f32(rdram, b + 8);
        if ((dy < 0.0f ? -dy : dy) > kStepLimit) return false;
        if (dx * dx + dy * dy + dz * dz > kSideLimitSquared) return false;
    }
    return true;
}

}  // namespace

// Finds the ground under the four corners, and only once the shape has passed flat does it touch
// the ring. A refused mark therefore uses up no slot and leaves the older marks' colours alone.
void overlay_b_ground_mark_place(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t position = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t vehicle = runtime::arg_u32(rdram, ctx, 1);
    const std::uint32_t race = vehicle_race_record(vehicle);
    for (std::uint32_t w = 0; w < 4; ++w) {
        if (runtime::mem_f32(rdram, race + overlay_race::kMarkLimits + 4 * w) > kWheelLimit) return;
    }
    runtime::GuestStackFrame frame(ctx, kFrameBytes);
    const std::uint32_t corners = frame.address(kCornerList);
    const std::uint32_t ground = frame.address(kGround);
    const float x = runtime::mem_f32(rdram, position);
    const float y = runtime::mem_f32(rdram, position + 4);
    const float z = runtime::mem_f32(rdram, position + 8);
    for (std::uint32_t c = 0; c < kQuad; ++c) {
        const std::uint32_t q = corners + 12 * c;
        runtime::write_f32(rdram, q, x + kCorners[c][0]);
        runtime::write_f32(rdram, q + 4, y + kLift);
        runtime::write_f32(rdram, q + 8, z + kCorners[c][1]);
        // A corner without ground keeps its lifted point, 3 above the given position, and goes
        // through the flatness test with that height.
        if (GuestCall(rdram, ctx).u32(q).u32(ground).u32(frame.address(kWork)).call(routine::track_grid_query) == 0)
            continue;
        runtime::write_f32(rdram, q, runtime::mem_f32(rdram, ground));
        runtime::write_f32(rdram, q + 4, runtime::mem_f32(rdram, ground + 4) + kAboveGround);
        runtime::write_f32(rdram, q + 8, runtime::mem_f32(rdram, ground + 8));
    }
    if (!flat(rdram, corners)) return;

    const std::uint32_t ring = g_overlay_b_state.address;
    // The remainder keeps the stored index inside the ring whatever value the state holds.
    const std::uint32_t slot = runtime::mem_u16(rdram, ring + mark_ring::kNext) % mark_ring::kSlots;
    std::uint32_t next = slot + 1;
    // On the first lap each slot gets a newly created element; after that the elements are reused
    // and no more are created.
    if (runtime::mem_u8(rdram, ring + mark_ring::kFull) == 0) {
        const std::uint32_t element = GuestCall(rdram, ctx)
                                          .u32(kQuad)
                                          .u32(kOverlayBMarkTemplate)
                                          .u32(runtime::mem_u16(rdram, ring + mark_ring::kImage))
                                          .u32(kOverlayBMarkParameters)
                                          .u32(kCreateFlags)
                                          .u32(1)
                                          .call(routine::ui_element_create);
        // Stored even when creation gives zero, since zero is how the later steps recognise an
        // empty slot.
        runtime::write_u32(rdram, element_word(slot), element);
        if (next >= mark_ring::kSlots) {
            next = 0;
            // Set on the wrap from the last slot to the first. From then on the slot at kNext
            // holds the oldest mark.
            runtime::write_u8(rdram, ring + mark_ring::kFull, 1);
        }
    } else {
        const std::uint32_t element = runtime::mem_u32(rdram, element_word(slot));
        if (element != 0) GuestCall(rdram, ctx).u32(element).call(routine::ui_element_mark);
        if (next >= mark_ring::kSlots) next = 0;
    }
    runtime::write_u16(rdram, ring + mark_ring::kNext, static_cast<std::uint16_t>(next));
    for (std::uint32_t k = 1; k <= kRefreshed; ++k) {
        // The remainder carries the refresh over the end of the ring. The slot next in line takes
        // the parameters at 4, the fourth one those at 16. As each new mark moves the ring on by
        // one, an old mark passes through 16, 12, 8 and 4 before it is replaced.
        const std::uint32_t element = runtime::mem_u32(rdram, element_word((slot + k) % mark_ring::kSlots));
        if (element == 0) continue;
        GuestCall(rdram, ctx)
            .u32(element)
            .u32(0)
            .u32(0)
            .u32(0)
            .u32(kOverlayBMarkParameters + 4 * k)
            .u32(0)
            .u32(0)
            .call(routine::func_8008C074);
    }
    // Read back from the ring because both branches above end here, with a new element or a reused
    // one.
    const std::uint32_t element = runtime::mem_u32(rdram, element_word(slot));
    if (element == 0) return;
    // The same routine as in the refresh, but this call passes the corners and the shape flags, so
    // it places the mark as well as giving it the first parameters. The refresh passes zero for
    // both and leaves the older marks where they are.
    GuestCall(rdram, ctx)
        .u32(element)
        .u32(0)
        .u32(corners)
        .u32(0)
        .u32(kOverlayBMarkParameters)
        .u32(kShapeFlags)
        .u32(0)
        .call(routine::func_8008C074);
}

namespace {

constexpr runtime::GuestFunctionRow kGroundMarkRows[] = {
    {routine::overlay_b_ground_mark_place, overlay_b_ground_mark_place, 0x4C4},
};

}  // namespace

runtime::GuestFunctionRows ground_mark_rows() { return kGroundMarkRows; }

}  // namespace game
