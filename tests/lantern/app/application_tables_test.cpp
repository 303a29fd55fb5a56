// Pure decisions of the application and its window: device workarounds, thread counts,
// texture pool limit, refresh rates and the placement of a created window.

#include "lantern/src/app/application.h"
#include "lantern/src/app/application_window.h"

#include <gtest/gtest.h>

namespace Lantern {
namespace {

// Neighbouring rows mostly differ in one input, so a moved boundary shows up as one failing row.
// With automatic resolve on 0x10DE, build 6589 keeps hardware resolve and 6590 loses it; on
// 0x8086, build 2115 falls back to Vulkan and 2116 does not.
TEST(ApplicationTablesTest, DeviceWorkarounds) {
    struct Case {
        const char* name;
        uint32_t vendor;
        const char* device;
        uint64_t driver;
        // The API already chosen for the device, passed on its own; configuredAPI is what the user
        // asked for and may still be Automatic. Both matter: driver 30.0.14.7514 falls back to
        // Vulkan under Automatic but stays on D3D12 when the user named it.
        uint32_t resolvedAPI;
        uint32_t configuredAPI;
        uint32_t hardwareResolve;
        uint32_t colorFormat;
        bool preferHDR;
        // An explicit hardwareResolve setting beats the driver test: Enabled gives true on build
        // 6590, and Disabled gives false on 31.0.0.0. The all-ones version keeps resolve on,
        // although as a plain number it is above every other row.
        bool expectResolve;
        bool expectVulkan;
    };
    const uint32_t D = GraphicsAPI::D3D12, V = GraphicsAPI::Vulkan, A = GraphicsAPI::Automatic;
    const uint32_t HA = HardwareResolve::Automatic, HE = HardwareResolve::Enabled, HD = HardwareResolve::Disabled;
    const uint32_t CA = InternalColorFormat::Automatic, CS = InternalColorFormat::Standard;
    const Case cases[] = {
        {"nvidia new driver, automatic resolve", 0x10DE, "GeForce", packDriverVersion(32, 0, 15, 6590), D, D, HA, CA,
         false, false, false},
        {"nvidia new driver, resolve enabled", 0x10DE, "GeForce", packDriverVersion(32, 0, 15, 6590), D, D, HE, CA,
         false, true, false},
        {"nvidia driver all ones", 0x10DE, "GeForce", ~0ull, D, D, HA, CA, false, true, false},
        {"nvidia older driver", 0x10DE, "GeForce", packDriverVersion(32, 0, 15, 6589), D, D, HA, CA, false, true,
         false},
        {"resolve disabled", 0x10DE, "GeForce", packDriverVersion(31, 0, 0, 0), D, D, HD, CA, false, false, false},
        {"nvidia old driver, automatic api", 0x10DE, "GeForce", packDriverVersion(30, 0, 14, 7514), D, A, HA, CA, false,
         true, true},
        {"nvidia old driver, explicit api", 0x10DE, "GeForce", packDriverVersion(30, 0, 14, 7514), D, D, HA, CA, false,
         true, false},
        {"amd old driver", 0x1002, "Radeon", packDriverVersion(24, 20, 11016, 4), D, D, HA, CA, false, true, true},
        {"amd rx 90 old driver", 0x1002, "AMD Radeon RX 9070", packDriverVersion(32, 0, 31041, 1004), D, D, HA, CA,
         false, true, true},
        {"amd rx 90 new driver, explicit", 0x1002, "AMD Radeon RX 9070", packDriverVersion(32, 0, 31041, 1005), D, D,
         HA, CA, false, true, false},
        {"amd rx 90 new driver, automatic", 0x1002, "AMD Radeon RX 9070", packDriverVersion(32, 0, 31041, 1005), D, A,
         HA, CA, false, true, true},
        {"amd rx 7 hdr automatic", 0x1002, "AMD Radeon(TM) RX 7900", packDriverVersion(32, 0, 0, 0), D, A, HA, CA, true,
         true, true},
        {"amd rx 7 standard colour", 0x1002, "AMD Radeon RX 7900", packDriverVersion(32, 0, 0, 0), D, A, HA, CS, true,
         true, false},
        {"amd rx 7 without hdr", 0x1002, "AMD Radeon RX 7900", packDriverVersion(32, 0, 0, 0), D, A, HA, CA, false,
         true, false},
        {"name test is case-sensitive", 0x1002, "amd radeon rx 9070", packDriverVersion(32, 0, 31041, 1005), D, A, HA,
         CA, false, true, false},
        {"intel old driver", 0x8086, "Arc", packDriverVersion(31, 0, 101, 2115), D, D, HA, CA, false, true, true},
        {"intel newer driver", 0x8086, "Arc", packDriverVersion(31, 0, 101, 2116), D, D, HA, CA, false, true, false},
        {"vulkan never changes", 0x8086, "Arc", packDriverVersion(31, 0, 101, 2115), V, V, HA, CA, false, true, false},
    };
    for (const Case& c : cases) {
        // The expectations below are shared by all rows, so the row's name must be attached to a
        // failure to tell which one broke.
        SCOPED_TRACE(c.name);
        rhi::RenderDeviceDescription description;
        description.vendor = c.vendor;
        description.name = c.device;
        description.driverVersion = c.driver;
        rhi::RenderDeviceCapabilities capabilities;
        // HDR preference counts together with the colour format: the RX 7900 rows fall back to
        // Vulkan with HDR and Automatic, but not with Standard colour or without HDR.
        capabilities.preferHDR = c.preferHDR;
        UserConfiguration configuration;
        configuration.graphicsAPI = c.configuredAPI;
        configuration.hardwareResolve = c.hardwareResolve;
        configuration.internalColorFormat = c.colorFormat;
        // With Vulkan already resolved there is nothing to fall back to, so the last row expects
        // false for the same Intel driver that gives true under D3D12.
        const DeviceWorkarounds result = deviceWorkaroundsFor(description, capabilities, c.resolvedAPI, configuration);
        EXPECT_EQ(result.hardwareResolve, c.expectResolve);
        EXPECT_EQ(result.fallBackToVulkan, c.expectVulkan);
    }
}

TEST(ApplicationTablesTest, ThreadCounts) {
    // Columns are available threads, then shader compile, ubershader and texture stream counts.
    // The rows fit half, two less and a quarter, each at least one: 8 gives 4, 6 and 2, while 2
    // would give 1, 0 and 0 and is raised to 1, 1 and 1.
    const uint32_t cases[][4] = {{1, 1, 1, 1}, {2, 1, 1, 1}, {4, 2, 2, 1}, {8, 4, 6, 2}, {16, 8, 14, 4}};
    for (const auto& [threads, compile, uber, streams] : cases) {
        const RendererThreadCounts counts = rendererThreadCountsFor(threads);
        EXPECT_EQ(counts.shaderCompile, compile) << threads;
        EXPECT_EQ(counts.ubershaderPipelines, uber) << threads;
        EXPECT_EQ(counts.textureStreams, streams) << threads;
    }
}

TEST(ApplicationTablesTest, TexturePoolLimit) {
    const uint64_t MiB = 1024ull * 1024;
    // Memory and limit are both in bytes. Zero, 1000 bytes and 600 MiB all land on the 512 MiB
    // floor, and 12288 MiB gives 8192 MiB. The products need 64 bits, which the type of MiB
    // provides.
    const uint64_t cases[][2] = {{0, 512 * MiB}, {600 * MiB, 512 * MiB}, {12288 * MiB, 8192 * MiB}, {1000, 512 * MiB}};
    for (const auto& [memory, limit] : cases) {
        EXPECT_EQ(texturePoolLimitFor(memory), limit) << memory;
    }
}

TEST(ApplicationTablesTest, RefreshRates) {
    // Rates one short of 60 and 120 are rounded up, an interlaced 30 is doubled to 60, and 144 and
    // 60 pass unchanged. Zero must stay zero and not be rounded up to a real rate.
    const struct {
        int32_t frequency;
        bool interlaced;
        int32_t rate;
    } cases[] = {{59, false, 60}, {119, false, 120}, {30, true, 60}, {144, false, 144}, {60, false, 60}, {0, false, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(normalizedRefreshRate(c.frequency, c.interlaced), c.rate) << c.frequency;
    }
}

TEST(ApplicationTablesTest, CreatedWindowIsCentred) {
    // The window is 1280 by 720, so the margins are (1920 - 1280) / 2 = 320 and (1080 - 720) / 2 =
    // 180.
    const WindowPlacement placement = centeredWindowPlacement(1920, 1080);
    EXPECT_EQ(placement.left, 320);
    EXPECT_EQ(placement.top, 180);
    EXPECT_EQ(placement.width, 1280);
    EXPECT_EQ(placement.height, 720);
    // This display is one pixel narrower than the window; the left edge must stay at 0 and not go
    // negative.
    EXPECT_EQ(centeredWindowPlacement(1279, 719).left, 0);
}

TEST(ApplicationTablesTest, SwapChainRequest) {
    // Buffering 0 asks for two images and 1 for three. Without present wait the latency stays 0;
    // with it, the Vulkan row expects 2 and the D3D12 row 1.
    const struct {
        uint32_t buffering;
        bool presentWait;
        uint32_t api;
        uint32_t images, wait, latency;
    } cases[] = {{0, false, GraphicsAPI::Vulkan, 2, 0, 0},
                 {1, false, GraphicsAPI::Vulkan, 3, 0, 0},
                 {0, true, GraphicsAPI::Vulkan, 2, 1, 2},
                 {1, true, GraphicsAPI::D3D12, 3, 1, 1}};
    for (const auto& c : cases) {
        UserConfiguration configuration;
        configuration.displayBuffering = c.buffering;
        rhi::RenderDeviceCapabilities capabilities;
        capabilities.presentWait = c.presentWait;
        // The function just fills in a description, so a null first argument is enough and no
        // window or device has to exist.
        const rhi::RenderSwapChainDesc desc = swapChainDescFor(nullptr, configuration, capabilities, c.api);
        EXPECT_EQ(desc.format, rhi::RenderFormat::B8G8R8A8_UNORM);
        EXPECT_EQ(desc.textureCount, c.images);
        EXPECT_EQ(desc.usePresentWait, c.wait);
        EXPECT_EQ(desc.maxFrameLatency, c.latency);
    }
}

TEST(ApplicationTablesTest, UserPathsFollowTheDataFolder) {
    UserPaths paths;
    paths.setup("");
    EXPECT_TRUE(paths.isEmpty());
    EXPECT_TRUE(paths.configurationPath.empty());
    // The same object is set up a second time, so the empty state left by the first call must be
    // fully replaced.
    paths.setup("/data/lantern");
    EXPECT_EQ(paths.gamesPath, "/data/lantern/games");
    EXPECT_EQ(paths.configurationPath, "/data/lantern/lantern.json");
    EXPECT_EQ(paths.imguiIniPath, "/data/lantern/lantern-imgui.ini");
    EXPECT_EQ(paths.logPath, "/data/lantern/lantern.log");
}

}  // namespace
}  // namespace Lantern
