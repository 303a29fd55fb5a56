// Texture loads of the 2D library. An image goes into texture memory either a band of whole
// rows at a time (one block load: the load tile reads it as a run of 16-bit texels, which is
// why 8- and 4-bit images are moved as 16-bit ones) or as a rectangle cut out of a wider
// image (one tile load). The render tile then describes the texels as they are. The
// colour-indexed format 5 adds a second tile that reads the same 8-bit data as 4-bit indices
// for the two-texture blend of render mode 4. The last region loaded is remembered, so the
// glyphs of one font image or the sprites of one sheet load once.
#include "game/render/texture_loading.h"

#include <algorithm>

#include "game/core_services/display_list_commands.h"
#include "game/render/display_list.h"
#include "game/render/render_state.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

enum class Texels { k16, k32, k8, k4 };

// The command words of one variant: block load (image, load tile), rectangle load (image,
// load tile), and the render tile they share.
struct TextureVariant {
    std::uint32_t block_image;
    std::uint32_t block_tile;
    std::uint32_t rectangle_image;
    std::uint32_t rectangle_tile;
    std::uint32_t render_tile;
    Texels texels;
};

// A block load reads 16-bit texels (32-bit for 32-bit images); a rectangle load reads the
// image's own size, 8-bit for 4-bit images; the render tile has the image's size.
constexpr TextureVariant variant(std::uint32_t format, std::uint32_t size, Texels texels) {
    const std::uint32_t block = size == texel_size::k32 ? texel_size::k32 : texel_size::k16;
    const std::uint32_t rectangle = size == texel_size::k4 ? texel_size::k8 : size;
    return {gfx::texture_image_word(format, block),     gfx::set_tile_word(format, block),
            gfx::texture_image_word(format, rectangle), gfx::set_tile_word(format, rectangle),
            gfx::set_tile_word(format, size),           texels};
}

constexpr TextureVariant kRgba16 = variant(texture_format::kRgba, texel_size::k16, Texels::k16);
constexpr TextureVariant kRgba32 = variant(texture_format::kRgba, texel_size::k32, Texels::k32);
constexpr TextureVariant kIndexed8 = variant(texture_format::kIndexed, texel_size::k8, Texels::k8);
constexpr TextureVariant kIndexed4 = variant(texture_format::kIndexed, texel_size::k4, Texels::k4);
constexpr TextureVariant kIntensityAlpha16 = variant(texture_format::kIntensityAlpha, texel_size::k16, Texels::k16);
constexpr TextureVariant kIntensityAlpha8 = variant(texture_format::kIntensityAlpha, texel_size::k8, Texels::k8);
constexpr TextureVariant kIntensityAlpha4 = variant(texture_format::kIntensityAlpha, texel_size::k4, Texels::k4);
constexpr TextureVariant kIntensity8 = variant(texture_format::kIntensity, texel_size::k8, Texels::k8);
constexpr TextureVariant kIntensity4 = variant(texture_format::kIntensity, texel_size::k4, Texels::k4);

const TextureVariant* variant_of(std::uint32_t format, std::uint32_t size) {
    switch (format) {
        case texture_format::kRgba:
            return size == texel_size::k16 ? &kRgba16 : &kRgba32;
        case texture_format::kIndexed:
        case texture_format::kIndexedWithView:
            return size == texel_size::k8 ? &kIndexed8 : &kIndexed4;
        case texture_format::kIntensity:
            return size == texel_size::k8 ? &kIntensity8 : &kIntensity4;
        case texture_format::kIntensityAlpha:
            if (size == texel_size::k16) return &kIntensityAlpha16;
            return size == texel_size::k8 ? &kIntensityAlpha8 : &kIntensityAlpha4;
        default:
            return nullptr;
    }
}

// The render mode that suits a format; -2 for a format without one.
std::int32_t render_mode_for(std::uint32_t format, std::uint32_t bits) {
    switch (format) {
        case texture_format::kRgba:
        case texture_format::kIndexed:
            return (bits & (gfx_state::kPrimitiveModulation | gfx_state::kPrimitiveDepth | gfx_state::kDoubleHeight)) !=
                           0
                       ? 1
                       : 0;
        case texture_format::kIndexedWithView:
            return 4;
        case texture_format::kIntensityAlpha:
        case texture_format::kIntensity:
            return (bits & gfx_state::kAlphaCompare) != 0 ? 3 : 2;
        default:
            return -2;
    }
}

// Texture-memory words one line of `width` texels takes in the render tile.
std::int32_t line_words(Texels texels, std::int32_t width) {
    switch (texels) {
        case Texels::k16:
        case Texels::k32:
            return (2 * width + 7) >> 3;
        case Texels::k8:
            return (width + 7) >> 3;
        case Texels::k4:
            return ((width >> 1) + 7) >> 3;
    }
    return 0;
}

