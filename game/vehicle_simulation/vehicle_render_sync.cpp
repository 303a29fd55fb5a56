// The simulation thread runs at a higher priority than the main thread and would interrupt a
// frame anywhere, so the frame copies what it draws from (pose, velocities, wheel points,
// effect and surface bits) in one piece with that thread stopped: the copy always falls
// between two steps. The body leans with the sum of the tyre forces, smoothed from frame to
// frame, so braking dips the nose and cornering rolls the body without touching the physics.
#include "game/vehicle_simulation/vehicle_render_sync.h"

#include <array>
#include <atomic>
#include <cstdio>

#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/vehicle_parameter_blocks.h"
#include "game/render/trigonometry.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/vehicle_simulation/camera_director.h"
#include "game/vehicle_simulation/camera_services.h"
#include "game/vehicle_simulation/vehicle_wheel_flags.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace rs = render_sync_constants;

// Each frame the simulation thread is stopped, the poses are extrapolated to the race clock, and
// every active vehicle in a low enough state is copied from its race record to its vehicle record
// before the thread starts again. Within a copy the order matters: the pose goes first because the
// body tilt and wheel points build on it, and the effect bits are worked out before the latches
// are overwritten, since they compare the old latch with the new. Only the race record's rotation
// sums and flags are written back. The frame update then places the time trial's further players
// and directs the cameras.
constexpr std::int8_t kSkippedState = 2;
constexpr std::int16_t kOffGround = 8;
constexpr std::uint16_t kNoWindBit = 0x100;
constexpr std::uint32_t kBrakingBit = 0x1000;
constexpr std::uint32_t kHardBumpBit = 0x800;
constexpr std::uint32_t kCopiedOnceBit = 0x100000;
// Indexed by wheel, and the bits do not rise with the index: wheel 2 has 0x4000 and wheel 3 has
// 0x2000, so a shift by the wheel number cannot replace the table.
constexpr std::array<std::uint32_t, kWheels> kScrapeBits{0x80, 0x100, 0x4000, 0x2000};
constexpr float kScrapeSpeed = 20.0f;
constexpr std::int8_t kHardBump = 3;
constexpr std::uint8_t kBlinkStart = 255;
constexpr std::uint8_t kPlainComputerSlot = 0;

// Body tilt record fields.
constexpr std::uint32_t kForwardThreshold = 0x00;
// The force beyond the threshold at which the lean reaches its limit, not an end point: threshold
// 100 and range 200 give the full lean at 300.
constexpr std::uint32_t kForwardRange = 0x04;
constexpr std::uint32_t kForwardLargest = 0x08;
constexpr std::uint32_t kBackwardThreshold = 0x0C;
constexpr std::uint32_t kBackwardRange = 0x10;
constexpr std::uint32_t kBackwardLargest = 0x14;
constexpr std::uint32_t kSideThreshold = 0x18;
constexpr std::uint32_t kSideRange = 0x1C;
constexpr std::uint32_t kRollLargest = 0x20;
// Nine floats, 0x24 bytes, counted from the last field; a field added after it must take its place
// here or the RAM check comes up short.
constexpr std::uint32_t kTiltRecordBytes = kRollLargest + 4;

// When the comparison fails because a is not a number, both helpers return b, so the limit belongs
// second: a broken quotient then gives the limit.
float min_of(float a, float b) { return a < b ? a : b; }
float max_of(float a, float b) { return a > b ? a : b; }

void copy_floats(std::uint8_t* rdram, std::uint32_t from, std::uint32_t to, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) write_f32(rdram, to + 4 * i, mem_f32(rdram, from + 4 * i));
}

