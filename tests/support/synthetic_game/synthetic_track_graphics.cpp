// The world is one display list. On the scenic roads it draws the sky first, a ring of walls round the grass, each two
// triangles shaded in its vertices' colour; then, on every road, the grass, a square of two triangles shaded in the
// same way; then the road: it sets its own modes (one cycle, the texel's colour alone, an opaque surface with no depth
// test, no culling, fog or lighting), loads the 256-colour palette and the 8 x 8 colour-indexed texture, then draws
// each of the ring's segments as two triangles from four vertices; then, on the textured roads, the start line's
// banner, shaded in its vertices' colour, two triangles from four vertices more; then the trees, shaded in the same
// way, two triangles a board. The fogged road draws its segments away from the grid first, in two cycles with fog: the
// texel's colour, then the fog's colour blended over it by the vertices' fog; then the grid's segments as the textured
// road draws them all, with no fog: their vertices lie near the chase cameras of the grid and some behind them, and a
// vertex behind the eye is fully fogged, which the fog's interpolation would spread over the road the vehicles stand
// on. Far segments are drawn first, as no depth test keeps a near one from being painted over. Addresses in the list
// and in the object definition are offsets in the resource, which linking makes absolute; the palette entry's is an
// offset in the image data.
#include "tests/support/synthetic_game/synthetic_track_graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/race_support/race_assets.h"
#include "game/render/scene_node_drawing.h"
#include "game/symbols/main_section_globals.h"
#include "tests/support/synthetic_game/synthetic_game.h"
#include "tests/support/synthetic_game/synthetic_race_track.h"
#include "tests/support/synthetic_game/synthetic_solid_box.h"
#include "tests/support/synthetic_game/synthetic_track_fog.h"
#include "tests/support/synthetic_game/synthetic_track_placements.h"

