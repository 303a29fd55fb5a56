// Mounting damaged paks: each damage gets its repair or its code and every other note stays
// as it was; a pak that cannot be read during the check never loses a note for it. And the
// note operations on a volume whose chains went bad after the check stop with code 3.
#include "game/system/pak_file_system/pak_mount.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "game/system/pak_file_system/pak_layout.h"
#include "game/system/pak_file_system/pak_notes.h"
#include "game/system/pak_file_system/pak_serial.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/system/pak_machine.h"

namespace pak_test {
namespace {

namespace fmt = test_support::pak_format;
using Bytes = std::vector<std::uint8_t>;

// A, B and C on pages 5-6, 7-9 and 10.
const NoteNames kA{0x41414141u, 0x3031, fmt::pak_text<16>("NOTE A"), fmt::pak_text<4>("")};
const NoteNames kB{0x42424242u, 0x3031, fmt::pak_text<16>("NOTE B"), fmt::pak_text<4>("")};
const NoteNames kC{0x43434343u, 0x3031, fmt::pak_text<16>("NOTE C"), fmt::pak_text<4>("")};

// Fills a note with bytes that depend on `seed`, so data from one note cannot pass for another's:
// seed 1 starts 29, 32, 35 and seed 2 starts 58, 61, 64. The step of 3 comes round after 256
// bytes, so the pages of one note hold equal bytes and it is the page lists that tell them apart.
Bytes pattern(std::size_t bytes, std::uint8_t seed) {
    Bytes data(bytes);
    for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<std::uint8_t>(seed * 29 + i * 3);
    return data;
}

// Adds the notes in an order that fixes their places: A, B and C take directory entries 0, 1 and
// 2. The links are 5 to 6, 7 to 8 to 9, and an end mark on 6, 9 and 10. The tests name these pages
// and entries by number, so a changed size or order here changes what their damage hits.
fmt::PakWriter three_notes() {
    fmt::PakWriter writer;
    writer.add_note(note_of(kA, pattern(512, 1)));
    writer.add_note(note_of(kB, pattern(768, 2)));
    writer.add_note(note_of(kC, pattern(256, 3)));
    return writer;
}

// Builds a raw directory entry, high bytes first: game code in bytes 0 to 3, company in 4 and 5,
// first page in 6 and 7. The rest, name included, stays zero. For 0x41414141, 0x3031 and page 3
// the bytes start 41 41 41 41 30 31 00 03.
std::array<std::uint8_t, 32> entry(std::uint32_t game_code, std::uint16_t company, std::uint16_t first_page) {
    std::array<std::uint8_t, 32> bytes{};
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(game_code >> (24 - 8 * i));
    bytes[4] = static_cast<std::uint8_t>(company >> 8);
    bytes[5] = static_cast<std::uint8_t>(company);
    bytes[6] = static_cast<std::uint8_t>(first_page >> 8);
    bytes[7] = static_cast<std::uint8_t>(first_page);
    return bytes;
}

// One row of the mount table: the damage is done to a sound image before it is plugged in, and the
// other fields say what the mount must leave behind.
struct Damage {
    const char* what;
    std::function<void(fmt::PakWriter&)> damage;
    // What the mount returns; a repaired pak still gives 0, so only the status tells that notes
    // were cleared.
    std::int32_t code;
    std::set<std::uint32_t> survivors;  // game codes of the notes left
    std::int32_t status;                // of the record after the mount
};

constexpr std::int32_t kOpen = game::pak::kStatusOpen;
// Expected where the check had to clear a directory entry. Rows that only restore an ID block or a
// page table expect the plain open status.
constexpr std::int32_t kRepaired = game::pak::kStatusOpen | game::pak::kStatusRepaired;

TEST(PakMount, EachDamageGetsItsRepairOrItsCodeAndOtherNotesStay) {
    const std::set<std::uint32_t> all{kA.game_code, kB.game_code, kC.game_code};
    // In a link the high byte is the bank and the low byte the page, so 0x0085 is page 133 of a
    // 128-page bank and 0x0105 is page 5 of a second bank. Linking 6 to 8 makes A run 5, 6, 8, 9
    // and meet B on 8 and 9; neither can be trusted to own them, so both go. An entry starting
    // with the end mark owns no page and is kept, while one without a company is cleared, which
    // sets the repaired status though A, B and C all stay.
    const Damage cases[] = {
        {"an ID block with a good backup", [](fmt::PakWriter& w) { w.break_id_block(1); }, 0, all, kOpen},
        {"an ID block and its first backup bad",
         [](fmt::PakWriter& w) {
             w.break_id_block(1);
             // Blocks 1, 3, 4 and 6 hold the ID copies, so with the first two broken the mount has
             // to look further than the first backup.
             w.break_id_block(3);
         },
         0, all, kOpen},
        {"a device id without RAM", [](fmt::PakWriter& w) { w.set_device_id(0x0000); }, 0, all, kOpen},
        {"the main page table's checksum", [](fmt::PakWriter& w) { w.break_table_checksum(true, false); }, 0, all,
         kOpen},
        {"both page tables' checksums", [](fmt::PakWriter& w) { w.break_table_checksum(true, true); }, 0, all, kOpen},
        {"a chain that loops", [](fmt::PakWriter& w) { w.set_link(9, 7); }, 0, {kA.game_code, kC.game_code}, kRepaired},
        {"a chain into a free page",
         [](fmt::PakWriter& w) { w.set_link(8, 20); },
         0,
         {kA.game_code, kC.game_code},
         kRepaired},
        {"two notes sharing pages", [](fmt::PakWriter& w) { w.set_link(6, 8); }, 0, {kC.game_code}, kRepaired},
        {"a link past the bank's last page",
         [](fmt::PakWriter& w) { w.set_link(6, 0x0085); },
         0,
         {kB.game_code, kC.game_code},
         kRepaired},
        {"a link into a bank the pak does not have",
         [](fmt::PakWriter& w) { w.set_link(6, 0x0105); },
         0,
         {kB.game_code, kC.game_code},
         kRepaired},
        {"a first page in the system area",
         [](fmt::PakWriter& w) { w.set_directory_entry(0, entry(kA.game_code, 0x3031, 3)); },
         0,
         {kB.game_code, kC.game_code},
         kRepaired},
        {"an entry with a game code but no company",
         [](fmt::PakWriter& w) { w.set_directory_entry(5, entry(0x55555555u, 0, 0x0014)); }, 0, all, kRepaired},
        {"an entry whose first page is the end mark",
         [](fmt::PakWriter& w) { w.set_directory_entry(5, entry(0x55555555u, 0x3031, fmt::kEndOfNote)); },
         0,
         {kA.game_code, kB.game_code, kC.game_code, 0x55555555u},
         kOpen},
    };
    // The sound image, read once, is the measure for each survivor's entry index, pages, data and
    // name.
    const fmt::PakContents original = fmt::read_pak(three_notes().bytes());
    for (const Damage& row : cases) {
        SCOPED_TRACE(row.what);
        // A new machine for each row keeps queues, caches and volume state of the row before out
        // of this one.
        PakMachine machine;
        fmt::PakWriter writer = three_notes();
        row.damage(writer);
        // `plug` takes its image by value, so repairs reach `pak` while `writer` keeps the damaged
        // bytes.
        test_support::MemoryPak& pak = machine.plug(0, writer.bytes());
        EXPECT_EQ(machine.mount(), row.code);
        EXPECT_EQ(runtime::mem_s32(machine.rdram(), kPfs + game::pak::kPfsStatus), row.status);
        // Reads the pak itself with the tests' own reader, so a repair made only in guest memory
        // would not pass.
        fmt::PakContents after = fmt::read_pak(pak.bytes());
        // Compared with an empty list rather than tested for emptiness, so a failure prints the
        // problems found.
        EXPECT_EQ(after.problems, std::vector<std::string>{});
        std::set<std::uint32_t> left;
        for (const fmt::NoteFound& found : after.notes) left.insert(found.note.game_code);
        EXPECT_EQ(left, row.survivors);
        for (const fmt::NoteFound& before : original.notes) {
            const fmt::NoteFound* now = after.find(before.note.game_code, before.note.company);
            // A note that was cleared has nothing to compare; whether it was right to clear it is
            // settled by the survivors above.
            if (now == nullptr) continue;
            EXPECT_EQ(now->index, before.index);
            EXPECT_EQ(now->pages, before.pages);
            EXPECT_EQ(now->note.data, before.note.data);
            EXPECT_EQ(now->note.name, before.note.name);
        }
        // Every page no surviving note reaches is free.
        std::size_t used = 0;
        for (const fmt::NoteFound& found : after.notes) used += found.pages.size();
        // A bank has 128 pages and the first 5 belong to the system, which leaves 123. In the
        // looping row A and C use 2 + 1 pages, so 120 must be free, B's old pages 7 to 9 among
        // them.
        EXPECT_EQ(after.free_pages, 123 - used);
        machine.expect_si_events_balanced();
    }
}

TEST(PakMount, AnIdBlockWithoutRamIsRebuiltKeepingItsIdentity) {
    PakMachine machine;
    fmt::PakWriter writer = three_notes();
    writer.set_device_id(0x0000);
    test_support::MemoryPak& pak = machine.plug(0, writer.bytes());
    ASSERT_EQ(machine.mount(), 0);
    fmt::PakContents after = fmt::read_pak(pak.bytes());
    EXPECT_EQ(Bytes(after.id.begin(), after.id.begin() + 4), Bytes(4, 0xFF));
    // Bytes 8 to 23 of the ID must come through the rebuild. The writer's copy is in block 1,
    // which starts at byte 32, hence 40 to 56.
    EXPECT_EQ(Bytes(after.id.begin() + 8, after.id.begin() + 24),
              Bytes(writer.bytes().begin() + 40, writer.bytes().begin() + 56));
    // The low bit of the device id stands for RAM; it was cleared above and the rebuild sets it.
    EXPECT_EQ(after.id[25] & 1, 1);
    EXPECT_EQ(after.id[26], 1);  // the probe finds the one bank of the image
    // The volume in guest memory must hold the rebuilt block and not the one first read.
    EXPECT_EQ(machine.guest_bytes(kPfs + game::pak::kPfsId, 32), Bytes(after.id.begin(), after.id.end()));
}

TEST(PakMount, APakWithNoValidIdCopyIsNotOpenedAndNotWritten) {
    PakMachine machine;
    fmt::PakWriter writer = three_notes();
    // These are the four places of the ID block, so no copy is left to restore from.
    for (std::size_t block : {1, 3, 4, 6}) writer.break_id_block(block);
    test_support::MemoryPak& pak = machine.plug(0, writer.bytes());
    EXPECT_EQ(machine.mount(), 10);
    EXPECT_EQ(runtime::mem_s32(machine.rdram(), kPfs + game::pak::kPfsStatus), game::pak::kStatusIdDamaged);
    // The writer still has the image as plugged in, so equal bytes mean that the failed mount
    // changed nothing on the pak.
    EXPECT_EQ(pak.bytes(), writer.bytes());
}

TEST(PakMount, WhatIsNotAPakIsToldApart) {
    PakMachine machine;
    machine.set_device(0, kControllerWithRumblePak);
    EXPECT_EQ(machine.mount(), 11);  // a rumble pak's block 0 keeps nothing
    machine.set_device(0, kController);
    // Written between the two mounts, so that the check below speaks for the second one alone.
    runtime::write_u32(machine.rdram(), kPfs, 0x7777);
    EXPECT_EQ(machine.mount(), 1);
    EXPECT_EQ(runtime::mem_u32(machine.rdram(), kPfs), 0x7777u);  // untouched
    machine.expect_si_events_balanced();
}

// One range of pak byte addresses, both ends included, that cannot be read while the pak is
// mounted.
struct ReadFailure {
    const char* what;
    std::uint16_t from;
    std::uint16_t to;  // reads of these addresses fail
    bool main_table_damaged;
};

// B's chain loops, so a completed check would clear it; a check that cannot read the pak
// stops with the transfer's code instead and clears nothing.
TEST(PakMount, ACheckThatCannotReadThePakNeverClearsANote) {
    // Page 1 holds the main table, page 2 its backup and pages 3 and 4 the directory. In the last
    // row the main table can be read but its checksum is wrong, which sends the check to the
    // backup, where the read fails.
    const ReadFailure cases[] = {
        {"the page table", 0x100, 0x1FF, false},
        {"the directory", 0x300, 0x4FF, false},
        {"the backup page table when the main one is damaged", 0x200, 0x2FF, true},
    };
    for (const ReadFailure& row : cases) {
        SCOPED_TRACE(row.what);
        PakMachine machine;
        fmt::PakWriter writer = three_notes();
        writer.set_link(9, 7);
        if (row.main_table_damaged) writer.break_table_checksum(true, false);
        test_support::MemoryPak& pak = machine.plug(0, writer.bytes());
        // The range fails on each attempt, so the retries of the block read run out. The lambda
        // refers to `row`, which outlives this round's machine and pak.
        pak.fail_read = [&row](std::uint16_t address) { return address >= row.from && address <= row.to; };
        EXPECT_EQ(machine.mount(), game::pak::kTransferFailed);
        EXPECT_EQ(Bytes(pak.bytes().begin() + 0x300, pak.bytes().begin() + 0x500),
                  Bytes(writer.bytes().begin() + 0x300, writer.bytes().begin() + 0x500));
        // Equal bytes would not show an entry rewritten with the same content, so the 16 directory
        // blocks must also have no write counted.
        for (std::uint16_t address = 0x300; address < 0x500; address += 32) EXPECT_EQ(pak.writes_at.count(address), 0u);
        machine.expect_si_events_balanced();
    }
}

// Chains that go bad after the check (the mount opens a volume even when its check did not
// finish) end every walk with code 3 instead of hanging it or freeing what is not the note's.
class BrokenAfterMount : public ::testing::Test {
protected:
    // Mounts the sound image first, so each test starts from an open volume. The mount is checked
    // with EXPECT because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    BrokenAfterMount() : writer_(three_notes()) {
        pak_ = &machine_.plug(0, writer_.bytes());
        EXPECT_EQ(machine_.mount(), 0);
    }
    // Swaps the damaged image in under the open volume, without the guest taking part. The status
    // request then empties the page-table cache; without it a walk could still follow links cached
    // before the damage. It copies the writer's whole image, so it has to come before the
    // operation under test, whose writes it would undo.
    void break_chain(int page, std::uint16_t link) {
        writer_.set_link(page, link);
        pak_->bytes() = writer_.bytes();
        // The next operation starts after a status request, as every note operation ends with one.
        machine_.call().u32(kSiQueue).u32(0).call(game::pak_status_get);
    }
    // Raw bytes of entries `first` to `last`, both included, at two bytes each: page 1, entries 5
    // to 6, gives the four bytes from 266 to 269.
    Bytes table_entries(std::size_t table_page, int first, int last) {
        return Bytes(pak_->bytes().begin() + static_cast<std::ptrdiff_t>(table_page * 256 + 2 * first),
                     pak_->bytes().begin() + static_cast<std::ptrdiff_t>(table_page * 256 + 2 * last + 2));
    }

