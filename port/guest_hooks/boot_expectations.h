#pragma once
// The known start-up of the supported game: the queues and threads its boot creates, in
// order, and the code images it loads. The boot checks compare the guest's requests with
// these rows.
#include <array>
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/sections.h"

namespace velkor::boot {

struct ExpectedQueue {
    std::uint32_t queue;
    std::uint32_t messages;
    std::uint32_t count;
};

// The first four queues, in creation order.
inline constexpr std::array<ExpectedQueue, 4> kStartupQueues{{
    {game::g_resource_dma_queue.address, game::g_resource_dma_messages.address, 8},
    {game::kDecoderDmaQueue, game::kDecoderDmaQueueMessages, 8},
    {game::g_init_thread_queue.address, game::g_init_thread_messages.address, 60},
    {game::g_frame_reply_queue.address, game::g_frame_reply_messages.address, 8},
}};

// The render thread's queue, created by loaded code on a stack of 2400 bytes.
inline constexpr ExpectedQueue kRenderThreadQueue{game::g_sim_retrace_queue.address,
                                                  game::g_sim_retrace_messages.address, 8};

struct ExpectedThread {
    std::int32_t id;
    std::uint32_t entry;
    std::uint32_t stack;
    std::int32_t priority;
};

inline constexpr ExpectedThread kIdleThread{1, game::routine::idle_thread, game::kIdleThreadStackTop, 2};
inline constexpr ExpectedThread kGameInitThread{6, game::routine::game_init_thread, game::kGameInitThreadStackTop, 4};
inline constexpr ExpectedThread kSchedulerThread{4, game::routine::sc_main, game::kSchedulerStackTop, 12};
inline constexpr ExpectedThread kLoadedThread8{8, game::routine::resource_load_thread, game::kResourceLoaderStackTop,
                                               3};
inline constexpr ExpectedThread kRenderThread{5, game::routine::sim_thread_main, game::kSimulationThreadStackTop, 7};
// The sound start-up's threads of loaded code: chunk DMA (3), retrace callback (9) and the
// sound command server (10).
inline constexpr ExpectedThread kSoundServiceThreads[] = {
    {3, game::routine::chunk_dma_thread, game::kChunkDmaThreadStackTop, 10},
    {9, game::routine::retrace_callback_thread, game::kRetraceCallbackThreadStackTop, 9},
    {10, game::routine::entity_ai_pathfind, game::kSoundCommandServerStack, 10},
};
// The sound engine's audio thread, of section 0, whose stack the game allocates.
inline constexpr std::int32_t kAudioThreadId = 0;
inline constexpr std::int32_t kAudioThreadPriority = 122;

inline constexpr std::uint32_t kGuestStackRangeHigh = 0x80800900u;

struct ExpectedOverlay {
    std::uint32_t rom_source;   // where the compressed stream starts
    std::uint32_t length;       // inflated bytes
    std::uint32_t section_key;  // the section's key in the function table
};
inline constexpr ExpectedOverlay kFirstOverlay{0xB5C534u, 194128, 0xC9DFA0u};
inline constexpr ExpectedOverlay kSecondOverlay{0xB6FEC4u, 43888, 0xCCD5F0u};

inline constexpr std::uint32_t kMainSectionKey = 0xC00000u;
inline constexpr std::uint32_t kMainSectionLength = 647072;
inline constexpr std::uint32_t kMainSectionBssLength = 351312;
inline constexpr std::uint32_t kBootSegmentKey = 0x1000u;

}  // namespace velkor::boot