namespace test_support {

namespace {

// The worlds of the scenic, the textured and the fogged road, 24 KiB and 16 KiB apart.
constexpr std::uint32_t kScenicGraphicsRom = 0x00632000u;
constexpr std::uint32_t kTexturedGraphicsRom = 0x00638000u;
constexpr std::uint32_t kFoggedGraphicsRom = 0x0063C000u;
constexpr std::uint32_t kLargestGraphics = 0x4000u;
constexpr std::uint32_t kLargestScenicGraphics = kTexturedGraphicsRom - kScenicGraphicsRom;

RoadKind road_kind(std::uint32_t t) {
    if (t == kSyntheticTexturedTrack) return RoadKind::textured;
    if (t == kSyntheticFoggedTrack) return RoadKind::fogged;
    return RoadKind::scenic;
}
// The tracks whose road takes the palette's animated colours.
bool textured_track(std::uint32_t t) { return road_kind(t) == RoadKind::textured || road_kind(t) == RoadKind::fogged; }
std::uint32_t graphics_rom(RoadKind kind) {
    switch (kind) {
        case RoadKind::textured:
            return kTexturedGraphicsRom;
        case RoadKind::fogged:
            return kFoggedGraphicsRom;
        case RoadKind::scenic:
            break;
    }
    return kScenicGraphicsRom;
}
// Main-section data nothing else of the synthetic game uses: the palette's name, then the
// animation list (one record and the record that ends the list).
constexpr std::uint32_t kPaletteNameAddress = 0x80119B00u;
constexpr std::uint32_t kAnimationList = 0x80119B10u;
constexpr std::uint32_t kAnimationRecordBytes = 20;
constexpr std::uint8_t kRotateUpwards = 0;
constexpr float kPeriodUnit = 1.0f;

constexpr int kSegments = 32;
// The grid's segments: the four before the one holding the start line (the first gate, 3.75
// degrees on), the 45 degrees where the grid's rear places and their chase cameras stand.
constexpr int kGridSegments = 4;
bool grid_segment(int i) { return i >= kSegments - kGridSegments; }
constexpr std::uint32_t kRingVertices = 2 * (kSegments + 1);
constexpr std::uint32_t kBannerVertices = 4;
constexpr std::uint32_t kGrassVertices = 4;
constexpr std::uint32_t kTreeBoards = 2;
constexpr std::uint32_t kTreeVertices = 4 * kTreeBoards;
constexpr std::uint32_t kTrees = 2 * kSyntheticTreesPerRing;
constexpr std::uint32_t kSceneryVertices = kGrassVertices + kTrees * kTreeVertices;
constexpr std::uint32_t kBoardVertices = 4;
// The sky's walls: the bottom and the top of the ring at each of their ends.
constexpr std::uint32_t kSkyVertices = 2 * (kSyntheticSkyWalls + 1);
// The vertices after the ring's: the banner's, the fogged road's board's, the scenery's (the
// grass's, then the trees'), then the scenic road's sky's.
std::uint32_t board_vertex_index() { return kRingVertices + kBannerVertices; }
std::uint32_t scenery_vertex_index(RoadKind kind) {
    return board_vertex_index() + (kind == RoadKind::fogged ? kBoardVertices : 0);
}
std::uint32_t sky_vertex_index(RoadKind kind) { return scenery_vertex_index(kind) + kSceneryVertices; }
std::uint32_t world_vertices(RoadKind kind) {
    return sky_vertex_index(kind) + (kind == RoadKind::scenic ? kSkyVertices : 0);
}
// Texture coordinates are in 32nds of a texel.
constexpr std::int32_t kTexelUnits = 32;
// Models are drawn in sixteenths of a world unit.
constexpr double kModelUnits = 16.0;
constexpr std::uint32_t kVertexBytes = 16;
constexpr std::uint32_t kPaletteColours = 256;
constexpr std::uint32_t kTextureSide = 8;
constexpr std::uint32_t kPaletteEntryBytes = 24;

// Where the resource's sections lie.
constexpr std::uint32_t kDirectoryEntries = 0x10;
constexpr std::uint32_t kObjects = 0x40;
constexpr std::uint32_t kMostObjects = 2;
constexpr std::uint32_t kPalettes = kObjects + kMostObjects * game::kObjectDefSize;
constexpr std::uint32_t kDisplayList = 0x140;

void store_word(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint32_t value) {
    for (std::uint32_t b = 0; b < 4; ++b) bytes[at + b] = static_cast<std::uint8_t>(value >> (24 - 8 * b));
}
void store_half(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value);
}
void store_name(std::vector<std::uint8_t>& bytes, std::uint32_t at, const std::string& text) {
    std::copy(text.begin(), text.end(), bytes.begin() + at);
}

constexpr std::uint32_t kPipeSync = 0xE7000000u;
// Cleared: depth test, both cullings, fog, lighting, generated coordinates.
constexpr std::uint32_t kCleared = 0x00000001u | 0x00000600u | 0x00010000u | 0x00020000u | 0x00040000u;
// The colour is the texel's (0 - 0) x 0 + texel 0 in both cycles, alpha 1.
constexpr std::uint32_t kCombineHigh = 0xFCFFFFFFu, kTexelOnlyLow = 0xFFFCFC7Eu;
// The colour is the shade's, the vertices' own (lighting is off), in both cycles.
constexpr std::uint32_t kShadeOnlyLow = 0xFFFE7D3Eu;
// An opaque surface: the blender passes the pixel's colour through.
constexpr std::uint32_t kOpaqueSurface = 0x0F0A4000u;

// Other-mode commands: the field at `shift` of `length` bits takes `value`.
std::uint32_t other_mode(std::uint8_t opcode, std::uint32_t shift, std::uint32_t length) {
    return static_cast<std::uint32_t>(opcode) << 24 | (32 - shift - length) << 8 | (length - 1);
}

// Four vertices from `at` (0 and 1 one edge, 2 and 3 the other) drawn as two triangles.
void add_quad(std::vector<std::uint32_t>& words, std::uint32_t at) {
    words.push_back(0x01000000u | 4u << 12 | 4u << 1);
    words.push_back(at);
    words.push_back(0x06000000u | 0u << 16 | 2u << 8 | 6u);
    words.push_back(0u << 16 | 6u << 8 | 4u);
}

// The board's commands, its four vertices at `vertices`: its own modes (one cycle, no fog, the
// shade's colour on an opaque surface), whatever the road's list left.
std::vector<std::uint32_t> board_commands(std::uint32_t vertices) {
    std::vector<std::uint32_t> words = solid_shade_modes();
    add_quad(words, vertices);
    words.insert(words.end(), {kPipeSync, 0, 0xDF000000u, 0});
    return words;
}

// The world's commands, with the vertices at `vertices` (offsets in the resource): the scenic
// road's sky first, then the grass, as no depth test keeps either from being painted over what
// stands before it, then the road, its banner and the trees.
std::vector<std::uint32_t> road_commands(RoadKind kind, std::uint32_t palette, std::uint32_t texels,
                                         std::uint32_t vertices) {
    constexpr std::uint32_t kLoadSync = 0xE6000000u, kTileSync = 0xE8000000u;
    constexpr std::uint32_t kLoadTile = 7;
    constexpr std::uint32_t kFormatRgba = 0, kFormatIndexed = 2;
    constexpr std::uint32_t kSize8 = 1, kSize16 = 2;
    const auto image = [](std::uint32_t format, std::uint32_t size) { return 0xFDu << 24 | format << 21 | size << 19; };
    const auto tile = [](std::uint32_t format, std::uint32_t size, std::uint32_t line, std::uint32_t tmem) {
        return 0xF5u << 24 | format << 21 | size << 19 | line << 9 | tmem;
    };
    // With fog: the texel's colour in the first cycle, passed on in the second; the blender's
    // first cycle takes the fog's colour by the shade's alpha (the vertex's fog) and the pixel's
    // by the rest, its second passes that on.
    constexpr std::uint32_t kTexelThenCombinedLow = 0xFFFCFC3Eu;
    constexpr std::uint32_t kFogOverOpaqueSurface = 0xCB024000u;
    constexpr std::uint32_t kGeometryFog = 0x00010000u;
    const bool scenic = kind == RoadKind::scenic;
    const std::uint32_t scenery = vertices + kVertexBytes * scenery_vertex_index(kind);
    std::vector<std::uint32_t> words = solid_shade_modes();
    if (scenic) {
        const std::uint32_t sky = vertices + kVertexBytes * sky_vertex_index(kind);
        for (std::uint32_t wall = 0; wall < kSyntheticSkyWalls; ++wall) add_quad(words, sky + 2 * kVertexBytes * wall);
    }
    add_quad(words, scenery);
    const std::vector<std::uint32_t> road_modes = {
        kPipeSync,
        0,
        0xD9000000u | (~kCleared & 0x00FFFFFFu),
        0x00000004u,  // shading on, the rest off
        other_mode(0xE3, 20, 2),
        0,  // one cycle
        other_mode(0xE3, 14, 2),
        0x00008000u,  // 16-bit colour palette
        other_mode(0xE3, 12, 2),
        0,  // point sampling
        other_mode(0xE2, 3, 29),
        kOpaqueSurface,
    };
    words.insert(words.end(), road_modes.begin(), road_modes.end());
    if (scenic) words.insert(words.end(), {other_mode(0xE3, 19, 1), 0x00080000u});  // perspective correction
    {
        words.insert(words.end(), {
                                      kCombineHigh,
                                      kTexelOnlyLow,
                                      0xD7000002u,
                                      0xFFFFFFFFu,  // texturing on, tile 0, full scale
                                      // The palette: 256 colours into the upper half of texture memory.
                                      image(kFormatRgba, kSize16),
                                      palette,
                                      kTileSync,
                                      0,
                                      tile(kFormatRgba, 0, 0, 256),
                                      kLoadTile << 24,
                                      kLoadSync,
                                      0,
                                      0xF0000000u,
                                      kLoadTile << 24 | (kPaletteColours - 1) << 14,
                                      kPipeSync,
                                      0,
                                      // The texture: 64 one-byte texels loaded as 32 16-bit words in one line.
                                      image(kFormatIndexed, kSize16),
                                      texels,
                                      tile(kFormatIndexed, kSize16, 0, 0),
                                      kLoadTile << 24,
                                      kLoadSync,
                                      0,
                                      0xF3000000u,
                                      kLoadTile << 24 | (kTextureSide * kTextureSide / 2 - 1) << 12 | 2048,
                                      kPipeSync,
                                      0,
                                      tile(kFormatIndexed, kSize8, 1, 0),
                                      3u << 14 | 3u << 4,  // wrapping 8 x 8
                                      0xF2000000u,
                                      (kTextureSide - 1) << 2 << 12 | (kTextureSide - 1) << 2,
                                  });
    }
    const auto four_vertices_two_triangles = [&words](std::uint32_t at) { add_quad(words, at); };
    // Inner and outer edge at each segment's start (0, 1) and end (2, 3).
    const auto segment = [&](int i) {
        four_vertices_two_triangles(vertices + 2 * kVertexBytes * static_cast<std::uint32_t>(i));
    };
    if (kind == RoadKind::fogged) {
        words.insert(words.end(),
                     {kPipeSync, 0, 0xD9FFFFFFu, kGeometryFog, other_mode(0xE3, 20, 2), 0x00100000u,
                      other_mode(0xE2, 3, 29), kFogOverOpaqueSurface, kCombineHigh, kTexelThenCombinedLow});
        for (int i = 0; i < kSegments; ++i)
            if (!grid_segment(i)) segment(i);
        words.insert(words.end(),
                     {kPipeSync, 0, 0xD9000000u | (~kGeometryFog & 0x00FFFFFFu), 0, other_mode(0xE3, 20, 2), 0,
                      other_mode(0xE2, 3, 29), kOpaqueSurface, kCombineHigh, kTexelOnlyLow});
        for (int i = 0; i < kSegments; ++i)
            if (grid_segment(i)) segment(i);
    } else {
        for (int i = 0; i < kSegments; ++i) segment(i);
    }
    // The banner: shaded, the texture not sampled.
    words.insert(words.end(), {kPipeSync, 0, kCombineHigh, kShadeOnlyLow, 0xD7000000u, 0});
    if (!scenic) four_vertices_two_triangles(vertices + kVertexBytes * kRingVertices);
    // The trees, shaded as the banner is.
    const std::uint32_t trees = scenery + kVertexBytes * kGrassVertices;
    for (std::uint32_t board = 0; board < kTrees * kTreeBoards; ++board)
        four_vertices_two_triangles(trees + 4 * kVertexBytes * board);
    words.push_back(kPipeSync);
    words.push_back(0);
    words.push_back(0xDF000000u);
    words.push_back(0);
    return words;
}

// A vertex at (x, y, z) world units in `colour`, untextured.
void store_shaded_vertex(std::vector<std::uint8_t>& bytes, std::uint32_t v, double x, double y, double z,
                         const std::uint8_t (&colour)[3]) {
    const double at[3] = {x, y, z};
    for (std::uint32_t i = 0; i < 3; ++i)
        store_half(bytes, v + 2 * i,
                   static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(kModelUnits * at[i]))));
    store_word(bytes, v + 12,
               static_cast<std::uint32_t>(colour[0]) << 24 | static_cast<std::uint32_t>(colour[1]) << 16 |
                   static_cast<std::uint32_t>(colour[2]) << 8 | 0xFFu);
}

