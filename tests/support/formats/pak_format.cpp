// The tests' own Controller Pak writer and reader. Everything here follows the format's
// description (offsets, checksums, links); nothing is shared with the program's code, so the
// two can check each other.
#include "tests/support/formats/pak_format.h"

#include <algorithm>
#include <set>

namespace test_support::pak_format {

namespace {

constexpr std::size_t kBlockBytes = 32;
constexpr std::size_t kDirectoryEntryBytes = 32;

// Values in a pak are big-endian. The offset is not checked here; for the reader, the size test in
// read_pak keeps the offsets inside the data.
std::uint16_t get16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}
std::uint32_t get32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(get16(bytes, at)) << 16 | get16(bytes, at + 2);
}
void put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value);
}
void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    put16(bytes, at, static_cast<std::uint16_t>(value >> 16));
    put16(bytes, at + 2, static_cast<std::uint16_t>(value));
}

// Sixteen entries of 32 bytes fill pages 3 and 4 exactly: entry 0 is at 3 * 256 = 768 and entry 15
// at 1248, ending where page 5 begins.
std::size_t directory_entry_at(int index) { return kDirectoryPage * kPageBytes + kDirectoryEntryBytes * index; }

// The upper bound also rejects a link with a nonzero bank in its high byte, since such a value is
// at least 256.
bool is_data_page_link(std::uint16_t value) { return value >= kFirstDataPage && value < kPages; }

std::string page_text(int page) { return "page " + std::to_string(page); }

}  // namespace

// Adds 14 words and leaves out bytes 28 to 31, where the results are stored. Both sums wrap at 16
// bits. As an inverted word is 0xFFFF minus the word, the pair adds up to 14 * 0xFFFF, which is
// 0xFFF2 modulo 65536.
std::pair<std::uint16_t, std::uint16_t> id_checksums(std::span<const std::uint8_t, 32> id) {
    std::uint32_t sum = 0;
    std::uint32_t inverted = 0;
    for (std::size_t at = 0; at < 28; at += 2) {
        std::uint16_t word = get16(id, at);
        sum += word;
        inverted += 0xFFFFu - word;
    }
    return {static_cast<std::uint16_t>(sum), static_cast<std::uint16_t>(inverted)};
}

std::uint8_t table_checksum(std::span<const std::uint8_t, kPageBytes> table) {
    unsigned sum = 0;
    // Starting at byte 10, behind the entries of pages 0 to 4, keeps the checksum byte out of its
    // own sum. In a blank table the 123 entries of 0x0003 add up to 369, stored as 369 - 256 =
    // 113.
    for (std::size_t at = 2 * kFirstDataPage; at < kPageBytes; ++at) sum += table[at];
    return static_cast<std::uint8_t>(sum);
}

PakWriter::PakWriter() : bytes_(kPakBytes, 0) {
    std::array<std::uint8_t, 32> id{};
    id[4] = 0x12;
    id[5] = 0x34;
    id[6] = 0x56;
    id[7] = 0x78;
    for (std::size_t i = 8; i < 24; ++i) id[i] = static_cast<std::uint8_t>(0xA0 + i);
    id[24] = 0x00;
    id[25] = 0x01;  // device id: has RAM for a file system
    id[26] = 1;     // banks
    id[27] = 0x00;
    for (std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{6}}) write_id(block, id);
    for (std::size_t i = 0; i < kBlockBytes; ++i) bytes_[7 * kBlockBytes + i] = static_cast<std::uint8_t>(0x70 + i);
    // The entries of pages 0 to 4 keep the zeros of the initial fill. The checksums come after
    // this loop because they are taken over the finished entries.
    for (std::size_t table : {kTablePage, kBackupTablePage}) {
        for (int page = kFirstDataPage; page < kPages; ++page) put16(bytes_, table * kPageBytes + 2 * page, kFreePage);
    }
    write_table_checksums();
}

void PakWriter::write_id(std::size_t block, std::span<const std::uint8_t, 32> id) {
    std::array<std::uint8_t, 32> copy{};
    std::copy(id.begin(), id.end(), copy.begin());
    // Whatever the caller has in bytes 28 to 31 has no effect: the sums skip them and the two
    // writes below replace them.
    auto [sum, inverted] = id_checksums(copy);
    Bytes with_sums(copy.begin(), copy.end());
    put16(with_sums, 28, sum);
    put16(with_sums, 30, inverted);
    std::copy(with_sums.begin(), with_sums.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(block * kBlockBytes));
}

void PakWriter::write_table_checksums() {
    for (std::size_t table : {kTablePage, kBackupTablePage}) {
        std::span<std::uint8_t, kPageBytes> page(bytes_.data() + table * kPageBytes, kPageBytes);
        page[1] = table_checksum(page);
    }
}

std::uint16_t PakWriter::link(std::size_t table_page, int page) const {
    return get16(bytes_, table_page * kPageBytes + 2 * page);
}

