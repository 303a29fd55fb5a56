#pragma once
// The setup program's payload: the release's files appended to the program's own file, each
// under the id its manifest row names, followed by an index and a fixed trailer:
//
//   [program][file bytes ...][index: entries of id, offset, size][trailer: index offset,
//   entry count, the 16-byte mark]
//
// All numbers are 64-bit little-endian; offsets count from the start of the file.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <vector>

namespace velkor::tools {

struct PayloadEntry {
    std::uint64_t id = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

inline constexpr std::size_t kPayloadTrailerSize = 32;
inline constexpr std::uint64_t kMostPayloadEntries = 1000000;

// The index of a file of `file_size` bytes read from `file`; empty when the file carries no
// payload or an index that does not fit it (entries past the index, overlapping sizes that
// overflow, too many entries).
std::optional<std::vector<PayloadEntry>> read_payload_index(std::istream& file, std::uint64_t file_size);

// A payload read from a program file.
class PayloadArchive {
public:
    // Opens `program` and reads its index; empty when there is none or it is damaged.
    static std::optional<PayloadArchive> open(const std::filesystem::path& program);

    // The bytes of the entry `id`; empty when there is no such entry or it cannot be read.
    std::optional<std::vector<std::uint8_t>> bytes(std::uint64_t id);

private:
    PayloadArchive(std::ifstream file, std::vector<PayloadEntry> index)
        : file_(std::move(file)), index_(std::move(index)) {}
    std::ifstream file_;
    std::vector<PayloadEntry> index_;
};

// Appends `files` (id and path of each) with their index and trailer to `program`, which is
// positioned at its end, `program_size` bytes into the file. False when a file cannot be read.
bool append_payload(std::ostream& program, std::uint64_t program_size,
                    const std::vector<std::pair<std::uint64_t, std::filesystem::path>>& files);

}  // namespace velkor::tools