// The grass's corners (0 and 1 one edge, 2 and 3 the other) from `at`, then each tree's two boards,
// the bottom (0, 1) and top (2, 3) of each from one side of the tree's place to the other.
void store_scenery(std::vector<std::uint8_t>& bytes, std::uint32_t at) {
    const double h = kSyntheticGrassHalfSide;
    const double grass[4][2] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
    for (std::uint32_t k = 0; k < kGrassVertices; ++k)
        store_shaded_vertex(bytes, at + kVertexBytes * k, grass[k][0], 0.0, grass[k][1], kSyntheticGrassColour);
    std::uint32_t v = at + kVertexBytes * kGrassVertices;
    for (const SyntheticTree& tree : synthetic_trees()) {
        for (std::uint32_t board = 0; board < kTreeBoards; ++board) {
            const double dx = board == 0 ? kSyntheticTreeHalfWidth : 0.0;
            const double dz = board == 0 ? 0.0 : kSyntheticTreeHalfWidth;
            for (std::uint32_t k = 0; k < 4; ++k) {
                const double sign = k % 2 == 0 ? -1.0 : 1.0;
                const bool top = k >= 2;
                store_shaded_vertex(bytes, v, tree.x + sign * dx, top ? kSyntheticTreeHeight : 0.0, tree.z + sign * dz,
                                    top ? kSyntheticCrownColour : kSyntheticTrunkColour);
                v += kVertexBytes;
            }
        }
    }
}

