// Screens never write slots themselves: they change a descriptor and call sprite_set, which
// copies size, position and image words first and then the range (so a last row or column of
// -1 means the whole height or width), the visibility and the flags. A free slot is never
// revived by the visibility routine. A slot index outside the table changes nothing.
#include "game/core_services/sprite_slots.h"

#include "game/core_services/pak_port_records.h"
#include "game/core_services/player_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ss = sprite_slot;
namespace sd = sprite_desc;

constexpr std::uint32_t kPaletteFlagCustom = 0x80;
constexpr std::uint32_t kPaletteFlagRenderSwitch = 0x04;
// Tested against the game mode word by sprite_desc_mode_refresh; the slots themselves never hold
// it.
constexpr std::uint32_t kModeRefreshBit = 0x2000000u;
constexpr std::uint32_t kNoImage = 0xFFFFFFFFu;

// Unsigned test: a guest index of -1 arrives as 0xFFFFFFFF and fails it, just as 200 does.
bool is_slot(std::uint32_t slot) { return slot < kSpriteSlotCount; }

// Rows and columns are inclusive, and a negative last one is worked out from the size already in
// the slot, not from the descriptor. With a slot height of 32, a last row of -1 becomes 31; if the
// height were written after this call, the last row would still follow the old height.
void set_range(std::uint8_t* rdram, std::uint32_t slot, std::int16_t first_row, std::int16_t last_row,
               std::int16_t first_column, std::int16_t last_column) {
    if (!is_slot(slot)) return;
    const std::uint32_t s = sprite_slot_address(slot);
    auto store = [rdram](std::uint32_t address, std::int32_t value) {
        write_u16(rdram, address, static_cast<std::uint16_t>(value));
    };
    store(s + ss::kFirstRow, first_row < 0 ? 0 : first_row);
    store(s + ss::kFirstColumn, first_column < 0 ? 0 : first_column);
    store(s + ss::kLastRow, last_row < 0 ? mem_s16(rdram, s + ss::kHeight) - 1 : last_row);
    store(s + ss::kLastColumn, last_column < 0 ? mem_s16(rdram, s + ss::kWidth) - 1 : last_column);
}

// A negative alpha keeps the slot's alpha, and a depth whose low 16 bits are 0xFFFF keeps its
// depth, so both 0xFFFF and a sign-extended -1 mean keep. Any other alpha is stored as its low
// byte.
void set_visibility(std::uint8_t* rdram, std::uint32_t slot, bool hidden, std::int32_t alpha, std::uint32_t depth) {
    if (!is_slot(slot)) return;
    const std::uint32_t s = sprite_slot_address(slot);
    // Leaving here skips alpha and depth too. Without the test the next line would turn state 2
    // into 0 or 1, and the slot would no longer count as free.
    if (mem_u8(rdram, s + ss::kState) == ss::kStateFree) return;
    write_u8(rdram, s + ss::kState, hidden ? 1 : 0);
    if (alpha >= 0) write_u8(rdram, s + ss::kAlpha, static_cast<std::uint8_t>(alpha));
    if ((depth & 0xFFFFu) != 0xFFFFu) write_u16(rdram, s + ss::kDepth, static_cast<std::uint16_t>(depth));
}

// Changes one bit and keeps the rest: flags 0x84 with 0x04 switched off become 0x80. Unlike
// set_visibility it does not look at the state, so a free slot's flags change as well.
void set_flag(std::uint8_t* rdram, std::uint32_t slot, std::uint8_t flag, bool on) {
    if (!is_slot(slot)) return;
    const std::uint32_t address = sprite_slot_address(slot) + ss::kFlags;
    const std::uint8_t flags = mem_u8(rdram, address);
    write_u8(rdram, address, on ? flags | flag : flags & static_cast<std::uint8_t>(~flag));
}

// Writes the slot only when the hidden byte differs. The whole descriptor is then copied, so other
// edits made to it since the last sprite_set reach the slot too; if the byte is already equal,
// they wait.
void show_when(std::uint8_t* rdram, std::uint32_t descriptor, std::int8_t hidden) {
    if (mem_s8(rdram, descriptor + sd::kHidden) == hidden) return;
    write_u8(rdram, descriptor + sd::kHidden, static_cast<std::uint8_t>(hidden));
    guest_sprite_set(rdram, descriptor);
}

}  // namespace

// The slot number is read as u16, and each helper below repeats the index test, so a number such
// as 0xFFFF runs through the whole routine without a write.
void guest_sprite_set(std::uint8_t* rdram, std::uint32_t d) {
    const std::uint32_t slot = mem_u16(rdram, d + sd::kSlot);
    if (is_slot(slot)) {
        const std::uint32_t s = sprite_slot_address(slot);
        write_u16(rdram, s + ss::kHeight, mem_u16(rdram, d + sd::kHeight));
        write_u16(rdram, s + ss::kWidth, mem_u16(rdram, d + sd::kWidth));
        write_u16(rdram, s + ss::kY, mem_u16(rdram, d + sd::kY));
        write_u16(rdram, s + ss::kX, mem_u16(rdram, d + sd::kX));
        write_u32(rdram, s + ss::kColourOrPalette, mem_u32(rdram, d + sd::kWord04));
        write_u32(rdram, s + ss::kImage, mem_u32(rdram, d + sd::kWord08));
        write_u16(rdram, s + ss::kPaletteHandle, mem_u16(rdram, d + sd::kHandle));
    }
    set_range(rdram, slot, mem_s16(rdram, d + sd::kFirstRow), mem_s16(rdram, d + sd::kLastRow),
              mem_s16(rdram, d + sd::kFirstColumn), mem_s16(rdram, d + sd::kLastColumn));
    // Alpha is read as an unsigned byte, so it always counts as a new value here, while a depth of
    // 0xFFFF still means keep. A free slot ignores this call, though its size, position, image and
    // range have just been written.
    set_visibility(rdram, slot, mem_s8(rdram, d + sd::kHidden) != 0, mem_u8(rdram, d + sd::kAlpha),
                   mem_u16(rdram, d + sd::kDepth));
    set_flag(rdram, slot, kPaletteFlagRenderSwitch, mem_u8(rdram, d + sd::kRenderSwitch) != 0);
    set_flag(rdram, slot, kPaletteFlagCustom, mem_u32(rdram, d + sd::kImageId) == kNoImage);
}

