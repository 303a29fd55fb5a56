// The sprite table. Slots are drawn in order; a slot's state byte hides it, a callback slot
// calls its routine (which may change the table), a solid slot fills its rectangle in its
// colour, and a textured slot draws the window of its image band by band: as many rows as fit
// in texture memory (half of it for palette images) are loaded and drawn as one rectangle.
// Images stored bottom-up are drawn with the vertical mirror bit, so their rows come out
// upright. On interlaced screens (241 lines and more) every band is drawn twice as tall.
#include "game/render/sprite_drawing.h"

#include <algorithm>

#include "game/core_services/sprite_slots.h"
#include "game/render/render_state.h"
#include "game/render/texture_loading.h"
#include "game/render/texture_records.h"
#include "game/render/textured_rectangles.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

namespace slot = sprite_slot;

constexpr std::uint8_t kCallback = 0x80;
constexpr std::uint8_t kTopDown = 0x8;
constexpr std::uint8_t kMirrorX = 0x4;
constexpr std::uint8_t kAlphaCompare = 0x1;
constexpr std::int32_t kInterlacedLines = 241;
constexpr std::uint32_t kTmemWords = 512;

struct Sprite {
    std::uint32_t address;
    std::int32_t x, y, width, height;
    std::uint8_t alpha, flags;
};

struct Image {
    std::uint32_t texels;
    std::uint32_t width, height, size, format;
    std::int16_t palette;
};

void set_alpha(std::uint8_t* rdram, std::uint8_t alpha) {
    if (alpha == 255) {
        guest_gfx_state_clear(rdram, gfx_state::kPrimitiveModulation);
    } else {
        guest_gfx_set_alpha(rdram, alpha);
    }
}

void set_colour_source(std::uint8_t* rdram, const Sprite& s, const Image& image) {
    const std::int32_t kind = static_cast<std::int32_t>(image.format);
    const std::int32_t size = static_cast<std::int32_t>(image.size);
    const std::uint32_t palette_record = mem_u32(rdram, s.address + slot::kColourOrPalette);
    const std::uint32_t resource = resource_slot_of_handle(mem_u16(rdram, s.address + slot::kPaletteHandle));
    if (palette_record != 0) {
        guest_gfx_set_color_source(rdram, mem_u32(rdram, palette_record + palette_entry::kData), kind, size, 0);
    } else if (image.palette >= 0) {
        // An image naming a palette its resource does not hold (or a resource with no palette
        // table at all) would read a palette entry from whatever lies there, down to address 0:
        // it keeps the colour source it has.
        if (static_cast<std::uint32_t>(image.palette) >= palette_count_of_slot(rdram, resource)) return;
        const std::uint32_t entry =
            palette_table_of_slot(rdram, resource) + palette_entry::kBytes * static_cast<std::uint32_t>(image.palette);
        guest_gfx_set_color_source(rdram, mem_u32(rdram, entry + palette_entry::kData), kind, size, 0);
    } else if (image.format == texture_format::kIntensityAlpha) {
        runtime::write_u8(rdram, g_sprite_color_block.address + 3, s.alpha);
        guest_gfx_set_color_source(rdram, g_sprite_color_block.address, kind, size, 0);
    } else if (image.format != texture_format::kRgba && palette_count_of_slot(rdram, resource) >= 1) {
        const std::uint32_t first = palette_table_of_slot(rdram, resource);
        guest_gfx_set_color_source(rdram, mem_u32(rdram, first + palette_entry::kData), kind, size, 0);
    }
}

// Rows per band and whether the band is loaded as a rectangle (line by line) rather than as
// one block of whole lines.
struct Bands {
    std::int32_t rows;
    std::uint32_t rectangle;
};

Bands bands_of(const Image& image) {
    const std::uint32_t words = image.width >> ((4u - image.size) & 31u);
    std::int32_t rows = tmem_rows(words);
    if (image.format == texture_format::kIndexed || image.format == texture_format::kIndexedWithView) rows >>= 1;
    if (rows >= 2 && (image.width & (15u >> (image.size & 31u))) == 0) return {rows, 0};
    std::int32_t texels = 2048;
    if (image.size == texel_size::k4) texels = 4096;
    if (image.size == texel_size::k32) texels = 1024;
    return {runtime::guest_div(texels, static_cast<std::int32_t>(image.width)).quotient, 1};
}

