#pragma once
// The Controller Pak image: the player's 32768-byte pak file, named by VELKOR_CONTROLLER_PAK,
// held locked for the whole run and replaced atomically on every change. The joybus exchange
// reaches a pak only through Storage, so any 32-byte-block store can stand in for the file.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/file_lock.h"

namespace velkor_pak {

inline constexpr std::size_t kImageBytes = 32768;
inline constexpr std::size_t kBlockBytes = 32;
// The highest address a 32-byte block can start at.
inline constexpr std::uint16_t kLastBlockAddress = kImageBytes - kBlockBytes;

using Block = std::span<std::uint8_t, kBlockBytes>;
using ConstBlock = std::span<const std::uint8_t, kBlockBytes>;

// A pak's memory as 32-byte blocks addressed by their byte address.
class Storage {
public:
    virtual ~Storage() = default;
    // False when the block cannot be read; `out` is then unspecified.
    virtual bool read_block(std::uint16_t address, Block out) = 0;
    // False when the block could not be stored; the pak then keeps its old content.
    virtual bool write_block(std::uint16_t address, ConstBlock in) = 0;
};

class Image final : public Storage {
public:
    // Locks "<path>.lock" (the pak file itself where no lock file can be made), removes a
    // temporary file left by an interrupted commit and reads the pak file; a file the player
    // may not write, or one in a folder that cannot change, is used read only. Throws
    // std::runtime_error with a sentence for the player (or a std::filesystem::filesystem_error)
    // when the pak cannot be used.
    explicit Image(const std::filesystem::path& path);

    // Only whole, aligned blocks inside the 32768 bytes.
    bool read_block(std::uint16_t address, Block out) override;
    bool write_block(std::uint16_t address, ConstBlock in) override { return commit(address, in); }

    // Writes the whole pak with the block changed to a new file, flushes it and moves it over
    // the pak file. On failure, and always for a read-only pak, the file and the image keep
    // their old content (only a move whose folder could not be flushed leaves the new content
    // in both); the first failure after a success (or the first of the run) is told in one
    // line on standard error.
    bool commit(std::uint16_t address, ConstBlock in);

    const std::array<std::uint8_t, kImageBytes>& data() const { return data_; }
    const std::filesystem::path& path() const { return path_; }
    // The player may not write the pak file: every write is refused.
    bool read_only() const { return read_only_; }

private:
    // Tells the failure (unless told already) and returns false.
    bool write_failed(const std::string& reason, bool new_content_in_place);

    std::array<std::uint8_t, kImageBytes> data_{};
    std::filesystem::path path_;
    bool read_only_ = false;
    bool failure_told_ = false;
    std::optional<platform::FileLock> lock_;
};

// The process's image, created on first use when VELKOR_CONTROLLER_PAK is set and not empty;
// null otherwise. The first caller gets the creation's exception; after a failed creation the
// run has no image and later calls return null.
Image* get_image();
// Whether the run has a Controller Pak image (the same one-time creation).
bool image_available();

}  // namespace velkor_pak
