// The save code's machine: the routines under test at their addresses and the note service
// as two recording fakes.
#include "tests/game/flow/save_data_machine.h"

#include "game/flow/numbered_settings.h"
#include "game/flow/save_data.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/settings_sync.h"
#include "runtime/start/game_start.h"

namespace flow_test {

namespace {

// Column c of row r for c < 10.
std::int8_t table_byte(std::size_t row, std::size_t column) {
    // The sum is unsigned, so row 0, column 0 wraps below zero and the cast to a signed byte
    // brings it back to -20. Column 9 passes 127 from row 11 on: 117 + 33 - 20 = 130 is stored as
    // -126.
    return static_cast<std::int8_t>(column * 13 + row * 3 - 20);
}
// Exact binary fractions: 100 f - 75 is -25, 0, 25, 50, 75 (column 10) and 25 + 12.5 r
// truncated (column 11), whose low byte passes 127 from row 9 on.
float front_factor(std::size_t row) { return 0.5f + 0.25f * static_cast<float>(row % 5); }
float rear_factor(std::size_t row) { return 1.0f + 0.125f * static_cast<float>(row); }

}  // namespace

// Built once and shared by the tests. Columns 10 and 11 are written out as results, not computed
// from the factors, so a slip in the float conversion can't cancel out when the two sides are
// compared.
const std::array<std::array<std::int8_t, 12>, 13>& SaveDataMachine::row_defaults() {
    static const auto rows = [] {
        std::array<std::array<std::int8_t, 12>, 13> r{};
        static constexpr int kFront[5] = {-25, 0, 25, 50, 75};
        static constexpr int kRear[13] = {25, 37, 50, 62, 75, 87, 100, 112, 125, 137, 150, 162, 175};
        for (std::size_t row = 0; row < 13; ++row) {
            for (std::size_t c = 0; c < 10; ++c) r[row][c] = table_byte(row, c);
            r[row][10] = static_cast<std::int8_t>(kFront[row % 5]);
            // From row 9 on the value doesn't fit a signed byte. Going through the unsigned byte
            // keeps the low eight bits: 137 is 0x89, which reads as -119.
            r[row][11] = static_cast<std::int8_t>(static_cast<std::uint8_t>(kRear[row]));
        }
        return r;
    }();
    return rows;
}

// Fills the game's tables and links up the profile, but writes no save data: a test calls place()
// before it runs a routine that reads them.
SaveDataMachine::SaveDataMachine()
    : request_save_(game::routine::pak_note_request_save), delete_(game::routine::pak_note_delete) {
    test_support::GuestMachine::register_rows(game::save_data_rows());
    test_support::GuestMachine::register_rows(game::numbered_settings_rows());
    test_support::GuestMachine::register_rows(game::settings_sync_rows());
    request_save_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // A profile being filled with defaults has no note yet: its requests name handle 0.
        if (runtime::arg_u32(rdram, ctx, 0) != kHandle) return;
        // The address is turned into an offset in the data, so 0x80501038 is recorded as 56. One
        // below kData would wrap to a huge offset and fall outside the expected ranges.
        queued_.emplace_back(runtime::arg_u32(rdram, ctx, 1) - kData, runtime::arg_u32(rdram, ctx, 2));
    });
    // Unlike the queue fake, this one keeps every handle, so a delete of the wrong note shows up
    // too.
    delete_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        deleted_.push_back(runtime::arg_u32(rdram, ctx, 0));
    });
    runtime::write_u32(rdram(), runtime::kBootTvTypeWord, 1);
    static constexpr std::uint32_t kColumns[10] = {
        game::kRowDefaultsColumn0, game::kRowDefaultsColumn1, game::kRowDefaultsColumn2, game::kRowDefaultsColumn3,
        game::kRowDefaultsColumn4, game::kRowDefaultsColumn5, game::kRowDefaultsColumn6, game::kRowDefaultsColumn7,
        game::kRowDefaultsColumn8, game::kRowDefaultsColumn9,
    };
    // The game keeps one byte table per column, indexed by row, while row_defaults() is indexed by
    // row first.
    for (std::size_t row = 0; row < 13; ++row) {
        for (std::size_t c = 0; c < 10; ++c) {
            runtime::write_u8(rdram(), kColumns[c] + static_cast<std::uint32_t>(row),
                              static_cast<std::uint8_t>(table_byte(row, c)));
        }
        runtime::write_f32(rdram(), game::kFrontScales + 4 * static_cast<std::uint32_t>(row), front_factor(row));
        runtime::write_f32(rdram(), game::kRearScales + 4 * static_cast<std::uint32_t>(row), rear_factor(row));
    }
    // The routines reach the data through three links: the context's first word gives the profile,
    // the word at profile + 0x2C the cell, and the cell the data.
    runtime::write_u32(rdram(), kContext, kProfile);
    runtime::write_u32(rdram(), kProfile + 0x08, kHandle);
    runtime::write_u32(rdram(), kProfile + 0x2C, kCell);
    runtime::write_u32(rdram(), kCell, kData);
}

void SaveDataMachine::place(const test_support::save_format::SaveImage& image) {
    for (std::size_t i = 0; i < image.bytes().size(); ++i) {
        runtime::write_u8(rdram(), kData + static_cast<std::uint32_t>(i), image.bytes()[i]);
    }
    // Data bytes 60 to 70 are the controls. Both copies start equal, so a later difference comes
    // from the routine under test.
    for (std::uint32_t i = 0; i < 11; ++i) runtime::write_u8(rdram(), kProfile + 0x21 + i, image.bytes()[60 + i]);
    // Drops what earlier calls recorded, so a test that places several images in turn sees each
    // one's requests alone.
    queued_.clear();
    deleted_.clear();
}

test_support::save_format::SaveBytes SaveDataMachine::data() {
    test_support::save_format::SaveBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = runtime::mem_u8(rdram(), kData + static_cast<std::uint32_t>(i));
    return bytes;
}

// Reads the profile's own copy, not the data, so a test can tell whether a store reached both.
std::vector<std::uint8_t> SaveDataMachine::profile_controls() {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < 11; ++i) bytes.push_back(runtime::mem_u8(rdram(), kProfile + 0x21 + i));
    return bytes;
}

}  // namespace flow_test