// Finds a directory entry and enough pages before it writes anything, so a note that does not fit
// returns -1 and leaves the pak as it was.
int PakWriter::add_note(Note note) {
    // Rounds up to whole pages, with at least one: 300 bytes take (300 + 255) / 256 = 2 pages and
    // are padded to 512. An empty note still gets one zero-filled page, which the use of pages[0]
    // below relies on.
    std::size_t pages_needed = std::max<std::size_t>(1, (note.data.size() + kPageBytes - 1) / kPageBytes);
    note.data.resize(pages_needed * kPageBytes, 0);
    int index = 0;
    // An entry is taken as soon as either code is nonzero, so one with a single code, placed by
    // set_directory_entry, is not reused.
    while (index < kDirectoryEntries &&
           (get32(bytes_, directory_entry_at(index)) != 0 || get16(bytes_, directory_entry_at(index) + 4) != 0)) {
        ++index;
    }
    std::vector<int> pages;
    for (int page = kFirstDataPage; page < kPages && pages.size() < pages_needed; ++page) {
        if (link(kTablePage, page) == kFreePage) pages.push_back(page);
    }
    if (index == kDirectoryEntries || pages.size() < pages_needed) return -1;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // A note on pages 5, 6 and 9 gets the links 5 to 6, 6 to 9 and 9 to 0x0001. They go into
        // both tables, which the reader expects to be equal.
        std::uint16_t next = i + 1 < pages.size() ? static_cast<std::uint16_t>(pages[i + 1]) : kEndOfNote;
        for (std::size_t table : {kTablePage, kBackupTablePage}) put16(bytes_, table * kPageBytes + 2 * pages[i], next);
        std::copy_n(note.data.begin() + static_cast<std::ptrdiff_t>(i * kPageBytes), kPageBytes,
                    bytes_.begin() + static_cast<std::ptrdiff_t>(pages[i] * kPageBytes));
    }
    // Recomputing both checksums also undoes an earlier break_table_checksum. set_link does the
    // same, so a test has to break the checksum after its last note or link.
    write_table_checksums();
    std::size_t entry = directory_entry_at(index);
    put32(bytes_, entry, note.game_code);
    put16(bytes_, entry + 4, note.company);
    put16(bytes_, entry + 6, static_cast<std::uint16_t>(pages[0]));
    bytes_[entry + 8] = note.status;
    bytes_[entry + 9] = 0;
    put16(bytes_, entry + 10, 0);
    std::copy(note.extension.begin(), note.extension.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(entry + 12));
    std::copy(note.name.begin(), note.name.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(entry + 16));
    return index;
}

// The value is not checked, so a test can build loops and invalid links while the checksums stay
// right, and the reader then complains about the links and not the checksums.
void PakWriter::set_link(int page, std::uint16_t value) {
    for (std::size_t table : {kTablePage, kBackupTablePage}) put16(bytes_, table * kPageBytes + 2 * page, value);
    write_table_checksums();
}

void PakWriter::break_table_checksum(bool main, bool backup) {
    // XOR with a nonzero constant changes the byte for certain, so a right checksum becomes wrong;
    // a second call with the same flags restores it.
    if (main) bytes_[kTablePage * kPageBytes + 1] ^= 0x5A;
    if (backup) bytes_[kBackupTablePage * kPageBytes + 1] ^= 0x5A;
}

// Flips a bit in the high byte of the inverted sum. In block 1 this gives the reader a wrong
// checksum and three differing copies; in block 3, 4 or 6 only that copy differs, since the reader
// checks the sums of block 1 alone.
void PakWriter::break_id_block(std::size_t block) { bytes_[block * kBlockBytes + 30] ^= 0x01; }

void PakWriter::set_device_id(std::uint16_t device_id) {
    std::array<std::uint8_t, 32> id{};
    // Starting from block 1 keeps the other ID bytes. The rewrite brings new sums to all four
    // blocks, which also mends a block changed by break_id_block. An even device id makes the
    // reader report missing RAM.
    std::copy_n(bytes_.begin() + kIdBlock * kBlockBytes, 32, id.begin());
    id[24] = static_cast<std::uint8_t>(device_id >> 8);
    id[25] = static_cast<std::uint8_t>(device_id);
    for (std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{6}}) write_id(block, id);
}

void PakWriter::set_directory_entry(int index, std::span<const std::uint8_t, 32> entry) {
    std::copy(entry.begin(), entry.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(directory_entry_at(index)));
}

const NoteFound* PakContents::find(std::uint32_t game_code, std::uint16_t company) const {
    for (const NoteFound& found : notes) {
        if (found.note.game_code == game_code && found.note.company == company) return &found;
    }
    return nullptr;
}

