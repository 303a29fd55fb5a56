#pragma once
// Cryptographic digests (SHA-1, SHA-256) of byte ranges, in one call or fed piece by piece.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace platform {

enum class DigestAlgorithm { sha1, sha256 };

// Which step of a digest failed, so that callers can word the failure for their user.
enum class DigestFailure { unavailable, prepare, calculate };

class DigestError : public std::runtime_error {
public:
    DigestError(DigestFailure failure, const char* what) : std::runtime_error(what), failure_(failure) {}
    DigestFailure failure() const { return failure_; }

private:
    DigestFailure failure_;
};

// Number of bytes the algorithm produces (20 for SHA-1, 32 for SHA-256).
std::size_t digest_length(DigestAlgorithm algorithm);

// The digest of `bytes` in one call. Throws DigestError.
std::vector<std::uint8_t> digest_bytes(DigestAlgorithm algorithm, std::span<const std::uint8_t> bytes);

// A digest fed in pieces, for inputs too large to hold at once. Throws DigestError.
class DigestStream {
public:
    explicit DigestStream(DigestAlgorithm algorithm);
    ~DigestStream();
    DigestStream(const DigestStream&) = delete;
    DigestStream& operator=(const DigestStream&) = delete;

    void update(std::span<const std::uint8_t> bytes);
    // Ends the stream; later updates or finishes throw.
    std::vector<std::uint8_t> finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
