// Only Direct3D 12 compiles shader text at run time; a build with that back end loads the
// compiler libraries at the start of set-up, and a build without it never loads them. They are
// loaded by their full path in the folder of the renderer's own code, never through the system's
// search path, so that no library of the same name elsewhere is taken in their place; the
// companion library goes first, as the compiler looks for it when it starts. The create-instance
// entry point is looked up in the loaded libraries rather than imported, so the program starts
// without them.

#include "lantern/src/gpu/shaders/shader_compiler.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>

#include "platform/running_program.h"
#endif

#include <atomic>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace Lantern {

namespace {

std::atomic<dxc::CreateInstanceFunction> loadedEntry{nullptr};

unsigned long codeOf(dxc::Result result) { return static_cast<unsigned long>(static_cast<uint32_t>(result)); }

#ifdef _WIN32

// The folder of the module that holds this code, with its trailing separator; nothing (with one
// line printed) when the module or its name cannot be had. A name that fills the whole buffer
// may have been cut off, so it counts as a failure.
std::optional<std::wstring> rendererCodeFolder() {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&loadCompilerLibraries), &module)) {
        std::fprintf(stderr, "GetModuleHandleExW failed with error code 0x%lX\n", GetLastError());
        return std::nullopt;
    }
    constexpr DWORD BufferLength = 520;
    wchar_t buffer[BufferLength];
    const DWORD length = GetModuleFileNameW(module, buffer, BufferLength);
    if (length == 0 || length >= BufferLength) {
        std::fprintf(stderr, "GetModuleFileNameW failed with error code 0x%lX\n", GetLastError());
        return std::nullopt;
    }
    std::wstring folder(buffer, length);
    folder.erase(folder.find_last_of(L"\\/") + 1);
    return folder;
}

std::wstring wideName(const std::string& name) {
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()), nullptr, 0);
    if (length <= 0 && !name.empty()) throw std::runtime_error("Invalid UTF-8 in the library name " + name);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
    return wide;
}

// Loads one library; null, with the line for a required one printed, when it cannot be loaded.
void* loadLibrary(const std::wstring& folder, const CompilerLibrary& library) {
    const std::wstring path = folder + wideName(library.fileName);
    HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr && library.required) {
        std::fprintf(stderr, "LoadLibraryW with path %ls failed with error code 0x%lX\n", path.c_str(), GetLastError());
    }
    return reinterpret_cast<void*>(module);
}

void* findExport(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

std::wstring nativeFolder(const std::filesystem::path& folder) {
    std::wstring text = folder.wstring();
    if (!text.empty() && text.back() != L'\\' && text.back() != L'/') text += L'\\';
    return text;
}

#else

// The folder of the file that holds this code: the library it was linked into, or the program.
// The program's own name is given as it was started, perhaps relative to a folder left since, so
// the program's path comes from the system instead.
std::optional<std::string> rendererCodeFolder() {
    Dl_info info{};
    std::string file;
    if (dladdr(reinterpret_cast<const void*>(&loadCompilerLibraries), &info) != 0 && info.dli_fname != nullptr &&
        info.dli_fname[0] == '/') {
        file = info.dli_fname;
    } else {
        file = platform::executable_path().string();
    }
    if (file.empty() || file[0] != '/') {
        std::fprintf(stderr, "The folder of the renderer's code could not be found.\n");
        return std::nullopt;
    }
    file.erase(file.rfind('/') + 1);
    return file;
}

void* loadLibrary(const std::string& folder, const CompilerLibrary& library) {
    const std::string path = folder + library.fileName;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr && library.required) {
        const char* reason = dlerror();
        std::fprintf(stderr, "dlopen with path %s failed: %s\n", path.c_str(), reason != nullptr ? reason : "unknown");
    }
    return handle;
}

void* findExport(void* library, const char* name) { return dlsym(library, name); }

std::string nativeFolder(const std::filesystem::path& folder) {
    std::string text = folder.string();
    if (!text.empty() && text.back() != '/') text += '/';
    return text;
}

#endif

template <typename Folder>
bool loadEach(const Folder& folder, const std::vector<CompilerLibrary>& libraries) {
    dxc::CreateInstanceFunction entry = nullptr;
    for (const CompilerLibrary& library : libraries) {
        void* handle = loadLibrary(folder, library);
        if (handle == nullptr) {
            if (library.required) return false;
            continue;
        }
        if (entry == nullptr) {
            entry = reinterpret_cast<dxc::CreateInstanceFunction>(findExport(handle, dxc::CreateInstanceName));
        }
    }
    if (entry != nullptr) loadedEntry.store(entry);
    return true;
}

}  // namespace

const std::vector<CompilerLibrary>& initCompilerLibraryNames() {
    static const std::vector<CompilerLibrary> names = {{"dxil.dll", true}, {"dxcompiler.dll", true}};
    return names;
}

bool loadCompilerLibraries() {
    const auto folder = rendererCodeFolder();
    return folder && loadEach(*folder, initCompilerLibraryNames());
}

bool loadCompilerLibrariesFrom(const std::filesystem::path& folder, const std::vector<CompilerLibrary>& libraries) {
    return loadEach(nativeFolder(folder), libraries);
}

dxc::CreateInstanceFunction loadedCompilerEntry() { return loadedEntry.load(); }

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

DxcShaderCompiler::DxcShaderCompiler() : DxcShaderCompiler(loadedCompilerEntry()) {}

