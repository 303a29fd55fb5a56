// Each frame a view keeps its previous position and derives the matrix the countdown and the
// race display place things with: the orientation with elements 1, 2, 3 and 6 negated. While a
// race runs, an object may follow a view across the ground (its x and z). A view count outside
// the four records counts only the records there are.
#include "game/ui/views.h"

#include <algorithm>

#include "game/core_services/view_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace vf = view_field;

constexpr std::uint32_t kNegatedElements[] = {1, 2, 3, 6};
constexpr std::uint32_t kObjectX = 0x24;
constexpr std::uint32_t kObjectZ = 0x2C;

std::uint32_t views_in_use(const std::uint8_t* rdram) {
    return static_cast<std::uint32_t>(
        std::clamp<std::int32_t>(runtime::mem_s16(rdram, g_view_count.address), 0, kViewRecordCount));
}

std::uint32_t view_of_mask(std::int16_t mask) {
    if ((mask & 0x1) != 0) return 0;
    if ((mask & 0x2) != 0) return 1;
    if ((mask & 0x4) != 0) return 2;
    return 3;
}

void follow(std::uint8_t* rdram, std::uint32_t view) {
    if (view >= kViewRecordCount) return;
    const std::uint32_t object = mem_u32(rdram, g_view_objects.address + 4 * view);
    if (runtime::guest_ram_bytes_from(object) < kObjectZ + 4) return;
    const std::uint32_t r = view_record(view);
    write_u32(rdram, object + kObjectX, mem_u32(rdram, r + vf::kPosition));
    write_u32(rdram, object + kObjectZ, mem_u32(rdram, r + vf::kPosition + 8));
}

}  // namespace

void views_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool racing = runtime::mem_s32(rdram, g_race_state.address) == 0;
    for (std::uint32_t view = 0; view < views_in_use(rdram); ++view) {
        const std::uint32_t r = view_record(view);
        for (std::uint32_t k = 0; k < 3; ++k)
            write_u32(rdram, r + vf::kPreviousPosition + 4 * k, mem_u32(rdram, r + vf::kPosition + 4 * k));
        GuestCall(rdram, ctx).u32(r + vf::kOrientation).u32(r + vf::kDerived).call(routine::mat3_copy);
        for (std::uint32_t element : kNegatedElements) {
            const std::uint32_t at = r + vf::kDerived + 4 * element;
            runtime::write_f32(rdram, at, -runtime::mem_f32(rdram, at));
        }
        if (racing) follow(rdram, view);
    }
    GuestCall(rdram, ctx).call(routine::race_display_update);
    GuestCall(rdram, ctx)
        .u32(runtime::mem_s16(rdram, g_countdown_number.address) > 0 ? 1 : 0)
        .call(routine::race_countdown_update);
}

void view_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t view = view_of_mask(static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0)));
    const std::uint32_t r = view_record(view);
    runtime::write_u8(rdram, r + vf::kIndex, static_cast<std::uint8_t>(view));
    GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(r + vf::kOrientation).call(routine::mat3_copy);
    for (std::uint32_t k = 0; k < 3; ++k) write_u32(rdram, r + vf::kPosition + 4 * k, 0);
    write_u32(rdram, r + kViewCameraShake, 0);
}

void views_reset_all(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t mask : {1u, 2u, 4u, 8u}) GuestCall(rdram, ctx).u32(mask).call(routine::view_reset);
    GuestCall(rdram, ctx).call(routine::views_update);
}

void view_object_follow(std::uint8_t* rdram, GuestCpuContext* ctx) { follow(rdram, runtime::arg_u32(rdram, ctx, 0)); }

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kViewRows[] = {
    {routine::view_object_follow, view_object_follow, 0},
    {routine::views_update, views_update, 0},
    {routine::view_reset, view_reset, 0},
    {routine::views_reset_all, views_reset_all, 0},
};

}  // namespace

runtime::GuestFunctionRows view_rows() { return kViewRows; }

}  // namespace game
