// Modules of linked MIPS code for the recompiler's tests (see recompiled_module.h).
#include "tests/runtime/recompiler/recompiled_module.h"

#include <gtest/gtest.h>

#include <cstring>

#include "runtime/base/fatal_exit.h"
#include "runtime/base/function_table.h"
#include "runtime/recompiler/function_recompiler.h"

namespace recompiler_test {

// Leaves the module pointer alone: the RecompiledModule constructor sets it to its own context.
recompiler::LiveGeneratorSetup runtime_setup() {
    recompiler::LiveGeneratorSetup setup;
    setup.cop0_status_write = runtime::cop0_status_write;
    setup.cop0_status_read = runtime::cop0_status_read;
    setup.switch_error = runtime::switch_error;
    setup.do_break = runtime::do_break;
    setup.get_function = runtime::get_function;
    return setup;
}

// Copies the chosen functions of .text into a context, then generates code for them in the same
// order, so that one index names a function in the context, the name map and the generated code.
RecompiledModule::RecompiledModule(const test_support::MipsElf& elf, const std::vector<std::string>& prefixes,
                                   recompiler::LiveGeneratorSetup setup) {
    const test_support::ElfSection& text = elf.section(".text");
    section_address_ = text.address;
    recompiler::SectionInfo section;
    section.vram = text.address;
    section.size = text.size;
    section.name = ".text";
    context_.sections.push_back(section);
    // The image is .text alone, so a function's ROM offset is its distance from the start of the
    // section.
    context_.rom = text.bytes;
    for (const test_support::ElfSymbol& symbol : elf.symbols()) {
        // Type 2 is a function symbol in ELF. The end address is exclusive: a symbol exactly at
        // address + size is outside.
        if (symbol.type != 2 || symbol.value < text.address || symbol.value >= text.address + text.size) continue;
        bool wanted = false;
        // rfind from position 0 matches only at the start of the name. An empty prefix takes every
        // function; an empty list takes none.
        for (const std::string& prefix : prefixes) wanted = wanted || symbol.name.rfind(prefix, 0) == 0;
        // A repeated name keeps its first symbol. Different names at one address are all kept.
        if (!wanted || index_by_name_.count(symbol.name) != 0) continue;
        recompiler::FunctionInfo function;
        function.vram = symbol.value;
        function.rom_offset = symbol.value - text.address;
        // Whole words only, so a size of 10 gives 2 words. The bytes are copied as they lie in the
        // section, without swapping.
        function.words.resize(symbol.size / 4);
        std::memcpy(function.words.data(), text.bytes.data() + function.rom_offset, 4 * function.words.size());
        function.name = symbol.name;
        // The size before the push is the index the new function gets, so both lookups must be
        // filled before it.
        index_by_name_[symbol.name] = context_.functions.size();
        context_.functions_by_address[symbol.value].push_back(context_.functions.size());
        context_.functions.push_back(std::move(function));
    }
    recompiler::configure_mips_decoder();
    // Set only now, when the context holds all its functions, and before the setup is moved into
    // the generator.
    setup.module = &context_;
    recompiler::LiveGenerator generator(context_.functions.size(), std::move(setup));
    for (std::size_t i = 0; i < context_.functions.size(); ++i) {
        // A failed expectation does not stop the loop, so every function that cannot be recompiled
        // is named in one run.
        EXPECT_TRUE(recompiler::recompile_mod_function(generator, context_, i, nullptr, true))
            << context_.functions[i].name;
    }
    EXPECT_FALSE(generator.failed());
    code_ = generator.finish();
    EXPECT_TRUE(code_->success());
}

// Null for an unknown name and also when code generation failed, so a caller has to check before
// the call.
recompiler::RecompiledFunction RecompiledModule::function(const std::string& name) const {
    auto found = index_by_name_.find(name);
    return found == index_by_name_.end() || !ok() ? nullptr : code_->function(found->second);
}

// When several symbols share the address, the first one in symbol order answers.
recompiler::RecompiledFunction RecompiledModule::function_at(std::uint32_t vram) const {
    auto found = context_.functions_by_address.find(vram);
    return found == context_.functions_by_address.end() || !ok() ? nullptr : code_->function(found->second.front());
}

// Call it only when ok() holds, as the code is used here without a check.
void RecompiledModule::register_functions() const {
    for (std::size_t i = 0; i < context_.functions.size(); ++i) {
        runtime::register_function(context_.functions[i].vram, code_->function(i));
    }
}

}  // namespace recompiler_test
