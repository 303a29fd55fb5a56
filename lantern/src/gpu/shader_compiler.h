#pragma once

// The run-time shader compiler of the Direct3D 12 back end (generated raster entry text
// compiled and linked against precompiled libraries). This build renders through Vulkan, which
// specializes precompiled SPIR-V instead, so its list of compiler libraries is empty and loading
// succeeds with nothing to load; compiling or linking gives no output and an error.

#include "render-interface/render_types.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Lantern {

// A library loaded from the folder of the renderer's own code before the renderer starts.
struct CompilerLibrary {
    std::string fileName;
    bool required;
};
// This build's list, in load order (empty: Vulkan needs no compiler at run time).
const std::vector<CompilerLibrary>& initCompilerLibraryNames();
// The Direct3D 12 build's list, in load order.
const std::vector<CompilerLibrary>& compilerLibraryNames();

// Loads this build's list from the folder of the renderer's code; false (with the reason on
// standard error) when a required library cannot be loaded.
bool loadCompilerLibraries();
// Loads each library of `libraries` in order by its full path in `folder`. A required one that
// fails prints "dlopen with path <path> failed: <reason>" and ends the walk with false; an
// optional one that fails is skipped. Loaded libraries stay loaded for the life of the process.
bool loadCompilerLibrariesFrom(const std::filesystem::path& folder, const std::vector<CompilerLibrary>& libraries);

// What a compile or link reported: its status, and its error text when the compiler gave one.
struct CompilerOperationResult {
    bool succeeded = false;
    std::optional<std::string> errorBuffer;
};

// The compiler arguments for a shader format and target profile; empty for a format that is
// not compiled.
std::vector<std::wstring> compilerArguments(rhi::RenderShaderFormat format, const std::wstring& target);

// A compiled or linked shader.
struct CompilerBlob {
    std::vector<uint8_t> bytes;
};

class DxcShaderCompiler {
public:
    DxcShaderCompiler() = default;
    // Returns on success; otherwise throws std::runtime_error "Shader compilation error: " with
    // the compiler's text, or "Failed to get shader compiler error" when there is none.
    static void checkResult(const CompilerOperationResult& result);
    // Both throw std::runtime_error: no compiler exists in this build.
    void compile(const std::string& source, const std::wstring& entryName, const std::wstring& targetProfile,
                 rhi::RenderShaderFormat format, CompilerBlob& output);
    void link(const std::wstring& entryName, const std::wstring& targetProfile, const CompilerBlob* const* libraries,
              const std::wstring* libraryNames, uint32_t count, CompilerBlob& output);
};

}  // namespace Lantern
