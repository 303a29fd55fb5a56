// Each view shows one vehicle, and the vehicle's record holds the camera mode its view uses:
// players cycle the four driving cameras with their change-camera button (the choice goes to
// their save data), the demonstration race cuts between random shots until its screen is about
// to end, a finished player's view orbits the vehicle, and while the race puts a vehicle back
// on the track its high camera is left alone. The mounted camera sways with the forces the
// simulation thread gathered since the last frame; that thread is stopped for the read and the
// clear so no step falls between them.
#include "game/vehicle_simulation/camera_director.h"

#include <array>

#include "game/core_services/player_records.h"
#include "game/core_services/random_numbers.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/driver_kinds.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/vehicle_simulation/camera_services.h"
#include "game/vehicle_simulation/chase_cameras.h"
#include "game/vehicle_simulation/scripted_cameras.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace cc = camera_constants;

// Runs the cameras for one frame. guest_cameras_direct goes from each view to the vehicle it
// follows, lets either the player's button or the demonstration's shot timer choose a mode, stores
// a changed mode in the vehicle record, and has guest_vehicle_camera_run turn that mode into the
// view's position and orientation. Sway, shot times, height, distance and ground contact live in
// guest tables indexed by view, so a vehicle's own view must be in range before they are touched.
// The mode is chosen before it is run, because the run reads it back from the record.
constexpr std::uint8_t kModeSimpleChase = 8;
constexpr std::uint8_t kModeRail = 9;
constexpr std::uint8_t kDrivingModes = 3;  // the button cycles 0..3
constexpr std::uint32_t kSpectatorHeld = 0x2;
constexpr std::uint32_t kSpectatorPressed = 0x4;
// A byte offset, not an index: it selects the second 32-bit word of the held and pressed tables.
constexpr std::uint32_t kSecondPort = 4;
constexpr float kTargetLift = 0.25f;
constexpr float kResetEyeLift = 1.0f;
constexpr float kShotBase = 2.5;
constexpr float kFixedShotLength = 3.0f;
constexpr float kShotTimerReserve = 3.0f;
// Kinds 0 to 4 have a case each in demonstration_shot and the rest fall to its default, so six
// draws in eleven give a fixed-point shot.
constexpr std::uint32_t kShotKinds = 11;
constexpr float kNearGround = 4.0f;
constexpr std::uint32_t kFirmContacts = 3;
constexpr std::uint32_t kSaveLoadedWord = 0x2C;
constexpr float kChaseHeight = 3.0f;
constexpr float kChaseDistance = 16.0f;
constexpr float kDemoHeight = 5.0f;
constexpr float kDemoDistance = 20.0f;

bool demonstration(const std::uint8_t* rdram) {
    return (mem_u32(rdram, g_game_mode.address) & kGameModeDemonstration) != 0;
}

// The view number comes from a signed byte, so a stored 0xFF arrives as -1 and means no view. The
// sign is tested first because the cast would turn -1 into a huge index.
bool has_view(std::int32_t w) { return w >= 0 && static_cast<std::uint32_t>(w) < kCameraViews; }

// The mounted camera blends each frame's sway with the last one, so a switch to that mode clears
// the view's three floats to start from rest instead of from an old swing.
void clear_sway(std::uint8_t* rdram, std::uint32_t w) {
    clear_floats(rdram, g_camera_sway.address + kVec3Bytes * w, 3);
}