// The sky's walls from `at`: the bottom and the top of the ring at each wall's start, then the
// last wall's end, which closes the ring where it began.
void store_sky(std::vector<std::uint8_t>& bytes, std::uint32_t at) {
    for (std::uint32_t i = 0; i <= kSyntheticSkyWalls; ++i) {
        const double a = 2 * std::numbers::pi * i / kSyntheticSkyWalls;
        const double x = kSyntheticSkyRadius * std::cos(a), z = kSyntheticSkyRadius * std::sin(a);
        store_shaded_vertex(bytes, at + kVertexBytes * (2 * i), x, 0.0, z, kSyntheticSkyColour);
        store_shaded_vertex(bytes, at + kVertexBytes * (2 * i + 1), x, kSyntheticSkyTop, z, kSyntheticSkyColour);
    }
}

}  // namespace

bool synthetic_scenic_track(std::uint32_t track) { return road_kind(track) == RoadKind::scenic; }

std::uint32_t synthetic_scenic_road_texel(std::uint32_t s, std::uint32_t t) {
    if (t == 0 || t == kSyntheticScenicTextureSide - 1) return kSyntheticEdgeLineEntry;
    return s < kSyntheticScenicTextureSide / 2 ? kSyntheticDarkRoadEntry : kSyntheticLightRoadEntry;
}

