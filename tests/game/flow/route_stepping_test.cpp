// Stepping back along a route, worked by hand over a route table with two records and two
// node lists.
#include "game/flow/route_stepping.h"

#include <gtest/gtest.h>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace flow_test {
namespace {

TEST(RouteStepping, StepsBackAndWrapsAtTheLoopBack) {
    test_support::GuestMachine machine;
    test_support::GuestMachine::register_rows(game::route_stepping_rows());
    std::uint8_t* rdram = machine.rdram();
    // List 0 has 40 nodes, list 1 has 12. Record 0 loops list 0 back to 5 and list 1 to 0;
    // record 1 loops list 0 back to 7.
    runtime::write_u16(rdram, game::g_route_node_lists.address, 40);
    runtime::write_u16(rdram, game::g_route_node_lists.address + 8, 12);
    runtime::write_u16(rdram, game::g_route_table_data.address + 0x30, 5);
    runtime::write_u16(rdram, game::g_route_table_data.address + 0x32, 0);
    runtime::write_u16(rdram, game::g_route_table_data.address + 0x30 + 80, 7);
    struct Case {
        std::int16_t record, position, list, previous;
    };
    const Case cases[] = {
        {0, 6, 0, 5}, {0, 5, 0, 39}, {0, 1, 0, 0},  {0, 0, 0, 39}, {0, 39, 0, 38}, {0, 0, 1, 11},
        {0, 3, 1, 2}, {1, 0, 0, 0},  {1, 7, 0, 39}, {1, 5, 0, 4},  {2, 0, 1, 0},
    };
    for (const Case& c : cases) {
        runtime::write_u16(rdram, game::g_route_table_data.address + 2, static_cast<std::uint16_t>(c.record));
        const auto previous =
            static_cast<std::int16_t>(machine.call().s32(c.position).s32(c.list).call(game::routine::route_node_prev));
        EXPECT_EQ(previous, c.previous) << "record " << c.record << " position " << c.position << " list " << c.list;
    }
}

}  // namespace
}  // namespace flow_test
