// Every frame's display list begins the same way, whichever thread starts it: the game-init
// thread at a retrace, or the main thread at a mode change. The list lives in the work area of
// the frame task being built; the depth buffer is cleared by drawing into it as a colour image,
// and the split-screen layouts paint the gaps between their views black.
#include "game/world/frame_start.h"

#include "game/core_services/queue_lock.h"
#include "game/flow/mode_switching.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/world/frame_pacing.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// The fill cycle writes a 32-bit word over two neighbouring 16-bit pixels, so the RGBA5551 value
// 0x0001 (black with the alpha bit set) appears twice.
constexpr std::uint32_t kBlackFill = 0x00010001u;
// Two 16-bit depth pixels of 0xFFFC, the farthest depth with the low two delta bits clear, so
// whatever is drawn first passes the depth test.
constexpr std::uint32_t kDepthClearValue = 0xFFFCFFFCu;
constexpr std::int32_t kTallScreen = 221;
// The same bit as kKeptTextFlags in the deferred text replay, whose mask clears the other text
// flags and leaves this one standing for the whole frame.
constexpr std::uint32_t kTallScreenTextFlag = 0x8000;

// Per option value, the other-mode word to append; none for values out of range.
constexpr std::uint32_t kTextureFilterModes[] = {0x2000, 0x3000, 0};
constexpr std::uint32_t kColorDitherModes[] = {0xC0, 0x40, 0, 0x80};

// Appends to the display list through the pointer in game memory and keeps no copy of it, so
// commands written by routines called in between stay in order with these.
class ListWriter {
public:
    explicit ListWriter(std::uint8_t* rdram) : rdram_(rdram) {}
    // A command is two 32-bit words, so the pointer moves on by 8.
    void append(std::uint32_t w0, std::uint32_t w1) {
        const std::uint32_t at = mem_u32(rdram_, g_frame_dl_ptr.address);
        write_u32(rdram_, at, w0);
        write_u32(rdram_, at + 4, w1);
        write_u32(rdram_, g_frame_dl_ptr.address, at + 8);
    }
    void append(const DlCommand& command) { append(command.w0, command.w1); }
    // Both corners are inclusive in the fill cycle, which is why callers pass w - 1 and h - 1: a
    // width of 320 fills columns 0 to 319. The command holds the lower right corner in its first
    // word and the upper left in its second.
    void fill_rect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        append(fill_rect_w0(x1, y1), fill_rect_w1(x0, y0));
    }
    void masked_rect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        append(gfx::kPipeSync);
        fill_rect(x0, y0, x1, y1);
    }

private:
    std::uint8_t* rdram_;
};

// Image commands take physical addresses, while the buffer pointers in game memory are virtual
// ones.
std::uint32_t physical(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t address) {
    return GuestCall(rdram, ctx).u32(address).call(os::kVirtualToPhysical);
}

DlCommand color_image(std::int32_t width, std::uint32_t address) {
    return gfx::colour_image(gfx::kImageRgba16, static_cast<std::uint32_t>(width), address);
}

// Fills the depth buffer and then the frame buffer of the given task. The order matters: the
// colour image must end on the frame buffer, because later drawing goes to whichever image was set
// last.
void clear_buffers(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, ListWriter& list, std::uint32_t task,
                   std::int32_t w, std::int32_t h) {
    list.append(gfx::move_word(gfx::kMoveWordSegment, 0, 0));
    for (std::uint32_t static_list : kFrameStaticLists) list.append(gfx::list_call(static_list));
    const std::uint32_t depth = physical(rdram, ctx, mem_u32(rdram, g_zbuffer.address));
    list.append(gfx::depth_image(depth));
    list.append(gfx::kPipeSync);
    // Stays in force for both fills below, and mask_uncovered_screen sets no cycle type of its
    // own.
    list.append({gfx::kCycleTypeWord, gfx::kCycleFill});
    list.append(color_image(w, depth));
    list.append(gfx::fill_colour(kDepthClearValue));
    list.fill_rect(0, 0, w - 1, h - 1);
    list.append(gfx::geometry_mode(0, gfx::kGeometryDepth));
    const std::uint32_t fill = mem_u32(rdram, g_fill_color.address);
    // The depth fill has to finish before the colour image and fill colour change under it.
    list.append(gfx::kPipeSync);
    list.append(color_image(w, physical(rdram, ctx, mem_u32(rdram, task + frame_task::kFrameBufferBlock))));
    list.append(gfx::fill_colour(fill));
    list.fill_rect(0, 0, w - 1, h - 1);
}

// For a 320 by 240 screen, layout 1 blackens columns 240 to 319, rows 119 to 120 and columns 0 to
// 1. Layout 2 blackens the cross at columns 159 to 160 and rows 119 to 120, and with three views
// also the empty quarter from (160, 120) to (319, 239). Other layouts paint nothing.
void mask_uncovered_screen(std::uint8_t* rdram, ListWriter& list, std::uint32_t layout, std::int32_t w,
                           std::int32_t h) {
    if (layout == 1) {
        list.append(gfx::fill_colour(kBlackFill));
        list.masked_rect(3 * w / 4, 0, w - 1, h - 1);
        list.masked_rect(0, h / 2 - 1, w - 1, h / 2);
        list.masked_rect(0, 0, 1, h - 1);
    } else if (layout == 2) {
        if (runtime::mem_s16(rdram, g_view_count.address) == 3) {
            list.append(gfx::fill_colour(kBlackFill));
            list.masked_rect(w / 2, h / 2, w - 1, h - 1);
        }
        list.append(gfx::fill_colour(kBlackFill));
        list.masked_rect(w / 2 - 1, 0, w / 2, h - 1);
        list.masked_rect(0, h / 2 - 1, w - 1, h / 2);
    }
}

