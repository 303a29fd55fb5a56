// A pause stops everything the race runs on its own: the frame timers, every sound (the player
// nodes and vehicle sounds are taken back, the objects' sounds marked to start again), the
// simulation step and rumble; the stick then follows the direction buttons so the pages can be
// worked with either. Every way out of the pause undoes that in the opposite order. Only the
// player who paused works the pages; one whose controller is gone paused the race by that, and
// the title says so until the controller is back.
//
// Restart and quit ask for confirmation only once the race has run 15 seconds: before that
// there is little to lose. In the second racing mode quitting is left to the race start-up code
// (which ends that race itself) by a request byte; restarting still tears the race down here.
//
// Texts missing from the loaded bank measure as empty, a player count past the message page's
// table gets no per-player boxes, and walks over the object sound records stop at the pool's
// size, so damaged data cannot send the pages through memory.
#include "game/flow/race_states.h"

#include <algorithm>

#include "game/core_services/player_records.h"
#include "game/core_services/queue_lock.h"
#include "game/flow/game_mode.h"
#include "game/flow/register_arguments.h"
#include "game/flow/sound_start_up.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_register_calls.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace state = race_state;
namespace button = race_button;

// The menu's texts are entries 1 to 8 of the bank's list, in cursor order 0 to 7. pause_menu wraps
// at the same size and pause_menu_confirm has one case per entry, so a new entry has to be added
// in all three places.
constexpr std::uint32_t kMenuEntries = 8;
constexpr float kConfirmAfterSeconds = 15.0f;
constexpr std::uint8_t kStopAllSounds = 7;
constexpr std::uint8_t kResumeSounds = 9;
constexpr std::uint32_t kChoiceSound = 37;
constexpr std::uint32_t kPauseSound = 46;
constexpr std::uint32_t kAllControllers = 0xFFFFFFFFu;

// The object sound records: byte +100 sound state (2 stopped), word +96 sound handle.
constexpr std::uint32_t kObjectSoundState = 100;
constexpr std::uint32_t kObjectSoundHandle = 96;
constexpr std::uint8_t kObjectSoundStopped = 2;
constexpr std::uint32_t kObjectSoundRecords = 130;

// The words of g_race_state_groups.
enum Group : std::uint32_t { kPauseMenuGroup, kFrameGroup, kItemGroup, kConfirmGroup, kMessageGroup };

// Page layout.
constexpr std::int32_t kPageFont = 10;
constexpr std::int32_t kMessageFont = 11;
constexpr std::uint32_t kBoxAlpha = 176;
constexpr std::uint32_t kMessageText = 226;
constexpr std::uint32_t kMessageChoiceA = 171;
constexpr std::uint32_t kMessageChoiceB = 170;
constexpr std::uint32_t kConfirmText = 216;
constexpr std::uint32_t kStringBlockField = 0x70;  // halfword of the bank's list record
constexpr std::int32_t kMessagePlayersMax = 4;

std::int32_t race_state_now(const std::uint8_t* rdram) { return mem_s32(rdram, g_race_state.address); }

// A player number past the records counts as having no controller, which also keeps the lookup
// inside the table.
bool controller_missing(const std::uint8_t* rdram, std::uint32_t player) {
    if (player >= kPlayerRecordCount) return true;
    return mem_u8(rdram, controller_state_address(player) + controller_state::kConnected) == 0;
}

std::uint32_t control_player(const std::uint8_t* rdram) { return mem_u32(rdram, g_race_control_player.address); }

// The new presses of the controlling player (none for a player number past the records).
std::uint32_t control_buttons(const std::uint8_t* rdram) {
    const std::uint32_t player = control_player(rdram);
    if (player >= kPlayerRecordCount) return 0;
    return mem_u32(rdram, player_record(player) + player_field::kPressed);
}

bool mode_has(const std::uint8_t* rdram, std::uint32_t bits) {
    return (mem_u32(rdram, g_game_mode.address) & bits) != 0;
}

void call(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine) { GuestCall(rdram, ctx).call(routine); }

void call_with(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine, std::uint32_t a0) {
    GuestCall(rdram, ctx).u32(a0).call(routine);
}

