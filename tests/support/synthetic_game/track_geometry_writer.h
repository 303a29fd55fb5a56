#pragma once
// A synthetic track in the game's collision formats: a region tree over the ground plane with
// cells of two sizes, convex collision polygons of every orientation listed in each cell their
// footprint touches (packed runs, some lists past the 64 KiB mark), vertex lists with and
// without run bytes, a closed loop of sections, polygons resolved through the trough and warped
// section contacts, and tagged polygons. Alongside the encoded block it keeps the exact decoded
// values, so tests can compute what the game's data says in double precision.
#include <array>
#include <cstdint>
#include <vector>

namespace test_support {

struct TrackRegionValues {
    std::int16_t parent = -1;
    std::uint8_t mask = 0;  // child bits 0-3, list offset bit 16 in bits 4-7
    std::int16_t x_min = 0, x_max = 0, z_min = 0, z_max = 0;
    std::array<std::uint16_t, 4> quadrants{};
};

struct TrackPolygonValues {
    std::uint16_t flags = 0;        // bits 0-3 kind
    std::uint16_t count_word = 0;   // vertex count and the surface flag bits
    std::uint16_t list_offset = 0;  // in the vertex list area
    std::array<std::int16_t, 9> matrix{};
    std::vector<std::uint16_t> vertex_indices;
    std::uint16_t surface = 0;
    // Exactly what the encoded values mean.
    std::array<double, 9> rows{};                // the matrix / 16384
    std::array<double, 3> origin{};              // the first vertex, a world position
    std::vector<std::array<double, 2>> corners;  // (x, z) in the polygon's frame; corners[0] = (0, 0)
    std::array<double, 4> footprint{};           // x min, x max, z min, z max of the world corners
};

// Sizes of the generated track.
inline constexpr std::int16_t kTrackGroundMin = -512;
inline constexpr std::int16_t kTrackGroundMax = 512;
inline constexpr int kTrackSectionLoop = 8;

struct TrackGeometry {
    std::vector<std::array<float, 33>> sections;  // 132 bytes each
    std::vector<TrackRegionValues> regions;
    std::vector<TrackPolygonValues> polygons;
    std::vector<std::array<std::uint16_t, 4>> vertices;  // x, y, z high parts and the low parts word
    std::vector<std::array<std::uint16_t, 2>> tagged;    // tag, polygon index
    std::vector<std::uint8_t> vertex_lists;
    std::vector<std::uint8_t> cell_lists;

    // The whole block, big-endian, header first.
    std::vector<std::uint8_t> encode() const;
};

// The cells (leaf node index and quadrant) of the tree with their ground bounds.
struct TrackCellValues {
    std::uint32_t node;
    std::uint32_t quadrant;
    std::int32_t x_lo, x_hi, z_lo, z_hi;
};
std::vector<TrackCellValues> track_cells(const TrackGeometry& track);

// A track of `polygon_count` polygons from `seed`; every cell lists at most 35 of them, every
// footprint is widened by `margin` before it is listed.
TrackGeometry synthetic_track(std::uint32_t seed, int polygon_count = 2000, double margin = 1.0);

// A strip across the ring with a polygon kind of its own: segment `segment` of the ring is laid as
// the strip, of `kind`, from `inner_radius` to `outer_radius`, and polygons of kind 0 on either side
// of it where the road goes on.
struct RingStrip {
    int segment = 0;
    double inner_radius = 0;
    double outer_radius = 0;
    std::uint16_t kind = 0;
};

// A flat road around the origin at height 0: `segments` four-cornered polygons of kind 0 between
// the circles of radius `radius` - `half_width` and `radius` + `half_width`, segment i from the
// angle 2 pi i / `segments` (from +x towards +z), over cells 128 wide; each of `strips` splits its
// segment in two across the road; no sections, no tagged polygons.
TrackGeometry flat_ring_track(double radius, double half_width, int segments,
                              const std::vector<RingStrip>& strips = {});

// Writes the block at `address` of guest memory and points the game's track block pointer at
// it; the caller binds it.
void place_track(std::uint8_t* rdram, std::uint32_t address, const TrackGeometry& track, std::uint32_t pointer_global);

}  // namespace test_support
