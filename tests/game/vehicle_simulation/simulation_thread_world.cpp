#include "tests/game/vehicle_simulation/simulation_thread_world.h"

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/flow/controller_input.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/system_threads.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "game/system_services/pak_saves/startup_data.h"
#include "game/vehicle_simulation/controller_read.h"
#include "game/vehicle_simulation/retrace_thread.h"
#include "game/vehicle_simulation/simulation_step.h"
#include "runtime/base/function_table.h"
#include "runtime/entries/os_entries.h"
#include "runtime/entries/os_services.h"
#include "runtime/hardware/controllers.h"
#include "runtime/os/thread_scheduler.h"
#include "tests/game/system/system_layer_machine.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace vehicle_simulation_test {

namespace thread_world {
namespace {

// Must stay above the priorities of thread 5 and the main thread: neither may run until set-up has
// parked.
constexpr std::int32_t kSetupPriority = 10;
constexpr std::uint32_t kRacingModes = 0x400000u;

// One standard controller on port 0, nothing pressed: every read succeeds.
void no_poll() {}
// Another channel gets false and its outputs are left unwritten.
bool idle_pad(int channel, std::uint16_t* buttons, float* x, float* y) {
    if (channel != 0) return false;
    *buttons = 0;
    *x = 0.0f;
    *y = 0.0f;
    return true;
}
std::uint64_t one_controller(int channel) { return channel == 0 ? 1u : 0u; }

// Keeps the low 16 bits, so -1 is stored as 0xFFFF and reads back as -1 through a signed 16-bit
// load.
void write_s16(std::uint8_t* rdram, std::uint32_t address, std::int32_t value) {
    runtime::write_u16(rdram, address, static_cast<std::uint16_t>(value));
}

}  // namespace
}  // namespace thread_world

using runtime::GuestCall;
using runtime::GuestCpuContext;

SimulationThreadWorld::SimulationThreadWorld() {
    system_layer_test::register_system_layer_rows();
    system_layer_test::register_console_os_entries();
    // Where the game stops thread 5 (the port forwards it through a hook).
    runtime::register_function(game::os::kStopThread, guestos::osStopThread);
    test_support::GuestMachine::register_rows(game::controller_read_rows());
    test_support::GuestMachine::register_rows(game::retrace_thread_rows());
    test_support::GuestMachine::register_rows(game::startup_data_rows());
    test_support::GuestMachine::register_rows(game::controller_input_rows());
    test_support::GuestMachine::register_rows(game::simulation_step_rows());
    vehicle_step_.emplace(game::routine::vehicles_step);
    controls_.emplace(game::routine::players_controls_update);
    poses_.emplace(game::routine::vehicles_pose_update);
    pak_presence_.emplace(game::routine::pak_presence_update);
    vehicle_step_->on_call([this](std::uint8_t* rdram, GuestCpuContext* ctx) {
        // The vehicle number arrives in register s4, not in an argument register.
        const auto vehicle = static_cast<std::uint32_t>(ctx->r[runtime::kS4]);
        // Logged before the action, which may change the race record. The tick count has already
        // advanced by now: the first wake logs tick 1, so tests index their results by tick - 1.
        steps_.push_back({runtime::mem_s32(rdram, game::g_race_ticks.address), vehicle,
                          runtime::mem_f32(rdram, game::vehicle_race_record(vehicle) + game::race::kStepSeconds),
                          guestos::get_current_guest_thread() == game::g_simulation_thread.address});
        // Calling an empty std::function would throw, and most tests set no action.
        if (vehicle_step_action_) vehicle_step_action_(rdram, ctx, vehicle);
    });

    guestos::OsServices& services = guestos::os_services();
    services.set_vi_mode = [](const std::uint8_t*, std::uint32_t) {};
    services.set_vi_black = [](bool) {};
    services.set_vi_event = [](std::uint32_t, std::uint32_t, std::uint32_t) {};
    guestos::set_input_callbacks(
        {thread_world::no_poll, thread_world::idle_pad, nullptr, thread_world::one_controller});

    std::uint8_t* m = rdram();
    runtime::write_u8(m, game::g_controller_bit_pattern.address, game::kControllersNotInitialised);
    runtime::write_f32(m, game::g_seconds_per_tick.address, kTick);
    // Only a default: a test may overwrite the mode before its run, as the gate tests do.
    runtime::write_u32(m, game::g_game_mode.address, thread_world::kRacingModes);
    for (std::uint32_t v = 0; v < game::kVehicleCount; ++v) {
        thread_world::write_s16(m, game::vehicle_race_record(v) + game::race::kVehicleNumber,
                                static_cast<std::int32_t>(v));
        thread_world::write_s16(m, game::vehicle_race_record(v) + game::race::kRespawnState, -1);
    }
}

