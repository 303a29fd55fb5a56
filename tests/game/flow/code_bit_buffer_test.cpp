// The code bit buffer against an encoder and decoder written here from the code's rules: bits
// least significant first, a check that sums each data bit's weight within its byte (folded
// down by the check width while it does not fit), 5-bit characters of a 32-character
// alphabet. Seeded round trips with the callers' sizes, the text's length limit, characters
// outside the alphabet, folding, and the buffer's edge watched by guard bytes around it.
#include "game/flow/code_bit_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/sections.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/synthetic_game/synthetic_game.h"

namespace flow_test {
namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;

constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";  // 32 distinct characters
constexpr std::uint32_t kAlphabetAddress = 0x80400000u;
constexpr std::uint32_t kText = 0x80400100u;
constexpr std::uint32_t kWord = 0x80400200u;
constexpr std::uint32_t kDataBits = 86, kCheckBits = 14;
// The callers' fields: five of a result record, then one 9-bit value per entrant.
constexpr std::uint32_t kWidths[] = {3, 1, 5, 20, 3, 9, 9, 9, 9, 9, 9};

// The model: the code of `fields` as the rules say it is written.
struct ModelCode {
    std::vector<bool> bits;
};

std::uint32_t model_check(const std::vector<bool>& bits, std::uint32_t data, std::uint32_t width) {
    if (width == 0 || data == 0) return 0;
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < data; ++i) {
        if (!bits[i]) continue;
        std::uint64_t weight = 1u << (i % 8);
        while (weight >= (std::uint64_t{1} << width)) weight >>= width;
        sum += static_cast<std::uint32_t>(weight);
    }
    return sum;
}

std::string model_encode(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& fields, std::uint32_t data,
                         std::uint32_t width) {
    std::vector<bool> bits(data + width, false);
    std::uint32_t pos = 0;
    for (auto [value, count] : fields) {
        for (std::uint32_t k = 0; k < count; ++k) bits[pos++] = ((value >> k) & 1) != 0;
    }
    const std::uint32_t check = model_check(bits, data, width);
    for (std::uint32_t k = 0; k < width; ++k) bits[data + k] = ((check >> k) & 1) != 0;
    std::string text;
    for (std::uint32_t b = 0; b < bits.size(); b += 5) {
        std::uint32_t group = 0;
        for (std::uint32_t k = 0; k < 5 && b + k < bits.size(); ++k) group |= (bits[b + k] ? 1u : 0u) << k;
        text += kAlphabet[group];
    }
    return text;
}

// The fields read back from `text`, or nothing when the model refuses it.
std::optional<std::vector<std::uint32_t>> model_decode(const std::string& text, std::uint32_t data,
                                                       std::uint32_t width) {
    std::vector<bool> bits(data + width, false);
    if (5 * text.size() > data + width) return std::nullopt;
    for (std::size_t c = 0; c < text.size(); ++c) {
        const char* at = std::strchr(kAlphabet, text[c]);
        if (at == nullptr || *at == 0) return std::nullopt;
        const auto value = static_cast<std::uint32_t>(at - kAlphabet);
        for (std::uint32_t k = 0; k < 5; ++k) bits[5 * c + k] = ((value >> k) & 1) != 0;
    }
    std::uint32_t stored = 0;
    for (std::uint32_t k = 0; k < width; ++k) stored |= (bits[data + k] ? 1u : 0u) << k;
    if ((model_check(bits, data, width) & ((1u << width) - 1)) != stored) return std::nullopt;
    std::vector<std::uint32_t> values;
    std::uint32_t pos = 0;
    for (std::uint32_t count : kWidths) {
        std::uint32_t value = 0;
        for (std::uint32_t k = 0; k < count; ++k) value |= (bits[pos++] ? 1u : 0u) << k;
        values.push_back(value);
    }
    return values;
}