// Texels of the block load (as the load tile counts them), less one; `count` is the image's
// texel count as a 32-bit product.
std::int32_t block_texels_less_one(Texels texels, std::int32_t count) {
    const std::int64_t n = count;
    switch (texels) {
        case Texels::k16:
        case Texels::k32:
            return static_cast<std::int32_t>(n - 1);
        case Texels::k8:
            return static_cast<std::int32_t>(((n + 1) >> 1) - 1);
        case Texels::k4:
            return static_cast<std::int32_t>(((n + 3) >> 2) - 1);
    }
    return 0;
}

// The block load's step: 2048 divided by the line's 64-bit words, rounded up.
std::int32_t block_dxt(Texels texels, std::int32_t width) {
    std::int32_t words = 0;
    switch (texels) {
        case Texels::k16:
            words = width * 2 / 8;
            break;
        case Texels::k32:
            words = width * 4 / 8;
            break;
        case Texels::k8:
            words = width / 8;
            break;
        case Texels::k4:
            words = width / 16;
            break;
    }
    if (words < 1) words = 1;
    return (2047 + words) / words;
}

std::uint32_t field(std::int32_t value, std::uint32_t mask) { return static_cast<std::uint32_t>(value) & mask; }

std::uint32_t tile_word(std::uint32_t tile, std::uint32_t palette, std::int32_t mask_s, std::int32_t mask_t) {
    return tile << 24 | (palette & 0xFu) << 20 | 0x00080000u | field(mask_t, 0xF) << 14 | 0x200u |
           field(mask_s, 0xF) << 4;
}

std::uint32_t tile_size_word(std::int32_t s, std::int32_t t) { return field(s * 4, 0xFFF) << 12 | field(t * 4, 0xFFF); }

void select_render_mode(std::uint8_t* rdram, std::uint32_t format) {
    const std::int32_t mode = render_mode_for(format, mem_u32(rdram, g_gfx_render_state.address));
    if (format == texture_format::kIntensityAlpha) guest_gfx_state_set(rdram, gfx_state::kPrimitiveModulation);
    if (mode >= 0 && mode != mem_s32(rdram, g_gfx_render_mode.address)) guest_gfx_render_mode(rdram, mode);
}

void select_texture_lut(std::uint8_t* rdram, std::uint32_t format) {
    std::int32_t wanted;
    if (format == texture_format::kIndexed || format == texture_format::kIndexedWithView) {
        wanted = 1;
    } else if (format == texture_format::kRgba || format == texture_format::kIntensityAlpha ||
               format == texture_format::kIntensity) {
        wanted = 0;
    } else {
        return;
    }
    if (mem_s32(rdram, g_gfx_tlut_mode.address) == wanted) return;
    append_library(rdram, {{gfx::kTextureLutWord, wanted == 1 ? gfx::kTextureLutRgba16 : gfx::kTextureLutNone}});
    write_u32(rdram, g_gfx_tlut_mode.address, static_cast<std::uint32_t>(wanted));
}

struct Region {
    std::int32_t width;
    std::int32_t height;
    std::int32_t uls, ult, lrs, lrt;
    std::uint32_t palette;
    std::int32_t mask_s;
    std::int32_t mask_t;
};

void append_block_load(std::uint8_t* rdram, const TextureVariant& v, std::uint32_t image, const Region& r) {
    const auto count =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(r.width) * static_cast<std::uint32_t>(r.height));
    const std::int32_t texels = std::min(block_texels_less_one(v.texels, count), 2047);
    append_library(rdram,
                   {{v.block_image, image},
                    {v.block_tile, tile_word(7, 0, r.mask_s, r.mask_t)},
                    gfx::kLoadSync,
                    gfx::command(gfx::kOpLoadBlock, 0,
                                 0x07000000u | field(texels, 0xFFF) << 12 | field(block_dxt(v.texels, r.width), 0xFFF)),
                    gfx::kPipeSync,
                    {v.render_tile | field(line_words(v.texels, r.width), 0x1FF) << 9,
                     tile_word(0, r.palette, r.mask_s, r.mask_t)},
                    gfx::command(gfx::kOpTileSize, tile_size_word(r.uls, r.ult),
                                 tile_size_word(r.uls + r.width - 1, r.ult + r.height - 1))});
}

