#pragma once
// The guest scheduler of graphics and audio tasks (guest thread 4): its record, the task and
// client records that other threads hand it, and its routines.
#include <array>
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/guest_global.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kSchedRetraceMessage = 0x00;  // 32 bytes, first halfword the type
inline constexpr std::uint32_t kSchedPreNmiMessage = 0x20;   // 32 bytes, first halfword the type
inline constexpr std::uint32_t kSchedInterruptQueue = 0x40;  // OSMesgQueue
inline constexpr std::uint32_t kSchedInterruptBuffer = 0x58;
inline constexpr std::uint32_t kSchedCommandQueue = 0x78;  // OSMesgQueue of SchedTask pointers
inline constexpr std::uint32_t kSchedCommandBuffer = 0x90;
inline constexpr std::uint32_t kSchedThread = 0xB0;  // OSThread of guest thread 4
inline constexpr std::uint32_t kSchedClientList = 0x260;
inline constexpr std::uint32_t kSchedAudioHead = 0x264;
inline constexpr std::uint32_t kSchedGfxHead = 0x268;
inline constexpr std::uint32_t kSchedAudioTail = 0x26C;
inline constexpr std::uint32_t kSchedGfxTail = 0x270;
inline constexpr std::uint32_t kSchedRunningRsp = 0x274;  // 0: the RSP is free
inline constexpr std::uint32_t kSchedRunningRdp = 0x278;  // 0: the RDP is free
inline constexpr std::uint32_t kSchedRetraceCount = 0x27C;
inline constexpr std::uint32_t kSchedAudioPending = 0x280;
inline constexpr std::uint32_t kSchedQueueSlots = 8;

// Types of the messages the scheduler sends to its clients (first halfword of the record the
// message points to).
inline constexpr std::uint16_t kSchedMessageRetrace = 1;
inline constexpr std::uint16_t kSchedMessagePreNmi = 4;

// Interrupt-queue messages.
inline constexpr std::uint32_t kSchedRetrace = 666;
inline constexpr std::uint32_t kSchedRspDone = 667;
inline constexpr std::uint32_t kSchedRdpDone = 668;
inline constexpr std::uint32_t kSchedPreNmi = 669;
inline constexpr std::uint32_t kSchedDispatch = 670;

// --- SchedClient: a thread that wants the retrace and pre-NMI messages ---
inline constexpr std::uint32_t kSchedClientNext = 0x0;
inline constexpr std::uint32_t kSchedClientQueue = 0x4;
inline constexpr std::uint32_t kSchedClientSize = 8;

// --- SchedTask: a task a producer sends to the command queue ---
inline constexpr std::uint32_t kSchedTaskNext = 0x00;
inline constexpr std::uint32_t kSchedTaskState = 0x04;
inline constexpr std::uint32_t kSchedTaskFlags = 0x08;
inline constexpr std::uint32_t kSchedTaskFramebuffer = 0x0C;
inline constexpr std::uint32_t kSchedTaskOsTask = 0x10;  // OSTask, 64 bytes; its first word is the type
inline constexpr std::uint32_t kSchedTaskReplyQueue = 0x50;
inline constexpr std::uint32_t kSchedTaskReplyMessage = 0x54;
inline constexpr std::uint32_t kSchedTaskSize = 0x58;

// State bits.
inline constexpr std::uint32_t kTaskStateRdp = 0x1;  // the RDP part is still to run
inline constexpr std::uint32_t kTaskStateRsp = 0x2;  // the RSP part is still to run
inline constexpr std::uint32_t kTaskStateYieldAsked = 0x10;
inline constexpr std::uint32_t kTaskStateYielded = 0x20;
// Flag bits.
inline constexpr std::uint32_t kTaskKindMask = 0x7;
inline constexpr std::uint32_t kTaskFlagBeforeAudio = 0x10;
inline constexpr std::uint32_t kTaskFlagLastOfFrame = 0x20;
inline constexpr std::uint32_t kTaskFlagSwap = 0x40;
// OSTask types.
inline constexpr std::uint32_t kOsTaskGraphics = 1;
inline constexpr std::uint32_t kOsTaskAudio = 2;

// Free units passed to and returned by __scScheduleCore.
inline constexpr std::uint32_t kFreeRdp = 0x1;
inline constexpr std::uint32_t kFreeRsp = 0x2;

// The retrace count of the record, which the frame clock reads as "now".
inline constexpr GuestGlobal g_retrace_ticks{g_scheduler.address + kSchedRetraceCount, 4, "g_retrace_ticks"};

// Guest routines (a0 is the scheduler record unless noted).
// sched_create: a1 stack top, a2 priority, a3 video mode index, sp+16 retrace interval.
void sched_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sched_client_add: a1 client record, a2 the client's queue.
void sched_client_add(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void __scMain(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sched_dispatch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sched_on_retrace(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sched_on_rsp_done(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sched_on_rdp_done(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sched_task_ready: a1 task or 0; v0 the task when it may start, else 0.
void sched_task_ready(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sched_task_done: a1 task; v0 1 when it was complete and reported.
void sched_task_done(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sched_task_enqueue: a1 task.
void sched_task_enqueue(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sched_task_start: a1 task for the RSP or 0, a2 task for the RDP or 0.
void sched_task_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sched_task_yield(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// __scScheduleCore: a1 address of the RSP slot, a2 address of the RDP slot, a3 free units;
// v0 the free units left.
void __scScheduleCore(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows scheduler_rows();

}  // namespace game
