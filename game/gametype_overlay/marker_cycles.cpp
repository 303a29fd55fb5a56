// Three cycles share one table of the track's marker objects. A cycle counts down, shows its
// object on a randomly chosen marker that is free and that it did not use last, waits until a
// vehicle has taken the object, and then draws a new delay. A marker held by one cycle is never
// picked by another, and a cycle never picks the marker it released last while another cycle
// may. When no marker qualifies (none on the track, or the only free one is the one the cycle
// used last) no pick is made and the timer stays below zero, so the pick is tried again on the
// next frame instead of searching forever.
#include "game/gametype_overlay/marker_cycles.h"

#include <algorithm>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace ms = marker_state;
namespace me = marker_entry;
namespace po = placed_object;

// A chain longer than this is damaged (a loop): the walk ends there.
constexpr std::uint32_t kChainLimit = 4096;
// Where a cycle's timer rests while no marker qualifies.
constexpr float kNoPickTimer = -1.0f;

struct Cycle {
    std::int16_t mark;
    std::uint32_t index;  // byte of the state record
    std::uint32_t timer;  // float of the state record
    std::uint32_t object_id;
    float rearm_base;
    float rearm_range;
};

constexpr Cycle kFast{4, ms::kFastIndex, ms::kFastTimer, 353, 5.0f, 10.0f};
constexpr Cycle kSlow{3, ms::kSlowIndex, ms::kSlowTimer, 359, 90.0f, 60.0f};
constexpr Cycle kThird{2, ms::kThirdIndex, ms::kThirdTimer, 354, 90.0f, 60.0f};

float rand_float(std::uint8_t* rdram, GuestCpuContext* ctx, float range) {
    GuestCall call(rdram, ctx);
    call.f32(range).call(routine::rand_float);
    return call.result_f32();
}

std::uint32_t state(std::uint32_t offset) { return g_overlay_b_markers.address + offset; }

std::int32_t marker_count(const std::uint8_t* rdram) { return runtime::mem_s8(rdram, state(ms::kCount)); }

std::uint32_t entry(const std::uint8_t* rdram, std::uint32_t i) {
    return runtime::mem_u32(rdram, state(ms::kEntries)) + me::kSize * i;
}

bool qualifies(const std::uint8_t* rdram, std::uint32_t i, std::int16_t mark) {
    const std::uint32_t e = entry(rdram, i);
    return runtime::mem_s16(rdram, e + me::kHolder) == me::kNoMark &&
           runtime::mem_s16(rdram, e + me::kLastUsed) != mark;
}

// The object was taken: draw the re-arm delay and free its marker, which this cycle now skips.
void release(std::uint8_t* rdram, GuestCpuContext* ctx, const Cycle& c) {
    runtime::write_f32(rdram, state(c.timer), c.rearm_base + rand_float(rdram, ctx, c.rearm_range));
    const std::int32_t count = marker_count(rdram);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t e = entry(rdram, static_cast<std::uint32_t>(i));
        if (runtime::mem_s16(rdram, e + me::kLastUsed) == c.mark)
            runtime::write_u16(rdram, e + me::kLastUsed, me::kNoMark);
    }
    const std::uint32_t used = entry(rdram, static_cast<std::uint32_t>(runtime::mem_s8(rdram, state(c.index))));
    runtime::write_u16(rdram, used + me::kLastUsed, static_cast<std::uint16_t>(c.mark));
    runtime::write_u16(rdram, used + me::kHolder, me::kNoMark);
}

void take(std::uint8_t* rdram, GuestCpuContext* ctx, const Cycle& c, std::uint32_t i) {
    const std::uint32_t e = entry(rdram, i);
    runtime::write_u8(rdram, state(c.index), static_cast<std::uint8_t>(i));
    runtime::write_u16(rdram, e + me::kLastUsed, me::kNoMark);
    runtime::write_u16(rdram, e + me::kHolder, static_cast<std::uint16_t>(c.mark));
    const std::uint32_t object = runtime::mem_u32(rdram, e + me::kObject);
    runtime::write_u8(rdram, object + po::kFlags, runtime::mem_u8(rdram, object + po::kFlags) | po::kFlagShown);
    runtime::write_u16(rdram, object + po::kObjectId, static_cast<std::uint16_t>(c.object_id));
    const std::int32_t node = runtime::mem_s32(rdram, object + po::kNode);
    const std::uint16_t kind = runtime::mem_u16(rdram, g_object_handle_table.address + 2 * c.object_id);
    GuestCall(rdram, ctx).s32(static_cast<std::int16_t>(node)).u32(kind).call(routine::scene_node_set_kind);
    GuestCall(rdram, ctx).s32(node).u32(0).u32(15).call(routine::scene_node_clear_flags);
    runtime::write_f32(rdram, state(c.timer), kMarkerWaiting);
}

