#pragma once
// The read-only view of a replacement pack, whether it is a folder or a zip archive: its files
// are listed as paths relative to the pack root, sized, checked for existence and loaded into
// buffers that the caller provides. After creation every operation but iteration may be called
// from several threads at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Lantern {

// The largest file a pack may hold. Larger files (and zip entries that declare more) count as
// absent, so a small archive entry cannot make a reader allocate gigabytes.
inline constexpr std::uint64_t kMaximumPackFileSize = 512ull * 1024 * 1024;

class FileSystemIteratorImplementation {
public:
    virtual ~FileSystemIteratorImplementation() = default;
    // The current file's relative path (UTF-8), valid until the next increment.
    virtual const std::string& value() = 0;
    virtual void increment() = 0;
    virtual bool equals(const FileSystemIteratorImplementation& other) const = 0;
    // Whether the current path is also the pack's canonical form of it, one that makeCanonical
    // would give back unchanged and exists() confirm, so that a reader of the listing need not
    // ask again.
    virtual bool valueIsCanonical() const { return false; }
};

// A shared handle on an iterator implementation, so that `end` can hand one prepared object
// to every caller.
class FileSystemIterator {
public:
    FileSystemIterator() = default;
    explicit FileSystemIterator(std::shared_ptr<FileSystemIteratorImplementation> implementation)
        : implementation_(std::move(implementation)) {}

    const std::string& operator*() const { return implementation_->value(); }
    FileSystemIterator& operator++() {
        implementation_->increment();
        return *this;
    }
    bool operator==(const FileSystemIterator& other) const { return implementation_->equals(*other.implementation_); }
    bool isCanonical() const { return implementation_->valueIsCanonical(); }

private:
    std::shared_ptr<FileSystemIteratorImplementation> implementation_;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual FileSystemIterator begin() = 0;
    virtual FileSystemIterator end() = 0;
    // True when exactly the file's bytes were placed at the start of the buffer.
    virtual bool load(const std::string& path, std::uint8_t* destination, std::size_t length) = 0;
    // 0 when the file does not exist or cannot be examined.
    virtual std::uint64_t getSize(const std::string& path) = 0;
    virtual bool exists(const std::string& path) = 0;
    // The relative path under which the pack holds the file, or empty when it cannot be resolved.
    virtual std::string makeCanonical(const std::string& path) = 0;
    // exists() for a path that makeCanonical gave; a pack that resolves only what is there
    // answers without looking again.
    virtual bool existsCanonical(const std::string& canonical) { return exists(canonical); }
    // Sizes `bytes` to the file and loads it (see loadWholeFile); a pack that can find a file once
    // for both steps does so.
    virtual bool loadWhole(const std::string& path, std::vector<std::uint8_t>& bytes);
};

// Sizes `bytes` to the file and loads it. False for a missing, empty or too large file, a failed
// read, or a buffer that cannot be allocated.
bool loadWholeFile(FileSystem& fileSystem, const std::string& path, std::vector<std::uint8_t>& bytes);
// Sizes `bytes` for a file of `size` bytes: false for an empty or too large file, or a buffer
// that cannot be allocated (then left empty).
bool sizeReadBuffer(std::vector<std::uint8_t>& bytes, std::uint64_t size);

}  // namespace Lantern
