#pragma once
// The guest addresses of the console OS routines of the game's boot segment: the ones the
// runtime's entries replace (registered by os_entries.cpp) and the ones the port's hooks
// stand for (registered by the port's hook table). Game code calls them by these names.
#include <cstdint>

namespace guestos::os_address {

// --- Replaced by a runtime entry at the routine's own address ---
inline constexpr std::uint32_t kViSetMode = 0x80006D40u;
inline constexpr std::uint32_t kGetTime = 0x800073B0u;
inline constexpr std::uint32_t kJamMesg = 0x80007440u;
inline constexpr std::uint32_t kViGetCurrentFramebuffer = 0x80007790u;
inline constexpr std::uint32_t kViGetNextFramebuffer = 0x800077D0u;
inline constexpr std::uint32_t kSpTaskStartGo = 0x80007AB4u;
inline constexpr std::uint32_t kViSetSpecialFeatures = 0x80007D20u;
inline constexpr std::uint32_t kSetThreadPri = 0x80008380u;
inline constexpr std::uint32_t kContInit = 0x80009450u;
inline constexpr std::uint32_t kContStartQuery = 0x80009730u;
inline constexpr std::uint32_t kContGetQuery = 0x800097ACu;
inline constexpr std::uint32_t kContStartReadData = 0x800097D0u;
inline constexpr std::uint32_t kContGetReadData = 0x80009854u;
// The motor switch is bound at two addresses.
inline constexpr std::uint32_t kMotorControl = 0x80009F20u;
inline constexpr std::uint32_t kMotorControlSecond = 0x8000A088u;
inline constexpr std::uint32_t kMotorInit = 0x8000A194u;
inline constexpr std::uint32_t kMotorStop = 0x8000A2F0u;
inline constexpr std::uint32_t kAiSetFrequency = 0x8000BF00u;
inline constexpr std::uint32_t kGetThreadPri = 0x8000C490u;
inline constexpr std::uint32_t kGetCount = 0x8000C970u;
inline constexpr std::uint32_t kVirtualToPhysical = 0x8000D5C0u;
inline constexpr std::uint32_t kSetTimer = 0x8000E3D0u;
inline constexpr std::uint32_t kDestroyThread = 0x8000FBA0u;

// --- Reached through the port's hooks ---
inline constexpr std::uint32_t kCreateMesgQueue = 0x80006A00u;
inline constexpr std::uint32_t kCreateViManager = 0x80006A30u;
inline constexpr std::uint32_t kViBlack = 0x80006DA0u;
inline constexpr std::uint32_t kSetEventMesg = 0x80006E10u;
inline constexpr std::uint32_t kViSetEvent = 0x80006ED0u;
inline constexpr std::uint32_t kCreateThread = 0x80006F30u;
inline constexpr std::uint32_t kStartThread = 0x80007080u;
inline constexpr std::uint32_t kRecvMesg = 0x80007270u;
inline constexpr std::uint32_t kViSwapBuffer = 0x80007590u;
inline constexpr std::uint32_t kSendMesg = 0x800075E0u;
inline constexpr std::uint32_t kPiReadIo = 0x800081D0u;
inline constexpr std::uint32_t kCreatePiManager = 0x80008210u;
inline constexpr std::uint32_t kPiStartDma = 0x80008630u;
inline constexpr std::uint32_t kStopThread = 0x8000BD90u;
inline constexpr std::uint32_t kAiSetNextBuffer = 0x8000BE70u;

}  // namespace guestos::os_address
