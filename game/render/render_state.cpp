// The 2D library's render state. Text, sprites and rectangles are drawn through a handful of
// settings of the graphics pipeline: a render mode (copy, three 1-cycle modes, a 2-cycle
// blend of two textures), state bits that switch the alpha compare, the depth source, the
// primitive-colour modulation and a flat colour, a colour source (palette or colour pair)
// and a clip rectangle. Each setting remembers what was last sent so that a draw that changes
// nothing appends nothing; the render-state reset of each frame empties those memories.
#include "game/render/render_state.h"

#include <cstdlib>

#include "game/core_services/display_list_commands.h"
#include "game/render/display_list.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/sections.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Modes 0 and 1 take the decal combine, modes 2 and 3 the texel-colour one and mode 4 the
// two-texture one. The modulation state bit replaces whichever of the first two modes 1 to 3 would
// have used.
constexpr DlCommand kCombineDecal = gfx::combine(0xFFFFFFu, 0xFFFCF279u);
constexpr DlCommand kCombineTexelTimesPrimitive = gfx::combine(0x119623u, 0xFF2FFFFFu);
constexpr DlCommand kCombineTexelColourTimesPrimitive = gfx::combine(0x11FE23u, 0xFFFFF3F9u);
constexpr DlCommand kCombineTwoTextures = gfx::combine(0xFFABFFu, 0xFFFC9238u);
constexpr DlCommand kEnvironmentAlpha85 = gfx::environment_colour(0x00000055u);

// Modes 1 and 2 share the translucent word and mode 3 takes the edge word; the Depth variants
// stand in while the primitive-depth state bit is set. Mode 4 uses the plain translucent word
// whatever that bit says.
constexpr std::uint32_t kRenderModeOpaque = 0x0F0A4000u;
constexpr std::uint32_t kRenderModeTranslucent = 0x00504240u;
constexpr std::uint32_t kRenderModeTranslucentDepth = 0x00504A70u;
constexpr std::uint32_t kRenderModeEdge = 0x0F0A7008u;
constexpr std::uint32_t kRenderModeEdgeDepth = 0x00553078u;

std::uint32_t state_bits(const std::uint8_t* rdram) { return mem_u32(rdram, g_gfx_render_state.address); }
std::int32_t render_mode(const std::uint8_t* rdram) { return mem_s32(rdram, g_gfx_render_mode.address); }
// The mode is kept as a 32-bit word and read back signed, so kNoRenderMode is stored as 0xFFFFFFFF
// and returns as -1.
void set_render_mode_cache(std::uint8_t* rdram, std::int32_t mode) {
    write_u32(rdram, g_gfx_render_mode.address, static_cast<std::uint32_t>(mode));
}
// These three modes share one cycle type, so a change from 1 to 3, for example, needs no
// cycle-type command. Mode -1 is outside the range, which forces the command to be sent again.
bool is_one_cycle_mode(std::int32_t mode) { return mode >= 1 && mode <= 3; }

DlCommand cycle_type(std::uint32_t cycle) { return {gfx::kCycleTypeWord, cycle}; }
DlCommand render_mode_command(std::uint32_t word) { return {gfx::kRenderModeWord, word}; }

// The palette load of the colour-indexed kinds: the palette at `source` goes to the upper
// half of texture memory from `tmem_entry`, `entries` - 1 in the load's count field.
void append_palette_load(std::uint8_t* rdram, std::uint32_t source, std::uint32_t tmem_entry,
                         std::uint32_t count_field) {
    // The texture-image, tile, load and sync commands go out as one sequence, with the syncs
    // between the steps. Both count fields name tile 7, and their low part is the entry count less
    // one shifted left by 14: 0x3FC000 is 255 and 0x3C000 is 15.
    append_library(rdram, {gfx::texture_image(gfx::kImageRgba16, 1, source), gfx::kTileSync,
                           gfx::command(gfx::kOpSetTile, tmem_entry & 0x1FFu, 0x07000000u), gfx::kLoadSync,
                           gfx::command(gfx::kOpLoadPalette, 0, count_field), gfx::kPipeSync});
}

}  // namespace

