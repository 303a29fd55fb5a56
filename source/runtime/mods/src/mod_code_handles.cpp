// The two kinds of code handle. A native mod library exports its functions and a fixed set of
// variables through which the runtime hands it its entries; a recompiled mod is generated
// here, all its functions in one block of code. Either way the loader sees one interface.
#include "runtime/mods/mod_code_handle.h"

#include <cstdio>

#include "runtime/base/fatal_exit.h"
#include "runtime/base/function_table.h"
#include "runtime/mods/mod_hooks.h"
#include "runtime/os/thread_scheduler.h"
#include "runtime/recompiler/function_recompiler.h"

namespace runtime::mods {

namespace {

// The longest possible text, with section ffff and offset 0xffffffff, is 37 characters, so the
// 64-byte buffer cannot truncate it. Section 0x12 with offset 0x340 gives "section: 12 func
// offset: 0x340".
std::string missing_reference_detail(std::uint16_t section, std::uint32_t offset) {
    char text[64];
    std::snprintf(text, sizeof(text), "section: %x func offset: 0x%x", section, offset);
    return text;
}

}  // namespace

// Gathers what both kinds of handle need from the runtime; only the base event index differs from
// mod to mod. The section address table is passed on as a pointer and not copied, so mod code sees
// later changes to it and the table must stay in place while that code can run.
CodeHandleInputs runtime_code_handle_inputs(std::uint32_t base_event_index) {
    CodeHandleInputs inputs;
    inputs.base_event_index = base_event_index;
    inputs.runtime_trigger_event = runtime_trigger_event;
    inputs.get_function = get_function;
    inputs.cop0_status_write = cop0_status_write;
    inputs.cop0_status_read = cop0_status_read;
    inputs.switch_error = switch_error;
    inputs.do_break = do_break;
    inputs.reference_section_addresses = section_load_address_table();
    return inputs;
}

// Null stands for both an unknown section index and an offset with no function entry. Both
// bind_reference_symbol methods turn it into ReferenceSymbolMissing, so the two cases look the
// same to the user.
RecompiledFunction get_base_function_by_offset(std::uint16_t section, std::uint32_t offset) {
    const RecompiledSection* row = code_section_by_index(section);
    if (row == nullptr) return nullptr;
    const RecompiledFunctionEntry* entry = find_function_entry(*row, offset);
    return entry != nullptr ? entry->function : nullptr;
}

// Writes detail only for an unsupported version: 3 gives "3", while -1 leaves detail as it was.
// Callers in the loading code rely on this, taking an empty text to mean there is no version to
// append to the file name.
CodeModLoadError check_library_api_version(std::int32_t version, std::string& detail) {
    if (version == 1) return CodeModLoadError::Good;
    if (version == -1) return CodeModLoadError::MissingApiVersion;
    detail = std::to_string(version);
    return CodeModLoadError::UnsupportedApiVersion;
}

// Never reports failure itself: a library that does not open comes back as a record with a null
// library, which the caller has to test. A library without the version export keeps the record's
// initial api_version, and judging that value is left to check_library_api_version.
NativeLibraryRecord load_native_library(const std::filesystem::path& path) {
    NativeLibraryRecord record;
    record.library = platform::NativeLibrary::open(path, nullptr);
    if (record.library) {
        if (const auto* version = static_cast<const std::int32_t*>(record.library->find("runtime_api_version"))) {
            record.api_version = *version;
        }
    }
    return record;
}

// A native mod library's variables, by the names it exports them under.
template <typename T>
T* DynamicLibraryCodeHandle::variable(const char* name) const {
    // The cast is unchecked, so T must be the type the library declares under that name. For an
    // exported array the symbol's address is that of its first element, which is why the results
    // for imported_funcs and section_addresses can be indexed directly.
    return library_.library ? static_cast<T*>(library_.library->find(name)) : nullptr;
}

// Resolves all functions first, then checks all variables, and only then writes the runtime's
// entries into the library. The first thing missing clears good_ and ends construction, so the
// creator has to ask is_loaded before using the handle.
DynamicLibraryCodeHandle::DynamicLibraryCodeHandle(const std::filesystem::path& path,
                                                   const recompiler::RecompilerContext& context,
                                                   const CodeHandleInputs& inputs)
    : library_(load_native_library(path)),
      import_count_(context.imports.size()),
      section_count_(context.sections.size()) {
    // The lookups below go through the library pointer directly, so a library that did not open
    // has to stop here.
    if (!library_.library) {
        good_ = false;
        return;
    }
    functions_.resize(context.functions.size());
    for (std::size_t i = 0; i < context.functions.size(); ++i) {
        const std::string& name = context.functions[i].name;
        // A function without a name is looked up by its index in the context: the unnamed function
        // at index 7 must be exported as "mod_func_7".
        const std::string symbol = name.empty() ? "mod_func_" + std::to_string(i) : name;
        functions_[i] = reinterpret_cast<RecompiledFunction>(library_.library->find(symbol));
        // One missing function rejects the whole library. The loader enters function_at(i) into
        // the function table for each index, so a gap here would become a null entry there.
        if (functions_[i] == nullptr) {
            good_ = false;
            return;
        }
    }
    static constexpr const char* kVariables[] = {
        "imported_funcs", "reference_symbol_funcs",      "base_event_index", "runtime_trigger_event",
        "get_function",   "cop0_status_write",           "cop0_status_read", "switch_error",
        "do_break",       "reference_section_addresses", "section_addresses"};
    // Every variable is checked before the first is written. The assignments below and the later
    // bind and store methods dereference the lookup without a null test, so a variable newly used
    // by this class must be added to this list as well.
    for (const char* name : kVariables) {
        if (variable<void>(name) == nullptr) {
            good_ = false;
            return;
        }
    }
    *variable<std::uint32_t>("base_event_index") = inputs.base_event_index;
    *variable<decltype(inputs.runtime_trigger_event)>("runtime_trigger_event") = inputs.runtime_trigger_event;
    *variable<decltype(inputs.get_function)>("get_function") = inputs.get_function;
    *variable<decltype(inputs.cop0_status_write)>("cop0_status_write") = inputs.cop0_status_write;
    *variable<decltype(inputs.cop0_status_read)>("cop0_status_read") = inputs.cop0_status_read;
    *variable<decltype(inputs.switch_error)>("switch_error") = inputs.switch_error;
    *variable<decltype(inputs.do_break)>("do_break") = inputs.do_break;
    *variable<const std::uint32_t*>("reference_section_addresses") = inputs.reference_section_addresses;
}

// The store goes straight into the library's own array, so an index at or past the context's
// import count is dropped instead of written beyond it.
void DynamicLibraryCodeHandle::bind_import(std::size_t index, RecompiledFunction function) {
    if (index < import_count_) variable<RecompiledFunction>("imported_funcs")[index] = function;
}

// Fills the library's slot array by walking the context's relocations in section order. It stops
// at the first target the base program does not have, with the slots before it already filled.
CodeModLoadError DynamicLibraryCodeHandle::bind_reference_symbol(const recompiler::RecompilerContext& context,
                                                                 std::string& detail) {
    auto* slots = variable<RecompiledFunction>("reference_symbol_funcs");
    // Counts only the relocations that pass the filter, one slot each even when two share a
    // target. If the second of three is an import, the first takes slot 0 and the third slot 1.
    // The library has to number its slots by the same walk, so a change of filter or order would
    // shift every later call to another function.
    std::size_t next = 0;
    for (const recompiler::SectionInfo& section : context.sections) {
        for (const recompiler::Relocation& relocation : section.relocations) {
            // Event and import targets are not sections of the base program, so looking them up
            // there would wrongly report a missing symbol. Imports are bound through bind_import
            // instead.
            if (relocation.type != 4 || !relocation.is_reference ||
                relocation.target_section == recompiler::EVENT_SECTION ||
                relocation.target_section == recompiler::IMPORT_SECTION) {
                continue;
            }
            RecompiledFunction function =
                get_base_function_by_offset(relocation.target_section, relocation.target_offset);
            if (function == nullptr) {
                detail = missing_reference_detail(relocation.target_section, relocation.target_offset);
                return CodeModLoadError::ReferenceSymbolMissing;
            }
            slots[next++] = function;
        }
    }
    return CodeModLoadError::Good;
}

// Reads back the value the constructor stored in the library; the handle keeps no copy. Without an
// open library the answer is 0.
std::uint32_t DynamicLibraryCodeHandle::event_base_index() const {
    const auto* value = variable<std::uint32_t>("base_event_index");
    return value != nullptr ? *value : 0;
}

// Bounded by the context's section count, for the same reason as bind_import: the array belongs to
// the library and its length cannot be asked for.
void DynamicLibraryCodeHandle::store_section_address(std::size_t section, std::uint32_t address) {
    if (section < section_count_) variable<std::uint32_t>("section_addresses")[section] = address;
}

RecompiledFunction DynamicLibraryCodeHandle::function_at(std::size_t index) const {
    return index < functions_.size() ? functions_[index] : nullptr;
}

// Generates the code for all the mod's functions during construction. Import and reference calls
// are patched in afterwards through the bind methods, so the code is not ready to run when the
// constructor returns.
LiveRecompilerCodeHandle::LiveRecompilerCodeHandle(const recompiler::RecompilerContext& context,
                                                   const CodeHandleInputs& inputs,
                                                   std::unordered_map<std::size_t, std::size_t> entry_hooks,
                                                   std::unordered_map<std::size_t, std::size_t> return_hooks,
                                                   std::vector<std::uint64_t> source_sections,
                                                   bool uses_reference_addresses,
                                                   std::vector<std::uint32_t> placed_sections)
    : base_event_index_(inputs.base_event_index), section_count_(context.sections.size()) {
    // The array starts zeroed and is filled through store_section_address after construction. With
    // reference addresses in use it stays null, and the runtime's own table takes its place below.
    if (!uses_reference_addresses) section_addresses_ = std::make_unique<std::uint32_t[]>(section_count_);
    recompiler::LiveGeneratorSetup setup;
    setup.base_event_index = inputs.base_event_index;
    setup.cop0_status_write = inputs.cop0_status_write;
    setup.cop0_status_read = inputs.cop0_status_read;
    setup.switch_error = inputs.switch_error;
    setup.do_break = inputs.do_break;
    setup.get_function = inputs.get_function;
    setup.idle = guestos::run_idle_thread_loop;
    setup.trigger_event = inputs.runtime_trigger_event;
    setup.reference_section_addresses = inputs.reference_section_addresses;
    // The setup receives a bare pointer into the array allocated above, so that allocation must
    // come first and the array must not be reallocated afterwards.
    setup.local_section_addresses =
        uses_reference_addresses ? inputs.reference_section_addresses : section_addresses_.get();
    setup.run_hook = run_hook;
    setup.entry_hooks = std::move(entry_hooks);
    setup.return_hooks = std::move(return_hooks);
    setup.section_remap = std::move(source_sections);
    // Placed addresses reach the generator only when the mod has its own address array and no
    // section remap; otherwise the argument goes unused. load_mod_code passes false and an empty
    // remap, so a mod loaded there takes this path.
    if (!uses_reference_addresses && setup.section_remap.empty()) {
        setup.placed_section_addresses = std::move(placed_sections);
    }
    // A pointer and not a copy: the context has to stay alive and unchanged while the generator
    // works.
    setup.module = &context;

    recompiler::LiveGenerator generator(context.functions.size(), std::move(setup));
    bool translated = true;
    // Stops at the first function that fails to translate, since a partly translated mod is
    // rejected as a whole.
    for (std::size_t i = 0; i < context.functions.size() && translated; ++i) {
        translated = recompiler::recompile_mod_function(generator, context, i, nullptr, true);
    }
    // Called even after a failed translation, so that output_ is set before the next line reads
    // it. The handle counts as good only if every function was translated and the finished output
    // reports success too.
    output_ = generator.finish();
    good_ = translated && output_->success();
}

// There is no slot array here as in a native library: the calls in the generated code are
// themselves patched to reach the function.
void LiveRecompilerCodeHandle::bind_import(std::size_t index, RecompiledFunction function) {
    output_->patch_import_calls(index, function);
}

// The context is not needed, because the generated output lists its own reference calls with
// section and offset. A missing target ends the walk, with the calls before it already patched.
CodeModLoadError LiveRecompilerCodeHandle::bind_reference_symbol(const recompiler::RecompilerContext&,
                                                                 std::string& detail) {
    for (std::size_t i = 0; i < output_->reference_call_count(); ++i) {
        const auto [section, offset] = output_->reference_call_target(i);
        RecompiledFunction function = get_base_function_by_offset(section, offset);
        if (function == nullptr) {
            detail = missing_reference_detail(section, offset);
            return CodeModLoadError::ReferenceSymbolMissing;
        }
        output_->patch_reference_call(i, function);
    }
    return CodeModLoadError::Good;
}

// Does nothing when the handle uses the runtime's address table, which a single mod must not
// overwrite.
void LiveRecompilerCodeHandle::store_section_address(std::size_t section, std::uint32_t address) {
    if (section_addresses_ && section < section_count_) section_addresses_[section] = address;
}

RecompiledFunction LiveRecompilerCodeHandle::function_at(std::size_t index) const {
    return output_ ? output_->function(index) : nullptr;
}

}  // namespace runtime::mods
