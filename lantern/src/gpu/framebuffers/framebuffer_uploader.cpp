// Every guest image keeps its last GPU copy of guest memory (the data buffer of the last used
// resource set): a comparing upload reads it to find the pixels the CPU changed, and a readback
// writes it, so a later comparison needs no second conversion. The typed views give the
// shaders 8-, 16- or 32-bit elements of the byte stream; 4-bit images are read as bytes.

#include "lantern/src/gpu/framebuffers/framebuffer_uploader.h"

#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/framebuffers/render_target.h"
#include "lantern/src/gpu/shaders/gpu_descriptor_sets.h"
#include "lantern/src/gpu/shaders/shader_library.h"

#include <algorithm>
#include <cstring>

namespace Lantern {

namespace {

using Layout = rhi::RenderTextureLayout;
namespace Stage = rhi::RenderBarrierStage;
namespace Access = rhi::RenderBufferAccess;

// Sizes 0 and 1 both fall through to the 8-bit format, so one element covers two pixels of a 4-bit
// image but exactly one pixel at any other size.
rhi::RenderFormat viewFormatOf(uint8_t siz) {
    if (siz == 3) return rhi::RenderFormat::R32_UINT;
    if (siz == 2) return rhi::RenderFormat::R16_UINT;
    return rhi::RenderFormat::R8_UINT;
}

// Doubling the width once per size step and halving the result gives half a byte per pixel at size
// 0 and four bytes at size 3. A 320-pixel row at size 2 is (320 << 2) >> 1 = 640 bytes.
uint32_t rowBytesOf(uint32_t width, uint8_t siz) { return (width << siz) >> 1; }

// Depth images (format 5) read back as the console's depth; colour images by their pixel size,
// anything narrower than 16 bits as 8-bit intensity.
const ShaderProgram& readbackProgramOf(const ShaderLibrary* library, uint8_t fmt, uint8_t siz, uint32_t sampleCount) {
    // The format test has to come first: a 16-bit depth image would otherwise match the siz == 2
    // case and be read back as colour.
    if (fmt == 5) return sampleCount >= 2 ? library->readbackDepthMS : library->readbackDepth;
    if (siz == 3) return library->readbackColor32;
    if (siz == 2) return library->readbackColor;
    return library->readbackColor8;
}

std::unique_ptr<rhi::RenderBuffer> makeBuffer(rhi::RenderDevice* device, uint64_t size, rhi::RenderHeapType heap,
                                              rhi::RenderBufferFlags flags) {
    rhi::RenderBufferDesc desc;
    // Keeps a request for zero bytes from reaching the device as an empty buffer.
    desc.size = std::max<uint64_t>(size, 4);
    desc.heapType = heap;
    desc.flags = flags;
    return device->createBuffer(desc);
}

void bufferBarrier(CommandWorker* worker, rhi::RenderBarrierStages stages,
                   std::initializer_list<rhi::RenderBufferBarrier> list) {
    worker->commandList->barriers(stages, list.begin(), uint32_t(list.size()), nullptr, 0);
}

}  // namespace

FramebufferUploader::FramebufferUploader() = default;

// Descriptor sets go before the buffers they name: each upload set refers to countBuffer as well
// as to its own data buffer, and countSet refers to countBuffer too.
FramebufferUploader::~FramebufferUploader() {
    resourceSets.clear();
    readbackEntries.clear();
    countSet.reset();
    countReadbackBuffer.reset();
    countBuffer.reset();
}

// Gives the set a new, uninitialized data buffer and drops everything tied to the old one. Callers
// that still need the old contents must copy them from another set. The staging buffer is dropped
// too, because upload sizes it by capacity and would otherwise keep one that is too small.
void FramebufferUploader::resetResources(CommandWorker* worker, ResourceSet& set, uint32_t capacity) {
    set.uploadSet.reset();
    set.uploadView.reset();
    set.secondView.reset();
    set.readbackView.reset();
    // 0xFF matches no pixel size, so the next use of each view builds it for the new buffer.
    set.uploadViewSiz = set.secondViewSiz = set.readbackViewSiz = 0xFF;
    set.uploadBuffer.reset();
    set.dataBuffer = makeBuffer(
        worker->device, capacity, rhi::RenderHeapType::DEFAULT,
        rhi::RenderBufferFlag::STORAGE | rhi::RenderBufferFlag::FORMATTED | rhi::RenderBufferFlag::UNORDERED_ACCESS);
    set.capacity = capacity;
}

// Records the copy of guest memory into a fresh data buffer and the dispatch that writes it to the
// entry's textures. Returns the number of pixels taken as changed: the whole area for a plain
// upload, the shader's count for a comparing one. Only the comparing path submits the worker's
// list and waits for it.
uint32_t FramebufferUploader::upload(CommandWorker* worker, TexturePoolEntry* entry, uint32_t width, uint32_t rows,
                                     uint32_t, uint8_t siz, uint8_t fmt, const uint32_t* words, bool fullUpload,
                                     const ShaderLibrary* library) {
    rhi::RenderDevice* device = worker->device;
    rhi::RenderCommandList* list = worker->commandList.get();
    if (countBuffer == nullptr) {
        countBuffer = makeBuffer(device, 4, rhi::RenderHeapType::DEFAULT,
                                 rhi::RenderBufferFlag::STORAGE | rhi::RenderBufferFlag::UNORDERED_ACCESS);
        countReadbackBuffer = makeBuffer(device, 4, rhi::RenderHeapType::READBACK, rhi::RenderBufferFlag::NONE);
        countSet = std::make_unique<RWStructuredBufferDescriptorSet>(device);
        const rhi::RenderBufferStructuredView view = {4, 0};
        countSet->set->setBuffer(countSet->gOutputCount, countBuffer.get(), 4, &view);
    }
    // Comparing needs an earlier copy to compare with. resetUsage keeps one set in use, so the
    // first upload of a later frame can still compare with the last copy of the frame before.
    const bool compare = !fullUpload && usedSets > 0;
    const ShaderProgram& program = compare ? library->ramUploadCompare : library->ramUpload;
    const uint32_t bytes = rows * rowBytesOf(width, siz);
    // Growing the vector may move its elements, so the references to this set and the previous one
    // are taken only afterwards.
    if (resourceSets.size() <= usedSets) resourceSets.resize(usedSets + 1);
    ResourceSet& set = resourceSets[usedSets];
    ResourceSet* previous = compare ? &resourceSets[usedSets - 1] : nullptr;
    usedSets++;

    // A set is reused as long as it is large enough. With zero rows the size test can never be
    // true, so the null test is what gives a new set its buffer.
    if (set.capacity < bytes || set.dataBuffer == nullptr) resetResources(worker, set, std::max(bytes, 4u));
    // A set made by readback has a data buffer but no staging buffer, so it is created here on
    // first need.
    if (set.uploadBuffer == nullptr) {
        set.uploadBuffer = makeBuffer(device, set.capacity, rhi::RenderHeapType::UPLOAD, rhi::RenderBufferFlag::NONE);
    }
    // The same buffer may hold a different pixel size this time. The descriptor set is written
    // again below, so it never keeps naming the replaced view.
    if (set.uploadView == nullptr || set.uploadViewSiz != siz) {
        set.uploadView = set.dataBuffer->createBufferFormattedView(viewFormatOf(siz));
        set.uploadViewSiz = siz;
    }
    if (set.uploadSet == nullptr) set.uploadSet = std::make_unique<RAMUploadDescriptorSet>(device);
    const rhi::RenderBufferStructuredView countView = {4, 0};
    set.uploadSet->set->setBuffer(set.uploadSet->gNewInput, set.dataBuffer.get(), set.capacity, nullptr,
                                  set.uploadView.get());
    set.uploadSet->set->setBuffer(set.uploadSet->gOutputCount, countBuffer.get(), 4, &countView);
    if (compare) {
        const rhi::RenderBufferFormattedView* previousView = nullptr;
        // The earlier copy must be read with this upload's element size. If its own upload view
        // differs, a second view is made beside it, since replacing uploadView would free a view
        // that the previous set's uploadSet still names.
        if (previous->uploadView != nullptr && previous->uploadViewSiz == siz) {
            previousView = previous->uploadView.get();
        } else {
            if (previous->secondView == nullptr || previous->secondViewSiz != siz) {
                previous->secondView = previous->dataBuffer->createBufferFormattedView(viewFormatOf(siz));
                previous->secondViewSiz = siz;
            }
            previousView = previous->secondView.get();
        }
        set.uploadSet->set->setBuffer(set.uploadSet->gCurInput, previous->dataBuffer.get(), previous->capacity, nullptr,
                                      previousView);
    } else {
        // The plain upload does not read the current input; the binding still needs a buffer.
        set.uploadSet->set->setBuffer(set.uploadSet->gCurInput, set.dataBuffer.get(), set.capacity, nullptr,
                                      set.uploadView.get());
    }

    // No rows means no staging words either (their buffer may never have been allocated).
    if (bytes != 0) {
        void* mapped = set.uploadBuffer->map();
        std::memcpy(mapped, words, bytes);
        set.uploadBuffer->unmap();
    }

    if (compare) {
        // countBuffer is shared by every upload of this object, so it is cleared before each
        // comparison. The barrier after the dispatch makes the clear finish before the compare
        // shader writes its count.
        bufferBarrier(worker, Stage::COMPUTE, {{countBuffer.get(), Access::WRITE}});
        list->setPipeline(library->countClear.pipeline.get());
        list->setComputePipelineLayout(library->countClear.layout.get());
        list->setComputeDescriptorSet(countSet->set.get(), 0);
        list->dispatch(1, 1, 1);
        bufferBarrier(worker, Stage::COMPUTE, {{countBuffer.get(), Access::WRITE}});
    }
    // The data buffer is first a copy destination and then a shader input; the two barriers around
    // the copy keep the dispatch from reading it before the bytes have arrived.
    bufferBarrier(worker, Stage::COPY, {{set.dataBuffer.get(), Access::WRITE}});
    if (bytes > 0) list->copyBufferRegion(set.dataBuffer->at(0), set.uploadBuffer->at(0), bytes);
    bufferBarrier(worker, Stage::COMPUTE, {{set.dataBuffer.get(), Access::READ}});

    FbCommonCB constants;
    constants.resolution[0] = width;
    constants.resolution[1] = rows;
    constants.fmt = fmt;
    constants.siz = siz;
    constants.usesHDR = library->usesHDR;
    // Both textures are written by the shader, which needs the general layout; they return to the
    // readable layout after the dispatch for later graphics and compute work.
    const rhi::RenderTextureBarrier textures[2] = {{entry->texture.get(), Layout::GENERAL},
                                                   {entry->booleanTexture.get(), Layout::GENERAL}};
    const rhi::RenderBufferBarrier countBarrier = {countBuffer.get(), Access::WRITE};
    list->barriers(Stage::COMPUTE, &countBarrier, 1, textures, 2);
    list->setPipeline(program.pipeline.get());
    list->setComputePipelineLayout(program.layout.get());
    list->setComputeDescriptorSet(set.uploadSet->set.get(), 0);
    list->setComputeDescriptorSet(entry->writeSet->set.get(), 1);
    list->setComputePushConstants(0, &constants, 0, sizeof(constants));
    // Rounds up to blocks of 8 so that a partial block at the edge is covered: 320 x 237 pixels
    // take 40 x 30 groups. Zero rows give zero groups.
    list->dispatch((width + 7) / 8, (rows + 7) / 8, 1);
    const rhi::RenderTextureBarrier readable[2] = {{entry->texture.get(), Layout::SHADER_READ},
                                                   {entry->booleanTexture.get(), Layout::SHADER_READ}};
    list->barriers(Stage::GRAPHICS | Stage::COMPUTE, nullptr, 0, readable, 2);

    // Without a comparison every pixel counts as changed, and the commands stay on the open list
    // for the caller to submit.
    if (!compare) return width * rows;
    bufferBarrier(worker, Stage::COPY, {{countBuffer.get(), Access::READ}});
    list->copyBufferRegion(countReadbackBuffer->at(0), countBuffer->at(0), 4);
    // The count is needed on the CPU now, so everything recorded on the list so far is executed
    // and waited for. The list is then reopened empty, and the caller must set any pipeline or
    // binding it relies on again.
    list->end();
    worker->execute();
    worker->wait();
    list->begin();
    uint32_t count = 0;
    const void* countData = countReadbackBuffer->map();
    std::memcpy(&count, countData, 4);
    countReadbackBuffer->unmap();
    return count;
}

// Records the conversion of rows rowStart to rowEnd (exclusive) into the image's current data
// buffer and a copy of those rows into a CPU-readable buffer. Nothing is submitted here;
// mapReadback gives valid data only once the list has been executed and waited for.
void FramebufferUploader::readback(CommandWorker* worker, RenderTarget* target, uint32_t width, uint32_t rowStart,
                                   uint32_t rowEnd, uint8_t siz, uint8_t fmt, uint32_t ditherPattern,
                                   uint32_t ditherRandomSeed, const ShaderLibrary* library) {
    rhi::RenderDevice* device = worker->device;
    rhi::RenderCommandList* list = worker->commandList.get();
    // The resolve must be recorded first, because the shader reads the resolved texture.
    target->resolveTarget(worker, library);
    if (target->readbackSet == nullptr) {
        target->readbackSet = std::make_unique<ReadbackTextureDescriptorSet>(device);
        target->readbackSet->set->setTexture(target->readbackSet->gInput, target->getResolvedTexture(),
                                             Layout::SHADER_READ, target->getResolvedTextureView());
    }
    FbCommonCB constants;
    // The shader receives the first row as an offset and only the number of rows as the height,
    // matching the dispatch size below.
    constants.offset[1] = rowStart;
    constants.resolution[0] = width;
    constants.resolution[1] = rowEnd - rowStart;
    constants.fmt = fmt;
    constants.siz = siz;
    constants.ditherPattern = ditherPattern;
    constants.ditherRandomSeed = ditherRandomSeed;
    constants.usesHDR = library->usesHDR;
    constants.resolutionScale[0] = target->resolutionScale[0];
    constants.resolutionScale[1] = target->resolutionScale[1];
    const ShaderProgram& program = readbackProgramOf(library, fmt, siz, target->multisampling.sampleCount);
    // An image read back before any upload has no set yet. Marking one as used keeps usedSets - 1
    // a valid index and lets a later upload compare with what this readback writes.
    if (resourceSets.empty()) {
        resourceSets.emplace_back();
        usedSets = 1;
    }
    if (readbackEntries.size() <= readbackCount) readbackEntries.resize(readbackCount + 1);
    ReadbackEntry& entry = readbackEntries[readbackCount];
    readbackCount++;

    const uint32_t rowBytes = rowBytesOf(width, siz);
    // Sized up to rowEnd, not by the row count, because rows keep their place counted from row 0.
    // For width 320, size 2 and rows 100 to 240, a row is 640 bytes and the buffer 153600, while
    // only 89600 bytes from offset 64000 are copied out.
    const uint32_t bytes = std::max(rowEnd * rowBytes, 4u);
    ResourceSet* current = &resourceSets[usedSets - 1];
    ResourceSet* previous = nullptr;
    if (current->capacity < bytes) {
        if (current->dataBuffer != nullptr) {
            // A larger copy keeps the image's other rows: the old contents are copied over first.
            if (resourceSets.size() <= usedSets) resourceSets.resize(usedSets + 1);
            // Both pointers are taken again after the possible resize, which would leave the
            // earlier one dangling. The larger set then becomes the last used one, and so the
            // image's current copy.
            previous = &resourceSets[usedSets - 1];
            current = &resourceSets[usedSets];
            usedSets++;
        }
        resetResources(worker, *current, bytes);
    }
    if (current->readbackView == nullptr || current->readbackViewSiz != siz) {
        current->readbackView = current->dataBuffer->createBufferFormattedView(viewFormatOf(siz));
        current->readbackViewSiz = siz;
    }
    // Entries are kept between frames and their buffers only grow, so a smaller readback reuses
    // the existing allocation.
    if (entry.capacity < bytes) {
        entry.readbackBuffer = makeBuffer(device, bytes, rhi::RenderHeapType::READBACK, rhi::RenderBufferFlag::NONE);
        entry.capacity = bytes;
    }
    if (entry.readbackSet == nullptr) entry.readbackSet = std::make_unique<RWFormattedBufferDescriptorSet>(device);
    entry.readbackSet->set->setBuffer(entry.readbackSet->gOutput, current->dataBuffer.get(), bytes, nullptr,
                                      current->readbackView.get());
    if (previous != nullptr) {
        bufferBarrier(worker, Stage::COPY,
                      {{previous->dataBuffer.get(), Access::READ}, {current->dataBuffer.get(), Access::WRITE}});
        // The whole old buffer fits, since this branch is reached only when its capacity is below
        // the new size. The copy comes before the dispatch so that the converted rows overwrite
        // the old ones and not the reverse.
        list->copyBufferRegion(current->dataBuffer->at(0), previous->dataBuffer->at(0), previous->capacity);
    }
    const rhi::RenderTextureBarrier source = {target->getResolvedTexture(), Layout::SHADER_READ};
    const rhi::RenderBufferBarrier output = {current->dataBuffer.get(), Access::WRITE};
    list->barriers(Stage::COMPUTE, &output, 1, &source, 1);
    list->setPipeline(program.pipeline.get());
    list->setComputePipelineLayout(program.layout.get());
    list->setComputePushConstants(0, &constants, 0, sizeof(constants));
    list->setComputeDescriptorSet(entry.readbackSet->set.get(), 0);
    list->setComputeDescriptorSet(target->readbackSet->set.get(), 1);
    list->dispatch((width + 7) / 8, (rowEnd - rowStart + 7) / 8, 1);
    bufferBarrier(worker, Stage::COPY,
                  {{current->dataBuffer.get(), Access::READ}, {entry.readbackBuffer.get(), Access::WRITE}});
    const uint32_t copyBytes = (rowEnd - rowStart) * rowBytes;
    if (copyBytes > 0) {
        // Source and destination use the same offset, so mapReadback can find the first row from
        // rowStart alone.
        list->copyBufferRegion(entry.readbackBuffer->at(uint64_t(rowStart) * rowBytes),
                               current->dataBuffer->at(uint64_t(rowStart) * rowBytes), copyBytes);
    }
}

// Hands out the readbacks one by one in the order they were recorded, and null when none is left.
// Pass the same rowStart, width and siz as to the matching readback, since the offset is computed
// from them. Only one mapping is remembered, so call unmapReadback before mapping the next.
const uint8_t* FramebufferUploader::mapReadback(uint32_t rowStart, uint32_t width, uint8_t siz) {
    // The vector also holds entries left from earlier frames; readbackCount marks those recorded
    // since the last resetUsage.
    if (mapIndex >= readbackEntries.size() || mapIndex >= readbackCount) return nullptr;
    ReadbackEntry& entry = readbackEntries[mapIndex];
    mapIndex++;
    mappedEntry = &entry;
    const uint8_t* data = static_cast<const uint8_t*>(entry.readbackBuffer->map());
    return data + uint64_t(rowStart) * rowBytesOf(width, siz);
}

void FramebufferUploader::unmapReadback() {
    // Makes the call harmless after mapReadback has returned null with nothing mapped.
    if (mappedEntry == nullptr) return;
    mappedEntry->readbackBuffer->unmap();
    mappedEntry = nullptr;
}

// Call this once the frame's readbacks are mapped and its commands have finished: unread readbacks
// can no longer be reached, and the next upload writes straight into a reused staging buffer.
void FramebufferUploader::resetUsage() {
    // The set used last holds the image's current copy; it becomes the first for the next frame.
    if (usedSets > 1) {
        // Swapping keeps the other sets' buffers for reuse. After three used sets, the third moves
        // to index 0, and the next upload fills index 1 and compares it with index 0.
        std::swap(resourceSets[0], resourceSets[usedSets - 1]);
        usedSets = 1;
    }
    readbackCount = 0;
    mapIndex = 0;
}

}  // namespace Lantern
