#pragma once

#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/render_interface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rhi {

// A shader is a private copy of its byte code: pipelines read it when they are created, so the
// caller's buffer need not outlive the call.
struct D3D12Shader : RenderShader {
    D3D12Shader(const void* data, uint64_t size, const char* entryPointName, RenderShaderFormat format);

    D3D12_SHADER_BYTECODE bytecode() const { return {code.data(), code.size()}; }

    std::vector<uint8_t> code;
    std::string entryPointName;
    RenderShaderFormat format;
};

// The byte code of a shader that may be absent.
D3D12_SHADER_BYTECODE bytecodeOf(const RenderShader* shader);

}  // namespace rhi
