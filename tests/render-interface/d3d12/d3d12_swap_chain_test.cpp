/*
 * Drives D3D12SwapChain against a scripted DXGI factory, so creation, presenting, resizing and
 * failures are checked without a real window or GPU. The fixture plugs a maker into the factory
 * that stores the request and hands out a scripted swap chain, which notes its calls as text and
 * returns whichever result the test has set. Tests change the fixture's window size or result
 * codes, call the swap chain, then compare the noted calls, the buffers' state and the text on
 * stderr. Creation results must be set before make(), since the DXGI swap chain is requested
 * there.
 */
#include "render-interface/d3d12/d3d12_swap_chain.h"

#include "tests/render-interface/d3d12/recording_device.h"
#include "tests/render-interface/d3d12/scripted_dxgi.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace rhi {
namespace {

using dxgi_script::ScriptedDxgiFactory;
using recording::FakeResource;

// A swap chain whose buffers count their references, noting every call made on it.
class ScriptedSwapChain final : public DxgiSwapChain {
public:
    explicit ScriptedSwapChain(uint32_t bufferCount) {
        for (uint32_t i = 0; i < bufferCount; i++) {
            // Each buffer gets a number of its own: 0x1000, 0x2000 and 0x3000 for three buffers.
            buffers.emplace_back(0x1000 * (i + 1));
        }
    }
    HRESULT present(uint32_t syncInterval, uint32_t flags) override {
        // Interval and flags are noted in decimal, so a present with interval 0 and flags 0x200
        // reads "present 0 512".
        calls.push_back("present " + std::to_string(syncInterval) + " " + std::to_string(flags));
        return presentResult;
    }
    HRESULT resizeBuffers(uint32_t swapChainFlags) override {
        // Every buffer must be back to the swap chain's own reference before it resizes.
        for (const FakeResource& buffer : buffers) {
            // DXGI refuses to resize while references to its buffers are outstanding. The note is
            // added ahead of the resize entry, and the call still returns resizeResult.
            if (buffer.references != 1) {
                calls.push_back("resize with a buffer still held");
            }
        }
        calls.push_back("resize " + std::to_string(swapChainFlags));
        return resizeResult;
    }
    HRESULT getBuffer(uint32_t index, ComReference<ID3D12Resource>& buffer) override {
        // The reference added here is the one the ComReference takes over, as its constructor adds
        // none. A buffer held once by the swap chain under test therefore counts 2.
        buffers[index].AddRef();
        buffer = ComReference<ID3D12Resource>(&buffers[index]);
        return S_OK;
    }
    // Fixed at 1 rather than 0, so an index that was never written or merely defaulted to zero
    // shows up in the acquire test.
    uint32_t currentBackBufferIndex() override { return 1; }
    void setMaximumFrameLatency(uint32_t frames) override { calls.push_back("latency " + std::to_string(frames)); }
    void waitForFrameLatency() override { calls.push_back("wait"); }

    // A deque keeps its elements in place as it grows, and the tests and ComReferences hold
    // pointers to these buffers.
    std::deque<FakeResource> buffers;
    std::vector<std::string> calls;
    HRESULT presentResult = S_OK;
    HRESULT resizeResult = S_OK;
};

// Holds the factory, the window size and the script for one swap chain. The lambdas capture this,
// so the fixture must stay where it is and outlive the swap chain that make() returns.
struct SwapChainFixture {
    explicit SwapChainFixture(bool tearing = false) : factory({}, tearing) {
        factory.swapChainMaker = [this](const DxgiSwapChainRequest& made, std::unique_ptr<DxgiSwapChain>& swapChain) {
            // The request is stored before the result is looked at, so it can be read even when
            // creation is refused.
            request = made;
            if (FAILED(creationResult)) {
                return creationResult;
            }
            auto scripted = std::make_unique<ScriptedSwapChain>(made.bufferCount);
            // Ownership moves to the swap chain under test; this raw pointer is for looking at the
            // calls and stays valid only while that object holds it.
            dxgi = scripted.get();
            swapChain = std::move(scripted);
            return S_OK;
        };
    }

