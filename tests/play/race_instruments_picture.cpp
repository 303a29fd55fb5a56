#include "tests/play/race_instruments_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "tests/play/synthetic_font_text.h"

namespace test_support::race_instruments {

namespace {

namespace font = synthetic_font_text;

char digit(float value) { return static_cast<char>('0' + static_cast<int>(value) % 10); }  // value >= 0

bool looks_painted(Paint p, const std::uint8_t* c) {
    const bool orange = c[0] > 0xC0 && c[1] > 0x40 && c[1] < 0xC0 && c[2] < 0x40;
    const bool white = c[0] > 0xC0 && c[1] > 0xC0 && c[2] > 0xC0;
    switch (p) {
        case Paint::black:
            return c[0] < 0x40 && c[1] < 0x40 && c[2] < 0x40;
        case Paint::white:
            return white;
        case Paint::orange:
            return orange;
        case Paint::scene:
            return !orange && !white;
    }
    return false;
}

}  // namespace

float shown_speed(int readout) { return std::fabs(static_cast<float>(readout >> 2) * race_readouts::kSpeedFactor); }

// The speed for the vehicle record's speed value `readout`: a quarter of it (rounded down) times
// the unit's factor, its hundreds, tens and units in three cells the width of '8' and one more
// apart, the middle one centred on the place; in each the digit 8 in colour 0 and over it
// the digit in colour 14, both centred, tops on the place's line. The unit's name below: the
// digits' font's height (8) and line gap (2) less 4, six lines lower, centred on the place, white
// with a black shadow one right and one down.
void Picture::speed(int readout, race_readouts::Place at) {
    const float shown = shown_speed(readout);
    const std::string digits = {digit(shown / 100.0f), digit(shown / 10.0f), digit(shown)};
    const int cell = font::width_of("8") + 1;
    for (int k = 0; k < 3; ++k) {
        const int x = at.x - cell + cell * k;
        const std::string figure(1, digits[static_cast<std::size_t>(k)]);
        text("8", font::centred("8", x), at.y, Paint::black);
        text(figure, font::centred(figure, x), at.y, Paint::orange);
    }
    const std::string unit = race_readouts::kSpeedUnitText;
    constexpr int kUnitDrop = 8 + 2 - 4;
    text(unit, font::centred(unit, at.x + 1), at.y + kUnitDrop + 1, Paint::black);
    text(unit, font::centred(unit, at.x), at.y + kUnitDrop, Paint::white);
}

// The gear: its label ending 4 left of the place, white with a shadow, then R, N or the gear's
// number from 4 right of it in colour 14 with a shadow; both left-aligned, as the speed's drawing
// leaves the alignment.
void Picture::gear(int gear, race_readouts::Place at) {
    const std::string label = race_readouts::kGearText;
    const int left = at.x - 4 - font::width_of(label);
    text(label, left + 1, at.y + 1, Paint::black);
    text(label, left, at.y, Paint::white);
    const std::string figure(1, gear == -1 ? 'R' : gear == 0 ? 'N' : static_cast<char>('0' + gear));
    text(figure, at.x + 4 + 1, at.y + 1, Paint::black);
    text(figure, at.x + 4, at.y, Paint::orange);
}

Check differences(const Screenshot& shot, const Picture& want, int top, int bottom) {
    return paint_differences(shot, want, looks_painted, top, bottom);
}

std::optional<Match> best_match(const Screenshot& shot, const std::vector<circuit_driving::DriveRecord>& drive,
                                std::size_t from, std::size_t to, bool gear_shown) {
    const race_readouts::Place speed = race_readouts::speed_place(1, 0);
    const race_readouts::Place gear = race_readouts::gear_place(1, 0);
    // The lines of both, with room above and below (the unit's shadow is the lowest).
    const int top = std::min(speed.y, gear.y) - 4;
    const int bottom = std::max(speed.y + 7, gear.y + 1) + font::kGlyphRows + 3;
    std::optional<Match> best;
    if (shot.width == 0) return best;
    for (std::size_t k = from; k < std::min(to, drive.size()); ++k) {
        Picture want;
        want.speed(drive[k].readout, speed);
        if (gear_shown) want.gear(drive[k].gear, gear);
        const Check check = differences(shot, want, top, bottom);
        if (!best || check.wrong < best->check.wrong) best = Match{check, drive[k]};
    }
    return best;
}

std::string described(const Match& m) {
    std::ostringstream text;
    text << "readout " << m.record.readout << " (speed " << shown_speed(m.record.readout) << "), gear " << m.record.gear
         << ": " << m.check.wrong << " of " << m.check.checked << " pixels wrong, the first at " << m.check.first;
    return text.str();
}

}  // namespace test_support::race_instruments
