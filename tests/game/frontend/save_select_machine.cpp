// The save selection tests' machine: fabricated players, ports and notes, and fakes that keep
// the save layer's list of open save entries and count what the screen holds.
#include "tests/game/frontend/save_select_machine.h"

#include "tests/game/frontend/open_save_entries.h"

#include "game/flow/register_arguments.h"
#include "game/frontend/save_list_navigation.h"
#include "game/frontend/save_name_entry.h"
#include "game/frontend/save_select_lists.h"
#include "game/frontend/save_select_previews.h"
#include "game/frontend/save_select_screen.h"
#include "game/frontend/save_select_tables.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace frontend_test {

namespace {

using runtime::arg_s32;
using runtime::arg_u32;
using runtime::mem_u32;
using runtime::write_u32;
namespace ss = game::save_select;
namespace routine = game::routine;

void answer(runtime::GuestCpuContext* ctx, std::uint32_t value) { runtime::return_u32(ctx, value); }

}  // namespace

// The order is the keyboard's cell order, 26 + 26 + 2 = 54 characters. The four-names test relies
// on it: player p steps right p times and expects to type characters[p].
std::string keyboard_characters() {
    std::string text;
    for (char c = 'A'; c <= 'Z'; ++c) text += c;
    for (char c = 'a'; c <= 'z'; ++c) text += c;
    return text + ".-";
}

