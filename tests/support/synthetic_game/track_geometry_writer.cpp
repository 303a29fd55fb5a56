// The synthetic track is built the way the game's tracks are laid out: a quadtree whose leaf
// quadrants are cells, each cell listing every polygon whose (slightly widened) footprint
// touches it, so a trace that tests only the cells along a segment finds what a search over
// every polygon finds. Polygons are numbered cell by cell so the cells' lists fall into runs, and
// every stored value is quantised first and kept as the exact value it encodes.
#include "tests/support/synthetic_game/track_geometry_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <stdexcept>

#include "runtime/base/guest_memory.h"

namespace test_support {

namespace {

// synthetic_track turns a candidate down when a cell it touches already holds this many polygons,
// so a cell's list there has at most 35 entries, well within the single count byte write_lists
// gives it. flat_ring_track does not apply this limit.
constexpr std::size_t kMostPolygonsInACell = 35;

using Vec = std::array<double, 3>;

// Right-handed: x cross y gives z. synthetic_track relies on this order of arguments to make its
// rows a frame with the same handedness as the identity rows of the flat ring.
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Divides by the length without a test, so the vector must not be zero.
Vec normalised(const Vec& v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

// Rounds to the nearest 1/32, halves away from zero. Dividing the result by 32 gives back exactly
// the value that is stored, which is why the builders keep that quotient rather than the number
// they started from.
std::int64_t fixed32(double v) { return std::llround(v * 32.0); }

// Splits each coordinate into a signed whole part and a five-bit fraction, the three fractions
// sharing the fourth word (x in bits 10-14, y in 5-9, z in 0-4). The whole part must fit 16 signed
// bits; nothing here checks it.
std::array<std::uint16_t, 4> vertex_words(const Vec& v) {
    std::array<std::uint16_t, 4> out{};
    std::uint16_t low = 0;
    const std::uint32_t shifts[3] = {10, 5, 0};
    for (int k = 0; k < 3; ++k) {
        // The shift rounds down and the mask is never negative, so the fraction is always added to
        // the whole part. For -0.25, n is -8: the whole part is -1 and the fraction 24, and -1 +
        // 24/32 is -0.25 again.
        const std::int64_t n = fixed32(v[k]);
        out[k] = static_cast<std::uint16_t>(static_cast<std::int16_t>(n >> 5));
        low = static_cast<std::uint16_t>(low | ((n & 31) << shifts[k]));
    }
    out[3] = low;
    return out;
}

// Appends values high byte first, as the guest reads them. Wider arguments are cut to their low
// bits without complaint: u16(0x12345) writes 0x23, 0x45. Callers must therefore check ranges
// themselves where a value could overflow.
struct Writer {
    std::vector<std::uint8_t> bytes;
    void u8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void u16(std::uint32_t v) {
        u8(v >> 8);
        u8(v);
    }
    void u32(std::uint32_t v) {
        u16(v >> 16);
        u16(v);
    }
};

// A polygon on its way into the track. `cells` and `home` are indices into the vector track_cells
// returned, so that vector must stay in the same order until write_lists has run. `home` only
// decides the numbering; `cells` decides which lists the polygon appears in.
struct Candidate {
    TrackPolygonValues polygon;
    std::vector<Vec> local;  // quantised (x, 0, z) of the corners after the first
    Vec origin;
    std::vector<std::size_t> cells;
    std::size_t home;
};

// The region tree over the ground square: a node is split into four while `split(its width)`
// says so; the quadrants left unsplit are the cells.
template <typename Split>
void build_tree(TrackGeometry& track, Split split) {
    struct Pending {
        std::int16_t x0, x1, z0, z1;
        std::int16_t parent;
        std::size_t slot;  // parent's quadrant to point here
    };
    // Worked through first in, first out, so a parent is stored before its children and its index
    // is known when they come up. The root has parent -1 and fills no quadrant.
    std::vector<Pending> work{{kTrackGroundMin, kTrackGroundMax, kTrackGroundMin, kTrackGroundMax, -1, 0}};
    while (!work.empty()) {
        // A copy, because the erase on the next line and the later push_back calls would leave a
        // reference dangling.
        const Pending p = work.front();
        work.erase(work.begin());
        const auto index = static_cast<std::uint16_t>(track.regions.size());
        TrackRegionValues r;
        r.parent = p.parent;
        r.x_min = p.x0;
        r.x_max = p.x1;
        r.z_min = p.z0;
        r.z_max = p.z1;
        track.regions.push_back(r);
        if (p.parent >= 0) {
            track.regions[static_cast<std::size_t>(p.parent)].quadrants[p.slot] = index;
            // A set bit in the low half of the mask says that the quadrant word is a child node's
            // index. track_cells treats the quadrants whose bit is clear as cells, and write_lists
            // later puts list offsets in those words.
            track.regions[static_cast<std::size_t>(p.parent)].mask |= static_cast<std::uint8_t>(1u << p.slot);
        }
        const int size = p.x1 - p.x0;
        // The widths are powers of two, so the midpoints are exact and neighbouring quadrants
        // share their border without a gap.
        const auto mx = static_cast<std::int16_t>((p.x0 + p.x1) / 2);
        const auto mz = static_cast<std::int16_t>((p.z0 + p.z1) / 2);
        for (std::size_t q = 0; q < 4; ++q) {
            // Asked once per quadrant, not once per node: with a random `split`, one node can hold
            // both children and cells. The calls also draw from the generator, so moving or
            // merging them changes every track that a seed gives.
            if (!split(size)) continue;
            // Bit 0 of the quadrant number picks the upper half in x, bit 1 the lower half in z.
            // For the root, quadrant 0 is x -512..0, z 0..512 and quadrant 3 is x 0..512, z
            // -512..0. track_cells must decode the number the same way.
            const bool right = (q & 1u) != 0;
            const bool low = (q & 2u) != 0;
            work.push_back({right ? mx : p.x0, right ? p.x1 : mx, low ? p.z0 : mz, low ? mz : p.z1,
                            static_cast<std::int16_t>(index), q});
        }
    }
}

// The cell of a ground point.
std::size_t cell_of(const std::vector<TrackCellValues>& cells, double x, double z) {
    // The lower bounds belong to a cell and the upper ones do not, so a point on a shared border
    // has one cell. A point at x = 512 or z = 512 has none and ends in the exception.
    for (std::size_t c = 0; c < cells.size(); ++c)
        if (cells[c].x_lo <= x && x < cells[c].x_hi && cells[c].z_lo <= z && z < cells[c].z_hi) return c;
    throw std::logic_error("point outside the synthetic tree");
}

// The polygons' vertices, vertex lists (three ways of writing one) and the cells' lists, the
// polygons numbered cell by cell; with `split_lists` the second half of the cells' lists lies past
// the 64 KiB mark.
void write_lists(TrackGeometry& track, const std::vector<TrackCellValues>& cells, std::vector<Candidate>& accepted,
                 bool split_lists) {
    // Polygons that share a home cell get consecutive numbers, which is what lets the cell lists
    // below pack them into runs. The stable sort keeps the order of equal homes fixed, so the same
    // input gives the same numbering.
    std::stable_sort(accepted.begin(), accepted.end(),
                     [](const Candidate& a, const Candidate& b) { return a.home < b.home; });

    // Vertices and vertex lists, three ways of writing a list.
    Writer lists;
    // Indexed like `cells`; it collects the polygon numbers for each cell while the polygons are
    // written out, as the numbers exist only after the sort.
    std::vector<std::vector<std::uint16_t>> listed(cells.size());
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        Candidate& c = accepted[i];
        TrackPolygonValues& poly = c.polygon;
        // A polygon's vertices are stored in one unbroken block from `base`: the first as a world
        // position, the others as offsets in the polygon's own frame. The run forms of the list
        // below depend on the block having no gaps.
        const auto base = static_cast<std::uint16_t>(track.vertices.size());
        track.vertices.push_back(vertex_words(c.origin));
        for (const Vec& v : c.local) track.vertices.push_back(vertex_words(v));
        const auto n = static_cast<std::uint16_t>(poly.corners.size());
        for (std::uint16_t k = 0; k < n; ++k) poly.vertex_indices.push_back(static_cast<std::uint16_t>(base + k));
        poly.list_offset = static_cast<std::uint16_t>(lists.bytes.size());
        // The same corners can be written out in full, as one index and a run, or as two indices
        // and a run. The run byte is 0xE0 plus the number of further vertices: five corners from
        // 100 give 100, 0xE4 in the second form and 100, 101, 0xE3 in the third. The third form
        // needs at least three corners.
        switch (i % 3) {
            case 0:
                for (std::uint16_t k = 0; k < n; ++k) lists.u16(base + k);
                break;
            case 1:
                lists.u16(base);
                lists.u8(0xE0u | (n - 1u));
                break;
            default:
                lists.u16(base);
                lists.u16(base + 1u);
                lists.u8(0xE0u | (n - 2u));
                break;
        }
        // The surface word comes straight after the list, without padding; the run byte makes some
        // lists an odd number of bytes long, so list offsets can be odd.
        lists.u16(poly.surface);
        for (const std::size_t k : c.cells) listed[k].push_back(static_cast<std::uint16_t>(i));
        track.polygons.push_back(poly);
    }
    // Checked once after the loop: if the total fits, so does every list_offset cast above. The
    // same limit lets encode write the area's length as 16 bits.
    if (lists.bytes.size() > 0xFFFF) throw std::logic_error("vertex lists past their 16-bit offsets");
    track.vertex_lists = std::move(lists.bytes);

    // Cell lists: packed runs of up to eight; the second half of the cells lies past 64 KiB.
    Writer area;
    area.u8(0);  // offset 0 means "no list"
    for (std::size_t k = 0; k < cells.size(); ++k) {
        // The extra byte matters: a list at 0x10000 would have a low word of 0, the value that
        // marks an empty cell. At 0x10001 the low word is 1. The lists of the first half must end
        // before this point, since resize would otherwise cut them off.
        if (split_lists && k == cells.size() / 2) area.bytes.resize(0x10000 + 1, 0);
        std::vector<std::uint16_t>& ids = listed[k];
        TrackRegionValues& node = track.regions[cells[k].node];
        const std::uint32_t q = cells[k].quadrant;
        if (ids.empty()) {
            node.quadrants[q] = 0;
            continue;
        }
        std::sort(ids.begin(), ids.end());
        const auto offset = static_cast<std::uint32_t>(area.bytes.size());
        // The quadrant word keeps the low 16 bits of the offset and the mask keeps bit 16, in bit
        // 4 + q. Offset 0x10001 in quadrant 2 is stored as word 1 with mask bit 6 set, so offsets
        // can reach 0x1FFFF.
        node.quadrants[q] = static_cast<std::uint16_t>(offset);
        node.mask = static_cast<std::uint8_t>(node.mask | ((offset >> 16) & 1u) << (4 + q));
        area.u8(static_cast<std::uint32_t>(ids.size()));
        // Each word holds the run's extra length in its top three bits and the first polygon
        // number below, so numbers must stay under 8192. The ids 5, 6, 7, 9 become 0x4005 (5 and
        // two more) and 0x0009. The ids have to be sorted first for runs to be found.
        for (std::size_t j = 0; j < ids.size();) {
            std::size_t run = 0;
            while (run < 7 && j + run + 1 < ids.size() && ids[j + run + 1] == ids[j] + run + 1) ++run;
            area.u16(static_cast<std::uint32_t>(run << 13) | ids[j]);
            j += run + 1;
        }
    }
    track.cell_lists = std::move(area.bytes);
}

}  // namespace

// Cells come out by node, then by quadrant, and their position in this vector is the cell number
// used throughout the builders. Only the low four mask bits are read, so the result is the same
// before and after write_lists fills in the offsets.
std::vector<TrackCellValues> track_cells(const TrackGeometry& track) {
    std::vector<TrackCellValues> cells;
    for (std::uint32_t n = 0; n < track.regions.size(); ++n) {
        const TrackRegionValues& r = track.regions[n];
        const std::int32_t mx = (r.x_min + r.x_max) / 2;
        const std::int32_t mz = (r.z_min + r.z_max) / 2;
        for (std::uint32_t q = 0; q < 4; ++q) {
            if ((r.mask >> q & 1u) != 0) continue;
            const bool right = (q & 1u) != 0;
            const bool low = (q & 2u) != 0;
            cells.push_back({n, q, right ? mx : r.x_min, right ? r.x_max : mx, low ? r.z_min : mz, low ? mz : r.z_max});
        }
    }
    return cells;
}

// Builds the tree first, then draws candidates until enough have been accepted, and only then
// numbers and writes them. Everything random comes from the one generator, so adding, removing or
// reordering a draw changes all that follows it for a given seed.
TrackGeometry synthetic_track(std::uint32_t seed, int polygon_count, double margin) {
    std::mt19937 rng(seed);
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const auto chance = [&](double p) { return uniform(0.0, 1.0) < p; };
    TrackGeometry track;

    // The tree: nodes of 1024 and 512 always split, nodes of 256 mostly, 128 never, so cells are
    // 64 or 128 wide.
    build_tree(track, [&](int size) { return size >= 512 || (size == 256 && chance(0.75)); });
    const std::vector<TrackCellValues> cells = track_cells(track);
    std::vector<std::size_t> load(cells.size(), 0);
    std::vector<Candidate> accepted;
    while (static_cast<int>(accepted.size()) < polygon_count) {
        Candidate c;
        // The braces fix the order of the three draws from left to right. Centres stay 32 inside
        // the ground's edge while a polygon reaches at most about 12 from its centre, so the
        // footprints remain on the ground and cell_of finds a home.
        const Vec centre{uniform(-480, 480), uniform(-40, 40), uniform(-480, 480)};
        Vec normal;
        const double kind_of_plane = uniform(0, 1);
        // Four in ten are gentle slopes, a fifth of those turned to face downwards; three in ten
        // are upright walls; the rest point in any direction.
        if (kind_of_plane < 0.4) {
            normal = normalised({uniform(-0.35, 0.35), 1.0, uniform(-0.35, 0.35)});
            if (chance(0.2)) normal = {-normal[0], -normal[1], -normal[2]};
        } else if (kind_of_plane < 0.7) {
            const double a = uniform(0, 2 * std::numbers::pi);
            normal = {std::cos(a), 0.0, std::sin(a)};
        } else {
            normal = normalised({uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)});
        }
        // The helper must not be nearly parallel to the normal, or the cross product would shrink
        // towards zero and could not be normalised reliably. Near-level polygons, whose normal is
        // close to the y axis, therefore use x instead.
        const Vec helper = std::fabs(normal[1]) < 0.9 ? Vec{0, 1, 0} : Vec{1, 0, 0};
        const Vec across = normalised(cross(helper, normal));
        const Vec along = cross(across, normal);
        const Vec rows[3] = {across, normal, along};
        TrackPolygonValues& poly = c.polygon;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) {
                // The row is rounded to the stored integer and then read back, and the corners
                // below are placed with the read-back rows. For example 0.3 is stored as 4915 and
                // used as 0.299988.
                const auto v = static_cast<std::int16_t>(std::lround(rows[i][k] * 16384.0));
                poly.matrix[3 * i + k] = v;
                poly.rows[3 * i + k] = v / 16384.0;
            }
        const int corners = 3 + static_cast<int>(rng() % 6);
        const double ra = uniform(2, 12);
        const double rb = uniform(2, 12);
        std::vector<double> angles;
        // Starts over whenever the angles run past the end of the circle before there are enough
        // corners. The angles only increase, by at least 0.35 and with at least that much left
        // before the first again, so the points lie in order round an ellipse and the polygon is
        // convex.
        while (static_cast<int>(angles.size()) < corners) {
            angles.clear();
            double a = uniform(0, 0.5);
            const double widest = std::max(0.45, (2 * std::numbers::pi - 0.9) / corners * 1.6);
            for (int k = 0; k < corners && a < 2 * std::numbers::pi - 0.35; ++k, a += uniform(0.35, widest))
                angles.push_back(a);
        }
        std::vector<std::array<double, 2>> p;
        for (const double a : angles) p.push_back({ra * std::cos(a), rb * std::sin(a)});
        const auto& d = poly.rows;
        Vec first{};
        // Rows 0-2 are the polygon's x axis and 6-8 its z axis in the world. The first corner, not
        // the centre, becomes the origin of the frame.
        for (int k = 0; k < 3; ++k) first[k] = centre[k] + p[0][0] * d[k] + p[0][1] * d[6 + k];
        for (int k = 0; k < 3; ++k) c.origin[k] = static_cast<double>(fixed32(first[k])) / 32.0;
        poly.origin = c.origin;
        poly.corners.push_back({0.0, 0.0});
        for (int j = 1; j < corners; ++j) {
            const double x = static_cast<double>(fixed32(p[j][0] - p[0][0])) / 32.0;
            const double z = static_cast<double>(fixed32(p[j][1] - p[0][1])) / 32.0;
            poly.corners.push_back({x, z});
            c.local.push_back({x, 0.0, z});
        }
        // Taken from the rounded origin, corners and rows, so it bounds the polygon as stored.
        // Height plays no part because the cells divide only the ground plane.
        double x_min = 1e9, x_max = -1e9, z_min = 1e9, z_max = -1e9;
        for (const auto& corner : poly.corners) {
            const double x = c.origin[0] + corner[0] * d[0] + corner[1] * d[6];
            const double z = c.origin[2] + corner[0] * d[2] + corner[1] * d[8];
            x_min = std::min(x_min, x);
            x_max = std::max(x_max, x);
            z_min = std::min(z_min, z);
            z_max = std::max(z_max, z);
        }
        poly.footprint = {x_min, x_max, z_min, z_max};
        bool fits = true;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const TrackCellValues& cell = cells[k];
            // Skips cells the widened footprint misses, with the same open upper bounds as
            // cell_of. With a margin of 1, a polygon ending at x = 63.5 is also listed in the cell
            // that starts at 64.
            if (x_max + margin < cell.x_lo || x_min - margin >= cell.x_hi || z_max + margin < cell.z_lo ||
                z_min - margin >= cell.z_hi)
                continue;
            c.cells.push_back(k);
            if (load[k] >= kMostPolygonsInACell) fits = false;
        }
        // A candidate is dropped before any load is counted, so a rejected one leaves no trace
        // except the random numbers it used.
        if (!fits || c.cells.empty()) continue;
        for (const std::size_t k : c.cells) ++load[k];
        c.home = cell_of(cells, centre[0], centre[2]);
        std::uint16_t kind = static_cast<std::uint16_t>(rng() % 15);
        if (chance(0.03)) kind = 15;
        poly.flags = kind;
        // The second draw happens only if the first fails, so the two bits are never set together.
        if (chance(0.02))
            poly.flags |= 0x2000;
        else if (chance(0.02))
            poly.flags |= 0x1000;
        // With either of these bits set, the surface is kept below the number of sections built
        // further down, 0 to 7; otherwise it can be any 16-bit value.
        poly.surface = (poly.flags & 0x3000) != 0 ? static_cast<std::uint16_t>(rng() % kTrackSectionLoop)
                                                  : static_cast<std::uint16_t>(rng());
        // Corners take the low four bits (3 to 8) and two random bits go above them: five corners
        // with a draw of 2 give 0x25.
        poly.count_word = static_cast<std::uint16_t>(corners | (rng() % 4) << 4);
        accepted.push_back(std::move(c));
    }
    write_lists(track, cells, accepted, true);

    // A closed loop of sections turning about y, and a few tagged polygons.
    for (int i = 0; i < kTrackSectionLoop; ++i) {
        // Cleared first because `values` has 31 entries for the 33 floats of a section; the last
        // two stay zero.
        std::array<float, 33> s{};
        const double a = 2 * std::numbers::pi * i / kTrackSectionLoop;
        const auto c = static_cast<float>(std::cos(a));
        const auto sn = static_cast<float>(std::sin(a));
        const float values[] = {300 * c,
                                2.0f * static_cast<float>(i),
                                300 * sn,  // origin
                                c,
                                0,
                                -sn,
                                0,
                                1,
                                0,
                                sn,
                                0,
                                c,  // orientation
                                c,
                                0.05f,
                                -sn,  // across
                                sn,
                                0.1f,
                                c,
                                sn,
                                -0.1f,
                                c,  // along at the edges
                                6.0f + 0.5f * static_cast<float>(i),
                                4.0f + 0.25f * static_cast<float>(i % 3),
                                0.25f,
                                40.0f,
                                5.0f,
                                0.01f,
                                5.5f,
                                0.02f,
                                0.1f,
                                0.2f};
        std::copy(std::begin(values), std::end(values), s.begin());
        track.sections.push_back(s);
    }
    for (std::uint16_t i = 0; i < 8; ++i)
        track.tagged.push_back({static_cast<std::uint16_t>(i % 3), static_cast<std::uint16_t>(i * 7)});
    return track;
}

