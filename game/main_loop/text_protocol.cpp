// Every screen of this area draws its text the same way: it takes the text lock only around the
// font choice, sets the alignment words, draws, and leaves the alignment, depth and alpha as the
// next screen expects them. The bank's texts are looked up with their tables checked against
// guest RAM, so a screen with no bank bound draws nothing rather than reading address 0.
#include "game/main_loop/text_protocol.h"

#include "game/core_services/queue_lock.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_register_calls.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kGroupFirsts = 0x0C;    // address of the u16 first string of each group
constexpr std::uint32_t kChoiceStrings = 0x10;  // address of the string table
constexpr std::uint32_t kViewRecordBytes = 152;

}  // namespace

void font_under_text_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t font) {
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, font);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
}

void set_text_alignment(std::uint8_t* rdram, std::int32_t horizontal, std::int32_t vertical) {
    runtime::write_u32(rdram, g_text_align_h.address, static_cast<std::uint32_t>(horizontal));
    runtime::write_u32(rdram, g_text_align_v.address, static_cast<std::uint32_t>(vertical));
}

void set_text_depth(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float depth) {
    runtime::GuestCall(rdram, ctx).f32(depth).call(routine::text_set_depth);
}

void set_text_alpha(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float alpha) {
    runtime::GuestCall(rdram, ctx).f32(alpha).call(routine::text_set_alpha);
}

void use_text_colour(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t index) {
    runtime::GuestCall(rdram, ctx).u32(index).call(routine::text_set_color_index);
}

void draw_string_at(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t x, std::int32_t y,
                    std::uint32_t string) {
    runtime::GuestCall(rdram, ctx)
        .s32(static_cast<std::int16_t>(x))
        .s32(static_cast<std::int16_t>(y))
        .u32(string)
        .call(routine::text_draw);
}

std::int32_t measure_string(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t string) {
    return static_cast<std::int32_t>(runtime::GuestCall(rdram, ctx).u32(string).s32(-1).call(routine::text_width));
}

std::int32_t line_height(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    return static_cast<std::int16_t>(runtime::GuestCall(rdram, ctx).call(routine::text_line_height));
}

void draw_string_if_any(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t x, std::int32_t y,
                        std::uint32_t string) {
    if (string != 0) draw_string_at(rdram, ctx, x, y, string);
}

void restore_option_pulse(std::uint8_t* rdram) {
    runtime::write_u32(rdram, g_text_pulse_color_hi.address, runtime::mem_u32(rdram, g_pulse_colors_default.address));
    runtime::write_u32(rdram, g_text_pulse_color_lo.address,
                       runtime::mem_u32(rdram, g_pulse_colors_default.address + 4));
}

ScreenPoint project_to_screen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t view,
                              std::uint32_t point) {
    runtime::GuestStackFrame out(ctx, 8);
    runtime::GuestCall(rdram, ctx)
        .u32(view)
        .u32(point)
        .u32(g_view_records.address + kViewRecordBytes * view)
        .u32(0)
        .u32(out.address())
        .call(routine::project_point_to_screen);
    return {runtime::mem_s16(rdram, out.address()), runtime::mem_s16(rdram, out.address(2))};
}

std::uint32_t bank_message(const std::uint8_t* rdram, std::uint32_t number) { return text_bank_message(rdram, number); }

std::uint32_t choice_string(const std::uint8_t* rdram, std::uint32_t group, std::int32_t k) {
    const std::uint32_t firsts = runtime::mem_u32(rdram, g_text_bank.address + kGroupFirsts);
    if (runtime::guest_ram_bytes_from(firsts) / 2 <= group) return 0;
    const std::int32_t index = runtime::mem_u16(rdram, firsts + 2 * group) + k;
    const std::uint32_t strings = runtime::mem_u32(rdram, g_text_bank.address + kChoiceStrings);
    if (index < 0 || runtime::guest_ram_bytes_from(strings) / 4 <= static_cast<std::uint32_t>(index)) return 0;
    return runtime::mem_u32(rdram, strings + 4 * static_cast<std::uint32_t>(index));
}

}  // namespace game
