// Digests on Windows through the system's cryptography (BCrypt). An algorithm provider is
// opened once per algorithm and kept for the life of the program: opening one is the slow
// step, and the providers are safe to share between threads; each stream makes its own hash
// object on it.
#include "platform/digest.h"

// The Windows API types come first: this header uses them without including them.
#include "windows_headers.h"

#include <bcrypt.h>

namespace platform {

namespace {

bool succeeded(NTSTATUS status) { return status >= 0; }

[[noreturn]] void fail(DigestFailure failure, const char* what) { throw DigestError(failure, what); }

BCRYPT_ALG_HANDLE open_provider(const wchar_t* algorithm) {
    BCRYPT_ALG_HANDLE provider = nullptr;
    if (!succeeded(BCryptOpenAlgorithmProvider(&provider, algorithm, nullptr, 0))) return nullptr;
    return provider;
}

BCRYPT_ALG_HANDLE provider_for(DigestAlgorithm algorithm) {
    static const BCRYPT_ALG_HANDLE sha1 = open_provider(BCRYPT_SHA1_ALGORITHM);
    static const BCRYPT_ALG_HANDLE sha256 = open_provider(BCRYPT_SHA256_ALGORITHM);
    BCRYPT_ALG_HANDLE provider = algorithm == DigestAlgorithm::sha1 ? sha1 : sha256;
    if (provider == nullptr) fail(DigestFailure::unavailable, "The digest algorithm is not available.");
    return provider;
}

}  // namespace

std::size_t digest_length(DigestAlgorithm algorithm) { return algorithm == DigestAlgorithm::sha1 ? 20 : 32; }

std::vector<std::uint8_t> digest_bytes(DigestAlgorithm algorithm, std::span<const std::uint8_t> bytes) {
    DigestStream stream(algorithm);
    stream.update(bytes);
    return stream.finish();
}

struct DigestStream::State {
    BCRYPT_HASH_HANDLE hash = nullptr;
    std::size_t length = 0;
    bool finished = false;
};

DigestStream::DigestStream(DigestAlgorithm algorithm) : state_(std::make_unique<State>()) {
    state_->length = digest_length(algorithm);
    if (!succeeded(BCryptCreateHash(provider_for(algorithm), &state_->hash, nullptr, 0, nullptr, 0, 0))) {
        state_->hash = nullptr;
        fail(DigestFailure::prepare, "The digest could not be prepared.");
    }
}

DigestStream::~DigestStream() {
    if (state_->hash != nullptr) BCryptDestroyHash(state_->hash);
}

void DigestStream::update(std::span<const std::uint8_t> bytes) {
    if (state_->finished) fail(DigestFailure::calculate, "The digest could not be calculated.");
    // BCryptHashData takes a 32-bit length: larger ranges go in pieces.
    constexpr std::size_t kLargestPiece = 0x40000000;
    while (!bytes.empty()) {
        std::span<const std::uint8_t> piece = bytes.first(std::min(bytes.size(), kLargestPiece));
        if (!succeeded(
                BCryptHashData(state_->hash, const_cast<PUCHAR>(piece.data()), static_cast<ULONG>(piece.size()), 0))) {
            fail(DigestFailure::calculate, "The digest could not be calculated.");
        }
        bytes = bytes.subspan(piece.size());
    }
}

std::vector<std::uint8_t> DigestStream::finish() {
    if (state_->finished) fail(DigestFailure::calculate, "The digest could not be calculated.");
    state_->finished = true;
    std::vector<std::uint8_t> result(state_->length, 0);
    if (!succeeded(BCryptFinishHash(state_->hash, result.data(), static_cast<ULONG>(result.size()), 0))) {
        fail(DigestFailure::calculate, "The digest could not be calculated.");
    }
    return result;
}

}  // namespace platform