class CodeBitBuffer : public ::testing::Test {
protected:
    CodeBitBuffer() {
        test_support::GuestMachine::register_rows(game::code_bit_buffer_rows());
        for (std::uint32_t i = 0; i < 32; ++i) write_u8(rdram(), kAlphabetAddress + i, kAlphabet[i]);
        write_u32(rdram(), game::g_code_alphabet.address, kAlphabetAddress);
        // As the game's data comes: no character known, the table still to build.
        for (std::uint32_t c = 0; c < 256; ++c) write_u8(rdram(), game::g_code_char_values.address + c, 0xFF);
        write_u32(rdram(), game::g_code_alphabet_pending.address, 1);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    std::uint32_t init(std::uint32_t data, std::uint32_t check) {
        return machine_.call().u32(data).u32(check).call(game::routine::bitbuf_init);
    }
    std::uint32_t write(std::uint32_t value, std::uint32_t count) {
        return machine_.call().u32(value).u32(count).call(game::routine::bitbuf_write);
    }
    std::optional<std::uint32_t> read(std::uint32_t count) {
        write_u32(rdram(), kWord, 0xDEADBEEFu);
        if (machine_.call().u32(kWord).u32(count).call(game::routine::bitbuf_read) == 0) {
            EXPECT_EQ(mem_u32(rdram(), kWord), 0xDEADBEEFu) << "a refused read leaves the word";
            return std::nullopt;
        }
        return mem_u32(rdram(), kWord);
    }
    std::string encode() {
        machine_.call().u32(kText).call(game::routine::bitbuf_encode);
        std::string text;
        for (std::uint32_t i = 0; mem_u8(rdram(), kText + i) != 0 && i < 64; ++i)
            text += char(mem_u8(rdram(), kText + i));
        return text;
    }
    std::uint32_t decode(const std::string& text) {
        for (std::size_t i = 0; i <= text.size(); ++i) write_u8(rdram(), kText + i, i < text.size() ? text[i] : 0);
        return machine_.call().u32(kText).call(game::routine::bitbuf_decode);
    }
    std::uint32_t check_value() { return machine_.call().call(game::routine::bitbuf_check_value); }

    test_support::GuestMachine machine_;
};

TEST_F(CodeBitBuffer, SeededResultCodesMatchTheModelBothWays) {
    std::mt19937 random(20261217);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> fields;
        std::vector<std::uint32_t> values;
        for (std::uint32_t width : kWidths) {
            const std::uint32_t value = random() & ((1u << width) - 1);
            fields.emplace_back(value, width);
            values.push_back(value);
        }
        ASSERT_EQ(init(kDataBits, kCheckBits), 1u);
        for (auto [value, width] : fields) ASSERT_EQ(write(value, width), 1u);
        const std::string text = encode();
        ASSERT_EQ(text, model_encode(fields, kDataBits, kCheckBits)) << "round " << round;
        ASSERT_EQ(text.size(), 20u);

        ASSERT_EQ(init(kDataBits, kCheckBits), 1u);
        ASSERT_EQ(decode(text), 1u) << text;
        EXPECT_EQ(mem_u16(rdram(), game::g_code_bit_pos.address), 0u);
        for (std::size_t f = 0; f < values.size(); ++f)
            EXPECT_EQ(read(kWidths[f]), values[f]) << text << " field " << f;
        EXPECT_EQ(mem_u16(rdram(), game::g_code_data_bits.address), kDataBits);

        // One character changed: the model and the buffer agree whether its check still holds.
        std::string typo = text;
        const std::size_t at = random() % typo.size();
        typo[at] = kAlphabet[(std::strchr(kAlphabet, typo[at]) - kAlphabet + 1 + random() % 31) % 32];
        ASSERT_EQ(init(kDataBits, kCheckBits), 1u);
        EXPECT_EQ(decode(typo), model_decode(typo, kDataBits, kCheckBits) ? 1u : 0u) << typo;
    }
}

