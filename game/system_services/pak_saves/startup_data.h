#pragma once
// Two routines of the game's start-up: the four default player profiles with their save-data
// buffers, the two save-state records and the block of 44-byte start-up records; and the
// controller input defaults with the input lock, which the retrace thread also asks for before
// its first read.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "game/system_services/pak_saves/save_records.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kDefaultProfiles = 4;

inline constexpr std::uint32_t kStartupRecordSize = 44;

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

// The widths in the address home, checked against the layouts here.
static_assert(g_port_profiles.width == kSaveProfileSize * kDefaultProfiles);
static_assert(g_port_save_data.width == kSaveDataSize * kDefaultProfiles);

}  // namespace game
