// A fresh process that checks a pak file saved by the game: first with the tests' own format
// reader, then by mounting it as the game does (guest pak routines, joybus exchange and the
// runtime's image named by VELKOR_CONTROLLER_PAK) and reading the note back. Prints what it
// found; exits with 0 only when both agree with the note the test saved.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "game/system/pak_file_system/pak_layout.h"
#include "game/system/pak_file_system/pak_notes.h"
#include "runtime/base/guest_memory.h"
#include "runtime/hardware/controller_pak.h"
#include "tests/game/system/pak_machine.h"
#include "tests/game/system_services/pak_end_to_end.h"

namespace {

namespace fmt = test_support::pak_format;
namespace e2e = pak_test::end_to_end;

// Prints the reason to stdout and returns 1, so `return fail(...)` both reports and stops; main
// hands that value on as the exit code.
int fail(const char* what) {
    std::printf("CHECK FAILED: %s\n", what);
    return 1;
}

// Judges the file through the format reader alone, without any guest routine, so a mistake shared
// by the game's writing and reading code cannot hide here.
int check_with_reader(const char* path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fmt::PakContents contents = fmt::read_pak(bytes);
    for (const std::string& problem : contents.problems) std::printf("PROBLEM: %s\n", problem.c_str());
    if (!contents.problems.empty()) return fail("the pak breaks its format");
    const fmt::NoteFound* note = contents.find(e2e::kGameCode, e2e::kCompany);
    // The null test must come first, because the lines below dereference the note. A second note
    // in the pak also fails, even when the expected one is found.
    if (note == nullptr || contents.notes.size() != 1) return fail("the reader does not find the one note");
    if (note->pages.size() != e2e::kNotePages || note->note.status != fmt::kWrittenOnce) {
        return fail("the note has the wrong size or was never written");
    }
    if (note->note.name != fmt::pak_text<16>(e2e::kNoteName) || note->note.extension != fmt::pak_text<4>("A")) {
        return fail("the note's names differ");
    }
    std::vector<std::uint8_t> expected = e2e::note_data();
    // A note occupies whole 256-byte pages, so the expected data is padded with zeros to
    // kNotePages pages; stray bytes after the saved data then count as a difference.
    expected.resize(e2e::kNotePages * 256, 0);
    if (note->note.data != expected) return fail("the reader reads other data");
    std::printf("READER: one note of %zu pages with the saved data\n", note->pages.size());
    return 0;
}

// Takes no path: the pak comes from the image the runtime has set up, so that image must be the
// file given to main for both checks to judge the same pak.
int check_as_the_game() {
    if (!velkor_pak::image_available()) return fail("no Controller Pak image");
    pak_test::PakMachine machine;
    machine.set_device(0, pak_test::kControllerWithPak);
    if (machine.mount() != 0) return fail("the mount failed");
    // Four guest bytes where pak_file_find leaves the note's number, which the read below loads
    // back.
    std::uint32_t note = machine.scratch(4);
    std::uint32_t name = machine.place(fmt::pak_text<16>(e2e::kNoteName));
    // The company code goes before the game code here, the reverse of contents.find above.
    if (machine.call()
            .u32(pak_test::kPfs)
            .u32(e2e::kCompany)
            .u32(e2e::kGameCode)
            .u32(name)
            .u32(0)
            .u32(note)
            .call(game::pak_file_find) != 0) {
        return fail("the game does not find the note");
    }
    std::uint32_t buffer = machine.scratch(e2e::kNotePages * 256);
    std::uint32_t read = machine.call()
                             .u32(pak_test::kPfs)
                             .u32(runtime::mem_u32(machine.rdram(), note))
                             .u32(0)
                             .u32(0)
                             .u32(e2e::kNotePages * 256)
                             .u32(buffer)
                             .call(game::pak_file_read_write);
    if (read != 0) return fail("the game cannot read the note");
    std::vector<std::uint8_t> expected = e2e::note_data();
    expected.resize(e2e::kNotePages * 256, 0);
    if (machine.guest_bytes(buffer, expected.size()) != expected) return fail("the game reads other data");
    std::printf("GUEST: the note read back exactly\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return fail("usage: pak_note_checker <pak file>");
    // The game's own mount runs only once the reader has accepted the file.
    if (int result = check_with_reader(argv[1]); result != 0) return result;
    return check_as_the_game();
}
