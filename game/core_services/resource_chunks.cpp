// Linking a resource's chunk directory. The directory, every chunk table, the texture-load
// commands, the object definitions and the display lists and vertices they lead to come from
// the ROM, so each is checked against the slot's heap block before it is read or written; a
// directory that does not fit leaves the slot with no tables, a chunk that does not fit is
// treated as absent, an object part whose list leaves the block is not walked. The slot is
// marked linked in every case (pollers wait for that), and one record names what was skipped.
#include "game/core_services/resource_chunks.h"

#include <optional>
#include <string>

#include "game/core_services/display_list_prep.h"
#include "game/core_services/guest_span.h"
#include "game/core_services/resource_slots.h"
#include "game/core_services/string_search.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace cd = chunk_directory;
namespace rs = resource_slot;

constexpr std::uint32_t kObjectNameKeyBytes = 16;

// Host copy of a directory's three words. Once relocated, entries is a guest address rather than
// an offset; count is kept raw and goes through usable_count before any loop.
struct Directory {
    std::uint32_t base = 0;
    std::uint32_t count = 0;
    std::uint32_t entries = 0;
};

// The unit of length depends on the chunk: table chunks count entries, the texture loads count
// bytes. Both words 0 stand for an absent chunk.
struct Chunk {
    std::uint32_t address = 0;
    std::uint32_t length = 0;
};

// Records serve the bank_* routines, which pass a directory from call to call in guest memory;
// link() keeps its directory on the host and writes no record.
Directory read_record(const std::uint8_t* rdram, std::uint32_t record) {
    return {mem_u32(rdram, record + cd::kRecordBase), mem_u32(rdram, record + cd::kRecordCount),
            mem_u32(rdram, record + cd::kRecordEntries)};
}

void write_record(std::uint8_t* rdram, std::uint32_t record, const Directory& directory) {
    write_u32(rdram, record + cd::kRecordBase, directory.base);
    write_u32(rdram, record + cd::kRecordCount, directory.count);
    write_u32(rdram, record + cd::kRecordEntries, directory.entries);
}

// Entries that may be read: a negative count has none.
std::uint32_t usable_count(const Directory& directory) {
    // A count of 0x80000000 or more is negative as s32 and gives 0, so the loops over entries do
    // not start.
    return static_cast<std::int32_t>(directory.count) > 0 ? directory.count : 0;
}

bool entries_fit(const Directory& directory, GuestSpan bounds) {
    // The product is formed in 64 bits, so a huge count cannot wrap round to a small size and pass
    // the check.
    return bounds.holds(directory.entries, std::uint64_t{usable_count(directory)} * cd::kEntrySize);
}

// Callers check entries_fit first, since nothing is checked here. The addition is not idempotent:
// a second run with the same amount would shift every chunk address again.
void add_to_entry_offsets(std::uint8_t* rdram, const Directory& directory, std::uint32_t amount) {
    for (std::uint32_t i = 0; i < usable_count(directory); ++i) {
        const std::uint32_t offset = directory.entries + cd::kEntrySize * i + cd::kEntryOffset;
        write_u32(rdram, offset, mem_u32(rdram, offset) + amount);
    }
}

// Fresh data: offsets become addresses, unless word +0 already holds one (negative).
std::optional<Directory> relocate_directory(std::uint8_t* rdram, std::uint32_t data, GuestSpan bounds) {
    // The two header words must lie inside the bounds before either is read.
    if (!bounds.holds(data, 8)) return std::nullopt;
    Directory directory{data, mem_u32(rdram, data + cd::kCount), mem_u32(rdram, data + cd::kEntries)};
    // Guest addresses start at 0x80000000 and are negative as s32, offsets are not. An already
    // relocated directory is only checked and nothing is added, so linking it again does not shift
    // its entries twice.
    if (mem_s32(rdram, data + cd::kEntries) < 0)
        return entries_fit(directory, bounds) ? std::optional(directory) : std::nullopt;
    // Data at 0x80200000 with an entries word of 0x10 gives 0x80200010.
    directory.entries = data + directory.entries;
    // The check comes before the first write, so a refused directory stays as it was loaded.
    if (!entries_fit(directory, bounds)) return std::nullopt;
    write_u32(rdram, data + cd::kEntries, directory.entries);
    add_to_entry_offsets(rdram, directory, data);
    return directory;
}

