// Coordinates are in 1/32 texel. A quad wraps by one image size only once all four corners have
// crossed the same edge, so the image never jumps under a corner that is still inside. The
// layout's records exist for the view counts 1 to 4; with any other count there is no record to
// read or write, and nothing moves. An image entry outside guest RAM counts as an image of no
// size, which keeps the quads still.
#include "game/world/scroll_quads.h"

#include <algorithm>

#include "game/core_services/asset_instances.h"
#include "game/render/texture_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/screen_decorations.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ue = ui_element;

std::int16_t truncated(float value) {
    return static_cast<std::int16_t>(runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero));
}

struct ImageSize {
    std::int32_t wrap_s = 0;  // the image's width and height in 1/32 texel
    std::int32_t wrap_t = 0;
};

ImageSize image_size(const std::uint8_t* rdram) {
    const std::uint32_t entry = runtime::mem_u32(rdram, g_screen_helper_image.address);
    if (runtime::guest_ram_bytes_from(entry) < image_entry::kHeight + 2) return {};
    return {runtime::mem_u16(rdram, entry + image_entry::kWidth) * 32,
            runtime::mem_u16(rdram, entry + image_entry::kHeight) * 32};
}

// The shift that wraps the corners when all four crossed the same edge of [-size, size).
std::int32_t wrap_shift(const std::int32_t* values, std::int32_t count, std::int32_t size) {
    float crossings = 0.0f;
    for (std::int32_t j = 0; j < count; ++j) {
        if (values[j] >= size) crossings -= 1.0f;
        if (values[j] <= -size) crossings += 1.0f;
    }
    if (crossings == -4.0f) return -size;
    if (crossings == 4.0f) return size;
    return 0;
}

void animate(std::uint8_t* rdram, std::uint32_t quad, std::uint32_t record, float seconds) {
    const ImageSize size = image_size(rdram);
    const std::int32_t corners = std::clamp<std::int32_t>(mem_s16(rdram, quad + ue::kPartCount), 0, ue::kMaxParts);
    const float step_s = static_cast<float>(size.wrap_s) * (seconds * mem_f32(rdram, record + scroll_quad::kSpeedS));
    const float step_t = static_cast<float>(size.wrap_t) * (seconds * mem_f32(rdram, record + scroll_quad::kSpeedT));
    std::int32_t s[ue::kMaxParts];
    std::int32_t t[ue::kMaxParts];
    for (std::int32_t j = 0; j < corners; ++j) {
        const std::uint32_t part = quad + ue::kParts + ue::kPartSize * static_cast<std::uint32_t>(j);
        s[j] = truncated(static_cast<float>(mem_s16(rdram, part + ue::kPartS)) + step_s);
        t[j] = truncated(static_cast<float>(mem_s16(rdram, part + ue::kPartT)) + step_t);
    }
    const std::int32_t shift_s = wrap_shift(s, corners, size.wrap_s);
    const std::int32_t shift_t = wrap_shift(t, corners, size.wrap_t);
    for (std::int32_t j = 0; j < corners; ++j) {
        const std::uint32_t part = quad + ue::kParts + ue::kPartSize * static_cast<std::uint32_t>(j);
        const std::int16_t new_s = truncated(static_cast<float>(s[j] + shift_s));
        const std::int16_t new_t = truncated(static_cast<float>(t[j] + shift_t));
        write_u16(rdram, part + ue::kPartS, static_cast<std::uint16_t>(new_s));
        write_u16(rdram, part + ue::kPartT, static_cast<std::uint16_t>(new_t));
        write_f32(rdram, record + scroll_quad::kStoredS + 4 * static_cast<std::uint32_t>(j), new_s);
        write_f32(rdram, record + scroll_quad::kStoredT + 4 * static_cast<std::uint32_t>(j), new_t);
    }
}

}  // namespace

void screen_helpers_animate(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    const std::int32_t views = mem_s16(rdram, g_view_count.address);
    if (views < 1 || views > static_cast<std::int32_t>(kScreenHelperViewCounts)) return;
    const float seconds = mem_f32(rdram, g_frame_seconds.address);
    for (std::uint32_t k = 0; k < kScreenHelperCount; ++k) {
        const std::uint32_t quad = runtime::mem_u32(rdram, g_screen_helpers.address + 4 * k);
        if (quad == 0) continue;
        animate(rdram, quad, scroll_quad_record(static_cast<std::uint32_t>(views), k), seconds);
        runtime::write_u32(rdram, g_screen_helper_points_valid.address + 4 * static_cast<std::uint32_t>(views - 1), 1);
    }
}

namespace {

// The size is 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kScrollQuadRows[] = {
    {routine::screen_helpers_animate, screen_helpers_animate, 0},
};

}  // namespace

runtime::GuestFunctionRows scroll_quad_rows() { return kScrollQuadRows; }

}  // namespace game
