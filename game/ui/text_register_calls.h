#pragma once
// Calls of the text library's routines whose inputs travel in registers other than a0..a3:
// font_select (the font in s2), text_glyphs_draw (the string in s2, its size in s0) and
// text_style_reset (seven addresses in a0..a3 and t0..t2). Each call goes through the function
// table by address, and the caller's registers are given back afterwards, as a caller that
// keeps its own values there expects.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "game/symbols/main_section_routines.h"
#include "game/ui/text_queue.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

class SavedGuestRegisters {
public:
    SavedGuestRegisters(runtime::GuestCpuContext* ctx, std::initializer_list<int> registers) : ctx_(ctx) {
        for (int r : registers) saved_[count_++] = {r, ctx->r[r]};
    }
    ~SavedGuestRegisters() {
        for (int i = 0; i < count_; ++i) ctx_->r[saved_[i].first] = saved_[i].second;
    }
    SavedGuestRegisters(const SavedGuestRegisters&) = delete;
    SavedGuestRegisters& operator=(const SavedGuestRegisters&) = delete;

private:
    runtime::GuestCpuContext* ctx_;
    std::pair<int, std::uint64_t> saved_[4]{};
    int count_ = 0;
};

// font_select with the font in s2; the previous font number.
inline std::int32_t call_font_select(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t font) {
    SavedGuestRegisters saved(ctx, {runtime::kS2});
    ctx->r[runtime::kS2] = runtime::sign_extend(static_cast<std::uint32_t>(font));
    return static_cast<std::int32_t>(runtime::GuestCall(rdram, ctx).call(routine::font_select));
}

// text_glyphs_draw of `size` bytes of the string at `string`.
inline void call_text_glyphs_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t string,
                                  std::uint32_t size) {
    SavedGuestRegisters saved(ctx, {runtime::kS0, runtime::kS2});
    ctx->r[runtime::kS0] = size & 0xFFFFu;
    ctx->r[runtime::kS2] = runtime::sign_extend(string);
    runtime::GuestCall(rdram, ctx).call(routine::text_glyphs_draw);
}

// text_style_reset writing the reset style into `at`.
inline void call_text_style_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const TextStyle& at) {
    SavedGuestRegisters saved(ctx, {runtime::kT0, runtime::kT0 + 1, runtime::kT0 + 2});
    ctx->r[runtime::kT0] = runtime::sign_extend(at.font);
    ctx->r[runtime::kT0 + 1] = runtime::sign_extend(at.line_spacing);
    ctx->r[runtime::kT0 + 2] = runtime::sign_extend(at.char_spacing);
    runtime::GuestCall(rdram, ctx)
        .u32(at.colour)
        .u32(at.alpha)
        .u32(at.cursor_x)
        .u32(at.cursor_y)
        .call(routine::text_style_reset);
}

}  // namespace game