// Goes through the race_state_set routine instead of writing the word, because that routine also
// builds the page that belongs to the state.
void set_state(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t next) {
    GuestCall(rdram, ctx).s32(next).call(routine::race_state_set);
}

void play_sound(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sound) {
    GuestCall(rdram, ctx).u32(sound).u32(0).u32(1).u32(0).call(routine::sound_play);
}

void stick_from_buttons(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t on) {
    GuestCall(rdram, ctx).u32(kAllControllers).u32(on).call(routine::controller_stick_from_buttons_set);
}

void race_sound_levels(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t flag) {
    call_with_registers(rdram, ctx, routine::race_sound_levels_post, {{runtime::kT0, flag}});
}

// Makes this player the one in control, shows the menu and then silences the race. The player and
// the title flag are written before set_state, since that call builds the page at once, title box
// included.
void pause_entry(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    write_u32(rdram, g_race_control_player.address, player);
    write_u8(rdram, g_race_title_numbered.address, controller_missing(rdram, player) ? 1 : 0);
    set_state(rdram, ctx, state::kPauseMenu);
    write_u32(rdram, g_race_menu_cursor.address, 0);
    call(rdram, ctx, routine::frame_clock_pause);
    sound_command_post(rdram, ctx, kStopAllSounds);
    call_sound_cmd_post_level(rdram, ctx, 0.0f, runtime::mem_f32(rdram, kPauseSoundFade), 1, 0);
    // The nodes go back to the pool here, so that player_sound_nodes_start can take new ones in
    // resume without losing these.
    call(rdram, ctx, routine::players_release_nodes);
    call(rdram, ctx, routine::vehicles_sounds_stop);
    std::uint32_t record = mem_u32(rdram, g_object_chain.address);
    // Each record's first word is the address of the next. The walk ends at an address with no
    // room for the byte at +100, or after 130 records, which also ends a chain that loops back on
    // itself. The handle at +96 and the link at +0 lie below that byte, so the one test covers
    // every access in the body.
    for (std::uint32_t n = 0; n < kObjectSoundRecords && runtime::guest_ram_bytes_from(record) > kObjectSoundState;
         ++n) {
        write_u8(rdram, record + kObjectSoundState, kObjectSoundStopped);
        write_u32(rdram, record + kObjectSoundHandle, 0xFFFFFFFFu);
        record = mem_u32(rdram, record);
    }
    stick_from_buttons(rdram, ctx, 1);
    call_with(rdram, ctx, routine::pak_notes_flush_all, 1);
    play_sound(rdram, ctx, kPauseSound);
}

// Leaves the pause with the race still alive. The nodes are taken again before sound is resumed,
// and race_sim_resume comes after the levels, so the simulation flag is switched on once the
// race's sound is set up.
void resume(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_state(rdram, ctx, state::kRacing);
    call(rdram, ctx, routine::frame_clock_resume);
    call(rdram, ctx, routine::player_sound_nodes_start);
    sound_command_post(rdram, ctx, kResumeSounds);
    race_sound_levels(rdram, ctx, 1);
    // Outside the racing mode the levels are posted a second time. Flag 1 posted them with 1.0 as
    // the fade; flag 0 posts them with the stored one. Each call also goes through the bank choice
    // again.
    if (!mode_has(rdram, mode_bit::kRacing)) race_sound_levels(rdram, ctx, 0);
    call(rdram, ctx, routine::race_sim_resume);
    stick_from_buttons(rdram, ctx, 0);
}

// Restart or quit, as g_race_restart says.
void leave_race(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_state(rdram, ctx, state::kRacing);
    call(rdram, ctx, routine::frame_clock_resume);
    sound_command_post(rdram, ctx, kStopAllSounds);
    call(rdram, ctx, routine::race_quit);
}

// Used for quitting in the second racing mode. It ends the pause and stops the sounds like
// leave_race, but sets the request byte and does not call race_quit.
void end_race_by_request(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u8(rdram, g_race_end_request.address, 1);
    set_state(rdram, ctx, state::kRacing);
    call(rdram, ctx, routine::frame_clock_resume);
    sound_command_post(rdram, ctx, kStopAllSounds);
}

