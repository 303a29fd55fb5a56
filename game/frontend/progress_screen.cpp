// The progress screen's frame: it finds the active player's progress record, runs whichever of
// the preview, the code keyboard, the yes/no question or the plain menu is open, watches the
// players' Controller Paks and leaves to the race set-up, back to the game types, to the pak
// screen or to the title. The rows a player cannot use are skipped by the cursor, and a level
// that no player has opened is skipped when choosing where to start anew; when the tables open
// no level at all the search gives up after one round and the level stays as it was.
#include "game/frontend/progress_screen.h"

#include "game/core_services/player_records.h"
#include "game/flow/game_mode.h"
#include "game/frontend/menu_buttons.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/save_handle_records.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Each frame first stores the address of the progress record, which the row rules, the level
// unlocks and the start choice read through progress_record_address. Then one of three input
// handlers runs, and these do not leave by themselves: they set flags and a leave word in guest
// globals. Only after that does the frame check the paks, act on the leave word and update the
// scene. Handlers that uncover the cards also set the snap flag, so the scene update places them
// at once instead of sliding them.
constexpr std::uint32_t kAccept = menu_button::kConfirm;
constexpr std::uint32_t kQuick = menu_button::kStart;
using menu_button::kBack;
constexpr std::uint32_t kChoiceButtons = kQuick | kAccept | kBack;
using menu_button::kLower;
using menu_button::kNext;
using menu_button::kPrevious;
using menu_button::kRaise;
constexpr std::uint32_t kQuickSound = 46;
constexpr std::uint32_t kAcceptSound = 37;
constexpr std::uint32_t kBackSound = 38;
constexpr std::int32_t kLevels = 4;
constexpr std::int32_t kContinueRow = 0;
constexpr std::int32_t kStartFromRow = 1;
constexpr std::int32_t kAnewRow = 2;
constexpr std::int32_t kCodeRow = 3;
// Multiplied by the frame time and the scene's turn constant, so the turn per second does not
// depend on the frame rate.
constexpr float kPreviewTurnPerSecond = -90.0f;

// Bytes of the first player row of the progress tables that each level opens, with the
// expanded memory needed for level 2.
constexpr std::uint32_t kLevel1Bytes[] = {g_progress_table_3.address + 1, g_progress_table_1.address + 4,
                                          g_progress_table_8.address + 1};
constexpr std::uint32_t kLevel2Bytes[] = {g_progress_table_3.address + 2, g_progress_table_1.address + 5,
                                          g_progress_table_8.address + 2};
// Level 3 has two bytes, not three: nothing in g_progress_table_1 belongs to it here.
constexpr std::uint32_t kLevel3Bytes[] = {g_progress_table_3.address + 3, g_progress_table_8.address + 3};

// The save entry player `player`'s record leads to, 0 when none is in guest RAM.
std::uint32_t save_entry_of(const std::uint8_t* rdram, std::uint32_t player) {
    const std::uint32_t cell = mem_u32(rdram, player_record(player) + player_field::kSaveContext);
    // Each address in the chain is checked before it is followed: the cell needs 4 readable bytes,
    // and the entry must reach past its kSaveData word. Callers only have to test for 0.
    if (runtime::guest_ram_bytes_from(cell) < 4) return 0;
    const std::uint32_t entry = mem_u32(rdram, cell);
    return runtime::guest_ram_bytes_from(entry) < save_entry::kSaveData + 4 ? 0 : entry;
}

// The mask keeps the index within 0 to 3 whatever the byte holds.
std::uint32_t active_player(const std::uint8_t* rdram) { return mem_u8(rdram, kCoursePlayer) & 0x3u; }

// The active player's save data + the record's offset, 0 when the chain leaves guest RAM.
std::uint32_t locate_record(const std::uint8_t* rdram) {
    const std::uint32_t entry = save_entry_of(rdram, active_player(rdram));
    if (entry == 0) return 0;
    // The save data lies behind one more pointer: the entry holds the address of a cell, and the
    // cell holds the address of the data. The last check reaches through the kCompleted byte.
    const std::uint32_t cell = mem_u32(rdram, entry + save_entry::kSaveData);
    if (runtime::guest_ram_bytes_from(cell) < 4) return 0;
    const std::uint32_t data = mem_u32(rdram, cell);
    if (runtime::guest_ram_bytes_from(data) < kProgressRecordOffset + progress_record::kCompleted + 1) return 0;
    return data + kProgressRecordOffset;
}

