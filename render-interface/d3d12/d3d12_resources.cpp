// Buffers and textures of the Direct3D 12 back end once their resources exist: mapping,
// addresses, names, views, and the state each one is tracked in between barriers.

#include "render-interface/d3d12/d3d12_resources.h"

#include "platform/path_text.h"
#include "render-interface/d3d12/d3d12_formats.h"
#include "render-interface/d3d12/resource_descriptions.h"
#include "render-interface/d3d12/texture_view_translation.h"

#include <stdexcept>

namespace rhi {

// Quietly does nothing for a null object or when the conversion throws: a debug name is optional,
// so bad text must not stop the caller.
void nameObject(ID3D12Object* object, const std::string& name) {
    if (object == nullptr) {
        return;
    }
    std::u16string utf16;
    try {
        utf16 = platform::utf8_to_utf16(name);
    } catch (const std::exception&) {
        return;
    }
    // Copies one UTF-16 unit to one wchar_t, which is exact where wchar_t has 16 bits; a surrogate
    // pair stays two units.
    const std::wstring wide(utf16.begin(), utf16.end());
    object->SetName(wide.c_str());
}

// Barriers start from the state that bufferInitialState derives from the description, so the
// resource must have been created in that same state.
D3D12Buffer::D3D12Buffer(ComReference<ID3D12Resource> resource, const RenderBufferDesc& desc,
                         std::unique_ptr<D3D12Allocation> allocation)
    : allocation(std::move(allocation)), resource(std::move(resource)), desc(desc), states(bufferInitialState(desc)) {}

void* D3D12Buffer::map(uint32_t subresource, const RenderRange* readRange) {
    if (!resource) {
        return nullptr;
    }
    // A null readRange goes on to Map as null, which tells Direct3D 12 that the CPU may read the
    // whole subresource. A range with begin equal to end, such as {0, 0}, says instead that
    // nothing will be read, so the two must not be merged.
    const D3D12_RANGE range = readRange != nullptr ? D3D12_RANGE{readRange->begin, readRange->end} : D3D12_RANGE{};
    void* data = nullptr;
    if (FAILED(resource->Map(subresource, readRange != nullptr ? &range : nullptr, &data))) {
        return nullptr;
    }
    return data;
}

void D3D12Buffer::unmap(uint32_t subresource, const RenderRange* writtenRange) {
    if (!resource) {
        return;
    }
    // Null has the matching meaning here: the whole subresource may have been written. An empty
    // range declares that nothing was.
    const D3D12_RANGE range =
        writtenRange != nullptr ? D3D12_RANGE{writtenRange->begin, writtenRange->end} : D3D12_RANGE{};
    resource->Unmap(subresource, writtenRange != nullptr ? &range : nullptr);
}

// The view keeps a plain pointer to this buffer, so the buffer must outlive it.
std::unique_ptr<RenderBufferFormattedView> D3D12Buffer::createBufferFormattedView(RenderFormat format) {
    return std::make_unique<D3D12BufferFormattedView>(this, format);
}

void D3D12Buffer::setName(const std::string& name) { nameObject(resource.get(), name); }

uint64_t D3D12Buffer::getDeviceAddress() const { return resource ? resource->GetGPUVirtualAddress() : 0; }

D3D12Texture::D3D12Texture(ComReference<ID3D12Resource> resource, const RenderTextureDesc& desc,
                           RenderTextureLayout layout, std::unique_ptr<D3D12Allocation> allocation)
    : allocation(std::move(allocation)), resource(std::move(resource)), desc(desc), layout(layout) {
    // The copied description still holds the caller's pointer to a clear value, which may be gone
    // after this call. The member needs this-> because the parameter has the same name.
    this->desc.optimizedClearValue = nullptr;
}

std::unique_ptr<RenderTextureView> D3D12Texture::createTextureView(const RenderTextureViewDesc& desc) {
    return std::make_unique<D3D12TextureView>(this, desc);
}

void D3D12Texture::setName(const std::string& name) { nameObject(resource.get(), name); }

// Mip and layer counts are worked out here from the texture's description, so the texture must not
// be null and later changes to that description do not reach the view.
D3D12TextureView::D3D12TextureView(const D3D12Texture* texture, const RenderTextureViewDesc& desc)
    : texture(texture),
      renderFormat(desc.format),
      format(shaderViewFormat(toDXGI(desc.format))),
      dimension(desc.dimension),
      mipLevels(coveredSubresources(texture->desc.mipLevels, desc.mipSlice, desc.mipLevels)),
      mipSlice(desc.mipSlice),
      arraySize(coveredSubresources(texture->desc.arraySize, desc.arrayIndex, desc.arraySize)),
      arrayIndex(desc.arrayIndex),
      shader4ComponentMapping(encodeComponentMapping(desc.componentMapping)) {}

}  // namespace rhi