// The limit itself is no longer early: 14.9 seconds gives true and 15.0 gives false, so a
// confirmation page appears from 15.0 on.
bool early_in_race(const std::uint8_t* rdram) {
    return kConfirmAfterSeconds > runtime::mem_f32(rdram, g_race_clock.address);
}

// Returns whether the race resumed (which ends the frame's work at once).
bool pause_menu_confirm(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    play_sound(rdram, ctx, kChoiceSound);
    switch (mem_u32(rdram, g_race_menu_cursor.address)) {
        case 0:
            resume(rdram, ctx);
            return true;
        case 1:
            set_state(rdram, ctx, state::kOptionsPage);
            break;
        case 2:
            // The remainder keeps this byte write inside the per-player table whatever player
            // number is passed.
            write_u8(rdram, g_player_page_state.address + player % kPlayerRecordCount, 1);
            set_state(rdram, ctx, state::kControlsPage);
            break;
        case 3:
            set_state(rdram, ctx, state::kSoundPage);
            break;
        case 4:
            set_state(rdram, ctx, state::kScreenPage);
            break;
        case 5:
            set_state(rdram, ctx, state::kMessagePage);
            break;
        case 6:
            // Late in the race only the page changes; the flag is then written by confirmation,
            // once the player has agreed.
            if (!early_in_race(rdram)) {
                set_state(rdram, ctx, state::kRestartConfirm);
                break;
            }
            write_u8(rdram, g_race_restart.address, 1);
            leave_race(rdram, ctx);
            break;
        case 7:
            if (!early_in_race(rdram)) {
                set_state(rdram, ctx, state::kQuitConfirm);
                break;
            }
            // Cleared for both ways of quitting, so a 1 from an earlier restart does not survive
            // into this one.
            write_u8(rdram, g_race_restart.address, 0);
            if (mode_has(rdram, mode_bit::kRacingSecond)) {
                end_race_by_request(rdram, ctx);
            } else {
                leave_race(rdram, ctx);
            }
            break;
        default:
            break;
    }
    return false;
}

// Returns whether the race resumed.
bool pause_menu(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t b = control_buttons(rdram);
    const auto cursor = mem_s32(rdram, g_race_menu_cursor.address);
    if ((b & button::kConfirm) != 0) return pause_menu_confirm(rdram, ctx, control_player(rdram));
    if ((b & button::kPrevious) != 0) {
        call_with(rdram, ctx, routine::menu_sound_move, b);
        // The cursor wraps at both ends: previous from 0 goes to 7, and next from 7 goes to 0.
        write_u32(rdram, g_race_menu_cursor.address, static_cast<std::uint32_t>(cursor - 1 < 0 ? 7 : cursor - 1));
    } else if ((b & button::kNext) != 0) {
        call_with(rdram, ctx, routine::menu_sound_move, b);
        write_u32(rdram, g_race_menu_cursor.address, static_cast<std::uint32_t>(cursor + 1 == 8 ? 0 : cursor + 1));
    } else if ((b & (button::kPause | button::kBack)) != 0) {
        call_with(rdram, ctx, routine::menu_sound_choice, b);
        resume(rdram, ctx);
        return true;
    }
    return false;
}

// Serves both the restart and the quit page. Choice 0 goes back to the pause menu and 1 carries
// the action out; build_confirmation sets it to 0, so confirming at once changes nothing.
void confirmation(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t current) {
    const std::uint32_t b = control_buttons(rdram);
    // There are two choices, so either direction flips between them. The flip comes before the
    // confirm test: with both pressed in one frame, the new choice is the one acted on.
    if ((b & (button::kDecrease | button::kIncrease)) != 0) {
        write_u8(rdram, g_race_confirm_choice.address, mem_u8(rdram, g_race_confirm_choice.address) == 0 ? 1 : 0);
        call_with(rdram, ctx, routine::menu_sound_adjust, b);
    }
    if ((b & button::kConfirm) != 0) {
        if (mem_u8(rdram, g_race_confirm_choice.address) == 0) {
            set_state(rdram, ctx, state::kPauseMenu);
        } else if (mode_has(rdram, mode_bit::kRacingSecond) && current == state::kQuitConfirm) {
            end_race_by_request(rdram, ctx);
        } else {
            write_u8(rdram, g_race_restart.address, current == state::kRestartConfirm ? 1 : 0);
            leave_race(rdram, ctx);
        }
    } else if ((b & (button::kPause | button::kBack)) != 0) {
        call_with(rdram, ctx, routine::menu_sound_choice, b);
        set_state(rdram, ctx, state::kPauseMenu);
    }
}

