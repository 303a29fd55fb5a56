// The full sync closes one frame of recorded work: it checks the texture tiles, gives every draw
// call its shader key and asks for its specialized shader, uploads the draw data, replays the
// recorded texture loads into TMEM (queueing each new texture once), renders the pairs at once
// and writes them back when rendering to RAM, applies the draw-call library, publishes the
// workload, presents early when configured, and begins the next workload.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "lantern/src/hle/combiner_decoding.h"
#include "lantern/src/hle/gpu_half_service.h"
#include "lantern/src/hle/inspector_service.h"
#include "lantern/src/hle/interpreter.h"
#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_flags.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/rsp.h"
#include "lantern/src/hle/shader_cache_service.h"
#include "lantern/src/hle/texture_cache_service.h"
#include "lantern/src/hle/workload_ring.h"

namespace Lantern {

namespace {

// Turns the workload recorded so far into finished GPU input and hands it over.
// RenderState::fullSync builds a FullSync, whose run method calls the steps in a fixed order. The
// steps share the workload, the decision whether to render to RAM, and two cursors that move once
// through the recorded loads and tiles. replayPairLoads and setupTileTexture do the replay for one
// pair at a time, loading TMEM before they create the textures that depend on it.
constexpr double kReportedWaitMilliseconds = 20.0;
constexpr std::uint8_t kFillCycle = 3;

// Runs `wait` and prints its duration when it took longer than a frame should.
template <typename Wait>
void timedWait(const char* what, Wait wait) {
    const auto start = std::chrono::steady_clock::now();
    wait();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms > kReportedWaitMilliseconds) std::printf("NATIVE_RENDER_WAIT: %s ms=%.3f\n", what, ms);
}

float shiftScale(std::uint8_t shift) {
    // Shifts up to 10 divide and larger ones multiply: 3 gives 0.125, 11 gives 32 and 15 gives 2.
    if (shift <= 10) return 1.0f / static_cast<float>(1u << shift);
    return static_cast<float>(1u << (16 - shift));
}

// A mask of zero gives no size to wrap at, so the axis clamps whatever cm says.
bool clamps(std::uint8_t cm, std::uint8_t mask) { return mask == 0 || (cm & 2) != 0; }

// The texels an axis of a tile can actually sample, from its sampled texture-coordinate bounds.
struct SampledRange {
    std::int64_t low;
    std::int64_t high;
};
// The range is in texels relative to the tile, and callers use high as the size needed. With
// coordinates 0 to 40, shift 1, ul 8, lr 132, clamping and mask 4, the range starts as -2 to 18,
// the clamp makes it 0 to 18, and the mask cuts it to 0 to 16.
SampledRange sampledRange(std::int32_t minimum, std::int32_t maximum, std::uint8_t shift, std::uint16_t ul,
                          std::uint16_t lr, std::uint8_t cm, std::uint8_t mask) {
    // Bounds with the minimum above the maximum mean that no coordinates were collected, so the
    // axis counts as unlimited until clamp or mask narrows it.
    SampledRange range{INT32_MIN, INT32_MAX};
    if (minimum <= maximum) {
        const double scale = shiftScale(shift);
        range.low = static_cast<std::int64_t>(std::trunc(minimum * scale)) - ul / 4;
        range.high = static_cast<std::int64_t>(std::ceil(maximum * scale)) - ul / 4;
    }
    if (clamps(cm, mask)) {
        range.low = std::max<std::int64_t>(range.low, 0);
        // Tile coordinates are quarter texels; adding 3 rounds up, so a span of 125 needs 32
        // texels.
        range.high = std::min<std::int64_t>(range.high, (static_cast<std::int64_t>(lr) - ul + 3) >> 2);
    }
    if (mask != 0) {
        const std::int64_t size = 1ll << std::min<std::uint8_t>(mask, 15);
        // A range that starts below zero wraps round to the far end of the texture, so the full
        // mask size is needed however small high is.
        range.high = range.low < 0 ? size : std::min(range.high, size);
    }
    return range;
}

bool exceedsTMEM(const DrawCallTile& tile) {
    const LoadTile& t = tile.loadTile;
    const bool rgba32 = t.siz == 3 && t.fmt == 0;
    // All rows but the last count with their full stride and the last with its texels alone. A
    // 16-bit tile of 64 by 32 with 16 words per line needs 31 * 128 + 128 = 4096 bytes and just
    // fits. Capping siz at 2 counts 32-bit texels as two bytes, because TMEM splits them between
    // its halves.
    const std::uint64_t bytes =
        t.line * 8ull * (tile.sampleHeight > 0 ? tile.sampleHeight - 1u : 0u) +
        ((static_cast<std::uint64_t>(tile.sampleWidth) << std::min<std::uint8_t>(t.siz, 2)) >> 1);
    // With a palette the upper half of TMEM is taken, and 32-bit texels use both halves side by
    // side, so the limit is 2048 bytes in either case.
    return bytes > ((rgba32 || tile.tlut != 0) ? 2048u : 4096u);
}

void warn(Workload& workload, std::uint32_t type, std::string message, std::uint32_t a, std::uint32_t b = 0,
          std::uint32_t c = 0) {
    WorkloadWarning warning;
    warning.type = type;
    warning.message = std::move(message);
    warning.values[0] = a;
    warning.values[1] = b;
    warning.values[2] = c;
    workload.warnings.push_back(std::move(warning));
}

RDPParams rdpParamsOf(const DrawCall& d) {
    RDPParams params{};
    std::memcpy(params.primColor, d.primColor, sizeof(params.primColor));
    params.primLOD[0] = d.primLODFrac;
    // The minimum level is stored in steps of 1/32, so 16 becomes 0.5.
    params.primLOD[1] = d.primLODMin / 32.0f;
    std::memcpy(params.primDepth, d.primDepth, sizeof(params.primDepth));
    std::memcpy(params.envColor, d.envColor, sizeof(params.envColor));
    std::memcpy(params.fogColor, d.fogColor, sizeof(params.fogColor));
    std::memcpy(params.blendColor, d.blendColor, sizeof(params.blendColor));
    std::memcpy(params.keyCenter, d.keyCenter, sizeof(params.keyCenter));
    std::memcpy(params.keyScale, d.keyScale, sizeof(params.keyScale));
    std::memcpy(params.convertK, d.convertK, sizeof(params.convertK));
    return params;
}

std::uint64_t packFloatPair(const float pair[2]) {
    // The bit patterns are kept, not the values, with the first float in the low 32 bits.
    std::uint32_t a, b;
    std::memcpy(&a, &pair[0], 4);
    std::memcpy(&b, &pair[1], 4);
    return static_cast<std::uint64_t>(a) | (static_cast<std::uint64_t>(b) << 32);
}

// Copies the preset attributes whose bits are set in its mask.
void applyPreset(DrawAttributes& a, const DrawAttributes& p, std::uint32_t mask) {
    // The bit numbers must match those in a preset's enabledAttributes. Bit 12 copies nothing, and
    // attributes whose bit is clear keep what the defaults or an earlier preset gave them.
    auto on = [&](int bit) { return (mask >> bit) & 1u; };
    if (on(0)) a.ignoreNormalFactor = p.ignoreNormalFactor;
    if (on(1)) a.uvDetailScale = p.uvDetailScale;
    if (on(2)) a.reflectionFactor = p.reflectionFactor;
    if (on(3)) a.reflectionFresnelFactor = p.reflectionFresnelFactor;
    if (on(4)) a.roughnessFactor = p.roughnessFactor;
    if (on(5)) a.refractionFactor = p.refractionFactor;
    if (on(6)) a.shadowCatcherFactor = p.shadowCatcherFactor;
    if (on(7)) std::memcpy(a.specularColor, p.specularColor, sizeof(a.specularColor));
    if (on(8)) a.specularExponent = p.specularExponent;
    if (on(9)) a.solidAlphaMultiplier = p.solidAlphaMultiplier;
    if (on(10)) a.shadowAlphaMultiplier = p.shadowAlphaMultiplier;
    if (on(11)) a.depthOrderBias = p.depthOrderBias;
    if (on(13)) a.shadowRayBias = p.shadowRayBias;
    if (on(14)) std::memcpy(a.selfLight, p.selfLight, sizeof(a.selfLight));
    if (on(15)) a.lightGroupMaskBits = p.lightGroupMaskBits;
    if (on(16)) std::memcpy(a.diffuseColorMix, p.diffuseColorMix, sizeof(a.diffuseColorMix));
    if (on(17)) a.rspLightDiffuseMix = p.rspLightDiffuseMix;
    if (on(18)) a.depthDecalBias = p.depthDecalBias;
}

}  // namespace