void run_cycle(std::uint8_t* rdram, GuestCpuContext* ctx, const Cycle& c) {
    const float timer = runtime::mem_f32(rdram, state(c.timer));
    if (timer == kMarkerWaiting) {
        const std::uint32_t shown = entry(rdram, static_cast<std::uint32_t>(runtime::mem_s8(rdram, state(c.index))));
        const std::uint32_t object = runtime::mem_u32(rdram, shown + me::kObject);
        if ((runtime::mem_u8(rdram, object + po::kFlags) & po::kFlagShown) != 0) return;
        release(rdram, ctx, c);
        return;
    }
    const float left = timer - runtime::mem_f32(rdram, g_frame_seconds.address);
    runtime::write_f32(rdram, state(c.timer), left);
    if (!(left < 0.0f)) return;
    const std::int32_t count = marker_count(rdram);
    std::int32_t i = count <= 0 ? 0
                                : runtime::guest_convert_to_s32(rand_float(rdram, ctx, static_cast<float>(count)),
                                                                runtime::GuestRoundingMode::TowardZero);
    if (i < 0 || i >= count) i = 0;
    for (std::int32_t tried = 0; tried < count; ++tried) {
        if (qualifies(rdram, static_cast<std::uint32_t>(i), c.mark)) {
            take(rdram, ctx, c, static_cast<std::uint32_t>(i));
            return;
        }
        i = i + 1 >= count ? 0 : i + 1;
    }
    // No pick: the timer stays below zero but away from the waiting value it could otherwise
    // count down to, which would send the cycle to an entry it never took.
    runtime::write_f32(rdram, state(c.timer), std::max(left, kNoPickTimer));
}

}  // namespace

void overlay_b_marker_count_reset(std::uint8_t* rdram, GuestCpuContext*) {
    runtime::write_u8(rdram, state(ms::kCount), 0);
}

void overlay_b_marker_count_increment(std::uint8_t* rdram, GuestCpuContext*) {
    runtime::write_u8(rdram, state(ms::kCount),
                      static_cast<std::uint8_t>(runtime::mem_u8(rdram, state(ms::kCount)) + 1));
}

void overlay_b_marker_list_build(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t count = std::max(marker_count(rdram), 0);
    if (static_cast<std::int8_t>(ctx->r[runtime::kA0]) == 0) {
        const std::uint32_t table =
            GuestCall(rdram, ctx).u32(0).u32(static_cast<std::uint32_t>(count) * me::kSize).call(routine::mem_alloc);
        runtime::write_u32(rdram, state(ms::kEntries), table);
    }
    std::int32_t filled = 0;
    std::uint32_t object = runtime::mem_u32(rdram, g_object_chain.address);
    for (std::uint32_t steps = 0; object != 0 && filled < count && steps < kChainLimit; ++steps) {
        if (runtime::guest_ram_bytes_from(object) < po::kObjectId + 2) break;
        if ((runtime::mem_u8(rdram, object + po::kFlags) & po::kFlagMarker) != 0) {
            const std::uint32_t e = entry(rdram, static_cast<std::uint32_t>(filled++));
            runtime::write_u32(rdram, e + me::kObject, object);
            runtime::write_u16(rdram, e + me::kLastUsed, me::kNoMark);
            runtime::write_u16(rdram, e + me::kHolder, me::kNoMark);
        }
        object = runtime::mem_u32(rdram, object + po::kNext);
    }
    runtime::write_f32(rdram, state(ms::kFastTimer), 5.0f + rand_float(rdram, ctx, 10.0f));
    runtime::write_f32(rdram, state(ms::kThirdTimer), 15.0f + rand_float(rdram, ctx, 45.0f));
    runtime::write_f32(rdram, state(ms::kSlowTimer), 15.0f + rand_float(rdram, ctx, 45.0f));
    const std::uint32_t delayed = rand_float(rdram, ctx, 1.0f) > 0.5f ? ms::kSlowTimer : ms::kThirdTimer;
    runtime::write_f32(rdram, state(delayed), runtime::mem_f32(rdram, state(delayed)) + 45.0f);
}

void overlay_b_marker_cycle_fast(std::uint8_t* rdram, GuestCpuContext* ctx) { run_cycle(rdram, ctx, kFast); }
void overlay_b_marker_cycle_slow(std::uint8_t* rdram, GuestCpuContext* ctx) { run_cycle(rdram, ctx, kSlow); }
void overlay_b_marker_cycle_third(std::uint8_t* rdram, GuestCpuContext* ctx) { run_cycle(rdram, ctx, kThird); }

namespace {

constexpr runtime::GuestFunctionRow kMarkerCycleRows[] = {
    {routine::overlay_b_marker_cycle_slow, overlay_b_marker_cycle_slow, 0x228},
    {routine::overlay_b_marker_cycle_fast, overlay_b_marker_cycle_fast, 0x228},
    {routine::overlay_b_marker_list_build, overlay_b_marker_list_build, 0x154},
    {routine::overlay_b_marker_count_increment, overlay_b_marker_count_increment, 0x18},
    {routine::overlay_b_marker_count_reset, overlay_b_marker_count_reset, 0x0C},
};

}  // namespace

runtime::GuestFunctionRows marker_cycle_rows() { return kMarkerCycleRows; }

}  // namespace game