// Spectators in game type 2 move view 0 to the next vehicle in the race that has no view yet.
void spectator_switch(std::uint8_t* rdram) {
    if (mem_s32(rdram, g_game_type.address) != kGameTypeTimeTrial) return;
    // Both bits must be there in the same frame: one held, the other newly pressed. Holding the
    // two does not step through the vehicles.
    if ((mem_u32(rdram, g_port_held.address + kSecondPort) & kSpectatorHeld) == 0 ||
        (mem_u32(rdram, g_port_pressed.address + kSecondPort) & kSpectatorPressed) == 0) {
        return;
    }
    const std::uint32_t followed = view_record(0) + view_field::kFollowedVehicle;
    const std::uint32_t first = mem_u8(rdram, followed);
    // The byte indexes the vehicle records below, so a value outside them ends the switch before
    // anything is written.
    if (first >= kVehicleCount) return;
    write_u8(rdram, vehicle_record(first) + vehicle::kOwnView, 0xFF);
    const std::int32_t count = mem_s16(rdram, g_race_vehicle_count.address);
    std::uint32_t k = first;
    // One round at most: a race where no other vehicle qualifies keeps view 0 where it was.
    for (std::uint32_t step = 0; step < kVehicleCount; ++step) {
        k = k + 1;
        if (static_cast<std::int32_t>(k) >= count || k >= kVehicleCount) k = 0;
        if (mem_s16(rdram, vehicle_race_record(k) + race::kActive) != 0 ||
            mem_s8(rdram, vehicle_record(k) + vehicle::kOwnView) >= 0) {
            break;
        }
        if (step + 1 == kVehicleCount) k = first;
    }
    // The link is kept in both directions: the vehicle names its view and the view names its
    // vehicle. guest_cameras_direct follows both and skips the view if either is out of range, so
    // they have to change together.
    write_u8(rdram, vehicle_record(k) + vehicle::kOwnView, 0);
    write_u8(rdram, followed, static_cast<std::uint8_t>(k));
}

// Returns the mode the player's view should have and leaves storing it to the caller. A finished
// player gets the orbit, and high chase is passed through in either case so that the button cannot
// interrupt it.
std::uint8_t player_camera_choice(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, std::uint32_t player,
                                  std::uint32_t w, std::uint8_t m) {
    // The remainder keeps the flag index below kVehicleCount whatever the player's index byte
    // holds.
    if (mem_u8(rdram, g_vehicle_finished_flags.address +
                          (mem_u8(rdram, player + player_field::kIndex) % kVehicleCount)) != 0) {
        return m == kCameraModeHighChase ? m : kCameraModeOrbit;
    }
    if (m == kCameraModeHighChase) return m;
    // The player record holds the button as a mask, so one shared bit with the pressed word is
    // enough, and a mask of 0 matches nothing.
    if ((mem_u32(rdram, player + player_field::kCameraButton) & mem_u32(rdram, player + player_field::kPressed)) == 0) {
        return m;
    }
    // kDrivingModes is the highest driving mode, not their number: 0, 1, 2 and 3 lead to 1, 2, 3
    // and 0. A mode above 3, such as the orbit's 5, also leads back to the cockpit.
    m = m < kDrivingModes ? static_cast<std::uint8_t>(m + 1) : kCameraModeCockpit;
    // The choice is passed on only when the player's link reaches a loaded save; without one it
    // still takes effect on the vehicle.
    if (camera_save_loaded(rdram, player)) {
        GuestCall(rdram, ctx)
            .u32(mem_u32(rdram, player + player_field::kSaveContext))
            .u32(m)
            .call(routine::func_800CC8C8);
    }
    if (m == kCameraModeSway) {
        clear_sway(rdram, w);
    } else if (m == kCameraModeChase) {
        // The reset itself writes the chase mode into both mode bytes, so the caller then finds no
        // difference to store. It also restores the view's height and distance.
        guest_view_camera_reset(rdram, v);
        const Vec3 position = read_vec3(rdram, v + vehicle::kPosition);
        // guest_view_camera_follow eases from the stored eye, so the eye is set 1 unit above the
        // vehicle; otherwise easing would begin where the previous mode left it.
        write_vec3(rdram, view_record(w) + view_field::kEye, {position.x, position.y + kResetEyeLift, position.z});
    } else if (m == kCameraModeNearChase) {
        // The reset stores mode 2 in the record although 3 is returned. The caller compares with
        // the record afterwards, sees the difference and writes 3 into both bytes.
        guest_view_camera_reset(rdram, v);
    }
    return m;
}

