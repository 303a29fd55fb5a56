#pragma once
// The known start-up of the supported game: the queues and threads its boot creates, in
// order, and the code images it loads. The boot checks compare the guest's requests with
// these rows.
#include <array>
#include <cstdint>

namespace velkor::boot {

struct ExpectedQueue {
    std::uint32_t queue;
    std::uint32_t messages;
    std::uint32_t count;
};

// The first four queues, in creation order.
inline constexpr std::array<ExpectedQueue, 4> kStartupQueues{{
    {0x80035410u, 0x8002F140u, 8},
    {0x80035428u, 0x8002F160u, 8},
    {0x8002ECF8u, 0x8002ED10u, 60},
    {0x8002ECC0u, 0x8002ECD8u, 8},
}};

// The render thread's queue, created by loaded code on a stack of 2400 bytes.
inline constexpr ExpectedQueue kRenderThreadQueue{0x8017A498u, 0x8017A4B8u, 8};
inline constexpr std::uint32_t kRenderThreadStackLow = 0x80031E70u;
inline constexpr std::uint32_t kRenderThreadStackHigh = 0x800327CFu;

struct ExpectedThread {
    std::int32_t id;
    std::uint32_t entry;
    std::uint32_t stack;
    std::int32_t priority;
};

inline constexpr ExpectedThread kIdleThread{1, 0x800021A4u, 0x8002F7F0u, 2};
inline constexpr ExpectedThread kGameInitThread{6, 0x80002238u, 0x80030AB0u, 4};
inline constexpr ExpectedThread kSchedulerThread{4, 0x8000063Cu, 0x800344E0u, 12};
inline constexpr ExpectedThread kLoadedThread8{8, 0x800AC75Cu, 0x80030150u, 3};
inline constexpr ExpectedThread kRenderThread{5, 0x800E7808u, 0x800326D0u, 7};
// The sound start-up's threads of loaded code: chunk DMA (3), retrace callback (9) and the
// sound command server (10).
inline constexpr ExpectedThread kSoundServiceThreads[] = {
    {3, 0x8008AC74u, 0x80033EA0u, 10},
    {9, 0x8008AA40u, 0x8002F660u, 9},
    {10, 0x800992ACu, 0x800339F0u, 10},
};
// The sound engine's audio thread, of section 0, whose stack the game allocates.
inline constexpr std::int32_t kAudioThreadId = 0;
inline constexpr std::uint32_t kAudioThreadEntry = 0x80010A40u;
inline constexpr std::int32_t kAudioThreadPriority = 122;

// Where threads made by verified code may keep their stacks.
inline constexpr std::uint32_t kGuestStackRangeLow = 0x8002F1E0u;
inline constexpr std::uint32_t kGuestStackRangeHigh = 0x80800900u;

// The scheduler: the queue it waits on and the retrace message it sends the render thread.
inline constexpr std::uint32_t kSchedulerQueue = 0x8002E928u;
inline constexpr std::uint32_t kSchedulerRetraceMessage = 0x8002E8E8u;

// Code images.
inline constexpr std::uint32_t kOverlayAddress = 0x8038A400u;
struct ExpectedOverlay {
    std::uint32_t rom_source;   // where the compressed stream starts
    std::uint32_t length;       // inflated bytes
    std::uint32_t section_key;  // the section's key in the function table
};
inline constexpr ExpectedOverlay kFirstOverlay{0xB5C534u, 194128, 0xC9DFA0u};
inline constexpr ExpectedOverlay kSecondOverlay{0xB6FEC4u, 43888, 0xCCD5F0u};

inline constexpr std::uint32_t kMainSectionKey = 0xC00000u;
inline constexpr std::uint32_t kMainSectionAddress = 0x80086A50u;
inline constexpr std::uint32_t kMainSectionLength = 647072;
inline constexpr std::uint32_t kMainSectionBss = 0x801249F0u;
inline constexpr std::uint32_t kMainSectionBssLength = 351312;
inline constexpr std::uint32_t kBootSegmentKey = 0x1000u;

}  // namespace velkor::boot
