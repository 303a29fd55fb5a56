// Every piece of text the game draws uses one current font. Selecting a font by number finds
// or loads its two resources and pins them, so a font stays in memory once used; activating it
// builds the tables that make measuring and drawing a character one lookup: the character map,
// the absolute address of each glyph's kerning row and the page table. The metrics resource is
// relocatable, so activation compares the header's current address with the one the tables were
// built for and rebuilds them when the block has moved.
//
// The font data comes from the ROM: a header whose glyph records or kerning matrix would run
// past guest RAM makes the font unusable (no glyphs, no size) instead of being read, and a
// glyph on a page the font lacks is drawn as a space. When a font's resources cannot be loaded
// (no free resource slot), the previous font stays current.
#include "game/ui/fonts.h"

#include <algorithm>

#include "game/core_services/queue_lock.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/texture_formats.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace fh = font_header;
namespace gr = glyph_record;

constexpr std::int8_t kMetricsRelocatable = 1;
constexpr std::int8_t kBitmapsFixed = 0;
constexpr std::uint32_t kDefaultHeap = 0;
constexpr std::uint32_t kSpacingDefaultBit = 0x8000;
constexpr std::int32_t kFixedWidthFont = 0;

bool valid_slot(std::int32_t slot) { return slot >= 0 && slot < static_cast<std::int32_t>(kResourceSlotCount); }

// The metrics header of the font slot: the slot's data word is a handle whose first word is
// the header's current address; 0 when there is none.
std::uint32_t header_of_font_slot(const std::uint8_t* rdram) {
    const std::int32_t slot = mem_s32(rdram, g_text_font_slot.address);
    if (!valid_slot(slot)) return 0;
    const std::uint32_t handle =
        mem_u32(rdram, resource_slot_address(static_cast<std::uint32_t>(slot)) + resource_slot::kData);
    if (runtime::guest_ram_bytes_from(handle) < 4) return 0;
    return mem_u32(rdram, handle);
}

// True when the header, its glyph records and (with kerning) the matrix lie in guest RAM.
bool tables_fit(const std::uint8_t* rdram, std::uint32_t header) {
    if (runtime::guest_ram_bytes_from(header) < fh::kGlyphs) return false;
    const std::uint64_t glyphs = mem_u8(rdram, header + fh::kGlyphCount);
    std::uint64_t bytes = fh::kGlyphs + gr::kSize * glyphs;
    if (mem_u8(rdram, header + fh::kKerning) != 0) bytes += glyphs * glyphs;
    return runtime::guest_ram_bytes_from(header) >= bytes;
}

// The image entries of the bitmaps' texture table and how many there are.
struct PageTable {
    std::uint32_t entries = 0;
    std::uint32_t count = 0;
};
PageTable bitmap_pages(const std::uint8_t* rdram) {
    const std::int32_t slot = mem_s32(rdram, g_text_glyph_slot.address);
    if (!valid_slot(slot)) return {};
    const std::uint32_t table = g_texture_tables.address + 8 * static_cast<std::uint32_t>(slot);
    return {mem_u32(rdram, table), mem_u32(rdram, table + 4)};
}

void link_kerning_rows(std::uint8_t* rdram, std::uint32_t header, std::uint32_t glyphs) {
    const std::uint32_t matrix = header + fh::kGlyphs + gr::kSize * glyphs;
    for (std::uint32_t i = 0; i < glyphs; ++i) {
        write_u32(rdram, header + fh::kGlyphs + gr::kSize * i + gr::kKerningRow, matrix + i * glyphs);
    }
}

// A later glyph with the same code wins.
void build_character_map(std::uint8_t* rdram, std::uint32_t header, std::uint32_t glyphs) {
    for (std::uint32_t code = 0; code < kCharacterCodes; ++code) {
        runtime::write_u16(rdram, g_text_char_map.address + 2 * code, 0xFFFF);
    }
    for (std::uint32_t i = 0; i < glyphs; ++i) {
        const std::uint32_t code = mem_u8(rdram, header + fh::kGlyphs + gr::kSize * i + gr::kCode);
        runtime::write_u16(rdram, g_text_char_map.address + 2 * code, static_cast<std::uint16_t>(i));
    }
}

void build_tables(std::uint8_t* rdram, std::uint32_t header) {
    const std::uint32_t glyphs = mem_u8(rdram, header + fh::kGlyphCount);
    write_u32(rdram, g_text_font_ptr.address, header);
    write_u32(rdram, g_text_glyph_table.address, header + fh::kGlyphs);
    if (mem_u8(rdram, header + fh::kKerning) != 0 && glyphs != 0) link_kerning_rows(rdram, header, glyphs);
    build_character_map(rdram, header, glyphs);
}

