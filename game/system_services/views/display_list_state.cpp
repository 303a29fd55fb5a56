// The library display list's frame: it is opened once a frame, in the other of its two
// buffers, with every render-state memory of the 2D library emptied (so the first draw of the
// frame sends its whole state) and four commands that set the blend colour, sync the pipe,
// switch off texture perspective and clear the geometry mode; then render mode 1, and on
// interlaced screens double height. An open list is left alone. Closing it appends its end
// and hands back its start for the frame list to call. Forgetting the cached colour source
// makes the next draw load it again.
#include "game/system_services/views/display_list_state.h"

#include "game/core_services/display_list_commands.h"
#include "game/render/display_list.h"
#include "game/render/render_state.h"
#include "game/render/texture_loading.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Double height from this many lines on.
constexpr std::int32_t kDoubleHeightLines = 221;

void reset_render_state(std::uint8_t* rdram) {
    write_u32(rdram, g_gfx_render_state.address, 0);
    guest_gfx_set_clip_rect(rdram, 0, 0, mem_s32(rdram, g_screen_width_word.address) - 1,
                            mem_s32(rdram, g_screen_height_word.address) - 1);
    write_u16(rdram, g_gfx_prim_depth.address, 0);
    write_u8(rdram, kGfxAlphaByte, 255);
    write_u32(rdram, g_gfx_tex_cache_image.address, 0);
    write_u64(rdram, g_gfx_tex_cache_key.address, 0);
}

}  // namespace

void gfx_state_init(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    if (mem_u32(rdram, g_gfx_dl_ptr.address) != 0) return;
    reset_render_state(rdram);
    std::uint32_t index = mem_u32(rdram, g_gfx_list_index.address) + 1;
    if (index >= 2) index = 0;
    write_u32(rdram, g_gfx_list_index.address, index);
    write_u32(rdram, g_gfx_dl_ptr.address, library_list_start(index));
    reset_bound_record(RenderBound::library_list);
    write_u32(rdram, g_gfx_render_mode.address, static_cast<std::uint32_t>(kNoRenderMode));
    write_u32(rdram, g_gfx_tlut_mode.address, static_cast<std::uint32_t>(-1));
    write_u32(rdram, g_gfx_color_source.address, 0);
    append_library(
        rdram,
        {gfx::blend_colour(0x00000010u), gfx::kPipeSync, {gfx::kPerspectiveWord, 0}, gfx::geometry_mode(0xFFFFFFu, 0)});
    guest_gfx_render_mode(rdram, 1);
    if (mem_s32(rdram, g_screen_height_word.address) >= kDoubleHeightLines) {
        guest_gfx_state_set(rdram, gfx_state::kDoubleHeight);
    }
}

void gfx_list_finish(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, close_library_list(rdram));
}

void gfx_color_source_reset(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    write_u32(rdram, g_gfx_color_source.address, 0);
}

namespace {

constexpr runtime::GuestFunctionRow kDisplayListStateRows[] = {
    {routine::gfx_color_source_reset, gfx_color_source_reset, 0},
    {routine::gfx_list_finish, gfx_list_finish, 0},
    {routine::gfx_state_init, gfx_state_init, 0},
};

}  // namespace

runtime::GuestFunctionRows display_list_state_rows() { return kDisplayListStateRows; }

}  // namespace game
