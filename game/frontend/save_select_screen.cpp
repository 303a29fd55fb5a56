// The save selection screen runs every player's own state each frame (choosing, confirmed,
// settings page, naming, deleting, a message) and leaves when all have confirmed (loading
// each player's save data and configuring the player slots), on a back press, or when the
// front end is aborted. Coming back from a race with the selection still valid it passes
// straight on. Everything it makes at set-up (preview nodes, frame boxes, the descriptor
// group, the screen helpers) it frees in the frame it leaves.
#include "game/frontend/save_select_screen.h"

#include <array>

#include "game/flow/register_arguments.h"
#include "game/frontend/save_select_lists.h"
#include "game/frontend/save_select_previews.h"
#include "game/frontend/save_select_tables.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

using namespace save_select;

// Drives the save selection screen from one frame routine, which sets the screen up when the ready
// byte is 0, runs each player's state and preview boards, and then settles whether to leave.
// Players' steps report only through guest memory: the state words, the save links in the player
// records and the exit word, which is read after the player loop and cleared once acted on. A
// successful start, a back exit and an abort all run the teardown before they request the next
// mode. The teardown clears the ready byte, so the next frame that runs here sets everything up
// afresh.
constexpr std::uint32_t kGameTypeMode = 0x40;
constexpr std::uint32_t kPlayerCountMode = 0x10;
constexpr std::uint32_t kTitleMode = 0x4;
// Doubles as the value written back to g_game_mode_return to drop a pending return, so later
// frames take the normal path at once.
constexpr std::uint32_t kNoResume = 1;
constexpr std::int32_t kStartExit = 1;
constexpr std::int32_t kBackExit = 2;
constexpr std::int32_t kFirstStickPlayer = 2;
constexpr std::uint32_t kPanelLayoutBytes = 24;
constexpr std::uint32_t kPanelHeight = 0x0C;
constexpr float kDefaultFov = 90.0f;
constexpr std::uint32_t kTwoViewScale = 0x74;  // offsets in the preview floats
constexpr std::uint32_t kFourViewScale = 0x78;

// Yields 0 when the cell or the entry it holds fails the guest RAM check in entry_of, so a damaged
// link reaches pak_note_set_selected as handle 0 and no stray address is read.
std::uint32_t entry_handle(const std::uint8_t* rdram, std::uint32_t cell) {
    const std::uint32_t entry = entry_of(rdram, cell);
    return entry == 0 ? 0 : mem_u32(rdram, entry + save_entry::kNoteHandle);
}

// Players 0 and 1 skip the stick call. Players 2 and 3 get it with 1 before their slot is
// configured; finish_slots_and_request passes 0 for those of them who are not playing.
void configure_slot(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t i) {
    if (i >= kFirstStickPlayer) GuestCall(rdram, ctx).s32(i).u32(1).call(routine::controller_stick_from_buttons_set);
    GuestCall(rdram, ctx).s32(i).u32(1).call(routine::player_slot_configure);
}

// Starts at the player count, so it touches unused slots only: with one player, i runs 1, 2, 3 and
// the stick setting is cleared for 2 and 3. The mode request comes last, after any teardown. The
// return from a race passes false because it leaves the frame before the set-up check.
void finish_slots_and_request(std::uint8_t* rdram, GuestCpuContext* ctx, bool teardown) {
    for (std::int32_t i = player_count(rdram); i < kMaxPlayers; ++i) {
        if (i >= kFirstStickPlayer)
            GuestCall(rdram, ctx).s32(i).u32(0).call(routine::controller_stick_from_buttons_set);
    }
    GuestCall(rdram, ctx).call(routine::progress_count_compute);
    if (teardown) GuestCall(rdram, ctx).call(routine::fe_save_select_teardown);
    GuestCall(rdram, ctx).u32(kGameTypeMode).call(routine::mode_request);
}

