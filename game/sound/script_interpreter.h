#pragma once
// The instance script interpreter: once per engine tick it completes the set-up of a newly
// started instance, switches a stopping instance to its release section, counts down waits,
// and runs the instance's 8-byte commands (at most 32 a tick). Also the loop, the variables
// and the value commands of the scripts.
#include <cstdint>

#include "game/sound/script_commands.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// a0 instance.
void func_80023E9C(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance, a1 kind, a2 index; v0 the value, sign-extended.
void sound_script_value_read(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance, a1 kind, a2 index, a3 value.
void sound_script_value_write(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
void run_instance_script(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance);
std::int16_t read_script_value(const std::uint8_t* rdram, std::uint32_t instance, std::uint8_t kind,
                               std::uint8_t index);
void write_script_value(std::uint8_t* rdram, std::uint32_t instance, std::uint8_t kind, std::uint8_t index,
                        std::int16_t value);

// Handlers.
std::uint32_t script_loop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                          std::uint32_t command, std::uint32_t sub);
std::uint32_t script_release_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                   std::uint32_t command, std::uint32_t sub);
std::uint32_t script_global_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                std::uint32_t command, std::uint32_t sub);
// sub: 0 add, 1 subtract, 2 multiply, 3 divide, 4 add an immediate.
std::uint32_t script_value_operation(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                     std::uint32_t command, std::uint32_t sub);
std::uint32_t script_value_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                               std::uint32_t command, std::uint32_t sub);
// sub: 0 jump when equal, 1 when less.
std::uint32_t script_value_branch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance,
                                  std::uint32_t command, std::uint32_t sub);

// The most commands one instance runs in one tick.
inline constexpr std::uint32_t kScriptCommandsPerTick = 32;

runtime::GuestFunctionRows script_interpreter_rows();

}  // namespace game