// Each fake is made in two steps: add() puts a recorder at a routine's address and says how many
// arguments its log line shows, and on() gives it behaviour. A routine added without a count logs
// its bare name, such as "progress_count_compute". Arguments are logged as signed decimals, so a
// guest address appears as a negative number. Handlers capture this and read the fixture's fields
// when they run, so a test can change an answer between frames.
SaveSelectTest::SaveSelectTest() {
    for (auto rows : {game::save_select_list_rows(), game::save_list_navigation_rows(), game::save_name_entry_rows(),
                      game::save_select_preview_rows(), game::save_select_screen_rows()}) {
        test_support::GuestMachine::register_rows(rows);
    }
    for (const char* name : {"menu_sound_choice", "menu_sound_move", "menu_sound_adjust"}) {
        // The names are wrapped in std::string because comparing two char pointers would compare
        // addresses. Any name other than the first two lands on the adjust address, so a fourth
        // sound needs its own branch here.
        const std::uint32_t vram = std::string(name) == "menu_sound_choice" ? routine::menu_sound_choice
                                   : std::string(name) == "menu_sound_move" ? routine::menu_sound_move
                                                                            : routine::menu_sound_adjust;
        calls_.add(name, vram, 1);
    }
    struct PortQuery {
        const char* name;
        std::uint32_t vram;
        std::uint32_t (*read)(const Port&);
    };
    // Each row ties a logged name to one field of Port. The logged name need not match the
    // routine's symbol: the rumble query appears in the log as pak_port_flag_6.
    const PortQuery queries[] = {
        {"pak_port_flag_0", routine::pak_port_flag_0, [](const Port& p) -> std::uint32_t { return p.changed; }},
        {"pak_port_flag_1", routine::pak_port_flag_1, [](const Port& p) -> std::uint32_t { return p.pak; }},
        {"pak_port_flag_5", routine::pak_port_flag_5, [](const Port& p) -> std::uint32_t { return p.unusable; }},
        {"pak_port_flag_6", routine::pak_port_rumble_flag, [](const Port& p) -> std::uint32_t { return p.rumble; }},
        {"pak_port_free_pages", routine::pak_port_free_pages, [](const Port& p) { return p.free_pages; }},
        {"pak_port_count_free_notes", routine::pak_port_count_free_notes, [](const Port& p) { return p.free_notes; }},
    };
    for (const PortQuery& q : queries) {
        calls_.add(q.name, q.vram, 1);
        // The handler runs long after this constructor has returned, when the queries array and
        // the reference q are gone, so it must hold its own copy of the function pointer.
        const auto read = q.read;
        calls_.on(q.name, [this, read](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // The mask keeps the index within 0..3, so at() cannot throw; an argument of 5 reads
            // port 1. The field is read afresh at each call, so setting ports_[0].changed takes
            // effect at the next query with no call to apply_ports.
            answer(ctx, read(ports_.at(static_cast<std::size_t>(arg_u32(rdram, ctx, 0) & 3))));
        });
    }
    calls_.add("pak_bytes_to_pages", routine::pak_bytes_to_pages, 1);
    calls_.on("pak_bytes_to_pages", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // Rounds bytes up to whole pages of 256: 0 gives 0, 1 and 256 give 1, 257 gives 2.
        answer(ctx, (arg_u32(rdram, ctx, 0) + 255) >> 8);
    });
    calls_.add("save_data_load", routine::save_data_load, 1);
    // The default of 1 is a load that succeeds. A test sets load_result_ to 0 to make every later
    // load fail.
    calls_.on("save_data_load", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { answer(ctx, load_result_); });
    calls_.add("save_data_release", routine::save_data_release, 1);
    calls_.add("settings_sync", routine::settings_sync, 1);
    calls_.add("pak_note_set_selected", routine::pak_note_set_selected, 2);
    calls_.add("pak_notes_flush_all", routine::pak_notes_flush_all);
    // The second argument is the address of a name, which would say little in a log, so this
    // formatter reads the text and logs a line such as "save_file_save(0,A)".
    calls_.add("save_file_save", routine::save_file_save, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        return "save_file_save(" + std::to_string(arg_s32(rdram, ctx, 0)) + "," +
               runtime::read_guest_string(rdram, arg_u32(rdram, ctx, 1), 32) + ")";
    });
    calls_.on("save_file_save", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::int32_t port = arg_s32(rdram, ctx, 0);
        // The free note count is tested but never lowered by a save, so a pak fills only when a
        // test sets free_notes to 0. A full pak answers 0 in place of the new note's cell, and the
        // list stays as it was.
        const bool room = ports_.at(static_cast<std::size_t>(port & 3)).free_notes > 0;
        answer(ctx, room ? add_note(port, runtime::read_guest_string(rdram, arg_u32(rdram, ctx, 1), 32)) : 0);
    });
    calls_.add("save_file_delete", routine::profile_erase, 1);
    // The argument is the note's cell, not its entry. The note leaves the list at once, but
    // free_notes does not rise.
    calls_.on("save_file_delete",
              [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { remove_note(arg_u32(rdram, ctx, 0)); });
    calls_.add("string_list_match", routine::string_list_match, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        return "string_list_match(" + runtime::read_guest_string(rdram, arg_u32(rdram, ctx, 0), 32) + ")";
    });
    calls_.on("string_list_match", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t at = arg_u32(rdram, ctx, 0);
        std::string name = runtime::read_guest_string(rdram, at, 32);
        for (const std::string& word : refused_words_) {
            // Every occurrence is overwritten by the same number of '!', so the name keeps its
            // length and fits where it was: "XBADBAD" becomes "X!!!!!!". The search restarts from
            // the front each time and ends only because the replacement no longer matches, so a
            // refused word must not be empty or made of '!' alone. Case counts: "bad" passes.
            for (std::size_t found = name.find(word); found != std::string::npos; found = name.find(word)) {
                name.replace(found, word.size(), std::string(word.size(), '!'));
            }
        }
        runtime::write_guest_string(rdram, at, name);
    });
    calls_.add("controller_stick_from_buttons_set", routine::controller_stick_from_buttons_set, 2);
    calls_.add("player_slot_configure", routine::player_slot_configure, 2);
    calls_.add("progress_count_compute", routine::progress_count_compute);
    calls_.add("mode_request", routine::mode_request, 1);
    // Keeps only the last request. Nothing here sets it back to 0, so a test that leaves the
    // screen more than once clears it itself before expecting "no request".
    calls_.on("mode_request",
              [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { mode_requested_ = arg_u32(rdram, ctx, 0); });
    calls_.add("race_menu_page_4", routine::race_menu_page_4);
    calls_.add("font_select_locked", routine::font_select_locked, 1);
    calls_.add("text_line_height", routine::text_line_height);
    calls_.on("text_line_height", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { answer(ctx, line_height_); });
    calls_.add("menu_view_layout_setup", routine::menu_view_layout_setup, 1);
    calls_.add("screen_helpers_create", routine::screen_helpers_create);
    calls_.on("screen_helpers_create", [this](std::uint8_t*, runtime::GuestCpuContext*) { ++live_helpers_; });
    calls_.add("screen_helpers_release", routine::screen_helpers_release);
    // One release drops all helpers, however many were created, so a set-up that ran twice shows
    // as a count of 2 before the release and not as a remainder after it.
    calls_.on("screen_helpers_release", [this](std::uint8_t*, runtime::GuestCpuContext*) { live_helpers_ = 0; });
    calls_.add("ui_box_create", routine::ui_box_create, 8);
    calls_.on("ui_box_create", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        // Addresses step upward and are never handed out again, so an address freed twice cannot
        // be mistaken for a newer box.
        live_boxes_.insert(next_box_);
        answer(ctx, next_box_);
        next_box_ += 0x20;
    });
    calls_.add("ui_box_free", routine::ui_box_free, 1);
    calls_.on("ui_box_free", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // erase() returns 0 for an address that was never issued, for zero and for a second free,
        // and each of these fails the test. The expectation is not fatal, so the screen runs on to
        // the end.
        EXPECT_EQ(live_boxes_.erase(arg_u32(rdram, ctx, 0)), 1u) << "a box freed that was not made";
    });
    calls_.add("sprite_desc_group_create", routine::sprite_desc_group_create, 4);
    calls_.on("sprite_desc_group_create", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        // Groups follow the same scheme as boxes, in their own set and from their own starting
        // address, so freeing a box's address as a group fails.
        live_groups_.insert(next_group_);
        answer(ctx, next_group_);
        next_group_ += 0x40;
    });
    calls_.add("sprite_desc_group_free", routine::sprite_desc_group_free, 1);
    calls_.on("sprite_desc_group_free", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        EXPECT_EQ(live_groups_.erase(arg_u32(rdram, ctx, 0)), 1u) << "a group freed that was not made";
    });
    calls_.add("players_clear_input", routine::players_clear_input);
    calls_.add("race_page_sprite_descs_release", routine::race_page_sprite_descs_release);
    calls_.add("camera_projection_setup", routine::camera_projection_setup);
    calls_.add("camera_reset", routine::camera_reset);
    calls_.add("views_reset_all", routine::views_reset_all);
    calls_.add("object_def_find", routine::object_def_find, 4);
    // Every request gets the same definition address, whatever its arguments; the tests tell
    // models apart by their node numbers.
    calls_.on("object_def_find", [](std::uint8_t*, runtime::GuestCpuContext* ctx) { answer(ctx, 0x80260000u); });
    calls_.add("scene_node_add", routine::scene_node_add, 4);
    calls_.on("scene_node_add", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        // Node numbers start at 100 and rise by one. The preview tests depend on this: the first
        // player's model m has node 100 + m, so model 13 is looked for in the log as node 113.
        // Making other nodes before those models would shift the numbers.
        live_nodes_.insert(next_node_);
        answer(ctx, static_cast<std::uint32_t>(next_node_++));
    });
    calls_.add("scene_node_free_single", routine::scene_node_free_single, 1);
    calls_.on("scene_node_free_single", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // Only the low 16 bits count as the node number, sign-extended, so 0xFFFF and 0xFFFFFFFF
        // both become -1, which is never a live node and fails here.
        EXPECT_EQ(live_nodes_.erase(static_cast<std::int16_t>(arg_u32(rdram, ctx, 0))), 1u) << "a node freed twice";
    });
    calls_.add("scene_node_set_colour", routine::scene_node_set_colour, 2);
    // The three logged arguments are part of what the tests compare: they match whole lines such
    // as "scene_node_set_flags(113,1,1)" and read the node number after the bracket.
    calls_.add("scene_node_set_flags", routine::scene_node_set_flags, 3);
    calls_.add("scene_node_clear_flags", routine::scene_node_clear_flags, 3);
    calls_.add("scene_node_set_texture", routine::scene_node_set_texture, 3);
    calls_.add("image_asset_find", routine::image_asset_find, 1);
    // With the low bit set the answer is never zero, even for an argument of 0.
    calls_.on("image_asset_find", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        answer(ctx, arg_u32(rdram, ctx, 0) | 0x1u);  // an entry that names its image
    });
    calls_.add("mat3_post_rotate_x", routine::mat3_post_rotate_x);
    calls_.add("mat3_post_rotate_z", routine::mat3_post_rotate_z);
    calls_.add("mat3_scale", routine::mat3_scale);

    runtime::write_guest_string(rdram(), kCharset, keyboard_characters());
    // The global holds the address of the text, not the text itself, so both writes are needed.
    write_u32(rdram(), game::g_name_entry_charset.address, kCharset);
    for (std::uint32_t p = 0; p < 4; ++p) {
        // A default cell has the same shape as a note's cell, one word holding its entry's
        // address, so code can follow either. Player 2's leads to 0x80208000 + 2 x 0x40 =
        // 0x80208080. These cells are not linked into the list of open entries.
        write_u32(rdram(), default_cell(static_cast<std::int32_t>(p)), kDefaultEntries + kEntryBytes * p);
    }
    // All ones is -1, a model without a node. Creation leaves a model that has a node alone, so
    // the records of all four players are marked here, 4 x 22 = 88, whatever the player count.
    for (std::uint32_t m = 0; m < 4 * game::kPreviewModelCount; ++m) {
        write_u32(rdram(), game::g_preview_models.address + game::kPanelEntryBytes * m + game::panel_entry::kNode,
                  0xFFFFFFFFu);
    }
    set_players(1);
}

