// A greedy LZSS encoder: slow, plain, and exact about the format's limits.
#include "tests/support/synthetic_game/lzss_encoder.h"

#include <algorithm>

namespace test_support {

// item() has to run before the byte is appended, because it may open a new flag byte, which must
// precede the items it governs.
void LzssWriter::literal(std::uint8_t byte) {
    item(true);
    bytes_.push_back(byte);
}

void LzssWriter::reference(std::uint32_t distance, std::uint32_t length_field) {
    item(false);
    // Distance 300 (0x12C) with length field 3 gives 0x13, 0x2C. The distance must stay within
    // 4095 and the field within 15.
    bytes_.push_back(static_cast<std::uint8_t>((distance >> 8) << 4 | length_field));
    bytes_.push_back(static_cast<std::uint8_t>(distance));
}

std::vector<std::uint8_t> LzssWriter::finish() {
    reference(0, 0);
    return bytes_;
}

void LzssWriter::item(bool literal) {
    // `used_` starts at 8, so the first item opens a flag byte too. Its index is kept rather than
    // a pointer, as the vector may reallocate.
    if (used_ == 8) {
        flag_at_ = bytes_.size();
        bytes_.push_back(0);
        used_ = 0;
    }
    if (literal) bytes_[flag_at_] |= static_cast<std::uint8_t>(1u << used_);
    ++used_;
}

std::vector<std::uint8_t> lzss_encode(const std::vector<std::uint8_t>& plain) {
    LzssWriter out;
    for (std::size_t at = 0; at < plain.size();) {
        std::size_t best_length = 0;
        std::size_t best_distance = 0;
        for (std::size_t distance = 1; distance <= std::min<std::size_t>(at, 4095); ++distance) {
            std::size_t length = 0;
            // A match may run past `at` into its own output: five equal bytes become a literal and
            // a reference of distance 1, length 4.
            while (length < 17 && at + length < plain.size() && plain[at + length] == plain[at + length - distance]) {
                ++length;
            }
            // Strictly longer, so the nearest of equal matches wins.
            if (length > best_length) {
                best_length = length;
                best_distance = distance;
            }
        }
        if (best_length >= 2) {
            out.reference(static_cast<std::uint32_t>(best_distance), static_cast<std::uint32_t>(best_length - 2));
            at += best_length;
        } else {
            out.literal(plain[at++]);
        }
    }
    return out.finish();
}

}  // namespace test_support
