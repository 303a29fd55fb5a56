// The port scan over paks plugged into the four channels, with a scripted error dialog.
#include "game/system_services/pak_saves/pak_scan.h"

#include <gtest/gtest.h>

#include "game/symbols/main_section_globals.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/system_services/pak_service_machine.h"

namespace pak_test {
namespace {

namespace fmt = test_support::pak_format;
namespace field = game::port_field;
using Bytes = std::vector<std::uint8_t>;
using runtime::mem_u32;
using runtime::mem_u8;

const NoteNames kFirst{0x4E565A45u, 0x3031, fmt::pak_text<16>("FIRST"), fmt::pak_text<4>("A")};
const NoteNames kSecond{0x4E565A45u, 0x3031, fmt::pak_text<16>("SECOND"), fmt::pak_text<4>("B")};
const NoteNames kThird{0x12345678u, 0x4142, fmt::pak_text<16>("THIRD"), fmt::pak_text<4>("")};

Bytes three_note_pak() {
    return pak_with(
        {note_of(kFirst, Bytes(512, 0x11)), note_of(kSecond, Bytes(256, 0x22)), note_of(kThird, Bytes(256, 0x33))});
}

class PakScan : public ::testing::Test {
protected:
    PakScan() { machine_.start_service(); }

    // Puts `pak` into `port` and lets the controller thread notice.
    test_support::MemoryPak& insert(std::uint32_t port, Bytes pak) {
        test_support::MemoryPak& plugged = machine_.plug(static_cast<int>(port), std::move(pak));
        machine_.set_port(port, true, 0x01);
        machine_.update_presence();
        return plugged;
    }
    void pull(std::uint32_t port) {
        machine_.unplug(static_cast<int>(port));
        machine_.set_port(port, true, 0x00);
        machine_.update_presence();
    }
    std::int8_t changed(std::uint32_t port) { return machine_.port_byte(port, field::kChanged); }

