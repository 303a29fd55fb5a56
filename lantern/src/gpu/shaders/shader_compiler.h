#pragma once

// The run-time shader compiler of the Direct3D 12 back end: generated raster entry text compiled
// and linked against precompiled libraries. A build with Direct3D 12 loads the two compiler
// libraries from the folder of the renderer's own code at the start of set-up, whichever API
// follows; Vulkan specializes precompiled SPIR-V instead and compiles nothing with them.

#include "lantern/src/gpu/shaders/dxc_interfaces.h"
#include "render-interface/render_types.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Lantern {

// A library loaded from the folder of the renderer's own code before the back end starts.
struct CompilerLibrary {
    std::string fileName;
    bool required;
};
// The compiler libraries in load order: the companion library first, then the compiler.
const std::vector<CompilerLibrary>& initCompilerLibraryNames();

// Loads the list from the folder of the renderer's code; false (with the reason on standard
// error) when a required library cannot be loaded.
bool loadCompilerLibraries();
// Loads each library of `libraries` in order by its full path in `folder`. A required one that
// fails prints one line naming that path and ends the walk with false, so the libraries after it
// are not tried; an optional one that fails is skipped. Loaded libraries stay loaded for the
// life of the process, and the first that exports the create-instance entry point gives it to
// `loadedCompilerEntry`.
bool loadCompilerLibrariesFrom(const std::filesystem::path& folder, const std::vector<CompilerLibrary>& libraries);
// The create-instance entry point of the loaded compiler; null before a walk found one.
dxc::CreateInstanceFunction loadedCompilerEntry();

// The compiler arguments for a shader format and target profile; empty for a format that is
// not compiled.
std::vector<std::wstring> compilerArguments(rhi::RenderShaderFormat format, const std::wstring& target);

// One compiler and one utils instance, shared by every compile thread without a lock: each call
// makes its own source blob, linker and result objects. Errors of the compiler itself are thrown
// as std::runtime_error; a call that cannot be set up prints one line and gives no output.
class DxcShaderCompiler {
public:
    // Through the loaded libraries' entry point.
    DxcShaderCompiler();
    explicit DxcShaderCompiler(dxc::CreateInstanceFunction createInstance);
    DxcShaderCompiler(const DxcShaderCompiler&) = delete;
    DxcShaderCompiler& operator=(const DxcShaderCompiler&) = delete;
    ~DxcShaderCompiler();

    // Whether both instances were made.
    bool ready() const { return compiler_ && utils_; }

    // Returns when the operation succeeded; otherwise throws std::runtime_error "Shader
    // compilation error: " with the compiler's text, or "Failed to get shader compiler error"
    // when the text cannot be had.
    static void checkResult(dxc::OperationResult* result);

    // Compiles `size` bytes of UTF-8 text. Nothing is compiled for a format other than DXIL and
    // SPIR-V. Throws when the compiler is missing or reports an error.
    void compile(const char* text, size_t size, const wchar_t* entryName, const wchar_t* targetProfile,
                 rhi::RenderShaderFormat format, dxc::Reference<dxc::Blob>& output);
    // Links `count` compiled libraries, each registered under its name, into one shader.
    void link(const wchar_t* entryName, const wchar_t* targetProfile, dxc::Blob* const* libraries,
              const wchar_t* const* libraryNames, uint32_t count, dxc::Reference<dxc::Blob>& output);
    // Wraps bytes the caller keeps alive as a blob, without copying; empty (with one line printed)
    // when that fails.
    dxc::Reference<dxc::Blob> wrap(const void* data, size_t size);

private:
    dxc::CreateInstanceFunction createInstance_ = nullptr;
    dxc::Reference<dxc::Compiler> compiler_;
    dxc::Reference<dxc::Utils> utils_;
};

}  // namespace Lantern
