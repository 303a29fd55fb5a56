// The game's save notes on a pak opened by the port scan, through the real file system and
// exchange; writes are counted at the pak.
#include "game/system_services/pak_saves/save_notes.h"

#include <gtest/gtest.h>

#include "game/system_services/pak_saves/pak_ports.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/system_services/pak_service_machine.h"

namespace pak_test {
namespace {

namespace fmt = test_support::pak_format;
using Bytes = std::vector<std::uint8_t>;
using runtime::mem_u32;
using runtime::mem_u8;

constexpr std::uint16_t kCompany = 0x3031;
constexpr std::uint32_t kGameCode = 0x4E565A45u;
constexpr std::uint32_t kNoteBytes = 2304;  // 9 pages

// Starts each test with an empty pak in port 0 that the service has already opened. The real
// service code does the work, and pak_ gives the tests a second view of the result: the bytes on
// the pak and the number of reads and writes.
class SaveNotes : public ::testing::Test {
protected:
    SaveNotes() {
        // The order follows the path of a real pak: it is plugged in, the service starts, the
        // controller tables report it, the presence update picks that up, and the scan opens its
        // file system. The last line checks that this worked, since every test on this fixture
        // builds on it.
        pak_ = &machine_.plug(0, pak_with({}));
        machine_.start_service();
        machine_.set_port(0, true, 0x01);
        machine_.update_presence();
        machine_.scan();
        EXPECT_EQ(machine_.port_byte(0, game::port_field::kFileSystemValid), 1);
    }

    std::uint32_t slot_byte(std::uint32_t slot, std::uint32_t field) {
        return mem_u8(machine_.rdram(), game::note_slot(0, slot) + field);
    }
    // The bitmap of dirty blocks lies directly behind the note's data in the same buffer. It has
    // one byte for each 256-byte page and one bit for each 32-byte block, so a note of 2304 bytes
    // has 9 bitmap bytes. The note must be loaded, or there is no buffer to read.
    Bytes bitmap(std::uint32_t handle) {
        std::uint32_t data = machine_.note_data(handle);
        std::uint32_t size = mem_u32(machine_.rdram(), mem_u32(machine_.rdram(), handle) + game::handle_field::kSize);
        return machine_.guest_bytes(data + size, size / 256);
    }