TrackGeometry flat_ring_track(double radius, double half_width, int segments, const std::vector<RingStrip>& strips) {
    // Keeps the outer edge strictly inside the ground, so each polygon's middle has a cell, and
    // leaves a hole in the centre, so the inner radius stays positive.
    if (radius + half_width >= kTrackGroundMax || radius <= half_width || segments < 8)
        throw std::logic_error("a ring that does not fit the synthetic ground");
    // The limit of 15 is what the four kind bits in the flags can hold. Equal radii are refused
    // because the strip would have no area.
    for (const RingStrip& strip : strips)
        if (strip.segment < 0 || strip.segment >= segments || strip.inner_radius < radius - half_width ||
            strip.outer_radius > radius + half_width || strip.inner_radius >= strip.outer_radius || strip.kind > 15)
            throw std::logic_error("a strip that is not inside one of the ring's segments");
    TrackGeometry track;
    // Cells 128 wide: nodes of 256 and more split.
    build_tree(track, [](int size) { return size >= 256; });
    const std::vector<TrackCellValues> cells = track_cells(track);
    std::vector<Candidate> accepted;
    // One polygon of the ring between the angles a0 and a1 and the radii r0 and r1.
    const auto add = [&](double a0, double a1, double r0, double r1, std::uint16_t kind) {
        // Counter-clockwise seen from above in the polygon's (x, z) frame, which is the world's.
        const Vec world[4] = {{r0 * std::cos(a0), 0.0, r0 * std::sin(a0)},
                              {r1 * std::cos(a0), 0.0, r1 * std::sin(a0)},
                              {r1 * std::cos(a1), 0.0, r1 * std::sin(a1)},
                              {r0 * std::cos(a1), 0.0, r0 * std::sin(a1)}};
        Candidate c;
        TrackPolygonValues& poly = c.polygon;
        poly.flags = kind;
        // Rows: across = x, the normal = y (up), along = z.
        for (int k = 0; k < 3; ++k) {
            // Indices 0, 4 and 8 are the diagonal of the 3 by 3 matrix, and 16384 stands for 1.0.
            poly.matrix[4 * k] = 16384;
            poly.rows[4 * k] = 1.0;
        }
        for (int k = 0; k < 3; ++k) c.origin[k] = static_cast<double>(fixed32(world[0][k])) / 32.0;
        poly.origin = c.origin;
        poly.corners.push_back({0.0, 0.0});
        double x_min = c.origin[0], x_max = c.origin[0], z_min = c.origin[2], z_max = c.origin[2];
        for (int j = 1; j < 4; ++j) {
            // Measured from the rounded origin, so the error does not add up: an origin of 100.02
            // is stored as 100.03125, and a corner at 104 gets the offset 3.96875, which lands on
            // 104 exactly. Neighbouring polygons therefore round a shared corner to the same
            // point, exact ties aside.
            const double x = static_cast<double>(fixed32(world[j][0] - c.origin[0])) / 32.0;
            const double z = static_cast<double>(fixed32(world[j][2] - c.origin[2])) / 32.0;
            poly.corners.push_back({x, z});
            c.local.push_back({x, 0.0, z});
            x_min = std::min(x_min, c.origin[0] + x);
            x_max = std::max(x_max, c.origin[0] + x);
            z_min = std::min(z_min, c.origin[2] + z);
            z_max = std::max(z_max, c.origin[2] + z);
        }
        poly.footprint = {x_min, x_max, z_min, z_max};
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const TrackCellValues& cell = cells[k];
            if (x_max + 1.0 < cell.x_lo || x_min - 1.0 >= cell.x_hi || z_max + 1.0 < cell.z_lo ||
                z_min - 1.0 >= cell.z_hi)
                continue;
            c.cells.push_back(k);
        }
        const double middle = (a0 + a1) / 2;
        const double across = (r0 + r1) / 2;
        // Uses the point halfway between the angles and radii, which lies in the ring and so
        // inside the ground.
        c.home = cell_of(cells, across * std::cos(middle), across * std::sin(middle));
        poly.count_word = 4;
        accepted.push_back(std::move(c));
    };
    for (int i = 0; i < segments; ++i) {
        const double a0 = 2 * std::numbers::pi * i / segments;
        const double a1 = 2 * std::numbers::pi * (i + 1) / segments;
        // Takes the first strip for the segment; a later one with the same number is not laid.
        const auto strip =
            std::find_if(strips.begin(), strips.end(), [i](const RingStrip& s) { return s.segment == i; });
        if (strip == strips.end()) {
            add(a0, a1, radius - half_width, radius + half_width, 0);
            continue;
        }
        // Road is added beside the strip only where some width remains, as a strip flush with the
        // edge would leave a polygon of no area. On a ring from 300 to 500, a strip from 350 to
        // 450 gives three polygons and one from 300 to 450 gives two.
        if (strip->inner_radius > radius - half_width) add(a0, a1, radius - half_width, strip->inner_radius, 0);
        add(a0, a1, strip->inner_radius, strip->outer_radius, strip->kind);
        if (strip->outer_radius < radius + half_width) add(a0, a1, strip->outer_radius, radius + half_width, 0);
    }
    write_lists(track, cells, accepted, false);
    return track;
}

