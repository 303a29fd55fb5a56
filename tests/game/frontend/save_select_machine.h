#pragma once
// The save selection tests' machine: the screen's routines registered at their addresses and
// recording fakes of everything they call, over fabricated players, Controller Pak ports and
// open save entries. The fakes keep the counts a leaving screen must bring back to zero (scene
// nodes, frame boxes, descriptor groups, screen helpers), and the note fakes keep the list of
// open save entries as the save layer would (a new note joins its end, a deleted one leaves it).
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace frontend_test {

// Where the fabricated records live.
inline constexpr std::uint32_t kEntryCells = 0x80200000u;            // the open save entries' records
inline constexpr std::uint32_t kHandleCells = kEntryCells + 0x1000;  // the first note's handle cell
inline constexpr std::uint32_t kDefaultEntries = 0x80208000u;
inline constexpr std::uint32_t kCharset = 0x80209000u;
inline constexpr std::uint32_t kEntryBytes = 0x40;

// The 54 keyboard characters: A..Z, a..z, then the two marks.
std::string keyboard_characters();

struct Port {
    bool controller = true;
    bool pak = true;
    bool unusable = false;
    bool rumble = false;
    bool changed = false;  // byte +0 of the port's record
    std::uint32_t free_pages = 123;
    std::uint32_t free_notes = 16;
};

class SaveSelectTest : public ::testing::Test {
protected:
    SaveSelectTest();

    std::uint8_t* rdram() { return machine_.rdram(); }
    runtime::GuestCpuContext* ctx() { return &machine_.ctx(); }

    // `count` players, each on its own controller port p, choosing on port p.
    void set_players(std::int32_t count);
    // A new open save entry for a note on `port` named `name`, at the end of the list; its cell.
    std::uint32_t add_note(std::int32_t port, const std::string& name);
    void remove_note(std::uint32_t cell);
    std::vector<std::uint32_t> listed_cells();
    std::string note_name(std::uint32_t cell);
    std::uint32_t default_cell(std::int32_t p) const;
    // Writes the port table into the controller states and the fakes' answers.
    void apply_ports();

    void press(std::int32_t p, std::uint32_t pressed, std::uint32_t repeat = 0);
    void release_all();

    // The screen's routines, with their register interfaces.
    void status_update();
    void flags_update(std::int32_t player);
    void set_state(std::int32_t p, std::int32_t state);
    void navigate(std::int32_t p);
    void name_entry(std::int32_t p);
    void deletion(std::int32_t p);
    void preview_create(std::int32_t p);
    void preview_update(std::int32_t p);
    void frame();

    // Readers of the screen's tables.
    std::int32_t state(std::int32_t p);
    std::int32_t cursor(std::int32_t p);
    void set_cursor(std::int32_t p, std::int32_t entry);
    std::uint32_t note_cell(std::int32_t p);
    void set_note_cell(std::int32_t p, std::uint32_t cell);
    std::int32_t list_port(std::int32_t p);
    std::int32_t port_status(std::int32_t port);
    bool port_full(std::int32_t port);
    std::string enabled_row(std::int32_t p);  // "1100..." for entries 0..13
    std::string shown_row(std::int32_t p);
    std::int32_t shown_count(std::int32_t p);
    std::uint32_t save_link(std::int32_t p);
    std::string typed_name(std::int32_t p);
    std::int32_t key_cursor(std::int32_t p);
    std::int32_t name_length(std::int32_t p);
    std::int32_t delete_cursor(std::int32_t p);

    // Lines of the call log made by `name`.
    std::vector<std::string> calls_named(const std::string& name);

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::array<Port, 4> ports_{};
    std::uint32_t load_result_ = 1;
    std::uint32_t line_height_ = 10;
    std::vector<std::string> refused_words_{"BAD"};
    std::uint32_t mode_requested_ = 0;

    // What the screen holds, made minus freed.
    std::set<std::int32_t> live_nodes_;
    std::set<std::uint32_t> live_boxes_;
    std::set<std::uint32_t> live_groups_;
    std::int32_t live_helpers_ = 0;

private:
    std::uint32_t notes_made_ = 0;
    std::int32_t next_node_ = 100;
    std::uint32_t next_box_ = 0x80240000u;
    std::uint32_t next_group_ = 0x80250000u;
};

}  // namespace frontend_test
