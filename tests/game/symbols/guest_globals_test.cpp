// Every global of the address home occupies its own bytes, within its section's address space:
// the boot segment and the main section are always there, and each code overlay is loaded over
// the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/sections.h"

namespace game_symbols_test {
namespace {

// The first overlap among `tables`, as "a runs into b", or "" when none.
std::string first_overlap(std::initializer_list<game::GuestGlobals> tables) {
    std::vector<game::GuestGlobal> globals;
    for (game::GuestGlobals table : tables) globals.insert(globals.end(), table.begin(), table.end());
    std::sort(globals.begin(), globals.end(), [](const auto& a, const auto& b) { return a.address < b.address; });
    for (std::size_t i = 1; i < globals.size(); ++i) {
        if (globals[i - 1].end() > globals[i].address)
            return std::string(globals[i - 1].name) + " runs into " + globals[i].name;
    }
    return "";
}

TEST(GuestGlobals, NoTwoGlobalsOfOneAddressSpaceOverlap) {
    EXPECT_EQ(
        first_overlap({game::boot_segment_globals(), game::main_section_globals(), game::first_overlay_globals()}), "");
    EXPECT_EQ(
        first_overlap({game::boot_segment_globals(), game::main_section_globals(), game::second_overlay_globals()}),
        "");
    EXPECT_GT(game::boot_segment_globals().size() + game::main_section_globals().size(), 500u);
}

TEST(GuestGlobals, TheCheckSeesAnOverlap) {
    constexpr game::GuestGlobal kPair[] = {{0x80100000u, 8, "a"}, {0x80100004u, 4, "b"}};
    EXPECT_EQ(first_overlap({kPair}), "a runs into b");
}

TEST(GuestGlobals, EachSectionHoldsOnlyItsOwnAddresses) {
    for (const game::GuestGlobal& g : game::boot_segment_globals())
        EXPECT_LT(g.address, game::kMainSectionAddress) << g.name;
    for (const game::GuestGlobal& g : game::main_section_globals()) {
        EXPECT_GE(g.address, game::kMainSectionAddress) << g.name;
        EXPECT_LT(g.address, game::kOverlayAddress) << g.name;
    }
    for (game::GuestGlobals overlay : {game::first_overlay_globals(), game::second_overlay_globals()}) {
        for (const game::GuestGlobal& g : overlay) EXPECT_GE(g.address, game::kOverlayAddress) << g.name;
    }
}

}  // namespace
}  // namespace game_symbols_test
