#pragma once
// Two routines of the game's start-up: the four default player profiles with their save-data
// buffers, the two save-state records and the block of 44-byte start-up records; and the
// controller input defaults with the input lock, which the retrace thread also asks for before
// its first read.
#include <cstdint>

#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kDefaultProfiles = 4;
inline constexpr std::uint32_t kDefaultProfileSize = 48;
inline constexpr std::uint32_t kDefaultProfileDataSize = 2064;

// Per player, the address of that player's default profile element.
inline constexpr GuestGlobal g_profile_default{0x80146150u, 16, "g_profile_default"};
inline constexpr GuestGlobal g_default_profiles{0x801391F8u, kDefaultProfileSize* kDefaultProfiles,
                                                "g_default_profiles"};
inline constexpr GuestGlobal g_default_profile_data_ptrs{0x801392F0u, 16, "g_default_profile_data_ptrs"};
inline constexpr GuestGlobal g_default_profile_data{0x8013A028u, kDefaultProfileDataSize* kDefaultProfiles,
                                                    "g_default_profile_data"};
inline constexpr GuestGlobal g_startup_records{0x8013FEC4u, 4, "g_startup_records"};
inline constexpr GuestGlobal g_startup_record_sets{0x8013FECAu, 1, "g_startup_record_sets"};
inline constexpr GuestGlobal g_startup_record_ptrs{0x8012E6F8u, 4, "g_startup_record_ptrs"};
inline constexpr GuestGlobal g_settings_source{0x80117428u, 1, "g_settings_source"};
inline constexpr GuestGlobal g_startup_done{0x80117424u, 1, "g_startup_done"};
// Game data: the default profile name's format, taking the player number 1..4.
inline constexpr std::uint32_t kDefaultProfileNameFormat = 0x801211B0u;

inline constexpr std::uint32_t kStartupRecordSize = 44;

// Fields of a default profile element and of its save data.
namespace default_profile {
inline constexpr std::uint32_t kName = 0x14;      // text
inline constexpr std::uint32_t kDataCell = 0x2C;  // address of the word holding the save data
inline constexpr std::uint32_t kSaveDataName = 13;
}  // namespace default_profile

// Fields of the two save-state records.
namespace save_state {
inline constexpr std::uint32_t kFirstFlag = 0x0;   // byte
inline constexpr std::uint32_t kSecondFlag = 0x1;  // byte
inline constexpr std::uint32_t kWords = 0x4;       // three words
}  // namespace save_state

// startup_data_init, input_defaults_apply: no arguments.
void startup_data_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void input_defaults_apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows startup_data_rows();
GuestGlobals startup_data_globals();

}  // namespace game
