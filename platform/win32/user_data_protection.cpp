// Per-user data protection on Windows is the system's own: CryptProtectData seals the bytes
// under the user's master key, which the system keeps with the user's profile and protects with
// the user's logon secret; only the same user (on the same machine, or with the same roaming
// profile) gets them back, and a changed byte fails the integrity check the sealed form
// carries. The system would show a prompt for some protection options; none are asked for, and
// prompts are forbidden.
//
// Not every system checks every byte of its sealed form (some leave header fields such as the
// master key's id unchecked), yet a changed byte anywhere must fail. So the sealed bytes carry a
// check of their own: a fresh random key is sealed along with the plain bytes, and an
// HMAC-SHA-256 under that key of the whole system-sealed form follows it:
//
//   system-sealed(key (32 bytes), plain bytes), HMAC-SHA-256(key, system-sealed part)
//
// Only the user who can unseal the key can make or check the tag.
#include "platform/user_data_protection.h"

// The Windows API types come first: this header uses them without including them.
#include "windows_headers.h"

// The data-protection functions come with the cryptography header.
#include <wincrypt.h>

#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace platform {

namespace {

// The sealed form names what it holds: a sealed record of another kind does not open as one of
// ours.
constexpr wchar_t kDescription[] = L"Velkor Zenvar user data";

std::optional<std::vector<std::uint8_t>> taken(DATA_BLOB& blob) {
    std::vector<std::uint8_t> bytes(blob.pbData, blob.pbData + blob.cbData);
    if (blob.pbData != nullptr) {
        SecureZeroMemory(blob.pbData, blob.cbData);
        LocalFree(blob.pbData);
    }
    return bytes;
}

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kTagSize = 32;

using Tag = std::array<std::uint8_t, kTagSize>;

std::optional<Tag> tag_of(std::span<const std::uint8_t> key, std::span<const std::uint8_t> bytes) {
    static const BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE opened = nullptr;
        if (BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) < 0) {
            return BCRYPT_ALG_HANDLE{nullptr};
        }
        return opened;
    }();
    if (provider == nullptr || bytes.size() > std::numeric_limits<ULONG>::max()) return std::nullopt;
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (BCryptCreateHash(provider, &hash, nullptr, 0, const_cast<PUCHAR>(key.data()), static_cast<ULONG>(key.size()),
                         0) < 0) {
        return std::nullopt;
    }
    Tag tag{};
    const bool ok = BCryptHashData(hash, const_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(bytes.size()), 0) >= 0 &&
                    BCryptFinishHash(hash, tag.data(), static_cast<ULONG>(tag.size()), 0) >= 0;
    BCryptDestroyHash(hash);
    if (!ok) return std::nullopt;
    return tag;
}

DATA_BLOB blob_of(std::span<const std::uint8_t> bytes) {
    DATA_BLOB blob{};
    blob.cbData = static_cast<DWORD>(bytes.size());
    blob.pbData = const_cast<BYTE*>(bytes.data());
    return blob;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> protect_for_user(std::span<const std::uint8_t> plain) {
    if (plain.size() > std::numeric_limits<DWORD>::max() - kKeySize) return std::nullopt;
    std::vector<std::uint8_t> payload(kKeySize + plain.size());
    if (BCryptGenRandom(nullptr, payload.data(), kKeySize, BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0) return std::nullopt;
    std::copy(plain.begin(), plain.end(), payload.begin() + kKeySize);
    DATA_BLOB in = blob_of(payload);
    DATA_BLOB out{};
    const bool sealed_ok =
        CryptProtectData(&in, kDescription, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out) != FALSE;
    std::optional<std::vector<std::uint8_t>> sealed;
    if (sealed_ok) sealed = taken(out);
    std::optional<Tag> tag;
    if (sealed) tag = tag_of(std::span(payload).first(kKeySize), *sealed);
    SecureZeroMemory(payload.data(), payload.size());
    if (!tag) return std::nullopt;
    sealed->insert(sealed->end(), tag->begin(), tag->end());
    return sealed;
}

std::optional<std::vector<std::uint8_t>> unprotect_for_user(std::span<const std::uint8_t> sealed) {
    if (sealed.size() <= kTagSize || sealed.size() > std::numeric_limits<DWORD>::max()) return std::nullopt;
    const std::span<const std::uint8_t> system_sealed = sealed.first(sealed.size() - kTagSize);
    DATA_BLOB in = blob_of(system_sealed);
    DATA_BLOB out{};
    LPWSTR description = nullptr;
    if (!CryptUnprotectData(&in, &description, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return std::nullopt;
    }
    const bool ours = description != nullptr && std::wstring_view(description) == kDescription;
    if (description != nullptr) LocalFree(description);
    std::optional<std::vector<std::uint8_t>> payload = taken(out);
    if (!ours || payload->size() < kKeySize) return std::nullopt;
    const std::optional<Tag> tag = tag_of(std::span(*payload).first(kKeySize), system_sealed);
    // Compared in full whatever the first difference, so the time taken tells nothing.
    std::uint8_t difference = tag ? 0 : 1;
    for (std::size_t i = 0; tag && i < kTagSize; ++i) difference |= (*tag)[i] ^ sealed[system_sealed.size() + i];
    std::vector<std::uint8_t> plain(payload->begin() + kKeySize, payload->end());
    SecureZeroMemory(payload->data(), payload->size());
    if (difference != 0) return std::nullopt;
    return plain;
}

}  // namespace platform
