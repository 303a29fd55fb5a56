// The mod builder (see mod_builder.h). The symbol file and the BPS patch are written from their
// formats here, independently of the readers under test; archives go through the tests' own
// zip writer.
#include "tests/support/formats/mod_builder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "tests/support/formats/pack_writers.h"

namespace test_support {

namespace {

// The ELF numbers for MIPS relocations. They also go unchanged into the symbol file as each
// record's type.
constexpr std::uint8_t kRelocationWord = 2, kRelocationJump = 4, kRelocationHigh = 5, kRelocationLow = 6;

// Appends the low byte first, so 0x01020304 becomes 04 03 02 01. The words inside the MIPS
// sections lie the other way round; see word_in.
void put32(ModBytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Names go into one block; each is referred to by its start and size.
class NameBlock {
public:
    // Names are laid end to end with no terminator, so the size is the only mark of where one
    // ends: "ab" then "cde" give {0, 2} and {2, 3}. A name added twice is stored twice.
    std::pair<std::uint32_t, std::uint32_t> add(const std::string& name) {
        const auto start = static_cast<std::uint32_t>(bytes_.size());
        bytes_.insert(bytes_.end(), name.begin(), name.end());
        return {start, static_cast<std::uint32_t>(name.size())};
    }
    // Fills a copy up to a multiple of 4 (5 bytes become 8), so the records that follow the names
    // in the file stay word aligned. Starts and sizes already handed out are not affected.
    ModBytes padded() const {
        ModBytes out = bytes_;
        while (out.size() % 4 != 0) out.push_back(0);
        return out;
    }

private:
    ModBytes bytes_;
};

// The position in the list of these is the mod's own section number; elf_index is the number the
// link gave the section. The section belongs to the program, which has to outlive this.
struct OutputSection {
    std::size_t elf_index;
    const ElfSection* section;
};

// The mod section of a relocation's symbol: the link's symbol names its section, so an address
// one past the end of an array (a loop's bound) or at the start of the section that follows
// stays with the section it was computed from.
std::optional<std::size_t> mod_section_of(const std::vector<OutputSection>& sections, const ElfSymbol& symbol) {
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (sections[i].elf_index == symbol.section) return i;
    }
    // The symbol lies in a section the mod does not take, or in none; the caller turns this into
    // an error.
    return std::nullopt;
}

// Reads a big-endian word at a linked address, not at an offset. The section must hold four stored
// bytes from there on.
std::uint32_t word_in(const ElfSection& section, std::uint32_t address) {
    const std::uint8_t* p = section.bytes.data() + (address - section.address);
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Keeps the low 16 bits and extends their sign: 0xFFF0 becomes 0xFFFFFFF0, so adding it to an
// unsigned address wraps round and subtracts 16.
std::uint32_t sign_extended_low(std::uint32_t word) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(word)));
}

// The addresses a relocated instruction or word names, from the values the link left in them,
// taken in the order the link lists the relocations (the assembler's, not the addresses'): a
// jump's 26 bits, a word, a high half with the low half listed next for its symbol (the pairing
// the linker itself makes), and a low half with a high half of its symbol whose address shares
// its low 16 bits (a high half that serves several low halves is paired with one of them only).
class RelocatedAddresses {
public:
    // All high halves are resolved before any question is answered, because a low half may be
    // served by a high half on either side of it. Both arguments are kept by reference and must
    // outlive this object.
    RelocatedAddresses(const ElfSection& section, const std::vector<ElfRelocation>& relocations)
        : section_(section), relocations_(relocations), high_addresses_(relocations.size()) {
        for (std::size_t r = 0; r < relocations.size(); ++r) {
            // A high half without a partner stays empty here and is an error only when of() is
            // asked for it, so one that belongs to an import or a game reference does no harm.
            if (relocations[r].type == kRelocationHigh) high_addresses_[r] = paired_high(r);
        }
    }

