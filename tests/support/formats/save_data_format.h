#pragma once
// A player's save data (2064 bytes, big-endian) written a second time for the tests from its
// layout, sharing no code with the program: the checksum, every section with its place and
// payload, which sections a load examines and how a damaged one is rebuilt, the numbered
// settings' bytes by track group, and a writer of the defaults a new profile starts with.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace test_support::save_format {

inline constexpr std::size_t kSaveDataBytes = 2064;
inline constexpr std::uint8_t kVersion = 16;
inline constexpr std::size_t kRows = 13;
inline constexpr std::size_t kRowColumns = 12;

using SaveBytes = std::array<std::uint8_t, kSaveDataBytes>;

// The checksum: each byte's low three bits choose subtract, or, and, xor, multiply, divide or
// add (6 and 7) on a 32-bit accumulator starting at 0.
std::uint32_t checksum(std::span<const std::uint8_t> bytes);

// How a load rebuilds a damaged section.
enum class Repair { header_checksum, settings, controls, cleared, row, not_examined };

struct Section {
    std::string name;
    std::size_t offset;   // the checksum word
    std::size_t payload;  // bytes after it
    Repair repair;
    std::size_t bytes() const { return 4 + payload; }
};

// Every checksummed section in address order (track records 19..24 included, not examined).
const std::vector<Section>& sections();
const Section& section(const std::string& name);

// The group of tracks a numbered setting 21..40 is stored for; the track number is a signed byte.
enum class TrackGroup { race, tracks_6_to_13, tracks_14_to_17, track_18 };
TrackGroup track_group(int track);
// The stored byte of setting `n` for tracks of `group` (settings 0..20 ignore the group); none
// when the setting has no byte there. With the section whose checksum covers it.
struct SettingPlace {
    std::size_t offset;
    std::string section;
};
std::optional<SettingPlace> setting_place(unsigned n, TrackGroup group);
// The default of setting `n` (0..40) with the boot word of the television standard as given.
std::int8_t setting_default(unsigned n, std::uint32_t tv_type_word);
// The block of a game type's four type bytes (0..6).
std::string type_block(unsigned game_type);

class SaveImage;

// A race track's record (tracks 0..5, and 19..24 for the same tracks mirrored): three best-of
// lists of five ascending times (0.0: empty), the total of the laps' times and the counts.
struct CourseRecord {
    std::array<float, 5> best_laps{};
    std::array<float, 5> best_averages{};
    std::array<float, 5> best_races{};
    float lap_total = 0;
    std::uint16_t laps = 0;
    std::uint16_t races = 0;
    std::array<std::uint16_t, 3> places{};  // first, second and third places
};
inline constexpr std::array<int, 12> kCourseRecordTracks{0, 1, 2, 3, 4, 5, 19, 20, 21, 22, 23, 24};
CourseRecord course_record(const SaveImage& save, int track);

class SaveImage {
public:
    SaveImage() : bytes_{} {}
    explicit SaveImage(const SaveBytes& bytes) : bytes_(bytes) {}

    SaveBytes& bytes() { return bytes_; }
    const SaveBytes& bytes() const { return bytes_; }
    std::uint8_t& operator[](std::size_t offset) { return bytes_[offset]; }
    std::uint32_t word(std::size_t offset) const;
    void set_word(std::size_t offset, std::uint32_t value);

    // The checksum of a section's payload, and whether its word holds it.
    std::uint32_t computed(const Section& s) const;
    bool valid(const Section& s) const { return word(s.offset) == computed(s); }
    void seal(const Section& s) { set_word(s.offset, computed(s)); }
    void seal_all();
    // The examined sections whose checksum does not match, by name.
    std::vector<std::string> damaged() const;

    // A new profile's data: version, default controls with the flag, the rows from `row_defaults`,
    // settings 0..20 and each group's settings 21..40 at their defaults, type bytes 1 and 3 of
    // every block 2, game type 0, every section but the header sealed (the header word stays 0).
    static SaveImage defaults(const std::array<std::array<std::int8_t, kRowColumns>, kRows>& row_defaults,
                              std::uint32_t tv_type_word);

private:
    SaveBytes bytes_;
};

// The game type a profile last chose (0..6), outside every checksum.
inline constexpr std::size_t kGameTypeByte = 71;

inline constexpr std::array<std::uint8_t, 10> kDefaultControlCodes{1, 2, 19, 9, 15, 16, 14, 8, 13, 7};

}  // namespace test_support::save_format
