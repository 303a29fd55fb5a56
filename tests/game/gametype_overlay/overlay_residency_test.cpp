// The game-type overlay's routines answer only while the overlay holds the shared area: loaded
// through the real overlay_b_load and the port's code-load hook, dropped when entering the front
// end loads the first overlay over it, and loaded again with all its state cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/flow/mode_switching.h"
#include "game/gametype_overlay/marker_cycles.h"
#include "game/gametype_overlay/overlay_state.h"
#include "game/render/overlay_loader.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/symbols/sections.h"
#include "game/system_services/loading/overlay_loading.h"
#include "game/ui/sprite_descriptors.h"
#include "port/guest_hooks/guest_hooks.h"
#include "port/program_section_table.h"
#include "runtime/base/function_table.h"
#include "runtime/start/stored_cartridge.h"
#include "runtime/start/stored_rom.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/core_services/resource_world.h"
#include "tests/support/synthetic_game/synthetic_game.h"
#include "tests/support/synthetic_game/synthetic_rom.h"
#include "tests/support/synthetic_game/synthetic_type_six.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_u8;
using runtime::write_u8;

// An address of the first overlay's code that the second overlay does not use.
constexpr std::uint32_t kFirstOverlayScreen = 0x80390418u;

// Fixture that goes through the real loading path. It does not build on OverlayTest, whose
// constructor registers the overlay's rows directly; here they have to appear and disappear with
// the overlay, which is what the tests measure.
class OverlayResidency : public core_services_test::CoreServicesTest {
protected:
    OverlayResidency() {
        // Registers the port's list of program sections before the section lookup is initialised
        // in the next step.
        velkor::program_section_table().register_with_runtime();
        runtime::init_section_lookup();
        core_services_test::register_core_service_rows();
        core_services_test::register_runtime_entries();
        core_services_test::register_decoder_rows();
        // These are the loading and mode-switching routines. The overlay's own rows are left out
        // on purpose, otherwise the lookup before the first load would already succeed.
        for (runtime::GuestFunctionRows rows :
             {game::overlay_loader_rows(), game::overlay_loading_rows(), game::mode_switching_rows()})
            test_support::GuestMachine::register_rows(rows);
        // Puts the port's code-load hook at the guest address of the routine it replaces, so a
        // load made by guest code passes through it.
        runtime::register_function(0x80006814u, velkor::guest_load_code);
        // The synthetic cartridge image is set first, so that there is data to serve once the
        // cartridge is connected.
        runtime::set_rom(test_support::synthetic_game().rom.z64());
        runtime::connect_stored_cartridge();
        core_services_test::prepare_resource_world(rdram(), {});
        init_heap();
        // Both ROM positions are written by hand, pointing at where the synthetic image keeps each
        // overlay.
        runtime::write_u32(rdram(), game::g_overlay_a_rom.address,
                           test_support::SyntheticRom::kFirstOverlay.rom_offset);
        runtime::write_u32(rdram(), game::g_overlay_b_rom.address,
                           test_support::SyntheticRom::kSecondOverlay.rom_offset);
    }
    // 1 enters the front end, which loads the first overlay into the shared area; 0 leaves it,
    // after which the second overlay can be loaded again.
    void front_end(std::uint32_t enter) { call().u32(enter).call(game::routine::overlay_a_set); }
};

TEST_F(OverlayResidency, RowsAnswerOnlyWhileOverlayBIsLoadedAndEachLoadClearsItsState) {
    // Nothing is loaded yet, so the address must not resolve. This gives the later lookups
    // something to be compared with.
    EXPECT_EQ(runtime::find_function(game::routine::overlay_b_state_reset), nullptr);

    call().call(game::routine::overlay_b_load);
    ASSERT_EQ(mem_u8(rdram(), game::g_overlay_b_loaded.address), 1);
    // Checks for the exact host function, not merely for some function at that address.
    EXPECT_EQ(runtime::find_function(game::routine::overlay_b_state_reset), game::overlay_b_state_reset);
    EXPECT_EQ(runtime::find_function(game::routine::overlay_b_marker_count_increment),
              game::overlay_b_marker_count_increment);
    // Makes two pieces of overlay state non-zero, the marker count (1) and the kind byte (9), so
    // that reading 0 after the second load proves they were cleared.
    call().call(game::routine::overlay_b_marker_count_increment);
    write_u8(rdram(), game::g_overlay_b_kind_built.address, 9);

    // The first overlay takes over the same memory, so the loaded flags swap and the second
    // overlay's routines must stop resolving.
    front_end(1);
    EXPECT_EQ(mem_u8(rdram(), game::g_overlay_b_loaded.address), 0);
    EXPECT_EQ(mem_u8(rdram(), game::g_overlay_a_loaded.address), 1);
    EXPECT_EQ(runtime::find_function(game::routine::overlay_b_state_reset), nullptr) << "dropped with the overlay";
    EXPECT_EQ(runtime::find_function(game::routine::overlay_b_marker_count_increment), nullptr);
    // The other half of the swap: the area now answers for the first overlay.
    EXPECT_NE(runtime::find_function(kFirstOverlayScreen), nullptr);

    // The front end is left before the overlay is loaded again, matching the order in which the
    // two take turns in the area.
    front_end(0);
    call().call(game::routine::overlay_b_load);
    EXPECT_EQ(runtime::find_function(game::routine::overlay_b_state_reset), game::overlay_b_state_reset);
    // Reloading works in the other direction too and drops the first overlay's routines.
    EXPECT_EQ(runtime::find_function(kFirstOverlayScreen), nullptr);
    EXPECT_EQ(mem_u8(rdram(), game::g_overlay_b_markers.address + game::marker_state::kCount), 0);
    EXPECT_EQ(mem_u8(rdram(), game::g_overlay_b_kind_built.address), 0);
}

