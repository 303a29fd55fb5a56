// Loading a replacement pack of a few thousand small PNG images, every one of them preloaded,
// against the least the same work can cost on one thread: reading the same files and decoding
// them with stb_image. The pack load reads and decodes on the cache's stream threads (as many as
// the renderer starts for the processors this benchmark was given) and on the loading thread,
// and uploads every image to the GPU, so with two processors or more it must beat one thread
// that only decodes. A third run does one stream thread's work per image on one thread, to show
// what the uploads cost. Wall-clock time; the stream threads run below normal priority, so a
// machine busy with other work slows them more than the references.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bench/support/ratio_report.h"
#include "lantern/src/app/application.h"
#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/shaders/shader_library.h"
#include "lantern/src/texture/texture_cache.h"
#include "platform/processors.h"
#include "render-interface/vulkan/vulkan_interface.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

namespace fs = std::filesystem;

constexpr int kImageCount = 3000;
constexpr int kSide = 64;

// As many stream threads as the renderer starts on a machine of the processors given.
std::uint32_t streamThreadCount() {
    return Lantern::rendererThreadCountsFor(std::uint32_t(platform::usable_processor_count())).textureStreams;
}

// A folder removed with everything in it when the program ends.
struct TemporaryFolder {
    fs::path path;
    ~TemporaryFolder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
};

// The pack: images with a gradient and a little noise, as textures have, and a database that
// preloads them all. Made once per run, and removed at exit by the folder's own destructor: a
// function given to atexit while the folder was being made would run after the folder object
// had been destroyed, and removed nothing.
const fs::path& packFolder() {
    static const TemporaryFolder folder = [] {
        const fs::path path = fs::temp_directory_path() / ("velkor-texture-pack-bench-" + std::to_string(getpid()));
        fs::remove_all(path);
        fs::create_directories(path / "textures");
        std::vector<unsigned char> pixels(kSide * kSide * 4);
        std::string database = R"({"configuration": {"defaultOperation": "preload"}, "textures": [)";
        unsigned noise = 1;
        for (int image = 0; image < kImageCount; image++) {
            for (int i = 0; i < kSide * kSide; i++) {
                noise = noise * 1103515245u + 12345u;
                const int x = i % kSide, y = i / kSide;
                pixels[i * 4 + 0] = (unsigned char)(x * 4 + image);
                pixels[i * 4 + 1] = (unsigned char)(y * 4 + (noise >> 28));
                pixels[i * 4 + 2] = (unsigned char)(image * 7);
                pixels[i * 4 + 3] = 255;
            }
            const std::string name = "textures/" + std::to_string(image) + ".png";
            stbi_write_png((path / name).c_str(), kSide, kSide, 4, pixels.data(), kSide * 4);
            char hash[17];
            std::snprintf(hash, sizeof(hash), "%016x", image + 1);
            database += std::string(image == 0 ? "" : ",") + R"({"path": ")" + name + R"(", "hashes": {"lantern": ")" +
                        hash + R"("}})";
        }
        std::ofstream(path / "lantern.json") << database << "]}";
        return TemporaryFolder{path};
    }();
    return folder.path;
}

void BM_PackPreload(benchmark::State& state) {
    auto renderInterface = rhi::CreateVulkanInterface();
    std::unique_ptr<rhi::RenderDevice> device = renderInterface ? renderInterface->createDevice("") : nullptr;
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    {
        Lantern::CommandWorker direct(device.get(), "Texture Direct", rhi::RenderCommandListType::DIRECT);
        Lantern::CommandWorker copy(device.get(), "Texture Copy", rhi::RenderCommandListType::COPY);
        Lantern::ShaderLibrary shaderLibrary(false, false);
        Lantern::TextureCache cache(&direct, &copy, streamThreadCount(), &shaderLibrary);
        cache.setPoolLimit(1ull << 30);
        const Lantern::ReplacementDirectory pack{packFolder(), ""};
        for (auto _ : state) {
            if (!cache.loadReplacementDirectory(pack)) state.SkipWithError("the pack did not load");
        }
    }
    state.counters["stream threads"] = streamThreadCount();
}
BENCHMARK(BM_PackPreload)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SingleThreadDecode(benchmark::State& state) {
    const fs::path& folder = packFolder();
    for (auto _ : state) {
        for (int image = 0; image < kImageCount; image++) {
            std::ifstream file(folder / ("textures/" + std::to_string(image) + ".png"), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            int width = 0, height = 0, channels = 0;
            stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                                                    &width, &height, &channels, 4);
            benchmark::DoNotOptimize(pixels);
            stbi_image_free(pixels);
        }
    }
}
BENCHMARK(BM_SingleThreadDecode)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Where the pack load's time goes: one stream thread's whole work per image (read, decode,
// upload buffer, texture, copy submitted and waited for) done on one thread, without the cache.
double singleThreadUploadMilliseconds = 0;

void BM_UploadEachImageOnOneThread(benchmark::State& state) {
    auto renderInterface = rhi::CreateVulkanInterface();
    std::unique_ptr<rhi::RenderDevice> device = renderInterface ? renderInterface->createDevice("") : nullptr;
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    const fs::path& folder = packFolder();
    {
        Lantern::CommandWorker worker(device.get(), "Upload", rhi::RenderCommandListType::COPY);
        std::unique_ptr<rhi::RenderBuffer> uploadBuffer;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            for (int image = 0; image < kImageCount; image++) {
                std::ifstream file(folder / ("textures/" + std::to_string(image) + ".png"), std::ios::binary);
                const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                                      std::istreambuf_iterator<char>());
                worker.commandList->begin();
                std::unique_ptr<Lantern::Texture> texture = Lantern::TextureCache::loadTextureFromBytes(
                    worker.device, worker.commandList.get(), bytes.data(), bytes.size(), uploadBuffer);
                worker.commandList->end();
                if (texture == nullptr) {
                    state.SkipWithError("an image did not decode");
                    return;
                }
                worker.execute();
                worker.wait();
            }
            singleThreadUploadMilliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
    }
}
BENCHMARK(BM_UploadEachImageOnOneThread)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    std::string processors;
    for (int processor : platform::usable_processors()) {
        processors += (processors.empty() ? "" : ",") + std::to_string(processor);
    }
    std::printf("processors given: %d (%s); stream threads: %u\n", platform::usable_processor_count(),
                processors.c_str(), streamThreadCount());
    bench_support::RatioReport report;
    report.label = "pack preload on the stream threads / single-thread decode of the same PNGs";
    report.ours = "BM_PackPreload";
    report.reference = "BM_SingleThreadDecode";
    report.figure = bench_support::Figure::real_time;
    // With two processors, the preload must take well under the time one thread decodes in.
    if (platform::usable_processor_count() >= 2) report.goal = 0.6;
    const int result = bench_support::run_with_ratios(argc, argv, {report});
    if (singleThreadUploadMilliseconds > 0) {
        std::printf("the same images decoded, uploaded and waited for one by one on one thread: %.1f ms\n",
                    singleThreadUploadMilliseconds);
    }
    return result;
}
