// Materials of the scene. A material is a texture entry of a loaded resource: either a display
// list that sets the material up, or an image. An image is loaded into texture memory as
// tile 0 in one of nine variants by format and texel size: whole (one block load, 8- and
// 4-bit images moved as 16-bit texels) or a window of it (one tile load, 4-bit images moved
// as 8-bit texels of half the width). Clamp and mirror bits come from the entry; the window's
// tile size can be overridden afterwards at 1/8-texel precision.
#include "game/render/material_load.h"

#include <algorithm>

#include "game/core_services/display_list_commands.h"
#include "game/render/frame_memory.h"
#include "game/render/palette_loading.h"
#include "game/render/render_state.h"
#include "game/render/texture_loading.h"
#include "game/render/texture_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// One way of moving texels from RAM and then reading them from texture memory. The load and render
// sizes may differ because a block load counts texels, not bytes: moved as 16-bit texels, the 2048
// that one load can take fill all 4096 bytes of texture memory.
struct MaterialVariant {
    std::uint32_t load_size;    // block load's texel size
    std::uint32_t render_size;  // render tile's texel size
    std::uint32_t increment;    // texels = (width * height + increment) >> shift
    std::uint32_t shift;
    std::uint32_t bytes;       // per texel for the block step; 0: 4-bit
    std::uint32_t line_bytes;  // per texel for the render tile's line; 0: 4-bit
    std::uint32_t image_size;  // the tile load's texel size
};

constexpr MaterialVariant kRgba16{2, 2, 0, 0, 2, 2, 2};
// Texture memory keeps a 32-bit texel as two 16-bit halves in separate banks, so the render line
// counts 2 bytes per texel although the image in RAM has 4.
constexpr MaterialVariant kRgba32{3, 3, 0, 0, 4, 2, 3};
constexpr MaterialVariant k8Bit{2, 1, 1, 1, 1, 1, 1};
constexpr MaterialVariant k16Bit{2, 2, 0, 0, 2, 2, 2};
// Four 4-bit texels travel as one 16-bit texel, rounded up: 25 texels give (25 + 3) >> 2 = 7.
constexpr MaterialVariant k4Bit{2, 0, 3, 2, 0, 0, 1};

// A size without a test of its own falls to the last choice of its format: 32-bit for kRgba, 4-bit
// for the others. Null may come back only for formats that select_texture_lut refuses, because
// append_image dereferences the result untested.
const MaterialVariant* variant_of(std::uint32_t format, std::uint32_t size) {
    switch (format) {
        case texture_format::kRgba:
            return size == texel_size::k16 ? &kRgba16 : &kRgba32;
        case texture_format::kIndexed:
        case texture_format::kIntensity:
            return size == texel_size::k8 ? &k8Bit : &k4Bit;
        case texture_format::kIntensityAlpha:
            if (size == texel_size::k16) return &k16Bit;
            return size == texel_size::k8 ? &k8Bit : &k4Bit;
        default:
            return nullptr;
    }
}

// Going through unsigned keeps a negative or oversized value from spilling into neighbouring bit
// fields: -4 under mask 0xFFF becomes 0xFFC.
std::uint32_t field(std::int32_t value, std::uint32_t mask) { return static_cast<std::uint32_t>(value) & mask; }

struct TileModes {
    std::uint32_t cms, cmt;
    std::int32_t mask_s, mask_t;
    // Second word of a set-tile command; the palette and shift bits stay 0. Each mask is the power
    // of two at which the coordinate wraps. Tile 7 with both masks 5 and no clamp or mirror gives
    // 0x07014050.
    std::uint32_t word(std::uint32_t tile) const {
        return tile << 24 | cmt << 18 | field(mask_t, 0xF) << 14 | cms << 8 | field(mask_s, 0xF) << 4;
    }
};

// Window in texels.
struct Window {
    std::int32_t uls, ult, lrs, lrt;
};

// The stored edges count 1/32 texel, so the shift picks the unit: 0 keeps them raw, 5 gives whole
// texels, 3 gives quarter texels. An edge of 40 reads as 40, 1 or 5.
Window read_window(const std::uint8_t* rdram, std::uint32_t window, std::uint32_t shift) {
    return {mem_u16(rdram, window) >> shift, mem_u16(rdram, window + 2) >> shift, mem_u16(rdram, window + 4) >> shift,
            mem_u16(rdram, window + 6) >> shift};
}

// Length of a texture row in 64-bit words, rounded up, as the set-tile command wants it. A row of
// 32 texels takes 8 words at 16 bits and 2 words at 4 bits.
std::int32_t line_of(const MaterialVariant& v, std::int32_t texels) {
    if (v.line_bytes == 0) return ((texels >> 1) + 7) >> 3;
    return (texels * static_cast<std::int32_t>(v.line_bytes) + 7) >> 3;
}

std::uint32_t format_bits(std::uint32_t format, std::uint32_t size) { return format << 21 | size << 19; }

