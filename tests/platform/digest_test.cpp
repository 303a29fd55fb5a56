#include "platform/digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

std::string hex_of(const std::vector<std::uint8_t>& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

// The published example digests of both algorithms: empty input, one block, a message that
// pads into a second block, and a million bytes.
TEST(Digest, KnownAnswers) {
    const std::string two_blocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    struct Case {
        DigestAlgorithm algorithm;
        std::string input;
        const char* expected;
    };
    const Case cases[] = {
        {DigestAlgorithm::sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {DigestAlgorithm::sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {DigestAlgorithm::sha1, two_blocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {DigestAlgorithm::sha1, std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {DigestAlgorithm::sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {DigestAlgorithm::sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {DigestAlgorithm::sha256, two_blocks, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {DigestAlgorithm::sha256, std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(hex_of(digest_bytes(c.algorithm, bytes_of(c.input))), c.expected);
    }
}

TEST(Digest, LengthsOfTheAlgorithms) {
    EXPECT_EQ(digest_length(DigestAlgorithm::sha1), 20u);
    EXPECT_EQ(digest_length(DigestAlgorithm::sha256), 32u);
    EXPECT_EQ(digest_bytes(DigestAlgorithm::sha1, {}).size(), 20u);
    EXPECT_EQ(digest_bytes(DigestAlgorithm::sha256, {}).size(), 32u);
}

TEST(Digest, AStreamFedInPiecesEqualsOneCall) {
    std::vector<std::uint8_t> input;
    for (int i = 0; i < 100000; ++i) input.push_back(static_cast<std::uint8_t>(i * 31 + (i >> 8)));
    for (DigestAlgorithm algorithm : {DigestAlgorithm::sha1, DigestAlgorithm::sha256}) {
        DigestStream stream(algorithm);
        std::span<const std::uint8_t> rest(input);
        for (std::size_t piece : {0u, 1u, 63u, 64u, 65u, 4096u}) {
            stream.update(rest.first(piece));
            rest = rest.subspan(piece);
        }
        stream.update(rest);
        EXPECT_EQ(stream.finish(), digest_bytes(algorithm, input));
    }
}

TEST(Digest, AFinishedStreamRefusesMoreWork) {
    DigestStream stream(DigestAlgorithm::sha256);
    stream.update(bytes_of("abc"));
    stream.finish();
    try {
        stream.update(bytes_of("d"));
        ADD_FAILURE() << "accepted an update after finish";
    } catch (const DigestError& error) {
        EXPECT_EQ(error.failure(), DigestFailure::calculate);
    }
    EXPECT_THROW(stream.finish(), DigestError);
}

}  // namespace
}  // namespace platform
