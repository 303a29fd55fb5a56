#pragma once
// Vehicle-to-vehicle contacts: whether two vehicles' boxes touch, the momentum they exchange,
// the crash marks of hard hits, the one-shot speed-halving charge and the arena's rams.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// vehicles_pair_contacts: a0 the race record, tested against every later one.
void vehicles_pair_contacts(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_pair_contact: a0 the testing record, a1 the vehicle whose corner entered, a2 the one
// entered, a3 the separation (testing record minus the other, world), stack +0x10 the corner
// point in the entered vehicle's frame, +0x14 the height limit.
void vehicle_pair_contact(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_pair_push: a0 the testing record, a1 and a2 the pair, a3 the separation.
void vehicle_pair_push(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// point_in_vehicle_box: a0 race record, a1 point in its frame, a2 height limit bits; v0 1 inside.
void point_in_vehicle_box(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_contacts_rows();

}  // namespace game
