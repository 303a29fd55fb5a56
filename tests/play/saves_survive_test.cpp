// The game's notes live on a pak shared with other games, whose notes it must leave as they are.
// The pak file starts with another game's profile and recording, named with this game's own
// prefix, and a profile of this game's own cut short. Run 1 names a note on the save selection
// and starts with it: neither profile is offered, and the pak then holds the three notes exactly
// as they were beside the new note, laid out as on a fresh pak. Run 2 on the same file chooses
// the note and leaves the pak as run 1 left it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/play/front_end_walk.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/formats/save_data_format.h"

namespace {

using namespace test_support::front_end_walk;
namespace pak_format = test_support::pak_format;
namespace save_format = test_support::save_format;

// Another game's notes under this game's prefix and extensions, with its own game and company
// codes: a profile whose save data this game would read as sound (and, sharing the name, would
// offer on its list), and a recording this game could not read (and its repair would delete).
constexpr std::uint32_t kOtherGameCode = 0x4E4F5445;  // "NOTE"
constexpr std::uint16_t kOtherCompany = 0x3031;

pak_format::Note note_of(std::uint32_t game_code, std::uint16_t company, const std::string& extension,
                         const std::string& name) {
    pak_format::Note note;
    note.game_code = game_code;
    note.company = company;
    note.extension = pak_format::pak_text<4>(extension);
    note.name = pak_format::pak_text<16>(name);
    return note;
}

std::vector<pak_format::Note> another_games_notes() {
    pak_format::Note profile = note_of(kOtherGameCode, kOtherCompany, "P", "VELKORZVZED");
    save_format::SaveImage save = save_format::SaveImage::defaults({}, 1);
    const std::string player = "ZED";
    std::copy(player.begin(), player.end(), save.bytes().begin() + kSaveName);
    save.seal_all();
    profile.data.assign(save.bytes().begin(), save.bytes().end());

    // Even under the name the game gives its new note.
    pak_format::Note recording = note_of(kOtherGameCode, kOtherCompany, "R", "VELKORZVABK");
    for (std::size_t i = 0; i < 2 * pak_format::kPageBytes; ++i) {
        recording.data.push_back(static_cast<std::uint8_t>(i * 7));
    }
    return {profile, recording};
}

// A note of this game's own that no run may change: a profile four pages long, short of its save
// data, which a load refuses without writing.
pak_format::Note short_profile() {
    pak_format::Note note = note_of(kGameCode, kCompany, "P", "VELKORZVCUT");
    save_format::SaveImage save = save_format::SaveImage::defaults({}, 1);
    save.seal_all();
    note.data.assign(save.bytes().begin(), save.bytes().begin() + 4 * pak_format::kPageBytes);
    return note;
}

// The notes on the pak before the first run.
std::vector<pak_format::Note> notes_before() {
    std::vector<pak_format::Note> notes = another_games_notes();
    notes.push_back(short_profile());
    return notes;
}

save_format::SaveImage save_data_of(const pak_format::Note& note) {
    save_format::SaveImage save;
    std::copy_n(note.data.begin(), save_format::kSaveDataBytes, save.bytes().begin());
    return save;
}

// The notes that were there untouched in their places, the game's note named as the game names it
// with sound save data that carries the typed name, and every other byte as a writer laying out
// these notes on a blank pak puts it. (Also what the first run waits for before it ends: the
// note is written block by block.)
::testing::AssertionResult holds_every_note(const pak_format::Bytes& bytes) {
    const pak_format::PakContents contents = pak_format::read_pak(bytes);
    if (!contents.problems.empty()) return ::testing::AssertionFailure() << contents.problems.front();
    if (contents.notes.size() != 4u) return ::testing::AssertionFailure() << contents.notes.size() << " notes";
    const pak_format::NoteFound& own = contents.notes.back();
    if (own.index != 3) return ::testing::AssertionFailure() << "the game's note at index " << own.index;
    if (own.note.game_code != kGameCode || own.note.company != kCompany)
        return ::testing::AssertionFailure() << "the last note is not the game's";
    if (own.note.name != pak_format::pak_text<16>(kNoteName)) return ::testing::AssertionFailure() << "another name";
    if (own.note.data.size() < save_format::kSaveDataBytes)
        return ::testing::AssertionFailure() << own.note.data.size() << " bytes of data";
    const save_format::SaveImage save = save_data_of(own.note);
    if (!save.damaged().empty()) return ::testing::AssertionFailure() << "damaged: " << save.damaged().front();
    const auto name = save.bytes().begin() + kSaveName;
    const std::string typed(name, std::find(name, name + kSaveNameBytes, 0));
    if (typed != kTypedName) return ::testing::AssertionFailure() << "player name \"" << typed << "\"";

    pak_format::PakWriter expected;
    for (const pak_format::Note& note : notes_before()) expected.add_note(note);
    if (expected.add_note(own.note) != 3) return ::testing::AssertionFailure() << "the expected layout has no room";
    std::size_t first_difference = 0;
    while (first_difference < bytes.size() && first_difference < expected.bytes().size() &&
           bytes[first_difference] == expected.bytes()[first_difference]) {
        ++first_difference;
    }
    if (first_difference != pak_format::kPakBytes)
        return ::testing::AssertionFailure() << "the pak differs from the expected layout at byte " << first_difference;
    return ::testing::AssertionSuccess();
}

TEST_F(FrontEndWalkTest, AnotherGamesNotesAndACutProfileAreNotOfferedAndSurviveBothRunsByteForByte) {
    if (display_wrapper().empty()) GTEST_SKIP() << "Xvfb or xauth was not found when the build was configured";
    pak_format::PakWriter shared_pak;
    for (const pak_format::Note& note : notes_before()) ASSERT_GE(shared_pak.add_note(note), 0);
    write_pak(shared_pak.bytes());

    // The presses name a note on a list without notes: were the other game's profile or the cut
    // profile offered, the second step down would land on it and the rest would not name anything.
    name_then_choose_again(holds_every_note);
}

}  // namespace
