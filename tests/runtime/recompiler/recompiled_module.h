#pragma once
// A module of MIPS code taken from a program the cross tools linked, recompiled by the live
// generator for the tests: every function symbol of .text becomes a function of the module,
// with the runtime's own entries behind the generated code.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "runtime/recompiler/live_generator.h"
#include "tests/support/guest_harness/mips_elf.h"

namespace recompiler_test {

class RecompiledModule {
public:
    // Recompiles the functions whose names start with one of `prefixes`; fails the test (and
    // leaves no code) when one cannot be recompiled.
    RecompiledModule(const test_support::MipsElf& elf, const std::vector<std::string>& prefixes,
                     recompiler::LiveGeneratorSetup setup = {});

    bool ok() const { return code_ != nullptr && code_->success(); }
    recompiler::RecompiledFunction function(const std::string& name) const;
    recompiler::RecompiledFunction function_at(std::uint32_t vram) const;
    // Enters every function at its linked address in the runtime's function table.
    void register_functions() const;
    const recompiler::RecompilerContext& context() const { return context_; }

private:
    recompiler::RecompilerContext context_;
    std::uint32_t section_address_ = 0;
    std::unique_ptr<recompiler::LiveCode> code_;
    std::map<std::string, std::size_t> index_by_name_;
};

// The setup every test module starts from: the runtime's own entries.
recompiler::LiveGeneratorSetup runtime_setup();

}  // namespace recompiler_test
