// A player's rumble from the vehicle's turn to the motor, on the game's own threads: the pak
// service starts the rumble thread (2) as the front end does, thread 5 runs the player's real
// turn on each retrace of the real scheduler and writes the level into the port record of the
// player's controller, and the rumble thread, one priority below, reads it in the same retrace
// and switches the rumble pak's motor through the runtime's motor entries. Only the dynamics
// step (it leaves this retrace's impact) and the turn's other neighbours are stand-ins; the
// motor commands are recorded where the runtime hands them to the host.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "game/core_services/guest_lists.h"
#include "game/core_services/pak_port_records.h"
#include "game/core_services/player_records.h"
#include "game/core_services/service_threads.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "game/system_services/pak_saves/save_records.h"
#include "game/vehicle_simulation/vehicle_turn.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/hardware/controllers.h"
#include "tests/game/vehicle_simulation/simulation_thread_world.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace vehicle_simulation_test {
namespace rumble_delivery {
namespace {

using runtime::GuestCpuContext;
using runtime::mem_s8;

// The player holds the controller on port 2, with a rumble pak in it; port 0 has a plain
// controller.
constexpr std::uint32_t kPlayerPort = 2;
constexpr std::uint32_t kProfileCell = 0x80600000u;
constexpr std::uint32_t kProfile = 0x80600010u;

struct MotorLog {
    std::mutex mutex;
    std::vector<std::pair<int, bool>> commands;
};
MotorLog* g_motors = nullptr;

void no_poll() {}
bool idle_pads(int channel, std::uint16_t* buttons, float* x, float* y) {
    if (channel != 0 && channel != static_cast<int>(kPlayerPort)) return false;
    *buttons = 0;
    *x = 0.0f;
    *y = 0.0f;
    return true;
}
void record_motor(int channel, bool on) {
    std::lock_guard lock(g_motors->mutex);
    g_motors->commands.emplace_back(channel, on);
}
std::uint64_t rumble_pak_on_player_port(int channel) {
    if (channel == 0) return 1u;
    return channel == static_cast<int>(kPlayerPort) ? (1ull << 32 | 1u) : 0u;
}

// One retrace: the impact the dynamics step leaves, the player's rumble setting; then what the
// turn writes (the request), the rumble thread's level after its pass, and the motor command
// of that pass ("" none).
struct Retrace {
    float x, y, z;
    std::uint8_t setting;
    std::int8_t request;
    std::int8_t level;
    const char* motor;
};

// Worked by hand. Thresholds 100, 200, ... 3600: the turn's level is the count of thresholds
// not above the truncated impact sum, 4 fewer (not below 0) with setting 1, 0 with setting 0.
// The rumble thread's phase runs 1, 2, ... 9, 0, ... from its first pass; its level rises to the
// request at once and falls by one a retrace; from 10 the motor runs, below by the level's
// pattern bit of the phase (kPatterns).
const Retrace kRetraces[] = {
    {1000.0f, -200.0f, 50.5f, 2, 12, 12, "on"},  // phase 1: 1250 -> 12, continuous
    {0.0f, 0.0f, 0.0f, 2, 0, 11, ""},            // no impact: the level only falls
    {0.0f, 0.0f, 0.0f, 2, 0, 10, ""},            // still continuous at 10
    {0.0f, 0.0f, 0.0f, 2, 0, 9, "off"},          // phase 4: level 9 has no pattern bits
    {600.0f, 0.0f, 50.0f, 2, 6, 8, ""},          // a lower request does not cut the fall short
    {600.0f, 0.0f, 50.0f, 2, 6, 7, ""},
    {600.0f, 0.0f, 50.0f, 2, 6, 6, "on"},   // phase 7: level 6 runs in phases 4..7
    {600.0f, 0.0f, 50.0f, 2, 6, 6, "off"},  // phase 8
    {0.0f, -999.9f, 0.0f, 1, 5, 5, "on"},   // 999 -> 9, weaker 5; phase 9: odd phases
    {0.0f, -999.9f, 0.0f, 1, 5, 5, "off"},  // phase 0
    {400.0f, 50.0f, 0.0f, 1, 0, 4, ""},     // 450 -> 4, weaker 0; phase 1: even phases
    {3700.0f, 0.0f, 0.0f, 0, 0, 3, "on"},   // setting off; phase 2: the falling level still runs
    {3700.0f, 0.0f, 0.0f, 0, 0, 2, "off"},  // phase 3: level 2 only in phases 0 and 5
    {3700.0f, 0.0f, 0.0f, 0, 0, 1, ""},
    {3700.0f, 0.0f, 0.0f, 0, 0, 0, ""},
    {-1200.0f, 1300.0f, -1250.0f, 2, 36, 36, "on"},  // 3750: past every threshold
    {99.9f, 0.0f, 0.0f, 2, 0, 35, ""},               // 99 -> 0
};

// Level 0..9 pattern bits by phase (game data, chosen here).
constexpr std::uint16_t kPatterns[10] = {0, 0x001, 0x021, 0x124, 0x155, 0x2AA, 0x0F0, 0, 0, 0};

class RumbleDelivery : public SimulationThreadWorld {
protected:
    RumbleDelivery() {
        g_motors = &motors_;
        guestos::set_input_callbacks({no_poll, idle_pads, record_motor, rumble_pak_on_player_port});
        test_support::GuestMachine::register_rows(game::service_thread_rows());
        test_support::GuestMachine::register_rows(game::guest_list_rows());
        test_support::GuestMachine::register_rows(game::pak_port_rows());
        dynamics_.on_call([this](std::uint8_t* m, GuestCpuContext* ctx) {
            const std::uint32_t r = runtime::arg_u32(m, ctx, 0);
            runtime::write_f32(m, r + game::race::kNetForce, impact_->x);
            runtime::write_f32(m, r + game::race::kNetForce + 4, impact_->y);
            runtime::write_f32(m, r + game::race::kNetForce + 8, impact_->z);
        });
        // The simulation step's own call reaches the game's turn for the player's vehicle.
        on_vehicle_step([](std::uint8_t* m, GuestCpuContext* ctx, std::uint32_t) { game::vehicles_step(m, ctx); });

        race({}, {0, 0, -1}, 0);
        std::uint8_t* m = rdram();
        const std::uint32_t player = game::player_record(0);
        runtime::write_u8(m, player + game::player_field::kPort, kPlayerPort);
        runtime::write_u32(m, player + game::player_field::kSaveContext, kProfileCell);
        runtime::write_u32(m, kProfileCell, kProfile);
        runtime::write_u16(m, game::vehicle_race_record(0) + game::race::kRunning, 1);
        for (std::uint32_t k = 0; k < 36; ++k)
            runtime::write_u32(m, game::g_rumble_levels.address + 4 * k, 100 * (k + 1));
        for (std::uint32_t level = 0; level < 10; ++level)
            runtime::write_u16(m, game::g_rumble_patterns.address + 2 * level, kPatterns[level]);
        runtime::write_u8(m, game::g_rumble_enabled.address, 1);
    }
    ~RumbleDelivery() override { g_motors = nullptr; }