// A moved block: the directory is taken from data + distance and rebased by the distance.
std::optional<Directory> rebase_directory(std::uint8_t* rdram, std::uint32_t data, std::uint32_t distance,
                                          GuestSpan bounds) {
    const std::uint32_t moved = data + distance;
    if (!bounds.holds(moved, 8)) return std::nullopt;
    // The entries word is already an address, so only the distance is added. Unsigned wrap covers
    // a move downwards: 0x80200410 with distance 0xFFFFFF00 becomes 0x80200310.
    Directory directory{moved, mem_u32(rdram, moved + cd::kCount), mem_u32(rdram, moved + cd::kEntries) + distance};
    if (!entries_fit(directory, bounds)) return std::nullopt;
    write_u32(rdram, moved + cd::kEntries, directory.entries);
    add_to_entry_offsets(rdram, directory, distance);
    return directory;
}

// Scans in directory order, so the first of several entries with one tag wins. The caller must
// have checked that the entries fit; 0 means that no entry has the tag.
std::uint32_t lookup_entry(const std::uint8_t* rdram, const Directory& directory, std::uint32_t tag) {
    for (std::uint32_t i = 0; i < usable_count(directory); ++i) {
        const std::uint32_t entry = directory.entries + cd::kEntrySize * i;
        if (mem_u32(rdram, entry + cd::kEntryTag) == tag) return entry;
    }
    return 0;
}

Chunk find_chunk(const std::uint8_t* rdram, const Directory& directory, std::uint32_t tag) {
    const std::uint32_t entry = lookup_entry(rdram, directory, tag);
    if (entry == 0) return {};
    return {mem_u32(rdram, entry + cd::kEntryOffset), mem_u32(rdram, entry + cd::kEntryLength)};
}

// The state of one link of one slot. The methods share the block they check against and collect
// what they skip in faults, which link_resource_chunks reports once at the end.
struct Linking {
    std::uint8_t* rdram;
    GuestCpuContext* ctx;
    std::uint32_t slot;
    std::uint32_t id;
    std::uint32_t data;
    GuestSpan block;
    WalkFaults faults;

    bool model_parts() const { return id >= kModelPartIdFirst && id <= kModelPartIdLast; }

    // A table chunk whose entries fit the block; an absent or ill-fitting one is empty.
    Chunk table(const Directory& directory, std::uint32_t tag, std::uint32_t entry_size, const char* fault) {
        const Chunk chunk = find_chunk(rdram, directory, tag);
        // An empty chunk is normal and goes back without a fault; the note below is for chunks
        // that claim entries the block cannot hold.
        if (chunk.address == 0 || chunk.length == 0) return chunk;
        if (block.holds(chunk.address, std::uint64_t{chunk.length} * entry_size)) return chunk;
        faults.note(fault);
        return {};
    }

    // Each slot has eight bytes, the table's address and then its entry count: slot 5 uses bytes
    // 40 and 44. guest_object_def_find reads both words, object_def_of_handle the address alone.
    void record_table(const GuestGlobal& tables, const Chunk& chunk) {
        write_u32(rdram, tables.address + 8 * slot, chunk.address);
        write_u32(rdram, tables.address + 8 * slot + 4, chunk.length);
    }

    // Adds without looking at the old value, so each word must be due exactly this shift. The
    // chunk must have come through table(), which is what bounds the loop.
    void add_to_entries(const Chunk& chunk, std::uint32_t stride, std::uint32_t field, std::uint32_t amount) {
        for (std::uint32_t i = 0; i < chunk.length; ++i) {
            const std::uint32_t word = chunk.address + stride * i + field;
            write_u32(rdram, word, mem_u32(rdram, word) + amount);
        }
    }

    // Turns both words of each part from offsets into addresses, then prepares the display list
    // behind the first. Mirror mode and detail flags are read once, so all lists of a resource are
    // prepared alike.
    void prepare_objects(const Chunk& objects) {
        const bool mirror = mem_u8(rdram, g_mirror_mode.address) != 0;
        const std::uint32_t lod = level_of_detail_flags(rdram);
        for (std::uint32_t i = 0; i < objects.length; ++i) {
            const std::uint32_t def = objects.address + kObjectDefSize * i;
            std::int32_t parts = mem_s16(rdram, def + kObjectDefPartCount);
            // A part count above the limit would run past this definition into the next one, so it
            // is cut and the first parts are still prepared. A negative count skips the loop.
            if (parts > static_cast<std::int32_t>(kObjectDefMaxParts)) {
                faults.note("object definition with more than four parts");
                parts = kObjectDefMaxParts;
            }
            for (std::int32_t j = 0; j < parts; ++j) {
                const std::uint32_t part = def + kObjectDefParts + kObjectDefPartSize * static_cast<std::uint32_t>(j);
                const std::uint32_t list = mem_u32(rdram, part) + data;
                // Stored before the walk, so the part holds an address even when its list is not
                // walked.
                write_u32(rdram, part, list);
                write_u32(rdram, part + 4, mem_u32(rdram, part + 4) + data);
                prepare_display_list(rdram, list, data, -1, mirror, lod, block, faults);
            }
        }
    }

