/*
 * Runs the guest's route loaders on a block written into guest RAM and reads back, as typed
 * values, what they leave there. Constructing a RouteMachine registers the routines and fills in
 * their constants; a load call then places the bytes and runs both loaders, after which the
 * readers return loaded values. All state sits in the machine's RAM, so a test can also change it
 * between steps.
 */
#pragma once
// A guest machine with the route routines registered and a route block placed where a loaded
// resource would be, plus readers of what the loaders bind.
#include <cstdint>
#include <vector>

#include "game/race_support/path_links.h"
#include "game/race_support/path_walking.h"
#include "game/race_support/route_anchors.h"
#include "game/race_support/route_data.h"
#include "game/race_support/route_loading.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/synthetic_game/route_block_writer.h"

namespace race_support_test {

inline constexpr std::uint32_t kBlockAddress = 0x80300000u;
// Two points with 16-bit coordinates differ by at most 65535 on an axis, so their squared distance
// stays below 1.3e10 and any point is nearer than this.
inline constexpr float kStartDistance = 1.0e30f;
inline constexpr float kSpeedScale = 0.5f;

class RouteMachine {
public:
    RouteMachine() {
        for (auto rows : {game::route_loading_rows(), game::route_anchor_rows(), game::path_link_rows(),
                          game::path_walking_rows()}) {
            test_support::GuestMachine::register_rows(rows);
        }
        runtime::write_f32(rdram(), game::kMainAnchorStartDistance, kStartDistance);
        runtime::write_f32(rdram(), game::kRouteAnchorStartDistance, kStartDistance);
        runtime::write_f32(rdram(), game::kPathLinkStartDistance, kStartDistance);
        runtime::write_f32(rdram(), game::kRouteSpeedScale, kSpeedScale);
    }

    std::uint8_t* rdram() { return machine.rdram(); }

    // Places the block and runs the race set-up's two loaders through the function table.
    void load(const test_support::RouteBlock& block) { load_bytes(test_support::write_route_block(block)); }
    // The order matters: the source address must be in place before either call, and the table
    // loader resets the start time to 90, so running it second would wipe out the value the path
    // loader works out.
    void load_bytes(const std::vector<std::uint8_t>& bytes) {
        test_support::place_guest_bytes(rdram(), kBlockAddress, bytes);
        runtime::write_u32(rdram(), game::g_route_data_source.address, kBlockAddress);
        machine.call().call(game::routine::track_route_table_load);
        machine.call().call(game::routine::track_path_nodes_load);
    }

    std::int16_t header(std::uint32_t field) {
        return runtime::mem_s16(rdram(), game::g_route_table_data.address + field);
    }
    std::int16_t record_s16(std::int32_t record, std::uint32_t field) {
        return runtime::mem_s16(rdram(), game::route_record_address(record) + field);
    }
    std::int16_t anchor(std::int32_t record, std::int32_t slot) {
        return runtime::mem_s16(rdram(), game::route_anchor_address(record, slot));
    }
    std::uint32_t node_address(std::int32_t node) { return game::path_node_address(rdram(), node); }

    test_support::GuestMachine machine;
};

}  // namespace race_support_test
