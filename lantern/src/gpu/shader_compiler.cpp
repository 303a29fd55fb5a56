// Vulkan needs no compiler at run time: specialized shaders come from the SPIR-V specializer.
// The library walk, the argument table and the result test are kept, tested, for the back end
// that compiles. Libraries are loaded by their full path in the folder of the renderer's own
// code, never through the system's search path, so that no library of the same name elsewhere
// is taken in their place.

#include "lantern/src/gpu/shader_compiler.h"

#include <dlfcn.h>

#include <cstdio>
#include <stdexcept>

#include "platform/running_program.h"

namespace Lantern {

const std::vector<CompilerLibrary>& initCompilerLibraryNames() {
    static const std::vector<CompilerLibrary> names;
    return names;
}

const std::vector<CompilerLibrary>& compilerLibraryNames() {
    static const std::vector<CompilerLibrary> names = {{"dxil.dll", true}, {"dxcompiler.dll", true}};
    return names;
}

namespace {

// The folder of the file that holds this code: the program, or the library it was linked into.
std::filesystem::path rendererCodeFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&loadCompilerLibraries), &info) != 0 && info.dli_fname != nullptr) {
        const std::filesystem::path file(info.dli_fname);
        if (file.is_absolute()) return file.parent_path();
    }
    return platform::executable_path().parent_path();
}

}  // namespace

bool loadCompilerLibraries() {
    const std::vector<CompilerLibrary>& libraries = initCompilerLibraryNames();
    if (libraries.empty()) return true;
    const std::filesystem::path folder = rendererCodeFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "The folder of the renderer's code could not be found.\n");
        return false;
    }
    return loadCompilerLibrariesFrom(folder, libraries);
}

bool loadCompilerLibrariesFrom(const std::filesystem::path& folder, const std::vector<CompilerLibrary>& libraries) {
    for (const CompilerLibrary& library : libraries) {
        const std::filesystem::path path = folder / library.fileName;
        if (dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL) != nullptr || !library.required) continue;
        const char* reason = dlerror();
        std::fprintf(stderr, "dlopen with path %s failed: %s\n", path.c_str(), reason != nullptr ? reason : "unknown");
        return false;
    }
    return true;
}

void DxcShaderCompiler::checkResult(const CompilerOperationResult& result) {
    if (result.succeeded) return;
    if (!result.errorBuffer) throw std::runtime_error("Failed to get shader compiler error");
    throw std::runtime_error("Shader compilation error: " + *result.errorBuffer);
}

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
