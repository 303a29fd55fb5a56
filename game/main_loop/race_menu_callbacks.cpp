// While the race is paused the race state machine shows one screen per race state, each a group
// of descriptors whose routines show or hide themselves by the state and draw their texts. A
// descriptor is republished only when its hidden flag changes. The title names the controlling
// player, whose name comes from the Controller Pak and so may be of any length: the title is
// formatted into its fixed buffer with a bound and cut at the buffer's end, never past it. A
// player without a controller has no port record and counts as one without a rumble pak.
#include "game/main_loop/race_menu_callbacks.h"

#include "game/core_services/pak_port_records.h"
#include "game/core_services/player_records.h"
#include "game/core_services/sprite_desc_records.h"
#include "game/main_loop/race_display_views.h"
#include "game/main_loop/screen_text.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

constexpr std::int32_t kItemFont = 10;
constexpr std::int32_t kPageFont = 11;
constexpr std::uint32_t kMenuGroup = 56;
constexpr std::uint32_t kConfirmGroup = 24;
constexpr std::uint32_t kQuitMessage = 216;
constexpr std::uint32_t kNoRumbleWarning = 226;
constexpr std::uint32_t kRumbleMessage = 171;
constexpr std::uint32_t kNoRumbleMessage = 170;
constexpr std::int32_t kMenuItems = 8;
constexpr std::int32_t kMessageState = 6;
constexpr std::int32_t kFirstQuitState = 7;
constexpr std::uint32_t kCallSlots = 16;
// The page's layout shares the message page's table: entry (players n, player i) at
// 96 (n - 1) + 24 i from here; entry (1, 1) places the warning line.
constexpr std::uint32_t kRumblePageLayout = kRaceMessageBoxPlaces + 96;

std::int32_t race_state(const std::uint8_t* rdram) { return mem_s32(rdram, g_race_state.address); }

std::int32_t menu_x(const std::uint8_t* rdram) { return runtime::mem_s16(rdram, g_race_title_pos.address); }
std::int32_t menu_y(const std::uint8_t* rdram) { return runtime::mem_s16(rdram, g_race_title_pos.address + 2); }

// The visibility step: the flag made `hidden` (republished when it changed); true when shown.
bool shown(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t d, bool hidden) {
    set_descriptor_hidden(rdram, ctx, d, hidden ? 1 : 0);
    return !descriptor_hidden(rdram, d);
}

bool shown_as_is(const std::uint8_t* rdram, std::uint32_t d) { return !descriptor_hidden(rdram, d); }

std::int32_t player_colour(const std::uint8_t* rdram, std::int32_t player) {
    if (player < 0 || player >= 4) return kPlainColour;
    return mem_s32(rdram, g_player_colour_index.address + 4 * static_cast<std::uint32_t>(player));
}

bool has_rumble_pak(const std::uint8_t* rdram, std::uint32_t player) {
    const std::uint32_t port = mem_u8(rdram, player_record(player) + player_field::kPort);
    return port < kPakPorts && runtime::mem_s8(rdram, port_record(port) + port_field::kRumblePak) != 0;
}

// The title text into `buffer` (kRaceMenuTitleBytes); the colour it is drawn in, or -1 to keep
// the colour in force.
struct Title {
    std::uint32_t text;
    std::int32_t colour;
};

Title title_text(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t buffer) {
    const std::int32_t player = mem_s32(rdram, g_race_control_player.address);
    runtime::GuestStackFrame arguments(ctx, 12);  // two words and an empty string
    auto format = [&](std::uint32_t format, std::uint32_t first, std::uint32_t second) {
        runtime::write_u32(rdram, arguments.address(), first);
        runtime::write_u32(rdram, arguments.address(4), second);
        guest_format_into(rdram, ctx, buffer, kRaceMenuTitleBytes, format, arguments.address());
        return buffer;
    };
    runtime::write_u8(rdram, arguments.address(8), 0);
    auto or_empty = [&](std::uint32_t string) { return string != 0 ? string : arguments.address(8); };
    runtime::write_u8(rdram, buffer, 0);
    if (mem_u8(rdram, g_race_title_numbered.address) != 0) {
        return {format(kRaceMenuNumberedFormat, static_cast<std::uint32_t>(player + 1),
                       or_empty(screen_message(rdram, kPlayerMessage))),
                kPlainColour};
    }
    const std::int32_t state = race_state(rdram);
    if (state == 7 || state == 8) return {screen_choice(rdram, kMenuGroup, state), kPlainColour};
    if (state == kMessageState) return {buffer, -1};
    return {format(kRaceMenuNameFormat, or_empty(player_name(rdram, player)),
                   or_empty(screen_choice(rdram, kMenuGroup, 0))),
            player_colour(rdram, player)};
}

}  // namespace

void race_menu_title_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    if (shown(rdram, ctx, d, false)) {
        // The argument slots that the routines called may store into come first.
        runtime::GuestStackFrame buffer(ctx, kCallSlots + kRaceMenuTitleBytes);
        const ScreenText text(rdram, ctx);
        text.depth(kTextOverBoxes);
        text.font(kTitleFont);
        const Title title = title_text(rdram, ctx, buffer.address(kCallSlots));
        if (title.colour >= 0) text.colour(title.colour);
        text.draw_centred(menu_x(rdram), menu_y(rdram), title.text);
        text.depth(kTextDeferred);
    }
    runtime::return_u32(ctx, 1);
}

