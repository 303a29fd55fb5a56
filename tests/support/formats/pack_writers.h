#pragma once
// Writers of the files a replacement pack holds, for the tests of the pack readers: zip
// archives assembled entry by entry (for methods and damage the usual tools do not make),
// DDS files with either header, and low mip cache records. Also runs the standard tools
// (ImageMagick, Pillow, zip, zstd, nvcompress) that make the rest.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct ZipTestEntry {
    std::string name;
    std::uint16_t method = 0;  // 0 stored, 8 deflate, 93 zstd, anything else as given
    std::string data;          // as stored in the archive (already compressed)
    std::uint64_t uncompressedSize = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t externalAttributes = 0;
    std::uint16_t versionMadeBy = 0x031E;  // Unix
};

// A stored entry of `content`.
ZipTestEntry storedEntry(std::string name, std::string_view content);
// A deflate entry of `content` (raw deflate, as zip archives hold it).
ZipTestEntry deflateEntry(std::string name, std::string_view content);
std::uint32_t crc32Of(std::string_view content);

// Local headers and data, then the central directory and its end record.
std::string writeZip(const std::vector<ZipTestEntry>& entries);

// Offsets of the fields a test damages.
struct ZipLayout {
    std::vector<std::uint64_t> localHeaderOffsets;
    std::uint64_t directoryOffset = 0;
};
ZipLayout zipLayout(const std::vector<ZipTestEntry>& entries);

struct DdsTestImage {
    std::uint32_t dxgiFormat = 28;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t mipCount = 1;
    bool extendedHeader = true;  // with the DX10 extension; legacy headers use `fourCC`
    std::uint32_t fourCC = 0;
    std::uint32_t bitsPerElement = 32;  // per pixel, or per 4x4 block when `blockCompressed`
    bool blockCompressed = false;
};
// The header and, for every mip level, its rows of pixels or blocks filled with a pattern
// made from `seed`; `levels` receives the bytes of each level as written.
std::string writeDds(const DdsTestImage& image, std::uint8_t seed, std::vector<std::string>* levels = nullptr);

struct LowMipTestRecord {
    std::uint32_t version = 3;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t format = 28;
    std::vector<std::uint32_t> mipSizes;
    std::vector<std::uint32_t> rowPitches;
    std::string path;
    std::vector<std::string> mipData;  // one per level, of its mip size
};
// Appends one record to `file`, placing each level at the next multiple of 512 of the file.
void appendLowMipRecord(std::string& file, const LowMipTestRecord& record);

// Runs a shell command; true when it exited with 0.
bool runCommand(const std::string& command);
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view content);
// Quotes a path or text for the shell.
std::string shellQuoted(std::string_view text);

}  // namespace test_support
