/*
 * Checks the guest strlen and strchr in two ways: against the host's own functions on ordinary
 * texts, and against fixed results at the edges of guest RAM. Each test writes its text into guest
 * memory, calls a routine by address and compares the length or guest address that comes back. A
 * search without a match returns 0.
 */
#include "game/system/c_library/string_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/symbols/boot_segment_routines.h"
#include "tests/game/system/system_library_fixture.h"

namespace game_system_test {
namespace {

constexpr std::uint32_t kStrchr = game::routine::strchr;
constexpr std::uint32_t kStrlen = game::routine::strlen;

class StringRoutines : public SystemLibraryTest {};

TEST_F(StringRoutines, StrlenAndStrchrMatchTheHostLibrary) {
    const std::string texts[] = {"", "a", "abc", "hello, world", std::string(300, 'x') + "end"};
    // Only the low byte of the character counts: 0x100 searches for the terminator and 0x16F for
    // 'o' (0x6F).
    const int characters[] = {'a', 'o', 'x', 'd', ',', 'z', 0, 0x100, 0x16F};
    for (const std::string& text : texts) {
        runtime::write_guest_string(rdram(), kScratch, text);
        EXPECT_EQ(call().u32(kScratch).call(kStrlen), std::strlen(text.c_str())) << text;
        for (int c : characters) {
            const char* found = std::strchr(text.c_str(), static_cast<char>(c));
            // The host's pointer is turned into an offset and added to kScratch, since the guest
            // routine returns a guest address.
            const std::uint32_t expected =
                found == nullptr ? 0 : kScratch + static_cast<std::uint32_t>(found - text.c_str());
            EXPECT_EQ(call().u32(kScratch).u32(static_cast<std::uint32_t>(c)).call(kStrchr), expected)
                << text << " / " << c;
        }
    }
}

TEST_F(StringRoutines, StrchrOfZeroFindsTheTerminator) {
    // The text starts at an odd address, so nothing may depend on word alignment; the terminator
    // lies three bytes further on.
    runtime::write_guest_string(rdram(), kScratch + 1, "abc");
    EXPECT_EQ(call().u32(kScratch + 1).u32(0).call(kStrchr), kScratch + 4);
}

// A text pointer outside guest RAM reads as an empty text (and so holds no terminator to find);
// a text that runs into the end of RAM ends there, whatever lies past it in the host's mapping.
TEST_F(StringRoutines, TextsEndWithGuestRam) {
    // Eight 'x' fill RAM to its last byte with no terminator, so the length must be exactly 8.
    constexpr std::uint32_t kLastBytes = runtime::kGuestRamEnd - 8;
    runtime::fill_guest(rdram(), kLastBytes, 'x', 8);
    runtime::fill_guest(rdram(), runtime::kGuestRamEnd, 'y', 8);  // mapped here, but not guest RAM
    struct Case {
        const char* name;
        std::uint32_t text;
        std::uint32_t length;
        std::uint32_t x_found;
    };
    const Case cases[] = {
        {"an unrelocated offset", 0x0000021Du, 0, 0},
        {"the uncached mirror", 0xA0200000u, 0, 0},
        {"the end of RAM", runtime::kGuestRamEnd, 0, 0},
        {"a text without terminator before the end", kLastBytes, 8, kLastBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call().u32(c.text).call(kStrlen), c.length);
        EXPECT_EQ(call().u32(c.text).u32('x').call(kStrchr), c.x_found);
        // Finding a 'y' would mean that the search had read beyond guest RAM.
        EXPECT_EQ(call().u32(c.text).u32('y').call(kStrchr), 0u);
        EXPECT_EQ(call().u32(c.text).u32(0).call(kStrchr), 0u) << "no terminator inside RAM";
    }
}

}  // namespace
}  // namespace game_system_test
