/*
 * Creates the D3D12 interface from replaceable system entries and checks what it reports and
 * prints, without needing a real driver. A scripted factory supplies the adapters, and a
 * device-creation function that refuses each request notes what it was asked in a global, which a
 * test resets before it uses it. The tests cover a missing factory, capabilities and adapter
 * names, a refused device and, outside Windows, the real system entries.
 */
#include "render-interface/d3d12/d3d12_interface.h"

#include "render-interface/d3d12/d3d12_system_entries.h"

#include "tests/render-interface/d3d12/scripted_dxgi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rhi {
namespace {

using dxgi_script::ScriptedAdapter;
using dxgi_script::ScriptedDxgiFactory;

// What the device-creation entry was asked, for the entry below (a plain function pointer).
struct DeviceRequests {
    int count = 0;
    D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_1_0_CORE;
    bool askedForDevice8 = false;
};
DeviceRequests gDeviceRequests;

// A system whose Direct3D 12 has no ID3D12Device8.
HRESULT WINAPI createDeviceWithoutDevice8(IUnknown*, D3D_FEATURE_LEVEL level, REFIID interfaceId, void** device) {
    gDeviceRequests.count++;
    gDeviceRequests.level = level;
    const GUID device8 = __uuidof(ID3D12Device8);
    // GUIDs are compared as raw bytes. Each call overwrites this and the level, so after several
    // calls they describe the last one.
    gDeviceRequests.askedForDevice8 = std::memcmp(&interfaceId, &device8, sizeof(GUID)) == 0;
    *device = nullptr;
    return E_NOINTERFACE;
}

// The caller's pointer is captured by reference and stays as it was until createFactory runs, so
// that variable has to outlive the use of the entries.
D3D12Entries entriesOver(ScriptedDxgiFactory*& made, std::vector<ScriptedAdapter> adapters, bool tearing) {
    D3D12Entries entries;
    entries.createFactory = [&made, adapters, tearing](std::unique_ptr<DxgiFactory>& factory) {
        auto scripted = std::make_unique<ScriptedDxgiFactory>(adapters, tearing);
        // Taken before ownership moves to the caller; it is valid only as long as that owner keeps
        // the factory.
        made = scripted.get();
        factory = std::move(scripted);
        return S_OK;
    };
    entries.createDevice = createDeviceWithoutDevice8;
    return entries;
}

TEST(D3D12Interface, WithoutAFactoryThereIsNoInterfaceAndOneLineSaysWhy) {
    D3D12Entries entries;
    entries.createFactory = [](std::unique_ptr<DxgiFactory>&) { return static_cast<HRESULT>(0x887A0004); };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(CreateD3D12Interface(entries), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "CreateDXGIFactory2 failed with error code 0x887A0004.\n");
}

TEST(D3D12Interface, ReportsDxilTearingAndTheUsableAdaptersNames) {
    ScriptedDxgiFactory* factory = nullptr;
    // The adapters with flags 0x2 and 0x1 are expected to be left out of the names, and the other
    // two keep their order.
    const auto renderInterface = CreateD3D12Interface(
        entriesOver(factory, {{u"Card", 1}, {u"WARP", 1, 0x2}, {u"Second card", 1}, {u"Remote", 1, 0x1}}, true));
    ASSERT_NE(renderInterface, nullptr);
    EXPECT_EQ(renderInterface->getCapabilities().shaderFormat, RenderShaderFormat::DXIL);
    EXPECT_EQ(renderInterface->getDeviceNames(), (std::vector<std::string>{"Card", "Second card"}));
    EXPECT_TRUE(static_cast<D3D12Interface&>(*renderInterface).tearingSupported());
    // References taken on adapters while listing them must all have been given back.
    EXPECT_EQ(factory->referencesHeld(), 0u);
}

TEST(D3D12Interface, CreateDeviceWithoutDevice8ReturnsEmptyWithTheRequiredFeaturesLine) {
    ScriptedDxgiFactory* factory = nullptr;
    // The software adapter has the largest figure, 4096, so choosing by size alone would try it.
    // The two requests counted below are for the other adapters.
    const auto renderInterface =
        CreateD3D12Interface(entriesOver(factory, {{u"Card", 1024}, {u"WARP", 4096, 0x2}, {u"Other", 2048}}, false));
    ASSERT_NE(renderInterface, nullptr);
    gDeviceRequests = {};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(renderInterface->createDevice(""), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Unable to create a D3D12 device with the required features.\n");
    EXPECT_EQ(gDeviceRequests.count, 2) << "the software adapter is not tried";
    EXPECT_EQ(gDeviceRequests.level, D3D_FEATURE_LEVEL_11_0);
    EXPECT_TRUE(gDeviceRequests.askedForDevice8);
    EXPECT_EQ(factory->referencesHeld(), 0u);
}

#ifndef _WIN32
TEST(D3D12Interface, OutsideWindowsTheSystemHasNoFactoryAndSoNoInterface) {
    ::testing::internal::CaptureStderr();
    // The system entries answer E_NOINTERFACE here, which takes the same path as a refused factory
    // on Windows.
    EXPECT_EQ(CreateD3D12Interface(systemD3D12Entries()), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "CreateDXGIFactory2 failed with error code 0x80004002.\n");
}
#endif

}  // namespace
}  // namespace rhi
