// The settings application: which live global each game type, the demonstration and the
// front-end modes leave with which value, worked from the settings table by hand; the save
// data each player's settings go into; and the game state's start values.
#include "game/flow/settings_application.h"

#include <gtest/gtest.h>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace flow_test {
namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// No expected result equals 0x5A (90): copied settings reach 38, and the course and save bytes run
// from 0x61 to 0x73. A global still holding it after a run was therefore not written.
constexpr std::uint8_t kUnchanged = 0x5A;
// Guest addresses linked by pointers: a player's record leads to kContext, its first word to
// kProfile, the word 0x2C into that to kCell, and the first word there to kSave.
constexpr std::uint32_t kContext = 0x80500000u, kProfile = 0x80500100u, kCell = 0x80500200u, kSave = 0x80501000u;

// Width is in bytes and must be 1, 2 or 4; read() takes anything but 1 and 2 as a 32-bit word.
struct Global {
    std::uint32_t address;
    std::uint32_t width;
};
// The globals a game type decides, in the order of the expectations below.
constexpr Global kChecked[] = {
    {0x80152734u, 2}, {0x80142724u, 2}, {0x80152570u, 1}, {0x80140A04u, 1}, {0x8013F1D9u, 1}, {0x8013F1D8u, 1},
    {0x80142726u, 1}, {0x801543C8u, 1}, {0x80152030u, 1}, {0x801426ECu, 1}, {0x80150EFCu, 1}, {0x80142760u, 1},
    {0x8015F734u, 1}, {0x801613A9u, 1}, {0x80156BDCu, 1}, {0x8015F72Cu, 1}, {0x801407BCu, 4}, {0x80140B08u, 4},
};
constexpr std::uint32_t U = 0x5A5A5A5Au;  // left unchanged (the sentinel, at the global's width)

// The expected values pair with kChecked by position alone. A row with too few values still
// compiles and expects 0 for the rest, so a new global needs a value in each row.
struct TypeCase {
    const char* name;
    std::uint32_t mode;
    std::uint32_t game_type;
    std::int16_t players;
    std::uint32_t expected[std::size(kChecked)];
};