    // Takes the position in the relocation list, not an address. Either half of a pair gives the
    // full address, not its own 16 bits.
    std::uint32_t of(std::size_t index) const {
        const ElfRelocation& relocation = relocations_[index];
        const std::uint32_t word = word_in(section_, relocation.offset);
        switch (relocation.type) {
            case kRelocationWord:
                return word;
            case kRelocationJump:
                // The field counts words, and the top four bits come from the address of the
                // instruction after the jump. At 0x80001000 the word 0x0C000800 gives 0x800 * 4 =
                // 0x2000, hence 0x80002000.
                return ((relocation.offset + 4) & 0xF0000000u) | ((word & 0x03FFFFFFu) << 2);
            case kRelocationHigh:
                if (high_addresses_[index]) return *high_addresses_[index];
                throw std::runtime_error("a high half at " + hex(relocation.offset) + " without a low half");
            case kRelocationLow:
                if (std::optional<std::uint32_t> address = low(index)) return *address;
                throw std::runtime_error("a low half at " + hex(relocation.offset) + " that no high half serves");
            default:
                throw std::runtime_error("a relocation of type " + std::to_string(relocation.type) +
                                         " the mod builder cannot use");
        }
    }

private:
    static std::string hex(std::uint32_t value) {
        char text[16];
        std::snprintf(text, sizeof(text), "0x%08X", value);
        return text;
    }

    std::optional<std::uint32_t> paired_high(std::size_t index) const {
        const ElfRelocation& high = relocations_[index];
        // The search only goes forward and takes the first low half of the same symbol;
        // relocations of other symbols may stand between the two.
        for (std::size_t j = index + 1; j < relocations_.size(); ++j) {
            if (relocations_[j].type != kRelocationLow || relocations_[j].symbol != high.symbol) continue;
            // The low half is signed, so the high half may be one greater than the address's own
            // upper bits: 0x8001 with 0xFFF0 gives 0x80010000 - 0x10 = 0x8000FFF0. Joining the
            // bits without the sign would be off by 0x10000.
            return ((word_in(section_, high.offset) & 0xFFFFu) << 16) +
                   sign_extended_low(word_in(section_, relocations_[j].offset));
        }
        return std::nullopt;
    }

    // The nearest high half before the low half in the list that fits it, else the nearest after.
    std::optional<std::uint32_t> low(std::size_t index) const {
        const ElfRelocation& relocation = relocations_[index];
        const std::uint32_t low_bits = word_in(section_, relocation.offset) & 0xFFFFu;
        // A low half alone cannot tell the upper bits, so it borrows them from a high half of its
        // symbol. The low 16 bits must agree, as one symbol can be used with several offsets:
        // 0xFFF0 fits 0x8000FFF0 but not 0x8000FFF4.
        auto fits = [&](std::size_t j) {
            return relocations_[j].type == kRelocationHigh && relocations_[j].symbol == relocation.symbol &&
                   high_addresses_[j] && (*high_addresses_[j] & 0xFFFFu) == low_bits;
        };
        // Counts from index - 1 down to 0; the test before the decrement keeps the unsigned
        // counter from wrapping, and index 0 runs no step.
        for (std::size_t j = index; j-- > 0;) {
            if (fits(j)) return high_addresses_[j];
        }
        for (std::size_t j = index + 1; j < relocations_.size(); ++j) {
            if (fits(j)) return high_addresses_[j];
        }
        return std::nullopt;
    }

    const ElfSection& section_;
    const std::vector<ElfRelocation>& relocations_;
    // Runs parallel to relocations_; entries that are not high halves stay empty.
    std::vector<std::optional<std::uint32_t>> high_addresses_;
};

// Gives the position of the name, adding it at the end when it is new. Entries are never moved, so
// numbers given earlier stay valid: with {"a", "b"}, "b" gives 1 and "c" gives 2.
std::uint32_t index_of(std::vector<std::string>& list, const std::string& name) {
    auto found = std::find(list.begin(), list.end(), name);
    if (found != list.end()) return static_cast<std::uint32_t>(found - list.begin());
    list.push_back(name);
    return static_cast<std::uint32_t>(list.size() - 1);
}

}  // namespace

