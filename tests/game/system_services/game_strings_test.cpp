// The game's memmove against the C library's over every pairing of source and destination
// alignment, lengths across the word boundaries and overlaps in both directions.
#include "game/system_services/memory/game_strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace system_services_test {
namespace {

// Compares the guest memmove with std::memmove on one small block of guest memory. For each source
// offset, destination offset and length the block is refilled first, so no case sees the bytes an
// earlier one moved. Then the whole block and the returned destination address are checked.
constexpr std::uint32_t kArea = 0x80290000u;
// The furthest copy ends at 23 + 40 = 63, so the last 33 bytes must come back unchanged in each
// case.
constexpr std::uint32_t kAreaBytes = 96;

TEST(GameMemmove, MatchesTheLibraryOverOverlapsAlignmentsAndLengths) {
    test_support::GuestMachine machine;
    test_support::GuestMachine::register_rows(game::game_string_rows());
    std::vector<std::uint8_t> pattern(kAreaBytes);
    // 37 is odd, so the 96 byte values all differ and a byte taken from a wrong offset shows.
    for (std::uint32_t k = 0; k < kAreaBytes; ++k) pattern[k] = static_cast<std::uint8_t>(k * 37 + 11);
    int cases = 0;
    for (std::uint32_t from = 0; from < 24; ++from)
        for (std::uint32_t to = 0; to < 24; ++to)
            for (const std::uint32_t length : {0u, 1u, 3u, 4u, 5u, 7u, 8u, 13u, 16u, 31u, 40u}) {
                runtime::copy_to_guest(machine.rdram(), kArea, pattern.data(), kAreaBytes);
                std::vector<std::uint8_t> want = pattern;
                std::memmove(want.data() + to, want.data() + from, length);
                const std::uint32_t result =
                    machine.call().u32(kArea + to).u32(kArea + from).u32(length).call(game::routine::memmove);
                std::vector<std::uint8_t> got(kAreaBytes);
                runtime::copy_from_guest(machine.rdram(), kArea, got.data(), kAreaBytes);
                ASSERT_EQ(got, want) << "from " << from << " to " << to << " length " << length;
                ASSERT_EQ(result, kArea + to);
                ++cases;
            }
    EXPECT_EQ(cases, 24 * 24 * 11);
}

}  // namespace
}  // namespace system_services_test