// The title follows the controlling player's controller: gone or back.
void common_tail(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t current = race_state_now(rdram);
    if (current == state::kRacing) return;
    const std::uint8_t missing = controller_missing(rdram, control_player(rdram)) ? 1 : 0;
    if (missing == mem_u8(rdram, g_race_title_numbered.address)) return;
    write_u8(rdram, g_race_title_numbered.address, missing);
    // States from kSoundPage to kOptionsPage do not get the title box rebuilt, though the flag is
    // updated for them too. This is a numeric range, so renumbering the states or adding one
    // between them changes which pages it covers.
    if (current < state::kSoundPage || current > state::kOptionsPage) call(rdram, ctx, routine::race_title_box_update);
}

// Screen building.

std::uint32_t text_bank_list_string(const std::uint8_t* rdram, std::uint32_t index) {
    const std::uint32_t list = mem_u32(rdram, g_text_bank.address + text_bank_index::kList1);
    if (runtime::guest_ram_bytes_from(list) < kStringBlockField + 2) return 0;
    const std::uint32_t table = mem_u32(rdram, g_text_bank.address + text_bank_index::kTable2);
    const std::uint32_t entry = runtime::mem_u16(rdram, list + kStringBlockField) + index;
    // Dividing by 4 counts the whole words left in memory after the table's start, so an entry
    // that passes can be read in full.
    if (runtime::guest_ram_bytes_from(table) / 4 <= entry) return 0;
    return mem_u32(rdram, table + 4 * entry);
}

// A missing text (0) gets width 0 here and never reaches the measuring routine.
std::int32_t width_of(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t text) {
    if (text == 0) return 0;
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(text).s32(-1).call(routine::text_width));
}

// The result depends on the font selected last, so a font must be selected before the call. Just
// the low 16 bits of the result are used, as a signed number.
std::int32_t line_height(std::uint8_t* rdram, GuestCpuContext* ctx) {
    return static_cast<std::int16_t>(GuestCall(rdram, ctx).call(routine::text_line_height));
}

void select_font(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t font) {
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, font);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
}

// x is the centre and w the text width; 8 units are added at each side and 4 above and below. With
// x 160, w 100, top 50 and bottom 90, the box runs from 102 to 218 across and from 46 to 94 down.
// An odd width is halved downwards, so 101 gives the same box as 100.
void box(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t x, std::int32_t w, std::int32_t top,
         std::int32_t bottom, std::uint32_t update = 0) {
    GuestCall(rdram, ctx)
        .s32(x - w / 2 - 8)
        .s32(top - 4)
        .s32(x + w / 2 + 8)
        .s32(bottom + 4)
        .u32(kBoxAlpha)
        .u32(update)
        .u32(0)
        .u32(0)
        .call(routine::ui_box_create);
}

// Writes the new chain over the group's word without looking at the old one, so a group that
// should exist once has to be tested by the caller, as build_pause_menu does.
void create_group(std::uint8_t* rdram, GuestCpuContext* ctx, Group group, std::uint32_t templates) {
    const std::uint32_t chain =
        GuestCall(rdram, ctx).u32(0).u32(0).u32(templates).s32(1).call(routine::sprite_desc_group_create);
    write_u32(rdram, g_race_state_groups.address + 4 * group, chain);
}

// The top line below the title: the title position's y plus two lines of the title font.
std::int32_t below_title(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // This leaves the title font selected, so callers choose their page font again before
    // measuring.
    select_font(rdram, ctx, kTitleFont);
    return mem_s16(rdram, g_race_title_pos.address + 2) + 2 * line_height(rdram, ctx);
}

