#pragma once

// A device on the software driver with the renderer's shader library and one command worker,
// validation messages collected; the fixture fails a test that leaves any behind. Helpers read
// textures back into host memory.

#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/shaders/shader_library.h"
#include "render-interface/render_interface.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Lantern::test {

class LanternGpuTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Ends, submits and waits for the worker's list, then begins it again.
    void submitAndWait();
    // Copies a 2D texture (moved to the copy-source layout) into host memory, rows packed.
    std::vector<uint8_t> readTexture(rhi::RenderTexture* texture, uint32_t width, uint32_t height,
                                     rhi::RenderFormat format);
    std::unique_ptr<rhi::RenderTexture> makeTexture(
        uint32_t width, uint32_t height, rhi::RenderFormat format, rhi::RenderTextureFlags flags,
        rhi::RenderTextureDimension dimension = rhi::RenderTextureDimension::TEXTURE_2D);
    // Uploads bytes into a texture (moved to the copy-destination layout first).
    void uploadTexture(rhi::RenderTexture* texture, const void* bytes, uint32_t width, uint32_t height,
                       rhi::RenderFormat format);

    std::unique_ptr<rhi::RenderInterface> renderInterface;
    std::unique_ptr<rhi::RenderDevice> device;
    std::unique_ptr<CommandWorker> worker;
    std::unique_ptr<ShaderLibrary> library;
    std::vector<std::unique_ptr<rhi::RenderBuffer>> keptBuffers;
};

}  // namespace Lantern::test
