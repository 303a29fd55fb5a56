// The save data's layout as a table, read from the record's description: each section a
// checksum word and its payload, in address order, with the rule a load repairs it by.
#include "tests/support/formats/save_data_format.h"

#include <bit>
#include <stdexcept>

namespace test_support::save_format {

// Each byte is folded in by the operation its low three bits pick, so the order of the bytes
// matters. The arithmetic is unsigned and wraps: a single byte 8 gives 0xFFFFFFF8. The default
// controls 1, 2, 19, 9, 15, 16, 14, 8, 13, 7 with their flag 1 take the accumulator through 1, 0,
// 19, 27, 42, 26, 40, 32, 2, 9, 9, so their checksum is 9.
std::uint32_t checksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t acc = 0;
    for (const std::uint8_t byte : bytes) {
        const std::uint32_t b = byte;
        switch (b & 7) {
            case 0:
                // A zero byte lands here and changes nothing, so an all-zero payload sums to 0 and
                // is valid under a zero checksum word.
                acc -= b;
                break;
            case 1:
                acc |= b;
                break;
            case 2:
                acc &= b;
                break;
            case 3:
                acc ^= b;
                break;
            case 4:
                acc *= b;
                break;
            case 5:
                // The divisor cannot be zero: a byte whose low three bits are 5 is at least 5.
                acc /= b;
                break;
            default:
                acc += b;
                break;
        }
    }
    return acc;
}

// Built once, on first use, and kept until the program ends, so references into it stay valid. The
// names are lookup keys for section() and must keep their exact spelling.
const std::vector<Section>& sections() {
    static const std::vector<Section> table = [] {
        // The payload counts only the bytes under the checksum. Settings cover 32..52 and leave
        // 53..55 out; controls cover 60..70, which keeps the game type byte at 71 outside.
        std::vector<Section> t{
            {"header", 0, 24, Repair::header_checksum}, {"settings", 28, 21, Repair::settings},
            {"controls", 56, 11, Repair::controls},     {"race block", 72, 16, Repair::cleared},
            {"block 6..13", 92, 12, Repair::cleared},   {"block 14..17", 108, 16, Repair::cleared},
            {"block 18", 128, 8, Repair::cleared},
        };
        for (int n = 0; n < 6; ++n) t.push_back({"track " + std::to_string(n), 140u + 96u * n, 92, Repair::cleared});
        for (int n = 19; n < 25; ++n) {
            t.push_back({"track " + std::to_string(n), 716u + 96u * (n - 19), 92, Repair::not_examined});
        }
        // The track number itself is multiplied, so the base is not the first record's offset:
        // track 14 lies at 396 + 64 * 14 = 1292, where track 24 ends, and track 6 below at 1476 +
        // 12 * 6 = 1548.
        for (int n = 14; n < 18; ++n) t.push_back({"track " + std::to_string(n), 396u + 64u * n, 60, Repair::cleared});
        for (int n = 6; n < 14; ++n) t.push_back({"track " + std::to_string(n), 1476u + 12u * n, 8, Repair::cleared});
        t.push_back({"track 18", 1644, 20, Repair::cleared});
        for (int n = 0; n < 4; ++n) t.push_back({"entry " + std::to_string(n), 1668u + 28u * n, 24, Repair::cleared});
        t.push_back({"block", 1780, 72, Repair::cleared});
        // The last row starts at 1856 + 16 * 12 = 2048 and ends at 2064, exactly the size of the
        // save data.
        for (int r = 0; r < 13; ++r) t.push_back({"row " + std::to_string(r), 1856u + 16u * r, 12, Repair::row});
        return t;
    }();
    return table;
}

const Section& section(const std::string& name) {
    for (const Section& s : sections()) {
        if (s.name == name) return s;
    }
    // A misspelled name throws, so a test cannot go on with the wrong section.
    throw std::out_of_range("no save section " + name);
}

TrackGroup track_group(int track) {
    if ((track >= 0 && track <= 5) || (track >= 19 && track <= 24)) return TrackGroup::race;
    if (track >= 6 && track <= 13) return TrackGroup::tracks_6_to_13;
    if (track >= 14 && track <= 17) return TrackGroup::tracks_14_to_17;
    // Not only 18 ends here: a negative number or one above 24 gets this group too.
    return TrackGroup::track_18;
}