void build_pause_menu(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // This state is entered again on each return from another page. The test keeps the existing
    // group then, while the frame and item groups below are created on every entry.
    if (mem_u32(rdram, g_race_state_groups.address + 4 * kPauseMenuGroup) == 0) {
        create_group(rdram, ctx, kPauseMenuGroup, kPauseMenuTemplates);
    }
    call(rdram, ctx, routine::race_title_box_update);
    const std::int32_t y = below_title(rdram, ctx);
    // The font is shared state, so selecting it and measuring with it stay under one hold of the
    // lock. Otherwise another user of the lock could change the font between the two steps.
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, kPageFont);
    std::int32_t w = 0;
    for (std::uint32_t k = 0; k < kMenuEntries; ++k) {
        // The box takes the width of the widest entry. Starting from 0 means a bank with none of
        // these texts still gives a valid, narrow box.
        w = std::max(w, width_of(rdram, ctx, text_bank_list_string(rdram, 1 + k)));
    }
    const std::int32_t h = line_height(rdram, ctx);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
    // One line for each of the eight entries: with y 60 and a line height of 12, the text area
    // runs from 60 to 156.
    box(rdram, ctx, mem_s16(rdram, g_race_title_pos.address), w, y, y + 8 * h);
    create_group(rdram, ctx, kFrameGroup, kRacePageFrameTemplates);
    create_group(rdram, ctx, kItemGroup, kPauseMenuItemTemplates);
}

void build_message_page(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u8(rdram, g_race_confirm_choice.address, 0);
    call(rdram, ctx, routine::race_title_box_update);
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, kPageFont);
    const std::int32_t h = line_height(rdram, ctx);
    const std::int32_t w = width_of(rdram, ctx, text_bank_message(rdram, kMessageText));
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
    const std::int32_t x = mem_s32(rdram, kRaceMessageTitlePos);
    // Moves up half a line so that the text is centred on the stored y: 100 with a line height of
    // 13 gives a top of 94 and a bottom of 107.
    const std::int32_t y = mem_s32(rdram, kRaceMessageTitlePos + 4) - h / 2;
    // This is the one box that is given an update routine; the others pass 0.
    box(rdram, ctx, x, w, y, y + h, routine::rumble_pak_sprite_update);
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, kMessageFont);
    const std::int32_t w11 = std::max(width_of(rdram, ctx, text_bank_message(rdram, kMessageChoiceA)),
                                      width_of(rdram, ctx, text_bank_message(rdram, kMessageChoiceB)));
    const std::int32_t h11 = line_height(rdram, ctx);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
    const std::int32_t players = mem_s16(rdram, g_player_count.address);
    // The place table is indexed by the player count, so a count outside 1..4 must not reach it.
    // The page is then shown without player boxes.
    if (players >= 1 && players <= kMessagePlayersMax) {
        for (std::int32_t i = 0; i < players; ++i) {
            // Each player count has a block of 96 bytes, four places of 24, and the block number
            // is the count itself, so one player starts at +96. For three players, the last one (i
            // = 2) is at 288 + 48 = 336. A place holds x at +0 and y at +4.
            const std::uint32_t place = kRaceMessageBoxPlaces + 96u * static_cast<std::uint32_t>(players) + 24u * i;
            // The box is two lines tall around the stored y: with y 100 and a line height of 10 it
            // covers 90 to 110.
            const std::int32_t top = mem_s32(rdram, place + 4) - h11;
            box(rdram, ctx, mem_s32(rdram, place), w11, top, top + 2 * h11);
        }
    }
    create_group(rdram, ctx, kFrameGroup, kRacePageFrameTemplates);
    create_group(rdram, ctx, kMessageGroup, kRaceMessageTemplates);
}

void build_confirmation(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Every visit starts at choice 0, the one that returns to the pause menu, whatever was chosen
    // last time.
    write_u8(rdram, g_race_confirm_choice.address, 0);
    call(rdram, ctx, routine::race_title_box_update);
    const std::int32_t y = below_title(rdram, ctx);
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, kPageFont);
    const std::int32_t w = width_of(rdram, ctx, text_bank_message(rdram, kConfirmText));
    const std::int32_t h = line_height(rdram, ctx);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
    box(rdram, ctx, mem_s16(rdram, g_race_title_pos.address), w, y, y + 2 * h);
    create_group(rdram, ctx, kFrameGroup, kRacePageFrameTemplates);
    create_group(rdram, ctx, kConfirmGroup, kRaceConfirmTemplates);
}

}  // namespace

