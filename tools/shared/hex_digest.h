#pragma once
// Digests as the lowercase hexadecimal text that release digests are written in.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace velkor::tools {

// The digest of `bytes` with the algorithm named "SHA256" or "SHA1", two lowercase hex digits
// a byte, high nibble first. Throws std::runtime_error with the user's sentence.
std::string hex_digest(std::span<const std::uint8_t> bytes, std::string_view algorithm);

// The same digest fed piece by piece, for data digested as it arrives.
class HexDigest {
public:
    explicit HexDigest(std::string_view algorithm);
    ~HexDigest();
    HexDigest(const HexDigest&) = delete;
    HexDigest& operator=(const HexDigest&) = delete;

    void update(std::span<const std::uint8_t> bytes);
    std::string finish();

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

// Lowercase hex text of arbitrary bytes.
std::string hex_text(std::span<const std::uint8_t> bytes);

}  // namespace velkor::tools