// Back from a race: true when the selection from before stays and the game type screen was
// requested.
bool passed_on_from_race(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t resume = mem_u32(rdram, g_game_mode_return.address);
    if (resume == kNoResume) return false;
    // A return mode equal to the current mode does not count as a return: the word is reset and
    // the screen runs normally.
    if (mem_u32(rdram, g_game_mode.address) == resume) {
        write_u32(rdram, g_game_mode_return.address, kNoResume);
        return false;
    }
    for (std::int32_t i = 0; i < players(rdram); ++i) {
        const std::uint32_t link = save_link(rdram, i);
        // A link survives if it is the player's own default cell or is still among the open
        // entries. A link of 0 fails both tests, since the list walk stops at 0, so a player with
        // no selection brings the whole screen back.
        if (link != default_cell(i) && !listed(rdram, link)) {
            write_u32(rdram, g_game_mode_return.address, kNoResume);
            return false;
        }
        configure_slot(rdram, ctx, i);
    }
    finish_slots_and_request(rdram, ctx, false);
    return true;
}

void back_to_list(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    call_list_flags_update(rdram, ctx, -1);
    call_set_state(rdram, ctx, p, kChoosing);
}

// The preview routines take the player from the caller's stack, not from a register, so a 16-byte
// guest frame is opened and the player written at its sp+0. The routine is then called directly
// while that frame is still in place.
void preview_update(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p, std::uint32_t routine) {
    runtime::GuestStackFrame area(ctx, 16);
    write_u32(rdram, area.address(0), static_cast<std::uint32_t>(p));
    runtime::get_function(routine)(rdram, ctx);
}

// A confirmed player falls back to choosing on a back press, on losing the link, or when the port
// holding the note reports a nonzero pak flag. Only the back press makes a sound.
void run_confirmed(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    const std::uint32_t link = save_link(rdram, p);
    const bool back = (pressed(rdram, p) & kButtonBack) != 0;
    bool pulled = false;
    if (link != 0 && !back) {
        const std::int32_t on = note_port(rdram, link);
        // note_port gives -1 for an entry without a note, and the test on it keeps a negative port
        // from reaching the flag routine. Such a player stays confirmed whatever happens to the
        // paks.
        pulled = on >= 0 && GuestCall(rdram, ctx).s32(on).call(routine::pak_port_flag_0) != 0;
    }
    if (link == 0 || pulled || back) {
        if (back) GuestCall(rdram, ctx).u32(pressed(rdram, p)).call(routine::menu_sound_choice);
        back_to_list(rdram, ctx, p);
    }
}

void run_settings_page(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    // The page counts as open while this byte is nonzero; the steps below run once it reads 0, and
    // back_to_list then changes the state so they do not repeat.
    if (runtime::mem_u8(rdram, byte_of(g_player_page_state, p)) != 0) return;
    const std::uint32_t link = save_link(rdram, p);
    GuestCall(rdram, ctx).call(routine::pak_notes_flush_all);
    // The note handle is looked up through the entry, so this has to come before save_data_release
    // is given the same cell.
    GuestCall(rdram, ctx).u32(entry_handle(rdram, link)).u32(0).call(routine::pak_note_set_selected);
    GuestCall(rdram, ctx).u32(link).call(routine::save_data_release);
    back_to_list(rdram, ctx, p);
    preview_update(rdram, ctx, p, routine::fe_preview_models_update);
}

void run_player(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t p) {
    // The state is read once, so a change made by one of these handlers picks a different branch
    // from the next frame on.
    switch (state(rdram, p)) {
        case kChoosing:
            // This routine expects the player in s0, not in an argument register, hence the
            // explicit register list. Naming below differs again and takes it in s3.
            call_with_registers(rdram, ctx, routine::overlay_a_func_80396FA0,
                                {{runtime::kS0, static_cast<std::uint32_t>(p)}});
            break;
        case kConfirmed:
            run_confirmed(rdram, ctx, p);
            break;
        case kSettingsPage:
            run_settings_page(rdram, ctx, p);
            break;
        case kNaming:
            call_with_registers(rdram, ctx, routine::fe_save_name_entry_update,
                                {{runtime::kS3, static_cast<std::uint32_t>(p)}});
            break;
        case kDeleting:
            call_with_registers(rdram, ctx, routine::fe_save_delete_update,
                                {{runtime::kS0, static_cast<std::uint32_t>(p)}});
            break;
        case kMessageA:
        case kMessageB:
            // The three buttons are bits 0x1, 0x2 and 0x4, so one press of any of them dismisses
            // the message.
            if (pressed(rdram, p) & (kButtonA | kButtonConfirm | kButtonBack)) {
                GuestCall(rdram, ctx).u32(pressed(rdram, p)).call(routine::menu_sound_choice);
                call_set_state(rdram, ctx, p, kChoosing);
            }
            break;
        default:
            break;
    }
}

