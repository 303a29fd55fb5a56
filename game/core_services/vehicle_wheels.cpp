// One wheel per object and frame. A hidden wheel (the vehicle's special form or cheat shape)
// skips everything after the visibility test, so its roll angle and clock stand still. The
// random bump on rough ground is added before the lift is clamped to 0..0.5; the camera shake
// decays by a quarter a frame.
#include "game/core_services/vehicle_wheels.h"

#include "game/core_services/game_objects.h"
#include "game/core_services/guest_span.h"
#include "game/core_services/heap.h"
#include "game/core_services/random_numbers.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace go = game_object;

constexpr std::uint32_t kWheelMounts = 0x70;       // Vec3 per wheel in the wheel data
constexpr std::uint32_t kWheelHeightWords = 0x60;  // word per wheel: address of a float
constexpr std::uint32_t kScaleRowBytes = 52;
constexpr std::uint16_t kGroundRough = 1;
constexpr std::uint16_t kGroundSmooth = 8;
constexpr float kFastSpin = 64.0f;

float F(const std::uint8_t* rdram, std::uint32_t address) { return mem_f32(rdram, address); }
// The result is the raw generator step as a float, not yet a fraction. Both callers divide by
// 32768 themselves, so scaling it here would shrink the bump and the shake twice.
float R_fraction(std::uint8_t* rdram) { return static_cast<float>(guest_rand_step(rdram)); }

}  // namespace

