// Zip archives end with an end-of-directory record that points at the central directory, one
// record per entry; archives past 4 GiB or 65535 entries keep the large values in a zip64 end
// record and in per-entry extra fields. This reader finds those records and takes the values
// the pack reader needs, refusing anything that points outside the archive.
#include "lantern/src/texture/zip_directory.h"

#include <algorithm>

namespace Lantern {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::uint32_t kDirectorySignature = 0x02014B50;
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint64_t kEndSize = 22;
constexpr std::uint64_t kDirectoryRecordSize = 46;
constexpr std::uint64_t kLocalHeaderSize = 30;
constexpr std::uint16_t kZip64ExtraId = 0x0001;

// Little-endian reads over a span whose bounds every read checks.
class Reader {
public:
    // The span is borrowed, not copied, so the bytes must outlive the reader.
    Reader(const std::uint8_t* data, std::uint64_t size) : data_(data), size_(size) {}

    // Written as a subtraction so that a huge offset or length from the archive cannot wrap
    // around: `offset + length` could overflow 64 bits and seem to fit.
    bool has(std::uint64_t offset, std::uint64_t length) const { return offset <= size_ && length <= size_ - offset; }
    // The u16, u32 and u64 reads do no check of their own; the caller must first have shown that
    // the bytes lie inside, through has() or an equivalent bound.
    std::uint16_t u16(std::uint64_t offset) const { return std::uint16_t(data_[offset] | data_[offset + 1] << 8); }
    std::uint32_t u32(std::uint64_t offset) const {
        return std::uint32_t(u16(offset)) | std::uint32_t(u16(offset + 2)) << 16;
    }
    std::uint64_t u64(std::uint64_t offset) const {
        return std::uint64_t(u32(offset)) | std::uint64_t(u32(offset + 4)) << 32;
    }
    const std::uint8_t* at(std::uint64_t offset) const { return data_ + offset; }

private:
    const std::uint8_t* data_;
    std::uint64_t size_;
};

struct DirectoryLocation {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t count = 0;
};

// The zip64 locator is 20 bytes long and sits directly before the ordinary end record; its value
// at +8 is the absolute offset of the zip64 end record. The test for `endOffset < 20` comes first
// because the subtraction would wrap.
std::optional<DirectoryLocation> readZip64End(const Reader& reader, std::uint64_t endOffset) {
    if (endOffset < 20 || !reader.has(endOffset - 20, 20) || reader.u32(endOffset - 20) != kZip64LocatorSignature) {
        return std::nullopt;
    }
    const std::uint64_t recordOffset = reader.u64(endOffset - 20 + 8);
    // 56 bytes is the fixed part of the zip64 end record, which covers the three values read
    // below.
    if (!reader.has(recordOffset, 56) || reader.u32(recordOffset) != kZip64EndSignature) return std::nullopt;
    return DirectoryLocation{reader.u64(recordOffset + 48), reader.u64(recordOffset + 40),
                             reader.u64(recordOffset + 32)};
}

// The last end record whose comment fits in the archive, searched over the largest comment.
std::optional<DirectoryLocation> findDirectory(const Reader& reader, std::uint64_t size) {
    if (size < kEndSize) return std::nullopt;
    // An archive of 70000 bytes is searched from offset 69978 down to 4443; one too short for the
    // largest comment is searched down to 0.
    const std::uint64_t lowest = size - kEndSize > 65535 ? size - kEndSize - 65535 : 0;
    // The condition compares before it decrements, so the body sees `size - 22` first and `lowest`
    // last, and the unsigned offset is not used after it wraps at 0. Starting there also keeps the
    // 22 bytes of the record inside the span.
    for (std::uint64_t offset = size - kEndSize + 1; offset-- > lowest;) {
        if (reader.u32(offset) != kEndSignature) continue;
        // A signature that turns up by chance is passed over if the comment length behind it would
        // run past the archive.
        if (!reader.has(offset + kEndSize, reader.u16(offset + 20))) continue;
        DirectoryLocation location{reader.u32(offset + 16), reader.u32(offset + 12), reader.u16(offset + 10)};
        // One saturated value is enough to take all three from the zip64 record. If that record
        // cannot be read the search stops without trying an earlier signature.
        if (location.count == 0xFFFF || location.size == 0xFFFFFFFF || location.offset == 0xFFFFFFFF) {
            std::optional<DirectoryLocation> large = readZip64End(reader, offset);
            if (!large) return std::nullopt;
            location = *large;
        }
        return location;
    }
    return std::nullopt;
}

// Replaces the 32-bit fields that say "see the zip64 extra field" by the values kept there.
bool applyZip64Extra(const Reader& reader, std::uint64_t extraOffset, std::uint16_t extraLength,
                     std::uint32_t compressed32, std::uint32_t uncompressed32, std::uint32_t offset32,
                     ZipDirectoryRecord& record) {
    // Without a marker the 32-bit values already in the record are final, and the extra fields are
    // not looked at.
    if (uncompressed32 != 0xFFFFFFFF && compressed32 != 0xFFFFFFFF && offset32 != 0xFFFFFFFF) return true;
    std::uint64_t position = extraOffset;
    const std::uint64_t end = extraOffset + extraLength;
    while (position + 4 <= end) {
        const std::uint16_t id = reader.u16(position);
        const std::uint16_t length = reader.u16(position + 2);
        const std::uint64_t fieldEnd = position + 4 + length;
        // A field that claims more than the extra area holds makes the record invalid, which also
        // keeps the reads below inside it.
        if (fieldEnd > end) return false;
        if (id == kZip64ExtraId) {
            std::uint64_t value = position + 4;
            // Takes the next 8-byte value, or fails when the field has no room for it.
            auto take = [&](std::uint64_t& target) {
                if (value + 8 > fieldEnd) return false;
                target = reader.u64(value);
                value += 8;
                return true;
            };
            // The zip64 field holds only the values whose 32-bit field is saturated, in this fixed
            // order. If just the offset is marked, the first 8 bytes are the offset; if the
            // uncompressed size is marked too, the offset is the second value. Reordering these
            // lines would mix the values up.
            if (uncompressed32 == 0xFFFFFFFF && !take(record.uncompressedSize)) return false;
            if (compressed32 == 0xFFFFFFFF && !take(record.compressedSize)) return false;
            if (offset32 == 0xFFFFFFFF && !take(record.localHeaderOffset)) return false;
            return true;
        }
        position = fieldEnd;
    }
    // A value was marked as kept elsewhere but no zip64 field was found, so its real size or
    // offset is unknown.
    return false;
}

}  // namespace