    PakServiceMachine machine_;
};

TEST_F(PakScan, WithTrackingOffNothingChanges) {
    insert(0, three_note_pak());
    runtime::write_u8(machine_.rdram(), game::port_record(0), 0x42);
    runtime::write_u8(machine_.rdram(), game::g_pak_tracking_enabled.address, 0);
    machine_.scan();
    EXPECT_EQ(changed(0), 0x42);
    EXPECT_EQ(machine_.port_byte(0, field::kOpen), 0);
}

TEST_F(PakScan, ANewPakGetsAHandleForEachNoteInSlotOrder) {
    insert(0, three_note_pak());
    std::vector<std::uint32_t> free = machine_.free_handles();
    machine_.scan();
    EXPECT_EQ(changed(0), 1);
    for (std::uint32_t f : {field::kOpen, field::kIdentityKnown, field::kFileSystemValid}) {
        EXPECT_EQ(machine_.port_byte(0, f), 1) << f;
    }
    // Handed out from the head of the free list, slot by slot; each new one goes first.
    EXPECT_EQ(machine_.port_handles(0), (std::vector<std::uint32_t>{free[2], free[1], free[0]}));
    for (std::uint32_t slot = 0; slot < 3; ++slot) {
        std::uint32_t record = mem_u32(machine_.rdram(), free[slot]);
        EXPECT_EQ(mem_u8(machine_.rdram(), record + game::handle_field::kSlot), slot);
        EXPECT_EQ(mem_u32(machine_.rdram(), record + game::handle_field::kBuffer), 0u);
    }
    EXPECT_EQ(machine_.handle_text(free[0], game::handle_field::kName), (Bytes{'F', 'I', 'R', 'S', 'T'}));
    EXPECT_EQ(machine_.handle_text(free[0], game::handle_field::kExtension), Bytes{'A'});
    EXPECT_EQ(machine_.slot_word(0, 0, game::slot_field::kSize), 512u);
    EXPECT_EQ(machine_.slot_word(0, 2, game::slot_field::kSize), 256u);
    for (std::uint32_t slot = 3; slot < 16; ++slot) EXPECT_EQ(machine_.slot_word(0, slot, game::slot_field::kSize), 0u);
    EXPECT_EQ(machine_.port_word(0, field::kFreeBytes), (123u - 4) * 256);
    EXPECT_TRUE(machine_.dialog_calls().empty());
    // The next scan finds the pak already open.
    machine_.scan();
    EXPECT_EQ(changed(0), 0);
    EXPECT_EQ(machine_.port_handles(0).size(), 3u);
    machine_.expect_si_events_balanced();
}

TEST_F(PakScan, ARumblePakIsTakenUpOnceWithoutAsking) {
    machine_.set_device(1, kControllerWithRumblePak);
    machine_.set_port(1, true, 0x01);
    machine_.update_presence();
    machine_.scan();
    EXPECT_EQ(machine_.port_byte(1, field::kOpen), 1);
    EXPECT_EQ(machine_.port_byte(1, field::kRumblePak), 1);
    EXPECT_EQ(changed(1), 1);
    machine_.scan();
    EXPECT_EQ(changed(1), 0);
    EXPECT_TRUE(machine_.dialog_calls().empty());
    // Pulled: the port closes and reports the change.
    machine_.set_device(1, kController);
    machine_.set_port(1, true, 0x00);
    machine_.update_presence();
    machine_.scan();
    EXPECT_EQ(machine_.port_byte(1, field::kOpen), 0);
    EXPECT_EQ(machine_.port_byte(1, field::kRumblePak), 0);
    EXPECT_EQ(changed(1), 1);
}

// Moved from port 2 to port 0 between two scans: port 0, scanned first, takes over port 2's
// handles and slots; port 2 is then closed in the same pass.
TEST_F(PakScan, APakMovedToAnotherPortTakesItsHandlesAlong) {
    Bytes pak = three_note_pak();
    insert(2, pak);
    machine_.scan();
    std::vector<std::uint32_t> handles = machine_.port_handles(2);
    ASSERT_EQ(handles.size(), 3u);
    pull(2);
    insert(0, pak);
    machine_.scan();
    EXPECT_EQ(machine_.port_handles(0), handles);
    EXPECT_TRUE(machine_.port_handles(2).empty());
    for (std::uint32_t cell : handles) {
        EXPECT_EQ(mem_u8(machine_.rdram(), mem_u32(machine_.rdram(), cell) + game::handle_field::kPort), 0);
    }
    EXPECT_EQ(machine_.slot_word(0, 0, game::slot_field::kSize), 512u);
    EXPECT_EQ(changed(0), 0);
    EXPECT_EQ(changed(2), 1);
    EXPECT_EQ(machine_.port_byte(2, field::kOpen), 0);
    EXPECT_EQ(machine_.free_handles().size(), 61u);
}

// A pak pulled while a note is dirty in memory keeps its handles; back in the same port it is
// recognised, the dirty note is marked again and written in the same scan.
TEST_F(PakScan, TheSamePakBackGetsItsPendingNotesWritten) {
    test_support::MemoryPak& pak = insert(0, three_note_pak());
    machine_.scan();
    std::uint32_t handle = machine_.port_handles(0).back();  // slot 0, FIRST
    machine_.load_note(handle);
    std::uint32_t data = machine_.note_data(handle);
    ASSERT_NE(data, 0u);
    runtime::fill_guest(machine_.rdram(), data + 256, 0x99, 32);
    machine_.request_save(handle, 256, 32);

    Bytes held = pak.bytes();
    pull(0);
    machine_.scan();
    EXPECT_EQ(machine_.port_byte(0, field::kOpen), 0);
    EXPECT_EQ(changed(0), 1);
    EXPECT_EQ(machine_.port_handles(0).size(), 3u);

    test_support::MemoryPak& back = insert(0, held);
    machine_.scan();
    EXPECT_EQ(changed(0), 0);
    EXPECT_EQ(machine_.port_handles(0).size(), 3u);
    EXPECT_EQ(machine_.port_byte(0, field::kNeedsWrite), 0);
    fmt::PakContents contents = fmt::read_pak(back.bytes());
    const fmt::NoteFound* first = contents.find(kFirst.game_code, kFirst.company);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Bytes(first->note.data.begin() + 256, first->note.data.begin() + 288), Bytes(32, 0x99));
    EXPECT_EQ(Bytes(first->note.data.begin(), first->note.data.begin() + 256), Bytes(256, 0x11));
}

Bytes pak_without_a_valid_id() {
    fmt::PakWriter writer;
    for (std::size_t block : {1, 3, 4, 6}) writer.break_id_block(block);
    return writer.bytes();
}

TEST_F(PakScan, QuietlyAnUnusablePakIsClosedWithoutADialog) {
    insert(3, pak_without_a_valid_id());
    machine_.scan(true);
    EXPECT_EQ(machine_.port_byte(3, field::kOpen), 0);
    EXPECT_EQ(changed(3), 0);
    EXPECT_TRUE(machine_.dialog_calls().empty());
}

TEST_F(PakScan, ThePlayerCanGiveAnUnusablePakUp) {
    insert(3, pak_without_a_valid_id());
    machine_.answer_dialog({answer(1)});
    machine_.scan();
    ASSERT_EQ(machine_.dialog_calls().size(), 1u);
    EXPECT_EQ(machine_.dialog_calls()[0].port, 3u);
    EXPECT_EQ(machine_.dialog_calls()[0].code, 10u);
    EXPECT_EQ(machine_.dialog_calls()[0].poll, 0x8008A6A4u);
    EXPECT_EQ(machine_.port_byte(3, field::kOpen), 1);
    EXPECT_EQ(machine_.port_byte(3, field::kUnusable), 1);
    EXPECT_EQ(changed(3), 0);
    EXPECT_EQ(static_cast<std::int8_t>(mem_u8(machine_.rdram(), game::g_pak_report_port.address)), -1);
    // Not retried until it is pulled.
    machine_.scan();
    EXPECT_EQ(machine_.dialog_calls().size(), 1u);
    EXPECT_TRUE(machine_.controller_io_lock_free());
}

TEST_F(PakScan, WithoutAnAnswerThePlayerIsAskedAgain) {
    insert(3, pak_without_a_valid_id());
    machine_.answer_dialog({answer(0), answer(0), answer(1)});
    machine_.scan();
    std::vector<std::uint32_t> codes;
    for (const DialogCall& shown : machine_.dialog_calls()) codes.push_back(shown.code);
    EXPECT_EQ(codes, (std::vector<std::uint32_t>{10, 11, 10}));
    EXPECT_EQ(machine_.port_byte(3, field::kUnusable), 1);
}

// A scan run from inside the dialog touches only the port the dialog is about: a pak that
// turns up meanwhile in a port the outer scan has passed waits for the next scan.
TEST_F(PakScan, AScanFromTheDialogKeepsToTheReportedPort) {
    insert(3, pak_without_a_valid_id());
    machine_.answer_dialog({answer(1, 0, [this] {
        insert(0, three_note_pak());
        machine_.scan(true);
    })});
    machine_.scan();
    EXPECT_EQ(machine_.port_byte(0, field::kOpen), 0);
    EXPECT_TRUE(machine_.port_handles(0).empty());
    EXPECT_EQ(machine_.port_byte(3, field::kUnusable), 1);
    EXPECT_EQ(machine_.dialog_calls().size(), 1u);
    machine_.scan();
    EXPECT_EQ(machine_.port_handles(0).size(), 3u);
    EXPECT_TRUE(machine_.controller_io_lock_free());
}

// With all 64 handles in use a new pak's notes get none; the scan neither fails nor uses an
// empty cell.
TEST_F(PakScan, ANewPakWithNoFreeHandleLeftIsReadWithoutHandles) {
    while (game::take_free_handle(machine_.rdram(), &machine_.ctx()) != 0) {}
    insert(0, three_note_pak());
    machine_.scan();
    EXPECT_EQ(machine_.port_byte(0, field::kFileSystemValid), 1);
    EXPECT_TRUE(machine_.port_handles(0).empty());
    EXPECT_EQ(machine_.slot_word(0, 0, game::slot_field::kSize), 512u);
}

}  // namespace
}  // namespace pak_test