// Loads through tile 7 and draws from tile 0, so the load can use another texel size than the
// renderer. For a 32 x 32 4-bit image, 1024 texels become 256 16-bit ones and the count field
// holds 255.
bool append_block_load(DisplayListCursor& list, const MaterialVariant& v, std::uint32_t format, std::uint32_t image,
                       std::int32_t width, std::int32_t height, const TileModes& modes) {
    // Two 16-bit dimensions can multiply past the signed 32-bit range, hence the unsigned product,
    // widened before the increment is added.
    const auto count =
        static_cast<std::int64_t>(static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height));
    const auto texels = static_cast<std::int32_t>((count + v.increment) >> v.shift);
    // 64-bit words per image row. Narrow images, such as a 4-bit one under 16 texels wide, come
    // out as 0 and are raised to 1 to keep the next division valid.
    std::int32_t words = v.bytes == 0 ? width / 16 : width * static_cast<std::int32_t>(v.bytes) / 8;
    if (words < 1) words = 1;
    // The step per word in 1.11 fixed point, 2048 / words rounded up; the hardware starts a new
    // row each time the sum passes 1. 8 words give 256, 3 words give 683.
    const std::int32_t dxt = (2047 + words) / words;
    const std::uint32_t load = gfx::opcode_word(gfx::kOpSetTile) | format_bits(format, v.load_size);
    // The load sync must precede the load, and the pipe sync must precede the change to tile 0.
    // The tile size has to stay last, since load_material overwrites the final command when a
    // window is given.
    return list.append(
        {{gfx::opcode_word(gfx::kOpTextureImage) | format_bits(format, v.load_size), image},
         {load, modes.word(7)},
         gfx::kLoadSync,
         gfx::command(gfx::kOpLoadBlock, 0,
                      0x07000000u | field(std::min(texels - 1, 2047), 0xFFF) << 12 | field(dxt, 0xFFF)),
         gfx::kPipeSync,
         gfx::command(gfx::kOpSetTile, format_bits(format, v.render_size) | field(line_of(v, width), 0x1FF) << 9,
                      modes.word(0)),
         gfx::command(gfx::kOpTileSize, 0, field((width - 1) * 4, 0xFFF) << 12 | field((height - 1) * 4, 0xFFF))});
}

// Window edges are whole texels and inclusive, so 8 to 39 spans 32 texels. Only the window's rows
// are stored, which is why the line comes from its width and not the image's. As in the block
// load, the tile size must come last.
bool append_tile_load(DisplayListCursor& list, const MaterialVariant& v, std::uint32_t format, std::uint32_t image,
                      std::int32_t width, const Window& w, const TileModes& modes) {
    const bool four_bit = v.line_bytes == 0;
    const std::int32_t image_width = four_bit ? width >> 1 : width;
    // Load coordinates are 10.2 numbers in units of the loaded texel. For 4-bit images that is an
    // 8-bit pair, so texel 8 is pair 4, written as 16 = 8 * 2. Rows are not halved and keep the
    // factor 4.
    const std::int32_t s_scale = four_bit ? 2 : 4;
    const std::uint32_t line = field(line_of(v, w.lrs - w.uls + 1), 0x1FF) << 9;
    const std::uint32_t tile_size = field(w.uls * 4, 0xFFF) << 12 | field(w.ult * 4, 0xFFF);
    return list.append(
        {gfx::command(gfx::kOpTextureImage, format_bits(format, v.image_size) | field(image_width - 1, 0xFFF), image),
         gfx::command(gfx::kOpSetTile, format_bits(format, v.image_size) | line, modes.word(7)), gfx::kLoadSync,
         gfx::command(gfx::kOpLoadTile, field(w.uls * s_scale, 0xFFF) << 12 | field(w.ult * 4, 0xFFF),
                      0x07000000u | field(w.lrs * s_scale, 0xFFF) << 12 | field(w.lrt * 4, 0xFFF)),
         gfx::kPipeSync, gfx::command(gfx::kOpSetTile, format_bits(format, v.render_size) | line, modes.word(0)),
         gfx::command(gfx::kOpTileSize, tile_size, field(w.lrs * 4, 0xFFF) << 12 | field(w.lrt * 4, 0xFFF))});
}

// The texture-LUT mode an image format needs on the frame list; false for formats that are
// not loaded at all.
bool select_texture_lut(DisplayListCursor& list, std::uint32_t format) {
    std::int32_t wanted;
    if (format == texture_format::kIndexed) {
        wanted = 1;
    } else if (format == texture_format::kRgba || format == texture_format::kIntensityAlpha ||
               format == texture_format::kIntensity) {
        wanted = 0;
    } else {
        return false;
    }
    std::uint8_t* rdram = list.rdram();
    // The mode word is shared by the frame's materials, so the command goes out only on a change.
    // It is updated only after a successful append; otherwise later materials would rely on a mode
    // the list never received.
    if (mem_s32(rdram, g_frame_tlut_mode.address) != wanted) {
        if (list.append(gfx::kTextureLutWord, wanted == 1 ? gfx::kTextureLutRgba16 : gfx::kTextureLutNone)) {
            runtime::write_u32(rdram, g_frame_tlut_mode.address, static_cast<std::uint32_t>(wanted));
        }
    }
    return true;
}

