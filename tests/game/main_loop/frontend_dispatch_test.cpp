// The screen dispatcher over its priority table: the one screen that runs for each mode word,
// the steps that follow in every call, and the main-menu resource refresh.
#include "game/main_loop/frontend_dispatch.h"

#include <gtest/gtest.h>

#include "game/flow/game_mode.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace test_support {
namespace {

using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// Drives the screen dispatcher with chosen mode words and checks the order of the calls it makes.
// The screens and helper routines are replaced by recorded calls, so a run yields a log of names
// instead of drawing anything. The table below is ordered by rank, and both the recorders and the
// expected logs are built from it. A dispatch that picks a screen should log that screen and then
// the two trailing steps, with two more entries ahead of the main menu.
struct Screen {
    const char* name;
    std::uint32_t bit;
    std::uint32_t vram;
};

// The screens by rank, as the game's code gives them.
constexpr Screen kScreens[] = {
    {"startup", 0x2, 0x8039A2A0u},
    {"overlay_entry", 0x40000000, 0x8038A400u},
    {"title", 0x4, 0x8038F454u},
    {"demo", 0x8, 0x800FD024u},
    {"main_menu", 0x10, 0x80390418u},
    {"pak_notes", 0x2000, 0x80394058u},
    {"controls", 0x20, 0x8039842Cu},
    {"screen_40", 0x40, 0x80399D10u},
    {"preview", 0x4000, 0x8039C140u},
    {"text_input", 0x80, 0x8038E5DCu},
    {"options_controls", 0x100, 0x803A1EACu},
    {"options", 0x200, 0x800DB1E0u},
    {"race_page_4", 0x400, 0x800D91A0u},
    {"race_page_2", 0x800, 0x800D7634u},
    {"screen_adjust", 0x1000, 0x800B8C14u},
    {"control_settings", 0x4000000, 0x803990D0u},
    {"cheat_menu", 0x8000000, 0x8039C910u},
};

// An arbitrary slot that the recorded find returns; seeing it again as refresh's first argument
// proves that the result was handed on.
constexpr std::uint32_t kMainMenuSlot = 9;

class FrontendDispatch : public ::testing::Test {
protected:
    FrontendDispatch() {
        test_support::GuestMachine::register_rows(game::frontend_dispatch_rows());
        for (const Screen& screen : kScreens) calls_.add(screen.name, screen.vram);
        calls_.add("animate", game::routine::screen_helpers_animate);
        calls_.add("pak_check", game::routine::controller_pak_check);
        calls_.add("find", game::routine::resource_find).returns({kMainMenuSlot});
        calls_.add("refresh", game::routine::resource_refresh_objects);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // The log is emptied first, so the result covers this call alone. Return values and actions
    // set up on the recorders beforehand have to outlast that clear, as the main menu test relies
    // on both.
    Log dispatch(std::uint32_t mode) {
        calls_.clear();
        write_u32(rdram(), game::g_game_mode.address, mode);
        machine_.call().call(game::routine::frontend_dispatch);
        return calls_.log();
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

const Log kTrailing = {"animate", "pak_check"};

// Doesn't fit the main menu, whose log starts with find and refresh.
Log screen_then_trailing(const std::string& screen) {
    Log log{screen};
    log.insert(log.end(), kTrailing.begin(), kTrailing.end());
    return log;
}

// Each rank wins over every rank below it: the mode word holds the rank's bit and all bits
// of lower priority.
TEST_F(FrontendDispatch, TheHighestRankedBitRunsItsScreenAlone) {
    // A screen added to the game's table without a row here fails at this point, before the ranks
    // are walked.
    EXPECT_EQ(game::dispatched_screens().size(), std::size(kScreens));
    std::uint32_t lower_bits = 0;
    // Walks from the lowest rank up, so lower_bits already holds every bit ranked below the
    // current one. The first mode is 0x8000000, the second 0x4000000 with it, 0xC000000, and the
    // third 0xC001000. The decrement sits in the condition because rank is unsigned and could
    // never fall below 0.
    for (std::size_t rank = std::size(kScreens); rank-- > 0;) {
        const Screen& screen = kScreens[rank];
        SCOPED_TRACE(screen.name);
        const std::uint32_t mode = screen.bit | lower_bits;
        Log expected = screen.bit == 0x10 ? Log{"find", "refresh", "main_menu"} : Log{screen.name};
        expected.insert(expected.end(), kTrailing.begin(), kTrailing.end());
        EXPECT_EQ(dispatch(mode), expected) << std::hex << mode;
        lower_bits |= screen.bit;
    }
    for (const auto& call : calls_["pak_check"].calls()) {
        EXPECT_EQ(call.args[0], 0u);
        EXPECT_EQ(call.args[1], 0u);
    }
}

// Neither the larger nor the smaller bit wins as such: 0x2000 beats both 0x20 and 0x4000,
// 0x40000000 beats 0x4, yet 0x1000 beats 0x8000000.
TEST_F(FrontendDispatch, PairsOfBitsPickByRankNotByValue) {
    EXPECT_EQ(dispatch(0x2 | 0x8), screen_then_trailing("startup"));
    for (std::uint32_t lower : {0x20u, 0x40u, 0x4000u, 0x80u, 0x100u}) {
        EXPECT_EQ(dispatch(0x2000 | lower), screen_then_trailing("pak_notes")) << std::hex << lower;
    }
    EXPECT_EQ(dispatch(0x40000000 | 0x4), screen_then_trailing("overlay_entry"));
    EXPECT_EQ(dispatch(0x8000000 | 0x1000), screen_then_trailing("screen_adjust"));
}

TEST_F(FrontendDispatch, BitsWithoutAScreenRunOnlyTheTrailingSteps) {
    for (std::uint32_t bit : {0x8000u, 0x10000u, 0x20000u, 0x10000000u, 0x20000000u, 0u}) {
        EXPECT_EQ(dispatch(bit), kTrailing) << std::hex << bit;
    }
}

// The choice is made from the mode word as it was on entry.
TEST_F(FrontendDispatch, AScreenThatChangesTheModeDoesNotHandTheCallOn) {
    // The title screen asks for the demo, bit 0x8, while it runs. If the dispatcher read the mode
    // word again after the screen returned, "demo" would show up in the log.
    calls_.on("title", [](std::uint8_t* rdram, runtime::GuestCpuContext*) {
        write_u32(rdram, game::g_game_mode.address, 0x8);
        write_u32(rdram, game::g_game_mode_request.address, 0x8);
    });
    EXPECT_EQ(dispatch(0x4), screen_then_trailing("title"));
}

TEST_F(FrontendDispatch, TheMainMenuRefreshesResource54WithTheModeByteCleared) {
    write_u8(rdram(), game::g_mirror_mode.address, 1);
    // 0xFF is neither the 1 stored above nor the 0 expected, so a refresh that never ran can't
    // pass. The byte is sampled inside the refresh, because its value after the dispatch wouldn't
    // show that the clearing came first.
    std::uint8_t byte_at_refresh = 0xFF;
    calls_.on("refresh", [&](std::uint8_t* rdram, runtime::GuestCpuContext*) {
        byte_at_refresh = mem_u8(rdram, game::g_mirror_mode.address);
    });
    dispatch(0x10);
    EXPECT_EQ(byte_at_refresh, 0u);
    EXPECT_EQ(calls_["find"].calls().back().args[0], 54u);
    EXPECT_EQ(calls_["find"].calls().back().args[1], 0xFFFFFFFFu);
    EXPECT_EQ(calls_["refresh"].calls().back().args[0], kMainMenuSlot);
}

// Without a loaded overlay there is no function at the overlay entry: the run ends with the
// function table's message.
TEST(FrontendDispatchDeath, AMissingOverlayEntryEndsTheRunByName) {
    // The statement runs in a child process, so the exit doesn't end the test program. It builds
    // its own machine and is a plain TEST, because the fixture would register a recorder at the
    // overlay entry and the lookup would then succeed.
    EXPECT_EXIT(
        {
            test_support::GuestMachine machine;
            test_support::GuestMachine::register_rows(game::frontend_dispatch_rows());
            write_u32(machine.rdram(), game::g_game_mode.address, 0x40000000);
            machine.call().call(game::routine::frontend_dispatch);
        },
        ::testing::ExitedWithCode(1), "Failed to find function at 0x8038A400");
}

}  // namespace
}  // namespace test_support
