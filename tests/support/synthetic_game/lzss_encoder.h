#pragma once
// An encoder of the game's LZSS stream format, for tests that need streams to decode: a flag
// byte governs the next eight items from bit 0; a set bit is one literal byte, a clear bit a
// reference B1 B2 of distance (B1 >> 4) << 8 | B2 and length (B1 & 0x0F) + 2; B1 = B2 = 0
// ends the stream.
#include <cstdint>
#include <vector>

namespace test_support {

// Writes items one by one.
class LzssWriter {
public:
    void literal(std::uint8_t byte);
    void reference(std::uint32_t distance, std::uint32_t length_field);
    // Appends the end marker and returns the stream.
    std::vector<std::uint8_t> finish();

private:
    void item(bool literal);
    std::vector<std::uint8_t> bytes_;
    std::size_t flag_at_ = 0;
    int used_ = 8;
};

// Greedy encoding: the longest earlier match within 4095 bytes, lengths 2 to 17.
std::vector<std::uint8_t> lzss_encode(const std::vector<std::uint8_t>& plain);

}  // namespace test_support