// All four players get their port, not just the first `count`, and any port a test had moved goes
// back to p. States, cursors and save links are left alone, so a call between two runs of the
// screen does not reset them.
void SaveSelectTest::set_players(std::int32_t count) {
    runtime::write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(count));
    for (std::int32_t p = 0; p < 4; ++p) {
        runtime::write_u8(rdram(), game::player_record(static_cast<std::uint32_t>(p)) + game::player_field::kPort,
                          static_cast<std::uint8_t>(p));
        runtime::write_u8(rdram(), ss::byte_of(game::g_save_select_port, p), static_cast<std::uint8_t>(p));
    }
    apply_ports();
}

// Only the controller flag lives in guest memory, in the first byte of each 16-byte state. After
// changing ports_[p].controller a test must call this again; the other fields are read directly by
// the fakes.
void SaveSelectTest::apply_ports() {
    for (std::uint32_t port = 0; port < 4; ++port) {
        runtime::write_u8(rdram(), game::g_controller_states.address + 16 * port, ports_[port].controller ? 1 : 0);
    }
}

// The counter never goes down, so a removed note's index is not used again. Free notes are not
// checked here: a test can place a note on a port it calls full.
std::uint32_t SaveSelectTest::add_note(std::int32_t port, const std::string& name) {
    return append_open_entry(rdram(), {kEntryCells}, notes_made_++, port, name);
}

