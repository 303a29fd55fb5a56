// The frame's vehicle snapshot taken again and again on the main thread while the game's thread 5
// steps the vehicles on the scheduler's retraces, retraces also arriving in the middle of a
// snapshot (sent from inside its pose extrapolation, where an interrupt could come on the
// console). Every step stamps each field the snapshot copies with its tick, so a snapshot
// mixing two steps shows; the sums handed over and cleared count the steps since the last
// snapshot, and the retraces that came during one give a single step once it ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "game/core_services/vec3_values.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/vehicle_parameter_blocks.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/euler_rotation.h"
#include "game/vehicle_simulation/vehicle_pose.h"
#include "game/vehicle_simulation/vehicle_render_sync.h"
#include "game/vehicle_simulation/vehicle_wheel_flags.h"
#include "runtime/os/thread_scheduler.h"
#include "tests/game/vehicle_simulation/simulation_thread_world.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace vehicle_simulation_test {
namespace {

using runtime::GuestCpuContext;
using runtime::mem_f32;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
namespace race = game::race;
namespace vehicle = game::vehicle;

constexpr std::uint32_t kSteppedSinceCopy = 0x100000;  // flag bit the snapshot clears
constexpr std::uint32_t kInRace[] = {0, 2, 3, 4, 5};   // vehicle 1 takes no part
constexpr float kMounts[4][3] = {{-1, -1, 2}, {1, -1, 2}, {-1, -1, -2}, {1, 1, -2}};

// Component k of a field stamped by vehicle v's step at tick t; exact as a float.
float stamp(std::int32_t t, std::uint32_t v, std::uint32_t k) {
    return static_cast<float>(t * 256 + static_cast<std::int32_t>(v * 32 + k));
}
// Stamp offsets of the stamped fields.
constexpr std::uint32_t kPositionStamp = 0;
constexpr std::uint32_t kOrientationStamp = 3;
constexpr std::uint32_t kVelocityStamp = 12;
constexpr std::uint32_t kAccelerationStamp = 15;
constexpr std::uint32_t kLocalVelocityStamp = 18;

// What one step writes: the live pose the extrapolation publishes from (standing still), the
// published velocity and acceleration, the vehicle-frame velocity, the readout, the flag
// word, the latch, the blinking byte and the surface words, all from its tick; and one more
// turn added to the sums the snapshot hands over.
void stamp_step(std::uint8_t* m, std::uint32_t v) {
    const std::int32_t t = runtime::mem_s32(m, game::g_race_ticks.address);
    const std::uint32_t r = game::vehicle_race_record(v);
    const auto floats = [&](std::uint32_t field, std::uint32_t first, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) runtime::write_f32(m, r + field + 4 * i, stamp(t, v, first + i));
    };
    floats(race::kLivePosition, kPositionStamp, 3);
    floats(race::kLiveOrientation, kOrientationStamp, 9);
    floats(race::kPublishedVelocity, kVelocityStamp, 3);
    floats(race::kPublishedAcceleration, kAccelerationStamp, 3);
    floats(race::kLocalVelocity, kLocalVelocityStamp, 3);
    runtime::write_u16(m, r + race::kWheelReadout, static_cast<std::uint16_t>(t * 16 + static_cast<std::int32_t>(v)));
    runtime::write_u32(m, r + race::kFlags, static_cast<std::uint32_t>(t) << 24 | kSteppedSinceCopy);
    runtime::write_u8(m, r + race::kSettledLatchA, static_cast<std::uint8_t>(t & 0x7F));
    runtime::write_u8(m, r + race::kBlinking, static_cast<std::uint8_t>(t + static_cast<std::int32_t>(v)));
    for (std::uint32_t k = 0; k < 4; ++k)
        runtime::write_u16(m, r + race::kSurfaceAttributes + 2 * k, static_cast<std::uint16_t>(t * 4 + k));
    for (std::uint32_t i = 0; i < 3; ++i)
        runtime::write_f32(m, r + race::kRotationSums + 4 * i,
                           mem_f32(m, r + race::kRotationSums + 4 * i) + static_cast<float>(i + 1));
}

