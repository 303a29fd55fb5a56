// The input reset: every controller table word cleared under the controller lock (recording
// fakes of the lock's message calls), and the input of the player records in use, with none in
// use still clearing the tables.
#include "game/ui/input_reset.h"

#include <gtest/gtest.h>

#include "game/core_services/player_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace ui_test {
namespace {

using runtime::mem_u32;
using runtime::write_u32;
using Log = std::vector<std::string>;

// The words the reset clears: the combined words and, per port, seven more.
std::vector<std::uint32_t> controller_words() {
    std::vector<std::uint32_t> words{0x80156944u, 0x80149784u, 0x8015694Cu};
    for (std::uint32_t p = 0; p < 4; ++p) {
        // The first two tables interleave, one pair of words every 8 bytes: port 3 has 0x80156970
        // and 0x80156974, and the table at 0x80156978 starts right behind them. The other tables
        // advance 4 bytes per port.
        for (std::uint32_t w : {0x8015695Cu + 8 * p, 0x80156958u + 8 * p, 0x80149B10u + 4 * p, 0x80143A00u + 4 * p,
                                0x80156978u + 4 * p, 0x80156998u + 4 * p}) {
            words.push_back(w);
        }
    }
    return words;
}

class InputReset : public ::testing::Test {
protected:
    InputReset() {
        test_support::GuestMachine::register_rows(game::input_reset_rows());
        calls_.add("recv", game::os::kRecvMesg, 3);
        calls_.add("send", game::os::kSendMesg, 3);
        // A non-zero pattern in each word makes one that the reset misses show up in the checks.
        for (std::uint32_t w : controller_words()) write_u32(rdram(), w, 0x5A5A5A5Au);
        for (std::uint32_t p = 0; p < 4; ++p) {
            // Seven words, 0x00 to 0x18, are filled so that the words on both sides of the cleared
            // input can be checked too.
            for (std::uint32_t offset = 0; offset < 0x1C; offset += 4)
                write_u32(rdram(), game::player_record(p) + offset, 0x77777777u);
        }
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(InputReset, TheControllerTablesAreClearedUnderTheControllerLock) {
    machine_.call().call(game::routine::controller_state_clear);
    // The log prints arguments as signed decimals, so a guest address with its top bit set appears
    // as a negative number and has to be cast the same way here.
    const std::string lock = std::to_string(static_cast<std::int32_t>(game::g_input_lock.address));
    // The lock is taken by a blocking receive (last argument 1) and given back by a send that does
    // not wait (0), with no other message call logged.
    EXPECT_EQ(calls_.log(), (Log{"recv(" + lock + ",0,1)", "send(" + lock + ",0,0)"}));
    for (std::uint32_t w : controller_words()) EXPECT_EQ(mem_u32(rdram(), w), 0u) << std::hex << w;
}

TEST_F(InputReset, ThePlayersInUseLoseTheirInput) {
    // The order matters: the player records are not refilled between passes, so the pass with 0
    // players, which leaves them alone, has to come before the pass with 2.
    for (std::int16_t players : {0, 2}) {
        runtime::write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(players));
        // The previous pass left these words at zero, so they are filled again to prove that this
        // call clears them too.
        for (std::uint32_t w : controller_words()) write_u32(rdram(), w, 0x5A5A5A5Au);
        machine_.call().call(game::routine::players_clear_input);
        for (std::uint32_t w : controller_words()) EXPECT_EQ(mem_u32(rdram(), w), 0u) << players;
        for (std::uint32_t p = 0; p < 4; ++p) {
            const std::uint32_t r = game::player_record(p);
            // With 2 players, records 0 and 1 read zero while 2 and 3 keep the pattern; with 0
            // players all four keep it.
            const std::uint32_t expected = static_cast<std::int16_t>(p) < players ? 0u : 0x77777777u;
            for (std::uint32_t offset : {0x04u, 0x08u, 0x0Cu, 0x10u, 0x14u})
                EXPECT_EQ(mem_u32(rdram(), r + offset), expected) << players << " " << p << " " << offset;
            // The words next to the cleared range 0x04 to 0x17 must survive, which catches a clear
            // that runs too far at either end.
            EXPECT_EQ(mem_u32(rdram(), r + 0x18), 0x77777777u);
            EXPECT_EQ(mem_u32(rdram(), r), 0x77777777u);
        }
    }
}

}  // namespace
}  // namespace ui_test
