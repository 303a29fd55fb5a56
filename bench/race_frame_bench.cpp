// One race frame of game type 0 through race_frame_update: four players, each with a view, and
// two computer drivers, with the frame's own work real (the distance and gate tests of every
// vehicle, the computers' pace, the respawn handling, the HUD check) and every neighbour it
// calls a no-op row that only counts its calls. Each frame one player's respawn begins or ends
// (in turn) and another player crosses its next gate, so the respawn and crossing paths are in
// every frame. The goal is a share of the frame: at most 1 % of 16.7 ms on one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>

#include "bench/support/frame_budget.h"
#include "bench/support/ratio_report.h"
#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/route_data.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/world/computer_pace.h"
#include "game/world/race_frame.h"
#include "game/world/race_hud_setup.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace race = game::race;
namespace vehicle = game::vehicle;

constexpr std::uint32_t kPlayers = 4;
constexpr std::int16_t kGate = 1;
constexpr std::uint32_t kCrossing = 0;  // the player crossing its gate every frame
constexpr std::uint32_t kRespawn = 1;   // the player whose respawn begins and ends in turn
// The pace coefficients live in the game's data from here on.
constexpr std::uint32_t kPaceCoefficients = 0x80124000u;

// Calls of the neighbours, so the set-up can check that the frame took the paths it is meant to.
struct NeighbourCalls {
    int checkpoints = 0;
    int respawn_sounds = 0;
    int other = 0;
};
NeighbourCalls g_calls;

void checkpoint(std::uint8_t*, runtime::GuestCpuContext*) { ++g_calls.checkpoints; }
void respawn_sound(std::uint8_t*, runtime::GuestCpuContext*) { ++g_calls.respawn_sounds; }
void neighbour(std::uint8_t*, runtime::GuestCpuContext*) { ++g_calls.other; }

constexpr runtime::GuestFunctionRow kNeighbourRows[] = {
    {game::routine::vehicles_frame_update, neighbour, 0},
    {game::routine::vehicle_pace_update, neighbour, 0},
    {game::routine::vehicle_effects_update, neighbour, 0},
    {game::routine::vehicle_track_update, neighbour, 0},
    {game::routine::vehicle_objects_spawn, neighbour, 0},
    {game::routine::race_setup_1, neighbour, 0},
    {game::routine::race_setup_2, neighbour, 0},
    {game::routine::vehicles_reset_watch, neighbour, 0},
    {game::routine::vehicles_path_steer, neighbour, 0},
    {game::routine::race_positions_update, neighbour, 0},
    {game::routine::vehicle_checkpoint_update, checkpoint, 0},
    {game::routine::effect_object_spawn, neighbour, 0},
    {game::routine::vehicle_sounds_stop, neighbour, 0},
    {game::routine::sound_play, respawn_sound, 0},
    {game::routine::sound_play_at, neighbour, 0},
};

struct RaceFrame {
    test_support::GuestMachine machine;
    std::uint8_t* rdram = machine.rdram();
    int frame = 0;

    RaceFrame() {
        core_services_test::register_core_service_rows();
        core_services_test::write_game_constants(rdram);
        for (runtime::GuestFunctionRows rows :
             {game::race_frame_rows(), game::computer_pace_rows(), game::race_hud_setup_rows(),
              runtime::GuestFunctionRows(kNeighbourRows)})
            test_support::GuestMachine::register_rows(rows);
        race();
        check_paths();
    }

