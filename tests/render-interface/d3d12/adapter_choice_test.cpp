/*
 * Checks how a graphics adapter is picked from a list offered one by one, and which flags and
 * shader model answers rule an adapter out. The walk helper stops offering as soon as the choice
 * is finished, so the number looked at shows whether a preferred name ended the search early.
 */
#include "render-interface/d3d12/adapter_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace rhi {
namespace {

struct OfferedAdapter {
    std::string name;
    uint64_t memory;
};

// Offers the adapters in order as the device walk does; returns the chosen position and how
// many were looked at.
std::pair<std::optional<size_t>, size_t> walk(const std::vector<OfferedAdapter>& adapters,
                                              const std::string& preferred) {
    AdapterChoice choice(preferred);
    size_t looked = 0;
    for (size_t i = 0; i < adapters.size() && !choice.finished(); i++) {
        looked++;
        choice.offer(i, adapters[i].name, adapters[i].memory);
    }
    return {choice.chosen(), looked};
}

TEST(AdapterChoice, MostMemoryUnlessAPreferredNameStopsTheWalk) {
    // Beta and Gamma tie for the most memory, so the expected position 1 shows that a later equal
    // does not replace the first. Delta has the least and is last, so choosing it takes the name
    // and all four offers.
    const std::vector<OfferedAdapter> adapters = {{"Alpha", 2048}, {"Beta", 8192}, {"Gamma", 8192}, {"Delta", 512}};
    const struct {
        const char* name;
        std::string preferred;
        size_t chosen;
        size_t looked;
    } cases[] = {
        {"no preferred name: the most memory, first among equals", "", 1, 4},
        {"the preferred first adapter stops the walk there", "Alpha", 0, 1},
        {"a preferred adapter with less memory still wins", "Delta", 3, 4},
        {"a preferred name matching nothing falls back to the most memory", "Omega", 1, 4},
        {"names compare exactly", "alpha", 1, 4},
    };
    for (const auto& c : cases) {
        const auto [chosen, looked] = walk(adapters, c.preferred);
        ASSERT_TRUE(chosen) << c.name;
        EXPECT_EQ(*chosen, c.chosen) << c.name;
        EXPECT_EQ(looked, c.looked) << c.name;
    }
    // With nothing offered there is no choice, rather than position 0.
    EXPECT_FALSE(walk({}, "").first);
}

TEST(AdapterChoice, RemoteAndSoftwareAdaptersAreSkipped) {
    EXPECT_FALSE(adapterIsSkipped(0));
    EXPECT_TRUE(adapterIsSkipped(kAdapterFlagRemote));
    EXPECT_TRUE(adapterIsSkipped(kAdapterFlagSoftware));
    // An additional bit must not hide the two that matter, and the next line shows that this bit
    // alone skips nothing.
    EXPECT_TRUE(adapterIsSkipped(kAdapterFlagRemote | kAdapterFlagSoftware | 0x4));
    EXPECT_FALSE(adapterIsSkipped(0x4));
}

TEST(AdapterChoice, AShaderModelRefusedAsUnknownIsKeptAndOtherFailuresSkip) {
    EXPECT_TRUE(shaderModelAnswerAccepted(S_OK));
    // This one failure code counts as an accepted answer, so a plain success test would not do
    // here.
    EXPECT_TRUE(shaderModelAnswerAccepted(E_INVALIDARG));
    EXPECT_FALSE(shaderModelAnswerAccepted(E_NOINTERFACE));
    // The cast keeps the top bit, which makes the HRESULT negative and so a failure.
    EXPECT_FALSE(shaderModelAnswerAccepted(static_cast<HRESULT>(0x887A0005)));
}

}  // namespace
}  // namespace rhi