// Each test starts with distinct values in the settings, the course table and one player's save
// data, so a wrong source shows up as a wrong number.
class SettingsApplication : public ::testing::Test {
protected:
    SettingsApplication() {
        test_support::GuestMachine::register_rows(game::settings_application_rows());
        // The recorder logs the three arguments, so a setting sent to a player's save data is
        // checked as a log entry and not in memory.
        calls_.add("mix", game::routine::audio_bus_mix, 3);
        // Setting n holds n + 1, except 28 (mirror) at 1: above 0 but below 2.
        for (std::uint32_t n = 0; n < game::kSettingCount; ++n)
            write_u8(rdram(), game::g_settings.address + n, static_cast<std::uint8_t>(n + 1));
        // The value 1 tells the two mirror flags apart: type 0 then gives 1 at 0x80140A04 and 0 at
        // 0x8013F1D9. The regular value 29 would set both.
        write_u8(rdram(), game::g_settings.address + 28, 1);
        // The course table of type 3: entry 2 of five-byte entries; player 1's save data.
        write_u8(rdram(), game::kCourseEntryIndex, 2);
        // Entry 2 starts at 2 * 5 = 10. Its bytes 1 to 4 are the 0x61 to 0x64 in the type 3 row;
        // byte 0 (0x60) is expected in no global.
        for (std::uint32_t k = 0; k < 5; ++k) write_u8(rdram(), game::kCourseEntries + 10 + k, 0x60 + k);
        write_u8(rdram(), game::kCoursePlayer, 1);
        // Records are 76 bytes long, so this is the save context pointer of player 1, who is also
        // the course player.
        write_u32(rdram(), game::g_player_records.address + 76 + 0x48, kContext);
        write_u32(rdram(), kContext, kProfile);
        write_u32(rdram(), kProfile + 0x2C, kCell);
        write_u32(rdram(), kCell, kSave);
        // Type 3 takes this byte to 0x80142760, and the one at 1787 to 0x80152030.
        write_u8(rdram(), kSave + 1785, 0x71);
        write_u8(rdram(), kSave + 1787, 0x73);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    std::uint32_t read(const Global& global) {
        if (global.width == 1) return mem_u8(rdram(), global.address);
        if (global.width == 2) return mem_u16(rdram(), global.address);
        return mem_u32(rdram(), global.address);
    }
    // Marking byte by byte with one repeated value gives the same sentinel at each width, whatever
    // the byte order.
    void mark_unchanged() {
        for (const Global& global : kChecked) {
            for (std::uint32_t i = 0; i < global.width; ++i) write_u8(rdram(), global.address + i, kUnchanged);
        }
    }
    // Cuts an expected value to the size of its global: U at width 2 is masked with 0xFFFF and
    // becomes 0x5A5A. Width 4 is returned whole because shifting a 32-bit 1 by 32 is undefined.
    static std::uint32_t at_width(std::uint32_t value, std::uint32_t width) {
        return width == 4 ? value : value & ((1u << (8 * width)) - 1);
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// An expected value v above the small forced constants comes from setting v - 1: 22 is setting 21.
// Types 7 and 0xFFFFFFFF show that an out-of-range type still gets the two common copies and
// nothing else.
TEST_F(SettingsApplication, EachGameTypeKeepsItsSettingsAndForcesTheRest) {
    // Columns as kChecked: 734 724 570 A04 1D9 1D8 726 3C8 030 6EC EFC 760 F734 13A9 6BDC F72C 7BC B08.
    // Settings 0 and 5 are always copied (0x80156BDC = 1, 0x8015F72C = 6) before the type row.
    const TypeCase cases[] = {
        {"type 0", 0x40000, 0, 2, {22, 23, 28, 1, 0, 30, 31, 24, 25, U, 27, 32, 7, 12, 1, 6, U, U}},
        {"type 0 with three players shares no view",
         0x40000,
         0,
         3,
         {22, 0, 28, 1, 0, 30, 31, 24, 25, U, 27, 32, 7, 12, 1, 6, U, U}},
        {"type 1", 0x40000, 1, 2, {1, 0, 28, 1, 0, 30, 31, 24, 25, U, 27, 0, 7, 12, 1, 6, U, U}},
        {"type 2", 0x40000, 2, 2, {3, 0, 28, 0, 0, 30, 0, 1, 2, 26, 0, 0, 7, 12, 1, 6, U, U}},
        {"type 3 reads the course entry and the course player's save data",
         0x40000,
         3,
         2,
         {3, 5, 0x61, 0x62, 0, 0x63, 0x64, 1, 0x73, U, 2, 0x71, 7, 12, 1, 6, U, U}},
        {"type 4", 0x40000, 4, 2, {1, 0, 0, 1, 0, 0, 31, 24, 0, U, 0, 0, 0, 12, 0, 6, 33, U}},
        {"type 5", 0x40000, 5, 2, {1, 0, 0, 1, 0, 0, 0, 24, 0, U, 0, 0, 0, 0, 0, 6, U, U}},
        {"type 6", 0x40000, 6, 2, {1, 0, 0, 1, 0, 0, 31, 24, 0, U, 0, 0, 0, 0, 0, 0, U, 38}},
        {"type 7 applies no row", 0x40000, 7, 2, {U, U, U, U, U, U, U, U, U, U, U, U, U, U, 1, 6, U, U}},
        {"a negative type reads as large",
         0x40000,
         0xFFFFFFFFu,
         2,
         {U, U, U, U, U, U, U, U, U, U, U, U, U, U, 1, 6, U, U}},
        {"the demonstration forces its values whatever the type",
         0x8,
         2,
         2,
         {3, 6, 0, 0, 0, 0, 0, 1, 2, U, 2, 0, U, U, 1, 6, U, U}},
        {"a front-end mode clears the mirror flags after the row",
         0x10,
         0,
         2,
         {22, 23, 28, 0, 0, 30, 31, 24, 25, U, 27, 32, 7, 12, 1, 6, U, U}},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one guest memory, so the sentinel has to be put back each time;
        // otherwise a U column would find the value left by the case before.
        mark_unchanged();
        write_u32(rdram(), game::g_game_mode.address, c.mode);
        write_u32(rdram(), game::g_game_type.address, c.game_type);
        write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(c.players));
        machine_.call().call(game::routine::init_state_begin);
        for (std::size_t i = 0; i < std::size(kChecked); ++i) {
            // Only the expected side needs cutting, as read() already returns no more than the
            // global's width.
            EXPECT_EQ(read(kChecked[i]), at_width(c.expected[i], kChecked[i].width)) << std::hex << kChecked[i].address;
        }
    }
}

// Settings 0..20 go into the save data of each player below the count that has a save
// context; the demonstration writes none.
TEST_F(SettingsApplication, PlayersWithSaveDataGetSettings0To20) {
    write_u32(rdram(), game::g_player_records.address + 0x48, 0);  // player 0: none; player 1: kContext
    // Player 2 has a context that is not zero, so only the count of 2 keeps that player out of the
    // log.
    write_u32(rdram(), game::g_player_records.address + 2 * 76 + 0x48, 0x80510000u);
    write_u16(rdram(), game::g_player_count.address, 2);
    write_u32(rdram(), game::g_game_mode.address, 0x40000);
    machine_.call().call(game::routine::init_state_begin);
    std::vector<std::string> expected;
    // The recorder prints arguments as signed decimals, hence the cast: the first entry is
    // mix(-2142240768,0,1), setting 0 with its value 1.
    for (std::int32_t n = 0; n < 21; ++n) {
        expected.push_back("mix(" + std::to_string(static_cast<std::int32_t>(kContext)) + "," + std::to_string(n) +
                           "," + std::to_string(n + 1) + ")");
    }
    EXPECT_EQ(calls_.log(), expected);
    calls_.clear();
    write_u32(rdram(), game::g_game_mode.address, 0x8);
    machine_.call().call(game::routine::init_state_begin);
    EXPECT_TRUE(calls_.log().empty());
}

// A type-3 course player without save data leaves the two save-data globals as they were.
TEST_F(SettingsApplication, ACoursePlayerWithoutSaveDataReadsNoAddressZero) {
    // The context and profile stay valid and only the last pointer is zero, so a check of the
    // context alone would not be enough.
    write_u32(rdram(), kCell, 0);
    mark_unchanged();
    write_u32(rdram(), game::g_game_mode.address, 0x40000);
    write_u32(rdram(), game::g_game_type.address, 3);
    machine_.call().call(game::routine::init_state_begin);
    EXPECT_EQ(mem_u8(rdram(), 0x80152030u), kUnchanged);
    EXPECT_EQ(mem_u8(rdram(), 0x80142760u), kUnchanged);
    // The forced 2 proves that the type 3 row did run; without it the two unchanged globals could
    // also mean that nothing was applied.
    EXPECT_EQ(mem_u8(rdram(), 0x80150EFCu), 2u);
}

TEST_F(SettingsApplication, StartValuesComeFromTheDefaultsAndReachEveryLiveGlobal) {
    test_support::RecordedCalls neighbours;
    neighbours.add("player_settings", game::routine::player_settings_apply, 1);
    // This routine gets its arguments in f20, s1 and s2 instead of the usual argument registers,
    // so the recorder reads those directly.
    neighbours.add("level", game::routine::sound_cmd_post_level, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        return "level(" + std::to_string(runtime::fpr_float(*ctx, 20)) + "," + std::to_string(ctx->r[runtime::kS1]) +
               "," + std::to_string(ctx->r[runtime::kS2]) + ")";
    });
    neighbours.add("sound_mode", game::routine::sound_cmd_post_11, 1);
    // The default of setting n is 50 + n; only its low byte is taken.
    neighbours.add("default", game::routine::func_800CCB40);
    // Setting 0 gets 0x132 (306), whose low byte is 50. The extra 0x100 would show in a 4-byte
    // global if more than that byte were kept.
    neighbours.on("default", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        runtime::return_u32(ctx, 0x100 + 50 + runtime::arg_u32(rdram, ctx, 0));
    });
    // Starting from 4 players and a 9 makes the final 1 and 0 visible as writes.
    write_u16(rdram(), game::g_player_count.address, 4);
    write_u8(rdram(), 0x80146181u, 9);
    machine_.call().call(game::routine::game_state_defaults_init);
    EXPECT_EQ(neighbours.log().front(), "player_settings(1)");
    // 65 is 50 + 15, the default of setting 15, and it is posted last.
    EXPECT_EQ(neighbours.log().back(), "sound_mode(65)");
    // Takes the two entries before the last, so the log must hold at least three. The levels are
    // tenths of a setting: 63 / 10 from setting 13, then 62 / 10 from setting 12.
    const std::vector<std::string> levels(neighbours.log().end() - 3, neighbours.log().end() - 1);
    EXPECT_EQ(levels, (std::vector<std::string>{"level(6.300000,0,1)", "level(6.200000,1,0)"}));
    for (const game::LiveSetting& live : game::live_settings()) {
        // Setting 28 is not copied as a number but turned into the two mirror flags; its default
        // of 78 is at least 2, so both are expected to be 1 below.
        if (live.setting == 28) continue;
        const std::uint32_t value = live.width == 1   ? mem_u8(rdram(), live.address)
                                    : live.width == 2 ? mem_u16(rdram(), live.address)
                                                      : mem_u32(rdram(), live.address);
        EXPECT_EQ(value, at_width(50 + live.setting, live.width)) << "setting " << live.setting;
    }
    EXPECT_EQ(mem_u8(rdram(), 0x80140A04u), 1u);
    EXPECT_EQ(mem_u8(rdram(), 0x8013F1D9u), 1u);
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::uint32_t record = game::g_player_records.address + 76 * k;
        // The first byte of a record is the player's own index, so the four records must differ
        // here and agree in the other two fields.
        EXPECT_EQ(mem_u8(rdram(), record), k);
        EXPECT_EQ(mem_u8(rdram(), record + 1), 5u);
        EXPECT_EQ(mem_u32(rdram(), record + 0x44), 0xFFFFFFFFu);
    }
    EXPECT_EQ(mem_u8(rdram(), 0x80146181u), 0u);
    EXPECT_EQ(mem_u16(rdram(), game::g_player_count.address), 1u);
    EXPECT_EQ(mem_u16(rdram(), game::g_view_count.address), 1u);
}

}  // namespace
}  // namespace flow_test