// Argument 0 is the wheel object's address. Argument 1 is read as a signed 16-bit value: zero
// tears the wheel down, anything else runs one frame.
void vehicle_wheel_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t wheel = arg_u32(rdram, ctx, 0);
    const std::int16_t node = mem_s16(rdram, wheel + go::kNode);
    if (static_cast<std::int16_t>(arg_u32(rdram, ctx, 1)) == 0) {
        guest_scene_node_set_flags(rdram, node, 1, kAllViews);
        write_u32(rdram, wheel + go::kRoutine, 0);
        // 0xFFFF reads back as -1 through the signed 16-bit load above. The node was copied to a
        // local first, so the flag call still gets the real one.
        write_u16(rdram, wheel + go::kNode, 0xFFFFu);
        return;
    }
    // Sign extension turns a negative vehicle index into a huge unsigned number, so the single
    // comparison with kVehicleCount rejects both ends of the range.
    const auto v = static_cast<std::uint32_t>(mem_s16(rdram, wheel + go::kVehicle));
    // The mask keeps k in 0..3, which bounds the per-wheel offsets used below.
    const auto k = static_cast<std::uint32_t>(mem_s16(rdram, wheel + go::kFrame)) & 3u;
    if (v >= kVehicleCount) return;
    // Sampled before the show calls below can change visibility; the blink call at the end needs
    // the earlier state.
    const bool was_not_drawn = guest_scene_node_not_drawn(rdram, node);
    const std::uint32_t vehicle = vehicle_record(v);
    const std::uint32_t race = vehicle_race_record(v);
    const std::uint32_t flags = mem_u32(rdram, vehicle + vehicle::kFlags);
    const bool blink = mem_u8(rdram, g_cheat_visual_flag.address) != 0 || (flags & 0x8u) != 0;
    float lift = F(rdram, race + race::kWheelLift + 4 * k);
    // Row 0 serves every driver kind except 2, which uses the vehicle number plus one.
    const std::uint32_t row =
        mem_s8(rdram, race + race::kDriverKind) == 2 ? mem_u16(rdram, race + race::kVehicleNumber) + 1u : 0u;

    const bool visible = (flags & 0x10u) == 0 && mem_u8(rdram, vehicle + vehicle::kCheatShape) == 0;
    guest_object_node_show(rdram, wheel, visible);
    if (!visible) return;
    const std::int8_t view = mem_s8(rdram, vehicle + vehicle::kOwnView);
    const std::int8_t camera = mem_s8(rdram, vehicle + vehicle::kCameraMode);
    guest_object_node_show_in_view(rdram, wheel, view, camera >= 2);

    const std::uint16_t ground = mem_u16(rdram, race + race::kSurfaces + 2 * k);
    // The two shifts divide by 16 and drop the remainder before the conversion to float: a speed
    // of 100 becomes 25, then 6.
    const auto q = static_cast<float>((mem_s16(rdram, vehicle + vehicle::kSpeed) >> 2) >> 2);
    if (ground == kGroundRough) {
        float bump = F(rdram, kBumpPerSpeed) * q;
        if (bump > F(rdram, kLargestBump)) bump = F(rdram, kLargestBump);
        lift = lift + (bump * R_fraction(rdram)) / 32768.0f;
    }
    if (lift < 0.0f) lift = 0.0f;
    if (lift > 0.5f) lift = 0.5f;

    const std::uint8_t model = mem_u8(rdram, race + race::kModel);
    const std::uint32_t data = mem_u32(rdram, kWheelData + 4u * model);
    // Position and angles are 12-byte vectors in 16-byte slots at 0 and 16, and the matrix starts
    // at 32, which accounts for the whole frame size.
    runtime::GuestStackFrame frame(ctx, 16 + kMat3Bytes + 16);
    const std::uint32_t position = frame.address(0);
    const std::uint32_t angles = frame.address(16);
    const std::uint32_t matrix = frame.address(32);
    // 48 bytes cover four 12-byte mounts. The height words lie before the mounts, so this check
    // covers them too, but the address each one holds needs its own check.
    if (guest_ram_span().holds(data, kWheelMounts + 48)) {
        const std::uint32_t mount = data + kWheelMounts + 12 * k;
        const std::uint32_t extra = mem_u32(rdram, data + kWheelHeightWords + 4 * k);
        const float extra_height = guest_ram_span().holds(extra, 4) ? F(rdram, extra) : 0.0f;
        write_f32(rdram, position, F(rdram, mount));
        write_f32(rdram, position + 4, lift + (extra_height + F(rdram, mount + 4)));
        write_f32(rdram, position + 8, F(rdram, mount + 8));
    } else {
        for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram, position + 4 * i, i == 1 ? lift : 0.0f);
    }

    // The shake belongs to the view, so only wheel 0 updates it; otherwise it would decay up to
    // four times a frame.
    if (k == 0 && view >= 0 && view < 4 && camera == 1) {
        const float s = F(rdram, kShakePerSpeed) * q;
        // Maps a draw to a signed factor: 0 gives -1, 16384 gives 0 and 24576 gives 0.5.
        const float r = (2.0f * R_fraction(rdram)) / 32768.0f - 1.0f;
        const float shake = ground == kGroundRough ? s * r : ground == kGroundSmooth ? 0.0f : 0.25f * (s * r);
        const std::uint32_t stored = view_record(static_cast<std::uint32_t>(view)) + kViewCameraShake;
        // On smooth ground the new part is zero, so a stored 0.4 just falls to 0.3.
        write_f32(rdram, stored, shake + 0.75f * F(rdram, stored));
    }

    const float spin = F(rdram, race + race::kWheelRecords + race::kWheelRecordSize * k + race::kWheelSpin);
    const float clock = F(rdram, g_race_clock.address);
    // Above 64 the angle grows by a fixed step whatever time has passed; at exactly 64 or below it
    // grows by spin times elapsed time. The old timer must be read before it is overwritten below.
    // After a hidden spell, the slow case covers the whole interval since the last visible frame.
    const float roll = spin > kFastSpin ? F(rdram, kFastRollStep) + F(rdram, wheel + go::kWord)
                                        : F(rdram, wheel + go::kWord) + spin * (clock - F(rdram, wheel + go::kTimer));
    write_f32(rdram, wheel + go::kWord, roll);
    write_f32(rdram, wheel + go::kTimer, clock);
    write_f32(rdram, angles, -roll);
    // Wheels 0 and 1 take the steering angle; 2 and 3 stay straight.
    write_f32(rdram, angles + 4, k < 2 ? -F(rdram, race + race::kSteering) : 0.0f);
    write_f32(rdram, angles + 8, 0.0f);

    if (k == 0) {
        const std::int8_t base = mem_s8(rdram, race + race::kWheelTexture);
        // The unsigned cast makes a negative track number large, so it fails the test for 0..5.
        const bool special = mem_u8(rdram, g_ram_expanded.address) == 0 &&
                             static_cast<std::uint8_t>(mem_s8(rdram, g_current_track.address)) <= 5;
        std::uint32_t number = 0;
        if (spin > kFastSpin) {
            number = special ? 0u : mem_u8(rdram, kFastSpinTextures + static_cast<std::uint32_t>(base));
        } else {
            // With a base of 2, a slow wheel takes entry 5 of the texture table.
            number = special ? 16u : static_cast<std::uint32_t>(base + 3);
        }
        guest_scene_node_set_texture(rdram, node, mem_u32(rdram, kWheelTextures + 4 * number), -1);
    }

    guest_mat3_from_euler(rdram, matrix, angles);
    // Rows are 52 bytes, one float per model: row 5 with model 3 reads at offset 260 + 12 = 272.
    const float scale = F(rdram, (k < 2 ? kFrontScales : kRearScales) + kScaleRowBytes * row + 4u * model);
    if (scale != 1.0f) guest_mat3_scale(rdram, matrix, matrix, scale);
    guest_scene_node_set_transform(rdram, node, position, matrix);
    guest_scene_node_blink(rdram, node, was_not_drawn, blink);
}

namespace {

// The size is 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kVehicleWheelRows[] = {
    {routine::vehicle_wheel_update, vehicle_wheel_update, 0},
};

}  // namespace

// The table has static storage, so its rows stay valid after this returns.
runtime::GuestFunctionRows vehicle_wheel_rows() { return kVehicleWheelRows; }

}  // namespace game