// Keeps the current shot until its time is up, then draws a new length and kind. Start and length
// are kept per view, so split views cut independently of each other.
std::uint8_t demonstration_shot(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, std::uint32_t w,
                                std::uint8_t m) {
    if (m == kCameraModeHighChase) return m;
    const float clock = mem_f32(rdram, g_race_clock.address);
    const std::uint32_t start_address = g_camera_shot_start.address + 4 * w;
    const std::uint32_t length_address = g_camera_shot_length.address + 4 * w;
    const float start = mem_f32(rdram, start_address);
    // A start later than the clock means the clock has gone back, for example to a new race's
    // start, so the old shot counts as over. Otherwise a shot begun at 10 with length 3.5 holds
    // until the clock passes 13.5.
    if (!(clock - start > mem_f32(rdram, length_address) || start > clock)) return m;
    GuestCall(rdram, ctx).call(routine::frame_timer_remaining);
    // The remaining time comes back in float register 0 and is read before another guest call can
    // overwrite it. With 3 or less left no new shot begins, and start and length stay untouched.
    if (!(runtime::fpr_float(*ctx, 0) > kShotTimerReserve)) return m;

    write_f32(rdram, start_address, clock);
    // Two separate draws, in this order: the first sets the length, the second the kind. Swapping
    // them or adding one changes the shots that follow from a given random state.
    const std::uint32_t first = guest_rand_step(rdram);
    const std::uint32_t second = guest_rand_step(rdram);
    // For draws below 32768 the length runs from 2.5 to just under 3.5; a draw of 16384 gives 3.0.
    // The sum is made in double and narrowed once.
    write_f32(rdram, length_address, static_cast<float>(static_cast<double>(kShotBase) + first / 32768.0));
    // Integer scaling maps a draw below 32768 to 0 through 10: 10000 gives 110000 / 32768, which
    // is 3. The product has to come before the division, or the result would be 0.
    switch (kShotKinds * second / 32768) {
        case 0:
            return kCameraModeCockpit;
        case 1:
            clear_sway(rdram, w);
            return kCameraModeSway;
        case 2:
            // A draw of one chase camera while the other is running keeps the running one, so the
            // demonstration does not cut between the two. The shot timer has restarted all the
            // same.
            return m == kCameraModeNearChase ? m : kCameraModeChase;
        case 3:
            return m == kCameraModeChase ? m : kCameraModeNearChase;
        case 4:
            // The reset leaves the chase mode in the record, and the caller replaces it with the
            // look-back mode returned here. What stays from the reset is the view's height,
            // distance and cut flag.
            guest_view_camera_reset(rdram, v);
            return kCameraModeLookBack;
        default:
            guest_camera_fixed_point_pick(rdram, ctx, v);
            // Replaces the random length written above, so fixed-point shots last 3 unless the
            // clock goes back.
            write_f32(rdram, length_address, kFixedShotLength);
            return kCameraModeFixedPoint;
    }
}

// Records how many wheels are near the ground and their mean compression. The mean needs at least
// three of them, which also keeps the divisor above zero: compressions of 1, 2 and 3 give 2, while
// two near wheels give 0.
void ground_contact(std::uint8_t* rdram, std::uint32_t r, std::uint32_t w) {
    std::uint32_t count = 0;
    float sum = 0.0f;
    for (std::uint32_t j = 0; j < kWheels; ++j) {
        if (mem_f32(rdram, r + race::kClearances + 4 * j) < kNearGround) {
            ++count;
            sum = sum + mem_f32(rdram, r + race::kCompressions + 4 * j);
        }
    }
    write_u8(rdram, g_camera_contact_count.address + w, static_cast<std::uint8_t>(count));
    write_f32(rdram, g_camera_ground_compression.address + 4 * w,
              count >= kFirmContacts ? sum / static_cast<float>(count) : 0.0f);
}

// Places the body nodes of vehicles in the race that no player drives. Players' nodes are left out
// because the camera modes place them, as the cockpit and sway cases do. Vehicles without a node
// or with the route-placed flag set are skipped too.
void computer_vehicle_nodes(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < kVehicleCount; ++i) {
        const std::uint32_t v = vehicle_record(i);
        const std::uint32_t r = vehicle_race_record(i);
        if (mem_s16(rdram, r + race::kActive) == 0 || mem_s16(rdram, v + vehicle::kBodyNodeWord) < 0 ||
            mem_s8(rdram, r + race::kDriverKind) == kPlayerDriver || mem_u8(rdram, r + race::kRoutePlaced) != 0) {
            continue;
        }
        // The scene routine takes guest addresses, so the lifted position needs room on the guest
        // stack. The frame lives for one pass of the loop.
        GuestStackFrame frame(ctx, kVec3Bytes);
        const Vec3 position = read_vec3(rdram, v + vehicle::kPosition);
        write_vec3(rdram, frame.address(), {position.x, position.y + kTargetLift, position.z});
        guest_scene_node_set_transform(rdram, mem_s16(rdram, v + vehicle::kBodyNode), frame.address(),
                                       v + vehicle::kDrawOrientation);
    }
}

