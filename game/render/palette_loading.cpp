// Palette loads of the scene drawing. Palette entry n lives at texture-memory word 256 + n,
// so a run of entries is one load of `last - first + 1` words through the load tile. The
// palette last loaded is remembered for the frame list; inside an inline sub-list (a culling
// block) the load is always appended, because the block may be left out when the scene is
// drawn.
#include "game/render/palette_loading.h"

#include "game/core_services/display_list_commands.h"
#include "game/render/scene_tree.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

// The texture-memory word of palette entry 0.
constexpr std::uint32_t kUpperTextureMemory = 256;

void load_palette(DisplayListCursor& list, std::uint32_t entry) {
    std::uint8_t* rdram = list.rdram();
    const std::uint32_t palette = mem_u32(rdram, entry + palette_entry::kData);
    if (palette == mem_u32(rdram, g_loaded_palette.address) && mem_u32(rdram, g_inline_list.address) == 0) return;
    const std::uint32_t first = mem_u8(rdram, entry + palette_entry::kFirst);
    const std::uint32_t last = mem_u8(rdram, entry + palette_entry::kLast);
    if (list.append({gfx::texture_image(gfx::kImageRgba16, 1, palette), gfx::kTileSync,
                     gfx::command(gfx::kOpSetTile, kUpperTextureMemory | first, 0x07000000u), gfx::kLoadSync,
                     gfx::load_palette(7, last - first), gfx::kPipeSync})) {
        runtime::write_u32(rdram, g_loaded_palette.address, palette);
    }
}

void gfx_load_palette(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    DisplayListCursor list(rdram, runtime::arg_u32(rdram, ctx, 0));
    load_palette(list, runtime::arg_u32(rdram, ctx, 1));
    list.store();
    runtime::return_u32(ctx, list.position());
}

namespace {

constexpr runtime::GuestFunctionRow kPaletteLoadingRows[] = {
    {routine::gfx_load_palette, gfx_load_palette, 0},
};

}  // namespace

runtime::GuestFunctionRows palette_loading_rows() { return kPaletteLoadingRows; }

}  // namespace game
