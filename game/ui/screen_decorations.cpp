// The quads are asset instances placed in view space at a fixed depth (the layout's corners are
// given per unit of depth); their colours and flags come from the game's data per decoration
// and view count. When the layout of the view count has stored scroll positions, the quads
// take them over. A full instance table leaves that decoration out (its word stays 0) rather
// than writing through a missing instance. The layouts exist for one to four views; with any
// other view count no quad is made. Release frees what exists and clears every word, so it
// can run when nothing was made and twice in a row.
#include "game/ui/screen_decorations.h"

#include <algorithm>

#include "game/core_services/asset_instances.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/sprite_descriptors.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ue = ui_element;
namespace sq = scroll_quad;

constexpr std::int32_t kDecorationDepth = 1025;
constexpr std::uint32_t kQuadKind = 4;
constexpr std::uint32_t kDecorationFlags = 0x1210;
constexpr std::uint32_t kSettingsScreenMode = 0x80;
constexpr std::uint32_t kGroupTemplates = 2;

// The guest stack frame of one decoration: its image handle, its colour and its four corners.
constexpr std::uint32_t kHandleAt = 0;
constexpr std::uint32_t kColourAt = 4;
constexpr std::uint32_t kCornersAt = 8;
constexpr std::uint32_t kFrameBytes = kCornersAt + 4 * 12;

std::int16_t truncated(float value) {
    return static_cast<std::int16_t>(runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero));
}

void write_corners(std::uint8_t* rdram, std::uint32_t at, std::uint32_t record, float depth) {
    const float x0 = mem_f32(rdram, record + sq::kLeft) * depth;
    const float x1 = mem_f32(rdram, record + sq::kRight) * depth;
    const float y0 = mem_f32(rdram, record + sq::kTop) * depth;
    const float y1 = mem_f32(rdram, record + sq::kBottom) * depth;
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (std::uint32_t k = 0; k < 4; ++k) {
        write_f32(rdram, at + 12 * k, corners[k][0]);
        write_f32(rdram, at + 12 * k + 4, corners[k][1]);
        write_f32(rdram, at + 12 * k + 8, depth);
    }
}

// The stored scroll position of a layout record, corner by corner.
void take_stored_points(std::uint8_t* rdram, std::uint32_t element, std::uint32_t record) {
    const std::int32_t points =
        std::clamp<std::int32_t>(runtime::mem_s16(rdram, element + ue::kPartCount), 0, ue::kMaxParts);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(points); ++j) {
        const std::uint32_t part = element + ue::kParts + ue::kPartSize * j;
        write_u16(rdram, part + ue::kPartS,
                  static_cast<std::uint16_t>(truncated(mem_f32(rdram, record + sq::kStoredS + 4 * j))));
        write_u16(rdram, part + ue::kPartT,
                  static_cast<std::uint16_t>(truncated(mem_f32(rdram, record + sq::kStoredT + 4 * j))));
    }
}

std::uint32_t create_decoration(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t views, std::uint32_t i,
                                float depth) {
    runtime::GuestStackFrame frame(ctx, kFrameBytes);
    const std::uint32_t last = runtime::mem_u8(rdram, g_resource_slot_count.address) - 1u;
    const std::uint32_t image = GuestCall(rdram, ctx)
                                    .u32(kScreenHelperImageName)
                                    .u32(frame.address(kHandleAt))
                                    .u32(0)
                                    .u32(last)
                                    .u32(1)
                                    .call(routine::image_asset_find);
    write_u32(rdram, g_screen_helper_image.address, image);
    const std::uint32_t record = scroll_quad_record(views, i);
    write_corners(rdram, frame.address(kCornersAt), record, depth);
    write_u32(rdram, frame.address(kColourAt), mem_u32(rdram, kScreenHelperColours + 4 * i));
    const std::uint32_t flags = mem_u32(rdram, kScreenHelperFlags + 16 * (views - 1) + 4 * i) | kDecorationFlags;
    const std::uint32_t element = GuestCall(rdram, ctx)
                                      .u32(kQuadKind)
                                      .u32(frame.address(kCornersAt))
                                      .u32(runtime::mem_u16(rdram, frame.address(kHandleAt)))
                                      .u32(frame.address(kColourAt))
                                      .u32(flags)
                                      .u32(1)
                                      .call(routine::ui_element_create);
    if (element == 0) return 0;
    write_u16(rdram, element + ue::kFlags,
              static_cast<std::uint16_t>(runtime::mem_u16(rdram, element + ue::kFlags) & ~ue::kHidden));
    if (mem_u32(rdram, g_screen_helper_points_valid.address + 4 * (views - 1)) == 1)
        take_stored_points(rdram, element, record);
    return element;
}

}  // namespace

void screen_helpers_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u32(rdram, g_screen_helper_depth.address, static_cast<std::uint32_t>(kDecorationDepth));
    const float depth = static_cast<float>(runtime::mem_s32(rdram, g_screen_helper_depth.address));
    const std::int32_t views = runtime::mem_s16(rdram, g_view_count.address);
    if (views >= 1 && views <= static_cast<std::int32_t>(kScreenHelperViewCounts)) {
        for (std::uint32_t i = 0; i < kScreenHelperCount; ++i) {
            const std::uint32_t element = create_decoration(rdram, ctx, static_cast<std::uint32_t>(views), i, depth);
            write_u32(rdram, g_screen_helpers.address + 4 * i, element);
        }
    }
    const bool settings = (mem_u32(rdram, g_game_mode.address) & kSettingsScreenMode) != 0;
    const std::uint32_t group = GuestCall(rdram, ctx)
                                    .u32(0)
                                    .u32(0)
                                    .u32(settings ? kScreenHelperTemplatesSettings : kScreenHelperTemplatesPlain)
                                    .u32(kGroupTemplates)
                                    .call(routine::sprite_desc_group_create);
    write_u32(rdram, g_screen_helper_group.address, group);
}

void screen_helpers_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_sprite_desc_group_free(rdram, mem_u32(rdram, g_screen_helper_group.address));
    write_u32(rdram, g_screen_helper_group.address, 0);
    for (std::uint32_t i = 0; i < kScreenHelperCount; ++i) {
        const std::uint32_t element = mem_u32(rdram, g_screen_helpers.address + 4 * i);
        if (element != 0) GuestCall(rdram, ctx).u32(element).call(routine::ui_element_release);
        write_u32(rdram, g_screen_helpers.address + 4 * i, 0);
    }
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kScreenDecorationRows[] = {
    {routine::screen_helpers_release, screen_helpers_release, 0},
    {routine::screen_helpers_create, screen_helpers_create, 0},
};

}  // namespace

runtime::GuestFunctionRows screen_decoration_rows() { return kScreenDecorationRows; }

}  // namespace game
