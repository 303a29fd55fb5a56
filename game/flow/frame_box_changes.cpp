// A box's descriptors draw through a colour pointer into the box's own colour bytes, so a new
// colour is four bytes written there and each descriptor republished with its alpha. Freeing
// takes only the descriptors the box still has and leaves its keep byte and colours, so freeing
// twice or freeing a box a release already took is harmless. Box 0 (no box) is ignored by both.
#include "game/flow/frame_box_changes.h"

#include <array>

#include "game/core_services/sprite_desc_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/frame_boxes.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::array<std::uint32_t, kUiBoxParts> kParts{ui_box::kTop, ui_box::kLeft, ui_box::kInterior, ui_box::kRight,
                                                        ui_box::kBottom};
constexpr std::uint32_t kColourBytes = 4;
constexpr std::uint32_t kAlphaByte = 3;

}  // namespace

void ui_box_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t box = arg_u32(rdram, ctx, 0);
    if (box == 0 || mem_u8(rdram, box + ui_box::kInUse) == 0) return;
    for (std::uint32_t part : kParts) {
        const std::uint32_t descriptor = mem_u32(rdram, box + part);
        if (descriptor == 0) continue;
        GuestCall(rdram, ctx).u32(descriptor).call(routine::sprite_desc_group_free);
        write_u32(rdram, box + part, 0);
    }
    write_u8(rdram, box + ui_box::kInUse, 0);
}

void ui_box_set_colors(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t box = arg_u32(rdram, ctx, 0);
    const std::uint32_t interior = arg_u32(rdram, ctx, 1);
    const std::uint32_t frame = arg_u32(rdram, ctx, 2);
    if (box == 0) return;
    for (std::uint32_t i = 0; i < kColourBytes; ++i) {
        write_u8(rdram, box + ui_box::kInteriorColour + i, mem_u8(rdram, interior + i));
        write_u8(rdram, box + ui_box::kFrameColour + i, mem_u8(rdram, frame + i));
    }
    for (std::uint32_t part : kParts) {
        const std::uint32_t descriptor = mem_u32(rdram, box + part);
        if (descriptor == 0) continue;
        const std::uint32_t colour = box + (part == ui_box::kInterior ? ui_box::kInteriorColour : ui_box::kFrameColour);
        write_u32(rdram, descriptor + sprite_desc::kWord04, colour);
        write_u8(rdram, descriptor + sprite_desc::kAlpha, mem_u8(rdram, colour + kAlphaByte));
        GuestCall(rdram, ctx).u32(descriptor).call(routine::sprite_set);
    }
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 2> kFrameBoxChangeRows{{
    {routine::ui_box_free, ui_box_free, 0x74},
    {routine::ui_box_set_colors, ui_box_set_colors, 0xF8},
}};

}  // namespace

runtime::GuestFunctionRows frame_box_change_rows() { return kFrameBoxChangeRows; }

}  // namespace game
