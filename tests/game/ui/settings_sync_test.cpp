// Settings synchronisation against recording fakes of the game flow's reader and writer, the
// picture offset and the pak note save, with the settings block's checksum made by a model in
// the test: the first call loads and moves the picture, later calls write back; the writer and
// reader of settings 21..31 with the checksum and one save per change.
#include "game/ui/settings_sync.h"

#include <gtest/gtest.h>

#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/save_entry_records.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace ui_test {
namespace {

using runtime::mem_s8;
using runtime::mem_u32;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// Guest addresses the fixture lays out by hand. The save data is reached through two pointers,
// from the entry to the cell and from the cell to the data, so a test can take the data away by
// clearing the cell alone.
constexpr std::uint32_t kLink = 0x80280000u;
constexpr std::uint32_t kEntry = 0x80280100u;
constexpr std::uint32_t kDataCell = 0x80280200u;
constexpr std::uint32_t kData = 0x80281000u;
constexpr std::uint32_t kNoteHandle = 0x80282000u;

// The test's checksum: a rotate-and-add over the bytes, so any changed byte changes it.
std::uint32_t model_checksum(const std::uint8_t* rdram, std::uint32_t at, std::uint32_t bytes) {
    // The nonzero start keeps a block of zeros from summing to 0, and the rotation makes the order
    // of the bytes count as well as their values.
    std::uint32_t sum = 0x1234u;
    for (std::uint32_t i = 0; i < bytes; ++i) sum = ((sum << 5) | (sum >> 27)) + runtime::mem_u8(rdram, at + i);
    return sum;
}

class SettingsSync : public ::testing::Test {
protected:
    SettingsSync() {
        test_support::GuestMachine::register_rows(game::settings_sync_rows());
        write_u32(rdram(), kLink, kEntry);
        write_u32(rdram(), kEntry + game::save_entry::kNoteHandle, kNoteHandle);
        write_u32(rdram(), kEntry + game::save_entry::kSaveData, kDataCell);
        write_u32(rdram(), kDataCell, kData);
        // The number after each routine is how many arguments its log entry shows, so a read
        // appears as read(link,n) and a write as write(link,n,value).
        calls_.add("checksum", game::routine::format_string_parse, 2);
        calls_.on("checksum", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(
                ctx, model_checksum(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1)));
        });
        calls_.add("save", game::routine::pak_note_request_save, 3);
        calls_.add("write", game::routine::audio_bus_mix, 3);
        calls_.add("read", game::routine::reverb_setup, 2);
        // Answers n - 10, so each setting gets a value of its own and settings 0 to 9 come out
        // negative.
        calls_.on("read", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_s32(ctx, static_cast<std::int32_t>(runtime::arg_u32(rdram, ctx, 1)) - 10);
        });
        calls_.add("picture", game::routine::video_screen_offset_set, 2);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Returns only the calls this one write caused, because the log is cleared first. The
    // registers are set by hand since the routine takes the link in T0 rather than as an ordinary
    // argument; A1 holds junk that must not affect the result.
    Log write_setting(std::uint32_t n, std::int32_t value) {
        calls_.clear();
        machine_.ctx().r[runtime::kA0] = 0x100 | n;  // only the low byte is the number
        machine_.ctx().r[runtime::kA1] = 0xDEAD;
        machine_.ctx().r[runtime::kA2] = runtime::sign_extend(static_cast<std::uint32_t>(value));
        machine_.ctx().r[runtime::kT0] = runtime::sign_extend(kLink);
        machine_.call().call(game::routine::voice_stop_2);
        return calls_.log();
    }
    // The bits above the low byte are set here too, so 0x300 | 21 must still read setting 21.
    std::int32_t read_setting(std::uint32_t n, std::uint32_t link = kLink) {
        return static_cast<std::int32_t>(machine_.call().u32(link).u32(0x300 | n).call(game::routine::func_800B4B00));
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(SettingsSync, TheFirstCallLoadsAndMovesThePictureLaterCallsWriteBack) {
    calls_.clear();
    machine_.call().u32(kLink).call(game::routine::settings_sync);
    Log expected;
    // The log prints arguments as signed decimals, so kLink, 0x80280000, appears as -2144862208.
    for (std::int32_t n = 0; n < 21; ++n)
        expected.push_back("read(" + std::to_string(static_cast<std::int32_t>(kLink)) + "," + std::to_string(n) + ")");
    // 9 and 10 are what the read fake answers for settings 19 and 20.
    expected.push_back("picture(9,10)");
    EXPECT_EQ(calls_.log(), expected);
    for (std::int32_t n = 0; n < 21; ++n) EXPECT_EQ(mem_s8(rdram(), game::g_settings.address + n), n - 10);
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_settings_sync_flag.address), 1u);

    // Changed between the two calls, so a 127 in the log can only have come from the settings
    // block, not from the read fake, which answered -6 for setting 4.
    write_u8(rdram(), game::g_settings.address + 4, 0x7F);
    calls_.clear();
    machine_.call().u32(kLink).call(game::routine::settings_sync);
    // Exactly one write per setting and no second picture call; the assertion also guards the
    // indexing below.
    ASSERT_EQ(calls_.log().size(), 21u);
    EXPECT_EQ(calls_.log()[4], "write(" + std::to_string(static_cast<std::int32_t>(kLink)) + ",4,127)");
    EXPECT_EQ(calls_.log()[0], "write(" + std::to_string(static_cast<std::int32_t>(kLink)) + ",0,-10)");
}

