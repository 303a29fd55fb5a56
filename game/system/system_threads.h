#pragma once
// The system threads that bring the game up: the idle thread (1), the game-init thread (6)
// and the main thread (7), the descriptors of every thread they create, and the start-up
// queues.
#include <array>
#include <cstdint>

#include "game/system/guest_global.h"
#include "game/system/rom_decoder_memory.h"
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

// Entry routines of this topic.
inline constexpr std::uint32_t kIdleThreadEntry = 0x800021A4u;
inline constexpr std::uint32_t kGameInitThreadEntry = 0x80002238u;
inline constexpr std::uint32_t kMainThreadEntry = 0x800024FCu;
// Entry routines of the game's own service threads (main game section).
inline constexpr std::uint32_t kResourceLoadThreadEntry = 0x800AC75Cu;  // resource_load_thread
inline constexpr std::uint32_t kSimulationThreadEntry = 0x800E7808u;    // sim_thread_main

inline constexpr SystemThread kIdleThread{1, 0x80034BA0u, kIdleThreadEntry, 0x8002F7F0u, 2};
inline constexpr SystemThread kGameInitThread{6, 0x80034D50u, kGameInitThreadEntry, 0x80030AB0u, 4};
inline constexpr SystemThread kResourceLoadThread{8, 0x80034690u, kResourceLoadThreadEntry, 0x80030150u, 3};
inline constexpr SystemThread kSimulationThread{5, 0x80034840u, kSimulationThreadEntry, 0x800326D0u, 7};
inline constexpr SystemThread kMainThread{7, 0x800344E0u, kMainThreadEntry, 0x80031D70u, 5};
// The scheduler's thread record lies inside g_scheduler; sched_create is given these.
inline constexpr std::uint32_t kSchedulerStackTop = 0x800344E0u;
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
    {0x80035410u, 0x8002F140u, 8},                                        // raw ROM reads of the resource loader
    {kDecoderDmaQueue, kDecoderDmaQueueMessages, kDecoderDmaQueueSlots},  // buffer refills of the ROM decoders
    {0x8002ECF8u, 0x8002ED10u, 60},                                       // the game-init thread's own queue
    {0x8002ECC0u, 0x8002ECD8u, 8},  // hand-over queue of the game's per-frame handler
}};
inline constexpr StartupQueue kInitThreadQueue = kStartupQueues[2];
inline constexpr StartupQueue kHandOverQueue = kStartupQueues[3];
// The resource loader's done queue, which starts with one message in it.
inline constexpr StartupQueue kLoadDoneQueue{0x80035440u, 0x8002F180u, 1};

// The PI manager the idle thread creates.
inline constexpr std::uint32_t kPiManagerPriority = 150;
inline constexpr std::uint32_t kPiCommandQueue = 0x8002EE08u;
inline constexpr std::uint32_t kPiCommandBuffer = 0x8002EE20u;
inline constexpr std::uint32_t kPiCommandSlots = 200;

// The main game section: inflated from the ROM to the end of the boot BSS.
inline constexpr std::uint32_t kMainSectionRom = 0xB0CB10u;
inline constexpr std::uint32_t kMainSectionAddress = 0x80086A50u;
inline constexpr std::uint32_t kMainSectionCodeBytes = 561968;
inline constexpr std::uint32_t kMainSectionDataAddress = 0x8010FD80u;
inline constexpr std::uint32_t kMainSectionDataBytes = 85104;
inline constexpr std::uint32_t kMainSectionBss = 0x801249F0u;
inline constexpr std::uint32_t kMainSectionBssBytes = 351312;

// Message types on the game-init thread's queue (first halfword of the record a message
// points to).
inline constexpr std::uint16_t kHandOverMessageType = 2750;
inline constexpr std::uint16_t kAwaitingHandOver = 2751;

inline constexpr GuestGlobal g_main_thread_deferred{0x8002B028u, 1,
                                                    "g_main_thread_deferred"};            // 0: start thread 7 at once
inline constexpr GuestGlobal g_hand_over_flag{0x80035472u, 1, "g_hand_over_flag"};        // cleared at the hand-over
inline constexpr GuestGlobal g_init_thread_phase{0x80142D90u, 2, "g_init_thread_phase"};  // 2751 once thread 7 exists

// The FPU control word both game threads set: rounding to nearest.
inline constexpr std::uint32_t kGameThreadFpuControl = 0x01000E00u;

// Game routines of other subsystems, called by guest address.
inline constexpr std::uint32_t kGameStartUp = 0x800EEA7Cu;
inline constexpr std::uint32_t kGfxStateInit = 0x800A4934u;
inline constexpr std::uint32_t kGfxListFinish = 0x800A48C8u;
inline constexpr std::uint32_t kInitThreadHandleMessage = 0x800EE5DCu;
// The main-loop frame; its table entry is the port's main-loop hook.
inline constexpr std::uint32_t kMainLoopFrame = 0x800FD464u;

void create_system_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const SystemThread& thread,
                          std::uint32_t argument);
void start_system_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const SystemThread& thread);

// Guest routines (a0 the thread argument); none of them returns.
void idle_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void game_init_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void main_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows system_thread_rows();
GuestGlobals system_thread_globals();

}  // namespace game
