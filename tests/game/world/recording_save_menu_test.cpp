// The lap recording's save menu against recording fakes of the recording write and the state
// switch: the port status table, the recordings a pak holds for this course, the cursor's
// rules, the replace question and the line that keeps the recording in memory.
#include "game/world/recording_save_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core_services/guest_lists.h"
#include "game/core_services/pak_port_records.h"
#include "game/core_services/player_records.h"
#include "game/flow/recording_notes.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/save_records.h"
#include "game/ui/save_handle_records.h"
#include "tests/game/world/player_saves.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace recording_save_menu_test {
namespace {

using runtime::mem_s32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// Notes are reached through two levels: a cell in kHandleCells holds the address of a handle
// record in kHandles. The recordings use the same scheme, with cells in kEntryCells pointing at
// records in kEntries. What the game stores and compares is a cell address, so a test that expects
// a recording must name its cell and not its record.
constexpr std::uint32_t kHandles = 0x8028A000u;
constexpr std::uint32_t kHandleCells = 0x8028B000u;
constexpr std::uint32_t kEntries = 0x8028C000u;
constexpr std::uint32_t kEntryCells = 0x8028D000u;

// Copies the characters and adds a closing zero, so the target needs size() + 1 bytes. The guest
// code reads these as C strings.
void write_text(std::uint8_t* rdram, std::uint32_t address, const std::string& text) {
    for (std::uint32_t i = 0; i < text.size(); ++i) write_u8(rdram, address + i, static_cast<std::uint8_t>(text[i]));
    write_u8(rdram, address + static_cast<std::uint32_t>(text.size()), 0);
}

// Starts each test as a one-player time trial on track 3 with four usable ports and player ANNA,
// whose save note lies on port 0. A test then changes the one fact it is about, and drives the
// menu through status() for a single port or frame() for a whole update.
class RecordingSaveMenu : public ::testing::Test {
protected:
    RecordingSaveMenu() {
        test_support::GuestMachine::register_rows(game::recording_save_menu_rows());
        // The log keeps the first argument, the port, and the fourth, which is 0 for a write to a
        // pak and 1 when the recording stays in memory. The fake answers 1, after which the menu
        // raises its saved message.
        calls_
            .add("write", game::routine::save_file_create,
                 [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                     return "write(" + std::to_string(runtime::arg_u32(rdram, ctx, 0)) + "," +
                            std::to_string(runtime::arg_u32(rdram, ctx, 3)) + ")";
                 })
            .returns({1});
        // The state switch takes its target in register s2 and not as an ordinary argument, so the
        // fake has to read the register.
        calls_.add("switch", game::routine::func_800F1210, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "switch(" + std::to_string(ctx->r[runtime::kS2]) + ")";
        });
        saves_.players(1, true);
        // Type 2 is the time trial, the type in which recordings are matched. Entries in the tests
        // use track 3 and variant 0 when they should match this course.
        write_u32(rdram(), game::g_game_type.address, 2);
        write_u8(rdram(), game::g_current_track.address, 3);
        // Player 0's save is the note of handle 0 on port 0.
        handle(0, 0, "VELKOR-NOTE-AB-1");
        // The profile holds the address of cell 0, which leads on to the handle record. Writing 0
        // here instead means the player's save is on no pak.
        write_u32(rdram(), PlayerSaves::profile(0) + game::save_profile::kNoteHandle, kHandleCells);
        write_text(rdram(), PlayerSaves::profile(0) + game::save_profile::kName, "ANNA");
        // The identity is two words. list() gives every recording the same second word, 0x2222, so
        // a test makes identities differ through the first word alone.
        write_u32(rdram(), PlayerSaves::profile(0) + game::save_profile::kIdentity, 0x1111);
        write_u32(rdram(), PlayerSaves::profile(0) + game::save_profile::kIdentity + 4, 0x2222);
        for (std::uint32_t port = 0; port < 4; ++port) usable(port);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void handle(std::uint32_t i, std::uint8_t port, const std::string& note) {
        // Handle 1, for example, gets cell 0x8028B004 pointing at record 0x8028A100.
        write_u32(rdram(), kHandleCells + 4 * i, kHandles + 0x100 * i);
        write_u8(rdram(), kHandles + 0x100 * i + game::handle_field::kPort, port);
        write_text(rdram(), kHandles + 0x100 * i + game::handle_field::kName, note);
    }
    // Gives a port the values that lead to status 0: controller present, pak open, not unusable
    // and no rumble pak. The controller bytes lie 16 apart.
    void usable(std::uint32_t port) {
        write_u8(rdram(), game::g_controller_states.address + 16 * port, 1);
        write_u8(rdram(), game::port_record(port) + game::port_field::kOpen, 1);
        write_u8(rdram(), game::port_record(port) + game::port_field::kUnusable, 0);
        write_u8(rdram(), game::port_record(port) + game::port_field::kRumblePak, 0);
    }
    // Recordings listed in order; each names its handle, track, variant, holder name and identity.
    struct Entry {
        // An index as passed to handle(), which list() turns into the address of that handle's
        // cell.
        std::uint32_t handle;
        std::uint8_t track, variant;
        std::string name;
        std::uint32_t identity;
    };
    // Rebuilds the guest list from its head, so entries of an earlier call are no longer
    // reachable. An empty vector writes a head of 0.
    void list(const std::vector<Entry>& entries) {
        write_u32(rdram(), game::g_recording_list.address + game::guest_list::kHead, entries.empty() ? 0 : kEntryCells);
        for (std::uint32_t i = 0; i < entries.size(); ++i) {
            const std::uint32_t record = kEntries + 0x40 * i;
            write_u32(rdram(), kEntryCells + 4 * i, record);
            // The link is the address of the next cell, not of the next record, and 0 ends the
            // list.
            write_u32(rdram(), record + game::recording_record::kNext,
                      i + 1 < entries.size() ? kEntryCells + 4 * (i + 1) : 0);
            write_u32(rdram(), record + game::recording_record::kNoteHandle, kHandleCells + 4 * entries[i].handle);
            write_u8(rdram(), record + game::recording_record::kTrack, entries[i].track);
            write_u8(rdram(), record + game::recording_record::kVariant, entries[i].variant);
            write_text(rdram(), record + game::recording_record::kName, entries[i].name);
            write_u32(rdram(), record + game::recording_record::kIdentity, entries[i].identity);
            write_u32(rdram(), record + game::recording_record::kIdentity + 4, 0x2222);
        }
    }
    // The routine expects the port in register fp and leaves its answer in a table with one word
    // per port, so the result is read from memory. The frames of the menu work with the same
    // table.
    std::int32_t status(std::uint32_t port) {
        machine_.ctx().r[runtime::kFp] = port;
        machine_.call().call(game::routine::results_pak_port_status);
        return mem_s32(rdram(), game::g_record_slot_status.address + 4 * port);
    }
    // Runs one update and returns the calls of that update alone. A pressed button is also put
    // into the held word, as a real press would show in both.
    Log frame(std::uint32_t pressed, std::uint32_t held = 0) {
        write_u32(rdram(), game::g_menu_buttons_pressed.address, pressed);
        write_u32(rdram(), game::g_menu_buttons_held.address, held | pressed);
        calls_.clear();
        machine_.call().call(game::routine::results_pak_save_menu_update);
        return calls_.log();
    }
    std::int32_t cursor() { return mem_s32(rdram(), game::g_save_dialog_row.address); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    PlayerSaves saves_{machine_.rdram()};
};

TEST_F(RecordingSaveMenu, APortsStatusFollowsItsControllerAndPakInOrder) {
    struct Case {
        std::uint8_t controller, open, unusable, rumble;
        std::int32_t status;
    };
    // Each row leaves the later checks failing as well, which proves the order and not just the
    // values. In the first row the port has no controller, is unusable and holds a rumble pak, yet
    // -4 wins; the next rows repair one fault at a time until 0 remains.
    const Case cases[] = {{0, 1, 1, 1, -4}, {1, 0, 1, 1, -1}, {1, 1, 1, 1, -2}, {1, 1, 0, 1, -3}, {1, 1, 0, 0, 0}};
    for (const Case& c : cases) {
        write_u8(rdram(), game::g_controller_states.address + 16 * 2, c.controller);
        write_u8(rdram(), game::port_record(2) + game::port_field::kOpen, c.open);
        write_u8(rdram(), game::port_record(2) + game::port_field::kUnusable, c.unusable);
        write_u8(rdram(), game::port_record(2) + game::port_field::kRumblePak, c.rumble);
        EXPECT_EQ(status(2), c.status);
    }
}

TEST_F(RecordingSaveMenu, ARecordingOfThisCourseOnThePakIsThePlayersOwnOrAnothersAndTheLaterMatchWins) {
    handle(1, 1, "VELKOR-NOTE-AB-2");  // agrees in the first 14 characters
    handle(2, 1, "VELKOR-NOTE-XY-1");  // does not
    // Track, variant, note, name and both identity words agree, so the recording is the player's
    // own and the status is 1.
    list({{1, 3, 0, "ANNA", 0x1111}});
    EXPECT_EQ(status(1), 1);
    // Port 1's word in the slot table receives the cell of the matching recording, here the first
    // one.
    EXPECT_EQ(mem_u32(rdram(), game::g_record_slots.address + 4), kEntryCells);
    // Name and identity must both agree for the recording to count as the player's own. The same
    // name with another identity gives 2, and so does the same identity with another name.
    list({{1, 3, 0, "ANNA", 0x9999}});
    EXPECT_EQ(status(1), 2);
    list({{1, 3, 0, "BERT", 0x1111}});
    EXPECT_EQ(status(1), 2);
    list({{1, 3, 1, "ANNA", 0x1111}, {1, 4, 0, "ANNA", 0x1111}, {2, 3, 0, "ANNA", 0x1111}, {0, 3, 0, "ANNA", 0x1111}});
    EXPECT_EQ(status(1), 0);  // other variant, other track, other note, other port
    EXPECT_EQ(mem_u32(rdram(), game::g_record_slots.address + 4), 0u);
    // Both entries match the course, so the second overwrites the first: the status goes from 1 to
    // 2 and the slot ends at cell 0x8028D004.
    list({{1, 3, 0, "ANNA", 0x1111}, {1, 3, 0, "BERT", 0x1111}});
    EXPECT_EQ(status(1), 2);
    EXPECT_EQ(mem_u32(rdram(), game::g_record_slots.address + 4), kEntryCells + 4);
    // Only in the time trial.
    write_u32(rdram(), game::g_game_type.address, 0);
    // The list still holds the two matches from above, so the 0 comes from the game type alone.
    EXPECT_EQ(status(1), 0);
}

TEST_F(RecordingSaveMenu, APlayerWhoseSaveIsNotOnAPakMatchesNoRecording) {
    handle(1, 1, "VELKOR-NOTE-AB-2");
    list({{1, 3, 0, "ANNA", 0x1111}});
    // Without a note of the player's own there is nothing to compare the recordings' notes with,
    // and even an entry that agrees in name and identity is passed over.
    write_u32(rdram(), PlayerSaves::profile(0) + game::save_profile::kNoteHandle, 0);
    EXPECT_EQ(status(1), 0);
}

TEST_F(RecordingSaveMenu, TheCursorSkipsTheInformationLineAndTheSaveLineWhenThePortCannotTakeIt) {
    // Bit 0x800 moves down and 0x400 moves up. From row 0 the cursor goes to 2, past the
    // information line at row 1, then to 3, and wraps to 0.
    EXPECT_EQ(frame(0x800), Log{});
    EXPECT_EQ(cursor(), 2);
    frame(0x800);
    EXPECT_EQ(cursor(), 3);
    frame(0x800);
    EXPECT_EQ(cursor(), 0);
    frame(0x400);
    EXPECT_EQ(cursor(), 3);
    // Port 1 has no pak: the save line is skipped, and a cursor left on it moves up.
    write_u8(rdram(), game::port_record(1) + game::port_field::kOpen, 0);
    write_u32(rdram(), game::g_save_dialog_row.address, 0);
    // Bit 0x2000 steps to the next port, which brings up port 1 with its closed pak. From row 0
    // the cursor now passes both 1 and 2 and lands on 3.
    frame(0x2000);
    EXPECT_EQ(mem_u8(rdram(), game::g_save_port.address), 1);
    frame(0x800);
    EXPECT_EQ(cursor(), 3);
    write_u8(rdram(), game::g_save_port.address, 0);
    frame(0);  // port 0's status again
    frame(0x400);
    EXPECT_EQ(cursor(), 2);
    // The cursor stands on the save line while the port is changed behind the menu's back. The
    // check comes after two frames, so it leaves open whether the new status takes effect in the
    // frame that computes it.
    write_u8(rdram(), game::g_save_port.address, 1);
    frame(0);
    frame(0);
    EXPECT_EQ(cursor(), 0);
    // The port wraps both ways.
    frame(0x1000);
    // Bit 0x1000 steps back, so the two presses go from port 1 to 0 and then wrap to 3.
    frame(0x1000);
    EXPECT_EQ(mem_u8(rdram(), game::g_save_port.address), 3);
    frame(0x2000);
    EXPECT_EQ(mem_u8(rdram(), game::g_save_port.address), 0);
}

TEST_F(RecordingSaveMenu, SavingAsksBeforeReplacingThePlayersOwnRecordingAndTheSavedMessageLeadsOn) {
    write_u32(rdram(), game::g_save_dialog_row.address, 2);
    // Port 0 holds no matching recording, so the press writes at once without a question.
    EXPECT_EQ(frame(0x2), (Log{"write(0,0)"}));
    EXPECT_EQ(mem_u8(rdram(), game::g_save_dialog_port_notice.address), 1);
    // While the saved message is up, the press is spent on leaving for state 5 and does not write
    // a second time.
    EXPECT_EQ(frame(0x1), (Log{"switch(5)"}));

    handle(1, 0, "VELKOR-NOTE-AB-2");
    list({{1, 3, 0, "ANNA", 0x1111}});
    // Brings the port's status to 1 beforehand, so that the press in the next frame meets the new
    // list and not the status left by earlier frames.
    status(0);
    write_u32(rdram(), game::g_save_dialog_row.address, 2);
    EXPECT_EQ(frame(0x2), Log{});
    EXPECT_EQ(mem_u8(rdram(), game::g_save_dialog_question.address), 1);
    EXPECT_EQ(frame(0x1), Log{});  // bit 0x1 answers no: closed, nothing written
    EXPECT_EQ(mem_u8(rdram(), game::g_save_dialog_question.address), 0);
    // The refusal left the cursor on the save line, so the same press opens the question again.
    frame(0x2);
    frame(0x2000);  // the answer flips to yes
    EXPECT_EQ(mem_u8(rdram(), game::g_save_dialog_choice.address), 1);
    // With the answer on yes, 0x2 confirms it and the write goes to port 0 as in the case without
    // a question.
    EXPECT_EQ(frame(0x2), (Log{"write(0,0)"}));
    EXPECT_EQ(mem_u8(rdram(), game::g_save_dialog_port_notice.address), 1);

    // Another player's recording on that pak: the save line cannot be chosen, nothing is written.
    write_u8(rdram(), game::g_save_dialog_port_notice.address, 0);
    list({{1, 3, 0, "BERT", 0x1111}});
    status(0);
    write_u32(rdram(), game::g_save_dialog_row.address, 2);
    // The name BERT gives status 2, which closes the save line: the cursor leaves row 2 for row 0
    // and the press has no effect.
    EXPECT_EQ(frame(0x2), Log{});
    EXPECT_EQ(cursor(), 0);
}

TEST_F(RecordingSaveMenu, TheLeaveLineKeepsTheRecordingInMemoryAndNeverWritesToAPak) {
    // The four ports use the first 16 bytes of the slot table, and the word after them holds the
    // recording waiting to be saved. It starts non-zero here so that the clearing can be seen.
    write_u32(rdram(), game::g_record_slots.address + 16, 0x80297000u);
    write_u32(rdram(), game::g_save_dialog_row.address, 3);
    // The 1 in the fourth argument keeps the recording in memory, and the write has to come before
    // the switch to state 5.
    EXPECT_EQ(frame(0x1), (Log{"write(0,1)", "switch(5)"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_record_slots.address + 16), 0u);
}

}  // namespace
}  // namespace recording_save_menu_test
}  // namespace world_test