// The steps of one full sync, in order.
class FullSync {
public:
    explicit FullSync(RenderState& state) : s_(state), w_(state.workload()) {}

    // The order matters. Tiles are checked before the shader keys, which look at their copy flags;
    // the upload sets the cursors that the replay uses; and the library runs before publish, after
    // which the workload belongs to its readers.
    void run() {
        closeFrame();
        takeExtendedOverrides();
        checkTextureTiles();
        assignShaderKeys();
        uploadDrawData();
        waitForPipelines();
        replayAndRender();
        evictTextures();
        finishRenderToRAM();
        fillFrameValues();
        applyDrawCallLibrary();
        publish();
        presentEarly();
        beginNextWorkload();
    }

private:
    const RenderSettings& settings() const { return s_.settings(); }
    bool developerMode() const { return settings().developerMode; }

    void closeFrame() {
        // The last draw call must be in the pair before the pair is closed.
        s_.flushDrawCall();
        s_.finishFramebufferPair(kFlushProcessedAllDisplayLists);
        if (s_.framebufferOperations.empty() && s_.framebufferDiscards.empty()) return;
        // A frame can hold framebuffer operations without drawing anything. A pair made from the
        // current images then carries them, so that they are not lost.
        if (w_.framebufferPairCount == 0) {
            const RDP& rdp = *s_.rdp;
            w_.addFramebufferPair(rdp.colorImage.address, rdp.colorImage.fmt, rdp.colorImage.siz, rdp.colorImage.width,
                                  rdp.depthImage.address);
        }
        FramebufferPair& last = w_.framebufferPairs[w_.currentFramebufferPairIndex()];
        last.startOperations.insert(last.startOperations.end(), s_.framebufferOperations.begin(),
                                    s_.framebufferOperations.end());
        last.discardAddresses.insert(last.discardAddresses.end(), s_.framebufferDiscards.begin(),
                                     s_.framebufferDiscards.end());
        s_.framebufferOperations.clear();
        s_.framebufferDiscards.clear();
    }

