// Per-user data protection on Linux. Each user gets one random 256-bit key, made once and kept
// in the user's data folder in a file only that user may read. Sealed bytes are AES-256-GCM:
//
//   "VZDP", version 1 (four bytes, little-endian), a fresh 96-bit nonce,
//   the ciphertext, the 128-bit tag
//
// The header is authenticated with the ciphertext, so a changed byte anywhere, a different key
// (another user's) or a different format all fail the same way: the tag does not match.
//
// The key is created under a private name and linked into place, which fails when another
// process got there first; then that process's key is used. A reader thus never sees a key
// file that is still being written. Before anything is sealed, the key's folder (and the folder
// above, which may have been made for it) is flushed: whatever is sealed is written durably by
// its caller, and a key whose name a crash took away would leave it unreadable for good.
#include "platform/user_data_protection.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/data_folder.h"
#include "platform/durable_file.h"

namespace platform {

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::array<std::uint8_t, 8> kHeaderStart = {'V', 'Z', 'D', 'P', 1, 0, 0, 0};
constexpr std::size_t kHeaderSize = kHeaderStart.size() + kNonceSize;

using Key = std::array<std::uint8_t, kKeySize>;

std::filesystem::path key_path() {
    std::filesystem::path folder = user_data_folder();
    if (folder.empty()) return {};
    return folder / "velkor-zenvar" / "user-data-protection.key";
}

// The key file as it must be: a regular file (not a link) of the user, readable by no one else,
// of exactly the key's size.
std::optional<Key> read_key(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    Key key{};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
              (info.st_mode & 077) == 0 && info.st_size == static_cast<off_t>(kKeySize) &&
              ::read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    if (!ok) return std::nullopt;
    return key;
}

bool write_private_file(const std::filesystem::path& path, const Key& key) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// Makes a key and links it into place; whichever process links first has made the user's key.
std::optional<Key> create_key(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    Key key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return std::nullopt;
    std::filesystem::path staging = path;
    staging += "." + std::to_string(::getpid()) + ".new";
    ::unlink(staging.c_str());
    if (!write_private_file(staging, key)) return std::nullopt;
    int linked = ::link(staging.c_str(), path.c_str());
    int link_error = errno;
    ::unlink(staging.c_str());
    if (linked != 0 && link_error != EEXIST) return std::nullopt;
    return read_key(path);
}

std::optional<Key> user_key(bool create) {
    std::filesystem::path path = key_path();
    if (path.empty()) return std::nullopt;
    std::optional<Key> key = read_key(path);
    if (key || !create) return key;
    std::error_code error;
    if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found) {
        return std::nullopt;  // something is there that is not a usable key: never replace it
    }
    return create_key(path);
}

// The key's name and its folder's name on the disk; false when either flush fails.
bool flush_key_folders(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return flush_folder(folder) && flush_folder(folder.parent_path());
}

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

int as_int(std::size_t size) { return static_cast<int>(size); }

}  // namespace

std::optional<std::vector<std::uint8_t>> protect_for_user(std::span<const std::uint8_t> plain) {
    std::optional<Key> key = user_key(true);
    if (!key || plain.size() > 0x7FFFFFFFu - kHeaderSize - kTagSize) return std::nullopt;
    if (!flush_key_folders(key_path())) return std::nullopt;

    std::vector<std::uint8_t> sealed(kHeaderSize + plain.size() + kTagSize);
    std::copy(kHeaderStart.begin(), kHeaderStart.end(), sealed.begin());
    std::uint8_t* nonce = sealed.data() + kHeaderStart.size();
    if (RAND_bytes(nonce, as_int(kNonceSize)) != 1) return std::nullopt;

    Cipher context(EVP_CIPHER_CTX_new());
    int length = 0;
    int final_length = 0;
    bool ok = context && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) == 1 &&
              EVP_EncryptUpdate(context.get(), nullptr, &length, sealed.data(), as_int(kHeaderSize)) == 1 &&
              EVP_EncryptUpdate(context.get(), sealed.data() + kHeaderSize, &length, plain.data(),
                                as_int(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(context.get(), sealed.data() + kHeaderSize + length, &final_length) == 1 &&
              EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, as_int(kTagSize),
                                  sealed.data() + kHeaderSize + plain.size()) == 1;
    if (!ok) return std::nullopt;
    return sealed;
}

std::optional<std::vector<std::uint8_t>> unprotect_for_user(std::span<const std::uint8_t> sealed) {
    if (sealed.size() < kHeaderSize + kTagSize || sealed.size() > 0x7FFFFFFFu) return std::nullopt;
    if (!std::equal(kHeaderStart.begin(), kHeaderStart.end(), sealed.begin())) return std::nullopt;
    std::optional<Key> key = user_key(false);
    if (!key) return std::nullopt;

    const std::uint8_t* nonce = sealed.data() + kHeaderStart.size();
    const std::size_t text_size = sealed.size() - kHeaderSize - kTagSize;
    std::vector<std::uint8_t> plain(text_size);
    std::array<std::uint8_t, kTagSize> tag{};
    std::copy(sealed.end() - kTagSize, sealed.end(), tag.begin());

    Cipher context(EVP_CIPHER_CTX_new());
    int length = 0;
    int final_length = 0;
    bool ok =
        context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) == 1 &&
        EVP_DecryptUpdate(context.get(), nullptr, &length, sealed.data(), as_int(kHeaderSize)) == 1 &&
        EVP_DecryptUpdate(context.get(), plain.data(), &length, sealed.data() + kHeaderSize, as_int(text_size)) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, as_int(kTagSize), tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context.get(), plain.data() + length, &final_length) == 1;
    if (!ok) return std::nullopt;
    return plain;
}

}  // namespace platform
