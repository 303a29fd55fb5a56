#pragma once
// The function recompiler: one function of a module, decoded and turned into calls on a code
// generator. It owns the MIPS rules of control flow (delay slots, likely branches, calls and
// their return paths, tail calls, jump tables, returns, traps) and hands every other
// instruction over through the operation tables.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/recompiler/generator.h"
#include "runtime/recompiler/recompiler_context.h"

namespace recompiler {

enum class CallTargetKind { NotFound, Found, Static, Ambiguous };

struct CallTarget {
    CallTargetKind kind = CallTargetKind::NotFound;
    std::size_t function_index = 0;  // for Found
};

// Which function a direct call to `target` from section `section_index` reaches.
CallTarget resolve_call_target(const RecompilerContext& context, std::uint16_t section_index, std::uint32_t target);

// Per section of the context, the addresses of calls that reach no function start inside the
// caller's section.
using StaticFunctionLists = std::vector<std::vector<std::uint32_t>>;

// Translates function `function_index` of `context` into calls on `generator`. `statics` (may
// be null) collects the targets of such calls; `tag_reference_relocations` marks relocations
// that name the game's sections so that the generator reads their run-time addresses. False
// (after the reason on standard error) when the function could not be translated.
bool recompile_mod_function(Generator& generator, const RecompilerContext& context, std::size_t function_index,
                            StaticFunctionLists* statics, bool tag_reference_relocations);

}  // namespace recompiler