    void takeExtendedOverrides() {
        w_.scaleFactor = s_.extendedScaleOverride;
        w_.extendedOverrides[0] = packFloatPair(s_.extendedFloatPair);
        w_.extendedOverrides[1] = 0;
        // 255 means that the display list gave no override. The choice is copied because
        // resetExtendedOverrides runs before the next frame.
        renderToRAM_ = s_.extendedRenderToRAM < 255 ? s_.extendedRenderToRAM != 0 : s_.emulatorConfig().renderToRAM;
    }

    void checkTextureTiles() {
        std::vector<DrawCallTile>& tiles = w_.drawData.callTiles;
        for (std::uint32_t i = 0; i < tiles.size(); ++i) {
            DrawCallTile& tile = tiles[i];
            if (!tile.valid) continue;
            const LoadTile& t = tile.loadTile;
            if (developerMode() && clamps(t.cms, t.masks) && t.uls > t.lrs) {
                warn(w_, 1,
                     formatString(
                         "Texture tile #%u: The tile uses horizontal clamp, but the left coordinate is a higher "
                         "value than the right coordinate. Only one column of pixels can be used.",
                         i),
                     i);
            }
            if (developerMode() && clamps(t.cmt, t.maskt) && t.ult > t.lrt) {
                warn(w_, 1,
                     formatString("Texture tile #%u: The tile uses vertical clamp, but the top coordinate is a higher "
                                  "value than the bottom coordinate. Only one row of pixels can be used.",
                                  i),
                     i);
            }
            // The sampled range is needed just for tiles that use a copy or are too large; the
            // others are done here.
            if (!tile.fromTileCopy && !tile.exceedsTMEM) continue;
            const SampledRange s = sampledRange(tile.minS, tile.maxS, t.shifts, t.uls, t.lrs, t.cms, t.masks);
            const SampledRange u = sampledRange(tile.minT, tile.maxT, t.shiftt, t.ult, t.lrt, t.cmt, t.maskt);
            if (tile.fromTileCopy) {
                // A copy serves if it covers the highest texel sampled on both axes: a copy 64
                // wide is enough for a high of 64 but not for 65.
                if (tile.copyWidth >= s.high && tile.copyHeight >= u.high) {
                    tile.exceedsTMEM = 0;
                } else {
                    tile.fromTileCopy = 0;
                    // The hash held the id of the copy. Zero makes setupTileTexture queue the tile
                    // from TMEM instead of registering that id as a texture hash.
                    tile.hash = 0;
                }
            }
            // Sizes above 4096 come from large masks or clamp bounds. They are cut to the range
            // that is really sampled, and the test is repeated because the smaller tile may fit
            // after all.
            if (tile.exceedsTMEM && (tile.sampleWidth > 4096 || tile.sampleHeight > 4096)) {
                tile.sampleWidth = static_cast<std::uint16_t>(std::clamp<std::int64_t>(s.high, 0, 0xFFFF));
                tile.sampleHeight = static_cast<std::uint16_t>(std::clamp<std::int64_t>(u.high, 0, 0xFFFF));
                tile.exceedsTMEM = exceedsTMEM(tile);
            }
            if (developerMode() && tile.exceedsTMEM) {
                warn(w_, 1,
                     formatString("Texture tile #%u: The tile can sample more bytes than what TMEM can hold due to "
                                  "using a big mask or big clamp coordinates. Unable to provide a fast path for "
                                  "texture sampling.",
                                  i),
                     i);
            }
        }
    }