// Leaving for the game type screen: false when a player's data would not load.
bool start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Releases every open entry that no player has chosen before loading the chosen ones. The step
    // limit of 256 ends the walk even if the links form a loop.
    std::uint32_t at = first_cell(rdram);
    for (std::int32_t step = 0; at != 0 && step < kEntryWalkLimit; ++step) {
        // The link to the next cell is stored inside the entry, so it is read before the entry may
        // be released.
        const std::uint32_t next = neighbour_cell(rdram, at, true);
        bool used = false;
        for (std::int32_t i = 0; i < players(rdram); ++i) used = used || save_link(rdram, i) == at;
        if (!used) GuestCall(rdram, ctx).u32(at).call(routine::save_data_release);
        at = next;
    }
    for (std::int32_t i = 0; i < players(rdram); ++i) {
        const std::uint32_t link = save_link(rdram, i);
        // A failed load returns before finish_slots_and_request, so there is no teardown and no
        // mode request; act_on_exit then puts the players back to choosing and the screen stays
        // up.
        if (GuestCall(rdram, ctx).u32(link).call(routine::save_data_load) == 0) return false;
        GuestCall(rdram, ctx).u32(link).call(routine::settings_sync);
        GuestCall(rdram, ctx).u32(entry_handle(rdram, link)).u32(1).call(routine::pak_note_set_selected);
        configure_slot(rdram, ctx, i);
    }
    finish_slots_and_request(rdram, ctx, true);
    return true;
}

void act_on_exit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t exit = runtime::mem_s32(rdram, g_save_select_exit.address);
    // start runs only when the exit word is 1. If it succeeds, this test is false and so is the
    // one for the back exit, leaving just the clearing of the word.
    if (exit == kStartExit && !start(rdram, ctx)) {
        for (std::int32_t i = 0; i < players(rdram); ++i) {
            set_cursor(rdram, i, kFirstNoteEntry);
            call_set_state(rdram, ctx, i, kChoosing);
        }
    } else if (exit == kBackExit) {
        GuestCall(rdram, ctx).call(routine::fe_save_select_teardown);
        GuestCall(rdram, ctx).u32(kPlayerCountMode).call(routine::mode_request);
        // The links are dropped on the way back, so entering the screen again starts with no
        // selection for these players.
        for (std::int32_t i = 0; i < players(rdram); ++i) set_save_link(rdram, i, 0);
    }
    // Cleared on every path, so a failed start is not tried again until all players have confirmed
    // once more.
    write_u32(rdram, g_save_select_exit.address, 0);
}

// The line height call takes no font of its own and measures the selected one, so the selection
// has to come first. The font stays selected afterwards.
std::int32_t line_height_in(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t font) {
    GuestCall(rdram, ctx).s32(font).call(routine::font_select_locked);
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).call(routine::text_line_height));
}

// The list lines that fit in a player's panel; a line height of 0 fits none.
std::uint8_t visible_lines(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The layout table holds four 24-byte records for each player count, and the first record of
    // the group is used: for two players that is offset 96, with the height at 108. A height of
    // 100, a title of 16 and lines of 12 give 84 / 12 = 7 lines. The count must be at least 1 for
    // the offset to fall inside the table.
    const std::int32_t count = player_count(rdram);
    const bool several = count >= 2;
    const std::uint32_t layout =
        g_fe_profile_layout.address + kPanelLayoutBytes * kMaxPlayers * static_cast<std::uint32_t>(count - 1);
    const std::int32_t height = runtime::mem_s32(rdram, layout + kPanelHeight);
    const std::int32_t title = line_height_in(rdram, ctx, several ? 11 : 13);
    const std::int32_t line = line_height_in(rdram, ctx, several ? 12 : 10);
    if (line == 0) return 0;
    return static_cast<std::uint8_t>(runtime::guest_div(height - title, line).quotient);
}

