// Some items of the vehicle set-up screen show no value text: the three colours show a tinted
// swatch and the two tyre scales a bar. These sprite callbacks keep those images glued to the
// item's value board in the player's view, hidden and faded with the board, and styled from the
// player's current values. A marker for a player who is not in the game hides itself for good.
#include "game/frontend_handlers/vehicle_setup_markers.h"

#include "game/core_services/sprite_desc_records.h"
#include "game/frontend/panel_entry_records.h"
#include "game/frontend/vehicle_setup_items.h"
#include "game/main_loop/screen_text.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace sd = sprite_desc;
namespace pe = panel_entry;

// Items 0 to 18 have a value board. The same number is also the distance from an item's board
// entry to its second entry, whose position is projected, so item 7 reads its value and alpha at
// entry 7 and its position at entry 26.
constexpr std::uint32_t kValueBoards = 19;

// kFeMarkerConstants floats.
constexpr std::uint32_t kColourHideLow = 0;
// These are byte offsets, not indexes. A hide range is two floats in a row, so the low bound at 8
// has its high bound at 12, which follow_board reaches by adding 4.
constexpr std::uint32_t kFrameHideLow = 8;
constexpr std::uint32_t kFrameThreshold = 16;
constexpr std::uint32_t kFrontBarDivisor = 20;
constexpr std::uint32_t kRearBarDivisor = 24;

float constant(const std::uint8_t* rdram, std::uint32_t offset) { return mem_f32(rdram, kFeMarkerConstants + offset); }

// Each player's block is 2816 bytes long, and index is not checked here. follow_board stops for
// items without a board, so callers may index by item only after it has returned true.
std::uint32_t scene_entry(std::uint32_t player, std::uint32_t index) {
    return g_fe_panel_scenes.address + 2816 * player + pe::kBytes * index;
}

// Passes on the routine's own result, which follow_board takes as the sign to stop when it is not
// zero.
std::int32_t set_hidden(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t desc, std::uint32_t hidden) {
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(desc).u32(hidden).call(routine::sprite_set_hidden));
}
void apply(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t desc) {
    GuestCall(rdram, ctx).u32(desc).call(routine::sprite_set);
}

// What both markers do first: hide with their board (for good when the player is not in the
// game) and stand centred on the value board's screen point. False when nothing more is done.
bool follow_board(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t desc, std::uint32_t player,
                  std::uint32_t item, std::uint32_t hide_range, ScreenPoint* at) {
    if (static_cast<std::int32_t>(player) >= mem_s16(rdram, g_player_count.address)) {
        set_hidden(rdram, ctx, desc, 1);
        // Clearing the update word is what makes the hiding permanent: the descriptor no longer
        // has a callback that could show it again.
        write_u32(rdram, desc + sd::kUpdate, 0);
        return false;
    }
    // A ready player's marker is only hidden. The callback stays in place, so the marker can
    // return once this byte is zero again.
    if (mem_u8(rdram, g_fe_player_ready.address + player) != 0) {
        set_hidden(rdram, ctx, desc, 1);
        return false;
    }
    // An item without a board is applied with the position it already has. Returning false keeps
    // the callers from looking up a board for it.
    if (item >= kValueBoards) {
        apply(rdram, ctx, desc);
        return false;
    }
    const std::uint32_t board = scene_entry(player, item);
    const float key = mem_f32(rdram, board + pe::kValue);
    // Both comparisons are strict, so a key equal to either bound still counts as outside the
    // range and leaves the marker visible.
    const bool in_range = constant(rdram, hide_range) < key && key < constant(rdram, hide_range + 4);
    const std::uint32_t hidden = in_range || mem_u8(rdram, board + pe::kAlpha) == 0 ? 1 : 0;
    if (set_hidden(rdram, ctx, desc, hidden) != 0) return false;
    *at = project_to_screen(rdram, ctx, player, scene_entry(player, item + kValueBoards) + pe::kPosition);
    const std::int32_t width = mem_s16(rdram, desc + sd::kWidth);
    // Only x is set here, because the height to centre on differs: the swatch uses its full
    // height, the bar a quarter of it. With x 100 and width 33 the left edge is 100 - 16 = 84.
    write_u16(rdram, desc + sd::kX, static_cast<std::uint16_t>(at->x - width / 2));
    return true;
}

// The byte is sign-extended before it becomes unsigned, so 0xFF reaches the item lookups as
// 0xFFFFFFFF and not as 255.
std::uint32_t choice_of(const std::uint8_t* rdram, std::uint32_t player) {
    return static_cast<std::uint32_t>(runtime::mem_s8(rdram, g_fe_vehicle_choice.address + player));
}

}  // namespace

