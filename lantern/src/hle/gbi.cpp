// Microcode detection. Each segment is hashed once, incrementally, in order of increasing row
// size, so a detection costs one pass over the largest known text and data sizes however many
// rows there are; the largest matching size wins. A microcode whose two segments agree on no
// descriptor, or that matches no row, is reported with what can be read from its data segment.
// GBI objects are set up on the first detection of their family and kept for the process.
#include "lantern/src/hle/gbi.h"

#include <mutex>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include <xxhash.h>

#include "runtime/base/guest_memory.h"

namespace Lantern {

namespace {

// Also the least that must lie between the data address and the end of RDRAM: with fewer bytes
// left, reportUnknownUCode reads and prints nothing.
constexpr std::uint32_t kNameSearchBytes = 2048;

using FamilySetup = void (*)(GBI&);
// Indexed by GBIType, so the order must follow that enum: setupF3D sits at index 2 because kGBIF3D
// is 2. The two null entries are types 0 and 1, which have no family set-up to run.
constexpr FamilySetup kFamilySetups[kGBITypeCount] = {
    nullptr,
    nullptr,
    setupF3D,
    setupF3DFourTriangles,
    setupF3DColorVertices,
    setupF3DDividedIndices,
    setupF3DEX,
    setupF3DEX2,
    setupF3DZEX2,
    setupS2DEX,
    setupS2DEX2,
    setupL3DEX2,
};

// matchSegment depends on ascending sizes, both to extend one running hash and to stop at the
// first row that doesn't fit. The order among rows of equal size is unspecified.
void sortBySize(std::vector<GBIDatabaseEntry>& database) {
    std::sort(database.begin(), database.end(),
              [](const GBIDatabaseEntry& a, const GBIDatabaseEntry& b) { return a.segmentSize < b.segmentSize; });
}

// The row of the largest size whose hash matches, or -1. Bytes past the end of RDRAM are never
// read, so rows larger than what remains cannot match.
int matchSegment(const std::vector<GBIDatabaseEntry>& database, const std::uint8_t* rdram, std::uint32_t rdramSize,
                 std::uint32_t address) {
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    // An address at or past the end leaves 0 bytes instead of wrapping the unsigned subtraction.
    // With an rdramSize of 0x400000, address 0x3FF000 leaves 0x1000.
    const std::uint32_t available = address < rdramSize ? rdramSize - address : 0;
    std::uint32_t hashed = 0;
    std::uint64_t digest = 0;
    int match = -1;
    for (std::size_t i = 0; i < database.size(); ++i) {
        const GBIDatabaseEntry& row = database[i];
        // Later rows are at least as large, so none of them can fit either.
        if (row.segmentSize > available) break;
        // Only the bytes beyond the previous size are fed in. Sizes 0x800, 0x800 and 0x1000 hash
        // 0x800 bytes, then nothing (the digest is reused), then another 0x800. Taking a digest
        // leaves the state intact, so updates can go on after it.
        if (row.segmentSize > hashed) {
            XXH3_64bits_update(state, rdram + address + hashed, row.segmentSize - hashed);
            digest = XXH3_64bits_digest(state);
            hashed = row.segmentSize;
        }
        // No early exit: a later match replaces an earlier one, which is how the largest size
        // wins.
        if (digest == row.hash) match = static_cast<int>(i);
        // A row whose hash is all ones acts as a probe: it prints the digest of the running
        // segment at that row's size, ready to be copied into a database row.
        if (row.hash == 0xFFFFFFFFFFFFFFFFull) {
            std::printf("HASH: 0x%016llXULL SIZE: 0x%X\n", static_cast<unsigned long long>(digest), hashed);
        }
    }
    XXH3_freeState(state);
    return match;
}

// Candidates are compared by address, so both rows must point at the same descriptor object; an
// equal copy doesn't count. The last shared one in the text row's order wins: text {A, B, C} with
// data {C, B} gives C.
const GBIDescriptor* sharedDescriptor(const GBIDatabaseEntry& text, const GBIDatabaseEntry& data) {
    const GBIDescriptor* result = nullptr;
    for (const GBIDescriptor* candidate : text.candidates) {
        if (std::find(data.candidates.begin(), data.candidates.end(), candidate) != data.candidates.end()) {
            result = candidate;
        }
    }
    return result;
}

std::uint32_t guest(std::uint32_t offset) { return runtime::kGuestMemoryBase + offset; }

// Testing the address first keeps the subtraction from wrapping. Adding instead could overflow:
// 0xFFFFFFF0 + 0x20 wraps to 0x10 and would pass.
bool readable(std::uint32_t rdramSize, std::uint32_t address, std::uint32_t length) {
    return address <= rdramSize && length <= rdramSize - address;
}

}  // namespace

// An attribute the family doesn't map yields 0, which sets no bit when ORed into a mask.
std::uint32_t GBI::geometryModeBit(GeometryModeAttribute attribute) const {
    auto it = geometryModeMap.find(attribute);
    return it == geometryModeMap.end() ? 0 : it->second;
}

namespace {

// The mutex guards both lists; hold it for any access to either.
struct AdditionalMicrocode {
    std::mutex mutex;
    std::vector<GBIDatabaseEntry> text;
    std::vector<GBIDatabaseEntry> data;
};

// Built on the first call, so rows can be registered even while other static objects are being
// initialised.
AdditionalMicrocode& additionalMicrocode() {
    static AdditionalMicrocode rows;
    return rows;
}

// Returns a copy made under the lock, so a registry already built is unaffected by later
// registrations.
std::vector<GBIDatabaseEntry> withAdditional(const std::vector<GBIDatabaseEntry>& builtIn, bool text) {
    AdditionalMicrocode& rows = additionalMicrocode();
    std::lock_guard lock(rows.mutex);
    std::vector<GBIDatabaseEntry> all = builtIn;
    const std::vector<GBIDatabaseEntry>& extra = text ? rows.text : rows.data;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

}  // namespace

void registerAdditionalMicrocode(const std::vector<GBIDatabaseEntry>& textRows,
                                 const std::vector<GBIDatabaseEntry>& dataRows) {
    AdditionalMicrocode& rows = additionalMicrocode();
    std::lock_guard lock(rows.mutex);
    // Only the candidate pointers are copied, so the descriptors they point to must outlive every
    // registry built from these rows.
    rows.text.insert(rows.text.end(), textRows.begin(), textRows.end());
    rows.data.insert(rows.data.end(), dataRows.begin(), dataRows.end());
}

GBIRegistry::GBIRegistry()
    : GBIRegistry(withAdditional(gbiTextDatabase(), true), withAdditional(gbiDataDatabase(), false)) {}

GBIRegistry::GBIRegistry(std::vector<GBIDatabaseEntry> textDatabase, std::vector<GBIDatabaseEntry> dataDatabase)
    : textDatabase_(std::move(textDatabase)), dataDatabase_(std::move(dataDatabase)) {
    setupExtendedCommandTable();
    sortBySize(textDatabase_);
    sortBySize(dataDatabase_);
}

// The result points into gbis_, so it lives as long as the registry. Microcodes of one family
// share one object: a later detection in that family changes the flags seen through an earlier
// pointer.
GBI* GBIRegistry::detect(const std::uint8_t* rdram, std::uint32_t rdramSize, std::uint32_t textAddress,
                         std::uint32_t dataAddress) {
    const int textMatch = matchSegment(textDatabase_, rdram, rdramSize, textAddress);
    const int dataMatch = matchSegment(dataDatabase_, rdram, rdramSize, dataAddress);
    if (textMatch < 0 || dataMatch < 0) {
        std::fprintf(stderr,
                     "Unable to find a matching GBI in the current database. This game is not supported in HLE.\n");
        reportUnknownUCode(rdram, rdramSize, textAddress, dataAddress);
        return nullptr;
    }
    const GBIDescriptor* descriptor = sharedDescriptor(textDatabase_[textMatch], dataDatabase_[dataMatch]);
    if (descriptor == nullptr) {
        std::fprintf(stderr,
                     "Unable to find a GBI that is shared between the text and data segment. Is the GBI database "
                     "configured incorrectly?\n");
        return nullptr;
    }
    GBI& gbi = gbis_[descriptor->type];
    if (gbi.type == kGBINone) {
        // A type-0 descriptor keeps type 0, so its RDP handlers are installed on every detection.
        gbi.type = descriptor->type;
        // Runs before the family set-up, so that the family's own entries have the last word in
        // the shared table.
        setupRDPCommands(gbi, true);
        if (kFamilySetups[descriptor->type] != nullptr) kFamilySetups[descriptor->type](gbi);
    }
    // Set on every detection, outside the first-time block, because two microcodes of the same
    // family can differ in these values.
    gbi.flags = descriptor->flags;
    gbi.pointLighting = descriptor->pointLighting;
    return &gbi;
}

// Needs no detection. The table is filled on the first call with handlers at their raw command
// ids, and later calls return the same object.
GBI* GBIRegistry::rdpOnlyGBI() {
    GBI& gbi = gbis_[kGBIRDPOnly];
    if (gbi.type != kGBIRDPOnly) {
        gbi.type = kGBIRDPOnly;
        setupRDPCommands(gbi, false);
    }
    return &gbi;
}

GBIFunction GBIRegistry::extendedDispatcher() { return dispatchExtendedCommand; }

void GBIRegistry::reportUnknownUCode(const std::uint8_t* rdram, std::uint32_t rdramSize, std::uint32_t textAddress,
                                     std::uint32_t dataAddress) {
    (void)textAddress;
    if (!readable(rdramSize, dataAddress, kNameSearchBytes)) return;
    std::string data(kNameSearchBytes, '\0');
    for (std::uint32_t i = 0; i < kNameSearchBytes; ++i) {
        data[i] = static_cast<char>(runtime::mem_u8(rdram, guest(dataAddress + i)));
    }
    const std::size_t at = std::string_view(data).find("RSP");
    if (at == std::string_view::npos) return;
    // The name runs to the first byte of 10 or less, which covers both a newline and a terminating
    // zero. The unsigned cast keeps bytes from 0x80 up from comparing as negative and ending it
    // early.
    std::size_t end = at;
    while (end < data.size() && static_cast<std::uint8_t>(data[end]) > 10) ++end;
    const std::string_view name(data.data() + at, end - at);
    // The view isn't null-terminated, so its length is passed as the precision.
    std::fprintf(stderr, "Detected name in data: %.*s\n", static_cast<int>(name.size()), name.data());

    // Both the family text and "2." must occur somewhere in the name; otherwise no sizes are
    // printed, since the offsets below are used only for such names.
    auto holds = [&](std::string_view family) {
        return name.size() >= 5 && name.find(family) != std::string_view::npos &&
               name.find("2.") != std::string_view::npos;
    };
    // 0x416 is the end of the halfword at 0x414, the furthest one read in this block.
    if (holds("F3DEX") && readable(rdramSize, dataAddress, 0x416)) {
        const std::uint32_t word = runtime::mem_u32(rdram, guest(dataAddress + 0x410));
        const std::uint32_t value = runtime::mem_u16(rdram, guest(dataAddress + 0x414));
        // For example, a word of 0x1000 and a halfword of 0x38F print 0x1390.
        std::fprintf(stderr, "Detected text size is 0x%X\n", word + value + 1);
        std::fprintf(stderr, "Estimated data size is 0x%X\n", runtime::mem_u16(rdram, guest(dataAddress + 0x380)));
    }
    // Same sum as above from different offsets; 0x322 ends the halfword at 0x320. No data size is
    // estimated for this family.
    if (holds("S2DEX") && readable(rdramSize, dataAddress, 0x322)) {
        const std::uint32_t word = runtime::mem_u32(rdram, guest(dataAddress + 0x31C));
        const std::uint32_t value = runtime::mem_u16(rdram, guest(dataAddress + 0x320));
        std::fprintf(stderr, "Detected text size is 0x%X\n", word + value + 1);
    }
}

}  // namespace Lantern