    void assignShaderKeys() {
        DrawData& data = w_.drawData;
        // The starting indices continue from the data ranges. Positions take four floats, hence
        // the division. The loops have to visit draw calls in the order they were recorded, or the
        // running indices would point at another draw's vertices.
        std::uint64_t index3D = data.ranges[DrawDataRange::srcFaceIndices].start;
        std::uint64_t index2D = data.ranges[DrawDataRange::triPosFloats].start / 4;
        const RenderFlagInputs inputs{&settings(), &s_.enhancementConfig(), s_.sampleCountIndex};
        // The last keys asked for in this frame: asking again for one of them finds it queued,
        // so a frame whose draws share a few shaders hashes and looks each up once.
        std::array<ShaderKey, 4> asked{};
        std::size_t askedCount = 0;
        auto askOnce = [&](const ShaderKey& key) {
            for (std::size_t i = 0; i < std::min(askedCount, asked.size()); ++i) {
                if (asked[i] == key) return;
            }
            // The array works as a ring: the fifth new key overwrites slot 0. A key pushed out
            // this way is simply queued again if it returns.
            asked[askedCount++ % asked.size()] = key;
            s_.services().shaderCache->queueSpecialization(key);
        };
        for (std::uint32_t p = 0; p < w_.framebufferPairCount; ++p) {
            FramebufferPair& pair = w_.framebufferPairs[p];
            for (std::uint32_t j = 0; j < pair.projectionCount; ++j) {
                Projection& projection = pair.projections[j];
                for (std::uint32_t k = 0; k < projection.drawCallCount; ++k) {
                    DrawCall& d = projection.drawCalls[k];
                    // This is the default; a matching preset may change it later in
                    // applyDrawCallLibrary.
                    d.interpolationEnabled = 1;
                    d.highlightColor = 0;
                    // Perspective and orthographic draws read vertices through face indices, while
                    // the others read raw vertices in sequence. Either way a triangle takes three,
                    // so 10 triangles move the index by 30.
                    if (projection.isPerspectiveOrOrthographic()) {
                        d.faceIndexStart = static_cast<std::uint32_t>(index3D);
                        index3D += 3ull * d.triangleCount;
                    } else {
                        d.rawVertexStart = static_cast<std::uint32_t>(index2D);
                        index2D += 3ull * d.triangleCount;
                    }
                    const BlenderAnalysis blender = decodeBlenderCycles(d.otherMode());
                    d.shaderKey = ShaderKey{d.combineW1(), d.combineW0(), d.otherModeL, d.otherModeH,
                                            renderFlags(d, projection.type, data, blender, inputs)};
                    for (std::uint32_t t = 0; t < d.tileCount && d.tileIndex + t < data.callTiles.size(); ++t) {
                        const DrawCallTile& tile = data.callTiles[d.tileIndex + t];
                        // Such a tile reads memory that was drawn to and has no copy to stand in
                        // for it, so the earlier pairs must be finished first. checkTextureTiles
                        // may have just dropped the copy, so this test has to come after it.
                        if (tile.overlap && !tile.fromTileCopy) pair.syncRequired = 1;
                    }
                    if (developerMode() && !blender.fastPath && blender.mode == 0) {
                        warn(w_, 2,
                             "Unable to provide a fast rendering path for blender with non-standard behavior. The "
                             "render mode might not be intentional.",
                             p, j, k);
                    }
                    // Fill-cycle draws need no specialized shader, but they still get parameter
                    // records below, which keeps the record number equal to the draw's place in
                    // the frame.
                    if (cycleType(d.otherModeH) != kFillCycle) askOnce(d.shaderKey);
                    data.rdpParams.push_back(rdpParamsOf(d));
                    const ShaderKey& key = d.shaderKey;
                    data.renderParams.push_back(RenderParams{key.ccL, key.ccH, key.omL, key.omH, key.flags});
                }
            }
        }
    }

