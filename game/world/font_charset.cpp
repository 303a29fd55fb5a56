// The font slot's font is made current first (without forcing a reload), so the list always
// describes the font the screen will draw with; the list ends with a 0 byte.
#include "game/world/font_charset.h"

#include <array>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/fonts.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

void font_charset_list(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t destination = runtime::arg_u32(rdram, ctx, 0);
    {
        const std::uint64_t saved_t0 = ctx->r[runtime::kT0];
        ctx->r[runtime::kT0] = 0;
        runtime::GuestCall(rdram, ctx).call(routine::font_activate);
        ctx->r[runtime::kT0] = saved_t0;
    }
    const std::uint32_t font = runtime::mem_u32(rdram, g_text_font_ptr.address);
    const std::uint32_t count = runtime::guest_ram_bytes_from(font) > font_header::kGlyphCount
                                    ? runtime::mem_u8(rdram, font + font_header::kGlyphCount)
                                    : 0;
    const std::uint32_t glyphs = runtime::mem_u32(rdram, g_text_glyph_table.address);
    for (std::uint32_t k = 0; k < count; ++k)
        runtime::write_u8(rdram, destination + k,
                          runtime::mem_u8(rdram, glyphs + glyph_record::kSize * k + glyph_record::kCode));
    runtime::write_u8(rdram, destination + count, 0);
    runtime::return_u32(ctx, count);
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 1> kRows{{
    {routine::font_charset_list, font_charset_list, 0},
}};
}  // namespace

runtime::GuestFunctionRows font_charset_rows() { return kRows; }

}  // namespace game