    void link(std::uint32_t mode) {
        const std::uint32_t record = resource_slot_address(slot);
        const std::uint32_t distance = data - mem_u32(rdram, record + rs::kLinkedAddress);
        const std::optional<Directory> directory =
            mode == 1 ? relocate_directory(rdram, data, block) : rebase_directory(rdram, data, distance, block);
        // The distance above needs the previous linked address, so this store has to follow it. It
        // comes before the directory test and therefore happens for a refused directory too.
        write_u32(rdram, record + rs::kLinkedAddress, mem_u32(rdram, mem_u32(rdram, record + rs::kData)));
        if (!directory) {
            faults.note("chunk directory outside the resource");
            // Zero address and count in all three tables make a search of this slot find no
            // entries, rather than those of whatever the slot held before.
            for (const GuestGlobal& tables : {g_object_def_tables, g_texture_tables, g_palette_tables}) {
                record_table(tables, {});
            }
            return;
        }
        const Chunk objects =
            table(*directory, kChunkObjects, kObjectDefSize, "object definitions outside the resource");
        const Chunk images = table(*directory, kChunkImages, kImageEntrySize, "image entries outside the resource");
        const Chunk palettes =
            table(*directory, kChunkPalettes, kPaletteEntrySize, "palette entries outside the resource");
        record_table(g_object_def_tables, objects);
        record_table(g_texture_tables, images);
        record_table(g_palette_tables, palettes);
        Chunk parts;
        if (model_parts()) {
            parts = table(*directory, kChunkModelParts, kModelPartEntrySize, "model parts outside the resource");
            // One pair for the whole game, not one per slot: the model-part resource linked last
            // is the one it describes.
            write_u32(rdram, g_model_part_table.address, parts.address);
            write_u32(rdram, g_model_part_table.address + 4, parts.length);
        }

        // Taken with find_chunk because its length is in bytes and needs no entry size; the block
        // check follows below.
        const Chunk loads = find_chunk(rdram, *directory, kChunkTextureLoads);
        const std::uint32_t image_data = find_chunk(rdram, *directory, kChunkImageData).address;
        // A zero length passes to the other branch, where start and end are equal, and raises no
        // fault.
        if (loads.length != 0 && !block.holds(loads.address, loads.length)) {
            faults.note("texture loads outside the resource");
        } else {
            relocate_texture_loads(rdram, loads.address, loads.address + loads.length, image_data, block);
        }
        // Fresh image and palette words are offsets into the image-data chunk, so they take that
        // chunk's address and not the block's: 0x800 with the chunk at 0x80210000 gives
        // 0x80210800.
        add_to_entries(images, kImageEntrySize, kImageEntryAddress, image_data);
        add_to_entries(palettes, kPaletteEntrySize, kPaletteEntryAddress, image_data);
        // The step adds the block's address to every part, so it suits only words that are still
        // offsets.
        if (mode == 1) prepare_objects(objects);
        if (model_parts()) {
            // After a move the words are addresses and need the distance; on a fresh load they are
            // offsets and need the block's address.
            const std::uint32_t amount = mode == 0 ? distance : data;
            add_to_entries(parts, kModelPartEntrySize, 0x1C, amount);
            add_to_entries(parts, kModelPartEntrySize, 0x18, amount);
        }
    }
};

GuestSpan slot_span(const std::uint8_t* rdram, std::uint32_t slot, std::uint32_t data) {
    const std::uint32_t size = mem_u32(rdram, resource_slot_address(slot) + rs::kBlockSize);
    // A block that does not lie in guest RAM gives an empty span. The directory header then fails
    // its check, and the link ends with empty tables.
    return guest_ram_span().holds(data, size) ? GuestSpan{data, data + size} : GuestSpan{0, 0};
}

}  // namespace

std::uint32_t level_of_detail_flags(const std::uint8_t* rdram) {
    const std::int16_t players = runtime::mem_s16(rdram, g_player_count.address);
    // One player gives 2, two give 4, any other number 0; the option then adds 8 when clear or 16
    // when set. Two players with the option set get 20, three with it clear get 8.
    std::uint32_t flags = players == 1 ? 2u : players == 2 ? 4u : 0u;
    return flags + (mem_u8(rdram, g_model_variant_option.address) == 0 ? 8u : 16u);
}