    void uploadDrawData() {
        DrawData& data = w_.drawData;
        // The GPU tiles are kept parallel to callTiles, one zeroed entry per tile, before the
        // range ends are computed and uploaded.
        data.gpuTiles.resize(data.callTiles.size(), GPUTile{});
        data.updateRangeEnds();
        s_.services().workloads->uploadDrawData(w_);
        if (renderToRAM_) s_.services().gpu->setupVertexTransform(w_);
        // The cursors must be read before advanceRangeStarts moves the starts past this data, or
        // the replay would find nothing to do.
        loadCursor_ = static_cast<std::uint32_t>(data.ranges[DrawDataRange::loadOperations].start);
        tileCursor_ = static_cast<std::uint32_t>(data.ranges[DrawDataRange::callTiles].start);
        data.advanceRangeStarts();
    }

    void waitForPipelines() {
        // The specialized shaders were merely queued, so the general pipelines have to be ready
        // for draws whose own shader is not.
        timedWait("uber_pipeline", [&] { s_.services().shaderCache->waitForUbershaderPipelines(); });
    }

    void replayAndRender() {
        GpuHalfService& gpu = *s_.services().gpu;
        // Without rendering to RAM no pair is submitted here: all loads are replayed in one go,
        // and the uploads are finished before the workload is published.
        if (!renderToRAM_) {
            for (std::uint32_t p = 0; p < w_.framebufferPairCount; ++p)
                s_.replayPairLoads(p, w_, loadCursor_, tileCursor_);
            timedWait("ram_gpu_fence", [&] { s_.services().workloads->executeUploads(); });
            timedWait("texture_upload", [&] { s_.services().textureCache->waitForUploads(); });
            return;
        }
        gpu.prepareRAMTargets(w_);
        // The lock spans eviction and is released in finishRenderToRAM; both places depend on
        // renderToRAM_, so they stay balanced.
        s_.services().textureCache->incrementLock();
        gpu.startRAMCommands(w_);
        std::uint32_t submitted = 0;
        for (std::uint32_t p = 0; p < w_.framebufferPairCount; ++p) {
            FramebufferPair& pair = w_.framebufferPairs[p];
            // Without GPU copies, data passes between pairs through RDRAM, so every pair after the
            // first waits for the ones before it.
            if (!s_.emulatorConfig().copyWithGPU) pair.syncRequired = p > 0;
            if (pair.syncRequired) {
                // Everything before this pair is rendered and written back before it reads RDRAM.
                gpu.submitPairs(w_, submitted, p, tileCursor_);
                submitted = p;
                gpu.startRAMCommands(w_);
            }
            s_.replayPairLoads(p, w_, loadCursor_, tileCursor_);
        }
        gpu.submitPairs(w_, submitted, w_.framebufferPairCount, tileCursor_);
    }

    void evictTextures() {
        s_.evictedHashes.clear();
        if (s_.services().textureCache->evictUnusedTextures(s_.fullSyncCounter, s_.evictedHashes)) {
            // An evicted hash must also be forgotten by the upload queue, or the texture would
            // count as present and not be uploaded again.
            s_.textureUploads.forgetHashes(s_.evictedHashes);
        }
    }

    void finishRenderToRAM() {
        if (!renderToRAM_) return;
        s_.services().textureCache->decrementLock();
        s_.services().gpu->finishRAMFrame(s_.rdram);
        s_.checkRDRAM = true;
    }

