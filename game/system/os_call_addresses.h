#pragma once
// The console OS calls that the game system layer makes, by guest
// address. Every one of them is reached through the function table, where a runtime entry or
// a port hook stands for it.
#include <cstdint>

namespace game::os {

inline constexpr std::uint32_t kCreateMesgQueue = 0x80006A00u;
inline constexpr std::uint32_t kCreateViManager = 0x80006A30u;
inline constexpr std::uint32_t kViSetMode = 0x80006D40u;
inline constexpr std::uint32_t kViBlack = 0x80006DA0u;
inline constexpr std::uint32_t kSetEventMesg = 0x80006E10u;
inline constexpr std::uint32_t kViSetEvent = 0x80006ED0u;
inline constexpr std::uint32_t kCreateThread = 0x80006F30u;
inline constexpr std::uint32_t kStartThread = 0x80007080u;
inline constexpr std::uint32_t kRecvMesg = 0x80007270u;
inline constexpr std::uint32_t kGetTime = 0x800073B0u;
inline constexpr std::uint32_t kJamMesg = 0x80007440u;
inline constexpr std::uint32_t kViSwapBuffer = 0x80007590u;
inline constexpr std::uint32_t kSendMesg = 0x800075E0u;
inline constexpr std::uint32_t kViGetCurrentFramebuffer = 0x80007790u;
inline constexpr std::uint32_t kViGetNextFramebuffer = 0x800077D0u;
inline constexpr std::uint32_t kSpTaskStartGo = 0x80007AB4u;
inline constexpr std::uint32_t kViSetSpecialFeatures = 0x80007D20u;
inline constexpr std::uint32_t kCreatePiManager = 0x80008210u;
inline constexpr std::uint32_t kPiStartDma = 0x80008630u;
inline constexpr std::uint32_t kSetThreadPri = 0x80008380u;
inline constexpr std::uint32_t kVirtualToPhysical = 0x8000D5C0u;
inline constexpr std::uint32_t kDestroyThread = 0x8000FBA0u;
// The code loader (the ROM inflater behind the port's load check) and the memory clear
// (behind the port's main-section check).
inline constexpr std::uint32_t kCodeLoader = 0x80006814u;
inline constexpr std::uint32_t kMemoryClear = 0x80008590u;

inline constexpr std::int32_t kNoBlock = 0;
inline constexpr std::int32_t kBlock = 1;
inline constexpr std::int32_t kQueueEmpty = -1;

// Event numbers of osSetEventMesg.
inline constexpr std::uint32_t kEventSw1 = 0;
inline constexpr std::uint32_t kEventSp = 4;
inline constexpr std::uint32_t kEventDp = 9;
inline constexpr std::uint32_t kEventPreNmi = 14;

}  // namespace game::os