void link_resource_chunks(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t slot, std::uint32_t mode) {
    // An index past the table has no record, so not even the linked mark can be written.
    if (slot >= kResourceSlotCount) return;
    const std::uint32_t record = resource_slot_address(slot);
    // A resource without a directory has nothing to link and is marked at once; its table words
    // are not touched.
    if (mem_u8(rdram, record + rs::kHasChunks) == 0) {
        runtime::write_u8(rdram, record + rs::kLinked, 1);
        return;
    }
    // A block that cannot be relocated needs no rebasing. The linked mark keeps its value.
    if (mode == 0 && runtime::mem_s8(rdram, record + rs::kRelocatable) == 0) return;
    const std::uint32_t data = resource_data_address(rdram, slot);
    Linking linking{rdram, ctx, slot, mem_u8(rdram, record + rs::kId), data, slot_span(rdram, slot, data), {}};
    linking.link(mode);
    // Set only after link() has written the tables, so a poller that sees the mark finds them
    // filled in.
    runtime::write_u8(rdram, record + rs::kLinked, 1);
    refresh_slot_objects(rdram, ctx, slot);
    linking.faults.report("RESOURCE_LINK_BOUNDED",
                          "slot " + std::to_string(slot) + " resource " + std::to_string(linking.id));
}

// The top six bits are the slot, the low ten the entry: 0x1403 is entry 3 of slot 5. Neither half
// is checked, so the handle must belong to a slot whose tables are filled.
std::uint32_t object_def_of_handle(const std::uint8_t* rdram, std::uint16_t handle) {
    const std::uint32_t slot = handle >> 10;
    return mem_u32(rdram, g_object_def_tables.address + 8 * slot) + kObjectDefSize * (handle & 0x3FFu);
}

// Builds a 16-byte key, then searches the ready slots from first to last; the first slot with a
// match wins. A null or empty name looks for the default object. Returns a handle, or -1, since 0
// is a valid handle.
std::int32_t guest_object_def_find(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t name,
                                   std::int32_t first_slot, std::int32_t last_slot) {
    // The name's address comes from game data: one outside guest RAM names nothing.
    if (name != 0 && runtime::guest_ram_bytes_from(name) == 0) return -1;
    // The key lies on the guest stack because the compare routine is guest code and takes guest
    // addresses. The frame must live until the last search is done.
    runtime::GuestStackFrame key(ctx, kObjectNameKeyBytes);
    // Clearing all 16 bytes first leaves zeros behind a shorter name, so no old stack bytes take
    // part in the comparison.
    for (std::uint32_t i = 0; i < kObjectNameKeyBytes; ++i) runtime::write_u8(rdram, key.address(i), 0);
    if (name != 0 && mem_u8(rdram, name) != 0) {
        guest_strncpy(rdram, key.address(), name, kObjectNameKeyBytes);
    } else {
        runtime::copy_guest_to_guest(rdram, key.address(), kDefaultObjectName, kDefaultObjectNameLength);
    }
    const std::int32_t count = mem_u8(rdram, g_resource_slot_count.address);
    if (first_slot < 0) first_slot = 0;
    // A negative or too large last slot means the last one in use: with a count of 20, both -1 and
    // 50 become 19. A count of 0 gives -1, and the loop does not run.
    if (last_slot < 0 || last_slot >= count) last_slot = count - 1;
    // The count is a byte from guest memory and may exceed the table, so it is capped as well.
    if (last_slot >= static_cast<std::int32_t>(kResourceSlotCount)) last_slot = kResourceSlotCount - 1;
    for (std::int32_t slot = first_slot; slot <= last_slot; ++slot) {
        const auto s = static_cast<std::uint32_t>(slot);
        // The table words of a slot that is not ready may not describe its resource yet.
        if (guest_resource_slot_ready(rdram, s) == 0) continue;
        const std::uint32_t entries = mem_u32(rdram, g_object_def_tables.address + 8 * s);
        const std::uint32_t entry_count = mem_u32(rdram, g_object_def_tables.address + 8 * s + 4);
        // A binary search finds a name only if the resource stores its definitions in the order of
        // object_name_compare.
        const std::uint32_t found = guest_bsearch(rdram, ctx, key.address(), entries, entry_count, kObjectDefSize,
                                                  routine::object_name_compare);
        // The inverse of object_def_of_handle: a match three definitions into slot 5 gives 5 *
        // 1024 + 3 = 5123.
        if (found != 0) return static_cast<std::int32_t>(s << 10 | (found - entries) / kObjectDefSize);
    }
    return -1;
}