    void fillFrameValues() {
        w_.sourceRate = s_.extendedRateOverride != 0xFFFF ? s_.extendedRateOverride : s_.viHistory.stableRate();
        const VIRegisters& current = s_.viHistory.current().registers;
        // With video disabled there is no output size to take, so viOutputSize keeps its value.
        if (current.isVideoEnabled()) {
            const VIRegisters::Size size = current.outputSize();
            w_.viOutputSize[0] = size.width;
            w_.viOutputSize[1] = size.height;
        }
        s_.displayListTimer.end();
        s_.displayListTimer.log();
        s_.screenUpdateTimer.log();
        s_.screenUpdateTimer.clear();
        // This has to be read before publish moves the write cursor on.
        s_.lastWorkloadIndex = s_.services().workloads->writeCursor();
        if (developerMode() && s_.services().inspector != nullptr) s_.services().inspector->drawGameEditor();
        if (s_.services().inspector != nullptr) {
            for (const SceneLight& light : s_.services().inspector->enabledPresetLights())
                w_.sceneLights.push_back(light);
        }
    }

    DrawAttributes defaultAttributes(const DrawCall& d) const {
        DrawAttributes attributes;
        attributes.rspLightDiffuseMix = s_.diffuseMixEnabled ? s_.diffuseMix : 0.0f;
        // Both bits of the depth mode set means a decal, which gets a small bias against the
        // surface it lies on.
        if ((d.otherModeL & 0xC00) == 0xC00) {
            attributes.depthOrderBias = 0.02f;
            attributes.depthDecalBias = 0.02f;
        } else if ((d.otherModeL & 0x30) == 0) {
            attributes.selfLight[0] = attributes.selfLight[1] = attributes.selfLight[2] = 1.0f;
            attributes.lightGroupMaskBits = 0;
        }
        return attributes;
    }

    void appendPresetLights(const DrawCall& d, const MaterialPreset& preset) {
        const InspectorService& inspector = *s_.services().inspector;
        const DrawData& data = w_.drawData;
        // An index out of range falls back to the first transform, so the workload must hold at
        // least one.
        const Matrix4& world = d.maxWorldMatrix < data.worldTransforms.size() ? data.worldTransforms[d.maxWorldMatrix]
                                                                              : data.worldTransforms[0];
        for (SceneLight light : inspector.lightPreset(preset.lightPresetName)) {
            // The light copy follows the translation of the matrix but not its rotation: position
            // 10 with scale 2 and translation 100 ends at 120.
            for (int i = 0; i < 3; ++i) light.position[i] = light.position[i] * preset.lightScale + world.m[3][i];
            light.attenuationRadius *= preset.lightScale;
            // The amount blends between no change and the full colour: a channel of 0.5 with
            // amount 0.5 multiplies by 0.75. The alpha shrinks the radius in the same way, and the
            // primitive and environment tints multiply together.
            auto tint = [&](const float* color, float amount, float attenuation, float alpha) {
                if (amount > 0.0f) {
                    for (int i = 0; i < 3; ++i) {
                        const float factor = (color[i] - 1.0f) * amount + 1.0f;
                        light.diffuseColor[i] *= factor;
                        light.specularColor[i] *= factor;
                    }
                }
                if (attenuation > 0.0f) light.attenuationRadius *= (alpha - 1.0f) * attenuation + 1.0f;
            };
            tint(d.primColor, preset.lightPrimColorTint, preset.lightPrimAlphaAttenuation, d.primColor[3]);
            tint(d.envColor, preset.lightEnvColorTint, preset.lightEnvAlphaAttenuation, d.envColor[3]);
            w_.sceneLights.push_back(light);
        }
    }

    void applyDrawCallLibrary() {
        DrawData& data = w_.drawData;
        InspectorService* inspector = s_.services().inspector;
        for (std::uint32_t p = 0; p < w_.framebufferPairCount; ++p) {
            FramebufferPair& pair = w_.framebufferPairs[p];
            for (std::uint32_t j = 0; j < pair.projectionCount; ++j) {
                Projection& projection = pair.projections[j];
                for (std::uint32_t k = 0; k < projection.drawCallCount; ++k) {
                    DrawCall& d = projection.drawCalls[k];
                    d.attributes = defaultAttributes(d);
                    if (inspector != nullptr) {
                        // Presets apply in the order in which findMatch returns them, so a later
                        // one wins where two set the same attribute.
                        for (const MaterialPreset* preset : inspector->findMatch(d, data.callTiles)) {
                            applyPreset(d.attributes, preset->attributes, preset->enabledAttributes);
                            d.interpolationEnabled = preset->interpolationEnabled;
                            if (!preset->lightPresetName.empty()) appendPresetLights(d, *preset);
                        }
                    }
                    std::array<std::uint8_t, 108> record;
                    // The first 108 bytes are copied as they lie in memory, so the field order of
                    // DrawAttributes is part of the uploaded format and a new field must not shift
                    // the old ones.
                    std::memcpy(record.data(), &d.attributes, sizeof(record));
                    data.extendedAttributes.push_back(record);
                }
                // The light is derived from the summary that flushDrawCall built up while the
                // projection's draw calls were recorded.
                if (projection.type == kProjectionPerspective && s_.sceneLightsEnabled) {
                    projection.appendRecord(
                        projection.lightSummary.sceneLight(s_.sceneLightIntensity, s_.sceneLightDistance));
                }
            }
        }
    }

