#pragma once
// The Controller Pak's file-system format, written here a second time for the tests from the
// format itself (sharing no code with the program): a writer that lays out a blank one-bank
// pak and its notes, and a reader that checks a pak byte by byte and reads its notes back.
//
// Layout of a one-bank pak (32768 bytes, pages of 256 bytes, blocks of 32): page 0 holds the
// system blocks (ID block at block 1, its copies at blocks 3, 4 and 6, block 7 free for the
// game), page 1 the page table, page 2 its backup, pages 3 and 4 the 16-entry directory and
// pages 5 to 127 the notes' data. Page-table entry k describes page k: a link to the note's
// next page (bank << 8 | page), 0x0001 for a note's last page, 0x0003 for a free page.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace test_support::pak_format {

inline constexpr std::size_t kPakBytes = 32768;
inline constexpr std::size_t kPageBytes = 256;
inline constexpr int kFirstDataPage = 5;
inline constexpr int kPages = 128;
inline constexpr std::uint16_t kEndOfNote = 0x0001;
inline constexpr std::uint16_t kFreePage = 0x0003;
inline constexpr std::size_t kIdBlock = 1;
inline constexpr std::size_t kIdCopies[] = {3, 4, 6};
inline constexpr std::size_t kTablePage = 1;
inline constexpr std::size_t kBackupTablePage = 2;
inline constexpr std::size_t kDirectoryPage = 3;
inline constexpr int kDirectoryEntries = 16;
inline constexpr std::uint8_t kWrittenOnce = 0x02;

using Bytes = std::vector<std::uint8_t>;

struct Note {
    std::uint32_t game_code = 0;
    std::uint16_t company = 0;
    std::array<std::uint8_t, 4> extension{};
    std::array<std::uint8_t, 16> name{};
    std::uint8_t status = kWrittenOnce;
    Bytes data;  // whole pages
};

// Builds paks. Offsets and values are the format's own; every helper keeps the checksums of
// what it writes right unless it says otherwise.
class PakWriter {
public:
    PakWriter();  // blank: valid ID block and copies, every data page free, empty directory

    // Places `note` in the lowest free directory entry and the lowest free pages, chained in
    // increasing order; returns its directory index. `note.data` is padded to whole pages.
    int add_note(Note note);

    // Page-table entry `page` in both copies, with both checksums recomputed.
    void set_link(int page, std::uint16_t value);
    // Only the main copy's or only the backup's checksum byte is made wrong.
    void break_table_checksum(bool main, bool backup);
    // The ID block at `block` (1, 3, 4 or 6) gets a wrong checksum.
    void break_id_block(std::size_t block);
    // Rewrites the ID block and its copies with device id `device_id`.
    void set_device_id(std::uint16_t device_id);
    // Directory entry `index` as raw bytes.
    void set_directory_entry(int index, std::span<const std::uint8_t, 32> entry);

    Bytes& bytes() { return bytes_; }
    const Bytes& bytes() const { return bytes_; }

private:
    void write_id(std::size_t block, std::span<const std::uint8_t, 32> id);
    void write_table_checksums();
    std::uint16_t link(std::size_t table_page, int page) const;

    Bytes bytes_;
};

// The ID block's two checksums over its first 28 bytes.
std::pair<std::uint16_t, std::uint16_t> id_checksums(std::span<const std::uint8_t, 32> id);
// A page table's checksum byte (byte 1) over its data-page entries.
std::uint8_t table_checksum(std::span<const std::uint8_t, kPageBytes> table);

struct NoteFound {
    int index = 0;
    Note note;
    std::vector<int> pages;
};

// What the reader makes of a pak: the notes it can follow, and every way in which the pak
// breaks the format (empty for a consistent pak).
struct PakContents {
    std::vector<NoteFound> notes;
    std::vector<std::string> problems;
    std::array<std::uint16_t, kPages> table{};
    std::array<std::uint8_t, 32> id{};
    std::size_t free_pages = 0;

    const NoteFound* find(std::uint32_t game_code, std::uint16_t company) const;
};

PakContents read_pak(std::span<const std::uint8_t> pak);

// Names and extensions in the pak's character codes from a short text of capital letters,
// digits and blanks (A = 0x1A, 0 = 0x10, blank = 0x0F), zero-padded.
template <std::size_t N>
std::array<std::uint8_t, N> pak_text(const std::string& text) {
    std::array<std::uint8_t, N> codes{};
    for (std::size_t i = 0; i < text.size() && i < N; ++i) {
        char c = text[i];
        codes[i] = c >= 'A' && c <= 'Z'   ? static_cast<std::uint8_t>(0x1A + (c - 'A'))
                   : c >= '0' && c <= '9' ? static_cast<std::uint8_t>(0x10 + (c - '0'))
                                          : std::uint8_t{0x0F};
    }
    return codes;
}

}  // namespace test_support::pak_format