// The slot arrives in fp and the mode in t0 rather than in argument registers, so a caller has to
// set up those two.
void resource_link_chunks(std::uint8_t* rdram, GuestCpuContext* ctx) {
    link_resource_chunks(rdram, ctx, static_cast<std::uint32_t>(ctx->r[runtime::kFp]),
                         static_cast<std::uint32_t>(ctx->r[runtime::kT0]));
}

void bank_dir_relocate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t record = arg_u32(rdram, ctx, 0);
    const std::uint32_t data = arg_u32(rdram, ctx, 1);
    Directory directory{data, mem_u32(rdram, data + cd::kCount), mem_u32(rdram, data + cd::kEntries)};
    // A negative word is already an address; the directory is then only copied into the record,
    // which makes a repeated call harmless to the entries.
    if (mem_s32(rdram, data + cd::kEntries) >= 0) {
        directory.entries = data + directory.entries;
        write_u32(rdram, data + cd::kEntries, directory.entries);
        // No block size is known here, so the entries are checked against the whole of guest RAM.
        // If they do not fit, only the entry loop is skipped: the header word and the record are
        // still written, unlike in relocate_directory.
        if (entries_fit(directory, guest_ram_span())) add_to_entry_offsets(rdram, directory, data);
    }
    write_record(rdram, record, directory);
}

void bank_dir_rebase(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t record = arg_u32(rdram, ctx, 0);
    // The second argument is the address before the move, the third the distance; the header is
    // read at its new place.
    const std::uint32_t moved = arg_u32(rdram, ctx, 1) + arg_u32(rdram, ctx, 2);
    const std::uint32_t distance = arg_u32(rdram, ctx, 2);
    Directory directory{moved, mem_u32(rdram, moved + cd::kCount), mem_u32(rdram, moved + cd::kEntries) + distance};
    write_u32(rdram, moved + cd::kEntries, directory.entries);
    if (entries_fit(directory, guest_ram_span())) add_to_entry_offsets(rdram, directory, distance);
    write_record(rdram, record, directory);
}

void bank_chunk_lookup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const Directory directory = read_record(rdram, arg_u32(rdram, ctx, 0));
    // Checked on every lookup because the record is filled even when the entries do not fit. Such
    // a directory answers 0, as for an unknown tag.
    const bool fits = entries_fit(directory, guest_ram_span());
    runtime::return_u32(ctx, fits ? lookup_entry(rdram, directory, arg_u32(rdram, ctx, 1)) : 0);
}

// Returns the chunk's own address, where bank_chunk_lookup returns that of its directory entry.
void bank_chunk_find(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t record = arg_u32(rdram, ctx, 0);
    const std::uint32_t length_word = arg_u32(rdram, ctx, 2);
    Chunk chunk;
    if (record != 0) {
        const Directory directory = read_record(rdram, record);
        if (entries_fit(directory, guest_ram_span())) chunk = find_chunk(rdram, directory, arg_u32(rdram, ctx, 1));
    }
    // The length is written on failure too: a null record, a bad directory or a missing tag stores
    // 0. A null third argument means the caller does not want it.
    if (length_word != 0) write_u32(rdram, length_word, chunk.length);
    runtime::return_u32(ctx, chunk.address);
}

void object_def_find(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t name = arg_u32(rdram, ctx, 0);
    // Only the low byte counts, as a signed number: 0xFF becomes -1, which guest_object_def_find
    // takes as slot 0 for the first and as the last slot in use for the last.
    const auto first = static_cast<std::int8_t>(arg_u32(rdram, ctx, 1));
    const auto last = static_cast<std::int8_t>(arg_u32(rdram, ctx, 2));
    runtime::return_s32(ctx, guest_object_def_find(rdram, ctx, name, first, last));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kResourceChunkRows[] = {
    {routine::object_def_find, object_def_find, 0},     {routine::bank_chunk_lookup, bank_chunk_lookup, 0},
    {routine::bank_chunk_find, bank_chunk_find, 0},     {routine::bank_dir_rebase, bank_dir_rebase, 0},
    {routine::bank_dir_relocate, bank_dir_relocate, 0}, {routine::resource_link_chunks, resource_link_chunks, 0},
};

}  // namespace

runtime::GuestFunctionRows resource_chunk_rows() { return kResourceChunkRows; }

}  // namespace game
