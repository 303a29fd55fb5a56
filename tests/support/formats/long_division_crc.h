#pragma once
// A CRC computed the way it is defined: the message bits, most significant first, followed by
// `degree` zero bits, divided by the generator polynomial in GF(2); the CRC is the remainder.
// Slow and plain on purpose, as an oracle for the shift-register versions under test.
#include <cstdint>
#include <span>
#include <vector>

namespace test_support {

// `generator` holds the polynomial's coefficients including the top one, e.g. x^8 + x^7 +
// x^2 + 1 is 0x185; `bits` message bits are taken from the low end of each value of `words`
// (`bits_per_word` of them, most significant first).
inline std::uint32_t long_division_crc(std::span<const std::uint32_t> words, int bits_per_word, std::uint32_t generator,
                                       int degree) {
    std::vector<int> dividend;
    for (std::uint32_t word : words) {
        for (int bit = bits_per_word - 1; bit >= 0; --bit) dividend.push_back(static_cast<int>((word >> bit) & 1));
    }
    dividend.insert(dividend.end(), static_cast<std::size_t>(degree), 0);
    for (std::size_t i = 0; i + static_cast<std::size_t>(degree) < dividend.size(); ++i) {
        if (dividend[i] == 0) continue;
        for (int j = 0; j <= degree; ++j) dividend[i + static_cast<std::size_t>(j)] ^= (generator >> (degree - j)) & 1;
    }
    std::uint32_t remainder = 0;
    for (std::size_t i = dividend.size() - static_cast<std::size_t>(degree); i < dividend.size(); ++i) {
        remainder = remainder << 1 | static_cast<std::uint32_t>(dividend[i]);
    }
    return remainder;
}

// The pak's data CRC: x^8 + x^7 + x^2 + 1 over the bytes.
inline std::uint8_t long_division_data_crc(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint32_t> words(bytes.begin(), bytes.end());
    return static_cast<std::uint8_t>(long_division_crc(words, 8, 0x185, 8));
}

// The joybus address CRC: x^5 + x^4 + x^2 + 1 over the 11 bits of a block number.
inline std::uint8_t long_division_address_crc(std::uint32_t block) {
    std::uint32_t word = block & 0x7FF;
    return static_cast<std::uint8_t>(long_division_crc(std::span<const std::uint32_t>(&word, 1), 11, 0x35, 5));
}

}  // namespace test_support
