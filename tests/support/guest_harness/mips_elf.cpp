// The MIPS ELF reader. Only what the tests take from the cross tools' output is read: section
// headers and contents, the symbol table and relocation sections. Every offset is checked
// against the file, so that a damaged build output fails the test with a message.
#include "tests/support/guest_harness/mips_elf.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

namespace {

// Reads a whole ELF file into memory and builds a MipsElf that owns copies of the section contents
// and symbols, so later lookups do not touch the file. read() gathers the raw section headers
// first, because section names and symbol names lie in other sections that are reached by index.
// Bytes does the big-endian reads for it. Relocations stay undecoded in their sections' bytes
// until relocations_of() is called. Lookups are linear scans in file order, so the first match
// wins; those that return a reference or a word throw std::out_of_range when nothing matches,
// while section_index() returns an empty optional.
constexpr std::uint32_t kSymbolTable = 2;
constexpr std::uint32_t kRela = 4;
// Sections of this type take up addresses but no room in the file, so their size must not be used
// to fetch contents.
constexpr std::uint32_t kNoBits = 8;
constexpr std::uint32_t kRel = 9;

class Bytes {
public:
    explicit Bytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // Both parameters are 64 bits wide, so two 32-bit header fields add up without wrapping:
    // 0xFFFFFFF0 + 0x20 gives 0x100000010, which is past the end of an ordinary file.
    void need(std::uint64_t offset, std::uint64_t length) const {
        if (offset + length > bytes_.size())
            throw std::runtime_error("ELF file: a part lies beyond the end of the file");
    }
    std::uint32_t u32(std::uint64_t offset) const {
        need(offset, 4);
        return (std::uint32_t{bytes_[offset]} << 24) | (std::uint32_t{bytes_[offset + 1]} << 16) |
               (std::uint32_t{bytes_[offset + 2]} << 8) | bytes_[offset + 3];
    }
    std::uint16_t u16(std::uint64_t offset) const {
        need(offset, 2);
        return static_cast<std::uint16_t>((bytes_[offset] << 8) | bytes_[offset + 1]);
    }
    std::uint8_t u8(std::uint64_t offset) const {
        need(offset, 1);
        return bytes_[offset];
    }
    // Reads up to a zero byte or the end of the data, whichever comes first; a start beyond the
    // end gives an empty string.
    std::string text(std::uint64_t offset) const {
        std::string result;
        for (std::uint64_t i = offset; i < bytes_.size() && bytes_[i] != 0; ++i)
            result.push_back(static_cast<char>(bytes_[i]));
        return result;
    }
    std::vector<std::uint8_t> range(std::uint64_t offset, std::uint64_t length) const {
        need(offset, length);
        return {bytes_.begin() + static_cast<std::ptrdiff_t>(offset),
                bytes_.begin() + static_cast<std::ptrdiff_t>(offset + length)};
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// The header words in file order without the alignment word, which is why read() goes from byte 28
// straight to byte 36.
struct RawSection {
    std::uint32_t name, type, flags, address, offset, size, link, info, entry_size;
};

}  // namespace

MipsElf MipsElf::read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " + path.string());
    Bytes bytes(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {}));
    bytes.need(0, 52);
    // After the four magic bytes, class 1 means 32-bit and data encoding 2 means big-endian.
    if (bytes.u32(0) != 0x7F454C46u || bytes.u8(4) != 1 || bytes.u8(5) != 2) {
        throw std::runtime_error(path.string() + " is not a 32-bit big-endian ELF file");
    }
    const std::uint32_t section_offset = bytes.u32(32);
    const std::uint16_t section_size = bytes.u16(46), section_count = bytes.u16(48), names_index = bytes.u16(50);
    std::vector<RawSection> raw;
    for (std::uint16_t i = 0; i < section_count; ++i) {
        // The stride is the entry size the file header states, and the product is made in 64 bits.
        const std::uint64_t at = section_offset + std::uint64_t{i} * section_size;
        raw.push_back({bytes.u32(at), bytes.u32(at + 4), bytes.u32(at + 8), bytes.u32(at + 12), bytes.u32(at + 16),
                       bytes.u32(at + 20), bytes.u32(at + 24), bytes.u32(at + 28), bytes.u32(at + 36)});
    }
    // This also stops a file with no section headers, since index 0 is then already out of range.
    if (names_index >= raw.size()) throw std::runtime_error("ELF file without section names");
    MipsElf elf;
    for (const RawSection& section : raw) {
        ElfSection parsed;
        parsed.name = bytes.text(raw[names_index].offset + section.name);
        parsed.type = section.type;
        parsed.flags = section.flags;
        parsed.address = section.address;
        parsed.size = section.size;
        parsed.link = section.link;
        parsed.info = section.info;
        // Type 0 is the unused entry, kept in the list so that positions in sections_ still equal
        // ELF section indexes.
        if (section.type != kNoBits && section.type != 0) parsed.bytes = bytes.range(section.offset, section.size);
        elf.sections_.push_back(std::move(parsed));
    }
    for (const RawSection& section : raw) {
        if (section.type != kSymbolTable) continue;
        // A symbol table's link field is the index of its string table; at() throws for an index
        // outside the headers.
        const RawSection& strings = raw.at(section.link);
        // Symbol records are 16 bytes, and a shorter tail is ignored: a size of 40 gives two
        // symbols.
        for (std::uint32_t at = section.offset; at + 16 <= section.offset + section.size; at += 16) {
            ElfSymbol symbol;
            symbol.name = bytes.text(strings.offset + bytes.u32(at));
            symbol.value = bytes.u32(at + 4);
            symbol.size = bytes.u32(at + 8);
            // One byte holds both: 0x12 is type 2 (function) with binding 1 (global).
            symbol.type = bytes.u8(at + 12) & 0xF;
            symbol.binding = bytes.u8(at + 12) >> 4;
            symbol.section = bytes.u16(at + 14);
            elf.symbols_.push_back(std::move(symbol));
        }
    }
    return elf;
}

