#include "platform/digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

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