// Publishes the eye and look matrix a mode worked out as the view's real position and orientation.
// The position field held the target until now, so a caller that still needs the target must have
// copied it.
void take_eye(std::uint8_t* rdram, std::uint32_t view) {
    guest_mat3_copy(rdram, view + view_field::kLook, view + view_field::kOrientation);
    write_vec3(rdram, view + view_field::kPosition, read_vec3(rdram, view + view_field::kEye));
}

void probe(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t eye, std::uint32_t target) {
    GuestCall(rdram, ctx).u32(eye).u32(target).call(routine::track_segment_probe);
}

// The mounted camera's sway: the force extremes the simulation thread kept since the last
// frame, clamped, summed and cleared with that thread held.
Vec3 mounted_sway(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r, std::uint32_t view, std::uint32_t w) {
    GuestCall(rdram, ctx).u32(g_simulation_thread.address).call(os::kStopThread);
    const float high = mem_f32(rdram, cc::kSwayForceHighest);
    const float low = mem_f32(rdram, cc::kSwayForceLowest);
    const float scale = mem_f32(rdram, cc::kSwayForceScale);
    std::array<float, 2> sums{};
    // Axis 0 and 1 are byte offsets 0 and 8, the x and z of each stored vector. The y forces are
    // neither read nor cleared here.
    for (std::uint32_t axis = 0; axis < 2; ++axis) {
        const std::uint32_t c = 8 * axis;
        float wheel_max = mem_f32(rdram, r + race::kWheelForceMaximum + c);
        float wheel_min = mem_f32(rdram, r + race::kWheelForceMinimum + c);
        float outer_max = mem_f32(rdram, r + race::kExternalForceMaximum + c);
        float outer_min = mem_f32(rdram, r + race::kExternalForceMinimum + c);
        // Maxima are limited only from above and minima only from below. Each pair is then added,
        // so equal pushes in opposite directions, such as 5 and -5, cancel out.
        if (wheel_max > high) wheel_max = high;
        if (outer_max > high) outer_max = high;
        if (wheel_min < low) wheel_min = low;
        if (outer_min < low) outer_min = low;
        sums[axis] = scale * (wheel_max + wheel_min + outer_max + outer_min);
        for (const std::uint32_t field : {race::kWheelForceMaximum, race::kWheelForceMinimum,
                                          race::kExternalForceMaximum, race::kExternalForceMinimum}) {
            // Zeroed before the thread restarts, so the next frame gathers its extremes from
            // nothing and no force is counted twice.
            write_f32(rdram, r + field + c, 0.0f);
        }
    }
    GuestCall(rdram, ctx).u32(g_simulation_thread.address).call(os::kStartThread);
    const std::uint32_t sway_address = g_camera_sway.address + kVec3Bytes * w;
    const Vec3 old = read_vec3(rdram, sway_address);
    const float a = mem_f32(rdram, cc::kSwaySmoothing);
    // x and z keep the share a of the old sway and take the rest from the new sum: with a at 0.75,
    // an old 4 and a new 8 give 5. y takes no force; it scales its old value and subtracts the
    // view's shake.
    const Vec3 sway{old.x * a + sums[0] * (1.0f - a),
                    mem_f32(rdram, cc::kSwayVertical) * old.y - mem_f32(rdram, view + view_field::kShake),
                    old.z * a + sums[1] * (1.0f - a)};
    write_vec3(rdram, sway_address, sway);
    return sway;
}

}  // namespace

// Follows two guest pointers, from the player to the link and from there to the record, and checks
// before each read that enough RAM lies behind the address. The record needs 48 bytes, since the
// word read starts at 0x2C. A pointer that fails the check counts as no save.
bool camera_save_loaded(const std::uint8_t* rdram, std::uint32_t player) {
    const std::uint32_t link = mem_u32(rdram, player + player_field::kSaveContext);
    if (runtime::guest_ram_bytes_from(link) < 4) return false;
    const std::uint32_t record = mem_u32(rdram, link);
    if (runtime::guest_ram_bytes_from(record) < kSaveLoadedWord + 4) return false;
    return mem_u32(rdram, record + kSaveLoadedWord) != 0;
}

