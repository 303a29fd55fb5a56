#pragma once
// The records of a player's saved data. A profile (SaveProfile, 48 bytes) is what every save
// routine reaches a player's data through: a save context is the address of a profile cell, a
// word holding the profile's address; the profile's data cell holds the address of its
// SaveData. A SaveData (2064 bytes) is a row of sections, each a checksum word over the
// payload after it. The game flow's save code keeps both; the start-up below it builds the
// four port profiles with them, so the layouts live here.
#include <cstdint>

namespace game {

inline constexpr std::uint32_t kSaveProfileSize = 48;
inline constexpr std::uint32_t kSaveDataSize = 2064;
inline constexpr std::uint32_t kSaveNameBytes = 13;
inline constexpr std::uint32_t kSaveIdentityBytes = 8;  // creation stamp and identity word
inline constexpr std::uint32_t kControlsBytes = 11;     // ten control codes and a flag byte
inline constexpr std::uint8_t kSaveDataVersion = 16;

// SaveProfile fields.
namespace save_profile {
inline constexpr std::uint32_t kNext = 0x00;  // links of g_profile_list
inline constexpr std::uint32_t kPrevious = 0x04;
inline constexpr std::uint32_t kNoteHandle = 0x08;  // 0 = no note
inline constexpr std::uint32_t kIdentity = 0x0C;    // copy of SaveData +4..+11
inline constexpr std::uint32_t kName = 0x14;        // 13 bytes, NUL-terminated
inline constexpr std::uint32_t kControls = 0x21;    // 11 bytes
inline constexpr std::uint32_t kControlsFlag = 0x2B;
inline constexpr std::uint32_t kDataCell = 0x2C;  // 0 = no data loaded
}  // namespace save_profile

// SaveData fields: each section's checksum word, then its payload.
namespace save_data {
inline constexpr std::uint32_t kHeaderChecksum = 0;
inline constexpr std::uint32_t kStamp = 4;
inline constexpr std::uint32_t kIdentity = 8;
inline constexpr std::uint32_t kVersion = 12;
inline constexpr std::uint32_t kName = 13;
inline constexpr std::uint32_t kSettingsChecksum = 28;
inline constexpr std::uint32_t kSettings = 32;  // settings 0..20, a signed byte each
inline constexpr std::uint32_t kControlsChecksum = 56;
inline constexpr std::uint32_t kControls = 60;
inline constexpr std::uint32_t kControlsFlag = 70;
inline constexpr std::uint32_t kGameType = 71;  // not covered by any checksum
inline constexpr std::uint32_t kRaceBlock = 72;
inline constexpr std::uint32_t kBlock6To13 = 92;
inline constexpr std::uint32_t kBlock14To17 = 108;
inline constexpr std::uint32_t kBlock18 = 128;
inline constexpr std::uint32_t kTrackRecords0To5 = 140;     // 96 bytes each
inline constexpr std::uint32_t kTrackRecords19To24 = 716;   // 96 bytes each
inline constexpr std::uint32_t kTrackRecords14To17 = 1292;  // 64 bytes each
inline constexpr std::uint32_t kTrackRecords6To13 = 1548;   // 12 bytes each
inline constexpr std::uint32_t kTrackRecord18 = 1644;       // 24 bytes
inline constexpr std::uint32_t kEntries = 1668;             // 28 bytes each
inline constexpr std::uint32_t kBlock = 1780;               // 76 bytes
inline constexpr std::uint32_t kRows = 1856;                // 16 bytes each
}  // namespace save_data

}  // namespace game
