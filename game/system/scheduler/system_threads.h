#pragma once
// The system threads that bring the game up: the idle thread (1), the game-init thread (6)
// and the main thread (7), the descriptors of every thread they create, and the start-up
// queues.
#include <array>
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/sections.h"
#include "game/system/decoders/rom_decoder_memory.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// What osCreateThread is given for one system thread (the argument aside).
struct SystemThread {
    std::int32_t id;
    std::uint32_t record;  // OSThread
    std::uint32_t entry;   // guest address of the entry routine
    std::uint32_t stack_top;
    std::int32_t priority;
};

inline constexpr SystemThread kIdleThread{1, g_idle_thread.address, routine::idle_thread, kIdleThreadStackTop, 2};
inline constexpr SystemThread kGameInitThread{6, g_game_init_thread.address, routine::game_init_thread,
                                              kGameInitThreadStackTop, 4};
inline constexpr SystemThread kResourceLoadThread{8, kResourceLoaderThreadRecord, routine::resource_load_thread,
                                                  kResourceLoaderStackTop, 3};
inline constexpr SystemThread kSimulationThread{5, g_simulation_thread.address, routine::sim_thread_main,
                                                kSimulationThreadStackTop, 7};
inline constexpr SystemThread kMainThread{7, kSchedulerStackTop, routine::main_thread, kMainThreadStackTop, 5};
inline constexpr std::int32_t kSchedulerPriority = 12;
inline constexpr std::uint32_t kRetraceInterval = 1;

// A message queue the game-init thread creates.
struct StartupQueue {
    std::uint32_t queue;   // OSMesgQueue
    std::uint32_t buffer;  // message slots
    std::uint32_t slots;
};
// Created in this order before anything else.
inline constexpr std::array<StartupQueue, 4> kStartupQueues{{
    {g_resource_dma_queue.address, g_resource_dma_messages.address, 8},   // raw ROM reads of the resource loader
    {kDecoderDmaQueue, kDecoderDmaQueueMessages, kDecoderDmaQueueSlots},  // buffer refills of the ROM decoders
    {g_init_thread_queue.address, g_init_thread_messages.address, 60},    // the game-init thread's own queue
    {g_frame_reply_queue.address, g_frame_reply_messages.address,
     8},  // hand-over queue of the game's per-frame handler
}};
inline constexpr StartupQueue kInitThreadQueue = kStartupQueues[2];
inline constexpr StartupQueue kHandOverQueue = kStartupQueues[3];
// The resource loader's done queue, which starts with one message in it.
inline constexpr StartupQueue kLoadDoneQueue{g_load_done_queue.address, g_load_done_messages.address, 1};

// The PI manager the idle thread creates.
inline constexpr std::uint32_t kPiManagerPriority = 150;
inline constexpr std::uint32_t kPiCommandSlots = 200;

// The main game section: inflated from the ROM to the end of the boot BSS.
inline constexpr std::uint32_t kMainSectionRom = 0xB0CB10u;
inline constexpr std::uint32_t kMainSectionCodeBytes = 561968;
inline constexpr std::uint32_t kMainSectionDataBytes = 85104;
inline constexpr std::uint32_t kMainSectionBssBytes = 351312;

// Message types on the game-init thread's queue (first halfword of the record a message
// points to).
inline constexpr std::uint16_t kHandOverMessageType = 2750;
inline constexpr std::uint16_t kAwaitingHandOver = 2751;

// The FPU control word both game threads set: rounding to nearest.
inline constexpr std::uint32_t kGameThreadFpuControl = 0x01000E00u;

void create_system_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const SystemThread& thread,
                          std::uint32_t argument);
void start_system_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const SystemThread& thread);

// Guest routines (a0 the thread argument); none of them returns.
void idle_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void game_init_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void main_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows system_thread_rows();

}  // namespace game
