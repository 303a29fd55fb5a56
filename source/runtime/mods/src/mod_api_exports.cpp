// The functions exported to mods. Each runs on the guest thread that calls it and reaches the
// registry only through the runtime's fronts, which hold the mod lock for one query. A save
// file name comes from the mod's code: it must be one plain file name, so that a mod cannot
// reach outside its own save folder.
#include "runtime/mods/mod_api_exports.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"
#include "runtime/base/runtime_heap.h"
#include "runtime/mods/base_exports.h"
#include "runtime/mods/mod_registry.h"
#include "runtime/mods/runtime_services.h"

namespace runtime::mods {

namespace {

using runtime::config::ConfigValue;

// The guest passes the address of a string, not its characters, so the argument is read as a
// 32-bit guest address and the text is copied out of guest memory.
std::string text_argument(std::uint8_t* rdram, GuestCpuContext* ctx, int index) {
    return read_guest_window_string(rdram, arg_u32(rdram, ctx, index));
}

// The mod index arrives beside the guest's own arguments, so the option name is still argument 0.
// The three option getters share this lookup and differ only in how they convert the value.
ConfigValue option_value(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint64_t mod_index) {
    return get_mod_config_value(static_cast<std::size_t>(mod_index), text_argument(rdram, ctx, 0));
}

// A heap block of (length + 16) bytes rounded down to 16 holding the text and a zero byte; 0
// when the heap has no room.
std::uint32_t heap_copy(std::uint8_t* rdram, const std::string& text) {
    // Adding 16 before rounding down leaves room for the zero byte: 15 characters give 31, so 16
    // bytes; 16 characters give 32, so 32 bytes; an empty text still takes 16.
    const auto size = static_cast<std::uint32_t>((text.size() + 16) & ~std::size_t{15});
    void* block = runtime_heap_alloc(rdram, size);
    if (block == nullptr) return 0;
    // The heap hands out a host pointer into rdram; its distance from the start of rdram, added to
    // the guest base, is the address the mod can use.
    const std::uint32_t address =
        kGuestMemoryBase + static_cast<std::uint32_t>(static_cast<std::uint8_t*>(block) - rdram);
    write_guest_string(rdram, address, text);
    return address;
}

// Uses the error-code form of absolute(), so a failure falls back to the path as given instead of
// throwing into guest code. The text is UTF-8 whatever the platform's native path encoding.
std::string absolute_text(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    const std::u8string text = (error ? path : absolute).u8string();
    return std::string(text.begin(), text.end());
}

// At most one of the three tests matches, since a value holds one type at a time; a string, or any
// other type, leaves the result 0.
void get_config_u32(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint64_t mod_index) {
    const ConfigValue value = option_value(rdram, ctx, mod_index);
    std::int32_t result = 0;
    if (const auto* choice = std::get_if<std::uint32_t>(&value)) result = static_cast<std::int32_t>(*choice);
    if (const auto* number = std::get_if<double>(&value)) {
        // Truncates, so 2.9 gives 2 and -2.9 gives -2. A plain C++ cast would be undefined for a
        // double outside the 32-bit range.
        result = guest_convert_to_s32(*number, GuestRoundingMode::TowardZero);
    }
    if (const auto* flag = std::get_if<bool>(&value)) result = *flag ? 1 : 0;
    return_s32(ctx, result);
}

void get_config_double(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint64_t mod_index) {
    const ConfigValue value = option_value(rdram, ctx, mod_index);
    double result = 0.0;
    if (const auto* choice = std::get_if<std::uint32_t>(&value)) result = *choice;
    if (const auto* number = std::get_if<double>(&value)) result = *number;
    if (const auto* flag = std::get_if<bool>(&value)) result = *flag ? 1.0 : 0.0;
    // A double is returned in float register f0; copying its bytes keeps all 64 bits as they are.
    std::memcpy(&ctx->f[0], &result, sizeof(result));
}

// A result of 0 means either that the option is not a string or that the heap is full; an empty
// string still gets a block. The block stays allocated until the mod passes it to
// runtime_free_config_string.
void get_config_string(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint64_t mod_index) {
    const ConfigValue value = option_value(rdram, ctx, mod_index);
    const auto* text = std::get_if<std::string>(&value);
    return_u32(ctx, text != nullptr ? heap_copy(rdram, *text) : 0);
}

void free_config_string(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t address = arg_u32(rdram, ctx, 0);
    // Address 0 is accepted, so a mod may free the result of a failed getter without testing it
    // first.
    if (address != 0) runtime_heap_free(rdram, rdram + host_offset(address));
}

// The version goes back through memory: arguments 0, 1 and 2 are the guest addresses that receive
// major, minor and patch.
void get_mod_version_export(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint64_t mod_index) {
    const Version version = get_mod_version(static_cast<std::size_t>(mod_index));
    write_u32(rdram, arg_u32(rdram, ctx, 0), static_cast<std::uint32_t>(version.major));
    write_u32(rdram, arg_u32(rdram, ctx, 1), static_cast<std::uint32_t>(version.minor));
    write_u32(rdram, arg_u32(rdram, ctx, 2), static_cast<std::uint32_t>(version.patch));
}

// The mod gets no return value, so a refused name shows only on standard output and the save file
// stays as it was.
void change_save_file(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint64_t mod_index) {
    const std::string name = text_argument(rdram, ctx, 0);
    const std::string mod_id = get_mod_id(static_cast<std::size_t>(mod_index));
    if (!is_plain_mod_id(name)) {
        std::printf("Refusing save file name \"%s\" of mod %s: it is not a plain file name\n", name.c_str(),
                    mod_id.c_str());
        return;
    }
    // Without a registered service the request is silently dropped.
    if (auto change = runtime_services().change_save_file) change(mod_id, name);
}

void get_save_file_path(std::uint8_t* rdram, GuestCpuContext* ctx) {
    auto path = runtime_services().get_save_file_path;
    return_u32(ctx, path != nullptr ? heap_copy(rdram, absolute_text(path())) : 0);
}

void get_mod_folder_path(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::filesystem::path folder;
    {
        // The lock covers only copying the folder path; the heap allocation and text conversion
        // run after it is released.
        std::lock_guard lock(runtime_mod_lock());
        folder = mod_registry().mods_folder();
    }
    return_u32(ctx, heap_copy(rdram, absolute_text(folder)));
}

void get_mod_file_path(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint64_t mod_index) {
    return_u32(ctx, heap_copy(rdram, absolute_text(get_mod_path(static_cast<std::size_t>(mod_index)))));
}

void is_dependency_met(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint64_t mod_index) {
    const DependencyStatus status =
        get_dependency_status(static_cast<std::size_t>(mod_index), text_argument(rdram, ctx, 0));
    // Mods receive the enum's number itself, so renumbering DependencyStatus would change what
    // already built mods see.
    return_s32(ctx, static_cast<std::int32_t>(status));
}

}  // namespace

// Mods look these functions up by name, so the strings must stay stable. Functions that take a mod
// index need the matching registration call.
void register_mod_api_exports() {
    register_base_export_with_mod_index("runtime_get_config_u32", get_config_u32);
    register_base_export_with_mod_index("runtime_get_config_double", get_config_double);
    register_base_export_with_mod_index("runtime_get_config_string", get_config_string);
    register_base_export("runtime_free_config_string", free_config_string);
    register_base_export_with_mod_index("runtime_get_mod_version", get_mod_version_export);
    register_base_export_with_mod_index("runtime_change_save_file", change_save_file);
    register_base_export("runtime_get_save_file_path", get_save_file_path);
    register_base_export("runtime_get_mod_folder_path", get_mod_folder_path);
    register_base_export_with_mod_index("runtime_get_mod_file_path", get_mod_file_path);
    register_base_export_with_mod_index("runtime_is_dependency_met", is_dependency_met);
}

}  // namespace runtime::mods
