// The raster pixel pipeline on the software GPU: a table of keys is drawn through the ubershader
// and through each key's specialized pipeline, and the pixels are compared with a reference
// written here from the RDP's documented equations (within one step in eight bits) and with
// each other. The reference: the combiner computes (A - B) x C + D per cycle (one-cycle mode
// runs the second cycle's selectors; in two-cycle mode the first cycle's result is COMBINED and
// the texel inputs trade places), the blender (P x A + M x B) / (A + B), texture sampling wraps,
// mirrors and clamps by the tile and filters with one, three or four texels.

#include "tests/lantern/gpu/raster_harness.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace Lantern::test {
namespace {

using Color = std::array<float, 4>;

// The inputs of the equations as floats, mostly 0 to 1. drawOf hands the same values to the GPU,
// so a field changed or added here needs its counterpart there, or the two sides compute from
// different inputs.
struct Reference {
    Color texel0, texel1, prim, shade, env, fog, blend, memory;
    Color keyCenter, keyScale;
    float primLod = 0.0f, k4 = 0.0f, k5 = 0.0f;
};

// Takes `count` bits starting at bit `first`, as in bits(0x300000, 20, 2) = 3. The count must stay
// below 32, since the shift that builds the mask is undefined at 32.
uint32_t bits(uint32_t word, uint32_t first, uint32_t count) { return (word >> first) & ((1u << count) - 1); }

// Resolves one colour selector; slots 0 to 3 are A, B, C and D. Selectors 0 to 5 mean the same in
// every slot, the higher ones depend on the slot. The fourth component is left at zero because
// alpha goes through alphaSelect.
Color colorSelect(uint32_t slot, uint32_t s, const Color& combined, const Reference& r) {
    auto rgb = [](const Color& c) { return Color{c[0], c[1], c[2], 0}; };
    auto splat = [](float v) { return Color{v, v, v, 0}; };
    const Color zero = {0, 0, 0, 0};
    if (s <= 5) {
        const Color* inputs[6] = {&combined, &r.texel0, &r.texel1, &r.prim, &r.shade, &r.env};
        return rgb(*inputs[s]);
    }
    switch (slot) {
        case 0:
            return s == 6 ? splat(1) : zero;  // 7 is noise, left out of the reference
        case 1:
            return s == 6 ? rgb(r.keyCenter) : s == 7 ? splat(r.k4) : zero;
        case 2: {
            const Color* alphas[6] = {&combined, &r.texel0, &r.texel1, &r.prim, &r.shade, &r.env};
            if (s == 6) return rgb(r.keyScale);
            // Selectors 7 to 12 repeat the six inputs in the same order but spread their alpha
            // over the colour channels: 11 is index 4, shade, so C becomes 0.4 in all three.
            if (s >= 7 && s <= 12) return splat((*alphas[s - 7])[3]);
            if (s == 13) return zero;  // LOD fraction without mip-mapping
            if (s == 14) return splat(r.primLod);
            if (s == 15) return splat(r.k5);
            return zero;
        }
        default:
            return s == 6 ? splat(1) : zero;
    }
}

// Slot C departs from the others: selector 0 reads zero instead of COMBINED, and 6 reads the
// primitive LOD instead of one.
float alphaSelect(uint32_t slot, uint32_t s, const Color& combined, const Reference& r) {
    const Color* inputs[6] = {&combined, &r.texel0, &r.texel1, &r.prim, &r.shade, &r.env};
    if (slot == 2) {
        if (s == 0) return 0.0f;
        if (s <= 5) return (*inputs[s])[3];
        return s == 6 ? r.primLod : 0.0f;
    }
    if (s <= 5) return (*inputs[s])[3];
    return s == 6 ? 1.0f : 0.0f;
}

// Evaluates one combiner cycle from the two combine words. The result is not clamped, so a first
// cycle can pass a value below 0 or above 1 to the second; referencePixel clamps once, after the
// last cycle.
Color combine(uint32_t w0, uint32_t w1, uint32_t cycle, const Color& combined, const Reference& r) {
    // Selectors in the order A, B, C, D. These bit positions mirror those in place(), and both
    // must change together. In cycle 1 all four alpha selectors come from w1, while in cycle 0
    // they are split between the words.
    const std::array<uint32_t, 4> color =
        cycle == 0 ? std::array<uint32_t, 4>{bits(w0, 20, 4), bits(w1, 28, 4), bits(w0, 15, 5), bits(w1, 15, 3)}
                   : std::array<uint32_t, 4>{bits(w0, 5, 4), bits(w1, 24, 4), bits(w0, 0, 5), bits(w1, 6, 3)};
    const std::array<uint32_t, 4> alpha =
        cycle == 0 ? std::array<uint32_t, 4>{bits(w0, 12, 3), bits(w1, 12, 3), bits(w0, 9, 3), bits(w1, 9, 3)}
                   : std::array<uint32_t, 4>{bits(w1, 21, 3), bits(w1, 3, 3), bits(w1, 18, 3), bits(w1, 0, 3)};
    Color out;
    for (int k = 0; k < 3; k++) {
        // With A = 6 (one), B = 8 (zero), C = 1 and D = 7 (zero) this is (1 - 0) x TEXEL0 + 0, so
        // 0.8, 0.2, 0.4 with the fixture's values.
        out[k] = (colorSelect(0, color[0], combined, r)[k] - colorSelect(1, color[1], combined, r)[k]) *
                     colorSelect(2, color[2], combined, r)[k] +
                 colorSelect(3, color[3], combined, r)[k];
    }
    out[3] = (alphaSelect(0, alpha[0], combined, r) - alphaSelect(1, alpha[1], combined, r)) *
                 alphaSelect(2, alpha[2], combined, r) +
             alphaSelect(3, alpha[3], combined, r);
    return out;
}

Color saturate(Color c) {
    for (float& v : c) v = std::clamp(v, 0.0f, 1.0f);
    return c;
}

// The pixel a key leaves over the memory colour, or none when it is discarded.
std::optional<Color> referencePixel(const ShaderKey& key, const Reference& r) {
    // The keys built in this file hold 0 (one cycle) or 1 (two cycles) here.
    const uint32_t cycleType = bits(key.omH, 20, 2);
    Color combined = {0, 0, 0, 0};
    if (cycleType == 1) {
        combined = combine(key.ccH, key.ccL, 0, combined, r);
        // The swap is done on a copy so that the caller's inputs stay as they are for the next
        // key. Selector 1 then reads texel 1 in the second cycle.
        Reference swapped = r;
        std::swap(swapped.texel0, swapped.texel1);
        combined = combine(key.ccH, key.ccL, 1, combined, swapped);
    } else {
        // COMBINED is still zero here, so a one-cycle key that selects it reads zero.
        combined = combine(key.ccH, key.ccL, 1, combined, r);
    }
    // Clamped before the alpha compare and the blender, which both work on the limited value.
    combined = saturate(combined);
    // The compare is strict: alpha equal to the threshold is kept. With the fixture's threshold of
    // 0 nothing is discarded, since the alpha has just been clamped to at least 0.
    if ((key.omL & 1) != 0 && combined[3] < r.blend[3]) return std::nullopt;
    // Blender inputs: P and M pick pixel, memory, blend or fog colour; A picks pixel, fog or shade
    // alpha or zero; B picks 1 - A, memory alpha (taken as 1), one or zero.
    auto cycleSelectors = [&](uint32_t cycle) {
        // The first cycle's two-bit fields sit just above the second's: P at bit 30 against 28, A
        // at 26 against 24, M at 22 against 20, B at 18 against 16. The array order is P, A, M, B.
        const uint32_t shift = cycle == 0 ? 2 : 0;
        return std::array<uint32_t, 4>{bits(key.omL, 28 + shift, 2), bits(key.omL, 24 + shift, 2),
                                       bits(key.omL, 20 + shift, 2), bits(key.omL, 16 + shift, 2)};
    };
    // Selector 0 of A takes the combiner's alpha in both cycles, not the alpha of `pixel`: a
    // blended colour leaves here with alpha zero, so reading it in the second cycle would lose the
    // weight.
    auto blendCycle = [&](const std::array<uint32_t, 4>& s, const Color& pixel, bool active) {
        const Color* colors[4] = {&pixel, &r.memory, &r.blend, &r.fog};
        // Without blending, P is written unchanged and the other three selectors have no effect.
        if (!active) return *colors[s[0]];
        const float a = s[1] == 0 ? combined[3] : s[1] == 1 ? r.fog[3] : s[1] == 2 ? r.shade[3] : 0.0f;
        const float b = s[3] == 0 ? 1.0f - a : s[3] == 3 ? 0.0f : 1.0f;
        Color out = {0, 0, 0, 0};
        // A and B can both select zero; the result then stays black instead of dividing by zero.
        if (a + b > 0.0f) {
            for (int k = 0; k < 3; k++) out[k] = ((*colors[s[0]])[k] * a + (*colors[s[2]])[k] * b) / (a + b);
        }
        return out;
    };
    const bool force = (key.omL & 0x4000) != 0;
    Color result;
    const auto first = cycleSelectors(0);
    if (cycleType == 0) {
        // The last cycle blends when the force bit is set or when P selects memory. With P =
        // memory, M = pixel, texel red 0.8 and alpha 0.4, the result is 0.25 x 0.4 + 0.8 x 0.6 =
        // 0.58 without the force bit.
        result = blendCycle(first, combined, force || first[0] == 1);
    } else {
        const auto second = cycleSelectors(1);
        // The first of two blender cycles blends whatever the force bit says; that bit decides
        // only about the second.
        const Color pixel = blendCycle(first, combined, true);
        result = blendCycle(second, pixel, force || second[0] == 1);
    }
    // The blender changes colour only; the alpha left in the target is the combiner's.
    result[3] = combined[3];
    return result;
}

Color toColor(const Rgba8& p) { return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}; }