void take_font_defaults(std::uint8_t* rdram, std::uint32_t header) {
    const PageTable pages = bitmap_pages(rdram);
    const std::uint32_t count = std::min<std::uint32_t>(mem_u8(rdram, header + fh::kPageCount), kGlyphPageSlots);
    for (std::uint32_t k = 0; k < count; ++k) {
        write_u32(rdram, g_text_glyph_pages.address + 4 * k, pages.entries + kImageEntrySize * k);
    }
    write_u8(rdram, g_text_line_spacing.address, mem_u8(rdram, header + fh::kLineSpacing));
    write_u8(rdram, g_text_char_spacing.address, mem_u8(rdram, header + fh::kCharSpacing));
}

FontMetrics metrics_of(const std::uint8_t* rdram, std::uint32_t header) {
    FontMetrics font;
    font.header = header;
    font.glyph_count = mem_u8(rdram, header + fh::kGlyphCount);
    font.page_count = std::min({static_cast<std::uint32_t>(mem_u8(rdram, header + fh::kPageCount)), kGlyphPageSlots,
                                bitmap_pages(rdram).count});
    font.height = mem_u8(rdram, header + fh::kHeight);
    font.line_gap = mem_u8(rdram, header + fh::kLineGap);
    font.cell_width = mem_u8(rdram, header + fh::kCellWidth);
    font.space_width = mem_u8(rdram, header + fh::kSpaceWidth);
    font.fixed_width = mem_u8(rdram, header + fh::kFixedWidth) != 0;
    font.kerning = mem_u8(rdram, header + fh::kKerning) != 0;
    return font;
}

// The resource's slot, loaded and pinned when it is not loaded yet; negative when it cannot be.
std::int32_t find_or_load(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t id, std::int8_t variant,
                          std::uint32_t heap) {
    auto slot = static_cast<std::int32_t>(GuestCall(rdram, ctx).s32(id).s32(-1).call(routine::resource_find));
    if (slot >= 0) return slot;
    slot = static_cast<std::int32_t>(
        GuestCall(rdram, ctx).s32(id).u32(0).u32(0).s32(variant).u32(heap).call(routine::resource_load));
    if (slot >= 0) GuestCall(rdram, ctx).s32(slot).call(routine::resource_pin);
    return slot;
}

std::uint8_t header_byte(std::uint8_t* rdram, std::uint32_t field) {
    const FontMetrics font = activate_font(rdram, false);
    return font.usable() ? mem_u8(rdram, font.header + field) : 0;
}

void set_spacing(std::uint8_t* rdram, const GuestGlobal& spacing, std::uint32_t value, std::uint32_t default_field) {
    if ((value & kSpacingDefaultBit) == 0) {
        write_u8(rdram, spacing.address, static_cast<std::uint8_t>(value));
        return;
    }
    const FontMetrics font = activate_font(rdram, false);
    if (font.usable()) write_u8(rdram, spacing.address, mem_u8(rdram, font.header + default_field));
}

std::int32_t set_fixed_width(std::uint8_t* rdram, std::uint8_t value) {
    const FontMetrics font = activate_font(rdram, false);
    if (!font.usable()) return 0;
    const std::int8_t previous = mem_s8(rdram, font.header + fh::kFixedWidth);
    write_u8(rdram, font.header + fh::kFixedWidth, value);
    return previous;
}

}  // namespace

FontMetrics activate_font(std::uint8_t* rdram, bool full) {
    const std::uint32_t header = header_of_font_slot(rdram);
    if (header == 0 || !tables_fit(rdram, header)) return {};
    if (full || header != mem_u32(rdram, g_text_font_ptr.address)) build_tables(rdram, header);
    if (full) take_font_defaults(rdram, header);
    const bool four_bit = mem_u8(rdram, header + fh::kFormat) == kFourBitGlyphs;
    // The pages are 4-bit intensity or 8-bit intensity-alpha images.
    write_u32(rdram, g_text_glyph_format.address,
              four_bit ? texture_format::kIntensity : texture_format::kIntensityAlpha);
    write_u32(rdram, g_text_glyph_size.address, four_bit ? texel_size::k4 : texel_size::k8);
    return metrics_of(rdram, header);
}

std::int32_t glyph_index(const std::uint8_t* rdram, const FontMetrics& font, std::uint32_t code) {
    if (code >= kCharacterCodes) return -1;
    const std::int32_t index = runtime::mem_s16(rdram, g_text_char_map.address + 2 * code);
    return index >= 0 && static_cast<std::uint32_t>(index) < font.glyph_count ? index : -1;
}

