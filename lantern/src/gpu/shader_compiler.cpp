// Vulkan needs no compiler at run time: specialized shaders come from the SPIR-V specializer.
// The argument table is kept, tested, for the back end that compiles.

#include "lantern/src/gpu/shader_compiler.h"

#include <stdexcept>

namespace Lantern {

const std::vector<CompilerLibrary>& compilerLibraryNames() {
    static const std::vector<CompilerLibrary> names = {{"dxil.dll", true}, {"dxcompiler.dll", true}};
    return names;
}

bool loadCompilerLibraries() { return true; }

std::vector<std::wstring> compilerArguments(rhi::RenderShaderFormat format, const std::wstring& target) {
    std::vector<std::wstring> arguments;
    if (format == rhi::RenderShaderFormat::DXIL) {
        arguments = {L"-Qstrip_debug", L"-Qstrip_reflect"};
    } else if (format == rhi::RenderShaderFormat::SPIRV) {
        arguments = {L"-Qstrip_debug", L"-spirv", L"-fvk-use-dx-layout"};
        if (target.find(L"vs") != std::wstring::npos) {
            arguments.push_back(L"-fvk-invert-y");
        } else if (target.find(L"lib") != std::wstring::npos) {
            arguments.push_back(L"-fspv-target-env=vulkan1.1spirv1.4");
            arguments.push_back(L"-fspv-extension=SPV_KHR_ray_tracing");
        }
    }
    return arguments;
}

void DxcShaderCompiler::compile(const std::string&, const std::wstring&, const std::wstring&, rhi::RenderShaderFormat,
                                CompilerBlob& output) {
    output.bytes.clear();
    throw std::runtime_error("Shader compilation error: no shader compiler in this build");
}

void DxcShaderCompiler::link(const std::wstring&, const std::wstring&, const CompilerBlob* const*, const std::wstring*,
                             uint32_t, CompilerBlob& output) {
    output.bytes.clear();
    throw std::runtime_error("Shader compilation error: no shader linker in this build");
}

}  // namespace Lantern
