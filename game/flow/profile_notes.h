#pragma once
// Profiles that live on a Controller Pak, one 2064-byte note of SaveData each: creating the
// note of a new profile, loading and checking a profile's data when it is needed and letting it
// go again, erasing a profile and clearing its records, and asking whether its note is still
// there. The notes themselves (directory, pages, block writes, save handles) belong to the
// Controller Pak service; these routines ask it in a fixed order.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kPakProfilesPerPort = 16;
inline constexpr std::uint32_t kNoteNameBytes = 17;  // 16 characters and the terminator

// The profile and save context of the note in `slot` of `port`.
constexpr std::uint32_t pak_profile(std::uint32_t port, std::uint32_t slot) {
    return g_pak_profiles.address + 768 * port + 48 * slot;
}
constexpr std::uint32_t pak_profile_cell(std::uint32_t port, std::uint32_t slot) {
    return g_pak_profile_cells.address + 64 * port + 4 * slot;
}

// Each with the save context in a0 unless said otherwise. save_data_load: v0 1 when the data
// is loaded. save_file_reset: v0 1 on success. save_file_save: a0 port, a1 name; v0 the new
// profile's context, or 0. save_profile_note_check: a1 verify flag; v0 1 while the note holds.
void save_data_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void save_data_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void profile_erase(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void save_file_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void save_file_save(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void save_profile_note_check(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// Inserts the save context `context` into g_profile_list before the first profile whose name
// sorts after its own.
void list_profile_by_name(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t context);

runtime::GuestFunctionRows profile_notes_rows();

static_assert(g_pak_profiles.width == 48 * kPakProfilesPerPort * 4);
static_assert(g_pak_profile_cells.width == 4 * kPakProfilesPerPort * 4);

}  // namespace game
