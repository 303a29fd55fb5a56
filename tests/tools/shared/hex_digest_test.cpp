/*
 * Checks hex_digest against published SHA-1 and SHA-256 values and against the system's sha1sum
 * and sha256sum, then its refusal of other algorithm names, and last the digit order of hex_text.
 */
#include "tools/shared/hex_digest.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/formats/standard_digest.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace velkor::tools {
namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

TEST(HexDigest, KnownVectors) {
    struct Case {
        const char* algorithm;
        std::string input;
        const char* digest;
    } cases[] = {
        {"SHA1", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"SHA256", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"SHA1", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"SHA256", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"SHA1", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"SHA256", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Case& c : cases) {
        // Names the length instead of the input, since one input is a million characters long.
        SCOPED_TRACE(std::string(c.algorithm) + " of " + std::to_string(c.input.size()) + " bytes");
        EXPECT_EQ(hex_digest(bytes_of(c.input), c.algorithm), c.digest);
    }
}

// Lengths around the hash block (64 bytes) and its length field, and one of several blocks of
// odd size, against the system's tools.
TEST(HexDigest, AgreesWithTheStandardToolsAcrossBlockBoundaries) {
    test_support::ScratchFolder folder;
    // Padding adds one byte and an 8-byte length: 55 bytes still fit one block (55 + 9 = 64) while
    // 56 need a second, and in the same way 119 fill two and 120 need a third. 100003 is 1562
    // blocks and 35 bytes.
    for (std::size_t size : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 100003u}) {
        std::string bytes(size, '\0');
        // As 131 is odd, 256 bytes in a row are all different, so a swapped or skipped byte
        // changes the digest. Adding the size gives each length its own start: 55 begins 55, 186,
        // 61.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + size) & 0xFF);
        const std::filesystem::path file = folder.write("input-" + std::to_string(size), bytes);
        SCOPED_TRACE(size);
        EXPECT_EQ(hex_digest(bytes_of(bytes), "SHA1"), test_support::standard_digest("sha1sum", file));
        EXPECT_EQ(hex_digest(bytes_of(bytes), "SHA256"), test_support::standard_digest("sha256sum", file));
    }
}

TEST(HexDigest, OnlyTheTwoExactAlgorithmNamesAreKnown) {
    // Near misses in case and hyphen are refused like a wholly different name, with the same
    // sentence.
    for (const char* name : {"MD5", "sha256", "SHA-256", ""}) {
        SCOPED_TRACE(name);
        try {
            hex_digest(bytes_of("abc"), name);
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Windows checksum service is unavailable.");
        }
    }
}

TEST(HexText, TwoLowercaseDigitsPerByteHighNibbleFirst) {
    const std::uint8_t bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
    EXPECT_EQ(hex_text(bytes), "000fa5ff");
}

}  // namespace
}  // namespace velkor::tools