std::uint32_t guest_rgba(const std::uint8_t* rdram, std::uint32_t address) {
    // Reading byte by byte gives the same word whatever the host's byte order: 12, 34, 56, 78 in
    // hex becomes 0x12345678. The casts come before the shifts so that a first byte of 0x80 or
    // more does not shift into the sign bit of an int.
    return static_cast<std::uint32_t>(mem_u8(rdram, address)) << 24 |
           static_cast<std::uint32_t>(mem_u8(rdram, address + 1)) << 16 |
           static_cast<std::uint32_t>(mem_u8(rdram, address + 2)) << 8 | mem_u8(rdram, address + 3);
}

// Sends the render mode and combine for modes 0 to 4 even when the mode is unchanged; only the
// cycle type is skipped when the previous mode already had it. The state functions depend on this:
// after a change of the depth or modulation bit they call it with the current mode to get the new
// words sent.
void guest_gfx_render_mode(std::uint8_t* rdram, std::int32_t mode) {
    const std::int32_t previous = render_mode(rdram);
    const std::uint32_t bits = state_bits(rdram);
    const bool depth = (bits & gfx_state::kPrimitiveDepth) != 0;
    const bool modulated = (bits & gfx_state::kPrimitiveModulation) != 0;
    const bool send_one_cycle = !is_one_cycle_mode(previous);
    switch (mode) {
        case 0:
            if (previous != 0) {
                append_library(rdram,
                               {cycle_type(gfx::kCycleCopy), render_mode_command(kRenderModeOpaque), kCombineDecal});
            } else {
                append_library(rdram, {render_mode_command(kRenderModeOpaque), kCombineDecal});
            }
            break;
        case 1:
        case 2:
        case 3: {
            std::uint32_t word = depth ? kRenderModeTranslucentDepth : kRenderModeTranslucent;
            // With mode 3 and the depth bit set, for example, the word is 0x00553078; without the
            // bit it is 0x0F0A7008.
            if (mode == 3) word = depth ? kRenderModeEdgeDepth : kRenderModeEdge;
            DlCommand combine = mode == 1 ? kCombineDecal : kCombineTexelColourTimesPrimitive;
            // Modulation is applied last, so it overrides the combine chosen by mode.
            if (modulated) combine = kCombineTexelTimesPrimitive;
            if (send_one_cycle) {
                append_library(rdram, {cycle_type(gfx::kCycleOne), render_mode_command(word), combine});
            } else {
                append_library(rdram, {render_mode_command(word), combine});
            }
            break;
        }
        case 4:
            // The test also holds for kNoRenderMode (-1), so a forgotten mode gets its cycle type
            // sent again.
            if (previous < 4) {
                append_library(rdram, {cycle_type(gfx::kCycleTwo), render_mode_command(kRenderModeTranslucent),
                                       kCombineTwoTextures, kEnvironmentAlpha85});
            } else {
                append_library(rdram,
                               {render_mode_command(kRenderModeTranslucent), kCombineTwoTextures, kEnvironmentAlpha85});
            }
            break;
        // kNoRenderMode ends up here: nothing is appended and the cache stays -1, so callers may
        // pass the cached mode without checking it first.
        default:
            break;
    }
    set_render_mode_cache(rdram, mode);
}

