// The appended payload. A program file is read from its end: the trailer's mark says a payload
// is there, the index must lie wholly between the files and the trailer, and every entry must
// lie wholly before the index. Nothing in the index is trusted beyond that: the setup program
// hashes every entry against its manifest before it writes a byte of it.
#include "tools/shared/payload_archive.h"

#include <array>
#include <cstring>
#include <string_view>

namespace velkor::tools {

namespace {

constexpr std::array<char, 16> kMark = {'V', 'e', 'l', 'k', 'o', 'r', 'P', 'a', 'y', 'l', 'o', 'a', 'd', 0, 0, 1};
constexpr std::uint64_t kEntrySize = 24;

// Starts at the highest byte and shifts each earlier one in below it, so the result does not
// depend on the machine's byte order: 2C 01 followed by six zeros gives 1, then 1 * 256 + 44 =
// 300.
std::uint64_t read_number(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

void write_number(std::ostream& out, std::uint64_t value) {
    std::array<char, 8> bytes{};
    for (char& byte : bytes) {
        byte = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    out.write(bytes.data(), bytes.size());
}

bool read_at(std::istream& file, std::uint64_t offset, void* into, std::size_t size) {
    // A failed read leaves the stream's fail bit set, and seekg would then do nothing; clearing
    // first lets one archive serve further reads after a failure.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(static_cast<char*>(into), static_cast<std::streamsize>(size));
    return file.good() && file.gcount() == static_cast<std::streamsize>(size);
}

// Copies a file onto the program in large blocks (a release's game program is hundreds of
// megabytes); its size is what was copied.
std::optional<std::uint64_t> append_file(std::ostream& program, const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return std::nullopt;
    std::vector<char> block(std::size_t{1} << 20);
    std::uint64_t size = 0;
    while (file) {
        file.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::streamsize got = file.gcount();
        // A file whose length is an exact multiple of the block ends with a read of 0 bytes; the
        // loop condition then stops the loop.
        if (got <= 0) continue;
        program.write(block.data(), got);
        size += static_cast<std::uint64_t>(got);
    }
    // Reaching the end sets the fail bit too, so only the bad bit tells a read error from a normal
    // finish.
    if (file.bad()) return std::nullopt;
    return size;
}

}  // namespace

std::optional<std::vector<PayloadEntry>> read_payload_index(std::istream& file, std::uint64_t file_size) {
    if (file_size < kPayloadTrailerSize) return std::nullopt;
    std::array<std::uint8_t, kPayloadTrailerSize> trailer{};
    const std::uint64_t trailer_at = file_size - kPayloadTrailerSize;
    if (!read_at(file, trailer_at, trailer.data(), trailer.size())) return std::nullopt;
    if (std::memcmp(trailer.data() + 16, kMark.data(), kMark.size()) != 0) return std::nullopt;
    const std::uint64_t index_at = read_number(trailer.data());
    const std::uint64_t count = read_number(trailer.data() + 8);
    // The order matters: the cap on count keeps count * kEntrySize from overflowing, and index_at
    // <= trailer_at keeps the subtraction from wrapping. With one entry in a 1000-byte file, the
    // trailer is at 968 and the index must start at 944.
    if (count > kMostPayloadEntries || index_at > trailer_at || trailer_at - index_at != count * kEntrySize) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(count * kEntrySize));
    if (!raw.empty() && !read_at(file, index_at, raw.data(), raw.size())) return std::nullopt;
    std::vector<PayloadEntry> index;
    index.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* at = raw.data() + i * kEntrySize;
        PayloadEntry entry{read_number(at), read_number(at + 8), read_number(at + 16)};
        // Compares by subtraction because offset + size could overflow. With the index at 944, an
        // entry at 900 may hold 44 bytes but not 45.
        if (entry.offset > index_at || entry.size > index_at - entry.offset) return std::nullopt;
        index.push_back(entry);
    }
    return index;
}

std::optional<PayloadArchive> PayloadArchive::open(const std::filesystem::path& program) {
    // Opening at the end makes tellg give the file's size.
    std::ifstream file(program, std::ios::binary | std::ios::ate);
    if (!file.is_open()) return std::nullopt;
    std::streamoff size = file.tellg();
    if (size < 0) return std::nullopt;
    std::optional<std::vector<PayloadEntry>> index = read_payload_index(file, static_cast<std::uint64_t>(size));
    if (!index) return std::nullopt;
    return PayloadArchive(std::move(file), std::move(*index));
}

// Searches in index order, so the first of several entries with the same id wins. An entry of size
// 0 gives an empty vector, not an empty optional.
std::optional<std::vector<std::uint8_t>> PayloadArchive::bytes(std::uint64_t id) {
    for (const PayloadEntry& entry : index_) {
        if (entry.id != id) continue;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entry.size));
        if (!bytes.empty() && !read_at(file_, entry.offset, bytes.data(), bytes.size())) return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

bool append_payload(std::ostream& program, std::uint64_t program_size,
                    const std::vector<std::pair<std::uint64_t, std::filesystem::path>>& files) {
    std::vector<PayloadEntry> index;
    // For a 1000-byte program and files of 300 and 50 bytes, the entries start at 1000 and 1300,
    // and offset ends at 1350, where the index begins. A wrong program_size would shift every
    // stored offset.
    std::uint64_t offset = program_size;
    for (const auto& [id, path] : files) {
        const std::optional<std::uint64_t> size = append_file(program, path);
        // The bytes copied so far stay in the stream, with no index or trailer after them.
        if (!size) return false;
        index.push_back({id, offset, *size});
        offset += *size;
    }
    for (const PayloadEntry& entry : index) {
        write_number(program, entry.id);
        write_number(program, entry.offset);
        write_number(program, entry.size);
    }
    write_number(program, offset);
    write_number(program, index.size());
    program.write(kMark.data(), kMark.size());
    // Stream errors persist, so this also reports a failed write from any earlier step, including
    // those in append_file.
    return program.good();
}

}  // namespace velkor::tools
