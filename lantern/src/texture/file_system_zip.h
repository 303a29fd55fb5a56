#pragma once
// A replacement pack that is a zip archive (".ltz"), mapped into memory once and read in place.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "lantern/src/texture/file_system.h"
#include "lantern/src/texture/memory_mapped_file.h"

namespace Lantern {

class FileSystemZip : public FileSystem {
public:
    enum class Method : std::uint32_t { Stored = 0, Deflate = 1, Zstd = 2 };

    struct Entry {
        std::uint64_t localHeaderOffset = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t uncompressedSize = 0;
        std::uint32_t crc32 = 0;  // kept, never checked
        Method method = Method::Stored;
    };
    using EntryTable = std::unordered_map<std::string, Entry>;

    // Null when the archive cannot be mapped, is not a zip archive or its directory cannot be read.
    // `basePath` names a folder inside the archive that serves as the pack root (empty: the root).
    static std::unique_ptr<FileSystemZip> create(const std::filesystem::path& archivePath, const std::string& basePath);
    FileSystemZip(const std::filesystem::path& archivePath, const std::string& basePath);

    FileSystemIterator begin() override;
    FileSystemIterator end() override;
    bool load(const std::string& path, std::uint8_t* destination, std::size_t length) override;
    std::uint64_t getSize(const std::string& path) override;
    bool exists(const std::string& path) override;
    std::string makeCanonical(const std::string& path) override;

    bool opened() const { return opened_; }

private:
    bool listEntries();

    EntryTable entries_;
    std::shared_ptr<FileSystemIteratorImplementation> end_;
    std::filesystem::path archivePath_;
    MemoryMappedFile mappedFile_;
    std::string prefix_;
    bool opened_ = false;
};

class FileSystemZipIterator : public FileSystemIteratorImplementation {
public:
    explicit FileSystemZipIterator(FileSystemZip::EntryTable::const_iterator position) : position_(position) {}

    const std::string& value() override { return position_->first; }
    void increment() override { ++position_; }
    bool equals(const FileSystemIteratorImplementation& other) const override;

private:
    FileSystemZip::EntryTable::const_iterator position_;
};

}  // namespace Lantern