void guest_gfx_state_set(std::uint8_t* rdram, std::uint32_t bits) {
    const std::uint32_t old = state_bits(rdram);
    // Returns only when all the requested bits are already set, which includes a request for no
    // bits.
    if ((old & bits) == bits) return;
    // The new bits must be stored before anything is sent, because guest_gfx_render_mode reads
    // them from memory to choose its words.
    write_u32(rdram, g_gfx_render_state.address, old | bits);
    // Every bit asked for is sent again, not only the newly set ones.
    if ((bits & gfx_state::kFlatPrimitive) != 0) {
        // The flat combine is used in 1-cycle mode, so the cycle type is added unless one of modes
        // 1 to 3 is already current.
        if (is_one_cycle_mode(render_mode(rdram))) {
            append_library(rdram, {gfx::kCombinePrimitive});
        } else {
            append_library(rdram, {gfx::kCombinePrimitive, cycle_type(gfx::kCycleOne)});
        }
        // The combine now matches none of the modes, so the remembered mode is dropped and the
        // next mode request sends its cycle type too. If the depth or modulation bit is set in the
        // same call, the resend below sees -1 and leaves the flat combine in place.
        set_render_mode_cache(rdram, kNoRenderMode);
    }
    if ((bits & gfx_state::kAlphaCompare) != 0) append_library(rdram, {{gfx::kAlphaCompareWord, 1}});
    if ((bits & gfx_state::kPrimitiveDepth) != 0) {
        append_library(rdram, {{gfx::kDepthSourceWord, gfx::kDepthFromPrimitive}});
        guest_gfx_render_mode(rdram, render_mode(rdram));
    }
    if ((bits & gfx_state::kPrimitiveModulation) != 0) guest_gfx_render_mode(rdram, render_mode(rdram));
}

void guest_gfx_state_clear(std::uint8_t* rdram, std::uint32_t bits) {
    const std::uint32_t old = state_bits(rdram);
    // Unlike setting, one set bit among those requested is enough to go on, and the commands then
    // follow the requested bits, not just those that were set.
    if ((old & bits) == 0) return;
    // Stored first for the same reason as in guest_gfx_state_set. Clearing the flat bit sends
    // nothing: the mode was already forgotten when the bit was set, so the next mode request
    // restores the pipeline.
    write_u32(rdram, g_gfx_render_state.address, old & ~bits);
    if ((bits & gfx_state::kAlphaCompare) != 0) append_library(rdram, {{gfx::kAlphaCompareWord, 0}});
    if ((bits & gfx_state::kPrimitiveDepth) != 0) {
        append_library(rdram, {{gfx::kDepthSourceWord, gfx::kDepthFromPixel}});
        guest_gfx_render_mode(rdram, render_mode(rdram));
    }
    if ((bits & gfx_state::kPrimitiveModulation) != 0) guest_gfx_render_mode(rdram, render_mode(rdram));
}

void guest_gfx_set_color_source(std::uint8_t* rdram, std::uint32_t source, std::int32_t kind, std::int32_t size,
                                std::int32_t palette) {
    // Only the address is compared. A change to the bytes behind it, or to the kind, size or
    // palette number, goes unnoticed, so code that edits a source in place must reset the stored
    // address, as guest_gfx_set_alpha does.
    if (source == mem_u32(rdram, g_gfx_color_source.address)) return;
    const bool indexed = kind == colour_kind::kIndexed || kind == colour_kind::kIndexedWithView;
    if (indexed && size == 1) {
        // Size 1 loads a full 256-entry palette, which fills the upper half, so the palette number
        // plays no part.
        append_palette_load(rdram, source, 0x100, 0x073FC000u);
    } else if (kind == colour_kind::kIndexed && size == 0) {
        // Size 0 loads one of sixteen 16-entry palettes, the number wrapping at 16: palette 3 goes
        // to entry 256 + 48 = 304, and so does palette 19.
        append_palette_load(rdram, source, 256u + 16u * static_cast<std::uint32_t>(palette & 15), 0x0703C000u);
    } else if (kind == colour_kind::kIntensityAlpha || kind == colour_kind::kIntensity) {
        // For intensity kinds the source is a colour pair: four bytes for the primitive colour,
        // then four for the environment colour.
        append_library(rdram, {gfx::primitive_colour(guest_rgba(rdram, source)),
                               gfx::environment_colour(guest_rgba(rdram, source + 4))});
    }
    // Remembered even when the kind sent nothing, as with kNone.
    write_u32(rdram, g_gfx_color_source.address, source);
}