    PakMachine machine_;
    fmt::PakWriter writer_;
    test_support::MemoryPak* pak_;
};

// Note 1 is B, now 7, 8, 9, 7 and so on. Its size comes from walking the chain, which never meets
// an end mark, so the walk itself has to notice the loop.
TEST_F(BrokenAfterMount, StateOfALoopingChainIsInconsistent) {
    break_chain(9, 7);
    EXPECT_EQ(machine_.call().u32(kPfs).s32(1).u32(machine_.scratch(32)).call(game::pak_file_state), 3u);
}

TEST_F(BrokenAfterMount, ReadingFarIntoALoopingChainIsInconsistent) {
    break_chain(9, 7);
    std::uint32_t buffer = machine_.scratch(32);
    // The offset lies 200 pages in, more than the 123 data pages of the bank, so a walk that
    // merely counted pages would circle through 7, 8 and 9 and then read from one of them.
    EXPECT_EQ(
        machine_.call().u32(kPfs).s32(1).u32(0).s32(256 * 200).s32(32).u32(buffer).call(game::pak_file_read_write), 3u);
}

// B becomes 7, 8, 20, and page 20 is free. Its table entry holds the free mark, which is no link,
// so following it would lead the delete to entries that are not B's.
TEST_F(BrokenAfterMount, DeletingAChainThatRunsIntoAFreePageFreesNothingReserved) {
    break_chain(8, 20);
    // Entries 1 to 4 are reserved; entry 0 carries the checksum, which a write updates.
    Bytes reserved_main = table_entries(1, 1, 4);
    Bytes reserved_backup = table_entries(2, 1, 4);
    Bytes others_main = table_entries(1, 5, 6);
    // Byte 20 of the table is entry 10, C's only page, and has nothing to do with page 20.
    std::uint16_t c_link = static_cast<std::uint16_t>(pak_->bytes()[256 + 20] << 8 | pak_->bytes()[256 + 21]);
    std::uint32_t name = machine_.place(kB.name);
    // The last argument, the extension's address, is 0, so the note is matched by codes and name.
    std::uint32_t call_result =
        machine_.call().u32(kPfs).u32(kB.company).u32(kB.game_code).u32(name).u32(0).call(game::pak_file_delete);
    EXPECT_EQ(call_result, 3u);
    EXPECT_EQ(table_entries(1, 1, 4), reserved_main);
    EXPECT_EQ(table_entries(2, 1, 4), reserved_backup);
    EXPECT_EQ(table_entries(1, 5, 6), others_main);
    EXPECT_EQ(static_cast<std::uint16_t>(pak_->bytes()[256 + 20] << 8 | pak_->bytes()[256 + 21]), c_link);
    // B's directory entry is still there: nothing past the broken link was written.
    fmt::PakContents contents = fmt::read_pak(pak_->bytes());
    // Entry 1 of the directory starts at 0x320 with the first byte of B's game code.
    EXPECT_EQ(pak_->bytes()[0x300 + 32], 0x42);
    EXPECT_NE(contents.find(kA.game_code, kA.company), nullptr);
    EXPECT_NE(contents.find(kC.game_code, kC.company), nullptr);
}

TEST_F(BrokenAfterMount, DeletingALoopingChainEnds) {
    break_chain(9, 7);
    std::uint32_t name = machine_.place(kB.name);
    EXPECT_EQ(machine_.call().u32(kPfs).u32(kB.company).u32(kB.game_code).u32(name).u32(0).call(game::pak_file_delete),
              3u);
    // A's links are as before: page 5 leads to 6, and 6 holds the end mark 1.
    EXPECT_EQ(table_entries(1, 5, 6), Bytes({0x00, 0x06, 0x00, 0x01}));
}

}  // namespace
}  // namespace pak_test
