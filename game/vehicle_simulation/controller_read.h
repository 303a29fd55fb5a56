#pragma once
// The retrace thread's controller read: the serial-interface event and the controllers set
// up once, then at each retrace the four pads read under the controller I/O lock, turned into
// mapped buttons per port and into the per-port input tables.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The serial-interface event: its queue is the core services' g_motor_queue (8 messages), and
// the message it posts is the address of a record whose first halfword is 5.
inline constexpr std::uint16_t kSiEventMark = 5;
inline constexpr std::uint32_t kSiEventSlots = 8;

// controllers_init: no arguments.
void controllers_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// controllers_read: no arguments; v0 1 when the pads were read, 0 when the read was refused.
void controllers_read(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// controller_inputs_update: no arguments.
void controller_inputs_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows controller_read_rows();

}  // namespace game
