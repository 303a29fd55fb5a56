#pragma once
// How a loaded mod's code is reached: a native library built ahead of time, or MIPS code
// recompiled while the mod loads. Both stand behind one interface that the linker binds
// imports, game references and section addresses through, and that hands out the native entry
// of every mod function.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/native_library.h"
#include "runtime/base/guest_cpu_context.h"
#include "runtime/mods/mod_errors.h"
#include "runtime/recompiler/live_generator.h"
#include "runtime/recompiler/recompiler_context.h"

namespace runtime::mods {

// What every handle passes on to the mod's code.
struct CodeHandleInputs {
    std::uint32_t base_event_index = 0;
    void (*runtime_trigger_event)(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t event) = nullptr;
    RecompiledFunction (*get_function)(std::uint32_t vram) = nullptr;
    void (*cop0_status_write)(GuestCpuContext* ctx, std::uint32_t value) = nullptr;
    std::uint32_t (*cop0_status_read)(const GuestCpuContext* ctx) = nullptr;
    void (*switch_error)(const char* function_name, std::uint32_t vram, std::uint32_t table_vram) = nullptr;
    void (*do_break)(std::uint32_t vram) = nullptr;
    const std::uint32_t* reference_section_addresses = nullptr;
};

// The inputs with the runtime's own entries and its table of game section addresses.
CodeHandleInputs runtime_code_handle_inputs(std::uint32_t base_event_index);

class ModCodeHandle {
public:
    virtual ~ModCodeHandle() = default;
    virtual bool is_loaded() const = 0;
    virtual std::int32_t api_version() const = 0;
    // Makes import `index` of the mod call `function`.
    virtual void bind_import(std::size_t index, RecompiledFunction function) = 0;
    // Points every call from the mod's code to a game function at that function; 10 with the
    // missing one in `detail` when one does not exist.
    virtual CodeModLoadError bind_reference_symbol(const recompiler::RecompilerContext& context,
                                                   std::string& detail) = 0;
    virtual std::uint32_t event_base_index() const = 0;
    virtual void store_section_address(std::size_t section, std::uint32_t address) = 0;
    // Null for an index the mod does not have.
    virtual RecompiledFunction function_at(std::size_t index) const = 0;
};

// A native library loaded at run time and the API version it declares (-1 when none).
struct NativeLibraryRecord {
    std::optional<platform::NativeLibrary> library;
    std::int32_t api_version = -1;
};

NativeLibraryRecord load_native_library(const std::filesystem::path& path);

class DynamicLibraryCodeHandle final : public ModCodeHandle {
public:
    DynamicLibraryCodeHandle(const std::filesystem::path& path, const recompiler::RecompilerContext& context,
                             const CodeHandleInputs& inputs);

    bool is_loaded() const override { return library_.library.has_value() && good_; }
    std::int32_t api_version() const override { return library_.api_version; }
    void bind_import(std::size_t index, RecompiledFunction function) override;
    CodeModLoadError bind_reference_symbol(const recompiler::RecompilerContext& context, std::string& detail) override;
    std::uint32_t event_base_index() const override;
    void store_section_address(std::size_t section, std::uint32_t address) override;
    RecompiledFunction function_at(std::size_t index) const override;

private:
    template <typename T>
    T* variable(const char* name) const;

    bool good_ = true;
    NativeLibraryRecord library_;
    std::vector<RecompiledFunction> functions_;
    std::size_t import_count_ = 0;
    std::size_t section_count_ = 0;
};

class LiveRecompilerCodeHandle final : public ModCodeHandle {
public:
    // `entry_hooks` and `return_hooks` map a function index to the hook slot it runs;
    // `source_sections`, when not empty, gives each context section the entry of the address
    // table to use, and `uses_reference_addresses` makes the handle use the game's table
    // instead of its own (hook regeneration of game functions). `placed_sections`, when not
    // empty, are the guest addresses the mod's sections were placed at: the code then takes
    // relocations against them as constants.
    LiveRecompilerCodeHandle(const recompiler::RecompilerContext& context, const CodeHandleInputs& inputs,
                             std::unordered_map<std::size_t, std::size_t> entry_hooks,
                             std::unordered_map<std::size_t, std::size_t> return_hooks,
                             std::vector<std::uint64_t> source_sections, bool uses_reference_addresses,
                             std::vector<std::uint32_t> placed_sections = {});

    bool is_loaded() const override { return good_; }
    std::int32_t api_version() const override { return 1; }
    void bind_import(std::size_t index, RecompiledFunction function) override;
    CodeModLoadError bind_reference_symbol(const recompiler::RecompilerContext& context, std::string& detail) override;
    std::uint32_t event_base_index() const override { return base_event_index_; }
    void store_section_address(std::size_t section, std::uint32_t address) override;
    RecompiledFunction function_at(std::size_t index) const override;

private:
    std::uint32_t base_event_index_ = 0;
    std::unique_ptr<recompiler::LiveCode> output_;
    bool good_ = false;
    std::unique_ptr<std::uint32_t[]> section_addresses_;
    std::size_t section_count_ = 0;
};

// The native function of the game function that starts `offset` bytes into game section
// `section` (by index); null when there is none.
RecompiledFunction get_base_function_by_offset(std::uint16_t section, std::uint32_t offset);

// The API version a native library must declare: 1. 22 without one, 23 (with the version in
// `detail`) for another.
CodeModLoadError check_library_api_version(std::int32_t version, std::string& detail);

}  // namespace runtime::mods
