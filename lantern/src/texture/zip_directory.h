#pragma once
// The central directory of a zip archive read straight from its bytes: what the archive says of
// each entry, including where its local header lies, which the zip library does not tell.
// Every field read is checked against the archive's size.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Lantern {

struct ZipDirectoryRecord {
    std::string name;  // as stored, not converted
    std::uint16_t versionMadeBy = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t localHeaderOffset = 0;
    std::uint32_t externalAttributes = 0;

    bool isDirectory() const;
    bool isEncrypted() const { return (flags & 1) != 0; }
};

// The records in directory order, or nothing when the archive's end record or directory is
// missing, damaged or reaches outside the bytes.
std::optional<std::vector<ZipDirectoryRecord>> readZipCentralDirectory(const std::uint8_t* data, std::uint64_t size);

// Where the data of an entry begins (after its local header, whose own name and extra lengths
// count), when the local header is intact and `dataLength` bytes from there lie inside the archive.
std::optional<std::uint64_t> zipEntryDataOffset(const std::uint8_t* data, std::uint64_t size,
                                                std::uint64_t localHeaderOffset, std::uint64_t dataLength);

}  // namespace Lantern
