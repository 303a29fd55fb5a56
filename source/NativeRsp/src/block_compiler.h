#pragma once
// Translating a run of the program's instructions into host code (block_compiler.cpp).
#include <array>
#include <cstdint>

#include "NativeRsp/decoded_program.h"
#include "NativeRsp/rsp_unit.h"

namespace rsp {

// What a run of blocks works on, and how far it may go: blocks run one after another, each
// taking its length off `remaining` before it starts, until one cannot (too few instructions
// left, or no compiled block where control goes), which hands back the IMEM address control
// goes to next, with `remaining` as it left it.
struct BlockRun {
    RspUnit* unit;
    std::uint32_t* registers;
    Dmem* dmem;
    VectorState* vector;  // the unit's
    std::uintptr_t remaining;
    const void* entry;  // the first block's
};

// The blocks' entry points by IMEM word, null where none is compiled yet or none can be: a
// block goes on straight into the next one through it.
using BlockChain = std::array<const void*, kImemWords>;

struct CompiledBlock {
    const void* entry = nullptr;
    std::uint32_t length = 0;  // the instructions every run of the block performs
    void* code = nullptr;      // what the emitter allocated, freed with the block
};

// Runs blocks from run.entry on; returns the IMEM address control goes to next.
using BlockEntrance = std::uint32_t (*)(BlockRun* run);

struct CompiledEntrance {
    BlockEntrance enter = nullptr;
    void* code = nullptr;
};

// The code that starts a run of blocks, null when no executable memory could be had.
CompiledEntrance compile_entrance();

// The block that starts at IMEM `address` of `text`, whose decoded form is `program`, going on
// through `chain`: its entry is null when the instruction there is one the interpreter
// performs, or when no executable memory could be had.
CompiledBlock compile_block(const DecodedProgram& program, const Imem& text, std::uint32_t address,
                            const BlockChain& chain);

// Gives generated code back to the emitter.
void free_code(void* code);

}  // namespace rsp
