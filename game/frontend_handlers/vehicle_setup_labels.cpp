// All text of the vehicle set-up screen's panels: each shown player's name, in the record game
// type the recorded participants' labels, names and times in their views, and then either the
// player's item labels and values beside their boards (faded with them, pulsing when near) or,
// once the player has confirmed, who is still choosing. The colour items and tyre scales have no
// value text; their markers stand there instead.
#include "game/frontend_handlers/vehicle_setup_labels.h"

#include "game/core_services/player_records.h"
#include "game/frontend/panel_entry_records.h"
#include "game/frontend/vehicle_setup_items.h"
#include "game/frontend_handlers/handler_text_calls.h"
#include "game/main_loop/screen_text.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_colours.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace pe = panel_entry;
namespace text = handler_text;

// Serves as a limit and as an offset. Items 0 to 18 have a label board at scene entry k and a
// value board at k + 19, so item 3 uses entries 3 and 22.
constexpr std::uint32_t kItemBoards = 19;
// The first entry after the two runs of 19 boards, 0 to 18 and 19 to 37.
constexpr std::uint32_t kNameEntry = 38;
constexpr std::uint32_t kEmptySlotText = 224;
constexpr std::uint32_t kEmptySlotLockedText = 225;
constexpr std::uint32_t kWaitingText = 151;
constexpr std::uint32_t kOthersText = 31;
// Size of the one scratch string the callback shares among its formatted texts. Each text has to
// be drawn before the next one is formatted over it.
constexpr std::uint32_t kBufferBytes = 128;
// Byte offsets inside a saved record: the name string starts here, and the float result lies at
// kRecordResult.
constexpr std::uint32_t kRecordName = 0x0A;
constexpr std::uint32_t kRecordResult = 0x20;

// kFeMarkerConstants floats read here.
constexpr std::uint32_t kPulseDepth = 0x1C;
// Upper and lower end of the range of entry values in which an item is left out.
constexpr std::uint32_t kHideHigh = 0x20;
constexpr std::uint32_t kHideLow = 0x24;

// True when at least `bytes` bytes of guest memory follow the address; used before following
// pointers found in guest data.
bool readable(std::uint32_t address, std::uint32_t bytes) { return runtime::guest_ram_bytes_from(address) >= bytes; }
std::int32_t player_count(const std::uint8_t* rdram) { return mem_s16(rdram, g_player_count.address); }
std::int32_t view_count(const std::uint8_t* rdram) { return mem_s16(rdram, g_view_count.address); }
// Any nonzero byte counts as confirmed.
bool done(const std::uint8_t* rdram, std::uint32_t player) {
    return mem_u8(rdram, g_fe_player_ready.address + player) != 0;
}
// Only computes an address and checks nothing, so callers must keep both numbers in range. Each
// player's entries form a block of 2816 bytes: player 1's name entry is at base + 2816 + 38 *
// pe::kBytes.
std::uint32_t scene_entry(std::uint32_t player, std::uint32_t index) {
    return g_fe_panel_scenes.address + 2816 * player + pe::kBytes * index;
}
// One 32-bit colour index per slot. The slot is a player in the waiting text and a view number for
// the recorded participants.
std::int32_t colour_of(const std::uint8_t* rdram, std::uint32_t n) {
    return runtime::mem_s32(rdram, g_player_colour_index.address + 4 * n);
}

// Works out a left x from the wanted middle, so it belongs with left alignment, and the font has
// to be selected before the call.
void draw_centred(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t x, std::int32_t y, std::uint32_t string) {
    text::draw(rdram, ctx, text::centre_x(rdram, ctx, string, x), y, string);
}

// project_to_screen takes the guest address of three consecutive floats, so computed coordinates
// are first stored in a guest stack frame that lasts for the call.
ScreenPoint project_floats(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t view, float x, float y, float z) {
    runtime::GuestStackFrame point(ctx, 12);
    runtime::write_f32(rdram, point.address(0), x);
    runtime::write_f32(rdram, point.address(4), y);
    runtime::write_f32(rdram, point.address(8), z);
    return project_to_screen(rdram, ctx, view, point.address());
}

