#pragma once
// Digests as the lowercase hexadecimal text that release digests are written in.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velkor::tools {

// The digest of `bytes` with the algorithm named "SHA256" or "SHA1", two lowercase hex digits
// a byte, high nibble first. Throws std::runtime_error with the user's sentence.
std::string hex_digest(std::span<const std::uint8_t> bytes, std::string_view algorithm);

// Lowercase hex text of arbitrary bytes.
std::string hex_text(std::span<const std::uint8_t> bytes);

}  // namespace velkor::tools