// Gets its position from follow_board, then builds the player's colour from the palette in a
// global slot and points the descriptor at it. Whatever happens to the marker, the callback
// returns 1.
void fe_marker_color_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t desc = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t flags = mem_u32(rdram, desc + sd::kParameter);
    const std::uint32_t player = flags & 0xF;
    const std::uint32_t item = (flags >> 16) & 0xFF;
    ScreenPoint at{};
    if (follow_board(rdram, ctx, desc, player, item, kColourHideLow, &at)) {
        const std::int32_t height = mem_s16(rdram, desc + sd::kHeight);
        write_u16(rdram, desc + sd::kY, static_cast<std::uint16_t>(at.y - height / 2));
        const std::uint8_t alpha = mem_u8(rdram, scene_entry(player, item) + pe::kAlpha);
        write_u8(rdram, desc + sd::kAlpha, alpha);
        // Only the three colour items have a swatch colour; another item is applied as it is.
        if (item >= 7 && item <= 9) {
            // Items 7, 8 and 9 become 0, 1 and 2, which pick both the table and the colour slot.
            // Player 1 with item 8 uses the slot at 12 + 4 = 16 bytes.
            const std::uint32_t j = item - 7;
            const std::uint32_t tables[3] = {kRowDefaultsColumn5, kRowDefaultsColumn6, kRowDefaultsColumn7};
            const std::uint32_t number = mem_u8(rdram, item_byte_at(tables[j], player, choice_of(rdram, player)));
            const std::uint32_t colour = g_fe_marker_colors.address + 12 * player + 4 * j;
            for (std::uint32_t b = 0; b < 3; ++b)
                write_u8(rdram, colour + b, mem_u8(rdram, kFePalette + 4 * number + b));
            write_u8(rdram, colour + 3, alpha);
            // The descriptor receives the address of the colour, not its bytes, so the colour has
            // to live in global memory, with a separate slot per player and item.
            write_u32(rdram, desc + sd::kWord04, colour);
            // The low 28 bits are kept because the next run reads the player and item from them
            // again. Only the low four bits of the number fit in the top, so 0x12 would be stored
            // as 2.
            write_u32(rdram, desc + sd::kParameter, (flags & 0x0FFFFFFFu) | (number << 28));
        }
        apply(rdram, ctx, desc);
    }
    runtime::return_u32(ctx, 1);
}

// Treats the image as four frames stacked vertically and selects one by row range. For the scale
// items in mode 1 it also cuts the column range, which gives the bar its length.
void fe_marker_frame_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t desc = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t flags = mem_u32(rdram, desc + sd::kParameter);
    const std::uint32_t mode = flags & 0xF;
    const std::uint32_t player = (flags >> 4) & 0xF;
    const std::uint32_t item = flags >> 16;
    ScreenPoint at{};
    if (follow_board(rdram, ctx, desc, player, item, kFrameHideLow, &at)) {
        const std::int32_t width = mem_s16(rdram, desc + sd::kWidth);
        const std::int32_t height = mem_s16(rdram, desc + sd::kHeight);
        // With height 64 a frame is 16 rows. Mode 0 shows rows 0-15, or 32-47 when the board's
        // value is above the threshold; mode 1 shows the frame below each, 16-31 or 48-63.
        const std::int32_t frame = height / 4;
        write_u16(rdram, desc + sd::kY, static_cast<std::uint16_t>(at.y - frame / 2));
        std::int32_t first_row = 0;
        std::int32_t last_row = frame - 1;
        const std::uint32_t board = scene_entry(player, item);
        if (mem_f32(rdram, board + pe::kValue) > constant(rdram, kFrameThreshold)) {
            first_row += height / 2;
            last_row += height / 2;
        }
        if (mode == 1) {
            first_row += frame;
            last_row += frame;
        }
        write_u16(rdram, desc + sd::kFirstRow, static_cast<std::uint16_t>(first_row));
        write_u16(rdram, desc + sd::kLastRow, static_cast<std::uint16_t>(last_row));
        write_u16(rdram, desc + sd::kFirstColumn, 0);
        std::int32_t last_column = width - 1;
        // Other items, and the scale items in other modes, keep the full width set just above.
        if (mode == 1 && (item == 13 || item == 14)) {
            const bool front = item == 13;
            const float value =
                mem_f32(rdram, item_float_at(front ? kFrontScales : kRearScales, player, choice_of(rdram, player)));
            const float divisor = constant(rdram, front ? kFrontBarDivisor : kRearBarDivisor);
            // The full width stands for fifteen divisors above 0.75. With width 61, a value three
            // divisors above 0.75 gives 3 * 60 / 15 = 12. The last column is inclusive, so a value
            // of exactly 0.75 still leaves column 0.
            const float bar = (value - 0.75f) / divisor * static_cast<float>(width - 1) / 15.0f;
            last_column = runtime::guest_convert_to_s32(bar, runtime::GuestRoundingMode::TowardZero);
        }
        write_u16(rdram, desc + sd::kLastColumn, static_cast<std::uint16_t>(last_column));
        write_u8(rdram, desc + sd::kAlpha, mem_u8(rdram, board + pe::kAlpha));
        apply(rdram, ctx, desc);
    }
    runtime::return_u32(ctx, 1);
}

}  // namespace game

namespace game {

namespace {

constexpr runtime::GuestFunctionRow kVehicleSetupMarkerRows[] = {
    {routine::fe_marker_color_update, fe_marker_color_update, 0},
    {routine::fe_marker_frame_update, fe_marker_frame_update, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_setup_marker_rows() { return kVehicleSetupMarkerRows; }

}  // namespace game
