// Digests through OpenSSL's direct SHA-1 and SHA-256 routines. They run the same code as its
// EVP interface, with the processor's SHA instructions where it has them, but need no
// algorithm provider: the EVP interface first reads the system's OpenSSL configuration and
// registers every algorithm of the default provider, milliseconds of work at the first digest
// that a program verifying one file as it starts would pay in full. These two digests use
// nothing the providers add. OpenSSL marks the direct routines deprecated in favour of EVP;
// they are part of the library this platform ships.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <variant>

#include "platform/digest.h"

namespace platform {

namespace {

[[noreturn]] void calculation_failed() {
    throw DigestError(DigestFailure::calculate, "The digest could not be calculated.");
}

// Each algorithm's routines behind one interface; each returns OpenSSL's 1 for success.
struct Sha1 {
    SHA_CTX context;
    int init() { return SHA1_Init(&context); }
    int update(const void* data, std::size_t size) { return SHA1_Update(&context, data, size); }
    int final(unsigned char* out) { return SHA1_Final(out, &context); }
};

struct Sha256 {
    SHA256_CTX context;
    int init() { return SHA256_Init(&context); }
    int update(const void* data, std::size_t size) { return SHA256_Update(&context, data, size); }
    int final(unsigned char* out) { return SHA256_Final(out, &context); }
};

}  // namespace

std::size_t digest_length(DigestAlgorithm algorithm) {
    return algorithm == DigestAlgorithm::sha1 ? SHA_DIGEST_LENGTH : SHA256_DIGEST_LENGTH;
}

std::vector<std::uint8_t> digest_bytes(DigestAlgorithm algorithm, std::span<const std::uint8_t> bytes) {
    DigestStream stream(algorithm);
    stream.update(bytes);
    return stream.finish();
}

struct DigestStream::State {
    std::variant<Sha1, Sha256> routines;
    std::size_t length = 0;
    bool finished = false;
};

DigestStream::DigestStream(DigestAlgorithm algorithm) : state_(std::make_unique<State>()) {
    if (algorithm == DigestAlgorithm::sha1) {
        state_->routines.emplace<Sha1>();
    } else {
        state_->routines.emplace<Sha256>();
    }
    state_->length = digest_length(algorithm);
    if (std::visit([](auto& routines) { return routines.init(); }, state_->routines) != 1) calculation_failed();
}

DigestStream::~DigestStream() = default;

void DigestStream::update(std::span<const std::uint8_t> bytes) {
    if (state_->finished) calculation_failed();
    if (bytes.empty()) return;
    if (std::visit([&](auto& routines) { return routines.update(bytes.data(), bytes.size()); }, state_->routines) !=
        1) {
        calculation_failed();
    }
}

std::vector<std::uint8_t> DigestStream::finish() {
    if (state_->finished) calculation_failed();
    state_->finished = true;
    std::vector<std::uint8_t> result(state_->length, 0);
    if (std::visit([&](auto& routines) { return routines.final(result.data()); }, state_->routines) != 1) {
        calculation_failed();
    }
    return result;
}

}  // namespace platform