// Adds pitch, then roll, to the draw orientation in place. That matrix must have been copied fresh
// from the published pose, or the lean would pile up frame after frame; the physics orientation is
// not touched.
void body_tilt(std::uint8_t* rdram, std::uint32_t v, std::uint32_t r) {
    Vec3 f{0.0f, 0.0f, 0.0f};
    for (std::uint32_t k = 0; k < kWheels; ++k)
        f = vec3_add(f, read_vec3(rdram, r + race::kTyreForces + kVec3Bytes * k));
    const std::int8_t tilt_class = mem_s8(rdram, kYawAdjustKinds + mem_u8(rdram, r + race::kModel));
    // The class is signed and the cast wraps, so a class of -1 reads the word just before the
    // table; the RAM check below judges whatever pointer comes out.
    const std::uint32_t p = mem_u32(rdram, rs::kTiltRecords + 4 * static_cast<std::uint32_t>(tilt_class));
    // Asks for the whole record, not just its start: a pointer with 32 bytes of RAM left is
    // refused because the roll limit at 0x20 ends at byte 36.
    if (runtime::guest_ram_bytes_from(p) < kTiltRecordBytes) {
        // A class without its record in RAM leaves the body as it is; said once.
        static std::atomic<bool> reported{false};
        // The exchange lets only the first caller print, whatever the class or vehicle, so a bad
        // record does not fill the log on each frame.
        if (!reported.exchange(true)) {
            std::printf("VEHICLE_DATA_BOUNDED: tilt class %d's record 0x%08X is not in RAM; the body does not lean\n",
                        tilt_class, p);
            std::fflush(stdout);
        }
        return;
    }
    const auto field = [&](std::uint32_t offset) { return mem_f32(rdram, p + offset); };

    float pitch = 0.0f;
    // Forces between the two thresholds give a pitch of zero. With threshold 100, range 200 and
    // limit 0.05, a force of 200 gives 0.05 * 100 / 200 = 0.025, and 400 gives 0.075, cut to 0.05.
    if (f.z > field(kForwardThreshold)) {
        pitch = min_of(field(kForwardLargest) * (f.z - field(kForwardThreshold)) / field(kForwardRange),
                       field(kForwardLargest));
    } else if (f.z < field(kBackwardThreshold)) {
        // The limit is used with its own sign, so a negative one acts as a floor: threshold -100,
        // range 200 and limit -0.05 turn a force of -200 into -0.025, and -500 into -0.1, raised
        // to -0.05.
        pitch = max_of(-field(kBackwardLargest) * (f.z - field(kBackwardThreshold)) / field(kBackwardRange),
                       field(kBackwardLargest));
    }
    // Last frame's pitch and the new target are blended by two weights from RAM; roll has its own
    // pair right after. With 0.75 and 0.25, a pitch of 0.02 and a target of 0.04 give 0.025. The
    // lean settles on the target only if the weights add up to one.
    const float body_pitch = mem_f32(rdram, v + vehicle::kBodyPitch) * mem_f32(rdram, rs::kTiltSmoothing) +
                             pitch * mem_f32(rdram, rs::kTiltSmoothing + 4);
    write_f32(rdram, v + vehicle::kBodyPitch, body_pitch);
    guest_mat3_rotate_x(rdram, body_pitch, v + vehicle::kDrawOrientation);

    float roll = 0.0f;
    // One threshold serves both sides: with 50, side forces from -50 to 50 leave the roll target
    // at zero.
    const float e = f.x - field(kSideThreshold);
    if (e > 0.0f) {
        roll = min_of(-field(kRollLargest) * e / field(kSideRange), field(kRollLargest));
    } else if (f.x + field(kSideThreshold) < 0.0f) {
        roll = max_of(-field(kRollLargest) * (f.x + field(kSideThreshold)) / field(kSideRange), -field(kRollLargest));
    }
    const float body_roll = mem_f32(rdram, v + vehicle::kBodyRoll) * mem_f32(rdram, rs::kTiltSmoothing + 8) +
                            roll * mem_f32(rdram, rs::kTiltSmoothing + 12);
    write_f32(rdram, v + vehicle::kBodyRoll, body_roll);
    guest_mat3_rotate_z(rdram, body_roll, v + vehicle::kDrawOrientation);
}

// Turns each mount point from the body's frame into the world with the plain orientation, not the
// leaning one, so the wheels stay put while the body tilts. Position and orientation must already
// be in the vehicle record.
void wheel_points(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, std::uint32_t r) {
    const std::uint32_t params = mem_u32(rdram, r + race::kParams);
    const Vec3 position = read_vec3(rdram, v + vehicle::kPosition);
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        const Vec3 mount =
            read_vec3(rdram, params + vehicle_params::kMountPoints + vehicle_params::kMountPointBytes * k);
        write_vec3(rdram, v + vehicle::kWheelMounts + kVec3Bytes * k, mount);
        write_vec3(rdram, v + vehicle::kWheelPositions + kVec3Bytes * k,
                   vec3_add(camera_mul_mat3(rdram, ctx, mount, v + vehicle::kOrientation), position));
    }
}

