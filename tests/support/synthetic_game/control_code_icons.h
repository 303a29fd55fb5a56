#pragma once
// The image sheet the synthetic game gives the control assignment page's code icons, and the
// table that picks a code's cell on it. The sheet is one column of square cells (so an icon's
// texture load is its cell's rows, each whole), each showing its own number so that a screenshot
// tells which cell an icon shows: a lit band along the cell's top and one along its bottom, and
// between them five bars, bar b lit when bit b of the cell's number is set. The first column
// stays dark, so an icon's left edge shows where it stands.
#include <cstdint>
#include <vector>

namespace test_support::control_code_icons {

// The name the page's icons bind (the sheet lies with the front end's images, which the race
// loads too).
inline constexpr const char* kSheetName = "ICONS";
// A cell's side in texels, which the icons' templates give as their size (a power of two: a
// loaded cell's rows wrap at one), and the cells on the sheet: the 26 codes' cells and the one
// for code 25 on the first two rows.
inline constexpr std::uint32_t kSide = 16;
inline constexpr std::uint32_t kCells = 27;
inline constexpr std::uint32_t kSheetHeight = kSide * kCells;
// The cell table has one word per code and the extra one: a code's cell is read there, never
// worked out from the code. The cells are the codes' turned by seven, so an icon that shows the
// code's own number, or a sheet drawn upside down, gives itself away.
inline constexpr std::uint32_t kCellWords = kCells;
inline constexpr std::uint32_t cell_word(std::uint32_t index) { return (index + 7) % kCells; }

// The bands' rows; bar b takes columns 1 + 3b to 3 + 3b, column 0 stays dark.
inline constexpr std::uint32_t kBandRows = 3;
inline constexpr std::uint32_t kBarWidth = 3;
inline bool lit(std::uint32_t cell, std::uint32_t column, std::uint32_t row) {
    if (column < 1 || column >= kSide) return false;
    if (row < kBandRows || row >= kSide - kBandRows) return true;
    return ((cell >> ((column - 1) / kBarWidth)) & 1u) != 0;
}

// The sheet's texels, 4-bit intensities two to a byte, stored as the game stores its images,
// from the bottom row up: lit texels are white, the others black (and, the intensity being the
// alpha too, see-through).
inline std::vector<std::uint8_t> sheet_texels() {
    std::vector<std::uint8_t> texels;
    for (std::uint32_t stored = 0; stored < kSheetHeight; ++stored) {
        const std::uint32_t row = kSheetHeight - 1 - stored;
        for (std::uint32_t column = 0; column < kSide; column += 2) {
            const auto nibble = [&](std::uint32_t at) -> std::uint8_t {
                return lit(row / kSide, at, row % kSide) ? 0xF : 0x0;
            };
            texels.push_back(static_cast<std::uint8_t>(nibble(column) << 4 | nibble(column + 1)));
        }
    }
    return texels;
}

}  // namespace test_support::control_code_icons