// Unlinks a cell from a doubly linked list. The list record holds the first cell at +8 and the
// last at +12; each entry holds the next cell at +0 and the previous at +4, with 0 for none. Links
// name cells, so reaching a neighbour's entry takes one more read. Removing B from A, B, C makes
// A's next C and C's previous A; removing the only note sets both ends to 0. The cell must be on
// the list, and its own words are left unchanged.
void SaveSelectTest::remove_note(std::uint32_t cell) {
    const std::uint32_t list = game::g_profile_list.address;
    const std::uint32_t entry = mem_u32(rdram(), cell);
    const std::uint32_t next = mem_u32(rdram(), entry);
    const std::uint32_t previous = mem_u32(rdram(), entry + 4);
    write_u32(rdram(), previous == 0 ? list + 8 : mem_u32(rdram(), previous), next);
    write_u32(rdram(), next == 0 ? list + 12 : mem_u32(rdram(), next) + 4, previous);
}

std::vector<std::uint32_t> SaveSelectTest::listed_cells() {
    std::vector<std::uint32_t> cells;
    // The limit of 64 ends the walk on a list that loops: a note whose next is itself comes back
    // as 64 copies of its cell.
    for (std::uint32_t at = mem_u32(rdram(), game::g_profile_list.address + 8); at != 0 && cells.size() < 64;
         at = mem_u32(rdram(), mem_u32(rdram(), at))) {
        cells.push_back(at);
    }
    return cells;
}