// Both mode bytes are written before the view is looked up, so a vehicle without a view still
// returns to the chase mode.
void guest_view_camera_reset(std::uint8_t* rdram, std::uint32_t v) {
    write_u8(rdram, v + vehicle::kReturnCameraMode, kCameraModeChase);
    write_u8(rdram, v + vehicle::kCameraMode, kCameraModeChase);
    const std::int32_t w = mem_s8(rdram, v + vehicle::kOwnView);
    // A vehicle shown in no view has no per-view camera state to reset.
    if (!has_view(w)) return;
    const bool demo = demonstration(rdram);
    const auto view = static_cast<std::uint32_t>(w);
    write_f32(rdram, g_camera_height.address + 4 * view, demo ? kDemoHeight : kChaseHeight);
    write_f32(rdram, g_camera_distance.address + 4 * view, demo ? kDemoDistance : kChaseDistance);
    write_u8(rdram, g_camera_cut.address + view, 1);
}

// Expects a vehicle that has a view, since the view number goes straight into view_record;
// guest_cameras_direct checks this before calling. The view's position field first serves as the
// target, 0.25 above the vehicle, and each handled mode then replaces it with the camera's place.
void guest_vehicle_camera_run(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v) {
    const std::uint32_t r = camera_race_record(rdram, v);
    const std::uint32_t w = camera_view_of(rdram, v);
    const std::uint32_t view = view_record(w);
    const std::uint32_t target = view + view_field::kPosition;
    const Vec3 position = read_vec3(rdram, v + vehicle::kPosition);
    write_vec3(rdram, target, {position.x, position.y + kTargetLift, position.z});
    const std::uint32_t drawing = v + vehicle::kDrawOrientation;
    GuestStackFrame frame(ctx, kVec3Bytes);
    const std::uint32_t copy = frame.address();
    switch (mem_u8(rdram, v + vehicle::kCameraMode)) {
        case kCameraModeCockpit: {
            // The body node has to be placed while the target still is the vehicle's position; the
            // lines below move it to the eye.
            guest_vehicle_node_place(rdram, ctx, v, target, drawing);
            const float lift = guest_vehicle_lift_excess(rdram, r);
            guest_mat3_copy(rdram, v + vehicle::kOrientation, view + view_field::kOrientation);
            // The eye offset is given in the vehicle's own axes, with the suspension's excess lift
            // added to its height, and is then turned by the orientation just copied.
            const Vec3 offset = camera_mul_mat3(
                rdram, ctx, {0.0f, mem_f32(rdram, cc::kCockpitEye) + lift, mem_f32(rdram, cc::kCockpitEye + 4)},
                view + view_field::kOrientation);
            write_vec3(rdram, target, vec3_add(read_vec3(rdram, target), offset));
            break;
        }
        case kCameraModeSway: {
            const Vec3 sway = mounted_sway(rdram, ctx, r, view, w);
            guest_mat3_copy(rdram, drawing, view + view_field::kOrientation);
            const Vec3 eye = read_vec3(rdram, cc::kMountedEye);
            const Vec3 offset = camera_mul_mat3(rdram, ctx, {eye.x - sway.x, eye.y - sway.y, eye.z - sway.z},
                                                view + view_field::kOrientation);
            // A negative y means the turned offset points down, as on a vehicle lying on its roof.
            // Subtracting a multiple of it raises the target, and as this comes before the node is
            // placed, body and camera rise together.
            if (offset.y < 0.0f) {
                write_f32(rdram, target + 4,
                          mem_f32(rdram, target + 4) - mem_f32(rdram, cc::kFloorLiftFactor) * offset.y);
            }
            guest_vehicle_node_place(rdram, ctx, v, target, view + view_field::kOrientation);
            write_vec3(rdram, target, vec3_add(read_vec3(rdram, target), offset));
            break;
        }
        case kCameraModeChase:
        case kCameraModeNearChase:
            // Saved because take_eye overwrites the target, and the probe afterwards needs both
            // ends of the line from camera to vehicle.
            write_vec3(rdram, copy, read_vec3(rdram, target));
            guest_camera_mode_race_chase(rdram, ctx, v, target);
            take_eye(rdram, view);
            // A negative respawn state is the normal case; while the vehicle is being put back the
            // probe is left out.
            if (mem_s16(rdram, r + race::kRespawnState) < 0) probe(rdram, ctx, target, copy);
            break;
        case kCameraModeHighChase:
            guest_camera_mode_high_chase(rdram, ctx, v, target, drawing);
            take_eye(rdram, view);
            // Probes toward the vehicle's own position, without the 0.25 lift, and does so during
            // a respawn too.
            probe(rdram, ctx, target, v + vehicle::kPosition);
            break;
        case kCameraModeOrbit:
            guest_camera_mode_orbit(rdram, ctx, v, target, drawing);
            take_eye(rdram, view);
            break;
        case kCameraModeFixedPoint:
            guest_camera_mode_fixed_point(rdram, ctx, 2, v, target, drawing);
            take_eye(rdram, view);
            break;
        case kCameraModeFlyIn:
            guest_view_camera_update(rdram, ctx, 2, v, target, drawing);
            take_eye(rdram, view);
            break;
        case kModeSimpleChase:
        case kCameraModeLookBack:
            write_vec3(rdram, copy, read_vec3(rdram, target));
            guest_camera_mode_simple_chase(rdram, ctx, v, target, drawing, copy);
            take_eye(rdram, view);
            // The two modes share this case, so the record is read again to tell them apart: only
            // look-back probes the track.
            if (mem_u8(rdram, v + vehicle::kCameraMode) == kCameraModeLookBack) probe(rdram, ctx, target, copy);
            break;
        case kModeRail:
            guest_camera_mode_path_rail(rdram, ctx, 2, v, target, drawing);
            take_eye(rdram, view);
            break;
        // An unlisted mode leaves the view at the lifted vehicle position with its previous
        // orientation.
        default:
            break;
    }
}