// Fills eight consecutive floats, of which only the second and the fifth depend on the number of
// views. Any number other than 1 or 2 takes the four-view scale.
void set_layout(std::uint8_t* rdram, std::int32_t views) {
    const float scale = views == 1   ? 1.0f
                        : views == 2 ? runtime::mem_f32(rdram, kPreviewFloats + kTwoViewScale)
                                     : runtime::mem_f32(rdram, kPreviewFloats + kFourViewScale);
    const float layout[8] = {1.0f, scale, 40.0f, 0.0f, views == 1 ? 100.0f : 69.0f, -120.0f, 300.0f, 225.0f};
    for (std::uint32_t i = 0; i < 8; ++i) runtime::write_f32(rdram, g_save_select_layout.address + 4 * i, layout[i]);
}

}  // namespace

void fe_save_select_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::int32_t p = 0; p < players(rdram); ++p) {
        const std::uint32_t link = save_link(rdram, p);
        // Notes still selected from an earlier visit are deselected before the port status is
        // refreshed.
        if (link != 0) GuestCall(rdram, ctx).u32(entry_handle(rdram, link)).u32(0).call(routine::pak_note_set_selected);
    }
    call_pak_ports_status_update(rdram, ctx);
    for (std::int32_t p = 0; p < players(rdram); ++p) {
        // Player p starts on side p and port p, so player and port numbers agree whenever the
        // screen opens.
        write_u8(rdram, kVehicleSides + static_cast<std::uint32_t>(p), static_cast<std::uint8_t>(p));
        write_u8(rdram, player_record(static_cast<std::uint32_t>(p)) + player_field::kPort,
                 static_cast<std::uint8_t>(p));
        set_cursor(rdram, p, kFirstNoteEntry);
        call_set_state(rdram, ctx, p, kChoosing);
        write_u8(rdram, byte_of(g_save_select_visible_lines, p), visible_lines(rdram, ctx));
        preview_update(rdram, ctx, p, routine::fe_preview_models_create);
    }
    call_list_flags_update(rdram, ctx, -1);
    const std::int32_t count = player_count(rdram);
    // Three players use the four-view layout. The list loops still go by the player count, so the
    // fourth view gets no boards or box here.
    const std::int32_t views = count == 3 ? 4 : count;
    runtime::write_u16(rdram, g_view_count.address, static_cast<std::uint16_t>(views));
    set_layout(rdram, views);
    GuestCall(rdram, ctx).s32(views).call(routine::menu_view_layout_setup);
    GuestCall(rdram, ctx).call(routine::screen_helpers_create);
    for (std::int32_t p = 0; p < players(rdram); ++p) {
        const std::uint32_t box = GuestCall(rdram, ctx)
                                      .s32(-20)
                                      .s32(0)
                                      .s32(-10)
                                      .s32(10)
                                      .u32(192)
                                      .u32(0)
                                      .u32(0)
                                      .u32(0)
                                      .call(routine::ui_box_create);
        write_u32(rdram, word_of(g_save_select_boxes, p), box);
    }
    const std::uint32_t group =
        GuestCall(rdram, ctx).u32(0).u32(0).u32(kSaveSelectTemplates).u32(1).call(routine::sprite_desc_group_create);
    write_u32(rdram, g_save_select_group.address, group);
    write_u32(rdram, g_save_select_exit.address, 0);
    GuestCall(rdram, ctx).call(routine::players_clear_input);
    // Set last, once the boards, boxes and sprite group exist; the frame routine skips set-up
    // while it is nonzero.
    write_u8(rdram, g_save_select_ready.address, 1);
}

