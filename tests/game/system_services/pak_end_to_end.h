#pragma once
// What the end-to-end test saves and the checker program reads back: one note of the game,
// its names and codes, and its data.
#include <cstdint>
#include <vector>

#include "tests/support/formats/pak_format.h"

namespace pak_test::end_to_end {

inline constexpr std::uint16_t kCompany = 0x3031;
inline constexpr std::uint32_t kGameCode = 0x4E565A45u;
inline constexpr std::uint32_t kNoteBytes = 2064;
inline constexpr std::uint32_t kNotePages = 9;
inline const char* const kNoteName = "VELKOR SAVE";
inline const char* const kNoteExtension = "A";

inline std::vector<std::uint8_t> note_data() {
    std::vector<std::uint8_t> data(kNoteBytes);
    for (std::uint32_t i = 0; i < kNoteBytes; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8) + 1);
    return data;
}

}  // namespace pak_test::end_to_end
