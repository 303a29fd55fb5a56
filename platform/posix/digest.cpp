// Digests through OpenSSL's EVP interface. The algorithm object is fetched for every digest so
// that a missing provider shows up as "unavailable" instead of as a crash.
#include "platform/digest.h"

#include <openssl/evp.h>

namespace platform {

namespace {

struct MessageDigestFree {
    void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using MessageDigest = std::unique_ptr<EVP_MD, MessageDigestFree>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

const char* openssl_name(DigestAlgorithm algorithm) { return algorithm == DigestAlgorithm::sha1 ? "SHA1" : "SHA256"; }

MessageDigest fetch(DigestAlgorithm algorithm) {
    MessageDigest md(EVP_MD_fetch(nullptr, openssl_name(algorithm), nullptr));
    if (!md) {
        throw DigestError(DigestFailure::unavailable, "The digest algorithm is not available.");
    }
    return md;
}

std::size_t length_of(const EVP_MD* md) {
    int size = EVP_MD_get_size(md);
    if (size <= 0) {
        throw DigestError(DigestFailure::prepare, "The digest length could not be read.");
    }
    return static_cast<std::size_t>(size);
}

[[noreturn]] void calculation_failed() {
    throw DigestError(DigestFailure::calculate, "The digest could not be calculated.");
}

}  // namespace

std::size_t digest_length(DigestAlgorithm algorithm) { return algorithm == DigestAlgorithm::sha1 ? 20 : 32; }

std::vector<std::uint8_t> digest_bytes(DigestAlgorithm algorithm, std::span<const std::uint8_t> bytes) {
    DigestStream stream(algorithm);
    stream.update(bytes);
    return stream.finish();
}

struct DigestStream::State {
    MessageDigest md;
    Context context;
    std::size_t length = 0;
    bool finished = false;
};

DigestStream::DigestStream(DigestAlgorithm algorithm) : state_(std::make_unique<State>()) {
    state_->md = fetch(algorithm);
    state_->length = length_of(state_->md.get());
    state_->context.reset(EVP_MD_CTX_new());
    if (!state_->context || EVP_DigestInit_ex2(state_->context.get(), state_->md.get(), nullptr) != 1) {
        calculation_failed();
    }
}

DigestStream::~DigestStream() = default;

void DigestStream::update(std::span<const std::uint8_t> bytes) {
    if (state_->finished) calculation_failed();
    if (bytes.empty()) return;
    if (EVP_DigestUpdate(state_->context.get(), bytes.data(), bytes.size()) != 1) calculation_failed();
}

std::vector<std::uint8_t> DigestStream::finish() {
    if (state_->finished) calculation_failed();
    state_->finished = true;
    std::vector<std::uint8_t> result(state_->length, 0);
    unsigned int written = 0;
    if (EVP_DigestFinal_ex(state_->context.get(), result.data(), &written) != 1 || written != result.size()) {
        calculation_failed();
    }
    return result;
}

}  // namespace platform
