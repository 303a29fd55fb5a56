// The mod symbol file against files written field by field by the tests' own writer: what a
// good file describes, and every fault with the message it prints.
#include "runtime/recompiler/symbol_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/formats/mod_builder.h"

namespace {

using recompiler::SymbolFileStatus;
using test_support::ModBytes;
using test_support::SymbolFileSpec;

// Maps a game section's ROM address to its index. The full spec's fourth relocation names 0xC00000
// and so must resolve to section 1.
const std::unordered_map<std::uint32_t, std::uint16_t> kGameSections = {{0x1000u, 0}, {0xC00000u, 1}};

// Overwrites one little-endian field of a finished file: the value 2 becomes 02 00 00 00. at()
// throws if the offset lies outside the file, so a wrong offset cannot pass unnoticed.
void set32(ModBytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// All that one parse leaves behind, so that a test can check the status, the exact text printed
// and the context together.
struct Parsed {
    SymbolFileStatus status;
    std::string printed;
    recompiler::RecompilerContext context;
};

// Standard output is captured around the parser call alone, and taken back before the return so
// that later output is not swallowed.
Parsed parse(const ModBytes& symbols, const ModBytes& binary) {
    Parsed parsed;
    testing::internal::CaptureStdout();
    parsed.status = recompiler::parse_mod_symbol_file(symbols, binary, kGameSections, parsed.context);
    parsed.printed = testing::internal::GetCapturedStdout();
    return parsed;
}

// A mod of two sections: two functions, relocations of every target kind, dependencies,
// imports, events, callbacks, exports, hooks and replacements.
SymbolFileSpec full_spec() {
    // The tests start from this valid mod and change one thing at a time. The numbers depend on
    // each other: the sections take ROM bytes 0 to 15 and 16 to 19, hence the 20-byte images, and
    // the names add up to 57 bytes, padded to 60 in the file. A changed name or count also moves
    // the byte offsets the tests patch.
    SymbolFileSpec spec;
    SymbolFileSpec::Section text;
    text.rom_offset = 0;
    text.vram = 0x00400000u;
    text.size = 16;
    // Offset and size within the section: two functions of two words each that together fill its
    // 16 bytes.
    text.functions = {{0, 8}, {8, 8}};
    // Offset, type, target offset and target section. The last field tells the kinds apart: a
    // special import or event value, a local section index with a flag bit, or the ROM address of
    // a game section.
    text.relocations = {{0, 4, 0, test_support::kImportTarget},
                        {4, 4, 0, test_support::kEventTarget},
                        {8, 5, 0x20, test_support::kLocalSection | 1},
                        {12, 4, 0x40, 0xC00000u}};
    SymbolFileSpec::Section data;
    data.rom_offset = 16;
    data.vram = 0x00400010u;
    data.size = 4;
    // The section takes 4 bytes of the image; these 12 are counted apart from them, which is why a
    // 20-byte image is enough.
    data.bss_size = 12;
    spec.sections = {text, data};
    // The second "other" is there to show that a repeated id is merged, leaving two ids from three
    // records.
    spec.dependencies = {"*", "other", "other"};
    // The number is the dependency's index, so "provider" is looked up under dependency 1.
    spec.imports = {{"game_scale", 0}, {"provider", 1}};
    // Dependency 9 does not exist, so "lost" is dropped and "frame" moves from index 2 to index 1.
    // It stands in the middle so that the move can be seen.
    spec.dependency_events = {{"tick", 1}, {"lost", 9}, {"frame", 0}};
    // Function 7 is outside the two functions on purpose, as is 99 in the hook below: the parser
    // must pass both through.
    spec.replacements = {{7, 0x1000, 0x80000400u, 1}};
    spec.exports = {{"second", 1}};
    spec.callbacks = {{1, 0}};
    spec.events = {"ready", "done"};
    spec.hooks = {{99, 0x1234, 0x80001000u, 1}};
    return spec;
}

// Where the size of the third dependency's name lies in the full spec's file: after the header,
// 60 bytes of names, the two sections (28-byte headers, 2 functions, 4 relocations) and two
// dependency records.
constexpr std::size_t kThirdDependencySize = 52 + 60 + (28 + 2 * 8 + 4 * 16) + 28 + 2 * 12 + 8;

// Each byte is its offset plus one, so a word shows where it was read from: offset 8 holds 09 0A
// 0B 0C. Values repeat after 256 bytes, far beyond the sizes used here.
ModBytes binary_of(std::size_t size) {
    ModBytes binary(size);
    for (std::size_t i = 0; i < size; ++i) binary[i] = static_cast<std::uint8_t>(i + 1);
    return binary;
}

TEST(SymbolFile, AGoodFileDescribesTheWholeMod) {
    const Parsed parsed = parse(test_support::write_symbol_file(full_spec()), binary_of(20));
    // An assertion, not an expectation, because the checks below index into lists that a failed
    // parse leaves empty. The size checks further down do the same for the elements after them.
    ASSERT_EQ(parsed.status, SymbolFileStatus::Ok);
    EXPECT_EQ(parsed.printed, "");
    const recompiler::RecompilerContext& context = parsed.context;
    ASSERT_EQ(context.sections.size(), 2u);
    EXPECT_EQ(context.sections[1].bss_size, 12u);
    EXPECT_EQ(context.sections[0].name, "mod_section_0");
    EXPECT_TRUE(context.sections[0].relocatable);
    ASSERT_EQ(context.functions.size(), 2u);
    EXPECT_EQ(context.functions[1].vram, 0x00400008u);
    // The file gives functions no names of their own in the spec; this one comes from the export
    // of function 1.
    EXPECT_EQ(context.functions[1].name, "second");
    EXPECT_EQ(context.functions[1].words.size(), 2u);
    // The function starts at image offset 8, where the bytes are 09 0A 0B 0C; read as a
    // little-endian word they give this value.
    EXPECT_EQ(context.functions[1].words[0], 0x0C0B0A09u) << "words are the image's bytes as they lie";
    EXPECT_EQ(context.functions_by_address.at(0x00400000u), std::vector<std::size_t>{0});
    const std::vector<recompiler::Relocation>& relocations = context.sections[0].relocations;
    ASSERT_EQ(relocations.size(), 4u);
    EXPECT_EQ(relocations[0].target_section, recompiler::IMPORT_SECTION);
    EXPECT_TRUE(relocations[0].is_reference);
    EXPECT_EQ(relocations[1].target_section, recompiler::EVENT_SECTION);
    EXPECT_EQ(relocations[2].target_section, 1u);
    EXPECT_EQ(relocations[2].target_offset, 0x20u);
    // This relocation and the next both end up with target section 1, one meaning the mod's own
    // section and the other the game's. Only is_reference separates them.
    EXPECT_FALSE(relocations[2].is_reference);
    EXPECT_EQ(relocations[3].target_section, 1u) << "a game section by its ROM address";
    EXPECT_TRUE(relocations[3].is_reference);
    EXPECT_EQ(context.dependency_ids, (std::vector<std::string>{"*", "other"})) << "a repeated id adds nothing";
    ASSERT_EQ(context.dependency_events.size(), 2u) << "an event of no dependency is dropped";
    EXPECT_EQ(context.dependency_events[1].name, "frame");
    // The outer index is the dependency and the inner value the import's position in the file,
    // here 1 for both.
    EXPECT_EQ(context.import_index_by_name[1].at("provider"), 1u);
    EXPECT_EQ(context.provided_events.size(), 2u);
    EXPECT_EQ(context.symbol_by_name.at("done").index, 1u);
    EXPECT_EQ(context.replacements[0].function_index, 7u) << "replacements and hooks are not checked here";
    EXPECT_EQ(context.hooks[0].function_index, 99u);
}

// Each case damages a fresh copy of the full spec in one way and expects one exact outcome. Damage
// goes in either before writing, where the writer still lays out a consistent file, or after it,
// where counts and sizes can contradict the file's real contents.
TEST(SymbolFile, EveryFaultEndsTheReadWithItsMessageAndAnEmptyContext) {
    struct Case {
        const char* what;
        std::function<void(SymbolFileSpec&)> change_spec;
        std::function<void(ModBytes&)> change_bytes;
        // The image's size in bytes. The functions end at byte 16, so 15 puts the second one out
        // of range while 20 covers both sections.
        std::size_t binary;
        // The 4 GiB case needs a range check that does not wrap: 8 + 0xFFFFFFFC is 4 in 32 bits,
        // which would look like an offset inside the image.
        SymbolFileStatus status;
        // Compared exactly, so an empty string requires that the fault prints nothing.
        std::string printed;
    };
    // Generic, so that the same lambda fits both the change to the spec and the change to the
    // bytes.
    auto none = [](auto&) {};
    const Case cases[] = {
        {"eleven bytes", none, [](ModBytes& b) { b.resize(11); }, 20, SymbolFileStatus::BadMagic, ""},
        {"another magic", none, [](ModBytes& b) { b[0] = 'X'; }, 20, SymbolFileStatus::BadMagic, ""},
        {"version 2", none, [](ModBytes& b) { set32(b, 8, 2); }, 20, SymbolFileStatus::UnsupportedVersion, ""},
        {"bytes after the hooks", none, [](ModBytes& b) { b.insert(b.end(), 4, 0); }, 20, SymbolFileStatus::Corrupt,
         ""},
        {"a string data size of 6", none, [](ModBytes& b) { set32(b, 48, 6); }, 20, SymbolFileStatus::Corrupt,
         "String data size of 6 is not a multiple of 4\n"},
        {"fixed address only", [](SymbolFileSpec& s) { s.sections[0].flags = 1; }, none, 20, SymbolFileStatus::Corrupt,
         "Fixed address sections that aren't globally loaded aren't currently supported\n"},
        {"globally loaded only", [](SymbolFileSpec& s) { s.sections[0].flags = 2; }, none, 20,
         SymbolFileStatus::Corrupt, "A globally loaded section must have a fixed address\n"},
        {"a function off word alignment",
         [](SymbolFileSpec& s) {
             // The file offset is the sum of the two, 4 + 2 = 6. With this section offset the
             // functions still end by byte 20, so alignment is the only fault in them.
             s.sections[0].rom_offset = 4;
             s.sections[0].functions[0].offset = 2;
         },
         none, 20, SymbolFileStatus::Corrupt, "Function 0 in section 0 file offset is not a multiple of 4\n"},
        {"a function of 6 bytes", [](SymbolFileSpec& s) { s.sections[0].functions[1].size = 6; }, none, 20,
         SymbolFileStatus::Corrupt, "Function 1 in section 0 size is not a multiple of 4\n"},
        {"a function one word past the image", none, none, 15, SymbolFileStatus::FunctionOutOfRange, ""},
        {"a function of 4 GiB", [](SymbolFileSpec& s) { s.sections[0].functions[1].size = 0xFFFFFFFCu; }, none, 20,
         SymbolFileStatus::FunctionOutOfRange, ""},
        {"a local section that does not exist",
         [](SymbolFileSpec& s) { s.sections[0].relocations[2].target_section = test_support::kLocalSection | 2; }, none,
         20, SymbolFileStatus::Corrupt, "Reloc 2 in section 0 references local section 2, but only 2 exist\n"},
        {"an unknown game section",
         [](SymbolFileSpec& s) { s.sections[0].relocations[3].target_section = 0x7FFFFFFFu; }, none, 20,
         SymbolFileStatus::Corrupt,
         "Reloc 3 in section 0 has a target section vrom (7FFFFFFF) that doesn't match any original section\n"},
        {"a deviation: two relocations of one word", [](SymbolFileSpec& s) { s.sections[0].relocations[3].offset = 8; },
         none, 20, SymbolFileStatus::Corrupt, "Reloc 3 in section 0 relocates offset 0x8, as reloc 2 does\n"},
        {"a deviation: two relocations of one word, listed apart",
         [](SymbolFileSpec& s) { s.sections[0].relocations[0].offset = 12; }, none, 20, SymbolFileStatus::Corrupt,
         "Reloc 3 in section 0 relocates offset 0xC, as reloc 0 does\n"},
        {"more functions than the file holds", none, [](ModBytes& b) { set32(b, 52 + 60 + 20, 0x10000000u); }, 20,
         SymbolFileStatus::Corrupt, "Failed to read funcs (count: 268435456)\n"},
        {"more relocations than the file holds", none, [](ModBytes& b) { set32(b, 52 + 60 + 24, 4000); }, 20,
         SymbolFileStatus::Corrupt, "Failed to read relocs (count: 4000)\n"},
        {"more sections than the file holds", none, [](ModBytes& b) { set32(b, 12, 0xFFFFFFFFu); }, 20,
         SymbolFileStatus::Corrupt, ""},
        {"more imports than the file holds", none, [](ModBytes& b) { set32(b, 20, 400); }, 20,
         SymbolFileStatus::Corrupt, "Failed to read imports (count: 400)\n"},
        {"a dependency name one byte past the string data", none,
         [](ModBytes& b) { set32(b, kThirdDependencySize, 55); }, 20, SymbolFileStatus::Corrupt,
         "Dependency 2 has a name start of 6 and size of 55, which extend beyond the string data's total size of 60\n"},
        {"an import of a dependency that does not exist", [](SymbolFileSpec& s) { s.imports[1].index = 3; }, none, 20,
         SymbolFileStatus::Corrupt, "Import 1 belongs to dependency 3, but only 3 dependencies were specified\n"},
        {"an export of a function that does not exist", [](SymbolFileSpec& s) { s.exports[0].index = 2; }, none, 20,
         SymbolFileStatus::Corrupt, "Export 0 has a function index of 2, but the symbol file only has 2 functions\n"},
        {"a function exported twice",
         [](SymbolFileSpec& s) {
             // The spec already exports function 1 as "second"; the message must give both names,
             // the earlier one first.
             s.exports.push_back({"again", 1});
         },
         none, 20, SymbolFileStatus::Corrupt, "Function 1 is exported twice (second and again)\n"},
        {"a callback on an event that does not exist", [](SymbolFileSpec& s) { s.callbacks[0].dependency_event = 2; },
         none, 20, SymbolFileStatus::Corrupt,
         "Callback 0 is connected to dependency event 2, but only 3 dependency events were specified\n"},
        {"a callback by a function that does not exist", [](SymbolFileSpec& s) { s.callbacks[0].function = 5; }, none,
         20, SymbolFileStatus::Corrupt, "Callback 0 uses function 5, but only 2 functions were specified\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built again for each case so that no earlier change carries over.
        SymbolFileSpec spec = full_spec();
        c.change_spec(spec);
        ModBytes bytes = test_support::write_symbol_file(spec);
        // Has to follow the writing, since the offsets it patches are those of the finished file.
        c.change_bytes(bytes);
        const Parsed parsed = parse(bytes, binary_of(c.binary));
        EXPECT_EQ(parsed.status, c.status);
        EXPECT_EQ(parsed.printed, c.printed);
        // Faults in exports or callbacks are found when sections and functions have their data in
        // the file before them; even then nothing of the mod may remain in the context.
        EXPECT_TRUE(parsed.context.sections.empty() && parsed.context.functions.empty() &&
                    parsed.context.dependency_ids.empty());
    }
}

// The assembler lists relocations in its own order; the recompiler needs them in address order.
TEST(SymbolFile, DeviationRelocationsInAnyOrderAreTakenInAddressOrder) {
    SymbolFileSpec spec = full_spec();
    auto& listed = spec.sections[0].relocations;
    // The offsets are now 8, 0, 12, 4. The braces copy the four records before the assignment
    // replaces the vector, so reading from it here does not disturb the result.
    listed = {listed[2], listed[0], listed[3], listed[1]};
    const Parsed parsed = parse(test_support::write_symbol_file(spec), binary_of(20));
    ASSERT_EQ(parsed.status, SymbolFileStatus::Ok) << parsed.printed;
    const std::vector<recompiler::Relocation>& relocations = parsed.context.sections[0].relocations;
    ASSERT_EQ(relocations.size(), 4u);
    for (std::size_t k = 0; k < relocations.size(); ++k) {
        // Each address is the section's base plus one word per place, so position 2 must hold
        // 0x00400008, the record listed first.
        EXPECT_EQ(relocations[k].address, 0x00400000u + 4 * k) << k;
    }
    EXPECT_EQ(relocations[0].target_section, recompiler::IMPORT_SECTION) << "each record keeps its own fields";
    EXPECT_EQ(relocations[1].target_section, recompiler::EVENT_SECTION);
    EXPECT_EQ(relocations[2].target_offset, 0x20u);
    EXPECT_EQ(relocations[2].type, 5u);
    // The record at offset 12, listed third, must arrive last with its own target offset; sorting
    // the addresses alone would leave these fields on the wrong records.
    EXPECT_EQ(relocations[3].target_offset, 0x40u);
    EXPECT_TRUE(relocations[3].is_reference);
}

TEST(SymbolFile, EdgesThatAreStillGood) {
    // An empty file and both flag combinations that name a valid section.
    EXPECT_EQ(parse(test_support::write_symbol_file({}), {}).status, SymbolFileStatus::Ok);
    // Neither flag or both. Each flag alone, 1 or 2, is one of the faults tested above.
    for (std::uint32_t flags : {0u, 3u}) {
        SymbolFileSpec spec;
        // Size, functions and relocations are all empty, so an empty image is enough and only the
        // flags are tested.
        spec.sections.push_back({flags, 0, 0x80400000u, 0, 0, {}, {}});
        EXPECT_EQ(parse(test_support::write_symbol_file(spec), {}).status, SymbolFileStatus::Ok) << flags;
    }
    // Words that end exactly at the end of the image, and a name that ends exactly at the end of
    // the string data.
    ModBytes bytes = test_support::write_symbol_file(full_spec());
    // The name starts at byte 6 of the string data, and 6 + 54 = 60 is exactly its end; 55 is the
    // failing case above.
    set32(bytes, kThirdDependencySize, 54);
    // The last function ends at 8 + 8 = 16. The second section's ROM bytes 16 to 19 are past this
    // image, and the file is still accepted, as that section has no functions.
    const Parsed parsed = parse(bytes, binary_of(16));
    EXPECT_EQ(parsed.status, SymbolFileStatus::Ok) << parsed.printed;
    // The longer name no longer equals "other", so the third dependency is not merged and all
    // three ids stay.
    EXPECT_EQ(parsed.context.dependency_ids.size(), 3u);
}

}  // namespace
