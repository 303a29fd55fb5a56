// Draw-call recording and submission through the render interface against a bare Vulkan
// loop doing the same work (bind pipeline, push constants, bind vertex buffer, draw, with
// one render pass and one submission per frame) on the same device in the same run. The
// recording is timed on its own (what the interface adds) and with the whole frame (where
// the software driver's drawing dominates); every figure and rate is wall-clock time.

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_buffer.h"
#include "render-interface/vulkan/vulkan_command_list.h"
#include "render-interface/vulkan/vulkan_command_queue.h"
#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_framebuffer.h"
#include "render-interface/vulkan/vulkan_interface.h"
#include "render-interface/vulkan/vulkan_pipeline.h"
#include "render-interface/vulkan/vulkan_pipeline_layout.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bench/support/ratio_report.h"
#include "tests/render-interface/vulkan/triangle_pipeline.h"

namespace {

using namespace rhi;

// Each frame repeats one small triangle this many times, so the per-draw calls outweigh the fixed
// cost of opening and closing the list. The item counters multiply by the same number, which makes
// the reported item rate draws per second.
constexpr uint32_t DrawsPerFrame = 256;
constexpr uint32_t TargetSize = 32;
// Frames whose recording is timed per run: each also waits for the GPU, outside the timing,
// so a time-based minimum would take minutes.
constexpr int kRecordedFrames = 200;

// Owns the Vulkan objects that the interface path and the bare path both use, so the two differ in
// how commands are issued and not in what they draw with. The list and the fence are shared too,
// hence a frame must be finished and waited for before the next one is recorded by either path.
struct Scene {
    std::unique_ptr<RenderInterface> renderInterface;
    std::unique_ptr<RenderDevice> device;
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandList> list;
    std::unique_ptr<RenderCommandFence> fence;
    std::unique_ptr<RenderTexture> target;
    std::unique_ptr<RenderFramebuffer> framebuffer;
    test::TrianglePipeline triangle;
    std::unique_ptr<RenderBuffer> vertices;

    bool create() {
        renderInterface = CreateVulkanInterface();
        if (renderInterface == nullptr) return false;
        device = renderInterface->createDevice("");
        if (device == nullptr) return false;
        queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        list = queue->createCommandList(RenderCommandListType::DIRECT);
        fence = device->createCommandFence();

        RenderTextureDesc targetDesc;
        targetDesc.dimension = RenderTextureDimension::TEXTURE_2D;
        targetDesc.width = TargetSize;
        targetDesc.height = TargetSize;
        targetDesc.format = RenderFormat::R8G8B8A8_UNORM;
        targetDesc.flags = RenderTextureFlag::RENDER_TARGET;
        target = device->createTexture(targetDesc);
        const RenderTexture* attachments[] = {target.get()};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        framebuffer = device->createFramebuffer(framebufferDesc);

        triangle.create(device.get());

        // Three vertices of six floats; the first two differ per vertex and the other four are
        // ones. Read as clip-space x and y, the short sides are 0.1 long, which on the 32-pixel
        // viewport is 0.1 / 2 * 32 = 1.6 pixels, so there is very little to rasterise.
        const float data[] = {-1, -1, 1, 1, 1, 1, -0.9f, -1, 1, 1, 1, 1, -1, -0.9f, 1, 1, 1, 1};
        RenderBufferDesc bufferDesc;
        bufferDesc.size = sizeof(data);
        // An upload heap can be mapped by the CPU, so the vertices are written in place with no
        // staging copy.
        bufferDesc.heapType = RenderHeapType::UPLOAD;
        bufferDesc.flags = RenderBufferFlag::VERTEX;
        vertices = device->createBuffer(bufferDesc);
        std::memcpy(vertices->map(), data, sizeof(data));
        vertices->unmap();

        // The target is moved to the colour-write layout once, here. Neither recorder issues a
        // barrier afterwards, so both depend on this submission.
        list->begin();
        RenderTextureBarrier toColor = {target.get(), RenderTextureLayout::COLOR_WRITE};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toColor, 1);
        submit();
        return true;
    }

    // Expects a list that is still open, because it ends the list itself. Waiting on the fence
    // means the layout change is complete, and the list and fence are free again, when create()
    // returns.
    void submit() {
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
    }

    // Releases in the reverse of the order of creation: what the device made goes before the
    // device, and the device before the interface. Call it once the GPU is idle, which holds after
    // any submit here since each one waits for its fence.
    void destroy() {
        vertices.reset();
        triangle.reset();
        framebuffer.reset();
        target.reset();
        fence.reset();
        list.reset();
        queue.reset();
        device.reset();
        renderInterface.reset();
    }
};