    PakServiceMachine machine_;
    test_support::MemoryPak* pak_;
};

TEST(PakErrorClasses, EveryCodeHasItsClass) {
    // Codes 0 to 11 have classes of their own table, in which 7 and 8 share class 6, and 10 and 11
    // share class 10. Beyond it, 12 and 0xFFFFFFFF stand for the two ends of the range that falls
    // back to 15.
    const std::pair<std::uint32_t, std::int32_t> cases[] = {{0, 0},   {1, 2},   {2, 3},   {3, 4},           {4, 5},
                                                            {5, 7},   {6, 9},   {7, 6},   {8, 6},           {9, 8},
                                                            {10, 10}, {11, 10}, {12, 15}, {0xFFFFFFFFu, 15}};
    test_support::GuestMachine machine;
    for (auto [code, error_class] : cases) {
        EXPECT_EQ(machine.call().u32(code).call(game::func_800A1E94), static_cast<std::uint32_t>(error_class)) << code;
    }
}

// One conversion in either direction. The count is a number of pak codes: the length of the output
// when encoding, the length of the input when decoding. `out` includes padding or terminator,
// because the byte right behind it is checked as well.
struct NameCase {
    const char* shows;
    bool encode;
    Bytes in;
    std::uint32_t count;
    Bytes out;
};

TEST(PakNames, ConvertBetweenGameTextAndPakCodes) {
    // In the two-byte form a leading 0xFF announces 16-bit characters: 0x8244 encodes to 0x44,
    // 0x0031 ('1') to 0x11, and 0x0000 ends the text. Decoding goes the other way as soon as one
    // code needs it: 0x1A, 0x44 becomes 0xFF, then 0x0041, 0x8244 and a 16-bit zero. '#' is
    // dropped because the machine's character table has no entry for it.
    const NameCase cases[] = {
        {"a short name is padded", true, {'A', 'B', 0}, 4, {0x1A, 0x1B, 0, 0}},
        {"a long name stops at the count", true, {'A', 'B', 'C', 'D', 'E', 0}, 3, {0x1A, 0x1B, 0x1C}},
        {"characters without a code are dropped", true, {'A', '#', 'B', 0}, 3, {0x1A, 0x1B, 0}},
        {"the two-byte form", true, {0xFF, 0x82, 0x44, 0x00, '1', 0, 0}, 3, {0x44, 0x11, 0}},
        {"trailing blanks and zeros go", false, {0x1A, 0x0F, 0x0F}, 3, {'A', 0}},
        {"all blanks make an empty text", false, Bytes(16, 0x0F), 16, {0}},
        {"inner zeros become blanks", false, {0x1A, 0x00, 0x1B}, 3, {'A', ' ', 'B', 0}},
        {"a code above 65 makes the text two-byte", false, {0x1A, 0x44}, 2, {0xFF, 0x00, 'A', 0x82, 0x44, 0, 0}},
    };
    for (const NameCase& row : cases) {
        SCOPED_TRACE(row.shows);
        PakServiceMachine machine;
        std::uint32_t source = machine.place(row.in);
        // The destination is filled with 0xEE, so the check behind the expected bytes catches a
        // conversion that writes one byte too many.
        std::uint32_t destination = machine.place(Bytes(40, 0xEE));
        machine.call()
            .u32(destination)
            .u32(source)
            .u32(row.count)
            .call(row.encode ? game::pak_name_encode : game::pak_name_decode);
        EXPECT_EQ(machine.guest_bytes(destination, row.out.size()), row.out);
        EXPECT_EQ(mem_u8(machine.rdram(), destination + static_cast<std::uint32_t>(row.out.size())), 0xEE);
    }
    // A text outside guest RAM is an empty name.
    PakServiceMachine machine;
    std::uint32_t destination = machine.place(Bytes(8, 0xEE));
    for (std::uint32_t stray : {0x0000021Du, 0xA0100000u}) {
        // The name is empty but still padded to the count: four zeros are written and the fifth
        // byte keeps its marker.
        machine.call().u32(destination).u32(stray).u32(4).call(game::pak_name_encode);
        EXPECT_EQ(machine.guest_bytes(destination, 5), (Bytes{0, 0, 0, 0, 0xEE})) << stray;
    }
}

TEST_F(SaveNotes, ANewNoteIsZeroedAllDirtyAndOnThePak) {
    // 2100 bytes do not fit into 8 pages (2048 bytes), so the size is rounded up to 9 pages, 2304
    // bytes.
    std::uint32_t handle = machine_.create_note(0, "VELKOR", "A", 2100, kCompany, kGameCode);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(machine_.free_handles().size(), 63u);
    EXPECT_EQ(machine_.port_handles(0), std::vector<std::uint32_t>{handle});
    std::uint32_t record = mem_u32(machine_.rdram(), handle);
    EXPECT_EQ(mem_u32(machine_.rdram(), record + game::handle_field::kSize), kNoteBytes);
    EXPECT_EQ(mem_u32(machine_.rdram(), record + game::handle_field::kPages), 9u);
    EXPECT_EQ(machine_.handle_text(handle, game::handle_field::kName), (Bytes{'V', 'E', 'L', 'K', 'O', 'R'}));
    EXPECT_EQ(machine_.handle_text(handle, game::handle_field::kExtension), Bytes{'A'});
    // Nine bytes of 0xFF mark all 72 blocks, so the first flush after a save request will write
    // the whole note.
    EXPECT_EQ(bitmap(handle), Bytes(9, 0xFF));
    EXPECT_EQ(machine_.guest_bytes(machine_.note_data(handle), kNoteBytes), Bytes(kNoteBytes, 0));
    // The dirty flag of the slot is separate from the block bitmap. It stays 0 although every
    // block is marked, and that is why the flush below succeeds without a write.
    EXPECT_EQ(slot_byte(0, game::slot_field::kDirty), 0u);
    // An empty pak has 123 free pages; 9 are taken, which leaves 114 * 256 = 29184 bytes.
    EXPECT_EQ(machine_.port_word(0, game::port_field::kFreeBytes), (123u - 9) * 256);
    // Nothing is written before the first save request.
    int writes = pak_->writes();
    EXPECT_EQ(machine_.flush_note(handle), 1);
    EXPECT_EQ(pak_->writes(), writes);
    fmt::PakContents contents = fmt::read_pak(pak_->bytes());
    ASSERT_EQ(contents.notes.size(), 1u);
    EXPECT_EQ(contents.notes[0].note.status, 0);
    EXPECT_EQ(contents.notes[0].note.name, fmt::pak_text<16>("VELKOR"));
}

// A flush writes the dirty blocks in runs and nothing else; the first one writes the whole
// new note and marks its directory entry written.
TEST_F(SaveNotes, AFlushWritesOnlyTheDirtyBlocks) {
    std::uint32_t handle = machine_.create_note(0, "VELKOR", "A", kNoteBytes, kCompany, kGameCode);
    std::uint32_t data = machine_.note_data(handle);
    for (std::uint32_t i = 0; i < kNoteBytes; ++i)
        runtime::write_u8(machine_.rdram(), data + i, static_cast<std::uint8_t>(i * 5));
    machine_.request_save(handle, 0, kNoteBytes);
    EXPECT_EQ(slot_byte(0, game::slot_field::kDirty), 1u);
    EXPECT_EQ(machine_.port_byte(0, game::port_field::kNeedsWrite), 1);
    // Clears what creating the note has written, so that the count below belongs to the flush
    // alone.
    pak_->writes_at.clear();
    ASSERT_EQ(machine_.flush_note(handle), 1);
    // 2304 / 32 = 72 blocks of data. The one extra write is the directory entry, which changes
    // from status 0 to kWrittenOnce.
    EXPECT_EQ(pak_->writes(), 72 + 1);  // the note's blocks and its directory entry
    EXPECT_EQ(bitmap(handle), Bytes(9, 0x00));
    EXPECT_EQ(machine_.port_byte(0, game::port_field::kNeedsWrite), 0);

    // 40 bytes across the boundary of blocks 9 and 10.
    for (std::uint32_t i = 300; i < 340; ++i) runtime::write_u8(machine_.rdram(), data + i, 0xA5);
    machine_.request_save(handle, 300, 40);
    // Bytes 300 to 339 touch block 9 (288 to 319) and block 10 (320 to 351). These are bits 1 and
    // 2 of the second bitmap byte: 0x02 | 0x04 = 0x06.
    EXPECT_EQ(bitmap(handle)[1], 0x06);
    pak_->writes_at.clear();
    ASSERT_EQ(machine_.flush_note(handle), 1);
    fmt::PakContents contents = fmt::read_pak(pak_->bytes());
    ASSERT_EQ(contents.notes.size(), 1u);
    const fmt::NoteFound& note = contents.notes[0];
    // Blocks 9 and 10 lie in the note's second page, wherever the pak has put it, at offsets 32
    // and 64 within that page. Comparing the whole map also shows that the directory entry is not
    // written a second time.
    std::uint16_t page = static_cast<std::uint16_t>(note.pages[1]);
    EXPECT_EQ(pak_->writes_at, (std::map<std::uint16_t, int>{{static_cast<std::uint16_t>(page * 256 + 32), 1},
                                                             {static_cast<std::uint16_t>(page * 256 + 64), 1}}));
    EXPECT_EQ(note.note.data, machine_.guest_bytes(data, kNoteBytes));
    EXPECT_EQ(note.note.status, fmt::kWrittenOnce);
    machine_.expect_si_events_balanced();
}

TEST_F(SaveNotes, ASaveRequestOfNoBytesMarksTheNoteButNoBlock) {
    std::uint32_t handle = machine_.create_note(0, "VELKOR", "A", 256, kCompany, kGameCode);
    machine_.request_save(handle, 0, 256);
    machine_.flush_note(handle);
    // The request covers no bytes, so it sets the slot's dirty flag and no bit in the bitmap. The
    // flush then has nothing to write, yet it answers 1 and clears the flag.
    machine_.request_save(handle, 10, 0);
    EXPECT_EQ(slot_byte(0, game::slot_field::kDirty), 1u);
    EXPECT_EQ(bitmap(handle), Bytes{0x00});
    pak_->writes_at.clear();
    EXPECT_EQ(machine_.flush_note(handle), 1);
    EXPECT_EQ(pak_->writes(), 0);
    EXPECT_EQ(slot_byte(0, game::slot_field::kDirty), 0u);
}

TEST_F(SaveNotes, DirtyRunsAreFoundBlockRunByBlockRun) {
    std::uint32_t handle = machine_.create_note(0, "VELKOR", "A", 768, kCompany, kGameCode);
    std::uint32_t data = machine_.note_data(handle);
    // The bitmap of this 768-byte note is the three bytes from data + 768. It is set by hand to
    // blocks 0 to 7 and block 16, so two runs with a gap are waiting.
    runtime::write_u8(machine_.rdram(), data + 768, 0xFF);
    runtime::write_u8(machine_.rdram(), data + 769, 0x00);
    runtime::write_u8(machine_.rdram(), data + 770, 0x01);
    std::uint32_t out = machine_.scratch(12);
    auto next_run = [&] {
        // The routine takes two of its three output addresses in the registers t1 and t2 and not
        // as ordinary arguments. They are set again before every call because a call may change
        // them, and sign-extended because a 64-bit register holds a 32-bit address in that form.
        machine_.ctx().r[runtime::kT1] = runtime::sign_extend(out + 4);
        machine_.ctx().r[runtime::kT2] = runtime::sign_extend(out + 8);
        return machine_.call().u32(handle).u32(out).call(game::pak_note_dirty_run_next);
    };
    ASSERT_EQ(next_run(), 1u);
    // Eight blocks of 32 bytes make the first run 256 bytes long at offset 0. The third output is
    // the guest address at which the run starts.
    EXPECT_EQ(mem_u32(machine_.rdram(), out), 256u);
    EXPECT_EQ(mem_u32(machine_.rdram(), out + 4), 0u);
    EXPECT_EQ(mem_u32(machine_.rdram(), out + 8), data);
    // The mark routine reads t3 as its mode: 0 clears the bits of the range, 1 sets them. Clearing
    // the first 256 bytes lets the next search move on to block 16, which is 32 bytes at offset 16
    // * 32 = 512.
    machine_.ctx().r[runtime::kT3] = 0;
    machine_.call().u32(handle).u32(data).u32(256).call(game::pak_note_dirty_mark);
    ASSERT_EQ(next_run(), 1u);
    EXPECT_EQ(mem_u32(machine_.rdram(), out), 32u);
    EXPECT_EQ(mem_u32(machine_.rdram(), out + 4), 512u);
    // A range outside the note's data touches no bit, inside the bitmap or beyond it.
    runtime::write_u8(machine_.rdram(), data + 771, 0x5C);
    machine_.ctx().r[runtime::kT3] = 1;
    // Offset 4096 would be block 128, far behind the bitmap's 24 bits, and the next call starts 64
    // bytes before the data. Both ranges have to be refused, since a bit set for them would land
    // in other memory; the byte right behind the bitmap is watched for that.
    machine_.call().u32(handle).u32(data + 4096).u32(64).call(game::pak_note_dirty_mark);
    machine_.call().u32(handle).u32(data - 64).u32(32).call(game::pak_note_dirty_mark);
    EXPECT_EQ(bitmap(handle), (Bytes{0x00, 0x00, 0x01}));
    EXPECT_EQ(mem_u8(machine_.rdram(), data + 771), 0x5C);
}

TEST_F(SaveNotes, LoadReadsTheNoteOnceAndReleasingDropsTheBuffer) {
    std::uint32_t handle = machine_.create_note(0, "VELKOR", "A", 512, kCompany, kGameCode);
    std::uint32_t data = machine_.note_data(handle);
    for (std::uint32_t i = 0; i < 512; ++i) runtime::write_u8(machine_.rdram(), data + i, static_cast<std::uint8_t>(i));
    machine_.request_save(handle, 0, 512);
    ASSERT_EQ(machine_.flush_note(handle), 1);
    // A copy is kept because releasing gives the buffer up. After the reload the data address is
    // asked for again, as the new buffer need not be where the old one was.
    Bytes saved = machine_.guest_bytes(data, 512);
    machine_.call().u32(handle).call(game::pak_note_release_buffer);
    EXPECT_EQ(machine_.note_data(handle), 0u);
    machine_.load_note(handle);
    ASSERT_NE(machine_.note_data(handle), 0u);
    EXPECT_EQ(machine_.guest_bytes(machine_.note_data(handle), 512), saved);
    // Data just read matches the pak, so a loaded note starts with no block marked, unlike a new
    // one.
    EXPECT_EQ(bitmap(handle), Bytes(2, 0x00));
    int reads = pak_->reads;
    machine_.load_note(handle);
    // A note that already has its buffer is not read again, so loading twice costs no pak access
    // and cannot overwrite changes in memory.
    EXPECT_EQ(pak_->reads, reads);
    EXPECT_EQ(machine_.call().u32(handle).call(game::pak_note_verify), 1u);
    // Flips one bit of the name's first character in the directory entry. Verify compares with the
    // pak itself, so it now answers 0 although nothing in guest memory has changed.
    pak_->bytes()[0x300 + 16] ^= 1;  // the note's name on the pak changes
    EXPECT_EQ(machine_.call().u32(handle).call(game::pak_note_verify), 0u);
}

TEST_F(SaveNotes, DeleteRemovesTheNoteAndReturnsItsHandle) {
    std::uint32_t keep = machine_.create_note(0, "KEEP", "A", 256, kCompany, kGameCode);
    std::uint32_t gone = machine_.create_note(0, "GONE", "A", 512, kCompany, kGameCode);
    // Stands at a guest address that is written into the note's record as its close callback. The
    // delete has to call it exactly once, with the handle of the note that goes.
    test_support::FakeGuestFunction close(0x800C0000u);
    runtime::write_u32(machine_.rdram(), mem_u32(machine_.rdram(), gone) + game::handle_field::kCloseCallback,
                       0x800C0000u);
    machine_.call().u32(gone).call(game::pak_note_delete);
    ASSERT_EQ(close.calls().size(), 1u);
    EXPECT_EQ(close.calls()[0].args[0], gone);
    EXPECT_EQ(machine_.port_handles(0), std::vector<std::uint32_t>{keep});
    // The handle goes back to the front of the free list, so it is the first one to be taken next.
    EXPECT_EQ(machine_.free_handles().front(), gone);
    EXPECT_EQ(machine_.note_data(gone), 0u);
    fmt::PakContents contents = fmt::read_pak(pak_->bytes());
    EXPECT_TRUE(contents.problems.empty());
    ASSERT_EQ(contents.notes.size(), 1u);
    EXPECT_EQ(contents.notes[0].note.name, fmt::pak_text<16>("KEEP"));
    // Both pages of the deleted note are free again; only the one page of "KEEP" is in use, which
    // leaves 122 * 256 = 31232 bytes.
    EXPECT_EQ(machine_.port_word(0, game::port_field::kFreeBytes), (123u - 1) * 256);
}

TEST_F(SaveNotes, AFailedWriteAsksThePlayerUnlessTheFlushMayNotRetry) {
    std::uint32_t handle = machine_.create_note(0, "VELKOR", "A", 256, kCompany, kGameCode);
    machine_.request_save(handle, 0, 256);
    int failures = 0;
    // Each attempted write uses up one of `failures` and fails while the number is above 0. 1000
    // therefore outlasts the retries of a flush, and 0 lets the very next write through. The
    // callback refers to the local variable, so it can be used only while this test runs.
    pak_->fail_write = [&](std::uint16_t) { return failures-- > 0; };

    failures = 1000;
    EXPECT_EQ(machine_.flush_note(handle, 1), 0);
    EXPECT_TRUE(machine_.dialog_calls().empty());
    // A flush that may not retry leaves the note in the write queue, so that a later flush can try
    // again.
    EXPECT_EQ(slot_byte(0, game::slot_field::kDirty), 1u);

    // A retry after the player's "again" succeeds once the pak takes writes again.
    machine_.answer_dialog({answer(1, 0, [&] { failures = 0; })});
    EXPECT_EQ(machine_.flush_note(handle), 1);
    ASSERT_EQ(machine_.dialog_calls().size(), 1u);
    EXPECT_EQ(machine_.dialog_calls()[0].code, 5u);  // a transfer failure
    EXPECT_EQ(machine_.dialog_calls()[0].poll, 0u);
    EXPECT_EQ(slot_byte(0, game::slot_field::kDirty), 0u);

    // Giving up leaves the blocks marked but takes the note out of the write queue.
    machine_.request_save(handle, 0, 32);
    failures = 1000;
    // The answer 0 gives up. In contrast to the flush without retry, this clears the slot's dirty
    // flag; block 0, the only one in the 32 bytes requested, keeps its bit and so bitmap byte 0
    // reads 0x01.
    machine_.answer_dialog({answer(0)});
    EXPECT_EQ(machine_.flush_note(handle), 0);
    EXPECT_EQ(slot_byte(0, game::slot_field::kDirty), 0u);
    EXPECT_EQ(bitmap(handle)[0], 0x01);
    EXPECT_TRUE(machine_.controller_io_lock_free());  // lock given back
}

TEST_F(SaveNotes, AFullPakIsReportedWithThePagesNeededAndNotRetried) {
    // The scripted answer asks for another attempt, so the single dialog call counted below shows
    // that the game does not follow it when the pak is full.
    machine_.answer_dialog({answer(1)});
    // 124 pages are one more than the 123 an empty pak has free. The create must fail and leave
    // all 64 handles on the free list.
    EXPECT_EQ(machine_.create_note(0, "HUGE", "A", 124 * 256, kCompany, kGameCode), 0u);
    ASSERT_EQ(machine_.dialog_calls().size(), 1u);
    EXPECT_EQ(machine_.dialog_calls()[0].code, 6u);
    EXPECT_EQ(machine_.dialog_calls()[0].pages, 124u);
    EXPECT_EQ(machine_.dialog_calls()[0].poll, 0x8008A6A4u);
    EXPECT_EQ(machine_.free_handles().size(), 64u);
}

// With every handle taken, a create would have no handle for its note: it makes none.
TEST_F(SaveNotes, ACreateWithoutAFreeHandleMakesNoNote) {
    // Takes handles until the routine answers 0 and drops them, which leaves the free list empty
    // for the rest of the test.
    while (game::take_free_handle(machine_.rdram(), &machine_.ctx()) != 0) {}
    Bytes before = pak_->bytes();
    EXPECT_EQ(machine_.create_note(0, "VELKOR", "A", 256, kCompany, kGameCode), 0u);
    // Compares the complete contents of the pak with the copy made before, so a directory entry or
    // page left behind by the refused create would show.
    EXPECT_EQ(pak_->bytes(), before);
    EXPECT_TRUE(machine_.controller_io_lock_free());
}

}  // namespace
}  // namespace pak_test
