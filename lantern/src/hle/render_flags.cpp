// Render flags: one word that, with the combine and other-mode words, keys a specialized raster
// shader. 3D draws take their culling, smooth shading and near clipping from the microcode state;
// 2D draws (rectangles and raw triangles) have fixed values. Texture sampling bits come from the
// draw's first two texture tiles.
#include "lantern/src/hle/render_flags.h"

#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/renderer_configurations.h"

namespace Lantern {

namespace {

constexpr std::uint32_t kTextureLODBit = 1u << 16;

// Compares just the fields that end up as sampling bits; tiles that differ only in TMEM address,
// stride or extent count as alike.
bool tilesDiffer(const RDPTile& a, const RDPTile& b) {
    return a.fmt != b.fmt || a.siz != b.siz || a.cms != b.cms || a.cmt != b.cmt;
}

}  // namespace

std::uint32_t renderFlags(const DrawCall& d, std::uint32_t kind, const DrawData& data, const BlenderAnalysis& blender,
                          const RenderFlagInputs& inputs) {
    const RenderSettings& settings = *inputs.settings;
    const bool is3D = kind == kProjectionPerspective || kind == kProjectionOrthographic;
    const bool lod = (d.otherModeH & kTextureLODBit) != 0;
    const std::uint32_t ext = d.extendedFlags;
    std::uint32_t flags = 0;
    // Values are ORed in without a mask, so each must already fit its field and each field may be
    // set only once.
    auto set = [&](int bit, std::uint32_t value) { flags |= value << bit; };

    set(0, kind == kProjectionRectangle);
    set(1, is3D ? (d.noN & 1u) : 1u);
    set(2, is3D ? (d.geometryMode & d.cullBothBits) != 0 : 0u);
    set(3, is3D ? (d.geometryMode & d.shadingSmoothBits) != 0 : 1u);
    // Extended flag bits 1 and 2 can override the setting: the value 4 sets bit 4 outright, 2 sets
    // it only when the filter field is 2, and 0 or 6 leave the choice to the setting.
    const std::uint32_t filter = (d.otherModeH >> 12) & 3;
    set(4, !settings.threePointFiltering || (ext & 6) == 4 || ((ext & 6) == 2 && filter == 2));
    set(5, blender.mode & 3);

    const std::uint32_t first = d.tileIndex;
    const std::uint32_t count = d.tileCount;
    // One range indexes both arrays, so it must fit in both. With no tiles, or a range past either
    // end, bits 7 to 16 and 19 to 26 stay 0.
    if (count > 0 && first + count <= data.rdpTiles.size() && first + count <= data.callTiles.size()) {
        bool exceeds = false;
        for (std::uint32_t i = 0; i < count; ++i) exceeds = exceeds || data.callTiles[first + i].exceedsTMEM;
        set(8, exceeds);
        const RDPTile& tile0 = data.rdpTiles[first];
        bool lodDiffers = false;
        if (lod && count >= 2) {
            for (std::uint32_t i = 1; i < count; ++i)
                lodDiffers = lodDiffers || tilesDiffer(tile0, data.rdpTiles[first + i]);
        }
        set(7, lodDiffers);
        // One set of sampler bits cannot describe levels that differ, so those bits stay 0 and bit
        // 7 alone reports the case.
        if (!lodDiffers) {
            // With LOD, or with a single tile, the second tile's bits repeat the first's.
            const RDPTile& tile1 = (count >= 2 && !lod) ? data.rdpTiles[first + 1] : tile0;
            set(9, static_cast<std::uint32_t>(tile0.cms) & 3);
            set(11, static_cast<std::uint32_t>(tile0.cmt) & 3);
            set(13, static_cast<std::uint32_t>(tile1.cms) & 3);
            set(15, static_cast<std::uint32_t>(tile1.cmt) & 3);
            set(19, tile0.nativeSampler & 0xF);
            set(23, tile1.nativeSampler & 0xF);
        }
    }
    const CombineWords combine{d.combineW0(), d.combineW1()};
    const bool oneCycle = cycleType(d.otherModeH) == 0;
    set(17, combinerUsesTile(combine, d.otherMode(), 0, oneCycle));
    set(18, combinerUsesTile(combine, d.otherMode(), 1, oneCycle));
    // Only rectangles can stay unscaled. Setting 2 upscales them all, setting 1 all but those that
    // isUnscaledRect picks out, and extended flag bit 0 upscales a rectangle under any setting.
    const bool upscaled = kind != kProjectionRectangle || settings.upscale2D == 2 || (ext & 1) != 0 ||
                          (settings.upscale2D == 1 && !d.isUnscaledRect());
    set(27, upscaled);
    set(28, lod && (inputs.enhancement->scaleLOD || (ext & 8) != 0));
    set(29, settings.usesHDR);
    set(30, inputs.sampleCountIndex & 3);
    return flags;
}

}  // namespace Lantern
