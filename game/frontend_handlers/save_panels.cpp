// Every frame the save selection's descriptor callback draws each player's panel by the
// player's state: the list, the chosen note, nothing (the box moved off screen), the name
// keyboard, the deletion page, or one of two short notices it draws itself. The panels take the
// player in the registers their callers load and may change the callee-saved registers, so the
// callback keeps the player in its own frame and gives its caller back what the panels changed.
#include "game/frontend_handlers/save_panels.h"

#include <array>

#include "game/frontend/save_select_tables.h"
#include "game/frontend_handlers/save_panel_text.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_routines.h"

namespace game {

namespace {

using namespace save_select;
using namespace save_panels;

constexpr std::uint32_t kPlayerTitleMessage = 29;

// The registers the callback gives back to its caller.
class KeptRegisters {
public:
    // Copies eight registers from s0 on, fp and f20 to f31 at their full 64 bits. Construct it
    // before the first panel runs, since whatever a panel has already changed would be saved as if
    // it were the caller's value.
    explicit KeptRegisters(GuestCpuContext* ctx) : ctx_(ctx) {
        for (int i = 0; i < 8; ++i) saved_r_[i] = ctx->r[runtime::kS0 + i];
        saved_fp_ = ctx->r[runtime::kFp];
        for (int i = 0; i < 12; ++i) saved_f_[i] = ctx->f[20 + i];
    }
    // Gives the registers back when the enclosing scope ends, so the panels in between can
    // overwrite them freely.
    ~KeptRegisters() {
        for (int i = 0; i < 8; ++i) ctx_->r[runtime::kS0 + i] = saved_r_[i];
        ctx_->r[runtime::kFp] = saved_fp_;
        for (int i = 0; i < 12; ++i) ctx_->f[20 + i] = saved_f_[i];
    }
    // A copy would write the same saved values back a second time, at the end of some other scope.
    KeptRegisters(const KeptRegisters&) = delete;
    KeptRegisters& operator=(const KeptRegisters&) = delete;

private:
    // Borrowed: the context has to outlive this object, whose destructor still writes through it.
    GuestCpuContext* ctx_;
    std::uint64_t saved_r_[8];
    std::uint64_t saved_fp_;
    std::uint64_t saved_f_[12];
};

// Leaves the player in `reg` afterwards; only the callback's KeptRegisters undoes that. The value
// is sign-extended because the register slot is 64 bits wide and holds a 32-bit guest word.
void call_in_register(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine, int reg, std::int32_t p) {
    ctx->r[reg] = runtime::sign_extend(static_cast<std::uint32_t>(p));
    runtime::get_function(routine)(rdram, ctx);
}

// The panel reads its player from its caller's sp+0, so the number goes into the lowest word of a
// fresh guest frame that has to stay alive until the panel returns.
void call_with_stack_player(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine, std::int32_t p) {
    runtime::GuestStackFrame area(ctx, 16);
    runtime::write_u32(rdram, area.address(0), static_cast<std::uint32_t>(p));
    runtime::get_function(routine)(rdram, ctx);
}

// Two guest string addresses: `format` goes through text_sprintf for the title line, `text` is
// drawn as it stands.
struct Notice {
    std::uint32_t format;
    std::uint32_t text;
};

// Draws a title made from the player's number in the player's colour, then the notice text below
// it in kNoticeColour, both centred on the panel's layout.
void draw_notice(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p, const Notice& notice) {
    const std::int32_t count = player_count(rdram);
    const std::uint32_t layout = panel_layout(rdram, p);
    const std::int32_t top = runtime::mem_s32(rdram, layout + kLayoutTop);
    const std::int32_t centre = runtime::mem_s32(rdram, layout + kLayoutCentre);
    PanelText text(rdram, ctx);
    text.font(count == 1 ? 13 : (count == 2 ? 10 : 11));
    // Players count from 0 inside the code and from 1 on screen, so player 0 is passed as 1.
    runtime::GuestCall(rdram, ctx)
        .u32(text.buffer())
        .u32(notice.format)
        .u32(message(rdram, kPlayerTitleMessage))
        .s32(p + 1)
        .call(routine::text_sprintf);
    text.colour(runtime::mem_s32(rdram, word_of(g_player_colour_index, p)));
    text.draw_centred(text.buffer(), centre, top);
    // Measured before the next font is selected, so the gap is two lines of the title. With top 40
    // and a line height of 12 the notice text stands at 64.
    const std::int32_t y = top + 2 * text.line_height();
    text.font(count == 1 ? 10 : (count == 2 ? 11 : 12));
    text.colour(kNoticeColour);
    text.draw_centred(notice.text, centre, y);
}

// Picks the panel by state and passes the player the way that panel expects it: s2, s3 or the
// stack. A state that matches no case draws nothing.
void draw_player(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    switch (static_cast<std::uint32_t>(state(rdram, p))) {
        case kChoosing:
            call_in_register(rdram, ctx, routine::overlay_a_func_803A7B58, runtime::kS2, p);
            break;
        case kConfirmed:
            call_in_register(rdram, ctx, routine::fe_profile_panel_draw_chosen, runtime::kS3, p);
            break;
        // The braces keep `text` local to this case; without them the later labels would jump over
        // its initialisation, which C++ forbids.
        case kSettingsPage: {
            PanelText text(rdram, ctx);
            text.box(runtime::mem_u32(rdram, word_of(g_save_select_boxes, p)), -20, 0, -10, 10);
            break;
        }
        case kNaming:
            call_with_stack_player(rdram, ctx, routine::fe_profile_panel_draw_name_entry, p);
            break;
        case kDeleting:
            call_in_register(rdram, ctx, routine::overlay_a_func_803A9088, runtime::kS2, p);
            break;
        case kMessageA:
            draw_notice(rdram, ctx, p, {kSaveNoticeAFormat, kSaveNoticeAText});
            break;
        case kMessageB:
            draw_notice(rdram, ctx, p, {kSaveNoticeBFormat, kSaveNoticeBText});
            break;
        default:
            break;
    }
}

}  // namespace

// The inner scope ends before the result is set, so the caller's registers are back in place by
// the time the callback returns 1.
void overlay_a_func_803A9EEC(std::uint8_t* rdram, GuestCpuContext* ctx) {
    {
        KeptRegisters kept(ctx);
        PanelText(rdram, ctx).depth(0.0f);
        // The count is read again on each pass, and kMaxPlayers bounds the per-player tables
        // whatever that count says.
        for (std::int32_t p = 0; p < player_count(rdram) && p < kMaxPlayers; ++p) draw_player(rdram, ctx, p);
        // Leaves depth -1 behind for text drawn after the panels, in place of the 0 they were
        // drawn with.
        PanelText(rdram, ctx).depth(-1.0f);
    }
    runtime::return_u32(ctx, 1);
}

namespace {

// Ties each routine address to its host function. draw_player reaches the panels through
// get_function on these addresses, not by direct call. Keep the array size equal to the number of
// rows: too many rows fail to compile, too few leave zeroed ones at the end.
constexpr std::array<runtime::GuestFunctionRow, 5> kRows{{
    {routine::overlay_a_func_803A7B58, overlay_a_func_803A7B58, 0},
    {routine::fe_profile_panel_draw_chosen, fe_profile_panel_draw_chosen, 0},
    {routine::fe_profile_panel_draw_name_entry, fe_profile_panel_draw_name_entry, 0},
    {routine::overlay_a_func_803A9088, overlay_a_func_803A9088, 0},
    {routine::overlay_a_func_803A9EEC, overlay_a_func_803A9EEC, 0},
}};

}  // namespace

runtime::GuestFunctionRows save_panel_rows() { return kRows; }

}  // namespace game