TEST_F(SettingsSync, AChangedSettingByteIsStoredChecksummedAndSavedOnce) {
    struct Case {
        std::uint32_t setting, offset;
    };
    // The saved range is 20 bytes: the checksum word at 0x48 and the 16 bytes from 0x4C that it
    // covers.
    const std::string save = "save(" + std::to_string(static_cast<std::int32_t>(kNoteHandle)) + "," +
                             std::to_string(static_cast<std::int32_t>(kData + 0x48)) + ",20)";
    const std::string checksum = "checksum(" + std::to_string(static_cast<std::int32_t>(kData + 0x4C)) + ",16)";
    // The ends of two runs of bytes: 21 to 24 lie at 0x50 to 0x53, and 26 to 31 at 0x54 to 0x59.
    // Setting 25 has no byte, so the later offsets are one lower than the number alone would
    // suggest.
    for (const Case& c : {Case{21, 0x50}, Case{24, 0x53}, Case{26, 0x54}, Case{31, 0x59}}) {
        EXPECT_EQ(write_setting(c.setting, -3), (Log{checksum, save})) << c.setting;
        EXPECT_EQ(mem_s8(rdram(), kData + c.offset), -3) << c.setting;
        // Holds only if the new byte was stored before the checksum was taken.
        EXPECT_EQ(mem_u32(rdram(), kData + 0x48), model_checksum(rdram(), kData + 0x4C, 16)) << c.setting;
        EXPECT_EQ(read_setting(c.setting), -3) << c.setting;
        // The value already stored: no checksum, no save.
        EXPECT_TRUE(write_setting(c.setting, -3).empty()) << c.setting;
    }
}

TEST_F(SettingsSync, SettingsWithoutAByteReadAsZeroAndIgnoreWrites) {
    // A nonzero fill, so a read of 0 cannot come from the data itself and a stray write to the
    // checksum, the settings or the four bytes after them shows.
    for (std::uint32_t b = 0x48; b < 0x60; ++b) write_u8(rdram(), kData + b, 0x55);
    // 20 and 32 sit just outside the range, 25 is the gap inside it, and 0 and 255 are the
    // extremes of a byte.
    for (std::uint32_t n : {0u, 20u, 25u, 32u, 255u}) {
        EXPECT_TRUE(write_setting(n, 1).empty()) << n;
        EXPECT_EQ(read_setting(n), 0) << n;
    }
    for (std::uint32_t b = 0x48; b < 0x60; ++b) EXPECT_EQ(runtime::mem_u8(rdram(), kData + b), 0x55u) << b;
    // Save data not loaded: reads 0, takes no writes.
    write_u32(rdram(), kDataCell, 0);
    // Setting 22 does have a byte, still 0x55 at kData, so the 0 comes from the cleared cell.
    EXPECT_EQ(read_setting(22), 0);
    EXPECT_TRUE(write_setting(22, 9).empty());
}

}  // namespace
}  // namespace ui_test