// Runs one frame of the race's pause handling. The state is read once, so a page opened by a
// handler gets its own input from the next call on. The controller pak check is made in every
// state but racing.
void RaceStateMachine_Update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t current = race_state_now(rdram);
    if (current != state::kRacing) GuestCall(rdram, ctx).u32(0).u32(0).call(routine::controller_pak_check);
    switch (current) {
        case state::kRacing: {
            // A view count of 0 or less leaves the loop without a pass. When several players press
            // pause in one frame, the lowest number gets control, since the function returns after
            // the first.
            const std::int32_t views = std::min<std::int32_t>(mem_s16(rdram, g_view_count.address), kPlayerRecordCount);
            for (std::int32_t i = 0; i < views; ++i) {
                const auto player = static_cast<std::uint32_t>(i);
                const bool pressed =
                    (mem_u32(rdram, player_record(player) + player_field::kPressed) & button::kPause) != 0;
                // This is tested on every racing frame, so resuming while a controller is still
                // missing pauses the race again on the next one.
                if (pressed || controller_missing(rdram, player)) {
                    pause_entry(rdram, ctx, player);
                    common_tail(rdram, ctx);
                    return;
                }
            }
            return;
        }
        case state::kPauseMenu:
            // After a resume the frame ends here; the title belongs to the pause and needs no
            // update.
            if (pause_menu(rdram, ctx)) return;
            break;
        case state::kSoundPage:
            call(rdram, ctx, routine::race_menu_page_2);
            break;
        case state::kScreenPage:
            call(rdram, ctx, routine::screen_adjust_menu);
            break;
        case state::kControlsPage:
            call(rdram, ctx, routine::race_menu_page_4);
            break;
        case state::kOptionsPage:
            call(rdram, ctx, routine::func_800DB1E0);
            break;
        case state::kMessagePage: {
            const std::uint32_t b = control_buttons(rdram);
            // This page has nothing to choose, so confirm, pause and back all lead to the pause
            // menu.
            if ((b & (button::kPause | button::kConfirm | button::kBack)) != 0) {
                call_with(rdram, ctx, routine::menu_sound_choice, b);
                set_state(rdram, ctx, state::kPauseMenu);
            }
            break;
        }
        case state::kRestartConfirm:
        case state::kQuitConfirm:
            confirmation(rdram, ctx, current);
            break;
        default:
            break;
    }
    common_tail(rdram, ctx);
}

// Stores the new state, calls func_800B4E68 and then builds the page, in that order for every
// state. Racing and the states without a case here get no page from this function. Passing the
// current state again repeats the call and the build.
void race_state_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t next = runtime::arg_s32(rdram, ctx, 0);
    write_u32(rdram, g_race_state.address, static_cast<std::uint32_t>(next));
    call(rdram, ctx, routine::func_800B4E68);
    switch (next) {
        case state::kPauseMenu:
            build_pause_menu(rdram, ctx);
            break;
        case state::kMessagePage:
            build_message_page(rdram, ctx);
            break;
        case state::kRestartConfirm:
        case state::kQuitConfirm:
            build_confirmation(rdram, ctx);
            break;
        default:
            break;
    }
}

// Posts the same zero level as pause_entry but with its own fade, and leaves nodes, vehicle sounds
// and the simulation as they are.
void race_sound_mute(std::uint8_t* rdram, GuestCpuContext* ctx) {
    call_sound_cmd_post_level(rdram, ctx, 0.0f, runtime::mem_f32(rdram, kRaceMuteFade), 1, 0);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kRaceStatesRows[] = {
    {routine::race_state_set, race_state_set, 0},
    {routine::race_sound_mute, race_sound_mute, 0},
    {routine::RaceStateMachine_Update, RaceStateMachine_Update, 0},
};

}  // namespace

runtime::GuestFunctionRows race_states_rows() { return kRaceStatesRows; }

}  // namespace game
