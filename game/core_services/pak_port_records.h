#pragma once
// The four controller ports' PakPortRecords: what the Controller Pak save service knows of
// each port's accessory pak (presence, its file system, free space, the rumble motor and its
// request) and, from kSlots on, the port's 16 note slots. The save service keeps them; the
// core services' rumble thread, controller I/O lock and sprite routines read them too, so the
// layout lives here, below every user; the records themselves are g_pak_ports.
#include <cstdint>

#include "game/symbols/main_section_globals.h"

namespace game {

inline constexpr std::uint32_t kPakPorts = 4;
inline constexpr std::uint32_t kPakPortRecordSize = 772;
inline constexpr std::uint32_t port_record(std::uint32_t port) {
    return g_pak_ports.address + kPakPortRecordSize * port;
}

// PakPortRecord fields (signed bytes used as flags unless noted).
namespace port_field {
inline constexpr std::uint32_t kChanged = 0;
inline constexpr std::uint32_t kOpen = 1;
inline constexpr std::uint32_t kPresent = 2;
inline constexpr std::uint32_t kRemoved = 3;
inline constexpr std::uint32_t kIdentityKnown = 4;
inline constexpr std::uint32_t kUnusable = 5;
inline constexpr std::uint32_t kRumblePak = 6;
inline constexpr std::uint32_t kBusy = 7;
inline constexpr std::uint32_t kFlushResult = 8;
inline constexpr std::uint32_t kFileSystemValid = 9;
inline constexpr std::uint32_t kSelected = 10;
inline constexpr std::uint32_t kNeedsWrite = 11;
inline constexpr std::uint32_t kFileSystem = 12;  // the 104-byte OSPfs
inline constexpr std::uint32_t kFileSystemBytes = 104;
inline constexpr std::uint32_t kPakId = 24;             // the OSPfs's ID block copy, 32 bytes
inline constexpr std::uint32_t kLastErrorClass = 0x74;  // s32
inline constexpr std::uint32_t kFreeBytes = 0x78;       // u32
inline constexpr std::uint32_t kMotorOn = 124;
inline constexpr std::uint32_t kRumbleRequest = 125;
inline constexpr std::uint32_t kRumbleLevel = 126;
inline constexpr std::uint32_t kRumblePhase = 128;  // s16
inline constexpr std::uint32_t kSlots = 0x84;
}  // namespace port_field

// The widths in the address home, checked against the layout here.
static_assert(g_pak_ports.width == kPakPorts * kPakPortRecordSize);

}  // namespace game