std::optional<SettingPlace> setting_place(unsigned n, TrackGroup group) {
    if (n <= 20) return SettingPlace{32 + n, "settings"};
    // The table of stored places, one column per group: race, 6..13, 14..17, 18 (0 = none).
    struct Row {
        unsigned setting;
        std::size_t race, g6, g14, g18;
    };
    static constexpr Row kRows[] = {
        {21, 80, 0, 0, 0},       {22, 81, 0, 0, 0},  {23, 82, 100, 116, 136}, {24, 83, 0, 0, 0},
        {26, 84, 0, 0, 0},       {27, 85, 0, 0, 0},  {28, 86, 101, 117, 137}, {29, 87, 102, 118, 138},
        {30, 88, 103, 119, 139}, {31, 89, 0, 0, 0},  {32, 0, 0, 120, 0},      {33, 0, 0, 121, 0},
        {34, 0, 0, 122, 0},      {35, 0, 0, 123, 0}, {36, 0, 0, 124, 0},      {37, 0, 104, 0, 0},
        {38, 0, 105, 0, 0},      {39, 0, 106, 0, 0}, {40, 0, 107, 0, 0},
    };
    // Setting 25 has no row and so no place in any group, as has any number above 40. Setting 23
    // has a place in all four: 82, 100, 116 and 136.
    for (const Row& row : kRows) {
        if (row.setting != n) continue;
        switch (group) {
            case TrackGroup::race:
                // 0 can stand for "none" because offset 0 belongs to the header's checksum word
                // and so is no setting's place.
                return row.race ? std::optional<SettingPlace>({row.race, "race block"}) : std::nullopt;
            case TrackGroup::tracks_6_to_13:
                return row.g6 ? std::optional<SettingPlace>({row.g6, "block 6..13"}) : std::nullopt;
            case TrackGroup::tracks_14_to_17:
                return row.g14 ? std::optional<SettingPlace>({row.g14, "block 14..17"}) : std::nullopt;
            case TrackGroup::track_18:
                return row.g18 ? std::optional<SettingPlace>({row.g18, "block 18"}) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::int8_t setting_default(unsigned n, std::uint32_t tv_type_word) {
    static constexpr std::int8_t kDefaults[41] = {
        1, 1, 1,  1, 1,  1, 1,  1, 1, 0, 1, 1, 10, 10, 12, 0, 0, 0, 1, 0, 0,  // 0..20 (9 below)
        3, 5, 1,  2, 0,  2, 0,  0, 0, 0, 0,                                   // 21..31
        0, 0, 69, 5, 30, 0, 10, 8, 0,                                         // 32..40
    };
    // The table's entry for 9 only keeps the later indexes in step and is not read. The table is
    // indexed without a check, so `n` must be at most 40.
    if (n == 9) return tv_type_word == 0 ? 1 : 0;
    return kDefaults[n];
}

std::string type_block(unsigned game_type) {
    if (game_type <= 3) return "race block";
    if (game_type == 4) return "block 14..17";
    if (game_type == 5) return "block 18";
    // Game type 6 ends here, and so would any larger number.
    return "block 6..13";
}

std::uint32_t SaveImage::word(std::size_t offset) const {
    // Each byte is widened to unsigned before its shift, since a byte promoted to int could
    // overflow at << 24. The offset is not checked and must be at most 2060.
    return std::uint32_t{bytes_[offset]} << 24 | std::uint32_t{bytes_[offset + 1]} << 16 |
           std::uint32_t{bytes_[offset + 2]} << 8 | bytes_[offset + 3];
}

void SaveImage::set_word(std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint32_t SaveImage::computed(const Section& s) const {
    // The sum starts after the checksum word, so sealing a section does not change what is summed.
    return checksum(std::span<const std::uint8_t>(bytes_).subspan(s.offset + 4, s.payload));
}

void SaveImage::seal_all() {
    for (const Section& s : sections()) seal(s);
}

std::vector<std::string> SaveImage::damaged() const {
    std::vector<std::string> names;
    for (const Section& s : sections()) {
        if (s.repair != Repair::not_examined && !valid(s)) names.push_back(s.name);
    }
    return names;
}

CourseRecord course_record(const SaveImage& save, int track) {
    // The offsets below count from the checksum word, so track 19's lap total is read at 716 +
    // 0x40 = 780. Only the tracks in kCourseRecordTracks fit: the other records are shorter, and
    // these reads would run on into the next section.
    const std::size_t at = section("track " + std::to_string(track)).offset;
    auto time = [&](std::size_t offset) { return std::bit_cast<float>(save.word(at + offset)); };
    auto count = [&](std::size_t offset) {
        return static_cast<std::uint16_t>(save.bytes()[at + offset] << 8 | save.bytes()[at + offset + 1]);
    };
    CourseRecord record;
    for (std::size_t i = 0; i < 5; ++i) {
        record.best_laps[i] = time(0x04 + 4 * i);
        record.best_averages[i] = time(0x18 + 4 * i);
        record.best_races[i] = time(0x2C + 4 * i);
    }
    record.lap_total = time(0x40);
    record.laps = count(0x44);
    record.races = count(0x46);
    for (std::size_t i = 0; i < 3; ++i) record.places[i] = count(0x48 + 2 * i);
    return record;
}

SaveImage SaveImage::defaults(const std::array<std::array<std::int8_t, kRowColumns>, kRows>& row_defaults,
                              std::uint32_t tv_type_word) {
    // The image starts as all zeros, so the track records, the entries and the game type byte need
    // no write of their own.
    SaveImage image;
    image[12] = kVersion;
    for (std::size_t i = 0; i < kDefaultControlCodes.size(); ++i) image[60 + i] = kDefaultControlCodes[i];
    image[70] = 1;
    for (std::size_t r = 0; r < kRows; ++r) {
        for (std::size_t c = 0; c < kRowColumns; ++c)
            image[1860 + 16 * r + c] = static_cast<std::uint8_t>(row_defaults[r][c]);
    }
    for (unsigned n = 0; n <= 40; ++n) {
        for (TrackGroup group :
             {TrackGroup::race, TrackGroup::tracks_6_to_13, TrackGroup::tracks_14_to_17, TrackGroup::track_18}) {
            if (const auto place = setting_place(n, group)) {
                image[place->offset] = static_cast<std::uint8_t>(setting_default(n, tv_type_word));
            }
        }
    }
    // The four type bytes open each block's payload, ahead of its settings; in the race block this
    // sets bytes 77 and 79.
    for (const char* block : {"race block", "block 6..13", "block 14..17", "block 18"}) {
        const std::size_t first = section(block).offset + 4;
        image[first + 1] = 2;
        image[first + 3] = 2;
    }
    // Sealing comes last because the checksums cover the bytes written above. The header's word
    // stays 0 while its version byte 16 makes the sum 0xFFFFFFF0, so damaged() names the header
    // for a fresh image.
    for (const Section& s : sections()) {
        if (s.name != "header") image.seal(s);
    }
    return image;
}

}  // namespace test_support::save_format
