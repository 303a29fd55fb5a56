// The sparks at the vehicles and the ground marks. Everything is read from the object list, the
// vehicle records and the second overlay's ring and elements after the frame, on the main loop's
// thread; nothing allocates.
#include "port/play_trace/ground_mark_trace.h"

#include <array>
#include <cstdio>

#include "game/core_services/asset_instances.h"
#include "game/core_services/game_objects.h"
#include "game/core_services/vehicle_records.h"
#include "game/gametype_overlay/overlay_state.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/world/race_start_phases.h"
#include "runtime/base/guest_memory.h"

namespace velkor {

namespace {

namespace go = game::game_object;
namespace ring = game::mark_ring;
namespace ue = game::ui_element;

constexpr std::int16_t kNotShown = -1;
// An element's part positions are kept in sixteenths of a world unit unless it is unscaled.
constexpr double kElementScale = 16.0;

// The frame counter last printed for each game object running a spark's routine at a vehicle;
// the main loop's frames run on one guest thread.
std::array<std::int16_t, game::kGameObjectCapacity> g_spark_frames = [] {
    std::array<std::int16_t, game::kGameObjectCapacity> frames;
    frames.fill(kNotShown);
    return frames;
}();

// The ring's next slot and wrap byte as last seen.
struct RingLine {
    std::uint16_t next = 0;
    std::uint8_t full = 0;
    bool operator==(const RingLine&) const = default;
};
RingLine g_ring_seen;

double f32_value(const std::uint8_t* rdram, std::uint32_t at) {
    return static_cast<double>(runtime::mem_f32(rdram, at));
}

void trace_sparks(const std::uint8_t* rdram) {
    bool live[game::kGameObjectCapacity] = {};
    std::uint32_t object = runtime::mem_u32(rdram, game::g_object_list.address);
    for (std::uint32_t n = 0; object >= game::g_game_objects.address && n < game::kGameObjectCapacity; ++n) {
        const std::uint32_t index = (object - game::g_game_objects.address) / game::kGameObjectSize;
        if (index >= game::kGameObjectCapacity) break;
        const std::int16_t vehicle = runtime::mem_s16(rdram, object + go::kVehicle);
        const std::int16_t frame = runtime::mem_s16(rdram, object + go::kFrame);
        if (runtime::mem_u32(rdram, object + go::kRoutine) == game::routine::effect_puff_update && vehicle >= 0 &&
            vehicle < static_cast<std::int16_t>(game::kVehicleCount)) {
            live[index] = true;
            if (frame != g_spark_frames[index]) {
                const std::uint32_t p =
                    game::vehicle_record(static_cast<std::uint32_t>(vehicle)) + game::vehicle::kPosition;
                std::printf("GUEST_EFFECT_SPARK: object=%u vehicle=%d frame=%d node=%d x=%.3f y=%.3f z=%.3f\n", index,
                            vehicle, frame, runtime::mem_s16(rdram, object + go::kNode), f32_value(rdram, p),
                            f32_value(rdram, p + 4), f32_value(rdram, p + 8));
                g_spark_frames[index] = frame;
            }
        }
        object = runtime::mem_u32(rdram, object + go::kNext);
    }
    for (std::uint32_t i = 0; i < game::kGameObjectCapacity; ++i)
        if (!live[i]) g_spark_frames[i] = kNotShown;
}

// One filled slot of the ring, with the next slot and the wrap byte as that step left them.
void trace_mark(const std::uint8_t* rdram, std::uint32_t slot, const RingLine& line) {
    const std::uint32_t element = runtime::mem_u32(rdram, game::g_overlay_b_state.address + ring::kElements + 4 * slot);
    std::printf("GUEST_GROUND_MARK: slot=%u next=%u full=%u element=0x%08X", slot, static_cast<unsigned>(line.next),
                static_cast<unsigned>(line.full), element);
    if (runtime::guest_ram_bytes_from(element) >= game::kUiElementSize) {
        const double scale = (runtime::mem_u16(rdram, element + ue::kFlags) & ue::kUnscaled) != 0 ? 1.0 : kElementScale;
        std::printf(" colour=0x%08X corners=", runtime::mem_u32(rdram, element + ue::kParts + ue::kPartColour));
        for (std::uint32_t c = 0; c < ue::kMaxParts; ++c) {
            const std::uint32_t part = element + ue::kParts + ue::kPartSize * c;
            std::printf("%s%.3f,%.3f,%.3f", c == 0 ? "" : ";", f32_value(rdram, part) / scale,
                        f32_value(rdram, part + 4) / scale, f32_value(rdram, part + 8) / scale);
        }
    }
    std::printf("\n");
}

// The ring is followed whenever the overlay is resident, so that its reset before a race is
// seen without a record; while racing, every slot filled since the last look is a mark placed,
// each printed as its own step left the ring (two sparks can lay their marks in one frame).
void trace_ring(const std::uint8_t* rdram, bool racing) {
    if (runtime::mem_u8(rdram, game::g_overlay_b_loaded.address) == 0) return;
    const RingLine line{runtime::mem_u16(rdram, game::g_overlay_b_state.address + ring::kNext),
                        runtime::mem_u8(rdram, game::g_overlay_b_state.address + ring::kFull)};
    if (line == g_ring_seen) return;
    RingLine step = g_ring_seen;
    g_ring_seen = line;
    // A ring emptied (its wrap byte cleared) or out of its slots places nothing.
    if (!racing || step.next >= ring::kSlots || line.next >= ring::kSlots || line.next == step.next ||
        line.full < step.full)
        return;
    do {
        const std::uint32_t slot = step.next;
        step.next = static_cast<std::uint16_t>((slot + 1) % ring::kSlots);
        if (step.next == 0) step.full = 1;
        trace_mark(rdram, slot, step);
    } while (step.next != line.next);
}

}  // namespace

void trace_ground_marks(const std::uint8_t* rdram, std::uint32_t after) {
    const bool racing = after == game::race_phase::kRacing;
    if (racing) trace_sparks(rdram);
    trace_ring(rdram, racing);
    if (racing) std::fflush(stdout);
}

}  // namespace velkor
