// The renderer's choice of graphics API in the Windows build, which carries no DXIL shaders:
// Direct3D 12 is not offered, Automatic resolves to Vulkan, and the Direct3D 12 factory, asked
// for a device where none with the required features exists (wine's), fails with its one line
// instead of failing later or crashing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lantern/src/common/user_configuration.h"
#include "platform/standard_error_capture.h"
#include "render-interface/d3d12/d3d12_interface.h"
#include "render-interface/d3d12/d3d12_system_entries.h"

namespace {

using Lantern::GraphicsAPI::Automatic;
using Lantern::GraphicsAPI::D3D12;
using Lantern::GraphicsAPI::Vulkan;

TEST(WindowsGraphicsApiChoice, AutomaticIsVulkanWithoutDxilShaders) {
    EXPECT_FALSE(Lantern::UserConfiguration::isGraphicsAPIAvailable(D3D12));
    EXPECT_TRUE(Lantern::UserConfiguration::isGraphicsAPIAvailable(Vulkan));
    EXPECT_EQ(Lantern::UserConfiguration::resolveGraphicsAPI(Automatic), Vulkan);
}

TEST(WindowsGraphicsApiChoice, Direct3D12DeviceCreationUnderWineFailsWithItsLine) {
    platform::StandardErrorCapture capture;
    std::unique_ptr<rhi::RenderInterface> renderInterface = rhi::CreateD3D12Interface(rhi::systemD3D12Entries());
    std::unique_ptr<rhi::RenderDevice> device;
    if (renderInterface != nullptr) device = renderInterface->createDevice("");
    const std::string reported = capture.finish();
    ASSERT_NE(renderInterface, nullptr) << reported;
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(reported, "Unable to create a D3D12 device with the required features.\n");
}

}  // namespace
