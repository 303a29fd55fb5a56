// Loading and checking the player's ROM. Exactly one ROM is supported; it may arrive in any of
// the three byte orders that dumps use, which the first word of the file tells apart. The
// digest is taken over the big-endian form, so a file in an unknown order is left as it is and
// the digest comparison refuses it. The kind and size of the file are checked before a byte is
// read, so a folder, a device or a pipe never blocks or fills memory.
#include "tools/shared/rom_image.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "platform/memory_population.h"
#include "tools/shared/hex_digest.h"

namespace velkor::tools {

namespace {

// The supported release's ROM digest, a build setting of these routines.
constexpr std::string_view kReleaseRomSha1 = VELKOR_TOOLS_RELEASE_ROM_SHA1;

constexpr const char* kMissing = "The saved ROM is missing or unreadable. Select it again.";
constexpr const char* kWrongSize = "Select the original US 12 MiB Velkor Zenvar N64 ROM.";
constexpr const char* kShortRead = "The selected ROM could not be read completely.";
constexpr const char* kUnsupported = "This ROM is unsupported or has been modified. Select the original US release.";

enum class ByteOrder { big_endian, swapped_halfwords, little_endian_words, unknown };

struct ByteOrderMark {
    std::array<std::uint8_t, 4> first_bytes;
    ByteOrder order;
};

constexpr std::array<ByteOrderMark, 3> kByteOrderMarks = {{
    {{0x80, 0x37, 0x12, 0x40}, ByteOrder::big_endian},           // .z64
    {{0x37, 0x80, 0x40, 0x12}, ByteOrder::swapped_halfwords},    // .v64
    {{0x40, 0x12, 0x37, 0x80}, ByteOrder::little_endian_words},  // .n64
}};

ByteOrder byte_order_of(std::span<const std::uint8_t> bytes) {
    for (const ByteOrderMark& mark : kByteOrderMarks) {
        if (std::equal(mark.first_bytes.begin(), mark.first_bytes.end(), bytes.begin())) return mark.order;
    }
    return ByteOrder::unknown;
}

void swap_halfwords(std::span<std::uint8_t> bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
}

void reverse_words(std::span<std::uint8_t> bytes) {
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        std::swap(bytes[i], bytes[i + 3]);
        std::swap(bytes[i + 1], bytes[i + 2]);
    }
}

void normalise(std::span<std::uint8_t> bytes, ByteOrder order) {
    switch (order) {
        case ByteOrder::swapped_halfwords:
            swap_halfwords(bytes);
            break;
        case ByteOrder::little_endian_words:
            reverse_words(bytes);
            break;
        case ByteOrder::big_endian:
        case ByteOrder::unknown:
            break;
    }
}

void normalise_to_big_endian(std::span<std::uint8_t> bytes) { normalise(bytes, byte_order_of(bytes)); }

// Refuses anything that is not a regular file before opening it: opening a pipe would wait
// for a writer.
void require_regular_file(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) throw std::runtime_error(kMissing);
    if (!std::filesystem::is_regular_file(status)) throw std::runtime_error(kWrongSize);
}

std::ifstream open_for_reading(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file.is_open()) throw std::runtime_error(kMissing);
    return file;
}

void require_rom_size(std::ifstream& file) {
    std::streamoff size = file.tellg();
    if (!file || size != static_cast<std::streamoff>(kRomSize)) throw std::runtime_error(kWrongSize);
}

// The image is read piece by piece straight into place, each piece brought to big-endian order
// and digested while it is still in the processor's cache, so the image is read from memory
// once. Its memory is laid on huge pages and mapped in before the first piece: on a virtual
// machine a 12 MiB image faulted in page by page costs more than reading and digesting it
// (growing the vector then fills it with zeros, one quick pass once the pages are there). The
// bytes digested are the bytes kept, so a file rewritten while it is read cannot slip
// unchecked bytes in. Returns the digest of the big-endian image.
constexpr std::size_t kPieceBytes = 128 * 1024;  // a whole number of words; divides kRomSize
static_assert(kRomSize % kPieceBytes == 0 && kPieceBytes % 4 == 0);

std::string read_and_digest_rom(RomImage& image) {
    std::vector<std::uint8_t>& bytes = image.bytes;
    bytes = std::vector<std::uint8_t>();
    bytes.reserve(platform::capacity_for_huge_pages(kRomSize));
    platform::populate_for_writing(bytes.data(), kRomSize);
    bytes.resize(kRomSize);
    HexDigest digest("SHA1");
    ByteOrder order = ByteOrder::unknown;
    image.file.seekg(0);
    for (std::size_t offset = 0; offset < kRomSize; offset += kPieceBytes) {
        const std::span<std::uint8_t> piece(bytes.data() + offset, kPieceBytes);
        image.file.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(kPieceBytes));
        if (!image.file || image.file.gcount() != static_cast<std::streamsize>(kPieceBytes)) {
            throw std::runtime_error(kShortRead);
        }
        if (offset == 0) order = byte_order_of(piece);
        normalise(piece, order);
        digest.update(piece);
    }
    return digest.finish();
}

}  // namespace

void verify_rom_image(std::span<std::uint8_t> bytes, std::string_view expected_sha1) {
    if (bytes.size() != kRomSize) throw std::runtime_error(kWrongSize);
    normalise_to_big_endian(bytes);
    if (hex_digest(bytes, "SHA1") != expected_sha1) throw std::runtime_error(kUnsupported);
}

void verify_rom_image(std::span<std::uint8_t> bytes) { verify_rom_image(bytes, kReleaseRomSha1); }

RomImage load_rom_file(const std::filesystem::path& path, std::string_view expected_sha1) {
    require_regular_file(path);
    RomImage image;
    image.file = open_for_reading(path);
    require_rom_size(image.file);
    if (read_and_digest_rom(image) != expected_sha1) throw std::runtime_error(kUnsupported);
    return image;
}

RomImage load_rom_file(const std::filesystem::path& path) { return load_rom_file(path, kReleaseRomSha1); }

void release_rom_image(RomImage& image) {
    if (image.file.is_open()) image.file.close();
    image.bytes.clear();
    image.bytes.shrink_to_fit();
}

void RomImageDeleter::operator()(RomImage* image) const {
    if (image == nullptr) return;
    release_rom_image(*image);
    delete image;
}

}  // namespace velkor::tools
