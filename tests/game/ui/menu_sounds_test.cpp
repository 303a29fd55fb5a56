// Menu sounds against a recording fake of sound_play: the sound each input word picks, the
// handle passed back, and the switch and the -1 that keep sound_play_if_enabled silent.
#include "game/ui/menu_sounds.h"

#include <gtest/gtest.h>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace ui_test {
namespace {

using Log = std::vector<std::string>;

class MenuSounds : public ::testing::Test {
protected:
    MenuSounds() {
        test_support::GuestMachine::register_rows(game::menu_sound_rows());
        // The fake hands out 0x55 so that the tests can tell sound_play's own handle from a result
        // made up by the caller.
        calls_.add("sound", game::routine::sound_play, 4).returns({0x55});
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(MenuSounds, EachInputWordPicksItsSound) {
    struct Case {
        std::uint32_t routine, input;
        std::int32_t sound;
    };
    using game::routine::menu_sound_adjust;
    using game::routine::menu_sound_choice;
    using game::routine::menu_sound_move;
    // Each value with all low bits but one shows that a single bit decides: 0xFBFF lacks 0x400 and
    // gives 39, 0xEFFF lacks 0x1000 and gives 44. For the choice, bit 0x1 is looked at before 0x2,
    // so 0x3 gives 46 and not 37, and 0xFFFC, with neither, gives 38.
    for (const Case& c :
         {Case{menu_sound_move, 0x400, 40}, Case{menu_sound_move, 0xFBFF, 39}, Case{menu_sound_move, 0, 39},
          Case{menu_sound_adjust, 0x1000, 41}, Case{menu_sound_adjust, 0xEFFF, 44}, Case{menu_sound_choice, 0x3, 46},
          Case{menu_sound_choice, 0x1, 46}, Case{menu_sound_choice, 0x2, 37}, Case{menu_sound_choice, 0xFFFC, 38}}) {
        calls_.clear();
        EXPECT_EQ(machine_.call().u32(c.input).call(c.routine), 0x55u);
        // Only the sound number varies; the other three arguments are 0, 1 and 0 for all three
        // routines.
        EXPECT_EQ(calls_.log(), (Log{"sound(" + std::to_string(c.sound) + ",0,1,0)"})) << c.input;
    }
}

TEST_F(MenuSounds, SoundsPlayOnlyWhenEnabledAndNamed) {
    struct Case {
        std::uint8_t enabled;
        std::int32_t sound;
        Log calls;
        std::uint32_t result;
    };
    // Only -1 means no sound: number 0 is played like 12. A silent call returns -1 (0xFFFFFFFF) in
    // place of a handle.
    for (const Case& c : {Case{1, 12, {"sound(12,7,8,52)"}, 0x55}, Case{1, -1, {}, 0xFFFFFFFFu},
                          Case{0, 12, {}, 0xFFFFFFFFu}, Case{1, 0, {"sound(0,7,8,52)"}, 0x55}}) {
        runtime::write_u8(rdram(), game::g_sound_effects_enabled.address, c.enabled);
        calls_.clear();
        // The last argument reaches sound_play cut to its low byte: 0x1234 becomes 0x34, logged as
        // 52.
        EXPECT_EQ(machine_.call().s32(c.sound).u32(7).u32(8).u32(0x1234).call(game::routine::sound_play_if_enabled),
                  c.result);
        EXPECT_EQ(calls_.log(), c.calls) << c.sound;
    }
}

}  // namespace
}  // namespace ui_test
