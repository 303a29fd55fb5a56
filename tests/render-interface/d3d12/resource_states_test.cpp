/*
 * Checks how buffer and texture usage becomes a D3D12 resource state, and when
 * ResourceStateTracker answers a request with a barrier. Two tables drive the mapping functions.
 * The tracker tests then follow the state of one resource: request compares the wanted state with
 * the tracked one, moves the tracker on and returns a barrier or nothing. The queue type passed
 * along can suppress the barrier without suppressing the state change.
 */
#include "render-interface/d3d12/resource_states.h"

#include <gtest/gtest.h>

namespace rhi {
namespace {

// D3D12 has one shader-read bit for the pixel stage and one for the other stages; a resource read
// by both pipelines needs the two together.
constexpr auto kReadBoth =
    static_cast<D3D12_RESOURCE_STATES>(static_cast<uint32_t>(D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE) |
                                       static_cast<uint32_t>(D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE));

TEST(ResourceStates, BufferStateFollowsFlagsAccessAndStagesFirstMatchFirst) {
    using F = RenderBufferFlags;
    namespace B = RenderBufferFlag;
    namespace S = RenderBarrierStage;
    constexpr auto R = RenderBufferAccess::READ;
    constexpr auto W = RenderBufferAccess::WRITE;
    // The rules overlap, so the rows fix which one wins. An acceleration structure keeps its state
    // even in a copy stage. A write beats a read when copying: R | W gives COPY_DEST. Vertex beats
    // index when a buffer is both. The copy rule wants COPY as the sole stage: a vertex buffer
    // read in GRAPHICS | COPY matches neither the copy nor the vertex rule and falls to COMMON.
    const struct {
        const char* name;
        F flags;
        RenderBufferAccessBits access;
        RenderBarrierStages stages;
        D3D12_RESOURCE_STATES state;
    } cases[] = {
        {"acceleration structure, whatever the access", B::ACCELERATION_STRUCTURE, R, S::COPY,
         D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE},
        {"copy read", B::VERTEX, R, S::COPY, D3D12_RESOURCE_STATE_COPY_SOURCE},
        {"copy write", B::UNORDERED_ACCESS, W, S::COPY, D3D12_RESOURCE_STATE_COPY_DEST},
        {"copy read and write", B::VERTEX, R | W, S::COPY, D3D12_RESOURCE_STATE_COPY_DEST},
        {"shader write of an unordered-access buffer", B::STORAGE | B::UNORDERED_ACCESS, W, S::COMPUTE,
         D3D12_RESOURCE_STATE_UNORDERED_ACCESS},
        {"shader write of a storage-only buffer", B::STORAGE, W, S::COMPUTE, D3D12_RESOURCE_STATE_COMMON},
        {"read by both pipelines", B::STORAGE, R, S::GRAPHICS | S::COMPUTE, kReadBoth},
        {"constant buffer read by graphics", B::CONSTANT, R, S::GRAPHICS,
         D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER},
        {"constant buffer read by compute", B::CONSTANT, R, S::COMPUTE, D3D12_RESOURCE_STATE_COMMON},
        {"vertex and index buffer read by graphics", B::VERTEX | B::INDEX, R, S::GRAPHICS,
         D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER},
        {"index buffer read by graphics", B::INDEX, R, S::GRAPHICS, D3D12_RESOURCE_STATE_INDEX_BUFFER},
        {"storage read by graphics", B::STORAGE, R, S::GRAPHICS, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE},
        {"graphics and copy stages", B::VERTEX, R, S::GRAPHICS | S::COPY, D3D12_RESOURCE_STATE_COMMON},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bufferStateFor(c.flags, c.access, c.stages), c.state) << c.name;
    }
}

TEST(ResourceStates, TextureStateFollowsTheLayout) {
    using L = RenderTextureLayout;
    namespace T = RenderTextureFlag;
    namespace S = RenderBarrierStage;
    // Flags decide between the GENERAL rows, where a texture without UNORDERED_ACCESS falls back
    // to COMMON, and stages decide between the SHADER_READ rows. DEPTH_READ carries both
    // shader-read bits although its row names graphics alone, so the depth can be tested and
    // sampled in one state.
    const struct {
        L layout;
        RenderTextureFlags flags;
        RenderBarrierStages stages;
        D3D12_RESOURCE_STATES state;
    } cases[] = {
        {L::GENERAL, T::UNORDERED_ACCESS, S::COMPUTE, D3D12_RESOURCE_STATE_UNORDERED_ACCESS},
        {L::GENERAL, T::STORAGE, S::COMPUTE, D3D12_RESOURCE_STATE_COMMON},
        {L::SHADER_READ, T::NONE, S::GRAPHICS, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE},
        {L::SHADER_READ, T::NONE, S::COMPUTE, D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE},
        {L::SHADER_READ, T::NONE, S::GRAPHICS | S::COMPUTE, kReadBoth},
        {L::COLOR_WRITE, T::RENDER_TARGET, S::GRAPHICS, D3D12_RESOURCE_STATE_RENDER_TARGET},
        {L::DEPTH_WRITE, T::DEPTH_TARGET, S::GRAPHICS, D3D12_RESOURCE_STATE_DEPTH_WRITE},
        {L::DEPTH_READ, T::DEPTH_TARGET, S::GRAPHICS,
         static_cast<D3D12_RESOURCE_STATES>(static_cast<uint32_t>(D3D12_RESOURCE_STATE_DEPTH_READ) | kReadBoth)},
        {L::COPY_SOURCE, T::NONE, S::COPY, D3D12_RESOURCE_STATE_COPY_SOURCE},
        {L::COPY_DEST, T::NONE, S::COPY, D3D12_RESOURCE_STATE_COPY_DEST},
        {L::RESOLVE_SOURCE, T::NONE, S::GRAPHICS, D3D12_RESOURCE_STATE_RESOLVE_SOURCE},
        {L::RESOLVE_DEST, T::NONE, S::GRAPHICS, D3D12_RESOURCE_STATE_RESOLVE_DEST},
        {L::PRESENT, T::RENDER_TARGET, S::GRAPHICS, D3D12_RESOURCE_STATE_PRESENT},
        {L::UNKNOWN, T::NONE, S::GRAPHICS, D3D12_RESOURCE_STATE_COMMON},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textureStateFor(c.layout, c.flags, c.stages), c.state) << static_cast<uint32_t>(c.layout);
    }
}

