#pragma once
// A Vulkan device on the software driver with the texture cache's two workers and a shader
// library whose TMEM decode program is a probe that writes what it was given; helpers read
// textures back and make the small PNG files the pack tests need.
#include <memory>
#include <string>
#include <vector>

#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/shaders/shader_library.h"
#include "lantern/src/texture/texture_cache.h"
#include "tests/render-interface/vulkan/vulkan_test_device.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace Lantern {

class TextureGpuTest : public rhi::test::VulkanTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TextureCache> makeCache(std::uint32_t streamThreads = 2);

    // The bytes of one level (or the 1D texture) in rows of pixels or 4x4 blocks, tightly packed.
    std::vector<std::uint8_t> readTexture(rhi::RenderTexture* texture, rhi::RenderFormat format, std::uint32_t width,
                                          std::uint32_t height, std::uint32_t mipLevel = 0);

    std::unique_ptr<CommandWorker> directWorker;
    std::unique_ptr<CommandWorker> copyWorker;
    std::unique_ptr<ShaderLibrary> shaderLibrary;
    std::unique_ptr<TextureCache> cache;
};

// An image the pack tests write as PNG: every pixel is (seed, x, y, 255).
struct TestPng {
    std::string path;  // relative to the folder
    std::uint32_t width = 8;
    std::uint32_t height = 8;
    std::uint8_t seed = 0;
};
// Writes the images with Pillow, in one run of Python.
void writePngs(const test_support::ScratchFolder& scratch, const std::filesystem::path& folder,
               const std::vector<TestPng>& images);
std::vector<std::uint8_t> expectedPixels(const TestPng& image);

}  // namespace Lantern