std::string SaveSelectTest::note_name(std::uint32_t cell) {
    // Reads up to 32 bytes, past the 16 of the name field, so a name with no terminator shows the
    // bytes after it too. The bad input test uses this to check that those bytes are untouched.
    return runtime::read_guest_string(rdram(), mem_u32(rdram(), cell) + game::save_entry::kName, 32);
}

std::uint32_t SaveSelectTest::default_cell(std::int32_t p) const { return ss::default_cell(p); }

// Both words are overwritten, so press(p, button) also clears an earlier repeat. They stay set
// until written again: without release_all the next frame sees the same press as new.
void SaveSelectTest::press(std::int32_t p, std::uint32_t pressed, std::uint32_t repeat) {
    const std::uint32_t record = game::player_record(static_cast<std::uint32_t>(p));
    write_u32(rdram(), record + game::player_field::kPressed, pressed);
    write_u32(rdram(), record + game::player_field::kRepeat, repeat);
}

void SaveSelectTest::release_all() {
    for (std::int32_t p = 0; p < 4; ++p) press(p, 0, 0);
}

void SaveSelectTest::status_update() { machine_.call().call(routine::fe_pak_ports_status_update); }
void SaveSelectTest::flags_update(std::int32_t player) {
    machine_.call().u32(0).s32(player).call(routine::fe_save_select_list_flags_update);
}
void SaveSelectTest::set_state(std::int32_t p, std::int32_t state) { game::call_set_state(rdram(), ctx(), p, state); }
// This routine takes its player in a register rather than as an ordinary argument. The register
// differs between routines: navigation and deletion read s0, name entry reads s3.
void SaveSelectTest::navigate(std::int32_t p) {
    game::call_with_registers(rdram(), ctx(), routine::overlay_a_func_80396FA0,
                              {{runtime::kS0, static_cast<std::uint32_t>(p)}});
}
void SaveSelectTest::name_entry(std::int32_t p) {
    game::call_with_registers(rdram(), ctx(), routine::fe_save_name_entry_update,
                              {{runtime::kS3, static_cast<std::uint32_t>(p)}});
}
void SaveSelectTest::deletion(std::int32_t p) {
    game::call_with_registers(rdram(), ctx(), routine::fe_save_delete_update,
                              {{runtime::kS0, static_cast<std::uint32_t>(p)}});
}
void SaveSelectTest::preview_create(std::int32_t p) {
    // The player reaches the routine through the first word of this guest stack area, since no
    // argument register is set here. The area must stay in scope until the call returns.
    runtime::GuestStackFrame area(ctx(), 16);
    write_u32(rdram(), area.address(0), static_cast<std::uint32_t>(p));
    runtime::get_function(routine::fe_preview_models_create)(rdram(), ctx());
}
void SaveSelectTest::preview_update(std::int32_t p) {
    runtime::GuestStackFrame area(ctx(), 16);
    write_u32(rdram(), area.address(0), static_cast<std::uint32_t>(p));
    runtime::get_function(routine::fe_preview_models_update)(rdram(), ctx());
}
void SaveSelectTest::frame() { machine_.call().call(routine::overlay_a_func_8039842C); }

