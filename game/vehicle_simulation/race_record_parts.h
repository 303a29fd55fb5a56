#pragma once
// What a race record leads to: the vehicle record of the same vehicle, the four wheel records
// inside it, and which surface kinds count as special for grip, drag and engine torque.
#include <cstdint>

#include "game/core_services/vehicle_records.h"
#include "runtime/base/guest_memory.h"

namespace game {

inline std::uint32_t vehicle_record_of_race(const std::uint8_t* rdram, std::uint32_t race_record) {
    return vehicle_record(static_cast<std::uint32_t>(runtime::mem_s16(rdram, race_record + race::kVehicleNumber)));
}

inline constexpr std::uint32_t wheel_record_at(std::uint32_t race_record, std::uint32_t wheel) {
    return race_record + race::kWheelRecords + race::kWheelRecordSize * wheel;
}

inline constexpr bool special_surface(std::int32_t kind) { return kind == 1 || kind == 2; }

}  // namespace game