DxcShaderCompiler::DxcShaderCompiler(dxc::CreateInstanceFunction createInstance) : createInstance_(createInstance) {
    // Without loaded libraries (a build without Direct3D 12) the wrapper stays empty, silently.
    if (createInstance_ == nullptr) return;
    dxc::Result result =
        createInstance_(&dxc::CompilerClass, &dxc::CompilerInterface, reinterpret_cast<void**>(compiler_.put()));
    if (!dxc::succeeded(result) || !compiler_) {
        std::fprintf(stderr, "DxcCreateInstance(DxcCompiler) failed with error code 0x%lX.\n", codeOf(result));
        compiler_.release();
        return;
    }
    result = createInstance_(&dxc::UtilsClass, &dxc::UtilsInterface, reinterpret_cast<void**>(utils_.put()));
    if (!dxc::succeeded(result) || !utils_) {
        std::fprintf(stderr, "DxcCreateInstance(DxcUtils) failed with error code 0x%lX.\n", codeOf(result));
        utils_.release();
    }
}

DxcShaderCompiler::~DxcShaderCompiler() = default;

void DxcShaderCompiler::checkResult(dxc::OperationResult* result) {
    dxc::Result status = dxc::Fail;
    if (dxc::succeeded(result->GetStatus(&status)) && dxc::succeeded(status)) return;
    dxc::Reference<dxc::BlobEncoding> errors;
    if (!dxc::succeeded(result->GetErrorBuffer(errors.put())) || !errors) {
        errors.release();
        throw std::runtime_error("Failed to get shader compiler error");
    }
    // The buffer need not end in a zero; its size says where the text ends, and an embedded zero
    // ends it early as it would for the caller printing it.
    const char* bytes = static_cast<const char*>(errors->GetBufferPointer());
    std::string text = bytes != nullptr ? std::string(bytes, errors->GetBufferSize()) : std::string();
    text.resize(std::char_traits<char>::length(text.c_str()));
    throw std::runtime_error("Shader compilation error: " + text);
}

dxc::Reference<dxc::Blob> DxcShaderCompiler::wrap(const void* data, size_t size) {
    dxc::Reference<dxc::BlobEncoding> blob;
    if (!utils_) return {};
    const dxc::Result result = utils_->CreateBlobFromPinned(data, static_cast<uint32_t>(size), 0, blob.put());
    if (!dxc::succeeded(result) || !blob) {
        std::fprintf(stderr, "CreateBlobFromPinned failed with error code 0x%lX.\n", codeOf(result));
        blob.release();
        return {};
    }
    return dxc::Reference<dxc::Blob>(blob.release());
}

void DxcShaderCompiler::compile(const char* text, size_t size, const wchar_t* entryName, const wchar_t* targetProfile,
                                rhi::RenderShaderFormat format, dxc::Reference<dxc::Blob>& output) {
    output.reset();
    if (!ready()) throw std::runtime_error("No shader compiler to compile with");
    if (format != rhi::RenderShaderFormat::DXIL && format != rhi::RenderShaderFormat::SPIRV) return;
    dxc::Reference<dxc::Blob> source = wrap(text, size);
    if (!source) return;
    const std::vector<std::wstring> arguments = compilerArguments(format, targetProfile);
    std::vector<const wchar_t*> argumentTexts;
    for (const std::wstring& argument : arguments) argumentTexts.push_back(argument.c_str());
    dxc::Reference<dxc::OperationResult> result;
    const dxc::Result called =
        compiler_->Compile(source.get(), L"", entryName, targetProfile, argumentTexts.data(),
                           static_cast<uint32_t>(argumentTexts.size()), nullptr, 0, nullptr, result.put());
    if (!dxc::succeeded(called) || !result) {
        result.release();
        char message[64];
        std::snprintf(message, sizeof(message), "Compile failed with error code 0x%lX", codeOf(called));
        throw std::runtime_error(message);
    }
    checkResult(result.get());
    result->GetResult(output.put());
}

void DxcShaderCompiler::link(const wchar_t* entryName, const wchar_t* targetProfile, dxc::Blob* const* libraries,
                             const wchar_t* const* libraryNames, uint32_t count, dxc::Reference<dxc::Blob>& output) {
    output.reset();
    if (createInstance_ == nullptr) throw std::runtime_error("No shader linker to link with");
    dxc::Reference<dxc::Linker> linker;
    dxc::Result result =
        createInstance_(&dxc::LinkerClass, &dxc::LinkerInterface, reinterpret_cast<void**>(linker.put()));
    if (!dxc::succeeded(result) || !linker) {
        linker.release();
        std::fprintf(stderr, "DxcCreateInstance(DxcLinker) failed with error code 0x%lX.\n", codeOf(result));
        return;
    }
    for (uint32_t i = 0; i < count; i++) {
        result = linker->RegisterLibrary(libraryNames[i], libraries[i]);
        if (!dxc::succeeded(result)) {
            std::fprintf(stderr, "RegisterLibrary failed with error code 0x%lX.\n", codeOf(result));
            return;
        }
    }
    dxc::Reference<dxc::OperationResult> operation;
    result = linker->Link(entryName, targetProfile, libraryNames, count, nullptr, 0, operation.put());
    if (!dxc::succeeded(result) || !operation) {
        operation.release();
        char message[64];
        std::snprintf(message, sizeof(message), "Link failed with error code 0x%lX", codeOf(result));
        throw std::runtime_error(message);
    }
    checkResult(operation.get());
    operation->GetResult(output.put());
}

}  // namespace Lantern