std::int32_t record_s8(const std::uint8_t* rdram, std::uint32_t field) {
    const std::uint32_t record = progress_record_address(rdram);
    // Without a record each field reads as 0, which the callers take as nothing running, nothing
    // completed and level 0.
    return record == 0 ? 0 : mem_s8(rdram, record + field);
}

std::int32_t cursor(const std::uint8_t* rdram) { return mem_s32(rdram, g_progress_cursor.address); }
void set_cursor(std::uint8_t* rdram, std::int32_t row) {
    write_u32(rdram, g_progress_cursor.address, static_cast<std::uint32_t>(row));
}
bool flag(const std::uint8_t* rdram, const GuestGlobal& global) { return mem_u8(rdram, global.address) != 0; }
void set_flag(std::uint8_t* rdram, const GuestGlobal& global, bool on) { write_u8(rdram, global.address, on ? 1 : 0); }
void set_leave(std::uint8_t* rdram, std::int32_t leave) {
    write_u32(rdram, g_progress_leave.address, static_cast<std::uint32_t>(leave));
}
void snap(std::uint8_t* rdram) { write_u32(rdram, g_progress_snap.address, 1); }

bool row_enabled(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t row) {
    return GuestCall(rdram, ctx).s32(row).call(routine::fe_progress_row_enabled) != 0;
}

// Steps the cursor by `step` (wrapping round the four rows) until it rests on a usable row.
// Row 2 is always usable, so a round always ends.
void move_cursor(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t step, bool first_step) {
    std::int32_t row = cursor(rdram);
    // Five tries for four rows: a forced first step uses one try without testing, and the row it
    // reaches is tested on the next. From row 0 downwards with row 1 unusable, the row goes to 1,
    // then 2, and stops there.
    for (std::int32_t tries = 0; tries <= kLevels; ++tries) {
        if (first_step || !row_enabled(rdram, ctx, row)) {
            first_step = false;
            row += step;
            if (row < 0) row = kProgressRows - 1;
            if (row >= static_cast<std::int32_t>(kProgressRows)) row = 0;
            continue;
        }
        break;
    }
    set_cursor(rdram, row);
}

void play(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sound) {
    GuestCall(rdram, ctx).u32(sound).u32(0).u32(1).u32(0).call(routine::sound_play);
}

void close_prompt(std::uint8_t* rdram) {
    set_flag(rdram, g_progress_prompt, false);
    // The answer goes back to no, so a yes left over from this question cannot start anew the next
    // time.
    set_flag(rdram, g_progress_answer, false);
    snap(rdram);
}

void start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The entrants are set up now, but the screen is left later in the frame, when leave_if_asked
    // reads the word.
    GuestCall(rdram, ctx).call(routine::race_entrants_setup);
    set_leave(rdram, progress_leave::kStart);
}

// Starting anew: at once when the answer is yes or there is nothing to lose, else through the
// question (a second accept while it is open closes it).
void start_anew(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (flag(rdram, g_progress_answer) || !flag(rdram, g_progress_can_continue)) {
        // Clears the slot for the chosen level before the start. This is the only path here that
        // does so, and it needs either a yes or no run that can be continued.
        GuestCall(rdram, ctx).s32(mem_s32(rdram, g_progress_level.address)).call(routine::save_slot_clear);
        start(rdram, ctx);
    } else if (flag(rdram, g_progress_prompt)) {
        set_flag(rdram, g_progress_prompt, false);
        snap(rdram);
    } else {
        // The question opens with no chosen, so accepting twice in a row only opens and closes it.
        set_flag(rdram, g_progress_prompt, true);
        set_flag(rdram, g_progress_answer, false);
    }
}

void open_code_keyboard(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_flag(rdram, g_progress_code_entry, true);
    // The keyboard relies on this reset: length and key start at 0, the text returns to its empty
    // form and the flags of an earlier code go out.
    runtime::write_u16(rdram, g_code_length.address, 0);
    runtime::write_u16(rdram, g_code_key.address, 0);
    GuestCall(rdram, ctx).u32(g_progress_code_text.address).u32(kEmptyCodeText).call(routine::text_strcpy);
    set_flag(rdram, g_code_invalid, false);
    set_flag(rdram, g_code_refused, false);
}

