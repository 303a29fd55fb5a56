// The draw-call library's lookup runs for every draw of every frame. One frame of 2,000 draws
// over 50 distinct keys is looked up in a library of 100 presets, against hashing the same 2,000
// keys with bare XXH3-64: after the first frame every key's answer is kept, so a lookup should
// cost little more than its hash. Goal: at most twice the bare hashing.
#include <xxhash.h>

#include <map>
#include <string>
#include <vector>

#include "bench/support/ratio_report.h"
#include "lantern/src/inspector/draw_call_library.h"

namespace {

using Lantern::DrawCallKey;

constexpr int kDraws = 2000;
constexpr int kDistinctKeys = 50;
constexpr int kPresets = 100;

std::vector<DrawCallKey> frameKeys() {
    std::vector<DrawCallKey> keys(kDraws);
    for (int i = 0; i < kDraws; ++i) {
        DrawCallKey& key = keys[std::size_t(i)];
        const int distinct = i % kDistinctKeys;
        key.tmemHashes[0] = 0x9E3779B97F4A7C15ull * std::uint64_t(distinct + 1);
        key.tmemHashes[1] = distinct % 3 == 0 ? 0 : 0xC2B2AE3D27D4EB4Full * std::uint64_t(distinct);
        key.combineL = 0x00FFFFFFu - std::uint32_t(distinct);
        key.combineH = 0xFFFE793Cu;
        key.otherModeL = 0x0C192078u;
        key.otherModeH = 0x00102CF0u;
        key.geometryMode = 0x00230005u;
    }
    return keys;
}

struct Library {
    Lantern::DrawCallLibrary library;
    std::map<std::string, Lantern::PresetMaterial> materials;

    Library() {
        const std::vector<DrawCallKey> keys = frameKeys();
        for (int p = 0; p < kPresets; ++p) {
            Lantern::PresetDrawCall preset;
            preset.enabled = true;
            preset.key = keys[std::size_t(p % kDistinctKeys)];
            preset.key.combineH ^= std::uint32_t(p / kDistinctKeys);
            preset.mask.attribute =
                Lantern::DrawCallAttributeMask::TextureHashes | Lantern::DrawCallAttributeMask::Combine;
            preset.materialPresetName = "material" + std::to_string(p % 10);
            library.presets["preset" + std::to_string(p)] = preset;
        }
        for (int m = 0; m < 10; ++m) materials["material" + std::to_string(m)].lightScale = float(m);
    }
};

void BM_FindMatchFrame(benchmark::State& state) {
    const std::vector<DrawCallKey> keys = frameKeys();
    Library library;
    std::size_t matched = 0;
    for (const DrawCallKey& key : keys) matched += library.library.findMatch(key, library.materials).size();
    for (auto _ : state) {
        for (const DrawCallKey& key : keys) {
            benchmark::DoNotOptimize(library.library.findMatch(key, library.materials).data());
        }
    }
    state.counters["matches_per_frame"] = double(matched);
}
BENCHMARK(BM_FindMatchFrame)->Unit(benchmark::kMicrosecond);

void BM_BareXxh3Frame(benchmark::State& state) {
    const std::vector<DrawCallKey> keys = frameKeys();
    for (auto _ : state) {
        for (const DrawCallKey& key : keys) benchmark::DoNotOptimize(XXH3_64bits_withSeed(&key, sizeof(key), 0));
    }
}
BENCHMARK(BM_BareXxh3Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::RatioReport report;
    report.label = "draw-call library lookup / bare XXH3-64, 2000 draws of 50 keys, 100 presets";
    report.ours = "BM_FindMatchFrame";
    report.reference = "BM_BareXxh3Frame";
    report.goal = 2.0;
    return bench_support::run_with_ratios(argc, argv, {report});
}