TEST(ResourceStates, ABarrierToTheSameStateEmitsNothingUnlessShadersWrite) {
    // The address is made up and no object lives there, so request may copy the pointer into a
    // barrier but must not call through it.
    auto* resource = reinterpret_cast<ID3D12Resource*>(uintptr_t{0x1000});
    ResourceStateTracker readOnly(D3D12_RESOURCE_STATE_COPY_DEST);
    EXPECT_FALSE(readOnly.request(resource, D3D12_RESOURCE_STATE_COPY_DEST, false, RenderCommandListType::DIRECT));

    // The state does not change here, yet earlier shader writes must finish before the next
    // access, so the true argument yields a UAV barrier instead of nothing.
    ResourceStateTracker written(D3D12_RESOURCE_STATE_UNORDERED_ACCESS);
    const auto barrier =
        written.request(resource, D3D12_RESOURCE_STATE_UNORDERED_ACCESS, true, RenderCommandListType::COMPUTE);
    ASSERT_TRUE(barrier);
    EXPECT_EQ(barrier->Type, D3D12_RESOURCE_BARRIER_TYPE_UAV);
    EXPECT_EQ(barrier->UAV.pResource, resource);
}

TEST(ResourceStates, ATransitionCoversAllSubresourcesFromTheTrackedState) {
    auto* resource = reinterpret_cast<ID3D12Resource*>(uintptr_t{0x2000});
    ResourceStateTracker tracker;
    // A default tracker starts in COMMON. The shader-write argument is true again, but the states
    // differ, so a transition comes back and not a UAV barrier.
    const auto barrier =
        tracker.request(resource, D3D12_RESOURCE_STATE_RENDER_TARGET, true, RenderCommandListType::DIRECT);
    ASSERT_TRUE(barrier);
    EXPECT_EQ(barrier->Type, D3D12_RESOURCE_BARRIER_TYPE_TRANSITION);
    EXPECT_EQ(barrier->Transition.pResource, resource);
    // The tracker holds one state for the whole resource, so its transition has to move the
    // subresources together.
    EXPECT_EQ(barrier->Transition.Subresource, D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES);
    EXPECT_EQ(barrier->Transition.StateBefore, D3D12_RESOURCE_STATE_COMMON);
    EXPECT_EQ(barrier->Transition.StateAfter, D3D12_RESOURCE_STATE_RENDER_TARGET);
    EXPECT_EQ(tracker.state(), D3D12_RESOURCE_STATE_RENDER_TARGET);
}

TEST(ResourceStates, ACopyQueueEmitsNothingButTheNextQueueTransitionsFromItsState) {
    auto* resource = reinterpret_cast<ID3D12Resource*>(uintptr_t{0x3000});
    ResourceStateTracker tracker(D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
    EXPECT_FALSE(tracker.request(resource, D3D12_RESOURCE_STATE_COPY_DEST, false, RenderCommandListType::COPY));
    // The states are equal now and shaders write, which gave a UAV barrier on the compute queue;
    // the copy queue suppresses that one too.
    EXPECT_FALSE(tracker.request(resource, D3D12_RESOURCE_STATE_COPY_DEST, true, RenderCommandListType::COPY));
    EXPECT_EQ(tracker.state(), D3D12_RESOURCE_STATE_COPY_DEST);
    const auto barrier =
        tracker.request(resource, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, false, RenderCommandListType::DIRECT);
    ASSERT_TRUE(barrier);
    // Had the copy queue's requests left the tracker untouched, it would still hold
    // PIXEL_SHADER_RESOURCE and this request would return no barrier.
    EXPECT_EQ(barrier->Transition.StateBefore, D3D12_RESOURCE_STATE_COPY_DEST);
    EXPECT_EQ(barrier->Transition.StateAfter, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
}

TEST(ResourceStates, ShaderWritableResources) {
    EXPECT_TRUE(bufferIsShaderWritable(RenderBufferFlag::UNORDERED_ACCESS));
    EXPECT_TRUE(bufferIsShaderWritable(RenderBufferFlag::ACCELERATION_STRUCTURE));
    // Neither flag counts as writable, even combined, although scratch memory does get the
    // unordered-access resource flag from bufferResourceDesc.
    EXPECT_FALSE(bufferIsShaderWritable(RenderBufferFlag::STORAGE | RenderBufferFlag::ACCELERATION_STRUCTURE_SCRATCH));
    EXPECT_TRUE(textureIsShaderWritable(RenderTextureFlag::UNORDERED_ACCESS));
    EXPECT_FALSE(textureIsShaderWritable(RenderTextureFlag::STORAGE));
}

}  // namespace
}  // namespace rhi
