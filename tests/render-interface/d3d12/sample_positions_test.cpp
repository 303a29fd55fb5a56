/*
 * Checks when SamplePositionTracker issues SetSamplePositions and when it stays silent. A
 * recording command list writes position changes into the same calls list that the tests' own copy
 * and resolve markers go to, so one comparison covers both content and order. Positions set for a
 * framebuffer stay active until they are cleared or replaced, whereas around sets and clears them
 * about a single operation.
 */
#include "render-interface/d3d12/sample_positions.h"

#include "recording_d3d12.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rhi {
namespace {

// A command list that notes each change of sample positions and the operations between them.
class SamplePositionList final : public recording::RecordingID3D12GraphicsCommandList4 {
public:
    void STDMETHODCALLTYPE SetSamplePositions(UINT samples, UINT pixels, D3D12_SAMPLE_POSITION* positions) override {
        std::string entry = "positions " + std::to_string(samples) + "x" + std::to_string(pixels);
        // Positions are given per sample and per pixel, so the array holds the product. A clearing
        // call passes 0 and 0, and the loop then never touches the pointer.
        for (UINT i = 0; i < samples * pixels; i++) {
            entry += " " + std::to_string(positions[i].X) + "," + std::to_string(positions[i].Y);
        }
        calls.push_back(entry);
    }
};

// The resource reference is empty, so the texture serves for its description alone. Passing false
// keeps the same positions but disables them.
std::unique_ptr<D3D12Texture> depthTexture(uint32_t samples, bool locations) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.format = RenderFormat::D32_FLOAT;
    desc.multisampling.sampleCount = samples;
    desc.multisampling.sampleLocationsEnabled = locations;
    desc.multisampling.sampleLocations[0] = {-4, 3};
    desc.multisampling.sampleLocations[1] = {5, -6};
    desc.multisampling.sampleLocations[2] = {7, -8};  // past the sample count: not used
    return std::make_unique<D3D12Texture>(ComReference<ID3D12Resource>(), desc);
}

TEST(SamplePositions, DrawsSetTheFramebuffersPositionsOncePerFramebufferAndEndClearsThem) {
    SamplePositionList list;
    SamplePositionTracker tracker;
    const auto depth = depthTexture(2, true);
    tracker.framebufferChanged();
    tracker.applyForFramebuffer(&list, depth.get());
    tracker.applyForFramebuffer(&list, depth.get());
    // Marks the framebuffer as new, so the same texture is set again. Without this call the second
    // apply above recorded nothing.
    tracker.framebufferChanged();
    tracker.applyForFramebuffer(&list, depth.get());
    tracker.clear(&list);
    tracker.clear(&list);
    EXPECT_EQ(list.calls,
              (std::vector<std::string>{"positions 2x1 -4,3 5,-6", "positions 2x1 -4,3 5,-6", "positions 0x0"}));
    EXPECT_FALSE(tracker.active());
}

TEST(SamplePositions, CopiesAndResolvesSetTheDestinationsPositionsAroundTheOperation) {
    SamplePositionList list;
    SamplePositionTracker tracker;
    const auto located = depthTexture(2, true);
    const auto plain = depthTexture(4, false);
    const auto single = depthTexture(1, true);
    tracker.around(&list, located.get(), [&] { list.calls.push_back("copy"); });
    // Four samples with positions disabled: the operation runs bare. The next case has them
    // enabled but a single sample, and also records no position call.
    tracker.around(&list, plain.get(), [&] { list.calls.push_back("resolve"); });
    tracker.around(&list, single.get(), [&] { list.calls.push_back("copy"); });
    EXPECT_EQ(list.calls,
              (std::vector<std::string>{"positions 2x1 -4,3 5,-6", "copy", "positions 0x0", "resolve", "copy"}));
}

TEST(SamplePositions, AFramebufferWithoutOwnPositionsClearsThoseLeftActive) {
    SamplePositionList list;
    SamplePositionTracker tracker;
    const auto located = depthTexture(2, true);
    tracker.applyForFramebuffer(&list, located.get());
    // Needed before the next apply, which would otherwise count as a repeat for the same
    // framebuffer. The null depth texture then counts as having no positions, and the old ones are
    // cleared.
    tracker.framebufferChanged();
    tracker.applyForFramebuffer(&list, nullptr);
    EXPECT_EQ(list.calls, (std::vector<std::string>{"positions 2x1 -4,3 5,-6", "positions 0x0"}));
    tracker.reset();
    EXPECT_FALSE(tracker.active());
}

}  // namespace
}  // namespace rhi
