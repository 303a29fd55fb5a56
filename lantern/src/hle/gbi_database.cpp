// The known microcode versions and the two databases of known segments. A descriptor row is one
// published microcode version; a database row is one distinct segment prefix (size and hash)
// with every descriptor that shares it. Only the segments whose hashes are known are listed:
// any other microcode is reported as unsupported.
#include <algorithm>

#include "lantern/src/hle/gbi.h"

namespace Lantern {

namespace {

// Builds the tables that tie a microcode segment, known by its size and hash, to the versions it
// may belong to. The descriptor list comes first; the static text and data rows refer to it by
// position, and makeDatabase turns those positions into pointers. One segment can be shared by
// several versions, so an entry carries a list of candidates and not a single answer. The three
// public functions build their table on the first call and return the same object afterwards, and
// building either database builds the descriptors first.
constexpr GBIFlags kNone{};
// These constants are filled by position, so reordering the members of GBIFlags would change their
// meaning without a compile error. A combined constant sets the positions of its parts: kLiteRej
// has the first and third set, as kLite and kRej do separately.
constexpr GBIFlags kLite{1, 0, 0, 0};
constexpr GBIFlags kNoN{0, 1, 0, 0};
constexpr GBIFlags kRej{0, 0, 1, 0};
constexpr GBIFlags kH{0, 0, 0, 1};
constexpr GBIFlags kLiteRej{1, 0, 1, 0};
constexpr GBIFlags kLiteNoN{1, 1, 0, 0};
constexpr GBIFlags kNoNH{0, 1, 0, 1};

// The position of a row, counted from zero, is its identity: the database rows below name
// descriptors by that number. Inserting, removing or reordering a row shifts the later ones and
// makes those numbers point at other versions, so a new version belongs at the end unless the
// numbers are updated too. Rows with kGBINone count as well and cannot be dropped. Position 23 is
// F3DEX 1.21, 62 is F3DEX2.fifo 2.08 and 94 is S2DEX2.fifo 2.05.
std::vector<GBIDescriptor> makeDescriptors() {
    // A row gives the version name, the command family, the flags and a final switch, which is
    // true only for the POSLIGHT build of F3DEX2 and for F3DZEX2 2.08I and 2.08J. Versions of one
    // family share its handlers and differ here only in name, flags and that switch.
    return {
        {"2.0D, 04-01-96 (F3D SDK 2.0E)", kGBIF3D, kNone, false},
        {"2.0D, 04-01-96 (F3D SDK 2.0F)", kGBIF3D, kNone, false},
        {"2.0G, 09-30-96 (F3D SDK Unknown)", kGBIF3D, kNone, false},
        {"2.0H, 02-12-97 (F3D SDK Unknown)", kGBIF3D, kNone, false},
        {"2.0D, 04-01-96 (F3D.fifo SDK 2.0E)", kGBIF3D, kNone, false},
        {"2.0D, 04-01-96 (F3D.fifo SDK 2.0F)", kGBIF3D, kNone, false},
        {"2.0D, 04-01-96 (F3D.NoN SDK 2.0E)", kGBIF3D, kNoN, false},
        {"2.0D, 04-01-96 (F3D.NoN SDK Unknown)", kGBINone, kNoN, false},
        {"2.0G, 09-30-96 (F3D.NoN SDK Unknown)", kGBIF3D, kNoN, false},
        {"2.0D, 04-01-96 (F3D.NoN.fifo SDK 2.0E)", kGBIF3D, kNoN, false},
        {"2.0D, 04-01-96 (F3D Title Variant A)", kGBIF3D, kNone, false},
        {"2.0G, 09-30-96 (F3D Prototype Variant)", kGBIF3D, kNone, false},
        {"2.0D, 04-01-96 (F3D.fifo Title Variant A)", kGBIF3D, kNone, false},
        {"2.0H, 02-12-97 (F3D.fifo Title Variant A, later release)", kGBIF3D, kNone, false},
        {"2.0D, 04-01-96 (F3D Title Variant B)", kGBIF3D, kNone, false},
        {"2.0G (F3D with four triangles)", kGBIF3DFourTriangles, kNone, false},
        {"F3D with four triangles and colour vertices", kGBIF3DColorVertices, kNone, false},
        {"2.0D (F3D with divided indices)", kGBIF3DDividedIndices, kNone, false},
        {"F3DEX 0.95", kGBIF3DEX, kNone, false},
        {"F3DLX 0.95", kGBIF3DEX, kLite, false},
        {"F3DEX 0.96", kGBIF3DEX, kNone, false},
        {"F3DLP 0.96.Rej", kGBIF3DEX, kLiteRej, false},
        {"F3DEX 1.00", kGBIF3DEX, kNone, false},
        {"F3DEX 1.21", kGBIF3DEX, kNone, false},
        {"F3DEX 1.21 (Variant)", kGBIF3DEX, kNone, false},
        {"F3DLX 1.21", kGBIF3DEX, kLite, false},
        {"F3DLX 1.21.Rej", kGBIF3DEX, kLiteRej, false},
        {"F3DLP 1.21.Rej", kGBIF3DEX, kLiteRej, false},
        {"F3DLX 1.22", kGBIF3DEX, kLite, false},
        {"F3DEX 1.23", kGBIF3DEX, kNone, false},
        {"F3DEX 1.23 (Variant)", kGBIF3DEX, kNone, false},
        {"F3DLX 1.23", kGBIF3DEX, kLite, false},
        {"F3DLX 1.23 (Variant)", kGBIF3DEX, kLite, false},
        {"F3DLX 1.23.Rej", kGBIF3DEX, kLiteRej, false},
        {"F3DLX 1.23.Rej (Variant)", kGBIF3DEX, kLiteRej, false},
        {"F3DLP 1.23.Rej", kGBIF3DEX, kLiteRej, false},
        {"F3DTEX/A 1.23", kGBINone, kNone, false},
        {"F3DEX.NoN 0.96", kGBIF3DEX, kNoN, false},
        {"F3DEX.NoN 1.00", kGBIF3DEX, kNoN, false},
        {"F3DLX.NoN 1.00", kGBIF3DEX, kLiteNoN, false},
        {"F3DEX.NoN 1.21", kGBIF3DEX, kNoN, false},
        {"F3DEX.NoN 1.21 (Variant)", kGBIF3DEX, kNoN, false},
        {"F3DLX.NoN 1.21", kGBIF3DEX, kLiteNoN, false},
        {"F3DEX.NoN 1.22", kGBIF3DEX, kNoN, false},
        {"F3DEX.NoN 1.22 (Variant)", kGBIF3DEX, kNoN, false},
        {"F3DEX.NoN 1.23", kGBIF3DEX, kNoN, false},
        {"F3DEX.NoN 1.23 (Variant)", kGBIF3DEX, kNoN, false},
        {"F3DLX.NoN 1.23", kGBIF3DEX, kLiteNoN, false},
        {"F3DLX.NoN 1.23 (Variant)", kGBIF3DEX, kLiteNoN, false},
        {"F3DEX2.fifo 2.03", kGBIF3DEX2, kNone, false},
        {"F3DLX2.fifo 2.03.Rej", kGBIF3DEX2, kLiteRej, false},
        {"F3DFLX2.fifo 2.03F.ReJ", kGBINone, kLiteRej, false},
        {"F3DEX2.fifo 2.04", kGBIF3DEX2, kNone, false},
        {"F3DEX2.fifo 2.04H", kGBIF3DEX2, kH, false},
        {"F3DEX2.fifo 2.05", kGBIF3DEX2, kNone, false},
        {"F3DEX2.fifo 2.05.Rej", kGBIF3DEX2, kRej, false},
        {"F3DLX2.fifo 2.05.Rej", kGBIF3DEX2, kLiteRej, false},
        {"F3DAM2.fifo 2.05", kGBINone, kNone, false},
        {"F3DEX2.fifo 2.06", kGBIF3DEX2, kNone, false},
        {"F3DEX2.fifo 2.06.Rej", kGBIF3DEX2, kRej, false},
        {"F3DLX2.fifo 2.06.Rej", kGBIF3DEX2, kLiteRej, false},
        {"F3DEX2.fifo 2.07", kGBIF3DEX2, kNone, false},
        {"F3DEX2.fifo 2.08", kGBIF3DEX2, kNone, false},
        {"F3DEX2.fifo 2.08.Rej", kGBIF3DEX2, kRej, false},
        {"F3DLX2.fifo 2.08.Rej", kGBIF3DEX2, kLiteRej, false},
        {"F3DEX2.fifo 2.08 (Title Variant)", kGBINone, kNone, false},
        {"F3DEX2.fifo 2.08 (POSLIGHT)", kGBIF3DEX2, kNone, true},
        {"F3DEX2.xbus 2.05", kGBIF3DEX2, kNone, false},
        {"F3DEX2.xbus 2.07", kGBIF3DEX2, kNone, false},
        {"F3DLX2.xbus 2.07.Rej", kGBIF3DEX2, kLiteRej, false},
        {"F3DEX2.xbus 2.08", kGBIF3DEX2, kNone, false},
        {"F3DLX2.xbus 2.08.Rej", kGBIF3DEX2, kLiteRej, false},
        {"F3DEX2.NoN.fifo 2.03", kGBIF3DEX2, kNoN, false},
        {"F3DEX2.NoN.fifo 2.04", kGBIF3DEX2, kNoN, false},
        {"F3DEX2.NoN.fifo 2.05", kGBIF3DEX2, kNoN, false},
        {"F3DEX2.NoN.fifo 2.05 (Publisher Variant)", kGBINone, kNoN, false},
        {"F3DEX2.NoN.fifo 2.06", kGBIF3DEX2, kNoN, false},
        {"F3DEX2.NoN.fifo 2.07", kGBIF3DEX2, kNoN, false},
        {"F3DEX2.NoN.fifo 2.08", kGBIF3DEX2, kNoN, false},
        {"F3DEX2.NoN.fifo 2.08H", kGBIF3DEX2, kNoNH, false},
        {"F3DEX2.NoN.xbus 2.06", kGBIF3DEX2, kNoN, false},
        {"F3DEX2.NoN.xbus 2.08", kGBIF3DEX2, kNoN, false},
        {"F3DZEX2.NoN.fifo 2.06H", kGBIF3DZEX2, kNoN, false},
        {"F3DZEX2.NoN.fifo 2.08I", kGBIF3DZEX2, kNoN, true},
        {"F3DZEX2.NoN.fifo 2.08J", kGBIF3DZEX2, kNoN, true},
        {"2.0H, 02-12-97 (S2D)", kGBINone, kNone, false},
        {"2.0H, 02-12-97 (S2D Variant)", kGBINone, kNone, false},
        {"2.0H, 02-12-97 (S2D.fifo)", kGBINone, kNone, false},
        {"2.0H, 02-12-97 (S2D.fifo Variant)", kGBINone, kNone, false},
        {"S2DEX 1.03", kGBIS2DEX, kNone, false},
        {"S2DEX 1.05", kGBIS2DEX, kNone, false},
        {"S2DEX 1.06", kGBIS2DEX, kNone, false},
        {"S2DEX 1.07", kGBIS2DEX, kNone, false},
        {"S2DEX2.fifo 2.04", kGBIS2DEX2, kNone, false},
        {"S2DEX2.fifo 2.05", kGBIS2DEX2, kNone, false},
        {"S2DEX2.fifo 2.05 [Safe]", kGBIS2DEX2, kNone, false},
        {"S2DEX2.fifo 2.06", kGBIS2DEX2, kNone, false},
        {"S2DEX2.fifo 2.07", kGBIS2DEX2, kNone, false},
        {"S2DEX2.fifo 2.08", kGBIS2DEX2, kNone, false},
        {"S2DEX2.xbus 2.06", kGBIS2DEX2, kNone, false},
        {"S2DEX2.xbus 2.08", kGBIS2DEX2, kNone, false},
        {"2.0D (L3D Title Variant)", kGBINone, kNone, false},
        {"L3DEX 1.00", kGBINone, kNone, false},
        {"L3DEX 1.21", kGBINone, kNone, false},
        {"L3DEX 1.23", kGBINone, kNone, false},
        {"L3DEX 1.23 (Variant)", kGBINone, kNone, false},
        {"L3DEX2.fifo 2.05", kGBIL3DEX2, kNone, false},
        {"L3DEX2.fifo 2.05 (Publisher Variant)", kGBINone, kNone, false},
        {"L3DEX2.fifo 2.08", kGBIL3DEX2, kNone, false},
        {"ZSortp 0.33", kGBINone, kNone, false},
    };
}

// The source form of a database entry. It holds numbers instead of pointers because the
// descriptors exist only once gbiDescriptors has run.
struct DatabaseRow {
    // Length in bytes of the segment prefix that the hash covers. The two belong together: a hash
    // taken over another length will not match.
    std::uint32_t size;
    std::uint64_t hash;
    // Positions in makeDescriptors, counted from zero. Their order is kept in the finished entry's
    // candidates.
    std::vector<int> rows;
};

// Segments whose hashes are known.
const DatabaseRow kTextRows[] = {
    {0x1400, 0x34EAA6E921BCF1B2ull, {1, 2, 3}},    {0x13F8, 0x7D8EB8BDCAE7DF81ull, {13, 5, 11}},
    {0x1430, 0x9A7772037D709388ull, {23, 30}},     {0x1430, 0x454B7C0482C64F7Full, {40, 43, 46}},
    {0x1188, 0x462D273E7C98CAC7ull, {55, 59}},     {0x1390, 0xCF55FAE288BFE48Dull, {62}},
    {0x18C0, 0x7F6DEA6A33FF67BDull, {94, 96, 97}},
};
// Text and data rows narrow a version down together. The text row 23, 30 and the data row 23, 24
// have only 23 in common, and the text row 94, 96, 97 meets the data row 94 in that one version.
// These arrays hold vectors and are filled during program start-up, so the database functions must
// not be called from another source file's static initialiser.
const DatabaseRow kDataRows[] = {
    {0x800, 0x49651E384B48F694ull, {1}},  {0x800, 0x4B5FDED20C137EC1ull, {23, 24}},
    {0x420, 0x3D4CAB9C82AD3772ull, {62}}, {0xFC0, 0xDC8A6B7535C3EC67ull, {85, 86}},
    {0x390, 0x47829093527F366Bull, {94}},
};

// Turns a row array into a sorted database. Taking the array by reference lets the compiler deduce
// N, so adding a row needs no separate count.
template <std::size_t N>
std::vector<GBIDatabaseEntry> makeDatabase(const DatabaseRow (&rows)[N]) {
    // A reference, not a copy: the candidates point into this vector, which lives until program
    // exit and is not changed after it is built.
    const std::vector<GBIDescriptor>& descriptors = gbiDescriptors();
    std::vector<GBIDatabaseEntry> database;
    for (const DatabaseRow& row : rows) {
        GBIDatabaseEntry entry{row.size, row.hash, {}};
        // The index is not range-checked, so a row may only name positions that exist in
        // makeDescriptors.
        for (int index : row.rows) entry.candidates.push_back(&descriptors[index]);
        database.push_back(std::move(entry));
    }
    // Ascending by size, so a reader can walk the prefixes from short to long. Sizes can repeat,
    // as 0x1430 does in the text rows and 0x800 in the data rows, and std::sort leaves the order
    // of equal sizes open, so the hash has to tell such entries apart.
    std::sort(database.begin(), database.end(),
              [](const GBIDatabaseEntry& a, const GBIDatabaseEntry& b) { return a.segmentSize < b.segmentSize; });
    return database;
}

}  // namespace

// Callers may keep pointers to the elements, as both databases do, because the vector is const and
// built once.
const std::vector<GBIDescriptor>& gbiDescriptors() {
    // Initialisation of a local static runs once even when several threads arrive together; the
    // others wait for it.
    static const std::vector<GBIDescriptor> descriptors = makeDescriptors();
    return descriptors;
}

const std::vector<GBIDatabaseEntry>& gbiTextDatabase() {
    // The descriptors are completed while this initialiser runs, so they are destroyed after the
    // database and its pointers do not outlive them.
    static const std::vector<GBIDatabaseEntry> database = makeDatabase(kTextRows);
    return database;
}

// Kept apart from the text database because a segment is looked up by its kind: a data hash is
// only meaningful against data rows.
const std::vector<GBIDatabaseEntry>& gbiDataDatabase() {
    static const std::vector<GBIDatabaseEntry> database = makeDatabase(kDataRows);
    return database;
}

}  // namespace Lantern