// An out-of-range filter or dither value appends nothing, so the mode already in force stays. The
// two video interface options go through an OS call instead of the list.
void apply_options(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, ListWriter& list) {
    const std::uint32_t filter = mem_u32(rdram, g_option_texture_filter.address);
    if (filter < std::size(kTextureFilterModes)) list.append({gfx::kTextureFilterWord, kTextureFilterModes[filter]});
    const std::uint32_t dither = mem_u32(rdram, g_option_color_dither.address);
    if (dither < std::size(kColorDitherModes)) list.append({gfx::kColourDitherWord, kColorDitherModes[dither]});
    const std::uint32_t vi_dither = mem_u32(rdram, g_option_vi_dither_filter.address);
    // The call has separate bits for on and off, so turning a feature off needs its own request;
    // leaving out the on bit would change nothing.
    if (vi_dither <= 1) GuestCall(rdram, ctx).u32(vi_dither == 0 ? 0x80 : 0x40).call(os::kViSetSpecialFeatures);
    const bool divot = mem_u32(rdram, g_option_divot.address) != 0;
    GuestCall(rdram, ctx).u32(divot ? 0x10 : 0x20).call(os::kViSetSpecialFeatures);
}

}  // namespace

// Builds the opening of the frame in the task record picked by the index, which
// init_thread_handle_message flips after each submit, so successive frames alternate between two
// work areas.
void func_800EDDC0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t task = frame_gfx_task(runtime::mem_u8(rdram, frame_gfx_task_index.address) & 1u);
    const std::uint32_t area = mem_u32(rdram, task + frame_task::kFrameMemory);
    write_u32(rdram, g_frame_mem_base.address, area);
    write_u32(rdram, g_mtx_pool_ptr.address, area + frame_memory::kMatrixPool);
    // Must be set before the first append, since ListWriter takes its position from this word.
    write_u32(rdram, g_frame_dl_ptr.address, area + frame_memory::kDisplayList);

    const auto w = runtime::mem_s32(rdram, g_screen_width_word.address);
    const auto h = runtime::mem_s32(rdram, g_screen_height_word.address);
    ListWriter list(rdram);
    clear_buffers(rdram, ctx, list, task, w, h);
    // Only the low byte of the result is the layout number.
    const std::uint32_t layout = GuestCall(rdram, ctx).u32(0).call(routine::view_layout_setup) & 0xFFu;
    mask_uncovered_screen(rdram, list, layout, w, h);
    // Ends the fills before the option words change the drawing modes.
    list.append(gfx::kPipeSync);
    apply_options(rdram, ctx, list);
    GuestCall(rdram, ctx).call(routine::gfx_state_init);
    GuestCall(rdram, ctx).call(routine::text_state_reset);
}

// Puts text back to its starting state under the text lock, so no other holder of the lock sees a
// half-reset style.
void text_state_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    // The style reset takes its fifth to seventh arguments in t0 to t2, outside the usual argument
    // registers, so the caller's values are put back afterwards.
    const std::uint64_t saved[3] = {ctx->r[runtime::kT0], ctx->r[runtime::kT0 + 1], ctx->r[runtime::kT0 + 2]};
    // Registers are 64 bits wide and hold 32-bit addresses sign-extended: 0x80000000 becomes
    // 0xFFFFFFFF80000000.
    ctx->r[runtime::kT0] = runtime::sign_extend(g_text_font_number.address);
    ctx->r[runtime::kT0 + 1] = runtime::sign_extend(g_text_line_spacing.address);
    ctx->r[runtime::kT0 + 2] = runtime::sign_extend(g_text_char_spacing.address);
    GuestCall(rdram, ctx)
        .u32(g_text_color.address)
        .u32(g_text_alpha.address)
        .u32(g_text_cursor_x.address)
        .u32(g_text_cursor_y.address)
        .call(routine::text_style_reset);
    ctx->r[runtime::kT0] = saved[0];
    ctx->r[runtime::kT0 + 1] = saved[1];
    ctx->r[runtime::kT0 + 2] = saved[2];

    // font_select takes the font number in s2, a register that callers expect to be preserved. The
    // number is read only now because the style reset was handed its address, and it is signed: a
    // byte of 0xFF arrives as -1.
    const std::uint64_t saved_s2 = ctx->r[runtime::kS2];
    ctx->r[runtime::kS2] = runtime::sign_extend(
        static_cast<std::uint32_t>(static_cast<std::int32_t>(runtime::mem_s8(rdram, g_text_font_number.address))));
    GuestCall(rdram, ctx).call(routine::font_select);
    ctx->r[runtime::kS2] = saved_s2;

    write_u32(rdram, g_text_flags.address, 0);
    // A height of 240 sets the flag, while 220 leaves the flags at 0.
    if (runtime::mem_s32(rdram, g_screen_height_word.address) >= kTallScreen)
        write_u32(rdram, g_text_flags.address, kTallScreenTextFlag);
    // With this at 0 the deferred replay returns at once, so text queued in an earlier frame is
    // not drawn again.
    runtime::write_u8(rdram, g_text_queue_started.address, 0);
    runtime::write_u8(rdram, g_text_byte_8011473C.address, 0);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
}

namespace {

// Each row pairs a routine constant with the function that carries it out; callers such as
// handle_retrace use the constant, not the C++ function.
constexpr runtime::GuestFunctionRow kFrameStartRows[] = {
    {routine::func_800EDDC0, func_800EDDC0, 0},
    {routine::text_state_reset, text_state_reset, 0},
};

}  // namespace

runtime::GuestFunctionRows frame_start_rows() { return kFrameStartRows; }

}  // namespace game