void accept_row(std::uint8_t* rdram, GuestCpuContext* ctx) {
    switch (cursor(rdram)) {
        case kContinueRow:
            start(rdram, ctx);
            break;
        case kAnewRow:
            start_anew(rdram, ctx);
            break;
        case kCodeRow:
            open_code_keyboard(rdram, ctx);
            break;
        // Row 1 has no accept action; its value is changed with lower and raise in adjust.
        default:
            break;
    }
}

// The next level from the current one in the pressed direction that some player has opened;
// one round at most, keeping the level when none is.
void step_level(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t step) {
    std::int32_t level = mem_s32(rdram, g_progress_level.address);
    // Four steps come back to the starting level, so the last try tests that level itself. With
    // only levels 0 and 2 open, a step up from 2 tries 3 and then settles on 0.
    for (std::int32_t tries = 0; tries < kLevels; ++tries) {
        level += step;
        if (level < 0) level = kLevels - 1;
        if (level >= kLevels) level = 0;
        if (GuestCall(rdram, ctx).s32(level).call(routine::grid_column_any_w4) != 0) {
            write_u32(rdram, g_progress_level.address, static_cast<std::uint32_t>(level));
            return;
        }
    }
}

void step_start_from(std::uint8_t* rdram, std::int32_t step) {
    // The choice runs from 0 to the completed count, both included, and wraps. With 5 completed, 5
    // goes up to 0 and 0 goes down to 5; with none completed it stays at 0.
    const std::int32_t completed = record_s8(rdram, progress_record::kCompleted);
    std::int32_t value = mem_s16(rdram, g_progress_start_from.address) + step;
    if (value < 0) value = completed;
    if (value > completed) value = 0;
    runtime::write_u16(rdram, g_progress_start_from.address, static_cast<std::uint16_t>(value));
}

void adjust(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t buttons) {
    // Lower wins when both directions are pressed.
    const std::int32_t step = (buttons & kLower) != 0 ? -1 : 1;
    if (flag(rdram, g_progress_prompt)) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_adjust);
        // There are only two answers, so either direction flips the choice.
        set_flag(rdram, g_progress_answer, !flag(rdram, g_progress_answer));
    } else if (cursor(rdram) == kAnewRow) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_adjust);
        step_level(rdram, ctx, step);
    } else if (cursor(rdram) == kStartFromRow) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_adjust);
        step_start_from(rdram, step);
    }
}

void read_menu(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t buttons = mem_u32(rdram, g_menu_buttons_pressed.address);
    const bool prompt = flag(rdram, g_progress_prompt);
    // The chain allows one action per frame, in the order quick start, accept, back, move, adjust.
    if ((buttons & kQuick) != 0) {
        play(rdram, ctx, kQuickSound);
        // While the question is open, quick start only closes it, even if yes is chosen.
        if (prompt) {
            close_prompt(rdram);
        } else if (!row_enabled(rdram, ctx, kContinueRow)) {
            // The cursor must be on the new-start row, because leave_if_asked requests the next
            // mode only from row 0 or 2. No question appears here: row 0 is unusable exactly when
            // nothing can be continued, and start_anew then starts at once.
            set_cursor(rdram, kAnewRow);
            start_anew(rdram, ctx);
        } else {
            start(rdram, ctx);
        }
    } else if ((buttons & kAccept) != 0) {
        play(rdram, ctx, kAcceptSound);
        accept_row(rdram, ctx);
    } else if ((buttons & kBack) != 0) {
        play(rdram, ctx, kBackSound);
        if (prompt) {
            close_prompt(rdram);
        } else {
            set_leave(rdram, progress_leave::kBack);
        }
    } else if ((buttons & (kPrevious | kNext)) != 0 && !prompt) {
        GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_move);
        move_cursor(rdram, ctx, (buttons & kPrevious) != 0 ? -1 : 1, true);
    } else if ((buttons & (kLower | kRaise)) != 0) {
        adjust(rdram, ctx, buttons);
    }
}