void guest_gfx_set_alpha(std::uint8_t* rdram, std::uint32_t alpha) {
    if ((alpha & 0xFFFFu) != mem_u8(rdram, kGfxAlphaByte)) {
        write_u8(rdram, kGfxAlphaByte, static_cast<std::uint8_t>(alpha));
        // The alpha byte lies inside the colour block, whose address does not change. Clearing the
        // remembered source makes the call below send the block again; otherwise it would return
        // early and the new alpha would not reach the pipeline.
        write_u32(rdram, g_gfx_color_source.address, 0);
    }
    guest_gfx_set_color_source(rdram, g_gfx_prim_color_block.address, colour_kind::kIntensity, 1, 0);
    guest_gfx_state_set(rdram, gfx_state::kPrimitiveModulation);
}

void guest_gfx_set_clip_rect(std::uint8_t* rdram, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    // The limits are inclusive, so a width of 320 gives 319 as the last column, and an x1 of 400
    // is stored as 319.
    const std::int32_t right = mem_s32(rdram, g_screen_width_word.address) - 1;
    const std::int32_t bottom = mem_s32(rdram, g_screen_height_word.address) - 1;
    // Each edge is limited on one side only. A rectangle wholly off the left, say x0 = -20 and x1
    // = -5, is stored as 0 and -5; guest_gfx_fill_rect then finds it empty and draws nothing. No
    // command is appended here.
    write_u32(rdram, g_gfx_clip_x0.address, static_cast<std::uint32_t>(x0 < 0 ? 0 : x0));
    write_u32(rdram, g_gfx_clip_y0.address, static_cast<std::uint32_t>(y0 < 0 ? 0 : y0));
    write_u32(rdram, g_gfx_clip_x1.address, static_cast<std::uint32_t>(right < x1 ? right : x1));
    write_u32(rdram, g_gfx_clip_y1.address, static_cast<std::uint32_t>(bottom < y1 ? bottom : y1));
}

void guest_gfx_set_prim_depth(std::uint8_t* rdram, std::uint32_t depth) {
    const std::uint16_t z = static_cast<std::uint16_t>(depth);
    if (z != mem_u16(rdram, g_gfx_prim_depth.address)) {
        append_library(rdram, {gfx::primitive_depth(z, 0)});
        write_u16(rdram, g_gfx_prim_depth.address, z);
    }
    // Called even when the depth is unchanged, since the state bit may have been cleared since
    // that depth was sent.
    guest_gfx_state_set(rdram, gfx_state::kPrimitiveDepth);
}

void guest_gfx_fill_rect(std::uint8_t* rdram, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                         std::uint32_t colour) {
    const std::int32_t clip_x0 = mem_s32(rdram, g_gfx_clip_x0.address);
    const std::int32_t clip_y0 = mem_s32(rdram, g_gfx_clip_y0.address);
    const std::int32_t clip_x1 = mem_s32(rdram, g_gfx_clip_x1.address);
    const std::int32_t clip_y1 = mem_s32(rdram, g_gfx_clip_y1.address);
    if (x0 < clip_x0) x0 = clip_x0;
    if (y0 < clip_y0) y0 = clip_y0;
    if (x1 > clip_x1) x1 = clip_x1;
    if (y1 > clip_y1) y1 = clip_y1;
    // Edges are inclusive, so x1 equal to x0 is still one column wide. An empty result leaves
    // before any state or list is touched.
    if (x1 < x0 || y1 < y0) return;
    append_library(rdram, {gfx::kPipeSync, gfx::primitive_colour(guest_rgba(rdram, colour))});
    // The direct primitive-colour command bypasses the colour source, so the alpha byte and the
    // remembered source are brought into line with it. Kind kNone records the address without
    // sending anything.
    write_u8(rdram, kGfxAlphaByte, mem_u8(rdram, colour + 3));
    guest_gfx_set_color_source(rdram, colour, colour_kind::kNone, -1, 0);
    // The mode must come before the flat state: it puts the pipeline in 1-cycle mode, and its own
    // combine is then replaced by the flat one. In the reverse order the texture combine would
    // win.
    guest_gfx_render_mode(rdram, 1);
    guest_gfx_state_set(rdram, gfx_state::kFlatPrimitive);
    // Fill rectangles take the lower-right edge exclusive, in 10.2 fixed point.
    const auto edge = [](std::int32_t value) { return static_cast<std::uint32_t>(value); };
    // Inclusive columns 10 to 19 are passed as 10 and 20.
    append_library(rdram, {gfx::fill_rectangle(edge(x0), edge(y0), edge(x1 + 1), edge(y1 + 1)), gfx::kPipeSync});
    guest_gfx_state_clear(rdram, gfx_state::kFlatPrimitive);
}

