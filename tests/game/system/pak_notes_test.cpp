// The pak's volume and notes through the real exchange, each result checked on the pak bytes
// with the tests' own format reader and writer.
#include "game/system/pak_file_system/pak_notes.h"

#include <gtest/gtest.h>

#include "game/system/pak_file_system/pak_layout.h"
#include "game/system/pak_file_system/pak_volume.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/system/pak_machine.h"

namespace pak_test {
namespace {

namespace fmt = test_support::pak_format;
using Bytes = std::vector<std::uint8_t>;

// Shares game code and company with the next note, so only the name or the extension tells the two
// apart.
const NoteNames kRecords{0x4E565A45u, 0x3031, fmt::pak_text<16>("VELKOR RECORDS"), fmt::pak_text<4>("A")};
const NoteNames kGhost{0x4E565A45u, 0x3031, fmt::pak_text<16>("VELKOR GHOST"), fmt::pak_text<4>("B")};
const NoteNames kOther{0x12345678u, 0x4142, fmt::pak_text<16>("OTHER GAME"), fmt::pak_text<4>("")};

// Test data whose pages differ within one note: `i * 13` repeats every 256 bytes but `i / 7` moves
// on, so page 1 starts 36 higher than page 0. A page written or read in the wrong order therefore
// shows.
Bytes pattern(std::size_t bytes, std::uint8_t seed) {
    Bytes data(bytes);
    for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<std::uint8_t>(seed + i * 13 + i / 7);
    return data;
}

// Drives the note routines as guest code would. A test first calls `load`, which sets `pak_`, then
// works through the helpers, which place names in guest memory and turn the guest's unsigned
// result into a signed code.
class PakNotes : public ::testing::Test {
public:
    // Plugs the image into channel 0 and mounts it; a second call in one test replaces the pak and
    // opens the volume anew. A failed ASSERT here leaves only this function, and the test itself
    // goes on.
    void load(Bytes image) {
        pak_ = &machine_.plug(0, std::move(image));
        ASSERT_EQ(machine_.mount(), 0);
    }

    // Looks up an entry by company and game code, and by name or extension only if asked: a guest
    // address of 0 means that part is not compared. The entry index comes back through `note_`,
    // the code as the result.
    std::int32_t find(const NoteNames& names, bool with_name, bool with_extension) {
        // A value no lookup gives, so a test can tell an untouched result from the -1 written when
        // nothing matches.
        runtime::write_u32(machine_.rdram(), note_, 0x5A5A5A5Au);
        return static_cast<std::int32_t>(machine_.call()
                                             .u32(kPfs)
                                             .u32(names.company)
                                             .u32(names.game_code)
                                             .u32(with_name ? machine_.place(names.name) : 0)
                                             .u32(with_extension ? machine_.place(names.extension) : 0)
                                             .u32(note_)
                                             .call(game::pak_file_find));
    }
    // The entry index last stored by `find` or `create`. `create` sets no marker first, so after
    // it the value counts only if it returned 0.
    std::int32_t note() { return runtime::mem_s32(machine_.rdram(), note_); }
    std::int32_t state(std::int32_t note, std::uint32_t into) {
        return static_cast<std::int32_t>(machine_.call().u32(kPfs).s32(note).u32(into).call(game::pak_file_state));
    }
    std::int32_t create(const NoteNames& names, std::int32_t bytes) {
        return static_cast<std::int32_t>(machine_.call()
                                             .u32(kPfs)
                                             .u32(names.company)
                                             .u32(names.game_code)
                                             .u32(machine_.place(names.name))
                                             .u32(machine_.place(names.extension))
                                             .s32(bytes)
                                             .u32(note_)
                                             .call(game::pak_file_create));
    }
    // Direction 0 reads from the note into `buffer`, 1 writes the buffer to the note. The tests
    // give offsets and lengths in whole 32-byte blocks.
    std::int32_t transfer(std::int32_t note, std::uint32_t direction, std::int32_t offset, std::int32_t bytes,
                          std::uint32_t buffer) {
        return static_cast<std::int32_t>(
            machine_.call().u32(kPfs).s32(note).u32(direction).s32(offset).s32(bytes).u32(buffer).call(
                game::pak_file_read_write));
    }
    std::int32_t remove(const NoteNames& names) {
        return static_cast<std::int32_t>(machine_.call()
                                             .u32(kPfs)
                                             .u32(names.company)
                                             .u32(names.game_code)
                                             .u32(machine_.place(names.name))
                                             .u32(machine_.place(names.extension))
                                             .call(game::pak_file_delete));
    }
    // The code is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::int32_t free_bytes() {
        std::uint32_t out = machine_.scratch(4);
        EXPECT_EQ(machine_.call().u32(kPfs).u32(out).call(game::pak_free_bytes), 0u);
        return runtime::mem_s32(machine_.rdram(), out);
    }

