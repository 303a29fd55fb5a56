// The guard's record: bad data met at every frame prints one line per place (what was refused,
// and where), while the count keeps every refusal, also when guest threads refuse at once.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "game/sound/sound_data_guard.h"
#include "game/sound/sound_groups.h"
#include "tests/game/sound/sound_machine.h"

namespace sound_test {
namespace {

// Builds the exact line the guard should print, with the address as eight upper-case hex digits.
// Text beyond 127 characters would be cut off, so the descriptions have to be short.
std::string fault_line(const char* what, std::uint32_t address) {
    char line[128];
    std::snprintf(line, sizeof(line), "SOUND_DATA_FAULT: %s at 0x%08X\n", what, address);
    return line;
}

TEST(SoundDataGuard, AChainThatDoesNotMoveOnPrintsOncePerPlaceAndCountsEveryWalk) {
    SoundMachine machine;
    // Two stuck records, at places no other test walks: each is a record whose distance is 0.
    const std::uint32_t block = machine.allocate(0x100);
    const std::uint32_t first = block + 0x7C;
    const std::uint32_t second = block + 0xC4;
    for (std::uint32_t record : {first, second}) {
        // A distance of 0 leads the walk back to the same record. Its id is 1 and the search is
        // for 2, so the walk cannot end by finding a match.
        runtime::write_u32(machine.rdram(), record, 0);
        runtime::write_u16(machine.rdram(), record + 4, 1);
    }
    const std::uint64_t before = game::sound_data_fault_count();
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(machine.call().u32(2).u32(first).call(game::sound_chain_find), 0u);
    }
    EXPECT_EQ(machine.call().u32(2).u32(second).call(game::sound_chain_find), 0u);
    // Returning to the first place after the second prints nothing, so the guard remembers more
    // than the latest place. The count still rises: 5 + 1 + 1 = 7.
    EXPECT_EQ(machine.call().u32(2).u32(first).call(game::sound_chain_find), 0u);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, fault_line("sound data chain does not move on", first) +
                           fault_line("sound data chain does not move on", second));
    EXPECT_EQ(game::sound_data_fault_count(), before + 7);
}

TEST(SoundDataGuard, ThreadsRefusingTheSamePlaceAtOncePrintOneLineAndCountAll) {
    constexpr int kThreads = 8;
    constexpr int kEach = 500;
    // Wording of its own keeps this place new to the guard, which would print nothing if another
    // test in the process had already reported it.
    const char* const kWhat = "fault raised by the guard's thread test";
    const std::uint64_t before = game::sound_data_fault_count();
    testing::internal::CaptureStdout();
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < kEach; ++i) game::record_sound_data_fault(kWhat, 0x80123456u);
            });
        }
        // The threads must be joined before the vector goes, as destroying a running std::thread
        // ends the program. It also ensures all output is written before the capture is read.
        for (std::thread& thread : threads) thread.join();
    }
    game::record_sound_data_fault(kWhat, 0x80123458u);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, fault_line(kWhat, 0x80123456u) + fault_line(kWhat, 0x80123458u))
        << "the same words at another address are another place";
    // 8 * 500 refusals from the threads and one at the second address make 4001; an unsynchronised
    // count could lose some.
    EXPECT_EQ(game::sound_data_fault_count(), before + kThreads * kEach + 1);
}

}  // namespace
}  // namespace sound_test