    MotorLog motors_;
    const Retrace* impact_ = &kRetraces[0];

private:
    test_support::FakeGuestFunction dynamics_{game::routine::vehicle_step_run};
    test_support::FakeGuestFunction reset_stages_{game::routine::vehicle_reset_stage_update};
    test_support::FakeGuestFunction respawn_apply_{game::routine::vehicle_respawn_apply};
    test_support::FakeGuestFunction snapshot_{game::routine::vehicle_pose_snapshot};
    test_support::FakeGuestFunction sounds_{game::routine::vehicle_sound_update};
};

TEST_F(RumbleDelivery, TheTurnsLevelRunsTheRumblePakMotorInTheSameRetrace) {
    const std::uint32_t record = game::port_record(kPlayerPort);
    std::vector<std::string> seen, expected;
    ASSERT_TRUE(run_main([&](std::uint8_t* m, GuestCpuContext* ctx) {
        runtime::GuestCall(m, ctx).u32(game::routine::control_message_run).call(game::pak_service_start);
        // What the port scan leaves for a rumble pak it took up.
        runtime::write_u8(m, record + game::port_field::kRumblePak, 1);
        for (const Retrace& row : kRetraces) {
            impact_ = &row;
            runtime::write_u8(m, kProfile + game::save_profile::kControlsFlag, row.setting);
            std::size_t before;
            {
                std::lock_guard lock(motors_.mutex);
                before = motors_.commands.size();
            }
            retrace(m, ctx);
            std::string motor;
            {
                std::lock_guard lock(motors_.mutex);
                for (std::size_t k = before; k < motors_.commands.size(); ++k) {
                    const auto& [channel, on] = motors_.commands[k];
                    motor += (motor.empty() ? "" : ",") + std::string(on ? "on" : "off") +
                             (channel == static_cast<int>(kPlayerPort) ? "" : "@" + std::to_string(channel));
                }
            }
            seen.push_back(std::to_string(mem_s8(m, record + game::port_field::kRumbleRequest)) + " " +
                           std::to_string(mem_s8(m, record + game::port_field::kRumbleLevel)) + " " + motor);
            expected.push_back(std::to_string(row.request) + " " + std::to_string(row.level) + " " + row.motor);
        }
    }));
    EXPECT_EQ(seen, expected) << "request, level after the pass, motor command of the pass, retrace by retrace";
    EXPECT_EQ(steps().size(), std::size(kRetraces)) << "one turn of the player's vehicle a retrace";
    for (const Step& s : steps()) EXPECT_TRUE(s.thread_5);
    EXPECT_EQ(mem_s8(rdram(), record + game::port_field::kMotorOn), 1);
}

}  // namespace
}  // namespace rumble_delivery
}  // namespace vehicle_simulation_test