void run_preview(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const float turn = runtime::mem_f32(rdram, kProgressSceneConstants + progress_constant::kPreviewTurn);
    // This is the turn for one frame, applied to the stored matrix. At 30 frames a second it is -3
    // times the scene's turn constant.
    const float angle = turn * (runtime::mem_f32(rdram, g_frame_seconds.address) * kPreviewTurnPerSecond);
    GuestCall(rdram, ctx).f32(angle).u32(g_progress_preview_matrix.address).call(routine::mat3_rotate_y);
    const std::uint32_t buttons = mem_u32(rdram, g_menu_buttons_pressed.address);
    if ((buttons & kChoiceButtons) == 0) return;
    for (std::uint32_t i = 0; i < 2; ++i) {
        const std::uint32_t at = g_progress_preview_nodes.address + 4 * i;
        const std::int32_t node = mem_s32(rdram, at);
        if (node != -1) GuestCall(rdram, ctx).s32(node).call(routine::scene_node_free_single);
        // Marking the node as gone keeps it from being freed a second time.
        write_u32(rdram, at, static_cast<std::uint32_t>(-1));
    }
    GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_confirm);
    set_flag(rdram, g_progress_preview_shown, false);
    // The scene update in this same frame shows the cards again, so they have to be in place at
    // once.
    snap(rdram);
}

// Whether the pak holding some player's save note has been pulled or swapped.
bool player_pak_changed(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t players = mem_s16(rdram, g_player_count.address);
    // The count comes from guest memory, so the loop is also limited by kMaxPlayers.
    for (std::int32_t p = 0; p < players && p < kMaxPlayers; ++p) {
        const std::uint32_t entry = save_entry_of(rdram, static_cast<std::uint32_t>(p));
        const std::uint32_t cell = entry == 0 ? 0 : mem_u32(rdram, entry + save_entry::kNoteHandle);
        // A player without a note handle has no pak to watch and is skipped, as is one whose
        // handle lies outside guest RAM.
        if (cell == 0 || runtime::guest_ram_bytes_from(cell) < 4) continue;
        const std::uint32_t handle = mem_u32(rdram, cell);
        if (runtime::guest_ram_bytes_from(handle) < kSaveHandleBytes) continue;
        if (GuestCall(rdram, ctx).u32(mem_u8(rdram, handle + handle_field::kPort)).call(routine::pak_port_flag_0) != 0)
            return true;
    }
    return false;
}

void release_and_request(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t mode) {
    // The screen is released even when mode is 0; then no new mode is requested.
    GuestCall(rdram, ctx).call(routine::fe_progress_release);
    if (mode != 0) GuestCall(rdram, ctx).u32(mode).call(routine::mode_request);
}

// Acts on the frame's leave word; false when the screen stays.
void leave_if_asked(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // An abort goes first and overrides whatever the input handlers asked for in this frame.
    if (flag(rdram, g_screen_abort)) {
        release_and_request(rdram, ctx, mode_bit::kTitleScreen);
        return;
    }
    const std::int32_t leave = mem_s32(rdram, g_progress_leave.address);
    if (leave == progress_leave::kStay) return;
    std::uint32_t mode = 0;
    if (leave == progress_leave::kStart && (cursor(rdram) == kContinueRow || cursor(rdram) == kAnewRow))
        mode = mode_bit::kTextInput;
    if (leave == progress_leave::kBack) mode = mode_bit::kFrontEnd40;
    release_and_request(rdram, ctx, mode);
    // Reset once acted on, so the same request is not carried out twice.
    set_leave(rdram, progress_leave::kStay);
}

}  // namespace

std::uint32_t progress_record_address(const std::uint8_t* rdram) {
    const std::uint32_t record = mem_u32(rdram, g_progress_record.address);
    // The byte at kCompleted must itself be readable, so exactly kCompleted bytes left is still
    // too few.
    return runtime::guest_ram_bytes_from(record) <= progress_record::kCompleted ? 0 : record;
}

