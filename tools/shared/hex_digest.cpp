// One-shot digests in the text form every release digest is compared in. The algorithm is
// picked by the same names the programs use in their tables ("SHA256", "SHA1"); an unknown
// name counts as an unavailable checksum service.
#include "tools/shared/hex_digest.h"

#include <optional>
#include <stdexcept>

#include "platform/digest.h"

namespace velkor::tools {

namespace {

std::optional<platform::DigestAlgorithm> algorithm_named(std::string_view name) {
    if (name == "SHA256") return platform::DigestAlgorithm::sha256;
    if (name == "SHA1") return platform::DigestAlgorithm::sha1;
    return std::nullopt;
}

const char* sentence_for(platform::DigestFailure failure) {
    switch (failure) {
        case platform::DigestFailure::unavailable:
            return "Windows checksum service is unavailable.";
        case platform::DigestFailure::prepare:
            return "Cannot prepare checksum.";
        case platform::DigestFailure::calculate:
            break;
    }
    return "Cannot calculate checksum.";
}

}  // namespace

std::string hex_text(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

std::string hex_digest(std::span<const std::uint8_t> bytes, std::string_view algorithm) {
    HexDigest digest(algorithm);
    digest.update(bytes);
    return digest.finish();
}

struct HexDigest::Stream {
    explicit Stream(platform::DigestAlgorithm algorithm) : digest(algorithm) {}
    platform::DigestStream digest;
};

namespace {

// Runs a step of the digest, turning its failure into the user's sentence.
template <typename Step>
auto worded(Step step) {
    try {
        return step();
    } catch (const platform::DigestError& error) {
        throw std::runtime_error(sentence_for(error.failure()));
    }
}

}  // namespace

HexDigest::HexDigest(std::string_view algorithm) {
    std::optional<platform::DigestAlgorithm> chosen = algorithm_named(algorithm);
    if (!chosen) throw std::runtime_error(sentence_for(platform::DigestFailure::unavailable));
    stream_ = worded([&] { return std::make_unique<Stream>(*chosen); });
}

HexDigest::~HexDigest() = default;

void HexDigest::update(std::span<const std::uint8_t> bytes) {
    worded([&] { stream_->digest.update(bytes); });
}

std::string HexDigest::finish() {
    return worded([&] { return hex_text(stream_->digest.finish()); });
}

}  // namespace velkor::tools