    void publish() {
        // The frame values go in before the cursor moves, since readers may take the workload from
        // then on. refreshWorkload then points the render state at the next one.
        s_.fillWorkloadFrameInfo(w_, 0);
        s_.services().workloads->advanceWriteCursor();
        s_.refreshWorkload();
        s_.displayListTimer.clear();
        s_.displayListTimer.start();
    }

    void presentEarly() {
        if (s_.services().gpu->presentBypass()) return;
        if (s_.enhancementConfig().presentationMode != PresentationMode::PresentEarly) return;
        if (w_.framebufferPairCount == 0) return;
        std::set<std::uint32_t> visited;
        // Going backwards finds the last pair drawn to each address. The address is marked as
        // visited before the pair is judged, so an earlier pair with the same address is not tried
        // when the last one is rejected.
        for (std::uint32_t p = w_.framebufferPairCount; p-- > 0;) {
            const FramebufferPair& pair = w_.framebufferPairs[p];
            if (!visited.insert(pair.colorImageAddress).second) continue;
            if (!pair.isNotSingleMemoryRect()) continue;
            for (int i = 0; i < 3; ++i) {
                const VIHistory::Entry& entry = s_.viHistory.entry(i);
                // Address, width and pixel size must all match one of three video history entries;
                // the first match is shown and ends the search.
                if (entry.registers.framebufferAddress() == pair.colorImageAddress &&
                    entry.width == pair.colorImageWidth &&
                    entry.registers.framebufferSiz() == pair.colorImagePixelSize) {
                    s_.updateScreen(entry.registers, true);
                    return;
                }
            }
        }
    }

    void beginNextWorkload() {
        // The new workload takes the counter's current value, and the increment follows.
        s_.services().workloads->current().begin(s_.fullSyncCounter);
        s_.fullSyncCounter++;
        s_.services().gpu->resetOperations();
        s_.services().gpu->resetFrameUsage();
        // The extended commands and their overrides last for one frame, so a display list has to
        // enable and set them again after each full sync.
        s_.disableExtendedGBI();
        s_.resetExtendedOverrides();
        s_.rsp->resetExtended();
        s_.rdp->resetPerFrame();
    }

    RenderState& s_;
    // Bound once at construction, this still means the finished workload after publish, when
    // workload() already refers to the next. presentEarly relies on that.
    Workload& w_;
    bool renderToRAM_ = false;
    // Both cursors go forward across all the pairs and are never set back, so a load or tile is
    // replayed once even if several draws refer to it.
    std::uint32_t loadCursor_ = 0;
    std::uint32_t tileCursor_ = 0;
};

void RenderState::fullSync() { FullSync(*this).run(); }

// The target must be the current workload, because setupTileTexture looks its tiles up through
// workload().
void RenderState::replayPairLoads(std::uint32_t pairIndex, Workload& target, std::uint32_t& loadCursor,
                                  std::uint32_t& tileCursor) {
    FramebufferPair& pair = target.framebufferPairs[pairIndex];
    const std::vector<LoadOperation>& loads = target.drawData.loadOperations;
    const std::size_t tileCount = target.drawData.callTiles.size();
    for (std::uint32_t p = 0; p < pair.projectionCount; ++p) {
        const Projection& projection = pair.projections[p];
        for (std::uint32_t k = 0; k < projection.drawCallCount; ++k) {
            const DrawCall& d = projection.drawCalls[k];
            // This catches up to the end of the draw's loads: with the cursor at 3, loadIndex 4
            // and loadCount 2 it replays 3, 4 and 5. Loads come before tiles because the tiles are
            // read from the TMEM contents of that moment.
            while (loadCursor < d.loadIndex + d.loadCount && loadCursor < loads.size()) {
                const LoadOperation& load = loads[loadCursor];
                // The mask keeps the index inside the table, which needs kTMEMWords to be a power
                // of two.
                rdp->tmemLoads[load.tile.tmem & (RDP::kTMEMWords - 1)] = load;
                rdp->replayLoad(load);
                loadCursor++;
            }
            while (tileCursor < d.tileIndex + d.tileCount && tileCursor < tileCount) {
                setupTileTexture(tileCursor, pair, d);
                tileCursor++;
            }
        }
    }
}