// The records are built before the header, because writing them collects the names, and both the
// names and their total size come ahead of the records in the file. Values are written as given,
// without checks, and the lists follow the same order as their counts in the header.
ModBytes write_symbol_file(const SymbolFileSpec& spec, std::uint32_t version) {
    NameBlock names;
    ModBytes body;
    for (const SymbolFileSpec::Section& section : spec.sections) {
        // Seven words open each section, the last two being the counts of the function and
        // relocation records that follow directly, before the next section starts.
        for (std::uint32_t value : {section.flags, section.rom_offset, section.vram, section.size, section.bss_size,
                                    static_cast<std::uint32_t>(section.functions.size()),
                                    static_cast<std::uint32_t>(section.relocations.size())}) {
            put32(body, value);
        }
        for (const SymbolFileSpec::Function& function : section.functions) {
            put32(body, function.offset);
            put32(body, function.size);
        }
        for (const SymbolFileSpec::Relocation& relocation : section.relocations) {
            for (std::uint32_t value :
                 {relocation.offset, relocation.type, relocation.target, relocation.target_section}) {
                put32(body, value);
            }
        }
    }
    for (const std::string& dependency : spec.dependencies) {
        auto [start, size] = names.add(dependency);
        // Each dependency takes three words, the first of them zero; dropping it would shift every
        // record after it.
        put32(body, 0);
        put32(body, start);
        put32(body, size);
    }
    // Both lists share one record shape with the index last. The exports below put the index
    // first.
    for (const auto* list : {&spec.imports, &spec.dependency_events}) {
        for (const SymbolFileSpec::Named& named : *list) {
            auto [start, size] = names.add(named.name);
            put32(body, start);
            put32(body, size);
            put32(body, named.index);
        }
    }
    for (const SymbolFileSpec::Patch& patch : spec.replacements) {
        for (std::uint32_t value : {patch.function, patch.vrom, patch.vram, patch.flags}) put32(body, value);
    }
    for (const SymbolFileSpec::Named& named : spec.exports) {
        auto [start, size] = names.add(named.name);
        put32(body, named.index);
        put32(body, start);
        put32(body, size);
    }
    for (const SymbolFileSpec::Callback& callback : spec.callbacks) {
        put32(body, callback.dependency_event);
        put32(body, callback.function);
    }
    for (const std::string& event : spec.events) {
        auto [start, size] = names.add(event);
        put32(body, start);
        put32(body, size);
    }
    for (const SymbolFileSpec::Patch& patch : spec.hooks) {
        for (std::uint32_t value : {patch.function, patch.vrom, patch.vram, patch.flags}) put32(body, value);
    }
    const ModBytes strings = names.padded();
    ModBytes file = {'N', '6', '4', 'R', 'S', 'Y', 'M', 'S'};
    // The last count is the padded size of the names, so a reader that skips that many bytes lands
    // on the first section record.
    for (std::size_t count : {std::size_t{version}, spec.sections.size(), spec.dependencies.size(), spec.imports.size(),
                              spec.dependency_events.size(), spec.replacements.size(), spec.exports.size(),
                              spec.callbacks.size(), spec.events.size(), spec.hooks.size(), strings.size()}) {
        put32(file, static_cast<std::uint32_t>(count));
    }
    file.insert(file.end(), strings.begin(), strings.end());
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The first loop lays out the code image and numbers the functions, the second turns the link's
// relocations into records, and the rest refers to functions by those numbers. The image keeps the
// values the link left in it; nothing is relocated here.
ModCode mod_code_from_program(const MipsElf& program, const ElfModSpec& spec) {
    ModCode code;
    std::vector<OutputSection> sections;
    for (const std::string& name : spec.sections) {
        // A section the program does not have throws here.
        const std::size_t index = program.section_index(name).value();
        sections.push_back({index, &program.sections()[index]});
    }
    // The code image: each section with contents, 16-byte aligned.
    std::map<std::string, std::uint32_t> function_index;
    // Numbers run on through all sections: after a section with three functions, the next
    // section's first function is number 3.
    std::uint32_t next_function = 0;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const ElfSection& section = *sections[s].section;
        SymbolFileSpec::Section out;
        out.vram = section.address;
        // A section counts wholly as contents or wholly as bss: one of 0x40 bytes with nothing
        // stored gets size 0 and bss_size 0x40.
        const bool has_bytes = !section.bytes.empty();
        out.size = has_bytes ? section.size : 0;
        out.bss_size = has_bytes ? 0 : section.size;
        while (code.binary.size() % 16 != 0) code.binary.push_back(0);
        // Taken after the padding, so an image of 0x1234 bytes puts the section at 0x1240. A
        // section without contents gets an offset too but adds no bytes.
        out.rom_offset = static_cast<std::uint32_t>(code.binary.size());
        code.binary.insert(code.binary.end(), section.bytes.begin(), section.bytes.end());
        std::vector<ElfSymbol> functions;
        for (const ElfSymbol& symbol : program.symbols()) {
            // Type 2 marks a function in an ELF symbol table; data and section symbols are passed
            // over.
            if (symbol.type == 2 && symbol.section == sections[s].elf_index) functions.push_back(symbol);
        }
        std::sort(functions.begin(), functions.end(),
                  [](const ElfSymbol& a, const ElfSymbol& b) { return a.value < b.value; });
        for (const ElfSymbol& symbol : functions) {
            out.functions.push_back({symbol.value - section.address, symbol.size});
            // Must count in step with the records pushed above, since the number stands for a
            // record's place in the file. If two functions share a name, the later number is kept.
            function_index[symbol.name] = next_function++;
        }
        code.symbols.sections.push_back(std::move(out));
    }
    // Filled in order of first use by a relocation, so an event that no relocation names is not
    // listed.
    std::vector<std::string> events;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const ElfSection& section = *sections[s].section;
        const std::vector<ElfRelocation> relocations = program.relocations_of(sections[s].elf_index);
        const RelocatedAddresses addresses(section, relocations);
        for (std::size_t r = 0; r < relocations.size(); ++r) {
            const ElfRelocation& relocation = relocations[r];
            // Type 0 asks for no change. It is skipped here and not taken out of the list, so that
            // r still means the same entry to addresses.of(r).
            if (relocation.type == 0) continue;
            SymbolFileSpec::Relocation out;
            out.offset = relocation.offset - section.address;
            out.type = relocation.type;
            const ElfSymbol& elf_symbol = program.symbols().at(relocation.symbol);
            const std::string& symbol = elf_symbol.name;
            // The maps are tried in a fixed order: imports, game references, events. The first
            // that knows the symbol decides, and only a symbol in none of them is looked up in the
            // mod's own sections.
            if (auto import = spec.imports.find(symbol); import != spec.imports.end()) {
                const std::uint32_t dependency = index_of(code.symbols.dependencies, import->second.dependency);
                std::uint32_t import_index = 0;
                for (; import_index < code.symbols.imports.size(); ++import_index) {
                    const auto& existing = code.symbols.imports[import_index];
                    // Name and dependency must both match: the same name from two dependencies
                    // makes two imports, while two symbols for one import share an entry.
                    if (existing.name == import->second.name && existing.index == dependency) break;
                }
                if (import_index == code.symbols.imports.size()) {
                    code.symbols.imports.push_back({import->second.name, dependency});
                }
                out.target = import_index;
                out.target_section = kImportTarget;
            } else if (auto game = spec.game_references.find(symbol); game != spec.game_references.end()) {
                // The section field holds the game section's ROM address itself, with none of the
                // marker values used for the other kinds.
                out.target = game->second.second;
                out.target_section = game->second.first;
            } else if (auto event = spec.events.find(symbol); event != spec.events.end()) {
                out.target = index_of(events, event->second);
                out.target_section = kEventTarget;
            } else {
                // The symbol picks the section, while the offset comes from the computed address
                // and may wrap: 0x80000FF8 against a section at 0x80001000 gives 0xFFFFFFF8.
                const std::optional<std::size_t> target = mod_section_of(sections, elf_symbol);
                if (!target) throw std::runtime_error("a relocation of " + symbol + " points outside the mod");
                // Past the end of the section or before its start is what the code computes.
                out.target = addresses.of(r) - sections[*target].section->address;
                // The top bit marks a section of the mod, so section 2 becomes 0x80000002.
                out.target_section = kLocalSection | static_cast<std::uint32_t>(*target);
            }
            code.symbols.sections[s].relocations.push_back(out);
        }
        if (!spec.relocations_in_link_order) {
            // Stable, so that relocations at one offset keep the link's order among themselves.
            std::stable_sort(code.symbols.sections[s].relocations.begin(), code.symbols.sections[s].relocations.end(),
                             [](const SymbolFileSpec::Relocation& a, const SymbolFileSpec::Relocation& b) {
                                 return a.offset < b.offset;
                             });
        }
    }
    code.symbols.events = events;
    // The map is ordered by name, so exports are listed by name and not by function number.
    for (const auto& [name, index] : function_index) {
        if (spec.exports.empty() || std::find(spec.exports.begin(), spec.exports.end(), name) != spec.exports.end()) {
            code.symbols.exports.push_back({name, index});
        }
    }
    for (const ElfModSpec::Callback& callback : spec.callbacks) {
        const std::uint32_t dependency = index_of(code.symbols.dependencies, callback.dependency);
        // Every callback adds its own dependency event, even for an event already listed, so the
        // index it needs is that of the entry just added.
        code.symbols.dependency_events.push_back({callback.event, dependency});
        code.symbols.callbacks.push_back({static_cast<std::uint32_t>(code.symbols.dependency_events.size() - 1),
                                          function_index.at(callback.function)});
    }
    for (const ElfModSpec::Patch& hook : spec.hooks) {
        // at() throws when no function in the mod's sections has this name, here as for callbacks
        // and replacements.
        code.symbols.hooks.push_back({function_index.at(hook.function), hook.vrom, hook.vram, hook.flags});
    }
    for (const ElfModSpec::Patch& replacement : spec.replacements) {
        code.symbols.replacements.push_back(
            {function_index.at(replacement.function), replacement.vrom, replacement.vram, replacement.flags});
    }
    return code;
}

