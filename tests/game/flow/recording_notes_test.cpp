// Recording notes: a packed run stored as a note (the note holding exactly the packed data,
// listed by time, ties after the earlier ones), a failed first write deleting the note and
// keeping the recording; a stored note opened again (read, checked, inflated back to the run,
// cut down to its header and moved low), and damaged notes (version, header, body, a packed
// length past the note, a raw length smaller than the stream) refused or bounded.
#include "game/flow/recording_notes.h"

#include <gtest/gtest.h>

#include "game/core_services/guest_lists.h"
#include "game/core_services/heap.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "tests/game/core_services/heap_model.h"
#include "tests/game/flow/recording_machine.h"
#include "tests/support/formats/save_data_format.h"

namespace flow_test {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
namespace fmt = test_support::save_format;
namespace routine = game::routine;

// These lie 0x20000 above the scratch area, which leaves room for 512 scratch steps of 0x100
// before the two would meet.
constexpr std::uint32_t kOwnerContext = 0x80520000u, kOwnerProfile = 0x80520010u;

// The tests take a run through its life: pack makes the recording, save_file_create writes it to a
// fake note, and save_file_open_for reads it back. The guest's list and record fields are read
// directly to see what each stage left behind.
class RecordingNotes : public RecordingMachine {
protected:
    RecordingNotes() {
        for (const auto& [address, text] :
             std::vector<std::pair<std::uint32_t, std::string>>{{game::kRecordingNoteNameFormat, "%s%d%s"},
                                                                {game::kRecordingVariantText, "R"},
                                                                {game::kRecordingStandardText, "N"},
                                                                {game::kRecordingNoteExtension, "REC"}}) {
            put(address, std::vector<std::uint8_t>(text.begin(), text.end() + 1));
            runtime::write_u8(rdram(), address + static_cast<std::uint32_t>(text.size()), 0);
        }
        // The owner's profile note, named "PROF".
        owner_handle_ = note_handle(1, {});
        // The note name is built from this text, so it must be in the record before the first
        // recording is stored.
        put(mem_u32(rdram(), owner_handle_) + game::handle_field::kName, {'P', 'R', 'O', 'F', 0});
        write_u32(rdram(), kOwnerContext, kOwnerProfile);
        // The owner's note is reached from the context through the profile's word at + 8.
        write_u32(rdram(), kOwnerProfile + 8, owner_handle_);
        // The recording list: singly linked through each cell's record.
        runtime::fill_guest(rdram(), game::g_recording_list.address, 0, game::guest_list::kSize);
        runtime::write_u8(rdram(), game::g_recording_list.address + game::guest_list::kIndirect, 1);
    }

    // A packed run of `frames` steps stored as a note of port 1; its cell.
    std::uint32_t stored(std::uint32_t frames, float time, const char* name = "ME",
                         std::vector<std::uint8_t>* raw_out = nullptr) {
        // Seeding from the frame count gives recordings of different lengths different inputs.
        const std::vector<std::uint8_t> raw = raw_run(frames, frames + 17);
        if (raw_out != nullptr) *raw_out = raw;
        const std::uint32_t cell = pack(finished_run(raw, time, 2, 0, name));
        // The run has to be packed first, since what is stored is the cell that pack returns.
        EXPECT_EQ(call().u32(1).u32(kOwnerContext).u32(cell).u32(0).call(routine::save_file_create), 1u);
        return cell;
    }
    // This word of the record is zero as long as the recording has no note.
    std::uint32_t handle_of(std::uint32_t cell) { return mem_u32(rdram(), record_of(cell) + 4); }
    std::vector<float> listed_times() {
        std::vector<float> times;
        // The list holds cells, and the next cell is the first word of the record each one points
        // to. Zero ends the walk.
        for (std::uint32_t cell = mem_u32(rdram(), game::g_recording_list.address + game::guest_list::kHead); cell != 0;
             cell = mem_u32(rdram(), record_of(cell))) {
            times.push_back(runtime::mem_f32(rdram(), record_of(cell) + 0x20));
        }
        return times;
    }
    std::uint32_t open(std::uint32_t cell) { return call().u32(cell).call(routine::save_file_open_for); }

