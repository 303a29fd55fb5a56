// The flush of every port's loaded pak notes against a recording fake of the note flush: the
// handles of each port's list in order, only those with note data, the argument passed on.
#include "game/ui/pak_notes_flush.h"

#include <gtest/gtest.h>

#include "game/core_services/guest_lists.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/save_handle_records.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace ui_test {
namespace {

using runtime::write_u32;
using Log = std::vector<std::string>;
namespace hf = game::handle_field;

constexpr std::uint32_t kCells = 0x80280000u;    // a handle's cell: the word naming its record
constexpr std::uint32_t kRecords = 0x80281000u;  // 0x80 bytes per record

TEST(PakNotesFlush, EveryLoadedNoteOfEveryPortIsFlushed) {
    test_support::GuestMachine machine;
    test_support::GuestMachine::register_rows(game::pak_notes_flush_rows());
    test_support::RecordedCalls calls;
    calls.add("flush", game::routine::pak_note_flush, 2);
    std::uint8_t* rdram = machine.rdram();
    // Port 0: handles 0 (loaded), 1 (not loaded), 2 (loaded); port 2: handle 3 (loaded); ports
    // 1 and 3 empty.
    const std::vector<std::vector<std::uint32_t>> ports{{0, 1, 2}, {}, {3}, {}};
    for (std::uint32_t port = 0; port < 4; ++port) {
        const std::vector<std::uint32_t>& handles = ports[port];
        const std::uint32_t head = game::g_save_handle_lists.address + game::guest_list::kSize * port;
        write_u32(rdram, head + game::guest_list::kHead, handles.empty() ? 0 : kCells + 4 * handles.front());
        for (std::size_t k = 0; k < handles.size(); ++k) {
            const std::uint32_t h = handles[k];
            const std::uint32_t record = kRecords + 0x80 * h;
            write_u32(rdram, kCells + 4 * h, record);
            write_u32(rdram, record + hf::kNext, k + 1 < handles.size() ? kCells + 4 * handles[k + 1] : 0);
            write_u32(rdram, record + hf::kBuffer, h == 1 ? 0 : 0x80290000u);
        }
    }
    machine.call().u32(1).call(game::routine::pak_notes_flush_all);
    const auto cell = [](std::uint32_t h) { return std::to_string(static_cast<std::int32_t>(kCells + 4 * h)); };
    EXPECT_EQ(calls.log(), (Log{"flush(" + cell(0) + ",1)", "flush(" + cell(2) + ",1)", "flush(" + cell(3) + ",1)"}));
}

}  // namespace
}  // namespace ui_test