void guest_cameras_direct(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Comes first so that a newly chosen vehicle is already the one view 0 shows in this frame.
    spectator_switch(rdram);
    const std::int32_t views = mem_s16(rdram, g_view_count.address);
    // The count is signed guest data: zero or less runs no view, and a count past kCameraViews
    // stops at the views there are.
    for (std::int32_t i = 0; i < views && static_cast<std::uint32_t>(i) < kCameraViews; ++i) {
        const std::uint32_t player = player_record(static_cast<std::uint32_t>(i));
        const std::uint32_t k =
            mem_u8(rdram, view_record(static_cast<std::uint32_t>(i)) + view_field::kFollowedVehicle);
        if (k >= kVehicleCount) continue;
        const std::uint32_t v = vehicle_record(k);
        const std::uint32_t r = vehicle_race_record(k);
        const std::int32_t shown_in = mem_s8(rdram, v + vehicle::kOwnView);
        if (!has_view(shown_in)) continue;
        const auto w = static_cast<std::uint32_t>(shown_in);
        std::uint8_t m = mem_u8(rdram, v + vehicle::kCameraMode);
        m = demonstration(rdram) ? demonstration_shot(rdram, ctx, v, w, m)
                                 : player_camera_choice(rdram, ctx, v, player, w, m);
        // Read again instead of using the old value, because a camera reset during the choice may
        // have changed the byte. When nothing differs the return mode is left alone, so it keeps
        // its earlier value while high chase runs.
        if (m != mem_u8(rdram, v + vehicle::kCameraMode)) {
            write_u8(rdram, v + vehicle::kReturnCameraMode, m);
            write_u8(rdram, v + vehicle::kCameraMode, m);
        }
        guest_vehicle_camera_run(rdram, ctx, v);
        ground_contact(rdram, r, w);
    }
    GuestCall(rdram, ctx).call(routine::vehicles_flash_update);
    computer_vehicle_nodes(rdram, ctx);
}

void func_800EB90C(std::uint8_t* rdram, GuestCpuContext* ctx) { guest_cameras_direct(rdram, ctx); }

void func_800EB028(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_camera_run(rdram, ctx, runtime::arg_u32(rdram, ctx, 0));
}

void view_camera_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_view_camera_reset(rdram, runtime::arg_u32(rdram, ctx, 0));
}

namespace {
// The array size is written out, so a new row needs the 3 raised as well; too small a number does
// not compile, too large a one adds empty rows.
constexpr std::array<runtime::GuestFunctionRow, 3> kCameraDirectorRows{{
    {routine::func_800EB90C, func_800EB90C, 0},
    {routine::func_800EB028, func_800EB028, 0},
    {routine::view_camera_reset, view_camera_reset, 0},
}};
}  // namespace

runtime::GuestFunctionRows camera_director_rows() { return kCameraDirectorRows; }

}  // namespace game
