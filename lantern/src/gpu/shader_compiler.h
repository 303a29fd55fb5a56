#pragma once

// The run-time shader compiler of the Direct3D 12 back end (generated raster entry text
// compiled and linked against precompiled libraries). This build renders through Vulkan, which
// specializes precompiled SPIR-V instead, so there is no compiler library to load: loading
// succeeds with nothing to do, and compiling or linking gives no output and an error.

#include "render-interface/render_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Lantern {

// The compiler libraries the Direct3D 12 build loads from the program's folder, in load order.
struct CompilerLibrary {
    std::string fileName;
    bool required;
};
const std::vector<CompilerLibrary>& compilerLibraryNames();

bool loadCompilerLibraries();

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
    // Both throw std::runtime_error: no compiler exists in this build.
    void compile(const std::string& source, const std::wstring& entryName, const std::wstring& targetProfile,
                 rhi::RenderShaderFormat format, CompilerBlob& output);
    void link(const std::wstring& entryName, const std::wstring& targetProfile, const CompilerBlob* const* libraries,
              const std::wstring* libraryNames, uint32_t count, CompilerBlob& output);
};

}  // namespace Lantern
