// The texture cache's GPU test fixture. The probe decode program stands where the TMEM decode
// program goes, with the same push constants and bindings.
#include "tests/lantern/texture/texture_gpu_fixture.h"

#include "lantern/src/common/descriptor_set_definition.h"
#include "render-interface/render_format.h"
#include "tests/lantern/texture/texture_test_tools.h"
#include "texture-test-shaders/DecodeProbeShader.h"

namespace Lantern {

// The base SetUp runs first because the workers, the layout and the pipeline are all made from the
// device it provides.
void TextureGpuTest::SetUp() {
    rhi::test::VulkanTest::SetUp();
    // A fatal failure in the base SetUp ends only that function, so it is checked here before the
    // device is dereferenced.
    if (HasFatalFailure()) return;
    directWorker = std::make_unique<CommandWorker>(device.get(), "Texture Direct", rhi::RenderCommandListType::DIRECT);
    copyWorker = std::make_unique<CommandWorker>(device.get(), "Texture Copy", rhi::RenderCommandListType::COPY);
    shaderLibrary = std::make_unique<ShaderLibrary>(false, false);

    // layoutDesc holds plain pointers to setDefinition and pushConstants, so both have to stay
    // alive until createPipelineLayout has returned.
    const TextureInOutDescriptorSet setDefinition;
    rhi::RenderPushConstantRange pushConstants;
    pushConstants.size = sizeof(TextureDecodeCB);
    pushConstants.stageFlags = rhi::RenderShaderStageFlag::COMPUTE;
    rhi::RenderPipelineLayoutDesc layoutDesc;
    layoutDesc.pushConstantRanges = &pushConstants;
    layoutDesc.pushConstantRangesCount = 1;
    layoutDesc.descriptorSetDescs = &setDefinition.description;
    layoutDesc.descriptorSetDescsCount = 1;
    shaderLibrary->tmemDecode.layout = device->createPipelineLayout(layoutDesc);
    auto shader =
        device->createShader(DecodeProbeShader, sizeof(DecodeProbeShader), "CSMain", rhi::RenderShaderFormat::SPIRV);
    rhi::RenderComputePipelineDesc pipelineDesc;
    pipelineDesc.pipelineLayout = shaderLibrary->tmemDecode.layout.get();
    pipelineDesc.computeShader = shader.get();
    pipelineDesc.threadGroupSizeX = 8;
    pipelineDesc.threadGroupSizeY = 8;
    shaderLibrary->tmemDecode.pipeline = device->createComputePipeline(pipelineDesc);
}

// The cache was given raw pointers to both workers and to the shader library, so it goes before
// them, and all of them go before the base class tears down.
void TextureGpuTest::TearDown() {
    cache.reset();
    shaderLibrary.reset();
    copyWorker.reset();
    directWorker.reset();
    rhi::test::VulkanTest::TearDown();
}

// The caller owns the result. Kept in the cache member, it is dropped by TearDown at the right
// moment; kept elsewhere, it has to be destroyed before TearDown frees the workers and the
// library.
std::unique_ptr<TextureCache> TextureGpuTest::makeCache(std::uint32_t streamThreads) {
    auto made =
        std::make_unique<TextureCache>(directWorker.get(), copyWorker.get(), streamThreads, shaderLibrary.get());
    made->setPoolLimit(512ull << 20);
    return made;
}

std::vector<std::uint8_t> TextureGpuTest::readTexture(rhi::RenderTexture* texture, rhi::RenderFormat format,
                                                      std::uint32_t width, std::uint32_t height,
                                                      std::uint32_t mipLevel) {
    // Block formats are counted in 4x4 blocks, rounded up: a 10x6 level is 3 blocks across and 2
    // rows, so at 16 bytes a block it takes 48 bytes a row and 96 in all. The copy below then gets
    // a row width of 12 pixels.
    const bool block = rhi::formatIsBlockCompressed(format);
    const std::uint32_t across = block ? (width + 3) / 4 : width;
    const std::uint32_t rows = block ? (height + 3) / 4 : height;
    const std::uint64_t rowBytes = std::uint64_t(across) * rhi::formatElementSize(format);
    auto readback = makeBuffer(rowBytes * rows, rhi::RenderHeapType::READBACK);
    const rhi::RenderTextureBarrier toSource = {texture, rhi::RenderTextureLayout::COPY_SOURCE};
    commandList->barriers(rhi::RenderBarrierStage::COPY, nullptr, 0, &toSource, 1);
    commandList->copyTextureRegion(rhi::RenderTextureCopyLocation::PlacedFootprint(
                                       readback.get(), format, width, height, 1, block ? across * 4 : width),
                                   rhi::RenderTextureCopyLocation::Subresource(texture, mipLevel));
    // The texture ends in SHADER_READ, whatever layout it was in before the call.
    const rhi::RenderTextureBarrier back = {texture, rhi::RenderTextureLayout::SHADER_READ};
    commandList->barriers(rhi::RenderBarrierStage::COPY, nullptr, 0, &back, 1);
    submitAndWait();
    return readBack(readback.get(), rowBytes * rows);
}

void writePngs(const test_support::ScratchFolder& scratch, const std::filesystem::path& folder,
               const std::vector<TestPng>& images) {
    std::string script = "from PIL import Image\nimport os\n";
    for (const TestPng& image : images) {
        const std::filesystem::path path = folder / image.path;
        std::filesystem::create_directories(path.parent_path());
        // putdata takes pixels row by row, hence y in the outer loop, the order expectedPixels
        // uses too. The raw triple-quoted string keeps backslashes in a path from being read as
        // escapes.
        script += "i = Image.new('RGBA', (" + std::to_string(image.width) + ", " + std::to_string(image.height) +
                  "))\ni.putdata([(" + std::to_string(image.seed) + ", x, y, 255) for y in range(" +
                  std::to_string(image.height) + ") for x in range(" + std::to_string(image.width) +
                  ")])\ni.save(r'''" + path.string() + "''')\n";
    }
    runPython(scratch, script);
}

std::vector<std::uint8_t> expectedPixels(const TestPng& image) {
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t y = 0; y < image.height; y++) {
        for (std::uint32_t x = 0; x < image.width; x++) {
            // Pixel (x, y) starts at byte 4 * (y * width + x), so (3, 2) in an image 8 wide is at
            // 76. Coordinates are cut to 8 bits and repeat from 256 on.
            pixels.insert(pixels.end(), {image.seed, std::uint8_t(x), std::uint8_t(y), 255});
        }
    }
    return pixels;
}

}  // namespace Lantern
