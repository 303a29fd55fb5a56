// The game-type overlay's routines answer only while the overlay holds the shared area: loaded
// through the real overlay_b_load and the port's code-load hook, dropped when entering the front
// end loads the first overlay over it, and loaded again with all its state cleared.
#include <gtest/gtest.h>

#include "game/flow/mode_switching.h"
#include "game/gametype_overlay/marker_cycles.h"
#include "game/gametype_overlay/overlay_state.h"
#include "game/render/overlay_loader.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/symbols/sections.h"
#include "game/system_services/overlay_loading.h"
#include "port/guest_hooks/guest_hooks.h"
#include "port/program_section_table.h"
#include "runtime/base/function_table.h"
#include "runtime/start/stored_cartridge.h"
#include "runtime/start/stored_rom.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/core_services/resource_world.h"
#include "tests/support/synthetic_game.h"
#include "tests/support/synthetic_rom.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_u8;
using runtime::write_u8;

// An address of the first overlay's code that the second overlay does not use.
constexpr std::uint32_t kFirstOverlayScreen = 0x80390418u;

class OverlayResidency : public core_services_test::CoreServicesTest {
protected:
    OverlayResidency() {
        velkor::program_section_table().register_with_runtime();
        runtime::init_section_lookup();
        core_services_test::register_core_service_rows();
        core_services_test::register_runtime_entries();
        core_services_test::register_decoder_rows();
        for (runtime::GuestFunctionRows rows :
             {game::overlay_loader_rows(), game::overlay_loading_rows(), game::mode_switching_rows()})
            test_support::GuestMachine::register_rows(rows);
        runtime::register_function(0x80006814u, velkor::guest_load_code);
        runtime::set_rom(test_support::synthetic_game().rom.z64());
        runtime::connect_stored_cartridge();
        core_services_test::prepare_resource_world(rdram(), {});
        init_heap();
        runtime::write_u32(rdram(), game::g_overlay_a_rom.address,
                           test_support::SyntheticRom::kFirstOverlay.rom_offset);
        runtime::write_u32(rdram(), game::g_overlay_b_rom.address,
                           test_support::SyntheticRom::kSecondOverlay.rom_offset);
    }
    void front_end(std::uint32_t enter) { call().u32(enter).call(game::routine::overlay_a_set); }
};

TEST_F(OverlayResidency, RowsAnswerOnlyWhileOverlayBIsLoadedAndEachLoadClearsItsState) {
    EXPECT_EQ(runtime::find_function(game::routine::overlay_b_state_reset), nullptr);

    call().call(game::routine::overlay_b_load);
    ASSERT_EQ(mem_u8(rdram(), game::g_overlay_b_loaded.address), 1);
    EXPECT_EQ(runtime::find_function(game::routine::overlay_b_state_reset), game::overlay_b_state_reset);
    EXPECT_EQ(runtime::find_function(game::routine::overlay_b_marker_count_increment),
              game::overlay_b_marker_count_increment);
    call().call(game::routine::overlay_b_marker_count_increment);
    write_u8(rdram(), game::g_overlay_b_kind_built.address, 9);

    front_end(1);
    EXPECT_EQ(mem_u8(rdram(), game::g_overlay_b_loaded.address), 0);
    EXPECT_EQ(mem_u8(rdram(), game::g_overlay_a_loaded.address), 1);
    EXPECT_EQ(runtime::find_function(game::routine::overlay_b_state_reset), nullptr) << "dropped with the overlay";
    EXPECT_EQ(runtime::find_function(game::routine::overlay_b_marker_count_increment), nullptr);
    EXPECT_NE(runtime::find_function(kFirstOverlayScreen), nullptr);

    front_end(0);
    call().call(game::routine::overlay_b_load);
    EXPECT_EQ(runtime::find_function(game::routine::overlay_b_state_reset), game::overlay_b_state_reset);
    EXPECT_EQ(runtime::find_function(kFirstOverlayScreen), nullptr);
    EXPECT_EQ(mem_u8(rdram(), game::g_overlay_b_markers.address + game::marker_state::kCount), 0);
    EXPECT_EQ(mem_u8(rdram(), game::g_overlay_b_kind_built.address), 0);
}

TEST(OverlayGlobals, EveryGlobalOfTheOverlayLiesInItsClearedData) {
    for (const game::GuestGlobal& g : game::second_overlay_globals()) {
        EXPECT_GE(g.address, game::kSecondOverlayBssStart) << g.name;
        EXPECT_LE(g.end(), game::kSecondOverlayBssEnd) << g.name;
    }
}

}  // namespace
}  // namespace gametype_overlay_test