std::string manifest_json(const ManifestSpec& spec) {
    nlohmann::json manifest = {{"game_id", spec.game_id},
                               {"id", spec.id},
                               {"display_name", spec.display_name.empty() ? spec.id : spec.display_name},
                               {"version", spec.version},
                               {"minimum_runtime_version", spec.minimum_runtime_version},
                               {"authors", spec.authors}};
    // Empty lists leave their key out of the file altogether, so a reader's defaults for missing
    // keys are exercised too.
    if (!spec.dependencies.empty()) manifest["dependencies"] = spec.dependencies;
    if (!spec.optional_dependencies.empty()) manifest["optional_dependencies"] = spec.optional_dependencies;
    // The optional tells unset from false: false is written, unset leaves no key.
    if (spec.enabled_by_default) manifest["enabled_by_default"] = *spec.enabled_by_default;
    if (spec.custom_gamemode) manifest["custom_gamemode"] = *spec.custom_gamemode;
    // Parsed first so that the schema is nested as JSON and not quoted as a string; text that is
    // not valid JSON throws.
    if (!spec.config_schema_json.empty()) manifest["config_schema"] = nlohmann::json::parse(spec.config_schema_json);
    if (!spec.native_libraries.empty()) manifest["native_libraries"] = spec.native_libraries;
    return manifest.dump(2);
}