::testing::AssertionResult near8(const Rgba8& actual, const Color& expected) {
    for (int k = 0; k < 4; k++) {
        const float e = std::clamp(expected[k], 0.0f, 1.0f) * 255.0f;
        // One step of difference plus half a step for rounding, because the expected value need
        // not be a whole number. Between two byte pixels this allows a difference of 1 and rejects
        // 2.
        if (std::fabs(float(actual[k]) - e) > 1.5f) {
            return ::testing::AssertionFailure() << "channel " << k << ": " << int(actual[k]) << " vs " << e;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult near8(const Rgba8& a, const Rgba8& b) { return near8(a, toColor(b)); }

// The selectors of one cycle, placed in the combine words of that cycle.
struct Cycle {
    // Colour A, B, C, D, then alpha A, B, C, D; the tests fill these by position. Each default
    // selects zero in its slot, so an untouched cycle yields zero.
    uint32_t ca = 8, cb = 8, cc = 31, cd = 7, aa = 7, ab = 7, ac = 7, ad = 7;
};

// Packs selectors where combine() looks for them. The fields are ORed in, so both words must start
// at zero and each cycle may be placed once. Selectors are not masked: one wider than its field
// would spill into its neighbour.
void place(const Cycle& c, uint32_t cycle, uint32_t& w0, uint32_t& w1) {
    if (cycle == 0) {
        w0 |= (c.ca << 20) | (c.cc << 15) | (c.aa << 12) | (c.ac << 9);
        w1 |= (c.cb << 28) | (c.cd << 15) | (c.ab << 12) | (c.ad << 9);
    } else {
        w0 |= (c.ca << 5) | c.cc;
        w1 |= (c.cb << 24) | (c.cd << 6) | (c.aa << 21) | (c.ab << 3) | (c.ac << 18) | c.ad;
    }
}

// COMBINED passed on: (COMBINED - 0) x ENV + 0 with ENV = 1.
const Cycle PassCombined = {0, 8, 5, 7, 0, 7, 5, 7};

// Key flags for a combiner that reads both texels. The filtering test sets only bit 17, since it
// reads TEXEL0 alone, and the depth test sets neither.
constexpr uint32_t TilesUsed = (1u << 17) | (1u << 18);
constexpr uint32_t Smooth = 1u << 3;

// Holds the inputs, the harness that draws and the pipelines built for the keys. Each test gets a
// fresh fixture, so a test may change `reference` without affecting the others.
class RasterEquations : public LanternGpuTest {
protected:
    void SetUp() override {
        LanternGpuTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the harness would be built on whatever the base left unfinished.
        if (HasFatalFailure()) return;
        harness = std::make_unique<RasterHarness>(*this, device.get(), worker.get(), library.get());
        reference.texel0 = {0.8f, 0.2f, 0.4f, 0.6f};
        reference.texel1 = {0.1f, 0.9f, 0.3f, 0.7f};
        reference.prim = {0.3f, 0.5f, 0.7f, 0.9f};
        reference.shade = {0.25f, 0.5f, 0.75f, 0.4f};
        // ENV is one in every channel because PassCombined and the tested cycles use it as the
        // neutral factor in slot C.
        reference.env = {1.0f, 1.0f, 1.0f, 1.0f};
        reference.fog = {0.9f, 0.1f, 0.2f, 0.3f};
        reference.blend = {0.6f, 0.4f, 0.2f, 0.0f};
        // Memory alpha is 1, which is what the blender's memory-alpha selector assumes.
        reference.memory = {0.25f, 0.5f, 0.75f, 1.0f};
        reference.keyCenter = {0.2f, 0.3f, 0.4f, 0};
        reference.keyScale = {0.5f, 0.6f, 0.7f, 0};
        reference.primLod = 0.35f;
        reference.k4 = 100.0f / 255.0f;
        reference.k5 = -56.0f / 255.0f;  // 0x1C8: negative nine-bit value
        // One colour per texture, so neither coordinates nor filtering can alter a texel in the
        // combiner and blender tests. Storing bytes costs up to half a step: 0.1 becomes 26 rather
        // than 25.5, within the tolerance of near8.
        std::array<Rgba8, 16> solid0, solid1;
        solid0.fill(toBytes(reference.texel0));
        solid1.fill(toBytes(reference.texel1));
        RDPTile tile = {};
        tile.shifts = tile.shiftt = 1.0f;
        // The mask fields hold the size in texels, 4 for these 4x4 textures, not a number of bits.
        tile.masks = tile.maskt = 4;
        harness->setTexture(0, solid0, tile);
        harness->setTexture(1, solid1, tile);
    }

    void TearDown() override {
        // Pipelines go first, then the harness, which was given plain pointers to objects the base
        // fixture owns; the base TearDown has to come last.
        specialized.clear();
        harness.reset();
        LanternGpuTest::TearDown();
    }

    static Rgba8 toBytes(const Color& c) {
        Rgba8 b;
        for (int k = 0; k < 4; k++) b[k] = uint8_t(std::lround(c[k] * 255.0f));
        return b;
    }

    // Reads `reference` at the moment of the call, so a test that alters an input must do so
    // before drawing.
    RasterDraw drawOf(const ShaderKey& key) const {
        RasterDraw d;
        d.key = key;
        auto copy = [](float* to, const Color& from, int n) { std::copy(from.begin(), from.begin() + n, to); };
        copy(d.params.primColor, reference.prim, 4);
        copy(d.params.envColor, reference.env, 4);
        copy(d.params.fogColor, reference.fog, 4);
        copy(d.params.blendColor, reference.blend, 4);
        copy(d.params.keyCenter, reference.keyCenter, 3);
        copy(d.params.keyScale, reference.keyScale, 3);
        d.params.primLOD[0] = reference.primLod;
        d.params.convertK[4] = 100;
        // The raw nine-bit field: 0x1C8 is 456, and 456 - 512 = -56, the value `reference.k5`
        // holds as a fraction of 255.
        d.params.convertK[5] = 0x1C8;
        copy(d.shade, reference.shade, 4);
        return d;
    }

    // Draws every key through the ubershader and through its specialized pipeline; each pixel
    // must match the reference when one is given, and the two must match each other.
    void check(const std::vector<ShaderKey>& keys, const std::vector<std::string>& names,
               const std::vector<bool>& inReference) {
        // Specialized pipelines are built on several threads, as the shader cache builds them.
        const size_t first = specialized.size();
        // Sized before any thread starts, so each builder writes its own elements without a lock
        // and nothing is reallocated under it. `first` keeps the pipelines of earlier calls in
        // place.
        specialized.resize(first + keys.size());
        std::vector<std::thread> builders;
        // hardware_concurrency may return 0 when the count is unknown; the minimum of 2 keeps the
        // stride valid.
        const size_t threadCount = std::max(2u, std::thread::hardware_concurrency());
        for (size_t t = 0; t < threadCount; t++) {
            builders.emplace_back([&, t] {
                // Thread t takes keys t, t + threadCount and so on, so no key is built twice: with
                // four threads, thread 1 builds 1, 5, 9.
                for (size_t i = t; i < keys.size(); i += threadCount)
                    specialized[first + i] = harness->specialize(keys[i]);
            });
        }
        // The builders use the local `keys` and `first` by reference, and the loop below reads
        // their results, so all must have finished here.
        for (std::thread& builder : builders) builder.join();
        std::vector<RasterDraw> uber, special;
        for (size_t i = 0; i < keys.size(); i++) {
            uber.push_back(drawOf(keys[i]));
            ASSERT_NE(specialized[first + i]->pipeline, nullptr);
            RasterDraw d = drawOf(keys[i]);
            d.pipeline = specialized[first + i]->pipeline.get();
            special.push_back(d);
        }
        const std::vector<Rgba8> uberPixels = harness->draw(uber, reference.memory.data());
        const std::vector<Rgba8> specialPixels = harness->draw(special, reference.memory.data());
        for (size_t i = 0; i < keys.size(); i++) {
            SCOPED_TRACE(names[i]);
            // Compared for every key, also for those the reference leaves out, such as the noise
            // input.
            EXPECT_TRUE(near8(uberPixels[i], specialPixels[i])) << "ubershader against specialized";
            if (!inReference[i]) continue;
            const std::optional<Color> expected = referencePixel(keys[i], reference);
            // A discarded pixel must leave the memory colour untouched.
            EXPECT_TRUE(near8(uberPixels[i], expected.value_or(reference.memory)));
        }
    }

    std::unique_ptr<RasterHarness> harness;
    // Draws carry plain pointers to these pipelines, so the shaders must outlive the draw calls.
    std::vector<std::unique_ptr<RasterShader>> specialized;
    Reference reference;
};

TEST_F(RasterEquations, EveryCombinerSelectorInOneAndTwoCycles) {
    for (uint32_t cycles = 0; cycles < 2; cycles++) {
        std::vector<ShaderKey> keys;
        std::vector<std::string> names;
        std::vector<bool> inReference;
        auto add = [&](const Cycle& tested, const std::string& name, bool referenced) {
            uint32_t w0 = 0, w1 = 0;
            // One-cycle mode reads the second cycle's fields, so the tested selectors go there. In
            // two-cycle mode they go into the first cycle, and the second passes the result on.
            if (cycles == 0) {
                place(tested, 1, w0, w1);
            } else {
                place(tested, 0, w0, w1);
                place(PassCombined, 1, w0, w1);
            }
            // Low combine word first, then the high one, omL, omH and the flags. With omL zero the
            // blender either writes the pixel or mixes it with itself, so the combiner's result
            // arrives unchanged.
            keys.push_back({w1, w0, 0, cycles << 20, TilesUsed | Smooth});
            names.push_back((cycles == 0 ? "one cycle, " : "two cycles, ") + name);
            inReference.push_back(referenced);
        };
        // Every input of each slot: the selectors that name one, and the first and last of the
        // range that reads zero.
        for (uint32_t s : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 15u}) {
            // (input - 0) x 1 + 0: the pixel shows the selected input itself, with alpha held at
            // one.
            Cycle c = {s, 8, 5, 7, 6, 7, 5, 7};
            add(c, "colour A " + std::to_string(s), s != 7);
            // 1 - input keeps B visible without going negative: K4 in B gives 1 - 100/255, about
            // 155 in eight bits.
            c = {6, s, 5, 7, 6, 7, 5, 7};
            add(c, "colour B " + std::to_string(s), true);
        }
        // Runs 0 to 16 and then jumps to 31, the two ends of the range that reads zero. Selector
        // 15, the negative K5, clamps to 0; read as unsigned, 456/255 would clamp to 1 and fail.
        for (uint32_t s = 0; s < 32; s = s == 16 ? 31 : s + 1) {
            const Cycle c = {6, 8, s, 7, 6, 7, 5, 7};
            add(c, "colour C " + std::to_string(s), true);
        }
        for (uint32_t s = 0; s < 8; s++) {
            // A, B and the product are zero, so D alone reaches the pixel; colour and alpha can
            // share one key.
            Cycle c = {8, 8, 5, s, 7, 7, 5, s};
            add(c, "colour and alpha D " + std::to_string(s), true);
            c = {6, 8, 5, 7, s, 7, 5, 7};
            add(c, "alpha A " + std::to_string(s), true);
            c = {6, 8, 5, 7, 6, s, 5, 7};
            add(c, "alpha B " + std::to_string(s), true);
            c = {6, 8, 5, 7, 6, 7, s, 7};
            add(c, "alpha C " + std::to_string(s), true);
        }
        check(keys, names, inReference);
    }
}

TEST_F(RasterEquations, BlenderFogAlphaCompareAndCoverage) {
    uint32_t w0 = 0, w1 = 0;
    // Texel 0 with shade alpha: colour TEXEL0, alpha SHADE.
    place({1, 8, 5, 7, 4, 7, 5, 7}, 1, w0, w1);
    // The same selectors serve both cycles, but the texels trade places in the second, so the
    // two-cycle case blends TEXEL1's colour. The first cycle's result is not used, as no selector
    // reads COMBINED.
    place({1, 8, 5, 7, 4, 7, 5, 7}, 0, w0, w1);
    // Inverse of cycleSelectors in referencePixel; the arguments come in the order P, A, M, B.
    auto blender = [](uint32_t p, uint32_t a, uint32_t m, uint32_t b, uint32_t cycle) {
        return cycle == 0 ? (p << 30) | (a << 26) | (m << 22) | (b << 18)
                          : (p << 28) | (a << 24) | (m << 20) | (b << 16);
    };
    const uint32_t force = 0x4000;
    struct Case {
        const char* name;
        uint32_t omL;
        uint32_t cycleType;
    };
    // Red in three of the cases: without force TEXEL0's 0.8 is written; over memory 0.8 x 0.4 +
    // 0.25 x 0.6 = 0.47; in two cycles TEXEL1 is fogged to 0.1 x 0.4 + 0.9 x 0.6 = 0.58, then
    // blended over memory to 0.58 x 0.4 + 0.25 x 0.6 = 0.382.
    const Case cases[] = {
        {"no force blend writes P", blender(0, 0, 1, 0, 0), 0},
        {"alpha blend over memory", force | blender(0, 0, 1, 0, 0), 0},
        {"memory as P blends without force", blender(1, 0, 0, 0, 0), 0},
        {"blend colour by shade alpha", force | blender(0, 2, 2, 0, 0), 0},
        {"fog by shade alpha", force | blender(0, 2, 3, 0, 0), 0},
        {"zero A and B", force | blender(0, 3, 2, 3, 0), 0},
        {"B one", force | blender(0, 0, 2, 2, 0), 0},
        {"fog then memory in two cycles", force | blender(0, 2, 3, 0, 0) | blender(0, 0, 1, 0, 1), 1},
        {"alpha compare against blend alpha", 0x1 | blender(0, 0, 1, 0, 0), 0},
    };
    std::vector<ShaderKey> keys;
    std::vector<std::string> names;
    for (const Case& c : cases) {
        keys.push_back({w1, w0, c.omL, c.cycleType << 20, TilesUsed | Smooth});
        names.push_back(c.name);
    }
    // Alpha compare: shade alpha 0.4 against a threshold of 0.5 discards.
    reference.blend[3] = 0.5f;
    // The raised threshold goes to every key, but only the last one has the compare bit, and the
    // blender reads no blend alpha.
    check(keys, names, std::vector<bool>(keys.size(), true));
    // Confirms that the last case really takes the discard path, so the alpha compare entry must
    // stay at the end of the table.
    const std::optional<Color> discarded = referencePixel(keys.back(), reference);
    EXPECT_FALSE(discarded.has_value());
}

TEST_F(RasterEquations, TextureFilteringWrapMirrorAndClamp) {
    std::array<Rgba8, 16> texels;
    // Red rises by 16 from one texel to the next, far beyond the tolerance, so sampling a wrong
    // neighbour shows.
    for (uint32_t i = 0; i < 16; i++)
        texels[i] = {uint8_t(i * 16), uint8_t(255 - i * 15), uint8_t((i * 77) & 255), 255};
    struct Case {
        const char* name;
        // In cms, bit 0 mirrors and bit 1 clamps; zero wraps. Only the s axis varies between
        // cases, t always wraps over four rows.
        int cms, masks;
        float lrs;
        uint32_t filter;  // other-mode texture filter: 0 point, 2 bilinear
        bool bilinear;    // render flag bit 4
        float s, t;
    };
    const Case cases[] = {
        {"point", 0, 4, 3, 0, false, 1.6f, 2.3f},
        {"bilinear", 0, 4, 3, 2, true, 1.25f, 2.5f},
        {"three-point lower", 0, 4, 3, 2, false, 1.25f, 2.5f},
        {"three-point upper", 0, 4, 3, 2, false, 1.75f, 2.5f},
        {"wrap", 0, 4, 3, 0, false, 5.2f, 1.0f},
        {"mirror", 1, 4, 3, 0, false, 5.2f, 1.0f},
        {"clamp", 2, 4, 2, 0, false, 3.5f, 1.0f},
        {"bilinear across the wrap", 0, 4, 3, 2, true, 3.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RDPTile tile = {};
        tile.shifts = tile.shiftt = 1.0f;
        tile.masks = c.masks;
        tile.maskt = 4;
        tile.cms = c.cms;
        tile.lrs = c.lrs;
        tile.lrt = 3;
        harness->setTexture(0, texels, tile);
        uint32_t w0 = 0, w1 = 0;
        place({1, 8, 5, 7, 1, 7, 5, 7}, 1, w0, w1);
        const ShaderKey key = {w1, w0, 0, c.filter << 12, (1u << 17) | Smooth | (c.bilinear ? 1u << 4 : 0)};
        // Clamps, then mirrors, then wraps. At s = 5 wrapping gives 5 & 3 = 1, while mirroring
        // finds bit 4 set and gives ~5 & 3 = 2. At s = 3 with lrs = 2 the clamp gives 2.
        auto texel = [&](int s, int t) {
            if ((c.cms & 2) != 0) s = std::clamp(s, 0, int(c.lrs));
            if ((c.cms & 1) != 0 && (s & c.masks) != 0) s = ~s;
            s &= c.masks - 1;
            t &= 3;
            return toColor(texels[t * 4 + s]);
        };
        const float fs = c.s - std::floor(c.s), ft = c.t - std::floor(c.t);
        const int s0 = int(std::floor(c.s)), t0 = int(std::floor(c.t));
        Color expected;
        for (int k = 0; k < 4; k++) {
            // The texel at the sample point, its right neighbour, the one below and the diagonal
            // one. The addressing is applied to each separately, so at s = 3.5 the right neighbour
            // wraps to column 0.
            const float a = texel(s0, t0)[k], b = texel(s0 + 1, t0)[k], d = texel(s0, t0 + 1)[k],
                        e = texel(s0 + 1, t0 + 1)[k];
            if (c.filter == 0) {
                expected[k] = a;
            } else if (c.bilinear) {
                expected[k] = (a + (b - a) * fs) * (1 - ft) + (d + (e - d) * fs) * ft;
            } else if (fs + ft < 1.0f) {
                // Lower triangle, anchored at the sample's own texel. At (1.25, 2.5) red is 144 +
                // 0.25 x 16 + 0.5 x 64 = 180.
                expected[k] = a + fs * (b - a) + ft * (d - a);
            } else {
                // Upper triangle, anchored at the diagonal texel with the fractions reversed. At
                // (1.75, 2.5) red is 224 - 0.25 x 16 - 0.5 x 64 = 188.
                expected[k] = e + (1 - fs) * (d - e) + (1 - ft) * (b - e);
            }
        }
        RasterDraw uber = drawOf(key);
        uber.uv[0][0] = uber.uv[1][0] = c.s;
        uber.uv[0][1] = uber.uv[1][1] = c.t;
        specialized.push_back(harness->specialize(key));
        RasterDraw special = uber;
        // The vector holds unique_ptrs, so its growth in later cases does not move the shader this
        // pointer leads to.
        special.pipeline = specialized.back()->pipeline.get();
        const std::vector<Rgba8> pixels = harness->draw({uber, special}, reference.memory.data());
        EXPECT_TRUE(near8(pixels[0], expected)) << "ubershader";
        EXPECT_TRUE(near8(pixels[1], expected)) << "specialized";
    }
}

TEST_F(RasterEquations, DepthCompareAndUpdate) {
    uint32_t w0 = 0, w1 = 0;
    place({3, 8, 5, 7, 3, 7, 5, 7}, 1, w0, w1);
    const ShaderKey compare = {w1, w0, 0x10 | 0x20, 0, Smooth};
    const ShaderKey noCompare = {w1, w0, 0x20, 0, Smooth};
    // Build order matters: the loop below picks index 0 for the comparing key and 1 for the other.
    specialized.push_back(harness->specialize(compare));
    specialized.push_back(harness->specialize(noCompare));
    std::vector<RasterDraw> draws;
    // Four draws per depth: comparing through ubershader and specialized, then not comparing
    // through both. Pixels 0 to 3 thus belong to depth 0.3, 4 and 5 to the comparing draws at 0.7,
    // 6 and 7 to the others.
    for (float depth : {0.3f, 0.7f}) {
        for (size_t k = 0; k < 2; k++) {
            RasterDraw uber = drawOf(k == 0 ? compare : noCompare);
            uber.depth = depth;
            RasterDraw special = uber;
            special.pipeline = specialized[k]->pipeline.get();
            draws.push_back(uber);
            draws.push_back(special);
        }
    }
    // The last argument is the memory depth, 0.5, which lies between the two drawn depths.
    const std::vector<Rgba8> pixels = harness->draw(draws, reference.memory.data(), 0.5f);
    // In front of the memory depth every draw passes; behind it only the ones that do not compare.
    for (size_t i = 0; i < 4; i++) EXPECT_TRUE(near8(pixels[i], Color{0.3f, 0.5f, 0.7f, 0.9f})) << i;
    EXPECT_TRUE(near8(pixels[4], reference.memory));
    EXPECT_TRUE(near8(pixels[5], reference.memory));
    EXPECT_TRUE(near8(pixels[6], Color{0.3f, 0.5f, 0.7f, 0.9f}));
    EXPECT_TRUE(near8(pixels[7], Color{0.3f, 0.5f, 0.7f, 0.9f}));
}

}  // namespace
}  // namespace Lantern::test