    std::uint32_t owner_handle_ = 0;
};

TEST_F(RecordingNotes, AStoredRecordingIsItsPackedDataListedByTimeAndReleased) {
    const std::uint32_t first = stored(500, 40.0f, "AL");
    const std::uint32_t second = stored(300, 35.5f, "BO");
    const std::uint32_t tie = stored(200, 40.0f, "CY");
    // The times go in as 40, 35.5 and 40, so the second recording has to move to the head and the
    // third to the end.
    EXPECT_EQ(listed_times(), (std::vector<float>{35.5f, 40.0f, 40.0f}));
    EXPECT_EQ(mem_u32(rdram(), game::g_recording_list.address + game::guest_list::kHead), second);
    EXPECT_EQ(mem_u32(rdram(), record_of(first)), tie) << "a tie goes after the earlier recording";
    for (std::uint32_t cell : {first, second, tie}) {
        EXPECT_EQ(mem_u32(rdram(), record_of(cell) + 0x28), 0u) << "data released once written";
        const std::vector<std::uint8_t>& note = note_of(handle_of(cell));
        EXPECT_EQ(note[4], 17);
        // The checksum covers bytes 4 to 67 and sits big-endian in bytes 0 to 3, outside its own
        // range.
        EXPECT_EQ(fmt::checksum(std::vector<std::uint8_t>(note.begin() + 4, note.begin() + 68)),
                  std::uint32_t{note[0]} << 24 | std::uint32_t{note[1]} << 16 | std::uint32_t{note[2]} << 8 | note[3]);
    }
    // This stops the test on a wrong count, so the first call read below is sure to exist.
    ASSERT_EQ(create_.calls().size(), 3u);
    const auto& c = create_.calls()[0];
    EXPECT_EQ(c.args[0], 1u);
    // The format joins the owner's name, a number and the variant text: PROF, 3 for track 2, and N
    // for variant 0.
    EXPECT_EQ(bytes(c.args[1], 7), (std::vector<std::uint8_t>{'P', 'R', 'O', 'F', '3', 'N', 0}));
    EXPECT_EQ(bytes(c.args[2], 4), (std::vector<std::uint8_t>{'R', 'E', 'C', 0}));
    EXPECT_EQ(c.args[4], 0x565Au);
    EXPECT_EQ(c.args[5], 0x4E565A45u);
    EXPECT_EQ(released.size(), 3u);
}

TEST_F(RecordingNotes, AFailedFirstWriteDeletesTheNewNoteAndTheRecordingKeepsItsData) {
    const std::vector<std::uint8_t> raw = raw_run(100, 3);
    const std::uint32_t cell = pack(finished_run(raw, 20.0f, 2, 0, "ME"));
    const std::uint32_t data = data_of(cell);
    // The snapshot takes the 88-byte header and the packed bytes, whose length is at + 0x3C, to
    // show that the failed write changes neither.
    const std::vector<std::uint8_t> before = bytes(data, 88 + mem_u32(rdram(), data + 0x3C));
    flush_fails = true;
    EXPECT_EQ(call().u32(1).u32(kOwnerContext).u32(cell).u32(0).call(routine::save_file_create), 0u);
    EXPECT_EQ(deleted.size(), 1u);
    // The recording must forget the deleted note's handle, so it is again a recording without a
    // note.
    EXPECT_EQ(handle_of(cell), 0u);
    // The data stays in the same block, not in a copy elsewhere.
    EXPECT_EQ(data_of(cell), data);
    EXPECT_EQ(bytes(data, before.size()), before);
    EXPECT_TRUE(listed_times().empty());
}

TEST_F(RecordingNotes, OpeningAStoredNoteInflatesTheRunAndTrimsItsDataToTheHeader) {
    std::vector<std::uint8_t> raw;
    const std::uint32_t cell = stored(1000, 33.0f, "ME", &raw);
    EXPECT_EQ(open(cell), 1u);
    const std::uint32_t record = record_of(cell);
    const std::uint32_t data = data_of(cell);
    ASSERT_NE(data, 0u);
    const std::uint32_t body_cell = mem_u32(rdram(), record + 0x24);
    ASSERT_NE(body_cell, 0u);
    // The header holds a plain address while the cell follows the block, so the two agree only if
    // the header was updated after the last move.
    EXPECT_EQ(mem_u32(rdram(), data + 0x4C), mem_u32(rdram(), body_cell)) << "the body's address after its move";
    EXPECT_EQ(bytes(mem_u32(rdram(), body_cell), raw.size()), raw);
    EXPECT_EQ(mem_u32(rdram(), data + 0x54), 1000u);
    EXPECT_EQ(mem_u8(rdram(), data + 5), 1);
    // Block sizes are multiples of 32, so 88 bytes take (88 + 31) / 32 * 32 = 96.
    EXPECT_EQ(call().u32(data).call(game::heap_block_size), 96u) << "cut down to the 88-byte header";
    ASSERT_NO_FATAL_FAILURE(core_services_test::expect_heap_invariants(rdram(), game::g_default_heap.address));
    EXPECT_EQ(open(cell), 1u) << "opened again: read afresh";
    // Freeing must also zero both cells in the record, or a later use would reach blocks that are
    // gone.
    call().u32(cell).call(routine::save_buffer_free);
    EXPECT_EQ(mem_u32(rdram(), record + 0x24), 0u);
    EXPECT_EQ(mem_u32(rdram(), record + 0x28), 0u);
}

TEST_F(RecordingNotes, DamagedNotesAreDeletedAndAnOversizedStreamIsBoundedToItsBody) {
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
        bool reseal;  // header checksum recomputed after the change
        bool opens;
    };
    // An offset of 0 leaves the note as stored. Offset 4 changes a single byte and the others a
    // whole big-endian word. The word at 0x44 lies past the checksummed bytes, so resealing that
    // case gives the same header checksum as before.
    const Case cases[] = {
        {"intact", 0, 0, false, true},
        {"wrong version", 4, 16, true, false},
        {"header checksum", 0x30, 0x12345678u, false, false},
        {"body checksum", 0x44, 0x0BADu, true, false},
        {"packed length past the note (mended)", 0x3C, 0x10000u, true, false},
        {"raw length smaller than the stream (bounded)", 0x40, 30, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case stores a recording of its own, because a refused one is deleted together with
        // its note.
        const std::uint32_t cell = stored(900, 50.0f);
        const std::uint32_t handle = handle_of(cell);
        std::vector<std::uint8_t>& note = note_of(handle);
        if (c.offset != 0) {
            if (c.offset == 4) {
                note[4] = static_cast<std::uint8_t>(c.value);
            } else {
                // The highest byte goes first: 0x10000 is written as 00 01 00 00.
                for (int i = 0; i < 4; ++i) note[c.offset + i] = static_cast<std::uint8_t>(c.value >> (24 - 8 * i));
            }
        }
        // A fresh checksum gets the altered header past the header check. Without it, a refusal
        // would say nothing about the check the case is meant for.
        if (c.reseal) {
            const std::uint32_t sum = fmt::checksum(std::vector<std::uint8_t>(note.begin() + 4, note.begin() + 68));
            for (int i = 0; i < 4; ++i) note[i] = static_cast<std::uint8_t>(sum >> (24 - 8 * i));
        }
        // The list of deleted handles grows over the whole test, so it is emptied to count this
        // case alone.
        deleted.clear();
        EXPECT_EQ(open(cell), c.opens ? 1u : 0u);
        EXPECT_EQ(deleted.size(), c.opens ? 0u : 1u);
        if (c.opens) {
            const std::uint32_t data = data_of(cell);
            // The frame count must fit the raw length the header claims. The intact note has 900 *
            // 3 = 2700 bytes, and the one claiming 30 may give at most 10 frames.
            EXPECT_LE(mem_u32(rdram(), data + 0x54) * 3, mem_u32(rdram(), data + 0x40)) << "no more than its block";
            ASSERT_NO_FATAL_FAILURE(core_services_test::expect_heap_invariants(rdram(), game::g_default_heap.address));
            call().u32(cell).call(routine::save_buffer_free);
        } else {
            EXPECT_EQ(mem_u32(rdram(), cell), 0u) << "the deleted note's recording leaves its cell";
            EXPECT_TRUE(listed_times().empty());
        }
    }
}

// With no note behind it, the recording has only its packed data in memory, so opening has nothing
// to load and no note may be created for it.
TEST_F(RecordingNotes, ARecordingKeptInMemoryOnlyOpensAtOnceAndInflatesInPlace) {
    const std::vector<std::uint8_t> raw = raw_run(64, 9);
    const std::uint32_t cell = pack(finished_run(raw, 12.0f, 2, 0, "ME"));
    EXPECT_EQ(open(cell), 1u);
    // The raw run is found through the header's word at + 0x4C, as after opening a stored note.
    EXPECT_EQ(bytes(mem_u32(rdram(), data_of(cell) + 0x4C), raw.size()), raw);
    EXPECT_TRUE(create_.calls().empty());
}

}  // namespace
}  // namespace flow_test