class SnapshotThread : public SimulationThreadWorld {
protected:
    SnapshotThread() {
        test_support::GuestMachine::register_rows(game::vehicle_render_sync_rows());
        test_support::GuestMachine::register_rows(game::vehicle_pose_rows());
        test_support::GuestMachine::register_rows(game::euler_rotation_rows());
        // The extrapolation turns each vehicle's pose here: a retrace may come in the middle.
        turn_.emplace(game::routine::mat3_rotate_euler);
        turn_->on_call([this](std::uint8_t* m, GuestCpuContext* ctx) {
            const std::uint32_t angles = runtime::arg_u32(m, ctx, 0);
            const std::uint32_t matrix = runtime::arg_u32(m, ctx, 1);
            if (guestos::get_current_guest_thread() != game::g_simulation_thread.address &&
                ++turns_ == kRetraceAtTurn) {
                for (int k = 0; k < retraces_inside_; ++k) retrace(m, ctx);
            }
            game::guest_mat3_rotate_euler(m, angles, matrix);
        });
        on_vehicle_step([](std::uint8_t* m, GuestCpuContext*, std::uint32_t v) { stamp_step(m, v); });

        race({2, 3, 4, 5}, {1, 2, -1}, 0);
        std::uint8_t* m = rdram();
        const std::uint32_t params = runner_.allocate(0x100);
        const std::uint32_t tuning = runner_.allocate(0x40);
        const std::uint32_t tilt = runner_.allocate(0x40);
        for (std::uint32_t k = 0; k < 4; ++k) {
            game::write_vec3(m,
                             params + game::vehicle_params::kMountPoints + game::vehicle_params::kMountPointBytes * k,
                             {kMounts[k][0], kMounts[k][1], kMounts[k][2]});
            for (std::uint32_t i = 0; i < 5; ++i)
                runtime::write_u32(m, game::kTyreEffectCurves + game::kTyreEffectCurveBytes * k + 4 * i, 100 * (i + 1));
        }
        runtime::write_f32(m, tuning + game::vehicle_tuning::kTyreEffectScale, 1.0f);
        // No tyre force reaches a threshold: the body does not lean.
        const float thresholds[] = {100.0f, 100.0f, 0.1f, -100.0f, 100.0f, -0.1f, 100.0f, 100.0f, 0.1f};
        for (std::uint32_t i = 0; i < 9; ++i) runtime::write_f32(m, tilt + 4 * i, thresholds[i]);
        runtime::write_u32(m, game::render_sync_constants::kTiltRecords, tilt);
        for (const std::uint32_t v : kInRace) {
            const std::uint32_t r = game::vehicle_race_record(v);
            runtime::write_u16(m, r + race::kActive, 1);
            runtime::write_u32(m, r + race::kParams, params);
            runtime::write_u32(m, r + race::kTuning, tuning);
            runtime::write_f32(m, r + race::kStepTimeScale, 1.0f);
            runtime::write_u8(m, game::model_entry_address(v) + game::model_entry::kDriverSlot,
                              v == 0 ? game::model_entry::kPlayer : 0);
        }
    }

    // Takes the snapshot with `retraces` arriving during its extrapolation.
    void snapshot(std::uint8_t* m, GuestCpuContext* ctx, int retraces) {
        turns_ = 0;
        retraces_inside_ = retraces;
        runtime::GuestCall(m, ctx).call(game::routine::vehicles_render_sync);
        retraces_inside_ = 0;
    }