// Walks all four player positions, not the current count, and skips nodes of -1 and boxes of 0.
// Each handle is reset after its release, so a second run does not free it again.
void fe_save_select_teardown(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::int32_t p = 0; p < kMaxPlayers; ++p) {
        for (std::uint32_t m = 0; m < kPreviewModelCount; ++m) {
            const std::uint32_t record = preview_model(p, m);
            if (runtime::mem_s32(rdram, record + panel_entry::kNode) == -1) continue;
            // The node number is the low half of the big-endian word, at offset 2, while the test
            // for -1 above looks at the whole word.
            const std::int16_t node = runtime::mem_s16(rdram, record + panel_entry::kNode + 2);
            GuestCall(rdram, ctx).s32(node).call(routine::scene_node_free_single);
            write_u32(rdram, record + panel_entry::kNode, 0xFFFFFFFFu);
        }
        write_u32(rdram, word_of(g_preview_models_ready, p), 0);
        const std::uint32_t box = mem_u32(rdram, word_of(g_save_select_boxes, p));
        if (box != 0) {
            GuestCall(rdram, ctx).u32(box).call(routine::ui_box_free);
            write_u32(rdram, word_of(g_save_select_boxes, p), 0);
        }
    }
    GuestCall(rdram, ctx).call(routine::race_page_sprite_descs_release);
    const std::uint32_t group = mem_u32(rdram, g_save_select_group.address);
    if (group != 0) {
        GuestCall(rdram, ctx).u32(group).call(routine::sprite_desc_group_free);
        write_u32(rdram, g_save_select_group.address, 0);
    }
    GuestCall(rdram, ctx).call(routine::screen_helpers_release);
    // The field of view and the single view are written before the projection set-up and camera
    // reset, so those calls run with the values for the next screen already in place.
    runtime::write_f32(rdram, g_camera_fov.address, kDefaultFov);
    runtime::write_u16(rdram, g_view_count.address, 1);
    GuestCall(rdram, ctx).call(routine::camera_projection_setup);
    GuestCall(rdram, ctx).call(routine::camera_reset);
    write_u8(rdram, g_save_select_ready.address, 0);
}

void overlay_a_func_8039842C(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Passing straight on ends the frame here, before anything is created, so there is nothing to
    // tear down.
    if (passed_on_from_race(rdram, ctx)) return;
    if (runtime::mem_u8(rdram, g_save_select_ready.address) == 0)
        GuestCall(rdram, ctx).call(routine::fe_save_select_setup);
    for (std::int32_t p = 0; p < players(rdram); ++p) {
        run_player(rdram, ctx, p);
        preview_update(rdram, ctx, p, routine::fe_preview_models_update);
    }
    GuestCall(rdram, ctx).call(routine::race_menu_page_4);
    // Starting from a player count above 0 keeps an empty screen from counting as fully confirmed.
    // The test follows the player loop, so a confirmation made this frame already counts, and it
    // replaces a back exit waiting in the same word.
    bool all_confirmed = players(rdram) > 0;
    for (std::int32_t p = 0; p < players(rdram); ++p) all_confirmed = all_confirmed && state(rdram, p) == kConfirmed;
    if (all_confirmed) write_u32(rdram, g_save_select_exit.address, kStartExit);
    // An abort outranks both exits: act_on_exit is skipped, and a value left in the exit word is
    // cleared by the next set-up.
    if (runtime::mem_u8(rdram, g_screen_abort.address) != 0) {
        GuestCall(rdram, ctx).call(routine::fe_save_select_teardown);
        GuestCall(rdram, ctx).u32(kTitleMode).call(routine::mode_request);
    } else {
        act_on_exit(rdram, ctx);
    }
    call_pak_ports_status_update(rdram, ctx);
    call_list_flags_update(rdram, ctx, -1);
}

namespace {

// Pairs each guest routine with the function that carries it out. The calls above to set-up and
// teardown go by routine, not by C++ name, so a routine added here needs its own row and a
// matching array size.
constexpr std::array<runtime::GuestFunctionRow, 3> kRows{{
    {routine::fe_save_select_teardown, fe_save_select_teardown, 0},
    {routine::fe_save_select_setup, fe_save_select_setup, 0},
    {routine::overlay_a_func_8039842C, overlay_a_func_8039842C, 0},
}};

}  // namespace

runtime::GuestFunctionRows save_select_screen_rows() { return kRows; }

}  // namespace game