void append_rectangle_load(std::uint8_t* rdram, const TextureVariant& v, std::uint32_t image, const Region& r) {
    const bool four_bit = v.texels == Texels::k4;
    const std::int32_t image_width = four_bit ? (r.width >> 1) - 1 : r.width - 1;
    const std::int32_t s_shift = four_bit ? 1 : 2;
    const std::uint32_t line = field(line_words(v.texels, r.lrs - r.uls + 1), 0x1FF) << 9;
    append_library(rdram,
                   {{v.rectangle_image | field(image_width, 0xFFF), image},
                    {v.rectangle_tile | line, tile_word(7, 0, r.mask_s, r.mask_t)},
                    gfx::kLoadSync,
                    gfx::command(gfx::kOpLoadTile, field(r.uls << s_shift, 0xFFF) << 12 | field(r.ult << 2, 0xFFF),
                                 0x07000000u | field(r.lrs << s_shift, 0xFFF) << 12 | field(r.lrt << 2, 0xFFF)),
                    gfx::kPipeSync,
                    {v.render_tile | line, tile_word(0, r.palette, r.mask_s, r.mask_t)},
                    gfx::command(gfx::kOpTileSize, tile_size_word(r.uls, r.ult), tile_size_word(r.lrs, r.lrt))});
}

// Tile 1 of format 5: the 8-bit indices read as 4-bit ones, one more s-mask bit, shift 15.
void append_four_bit_view(std::uint8_t* rdram, const Region& r, std::int32_t view_height) {
    append_library(
        rdram, {{gfx::set_tile_word(texture_format::kIndexed, texel_size::k4) | field((r.width + 7) >> 3, 0x1FF) << 9,
                 0x01000000u | (r.palette & 0xFu) << 20 | 0x00080000u | field(r.mask_t, 0xF) << 14 | 0x200u |
                     field(r.mask_s + 1, 0xF) << 4 | 0xFu},
                gfx::command(gfx::kOpTileSize, tile_size_word(r.uls, r.ult),
                             0x01000000u | tile_size_word(r.uls + r.width - 1, r.ult + view_height - 1))});
}

}  // namespace

void guest_gfx_load_texture(std::uint8_t* rdram, const TextureLoad& load) {
    std::uint32_t image = load.image;
    std::int32_t height = load.height;
    std::uint64_t key = 0;
    if (load.region == 0) {
        const std::uint32_t row_texels = static_cast<std::uint32_t>(load.ult) * load.width;
        switch (load.size) {
            case texel_size::k32:
                image += row_texels * 4;
                break;
            case texel_size::k16:
                image += row_texels * 2;
                break;
            case texel_size::k8:
                image += row_texels;
                break;
            default:
                image += row_texels / 2;
                break;
        }
        height = static_cast<std::uint16_t>(load.lrt - load.ult + 1);
    } else {
        key = static_cast<std::uint64_t>(load.uls) << 48 | static_cast<std::uint64_t>(load.ult) << 32 |
              static_cast<std::uint64_t>(load.lrs) << 16 | load.lrt;
    }
    select_render_mode(rdram, load.format);
    if (image == mem_u32(rdram, g_gfx_tex_cache_image.address) && key == mem_u64(rdram, g_gfx_tex_cache_key.address)) {
        return;
    }
    Region region{load.width, height, load.uls, load.ult, load.lrs, load.lrt, load.palette, 0, 0};
    if (key == 0) {
        region.mask_s = gfx_mask_bit_count(region.width);
        region.mask_t = gfx_mask_bit_count(region.height);
    } else {
        region.mask_s = gfx_mask_bit_count(region.uls - region.lrs);
        region.mask_t = gfx_mask_bit_count(region.ult - region.lrt);
    }
    select_texture_lut(rdram, load.format);
    if (const TextureVariant* variant = variant_of(load.format, load.size)) {
        if (key == 0) {
            append_block_load(rdram, *variant, image, region);
        } else {
            append_rectangle_load(rdram, *variant, image, region);
        }
        if (load.format == texture_format::kIndexedWithView && load.size == texel_size::k8) {
            append_four_bit_view(rdram, region, key == 0 ? height : load.height);
        }
    }
    write_u32(rdram, g_gfx_tex_cache_image.address, image);
    write_u64(rdram, g_gfx_tex_cache_key.address, key);
}

void gfx_load_texture(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto half = [&](int index) { return static_cast<std::uint16_t>(runtime::arg_u32(rdram, ctx, index)); };
    guest_gfx_load_texture(rdram, {runtime::arg_u32(rdram, ctx, 0), half(1), half(2), half(3), half(4), half(5),
                                   half(6), half(7), half(8), half(9), runtime::arg_u32(rdram, ctx, 10)});
}

namespace {

constexpr runtime::GuestFunctionRow kTextureLoadingRows[] = {
    {routine::gfx_load_texture, gfx_load_texture, 0},
};

}  // namespace

runtime::GuestFunctionRows texture_loading_rows() { return kTextureLoadingRows; }

}  // namespace game
