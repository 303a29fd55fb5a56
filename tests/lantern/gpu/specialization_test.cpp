// The specializer on the real raster specialization sources: random keys give modules that
// spirv-val accepts, and a key's specialized shaders draw the same pixels as the source frozen
// with the key's values by spirv-opt (--set-spec-const-default-value, --freeze-spec-const).

#include "lantern/shaders/RasterSpecializationPSSmooth.h"
#include "lantern/shaders/RasterSpecializationVSSmooth.h"
#include "tests/lantern/gpu/raster_harness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace Lantern::test {
namespace {

// Runs the specializer on keys from randomKey, whose generators have fixed seeds, so a build tests
// the same keys on every run. One test specializes six shader slots for each of eight keys and has
// spirv-val judge the modules. The other builds two pipelines per key, one from the specializer
// and one from sources frozen by spirv-opt, and compares their pixels in pairs. Modules reach the
// tools through files in the temporary folder; the process id in each name keeps test processes
// that run at once apart, and names are used again after removal.
std::filesystem::path scratch(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("specialization_" + std::to_string(getpid()) + "_" + name);
}

void writeFile(const std::filesystem::path& path, const void* data, size_t size) {
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before a tool opens it.
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(size));
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty vector, not as an error.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool validates(const std::vector<uint8_t>& module, const std::string& name) {
    const std::filesystem::path path = scratch(name + ".spv");
    writeFile(path, module.data(), module.size());
    // The verdict is the tool's exit status, so a spirv-val that is not on the search path also
    // counts as invalid.
    const bool valid = std::system(("spirv-val --target-env vulkan1.2 " + path.string()).c_str()) == 0;
    std::filesystem::remove(path);
    return valid;
}

// The source frozen with the key's values by spirv-opt.
template <size_t N>
std::vector<uint8_t> frozen(const uint32_t (&source)[N], const ShaderKey& key, const std::string& name) {
    const std::filesystem::path in = scratch(name + "_in.spv");
    const std::filesystem::path out = scratch(name + "_out.spv");
    // N counts 32-bit words, hence four bytes for each.
    writeFile(in, source, N * 4);
    // Builds "id:value" pairs separated by spaces. The ids 0 to 4 stand for omL, omH, ccL, ccH and
    // flags, the same order as the `values` array of the module test; the two must change
    // together, or a key would mean different things to the two paths.
    const std::string values = std::to_string(0) + ":" + std::to_string(key.omL) + " 1:" + std::to_string(key.omH) +
                               " 2:" + std::to_string(key.ccL) + " 3:" + std::to_string(key.ccH) +
                               " 4:" + std::to_string(key.flags);
    const std::string command = "spirv-opt --set-spec-const-default-value \"" + values + "\" --freeze-spec-const " +
                                in.string() + " -o " + out.string();
    // A failing tool is recorded without ending the helper, and the missing output then comes back
    // as empty bytes.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint8_t> bytes = readFile(out);
    std::filesystem::remove(in);
    std::filesystem::remove(out);
    return bytes;
}

ShaderKey randomKey(std::mt19937& random) {
    ShaderKey key;
    key.ccL = random();
    key.ccH = random();
    key.omL = random();
    // One- or two-cycle, any other bits of the high word.
    key.omH = (random() & ~(3u << 20)) | ((random() & 1u) << 20);
    // The two highest bits stay clear; the other thirty are random.
    key.flags = random() & ~(3u << 30);
    return key;
}

TEST(RasterSpecialization, RandomKeysGiveValidModules) {
    SpecializationModules modules;
    ASSERT_TRUE(parseSpecializationModules(modules));
    std::mt19937 random(2024);
    std::vector<uint8_t> output;
    // The smooth and flat vertex shaders, and each pixel shader with its multisampled variant.
    const uint32_t slots[] = {SpecializationSlot::VertexSmooth, SpecializationSlot::VertexFlat,
                              SpecializationSlot::PixelSmooth,  SpecializationSlot::PixelSmoothMultisampled,
                              SpecializationSlot::PixelFlat,    SpecializationSlot::PixelFlatMultisampled};
    for (int round = 0; round < 8; round++) {
        const ShaderKey key = randomKey(random);
        // The index in this array is the spec id given to the specializer, so the order has to
        // follow the ids declared in the shaders.
        const uint32_t values[5] = {key.omL, key.omH, key.ccL, key.ccH, key.flags};
        std::vector<SpirvSpecializer::ConstantValue> constants;
        for (uint32_t i = 0; i < 5; i++) constants.push_back({i, {values[i]}});
        for (uint32_t slot : slots) {
            SCOPED_TRACE("round " + std::to_string(round) + ", slot " + std::to_string(slot));
            // The last argument turns optimization on, so the validator sees modules after folding
            // and removal, not just with patched constants. A failure ends the test, as `output`
            // is shared by all rounds and would hold nothing meaningful to validate.
            ASSERT_TRUE(SpirvSpecializer::specialize(modules[slot], constants.data(), 5, output, true));
            EXPECT_TRUE(validates(output, "random"));
        }
    }
}

class RasterSpecializationPixels : public LanternGpuTest {};

TEST_F(RasterSpecializationPixels, SpecializedShadersDrawAsTheFrozenSource) {
    RasterHarness harness(*this, device.get(), worker.get(), library.get());
    std::array<Rgba8, 16> texels;
    // The channels climb and fall at different rates, and the blue one wraps: texel 15 gets 465 -
    // 256 = 209.
    for (uint32_t i = 0; i < 16; i++) texels[i] = {uint8_t(i * 13), uint8_t(200 - i * 7), uint8_t(i * 31), 200};
    RDPTile tile = {};
    tile.shifts = tile.shiftt = 1.0f;
    tile.masks = tile.maskt = 4;
    harness.setTexture(0, texels, tile);
    harness.setTexture(1, texels, tile);
    std::mt19937 random(7);
    std::vector<ShaderKey> keys;
    for (int i = 0; i < 6; i++) {
        ShaderKey key = randomKey(random);
        // Random bits that could discard a pixel or change the kind of draw are forced here. This
        // must happen before the key is used, since both pipelines are made from it.
        key.omL &= ~0x33u;  // no depth or alpha compare: each draw shows its colour
        key.omH &= ~(3u << 12);
        key.flags |= (1u << 3) | (3u << 17);          // smooth shading, both tiles sampled
        key.flags &= ~(1u | (1u << 2) | (1u << 29));  // a triangle draw into an 8-bit target, not culled
        keys.push_back(key);
    }
    // These three vectors own the shaders and pipelines. The draws hold plain pointers to the
    // pipelines, so the vectors have to live until harness.draw has returned.
    std::vector<std::unique_ptr<RasterShader>> specialized;
    std::vector<std::unique_ptr<rhi::RenderShader>> shaders;
    std::vector<std::unique_ptr<rhi::RenderPipeline>> frozenPipelines;
    std::vector<RasterDraw> draws;
    for (size_t i = 0; i < keys.size(); i++) {
        const ShaderKey& key = keys[i];
        specialized.push_back(harness.specialize(key));
        ASSERT_NE(specialized.back()->pipeline, nullptr);
        const std::vector<uint8_t> vertex = frozen(RasterSpecializationVSSmooth, key, "vs" + std::to_string(i));
        const std::vector<uint8_t> pixel = frozen(RasterSpecializationPSSmooth, key, "ps" + std::to_string(i));
        shaders.push_back(device->createShader(vertex.data(), vertex.size(), "VSMain", rhi::RenderShaderFormat::SPIRV));
        shaders.push_back(device->createShader(pixel.data(), pixel.size(), "PSMain", rhi::RenderShaderFormat::SPIRV));
        RasterPipelineJob job;
        job.device = device.get();
        job.pipelineLayout = harness.ubershader->pipelineLayout.get();
        // The vertex shader was pushed just before the pixel shader, so it is the last but one.
        job.vertexShader = shaders[shaders.size() - 2].get();
        job.pixelShader = shaders.back().get();
        // Both pipelines take layout and fixed state from the same sources, so a difference in
        // pixels can only come from the shader code.
        job.state = rasterPipelineStateOf(key);
        frozenPipelines.push_back(createRasterPipeline(job));

        RasterDraw draw;
        draw.key = key;
        for (int k = 0; k < 4; k++) {
            // Unequal values per channel, here 0.1, 0.3, 0.5 and 0.7, make a mixed-up channel or
            // input visible.
            draw.params.primColor[k] = 0.1f + 0.2f * k;
            draw.params.envColor[k] = 0.9f - 0.15f * k;
            draw.params.fogColor[k] = 0.5f;
            draw.params.blendColor[k] = 0.3f;
            draw.shade[k] = 0.2f * (k + 1);
        }
        draw.uv[0][0] = 1.3f;
        draw.uv[1][0] = 1.7f;
        draw.uv[0][1] = draw.uv[1][1] = 2.4f;
        // The draw is pushed twice with only the pipeline changed: push_back copies it, so the
        // second assignment leaves the first entry alone.
        draw.pipeline = specialized.back()->pipeline.get();
        draws.push_back(draw);
        draw.pipeline = frozenPipelines.back().get();
        draws.push_back(draw);
    }
    const float memory[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const std::vector<Rgba8> pixels = harness.draw(draws, memory);
    for (size_t i = 0; i < keys.size(); i++) {
        SCOPED_TRACE("key " + std::to_string(i));
        // Key i owns pixels 2i and 2i + 1, so key 2 compares pixels 4 and 5. The match is exact,
        // with no tolerance.
        for (int k = 0; k < 4; k++) EXPECT_EQ(pixels[2 * i][k], pixels[2 * i + 1][k]) << "channel " << k;
    }
}

}  // namespace
}  // namespace Lantern::test