// What the synthetic game's overlay carries for a race of game type 6, read back from guest memory
// after the real load: every name the pools' set-up and the icons look up is one the model resource
// holds, and each HUD template's update routine answers while the overlay is resident.
TEST_F(OverlayResidency, TheLoadedOverlayCarriesTheNamesAndTemplatesOfGameTypeSix) {
    call().call(game::routine::overlay_b_load);
    ASSERT_EQ(mem_u8(rdram(), game::g_overlay_b_loaded.address), 1);
    // Takes the address of a table slot, not of the text: it follows the pointer stored there and
    // then reads up to the zero byte. The 40-character limit keeps a bad pointer from producing
    // endless text.
    const auto text = [this](std::uint32_t pointer_at) {
        std::string name;
        for (std::uint32_t at = runtime::mem_u32(rdram(), pointer_at); mem_u8(rdram(), at) != 0 && name.size() < 40;
             ++at)
            name += static_cast<char>(mem_u8(rdram(), at));
        return name;
    };
    const auto holds = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    const auto& objects = test_support::type_six_object_names();
    const auto& images = test_support::type_six_image_names();
    // One name table to check: its address, the first entry and number of entries to read, and
    // whether its names belong with the images or the objects.
    struct Table {
        std::uint32_t names;
        std::uint32_t first;
        std::uint32_t count;
        bool images;
    };
    for (const Table& t :
         {Table{game::kOverlayBObjectNamesA, 0, 10, false}, Table{game::kOverlayBObjectNamesB, 0, 7, false},
          Table{game::kOverlayBImageNamesA, 0, 5, true}, Table{game::kOverlayBImageNamesB, 0, 5, true},
          Table{game::kOverlayBSideIconNames, 0, 4, false}, Table{game::kOverlayBFlagIconNames, 1, 2, false}}) {
        // The range starts at `first`, so the flag icons cover entries 1 and 2 and entry 0 is not
        // read.
        for (std::uint32_t k = t.first; k < t.first + t.count; ++k) {
            // Table entries are 4-byte pointers, so entry k lies at names + 4 * k.
            const std::string name = text(t.names + 4 * k);
            EXPECT_TRUE(holds(t.images ? images : objects, name))
                << std::hex << t.names << " entry " << k << ": \"" << name << "\"";
        }
    }
    // Each of the ten templates holds the guest address of its update routine. One that did not
    // resolve while the overlay is loaded would leave that display with nothing to call.
    for (std::uint32_t k = 0; k < 10; ++k) {
        const std::uint32_t update =
            runtime::mem_u32(rdram(), game::kOverlayBHudTemplatesTypeSix + game::sprite_template::kBytes * k +
                                          game::sprite_template::kUpdate);
        EXPECT_NE(runtime::find_function(update), nullptr) << "template " << k;
    }
    // Entering the front end replaces the overlay, so its update routines must stop answering as
    // well.
    front_end(1);
    EXPECT_EQ(runtime::find_function(game::routine::overlay_b_health_bar_update), nullptr);
}

// Needs no guest machine, as it compares table entries with constants. Loading clears this range,
// so a global placed outside it could carry a value over from one race to the next.
TEST(OverlayGlobals, EveryGlobalOfTheOverlayLiesInItsClearedData) {
    for (const game::GuestGlobal& g : game::second_overlay_globals()) {
        EXPECT_GE(g.address, game::kSecondOverlayBssStart) << g.name;
        // The end is the address just past the last byte, so a global may finish exactly at the
        // end of the range.
        EXPECT_LE(g.end(), game::kSecondOverlayBssEnd) << g.name;
    }
}

}  // namespace
}  // namespace gametype_overlay_test