// The name of the record a handle leads to, or 0.
std::uint32_t record_name(const std::uint8_t* rdram, std::uint32_t handle) {
    // The handle is the address of a word that holds the record's address, so both steps are
    // checked. The second check reaches to the end of the result (0x24 bytes), which lets a caller
    // holding a nonzero name read the result without another test.
    if (!readable(handle, 4)) return 0;
    const std::uint32_t record = mem_u32(rdram, handle);
    return readable(record, kRecordResult + 4) ? record + kRecordName : 0;
}

// The labels of the recorded participants, each in its own view.
void draw_participants(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t buffer) {
    // A signed byte: zero or a negative count draws no participant.
    const std::int32_t count = mem_s8(rdram, g_fe_record_slot_count.address);
    const float ax = mem_f32(rdram, kFeRecordLabelAnchor);
    const float ay = mem_f32(rdram, kFeRecordLabelAnchor + 4);
    const float az = mem_f32(rdram, kFeRecordLabelAnchor + 8);
    // Views start at 1 here, view 0 getting no participant label. The limit of 3 holds even if the
    // stored count is larger.
    for (std::int32_t n = 1; n <= count && n <= 3; ++n) {
        const std::uint32_t view = static_cast<std::uint32_t>(n);
        const ScreenPoint number_at = project_to_screen(rdram, ctx, view, kFeRecordLabelAnchor);
        // The number is drawn straight away, because the time further down is formatted into the
        // same buffer.
        text::format_number(rdram, ctx, buffer, kFeParticipantFormat, n);
        text::colour_index(rdram, ctx, 1);
        text::draw(rdram, ctx, text::centre_x(rdram, ctx, buffer, number_at.x), number_at.y, buffer);
        // The name hangs from a second point with the same x and z but on the other side of zero
        // at half the height: an anchor y of 40 gives -20.
        const ScreenPoint at = project_floats(rdram, ctx, view, ax, -0.5f * ay, az);
        const std::uint32_t handle = mem_u32(rdram, g_player_save_handles.address + 4 * view);
        const std::uint32_t name = handle != 0 ? record_name(rdram, handle) : 0;
        if (name != 0) {
            text::colour_index(rdram, ctx, colour_of(rdram, view));
            draw_centred(rdram, ctx, at.x, at.y, name);
            const std::int32_t y = at.y + text::line_height(rdram, ctx);
            // Steps back from the name to the start of its record, then on to the result. This
            // relies on record_name returning exactly record + kRecordName.
            const float result = mem_f32(rdram, name - kRecordName + kRecordResult);
            const std::int32_t whole = runtime::guest_convert_to_s32(result, runtime::GuestRoundingMode::TowardZero);
            // Thousandths of the entire time; the remainder by 1000 below leaves the fraction. A
            // result of 83.25 gives whole = 83 and thousandths = 83250, so the format receives 1,
            // 23 and 250.
            const std::int32_t thousandths =
                runtime::guest_convert_to_s32(result * 1000.0f, runtime::GuestRoundingMode::TowardZero);
            GuestCall(rdram, ctx)
                .u32(buffer)
                .u32(kFeTimeFormat)
                .s32(whole / 60)
                .s32(whole % 60)
                .s32(thousandths % 1000)
                .call(routine::text_sprintf);
            text::colour_index(rdram, ctx, 1);
            draw_centred(rdram, ctx, at.x, y, buffer);
        } else {
            text::colour_index(rdram, ctx, 1);
            // An empty slot and an unreadable record end up here alike; the flag only chooses
            // between the two messages.
            const bool allowed = mem_u32(rdram, g_fe_records_allowed.address) != 0;
            draw_centred(rdram, ctx, at.x, at.y,
                         screen_message(rdram, allowed ? kEmptySlotText : kEmptySlotLockedText));
        }
    }
}