void RenderState::setupTileTexture(std::uint32_t tileIndex, FramebufferPair& pair, const DrawCall& drawCall) {
    Workload& current = workload();
    DrawCallTile& tile = current.drawData.callTiles[tileIndex];
    if (!tile.valid) return;
    TextureCacheService& cache = *setup_.textureCache;
    const std::uint64_t frame = current.frameNumber;
    if (!tile.fromTileCopy) {
        // There are three cases: a known hash is just registered for this frame, an oversized tile
        // queues all 4096 bytes of TMEM, and an ordinary tile queues its own texels.
        if (tile.hash != 0) {
            textureUploads.registerHash(*this, cache, frame, tile.sampleWidth, tile.sampleHeight, tile.hash);
        } else if (tile.exceedsTMEM) {
            tile.hash = textureUploads.queueTMEMRange(*this, tile.loadTile, cache, 0, 4096, frame, tile.sampleWidth,
                                                      tile.sampleHeight, tile.tlut);
        } else {
            tile.hash = textureUploads.queueTile(*this, tile.loadTile, cache, frame, tile.sampleWidth,
                                                 tile.sampleHeight, tile.tlut);
        }
        return;
    }
    const LoadTile& t = tile.loadTile;
    // A copy that already has the tile's size and format is sampled directly, and the hash remains
    // the copy's id.
    if (t.siz == tile.copySiz && t.fmt == tile.copyFmt) return;
    ReinterpretRequest request;
    request.copyId = tile.hash;
    request.copySiz = tile.copySiz;
    request.copyFmt = tile.copyFmt;
    request.copyWidth = tile.copyWidth;
    request.copyHeight = tile.copyHeight;
    request.siz = t.siz;
    request.fmt = t.fmt;
    request.fixUls = true;
    request.tlut = tile.tlut;
    // A rectangle step of 1024 is one texel per pixel, so 4096 gives a step of 4. Testing for at
    // least 2 also rules out zero and negative steps.
    const std::int32_t step = drawCall.rectDsdx / 1024;
    const bool powerOfTwo = drawCall.rectDsdx % 1024 == 0 && step >= 2 && (step & (step - 1)) == 0;
    if (t.siz < tile.copySiz && powerOfTwo && (t.uls & 3) == 0) {
        request.ulScale = -step;
        // With uls 40 and step 4, the tile starts at texel 10 and the offset is 2. The condition
        // above ensures that uls is a whole number of texels.
        request.ulOffset = (t.uls / 4) % step;
        if (enhancementConfig().reinterpretationFixULS) {
            // The shift counts how many of the tile's texels fit in one pixel of the copy: 4-bit
            // texels in a 16-bit copy give 4, so uls 40 keeps the fix and uls 16 turns it off.
            request.fixUls = (1 << (tile.copySiz - t.siz)) < t.uls / 4;
        }
    }
    // The same indices look different under another palette, so the palette's hash is part of the
    // request. Four-bit tiles start at their own palette: number 3 begins at 2048 + 384 = 2432.
    if (tile.tlut != 0) {
        const bool fourBit = t.siz == 0;
        request.paletteHash = textureUploads.queueTMEMRange(
            *this, LoadTile{}, cache, static_cast<std::uint16_t>(fourBit ? 2048 + t.palette * 128 : 2048),
            static_cast<std::uint16_t>(fourBit ? 256 : 2048), frame, 0, 0, 0);
    }
    // This comes last because the request needed the old hash as the copy's id. The operation goes
    // into the pair's start operations, so it is performed before the pair draws.
    tile.hash = setup_.gpu->reinterpretTileCopy(request, pair.startOperations);
}

}  // namespace Lantern
