// Shader objects own their byte code so that pipelines built later, on other threads, never
// read a buffer the caller has already let go.

#include "render-interface/d3d12/d3d12_shader.h"

namespace rhi {

D3D12Shader::D3D12Shader(const void* data, uint64_t size, const char* entryPointName, RenderShaderFormat format)
    : entryPointName(entryPointName != nullptr ? entryPointName : ""), format(format) {
    if (data != nullptr && size > 0) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        code.assign(bytes, bytes + size);
    }
}

D3D12_SHADER_BYTECODE bytecodeOf(const RenderShader* shader) {
    if (shader == nullptr) {
        return {nullptr, 0};
    }
    return static_cast<const D3D12Shader*>(shader)->bytecode();
}

}  // namespace rhi
