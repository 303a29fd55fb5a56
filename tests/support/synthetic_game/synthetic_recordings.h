#pragma once
// What the synthetic game's time trials need to record a run and keep it on a Controller Pak:
// each race track's time limit (which also sizes the recording's buffer), the texts a recording
// note is named and marked with, and the flag that offers the pak's save menu after a time trial
// (without it the recording is kept in memory only).
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"

namespace test_support::recordings {

// The race tracks' time limit: a time trial ends when it runs out, and one that runs out before
// the player's vehicle is past its last lap keeps no recording.
inline constexpr float kTrackTimeLimitSeconds = 240.0f;
inline constexpr int kRaceTracks = 6;

// A recording note's name: the owning profile's note name, the track's number from 1 and the
// variant's text; its extension tells it from the profile notes (whose extension is "P").
inline constexpr const char* kNoteNameFormat = "%s%d%s";
inline constexpr const char* kStandardText = "";
inline constexpr const char* kVariantText = "M";
inline constexpr const char* kNoteExtension = "R";
std::string note_name(const std::string& profile_note_name, int track, bool variant);

// The main section's data.
std::vector<GuestImage> main_section_data();

}  // namespace test_support::recordings