void draw_textured(std::uint8_t* rdram, const Sprite& s, bool interlaced) {
    const std::uint32_t entry = mem_u32(rdram, s.address + slot::kImage);
    const Image image{mem_u32(rdram, entry + image_entry::kData),   mem_u16(rdram, entry + image_entry::kWidth),
                      mem_u16(rdram, entry + image_entry::kHeight), mem_u8(rdram, entry + image_entry::kSize),
                      mem_u8(rdram, entry + image_entry::kFormat),  mem_s16(rdram, entry + image_entry::kPalette)};
    const std::int32_t drawn_height = interlaced ? 2 * s.height : s.height;
    guest_gfx_set_clip_rect(rdram, s.x, s.y, s.x + s.width - 1, s.y + drawn_height - 1);
    const std::int32_t first_row = mem_s16(rdram, s.address + slot::kFirstRow);
    const std::int32_t first_column = mem_s16(rdram, s.address + slot::kFirstColumn);
    const std::int32_t columns = mem_s16(rdram, s.address + slot::kLastColumn) - first_column + 1;
    const std::int32_t rows = mem_s16(rdram, s.address + slot::kLastRow) - first_row + 1;
    Bands bands = bands_of(image);

    const bool top_down = (s.flags & kTopDown) != 0;
    if (top_down) {
        guest_gfx_state_clear(rdram, gfx_state::kMirrorY);
    } else {
        guest_gfx_state_set(rdram, gfx_state::kMirrorY);
    }
    if ((s.flags & kAlphaCompare) != 0) guest_gfx_state_set(rdram, gfx_state::kAlphaCompare);
    set_alpha(rdram, s.alpha);
    set_colour_source(rdram, s, image);

    const auto height = static_cast<std::int32_t>(image.height);
    if (mem_s16(rdram, s.address + slot::kLastRow) >= height) {
        runtime::write_u16(rdram, s.address + slot::kLastRow, static_cast<std::uint16_t>(height - 1));
    }
    std::int32_t row = std::max(first_row, 0);
    std::int32_t n = std::min(bands.rows, rows);
    // A band of no rows would never get through the window.
    if (n < 1) n = 1;
    std::int32_t y = s.y;
    while (row <= mem_s16(rdram, s.address + slot::kLastRow)) {
        const std::int32_t last_row = mem_s16(rdram, s.address + slot::kLastRow);
        if (last_row < row + n) n = last_row - row + 1;
        const std::int32_t next = row + n;
        const std::int32_t first_line = top_down ? row : height - next;
        const std::int32_t last_line = top_down ? next - 1 : height - row - 1;
        guest_gfx_load_texture(
            rdram, {image.texels, static_cast<std::uint16_t>(image.format), static_cast<std::uint16_t>(image.size),
                    static_cast<std::uint16_t>(image.width), static_cast<std::uint16_t>(image.height), 0,
                    static_cast<std::uint16_t>(first_line), static_cast<std::uint16_t>(columns - 1),
                    static_cast<std::uint16_t>(last_line), 0, bands.rectangle});
        std::int32_t s_column = first_column;
        std::int32_t t_row = top_down ? row : height - next;
        guest_gfx_draw_tex_rect(rdram, s.x, y, s.x + columns - 1, y + n - 1, s_column, t_row);
        y += n;
        if (interlaced) y += n;
        row = next;
    }
    if ((s.flags & kAlphaCompare) != 0) guest_gfx_state_clear(rdram, gfx_state::kAlphaCompare);
}

void draw_slot(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t address, bool interlaced) {
    const Sprite s{address,
                   mem_s16(rdram, address + slot::kX),
                   mem_s16(rdram, address + slot::kY),
                   mem_s16(rdram, address + slot::kWidth),
                   mem_s16(rdram, address + slot::kHeight),
                   mem_u8(rdram, address + slot::kAlpha),
                   mem_u8(rdram, address + slot::kFlags)};
    if ((s.flags & kCallback) != 0) {
        const std::uint32_t callback = mem_u32(rdram, address + slot::kImage);
        if (callback != 0) runtime::GuestCall(rdram, ctx).u32(mem_u32(rdram, address)).call(callback);
        return;
    }
    const std::uint16_t depth = mem_u16(rdram, address + slot::kDepth);
    if (depth == 0) {
        guest_gfx_state_clear(rdram, gfx_state::kPrimitiveDepth);
    } else {
        guest_gfx_set_prim_depth(rdram, depth);
    }
    if ((s.flags & kMirrorX) != 0) {
        guest_gfx_state_set(rdram, gfx_state::kMirrorX);
    } else {
        guest_gfx_state_clear(rdram, gfx_state::kMirrorX);
    }
    if (s.width == 0 || s.height == 0) return;
    if (mem_u32(rdram, address + slot::kImage) == 0) {
        set_alpha(rdram, s.alpha);
        guest_gfx_set_clip_rect(rdram, s.x, s.y, s.x + s.width - 1, s.y + s.height - 1);
        guest_gfx_fill_rect(rdram, s.x, s.y, s.x + s.width, s.y + s.height, mem_u32(rdram, address));
        return;
    }
    draw_textured(rdram, s, interlaced);
}

}  // namespace

std::int32_t tmem_rows(std::uint32_t words) {
    if (words == 0) return 0;
    return static_cast<std::int32_t>(kTmemWords / words);
}

void draw_sprites(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const bool interlaced = mem_s32(rdram, g_screen_height_word.address) >= kInterlacedLines;
    for (std::uint32_t index = 0; index < mem_u32(rdram, g_sprite_slot_count.address) && index < kSpriteSlotCount;
         ++index) {
        const std::uint32_t address = sprite_slot_address(index);
        if (mem_s8(rdram, address + slot::kState) != 0) continue;
        draw_slot(rdram, ctx, address, interlaced);
    }
}

}  // namespace game
