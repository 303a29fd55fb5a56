// The shared machine of the game-type overlay's tests.
#include "tests/game/gametype_overlay/overlay_machine.h"

#include <cstring>

#include "game/gametype_overlay/ground_marks.h"
#include "game/gametype_overlay/marker_cycles.h"
#include "game/gametype_overlay/overlay_frame_update.h"
#include "game/gametype_overlay/overlay_pools.h"
#include "game/gametype_overlay/overlay_state.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/vehicle_damage.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/geometry_transforms.h"

namespace gametype_overlay_test {

OverlayTest::OverlayTest() {
    for (runtime::GuestFunctionRows rows :
         {game::ground_mark_rows(), game::marker_cycle_rows(), game::overlay_frame_update_rows(),
          game::overlay_pools_rows(), game::overlay_state_rows(), game::vehicle_damage_rows(),
          game::geometry_transform_rows()})
        test_support::GuestMachine::register_rows(rows);
}

void OverlayTest::set_players(std::int16_t players) {
    runtime::write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(players));
    runtime::write_u16(rdram(), game::g_race_vehicle_count.address, static_cast<std::uint16_t>(players));
    for (std::int16_t i = 0; i < players; ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        runtime::write_u8(rdram(), vehicle(n) + game::overlay_vehicle::kIndex, static_cast<std::uint8_t>(i));
        runtime::write_u8(rdram(), vehicle(n) + game::overlay_vehicle::kTakingPart, 1);
        runtime::write_u8(rdram(), game::kVehicleSides + n, static_cast<std::uint8_t>(i));
        runtime::write_u16(rdram(), vehicle(n) + game::overlay_vehicle::kHitPoints, 800);
    }
}

void OverlayTest::set_frame_seconds(float seconds) {
    runtime::write_f32(rdram(), game::g_frame_seconds.address, seconds);
}

Log OverlayTest::run(std::uint32_t vram) {
    calls_.clear();
    call().call(vram);
    return calls_.log();
}

std::string float_bits(float value) {
    std::int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return std::to_string(bits);
}

}  // namespace gametype_overlay_test