    std::unique_ptr<D3D12SwapChain> make(uint32_t usePresentWait = 0) {
        RenderSwapChainDesc desc;
        desc.format = RenderFormat::B8G8R8A8_UNORM;
        desc.textureCount = 3;
        desc.usePresentWait = usePresentWait;
        desc.maxFrameLatency = 2;
        // The size comes from a callback that reads the window member at the time of the call, so
        // a test imitates a window resize by assigning to that member.
        return std::make_unique<D3D12SwapChain>(
            factory, [this](RenderWindow) { return window; }, nullptr, desc, factory.tearingSupported());
    }

    ScriptedDxgiFactory factory;
    WindowClientSize window{640, 480};
    DxgiSwapChainRequest request;
    HRESULT creationResult = S_OK;
    ScriptedSwapChain* dxgi = nullptr;
};

TEST(D3D12SwapChain, IsMadeAtTheWindowsSizeWithItsBuffersInThePresentLayout) {
    SwapChainFixture fixture(true);
    const auto swapChain = fixture.make();
    EXPECT_EQ(fixture.request.width, 640u);
    EXPECT_EQ(fixture.request.height, 480u);
    EXPECT_EQ(fixture.request.format, DXGI_FORMAT_B8G8R8A8_UNORM);
    EXPECT_EQ(fixture.request.bufferCount, 3u);
    // 0x840 is 0x800, which allows tearing, plus 0x40, which asks for the frame latency waitable
    // object. The first is there because this fixture reports tearing support.
    EXPECT_EQ(fixture.request.swapChainFlags, 0x840u);
    ASSERT_NE(fixture.dxgi, nullptr);
    EXPECT_EQ(fixture.dxgi->calls, (std::vector<std::string>{"latency 2"}));
    ASSERT_EQ(swapChain->getTextureCount(), 3u);
    for (uint32_t i = 0; i < 3; i++) {
        const auto* texture = static_cast<const D3D12Texture*>(swapChain->getTexture(i));
        EXPECT_EQ(texture->layout, RenderTextureLayout::PRESENT);
        EXPECT_EQ(texture->states.state(), D3D12_RESOURCE_STATE_COMMON);
        EXPECT_EQ(texture->resource.get(), &fixture.dxgi->buffers[i]);
        EXPECT_EQ(texture->desc.width, 640u);
    }
    // Starts at 9, outside the three buffers, so that reading 1 afterwards proves acquireTexture
    // wrote it.
    uint32_t index = 9;
    EXPECT_TRUE(swapChain->acquireTexture(nullptr, &index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(swapChain->isEmpty());
    EXPECT_FALSE(swapChain->needsResize());
    EXPECT_EQ(swapChain->getRefreshRate(), 0u);
}

TEST(D3D12SwapChain, PresentsWithVsyncPacingAndTearingAsTheSystemAllows) {
    // DXGI accepts the tearing flag (512) only with interval 0, so vsync drops it. With present
    // wait on, the interval stays 0 even under vsync, because the waitable object does the pacing
    // instead.
    const struct {
        bool tearing;
        bool vsync;
        uint32_t presentWait;
        const char* call;
    } cases[] = {
        {true, false, 0, "present 0 512"},  // tearing
        {true, true, 0, "present 1 0"},
        {true, true, 1, "present 0 0"},  // paced by the waitable object
        {false, false, 0, "present 0 0"},
    };
    for (const auto& c : cases) {
        SwapChainFixture fixture(c.tearing);
        const auto swapChain = fixture.make(c.presentWait);
        swapChain->setVsyncEnabled(c.vsync);
        EXPECT_TRUE(swapChain->present(0, nullptr, 0));
        EXPECT_EQ(fixture.dxgi->calls.back(), c.call);
    }
    SwapChainFixture fixture;
    const auto swapChain = fixture.make(1);
    swapChain->waitForPresent(42);
    EXPECT_EQ(fixture.dxgi->calls.back(), "wait");
    // Changing the result after creation imitates a device lost mid-run; present() must report it
    // as false.
    fixture.dxgi->presentResult = DXGI_ERROR_DEVICE_REMOVED;
    EXPECT_FALSE(swapChain->present(0, nullptr, 0));
}

TEST(D3D12SwapChain, AZeroSizeWindowKeepsItsBuffers) {
    SwapChainFixture fixture;
    const auto swapChain = fixture.make();
    // One side at zero is enough to leave no area, which is what a minimized window looks like.
    fixture.window = {640, 0};
    EXPECT_TRUE(swapChain->needsResize());
    EXPECT_FALSE(swapChain->resize());
    EXPECT_TRUE(swapChain->isEmpty());
    // "latency 2" comes from creation, so a list holding just that entry shows that resize()
    // returned before calling DXGI.
    EXPECT_EQ(fixture.dxgi->calls, (std::vector<std::string>{"latency 2"})) << "no buffer was touched";
    EXPECT_EQ(static_cast<const D3D12Texture*>(swapChain->getTexture(0))->resource.get(), &fixture.dxgi->buffers[0]);
}

TEST(D3D12SwapChain, AResizeReleasesTheBuffersFirstAndLeavesThemInThePresentLayout) {
    SwapChainFixture fixture(true);
    const auto swapChain = fixture.make();
    auto* texture = static_cast<D3D12Texture*>(swapChain->getTexture(2));
    // Puts one texture into a drawing state by hand, so the checks below show that resize() resets
    // layout and tracked state instead of keeping the old ones.
    texture->layout = RenderTextureLayout::COLOR_WRITE;
    texture->states.reset(D3D12_RESOURCE_STATE_RENDER_TARGET);
    fixture.window = {800, 600};
    EXPECT_TRUE(swapChain->needsResize());
    ASSERT_TRUE(swapChain->resize());
    // 2112 is 0x840 in decimal: the resize must repeat the creation flags, as DXGI does not let
    // the tearing or waitable flag change here.
    EXPECT_EQ(fixture.dxgi->calls.back(), "resize 2112");
    EXPECT_EQ(swapChain->getWidth(), 800u);
    EXPECT_FALSE(swapChain->needsResize());
    for (uint32_t i = 0; i < 3; i++) {
        const auto* resized = static_cast<const D3D12Texture*>(swapChain->getTexture(i));
        EXPECT_EQ(resized->layout, RenderTextureLayout::PRESENT) << i;
        EXPECT_EQ(resized->states.state(), D3D12_RESOURCE_STATE_COMMON) << i;
        EXPECT_EQ(resized->desc.height, 600u) << i;
        // One reference is the scripted swap chain's own and one belongs to the texture; 3 would
        // mean the old reference leaked, 1 that the buffer was not fetched again.
        EXPECT_EQ(fixture.dxgi->buffers[i].references, 2u) << i;
    }
}

TEST(D3D12SwapChain, FailuresLeaveAnEmptySwapChainAndOneLine) {
    SwapChainFixture refused;
    refused.creationResult = DXGI_ERROR_UNSUPPORTED;
    ::testing::internal::CaptureStderr();
    const auto none = refused.make();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "CreateSwapChainForHwnd failed with error code 0x887A0004.\n");
    EXPECT_TRUE(none->isEmpty());
    // With no DXGI swap chain behind it the object still asks for a resize, but resize() and
    // present() both return false instead of calling through a null pointer.
    EXPECT_TRUE(none->needsResize());
    EXPECT_FALSE(none->present(0, nullptr, 0));
    EXPECT_FALSE(none->resize());

    SwapChainFixture unassociated;
    // Here the DXGI swap chain itself is made and the step after it fails, which must leave the
    // object just as empty as a refused creation.
    unassociated.factory.windowAssociationResult = E_INVALIDARG;
    ::testing::internal::CaptureStderr();
    const auto alsoNone = unassociated.make();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "MakeWindowAssociation failed with error code 0x80070057.\n");
    EXPECT_TRUE(alsoNone->isEmpty());

    SwapChainFixture resizeRefused;
    const auto swapChain = resizeRefused.make();
    resizeRefused.dxgi->resizeResult = DXGI_ERROR_DEVICE_REMOVED;
    resizeRefused.window = {320, 200};
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(swapChain->resize());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ResizeBuffers failed with error code 0x887A0005.\n");
}

}  // namespace
}  // namespace rhi