std::int32_t gfx_mask_bit_count(std::int32_t size) {
    // Widening to 64 bits first keeps the absolute value defined for the most negative 32-bit
    // size.
    const std::int64_t n = std::llabs(static_cast<std::int64_t>(size));
    // Counts up to the first power of two not below the size: 33 gives 6, 64 also gives 6, and 0
    // and 1 give 0. The count stops at 10, so 2000 gives 10.
    std::int32_t bits = 0;
    while (bits < 10 && (std::int64_t{1} << bits) < n) ++bits;
    return bits;
}

// The guest entry points only unpack the guest's arguments and forward them, so guest callers and
// resident code share the same state handling.
void func_80086A50(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_gfx_render_mode(rdram, runtime::arg_s32(rdram, ctx, 0));
}

void gfx_state_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_gfx_state_set(rdram, runtime::arg_u32(rdram, ctx, 0));
}

void gfx_state_clear(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_gfx_state_clear(rdram, runtime::arg_u32(rdram, ctx, 0));
}

void gfx_set_color_source(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_gfx_set_color_source(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1),
                               runtime::arg_s32(rdram, ctx, 2), runtime::arg_s32(rdram, ctx, 3));
}

void gfx_set_alpha(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_gfx_set_alpha(rdram, runtime::arg_u32(rdram, ctx, 0));
}

void gfx_set_clip_rect(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_gfx_set_clip_rect(rdram, runtime::arg_s32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1),
                            runtime::arg_s32(rdram, ctx, 2), runtime::arg_s32(rdram, ctx, 3));
}

void gfx_set_prim_depth(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_gfx_set_prim_depth(rdram, runtime::arg_u32(rdram, ctx, 0));
}

void gfx_fill_rect(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_gfx_fill_rect(rdram, runtime::arg_s32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1),
                        runtime::arg_s32(rdram, ctx, 2), runtime::arg_s32(rdram, ctx, 3),
                        runtime::arg_u32(rdram, ctx, 4));
}

void gfx_mask_bits(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, gfx_mask_bit_count(runtime::arg_s32(rdram, ctx, 0)));
}

namespace {

// Pairs each routine's guest address with its host function; render_main_section_row_lists gathers
// this list with those of the other rendering files.
constexpr runtime::GuestFunctionRow kRenderStateRows[] = {
    {routine::func_80086A50, func_80086A50, 0},
    {routine::gfx_state_clear, gfx_state_clear, 0},
    {routine::gfx_mask_bits, gfx_mask_bits, 0},
    {routine::gfx_state_set, gfx_state_set, 0},
    {routine::gfx_set_color_source, gfx_set_color_source, 0},
    {routine::gfx_set_alpha, gfx_set_alpha, 0},
    {routine::gfx_set_clip_rect, gfx_set_clip_rect, 0},
    {routine::gfx_fill_rect, gfx_fill_rect, 0},
    {routine::gfx_set_prim_depth, gfx_set_prim_depth, 0},
};

}  // namespace

runtime::GuestFunctionRows render_state_rows() { return kRenderStateRows; }

}  // namespace game
