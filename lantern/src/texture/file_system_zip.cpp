// A zip pack. The archive is mapped once; at opening the zip library must accept it and list
// the same entries as our own walk of the central directory, which also yields the local
// header offsets the library does not give. After that every read goes straight to the mapped
// bytes: stored entries are copied, deflate entries inflated raw with zlib, zstd entries
// (method 93) decompressed with libzstd. Nothing read from the archive is trusted: offsets and
// lengths are checked against the mapping, sizes against a ceiling and against what the
// compression can produce, and a load succeeds only when exactly the declared size came out.
#include "lantern/src/texture/file_system_zip.h"

#include <zip.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "lantern/src/texture/zip_directory.h"

namespace Lantern {

namespace {

// A deflate stream cannot grow its input by more than this factor (two bits per 258 bytes).
constexpr std::uint64_t kDeflateMaximumRatio = 1032;

std::optional<FileSystemZip::Method> methodOf(std::uint16_t zipMethod) {
    switch (zipMethod) {
        case 0:
            return FileSystemZip::Method::Stored;
        case 8:
            return FileSystemZip::Method::Deflate;
        case 93:
            return FileSystemZip::Method::Zstd;
        default:
            return std::nullopt;
    }
}

// Whether the entry's declared size is one its data can honestly produce.
bool plausibleSize(const FileSystemZip::Entry& entry, const std::uint8_t* data) {
    if (entry.uncompressedSize > kMaximumPackFileSize) return false;
    switch (entry.method) {
        case FileSystemZip::Method::Stored:
            return entry.compressedSize == entry.uncompressedSize;
        case FileSystemZip::Method::Deflate:
            return entry.uncompressedSize <= entry.compressedSize * kDeflateMaximumRatio + 1024;
        case FileSystemZip::Method::Zstd: {
            const unsigned long long content = ZSTD_getFrameContentSize(data, entry.compressedSize);
            if (content == ZSTD_CONTENTSIZE_ERROR) return false;
            return content == ZSTD_CONTENTSIZE_UNKNOWN || content == entry.uncompressedSize;
        }
    }
    return false;
}

bool inflateRaw(const std::uint8_t* source, std::uint64_t sourceLength, std::uint8_t* destination,
                std::uint64_t destinationLength) {
    if (sourceLength > UINT_MAX || destinationLength > UINT_MAX) return false;
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(source);
    stream.avail_in = static_cast<uInt>(sourceLength);
    stream.next_out = destination;
    stream.avail_out = static_cast<uInt>(destinationLength);
    const int result = inflate(&stream, Z_FINISH);
    const bool complete = result == Z_STREAM_END && stream.total_out == destinationLength;
    inflateEnd(&stream);
    return complete;
}

// The zip library's view of the archive, for the check that ours agrees with it.
class LibraryArchive {
public:
    LibraryArchive(const std::uint8_t* data, std::uint64_t size) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
        if (source != nullptr) {
            archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (archive_ == nullptr) zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    ~LibraryArchive() {
        if (archive_ != nullptr) zip_discard(archive_);
    }
    LibraryArchive(const LibraryArchive&) = delete;
    LibraryArchive& operator=(const LibraryArchive&) = delete;

    bool accepted() const { return archive_ != nullptr; }
    std::uint64_t count() const { return static_cast<std::uint64_t>(zip_get_num_entries(archive_, 0)); }
    bool agrees(std::uint64_t index, const ZipDirectoryRecord& record) const {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, index, ZIP_FL_ENC_RAW, &stat) != 0) return false;
        const zip_uint64_t needed =
            ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
        return (stat.valid & needed) == needed && record.name == stat.name && record.uncompressedSize == stat.size &&
               record.compressedSize == stat.comp_size && record.crc32 == stat.crc && record.method == stat.comp_method;
    }

private:
    zip_t* archive_ = nullptr;
};

}  // namespace

std::unique_ptr<FileSystemZip> FileSystemZip::create(const std::filesystem::path& archivePath,
                                                     const std::string& basePath) {
    auto fileSystem = std::make_unique<FileSystemZip>(archivePath, basePath);
    if (!fileSystem->opened()) return nullptr;
    return fileSystem;
}