TEST_F(CodeBitBuffer, TextsOfEveryShapeAreAcceptedOrRefusedAsTheModelSays) {
    ASSERT_EQ(init(kDataBits, kCheckBits), 1u);
    write(0x5, 3);
    write(0x1, 1);
    write(0x13, 5);
    const std::string full = encode();
    ASSERT_EQ(full.size(), 20u);
    struct Case {
        const char* what;
        std::string text;
        std::uint32_t accepted;
    };
    const Case cases[] = {
        {"the whole code", full, 1},
        {"a 21st character", full + "A", 0},
        {"the empty text", "", 1},
        {"a character outside the alphabet", full.substr(0, 5) + "I" + full.substr(6), 0},
        {"a lower-case letter", full.substr(0, 19) + "a", 0},
        {"a byte above 127", full.substr(0, 3) + "\xC4" + full.substr(4), 0},
        // A short text decodes its bits and leaves the rest 0; its check is then 0 bits, and the
        // model decides whether the data sums to a check of 0.
        {"two characters of zeros", "AA", 1},
        {"a short text with data", "B", 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(init(kDataBits, kCheckBits), 1u);
        EXPECT_EQ(decode(c.text), c.accepted) << c.what;
        EXPECT_EQ(decode(c.text) == 1, model_decode(c.text, kDataBits, kCheckBits).has_value()) << c.what;
        EXPECT_EQ(mem_u16(rdram(), game::g_code_data_bits.address), kDataBits) << c.what << ": data bits restored";
    }
    ASSERT_EQ(init(kDataBits, kCheckBits), 1u);
    ASSERT_EQ(decode(""), 1u);
    for (std::uint32_t width : kWidths) EXPECT_EQ(read(width), 0u) << "the empty code reads as zeros";
}

TEST_F(CodeBitBuffer, ChecksNarrowerThanAByteFoldTheirWeights) {
    struct Case {
        std::uint32_t check_width;
        std::uint32_t bit;  // the one set data bit
        std::uint32_t expected;
    };
    const Case cases[] = {
        {4, 7, 8},     // 128 >> 4
        {2, 7, 2},     // 128 >> 2 >> 2 >> 2
        {2, 3, 2},     // 8 >> 2
        {4, 3, 8},     // fits
        {8, 15, 128},  // no folding from 8 bits on
        {14, 9, 2},    // the weight within its own byte
        {1, 6, 1},     // every weight folds to 1
    };
    for (const Case& c : cases) {
        ASSERT_EQ(init(16, c.check_width), 1u);
        write(0, c.bit);
        write(1, 1);
        EXPECT_EQ(check_value(), c.expected) << "width " << c.check_width << " bit " << c.bit;
    }
    // Every bit of two full bytes with width 2: 1, 2, then 4..128 fold to 1, 2, 1, 2, 1, 2.
    ASSERT_EQ(init(16, 2), 1u);
    write(0xFFFF, 16);
    EXPECT_EQ(check_value(), 2u * (1 + 2 + 1 + 2 + 1 + 2 + 1 + 2));
}

TEST_F(CodeBitBuffer, FieldsStayInsideTheDataBits) {
    ASSERT_EQ(init(40, 8), 1u);
    EXPECT_EQ(write(0xFFFFFFFFu, 3), 1u) << "only the low bits are stored";
    EXPECT_EQ(write(0x12345, 0), 1u) << "an empty field";
    EXPECT_EQ(write(0, 33), 0u) << "wider than a word";
    EXPECT_EQ(write(0xABCDEF01u, 32), 1u);
    EXPECT_EQ(write(0x3, 6), 0u) << "passes the data bits";
    EXPECT_EQ(write(0x1F, 5), 1u) << "ends exactly at the data bits";
    EXPECT_EQ(mem_u8(rdram(), game::g_code_bits.address + 5), 0u) << "the check byte untouched by writes";
    runtime::write_u16(rdram(), game::g_code_bit_pos.address, 0);  // rewound, as a decode leaves it
    EXPECT_EQ(read(3), 7u);
    EXPECT_EQ(read(32), 0xABCDEF01u);
    EXPECT_EQ(read(5), 0x1Fu);
    EXPECT_EQ(read(1), std::nullopt);
}

TEST_F(CodeBitBuffer, SizesPastTheBufferAreRefusedWithTheirByteCountLeft) {
    struct Case {
        std::uint32_t data, check, accepted, length;
    };
    const Case cases[] = {
        {86, 14, 1, 13}, {200, 100, 0, 38}, {256, 0, 1, 32}, {249, 8, 0, 33},
        {0, 33, 0, 5},   {0, 32, 1, 4},     {0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(init(c.data, c.check), c.accepted) << c.data << "+" << c.check;
        EXPECT_EQ(mem_u16(rdram(), game::g_code_byte_length.address), c.length) << c.data << "+" << c.check;
    }
}

TEST_F(CodeBitBuffer, DeviationSizesWhoseSumWrapsAreRefusedToo) {
    // 0xFFFFFFF9 + 8 wraps to 1 bit (1 byte) in 32-bit arithmetic; taken, it would make the
    // data bits 0xFFF9 and let writes run past the buffer.
    EXPECT_EQ(init(0xFFFFFFF9u, 8), 0u);
    EXPECT_EQ(mem_u16(rdram(), game::g_code_byte_length.address), 1u);
}

TEST_F(CodeBitBuffer, DecodeAfterARefusedSetUpWritesNothingPastTheBuffer) {
    const std::uint32_t before = game::g_code_bits.address - 4;
    const std::uint32_t after = game::g_code_bits.address + 32;
    ASSERT_EQ(init(kDataBits, kCheckBits), 1u);
    for (std::uint32_t i = 0; i < 8; ++i) {
        write_u8(rdram(), after + i, 0xA5);
        write_u8(rdram(), before + i % 4, 0xA5);
    }
    for (std::uint32_t i = 0; i < 32; ++i) write_u8(rdram(), game::g_code_bits.address + i, 0x3C);
    ASSERT_EQ(init(200, 100), 0u);
    EXPECT_EQ(decode(""), 0u) << "the stored 38 bytes are refused";
    for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(mem_u8(rdram(), after + i), 0xA5) << "guard byte " << i;
    for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem_u8(rdram(), before + i), 0xA5) << "guard byte before " << i;
    EXPECT_EQ(mem_u8(rdram(), game::g_code_bits.address), 0x3C) << "nothing written at all";
}

TEST_F(CodeBitBuffer, TheCharacterTableIsBuiltOnceFromTheAlphabet) {
    ASSERT_EQ(init(kDataBits, kCheckBits), 1u);
    for (std::uint32_t v = 0; v < 32; ++v) {
        EXPECT_EQ(mem_u8(rdram(), game::g_code_char_values.address + std::uint8_t(kAlphabet[v])), v);
    }
    EXPECT_EQ(mem_u8(rdram(), game::g_code_char_values.address + 'I'), 0xFF);
    EXPECT_EQ(mem_u32(rdram(), game::g_code_alphabet_pending.address), 0u);
    // A later set-up does not build it again from a changed alphabet.
    write_u8(rdram(), kAlphabetAddress, 'I');
    ASSERT_EQ(init(kDataBits, kCheckBits), 1u);
    EXPECT_EQ(mem_u8(rdram(), game::g_code_char_values.address + 'I'), 0xFF);
}

TEST_F(CodeBitBuffer, TheSyntheticGamesAlphabetCarriesACodeBothWays) {
    // The game's data as the synthetic game holds it: the alphabet, the table still to build.
    const std::vector<std::uint8_t>& section = test_support::synthetic_game().main_section;
    for (std::uint32_t a = game::kMainSectionDataAddress; a < game::kMainSectionAddress + section.size(); ++a)
        write_u8(rdram(), a, section[a - game::kMainSectionAddress]);
    const std::uint32_t alphabet = mem_u32(rdram(), game::g_code_alphabet.address);
    std::string letters;
    for (std::uint32_t i = 0; i < 32; ++i) letters += char(mem_u8(rdram(), alphabet + i));
    EXPECT_EQ(std::set<char>(letters.begin(), letters.end()).size(), 32u) << letters;
    ASSERT_EQ(init(kDataBits, kCheckBits), 1u);
    write(0x1ABCD, 20);
    const std::string text = encode();
    for (char c : text) EXPECT_NE(letters.find(c), std::string::npos) << text;
    ASSERT_EQ(init(kDataBits, kCheckBits), 1u);
    ASSERT_EQ(decode(text), 1u);
    EXPECT_EQ(read(20), 0x1ABCDu);
}

}  // namespace
}  // namespace flow_test
