#pragma once
// A vehicle's model on screen: its nodes and markers, its palette built from the colour
// choices, the model choice applied to its nodes, its parts' release and reset, and the random
// pick of a variant.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// vehicle_palette_build: a0 model number, a1 model entry number, a2, a3 colour indices A, B,
// stack +16 colour index C.
void vehicle_palette_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_model_create: a0 model number (the vehicle in a race), a1 view mask, a2 race flag (0 =
// front end).
void vehicle_model_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_vehicle_models_setup: no arguments; the models and markers of every active vehicle.
void race_vehicle_models_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_model_select: a0 vehicle, a1 model choice (13 = absent), a2 full flag.
void vehicle_model_select(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_models_release: a0 vehicle.
void vehicle_models_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_parts_init: a0 address of a VehicleRecord.
void vehicle_parts_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_model_random_bit: a0 mask index; v0 a bit number 0..31 set in that mask.
void vehicle_model_random_bit(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_models_rows();

}  // namespace game