FileSystemZip::FileSystemZip(const std::filesystem::path& archivePath, const std::string& basePath)
    : archivePath_(archivePath), prefix_(basePath.empty() ? std::string() : basePath + "/") {
    if (mappedFile_.open(archivePath)) {
        opened_ = listEntries();
    }
    end_ = std::make_shared<FileSystemZipIterator>(entries_.cend());
}

bool FileSystemZip::listEntries() {
    const std::uint8_t* data = mappedFile_.data();
    const auto size = static_cast<std::uint64_t>(mappedFile_.size());
    const LibraryArchive library(data, size);
    if (!library.accepted()) return false;
    const std::optional<std::vector<ZipDirectoryRecord>> records = readZipCentralDirectory(data, size);
    if (!records || records->size() != library.count()) return false;

    for (std::uint64_t index = 0; index < records->size(); index++) {
        const ZipDirectoryRecord& record = (*records)[index];
        if (!library.agrees(index, record)) return false;
        if (record.isDirectory() || record.isEncrypted()) continue;
        std::string name = record.name;
        std::replace(name.begin(), name.end(), '\\', '/');
        if (!prefix_.empty()) {
            if (name.size() < prefix_.size() || name.compare(0, prefix_.size(), prefix_) != 0) continue;
            name.erase(0, prefix_.size());
        }
        const std::optional<Method> method = methodOf(record.method);
        if (!method) continue;
        const Entry entry{record.localHeaderOffset, record.compressedSize, record.uncompressedSize, record.crc32,
                          *method};
        const std::optional<std::uint64_t> dataOffset =
            zipEntryDataOffset(data, size, entry.localHeaderOffset, entry.compressedSize);
        if (!dataOffset || !plausibleSize(entry, data + *dataOffset)) {
            // A later entry of the same name that cannot be read does not hide nor replace one
            // that can; it is simply not there.
            continue;
        }
        entries_[name] = entry;
    }
    return true;
}

FileSystemIterator FileSystemZip::begin() {
    return FileSystemIterator(std::make_shared<FileSystemZipIterator>(entries_.cbegin()));
}

FileSystemIterator FileSystemZip::end() { return FileSystemIterator(end_); }

bool FileSystemZip::load(const std::string& path, std::uint8_t* destination, std::size_t length) {
    const auto found = entries_.find(path);
    if (found == entries_.end() || length < found->second.uncompressedSize) return false;
    const Entry& entry = found->second;
    const std::uint8_t* data = mappedFile_.data();
    const auto size = static_cast<std::uint64_t>(mappedFile_.size());
    const std::optional<std::uint64_t> start =
        zipEntryDataOffset(data, size, entry.localHeaderOffset, entry.compressedSize);
    if (!start) return false;
    switch (entry.method) {
        case Method::Stored:
            std::copy_n(data + *start, entry.uncompressedSize, destination);
            return true;
        case Method::Deflate:
            return inflateRaw(data + *start, entry.compressedSize, destination, entry.uncompressedSize);
        case Method::Zstd: {
            const std::size_t produced =
                ZSTD_decompress(destination, entry.uncompressedSize, data + *start, entry.compressedSize);
            return !ZSTD_isError(produced) && produced == entry.uncompressedSize;
        }
    }
    return false;
}

std::uint64_t FileSystemZip::getSize(const std::string& path) {
    const auto found = entries_.find(path);
    return found == entries_.end() ? 0 : found->second.uncompressedSize;
}

bool FileSystemZip::exists(const std::string& path) { return entries_.find(path) != entries_.end(); }

std::string FileSystemZip::makeCanonical(const std::string& path) { return path; }

bool FileSystemZipIterator::equals(const FileSystemIteratorImplementation& other) const {
    const auto* zip = dynamic_cast<const FileSystemZipIterator*>(&other);
    return zip != nullptr && position_ == zip->position_;
}

}  // namespace Lantern
