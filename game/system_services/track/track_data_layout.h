#pragma once
// The track's collision and layout block as the game reads it from the track resource: the
// header's counts, the region tree's nodes, the polygons with their vertex lists, the vertices
// and the sections. All values are big-endian in guest memory. The walks over these arrays
// read the counts through TrackLayout so that an index from the data is checked against the
// array it names before it is followed.
#include <cstdint>

namespace game {

namespace track_header {
inline constexpr std::uint32_t kSectionCount = 0x00;        // u16
inline constexpr std::uint32_t kRegionCount = 0x02;         // u16
inline constexpr std::uint32_t kPolygonCount = 0x04;        // u16
inline constexpr std::uint32_t kVertexCount = 0x06;         // u16
inline constexpr std::uint32_t kTaggedPolygonCount = 0x08;  // u16
inline constexpr std::uint32_t kVertexListBytes = 0x0A;     // u16
inline constexpr std::uint32_t kBytes = 0x10;               // the arrays follow
}  // namespace track_header

inline constexpr std::uint32_t kTrackSectionBytes = 132;
inline constexpr std::uint32_t kTrackRegionBytes = 20;
inline constexpr std::uint32_t kTrackPolygonBytes = 24;
inline constexpr std::uint32_t kTrackVertexBytes = 8;
inline constexpr std::uint32_t kTaggedPolygonBytes = 32;

// A node of the quadtree over the ground plane (x, z).
namespace track_region {
inline constexpr std::uint32_t kParent = 0x00;     // s16, -1 for the root
inline constexpr std::uint32_t kMask = 0x03;       // bit q: quadrant q has a child; bit 4+q: list offset bit 16
inline constexpr std::uint32_t kXMin = 0x04;       // s16, inclusive
inline constexpr std::uint32_t kXMax = 0x06;       // s16, exclusive
inline constexpr std::uint32_t kZMin = 0x08;       // s16, inclusive
inline constexpr std::uint32_t kZMax = 0x0A;       // s16, exclusive
inline constexpr std::uint32_t kQuadrants = 0x0C;  // 4 x u16: child index or cell list offset
}  // namespace track_region

namespace track_polygon {
inline constexpr std::uint32_t kFlags = 0x00;        // u16: bits 0-3 kind
inline constexpr std::uint32_t kVertexCount = 0x02;  // u16: bits 0-3 the count; 0x10, 0x20 surface flags
inline constexpr std::uint32_t kMatrix = 0x04;       // 9 x s16, value / 16384
inline constexpr std::uint32_t kVertexList = 0x16;   // u16 offset in the vertex list area
inline constexpr std::uint16_t kKindMask = 0x000F;
inline constexpr std::uint16_t kKindNeverCollides = 15;
inline constexpr std::uint16_t kWarpedContact = 0x1000;
inline constexpr std::uint16_t kTroughContact = 0x2000;
}  // namespace track_polygon

namespace track_section {
inline constexpr std::uint32_t kOrigin = 0x00;
inline constexpr std::uint32_t kOrientation = 0x0C;
inline constexpr std::uint32_t kAcross = 0x30;
inline constexpr std::uint32_t kAlongLeft = 0x3C;
inline constexpr std::uint32_t kAlongRight = 0x48;
inline constexpr std::uint32_t kLevelOrWidth = 0x54;      // trough: level h; warped: placement width
inline constexpr std::uint32_t kHalfWidthOrAlong = 0x58;  // trough: floor half-width w; warped: along denominator
inline constexpr std::uint32_t kOffsetOrSkew = 0x5C;      // trough: x offset; warped: along skew
inline constexpr std::uint32_t kLength = 0x60;
inline constexpr std::uint32_t kLeftEdge = 0x64;
inline constexpr std::uint32_t kLeftEdgeSlope = 0x68;
inline constexpr std::uint32_t kRightEdge = 0x6C;
inline constexpr std::uint32_t kRightEdgeSlope = 0x70;
inline constexpr std::uint32_t kBulgeLeft = 0x74;
inline constexpr std::uint32_t kBulgeRight = 0x78;
}  // namespace track_section

// Where the bound track's arrays are and how many records each holds, as the globals and the
// block's header say. Counts are 0 when no block is bound.
struct TrackLayout {
    std::uint32_t sections = 0;
    std::uint32_t regions = 0;
    std::uint32_t polygons = 0;
    std::uint32_t vertices = 0;
    std::uint32_t vertex_lists = 0;
    std::uint32_t cell_lists = 0;
    std::uint32_t section_count = 0;
    std::uint32_t region_count = 0;
    std::uint32_t polygon_count = 0;
    std::uint32_t vertex_count = 0;

    // The address of region node `index`, 0 when the index lies outside the tree.
    std::uint32_t region(std::int32_t index) const {
        return index >= 0 && static_cast<std::uint32_t>(index) < region_count
                   ? regions + kTrackRegionBytes * static_cast<std::uint32_t>(index)
                   : 0;
    }
    // Whether `node` is the address of one of the tree's nodes.
    bool is_region(std::uint32_t node) const {
        return node >= regions && (node - regions) % kTrackRegionBytes == 0 &&
               (node - regions) / kTrackRegionBytes < region_count;
    }
};

TrackLayout track_layout(const std::uint8_t* rdram);

// Prints "TRACK_DATA_FAULT: <what> at 0x<address>" on standard output and counts it. A walk
// that meets damaged data ends with one such record.
void record_track_data_fault(const char* what, std::uint32_t address);
// Records printed since the process started.
std::uint64_t track_data_fault_count();

// A walk over the block keeps the first fault it meets and reports it in one record when it
// ends, however many steps it took.
class TrackWalkFaults {
public:
    TrackWalkFaults() = default;
    TrackWalkFaults(const TrackWalkFaults&) = delete;
    TrackWalkFaults& operator=(const TrackWalkFaults&) = delete;
    ~TrackWalkFaults() {
        if (what_ != nullptr) record_track_data_fault(what_, address_);
    }
    void note(const char* what, std::uint32_t address) {
        if (what_ == nullptr) {
            what_ = what;
            address_ = address;
        }
    }

private:
    const char* what_ = nullptr;
    std::uint32_t address_ = 0;
};

}  // namespace game