// The surface most wheels share decides whether the wind reaches the vehicle; a wheel in the
// air on no surface counts for nothing, and later wheels win ties.
void majority_surface(std::uint8_t* rdram, std::uint32_t v, std::uint32_t r) {
    std::array<std::uint16_t, kWheels> words{};
    for (std::uint32_t j = 0; j < kWheels; ++j) {
        words[j] = mem_u16(rdram, r + race::kSurfaceAttributes + 2 * j);
        write_u16(rdram, v + vehicle::kSurfaceAttributes + 2 * j, words[j]);
    }
    std::uint32_t winner = 0;
    std::uint32_t winner_count = 0;
    for (std::uint32_t j = 0; j < kWheels; ++j) {
        std::uint32_t count = 0;
        if (!(mem_s16(rdram, r + race::kSurfaceCodes + 2 * j) == kOffGround && words[j] == 0)) {
            // Counting only later wheels is enough, as the first wheel of a group sees all the
            // others. Words 5, 5, 9, 9 give counts 1, 0, 1, 0, and wheel 2 wins the tie with 9.
            for (std::uint32_t k = j + 1; k < kWheels; ++k) count += words[k] == words[j] ? 1 : 0;
        }
        if (j == 0 || count >= winner_count) {
            winner = j;
            winner_count = count;
        }
    }
    write_u8(rdram, v + vehicle::kNoWind, (words[winner] & kNoWindBit) != 0 ? 1 : 0);
}

// Returns the new flags without storing them. The vehicle record still has to hold the previous
// frame's latch here, because the blink bit changes only when the latch does.
std::uint32_t effect_flags(const std::uint8_t* rdram, std::uint32_t v, std::uint32_t r, std::uint32_t flags) {
    flags = mem_f32(rdram, r + race::kBrakeValue) != 0.0f ? flags | kBrakingBit : flags & ~kBrakingBit;
    const bool fast = mem_f32(rdram, r + race::kSpeed) > kScrapeSpeed;
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        const bool scraping = fast && mem_f32(rdram, r + race::kWheelContactForces + kVec3Bytes * k) != 0.0f;
        flags = scraping ? flags | kScrapeBits[k] : flags & ~kScrapeBits[k];
    }
    const std::int8_t bump = mem_s8(rdram, r + race::kBumpLevel);
    // Levels between 0 and 3 change nothing, so a hard bump stays flagged while it fades from 3
    // through 2 and 1, and clears at 0.
    if (bump >= kHardBump) flags |= kHardBumpBit;
    if (bump == 0) flags &= ~kHardBumpBit;
    const bool latched = mem_u8(rdram, v + vehicle::kSettledLatchB) != 0;
    const bool ready = mem_u8(rdram, r + race::kSettledLatchB) != 0;
    if (!latched && ready) flags |= race::kFlagBlink;
    if (latched && !ready) flags &= ~race::kFlagBlink;
    return flags;
}