bool ZipDirectoryRecord::isDirectory() const {
    // A name ending in a slash, or the DOS folder attribute of an archive made on DOS or Windows.
    const std::uint8_t system = std::uint8_t(versionMadeBy >> 8);
    // The high byte of versionMadeBy names the system whose attributes are stored, and bit 0x10 is
    // read as a folder only for these. With 0x0314 the system is 3, so only the trailing slash
    // counts.
    const bool dosAttributes = system == 0 || system == 10 || system == 11 || system == 14;
    return (!name.empty() && name.back() == '/') || (dosAttributes && (externalAttributes & 0x10) != 0);
}

// One bad record refuses the whole directory rather than returning a partial list. A directory
// with a count of zero gives an empty list, which differs from nothing.
std::optional<std::vector<ZipDirectoryRecord>> readZipCentralDirectory(const std::uint8_t* data, std::uint64_t size) {
    const Reader reader(data, size);
    const std::optional<DirectoryLocation> location = findDirectory(reader, size);
    // Once this holds, offset plus size cannot overflow, so the sums on `position` below need no
    // check against wrapping.
    if (!location || !reader.has(location->offset, location->size)) return std::nullopt;
    // Each record takes at least 46 bytes, which bounds the count a damaged archive can claim.
    if (location->count > location->size / kDirectoryRecordSize) return std::nullopt;

    std::vector<ZipDirectoryRecord> records;
    // The reservation relies on the count check above: a 92-byte directory can claim at most 2
    // records.
    records.reserve(location->count);
    std::uint64_t position = location->offset;
    const std::uint64_t end = location->offset + location->size;
    for (std::uint64_t index = 0; index < location->count; index++) {
        if (position + kDirectoryRecordSize > end || reader.u32(position) != kDirectorySignature) return std::nullopt;
        const std::uint16_t nameLength = reader.u16(position + 28);
        const std::uint16_t extraLength = reader.u16(position + 30);
        const std::uint16_t commentLength = reader.u16(position + 32);
        // The name, extra and comment follow the fixed 46 bytes in that order; checking their end
        // here covers the name and extra reads below.
        const std::uint64_t next = position + kDirectoryRecordSize + nameLength + extraLength + commentLength;
        if (next > end) return std::nullopt;

        ZipDirectoryRecord record;
        record.versionMadeBy = reader.u16(position + 4);
        record.flags = reader.u16(position + 8);
        record.method = reader.u16(position + 10);
        record.crc32 = reader.u32(position + 16);
        const std::uint32_t compressed32 = reader.u32(position + 20);
        const std::uint32_t uncompressed32 = reader.u32(position + 24);
        const std::uint32_t offset32 = reader.u32(position + 42);
        // The 32-bit values go in first; applyZip64Extra then overwrites just those that are
        // saturated.
        record.compressedSize = compressed32;
        record.uncompressedSize = uncompressed32;
        record.localHeaderOffset = offset32;
        record.externalAttributes = reader.u32(position + 38);
        const std::uint64_t nameOffset = position + kDirectoryRecordSize;
        // The length is passed explicitly because the stored name has no terminator.
        record.name.assign(reinterpret_cast<const char*>(reader.at(nameOffset)), nameLength);
        if (!applyZip64Extra(reader, nameOffset + nameLength, extraLength, compressed32, uncompressed32, offset32,
                             record)) {
            return std::nullopt;
        }
        records.push_back(std::move(record));
        position = next;
    }
    return records;
}

// The result is an offset from `data`, not from the local header.
std::optional<std::uint64_t> zipEntryDataOffset(const std::uint8_t* data, std::uint64_t size,
                                                std::uint64_t localHeaderOffset, std::uint64_t dataLength) {
    const Reader reader(data, size);
    if (!reader.has(localHeaderOffset, kLocalHeaderSize) || reader.u32(localHeaderOffset) != kLocalSignature) {
        return std::nullopt;
    }
    // A header at 100 with an 8-byte name and 20 bytes of extra data puts the start at 158. The
    // lengths are 16-bit and the header is known to lie inside, so the sum cannot wrap.
    const std::uint64_t start =
        localHeaderOffset + kLocalHeaderSize + reader.u16(localHeaderOffset + 26) + reader.u16(localHeaderOffset + 28);
    if (!reader.has(start, dataLength)) return std::nullopt;
    return start;
}

}  // namespace Lantern