SimulationThreadWorld::~SimulationThreadWorld() {
    runner_.shutdown();
    // The services are shared by the whole process, so the no-op video callbacks must not leak
    // into the next test.
    guestos::os_services() = guestos::default_os_services();
    guestos::reset_controllers();
}

bool SimulationThreadWorld::run_main(Body main) {
    const std::uint32_t setup =
        runner_.create_thread(30, thread_world::kSetupPriority, [this](std::uint8_t* m, GuestCpuContext* ctx) {
            GuestCall(m, ctx)
                .u32(game::g_scheduler.address)
                .u32(game::kSchedulerStackTop)
                .s32(game::kSchedulerPriority)
                .u32(0)
                .u32(1)
                .call(game::sched_create);
            // As the game-init thread starts it: below this thread, so it sets itself up once this
            // one parks.
            game::create_system_thread(m, ctx, game::kSimulationThread, 0);
            game::start_system_thread(m, ctx, game::kSimulationThread);
            // Parking lets thread 5 run up to its wait for a retrace, and only then does the lower
            // driver thread get its turn.
            runner_.park(m);
        });
    const std::uint32_t driver =
        runner_.create_thread(7, game::kMainThread.priority, [this, main](std::uint8_t* m, GuestCpuContext* ctx) {
            // Has to be written here, since a value set before the run would be lost when thread 5
            // starts. A body that wants the simulation off writes 0 itself.
            runtime::write_u16(m, game::g_sim_enabled.address, 1);
            main(m, ctx);
            runner_.finish_and_park(m);
        });
    return runner_.run({setup, driver});
}

void SimulationThreadWorld::retrace(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx)
        .u32(game::g_scheduler.address + game::kSchedInterruptQueue)
        .u32(game::kSchedRetrace)
        .s32(game::os::kBlock)
        .call(game::os::kSendMesg);
}

void SimulationThreadWorld::retraces_while_stopped(std::uint8_t* rdram, GuestCpuContext* ctx, int count) {
    // Stopping comes first, or the first retrace would be stepped at once. With wakes of 1, 3, 1,
    // 2 and 4 retraces the tests expect the tick count to go 1, 2, 3, 4, 5, not up to 11.
    GuestCall(rdram, ctx).u32(game::g_simulation_thread.address).call(game::os::kStopThread);
    for (int k = 0; k < count; ++k) retrace(rdram, ctx);
    GuestCall(rdram, ctx).u32(game::g_simulation_thread.address).call(game::os::kStartThread);
}

// Writes guest memory only, so it can be called before `run_main`. The schedule is a flat table of
// three entries a row: row 4 is entries 12 to 14.
void SimulationThreadWorld::race(const std::vector<std::int16_t>& computers, const std::vector<std::int16_t>& rows,
                                 std::int16_t row) {
    std::uint8_t* m = rdram();
    thread_world::write_s16(m, game::g_player_vehicle_count.address, 1);
    runtime::write_u8(m, game::player_record(0) + game::player_field::kIndex, 0);
    runtime::write_u32(m, game::vehicle_record(0) + game::vehicle::kPlayerRecord, game::player_record(0));
    for (std::uint32_t k = 0; k < computers.size(); ++k)
        thread_world::write_s16(m, game::g_cpu_vehicle_list.address + 2 * k, computers[k]);
    // With no computers the count is 0 and the list keeps whatever it held.
    thread_world::write_s16(m, game::g_cpu_vehicle_count.address, static_cast<std::int32_t>(computers.size()));
    thread_world::write_s16(m, game::g_cpu_step_cursor.address, 0);
    for (std::uint32_t k = 0; k < rows.size(); ++k) thread_world::write_s16(m, game::g_cpu_schedule + 2 * k, rows[k]);
    thread_world::write_s16(m, game::g_cpu_schedule_row.address, row);
    thread_world::write_s16(m, game::g_cpu_schedule_base_row.address, row);
    // Column 0 does not make the row's first entry the first one served: for {1, 2, -1} the tests
    // expect two computers on the first tick and one on the second.
    thread_world::write_s16(m, game::g_cpu_schedule_col.address, 0);
}

}  // namespace vehicle_simulation_test
