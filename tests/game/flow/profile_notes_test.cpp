// Profile notes through the real Controller Pak service on an in-memory pak, read back with the
// tests' own pak reader (tests/support/formats/pak_format) and save data reader
// (tests/support/formats/save_data_format): a new profile's note and its name, clashing names
// numbered, a release and reload from the pak, a damaged section repaired on the pak and nothing
// else of the note touched, a wrong version deleting the note, a note too short for its data
// refused with the pak unchanged, and erasing and clearing a profile.
#include "game/flow/profile_notes.h"

#include <gtest/gtest.h>

#include <set>

#include "game/flow/save_data.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "tests/game/flow/flow_pak_machine.h"

namespace flow_test {
namespace {

using ProfileNotes = FlowPakMachine;

TEST_F(ProfileNotes, ANewProfileIsAWholeValidNoteOnThePakListedByName) {
    const std::uint32_t second = save("MIA");
    const std::uint32_t first = save("BEN");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    const pak::PakContents c = contents();
    EXPECT_TRUE(c.problems.empty()) << ::testing::PrintToString(c.problems);
    const auto notes = profile_notes(c);
    ASSERT_EQ(notes.size(), 2u);
    const fmt::SaveImage data = note_data(*notes[0]);
    EXPECT_TRUE(data.damaged().empty()) << ::testing::PrintToString(data.damaged());
    EXPECT_EQ(data.bytes()[12], 16);
    EXPECT_EQ(Bytes(data.bytes().begin() + 13, data.bytes().begin() + 17), (Bytes{'M', 'I', 'A', 0}));
    EXPECT_EQ(notes[0]->note.name, pak::pak_text<16>("VELKOR ZMIA"));
    EXPECT_EQ(notes[0]->note.data.size(), 9u * 256u) << "nine whole pages";
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"BEN", "MIA"}));
    // The identity word: the port OR the cell's address shifted left by 3.
    EXPECT_EQ(data.word(8), (second << 3) | 0u);
}

TEST_F(ProfileNotes, AClashingNameGetsANumberLaidOverItsTail) {
    ASSERT_NE(save("AB"), 0u);
    ASSERT_NE(save("AB"), 0u);
    ASSERT_NE(save("AB"), 0u);
    const pak::PakContents c = contents();
    const auto notes = profile_notes(c);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0]->note.name, pak::pak_text<16>("VELKOR ZAB"));
    EXPECT_EQ(notes[1]->note.name, pak::pak_text<16>("VELKOR ZAB0001"));
    EXPECT_EQ(notes[2]->note.name, pak::pak_text<16>("VELKOR ZAB0002"));
}

TEST_F(ProfileNotes, ADamagedSectionOnThePakIsRepairedThereAndTheRestOfTheNoteIsUntouched) {
    const std::uint32_t context = save("ZED");
    call(routine::save_data_release, context);
    EXPECT_EQ(mem_u32(rdram(), mem_u32(rdram(), context) + 0x2C), 0u);
    const pak::PakContents before = contents();
    const pak::NoteFound& note = *profile_notes(before)[0];
    // Damage track record 3 (a cleared section) on the pak.
    const std::size_t record = fmt::section("track 3").offset;
    machine_.pak(0).bytes()[pak_offset(note, record + 10)] = 0x46;
    const Bytes damaged_pak = machine_.pak(0).bytes();
    ASSERT_EQ(note_data(*profile_notes(contents())[0]).damaged(), std::vector<std::string>{"track 3"});

    EXPECT_EQ(call(routine::save_data_load, context), 1u);
    EXPECT_EQ(machine_.pak(0).bytes(), damaged_pak) << "repairs are queued, written at the next flush";
    machine_.flush_note(mem_u32(rdram(), mem_u32(rdram(), context) + 8));
    const Bytes after = machine_.pak(0).bytes();
    const pak::PakContents repaired = contents();
    EXPECT_TRUE(note_data(*profile_notes(repaired)[0]).damaged().empty());
    std::set<std::size_t> record_bytes;
    for (std::size_t i = 0; i < 96; ++i) record_bytes.insert(pak_offset(note, record + i));
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (record_bytes.count(i) == 0) {
            ASSERT_EQ(after[i], damaged_pak[i]) << "pak byte " << i;
        }
    }
    EXPECT_EQ(after[pak_offset(note, record + 10)], 0);
    EXPECT_EQ(call(routine::save_data_load, context), 1u) << "loaded already: nothing read";
}