// Builds the scene on the first call and hands back the same one later. The instance is held by a
// plain pointer, so no destructor runs for it at exit and main() has to call destroy(). If no
// benchmark has asked for the scene, that call in main() is the one that builds it.
Scene& scene() {
    static Scene* instance = [] {
        auto* created = new Scene();
        if (!created->create()) {
            std::fprintf(stderr, "No Vulkan device for the benchmark.\n");
            // Ends the process with status 1, so callers can use the returned reference without
            // testing it.
            std::exit(1);
        }
        return created;
    }();
    return *instance;
}

// Both paths push these same four floats; the bare loop passes their size, 16 bytes, explicitly.
const float Tint[4] = {1, 1, 1, 1};

using Clock = std::chrono::steady_clock;

// A duration counted in double is in seconds, the unit SetIterationTime() takes.
double seconds_between(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double>(end - start).count();
}

// One frame's commands through the render interface, up to the end of the command list.
void record_interface_frame(Scene& s) {
    const RenderViewport viewport = {0, 0, float(TargetSize), float(TargetSize), 0, 1};
    const RenderRect scissor = {0, 0, int32_t(TargetSize), int32_t(TargetSize)};
    // The view covers exactly three vertices, the number drawInstanced() reads below.
    const RenderVertexBufferView view = {s.vertices->at(0), 3 * test::TriangleVertexStride};
    const RenderInputSlot slot = {0, test::TriangleVertexStride, RenderInputSlotClassification::PER_VERTEX_DATA};
    s.list->begin();
    s.list->setFramebuffer(s.framebuffer.get());
    s.list->setViewports(&viewport, 1);
    s.list->setScissors(&scissor, 1);
    s.list->setGraphicsPipelineLayout(s.triangle.layout.get());
    for (uint32_t i = 0; i < DrawsPerFrame; i++) {
        // Pipeline, constants and vertex buffer are set again for every draw although they do not
        // change. That repetition is the measured work; moving the calls out of the loop would
        // leave little but the draws and no longer match the bare loop.
        s.list->setPipeline(s.triangle.pipeline.get());
        s.list->setGraphicsPushConstants(0, Tint);
        s.list->setVertexBuffers(0, &view, 1, &slot);
        s.list->drawInstanced(3, 1, 0, 0);
    }
    // Closing the list belongs to the recording, so its cost falls inside the timed span and
    // submit_interface_frame() must not end the list again.
    s.list->end();
}

// Takes a list that record_interface_frame() has already ended. The wait is what allows the next
// iteration to begin the same list again.
void submit_interface_frame(Scene& s) {
    const RenderCommandList* lists[] = {s.list.get()};
    s.queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, s.fence.get());
    s.queue->waitForCommandFence(s.fence.get());
}

// The same frame written straight against Vulkan with the interface's handles.
struct BareFrame {
    // Picks the raw handles out of the scene's objects with unchecked downcasts, which hold
    // because create() makes everything through the Vulkan interface. Nothing is owned here, so a
    // BareFrame must not be used after Scene::destroy().
    explicit BareFrame(Scene& s)
        : device(static_cast<VulkanDevice*>(s.device.get())),
          queue(static_cast<VulkanCommandQueue*>(s.queue.get())),
          commandBuffer(static_cast<VulkanCommandList*>(s.list.get())->vk),
          fence(static_cast<VulkanCommandFence*>(s.fence.get())->vk),
          framebuffer(static_cast<const VulkanFramebuffer*>(s.framebuffer.get())),
          pipeline(static_cast<const VulkanRenderPipeline*>(s.triangle.pipeline.get())->vk),
          layout(static_cast<const VulkanPipelineLayout*>(s.triangle.layout.get())->vk),
          vertexBuffer(static_cast<const VulkanBuffer*>(s.vertices.get())->vk) {}