std::uint32_t kerning_after(const std::uint8_t* rdram, const FontMetrics& font, std::uint32_t index,
                            std::uint32_t previous) {
    const std::uint32_t row = mem_u32(rdram, font.glyph(index) + gr::kKerningRow);
    if (runtime::guest_ram_bytes_from(row) <= previous) return 0;
    return mem_u8(rdram, row + previous);
}

std::uint32_t glyph_page_entry(const std::uint8_t* rdram, const FontMetrics& font, std::uint32_t page) {
    if (page >= font.page_count) return 0;
    const std::uint32_t entry = mem_u32(rdram, g_text_glyph_pages.address + 4 * page);
    return runtime::guest_ram_bytes_from(entry) >= kImageEntrySize ? entry : 0;
}

std::int32_t select_font(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t number) {
    const std::int8_t previous = mem_s8(rdram, g_text_font_number.address);
    write_u8(rdram, g_text_font_number.address, static_cast<std::uint8_t>(number));
    if (number == kNoFont) return previous;
    const std::int32_t metrics = find_or_load(rdram, ctx, number + static_cast<std::int32_t>(kFontMetricsResource),
                                              kMetricsRelocatable, kDefaultHeap);
    const std::int32_t bitmaps =
        metrics < 0 ? -1
                    : find_or_load(rdram, ctx, number + static_cast<std::int32_t>(kFontBitmapsResource), kBitmapsFixed,
                                   mem_u32(rdram, g_font_glyph_heap.address));
    if (bitmaps < 0) {
        write_u8(rdram, g_text_font_number.address, static_cast<std::uint8_t>(previous));
        return previous;
    }
    write_u32(rdram, g_text_font_slot.address, static_cast<std::uint32_t>(metrics));
    write_u32(rdram, g_text_glyph_slot.address, static_cast<std::uint32_t>(bitmaps));
    activate_font(rdram, number != previous);
    if (number == kFixedWidthFont) set_fixed_width(rdram, 1);
    return previous;
}

std::int32_t select_font_locked(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t number) {
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    const std::int32_t previous = select_font(rdram, ctx, number);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
    return previous;
}

std::int32_t text_line_height_of(std::uint8_t* rdram) {
    const FontMetrics font = activate_font(rdram, false);
    return static_cast<std::int16_t>(font.height + font.line_gap + mem_s8(rdram, g_text_line_spacing.address));
}

std::int8_t char_spacing(const std::uint8_t* rdram) { return mem_s8(rdram, g_text_char_spacing.address); }

void font_select(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, select_font(rdram, ctx, static_cast<std::int32_t>(ctx->r[runtime::kS2])));
}

void font_select_locked(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, select_font_locked(rdram, ctx, runtime::arg_s32(rdram, ctx, 0)));
}

void font_activate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    activate_font(rdram, static_cast<std::uint32_t>(ctx->r[runtime::kT0]) != 0);
}

void text_set_fixed_width(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, set_fixed_width(rdram, static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 0))));
}

void text_font_height(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, header_byte(rdram, fh::kHeight));
}

void text_font_line_gap(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, header_byte(rdram, fh::kLineGap));
}

void text_line_height_no_spacing(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const FontMetrics font = activate_font(rdram, false);
    runtime::return_s32(ctx, static_cast<std::int16_t>(font.height + font.line_gap));
}

void text_line_height(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, text_line_height_of(rdram));
}

void text_get_line_spacing(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, mem_s8(rdram, g_text_line_spacing.address));
}

void text_get_char_spacing(std::uint8_t* rdram, GuestCpuContext* ctx) { runtime::return_s32(ctx, char_spacing(rdram)); }

void text_set_line_spacing(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_spacing(rdram, g_text_line_spacing, runtime::arg_u32(rdram, ctx, 0) & 0xFFFFu, fh::kLineSpacing);
}

void text_set_char_spacing(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_spacing(rdram, g_text_char_spacing, runtime::arg_u32(rdram, ctx, 0) & 0xFFFFu, fh::kCharSpacing);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kFontRows[] = {
    {routine::text_get_line_spacing, text_get_line_spacing, 0},
    {routine::font_activate, font_activate, 0},
    {routine::text_font_height, text_font_height, 0},
    {routine::text_font_line_gap, text_font_line_gap, 0},
    {routine::text_line_height, text_line_height, 0},
    {routine::text_set_fixed_width, text_set_fixed_width, 0},
    {routine::font_select, font_select, 0},
    {routine::font_select_locked, font_select_locked, 0},
    {routine::text_line_height_no_spacing, text_line_height_no_spacing, 0},
    {routine::text_get_char_spacing, text_get_char_spacing, 0},
    {routine::text_set_char_spacing, text_set_char_spacing, 0},
    {routine::text_set_line_spacing, text_set_line_spacing, 0},
};

}  // namespace

runtime::GuestFunctionRows font_rows() { return kFontRows; }

}  // namespace game
