// The base fog of a view comes from small tables indexed by the race's fog set and the player
// count. A track may list fog zones (centre, radius and the fog values at the centre); the
// nearest zone that holds the view's position blends the view's values toward its own, fully at
// the centre and not at all at the rim, so a view starting in a foggy hollow sees the hollow's
// fog. The zone list comes from the game image and ends with a zero radius; the walk stops
// after a bounded number of zones or at the end of RAM, with one record, should the end be
// missing. Integer results are converted the way the game's compiler converts to unsigned.
#include "game/system_services/views/view_fog.h"

#include "game/render/viewport_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "game/system/c_library/float_to_unsigned.h"
#include "game/system_services/track/track_data_layout.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace vp = viewport;

constexpr std::uint16_t kBaseFogEnd = 1000;
constexpr std::int32_t kNoZoneYet = 0x7FFF;
constexpr std::int32_t kFogEndMargin = 4;
// No track lists more; a list without its end is cut here.
constexpr std::uint32_t kMostFogZones = 256;

namespace zone {
constexpr std::uint32_t kCentreX = 0x00;
constexpr std::uint32_t kCentreZ = 0x02;
constexpr std::uint32_t kRadius = 0x04;
constexpr std::uint32_t kFogStart = 0x06;
constexpr std::uint32_t kFogEnd = 0x08;
constexpr std::uint32_t kFar = 0x0A;
constexpr std::uint32_t kBytes = 12;
}  // namespace zone

struct Nearest {
    std::uint32_t zone = 0;
    std::int32_t distance = kNoZoneYet;
};

Nearest nearest_zone(const std::uint8_t* rdram, std::uint32_t list, float x, float z) {
    Nearest best;
    for (std::uint32_t k = 0;; ++k) {
        const std::uint32_t at = list + zone::kBytes * k;
        if (k == kMostFogZones || runtime::guest_ram_bytes_from(at) < zone::kBytes) {
            record_track_data_fault("fog zone list without its end", list);
            return best;
        }
        const std::int32_t radius = mem_s16(rdram, at + zone::kRadius);
        if (radius == 0) return best;
        const float dx = static_cast<float>(mem_s16(rdram, at + zone::kCentreX)) - x;
        const float dz = static_cast<float>(mem_s16(rdram, at + zone::kCentreZ)) - z;
        const auto d = static_cast<std::int16_t>(
            runtime::guest_convert_to_s32(guest_sqrtf(dx * dx + dz * dz), runtime::GuestRoundingMode::TowardZero));
        if (d < radius && d < best.distance) best = {at, d};
    }
}

// The zone's value pulled toward the base by t, as the unsigned word the game stores the low half of.
std::uint32_t blended(float centre, float t, float base) {
    return guest_float_to_unsigned(centre + t * (base - centre));
}

}  // namespace

void view_fog_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t g = runtime::mem_s8(rdram, g_fog_setting.address);
    if (g == 0) return;
    const std::int32_t n = mem_s16(rdram, g_player_count.address);
    const std::uint32_t v = viewport_record(runtime::arg_u32(rdram, ctx, 0) & (kViewportRecordCount - 1));
    const std::uint32_t position = runtime::arg_u32(rdram, ctx, 1);
    write_u16(rdram, v + vp::kFogEnd, kBaseFogEnd);
    const auto g2 = static_cast<std::uint32_t>(2 * g + 8 * n);
    write_u16(rdram, v + vp::kFogStart, static_cast<std::uint16_t>(mem_s16(rdram, kFogStartTable + g2)));
    write_f32(rdram, v + vp::kFar, static_cast<float>(mem_s16(rdram, kFogFarTable + g2)));
    write_f32(rdram, g_draw_distance.address,
              mem_f32(rdram, kViewFarTable + static_cast<std::uint32_t>(4 * g + 16 * n)));

    const std::int32_t track = runtime::mem_s8(rdram, g_current_track.address);
    const std::uint32_t list = runtime::mem_u32(rdram, kFogZoneLists + 4 * static_cast<std::uint32_t>(track));
    if (list == 0) return;
    const Nearest near = nearest_zone(rdram, list, mem_f32(rdram, position), mem_f32(rdram, position + 8));
    if (near.zone == 0) return;
    const float far = mem_f32(rdram, v + vp::kFar);
    const float radius = static_cast<float>(mem_s16(rdram, near.zone + zone::kRadius));
    const float zone_far = static_cast<float>(mem_s16(rdram, near.zone + zone::kFar));
    const auto best = static_cast<float>(near.distance);
    float t;
    if (far >= radius)
        t = best / radius;
    else if (far - zone_far > best)
        t = best / (far - zone_far);
    else
        return;
    write_u16(rdram, v + vp::kFogStart,
              static_cast<std::uint16_t>(blended(static_cast<float>(mem_s16(rdram, near.zone + zone::kFogStart)), t,
                                                 static_cast<float>(mem_u16(rdram, v + vp::kFogStart)))));
    const std::uint16_t start = mem_u16(rdram, v + vp::kFogStart);
    const std::uint32_t end = blended(static_cast<float>(mem_s16(rdram, near.zone + zone::kFogEnd)), t,
                                      static_cast<float>(mem_u16(rdram, v + vp::kFogEnd)));
    write_u16(rdram, v + vp::kFogEnd, static_cast<std::uint16_t>(end));
    if (static_cast<std::int32_t>(end) - kFogEndMargin < start)
        write_u16(rdram, v + vp::kFogStart, static_cast<std::uint16_t>(end - kFogEndMargin));
    write_f32(rdram, v + vp::kFar, zone_far + t * (far - zone_far));
    write_f32(rdram, g_draw_distance.address, zone_far + t * (mem_f32(rdram, g_draw_distance.address) - zone_far));
}

void camera_reset_forward(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::GuestCall(rdram, ctx).call(routine::camera_reset);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kViewFogRows[] = {
    {routine::camera_reset_forward, camera_reset_forward, 0},
    {routine::view_fog_setup, view_fog_setup, 0},
};

}  // namespace

runtime::GuestFunctionRows view_fog_rows() { return kViewFogRows; }

}  // namespace game
