// The drivetrain runs once per vehicle step, after the controls and before the chassis. The
// engine's torque comes from a map of engine speed and throttle bands read with integer
// interpolation, as the console computes it. The clutch couples the engine to the rear wheels
// up to its capacity; when the engine would cross the wheels' speed within one step it is set
// to that speed, so the two never oscillate around each other. The automatic gearbox shifts at
// speeds that scale with the throttle, at most once a second of the vehicle clock.
#include "game/vehicle_simulation/drivetrain.h"

#include <array>

#include "game/core_services/vehicle_records.h"
#include "game/race_support/vehicle_parameter_blocks.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/race_record_parts.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"

namespace game {

namespace {

// Each interpolation reads the cell at its index and the next one, so the last usable start is one
// short of the map's edge: twelve s16 columns fill a 24-byte row, which makes 10 the last column
// with a right-hand neighbour, and row 8 reads on into row 9.
constexpr std::int32_t kLastInterpolatedColumn = 10;
constexpr std::int32_t kLastInterpolatedRow = 8;
// The column fraction is divided by 1149, not 1150, so a part of 1149 lands exactly on the next
// column's value. The row fraction is divided by the full 14 and stops at 13/14.
constexpr std::int32_t kColumnSpan = kTorqueMapColumnWidth - 1;
constexpr float kThrottleIndexScale = 128.0f;
constexpr float kSpecialSurfaceTorque = 1.5f;
constexpr std::int16_t kTopGear = 4;
constexpr std::int16_t kNeutral = 0;
constexpr std::int16_t kReverse = -1;
constexpr float kShiftInterval = 1.0f;
constexpr float kClutchCapacityScale = 1.25f;
// The rear wheels share the drive by load only with this much load on the axle.
constexpr float kSplitMinimumLoad = 500.0f;

// The conversion goes through the runtime because a plain C++ cast is undefined for a NaN or a
// value that does not fit.
std::int32_t truncate(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

std::int32_t divide(std::int32_t dividend, std::int32_t divisor) {
    return runtime::guest_divide_signed(dividend, divisor).quotient;
}

std::uint32_t params(const std::uint8_t* rdram, std::uint32_t r) { return mem_u32(rdram, r + race::kParams); }
std::uint32_t tuning(const std::uint8_t* rdram, std::uint32_t r) { return mem_u32(rdram, r + race::kTuning); }
std::int16_t gear(const std::uint8_t* rdram, std::uint32_t r) { return mem_s16(rdram, r + race::kGear); }
// The gear is stored as 16 bits, so reverse (-1) is written as 0xFFFF and comes back as -1 through
// the signed read in gear.
void set_gear(std::uint8_t* rdram, std::uint32_t r, std::int32_t value) {
    write_u16(rdram, r + race::kGear, static_cast<std::uint16_t>(value));
}

// A vehicle type owns six floats, for gears -1 to 4, hence the g + 1. Type 2 in gear 3 reads byte
// 24 * 2 + 4 * 4 = 64. A gear outside that range would read another type's ratios.
float gear_ratio(const std::uint8_t* rdram, std::uint32_t r, std::int32_t g) {
    const std::int32_t type = mem_s8(rdram, r + race::kVehicleType);
    return mem_f32(rdram, kGearRatios + static_cast<std::uint32_t>(24 * type + 4 * (g + 1)));
}

// Stores the earliest clock time for the next shift, not the time of this one. It checks neither
// gear nor time, so callers must do both first.
void shift(std::uint8_t* rdram, std::uint32_t r, std::int32_t step) {
    const float clock = mem_f32(rdram, r + race::kLastStepClock);
    write_f32(rdram, r + race::kShiftTime, clock + kShiftInterval);
    set_gear(rdram, r, gear(rdram, r) + step);
}

// The limit of 3 keeps the gear from passing 4, and the strict comparison still refuses a shift at
// the exact stored time.
void shift_up(std::uint8_t* rdram, std::uint32_t r) {
    if (gear(rdram, r) <= 3 && mem_f32(rdram, r + race::kLastStepClock) > mem_f32(rdram, r + race::kShiftTime)) {
        shift(rdram, r, 1);
    }
}

// Stops at first gear, so an automatic downshift can never fall into neutral.
void shift_down(std::uint8_t* rdram, std::uint32_t r) {
    if (gear(rdram, r) >= 2 && mem_f32(rdram, r + race::kLastStepClock) > mem_f32(rdram, r + race::kShiftTime)) {
        shift(rdram, r, -1);
    }
}

// Chooses the lowest gear whose engine speed, at the present rear wheel speed, stays below the
// upshift speed, or fourth if none of the first three does. With an upshift speed of 6000 and
// engine speeds of 9000, 6000 and 4500 in gears one to three, it picks third, because reaching the
// limit exactly also moves on. It leaves the shift time alone, so the pick does not start a new
// waiting interval.
void pick_gear(std::uint8_t* rdram, std::uint32_t r, float upshift_speed) {
    const float drive = mem_f32(rdram, params(rdram, r) + vehicle_params::kDrivetrainFactor) *
                        mem_f32(rdram, tuning(rdram, r) + vehicle_tuning::kFinalDrive);
    std::int32_t g = 1;
    while (g <= 3) {
        const float engine = mem_f32(rdram, r + race::kRearWheelSpeed) * (gear_ratio(rdram, r, g) * drive);
        if (!(upshift_speed <= engine)) break;
        ++g;
    }
    set_gear(rdram, r, g);
}

void auto_shift(std::uint8_t* rdram, std::uint32_t r) {
    // The factor runs from 0.75 with the throttle at 0 to 1.0 with it at 1, so an upshift speed of
    // 6000 drops to 4500 off the throttle. Both thresholds use it and move together.
    const float f = 0.25f * (3.0f + mem_f32(rdram, r + race::kThrottle));
    const float scale = mem_f32(rdram, tuning(rdram, r) + vehicle_tuning::kShiftSpeedScale);
    const float up = mem_f32(rdram, params(rdram, r) + vehicle_params::kUpshiftSpeed) * scale * f;
    const float down = mem_f32(rdram, params(rdram, r) + vehicle_params::kDownshiftSpeed) * scale * f;
    const std::int16_t requested = mem_s16(rdram, r + race::kRequestedGear);
    // A request for neutral or reverse takes effect at once, without waiting for the shift
    // interval. Every other request leaves the choice of forward gear to the code below.
    if (requested == kNeutral || requested == kReverse) {
        set_gear(rdram, r, requested);
        return;
    }
    const std::int16_t current = gear(rdram, r);
    // Coming out of neutral or reverse, the gear is matched to the road speed directly instead of
    // climbing from first one shift at a time.
    if (current == kNeutral || current == kReverse) pick_gear(rdram, r, up);
    // Engine speed is still the value left by the previous step. If the upshift happens, it pushes
    // the shift time past the clock, so the downshift check below cannot undo it in the same step.
    if (mem_f32(rdram, r + race::kEngineSpeed) > up) shift_up(rdram, r);
    if (mem_f32(rdram, r + race::kEngineSpeed) < down) shift_down(rdram, r);
}

void torque_update(std::uint8_t* rdram, std::uint32_t r) {
    // A crashed vehicle still goes through the map, but with a closed throttle and its own speed
    // factor.
    const bool crashed = mem_s8(rdram, r + race::kCrashed) != 0;
    const auto throttle_index =
        crashed ? std::int16_t{0}
                : static_cast<std::int16_t>(truncate(kThrottleIndexScale * mem_f32(rdram, r + race::kThrottle)));
    // Three consecutive floats turn engine speed into a map index: the first for a crashed
    // vehicle, the second for reverse, the third for everything else. The crash is tested first
    // and so wins over reverse.
    std::uint32_t factor = kSpeedIndexFactors + 8;
    if (crashed) {
        factor = kSpeedIndexFactors;
    } else if (gear(rdram, r) < 0) {
        factor = kSpeedIndexFactors + 4;
    }
    const auto speed_index =
        static_cast<std::int16_t>(truncate(mem_f32(rdram, factor) * mem_f32(rdram, r + race::kEngineSpeed)));
    float torque = static_cast<float>(
        guest_engine_torque_map_lookup(rdram, r, speed_index, throttle_index, mem_u32(rdram, r + race::kTorqueMap)));
    // Both rear wheels must be on such a surface; one alone changes nothing.
    if (special_surface(mem_s32(rdram, r + race::kSurfaceKinds + 4 * kRearLeft)) &&
        special_surface(mem_s32(rdram, r + race::kSurfaceKinds + 4 * kRearRight))) {
        torque = kSpecialSurfaceTorque * torque;
    }
    // The automatic gearbox factor applies in every gear but top, including neutral and reverse.
    if (mem_s8(rdram, r + race::kAutomaticGearbox) != 0 && gear(rdram, r) != kTopGear) {
        torque = mem_f32(rdram, kAutoGearboxTorque) * torque;
    }
    write_f32(rdram, r + race::kEngineTorque, torque);
}

// Has to run after the gear is settled and before speed_update, which reads the drive ratio to
// bring wheel speed and engine speed to the same scale.
void ratio_update(std::uint8_t* rdram, std::uint32_t r) {
    const float gear_drive =
        gear_ratio(rdram, r, gear(rdram, r)) * mem_f32(rdram, tuning(rdram, r) + vehicle_tuning::kFinalDrive);
    write_f32(rdram, r + race::kGearDriveRatio, gear_drive);
    write_f32(rdram, r + race::kDriveRatio,
              mem_f32(rdram, params(rdram, r) + vehicle_params::kDrivetrainFactor) * gear_drive);
}

void speed_update(std::uint8_t* rdram, std::uint32_t r) {
    const std::uint32_t p = params(rdram, r);
    const float idle = mem_f32(rdram, kEngineIdleSpeed);
    // The idle floor is applied to the speed carried in from the last step. The speed computed
    // below may fall under it and is lifted when the next step begins.
    if (mem_f32(rdram, r + race::kEngineSpeed) < idle) write_f32(rdram, r + race::kEngineSpeed, idle);
    const float n = mem_f32(rdram, r + race::kEngineSpeed);
    const float dt = mem_f32(rdram, r + race::kStepTime);
    const float engagement = mem_f32(rdram, kClutchEngagement);
    const float clutch = mem_f32(rdram, r + race::kClutch);
    float capacity = 0.0f;
    // Capacity is zero while the clutch value is at or above the engagement point and grows
    // linearly as it falls below. With engagement at 0.8 and the clutch at 0.4, half of the
    // block's capacity is available (1.25 * 0.4).
    if (!(clutch > engagement)) {
        capacity = mem_f32(rdram, p + vehicle_params::kClutchCapacity) * (kClutchCapacityScale * (engagement - clutch));
    }
    const float inverse_engine_inertia = mem_f32(rdram, p + vehicle_params::kInverseEngineInertia);
    const float engine_torque = mem_f32(rdram, r + race::kEngineTorque);
    // With no coupling the engine turns freely on its own torque and the wheels get none. The
    // outputs are still written, so later steps do not read the clutch values of an earlier,
    // coupled step.
    if (gear(rdram, r) == 0 || capacity == 0.0f) {
        write_f32(rdram, r + race::kClutchTorque, 0.0f);
        write_f32(rdram, r + race::kDriveTorque, 0.0f);
        write_f32(rdram, r + race::kWheelEngineSpeed, n);
        write_f32(rdram, r + race::kCoupledInverseInertia, mem_f32(rdram, r + race::kDrivenInverseInertia));
        write_f32(rdram, r + race::kEngineSpeed, n + dt * (engine_torque * inverse_engine_inertia));
        return;
    }
    capacity = capacity * mem_f32(rdram, tuning(rdram, r) + vehicle_tuning::kClutchFactor);
    const float ratio = mem_f32(rdram, r + race::kDriveRatio);
    const float wheel_speed = ratio * mem_f32(rdram, r + race::kRearWheelSpeed);
    write_f32(rdram, r + race::kWheelEngineSpeed, wheel_speed);
    // The clutch torque slows an engine that runs ahead of the wheels and speeds up one that does
    // not. Equal speeds count as not ahead.
    const bool engine_ahead = wheel_speed < n;
    float clutch_torque = engine_ahead ? capacity : -capacity;
    const float next = n + dt * (inverse_engine_inertia * (engine_torque - clutch_torque));
    // If the engine stays on its side of the wheel speed the clutch is slipping and passes its
    // whole capacity. Otherwise it locks: with wheels at 3000 and the engine going from 3050 to
    // 2980, the engine is set to 3000 and the clutch passes just the engine torque.
    if ((next > wheel_speed) == engine_ahead) {
        write_f32(rdram, r + race::kEngineSpeed, next);
    } else {
        write_f32(rdram, r + race::kEngineSpeed, wheel_speed);
        clutch_torque = engine_torque;
    }
    write_f32(rdram, r + race::kClutchTorque, clutch_torque);
    // Engine inertia seen from the wheels grows with the square of the ratio and adds to the
    // driven inertia. With a ratio of 10, an inverse engine inertia of 5 and an inverse driven
    // inertia of 0.1, this is 1 / (20 + 10).
    write_f32(rdram, r + race::kCoupledInverseInertia,
              1.0f / (ratio * ratio / inverse_engine_inertia + 1.0f / mem_f32(rdram, r + race::kDrivenInverseInertia)));
    write_f32(rdram, r + race::kDriveTorque, clutch_torque * ratio);
}

void add_f32(std::uint8_t* rdram, std::uint32_t address, float value) {
    write_f32(rdram, address, mem_f32(rdram, address) + value);
}

// The load is the second float of each wheel's three-float force. Shares are added to what the
// wheel torques already hold, except that an unloaded wheel is set to zero. Loads of 600 and 400
// split a drive of 100 into 60 and 40.
void split_drive(std::uint8_t* rdram, std::uint32_t r) {
    const float drive = mem_f32(rdram, r + race::kDriveTorque);
    const float left_load = mem_f32(rdram, r + race::kTyreForces + 12 * kRearLeft + 4);
    const float right_load = mem_f32(rdram, r + race::kTyreForces + 12 * kRearRight + 4);
    const std::uint32_t left = r + race::kWheelTorques + 4 * kRearLeft;
    const std::uint32_t right = r + race::kWheelTorques + 4 * kRearRight;
    // This test also protects the divisions below, since they are reached only with a total load
    // of at least 500.
    if (mem_s8(rdram, r + race::kLoadSplit) == 0 || left_load + right_load < kSplitMinimumLoad) {
        add_f32(rdram, left, 0.5f * drive);
        add_f32(rdram, right, 0.5f * drive);
    } else if (left_load <= 0.0f) {
        write_f32(rdram, left, 0.0f);
        add_f32(rdram, right, drive);
    } else if (right_load <= 0.0f) {
        write_f32(rdram, right, 0.0f);
        add_f32(rdram, left, drive);
    } else {
        add_f32(rdram, left, (left_load * drive) / (left_load + right_load));
        add_f32(rdram, right, (right_load * drive) / (left_load + right_load));
    }
}

}  // namespace

std::int16_t guest_engine_torque_map_lookup(const std::uint8_t* rdram, std::uint32_t race_record,
                                            std::int16_t speed_index, std::int16_t throttle_index, std::uint32_t map) {
    auto column = static_cast<std::int16_t>(divide(speed_index, kTorqueMapColumnWidth));
    auto column_part = static_cast<std::int16_t>(speed_index - column * kTorqueMapColumnWidth);
    if (column < 0) {
        column = 0;
        column_part = 0;
    }
    // From index 12650 upwards the result stays at the last column's value, because a part of 1149
    // is the full span.
    if (column > kLastInterpolatedColumn) {
        column = kLastInterpolatedColumn;
        column_part = kColumnSpan;
    }
    std::int32_t row = divide(throttle_index, kTorqueMapRowHeight);
    std::int32_t row_part = 0;
    // Indexes of 126 and more are held at 13/14 of the way from row 8 to row 9.
    if (row < kLastInterpolatedRow + 1) {
        row_part = throttle_index - kTorqueMapRowHeight * row;
    } else {
        row = kLastInterpolatedRow;
        row_part = kTorqueMapRowHeight - 1;
    }
    const auto cell = [&](std::int32_t y, std::int32_t x) -> std::int32_t {
        return mem_s16(rdram,
                       map + static_cast<std::uint32_t>(y) * kTorqueMapRowBytes + 2 * static_cast<std::uint32_t>(x));
    };
    // Interpolates along engine speed in both throttle rows, then between the two results.
    // Multiplying before dividing keeps the fraction: cells of 200 and 260 with a part of 700 give
    // 200 + 42000 / 1149 = 236.
    const auto top = static_cast<std::int16_t>(
        cell(row, column) + divide(column_part * (cell(row, column + 1) - cell(row, column)), kColumnSpan));
    const auto bottom = static_cast<std::int16_t>(
        cell(row + 1, column) + divide(column_part * (cell(row + 1, column + 1) - cell(row + 1, column)), kColumnSpan));
    const auto value = static_cast<std::int16_t>(top + divide(row_part * (bottom - top), kTorqueMapRowHeight));
    const std::int32_t tuning_row = mem_s8(rdram, race_record + race::kTuningRow);
    const std::int32_t tuning_column = mem_s8(rdram, race_record + race::kTuningColumn);
    // The scale table has three floats per tuning row, so row 1, column 2 is at byte 20.
    const float scale = mem_f32(rdram, kTorqueScales + static_cast<std::uint32_t>(12 * tuning_row + 4 * tuning_column));
    const float torque_scale = mem_f32(rdram, tuning(rdram, race_record) + vehicle_tuning::kTorqueScale);
    return static_cast<std::int16_t>(truncate((scale * torque_scale) * static_cast<float>(value)));
}

// The order matters: torque and ratio must see the gear chosen in this step, while the gearbox
// works from the wheel and engine speeds of the previous one. The mean wheel speed is refreshed
// just before the clutch compares it with the engine.
void guest_vehicle_drivetrain_update(std::uint8_t* rdram, std::uint32_t r) {
    if (mem_s8(rdram, r + race::kAutomaticGearbox) != 0) auto_shift(rdram, r);
    torque_update(rdram, r);
    ratio_update(rdram, r);
    write_f32(rdram, r + race::kRearWheelSpeed,
              0.5f * (mem_f32(rdram, wheel_record_at(r, kRearLeft) + race::kWheelSpin) +
                      mem_f32(rdram, wheel_record_at(r, kRearRight) + race::kWheelSpin)));
    speed_update(rdram, r);
    split_drive(rdram, r);
    // The coupled inertia belongs to the whole axle. Each wheel takes half of it, which doubles
    // the inverse: 1/30 for the axle becomes 1/15 per wheel.
    const float coupled = 2.0f * mem_f32(rdram, r + race::kCoupledInverseInertia);
    write_f32(rdram, wheel_record_at(r, kRearLeft) + race::kWheelInverseInertia, coupled);
    write_f32(rdram, wheel_record_at(r, kRearRight) + race::kWheelInverseInertia, coupled);
}

void vehicle_drivetrain_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_vehicle_drivetrain_update(rdram, arg_u32(rdram, ctx, 0));
}
void gearbox_auto_shift(std::uint8_t* rdram, GuestCpuContext* ctx) { auto_shift(rdram, arg_u32(rdram, ctx, 0)); }
void gearbox_pick_gear(std::uint8_t* rdram, GuestCpuContext* ctx) {
    pick_gear(rdram, arg_u32(rdram, ctx, 0), arg_f32_bits(rdram, ctx, 1));
}
void gearbox_shift_up(std::uint8_t* rdram, GuestCpuContext* ctx) { shift_up(rdram, arg_u32(rdram, ctx, 0)); }
void gearbox_shift_down(std::uint8_t* rdram, GuestCpuContext* ctx) { shift_down(rdram, arg_u32(rdram, ctx, 0)); }
void engine_torque_update(std::uint8_t* rdram, GuestCpuContext* ctx) { torque_update(rdram, arg_u32(rdram, ctx, 0)); }
void engine_torque_map_lookup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, guest_engine_torque_map_lookup(
                                 rdram, arg_u32(rdram, ctx, 0), static_cast<std::int16_t>(arg_s32(rdram, ctx, 1)),
                                 static_cast<std::int16_t>(arg_s32(rdram, ctx, 2)), arg_u32(rdram, ctx, 3)));
}
void int16_lerp(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t from = arg_s32(rdram, ctx, 0);
    const std::int32_t to = arg_s32(rdram, ctx, 1);
    // The product is formed unsigned so that an overflow wraps instead of being undefined. From
    // 100 to 200 with 3 over 4, the result is 100 + 300 / 4 = 175.
    const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(to - from) *
                                                   static_cast<std::uint32_t>(arg_s32(rdram, ctx, 2)));
    runtime::return_s32(ctx, static_cast<std::int16_t>(from + divide(product, arg_s32(rdram, ctx, 3))));
}
void drivetrain_ratio_update(std::uint8_t* rdram, GuestCpuContext* ctx) { ratio_update(rdram, arg_u32(rdram, ctx, 0)); }
void engine_speed_update(std::uint8_t* rdram, GuestCpuContext* ctx) { speed_update(rdram, arg_u32(rdram, ctx, 0)); }

namespace {
// The array size has to follow the list: one row too many does not compile, but one too few leaves
// an empty row at the end.
constexpr std::array<runtime::GuestFunctionRow, 10> kDrivetrainRows{{
    {routine::engine_speed_update, engine_speed_update, 0},
    {routine::drivetrain_ratio_update, drivetrain_ratio_update, 0},
    {routine::int16_lerp, int16_lerp, 0},
    {routine::engine_torque_map_lookup, engine_torque_map_lookup, 0},
    {routine::engine_torque_update, engine_torque_update, 0},
    {routine::gearbox_shift_down, gearbox_shift_down, 0},
    {routine::gearbox_shift_up, gearbox_shift_up, 0},
    {routine::gearbox_pick_gear, gearbox_pick_gear, 0},
    {routine::gearbox_auto_shift, gearbox_auto_shift, 0},
    {routine::vehicle_drivetrain_update, vehicle_drivetrain_update, 0},
}};
}  // namespace

runtime::GuestFunctionRows drivetrain_rows() { return kDrivetrainRows; }

}  // namespace game