std::int32_t SaveSelectTest::state(std::int32_t p) { return ss::state(rdram(), p); }
std::int32_t SaveSelectTest::cursor(std::int32_t p) { return ss::cursor(rdram(), p); }
void SaveSelectTest::set_cursor(std::int32_t p, std::int32_t entry) { ss::set_cursor(rdram(), p, entry); }
std::uint32_t SaveSelectTest::note_cell(std::int32_t p) { return ss::note_cell(rdram(), p); }
void SaveSelectTest::set_note_cell(std::int32_t p, std::uint32_t cell) { ss::set_note_cell(rdram(), p, cell); }
std::int32_t SaveSelectTest::list_port(std::int32_t p) { return ss::port(rdram(), p); }
std::int32_t SaveSelectTest::port_status(std::int32_t port) { return ss::port_status(rdram(), port); }
bool SaveSelectTest::port_full(std::int32_t port) { return ss::port_full(rdram(), port); }

std::string SaveSelectTest::enabled_row(std::int32_t p) {
    std::string row;
    // One character for each entry from 0, so "11010000000010" means entries 0, 1, 3 and 12 can be
    // chosen.
    for (std::int32_t e = 0; e < ss::kEntries; ++e) row += ss::enabled(rdram(), p, e) ? '1' : '0';
    return row;
}
std::string SaveSelectTest::shown_row(std::int32_t p) {
    std::string row;
    // Shown and enabled are separate: with a full pak entry 2, the status line, is shown but
    // cannot be chosen.
    for (std::int32_t e = 0; e < ss::kEntries; ++e) row += ss::shown(rdram(), p, e) ? '1' : '0';
    return row;
}
std::int32_t SaveSelectTest::shown_count(std::int32_t p) {
    return runtime::mem_u8(rdram(), ss::byte_of(game::g_save_select_shown_count, p));
}
std::uint32_t SaveSelectTest::save_link(std::int32_t p) { return ss::save_link(rdram(), p); }
std::string SaveSelectTest::typed_name(std::int32_t p) {
    // Each player has 13 bytes, twelve characters and a terminator, so player 2's name starts at
    // +26.
    return runtime::read_guest_string(rdram(), game::g_save_name_buffer.address + 13 * static_cast<std::uint32_t>(p),
                                      13);
}
std::int32_t SaveSelectTest::key_cursor(std::int32_t p) {
    // Read as signed because -1 is a real position, the finish key, where the cursor goes after
    // the twelfth character.
    return runtime::mem_s16(rdram(), game::g_save_name_cursor.address + 2 * static_cast<std::uint32_t>(p));
}
std::int32_t SaveSelectTest::name_length(std::int32_t p) {
    return runtime::mem_s16(rdram(), game::g_save_name_length.address + 2 * static_cast<std::uint32_t>(p));
}
std::int32_t SaveSelectTest::delete_cursor(std::int32_t p) {
    return runtime::mem_u8(rdram(), ss::byte_of(game::g_save_delete_cursor, p));
}

std::vector<std::string> SaveSelectTest::calls_named(const std::string& name) {
    std::vector<std::string> lines;
    for (const std::string& line : calls_.log()) {
        // Matches only at the start of the line, and by prefix: "pak_port_flag" would collect
        // several routines. Ending the name with "(" limits it to one. The lines are copies in
        // call order, so they outlast a clear of the log.
        if (line.rfind(name, 0) == 0) lines.push_back(line);
    }
    return lines;
}

}  // namespace frontend_test
