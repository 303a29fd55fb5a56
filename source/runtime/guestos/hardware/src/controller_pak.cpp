// The player's Controller Pak lives in one 32768-byte file. The run keeps the whole pak in
// memory and answers reads from there; every block the game writes becomes a complete new
// copy of the file, written to a temporary sibling, flushed, and moved over the old one, so
// that a crash at any moment leaves the file as it was before or after that one write.
//
// A pak file the player may not write (marked read-only, not theirs to change, or in a folder
// or on a mount that cannot change) is used read only: replacing it would take the player's
// protection away with it, so every write is refused as a failed one is, and the file is never
// touched.
//
// A lock file next to the pak keeps a second run off the same pak. Holding that lock also
// proves that any temporary file still beside the pak is the remains of an interrupted
// commit (no one else can be writing it), so it is removed; otherwise it would block every
// later write. Where no lock file can be made (a read-only mount without one), the pak file
// itself carries the lock: every run there finds the same lack and locks the same file.
//
// A write that fails (a full disk, a folder gone) is told once on standard error, and again
// only after a write has succeeded in between: the game retries, and the player needs one line.
#include "runtime/hardware/controller_pak.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/durable_file.h"
#include "platform/file_write_permission.h"

namespace velkor_pak {

namespace {

constexpr const char* kLockSuffix = ".lock";
constexpr const char* kTemporarySuffix = ".native-test.tmp";

std::filesystem::path with_suffix(const std::filesystem::path& path, const char* suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

bool entry_exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

bool is_block_address(std::uint16_t address) { return address % kBlockBytes == 0 && address <= kLastBlockAddress; }

void require_pak_file(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found || status.type() == std::filesystem::file_type::none) {
        if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
            throw std::filesystem::filesystem_error("status", path, error);
        }
        throw std::runtime_error("Controller Pak must be an existing 32768-byte regular file");
    }
    if (error) throw std::filesystem::filesystem_error("status", path, error);
    if (status.type() != std::filesystem::file_type::regular) {
        throw std::runtime_error("Controller Pak must be an existing 32768-byte regular file");
    }
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw std::filesystem::filesystem_error("file_size", path, error);
    if (size != kImageBytes) throw std::runtime_error("Controller Pak must be an existing 32768-byte regular file");
}

}  // namespace

Image::Image(const std::filesystem::path& path)
    : path_(std::filesystem::weakly_canonical(std::filesystem::absolute(path))) {
    const std::filesystem::path lock_path = with_suffix(path_, kLockSuffix);
    const std::filesystem::path folder = path_.parent_path();
    const bool folder_writable = platform::folder_write_permitted(folder);
    lock_ = platform::FileLock::acquire(lock_path, nullptr);
    std::error_code folder_error;
    if (!lock_ && !folder_writable && std::filesystem::is_directory(folder, folder_error) && !entry_exists(lock_path)) {
        require_pak_file(path_);
        lock_ = platform::FileLock::acquire(path_, nullptr);
    }
    if (!lock_) throw std::runtime_error("Controller Pak lock unavailable");
    std::error_code ignored;
    std::filesystem::remove(with_suffix(path_, kTemporarySuffix), ignored);
    require_pak_file(path_);
    read_only_ = !folder_writable || !platform::file_write_permitted(path_);
    std::ifstream file(path_, std::ios::binary);
    file.read(reinterpret_cast<char*>(data_.data()), static_cast<std::streamsize>(data_.size()));
    if (!file || file.gcount() != static_cast<std::streamsize>(data_.size())) {
        throw std::runtime_error("Controller Pak read failed");
    }
}

bool Image::read_block(std::uint16_t address, Block out) {
    if (!is_block_address(address)) return false;
    std::copy_n(data_.begin() + address, kBlockBytes, out.begin());
    return true;
}

bool Image::commit(std::uint16_t address, ConstBlock in) {
    if (read_only_ || !is_block_address(address)) return false;
    auto copy = std::make_unique<std::array<std::uint8_t, kImageBytes>>(data_);
    std::copy(in.begin(), in.end(), copy->begin() + address);
    std::filesystem::path temporary = with_suffix(path_, kTemporarySuffix);
    std::string reason;
    // A failed write removes what it created itself and never touches a file it did not create.
    if (!platform::write_new_file_durably(temporary, *copy, &reason)) return write_failed(reason, false);
    platform::MoveStep failed = platform::MoveStep::none;
    if (platform::replace_file_durably(temporary, path_, &reason, &failed)) {
        data_ = *copy;
        failure_told_ = false;
        return true;
    }
    if (failed == platform::MoveStep::flush) {
        // The move took place but its folder could not be flushed: the file holds the new
        // content, so the image follows it, and the write still counts as failed so the game
        // repeats it.
        data_ = *copy;
        return write_failed(reason, true);
    }
    std::error_code error;
    std::filesystem::remove(temporary, error);
    return write_failed(reason, false);
}

bool Image::write_failed(const std::string& reason, bool new_content_in_place) {
    if (!failure_told_) {
        std::fprintf(stderr, "%s: %s\n",
                     new_content_in_place
                         ? "Controller Pak written, but the system could not confirm it reached the disk"
                         : "Controller Pak write failed; the pak keeps its previous content",
                     reason.c_str());
        failure_told_ = true;
    }
    return false;
}

namespace {

std::once_flag g_image_once;
std::unique_ptr<Image> g_image;

}  // namespace

Image* get_image() {
    std::exception_ptr failure;
    std::call_once(g_image_once, [&failure] {
        const char* name = std::getenv("VELKOR_CONTROLLER_PAK");
        if (name == nullptr || *name == '\0') return;
        try {
            g_image = std::make_unique<Image>(std::filesystem::path(name));
        } catch (const std::exception&) {
            failure = std::current_exception();
        }
    });
    if (failure) std::rethrow_exception(failure);
    return g_image.get();
}

bool image_available() { return get_image() != nullptr; }

}  // namespace velkor_pak