void pause_menu_items_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    if (shown_as_is(rdram, d)) {
        const ScreenText text(rdram, ctx);
        text.depth(kTextOverBoxes);
        text.font(kTitleFont);
        std::int32_t y = menu_y(rdram) + 2 * text.line_height();
        text.font(kItemFont);
        const std::int32_t cursor = mem_s32(rdram, g_race_menu_cursor.address);
        for (std::int32_t i = 0; i < kMenuItems; ++i) {
            text.colour(i == cursor ? kPulsingTextColour : kPlainColour);
            text.draw_centred(menu_x(rdram), y, screen_choice(rdram, kMenuGroup, i + 1));
            y += text.line_height();
        }
        text.depth(kTextDeferred);
    }
    runtime::return_u32(ctx, 1);
}

void quit_confirm_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    if (shown(rdram, ctx, d, race_state(rdram) < kFirstQuitState)) {
        const ScreenText text(rdram, ctx);
        text.depth(kTextOverBoxes);
        text.font(kTitleFont);
        const std::int32_t y1 = menu_y(rdram) + 2 * text.line_height();
        text.font(kItemFont);
        text.colour(kPlainColour);
        const std::uint32_t question = screen_message(rdram, kQuitMessage);
        text.draw_centred(menu_x(rdram), y1, question);
        const std::int32_t y2 = y1 + text.line_height();
        const std::int32_t quarter = runtime::guest_div(question != 0 ? text.width(question) : 0, 4).quotient;
        const bool yes = mem_u8(rdram, g_race_confirm_choice.address) != 0;
        text.colour(yes ? kPulsingTextColour : kPlainColour);
        text.draw_centred(menu_x(rdram) - quarter, y2, screen_choice(rdram, kConfirmGroup, 0));
        text.colour(yes ? kPlainColour : kPulsingTextColour);
        text.draw_centred(menu_x(rdram) + quarter, y2, screen_choice(rdram, kConfirmGroup, 1));
        text.depth(kTextDeferred);
    }
    runtime::return_u32(ctx, 1);
}

void rumble_status_page_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    if (shown(rdram, ctx, d, race_state(rdram) != kMessageState)) {
        const ScreenText text(rdram, ctx);
        std::int32_t players = runtime::mem_s16(rdram, g_player_count.address);
        if (players > static_cast<std::int32_t>(kPlayerRecordCount)) players = kPlayerRecordCount;
        bool missing = false;
        for (std::int32_t i = 0; i < players; ++i)
            missing = missing || !has_rumble_pak(rdram, static_cast<std::uint32_t>(i));
        text.depth(kTextOverBoxes);
        if (missing) {
            text.font(kItemFont);
            text.colour(kPulsingTextColour);
            const std::uint32_t warning_line = kRumblePageLayout + 24;  // the entry of player 1 of one
            const std::int32_t y =
                mem_s32(rdram, warning_line + 4) - runtime::guest_div(text.line_height(), 2).quotient;
            text.draw_centred(runtime::mem_s16(rdram, warning_line + 2), y, screen_message(rdram, kNoRumbleWarning));
        }
        text.font(kPageFont);
        text.colour(kPlainColour);
        for (std::int32_t i = 0; i < players; ++i) {
            const std::uint32_t entry =
                kRumblePageLayout + 96 * static_cast<std::uint32_t>(players - 1) + 24 * static_cast<std::uint32_t>(i);
            const std::int32_t x = mem_s32(rdram, entry);
            std::int32_t y = mem_s32(rdram, entry + 4) - text.line_height();
            text.colour(player_colour(rdram, i));
            text.draw_centred(x, y, player_name(rdram, i));
            y += text.line_height();
            text.colour(kPlainColour);
            const bool rumble = has_rumble_pak(rdram, static_cast<std::uint32_t>(i));
            text.draw_centred(x, y, screen_message(rdram, rumble ? kRumbleMessage : kNoRumbleMessage));
        }
        text.depth(kTextDeferred);
    }
    runtime::return_u32(ctx, 1);
}

void pause_menu_colour_set_once(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    if (shown(rdram, ctx, d, mem_s32(rdram, g_race_menu_cursor.address) != 0)) {
        runtime::write_u32(rdram, d + sprite_desc::kWord04, kPauseMenuColour);
        publish_descriptor(rdram, ctx, d);
        stop_descriptor_routine(rdram, d);
    }
    runtime::return_u32(ctx, 1);
}

void desc_colour_set_once(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    runtime::write_u32(rdram, d + sprite_desc::kWord04, kRaceMenuPanelColour);
    publish_descriptor(rdram, ctx, d);
    stop_descriptor_routine(rdram, d);
    runtime::return_u32(ctx, 1);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kRaceMenuCallbackRows[] = {
    {routine::desc_colour_set_once, desc_colour_set_once, 0},
    {routine::pause_menu_colour_set_once, pause_menu_colour_set_once, 0},
    {routine::race_menu_title_draw, race_menu_title_draw, 0},
    {routine::pause_menu_items_draw, pause_menu_items_draw, 0},
    {routine::quit_confirm_draw, quit_confirm_draw, 0},
    {routine::rumble_status_page_draw, rumble_status_page_draw, 0},
};

}  // namespace

runtime::GuestFunctionRows race_menu_callback_rows() { return kRaceMenuCallbackRows; }

}  // namespace game