// Fields not set here keep the defaults of ManifestSpec, and the empty display name makes
// manifest_json show the id.
ManifestSpec manifest_of(const std::string& id, std::vector<std::string> dependencies) {
    ManifestSpec spec;
    spec.id = id;
    spec.dependencies = std::move(dependencies);
    return spec;
}

ModBytes bytes_of(const std::string& text) { return ModBytes(text.begin(), text.end()); }

ModFiles code_mod_files(const ManifestSpec& manifest, const ModCode& code) {
    return {{"mod.json", bytes_of(manifest_json(manifest))},
            {"mod_syms.bin", write_symbol_file(code.symbols)},
            {"mod_binary.bin", code.binary}};
}

// Files with the same names are overwritten and others in the folder stay. Only the folder itself
// is created, so a name with a subfolder needs that subfolder to exist.
void write_mod_folder(const std::filesystem::path& folder, const ModFiles& files) {
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : files) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

void write_mod_archive(const std::filesystem::path& file, const ModFiles& files) {
    std::vector<ZipTestEntry> entries;
    for (const auto& [name, bytes] : files) {
        // The view only gives the bytes another type; its explicit size lets zero bytes inside
        // them through.
        entries.push_back(
            storedEntry(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
    writeFile(file, writeZip(entries));
}

// Works through the target from the front and at each position takes the first choice that fits: a
// run, bytes equal in place, a stretch found elsewhere in the source, or literal bytes. An empty
// target gives just the header and the checksums.
ModBytes encode_bps(const ModBytes& source, const ModBytes& target) {
    ModBytes patch = {'B', 'P', 'S', '1'};
    // Writes 7 bits at a time, lowest first, with the top bit set on the last byte. The decrement
    // after each unfinished byte gives every number one spelling: 127 is FF, 128 is 00 80 and 200
    // is 48 80.
    auto number = [&](std::uint64_t value) {
        for (;;) {
            const std::uint8_t low = value & 0x7F;
            value >>= 7;
            if (value == 0) {
                patch.push_back(low | 0x80);
                return;
            }
            patch.push_back(low);
            --value;
        }
    };
    // Packs the command into the low two bits above which stands length - 1, so the length must be
    // at least 1: command 3 with length 5 gives 4 * 4 + 3 = 19.
    auto action = [&](std::uint64_t command, std::uint64_t length) { number(((length - 1) << 2) | command); };
    number(source.size());
    number(target.size());
    // The length of the metadata, of which there is none.
    number(0);
    std::size_t output = 0;
    // Where the last copy of each kind ended. Copy positions are written relative to these, so
    // they must move exactly as a reader's own do.
    std::int64_t source_offset = 0, target_offset = 0;
    while (output < target.size()) {
        // A run of at least 4 equal bytes after the first: a copy of the output itself.
        std::size_t run = 0;
        while (output > 0 && output + run < target.size() && target[output + run] == target[output - 1]) ++run;
        if (run >= 4) {
            // The copy starts at the byte before the output position and reads bytes it has itself
            // just written, which repeats that byte. With output 10, target_offset 0 and a run of
            // 6, delta is 9 and target_offset ends at 15.
            const std::int64_t delta = static_cast<std::int64_t>(output - 1) - target_offset;
            action(3, run);
            // The sign goes into the lowest bit and the size above it: 3 is written as 6, -3 as 7.
            number(delta < 0 ? ((static_cast<std::uint64_t>(-delta) << 1) | 1)
                             : static_cast<std::uint64_t>(delta) << 1);
            target_offset = static_cast<std::int64_t>(output - 1 + run);
            output += run;
            continue;
        }
        std::size_t same = 0;
        while (output + same < target.size() && output + same < source.size() &&
               target[output + same] == source[output + same]) {
            ++same;
        }
        if (same >= 4) {
            // This command reads the source at the output position, so it carries no offset and
            // leaves source_offset alone.
            action(0, same);
            output += same;
            continue;
        }
        // A stretch that is not found in place: a copy from the source elsewhere when the
        // source holds it, else the target's own bytes.
        std::size_t literal =
            std::max<std::size_t>(1, std::min<std::size_t>(same == 0 ? 1 : same, target.size() - output));
        // Starts after any one to three bytes that agreed in place, then grows until source and
        // target agree again, the target ends or 64 bytes are reached. Stopping at an agreement
        // gives the next round the chance of a copy in place.
        while (output + literal < target.size() && literal < 64 &&
               !(output + literal < source.size() && target[output + literal] == source[output + literal])) {
            ++literal;
        }
        const std::size_t found =
            std::search(source.begin(), source.end(), target.begin() + static_cast<std::ptrdiff_t>(output),
                        target.begin() + static_cast<std::ptrdiff_t>(output + literal)) -
            source.begin();
        // A search without a result gives source.size(). Stretches under 4 bytes are written out
        // even when the source holds them.
        if (literal >= 4 && found < source.size()) {
            const std::int64_t delta = static_cast<std::int64_t>(found) - source_offset;
            action(2, literal);
            number(delta < 0 ? ((static_cast<std::uint64_t>(-delta) << 1) | 1)
                             : static_cast<std::uint64_t>(delta) << 1);
            // With found at 100 and 20 bytes copied this becomes 120, so a next copy from 130 has
            // a delta of 10.
            source_offset = static_cast<std::int64_t>(found + literal);
        } else {
            action(1, literal);
            // The bytes follow their command directly and neither copy offset moves.
            patch.insert(patch.end(), target.begin() + static_cast<std::ptrdiff_t>(output),
                         target.begin() + static_cast<std::ptrdiff_t>(output + literal));
        }
        output += literal;
    }
    const auto crc = [](const ModBytes& bytes) {
        return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    };
    put32(patch, crc(source));
    put32(patch, crc(target));
    // Must come last: it covers the whole patch so far, the two checksums before it included, and
    // is computed before its own bytes are added.
    put32(patch, crc(patch));
    return patch;
}

}  // namespace test_support