    // The copy of vehicle v against its last step before the snapshot (tick t) and the number
    // of its steps since the one before.
    static void expect_copy(const std::uint8_t* m, std::uint32_t v, std::int32_t t, int stepped) {
        SCOPED_TRACE("vehicle " + std::to_string(v) + ", last stepped at tick " + std::to_string(t));
        const std::uint32_t c = game::vehicle_record(v);
        EXPECT_EQ(runtime::mem_s32(m, c + vehicle::kStepTick), t);
        EXPECT_EQ(mem_f32(m, c + vehicle::kStepClock), static_cast<float>(t) * kTick);
        const auto expect_floats = [&](std::uint32_t field, std::uint32_t first, std::uint32_t count,
                                       const char* what) {
            for (std::uint32_t i = 0; i < count; ++i)
                EXPECT_EQ(mem_f32(m, c + field + 4 * i), stamp(t, v, first + i)) << what << " " << i;
        };
        expect_floats(vehicle::kPosition, kPositionStamp, 3, "position");
        expect_floats(vehicle::kOrientation, kOrientationStamp, 9, "orientation");
        expect_floats(vehicle::kDrawOrientation, kOrientationStamp, 9, "drawing orientation");
        expect_floats(vehicle::kVelocity, kVelocityStamp, 3, "velocity");
        expect_floats(vehicle::kAcceleration, kAccelerationStamp, 3, "acceleration");
        expect_floats(vehicle::kLocalVelocity, kLocalVelocityStamp, 3, "vehicle-frame velocity");
        for (std::uint32_t k = 0; k < 4; ++k) {
            for (std::uint32_t j = 0; j < 3; ++j) {
                float point = 0.0f;
                for (std::uint32_t i = 0; i < 3; ++i)
                    point += kMounts[k][i] * stamp(t, v, kOrientationStamp + 3 * i + j);
                point += stamp(t, v, kPositionStamp + j);
                EXPECT_EQ(mem_f32(m, c + vehicle::kWheelPositions + 12 * k + 4 * j), point) << "wheel " << k;
            }
            EXPECT_EQ(mem_u16(m, c + vehicle::kSurfaceAttributes + 2 * k), t * 4 + static_cast<std::int32_t>(k));
        }
        EXPECT_EQ(mem_u16(m, c + vehicle::kWheelReadout), t * 16 + static_cast<std::int32_t>(v));
        EXPECT_EQ(mem_u32(m, c + vehicle::kFlags),
                  static_cast<std::uint32_t>(t) << 24 | (stepped > 0 ? kSteppedSinceCopy : 0));
        EXPECT_EQ(mem_u8(m, c + vehicle::kSettledLatchA), t & 0x7F);
        EXPECT_EQ(mem_u8(m, c + vehicle::kBlinking), (t + static_cast<std::int32_t>(v)) & 0xFF);
        for (std::uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(mem_f32(m, c + vehicle::kFrameRotation + 4 * i), static_cast<float>(stepped * (i + 1)))
                << "handed-over sum " << i;
    }

    static constexpr int kRetraceAtTurn = 2;  // the second vehicle's: the first is already done
    std::optional<test_support::FakeGuestFunction> turn_;
    int turns_ = 0;
    int retraces_inside_ = 0;
};

TEST_F(SnapshotThread, EverySnapshotCopiesEachVehicleFromOneStepWhileThreadFiveStepsAround) {
    struct Frame {
        int retraces_before;  // sent before the snapshot: one step each
        int retraces_inside;  // arriving during it
    };
    const Frame frames[] = {{3, 0}, {1, 2}, {0, 1}, {2, 0}, {0, 0}, {1, 3}, {0, 2}, {4, 1}, {0, 0}, {2, 2}};
    std::vector<std::int32_t> ticks_during;
    ASSERT_TRUE(run_main([&](std::uint8_t* m, GuestCpuContext* ctx) {
        std::size_t since = 0;  // the log's length when the last snapshot copied
        for (const Frame& f : frames) {
            for (int k = 0; k < f.retraces_before; ++k) retrace(m, ctx);
            const std::size_t before = steps().size();
            const std::int32_t ticks = runtime::mem_s32(m, game::g_race_ticks.address);
            snapshot(m, ctx, f.retraces_inside);
            ticks_during.push_back(runtime::mem_s32(m, game::g_race_ticks.address) - ticks);
            for (const std::uint32_t v : kInRace) {
                std::int32_t last = 0;
                int stepped = 0;
                for (std::size_t i = 0; i < before; ++i) {
                    if (steps()[i].vehicle != v) continue;
                    last = steps()[i].tick;
                    stepped += i >= since ? 1 : 0;
                }
                expect_copy(m, v, last, stepped);
            }
            since = before;
        }
    }));
    std::vector<std::int32_t> one_after_each_interrupted;
    for (const Frame& f : frames) one_after_each_interrupted.push_back(f.retraces_inside > 0 ? 1 : 0);
    EXPECT_EQ(ticks_during, one_after_each_interrupted) << "retraces during a snapshot: one step once it ends";
}

}  // namespace
}  // namespace vehicle_simulation_test