// Two lookups: the table's byte for this player and choice gives a line number, and that line of
// the message group is the text. The byte is read as signed.
std::uint32_t table_choice(const std::uint8_t* rdram, std::uint32_t group, std::uint32_t table, std::uint32_t player,
                           std::uint32_t choice) {
    return screen_choice(rdram, group, mem_s8(rdram, item_byte_at(table, player, choice)));
}

// The value text of item `item` for the player's choice, 0 for none.
std::uint32_t value_text(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t item, std::uint32_t player,
                         std::uint32_t buffer) {
    // The mask turns the sign-extended byte back into 0 to 255, so a stored -1 becomes 255 and
    // fails the range test of item 0.
    const std::uint32_t choice = static_cast<std::uint32_t>(mem_s8(rdram, g_fe_vehicle_choice.address + player)) & 0xFF;
    switch (item) {
        // The choice indexes this string table directly, so 13 and above give no text.
        case 0:
            return choice < 13 ? string_at(rdram, kUnlockNamesB, static_cast<std::int32_t>(choice)) : 0;
        case 1:
            return table_choice(rdram, 4, kItemOneValues, player, choice);
        case 2:
            return table_choice(rdram, 5, kRowDefaultsColumn0, player, choice);
        case 3:
            return table_choice(rdram, 6, kRowDefaultsColumn1, player, choice);
        case 4:
            return table_choice(rdram, 7, kRowDefaultsColumn2, player, choice);
        case 5:
            return table_choice(rdram, 8, kRowDefaultsColumn3, player, choice);
        case 6:
            return table_choice(rdram, 9, kRowDefaultsColumn4, player, choice);
        // Depends on the player alone, not on the vehicle choice.
        case 10:
            return screen_choice(rdram, 12, mem_s8(rdram, kVehicleSides + player));
        case 11:
            return table_choice(rdram, 10, kRowDefaultsColumn8, player, choice);
        case 12:
            return table_choice(rdram, 11, kRowDefaultsColumn9, player, choice);
        // The choice is stored from 0, one halfword per player, and passed on plus one: a stored 2
        // is formatted as 3. The result lives in the shared buffer until the next format.
        case 15:
            text::format_number(rdram, ctx, buffer, kFePartChoiceFormat,
                                mem_s16(rdram, g_fe_part_choice.address + 2 * player) + 1);
            return buffer;
        case 16:
        case 17:
        case 18: {
            const std::uint32_t handle = mem_u32(rdram, g_player_save_handles.address + 4 * (item - 15));
            const std::uint32_t name = handle != 0 ? record_name(rdram, handle) : 0;
            return name != 0 ? name : screen_choice(rdram, 15, 0);
        }
        // Items 7, 8, 9, 13 and 14 arrive here too and get a label without a value.
        default:
            return 0;
    }
}

