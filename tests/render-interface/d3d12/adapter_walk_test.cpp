/*
 * Checks how an adapter is picked, listed and probed, using a scripted DXGI factory in place of
 * real hardware. The factory's prober plays device creation and the shader model query, and the
 * factory records which adapters were asked and how many references are still held. The table test
 * compares the choice, the probe order and the reference count before and after the result is
 * dropped. The other tests look at the result's fields, at name listing and at a device creation
 * that succeeds without giving a device.
 */
#include "render-interface/d3d12/adapter_walk.h"

#include "tests/render-interface/d3d12/scripted_dxgi.h"

#include <gtest/gtest.h>

namespace rhi {
namespace {

using dxgi_script::ScriptedAdapter;
using dxgi_script::ScriptedDxgiFactory;

constexpr uint32_t kRemote = 0x1;
constexpr uint32_t kSoftware = 0x2;
// The literal does not fit a signed 32-bit HRESULT, hence the cast. It serves as a shader model
// failure other than E_INVALIDARG, the one that keeps an adapter in the walk.
constexpr HRESULT kDeviceRemoved = static_cast<HRESULT>(0x887A0005);

TEST(AdapterWalk, ScriptedAdaptersChooseByPreferenceMemoryAndFeatures) {
    const struct {
        const char* name;
        std::vector<ScriptedAdapter> adapters;
        std::string preferred;
        std::optional<std::string> chosen;
        // Indices of the adapters the prober is expected to be asked about, in walk order. In the
        // row where none qualifies it is {1}: WARP at 0 is dropped by its flag before a probe,
        // while Old at 1 is probed and refused.
        std::vector<size_t> probed;
    } cases[] = {
        {"the second adapter has more memory", {{u"Small", 1024}, {u"Large", 4096}}, "", "Large", {0, 1}},
        {"the preferred name stops the walk at the first adapter",
         {{u"Small", 1024}, {u"Large", 4096}},
         "Small",
         "Small",
         {0}},
        {"a preferred name matching nothing falls back to the most memory",
         {{u"Small", 1024}, {u"Large", 4096}},
         "Huge",
         "Large",
         {0, 1}},
        {"equal memory goes to the first", {{u"First", 4096}, {u"Second", 4096}}, "", "First", {0, 1}},
        {"remote and software adapters are never asked, even when preferred",
         {{u"Remote", 1 << 30, kRemote}, {u"WARP", 1 << 30, kSoftware}, {u"Card", 256}},
         "WARP",
         "Card",
         {2}},
        {"an adapter without the required device is skipped",
         {{u"Old", 8192, 0, E_NOINTERFACE}, {u"New", 1024}},
         "",
         "New",
         {0, 1}},
        {"a shader model refused as unknown keeps the adapter",
         {{u"Unknown model", 8192, 0, S_OK, E_INVALIDARG}, {u"Other", 1024}},
         "",
         "Unknown model",
         {0, 1}},
        {"any other shader model failure skips it",
         {{u"Broken", 8192, 0, S_OK, kDeviceRemoved}, {u"Other", 1024}},
         "",
         "Other",
         {0, 1}},
        {"no adapter qualifies", {{u"WARP", 1024, kSoftware}, {u"Old", 1024, 0, E_NOINTERFACE}}, "", {}, {1}},
        {"no adapters at all", {}, "", {}, {}},
    };
    for (const auto& c : cases) {
        ScriptedDxgiFactory factory(c.adapters);
        std::optional<ChosenAdapter> chosen = chooseAdapter(factory, factory.prober(), c.preferred);
        EXPECT_EQ(factory.probed, c.probed) << c.name;
        // An assert, because the name comparison dereferences c.chosen and may do so only when
        // both sides agree.
        ASSERT_EQ(chosen.has_value(), c.chosen.has_value()) << c.name;
        if (chosen) {
            EXPECT_EQ(chosen->name, *c.chosen) << c.name;
            EXPECT_EQ(factory.referencesHeld(), 1u) << c.name << ": only the chosen adapter is held";
        }
        chosen.reset();
        EXPECT_EQ(factory.referencesHeld(), 0u) << c.name << ": every adapter is released";
    }
}

TEST(AdapterWalk, TheChosenAdapterCarriesItsDescriptionShaderModelAndDriver) {
    // 3u << 30 is 3221225472, which fits an unsigned 32-bit value but not an int. The last value,
    // 0, is the shader model the script reports; as the query fails with E_INVALIDARG, it must not
    // reach the result.
    ScriptedDxgiFactory factory({{u"Card", 3u << 30, 0, S_OK, E_INVALIDARG, 0}});
    const std::optional<ChosenAdapter> chosen = chooseAdapter(factory, factory.prober(), "");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->features.shaderModel, kRequiredShaderModel) << "the asked model is kept";
    EXPECT_EQ(chosen->vendorId, 0x1000u);
    EXPECT_EQ(chosen->dedicatedVideoMemory, 3ull << 30);
    EXPECT_EQ(chosen->driverVersion, 0x0001000200030000ull);
    EXPECT_EQ(factory.referencesOf(0), 1u);

    ScriptedDxgiFactory noDriver({{u"Card", 1024, 0, S_OK, S_OK, 0x66}});
    noDriver.driverVersionKnown = false;
    const std::optional<ChosenAdapter> unknownDriver = chooseAdapter(noDriver, noDriver.prober(), "");
    ASSERT_TRUE(unknownDriver);
    EXPECT_FALSE(unknownDriver->driverVersion);
    EXPECT_EQ(unknownDriver->features.shaderModel, 0x66u);
}

TEST(AdapterWalk, AdapterNamesAreUtf8AndLeaveOutRemoteAndSoftwareAdapters) {
    // A lone 0xD800 is half of a surrogate pair and has no UTF-8 form, so the whole name becomes
    // Unknown and its readable start is dropped too.
    ScriptedDxgiFactory factory({{u"Carte graphique \u00e9", 1},
                                 {u"Remote", 1, kRemote},
                                 {u"WARP", 1, kSoftware},
                                 {std::u16string(u"Bad ") + char16_t(0xD800), 1}});
    EXPECT_EQ(listAdapterNames(factory), (std::vector<std::string>{"Carte graphique \xC3\xA9", "Unknown"}));
    EXPECT_EQ(factory.referencesHeld(), 0u);
}

TEST(AdapterWalk, ADeviceCreationThatGivesNoDeviceIsAFailure) {
    // Reports S_OK but hands back null, so the probe has to look at the pointer as well as at the
    // result.
    const PFN_D3D12_CREATE_DEVICE succeedsWithNothing = [](IUnknown*, D3D_FEATURE_LEVEL, REFIID,
                                                           void** device) -> HRESULT {
        *device = nullptr;
        return S_OK;
    };
    dxgi_script::CountedAdapter adapter;
    const AdapterFeatures features = probeAdapterFeatures(succeedsWithNothing, &adapter);
    EXPECT_EQ(features.deviceResult, E_POINTER);
    EXPECT_FALSE(features.device);
}

}  // namespace
}  // namespace rhi
