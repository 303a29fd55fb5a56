#pragma once
// The microcode (GBI) registry. A graphics task names its microcode only by the RDRAM addresses
// of the microcode's text and data segments; the registry hashes both segments against two
// databases of known segments and hands out the command table of that microcode's family.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "lantern/src/hle/display_list.h"

namespace Lantern {

enum GBIType : std::uint32_t {
    kGBINone = 0,
    kGBIRDPOnly = 1,
    kGBIF3D = 2,
    kGBIF3DFourTriangles = 3,
    kGBIF3DColorVertices = 4,
    kGBIF3DDividedIndices = 5,
    kGBIF3DEX = 6,
    kGBIF3DEX2 = 7,
    kGBIF3DZEX2 = 8,
    kGBIS2DEX = 9,
    kGBIS2DEX2 = 10,
    kGBIL3DEX2 = 11,
    kGBITypeCount = 12,
};

// Abstract geometry-mode attributes whose bit differs between microcode families.
enum GeometryModeAttribute : std::uint32_t {
    kMatrixModelView = 0,
    kMatrixProjection = 1,
    kMatrixMultiply = 2,
    kMatrixLoad = 3,
    kMatrixNoPush = 4,
    kMatrixPush = 5,
    kTextureEnable = 6,
    kShadingSmooth = 7,
    kCullFront = 8,
    kCullBack = 9,
    kCullBoth = 10,
};

struct GBIFlags {
    std::uint8_t lite = 0;
    std::uint8_t NoN = 0;
    std::uint8_t Rej = 0;
    std::uint8_t H = 0;

    std::uint32_t value() const {
        return static_cast<std::uint32_t>(lite) | (static_cast<std::uint32_t>(NoN) << 8) |
               (static_cast<std::uint32_t>(Rej) << 16) | (static_cast<std::uint32_t>(H) << 24);
    }
};

struct GBIDescriptor {
    const char* label;
    GBIType type;
    GBIFlags flags;
    bool pointLighting;
};

// One known segment: the XXH3-64 (seed 0) of its first `segmentSize` bytes as they lie in RDRAM.
struct GBIDatabaseEntry {
    std::uint32_t segmentSize;
    std::uint64_t hash;
    std::vector<const GBIDescriptor*> candidates;
};

// The 110 known microcode versions, by row.
const std::vector<GBIDescriptor>& gbiDescriptors();
// The built-in databases (sorted by segment size on first use).
const std::vector<GBIDatabaseEntry>& gbiTextDatabase();
const std::vector<GBIDatabaseEntry>& gbiDataDatabase();
// Adds segments that registries built from now on recognise besides the built-in ones: microcode
// the built-in tables do not list (a program's own, or a test's fabricated one).
void registerAdditionalMicrocode(const std::vector<GBIDatabaseEntry>& textRows,
                                 const std::vector<GBIDatabaseEntry>& dataRows);

using GBIHook = void (*)(RenderState* state);

struct GBI {
    GBIType type = kGBINone;
    GBIHook taskStartHook = nullptr;
    GBIHook loadCommandHook = nullptr;
    std::array<GBIFunction, 256> table = {};
    std::unordered_map<std::uint32_t, std::uint32_t> geometryModeMap;
    GBIFlags flags;
    bool pointLighting = false;

    std::uint32_t geometryModeBit(GeometryModeAttribute attribute) const;
};

class GBIRegistry {
public:
    // Uses the built-in databases and the additional rows registered so far.
    GBIRegistry();
    // Uses the given databases (sorted here); for microcode the built-in tables do not list.
    GBIRegistry(std::vector<GBIDatabaseEntry> textDatabase, std::vector<GBIDatabaseEntry> dataDatabase);

    // Null when the microcode is not recognised; its diagnostics go to standard error.
    // `rdramSize` bounds what is hashed: bytes past it are never read.
    GBI* detect(const std::uint8_t* rdram, std::uint32_t rdramSize, std::uint32_t textAddress,
                std::uint32_t dataAddress);
    GBI* rdpOnlyGBI();
    static GBIFunction extendedDispatcher();
    static void reportUnknownUCode(const std::uint8_t* rdram, std::uint32_t rdramSize, std::uint32_t textAddress,
                                   std::uint32_t dataAddress);

    GBI& gbi(GBIType type) { return gbis_[type]; }

private:
    std::array<GBI, kGBITypeCount> gbis_;
    std::vector<GBIDatabaseEntry> textDatabase_;
    std::vector<GBIDatabaseEntry> dataDatabase_;
};

// Family set-ups (fill one GBI object; detection runs the RDP set-up first).
void setupF3D(GBI& gbi);
void setupF3DFourTriangles(GBI& gbi);
void setupF3DColorVertices(GBI& gbi);
void setupF3DDividedIndices(GBI& gbi);
void setupF3DEX(GBI& gbi);
void setupF3DEX2(GBI& gbi);
void setupF3DZEX2(GBI& gbi);
void setupL3DEX2(GBI& gbi);
void setupS2DEX(GBI& gbi);
void setupS2DEX2(GBI& gbi);
// The geometry-mode maps of the two families of bit layouts.
void installF3DGeometryModeMap(GBI& gbi);
void installF3DEX2GeometryModeMap(GBI& gbi);
// RDP handlers at their full opcodes 0xC0..0xFF (`fullOpcodes`), or at their command ids for
// raw RDP lists.
void setupRDPCommands(GBI& gbi, bool fullOpcodes);

// The renderer's own commands, reached through the extended opcode.
inline constexpr std::uint32_t kExtendedCommandCount = 52;
inline constexpr std::uint32_t kExtendedGBISignature = 0x525464;
void setupExtendedCommandTable();
void dispatchExtendedCommand(RenderState* state, DisplayList** cursor);

}  // namespace Lantern
