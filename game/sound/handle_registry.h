#pragma once
// The registry behind sound handles: 32 nodes, the nodes in use sorted by handle, a serial
// counter that hands out new handles, and the chain of instances that share one handle.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
void sound_handle_pool_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_handle_serial_next(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance; v0 the new handle or -1. Also sound_engine_handle_assign.
void sound_instance_assign_handle(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle; v0 its node or 0.
void sound_handle_node_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance. Also sound_engine_instance_unlink.
void sound_instance_unlink_handle(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
void init_handle_pool(std::uint8_t* rdram);
std::uint32_t next_handle_serial(std::uint8_t* rdram);
std::uint32_t assign_instance_handle(std::uint8_t* rdram, std::uint32_t instance);
std::uint32_t find_handle_node(const std::uint8_t* rdram, std::uint32_t handle);
void unlink_instance_handle(std::uint8_t* rdram, std::uint32_t instance);

runtime::GuestFunctionRows handle_registry_rows();

}  // namespace game
