#pragma once
// A reader of the 32-bit big-endian ELF files the MIPS cross tools make (objects and linked
// programs, o32 and n32): sections with their bytes, symbols and relocations. The tests use it
// to take real MIPS code out of what the cross compiler built.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct ElfSection {
    std::string name;
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    std::uint32_t address = 0;
    std::uint32_t size = 0;
    std::uint32_t link = 0;
    std::uint32_t info = 0;
    std::vector<std::uint8_t> bytes;  // empty for sections without contents (.bss)
};

struct ElfSymbol {
    std::string name;
    std::uint32_t value = 0;
    std::uint32_t size = 0;
    std::uint8_t type = 0;  // 0 none, 1 object, 2 function, 3 section
    std::uint8_t binding = 0;
    std::uint16_t section = 0;  // 0 undefined
};

struct ElfRelocation {
    std::uint32_t offset = 0;  // in the section (objects) or the address (linked programs)
    std::uint32_t symbol = 0;
    std::uint8_t type = 0;
    std::int32_t addend = 0;  // only for RELA
};

class MipsElf {
public:
    // Throws std::runtime_error when the file is not a 32-bit big-endian ELF file.
    static MipsElf read(const std::filesystem::path& path);

    const std::vector<ElfSection>& sections() const { return sections_; }
    const std::vector<ElfSymbol>& symbols() const { return symbols_; }
    std::optional<std::size_t> section_index(const std::string& name) const;
    const ElfSection& section(const std::string& name) const;
    const ElfSymbol& symbol(const std::string& name) const;
    // The relocations that apply to section `index`, from its .rel and .rela sections.
    std::vector<ElfRelocation> relocations_of(std::size_t index) const;

    // The big-endian word at a linked address (inside a section with contents).
    std::uint32_t word_at(std::uint32_t address) const;
    // The function symbol that starts at `address`; throws std::out_of_range when none does.
    const ElfSymbol& function_at(std::uint32_t address) const;

private:
    std::vector<ElfSection> sections_;
    std::vector<ElfSymbol> symbols_;
};

}  // namespace test_support
