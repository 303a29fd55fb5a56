// The front-end screen tests' machine.
#include "tests/game/frontend/screen_machine.h"

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system/scheduler/scheduler.h"

namespace frontend_test {

ScreenTest::ScreenTest(runtime::GuestFunctionRows screen_rows) {
    test_support::GuestMachine::register_rows(screen_rows);
    test_support::GuestMachine::register_rows(game::frame_clock_rows());
    runtime::write_f32(rdram(), game::g_ticks_per_second.address, kTicksPerSecond);
    // The count starts at 1000 and only differences matter to a timed screen: at 60 ticks a
    // second, 3 seconds is 180 counts.
    runtime::write_u32(rdram(), game::g_retrace_ticks.address, 1000);
    // The last number is how many arguments get logged, so create shows four values and free just
    // the group.
    calls_.add("create", game::routine::sprite_desc_group_create, 4).returns({kGroup});
    calls_.add("free", game::routine::sprite_desc_group_free, 1);
    calls_.add("request", game::routine::mode_request, 1);
}

void ScreenTest::frame(std::uint32_t routine) {
    machine_.call().call(routine);
    // Stepping after the call lets the first frame see 1000 and the 181st see 1180.
    runtime::write_u32(rdram(), game::g_retrace_ticks.address,
                       runtime::mem_u32(rdram(), game::g_retrace_ticks.address) + 1);
}

std::vector<std::string> ScreenTest::logged(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& line : calls_.log()) {
        // The "(" keeps a name from matching a longer one that begins with it; equality catches a
        // line with no argument list.
        if (line.rfind(name + "(", 0) == 0 || line == name) found.push_back(line);
    }
    return found;
}

void ScreenTest::press(std::uint32_t buttons) {
    // Overwrites the whole word, and frame() does not clear it, so a press lasts across frames.
    runtime::write_u32(rdram(), game::g_menu_buttons_pressed.address, buttons);
}

}  // namespace frontend_test
