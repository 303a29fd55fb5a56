// The display-list interpreter on a typical synthetic frame (a few thousand vertices and
// triangles, two hundred texture loads, matrix and state changes) against a bare loop that
// walks the same list reading each command's words, in the same run. A second pair does the
// same for a list of state-only commands. Printed: commands per second of both, their ratio,
// and milliseconds per interpreted frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "bench/support/ratio_report.h"
#include "lantern/src/hle/render_state.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/renderer/lantern_scene.h"

namespace {

using namespace test_support;

constexpr std::uint32_t kStateList = 0x280000;
constexpr std::uint32_t kBatches = 96;          // vertex loads of 32
constexpr std::uint32_t kTextureChanges = 200;  // each one load block
constexpr std::uint32_t kStateCommands = 8000;

// The frame as the game would send it, written once into the scene's memory.
struct Frame {
    LanternScene scene;
    std::uint32_t frameCommands = 0;
    std::uint32_t stateCommands = 0;

    Frame() {
        std::vector<GuestVertex> vertices;
        for (std::uint32_t i = 0; i < kBatches * 32; ++i) {
            vertices.push_back({static_cast<std::int16_t>((i * 37) % 200 - 100),
                                static_cast<std::int16_t>((i * 53) % 200 - 100), static_cast<std::int16_t>(i % 50),
                                static_cast<std::int16_t>(i * 16), static_cast<std::int16_t>(i * 8), 200, 100, 50,
                                255});
        }
        writeVertices(scene.rdram(), scene::kVertices, vertices);
        for (std::uint32_t i = 0; i < 32 * 32 * 2 * 8; ++i) {
            runtime::write_u8(scene.rdram(), runtime::kGuestMemoryBase + scene::kTexture + i,
                              static_cast<std::uint8_t>(i));
        }
        GbiWriter list = scene.frameSetUp();
        list.otherModeH(20, 2, 0).combine(0xFFFFFF, 0xFFFCF279).texture(0x8000, 0x8000, 0, 0, true);
        for (std::uint32_t batch = 0; batch < kBatches; ++batch) {
            if (batch % 8 == 0) list.matrix(scene::kModel, kMtxModelView | kMtxLoad | kMtxNoPush);
            list.vertex(scene::kVertices + batch * 32 * 16, 32, 0);
            for (std::uint32_t t = 0; t + 5 < 32; t += 2) list.triangles({t, t + 1, t + 2}, {t + 3, t + 4, t + 5});
            // Two texture changes per batch: image, load tile, block load, render tile, tile size.
            for (std::uint32_t k = 0; k < 2 && batch * 2 + k < kTextureChanges; ++k) {
                const std::uint32_t texture = scene::kTexture + ((batch * 2 + k) % 8) * 2048;
                list.textureImage(0, 2, 32, texture)
                    .setTile(0, 2, 0, 0, 7)
                    .loadBlock(7, 0, 0, 32 * 32 - 1, 256)
                    .setTile(0, 2, 8, 0, 0, 0, 0, 5, 0, 0, 5, 0)
                    .tileSize(0, 0, 0, 31 << 2, 31 << 2);
            }
        }
        list.fullSync().end();
        frameCommands = (list.cursor() - scene::kList) / 8;

        GbiWriter state = scene.list(kStateList);
        for (std::uint32_t i = 0; i < kStateCommands / 4; ++i) {
            state.primColor(0, i & 0xFF, 0x11223344 + i)
                .envColor(i)
                .geometryMode(0, i & 0x200)
                .otherModeL(3, 29, i << 3);
        }
        state.end();
        stateCommands = (state.cursor() - kStateList) / 8;
    }
};

Frame& frame() {
    static Frame f;
    return f;
}

std::uint64_t bareWalk(const std::uint8_t* rdram, std::uint32_t address) {
    std::uint64_t sum = 0;
    for (std::uint32_t at = address;; at += 8) {
        const std::uint32_t w0 = runtime::mem_u32(rdram, runtime::kGuestMemoryBase + at);
        const std::uint32_t w1 = runtime::mem_u32(rdram, runtime::kGuestMemoryBase + at + 4);
        sum += (w0 >> 24) + w1;
        if ((w0 >> 24) == 0xDF) return sum;
    }
}

void BM_InterpretFrame(benchmark::State& state) {
    Frame& f = frame();
    LanternHarness& harness = f.scene.harness;
    for (auto _ : state) {
        if (!f.scene.run()) throw std::runtime_error("The frame's microcode was not detected.");
        // The fakes keep what they were asked; a real neighbour would not grow without bound.
        harness.gpu.framebufferLoads.clear();
        harness.gpu.invalidatedRanges.clear();
        harness.shaderCache.keys.clear();
        harness.ring.published.clear();
        harness.ring.uploadedFaceIndices.clear();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.frameCommands));
}
BENCHMARK(BM_InterpretFrame)->Unit(benchmark::kMicrosecond);

void BM_BareWalkFrame(benchmark::State& state) {
    Frame& f = frame();
    for (auto _ : state) benchmark::DoNotOptimize(bareWalk(f.scene.rdram(), scene::kList));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.frameCommands));
}
BENCHMARK(BM_BareWalkFrame)->Unit(benchmark::kMicrosecond);

void BM_InterpretStateOnly(benchmark::State& state) {
    Frame& f = frame();
    for (auto _ : state) f.scene.run(kStateList);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.stateCommands));
}
BENCHMARK(BM_InterpretStateOnly)->Unit(benchmark::kMicrosecond);

void BM_BareWalkStateOnly(benchmark::State& state) {
    Frame& f = frame();
    for (auto _ : state) benchmark::DoNotOptimize(bareWalk(f.scene.rdram(), kStateList));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.stateCommands));
}
BENCHMARK(BM_BareWalkStateOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

// Commands per second of each side are in the table (items per second); the ratios compare
// the whole frame and the state-only list.
int main(int argc, char** argv) {
    std::vector<bench_support::RatioReport> reports(2);
    reports[0].label = "interpreted frame / bare walk";
    reports[0].ours = "BM_InterpretFrame";
    reports[0].reference = "BM_BareWalkFrame";
    reports[1].label = "interpreted state-only commands / bare walk";
    reports[1].ours = "BM_InterpretStateOnly";
    reports[1].reference = "BM_BareWalkStateOnly";
    return bench_support::run_with_ratios(argc, argv, reports);
}