TEST_F(ProfileNotes, AWrongVersionDeletesTheNoteAndTheLoadFails) {
    const std::uint32_t context = save("OLD");
    call(routine::save_data_release, context);
    const pak::PakContents c = contents();
    const pak::NoteFound& note = *profile_notes(c)[0];
    machine_.pak(0).bytes()[pak_offset(note, 12)] = 15;
    EXPECT_EQ(call(routine::save_data_load, context), 0u);
    EXPECT_TRUE(profile_notes(contents()).empty());
    EXPECT_TRUE(listed_names().empty());
}

TEST_F(ProfileNotes, DeviationANoteTooShortForItsDataIsNotLoadedAndThePakIsUnchanged) {
    pak::Note short_note;
    short_note.game_code = kGameCode;
    short_note.company = kCompany;
    short_note.name = pak::pak_text<16>("VELKOR ZSHORT");
    short_note.extension = pak::pak_text<4>("P");
    short_note.data = Bytes(1024, 0x5A);
    pak::PakWriter writer;
    writer.add_note(short_note);
    machine_.unplug(0);
    machine_.set_port(0, true, 0x00);
    machine_.update_presence();
    machine_.scan(true);
    insert(writer.bytes());
    const std::vector<std::uint32_t> handles = machine_.port_handles(0);
    ASSERT_EQ(handles.size(), 1u);
    // A profile of that note, as the scan of the pak would make it.
    const std::uint32_t context = game::pak_profile_cell(0, 0);
    runtime::write_u32(rdram(), context, game::pak_profile(0, 0));
    runtime::write_u32(rdram(), game::pak_profile(0, 0) + 8, handles[0]);
    const Bytes before = machine_.pak(0).bytes();
    EXPECT_EQ(call(routine::save_data_load, context), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::pak_profile(0, 0) + 0x2C), 0u);
    EXPECT_EQ(machine_.pak(0).bytes(), before);
}

TEST_F(ProfileNotes, ResetClearsTheRecordsOnThePakAndEraseDeletesTheNote) {
    const std::uint32_t context = save("RAY");
    // Some records written by the race code and committed.
    const std::uint32_t data = game::save_data_of(rdram(), context);
    runtime::write_u8(rdram(), data + 140 + 4 + 7, 9);
    machine_.call().u32(context).u32(0).call(routine::save_record_commit);
    runtime::write_u8(rdram(), data + 1784 + 3, 8);
    machine_.call().u32(context).call(routine::save_block_commit);
    machine_.flush_note(mem_u32(rdram(), mem_u32(rdram(), context) + 8));
    const fmt::SaveImage written = note_data(*profile_notes(contents())[0]);
    EXPECT_EQ(written.bytes()[140 + 4 + 7], 9);

    EXPECT_EQ(call(routine::save_file_reset, context), 1u);
    fmt::SaveImage expected = written;
    for (std::size_t i = 140; i < 1856; ++i) {
        if (i < 716 || i >= 1292) expected[i] = 0;  // records 19..24 are not cleared
    }
    for (std::size_t i = 716; i < 1292; ++i) expected[i] = written.bytes()[i];
    const fmt::SaveImage reset = note_data(*profile_notes(contents())[0]);
    EXPECT_EQ(reset.bytes(), expected.bytes());
    EXPECT_TRUE(reset.damaged().empty());

    call(routine::profile_erase, context);
    EXPECT_TRUE(profile_notes(contents()).empty());
    EXPECT_TRUE(listed_names().empty());
}

}  // namespace
}  // namespace flow_test