std::optional<std::size_t> MipsElf::section_index(const std::string& name) const {
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        if (sections_[i].name == name) return i;
    }
    return std::nullopt;
}

const ElfSection& MipsElf::section(const std::string& name) const {
    std::optional<std::size_t> index = section_index(name);
    if (!index) throw std::out_of_range("no section " + name);
    return sections_[*index];
}

// The reference points into this object, so it lives no longer than the MipsElf does.
const ElfSymbol& MipsElf::symbol(const std::string& name) const {
    for (const ElfSymbol& symbol : symbols_) {
        if (symbol.name == name) return symbol;
    }
    throw std::out_of_range("no symbol " + name);
}

std::vector<ElfRelocation> MipsElf::relocations_of(std::size_t index) const {
    std::vector<ElfRelocation> relocations;
    for (const ElfSection& section : sections_) {
        // The info field of a relocation section is the index of the section it patches; several
        // such sections may name the same one, and their records are joined in file order.
        if ((section.type != kRel && section.type != kRela) || section.info != index) continue;
        const std::size_t record = section.type == kRel ? 8 : 12;
        for (std::size_t at = 0; at + record <= section.bytes.size(); at += record) {
            auto word = [&](std::size_t offset) {
                const std::uint8_t* p = section.bytes.data() + at + offset;
                return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
            };
            ElfRelocation relocation;
            relocation.offset = word(0);
            // The symbol index takes the upper 24 bits and the type the low 8: 0x00000504 is
            // symbol 5, type 4.
            relocation.symbol = word(4) >> 8;
            relocation.type = static_cast<std::uint8_t>(word(4));
            if (section.type == kRela) relocation.addend = static_cast<std::int32_t>(word(8));
            relocations.push_back(relocation);
        }
    }
    return relocations;
}

std::uint32_t MipsElf::word_at(std::uint32_t address) const {
    for (const ElfSection& section : sections_) {
        // The whole word must lie inside: a section at 0x1000 of size 8 serves 0x1004 but not
        // 0x1005. Sections without bytes are skipped, as there is nothing to point into.
        if (section.bytes.empty() || address < section.address || address + 4 > section.address + section.size)
            continue;
        const std::uint8_t* p = section.bytes.data() + (address - section.address);
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    }
    throw std::out_of_range("no section holds the address");
}

const ElfSymbol& MipsElf::function_at(std::uint32_t address) const {
    for (const ElfSymbol& symbol : symbols_) {
        // Type 2 is a function; an address in the middle of one does not match.
        if (symbol.type == 2 && symbol.value == address) return symbol;
    }
    throw std::out_of_range("no function at the address");
}

}  // namespace test_support