void fe_progress_row_enabled(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Takes the row as the first argument and returns 1 or 0; a row outside the four known ones
    // gives 0.
    const std::int32_t row = runtime::arg_s32(rdram, ctx, 0);
    bool enabled = false;
    if (row == kContinueRow) enabled = flag(rdram, g_progress_can_continue);
    if (row == kStartFromRow) enabled = flag(rdram, g_progress_in_progress);
    if (row == kAnewRow) enabled = true;
    if (row == kCodeRow) {
        const std::uint32_t entry = save_entry_of(rdram, active_player(rdram));
        // The code row is open only to a player whose save entry exists and has no note handle.
        enabled = entry != 0 && mem_u32(rdram, entry + save_entry::kNoteHandle) == 0;
    }
    runtime::return_u32(ctx, enabled ? 1 : 0);
}

void fe_progress_rows_update(std::uint8_t* rdram, GuestCpuContext*) {
    const std::int32_t running = record_s8(rdram, progress_record::kInProgress);
    const std::int32_t completed = record_s8(rdram, progress_record::kCompleted);
    const std::int32_t level = record_s8(rdram, progress_record::kLevel);
    const bool expanded = flag(rdram, g_ram_expanded);
    // A run can be continued only if one is in progress and its completed count is still below the
    // total.
    set_flag(rdram, g_progress_can_continue, completed < mem_s8(rdram, g_progress_total.address) && running != 0);
    write_u8(rdram, g_progress_in_progress.address, static_cast<std::uint8_t>(running));
    // The levels add up: level 3 with expanded memory sets all three groups, and without it only
    // the first and third. Bytes are only ever set to 1 here, so nothing already open is closed.
    if (level >= 1) {
        for (std::uint32_t at : kLevel1Bytes) write_u8(rdram, at, 1);
    }
    if (level >= 2 && expanded) {
        for (std::uint32_t at : kLevel2Bytes) write_u8(rdram, at, 1);
    }
    if (level == 3) {
        for (std::uint32_t at : kLevel3Bytes) write_u8(rdram, at, 1);
    }
    // Must follow the general rule above, which it overrides: a level 2 run cannot be continued
    // without expanded memory.
    if (!expanded && level == 2) set_flag(rdram, g_progress_can_continue, false);
}

void fe_progress_screen(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Looked up afresh each frame, before anything reads the record, since the active player or
    // the save chain may have changed.
    write_u32(rdram, g_progress_record.address, locate_record(rdram));
    const std::uint32_t resume = mem_u32(rdram, g_game_mode_return.address);
    if (resume != 1) {
        // A pending return value other than 1 must match the current mode. If it does not, the
        // text input mode is requested and the frame ends before any setup or input; if it does,
        // it is marked as handled with 1.
        if (resume != mem_u32(rdram, g_game_mode.address)) {
            GuestCall(rdram, ctx).u32(mode_bit::kTextInput).call(routine::mode_request);
            return;
        }
        write_u32(rdram, g_game_mode_return.address, 1);
    }
    if (!flag(rdram, g_progress_ready)) GuestCall(rdram, ctx).call(routine::fe_progress_setup);
    // Without a forced step, this moves the cursor only when its row has become unusable since the
    // last frame.
    move_cursor(rdram, ctx, 1, false);

    if (flag(rdram, g_progress_preview_shown)) {
        run_preview(rdram, ctx);
    } else if (flag(rdram, g_progress_code_entry)) {
        GuestCall(rdram, ctx).call(routine::fe_progress_code_keyboard);
    } else {
        read_menu(rdram, ctx);
    }

    // This comes before the leave word, so a changed pak sends the players to the controls screen
    // even if a start was accepted in this frame. The return also skips the scene update after the
    // release.
    if (player_pak_changed(rdram, ctx)) {
        release_and_request(rdram, ctx, mode_bit::kPlayerControls);
        return;
    }
    leave_if_asked(rdram, ctx);
    // Runs even when leave_if_asked has just released the screen; its own first test of
    // g_progress_scene_live decides whether the models are touched.
    GuestCall(rdram, ctx).call(routine::fe_progress_scene_update);
}

namespace {

// The scene, the keyboard and this file reach these functions through their routine entries, so
// the table must list all three.
constexpr runtime::GuestFunctionRow kProgressScreenRows[] = {
    {routine::fe_progress_row_enabled, fe_progress_row_enabled, 0},
    {routine::fe_progress_rows_update, fe_progress_rows_update, 0},
    {routine::fe_progress_screen, fe_progress_screen, 0},
};

}  // namespace

runtime::GuestFunctionRows progress_screen_rows() { return kProgressScreenRows; }

}  // namespace game