    void record() const {
        const VkDeviceSize offset = 0;
        const VkViewport viewport = {0, 0, float(TargetSize), float(TargetSize), 0, 1};
        const VkRect2D scissor = {{0, 0}, {TargetSize, TargetSize}};
        vkResetCommandBuffer(commandBuffer, 0);
        VkCommandBufferBeginInfo beginInfo =
            makeVkStruct<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
        // One-time submit means the buffer must be recorded afresh before it is submitted again,
        // which each iteration does.
        beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(commandBuffer, &beginInfo);
        vkCmdSetViewport(commandBuffer, 0, 1, &viewport);
        vkCmdSetScissor(commandBuffer, 0, 1, &scissor);
        VkRenderPassBeginInfo passInfo = makeVkStruct<VkRenderPassBeginInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO);
        passInfo.renderPass = framebuffer->renderPass;
        passInfo.framebuffer = framebuffer->vk;
        passInfo.renderArea = {{0, 0}, {TargetSize, TargetSize}};
        for (uint32_t i = 0; i < DrawsPerFrame; i++) {
            vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
            vkCmdPushConstants(commandBuffer, layout, VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(Tint), Tint);
            vkCmdBindVertexBuffers(commandBuffer, 0, 1, &vertexBuffer, &offset);
            // Binding and pushing constants are allowed outside a render pass but drawing is not,
            // so the pass opens just before the first draw. It stays open for the other 255,
            // giving one pass per frame.
            if (i == 0) {
                vkCmdBeginRenderPass(commandBuffer, &passInfo, VK_SUBPASS_CONTENTS_INLINE);
            }
            vkCmdDraw(commandBuffer, 3, 1, 0, 0);
        }
        vkCmdEndRenderPass(commandBuffer);
        vkEndCommandBuffer(commandBuffer);
    }

    void submit() const {
        VkSubmitInfo submitInfo = makeVkStruct<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
        submitInfo.commandBufferCount = 1;
        submitInfo.pCommandBuffers = &commandBuffer;
        {
            // Vulkan requires access to a queue to be synchronised by the caller, and this mutex
            // belongs to the interface's own queue object. The lock covers the submission alone
            // and is released before the long wait.
            std::lock_guard lock(*queue->queue->mutex);
            vkQueueSubmit(queue->queue->queue, 1, &submitInfo, fence);
        }
        vkWaitForFences(device->vk, 1, &fence, VK_TRUE, std::numeric_limits<uint64_t>::max());
        // A fence must be unsignalled when it is submitted. The interface path uses this same
        // fence, so leaving it signalled would upset the next frame of either path.
        vkResetFences(device->vk, 1, &fence);
    }

    VulkanDevice* device;
    VulkanCommandQueue* queue;
    VkCommandBuffer commandBuffer;
    VkFence fence;
    const VulkanFramebuffer* framebuffer;
    VkPipeline pipeline;
    VkPipelineLayout layout;
    VkBuffer vertexBuffer;
};

// Recording alone: the wall-clock time from the list's begin to its end. The GPU's work on
// the frame runs after the measured span.
void BM_InterfaceRecord(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        record_interface_frame(s);
        // The end time is taken before the submission, which keeps the queue call and the GPU wait
        // out of the figure.
        state.SetIterationTime(seconds_between(start, Clock::now()));
        submit_interface_frame(s);
    }
    // With 200 iterations of 256 draws this reports 51,200 items.
    state.SetItemsProcessed(state.iterations() * DrawsPerFrame);
}

void BM_BareVulkanRecord(benchmark::State& state) {
    // Built before the loop, so neither the creation of the scene nor the casts count towards an
    // iteration.
    const BareFrame frame(scene());
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        frame.record();
        state.SetIterationTime(seconds_between(start, Clock::now()));
        frame.submit();
    }
    state.SetItemsProcessed(state.iterations() * DrawsPerFrame);
}

// A whole frame: recording, submission and the wait for the GPU.
void BM_InterfaceFrame(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        record_interface_frame(s);
        submit_interface_frame(s);
    }
    state.SetItemsProcessed(state.iterations() * DrawsPerFrame);
}

void BM_BareVulkanFrame(benchmark::State& state) {
    const BareFrame frame(scene());
    for (auto _ : state) {
        frame.record();
        frame.submit();
    }
    state.SetItemsProcessed(state.iterations() * DrawsPerFrame);
}

// Manual time makes the library use the spans given to SetIterationTime() in place of its own
// clock around the loop body.
BENCHMARK(BM_BareVulkanRecord)->Unit(benchmark::kMicrosecond)->Iterations(kRecordedFrames)->UseManualTime();
BENCHMARK(BM_InterfaceRecord)->Unit(benchmark::kMicrosecond)->Iterations(kRecordedFrames)->UseManualTime();
// The whole-frame runs spend much of their time blocked on a fence. This thread's CPU time would
// miss that, so wall-clock time is used.
BENCHMARK(BM_BareVulkanFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_InterfaceFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();

// Pairs the benchmarks by function name, so renaming one means changing its string here. A ratio
// of 1 means the interface costs the same as bare Vulkan; 60 us against 40 us would give 1.5. The
// second report copies the first and so keeps its wall-clock figure.
std::vector<bench_support::RatioReport> reports() {
    bench_support::RatioReport recording;
    recording.label = "render interface / bare Vulkan, recording a frame";
    recording.ours = "BM_InterfaceRecord";
    recording.reference = "BM_BareVulkanRecord";
    recording.figure = bench_support::Figure::real_time;
    bench_support::RatioReport frame = recording;
    frame.label = "render interface / bare Vulkan, whole frame";
    frame.ours = "BM_InterfaceFrame";
    frame.reference = "BM_BareVulkanFrame";
    return {recording, frame};
}

}  // namespace

int main(int argc, char** argv) {
    int status = bench_support::run_with_ratios(argc, argv, reports());
    // The benchmarks have finished by now, so no BareFrame still holds handles from the scene.
    scene().destroy();
    return status;
}
