// The race's trace records. Every record is read from the race and vehicle records after the
// frame, on the main loop's thread; none allocates.
#include "port/play_trace/race_trace_hooks.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/scene/object_list.h"
#include "game/system_services/scene/wheel_marks.h"
#include "game/world/race_start_phases.h"
#include "runtime/base/guest_memory.h"

namespace velkor {

namespace {

namespace phase = game::race_phase;

// The vehicle index of each race record taking part, in race-record order.
struct RaceVehicles {
    std::uint32_t index[game::kVehicleCount];
    int count = 0;
    const std::uint32_t* begin() const { return index; }
    const std::uint32_t* end() const { return index + count; }
};

RaceVehicles race_vehicles(const std::uint8_t* rdram) {
    const int entries =
        std::clamp<int>(runtime::mem_s8(rdram, game::g_race_record_count.address), 0, game::kVehicleCount);
    RaceVehicles vehicles;
    for (int k = 0; k < entries; ++k) {
        const std::int16_t v = runtime::mem_s16(
            rdram, game::vehicle_race_record(static_cast<std::uint32_t>(k)) + game::race::kVehicleNumber);
        if (v < 0 || v >= static_cast<std::int16_t>(game::kVehicleCount)) continue;
        vehicles.index[vehicles.count++] = static_cast<std::uint32_t>(v);
    }
    return vehicles;
}

// The vehicles past their last line when the count was last printed; the main loop's frames
// run on one guest thread.
int g_finishers_shown = 0;

double f32_at(const std::uint8_t* rdram, std::uint32_t at) { return static_cast<double>(runtime::mem_f32(rdram, at)); }

// Where each vehicle of the race stands: its position, the ground polygon under each wheel
// (65535: none), its progress along the circuit and whether it runs; then the simulation's tick
// count and whether it steps.
void trace_race_vehicles(const std::uint8_t* rdram, const RaceVehicles& vehicles, const char* when) {
    for (const std::uint32_t v : vehicles) {
        const std::uint32_t r = game::vehicle_race_record(v);
        const std::uint32_t record = game::vehicle_record(v);
        const auto ground = [&](std::uint32_t wheel) {
            return static_cast<unsigned>(runtime::mem_u16(rdram, r + game::race::kGroundPolygons + 2 * wheel));
        };
        std::printf(
            "GUEST_RACE_VEHICLE: %s vehicle=%u x=%.2f y=%.2f z=%.2f ground=%u,%u,%u,%u progress=%.2f running=%d\n",
            when, v, f32_at(rdram, r + game::race::kPosition), f32_at(rdram, r + game::race::kPosition + 4),
            f32_at(rdram, r + game::race::kPosition + 8), ground(0), ground(1), ground(2), ground(3),
            f32_at(rdram, record + game::vehicle::kProgress), runtime::mem_s16(rdram, r + game::race::kRunning));
    }
    std::printf("GUEST_RACE_STEPS: %s ticks=%d simulation=%u\n", when,
                runtime::mem_s32(rdram, game::g_race_ticks.address),
                static_cast<unsigned>(runtime::mem_u16(rdram, game::g_sim_enabled.address)));
}

// Where each player-driven vehicle is after a racing frame, for a scripted player that steers:
// its position and the ground-plane parts (x, z) of its forward and right axes, its speed, its
// progress, the laps it has completed, the race clock, its gear and the speed readout the race
// display shows; last the tick of the step its position comes from (copied with it), which a
// time trial's vehicle counts on through its own recorded or played steps, so that two runs'
// frames can be matched step for step whatever the clock was when the frame was printed.
void trace_player_vehicles(const std::uint8_t* rdram, const RaceVehicles& vehicles) {
    for (const std::uint32_t v : vehicles) {
        const std::uint32_t record = game::vehicle_record(v);
        if (runtime::mem_u32(rdram, record + game::vehicle::kPlayerRecord) == 0) continue;
        const std::uint32_t r = game::vehicle_race_record(v);
        std::printf(
            "GUEST_RACE_DRIVE: vehicle=%u x=%.2f z=%.2f forward=%.3f,%.3f right=%.3f,%.3f speed=%.2f progress=%.2f "
            "laps=%d clock=%.2f gear=%d readout=%d tick=%d\n",
            v, f32_at(rdram, record + game::vehicle::kPosition), f32_at(rdram, record + game::vehicle::kPosition + 8),
            f32_at(rdram, record + game::vehicle::kForwardAxis),
            f32_at(rdram, record + game::vehicle::kForwardAxis + 8), f32_at(rdram, record + game::vehicle::kRightAxis),
            f32_at(rdram, record + game::vehicle::kRightAxis + 8), f32_at(rdram, r + game::race::kSpeed),
            f32_at(rdram, record + game::vehicle::kProgress), runtime::mem_s8(rdram, r + game::race::kLaps),
            f32_at(rdram, game::g_race_clock.address), runtime::mem_s16(rdram, r + game::race::kGear),
            runtime::mem_s16(rdram, record + game::vehicle::kSpeed),
            runtime::mem_s32(rdram, record + game::vehicle::kStepTick));
    }
}

// What view 0 is drawn from after a racing frame: the vehicle it follows (its position and
// camera mode), and the view's camera position and orientation (rows: side, up, forward), which
// the cameras have just set and the view's set-up draws with.
void trace_first_view(const std::uint8_t* rdram) {
    const std::uint32_t view = game::view_record(0);
    const std::uint32_t v = runtime::mem_u8(rdram, view + game::view_field::kFollowedVehicle);
    if (v >= game::kVehicleCount) return;
    const std::uint32_t record = game::vehicle_record(v);
    const auto vec = [&](std::uint32_t at) {
        return std::array<double, 3>{f32_at(rdram, at), f32_at(rdram, at + 4), f32_at(rdram, at + 8)};
    };
    const auto target = vec(record + game::vehicle::kPosition);
    const auto eye = vec(view + game::view_field::kPosition);
    const auto side = vec(view + game::view_field::kOrientation);
    const auto up = vec(view + game::view_field::kOrientation + 12);
    const auto forward = vec(view + game::view_field::kOrientation + 24);
    std::printf(
        "GUEST_VIEW_CAMERA: view=0 vehicle=%u mode=%u target=%.3f,%.3f,%.3f eye=%.3f,%.3f,%.3f side=%.4f,%.4f,%.4f "
        "up=%.4f,%.4f,%.4f forward=%.4f,%.4f,%.4f\n",
        v, static_cast<unsigned>(runtime::mem_u8(rdram, record + game::vehicle::kCameraMode)), target[0], target[1],
        target[2], eye[0], eye[1], eye[2], side[0], side[1], side[2], up[0], up[1], up[2], forward[0], forward[1],
        forward[2]);
}

// The marks the player-driven vehicles' wheels are laying after a racing frame: the wheel, the
// colour and alpha its quad is drawn in, and the quad's four corners (start end, then growing end)
// as the element was last handed them.
void trace_growing_marks(const std::uint8_t* rdram, const RaceVehicles& vehicles) {
    for (const std::uint32_t v : vehicles) {
        if (runtime::mem_u32(rdram, game::vehicle_record(v) + game::vehicle::kPlayerRecord) == 0) continue;
        for (std::uint32_t w = 0; w < 4; ++w) {
            const std::uint32_t state = game::wheel_mark_state(v, w);
            const std::uint32_t node = runtime::mem_u32(rdram, state + game::wheel_mark::kNode);
            if (node == 0) continue;
            const std::uint32_t c = state + game::wheel_mark::kCorners;
            std::printf(
                "GUEST_WHEEL_MARK: vehicle=%u wheel=%u colour=%u,%u,%u,%u corners=%.3f,%.3f,%.3f;%.3f,%.3f,%.3f;"
                "%.3f,%.3f,%.3f;%.3f,%.3f,%.3f\n",
                v, w, runtime::mem_u8(rdram, node + game::element_node::kColour),
                runtime::mem_u8(rdram, node + game::element_node::kColour + 1),
                runtime::mem_u8(rdram, node + game::element_node::kColour + 2),
                runtime::mem_u8(rdram, node + game::element_node::kColour + 3), f32_at(rdram, c), f32_at(rdram, c + 4),
                f32_at(rdram, c + 8), f32_at(rdram, c + 12), f32_at(rdram, c + 16), f32_at(rdram, c + 20),
                f32_at(rdram, c + 24), f32_at(rdram, c + 28), f32_at(rdram, c + 32), f32_at(rdram, c + 36),
                f32_at(rdram, c + 40), f32_at(rdram, c + 44));
        }
    }
}

int finishers(const std::uint8_t* rdram, const RaceVehicles& vehicles) {
    int finished = 0;
    for (const std::uint32_t v : vehicles) {
        if (runtime::mem_s8(rdram, game::vehicle_record(v) + game::vehicle::kFinished) == 1) ++finished;
    }
    return finished;
}

// Every vehicle's result as the race left it: its place (the game counts from 0), the laps it
// completed and the race clock at its finish (what the record holds for a vehicle that did not
// finish).
void trace_race_results(const std::uint8_t* rdram, const RaceVehicles& vehicles) {
    for (const std::uint32_t v : vehicles) {
        const std::uint32_t record = game::vehicle_record(v);
        std::printf("GUEST_RACE_RESULT: vehicle=%u place=%d laps=%d time=%.2f\n", v,
                    runtime::mem_s8(rdram, record + game::vehicle::kPlace) + 1,
                    runtime::mem_s8(rdram, game::vehicle_race_record(v) + game::race::kLaps),
                    f32_at(rdram, record + game::vehicle::kFinishTime));
    }
}

}  // namespace

void trace_race_frame(const std::uint8_t* rdram, std::uint32_t before, std::uint32_t after) {
    const bool starts = before != after && after == phase::kRacing;
    const bool ends = before != after && before == phase::kRacing;
    const bool ended = (after & phase::kEnded) != 0 && (before & phase::kEnded) == 0;
    if (after != phase::kRacing && !ends && !ended) return;
    const RaceVehicles vehicles = race_vehicles(rdram);
    if (after == phase::kRacing) {
        if (starts) {
            trace_race_vehicles(rdram, vehicles, "start");
            std::printf("GUEST_RACE_LAPS: %d\n", runtime::mem_s16(rdram, game::g_race_laps.address));
            g_finishers_shown = 0;
        }
        trace_player_vehicles(rdram, vehicles);
        trace_first_view(rdram);
        trace_growing_marks(rdram, vehicles);
        const int finished = finishers(rdram, vehicles);
        if (finished > g_finishers_shown) {
            std::printf("GUEST_RACE_FINISHERS: %d\n", finished);
            g_finishers_shown = finished;
        }
    }
    if (ends) trace_race_vehicles(rdram, vehicles, "end");
    if (ended) trace_race_results(rdram, vehicles);
    std::fflush(stdout);
}

}  // namespace velkor
