// The mod symbol file reader. The file is a header of counts, a block of names, then tables of
// fixed-size records; every count and every name range comes from outside, so each table is
// checked to fit the file before it is read and each name to lie inside the name block, and
// sums are computed so that they cannot wrap. The first fault ends the read and leaves the
// context as a fresh one: the caller sees the whole description or nothing.
#include "runtime/recompiler/symbol_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace recompiler {

namespace {

// Sizes in bytes as the file lays them out. Records are picked apart word by word at byte offsets,
// so these sizes are the strides between records and owe nothing to the layout of the C++ structs.
// The header's 52 bytes are 8 of magic, a version word and the ten words of Header: 8 + 4 + 10 *
// 4.
constexpr std::size_t kHeaderSize = 52;
constexpr std::size_t kSectionHeaderSize = 28;
constexpr std::size_t kFunctionRecordSize = 8;
constexpr std::size_t kRelocationRecordSize = 16;
constexpr std::size_t kDependencyRecordSize = 12;
constexpr std::size_t kImportRecordSize = 12;
constexpr std::size_t kDependencyEventRecordSize = 12;
constexpr std::size_t kReplacementRecordSize = 16;
constexpr std::size_t kExportRecordSize = 12;
constexpr std::size_t kCallbackRecordSize = 8;
constexpr std::size_t kEventRecordSize = 8;
constexpr std::size_t kHookRecordSize = 16;

// The ten words that follow the magic and version, in file order. read_header fills this by
// position, so the order of the fields here must stay that of the offsets there.
struct Header {
    std::uint32_t section_count;
    std::uint32_t dependency_count;
    std::uint32_t import_count;
    std::uint32_t dependency_event_count;
    std::uint32_t replacement_count;
    std::uint32_t export_count;
    std::uint32_t callback_count;
    std::uint32_t event_count;
    std::uint32_t hook_count;
    std::uint32_t string_data_size;
};

// A cursor over the file that reads little-endian words and knows where the file ends.
class Reader {
public:
    // The span is held, not copied, so the file's bytes must outlive the reader.
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Builds the value from the highest byte down, so the result does not depend on the host's
    // byte order: bytes 78 56 34 12 give 0x12345678. The offset is absolute, not relative to the
    // cursor, and is not checked; callers establish the room first.
    std::uint32_t word_at(std::size_t offset) const {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | bytes_[offset + static_cast<std::size_t>(i)];
        return value;
    }
    // Whether `count` records of `size` bytes fit from the cursor on.
    bool fits(std::uint64_t count, std::size_t size) const { return count <= (bytes_.size() - cursor_) / size; }
    // Reads one word of record number `record` in the table that starts at the cursor: record 2 of
    // 16-byte records at field offset 8 lies at cursor + 40. The cursor does not move, so a
    // table's loop can read fields in any order and advance once when it is done.
    std::uint32_t field(std::size_t record, std::size_t size, std::size_t field_offset) const {
        return word_at(cursor_ + record * size + field_offset);
    }
    void advance(std::size_t bytes) { cursor_ += bytes; }
    std::size_t cursor() const { return cursor_; }
    void seek(std::size_t offset) { cursor_ = offset; }
    std::size_t size() const { return bytes_.size(); }
    const std::uint8_t* data() const { return bytes_.data(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t cursor_ = 0;
};

// Needs at least kHeaderSize bytes, since the last word read covers bytes 48 to 51.
Header read_header(const Reader& reader) {
    return {reader.word_at(12), reader.word_at(16), reader.word_at(20), reader.word_at(24), reader.word_at(28),
            reader.word_at(32), reader.word_at(36), reader.word_at(40), reader.word_at(44), reader.word_at(48)};
}

// The name block of the file.
struct Names {
    const std::uint8_t* data;
    std::size_t size;

    // The sum is made in 64 bits: a start of 0xFFFFFFF0 with a length of 0x20 would wrap to 0x10
    // in 32 bits and pass. An empty name is accepted even at the very end of the block.
    bool holds(std::uint32_t start, std::uint32_t length) const { return std::uint64_t{start} + length <= size; }
    // Copies the bytes, so the string does not depend on the file afterwards. The length is
    // explicit because the block is not searched for terminators; holds must have accepted the
    // range first.
    std::string name(std::uint32_t start, std::uint32_t length) const {
        return std::string(reinterpret_cast<const char*>(data + start), length);
    }
};

// Reports a name range outside the name block in the form every table uses.
bool name_fits(const Names& names, const char* what, std::size_t index, std::uint32_t start, std::uint32_t length) {
    if (names.holds(start, length)) return true;
    std::printf(
        "%s %zu has a name start of %u and size of %u, which extend beyond the string data's total size of %zu\n", what,
        index, start, length, names.size);
    return false;
}

// Checks that a table of `count` records fits, with the table's message when it does not.
bool table_fits(const Reader& reader, std::uint32_t count, std::size_t size, const char* message) {
    if (reader.fits(count, size)) return true;
    std::printf(message, static_cast<std::size_t>(count));
    return false;
}

// Turns record k of the table at the cursor into `relocation`. The fourth word chooses how the
// third is read: as a symbol index for imports and events, or as an offset into a section
// otherwise. The section's vram must already be set, and the whole table must be known to fit.
bool read_relocation(const Reader& reader, std::size_t k, std::size_t i, const Header& header,
                     const std::unordered_map<std::uint32_t, std::uint16_t>& section_index_by_vrom,
                     const SectionInfo& section, Relocation& relocation) {
    const std::uint32_t offset = reader.field(k, kRelocationRecordSize, 0);
    const std::uint32_t type = reader.field(k, kRelocationRecordSize, 4);
    const std::uint32_t target = reader.field(k, kRelocationRecordSize, 8);
    const std::uint32_t target_section = reader.field(k, kRelocationRecordSize, 12);
    // The file gives an offset within the section; the context keeps the address, which is what
    // put_in_address_order compares.
    relocation.address = section.vram + offset;
    relocation.type = static_cast<std::uint8_t>(type);
    // The two marker values are compared whole, ahead of the flag test and the vrom lookup, so a
    // match on either is settled here and is not looked up as a section.
    if (target_section == IMPORT_VROM || target_section == EVENT_VROM) {
        relocation.target_section = target_section == IMPORT_VROM ? IMPORT_SECTION : EVENT_SECTION;
        relocation.target_offset = 0;
        relocation.symbol_index = target;
        relocation.is_reference = true;
        return true;
    }
    if ((target_section & LOCAL_SECTION_FLAG) != 0) {
        // The low 16 bits number a section of this same file. With 3 sections, 2 is accepted and 3
        // is refused. The check uses the header's count, so a relocation may point at a section
        // whose own record has not been read yet.
        const std::uint32_t local = target_section & 0xFFFFu;
        if (local >= header.section_count) {
            std::printf("Reloc %zu in section %zu references local section %u, but only %zu exist\n", k, i, local,
                        static_cast<std::size_t>(header.section_count));
            return false;
        }
        relocation.target_section = static_cast<std::uint16_t>(local);
        relocation.target_offset = target;
        relocation.symbol_index = 0;
        // False marks a target inside the mod itself; the other branches set true, for targets
        // that are resolved outside it.
        relocation.is_reference = false;
        return true;
    }
    // What remains is the vrom of an original section, and the index stored is the one the
    // caller's map gives, not an index into context.sections.
    auto found = section_index_by_vrom.find(target_section);
    if (found == section_index_by_vrom.end()) {
        std::printf(
            "Reloc %zu in section %zu has a target section vrom (%08X) that doesn't match any original section\n", k, i,
            target_section);
        return false;
    }
    relocation.target_section = found->second;
    relocation.target_offset = target;
    relocation.symbol_index = 0;
    relocation.is_reference = true;
    return true;
}

// The recompiler meets a section's relocations in address order as it walks the functions, so a
// relocation listed out of that order would be passed over: the list is put in address order
// (the file's order among equal addresses is kept), and two relocations of one word, one of
// which would never be used, end the read.
bool put_in_address_order(SectionInfo& section, std::size_t i) {
    // Positions are sorted instead of the records, so that the message below can still name
    // relocations by their place in the file.
    std::vector<std::size_t> order(section.relocations.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&section](std::size_t a, std::size_t b) {
        return section.relocations[a].address < section.relocations[b].address;
    });
    // Equal addresses are neighbours after the sort, so comparing each entry with the one before
    // finds them all. For addresses 0x10, 0x08, 0x10 the order is 1, 0, 2, and at n = 2 relocation
    // 2 is reported against relocation 0. Starting at 1 lets empty and one-entry lists through.
    for (std::size_t n = 1; n < order.size(); ++n) {
        const std::uint32_t address = section.relocations[order[n]].address;
        if (address != section.relocations[order[n - 1]].address) continue;
        std::printf("Reloc %zu in section %zu relocates offset 0x%X, as reloc %zu does\n", order[n], i,
                    address - section.vram, order[n - 1]);
        return false;
    }
    std::vector<Relocation> sorted;
    sorted.reserve(order.size());
    for (std::size_t k : order) sorted.push_back(section.relocations[k]);
    section.relocations = std::move(sorted);
    return true;
}

// The words of each function are not sized here: a size comes from outside and is only
// trusted once it is known to lie inside the code image, so `word_counts` keeps them until then.
bool read_sections(Reader& reader, const Header& header,
                   const std::unordered_map<std::uint32_t, std::uint16_t>& section_index_by_vrom,
                   RecompilerContext& context, std::vector<std::uint32_t>& word_counts) {
    // One default record per section the header names: a section record is at least 28 bytes,
    // so more sections than the file has room for ends the read before anything is sized.
    if (!reader.fits(header.section_count, kSectionHeaderSize)) return false;
    // Sized once, before the loop, so the reference each pass takes to its section stays valid
    // while the functions list grows.
    context.sections.resize(header.section_count);
    for (std::size_t i = 0; i < header.section_count; ++i) {
        // Checked again for each section because a header is followed by that section's own
        // functions and relocations, which may have used up the room the first check counted.
        if (!reader.fits(1, kSectionHeaderSize)) return false;
        SectionInfo& section = context.sections[i];
        const std::uint32_t flags = reader.field(0, kSectionHeaderSize, 0);
        section.rom_offset = reader.field(0, kSectionHeaderSize, 4);
        section.vram = reader.field(0, kSectionHeaderSize, 8);
        section.size = reader.field(0, kSectionHeaderSize, 12);
        section.bss_size = reader.field(0, kSectionHeaderSize, 16);
        const std::uint32_t function_count = reader.field(0, kSectionHeaderSize, 20);
        const std::uint32_t relocation_count = reader.field(0, kSectionHeaderSize, 24);
        section.name = "mod_section_" + std::to_string(i);
        section.relocatable = true;
        section.fixed_address = (flags & 1) != 0;
        section.globally_loaded = (flags & 2) != 0;
        // Together with the next test this leaves two combinations of the low flag bits: both
        // clear (0) or both set (3). A value of 1 stops here, a value of 2 at the next test.
        if (section.fixed_address && !section.globally_loaded) {
            std::printf("Fixed address sections that aren't globally loaded aren't currently supported\n");
            return false;
        }
        if (section.globally_loaded && !section.fixed_address) {
            std::printf("A globally loaded section must have a fixed address\n");
            return false;
        }
        // The cursor moves to the function table, which directly follows the section's header; the
        // field calls below count from there.
        reader.advance(kSectionHeaderSize);
        if (!reader.fits(function_count, kFunctionRecordSize)) {
            std::printf("Failed to read funcs (count: %d)\n", static_cast<int>(function_count));
            return false;
        }
        // Both tables are measured together, since the relocations start where the functions end:
        // 2 functions and 3 relocations need 2 * 8 + 3 * 16 = 64 bytes. In 64 bits two 32-bit
        // counts times these sizes cannot wrap. It must come before the resizes below, so that a
        // count the file cannot back does not size a list.
        const std::uint64_t records = std::uint64_t{function_count} * kFunctionRecordSize +
                                      std::uint64_t{relocation_count} * kRelocationRecordSize;
        if (records > reader.size() - reader.cursor()) {
            std::printf("Failed to read relocs (count: %d)\n", static_cast<int>(relocation_count));
            return false;
        }
        // The functions of all sections share one list, and this is where the current section's
        // part begins. If section 0 has 5 functions, function 2 of section 1 gets index 7, which
        // is the numbering that exports and callbacks use.
        const std::size_t first_function = context.functions.size();
        context.functions.resize(first_function + function_count);
        // Kept the same length as context.functions, entry for entry; parse_mod_symbol_file pairs
        // the two by index.
        word_counts.resize(first_function + function_count);
        section.relocations.resize(relocation_count);
        for (std::size_t j = 0; j < function_count; ++j) {
            const std::uint32_t offset = reader.field(j, kFunctionRecordSize, 0);
            const std::uint32_t size = reader.field(j, kFunctionRecordSize, 4);
            const std::uint32_t file_offset = section.rom_offset + offset;
            // The sum is tested, not the offset alone, because it is the place in the code image
            // from which whole 32-bit words are copied.
            if (file_offset % 4 != 0) {
                std::printf("Function %zu in section %zu file offset is not a multiple of 4\n", j, i);
                return false;
            }
            if (size % 4 != 0) {
                std::printf("Function %zu in section %zu size is not a multiple of 4\n", j, i);
                return false;
            }
            FunctionInfo& function = context.functions[first_function + j];
            function.vram = section.vram + offset;
            function.rom_offset = file_offset;
            // Exact, as the size has just been found to be a multiple of 4: 0x20 bytes give 8
            // words. A size of 0 is accepted and gives a function without words.
            word_counts[first_function + j] = size / 4;
            function.section_index = static_cast<std::uint16_t>(i);
            // A list for each address, so functions that share one are all kept, in file order.
            context.functions_by_address[function.vram].push_back(first_function + j);
        }
        // Only now, after the last function has been read, may the cursor move on to the
        // relocations, because field counts from it.
        reader.advance(std::size_t{function_count} * kFunctionRecordSize);
        for (std::size_t k = 0; k < relocation_count; ++k) {
            if (!read_relocation(reader, k, i, header, section_index_by_vrom, section, section.relocations[k])) {
                return false;
            }
        }
        reader.advance(std::size_t{relocation_count} * kRelocationRecordSize);
        // Sorting has to wait until all of the section's relocations are filled in, since it
        // compares their final addresses.
        if (!put_in_address_order(section, i)) return false;
    }
    return true;
}

// Gives each distinct id an index in dependency_ids. It runs before the imports and dependency
// events, which refer to dependencies by number and need the lists made here.
bool read_dependencies(Reader& reader, const Header& header, const Names& names, RecompilerContext& context) {
    if (!table_fits(reader, header.dependency_count, kDependencyRecordSize,
                    "Failed to read dependencies (count: %zu)\n")) {
        return false;
    }
    for (std::size_t d = 0; d < header.dependency_count; ++d) {
        // The id's range is in the second and third words of the record; the first word is not
        // used.
        const std::uint32_t start = reader.field(d, kDependencyRecordSize, 4);
        const std::uint32_t length = reader.field(d, kDependencyRecordSize, 8);
        if (!name_fits(names, "Dependency", d, start, length)) return false;
        std::string id = names.name(start, length);
        if (context.dependency_index_by_id.count(id) != 0) continue;
        // The index is the list's size before the push, so it names the entry about to be added.
        // The id is copied into the map first and moved into the list after, because a moved
        // string can no longer serve as the key.
        context.dependency_index_by_id.emplace(id, context.dependency_ids.size());
        context.dependency_ids.push_back(std::move(id));
        // The two lists of name maps grow in step with dependency_ids, so an index valid for the
        // ids is valid for both. Adding an id without them would break the lookups in read_imports
        // and read_dependency_events.
        context.dependency_event_index_by_name.emplace_back();
        context.import_index_by_name.emplace_back();
    }
    reader.advance(std::size_t{header.dependency_count} * kDependencyRecordSize);
    return true;
}

bool read_imports(Reader& reader, const Header& header, const Names& names, RecompilerContext& context) {
    if (!table_fits(reader, header.import_count, kImportRecordSize, "Failed to read imports (count: %zu)\n")) {
        return false;
    }
    for (std::size_t m = 0; m < header.import_count; ++m) {
        const std::uint32_t start = reader.field(m, kImportRecordSize, 0);
        const std::uint32_t length = reader.field(m, kImportRecordSize, 4);
        const std::uint32_t dependency = reader.field(m, kImportRecordSize, 8);
        if (!name_fits(names, "Import", m, start, length)) return false;
        // The comparison with dependency_ids is the one that keeps the index into
        // import_index_by_name in range, as the two lists have the same length.
        if (dependency >= header.dependency_count || dependency >= context.dependency_ids.size()) {
            std::printf("Import %zu belongs to dependency %u, but only %zu dependencies were specified\n", m,
                        dependency, static_cast<std::size_t>(header.dependency_count));
            return false;
        }
        std::string name = names.name(start, length);
        // The map must be written before the push, while the size is still the new entry's index
        // and the name has not been moved away. When a dependency lists the same name again, both
        // entries stay in imports and the map points to the later one.
        context.import_index_by_name[dependency][name] = context.imports.size();
        context.imports.push_back({std::move(name), IMPORT_SECTION, 0, true, dependency});
    }
    reader.advance(std::size_t{header.import_count} * kImportRecordSize);
    return true;
}

bool read_dependency_events(Reader& reader, const Header& header, const Names& names, RecompilerContext& context) {
    if (!table_fits(reader, header.dependency_event_count, kDependencyEventRecordSize,
                    "Failed to read dependency events (count: %zu)\n")) {
        return false;
    }
    for (std::size_t e = 0; e < header.dependency_event_count; ++e) {
        const std::uint32_t start = reader.field(e, kDependencyEventRecordSize, 0);
        const std::uint32_t length = reader.field(e, kDependencyEventRecordSize, 4);
        const std::uint32_t dependency = reader.field(e, kDependencyEventRecordSize, 8);
        if (!name_fits(names, "Dependency event", e, start, length)) return false;
        if (dependency >= context.dependency_ids.size()) continue;
        std::string name = names.name(start, length);
        auto& by_name = context.dependency_event_index_by_name[dependency];
        if (by_name.count(name) != 0) continue;
        // As with the imports, the size before the push is the new event's index. Names are kept
        // per dependency, so two dependencies may each have an event of the same name.
        by_name.emplace(name, context.dependency_events.size());
        context.dependency_events.push_back({dependency, std::move(name)});
    }
    reader.advance(std::size_t{header.dependency_event_count} * kDependencyEventRecordSize);
    return true;
}

bool read_replacements(Reader& reader, const Header& header, RecompilerContext& context) {
    if (!table_fits(reader, header.replacement_count, kReplacementRecordSize,
                    "Failed to read replacements (count: %zu)\n")) {
        return false;
    }
    for (std::size_t r = 0; r < header.replacement_count; ++r) {
        // The four words go into the entry in file order, so the initializer relies on the order
        // of the fields in the context's replacement type.
        context.replacements.push_back(
            {reader.field(r, kReplacementRecordSize, 0), reader.field(r, kReplacementRecordSize, 4),
             reader.field(r, kReplacementRecordSize, 8), reader.field(r, kReplacementRecordSize, 12)});
    }
    reader.advance(std::size_t{header.replacement_count} * kReplacementRecordSize);
    return true;
}

// Must run after read_sections, as an export names a function by its index in the whole list. An
// export is recorded twice: the index goes into context.exports and the name onto the function
// itself.
bool read_exports(Reader& reader, const Header& header, const Names& names, RecompilerContext& context) {
    if (!table_fits(reader, header.export_count, kExportRecordSize, "Failed to read exports (count: %zu)\n")) {
        return false;
    }
    context.exports.resize(header.export_count);
    for (std::size_t x = 0; x < header.export_count; ++x) {
        const std::uint32_t function_index = reader.field(x, kExportRecordSize, 0);
        const std::uint32_t start = reader.field(x, kExportRecordSize, 4);
        const std::uint32_t length = reader.field(x, kExportRecordSize, 8);
        if (function_index >= context.functions.size()) {
            std::printf("Export %zu has a function index of %u, but the symbol file only has %zu functions\n", x,
                        function_index, context.functions.size());
            return false;
        }
        if (!name_fits(names, "Export", x, start, length)) return false;
        FunctionInfo& function = context.functions[function_index];
        std::string name = names.name(start, length);
        // read_sections leaves functions unnamed, so a name found here was put there by an earlier
        // export of the same function.
        if (!function.name.empty()) {
            std::printf("Function %u is exported twice (%s and %s)\n", function_index, function.name.c_str(),
                        name.c_str());
            return false;
        }
        // Export x keeps its place in the table; the list was sized to the table beforehand for
        // this.
        context.exports[x] = function_index;
        function.name = std::move(name);
    }
    reader.advance(std::size_t{header.export_count} * kExportRecordSize);
    return true;
}

// Ties a function of the mod to an event of a dependency. Both are given by index, so the sections
// and the dependency events must have been read before.
bool read_callbacks(Reader& reader, const Header& header, RecompilerContext& context) {
    if (!table_fits(reader, header.callback_count, kCallbackRecordSize, "Failed to read callbacks (count: %zu)\n")) {
        return false;
    }
    for (std::size_t c = 0; c < header.callback_count; ++c) {
        const std::uint32_t event = reader.field(c, kCallbackRecordSize, 0);
        const std::uint32_t function_index = reader.field(c, kCallbackRecordSize, 4);
        if (event >= header.dependency_event_count || event >= context.dependency_events.size()) {
            std::printf(
                "Callback %zu is connected to dependency event %u, but only %zu dependency events were "
                "specified\n",
                c, event, static_cast<std::size_t>(header.dependency_event_count));
            return false;
        }
        if (function_index >= context.functions.size()) {
            std::printf("Callback %zu uses function %u, but only %zu functions were specified\n", c, function_index,
                        context.functions.size());
            return false;
        }
        // The file has the event first and the function second; the context's entry takes them the
        // other way round. Both are 32-bit words, so a swap would compile without complaint.
        context.callbacks.push_back({function_index, event});
    }
    reader.advance(std::size_t{header.callback_count} * kCallbackRecordSize);
    return true;
}

bool read_provided_events(Reader& reader, const Header& header, const Names& names, RecompilerContext& context) {
    if (!table_fits(reader, header.event_count, kEventRecordSize, "Failed to read events (count: %zu)\n")) {
        return false;
    }
    for (std::size_t v = 0; v < header.event_count; ++v) {
        const std::uint32_t start = reader.field(v, kEventRecordSize, 0);
        const std::uint32_t length = reader.field(v, kEventRecordSize, 4);
        if (!name_fits(names, "Event", v, start, length)) return false;
        std::string name = names.name(start, length);
        // Stored before the push, so the index is that of the event added on the next line. If a
        // name occurs twice, the later event replaces the earlier one in this map, while both stay
        // in provided_events.
        context.symbol_by_name[name] = {EVENT_SECTION, context.provided_events.size()};
        context.provided_events.push_back({std::move(name), EVENT_SECTION, 0, true});
    }
    reader.advance(std::size_t{header.event_count} * kEventRecordSize);
    return true;
}

bool read_hooks(Reader& reader, const Header& header, RecompilerContext& context) {
    if (!table_fits(reader, header.hook_count, kHookRecordSize, "Failed to read hooks (count: %zu)\n")) return false;
    for (std::size_t h = 0; h < header.hook_count; ++h) {
        // Four words in file order, as for the replacements; the order of the initializer is the
        // order of the record's words.
        context.hooks.push_back({reader.field(h, kHookRecordSize, 0), reader.field(h, kHookRecordSize, 4),
                                 reader.field(h, kHookRecordSize, 8), reader.field(h, kHookRecordSize, 12)});
    }
    reader.advance(std::size_t{header.hook_count} * kHookRecordSize);
    return true;
}

// Reads everything after the magic and version, which the caller has checked. On failure the
// context and word_counts may be half filled, and it is the caller that clears the context.
bool read_symbol_file_v1(std::span<const std::uint8_t> symbols,
                         const std::unordered_map<std::uint32_t, std::uint16_t>& section_index_by_vrom,
                         RecompilerContext& context, std::vector<std::uint32_t>& word_counts) {
    Reader reader(symbols);
    // Must precede read_header, which does not check for room, and also the subtraction of
    // kHeaderSize below, which would wrap for a shorter file.
    if (symbols.size() < kHeaderSize) return false;
    const Header header = read_header(reader);
    if (header.string_data_size % 4 != 0) {
        std::printf("String data size of %zu is not a multiple of 4\n",
                    static_cast<std::size_t>(header.string_data_size));
        return false;
    }
    if (header.string_data_size > symbols.size() - kHeaderSize) return false;
    const Names names{symbols.data() + kHeaderSize, header.string_data_size};
    // The section records start right behind the name block. From here on each table reader begins
    // where the one before left the cursor.
    reader.seek(kHeaderSize + header.string_data_size);
    // The order of the calls is the order of the tables in the file, and && runs them left to
    // right and stops at the first failure. The final comparison demands that the tables end
    // exactly at the end of the file: with all counts 0 and no names, only a file of 52 bytes
    // passes, and one with trailing bytes is refused.
    return read_sections(reader, header, section_index_by_vrom, context, word_counts) &&
           read_dependencies(reader, header, names, context) && read_imports(reader, header, names, context) &&
           read_dependency_events(reader, header, names, context) && read_replacements(reader, header, context) &&
           read_exports(reader, header, names, context) && read_callbacks(reader, header, context) &&
           read_provided_events(reader, header, names, context) && read_hooks(reader, header, context) &&
           reader.cursor() == symbols.size();
}

}  // namespace

// Reads the description from `symbols`, then fills each function's words from `binary`, the code
// image. Whatever the context held before is lost, even when the result is BadMagic. The map gives
// the index of each original section by its vrom and is used only for relocations.
SymbolFileStatus parse_mod_symbol_file(std::span<const std::uint8_t> symbols, std::span<const std::uint8_t> binary,
                                       const std::unordered_map<std::uint32_t, std::uint16_t>& section_index_by_vrom,
                                       RecompilerContext& context) {
    context = RecompilerContext{};
    // The 12 bytes cover the 8 of magic and the version word read on the next line, so neither
    // read can run past the end. The magic is compared without a terminating zero.
    if (symbols.size() < 12 || std::memcmp(symbols.data(), "N64RSYMS", 8) != 0) return SymbolFileStatus::BadMagic;
    if (Reader(symbols).word_at(8) != 1) return SymbolFileStatus::UnsupportedVersion;
    std::vector<std::uint32_t> word_counts;
    if (!read_symbol_file_v1(symbols, section_index_by_vrom, context, word_counts)) {
        context = RecompilerContext{};
        return SymbolFileStatus::Corrupt;
    }
    for (std::size_t i = 0; i < context.functions.size(); ++i) {
        FunctionInfo& function = context.functions[i];
        // The end of the function in the image, in 64 bits so that a large offset and size cannot
        // wrap to a small sum. At offset 0x100 with 8 words it is 0x120, which is accepted when
        // the image has at least 0x120 bytes.
        const std::uint64_t end = std::uint64_t{function.rom_offset} + 4 * std::uint64_t{word_counts[i]};
        if (end > binary.size()) {
            // Functions before this one already have their words; the whole context is dropped so
            // that no partial result reaches the caller.
            context = RecompilerContext{};
            return SymbolFileStatus::FunctionOutOfRange;
        }
        // Sized only after the range check, so the words allocated are bounded by the size of the
        // image.
        function.words.resize(word_counts[i]);
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // 0 bytes. The bytes are copied as they are, so the words keep the image's byte order and
        // are not converted to the host's.
        if (!function.words.empty()) {
            std::memcpy(function.words.data(), binary.data() + function.rom_offset, 4 * function.words.size());
        }
    }
    return SymbolFileStatus::Ok;
}

}  // namespace recompiler
