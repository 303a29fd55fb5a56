#pragma once
// The runtime entries that stand for the console OS routines of the game's boot segment.
// Each has the RecompiledFunction form: it takes its guest arguments from a0-a3 and the guest
// stack, calls the runtime service and leaves the result in v0 (v0:v1 for 64-bit results).
// Twenty-three replace a routine at its own guest address; fourteen are reached through the
// port's hooks, which add checks or traces before calling them.
#include <cstdint>
#include <span>

#include "runtime/base/guest_cpu_context.h"
#include "runtime/base/guest_function_row.h"

namespace guestos {

using runtime::GuestCpuContext;

// --- Registered at the address of the routine they replace ---
void osViSetMode(std::uint8_t* rdram, GuestCpuContext* ctx);
void osGetTime(std::uint8_t* rdram, GuestCpuContext* ctx);
void osJamMesg(std::uint8_t* rdram, GuestCpuContext* ctx);
void osViGetCurrentFramebuffer(std::uint8_t* rdram, GuestCpuContext* ctx);
void osViGetNextFramebuffer(std::uint8_t* rdram, GuestCpuContext* ctx);
void osSpTaskStartGo(std::uint8_t* rdram, GuestCpuContext* ctx);
void osViSetSpecialFeatures(std::uint8_t* rdram, GuestCpuContext* ctx);
void osSetThreadPri(std::uint8_t* rdram, GuestCpuContext* ctx);
void osContInit(std::uint8_t* rdram, GuestCpuContext* ctx);
void osContStartQuery(std::uint8_t* rdram, GuestCpuContext* ctx);
void osContGetQuery(std::uint8_t* rdram, GuestCpuContext* ctx);
void osContStartReadData(std::uint8_t* rdram, GuestCpuContext* ctx);
void osContGetReadData(std::uint8_t* rdram, GuestCpuContext* ctx);
void motor_control(std::uint8_t* rdram, GuestCpuContext* ctx);
void osMotorInit(std::uint8_t* rdram, GuestCpuContext* ctx);
void osMotorStop(std::uint8_t* rdram, GuestCpuContext* ctx);
void osAiSetFrequency(std::uint8_t* rdram, GuestCpuContext* ctx);
void osGetThreadPri(std::uint8_t* rdram, GuestCpuContext* ctx);
void osGetCount(std::uint8_t* rdram, GuestCpuContext* ctx);
void osVirtualToPhysical(std::uint8_t* rdram, GuestCpuContext* ctx);
void osSetTimer(std::uint8_t* rdram, GuestCpuContext* ctx);
void osDestroyThread(std::uint8_t* rdram, GuestCpuContext* ctx);

// --- Reached through the port's hooks ---
void osCreateMesgQueue(std::uint8_t* rdram, GuestCpuContext* ctx);
void osViBlack(std::uint8_t* rdram, GuestCpuContext* ctx);
void osSetEventMesg(std::uint8_t* rdram, GuestCpuContext* ctx);
void osViSetEvent(std::uint8_t* rdram, GuestCpuContext* ctx);
void osCreateThread(std::uint8_t* rdram, GuestCpuContext* ctx);
void osStartThread(std::uint8_t* rdram, GuestCpuContext* ctx);
void osRecvMesg(std::uint8_t* rdram, GuestCpuContext* ctx);
void osSendMesg(std::uint8_t* rdram, GuestCpuContext* ctx);
void osViSwapBuffer(std::uint8_t* rdram, GuestCpuContext* ctx);
void osPiReadIo(std::uint8_t* rdram, GuestCpuContext* ctx);
void osPiStartDma(std::uint8_t* rdram, GuestCpuContext* ctx);
void osStopThread(std::uint8_t* rdram, GuestCpuContext* ctx);
void osAiSetNextBuffer(std::uint8_t* rdram, GuestCpuContext* ctx);
void osYieldThread(std::uint8_t* rdram, GuestCpuContext* ctx);

// The 23 entries that replace a boot-segment routine (size 0: no guest body is translated).
runtime::GuestFunctionRows os_entry_rows();

// The entries the port's hooks call, by name.
struct HookedOsEntry {
    const char* name;
    runtime::RecompiledFunction entry;
};
std::span<const HookedOsEntry> hooked_os_entries();

// Places every row of os_entry_rows in the function table.
void register_os_entries();

}  // namespace guestos