std::vector<SyntheticTree> synthetic_trees() {
    std::vector<SyntheticTree> trees;
    for (int ring = 0; ring < 2; ++ring) {
        const double r = ring == 0 ? kSyntheticOuterTreeRadius : kSyntheticInnerTreeRadius;
        for (int k = 0; k < kSyntheticTreesPerRing; ++k) {
            const double a = 2 * std::numbers::pi * (k + 0.5 * ring) / kSyntheticTreesPerRing;
            trees.push_back({r * std::cos(a), r * std::sin(a)});
        }
    }
    return trees;
}

std::vector<std::uint8_t> track_graphics_resource(RoadKind kind) {
    namespace cd = game::chunk_directory;
    namespace od = game::object_def;
    const bool board = kind == RoadKind::fogged;
    const std::uint32_t vertices_count = world_vertices(kind);
    // The lists' lengths do not depend on their addresses.
    const auto list_bytes = static_cast<std::uint32_t>(4 * road_commands(kind, 0, 0, 0).size());
    const std::uint32_t board_list = kDisplayList + list_bytes;
    const auto board_list_bytes = board ? static_cast<std::uint32_t>(4 * board_commands(0).size()) : 0u;
    const std::uint32_t vertices = board_list + board_list_bytes;
    const std::uint32_t board_vertices = vertices + kVertexBytes * board_vertex_index();
    const std::uint32_t image_data = vertices + kVertexBytes * vertices_count;
    const std::uint32_t texels = image_data + 2 * kPaletteColours;
    const std::uint32_t image_bytes = 2 * kPaletteColours + kTextureSide * kTextureSide;
    std::vector<std::uint8_t> bytes(image_data + image_bytes, 0);

    const std::uint32_t chunks[][3] = {{game::kChunkObjects, kObjects, board ? 2u : 1u},
                                       {game::kChunkPalettes, kPalettes, 1},
                                       {game::kChunkImageData, image_data, image_bytes}};
    store_word(bytes, cd::kEntries, kDirectoryEntries);
    store_word(bytes, cd::kCount, static_cast<std::uint32_t>(std::size(chunks)));
    for (std::uint32_t c = 0; c < std::size(chunks); ++c) {
        const std::uint32_t entry = kDirectoryEntries + cd::kEntrySize * c;
        store_word(bytes, entry + cd::kEntryTag, chunks[c][0]);
        store_word(bytes, entry + cd::kEntryOffset, chunks[c][1]);
        store_word(bytes, entry + cd::kEntryLength, chunks[c][2]);
    }

    // The world's object: one level of detail, drawn at any distance, without a material of its own.
    store_name(bytes, kObjects, kSyntheticWorldName);
    store_half(bytes, kObjects + od::kLodCount, 1);
    store_word(bytes, kObjects + od::kLods + od::kLodList, kDisplayList);
    store_word(bytes, kObjects + od::kLods + od::kLodList + 4, kDisplayList);

    // The board's object, in the same way, after the circuit's: a binary search finds them.
    static_assert(std::string_view(kSyntheticBoardModel) > std::string_view(kSyntheticWorldName));
    if (board) {
        const std::uint32_t object = kObjects + game::kObjectDefSize;
        store_name(bytes, object, kSyntheticBoardModel);
        store_half(bytes, object + od::kLodCount, 1);
        store_word(bytes, object + od::kLods + od::kLodList, board_list);
        store_word(bytes, object + od::kLods + od::kLodList + 4, board_list);
        const std::vector<std::uint32_t> board_words = board_commands(board_vertices);
        for (std::size_t w = 0; w < board_words.size(); ++w)
            store_word(bytes, board_list + 4 * static_cast<std::uint32_t>(w), board_words[w]);
        // Its bottom (0, 1) on the ground, its top (2, 3) above, left and right of its place.
        for (std::uint32_t k = 0; k < kBoardVertices; ++k) {
            const double x = kModelUnits * (k % 2 == 0 ? -kSyntheticBoardHalfWidth : kSyntheticBoardHalfWidth);
            const double y = kModelUnits * (k < 2 ? 0.0 : kSyntheticBoardHeight);
            const std::uint32_t v = board_vertices + kVertexBytes * k;
            store_half(bytes, v + 0, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(x))));
            store_half(bytes, v + 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(y))));
            const auto& rgb = kSyntheticBoardColour;
            store_word(bytes, v + 12,
                       static_cast<std::uint32_t>(rgb[0]) << 24 | static_cast<std::uint32_t>(rgb[1]) << 16 |
                           static_cast<std::uint32_t>(rgb[2]) << 8 | 0xFFu);
        }
    }

    store_name(bytes, kPalettes, kSyntheticRoadPaletteName);
    store_word(bytes, kPalettes + game::kPaletteEntryAddress, 0);
    static_assert(kPalettes + kPaletteEntryBytes <= kDisplayList);

    const std::vector<std::uint32_t> words = road_commands(kind, image_data, texels, vertices);
    for (std::size_t w = 0; w < words.size(); ++w)
        store_word(bytes, kDisplayList + 4 * static_cast<std::uint32_t>(w), words[w]);

    // The ring: inner and outer edge at each of the segments' ends, on the ground (y = 0), white.
    for (int i = 0; i <= kSegments; ++i) {
        const double a = 2 * std::numbers::pi * i / kSegments;
        for (int side = 0; side < 2; ++side) {
            const double r = kModelUnits * (kSyntheticCircuitRadius +
                                            (side == 0 ? -kSyntheticRoadHalfWidth : kSyntheticRoadHalfWidth));
            const std::uint32_t v = vertices + kVertexBytes * static_cast<std::uint32_t>(2 * i + side);
            store_half(bytes, v + 0,
                       static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(r * std::cos(a)))));
            store_half(bytes, v + 2, 0);
            store_half(bytes, v + 4,
                       static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(r * std::sin(a)))));
            if (kind == RoadKind::scenic) {
                constexpr auto kSide = static_cast<std::int32_t>(kSyntheticScenicTextureSide);
                store_half(bytes, v + 8, static_cast<std::uint16_t>(i * kSide * kTexelUnits));
                store_half(bytes, v + 10, static_cast<std::uint16_t>(side * kSide * kTexelUnits));
            }
            store_word(bytes, v + 12, 0xFFFFFFFFu);
        }
    }
    store_scenery(bytes, vertices + kVertexBytes * scenery_vertex_index(kind));
    if (kind == RoadKind::scenic) store_sky(bytes, vertices + kVertexBytes * sky_vertex_index(kind));

    // The banner: its bottom (0, 1) and top (2, 3) at the road's inner and outer edge, on the
    // line of the first gate from the circuit's centre.
    {
        const RouteGate start = synthetic_circuit_route_block().gates.front();
        const double a = std::atan2(start.z, start.x);
        for (std::uint32_t k = 0; k < kBannerVertices; ++k) {
            const double r = kModelUnits * (kSyntheticCircuitRadius +
                                            (k % 2 == 0 ? -kSyntheticRoadHalfWidth : kSyntheticRoadHalfWidth));
            const double h = kModelUnits * (k < 2 ? kSyntheticStartBannerBottom : kSyntheticStartBannerTop);
            const std::uint32_t v = vertices + kVertexBytes * (kRingVertices + k);
            store_half(bytes, v + 0,
                       static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(r * std::cos(a)))));
            store_half(bytes, v + 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(h))));
            store_half(bytes, v + 4,
                       static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(r * std::sin(a)))));
            const auto& rgb = kSyntheticStartBannerColour;
            store_word(bytes, v + 12,
                       static_cast<std::uint32_t>(rgb[0]) << 24 | static_cast<std::uint32_t>(rgb[1]) << 16 |
                           static_cast<std::uint32_t>(rgb[2]) << 8 | 0xFFu);
        }
    }

    for (std::uint32_t k = 0; k < std::size(kSyntheticRoadColours); ++k)
        store_half(bytes, image_data + 2 * (1 + k), kSyntheticRoadColours[k]);
    std::fill(bytes.begin() + texels, bytes.end(), static_cast<std::uint8_t>(kSyntheticRoadTexel));
    if (kind == RoadKind::scenic) {
        for (std::uint32_t k = 0; k < std::size(kSyntheticScenicRoadColours); ++k)
            store_half(bytes, image_data + 2 * (kSyntheticDarkRoadEntry + k), kSyntheticScenicRoadColours[k]);
        for (std::uint32_t t = 0; t < kSyntheticScenicTextureSide; ++t)
            for (std::uint32_t u = 0; u < kSyntheticScenicTextureSide; ++u)
                bytes[texels + kSyntheticScenicTextureSide * t + u] =
                    static_cast<std::uint8_t>(synthetic_scenic_road_texel(u, t));
    }
    return bytes;
}