namespace {

void check_id(std::span<const std::uint8_t> pak, PakContents& contents) {
    std::span<const std::uint8_t, 32> id(pak.data() + kIdBlock * kBlockBytes, 32);
    std::copy(id.begin(), id.end(), contents.id.begin());
    auto [sum, inverted] = id_checksums(id);
    if (get16(id, 28) != sum || get16(id, 30) != inverted) contents.problems.push_back("ID block checksum");
    for (std::size_t copy : kIdCopies) {
        if (!std::equal(id.begin(), id.end(), pak.begin() + static_cast<std::ptrdiff_t>(copy * kBlockBytes))) {
            contents.problems.push_back("ID copy at block " + std::to_string(copy) + " differs");
        }
    }
    if ((get16(id, 24) & 1) == 0) contents.problems.push_back("device id without RAM");
    if (id[26] != 1) contents.problems.push_back("bank count " + std::to_string(id[26]));
}

void check_tables(std::span<const std::uint8_t> pak, PakContents& contents) {
    std::span<const std::uint8_t, kPageBytes> main(pak.data() + kTablePage * kPageBytes, kPageBytes);
    std::span<const std::uint8_t, kPageBytes> backup(pak.data() + kBackupTablePage * kPageBytes, kPageBytes);
    if (main[1] != table_checksum(main)) contents.problems.push_back("page table checksum");
    if (backup[1] != table_checksum(backup)) contents.problems.push_back("backup page table checksum");
    // The comparison includes the checksum byte, so breaking the checksum of just one copy is
    // reported here as well.
    if (!std::equal(main.begin(), main.end(), backup.begin())) contents.problems.push_back("page tables differ");
    // Chains are later followed through this main copy; the backup is only checked and compared.
    for (int page = 0; page < kPages; ++page) contents.table[page] = get16(main, 2 * page);
    for (int page = kFirstDataPage; page < kPages; ++page) {
        std::uint16_t value = contents.table[page];
        if (value == kFreePage) ++contents.free_pages;
        if (value != kFreePage && value != kEndOfNote && !is_data_page_link(value)) {
            contents.problems.push_back(page_text(page) + " has an invalid link");
        }
    }
}

// Follows one note's chain; empty when the chain is broken.
std::optional<std::vector<int>> chain_of(const PakContents& contents, std::uint16_t first, int index,
                                         std::vector<std::string>& problems) {
    std::vector<int> pages;
    std::uint16_t page = first;
    while (page != kEndOfNote) {
        // Looking for the page among those already visited ends loops: 5 to 6 to 5 is refused at
        // the second 5. The range test also keeps the index into `table` within bounds.
        if (!is_data_page_link(page) || std::find(pages.begin(), pages.end(), page) != pages.end()) {
            problems.push_back("note " + std::to_string(index) + " has a broken chain");
            return std::nullopt;
        }
        pages.push_back(page);
        page = contents.table[page];
    }
    return pages;
}

void read_directory(std::span<const std::uint8_t> pak, PakContents& contents) {
    std::set<int> owned;
    for (int index = 0; index < kDirectoryEntries; ++index) {
        std::size_t entry = directory_entry_at(index);
        std::uint32_t game_code = get32(pak, entry);
        std::uint16_t company = get16(pak, entry + 4);
        if (game_code == 0 && company == 0) continue;
        if (game_code == 0 || company == 0) {
            contents.problems.push_back("note " + std::to_string(index) + " has only one code");
            continue;
        }
        std::optional<std::vector<int>> pages = chain_of(contents, get16(pak, entry + 6), index, contents.problems);
        // The pages of a skipped note do not enter `owned`, so the last loop reports them too,
        // unless another note holds them.
        if (!pages) continue;
        NoteFound found;
        found.index = index;
        found.note.game_code = game_code;
        found.note.company = company;
        found.note.status = pak[entry + 8];
        std::copy_n(pak.begin() + static_cast<std::ptrdiff_t>(entry + 12), 4, found.note.extension.begin());
        std::copy_n(pak.begin() + static_cast<std::ptrdiff_t>(entry + 16), 16, found.note.name.begin());
        for (int page : *pages) {
            // insert gives false for a page that an earlier note owns. That is reported, but the
            // page is still copied, so both notes keep their full data.
            if (!owned.insert(page).second) contents.problems.push_back(page_text(page) + " is in two notes");
            auto start = pak.begin() + static_cast<std::ptrdiff_t>(page * kPageBytes);
            found.note.data.insert(found.note.data.end(), start, start + kPageBytes);
        }
        found.pages = std::move(*pages);
        contents.notes.push_back(std::move(found));
    }
    for (int page = kFirstDataPage; page < kPages; ++page) {
        if (contents.table[page] != kFreePage && owned.count(page) == 0) {
            contents.problems.push_back(page_text(page) + " is neither free nor in a note");
        }
    }
}

}  // namespace

PakContents read_pak(std::span<const std::uint8_t> pak) {
    PakContents contents;
    // The checks below read at fixed offsets, so a wrong size has to return here, with this one
    // problem and no notes.
    if (pak.size() != kPakBytes) {
        contents.problems.push_back("size " + std::to_string(pak.size()));
        return contents;
    }
    // check_tables must run before read_directory, which follows the chains through the `table` it
    // fills. Problems are collected and do not stop the read, so a damaged pak still yields the
    // notes that can be followed.
    check_id(pak, contents);
    check_tables(pak, contents);
    read_directory(pak, contents);
    return contents;
}

}  // namespace test_support::pak_format
