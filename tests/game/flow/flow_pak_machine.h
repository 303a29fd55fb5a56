/*
 * Runs the game's save routines inside a guest machine with a pak in port 0 and hands the result
 * back to host-side readers. The constructor registers the routines, writes the texts and list
 * headers they read into guest memory, resets the ranking tables, starts the pak service and then
 * plugs in an empty pak. A test drives the routines with the save and call helpers, takes a
 * snapshot of the pak, picks out the game's notes and decodes their save data. The list walk reads
 * guest memory instead, so a test can compare the profiles in memory with those on the pak.
 */
#pragma once
// The game's pak service with the save code on it, for the flow's pak tests: a blank pak in
// port 0, the game data the save code reads (note-name texts and the formatter's padding), the
// profile list empty, and helpers that read the pak back with the tests' own pak and save data
// readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/guest_lists.h"
#include "game/core_services/keyed_lists.h"
#include "game/flow/numbered_settings.h"
#include "game/flow/pak_note_registration.h"
#include "game/flow/profile_notes.h"
#include "game/flow/ranking_tables.h"
#include "game/flow/recording_notes.h"
#include "game/flow/save_data.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/memory_routines.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "game/ui/settings_sync.h"
#include "tests/game/system/system_library_fixture.h"
#include "tests/game/system_services/pak_service_machine.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/formats/save_data_format.h"

namespace flow_test {

namespace pak = test_support::pak_format;
namespace fmt = test_support::save_format;
namespace routine = game::routine;
using Bytes = std::vector<std::uint8_t>;
using runtime::mem_u32;

inline constexpr std::uint32_t kCompany = 0x565A;
inline constexpr std::uint32_t kGameCode = 0x4E565A45u;

class FlowPakMachine : public ::testing::Test {
protected:
    FlowPakMachine() {
        for (runtime::GuestFunctionRows rows :
             {game::profile_notes_rows(), game::save_data_rows(), game::numbered_settings_rows(),
              game::keyed_list_rows(), game::ranking_tables_rows(), game::pak_note_registration_rows(),
              game::recording_notes_rows(), game::settings_sync_rows()}) {
            test_support::GuestMachine::register_rows(rows);
        }
        game_system_test::register_system_library_rows();
        text(game::kProfileNotePrefix, "VELKOR Z");
        text(game::kProfileNoteNameJoin, " ");
        // The width comes from an argument ahead of the number, so width 3 and number 7 give 007.
        text(game::kProfileNoteNumberFormat, "%0*d");
        // The formatter's padding texts, as the game's data holds them.
        text(game::section0::kBlankPadding, std::string(16, ' '));
        text(game::section0::kZeroPadding, std::string(16, '0'));
        text(game::kProfileNoteExtension, "P");
        text(game::kProfileNoteExtensionFound, "P");
        text(game::kSpecialProfileName, "SECRET");
        text(game::kGameNotePrefix, "VELKOR Z");
        text(game::kProfileNoteCharacter, "P");
        // The profile list: doubly linked through each context's profile.
        runtime::fill_guest(rdram(), game::g_profile_list.address, 0, 16);
        // The flags go in after the fill, which would clear a flag lying within its 16 bytes. The
        // recording list below gets the indirect flag but not the doubly linked one.
        runtime::write_u8(rdram(), game::g_profile_list.address + game::guest_list::kIndirect, 1);
        runtime::write_u8(rdram(), game::g_profile_list.address + game::guest_list::kDoubly, 1);
        runtime::fill_guest(rdram(), game::g_recording_list.address, 0, 16);
        runtime::write_u8(rdram(), game::g_recording_list.address + game::guest_list::kIndirect, 1);
        runtime::write_u8(rdram(), game::g_pak_check_port.address, 0xFF);
        machine_.call().call(routine::ranking_tables_reset);
        machine_.start_service();
        insert(pak::PakWriter().bytes());
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // The loop runs one past the last character to write the terminating zero, so the room needed
    // at the address is the length plus one: "P" takes two bytes.
    void text(std::uint32_t address, const std::string& s) {
        for (std::size_t i = 0; i <= s.size(); ++i) {
            runtime::write_u8(rdram(), address + static_cast<std::uint32_t>(i), i < s.size() ? s[i] : 0);
        }
    }
    // The image must be plugged in and the port marked present before the presence update and the
    // scan, which would otherwise look at the port's former state. A test may call this again to
    // swap the pak.
    void insert(Bytes image) {
        machine_.plug(0, std::move(image));
        machine_.set_port(0, true, 0x01);
        machine_.update_presence();
        machine_.scan(true);
    }
    // The scratch area holds 32 bytes, so a name may have at most 31 characters before its
    // terminator. The routine's own result is returned unchanged.
    std::uint32_t save(const std::string& name) {
        const std::uint32_t at = machine_.scratch(32);
        text(at, name);
        return machine_.call().u32(0).u32(at).call(routine::save_file_save);
    }
    std::uint32_t call(std::uint32_t routine, std::uint32_t context) {
        return machine_.call().u32(context).call(routine);
    }
    // Decodes the pak's bytes anew on each call, so a snapshot taken before a save does not show
    // that save.
    pak::PakContents contents() { return pak::read_pak(machine_.pak(0).bytes()); }
    // The pointers lead into the snapshot passed in. Keep it in a named variable: given a
    // temporary, they would dangle once the statement ends.
    std::vector<const pak::NoteFound*> profile_notes(const pak::PakContents& c) {
        std::vector<const pak::NoteFound*> found;
        for (const pak::NoteFound& n : c.notes) {
            if (n.note.game_code == kGameCode && n.note.company == kCompany) found.push_back(&n);
        }
        return found;
    }
    // The note must hold at least kSaveDataBytes bytes; whatever follows them in the note is left
    // out.
    fmt::SaveImage note_data(const pak::NoteFound& n) {
        fmt::SaveBytes bytes{};
        std::copy(n.note.data.begin(), n.note.data.begin() + fmt::kSaveDataBytes, bytes.begin());
        return fmt::SaveImage(bytes);
    }
    // The pak bytes of byte `offset` of the note at directory `index` (pages in order).
    std::size_t pak_offset(const pak::NoteFound& n, std::size_t offset) {
        // A note's pages need not be adjacent on the pak, so the page is looked up first: offset
        // kPageBytes + 5 is byte 5 of the page in pages[1].
        return static_cast<std::size_t>(n.pages[offset / pak::kPageBytes]) * pak::kPageBytes + offset % pak::kPageBytes;
    }
    std::vector<std::string> listed_names() {
        std::vector<std::string> names;
        std::uint32_t context = mem_u32(rdram(), game::g_profile_list.address + game::guest_list::kHead);
        // The cap of 100 entries ends the walk when a broken list loops back on itself, so the
        // test fails on the names instead of hanging.
        for (int i = 0; context != 0 && i < 100; ++i) {
            const std::uint32_t profile = mem_u32(rdram(), context);
            std::string name;
            for (std::uint32_t c = profile + 0x14; runtime::mem_u8(rdram(), c) != 0; ++c)
                name += static_cast<char>(runtime::mem_u8(rdram(), c));
            names.push_back(name);
            // The link to the next context is the first word of the profile, not of the context,
            // which is why the list is flagged indirect.
            context = mem_u32(rdram(), profile);
        }
        return names;
    }

    pak_test::PakServiceMachine machine_;
};

}  // namespace flow_test
