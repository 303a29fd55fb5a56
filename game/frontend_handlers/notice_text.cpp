// The start-up notice is drawn every frame by its descriptor's call-back in font 0 with
// proportional spacing, centred on its anchor. Like every drawing call-back it hands the text
// state back as the next one expects it: top-left alignment of kind (0, 3), fixed width on, the
// font's own spacing, no depth. A message the loaded text bank lacks is left out, never read
// from address 0.
#include "game/frontend_handlers/notice_text.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kNoticeMessage = 234;
constexpr std::uint32_t kExpansionMessage = 230;
constexpr std::int32_t kNoticeFont = 0;
constexpr std::int32_t kNoticeColour = 1;
constexpr std::int32_t kLineColour = 14;
constexpr std::int32_t kNoticeSpacing = 2;
constexpr std::int32_t kFontSpacing = -1;

}  // namespace

void fe_notice_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).f32(0.0f).call(routine::text_set_depth);
    GuestCall(rdram, ctx).s32(kNoticeFont).call(routine::font_select_locked);
    GuestCall(rdram, ctx).u32(0).call(routine::text_set_fixed_width);
    GuestCall(rdram, ctx).s32(kNoticeSpacing).call(routine::text_set_char_spacing);
    GuestCall(rdram, ctx).s32(1).s32(1).call(routine::text_set_align);
    GuestCall(rdram, ctx).s32(kNoticeColour).call(routine::text_set_color_index);

    const std::uint32_t notice = text_bank_message(rdram, kNoticeMessage);
    if (notice != 0) {
        GuestCall(rdram, ctx)
            .s32(160)
            .s32(165)
            .s32(288)
            .s32(110)
            .s32(-1)
            .s32(0)
            .u32(notice)
            .call(routine::text_draw_block);
    }
    if (mem_u32(rdram, g_port_held.address) == kNoticeNumbersButtons) {
        GuestCall(rdram, ctx).s32(kLineColour).call(routine::text_set_color_index);
        GuestCall(rdram, ctx)
            .s32(210)
            .s32(30)
            .u32(kNoticeNumberFormat)
            .u32(mem_u32(rdram, g_notice_numbers.address))
            .u32(mem_u32(rdram, g_notice_numbers.address + 4))
            .call(routine::text_printf);
    }
    if (runtime::mem_u8(rdram, g_ram_expanded.address) != 0) {
        GuestCall(rdram, ctx).s32(kLineColour).call(routine::text_set_color_index);
        const std::uint32_t expansion = text_bank_message(rdram, kExpansionMessage);
        if (expansion != 0) GuestCall(rdram, ctx).s32(160).s32(10).u32(expansion).call(routine::text_draw);
    }

    GuestCall(rdram, ctx).s32(0).s32(3).call(routine::text_set_align);
    GuestCall(rdram, ctx).u32(1).call(routine::text_set_fixed_width);
    GuestCall(rdram, ctx).s32(kFontSpacing).call(routine::text_set_char_spacing);
    GuestCall(rdram, ctx).f32(-1.0f).call(routine::text_set_depth);
    runtime::return_u32(ctx, 1);
}

namespace {

constexpr runtime::GuestFunctionRow kNoticeTextRows[] = {
    {routine::fe_notice_draw, fe_notice_draw, 0},
};

}  // namespace

runtime::GuestFunctionRows notice_text_rows() { return kNoticeTextRows; }

}  // namespace game
