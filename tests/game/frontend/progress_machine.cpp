// The progress screen tests' machine (see the header).
#include "tests/game/frontend/progress_machine.h"

#include <algorithm>

#include "game/core_services/player_records.h"
#include "game/frontend/progress_screen.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/save_handle_records.h"

namespace frontend_test {

using runtime::write_u32;
using runtime::write_u8;

// Records are 64 bytes apart, so index 7 lies 448 bytes past the base.
std::uint32_t progress_model(std::uint32_t index) { return game::g_progress_models.address + 64 * index; }

// Registers the screen's own row tables so the real code runs, puts recording fakes in place of
// the routines it calls, then fills guest memory with a default state. A derived fixture or a test
// only has to overwrite what it cares about.
ProgressMachine::ProgressMachine() {
    for (auto rows : {game::progress_screen_rows(), game::progress_keys_rows(), game::progress_setup_rows(),
                      game::progress_scene_rows(), game::progress_text_rows()}) {
        test_support::GuestMachine::register_rows(rows);
    }
    // The last argument sets how many call arguments reach the log, so this one is logged as
    // "sound(40)".
    calls_.add("sound", game::routine::sound_play, 1);
    calls_.add("move", game::routine::menu_sound_move, 1);
    calls_.add("adjust", game::routine::menu_sound_adjust, 1);
    calls_.add("confirm", game::routine::menu_sound_confirm, 1);
    calls_.add("entrants", game::routine::race_entrants_setup);
    calls_.add("clear_slot", game::routine::save_slot_clear, 1);
    calls_.add("mode", game::routine::mode_request, 1);
    calls_.add("code_check", game::routine::code_entry_update, 1);
    calls_.add("turn", game::routine::mat3_rotate_y);
    calls_.add("free", game::routine::scene_node_free_single, 1);
    calls_.add("level_open", game::routine::grid_column_any_w4, 1);
    // Looks the set up at call time, so a test can change open_levels_ after construction. Only
    // level 0 is open by default.
    calls_.on("level_open", [this](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
        runtime::return_u32(ctx, open_levels_.count(runtime::arg_s32(m, ctx, 0)) != 0 ? 1 : 0);
    });
    calls_.add("pak", game::routine::pak_port_flag_0, 1);
    // changed_port_ starts at -1, which matches none of the ports 0 to 3, so the answer is 0 until
    // a test sets it.
    calls_.on("pak", [this](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
        runtime::return_u32(ctx, runtime::arg_s32(m, ctx, 0) == changed_port_ ? 1 : 0);
    });
    // A byte copy, as the text library's copy does for one-byte strings.
    calls_.add("strcpy", game::routine::text_strcpy, 2);
    calls_.on("strcpy", [](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
        std::uint32_t to = runtime::arg_u32(m, ctx, 0);
        std::uint32_t from = runtime::arg_u32(m, ctx, 1);
        std::uint8_t c = 0;
        // The test comes after the write, so the terminator is copied too and an empty string
        // still writes its one zero byte.
        do {
            c = runtime::mem_u8(m, from++);
            write_u8(m, to++, c);
        } while (c != 0);
    });

    write_u32(rdram(), game::g_game_mode.address, 0x4000);
    write_u32(rdram(), game::g_game_mode_return.address, 1);
    // Tests work their numbers from this frame time: a speed of 240 moves 24 units a frame.
    runtime::write_f32(rdram(), game::g_frame_seconds.address, 0.1f);
    write_u8(rdram(), game::g_resource_slot_count.address, 5);
    write_u8(rdram(), game::g_ram_expanded.address, 1);
    // The global holds a pointer to the characters, not the characters themselves. Key k types 'A'
    // + k, so key 2 gives 'C'.
    write_u32(rdram(), game::g_code_alphabet.address, kCharset);
    for (std::uint32_t k = 0; k < 32; ++k) write_u8(rdram(), kCharset + k, static_cast<std::uint8_t>('A' + k));
    write_u32(rdram(), game::g_progress_preview_nodes.address, static_cast<std::uint32_t>(-1));
    write_u32(rdram(), game::g_progress_preview_nodes.address + 4, static_cast<std::uint32_t>(-1));
    // Both the entry and the save data are reached through a cell holding a pointer. For player 2
    // the record points to cell 0x80600008, which holds entry 0x80601200, whose save data cell
    // holds 0x80612000.
    for (std::uint32_t p = 0; p < 4; ++p) {
        const std::uint32_t entry = kEntries + 0x100 * p;
        write_u32(rdram(), kEntryCells + 4 * p, entry);
        write_u32(rdram(), game::player_record(p) + game::player_field::kSaveContext, kEntryCells + 4 * p);
        write_u32(rdram(), kDataCells + 4 * p, kSaveData + 0x1000 * p);
        write_u32(rdram(), entry + game::save_entry::kSaveData, kDataCells + 4 * p);
        // The handle is built for each player but not linked to the entry here; set_note does
        // that.
        write_u32(rdram(), kHandleCells + 4 * p, kHandles + 0x100 * p);
        write_u8(rdram(), kHandles + 0x100 * p + game::handle_field::kPort, static_cast<std::uint8_t>(p));
    }
    set_players(1);
    set_record(false, 0, 0);
}

std::uint32_t ProgressMachine::record(std::uint32_t player) const {
    return kSaveData + 0x1000 * player + game::kProgressRecordOffset;
}

// Writes player 0's record, since record() is called with its default, and points the screen's
// record global at it. The total is a global of its own, outside the record.
void ProgressMachine::set_record(bool running, std::int8_t level, std::int8_t completed, std::int8_t total) {
    write_u8(rdram(), record() + game::progress_record::kInProgress, running ? 1 : 0);
    write_u8(rdram(), record() + game::progress_record::kLevel, static_cast<std::uint8_t>(level));
    write_u8(rdram(), record() + game::progress_record::kCompleted, static_cast<std::uint8_t>(completed));
    write_u8(rdram(), game::g_progress_total.address, static_cast<std::uint8_t>(total));
    write_u32(rdram(), game::g_progress_record.address, record());
}

// Stores the address of the handle cell, not of the handle, to match the extra level of pointer; 0
// stands for no note on a pak.
void ProgressMachine::set_note(std::uint32_t player, bool on_pak) {
    write_u32(rdram(), kEntries + 0x100 * player + game::save_entry::kNoteHandle,
              on_pak ? kHandleCells + 4 * player : 0);
}

void ProgressMachine::set_players(std::int16_t count) {
    runtime::write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(count));
}

// Compares the whole name before the parenthesis, so asking for "move" does not pick up "mode".
// Repeated calls stay in the result, each with its arguments.
std::vector<std::string> ProgressMachine::picked(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const std::string& line : calls_.log()) {
        const std::string name = line.substr(0, line.find('('));
        if (std::find(names.begin(), names.end(), name) != names.end()) out.push_back(line);
    }
    return out;
}

}  // namespace frontend_test
