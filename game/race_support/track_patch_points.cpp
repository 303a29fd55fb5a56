// A track point keeps each coordinate as a whole s16 and five bits of fraction (units of 1/32),
// so that moving platforms can carry their ground with them in small steps. The move decodes
// the point, adds the offset and encodes it again rounded to the nearest 1/32, halves away from
// zero. The patch table and the points come from the track's data: an array that does not lie
// in RAM is left alone with one record.
#include "game/race_support/track_patch_points.h"

#include <array>
#include <cstdio>

#include "game/core_services/guest_span.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kPatchSize = 32;
constexpr std::uint32_t kPatchKey = 0;     // u16
constexpr std::uint32_t kPatchPoint = 22;  // u16 track point index
constexpr std::uint32_t kPointSize = 8;    // s16 x, y, z, u16 fractions
constexpr std::uint32_t kPointFractions = 6;
constexpr float kStep = 0.03125f;

std::int32_t to_steps(float value) {
    const float scaled = 32.0f * value;
    const float nudged = scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f;
    return runtime::guest_convert_to_s32(nudged, runtime::GuestRoundingMode::TowardZero);
}

}  // namespace

void track_patch_points_move(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto key = static_cast<std::uint16_t>(runtime::arg_u32(rdram, ctx, 0));
    const std::uint32_t offset = runtime::arg_u32(rdram, ctx, 1);
    const std::uint32_t patches = runtime::mem_u32(rdram, g_track_tagged_polygons.address);
    const std::uint32_t count = runtime::mem_u16(rdram, g_track_tagged_polygon_count.address);
    const std::uint32_t points = runtime::mem_u32(rdram, g_track_vertices.address);
    const GuestSpan ram = guest_ram_span();
    if (count != 0 && !ram.holds(patches, std::uint64_t{kPatchSize} * count)) {
        std::printf("TRACK_DATA_BOUNDED: %u track patches at 0x%08X lie outside RAM\n", count, patches);
        runtime::return_u32(ctx, 0);
        return;
    }
    const float dx = runtime::mem_f32(rdram, offset);
    const float dy = runtime::mem_f32(rdram, offset + 4);
    const float dz = runtime::mem_f32(rdram, offset + 8);
    std::uint32_t moved = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t patch = patches + kPatchSize * i;
        if (runtime::mem_u16(rdram, patch + kPatchKey) != key) continue;
        const std::uint32_t point = points + kPointSize * runtime::mem_u16(rdram, patch + kPatchPoint);
        if (!ram.holds(point, kPointSize)) {
            std::printf("TRACK_DATA_BOUNDED: track point 0x%08X of patch %u lies outside RAM\n", point, i);
            continue;
        }
        const std::int32_t fractions = runtime::mem_u16(rdram, point + kPointFractions);
        const float x = static_cast<float>(runtime::mem_s16(rdram, point) * 32 + ((fractions & 0x7C00) >> 10)) * kStep;
        const float y =
            static_cast<float>(runtime::mem_s16(rdram, point + 2) * 32 + ((fractions & 0x3E0) >> 5)) * kStep;
        const float z = static_cast<float>((runtime::mem_s16(rdram, point + 4) * 32) | (fractions & 0x1F)) * kStep;
        const std::int32_t sx = to_steps(x + dx);
        const std::int32_t sy = to_steps(y + dy);
        const std::int32_t sz = to_steps(z + dz);
        runtime::write_u16(rdram, point, static_cast<std::uint16_t>(sx >> 5));
        runtime::write_u16(rdram, point + 2, static_cast<std::uint16_t>(sy >> 5));
        runtime::write_u16(rdram, point + 4, static_cast<std::uint16_t>(sz >> 5));
        runtime::write_u16(rdram, point + kPointFractions,
                           static_cast<std::uint16_t>(((sx << 10) & 0x7C00) | (sz & 0x1F) | ((sy << 5) & 0x3E0)));
        moved = 1;
    }
    runtime::return_u32(ctx, moved);
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 1> kTrackPatchPointRows{{
    {routine::track_patch_points_move, track_patch_points_move, 0},
}};

}  // namespace

runtime::GuestFunctionRows track_patch_point_rows() { return kTrackPatchPointRows; }

}  // namespace game