// Walks the player's item list and draws a label and, where there is one, a value for each visible
// item. `a` scales how far the texts are shifted left of their boards.
void draw_items(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, float a, std::uint32_t buffer) {
    text::select_font(rdram, ctx, view_count(rdram) == 1 ? 11 : 12);
    const float divisor = mem_f32(rdram, g_fe_panel_layout.address + 24);
    const float low = mem_f32(rdram, kFeMarkerConstants + kHideLow);
    const float high = mem_f32(rdram, kFeMarkerConstants + kHideHigh);
    const float pulse_depth = mem_f32(rdram, kFeMarkerConstants + kPulseDepth);
    const std::int32_t count = runtime::mem_s32(rdram, g_fe_item_count.address + 4 * p);
    // The stored count and the number of item kinds both limit the walk. Players' lists lie 76
    // bytes apart, which is room for 19 words each.
    for (std::int32_t j = 0; j < count && j < kVehicleSetupItemKinds; ++j) {
        const std::uint32_t k = mem_u32(rdram, g_fe_item_lists.address + 76 * p + 4 * static_cast<std::uint32_t>(j));
        if (k >= kItemBoards) continue;  // no board to stand beside
        const std::uint32_t label_entry = scene_entry(p, k);
        // The label's entry decides visibility, fade and colour for the value as well; the value's
        // own entry supplies only a position.
        const float key = mem_f32(rdram, label_entry + pe::kValue);
        const std::uint8_t alpha = mem_u8(rdram, label_entry + pe::kAlpha);
        // Both ends are exclusive, so a key equal to `low` or `high` is still drawn. Skipping here
        // drops the value together with the label.
        if ((low < key && key < high) || alpha == 0) continue;
        text::alpha(rdram, ctx, static_cast<float>(alpha));
        text::default_pulse_colours(rdram, ctx);
        // The item pulses from pulse_depth upwards: with a depth of 0.5, a key of 0.5 pulses and
        // 0.4 takes plain colour 1.
        text::colour_index(rdram, ctx, pulse_depth > key ? 1 : kPulsingTextColour);
        GuestCall(rdram, ctx)
            .f32(mem_f32(rdram, label_entry + pe::kPosition + 8) - 10.0f)
            .call(routine::depth_curve_apply);
        const ScreenPoint at = project_to_screen(rdram, ctx, p, label_entry + pe::kPosition);
        // With a divisor of 300 and `a` at 1.0 the label moves 45 left; at 0.5 it moves 22.5, so a
        // projected x of 200 becomes 177.5 and is cut to 177.
        const float label_shift = a * 45.0f * 300.0f / divisor;
        const std::int32_t x = runtime::guest_convert_to_s32(static_cast<float>(at.x) - label_shift,
                                                             runtime::GuestRoundingMode::TowardZero);
        // The labels come from group 2 in a single view and from group 3 otherwise; the item
        // number is the line in both.
        text::draw(rdram, ctx, x, at.y,
                   screen_choice(rdram, view_count(rdram) == 1 ? 2 : 3, static_cast<std::int32_t>(k)));
        const std::uint32_t value = value_text(rdram, ctx, k, p, buffer);
        if (value == 0) continue;
        const ScreenPoint value_at = project_to_screen(rdram, ctx, p, scene_entry(p, k + kItemBoards) + pe::kPosition);
        // Same formula with 50 in place of 45, so the value is shifted slightly further from its
        // board's projected point than the label is from its own.
        const float value_shift = a * 50.0f * 300.0f / divisor;
        const std::int32_t value_x = runtime::guest_convert_to_s32(static_cast<float>(value_at.x) - value_shift,
                                                                   runtime::GuestRoundingMode::TowardZero);
        text::draw(rdram, ctx, value_x, value_at.y, value);
    }
    // The loop leaves the last item's alpha and depth set, so they are put back here for whatever
    // text follows.
    text::align(rdram, ctx, text::kAlignLeft, text::kAlignDefaultVertical);
    text::alpha(rdram, ctx, text::kOpaque);
    text::depth(rdram, ctx, text::kNoDepth);
}