    PakMachine machine_;
    test_support::MemoryPak* pak_ = nullptr;
    // Takes its address from `machine_`, so it must stay declared after it.
    std::uint32_t note_ = machine_.scratch(4);
};

TEST_F(PakNotes, MountingAConsistentPakReadsItsGeometryAndChangesNoByte) {
    Bytes image = pak_with({note_of(kRecords, pattern(512, 1)), note_of(kOther, pattern(256, 2))});
    load(image);
    std::uint8_t* rdram = machine_.rdram();
    EXPECT_EQ(runtime::mem_s32(rdram, kPfs + game::pak::kPfsStatus), game::pak::kStatusOpen);
    EXPECT_EQ(runtime::mem_u32(rdram, kPfs + game::pak::kPfsQueue), kSiQueue);
    EXPECT_EQ(runtime::mem_s32(rdram, kPfs + game::pak::kPfsChannel), 0);
    // The ID sits in block 1, bytes 32 to 63 of the image, and block 7 in bytes 224 to 255.
    EXPECT_EQ(machine_.guest_bytes(kPfs + game::pak::kPfsId, 32), Bytes(image.begin() + 32, image.begin() + 64));
    EXPECT_EQ(machine_.guest_bytes(kPfs + game::pak::kPfsBlock7, 32), Bytes(image.begin() + 224, image.begin() + 256));
    struct Field {
        std::uint32_t offset;
        std::int32_t value;
    };
    // Positions count in 32-byte blocks, eight to a page: 8 is page 1, 16 is page 2 and 24 is page
    // 3. The directory's 16 entries of 32 bytes fill pages 3 and 4, so data starts at page 5.
    for (Field field : {Field{game::pak::kPfsDirectorySize, 16}, Field{game::pak::kPfsTableBlock, 8},
                        Field{game::pak::kPfsBackupTableBlock, 16}, Field{game::pak::kPfsDirectoryBlock, 24},
                        Field{game::pak::kPfsFirstDataPage, 5}}) {
        EXPECT_EQ(runtime::mem_s32(rdram, kPfs + field.offset), field.value) << field.offset;
    }
    EXPECT_EQ(runtime::mem_u8(rdram, kPfs + game::pak::kPfsBanks), 1);
    // A pak without damage must come out of the check as it went in.
    EXPECT_EQ(pak_->bytes(), image);
    // The two notes take 2 + 1 of the 123 data pages, which leaves 120 pages or 30720 bytes.
    EXPECT_EQ(free_bytes(), (123 - 3) * 256);
    machine_.expect_si_events_balanced();
}

// One lookup: which parts of `names` are handed over, the code expected, and the entry index
// expected in the result, -1 for no match.
struct FindCase {
    const char* shows;
    NoteNames names;
    bool with_name;
    bool with_extension;
    std::int32_t code;
    std::int32_t note;
};

TEST_F(PakNotes, FindMatchesCodesThenNameThenExtension) {
    // The order sets the indexes the rows expect: kOther 0, kRecords 1, kGhost 2.
    load(pak_with(
        {note_of(kOther, pattern(256, 3)), note_of(kRecords, pattern(256, 1)), note_of(kGhost, pattern(256, 2))}));
    NoteNames wrong_name = kGhost;
    // One changed bit in the first character is enough to make a name that no note has.
    wrong_name.name[0] ^= 1;
    NoteNames wrong_extension = kGhost;
    wrong_extension.extension[0] ^= 1;
    // The first row asks with kGhost's codes yet gets entry 1, because kRecords has the same codes
    // and comes first. Adding the name or the extension moves the answer to entry 2.
    const FindCase cases[] = {
        {"codes alone find the first such note", kGhost, false, false, 0, 1},
        {"a name picks among notes of one game", kGhost, true, false, 0, 2},
        {"name and extension", kGhost, true, true, 0, 2},
        {"an extension alone", kGhost, false, true, 0, 2},
        {"a name that differs", wrong_name, true, true, 5, -1},
        {"an extension that differs", wrong_extension, true, true, 5, -1},
        {"another game", kOther, true, false, 0, 0},
    };
    for (const FindCase& row : cases) {
        SCOPED_TRACE(row.shows);
        EXPECT_EQ(find(row.names, row.with_name, row.with_extension), row.code);
        EXPECT_EQ(note(), row.note);
    }
    runtime::write_u32(machine_.rdram(), kPfs, 0);  // not open
    EXPECT_EQ(find(kGhost, false, false), 5);
    // A volume that is not open is refused before the result is stored, so the marker is still
    // there, whereas a search without a match stores -1.
    EXPECT_EQ(note(), 0x5A5A5A5A);
    machine_.expect_si_events_balanced();
}

TEST_F(PakNotes, StateReportsSizeCodesAndNames) {
    load(pak_with({note_of(kRecords, pattern(700, 1))}));
    std::uint32_t into = machine_.scratch(32);
    ASSERT_EQ(state(0, into), 0);
    std::uint8_t* rdram = machine_.rdram();
    // The 700 bytes take three pages, and the size reported is that of the pages, 3 * 256, not the
    // length of the data.
    EXPECT_EQ(runtime::mem_u32(rdram, into + game::pak::kStateSize), 768u);
    EXPECT_EQ(runtime::mem_u32(rdram, into + game::pak::kStateGameCode), kRecords.game_code);
    EXPECT_EQ(runtime::mem_u16(rdram, into + game::pak::kStateCompany), kRecords.company);
    EXPECT_EQ(machine_.guest_bytes(into + game::pak::kStateExtension, 4),
              Bytes(kRecords.extension.begin(), kRecords.extension.end()));
    EXPECT_EQ(machine_.guest_bytes(into + game::pak::kStateName, 16),
              Bytes(kRecords.name.begin(), kRecords.name.end()));
    EXPECT_EQ(state(1, into), 5);   // a free entry
    // Entries run from 0 to 15, so 16 and -1 are the first numbers outside on either side.
    EXPECT_EQ(state(16, into), 5);  // no such entry
    EXPECT_EQ(state(-1, into), 5);
}

struct CreateSize {
    std::int32_t bytes;
    std::size_t pages;
};

TEST_F(PakNotes, CreateClaimsWholePagesAndWritesTablesAndEntry) {
    // Sizes round up to whole 256-byte pages; 256 and 257 lie on the two sides of the step from
    // one page to two.
    for (CreateSize row : {CreateSize{1, 1}, CreateSize{256, 1}, CreateSize{257, 2}, CreateSize{768, 3}}) {
        SCOPED_TRACE(row.bytes);
        // Each round starts from a fresh image with one note, so the new one takes entry 1 and the
        // pages after page 5.
        Bytes before = pak_with({note_of(kOther, pattern(256, 9))});
        load(before);
        ASSERT_EQ(create(kRecords, row.bytes), 0);
        EXPECT_EQ(note(), 1);
        fmt::PakWriter expected;
        expected.add_note(note_of(kOther, pattern(256, 9)));
        // The new note's status is 0, not the written mark that `note_of` gives by default, and
        // its pages stay zero because creating a note moves no data. Comparing whole images also
        // covers both page tables and their checksums.
        expected.add_note(note_of(kRecords, Bytes(row.pages * 256, 0), 0));
        EXPECT_EQ(pak_->bytes(), expected.bytes());
        EXPECT_TRUE(fmt::read_pak(pak_->bytes()).problems.empty());
        // One of the 123 pages belongs to kOther; a request for 257 bytes takes two more and
        // leaves 120.
        EXPECT_EQ(free_bytes(), static_cast<std::int32_t>((122 - row.pages) * 256));
        machine_.expect_si_events_balanced();
    }
}

TEST_F(PakNotes, CreateRefusesWhatCannotBeMadeAndChangesNothing) {
    load(pak_with({note_of(kRecords, pattern(256, 1))}));
    Bytes before = pak_->bytes();
    // A note with the same codes, name and extension is already there.
    EXPECT_EQ(create(kRecords, 256), 9);
    EXPECT_EQ(create(kGhost, 0), 5);
    // One note is present, so 122 pages are free. A single byte beyond them needs page 123, and
    // the request fails as a whole.
    EXPECT_EQ(create(kGhost, 122 * 256 + 1), 7);
    NoteNames no_company = kGhost;
    // Without a company an entry does not count as a note; the mount clears such entries as
    // damage.
    no_company.company = 0;
    EXPECT_EQ(create(no_company, 256), 5);
    EXPECT_EQ(pak_->bytes(), before);
    // Exactly the free space fits and leaves none.
    ASSERT_EQ(create(kGhost, 122 * 256), 0);
    EXPECT_EQ(free_bytes(), 0);
    EXPECT_TRUE(fmt::read_pak(pak_->bytes()).problems.empty());
}

TEST_F(PakNotes, CreateNeedsAFreeDirectoryEntry) {
    std::vector<fmt::Note> notes;
    for (std::uint32_t i = 0; i < 16; ++i) {
        NoteNames names = kOther;
        // Different game codes make sixteen separate notes, which fill all 16 entries. They take
        // only one page each, so code 8 comes from the full directory and not from lack of space.
        names.game_code += i;
        notes.push_back(note_of(names, pattern(256, static_cast<std::uint8_t>(i))));
    }
    load(pak_with(notes));
    EXPECT_EQ(create(kRecords, 256), 8);
}

TEST_F(PakNotes, WrittenDataReachesTheNotesPagesAndReadsBack) {
    load(pak_with({note_of(kOther, pattern(256, 4))}));
    ASSERT_EQ(create(kRecords, 768), 0);
    std::uint32_t buffer = machine_.scratch(768);
    EXPECT_EQ(transfer(1, 0, 0, 32, buffer), 6);  // never written yet

    Bytes data = pattern(768, 77);
    std::uint32_t source = machine_.place(data);
    ASSERT_EQ(transfer(1, 1, 0, 768, source), 0);
    fmt::PakWriter expected;
    expected.add_note(note_of(kOther, pattern(256, 4)));
    // `note_of` gives the written mark here, so the first write must have set it in the directory
    // entry as well as storing the data.
    expected.add_note(note_of(kRecords, data));
    EXPECT_EQ(pak_->bytes(), expected.bytes());

    ASSERT_EQ(transfer(1, 0, 0, 768, buffer), 0);
    EXPECT_EQ(machine_.guest_bytes(buffer, 768), data);

    // A part of the note: blocks 9 and 10 only.
    Bytes part(64, 0xD2);
    // The same change is made to the local copy, so comparing the whole note also shows that the
    // blocks around the run kept their bytes. Offset 288 lies 32 bytes into the note's second
    // page, so the chain has to be followed to find it.
    std::copy(part.begin(), part.end(), data.begin() + 288);
    ASSERT_EQ(transfer(1, 1, 288, 64, machine_.place(part)), 0);
    fmt::PakContents contents = fmt::read_pak(pak_->bytes());
    // Stops the test before the next line would use a null pointer.
    ASSERT_NE(contents.find(kRecords.game_code, kRecords.company), nullptr);
    EXPECT_EQ(contents.find(kRecords.game_code, kRecords.company)->note.data, data);
    EXPECT_TRUE(contents.problems.empty());
    machine_.expect_si_events_balanced();
}

TEST_F(PakNotes, ARunPastTheLastPageEndsThereWithoutMovingData) {
    load(pak_with({note_of(kRecords, pattern(256, 1))}));
    std::uint32_t buffer = machine_.place(Bytes(64, 0xEE));
    int reads_before = pak_->reads;
    // The note has one page, so offset 256 is the first byte after it.
    EXPECT_EQ(transfer(0, 0, 256, 32, buffer), 5);
    EXPECT_EQ(machine_.guest_bytes(buffer, 64), Bytes(64, 0xEE));
    // Only the ID, directory and page-table blocks were read, no note data.
    EXPECT_LE(pak_->reads - reads_before, 2 + 8);
    // A run that starts inside and goes past: the blocks before the end are moved.
    EXPECT_EQ(transfer(0, 0, 224, 64, buffer), 5);
    Bytes note = pattern(256, 1);
    EXPECT_EQ(machine_.guest_bytes(buffer, 32), Bytes(note.begin() + 224, note.end()));
}

TEST_F(PakNotes, DeleteFreesTheChainInBothTablesAndClearsTheEntry) {
    fmt::PakWriter writer;
    writer.add_note(note_of(kOther, pattern(256, 1)));
    writer.add_note(note_of(kRecords, pattern(768, 2)));
    writer.add_note(note_of(kGhost, pattern(512, 3)));
    load(writer.bytes());
    ASSERT_EQ(remove(kRecords), 0);
    // Starts from the image before the delete and changes only the links and the entry. The
    // equality below therefore also requires the data in the freed pages to be left as it was.
    fmt::PakWriter expected = writer;
    // kOther has page 5 and kRecords the next three; kGhost follows on 9 and 10 and must not move.
    for (int page : {6, 7, 8}) expected.set_link(page, fmt::kFreePage);
    expected.set_directory_entry(1, std::array<std::uint8_t, 32>{});
    EXPECT_EQ(pak_->bytes(), expected.bytes());
    fmt::PakContents contents = fmt::read_pak(pak_->bytes());
    EXPECT_TRUE(contents.problems.empty());
    EXPECT_EQ(contents.notes.size(), 2u);
    // The entry is gone, so a second delete finds no match.
    EXPECT_EQ(remove(kRecords), 5);
    machine_.expect_si_events_balanced();
}

}  // namespace
}  // namespace pak_test