// Appends the image material's load; true when anything was appended.
bool append_image(DisplayListCursor& list, std::uint32_t material, std::uint32_t window) {
    std::uint8_t* rdram = list.rdram();
    const std::uint32_t flags = mem_u32(rdram, material + image_entry::kFlags);
    const std::int32_t width = mem_u16(rdram, material + image_entry::kWidth);
    const std::int32_t height = mem_u16(rdram, material + image_entry::kHeight);
    const std::uint32_t size = mem_u8(rdram, material + image_entry::kSize);
    const std::uint32_t format = mem_u8(rdram, material + image_entry::kFormat);
    const std::uint32_t image = mem_u32(rdram, material + image_entry::kData);
    TileModes modes{};
    if (window == 0) {
        modes.mask_s = gfx_mask_bit_count(width);
        modes.mask_t = gfx_mask_bit_count(height);
    } else {
        const Window w = read_window(rdram, window, 0);
        // The raw edges count 1/32 texel, and 5 is the power of two of 32: a span with a bit count
        // of 10 leaves 5, the mask for 32 texels.
        modes.mask_s = gfx_mask_bit_count(w.uls - w.lrs) - 5;
        modes.mask_t = gfx_mask_bit_count(w.ult - w.lrt) - 5;
    }
    modes.cms = ((flags & image_entry::kClampS) != 0 ? 2u : 0u) | ((flags & image_entry::kMirrorS) != 0 ? 1u : 0u);
    modes.cmt = ((flags & image_entry::kClampT) != 0 ? 2u : 0u) | ((flags & image_entry::kMirrorT) != 0 ? 1u : 0u);
    // A mask of 0 turns wrapping off, so a clamped axis holds its edge texel instead of repeating.
    if ((flags & image_entry::kClampS) != 0) modes.mask_s = 0;
    if ((flags & image_entry::kClampT) != 0) modes.mask_t = 0;

    const std::uint32_t before = list.position();
    // Has to run before variant_of's result is used: it turns away the formats for which that
    // result is null.
    if (!select_texture_lut(list, format)) return false;
    const MaterialVariant* variant = variant_of(format, size);
    if (window == 0) {
        append_block_load(list, *variant, format, image, width, height, modes);
    } else {
        append_tile_load(list, *variant, format, image, width, read_window(rdram, window, 5), modes);
    }
    return list.position() != before;
}

}  // namespace

// Shifting by 3 leaves quarter texels, exactly the 10.2 format, so a window can move by less than
// a texel: an edge of 40 becomes 5, or 1.25 texels. The load itself used whole texels.
DlCommand tile_window_size(const std::uint8_t* rdram, std::uint32_t window) {
    const Window w = read_window(rdram, window, 3);
    return gfx::command(gfx::kOpTileSize, field(w.uls, 0xFFF) << 12 | field(w.ult, 0xFFF),
                        field(w.lrs, 0xFFF) << 12 | field(w.lrt, 0xFFF));
}

void load_material(DisplayListCursor& list, std::uint32_t material, std::uint32_t window, std::uint32_t override_window,
                   std::uint32_t palette_table) {
    if (material == 0) return;
    std::uint8_t* rdram = list.rdram();
    const std::uint32_t flags = mem_u32(rdram, material + image_entry::kFlags);
    bool appended;
    if ((flags & image_entry::kIsImage) == 0) {
        appended = list.append(gfx::list_call(mem_u32(rdram, material + image_entry::kData)));
    } else {
        appended = append_image(list, material, window);
    }
    // The window's tile size takes the place of the last command this material appended.
    const std::uint32_t tile_window = override_window != 0 ? override_window : window;
    if (tile_window != 0) {
        // Stepping back is allowed only if this material appended something; otherwise the command
        // overwritten would belong to whatever was put on the list before.
        if (appended) list.set_position(list.position() - kCommandBytes);
        list.append({tile_window_size(rdram, tile_window)});
    }
    const std::int16_t palette = mem_s16(rdram, material + image_entry::kPalette);
    // The index is signed, and a negative one means no palette. This step does not depend on
    // `appended`, so materials that are display lists get their palette here too.
    if (palette >= 0 && (flags & image_entry::kNoPaletteLoad) == 0 && palette_table != 0) {
        load_palette(list, palette_table + palette_entry::kBytes * static_cast<std::uint32_t>(palette));
    }
}

void material_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto reg = [&](int r) { return runtime::guest_address(ctx->r[r]); };
    DisplayListCursor list(rdram, reg(runtime::kS4));
    load_material(list, reg(runtime::kS1), reg(runtime::kS0), reg(runtime::kS3), reg(runtime::kS5));
    // A zero material makes load_material return before touching the list, so there is no new
    // position to store.
    if (reg(runtime::kS1) != 0) list.store();
}

namespace {

constexpr runtime::GuestFunctionRow kMaterialLoadRows[] = {
    {routine::material_load, material_load, 0},
};

}  // namespace

runtime::GuestFunctionRows material_load_rows() { return kMaterialLoadRows; }

}  // namespace game
