#pragma once
// The guest thread record OSThread as the runtime sees it: the few fields it reads and
// writes, at the console's offsets. The guest allocates the record; the runtime never keeps
// host pointers in it.
#include <cstdint>

#include "runtime/base/guest_memory.h"

namespace guestos {

inline constexpr std::uint32_t kThreadNext = 0x00;      // u32: next thread on the same list, 0 ends it
inline constexpr std::uint32_t kThreadPriority = 0x04;  // s32: higher runs first
inline constexpr std::uint32_t kThreadQueue = 0x08;     // u32: list the thread is on (head address, run queue, 0)
inline constexpr std::uint32_t kThreadState = 0x10;     // u16: kThreadStopped or kThreadStarted
inline constexpr std::uint32_t kThreadId = 0x14;        // s32: chosen by the guest
inline constexpr std::uint32_t kThreadContext = 0x20;   // 8 bytes: host handle of the thread, 0 = finished
inline constexpr std::uint32_t kThreadStack = 0x28;     // u32: stack pointer given at creation, minus 16

// The console's record is this large; tests allocate records of this size.
inline constexpr std::uint32_t kThreadRecordSize = 0x1B0;

inline constexpr std::uint16_t kThreadStopped = 0;
inline constexpr std::uint16_t kThreadStarted = 1;

// A thread list is either the run queue or the guest address of a list head word.
inline constexpr std::uint32_t kRunQueue = 0xFFFFFFFFu;
inline constexpr std::uint32_t kNoList = 0;

inline std::uint32_t thread_next(const std::uint8_t* rdram, std::uint32_t t) {
    return runtime::mem_u32(rdram, t + kThreadNext);
}
inline void set_thread_next(std::uint8_t* rdram, std::uint32_t t, std::uint32_t next) {
    runtime::write_u32(rdram, t + kThreadNext, next);
}

inline std::int32_t thread_priority(const std::uint8_t* rdram, std::uint32_t t) {
    return runtime::mem_s32(rdram, t + kThreadPriority);
}
inline void set_thread_priority_field(std::uint8_t* rdram, std::uint32_t t, std::int32_t priority) {
    runtime::write_u32(rdram, t + kThreadPriority, static_cast<std::uint32_t>(priority));
}

inline std::uint32_t thread_queue(const std::uint8_t* rdram, std::uint32_t t) {
    return runtime::mem_u32(rdram, t + kThreadQueue);
}
inline void set_thread_queue(std::uint8_t* rdram, std::uint32_t t, std::uint32_t list) {
    runtime::write_u32(rdram, t + kThreadQueue, list);
}

inline std::uint16_t thread_state(const std::uint8_t* rdram, std::uint32_t t) {
    return runtime::mem_u16(rdram, t + kThreadState);
}
inline void set_thread_state(std::uint8_t* rdram, std::uint32_t t, std::uint16_t state) {
    runtime::write_u16(rdram, t + kThreadState, state);
}

inline std::int32_t thread_id(const std::uint8_t* rdram, std::uint32_t t) {
    return runtime::mem_s32(rdram, t + kThreadId);
}
inline void set_thread_id(std::uint8_t* rdram, std::uint32_t t, std::int32_t id) {
    runtime::write_u32(rdram, t + kThreadId, static_cast<std::uint32_t>(id));
}

inline std::uint64_t thread_context_handle(const std::uint8_t* rdram, std::uint32_t t) {
    return runtime::mem_u64(rdram, t + kThreadContext);
}
inline void set_thread_context_handle(std::uint8_t* rdram, std::uint32_t t, std::uint64_t handle) {
    runtime::write_u64(rdram, t + kThreadContext, handle);
}

inline std::uint32_t thread_stack(const std::uint8_t* rdram, std::uint32_t t) {
    return runtime::mem_u32(rdram, t + kThreadStack);
}
inline void set_thread_stack(std::uint8_t* rdram, std::uint32_t t, std::uint32_t stack) {
    runtime::write_u32(rdram, t + kThreadStack, stack);
}

}  // namespace guestos