    void race() {
        write_u32(rdram, game::g_game_type.address, 0);
        write_u32(rdram, game::g_game_mode.address, 0x400000u);
        write_u16(rdram, game::g_player_count.address, kPlayers);
        write_u16(rdram, game::g_player_vehicle_count.address, kPlayers);
        write_u8(rdram, game::g_race_record_count.address, game::kVehicleCount);
        write_u16(rdram, game::g_race_vehicle_count.address, game::kVehicleCount);
        write_u8(rdram, game::g_sound_effects_enabled.address, 1);
        write_u32(rdram, game::g_race_hud_descs.address, 0x80500000u);  // the HUD was made at the race's start
        write_f32(rdram, game::g_race_clock.address, 30.0f);
        write_f32(rdram, game::g_frame_seconds.address, 1.0f / 60.0f);
        write_u8(rdram, game::g_pace_level.address, 2);
        for (std::uint32_t low = 0x63C; low <= 0x7E8; low += 4)
            write_f32(rdram, kPaceCoefficients + low, 0.05f + 0.013f * static_cast<float>((low - 0x63C) / 4));
        write_f32(rdram, game::kPaceEpsilon, 0.001f);

        // The next gate of every vehicle: a plane across x = 0 with a wide disc.
        write_u16(rdram, game::g_route_table_data.address + game::route_table::kCount, 4);
        const std::uint32_t gate = game::route_record_address(kGate);
        write_f32(rdram, gate + game::route_record::kDirection, 1.0f);
        write_u32(rdram, gate + game::route_record::kRadius, 1000000);

        for (std::uint32_t v = 0; v < game::kVehicleCount; ++v) {
            const std::uint32_t r = game::vehicle_race_record(v), w = game::vehicle_record(v);
            const bool player = v < kPlayers;
            write_u16(rdram, r + race::kVehicleNumber, static_cast<std::uint16_t>(v));
            write_u16(rdram, r + race::kRespawnState, 0xFFFF);
            write_u8(rdram, r + race::kDriverKind, player ? 2 : 1);
            write_u16(rdram, r + race::kPaceControlled, player ? 0 : 1);
            write_u16(rdram, r + race::kPacePartner, static_cast<std::uint16_t>(v));
            write_u16(rdram, r + race::kNextRoute, static_cast<std::uint16_t>(kGate));
            write_u8(rdram, r + race::kGateSide, 1);
            write_f32(rdram, r + race::kDesiredSpeed, 1.0f);
            write_f32(rdram, r + race::kTimeScaleFactor, 1.0f);
            write_u8(rdram, game::model_entry_address(v) + game::model_entry::kSelection,
                     player ? game::model_entry::kPlayer : game::model_entry::kComputer);
            write_u8(rdram, w + vehicle::kOwnView, player ? static_cast<std::uint8_t>(v) : 0xFF);
            write_u8(rdram, w + vehicle::kCameraMode, 3);
            write_u8(rdram, w + vehicle::kPlace, static_cast<std::uint8_t>(game::kVehicleCount - 1 - v));
            write_f32(rdram, w + vehicle::kProgress, 500.0f + 150.0f * static_cast<float>(v));
            write_f32(rdram, w + vehicle::kStepClock, 30.0f);
            write_f32(rdram, w + vehicle::kPosition, 40.0f + 10.0f * static_cast<float>(v));
            write_f32(rdram, w + vehicle::kPosition + 8, 5.0f * static_cast<float>(v));
            if (player)
                write_u8(rdram, game::player_record(v) + game::player_field::kIndex, static_cast<std::uint8_t>(v));
        }
    }

    // What changes from frame to frame: the crossing player goes to the other side of its gate,
    // and the respawn of the other begins (odd frames end it).
    void next_frame() {
        ++frame;
        write_f32(rdram, game::vehicle_record(kCrossing) + vehicle::kPosition, (frame & 1) != 0 ? -2.0f : 2.0f);
        write_u8(rdram, game::vehicle_record(kRespawn) + vehicle::kRespawnPhase, (frame & 1) != 0 ? 0xFF : 1);
        machine.call().call(game::routine::race_frame_update);
    }

    // Four frames: four crossings, and two respawns beginning, each with its sound.
    void check_paths() {
        g_calls = {};
        for (int k = 0; k < 4; ++k) next_frame();
        std::fprintf(stderr, "four frames: %d crossings, %d respawn sounds, %d other neighbour calls\n",
                     g_calls.checkpoints, g_calls.respawn_sounds, g_calls.other);
        if (g_calls.checkpoints != 4 || g_calls.respawn_sounds != 2) {
            throw std::runtime_error("The race frame did not take the crossing and respawn paths every frame.");
        }
    }
};

RaceFrame& race_frame() {
    static RaceFrame f;
    return f;
}

void BM_RaceFrame(benchmark::State& state) {
    RaceFrame& f = race_frame();
    for (auto _ : state) {
        f.next_frame();
        benchmark::DoNotOptimize(f.rdram);
    }
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    bench_support::register_frame_budget_60hz(benchmark::kMicrosecond);
    const bench_support::RatioReport report = bench_support::frame_share_report(
        "race frame, type 0, 4 players and 2 computers, a respawn and a crossing / the 60 Hz frame", "BM_RaceFrame",
        0.01);
    return bench_support::run_with_ratios(argc, argv, {report});
}