void snapshot(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t i) {
    const std::uint32_t v = vehicle_record(i);
    const std::uint32_t r = vehicle_race_record(i);
    write_u32(rdram, v + vehicle::kStepTick, mem_u32(rdram, r + race::kLastStepTick));
    write_f32(rdram, v + vehicle::kStepClock, mem_f32(rdram, r + race::kLastStepClock));
    copy_floats(rdram, r + race::kPublishedPosition, v + vehicle::kPosition, 3);
    copy_floats(rdram, r + race::kRotationSums, v + vehicle::kFrameRotation, 3);
    // Clearing must follow the copy, or the frame would receive zeros; the next frame's sum then
    // starts afresh.
    clear_floats(rdram, r + race::kRotationSums, 3);
    copy_floats(rdram, r + race::kPublishedOrientation, v + vehicle::kOrientation, 9);
    copy_floats(rdram, r + race::kPublishedOrientation, v + vehicle::kDrawOrientation, 9);
    body_tilt(rdram, v, r);
    wheel_points(rdram, ctx, v, r);
    copy_floats(rdram, r + race::kPublishedVelocity, v + vehicle::kVelocity, 3);
    copy_floats(rdram, r + race::kPublishedAcceleration, v + vehicle::kAcceleration, 3);

    const std::uint8_t slot = mem_u8(rdram, model_entry_address(i) + model_entry::kDriverSlot);
    // Vehicles with another driver slot skip this block and keep their earlier surface, local
    // velocity and wheel readout, but their flags and latches are still copied below.
    if (slot == kPlainComputerSlot || slot == model_entry::kPlayer) {
        majority_surface(rdram, v, r);
        write_u32(rdram, r + race::kFlags, effect_flags(rdram, v, r, mem_u32(rdram, r + race::kFlags)));
        guest_vehicle_wheel_flags_update(rdram, static_cast<std::int16_t>(i));
        copy_floats(rdram, r + race::kLocalVelocity, v + vehicle::kLocalVelocity, 3);
        write_u16(rdram, v + vehicle::kWheelReadout, mem_u16(rdram, r + race::kWheelReadout));
    }

    const std::uint32_t flags = mem_u32(rdram, r + race::kFlags);
    write_u32(rdram, v + vehicle::kFlags, flags);
    // The vehicle record gets the bit once and the race record loses it: 0x101000 is copied whole
    // and 0x1000 stays behind. Reading and writing back relies on the stopped thread, as a bit set
    // in between would be lost.
    write_u32(rdram, r + race::kFlags, flags & ~kCopiedOnceBit);
    write_u8(rdram, v + vehicle::kSettledLatchA, mem_u8(rdram, r + race::kSettledLatchA));
    const std::uint8_t latch = mem_u8(rdram, r + race::kSettledLatchB);
    write_u8(rdram, v + vehicle::kSettledLatchB, latch);
    // A start clock of zero means no blink has been started, so the phase and countdown are loaded
    // once and not on every frame the latch stays 0. A latch of 1 resets the clock for the next
    // time.
    if (latch == 0 && mem_f32(rdram, v + vehicle::kBlinkStartClock) == 0.0f) {
        write_u8(rdram, v + vehicle::kBlinkPhase, kBlinkStart);
        write_u8(rdram, v + vehicle::kBlinkFramesLeft, kBlinkStart);
        write_f32(rdram, v + vehicle::kBlinkStartClock, mem_f32(rdram, r + race::kLastStepClock));
    }
    if (latch == 1) write_f32(rdram, v + vehicle::kBlinkStartClock, 0.0f);
    write_u8(rdram, v + vehicle::kBlinking, mem_u8(rdram, r + race::kBlinking));
}

}  // namespace

void guest_vehicles_render_sync(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(g_simulation_thread.address).call(os::kStopThread);
    // Must run before the copies, which read the published pose, and inside the stopped stretch,
    // so no step can change the poses in between.
    GuestCall(rdram, ctx).f32(mem_f32(rdram, g_race_clock.address)).call(routine::vehicles_pose_extrapolate);
    for (std::uint32_t i = 0; i < kVehicleCount; ++i) {
        // Skipped vehicles keep their last copy. These are continues because leaving the function
        // here would never restart the simulation thread.
        if (mem_s16(rdram, vehicle_race_record(i) + race::kActive) == 0) continue;
        if (mem_s8(rdram, vehicle_record(i) + vehicle::kState) >= kSkippedState) continue;
        snapshot(rdram, ctx, i);
    }
    GuestCall(rdram, ctx).u32(g_simulation_thread.address).call(os::kStartThread);
}

void vehicles_render_sync(std::uint8_t* rdram, GuestCpuContext* ctx) { guest_vehicles_render_sync(rdram, ctx); }

void vehicles_frame_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicles_render_sync(rdram, ctx);
    if (mem_s32(rdram, g_game_type.address) == kGameTypeTimeTrial) {
        const std::int32_t players = mem_s16(rdram, g_player_count.address);
        // Starts at 1, so player 0 is left out, and the vehicle count bounds the records touched
        // whatever the player count says. The sync has to come first for the nodes to get this
        // frame's lean.
        for (std::int32_t i = 1; i < players && static_cast<std::uint32_t>(i) < kVehicleCount; ++i) {
            const std::uint32_t v = vehicle_record(static_cast<std::uint32_t>(i));
            guest_scene_node_set_transform(rdram, mem_s16(rdram, v + vehicle::kBodyNode), v + vehicle::kPosition,
                                           v + vehicle::kDrawOrientation);
        }
    }
    guest_cameras_direct(rdram, ctx);
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 2> kVehicleRenderSyncRows{{
    {routine::vehicles_frame_update, vehicles_frame_update, 0},
    {routine::vehicles_render_sync, vehicles_render_sync, 0},
}};
}  // namespace

runtime::GuestFunctionRows vehicle_render_sync_rows() { return kVehicleRenderSyncRows; }

}  // namespace game