// Counts the other players who have not confirmed, then draws one line if there are none and two
// lines otherwise.
void draw_waiting(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p) {
    const ScreenPoint at = project_to_screen(rdram, ctx, p, kFeWaitingTextAnchor);
    // Starts one line above the anchor so that the second line lands on it. With an anchor y of
    // 100 and a line height of 12 the lines stand at 88 and 100, and the single line for nobody
    // waiting goes to 100.
    std::int32_t y = at.y - text::line_height(rdram, ctx);
    std::int32_t waiting = 0;
    // Names the highest waiting slot; it is used only when exactly one player is waiting, where it
    // is that player.
    std::int32_t last = -1;
    const std::int32_t players = player_count(rdram);
    for (std::int32_t q = 0; q < players && q < 4; ++q) {
        if (static_cast<std::uint32_t>(q) == p || done(rdram, static_cast<std::uint32_t>(q))) continue;
        ++waiting;
        last = q;
    }
    text::colour_index(rdram, ctx, 1);
    if (waiting == 0) {
        y += text::line_height(rdram, ctx);
        draw_centred(rdram, ctx, at.x, y, kFeNobodyChoosingText);
    } else {
        draw_centred(rdram, ctx, at.x, y, screen_message(rdram, kWaitingText));
        y += text::line_height(rdram, ctx);
        std::uint32_t second = screen_message(rdram, kOthersText);
        // A single waiting player is shown by name in their own colour. With two or more, the
        // general text stays in colour 1.
        if (waiting == 1) {
            text::colour_index(rdram, ctx, colour_of(rdram, static_cast<std::uint32_t>(last)));
            second = player_name(rdram, last);
        }
        draw_centred(rdram, ctx, at.x, y, second);
    }
    text::align(rdram, ctx, text::kAlignLeft, text::kAlignDefaultVertical);
    text::alpha(rdram, ctx, text::kOpaque);
}

}  // namespace

// Draws one panel per active player: the name first, then the participants in the record game
// type, then either the items or the waiting text. All of them share the guest buffer reserved
// here.
void overlay_a_func_803A44FC(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::GuestStackFrame buffer(ctx, kBufferBytes);
    for (std::int32_t index = 0; index < player_count(rdram) && index < 4; ++index) {
        const std::uint32_t p = static_cast<std::uint32_t>(index);
        // Exactly 1 counts as shown; any other value skips the player.
        if (runtime::mem_s32(rdram, g_fe_panel_active.address + 4 * p) != 1) continue;
        // Read afresh for each player, so the halving for two or more views never builds up: 1.0
        // becomes 0.5 for every panel.
        float a = mem_f32(rdram, g_fe_panel_layout.address + 4);
        if (view_count(rdram) >= 2) a = a * 0.5f;
        text::depth(rdram, ctx, 0.0f);
        // Has to be set again for every player, because the previous panel ends left-aligned.
        text::align(rdram, ctx, text::kAlignCentred, text::kAlignCentred);
        const bool one_view = view_count(rdram) == 1;
        // draw_participants and draw_waiting select no font themselves, so changing or moving this
        // call affects their text too. draw_items picks its own.
        text::select_font(rdram, ctx, one_view ? 13 : 12);
        const ScreenPoint name_at = project_to_screen(rdram, ctx, p, scene_entry(p, kNameEntry) + pe::kPosition);
        text::colour_index(rdram, ctx, 1);
        const std::uint32_t name = player_name(rdram, index);
        if (name != 0) {
            GuestCall(rdram, ctx)
                .s32(name_at.x)
                .s32(name_at.y)
                .s32(one_view ? 140 : 69)
                .u32(name)
                .call(routine::text_draw_fitted);
        }
        // Text from here on is given a left x, either computed by draw_centred or shifted off a
        // board, so horizontal centring must be off.
        text::align(rdram, ctx, text::kAlignLeft, text::kAlignCentred);
        if (runtime::mem_s32(rdram, g_game_type.address) == kGameTypeTimeTrial)
            draw_participants(rdram, ctx, buffer.address());
        if (!done(rdram, p)) {
            draw_items(rdram, ctx, p, a, buffer.address());
        } else {
            draw_waiting(rdram, ctx, p);
        }
    }
    // Set last, since the guest calls above return their own results through the same register.
    runtime::return_u32(ctx, 1);
}

namespace {

constexpr runtime::GuestFunctionRow kVehicleSetupLabelRows[] = {
    {routine::overlay_a_func_803A44FC, overlay_a_func_803A44FC, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_setup_label_rows() { return kVehicleSetupLabelRows; }

}  // namespace game