// The areas follow one another without padding, so a reader finds each from the counts in the
// 16-byte header and the record sizes: 132 bytes for a section, 20 for a region, 24 for a polygon,
// 8 for a vertex and 32 for a tagged entry. Their order must not change.
std::vector<std::uint8_t> TrackGeometry::encode() const {
    Writer w;
    w.u16(static_cast<std::uint32_t>(sections.size()));
    w.u16(static_cast<std::uint32_t>(regions.size()));
    w.u16(static_cast<std::uint32_t>(polygons.size()));
    w.u16(static_cast<std::uint32_t>(vertices.size()));
    w.u16(static_cast<std::uint32_t>(tagged.size()));
    w.u16(static_cast<std::uint32_t>(vertex_lists.size()));
    w.u32(0);
    for (const auto& s : sections)
        for (const float f : s) {
            std::uint32_t bits;
            std::memcpy(&bits, &f, 4);
            w.u32(bits);
        }
    for (const TrackRegionValues& r : regions) {
        // The root's parent, -1, is written as 0xFFFF.
        w.u16(static_cast<std::uint16_t>(r.parent));
        w.u8(0);
        w.u8(r.mask);
        w.u16(static_cast<std::uint16_t>(r.x_min));
        w.u16(static_cast<std::uint16_t>(r.x_max));
        w.u16(static_cast<std::uint16_t>(r.z_min));
        w.u16(static_cast<std::uint16_t>(r.z_max));
        for (const std::uint16_t q : r.quadrants) w.u16(q);
    }
    for (const TrackPolygonValues& p : polygons) {
        w.u16(p.flags);
        w.u16(p.count_word);
        for (const std::int16_t m : p.matrix) w.u16(static_cast<std::uint16_t>(m));
        w.u16(p.list_offset);
    }
    for (const auto& v : vertices)
        for (const std::uint16_t h : v) w.u16(h);
    for (const auto& t : tagged) {
        w.u16(t[0]);
        w.u16(t[1]);
        for (int k = 0; k < 28; ++k) w.u8(0);
    }
    w.bytes.insert(w.bytes.end(), vertex_lists.begin(), vertex_lists.end());
    // Last, because its length is not in the header. The offsets in the regions count from the
    // start of this area, including its unused first byte.
    w.bytes.insert(w.bytes.end(), cell_lists.begin(), cell_lists.end());
    return w.bytes;
}

void place_track(std::uint8_t* rdram, std::uint32_t address, const TrackGeometry& track, std::uint32_t pointer_global) {
    const std::vector<std::uint8_t> block = track.encode();
    runtime::copy_to_guest(rdram, address, block.data(), block.size());
    runtime::write_u32(rdram, pointer_global, address);
}

}  // namespace test_support
