// The texts are kept to the Controller Pak's characters (capitals, digits, blanks), so a note
// named from them reads back as it was written.
#include "tests/support/synthetic_game/synthetic_recordings.h"

#include "game/symbols/main_section_globals.h"

namespace test_support::recordings {

namespace {

GuestImage text_image(std::uint32_t address, const char* text) {
    GuestImage image(address);
    for (const char* c = text; *c != 0; ++c) image.u8(static_cast<std::uint8_t>(*c));
    image.u8(0);
    return image;
}

}  // namespace

std::string note_name(const std::string& profile_note_name, int track, bool variant) {
    return profile_note_name + std::to_string(track + 1) + (variant ? kVariantText : kStandardText);
}

std::vector<GuestImage> main_section_data() {
    std::vector<GuestImage> data;
    GuestImage limits(game::kTrackTimeLimits);
    for (int track = 0; track < kRaceTracks; ++track) limits.f32(kTrackTimeLimitSeconds);
    data.push_back(limits);
    data.push_back(text_image(game::kRecordingNoteNameFormat, kNoteNameFormat));
    data.push_back(text_image(game::kRecordingVariantText, kVariantText));
    data.push_back(text_image(game::kRecordingStandardText, kStandardText));
    data.push_back(text_image(game::kRecordingNoteExtension, kNoteExtension));
    GuestImage offer(game::g_recording_save_offer.address);
    offer.u8(1);
    data.push_back(offer);
    return data;
}

}  // namespace test_support::recordings
