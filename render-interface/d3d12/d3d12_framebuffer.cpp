// Framebuffers of the Direct3D 12 back end: render-target and depth-stencil views of the
// attachments, in slots of the device's two CPU-side heaps shared by all framebuffers.

#include "render-interface/d3d12/d3d12_framebuffer.h"

#include "render-interface/d3d12/d3d12_failure.h"
#include "render-interface/d3d12/d3d12_formats.h"

namespace rhi {

namespace {

// The part of a texture one attachment covers, in a form shared by the colour and depth paths.
struct AttachmentView {
    DXGI_FORMAT format;
    uint32_t mipSlice;
    uint32_t arrayIndex;
    uint32_t arraySize;
};

// An explicit view decides everything, including the format. Without one the attachment is mip 0
// and all layers in the texture's own format: a texture with 6 layers gives index 0 and size 6,
// which then becomes an array target.
AttachmentView attachmentView(const D3D12Texture& texture, const D3D12TextureView* view) {
    if (view != nullptr) {
        return {toDXGI(view->renderFormat), view->mipSlice, view->arrayIndex, view->arraySize};
    }
    return {toDXGI(texture.desc.format), 0, 0, texture.desc.arraySize};
}

// A target is an array view when it covers several layers or starts past the first: a plain
// view would draw into layer 0, whatever layer it names.
bool isArrayTarget(const AttachmentView& source) { return source.arraySize >= 2 || source.arrayIndex > 0; }

// Picks the view dimension that matches the texture's kind, layers and sample count. For example,
// a view of layer 3 alone has size 1 but index 3, so a 2D texture gets TEXTURE2DARRAY with first
// slice 3 and one slice.
D3D12_RENDER_TARGET_VIEW_DESC renderTargetView(const D3D12Texture& texture, const AttachmentView& source) {
    D3D12_RENDER_TARGET_VIEW_DESC view = {};
    view.Format = source.format;
    const bool array = isArrayTarget(source);
    const bool multisampled = texture.desc.multisampling.sampleCount > 1;
    switch (texture.desc.dimension) {
        case RenderTextureDimension::TEXTURE_1D:
            if (array) {
                view.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE1DARRAY;
                view.Texture1DArray = {source.mipSlice, source.arrayIndex, source.arraySize};
            } else {
                view.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE1D;
                view.Texture1D = {source.mipSlice};
            }
            break;
        case RenderTextureDimension::TEXTURE_3D:
            view.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE3D;
            // The view covers one depth slice, starting at slice 0 of the chosen mip.
            view.Texture3D = {source.mipSlice, 0, 1};
            break;
        default:
            // Multisampled textures have a single mip level, so their view descriptions carry no
            // mip slice. The plain multisampled form has nothing to fill in at all.
            if (multisampled && array) {
                view.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2DMSARRAY;
                view.Texture2DMSArray = {source.arrayIndex, source.arraySize};
            } else if (multisampled) {
                view.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2DMS;
            } else if (array) {
                view.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2DARRAY;
                view.Texture2DArray = {source.mipSlice, source.arrayIndex, source.arraySize, 0};
            } else {
                view.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2D;
                view.Texture2D = {source.mipSlice, 0};
            }
            break;
    }
    return view;
}

// Follows the same choices as the colour view, except that Direct3D 12 defines no 3D depth-stencil
// view, so there is just the 1D case and the rest.
D3D12_DEPTH_STENCIL_VIEW_DESC depthStencilView(const D3D12Texture& texture, const AttachmentView& source,
                                               bool readOnly) {
    D3D12_DEPTH_STENCIL_VIEW_DESC view = {};
    // The source format may be typeless, as it is for D32_FLOAT_S8_UINT, and a depth-stencil view
    // needs a typed one.
    view.Format = depthStencilViewFormat(source.format);
    // The read-only flag concerns the depth plane and allows the view to be bound while the depth
    // is also read by shaders.
    view.Flags = readOnly ? D3D12_DSV_FLAG_READ_ONLY_DEPTH : D3D12_DSV_FLAG_NONE;
    const bool array = isArrayTarget(source);
    const bool multisampled = texture.desc.multisampling.sampleCount > 1;
    if (texture.desc.dimension == RenderTextureDimension::TEXTURE_1D) {
        if (array) {
            view.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE1DARRAY;
            view.Texture1DArray = {source.mipSlice, source.arrayIndex, source.arraySize};
        } else {
            view.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE1D;
            view.Texture1D = {source.mipSlice};
        }
    } else if (multisampled && array) {
        view.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2DMSARRAY;
        view.Texture2DMSArray = {source.arrayIndex, source.arraySize};
    } else if (multisampled) {
        view.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2DMS;
    } else if (array) {
        view.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2DARRAY;
        view.Texture2DArray = {source.mipSlice, source.arrayIndex, source.arraySize};
    } else {
        view.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2D;
        view.Texture2D = {source.mipSlice};
    }
    return view;
}

}  // namespace

// Makes the colour views first, then the depth view. Attachments that are null or get no slot are
// left out, and the framebuffer still comes into being with the remaining ones. Textures are kept
// as plain pointers, so they must outlive the framebuffer's use.
D3D12Framebuffer::D3D12Framebuffer(ID3D12Device* device, D3D12DescriptorHeapAllocator& colorViewHeap,
                                   D3D12DescriptorHeapAllocator& depthViewHeap, const RenderFramebufferDesc& desc)
    : colorAllocator_(colorViewHeap), depthAllocator_(depthViewHeap) {
    for (uint32_t i = 0; i < desc.colorAttachmentsCount; i++) {
        // The view array may be absent, and single entries in it may be null; in either case the
        // entry of colorAttachments is read instead. Where a view exists, its own texture is used
        // and colorAttachments is not touched.
        const auto* view = desc.colorAttachmentViews != nullptr
                               ? static_cast<const D3D12TextureView*>(desc.colorAttachmentViews[i])
                               : nullptr;
        const auto* texture =
            view != nullptr ? view->texture : static_cast<const D3D12Texture*>(desc.colorAttachments[i]);
        if (texture == nullptr) {
            continue;
        }
        // The first attachment alone sets the size, and it does so before a slot is requested, so
        // the size stands even when the heap is full.
        if (i == 0) {
            width = texture->desc.width;
            height = texture->desc.height;
        }
        const std::optional<uint32_t> slot = colorAllocator_.allocate(1);
        if (!slot) {
            reportDescriptorHeapFull();
            continue;
        }
        const D3D12_RENDER_TARGET_VIEW_DESC rtv = renderTargetView(*texture, attachmentView(*texture, view));
        const D3D12_CPU_DESCRIPTOR_HANDLE handle = colorAllocator_.getCPUHandleAt(*slot);
        device->CreateRenderTargetView(texture->resource.get(), &rtv, handle);
        // The three lists grow together and only for attachments with a view, so one index fits
        // all three. It counts the kept targets: with attachments A, null, C, the texture C is at
        // index 1.
        colorTargets.push_back(texture);
        colorHandles.push_back(handle);
        colorHandleIndices.push_back(*slot);
    }
    const auto* depthView = static_cast<const D3D12TextureView*>(desc.depthAttachmentView);
    depthTarget = depthView != nullptr ? depthView->texture : static_cast<const D3D12Texture*>(desc.depthAttachment);
    if (depthTarget == nullptr) {
        return;
    }
    // Only a framebuffer described without colour attachments takes its size from the depth
    // target.
    if (desc.colorAttachmentsCount == 0) {
        width = depthTarget->desc.width;
        height = depthTarget->desc.height;
    }
    depthHandleIndex = depthAllocator_.allocate(1);
    if (!depthHandleIndex) {
        reportDescriptorHeapFull();
        // Clearing the target keeps it in step with the handle: a non-null depthTarget means that
        // a depth view was written. The empty index also tells the destructor that there is
        // nothing to free.
        depthTarget = nullptr;
        return;
    }
    const D3D12_DEPTH_STENCIL_VIEW_DESC dsv =
        depthStencilView(*depthTarget, attachmentView(*depthTarget, depthView), desc.depthAttachmentReadOnly);
    depthHandle = depthAllocator_.getCPUHandleAt(*depthHandleIndex);
    device->CreateDepthStencilView(depthTarget->resource.get(), &dsv, depthHandle);
}

// Returns the slots to the device's allocators, which must still exist at this point. Each slot
// was allocated singly and need not be next to the others, so each is freed on its own with a
// count of 1.
D3D12Framebuffer::~D3D12Framebuffer() {
    for (const uint32_t slot : colorHandleIndices) {
        colorAllocator_.free(slot, 1);
    }
    if (depthHandleIndex) {
        depthAllocator_.free(*depthHandleIndex, 1);
    }
}

}  // namespace rhi