void add_track_graphics_main_section_data(std::vector<GuestImage>& data) {
    GuestImage name(kPaletteNameAddress);
    for (const char* c = kSyntheticRoadPaletteName; *c != 0; ++c) name.u8(static_cast<std::uint8_t>(*c));
    name.u8(0);
    data.push_back(name);
    // Rotate entries 1 to 3 upwards; the binding gives the record its palette and first time.
    GuestImage list(kAnimationList);
    list.u32(kPaletteNameAddress);
    list.u16(1);
    list.u16(static_cast<std::uint16_t>(std::size(kSyntheticRoadColours)));
    list.u8(0);
    list.u8(kRotateUpwards);
    list.u16(static_cast<std::uint16_t>(kSyntheticRoadCyclePeriod / kPeriodUnit));
    list.f32(0.0f);
    list.u32(0);
    for (std::uint32_t b = 0; b < kAnimationRecordBytes; ++b) list.u8(0);
    data.push_back(list);
    GuestImage lists(game::g_texture_anim_lists.address);
    // Only the textured road has the palette the record names.
    for (std::uint32_t t = 0; t < kSyntheticRaceTracks; ++t) lists.u32(textured_track(t) ? kAnimationList : 0);
    data.push_back(lists);
    GuestImage unit(game::kTextureAnimPeriodUnit);
    unit.f32(kPeriodUnit);
    data.push_back(unit);
    GuestImage start(game::kTextureAnimStartTime);
    start.f32(kSyntheticRoadCycleDelay);
    data.push_back(start);
    for (std::uint32_t t = 0; t < kSyntheticRaceTracks; ++t) {
        // The fogged track's sky is the fog's colour; the front end's backdrop takes track 0's row
        // until a track is chosen, so that row stays black and track 0's sky is its walls alone.
        if (road_kind(t) == RoadKind::fogged || t == kSyntheticDrawnSkyTrack) continue;
        GuestImage sky(game::kTrackColours + 3 * t);
        for (const std::uint8_t channel : kSyntheticSkyColour) sky.u8(channel);
        data.push_back(sky);
    }
    for (std::uint32_t t = 0; t < kSyntheticRaceTracks; ++t)
        add_plain_resource(data, t + game::kTrackGraphicsResource, graphics_rom(road_kind(t)), true);
}

void place_track_graphics(SyntheticRom& rom) {
    for (const RoadKind kind : {RoadKind::scenic, RoadKind::textured, RoadKind::fogged}) {
        const std::vector<std::uint8_t> bytes = track_graphics_resource(kind);
        if (bytes.size() > (kind == RoadKind::scenic ? kLargestScenicGraphics : kLargestGraphics))
            throw std::length_error("a track graphics resource outgrew its room");
        rom.place(graphics_rom(kind), bytes);
        for (std::uint32_t t = 0; t < kSyntheticRaceTracks; ++t) {
            if (road_kind(t) == kind)
                rom.place_section0_word(game::kResourceSizes + 4 * (game::kTrackGraphicsResource + t),
                                        static_cast<std::uint32_t>(bytes.size()));
        }
    }
}

}  // namespace test_support