void sprite_set(std::uint8_t* rdram, GuestCpuContext* ctx) { guest_sprite_set(rdram, arg_u32(rdram, ctx, 0)); }

void sprite_set_range(std::uint8_t* rdram, GuestCpuContext* ctx) {
    auto s16 = [rdram, ctx](int index) { return static_cast<std::int16_t>(arg_u32(rdram, ctx, index)); };
    set_range(rdram, arg_u32(rdram, ctx, 0), s16(1), s16(2), s16(3), s16(4));
}

void sprite_set_visibility(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_visibility(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1) != 0, runtime::arg_s32(rdram, ctx, 2),
                   arg_u32(rdram, ctx, 3));
}

void sprite_set_flag_04(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_flag(rdram, arg_u32(rdram, ctx, 0), kPaletteFlagRenderSwitch, arg_u32(rdram, ctx, 1) != 0);
}

void sprite_set_flag_80(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_flag(rdram, arg_u32(rdram, ctx, 0), kPaletteFlagCustom, arg_u32(rdram, ctx, 1) != 0);
}

// The argument is cut to its low byte before the comparison, so 0x100 means shown. The result is
// read back after show_when and therefore equals the byte asked for, whether or not anything
// changed.
void sprite_set_hidden(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t descriptor = arg_u32(rdram, ctx, 0);
    show_when(rdram, descriptor, static_cast<std::int8_t>(arg_u32(rdram, ctx, 1)));
    runtime::return_s32(ctx, mem_s8(rdram, descriptor + sd::kHidden));
}

// Fills image, colour, position and size straight from the arguments, without a descriptor. Range,
// alpha, depth, flags and state stay as they were, so a new width or height does not move the last
// column or row.
void sprite_slot_set_fields(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t slot = arg_u32(rdram, ctx, 0);
    const std::uint32_t s = sprite_slot_address(slot);
    if (is_slot(slot)) {
        write_u16(rdram, s + ss::kPaletteHandle, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1)));
        write_u32(rdram, s + ss::kImage, arg_u32(rdram, ctx, 2));
        write_u32(rdram, s + ss::kColourOrPalette, arg_u32(rdram, ctx, 3));
        write_u16(rdram, s + ss::kX, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 4)));
        write_u16(rdram, s + ss::kY, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 5)));
        write_u16(rdram, s + ss::kWidth, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 6)));
        write_u16(rdram, s + ss::kHeight, static_cast<std::uint16_t>(arg_u32(rdram, ctx, 7)));
    }
    runtime::return_u32(ctx, s);
}

// Hidden while every player's port holds a rumble pak. A player without a controller (port
// byte 5) has no port record and counts as a player without a rumble pak.
void rumble_pak_sprite_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t descriptor = arg_u32(rdram, ctx, 0);
    // Starts as hidden, and one player without a rumble pak is enough to clear it; with a player
    // count of 0 the sprite is hidden.
    std::int8_t hidden = 1;
    const std::int32_t players = mem_s16(rdram, g_player_count.address);
    for (std::int32_t i = 0; i < players; ++i) {
        const std::uint32_t port = mem_u8(rdram, player_record(static_cast<std::uint32_t>(i)) + player_field::kPort);
        // The port test must come first: a port at or above kPakPorts has no record for the second
        // half to read.
        if (port >= kPakPorts || mem_u8(rdram, port_record(port) + port_field::kRumblePak) == 0) {
            hidden = 0;
        }
    }
    show_when(rdram, descriptor, hidden);
    runtime::return_u32(ctx, 1);
}

// Works one way: with the mode bit set a hidden descriptor is shown, but with the bit clear
// nothing is hidden again.
void sprite_desc_mode_refresh(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t descriptor = arg_u32(rdram, ctx, 0);
    if ((mem_u32(rdram, g_game_mode.address) & kModeRefreshBit) != 0 && mem_u8(rdram, descriptor + sd::kHidden) != 0) {
        show_when(rdram, descriptor, 0);
    }
    runtime::return_u32(ctx, 1);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSpriteSlotRows[] = {
    {routine::sprite_set_flag_80, sprite_set_flag_80, 0},
    {routine::sprite_set_flag_04, sprite_set_flag_04, 0},
    {routine::sprite_set_visibility, sprite_set_visibility, 0},
    {routine::sprite_set_range, sprite_set_range, 0},
    {routine::sprite_slot_set_fields, sprite_slot_set_fields, 0},
    {routine::sprite_set, sprite_set, 0},
    {routine::sprite_set_hidden, sprite_set_hidden, 0},
    {routine::rumble_pak_sprite_update, rumble_pak_sprite_update, 0},
    {routine::sprite_desc_mode_refresh, sprite_desc_mode_refresh, 0},
};

}  // namespace

runtime::GuestFunctionRows sprite_slot_rows() { return kSpriteSlotRows; }

}  // namespace game
