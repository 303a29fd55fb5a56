// The quad's corners come from the game's data with their depth set from the frame timer: the
// number recedes within each second and never comes closer than 5 units. Each view gets its own
// instance, seen only in that view. When the race start's number drops below the one shown, the
// last view's pass looks the new number's image up and plays its sound, so the sound plays once
// per number however many views there are; every view's quad then takes the image. A full
// instance table leaves that view without a number (its word stays 0) instead of writing
// through a missing instance; it is tried again the next frame.
#include "game/ui/race_countdown.h"

#include <algorithm>

#include "game/core_services/asset_instances.h"
#include "game/core_services/view_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ue = ui_element;

constexpr std::uint32_t kCorners = 4;
constexpr float kDepthPerSecond = 12.0f;
constexpr float kNearestDepth = 5.0f;
constexpr std::uint32_t kQuadKind = 4;
constexpr std::uint32_t kCountdownFlags = 0x82C0;
constexpr std::uint16_t kStartShown = 4;
constexpr std::int32_t kNumberSoundThree = 75;
constexpr std::int32_t kNumberSoundTwo = 76;
constexpr std::int32_t kNumberSoundOther = 77;

// The guest stack frame of one update: the quad, then the name of the number's image.
constexpr std::uint32_t kQuadAt = 0;
constexpr std::uint32_t kNameAt = 12 * kCorners;
constexpr std::uint32_t kNameBytes = 64;

std::uint32_t element_word(std::uint32_t view) { return g_countdown_elements.address + 4 * view; }

float number_depth(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).call(routine::frame_timer_remaining);
    const float t = runtime::fpr_float(*ctx, 0) - mem_f32(rdram, kCountdownTimeOffset);
    const float whole = static_cast<float>(runtime::guest_convert_to_s32(t, runtime::GuestRoundingMode::TowardZero));
    const float depth = kDepthPerSecond * (t - whole);
    return depth < kNearestDepth ? kNearestDepth : depth;
}

// The view's quad at `depth` into `quad`: the corners turned by the view's derived matrix and
// moved to its position.
void build_quad(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t view, float depth, std::uint32_t quad) {
    const std::uint32_t r = view_record(view);
    for (std::uint32_t k = 0; k < kCorners; ++k) {
        const std::uint32_t corner = g_countdown_corners.address + 12 * k;
        write_f32(rdram, corner + 8, depth);
        GuestCall(rdram, ctx)
            .u32(corner)
            .u32(quad + 12 * k)
            .u32(r + view_field::kDerived)
            .call(routine::vec3_mul_mat3_transposed_flip_x);
        for (std::uint32_t a = 0; a < 3; ++a) {
            const std::uint32_t at = quad + 12 * k + 4 * a;
            write_f32(rdram, at, mem_f32(rdram, at) + mem_f32(rdram, r + view_field::kPosition + 4 * a));
        }
    }
}

std::uint32_t last_slot(const std::uint8_t* rdram) {
    return runtime::mem_u8(rdram, g_resource_slot_count.address) - 1u;
}

void find_image(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t name) {
    GuestCall(rdram, ctx)
        .u32(name)
        .u32(g_countdown_image.address)
        .u32(0)
        .u32(last_slot(rdram))
        .u32(1)
        .call(routine::image_asset_find);
}

void point_at_quad(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t element, std::uint32_t quad) {
    GuestCall(rdram, ctx)
        .u32(element)
        .u32(kQuadKind)
        .u32(quad)
        .u32(runtime::mem_u16(rdram, g_countdown_image.address))
        .u32(kCountdownQuadColour)
        .u32(0)
        .u32(1)
        .call(routine::func_8008C074);
}

void show_new_number(std::uint8_t* rdram, GuestCpuContext* ctx, std::int16_t number, std::uint32_t name) {
    GuestCall(rdram, ctx).u32(name).u32(kCountdownImageFormat).s32(number).call(routine::sprintf);
    find_image(rdram, ctx, name);
    write_u16(rdram, g_countdown_shown.address, static_cast<std::uint16_t>(number));
    if (runtime::mem_u8(rdram, g_sound_effects_enabled.address) == 0) return;
    const std::int32_t sound = number == 3 ? kNumberSoundThree : number == 2 ? kNumberSoundTwo : kNumberSoundOther;
    GuestCall(rdram, ctx).s32(sound).u32(0).u32(1).u32(0).call(routine::sound_play);
}

void update_view(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t view, bool last_view, float depth,
                 std::uint32_t frame) {
    const std::uint32_t quad = frame + kQuadAt;
    build_quad(rdram, ctx, view, depth, quad);
    std::uint32_t element = mem_u32(rdram, element_word(view));
    if (element == 0) {
        find_image(rdram, ctx, kCountdownImageName);
        element = GuestCall(rdram, ctx)
                      .u32(kQuadKind)
                      .u32(quad)
                      .u32(runtime::mem_u16(rdram, g_countdown_image.address))
                      .u32(kCountdownQuadColour)
                      .u32(kCountdownFlags | 1u << view)
                      .u32(1)
                      .call(routine::ui_element_create);
        if (element == 0) return;
        write_u32(rdram, element_word(view), element);
        write_u16(rdram, g_countdown_shown.address, kStartShown);
        return;
    }
    const std::int16_t number = runtime::mem_s16(rdram, g_countdown_number.address);
    if (number < runtime::mem_u16(rdram, g_countdown_shown.address)) {
        if (last_view) show_new_number(rdram, ctx, number, frame + kNameAt);
        point_at_quad(rdram, ctx, element, quad);
        write_u16(rdram, element + ue::kFlags,
                  static_cast<std::uint16_t>(runtime::mem_u16(rdram, element + ue::kFlags) & ~ue::kHidden));
        return;
    }
    point_at_quad(rdram, ctx, element, quad);
}

void remove_view(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t view) {
    const std::uint32_t element = mem_u32(rdram, element_word(view));
    if (element == 0) return;
    GuestCall(rdram, ctx).u32(element).call(routine::ui_element_release);
    write_u32(rdram, element_word(view), 0);
    write_u16(rdram, g_countdown_number.address, 0xFFFF);
}

}  // namespace

void race_countdown_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool active = runtime::arg_u32(rdram, ctx, 0) != 0;
    const auto views = static_cast<std::uint32_t>(
        std::clamp<std::int32_t>(runtime::mem_s16(rdram, g_view_count.address), 0, kViewRecordCount));
    runtime::GuestStackFrame frame(ctx, kNameAt + kNameBytes);
    for (std::uint32_t view = 0; view < views; ++view) {
        if (!active) {
            remove_view(rdram, ctx, view);
            continue;
        }
        update_view(rdram, ctx, view, view + 1 == views, number_depth(rdram, ctx), frame.address());
    }
}

namespace {

// The size is 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kRaceCountdownRows[] = {
    {routine::race_countdown_update, race_countdown_update, 0},
};

}  // namespace

runtime::GuestFunctionRows race_countdown_rows() { return kRaceCountdownRows; }

}  // namespace game
